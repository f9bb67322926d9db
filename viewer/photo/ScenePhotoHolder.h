#pragma once
// A scene window that can show a photo, as the photo faces see it: when a
// photo set or a photo goes, every scene showing a photo drops it. The
// scene views implement it beside their Scene interface.

class IScenePhotoHolder {
public:
    virtual bool ShowsScenePhoto() const = 0;
    // Drops the photo (and its partner); the caller then asks the scene to
    // refresh.
    virtual void ClearScenePhoto() = 0;

protected:
    ~IScenePhotoHolder() = default;
};
