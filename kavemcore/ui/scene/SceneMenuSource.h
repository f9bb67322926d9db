#pragma once
// The menu a scene's rotation tool offers on a right press: the station's
// current object as a menu source,
// handed to the scene's context menu or opened as a popup of its own; and
// the start-up that gives the rotation tool the camera overlay and this
// menu.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/scene/CameraScenePanel.h"

#include <atomic>
#include <string>

class MENU;
class SCENE_PANEL;

class KAVEM_API SCENE_MENU_SOURCE : public SCENE_MENU_CONTRIBUTOR {
public:
    // Count 1; picks the current object and is named by it ("noname"
    // without one or without a name).
    explicit SCENE_MENU_SOURCE(SCENE_PANEL* scene);

    void retain() override;
    void release() override;
    // The items of the picked object: none in this system.
    void fillMenu(MENU* menu) override;
    const char* name() override { return name_.c_str(); }
    int references() const { return count_.load(); }
    // The scene it was made for; null once it went.
    OBJECT* scene() { return scene_.get(); }

private:
    ~SCENE_MENU_SOURCE() override;

    std::atomic<int> count_{1};
    OBJECT_REF picked_;
    std::string name_;
    OBJECT_REF scene_;
};

// A source offered to the scene as value 71; when the scene does not take
// it, a popup at the mouse that the source fills (then value 56, and the
// menu to the scene as value 23).
KAVEM_API void OfferSceneMenuSource(SCENE_PANEL* scene);
// The rotation tool's hooks: the camera overlay switch and the menu.
KAVEM_API void InstallSceneRotationHooks();
