#include "ui/station/TunePhotos.h"

#include "glue_vc/HookTable.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"

namespace {

TUNE_MARKING_HOOKS gHooks;
bool gHooksSet = false;
const HookEntry kHookTuneMarking("TuneMarking", [] { return gHooksSet; });

struct TAKER_REQUEST {
    int level;
    int motor;
    TUNE_PHOTO_TAKER* made;
};

void MakeTakerOnMain(void* argument)
{
    auto* request = static_cast<TAKER_REQUEST*>(argument);
    request->made = gHooks.makePhotoTaker ? gHooks.makePhotoTaker(request->level, request->motor) : nullptr;
}

void CollectOnMain(void* out)
{
    if (gHooks.collectContours)
        gHooks.collectContours(*static_cast<std::vector<OBJECT*>*>(out));
}

// The routine on the main thread: here, or marshalled there and waited for.
void OnMain(MAIN_THREAD_ROUTINE routine, void* argument)
{
    if (IsMainThread())
        routine(argument);
    else
        RunOnMainThread(routine, argument);
}

}  // namespace

void SetTuneMarkingHooks(const TUNE_MARKING_HOOKS& hooks)
{
    gHooks = hooks;
    gHooksSet = hooks.makePhotoTaker != nullptr || hooks.collectContours != nullptr;
}

const TUNE_MARKING_HOOKS& TuneMarkingHooks()
{
    return gHooks;
}

TUNE_PHOTO_TAKER* MakePhotoTaker(int level, int motor)
{
    if (!gHooks.makePhotoTaker)
        return nullptr;
    TAKER_REQUEST request{level, motor, nullptr};
    OnMain(&MakeTakerOnMain, &request);
    return request.made;
}

void CollectMarkingContours(std::vector<OBJECT*>& out)
{
    if (gHooks.collectContours)
        OnMain(&CollectOnMain, &out);
}
