#pragma once
// The interface every scene view implements, as the scene manager and the
// workspace use it.

#include <cstdint>
#include <string>

class IPhotoItem;
class SceneCamera;

class Scene {
public:
    virtual ~Scene() = default;
    virtual void SetActive(bool active) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void OnEvent(int code, intptr_t parameter) = 0;
    // MessageSceneNeedRefresh (2591) to the scene's viewport.
    virtual void NeedRefresh(int parameter) = 0;
    // The camera's view parameters 0 to 3 (render modes).
    virtual void ResetView() = 0;
    virtual int GetViewParameter(int index) const = 0;
    virtual void SetViewParameter(int index, int value) = 0;
    // The view-parameter switch (0 or 1); answers the scene's result.
    virtual int SwitchViewParameters(int which) = 0;
    // Drawing stops from HoldUpdates until ReleaseUpdates.
    virtual void HoldUpdates() = 0;
    virtual void ReleaseUpdates() = 0;
    // The scene options 1 to 3; false when the scene refuses the value.
    virtual bool SetOption(int option, int value) = 0;
    // The camera of the scene's viewport.
    virtual SceneCamera* GetCamera() = 0;
    // True while a photo fixes the camera.
    virtual bool IsCameraFixed() const = 0;
    // The photo cache keeps only what is valid below the level.
    virtual void InvalidatePhotoCache(int level) = 0;
    // ---- Photos (a scene without a photo display ignores them) ----
    // Shows the photo (with a stereo partner, both may be null); nothing
    // unless one differs or force is set.
    virtual void SetImages(IPhotoItem*, const char*, IPhotoItem*, bool) {}
    virtual IPhotoItem* GetImage() { return nullptr; }
    // The camera seen from the photo's pose; false when not done.
    virtual bool AlignCameraToImage(IPhotoItem*, double) { return false; }
    virtual double GetImageZoom() { return 1.0; }
    virtual void SetImageZoom(double) {}
    // The scroll position that moves client points to logical ones.
    virtual void GetScrollPosition(int* x, int* y) const
    {
        *x = 0;
        *y = 0;
    }
};

// What the shell asks of a scene frame (the document's frame of scenes).
class SceneFrameFace {
public:
    virtual ~SceneFrameFace() = default;
    // The scene arrangement (clamped to 3 and kept in the profile).
    virtual void SetSceneArrangement(int mode) = 0;
    // Kind 0 the scene view, 1 the photo list, 2 another; false when refused.
    virtual bool SwitchView(int kind) = 0;
    virtual int GetViewKind() const = 0;
};
