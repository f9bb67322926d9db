#include "Photo/FrameEditors.h"

#include "Photo/PhotoFrameSettings.h"
#include "Photo/ScenePanels.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"

#include <algorithm>

namespace {

void FrameEditorsRefresh1(void*) { RefreshFrame1Scenes(); }
void FrameEditorsRefresh2(void*) { RefreshFrame2Scenes(); }
void FrameEditorsRefresh3(void*) { RefreshFrame3Scenes(); }

int FrameEditorsNotify(DEFERRED_ROUTINE refresh)
{
    // The frame's scenes, and the display again once the batch has
    // refreshed.
    PostCall(refresh, nullptr, nullptr);
    PostCall(nullptr, refresh, nullptr);
    RaiseEvent(SCENE_EVENT_PHOTO, nullptr);
    RaiseEvent(SCENE_EVENT_FRAMES, nullptr);
    return 1;
}

}  // namespace

int SetGreenFramePixels(int left, int top, int right, int bottom)
{
    SetFrame1Pixels(left, top, right, bottom);
    return FrameEditorsNotify(&FrameEditorsRefresh1);
}

int SetYellowFramePixels(int left, int top, int right, int bottom)
{
    SetFrame2Pixels(left, top, right, bottom);
    return FrameEditorsNotify(&FrameEditorsRefresh2);
}

int SetFrame3Bottom(int left, int top, int right, int bottom)
{
    // The row stays inside the picture, whatever plane it came from.
    SetFrame3Pixels(left, top, right, std::clamp(bottom, 0, 511));
    return FrameEditorsNotify(&FrameEditorsRefresh3);
}
