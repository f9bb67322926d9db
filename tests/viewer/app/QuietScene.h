/*
 * Gives a concrete Scene whose setters drop their arguments and whose queries answer fixed values,
 * so code that needs a scene can run without one being drawn.
 */
#pragma once
// A scene for tests that does nothing but count its refreshes; tests
// override what they watch.

#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneCamera.h"

#include <cstdint>
#include <string>

class QuietScene : public Scene {
public:
    void SetActive(bool) override {}
    void SetTitle(const std::string&) override {}
    void OnEvent(int, intptr_t) override {}
    void NeedRefresh(int) override { ++refreshes; }
    void ResetView() override {}
    int GetViewParameter(int) const override { return 0; }
    void SetViewParameter(int, int) override {}
    int SwitchViewParameters(int) override { return 0; }
    void HoldUpdates() override {}
    void ReleaseUpdates() override {}
    bool SetOption(int, int) override { return false; }
    // Hands out the same member on each call, so a test can read changes made through the pointer
    // back from camera.
    SceneCamera* GetCamera() override { return &camera; }
    bool IsCameraFixed() const override { return false; }
    void InvalidatePhotoCache(int) override {}

    SceneCamera camera;
    int refreshes = 0;
};
