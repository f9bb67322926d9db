/*
 * Holds one process-wide set of marking hooks and brings the photo-taker, contour and deletion
 * work to the main thread, whichever thread asks. Those three requests pass their arguments behind
 * one void pointer through OnMain to a small routine, which writes any result back into the
 * caller's storage. The hooks are plain data without a lock, so they are to be set before workers
 * start asking.
 */
#include "ui/station/TunePhotos.h"

#include "Photo/PhotoFrameSettings.h"
#include "Photo/ZoomSystem.h"
#include "document/DeleteObjects.h"
#include "glue_vc/HookTable.h"
#include "mainlib/Object.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"

#include <cmath>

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

void DeleteOnMain(void* objects)
{
    const auto& held = *static_cast<const std::vector<OBJECT*>*>(objects);
    // Links the non-null entries to one local object, so that a single DeleteObject call covers
    // the whole set; null entries are skipped.
    OBJECT owner;
    for (OBJECT* o : held)
        if (o)
            LinkObjects(&owner, o);
    DeleteObject(&owner);
    PostCallEx(nullptr, nullptr, nullptr, 0);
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
    // The request may live on this stack because OnMain comes back only after the routine has
    // filled in made.
    TAKER_REQUEST request{level, motor, nullptr};
    OnMain(&MakeTakerOnMain, &request);
    return request.made;
}

void CollectMarkingContours(std::vector<OBJECT*>& out)
{
    if (gHooks.collectContours)
        OnMain(&CollectOnMain, &out);
}

int MakeGridPhotoTransformation()
{
    return gHooks.makeGridTransformation ? gHooks.makeGridTransformation(nullptr) : 0;
}

void ReadTuneStationValues(TUNE_RUN_OPTIONS& run)
{
    GetFrame2Pixels(&run.yellowFrame[0], &run.yellowFrame[1], &run.yellowFrame[2], &run.yellowFrame[3]);
    double value = 0;
    if (GetZoomOpticsValue(&value, 5))
        run.cameraOffset[0] = -value;
    if (GetZoomOpticsValue(&value, 6))
        run.cameraOffset[1] = -value;
    // Rounds to the nearest level, halves upwards: 2.5 gives 3 and -2.5 gives -2, where a plain
    // cast would cut towards zero.
    if (GetZoomOpticsValue(&value, 7))
        run.levelBase = static_cast<int>(std::floor(value + 0.5));
}

void DeleteObjectsTogether(const std::vector<OBJECT*>& objects)
{
    if (objects.empty())
        return;
    OnMain(&DeleteOnMain, const_cast<std::vector<OBJECT*>*>(&objects));
}
