/*
 * Fills the scene menus and carries out their commands. Each item carries the scene as an untyped
 * pointer, which the callbacks turn back into a scene panel when clicked. The turns, resets and
 * basis options act directly in the callback. The parallax, light, combine, copy and dashed frame
 * items go through Post instead, which wraps the scene and the item's value in a SceneMenuCall for
 * a Run routine on the main loop. Check marks, names and the choice of items are settled while a
 * menu is being filled, whereas the Run routines look up the scenes again when they run.
 */
#include "ui/scene/SceneBasisMenus.h"

#include "Photo/PhotoFrameSettings.h"
#include "Photo/SceneBasis.h"
#include "Photo/ScenePanels.h"
#include "devoru/Devoru.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "ui/painters/FineLight.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectEvents.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

SCENE_PANEL* Scene(void* scene)
{
    return AsScenePanel(static_cast<OBJECT*>(scene));
}

// A deferred menu command: the scene by reference and the item's value.
class SceneMenuCall final : public OBJECT {
public:
    SceneMenuCall(SCENE_PANEL* scene, int value) : OBJECT(0), scene(scene), value(value) {}
    // Asked when the deferred call runs, not at the click. The result can be null by then, so
    // every Run routine tests it before use.
    SCENE_PANEL* get() { return AsScenePanel(scene.get()); }
    OBJECT_REF scene;
    int value;
};

// An argument that is no scene panel posts nothing, so a SceneMenuCall starts out with a real
// scene.
void Post(DEFERRED_ROUTINE run, void* scene, int value)
{
    if (SCENE_PANEL* s = Scene(scene))
        PostCall(run, nullptr, new SceneMenuCall(s, value));
}

// ---- Basis reset -------------------------------------------------------------------------

void FillOptionMenu(MENU* menu, void* scene, int id, const char* holder, const char* perPhoto)
{
    // The two items work as a pair: the flag decides which one is checked, and each writes its own
    // value, 1 for the holder and 0 for per photo.
    const int byHolder = ReadSceneFlag(Scene(scene), id);
    // Neither lambda captures id, so the flag to write is fixed inside each. An id other than
    // SCENE_VALUE_RESET_BY_HOLDER ends up writing SCENE_VALUE_SET_BY_HOLDER, so a third option
    // needs a lambda of its own.
    MENU_VALUE_CALLBACK write = [](void* s, int v) { WriteSceneFlag(Scene(s), SCENE_VALUE_SET_BY_HOLDER, v); };
    if (id == SCENE_VALUE_RESET_BY_HOLDER)
        write = [](void* s, int v) { WriteSceneFlag(Scene(s), SCENE_VALUE_RESET_BY_HOLDER, v); };
    menu->addCheckValueItem(write, scene, 1, holder, byHolder ? 1 : 0);
    menu->addCheckValueItem(write, scene, 0, perPhoto, byHolder ? 0 : 1);
}

// ---- "Basis" -----------------------------------------------------------------------------

struct Turn {
    const char* text;
    int axis;  // 2 z, 1 y
    double degrees;
};
// The position in this table is the menu item's value. The "Cramp" texts have the opposite sign to
// their angle about y: "Cramp +90" turns by -90. The two 35 degree texts are split into two
// literals because a hex escape takes in all hex digits that follow, and would swallow the "10"
// after \xB0.
const Turn kTurns[] = {
    {"Axis +90\xB0", 2, 90.0},
    {"Axis -90\xB0", 2, -90.0},
    {"Axis 180\xB0", 2, 180.0},
    {"Cramp +35\xB0"
     "10'",
     1, -SCENE_CRAMP_DEGREES},
    {"Cramp -35\xB0"
     "10'",
     1, SCENE_CRAMP_DEGREES},
    {"Cramp +90\xB0", 1, -90.0},
    {"Cramp -90\xB0", 1, 90.0},
};

void TurnScene(void* scene, int index)
{
    // Not range checked: the index must come from the loop in FillBasisMenu, which gives 0 to 6.
    // Index 0, for example, turns by 90 * 0.01745 = 1.5708 radians about z.
    const Turn& t = kTurns[index];
    const DEVORU axis = t.axis == 2 ? DEVORU(0, 0, 1) : DEVORU(0, 1, 0);
    RotateSceneBasis(Scene(scene), SPIN(axis, t.degrees * kRadiansPerDegree));
}

// ---- Photo menu --------------------------------------------------------------------------

void RunParallax(void* data)
{
    auto* call = static_cast<SceneMenuCall*>(data);
    if (SCENE_PANEL* scene = call->get()) {
        scene->setValue(SCENE_VALUE_DRAW_BIT11, PROPERTY_BOOL, &call->value);
        scene->refresh();
    }
}

void RunNewLight(void* data)
{
    SCENE_PANEL* scene = static_cast<SceneMenuCall*>(data)->get();
    if (!scene)
        return;
    auto* light = new FINE_LIGHT;
    // The scene keeps the light: it goes with the scene.
    OBJECT* kept = light;
    // Both ways of handing over the light are tried, and setValue reports success with 0. The
    // light may be deleted here only if both refused it; once either took it, the scene is using
    // it.
    const bool held = scene->setValue(SCENE_VALUE_ADD_OBJECT, PROPERTY_POINTER, &kept) == 0;
    const bool shown = scene->addObject(light) != nullptr;
    if (!held && !shown) {
        delete light;
        return;
    }
    scene->updateLayout();
}

void RunCombine(void* data)
{
    auto* call = static_cast<SceneMenuCall*>(data);
    // The current scene is looked up when the call runs, so it is the one current at that moment,
    // even if the item's text was made with another scene's name.
    if (SCENE_PANEL* scene = call->get())
        CombineScenePhotos(scene, CurrentScene(), call->value);
}

void RunCopy(void* data)
{
    auto* call = static_cast<SceneMenuCall*>(data);
    if (SCENE_PANEL* scene = call->get())
        CopyFromCurrentScene(scene, CurrentScene(), call->value);
}

void RunCentreDashedFrame(void* data)
{
    SCENE_PANEL* scene = static_cast<SceneMenuCall*>(data)->get();
    PhotoFrameSettingsRef settings;
    if (!scene || !settings.attach())
        return;
    int on = 1;
    scene->setValue(SCENE_VALUE_FRAME3, PROPERTY_BOOL, &on);
    // Taken as a copy before anything is written. Only the fourth value changes, to 0.5; the first
    // three go back as they were read.
    const PHOTO_FRAME frame = settings.getFrame3();
    PhotoFrameNotifier notifier(1);
    if (notifier.attach())
        notifier.setFrame3(frame.left, frame.top, frame.right, 0.5);
}

struct Combination {
    const char* format;
    int kind;
};
// Each format is handed to snprintf with the scene name as its one argument, so an entry may hold
// a single %s and must write a literal percent sign as %%.
const Combination kCombinations[] = {
    {"Vert. Flip %s", SCENE_COMBINE_VERTICAL_FLIP},   {"Horis. Flip %s", SCENE_COMBINE_HORIZONTAL_FLIP},
    {"Linear Flip %s", SCENE_COMBINE_LINEAR_FLIP},    {"Difference %s", SCENE_COMBINE_DIFFERENCE},
    {"Rotate 90\xB0 %s", SCENE_COMBINE_ROTATE_90},    {"Rotate 180\xB0 %s", SCENE_COMBINE_ROTATE_180},
};

}  // namespace

SCENE_PANEL* CurrentScene()
{
    return AsScenePanel(GetCurrentObject());
}

void FillBasisResetMenu(MENU* menu, void* scene)
{
    menu->addItem([](void* s) { ResetSceneBasisUsingHolder(static_cast<OBJECT*>(s)); }, scene,
                  "Reset scene basis using holder (green)", 0);
    menu->addItem([](void* s) { ResetSceneBasisPerPhoto(static_cast<OBJECT*>(s)); }, scene,
                  "Reset scene basis per photo (dark green)", 0);
    // The submenu has its own fill routine, so the flag behind its check marks is read when that
    // routine runs, not when this menu is built.
    menu->addSubmenu(
        [](MENU* m, void* s) {
            FillOptionMenu(m, s, SCENE_VALUE_RESET_BY_HOLDER, "Green (reset default scene basis using holder)",
                           "Dark green (reset default scene basis per photo)");
        },
        scene, "Reset basis options", 0);
    menu->addSubmenu(
        [](MENU* m, void* s) {
            FillOptionMenu(m, s, SCENE_VALUE_SET_BY_HOLDER, "Green (set default scene basis using holder)",
                           "Dark green (set default scene basis per photo)");
        },
        scene, "Photo basis options", 0);
}

void FillBasisMenu(MENU* menu, void* scene)
{
    for (int i = 0; i < static_cast<int>(std::size(kTurns)); ++i)
        menu->addValueItem(&TurnScene, scene, i, kTurns[i].text, 0);
    menu->addSeparator();
    menu->addItem([](void* s) { ResetSceneBasisToMotors(Scene(s)); }, scene, "Reset to motors", 0);
    // Tested while the menu is filled; without a placement the item is left out rather than shown
    // disabled.
    if (ScenePhotoPlacement(Scene(scene)))
        menu->addItem([](void* s) { ResetSceneBasis(static_cast<OBJECT*>(s)); }, scene, "Reset to photo", 0);
    menu->addItem([](void* s) { ResetSceneRotation(Scene(s)); }, scene, "Reset", 0);
}

void FillPhotoMenu(MENU* menu, void* scene)
{
    SCENE_PANEL* s = Scene(scene);
    if (!s)
        return;
    menu->addSubmenu(&FillBasisMenu, scene, "Rotate", 0);
    menu->addItem([](void* p) { ResetSceneRotation(Scene(p)); }, scene, "Reset", 0);
    int parallax = 0;
    // getValue returns 0 when the scene answers; otherwise no parallax item is added. With the
    // value at 1 the emphasised item carries 0, so a click writes 0; with the value at 0 the plain
    // item carries 1.
    if (s->getValue(SCENE_VALUE_DRAW_BIT11, PROPERTY_BOOL, &parallax) == 0) {
        // The item names what a click does: it switches the value over.
        const MENU_VALUE_CALLBACK toggle = [](void* p, int on) { Post(&RunParallax, p, on); };
        if (parallax)
            menu->addValueItem(toggle, scene, 0, "Paralax On", MENU_ITEM_EMPHASISED);
        else
            menu->addValueItem(toggle, scene, 1, "Paralax off", 0);
    }
    menu->addItem([](void* p) { Post(&RunNewLight, p, 0); }, scene, "Light", 0);
    // The combinations are offered even when the current scene is this one; only the copies below
    // need a different scene.
    if (SCENE_PANEL* current = CurrentScene()) {
        const char* name = GetObjectName(current);
        const std::string n = name ? name : "";
        for (const Combination& c : kCombinations) {
            char text[256];
            // A long name is cut to fit the 256 bytes, closing null included.
            std::snprintf(text, sizeof text, c.format, n.c_str());
            menu->addValueItem([](void* p, int kind) { Post(&RunCombine, p, kind); }, scene, c.kind, text, 0);
        }
        if (current != s) {
            const MENU_VALUE_CALLBACK copy = [](void* p, int what) { Post(&RunCopy, p, what); };
            menu->addValueItem(copy, scene, SCENE_COPY_ALL, ("All from " + n).c_str(), 0);
            menu->addValueItem(copy, scene, SCENE_COPY_PHOTO, ("Photo from " + n).c_str(), 0);
            menu->addValueItem(copy, scene, SCENE_COPY_BASIS, ("Basis from " + n).c_str(), 0);
        }
    }
    menu->addSeparator();
    menu->addItem([](void* p) { Post(&RunCentreDashedFrame, p, 0); }, scene, "Set dashed frame to center", 0);
}
