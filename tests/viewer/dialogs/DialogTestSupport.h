#pragma once
// A plain wx application for the dialog tests (started once when there is
// a display), a scene that records its redraw requests, and the GUI loop.

#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneCamera.h"

#include "../app/GuiTestSupport.h"

#include <string>

// True when the test application runs (a display is there).
bool DialogAppRunning();

class RecordingScene : public Scene {
public:
    void SetActive(bool active) override { this->active = active; }
    void SetTitle(const std::string& title) override { this->title = title; }
    void OnEvent(int, intptr_t) override {}
    void NeedRefresh(int) override { ++refreshes; }
    void ResetView() override {}
    int GetViewParameter(int index) const override { return camera.GetRenderMode(index); }
    void SetViewParameter(int index, int value) override { camera.SetRenderMode(index, value); }
    int SwitchViewParameters(int) override { return 0; }
    void HoldUpdates() override {}
    void ReleaseUpdates() override {}
    bool SetOption(int, int) override { return true; }
    SceneCamera* GetCamera() override { return &camera; }
    bool IsCameraFixed() const override { return false; }
    void InvalidatePhotoCache(int) override {}

    SceneCamera camera;
    int refreshes = 0;
    bool active = false;
    std::string title;
};
