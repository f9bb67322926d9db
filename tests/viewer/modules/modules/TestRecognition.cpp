// A recognition module for tests. RECO_VARIANT picks how it is broken:
// 0 sound, 1 without the entry, 2 a station without the interface, 3 an
// interface without recognizers, 4 a recognizer that throws. The sound one moves by (1, 2, 3), gives
// 0.8125 when comparing and, when aligning, fills its result only when
// RECO_ALIGN_MATCH is set. At unload it writes the number of objects still
// alive to RECO_LIVE_FILE, when set.
#include "devoru/Devoru.h"
#include "viewer/gem/RecognitionContract.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#ifndef RECO_VARIANT
#define RECO_VARIANT 0
#endif

namespace {

int gLive = 0;

template <class Interface>
class Counted : public Interface {
public:
    Counted() { ++gLive; }
    virtual ~Counted() { --gLive; }
    int AddRef() override { return ++count_; }
    int Release() override
    {
        const int left = --count_;
        if (left == 0)
            delete this;
        return left;
    }
    void Reserved3() override {}

private:
    int count_ = 0;
};

class Recognizer final : public Counted<IRecognizer> {
public:
    void Reserved4() override {}
    void Reserved5() override {}
    void SetFirstPolyhedron(const POLYHEDRON* p) override { first_ = p; }
    void SetSecondPolyhedron(const POLYHEDRON* p) override { second_ = p; }
    bool Prepare(int) override { return first_ && second_; }
    bool Run() override
    {
        if (RECO_VARIANT == 4)
            throw std::runtime_error("recognizer broke");
        return true;
    }
    bool GetTransform(CONFORM* transform, int) override
    {
        transform->shift = DEVORU(1, 2, 3);
        return true;
    }
    bool FillResult(IRecognitionResultInfo* result, int) override
    {
        const char* match = std::getenv("RECO_ALIGN_MATCH");
        if (!match)
            return false;
        result->SetMatch(std::atof(match));
        return true;
    }
    bool Compare(IRecognitionResultInfo* result, int) override
    {
        if (!first_ || !second_ || first_ == second_)
            return false;
        result->SetMatch(0.8125);
        return true;
    }

private:
    const POLYHEDRON* first_ = nullptr;
    const POLYHEDRON* second_ = nullptr;
};

class Station final : public Counted<IRecognitionStation> {
public:
    int Query(const GUID* id, void** out) override
    {
        if (RECO_VARIANT != 2 && id && *id == IID_IRecognitionFactory) {
            *out = static_cast<IRecognitionFactory*>(&factory_);
            return 0;
        }
        *out = nullptr;
        return -1;
    }

private:
    // Lives with the station; its count is not the one that frees it.
    class Embedded final : public IRecognitionFactory {
    public:
        int AddRef() override { return 1; }
        int Release() override { return 1; }
        void Reserved3() override {}
        void Reserved4() override {}
        void Reserved5() override {}
        IRecognizer* CreateRecognizer() override { return RECO_VARIANT == 3 ? nullptr : new Recognizer; }
    } factory_;
};

__attribute__((destructor)) void ReportLive()
{
    if (const char* file = std::getenv("RECO_LIVE_FILE"))
        if (std::FILE* out = std::fopen(file, "w")) {
            std::fprintf(out, "%d", gLive);
            std::fclose(out);
        }
}

}  // namespace

#if RECO_VARIANT != 1
extern "C" __attribute__((visibility("default"))) IRecognitionStation* MakeStation()
{
    return new Station;
}
#endif
