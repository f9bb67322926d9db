// The menus of the "Scene" panel: its system menu with "View", "Tools",
// "Indicators" and "Link", the frames menu of the Frame button, the move &
// rotate strip of the Move button, and the cutting-documentation views.

#include "ui/scene/SceneHostPanel.h"

#include "Photo/PhotoImage.h"
#include "Photo/PhotoSeries.h"
#include "Photo/SceneBasis.h"
#include "Photo/SceneObjects.h"
#include "Photo/ScenePanels.h"
#include "Photo/ZoomSystem.h"
#include "devoru/Devoru.h"
#include "document/PropertySet.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/SceneOptionsPanel.h"
#include "ui/scene/ScenePictureCommands.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <string>

OBJECT MovementPlaceholder;

namespace {

// The folder is relative, so the pictures land in DOC below the process's current directory. The
// two paths in ExportCuttingDocumentationViews() spell the same folder out again and must change
// together with this name.
constexpr const char* kMenuDocFolder = "DOC";
// Zoom-system value that resets the holder camera basis.
constexpr int kMenuHolderBasisValue = 85;
constexpr int kMenuMoveButton = 2;
constexpr int kMenuFrameButton = 3;
// Yes/no values of a camera scene.
enum : int {
    kMenuAutoSelect = 12,
    kMenuMoveObject = 16,
    kMenuBrightness = 17,
    kMenuSelect = 18,
    kMenuAsMotor = 28,
    kMenuLinked = 29,
    kMenuSight = 33,
    kMenuPhotoOffset = 44,
};

SCENE_HOST_PANEL* MenuHost(void* panel)
{
    return static_cast<SCENE_HOST_PANEL*>(panel);
}

// Menu item flags of a scene value: highlighted when it reads non-zero.
int MenuFlagFlags(SCENE_HOST_PANEL* panel, int id)
{
    return ReadSceneFlag(panel->scene(), id) ? MENU_ITEM_EMPHASISED : 0;
}

// Highlighted when the value reads 0 or cannot be read.
int MenuClearFlagFlags(SCENE_HOST_PANEL* panel, int id)
{
    // The value is trusted only when getValue() returns 0. A failed read counts as clear and gives
    // the highlight, the opposite of what a non-zero value gives.
    int on = 0;
    const bool read = panel->scene()->getValue(id, PROPERTY_BOOL, &on) == 0;
    return !read || !on ? MENU_ITEM_EMPHASISED : 0;
}

void MenuFlagChosen(void* panel, int id)
{
    ToggleSceneFlagItem(MenuHost(panel), id);
}

void MenuValueChosen(void* panel, int id)
{
    ToggleSceneValueItem(MenuHost(panel), id);
}

void MenuMouseModeChosen(void* panel, int id)
{
    SetSceneMouseMode(MenuHost(panel), id);
}

void MenuAddFlagItem(MENU* menu, SCENE_HOST_PANEL* panel, const char* text, int id)
{
    menu->addValueItem(&MenuFlagChosen, panel, id, text, MenuFlagFlags(panel, id));
}

// A link item keeps a reference to its scene as long as the menu lives.
class SceneMenuRef : public OBJECT {
public:
    // The menu owns this object through addDependent(), so the reference ends with the menu and
    // not with the click.
    explicit SceneMenuRef(OBJECT* scene) : OBJECT(OBJECT_DELETE_UNLINKED), ref(scene) {}
    OBJECT_REF ref;
};

void MenuLinkChosen(void* kept, int)
{
    // The scene is looked up again at the click; when the reference no longer yields a scene
    // panel, the choice does nothing.
    if (SCENE_PANEL* scene = AsScenePanel(static_cast<SceneMenuRef*>(kept)->ref.get()))
        ToggleSceneLink(scene);
}

void MenuAllLinkedChosen(void*, int on)
{
    SetAllScenesLinked(on);
}

}  // namespace

void SCENE_HOST_PANEL::fillSystemMenu(MENU* menu)
{
    // The panel's own entries come first and the general panel entries follow the separator.
    fillMenu(menu);
    menu->addSeparator();
    PANEL::fillSystemMenu(menu);
}

void SCENE_HOST_PANEL::fillMenu(MENU* menu)
{
    menu->addSubmenu(&FillSceneViewMenu, this, "View", 0);
    menu->addItem([](void* p) { LoadScenePhotoDialog(MenuHost(p)); }, this, "Load photo...", 0);
    // The name may be null or empty. Both leave out the reload item and give the save item its
    // plain text, so an untitled photo can still be saved.
    const char* photo = GetImageName(&view()->photo);
    const bool photoKnown = photo && *photo;
    if (photoKnown)
        menu->addItem([](void* p) { LoadScenePhotoAgain(MenuHost(p)); }, this,
                      (std::string("Reload photo: ") + photo).c_str(), 0);
    menu->addItem([](void* p) { SaveScenePhoto(MenuHost(p)); }, this,
                  photoKnown ? (std::string("Save photo: ") + photo).c_str() : "Save photo", 0);
    menu->addItem([](void* p) { SaveScenePhotoDialog(MenuHost(p)); }, this, "Save photo as...", 0);
    // The joined menu texts are temporaries that end with the statement, so the pointer handed to
    // addItem() is good during that call only.
    const std::string& image = sceneImagePath();
    menu->addItem([](void* p) { SaveSceneImage(MenuHost(p)); }, this,
                  image.empty() ? "Save scene image" : ("Save scene image: " + image).c_str(), 0);
    menu->addItem([](void* p) { SaveSceneImageDialog(MenuHost(p)); }, this, "Save scene image as...", 0);
    menu->addItem([](void* p) { ExportCuttingDocumentationViews(MenuHost(p)); }, this,
                  "Save image for cutting documentation (DOC/File_X.svg)", 0);
    menu->addSeparator();
    menu->addItem(
        [](void*) {
            // A zero answer means that no panel took the command. It is reported on the terminal,
            // as the menu has closed by then.
            if (!RunPhotoSeriesCommand())
                error_printf("Load Photo Series: no marking panel to load the series\n");
        },
        this, "Load Photo Series", 0);
    menu->addSeparator();
    menu->addItem([](void* p) { OpenSceneOptions(MenuHost(p)); }, this, "Options...",
                  optionsPanel.get() ? MENU_ITEM_EMPHASISED : 0);
    menu->addSubmenu(&FillSceneToolsMenu, this, "Tools", 0);
}

// The move & rotate row has no document object behind it. It is recognised by the address of
// MovementPlaceholder in the shown field, so the row must be created with exactly that object.
bool HasMoveRotateObject(SCENE_HOST_PANEL* panel)
{
    for (SCENE_OBJECT* o : panel->overlays())
        if (o->shown == &MovementPlaceholder)
            return true;
    return false;
}

// The argument is the state before the click, not the wanted one: 1 removes the row and 0 adds it
// in column 1. When no scene object can be made, the function leaves before the layout and the
// redraw, as nothing has changed.
void SetMoveRotateObject(SCENE_HOST_PANEL* panel, int present)
{
    if (present)
        panel->removeSceneObjectsOf(&MovementPlaceholder);
    else if (!panel->addSceneObject(&MovementPlaceholder, 1))
        return;
    panel->relayoutOverlays();
    panel->requestViewRedraw();
}

void ToggleMoveRotateObject(SCENE_HOST_PANEL* panel)
{
    SetMoveRotateObject(panel, HasMoveRotateObject(panel) ? 1 : 0);
}

int ToggleSceneFlagItem(SCENE_HOST_PANEL* panel, int id)
{
    return ToggleSceneValue(panel->scene(), id);
}

void UpdateGreenFrame(SCENE_HOST_PANEL* panel)
{
    // The acquired zoom system is released in the same block. Without one the reset is skipped,
    // but the frames are still switched on.
    if (COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem()) {
        const int reset = 0;
        zoom->setValue(kMenuHolderBasisValue, PROPERTY_INT, &reset);
        zoom->release();
    }
    SetSceneFramesShown(panel, 1);
}

// Move mode is kept inverted: value 16 at 0 means that moving is on. The first two writes switch
// both modes off, then the third switches the chosen one on. For "Select" (18) the result is 16 =
// 1 and 18 = 1; for "Move object" (16) it is 16 = 0 and 18 = 0. The last write must stay last,
// since it overwrites one of the first two.
void SetSceneMouseMode(SCENE_HOST_PANEL* panel, int id)
{
    SCENE_PANEL* scene = panel->scene();
    WriteSceneFlag(scene, kMenuMoveObject, 1);
    WriteSceneFlag(scene, kMenuSelect, 0);
    WriteSceneFlag(scene, id, id != kMenuMoveObject ? 1 : 0);
}

// Flips a value by reading it first. A value that cannot be read is left alone, unlike in
// ToggleSceneLink(), where it counts as off.
void ToggleSceneValueItem(SCENE_HOST_PANEL* panel, int id)
{
    int on = 0;
    if (panel->scene()->getValue(id, PROPERTY_BOOL, &on) != 0)
        return;
    WriteSceneFlag(panel->scene(), id, on ? 0 : 1);
}

// The two indicators have opposite senses: "Photo brightness" is highlighted while its value is 0,
// so it is switched off with 1, and "Auto select" is switched off with 0.
void SwitchOffSceneIndicators(SCENE_HOST_PANEL* panel)
{
    WriteSceneFlag(panel->scene(), kMenuBrightness, 1);
    WriteSceneFlag(panel->scene(), kMenuAutoSelect, 0);
}

// Returns 0 on success, or the scene's own code when it refuses the value. In that case the linked
// scenes are not rebuilt, because the set of links is unchanged.
int ToggleSceneLink(SCENE_PANEL* scene)
{
    int on = 0;
    if (scene->getValue(kMenuLinked, PROPERTY_BOOL, &on) != 0)
        on = 0;
    on = on ? 0 : 1;
    if (int refused = scene->setValue(kMenuLinked, PROPERTY_BOOL, &on))
        return refused;
    RebuildLinkedScenes();
    return 0;
}

// Any non-zero argument is brought to 1 before it is sent. The links are rebuilt once after the
// broadcast, not per scene.
void SetAllScenesLinked(int on)
{
    int value = on ? 1 : 0;
    SendValueToScenePanels(kMenuLinked, PROPERTY_BOOL, &value);
    RebuildLinkedScenes();
}

void FillSceneFramesMenu(MENU* menu, void* panel)
{
    SCENE_HOST_PANEL* p = MenuHost(panel);
    menu->addItem([](void* q) { UpdateGreenFrame(MenuHost(q)); }, p, "Update green frame", 0);
    menu->addItem([](void* q) { SetFramePerScene(MenuHost(q)); }, p, "Set frame per scene", 0);
    menu->addSeparator();
    MenuAddFlagItem(menu, p, "Green frame", SCENE_VALUE_FRAME1);
    MenuAddFlagItem(menu, p, "Yellow frame", SCENE_VALUE_FRAME2);
    MenuAddFlagItem(menu, p, "Dashed frame", SCENE_VALUE_FRAME3);
    MenuAddFlagItem(menu, p, "Blue line (holder control)", SCENE_VALUE_FLAG45);
    menu->addSeparator();
    MenuAddFlagItem(menu, p, "Set holder plane", SCENE_VALUE_HOLDER_PLANE);
}

// The frames entries are put straight into this menu by calling the filler, not as a submenu; the
// Frame button shows the same entries as its context menu. A change there therefore shows in both
// places.
void FillSceneViewMenu(MENU* menu, void* panel)
{
    SCENE_HOST_PANEL* p = MenuHost(panel);
    // Read once while the menu is filled and passed as the item's value, so a click acts on the
    // state the user saw.
    const bool present = HasMoveRotateObject(p);
    menu->addValueItem([](void* q, int on) { SetMoveRotateObject(MenuHost(q), on); }, p, present ? 1 : 0,
                       "Move & rotate", present ? MENU_ITEM_EMPHASISED : 0);
    FillSceneFramesMenu(menu, p);
    menu->addSeparator();
    MenuAddFlagItem(menu, p, "Sight", kMenuSight);
    menu->addSeparator();
    MenuAddFlagItem(menu, p, "Paralax", SCENE_VALUE_DRAW_BIT11);
    MenuAddFlagItem(menu, p, "2D transform", SCENE_VALUE_DRAW_BIT12);
    MenuAddFlagItem(menu, p, "Offset as in photo", kMenuPhotoOffset);
}

void FillSceneToolsMenu(MENU* menu, void* panel)
{
    // "Move object" takes its highlight from the inverted test because SetSceneMouseMode() stores
    // 0 for it, while "Select" uses the direct one.
    SCENE_HOST_PANEL* p = MenuHost(panel);
    menu->addValueItem(&MenuMouseModeChosen, p, kMenuMoveObject, "Move object",
                       MenuClearFlagFlags(p, kMenuMoveObject));
    menu->addValueItem(&MenuMouseModeChosen, p, kMenuSelect, "Select",
                       MenuFlagFlags(p, kMenuSelect));
    menu->addSubmenu(&FillSceneIndicatorsMenu, p, "Indicators", 0);
    // The link menu covers all scene panels and not just this one, so it gets no panel.
    menu->addSubmenu(&FillSceneLinkMenu, nullptr, "Link", 0);
    MenuAddFlagItem(menu, p, "Move as motor", kMenuAsMotor);
}

void FillSceneIndicatorsMenu(MENU* menu, void* panel)
{
    SCENE_HOST_PANEL* p = MenuHost(panel);
    menu->addValueItem(&MenuValueChosen, p, kMenuBrightness, "Photo brightness",
                       MenuClearFlagFlags(p, kMenuBrightness));
    menu->addValueItem(&MenuValueChosen, p, kMenuAutoSelect, "Auto select",
                       MenuFlagFlags(p, kMenuAutoSelect));
    menu->addItem([](void* q) { SwitchOffSceneIndicators(MenuHost(q)); }, p, "Off all indicators", 0);
}

// One item per scene panel, each with its own SceneMenuRef as callback data, because a scene may
// go while the menu is open. The item's value is unused. Without any scene the menu stays empty,
// with neither the separator nor the two entries for all scenes.
void FillSceneLinkMenu(MENU* menu, void*)
{
    const int scenes = ForEachScenePanel(
        [](OBJECT* scene, void* m) {
            auto* menu = static_cast<MENU*>(m);
            auto* kept = new SceneMenuRef(scene);
            menu->addDependent(kept);
            const char* name = scene->getName();
            menu->addValueItem(&MenuLinkChosen, kept, 0, name ? name : "",
                               ReadSceneFlag(scene, kMenuLinked) ? MENU_ITEM_EMPHASISED : 0);
            return 0;
        },
        menu);
    if (scenes == 0)
        return;
    menu->addSeparator();
    menu->addValueItem(&MenuAllLinkedChosen, nullptr, 1, "Add all scenes", 0);
    menu->addValueItem(&MenuAllLinkedChosen, nullptr, 0, "Remove all scenes", 0);
}

// The Frame button gets a context menu, the Move button a click action. A button that does not
// exist is passed over.
void ConnectSceneMenuButtons(SCENE_HOST_PANEL* panel)
{
    if (BITMAP_CONTROL* frame = panel->toolButton(kMenuFrameButton))
        frame->setContextMenu(&FillSceneFramesMenu);
    if (BITMAP_CONTROL* move = panel->toolButton(kMenuMoveButton))
        // The argument is the scene: the button's context menu is the
        // scene's move menu.
        move->setClickCallback(
            [](void* s) { return ToggleMoveRotateObject(static_cast<CAMERA_SCENE_PANEL*>(s)->host), 1; },
            panel->scene());
}

// Turns the scene's live basis, saves the view as SVG for each of the two turns and puts the basis
// back. Returns -2 without a basis, otherwise 0 or the first write error; a failed view does not
// keep the next one from being written.
int ExportCuttingDocumentationViews(SCENE_HOST_PANEL* panel)
{
    BASIS* basis = panel->scene()->getBasis();
    if (!basis)
        return -2;
    // Copies, because the basis itself is overwritten below. Both turns start from this spin, so
    // the second view does not add to the first.
    const SPIN spin = basis->spin;
    const DEVORU shift = basis->shift;
    const double scale = basis->scale;
    // A failure to make the folder shows in the writes below.
    platform::makeDirs(kMenuDocFolder);
    struct View {
        double angle;
        const char* path;
    };
    // The angles go into w and y as cosine and sine, which makes a unit quaternion about the y
    // axis, where the angle is half the turn. 0.0873 is 5 degrees and turns the scene by 10;
    // 0.7854 is 45 degrees and turns it by 90.
    const View views[] = {{0.0872664625997164739, "DOC/File_1.svg"}, {0.785398163397448279, "DOC/File_3.svg"}};
    int result = 0;
    for (const View& v : views) {
        SPIN turn;
        turn.w = std::cos(v.angle);
        turn.x = 0;
        turn.y = std::sin(v.angle);
        turn.z = 0;
        *basis = BASIS(turn * spin, shift, scale, 0);
        if (const int written = panel->view()->savePicture(v.path, SCENE_FILE_SVG); written != 0) {
            error_printf("Bad file name or disk error occured. %s\n", v.path);
            if (result == 0)
                result = written;
        }
    }
    *basis = BASIS(spin, shift, scale, 0);
    return result;
}
