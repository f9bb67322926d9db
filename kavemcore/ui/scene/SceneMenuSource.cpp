/*
 * Offers the scene a counted menu source and, when the scene refuses it, opens a popup filled from
 * that same source. On the popup path FillFromSource lets the source add its items first and then
 * informs the scene, if there still is one. InstallSceneRotationHooks hands this offer and the
 * camera overlay to the rotation tool.
 */
#include "ui/scene/SceneMenuSource.h"

#include "Photo/SceneRotationTool.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"
#include "ui/photo/CameraPanel.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectEvents.h"

namespace {

constexpr int kValueMenuOpened = 23;
constexpr int kValueStop = 56;

void FillFromSource(MENU* menu, void* source)
{
    auto* s = static_cast<SCENE_MENU_SOURCE*>(source);
    s->fillMenu(menu);
    auto* scene = static_cast<SCENE_PANEL*>(s->scene());
    if (!scene)
        return;
    scene->setValue(kValueStop, PROPERTY_NONE, nullptr);
    void* pointer = menu;
    scene->setValue(kValueMenuOpened, PROPERTY_POINTER, &pointer);
}

}  // namespace

SCENE_MENU_SOURCE::SCENE_MENU_SOURCE(SCENE_PANEL* scene) : picked_(GetCurrentObject()), scene_(scene)
{
    const char* text = GetObjectName(picked_.get());
    name_ = text && *text ? text : "noname";
}

SCENE_MENU_SOURCE::~SCENE_MENU_SOURCE() = default;

void SCENE_MENU_SOURCE::retain() { ++count_; }

void SCENE_MENU_SOURCE::release()
{
    if (--count_ == 0)
        delete this;
}

void SCENE_MENU_SOURCE::fillMenu(MENU*) {}

void OfferSceneMenuSource(SCENE_PANEL* scene)
{
    if (!scene)
        return;
    auto* source = new SCENE_MENU_SOURCE(scene);
    // The value passed is the address of a base-class pointer, so the conversion must happen
    // before the address is taken.
    SCENE_MENU_CONTRIBUTOR* offered = source;
    if (scene->setValue(SCENE_VALUE_MENU_CONTRIBUTOR, PROPERTY_POINTER, &offered) != 0)
        ShowPopupMenuAtMouse(&FillFromSource, source);
    // Gives back the maker's count of 1; from here the source lives only while someone else has
    // retained it.
    source->release();
}

void InstallSceneRotationHooks()
{
    SCENE_ROTATION_HOOKS hooks;
    hooks.cameraOverlay = &CameraSwitch;
    hooks.toggleCameraOverlay = [] { ToggleCameraOverlay(nullptr); };
    hooks.offerMenu = &OfferSceneMenuSource;
    SetSceneRotationHooks(hooks);
}
