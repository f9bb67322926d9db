// The GUI object through which the HDR library talks to the user, and the
// library's own one that shows nothing and chooses nothing.
#pragma once

#include "radiel/RefCount.h"

#include <cstddef>
#include <cstdint>

class IImageCollection;
class IFisheyeParameters;

class IGUI : public IRefCount {
public:
    virtual void ShowError(const char* format, ...) = 0;
    // Entries the library never calls; they keep the places of the others.
    virtual void Reserved4() = 0;
    virtual void Reserved5() = 0;
    virtual void Reserved6() = 0;
    virtual int32_t Reserved7() = 0;
    virtual void BeginProgress(int32_t kind) = 0;
    virtual void SetProgress(double fraction, const char* text) = 0;
    virtual bool Reserved10() = 0;
    virtual void EndProgress() = 0;
    virtual void Reserved12() = 0;
};

class IGUI2 : public IGUI {
public:
    // 0 when a file was chosen and written to path.
    virtual int32_t ChooseFile(const char* kind, const char* title, const char* initialPath, char* path,
                               int32_t size) = 0;
    // The text for key into a buffer of 260 characters; false when none.
    virtual bool QueryText(char* out, const char* text, int32_t key) = 0;
    virtual bool ChooseFiles(char* out, int32_t size, const char* title, const char* kind) = 0;
    virtual bool EditFisheyeParameters(IImageCollection* images, IFisheyeParameters* parameters) = 0;
    virtual bool ChooseSaveFile(char* out, int32_t size, bool* loadAfterwards, const char* title, const char* kind,
                                const char* filter, const char* extension) = 0;
    virtual bool AskExposures(const char* names, int32_t length, double* exposures) = 0;
};

// Every interactive step ends as cancelled; errors and progress are ignored.
class CDummyGUI : public IGUI2, public qvl::SmartObject {
public:
    QVL_COUNTED_OBJECT
    void ShowError(const char*, ...) override {}
    void Reserved4() override {}
    void Reserved5() override {}
    void Reserved6() override {}
    int32_t Reserved7() override { return 0; }
    void BeginProgress(int32_t) override {}
    void SetProgress(double, const char*) override {}
    bool Reserved10() override { return false; }
    void EndProgress() override {}
    void Reserved12() override {}
    int32_t ChooseFile(const char*, const char*, const char*, char*, int32_t) override { return 1; }
    bool QueryText(char*, const char*, int32_t) override { return false; }
    bool ChooseFiles(char*, int32_t, const char*, const char*) override { return false; }
    bool EditFisheyeParameters(IImageCollection*, IFisheyeParameters*) override { return false; }
    bool ChooseSaveFile(char*, int32_t, bool*, const char*, const char*, const char*, const char*) override
    {
        return false;
    }
    bool AskExposures(const char*, int32_t, double*) override { return false; }

    // The process-wide instance, kept until the process ends.
    static CDummyGUI* Instance();
};
