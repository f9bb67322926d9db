#pragma once
// The small steps of the background and 2D-transformation chains: a step
// of only a heading that starts the following page's procedure, the step
// that loads a background picture from a file into the active scene's
// photo, and the step that stores the scene photo as the station's
// background picture.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/station/TuneSteps.h"

#include <string>

class CHECK_BOX;
class PHOTO_IMAGE;

// Where a step's Next goes once it is done.
class KAVEM_API STEP_CONTINUATION {
public:
    virtual WIZARD_STEP* nextPage(int result) = 0;

protected:
    ~STEP_CONTINUATION() = default;
};

class KAVEM_API HEADER_STEP : public TUNE_STEP {
public:
    HEADER_STEP(const char* title, const char* description, Tune_Process* starter = nullptr,
                WIZARD_STEP* nextPage = nullptr);

    int buttonFlags() override { return 0xFC; }
    WIZARD_STEP* onBack() override { return backPage.get(); }
    // The next page when there is no starter or it started; else stays.
    WIZARD_STEP* runStep() override;

    PAGE_HOLDER backPage;
    WIZARD_STEP* nextPage;
    Tune_Process* starter;

protected:
    WIZARD_STEP* startAndGo();
};

// The picture file read into the scene's photo.
class KAVEM_API PHOTO_FILE_STEP : public HEADER_STEP, private WIZARD_LISTENER {
public:
    PHOTO_FILE_STEP(Tune_Process* starter = nullptr, WIZARD_STEP* nextPage = nullptr);

    void create(EDIT_PANEL* frame) override;
    void attach(EDIT_PANEL* frame) override;
    void layout(GROUP_PLACE_FN place, int x, int y, void* data) override;
    void forEachControl(GROUP_VISIT_FN fn, void* data) override;
    void leaving() override { messages.clearLines(); }
    // Back and Cancel; Next while a file is named.
    int buttonFlags() override;
    WIZARD_STEP* runStep() override;

    FILE_PAGE file;
    LABELS_PAGE messages;
    bool chosen = false;

private:
    void pageChanged(WIZARD_STEP*) override { link.notify(this); }
};

// "Set" writes the scene photo to the background file (zoom value 12);
// "Skip" writes nothing.
class KAVEM_API BACKGROUND_RESULT_STEP : public HEADER_STEP {
public:
    explicit BACKGROUND_RESULT_STEP(STEP_CONTINUATION* continuation = nullptr);
    ~BACKGROUND_RESULT_STEP() override;

    void create(EDIT_PANEL* frame) override;
    void attach(EDIT_PANEL* frame) override;
    void layout(GROUP_PLACE_FN place, int x, int y, void* data) override;
    void forEachControl(GROUP_VISIT_FN fn, void* data) override;
    void leaving() override { messages.clearLines(); }
    const char* nextText() override { return checked() ? "Set" : "Skip"; }
    WIZARD_STEP* runStep() override;
    bool checked() const;

    CHECK_BOX* box = nullptr;
    STEP_CONTINUATION* continuation;
    LABELS_PAGE messages;
};

// The current scene's photo when it is a PHOTO_IMAGE, else null.
KAVEM_API PHOTO_IMAGE* CurrentScenePhoto();
// A stored file name as read: the data folder first, then the name itself.
KAVEM_API std::string DataFileToRead(const char* name);
