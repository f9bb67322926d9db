#pragma once
// SCENE_HOST_PANEL: the "Scene" panel of the engine's desktop. It holds a
// tool bar whose layout follows the station mode of the zoom system
// (value 175), the scene view and two status labels; hovering a tool
// button shows its hint in the left label and its highlighted icon.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "mainlib/ProjectFilters.h"
#include "Photo/SceneObjects.h"
#include "ui/toolkit/NamedPanel.h"

#include <cstdint>
#include <string>
#include <vector>

class BITMAP_CONTROL;
class CAMERA_SCENE_PANEL;
class OutlineOverlay;
class CONTROL_GROUP;
class COUNTED_CALLBACK_LIST;
class MENU;
class GROUP_BUTTON;
class NUMBER_EDIT;
class RADIO_GROUP;
class SCENE_HOST_PANEL;
class SCROLL_VIEW;
class SPLITTER;
class SCENE_VIEW_WINDOW;
class TEXT_LABEL;
class TOGGLE_BUTTON;
class VIEW_TRANSFORM;
class STREAM;
class WINDOW_MOUSE_EVENT;

enum : int {
    SCENE_HOST_PANEL_TYPE = SCENE_PANEL_TYPE,
    SCENE_TOOL_BUTTON_COUNT = 18,  // ids 1..18
    SCENE_TOOL_BUTTON_WIDTH = 56,
    SCENE_TOOL_BUTTON_HEIGHT = 40,
    SCENE_TOOL_BAR_Y = 27,
    SCENE_MODE_DEFAULT = 176,
    SCENE_MODE_VALUE = 175,
    // The caption colour word of a highlighted or checked tool button.
    SCENE_TOOL_HIGHLIGHT = 0x0F10,
    SCENE_COLUMN_COUNT = 2,
    SCENE_COLUMN_WIDTH = 262,
    SCENE_STRIP_BACKGROUND = 252,
};

// What a scene object of the panel asks it (the kind of its callback):
// 1 remove it, 2 / 3 hook the drawer (with the lens layers / the main list
// only), 4 unhook it, 5 repaint the view, 6 relayout the strips, 7 the
// radio group, 8 the strip background byte, 9 the scene, 10 the view's pen
// colour byte.
KAVEM_API intptr_t OnSceneObjectRequest(SCENE_OBJECT* object, void* panel, void* data, int kind);

// One tool button's icons, hint and owner.
struct KAVEM_API SceneToolButton {
    std::string normalIcon;
    std::string highlightIcon;
    std::string hint;
    BITMAP_CONTROL* button = nullptr;
    SCENE_HOST_PANEL* panel = nullptr;
    int colourWord = 0;  // 0, or SCENE_TOOL_HIGHLIGHT
    bool highlighted = false;
};

// A tool-bar layout: the station mode and its tool-button ids.
struct SceneToolBarLayout {
    int mode;
    int ids[20];  // ended by 0
};
KAVEM_API extern const SceneToolBarLayout SceneToolBarLayouts[];

// The strip host of a scene panel: shows scene objects' strips in the
// panel's overlay view. Linked to another panel's host, the own panel's
// strips move there (and back when unlinked).
class KAVEM_API SCENE_PANEL_STRIP_HOST : public SCENE_STRIP_HOST {
public:
    explicit SCENE_PANEL_STRIP_HOST(SCENE_HOST_PANEL* panel) : panel(panel) {}
    ~SCENE_PANEL_STRIP_HOST() override;

    int isUnlinked() override;
    void link(SCENE_STRIP_HOST* other) override;
    void unlink() override;
    void redraw() override;
    void setContentSize(int width, int height) override;
    void offsetStrips(const Gr_box& box, int dx, int dy) override;
    void attach(SCENE_OBJECT* object) override;
    void detach(SCENE_OBJECT* object) override;

    SCENE_HOST_PANEL* panel;
};

class KAVEM_API SCENE_HOST_PANEL : public NAMED_PANEL {
public:
    // A 256 x 256 panel at (x, y).
    SCENE_HOST_PANEL(int x, int y);
    SCENE_HOST_PANEL();
    ~SCENE_HOST_PANEL() override;

    int getType() const override;
    // The panel record, then "Sc03": the splitter centre, the view's
    // resolution, magnification and scroll positions, the active state,
    // every scene object with its own record, the scene's placement, pixel
    // lengths, conversions and colours, the photo name and the view's
    // picture rectangle and capture. The reader also takes "Sc01" and
    // "Sc02"; a damaged record is the stream's error.
    int getSize(STREAM& stream) override;
    void write(STREAM& stream) override;
    void read(STREAM& stream) override;
    // After loading: the strips show their objects' state, the scene's
    // photo is read again from the file its photo name gives (cleared when
    // there is none or it cannot be read; a name with a drive letter is
    // refused with a message), and the tool bar follows the station mode.
    void awake() override;
    // The splitter's drag box follows the window (5, 69 to 6 and 30
    // pixels from its right and bottom edges), its limits 3 pixels inside
    // at the top and 2 at the bottom; the smallest height keeps the view
    // and the tool bar.
    void onLayout() override;
    // QUERY_PLACEMENT_MOVER: a new mover of the scene's placement (the
    // caller releases it); other ids as OBJECT.
    int query(int id, void** out) override;
    // fillMenu, a separator, "Close" and "Minimize".
    void fillSystemMenu(MENU* menu) override;
    // The panel's own items: "View", the photo and picture commands, the
    // documentation views, "Load Photo Series", "Options..." and "Tools".
    void fillMenu(MENU* menu);

    // Replace the left or right status label's text and redraw it.
    void setHintText(const char* text);
    void setStatusText(const char* text);
    const char* hintText() const;
    const char* statusText() const;
    // The Work button is pressed.
    bool isActive() const;

    // The zoom-system listener: for value 175 (type 2) shows the layout of
    // the zoom system's mode (176 without one); a mode without a layout
    // shows none.
    void selectToolBar(int id, int type);
    // The mode key of the layout shown; 0 for none.
    int currentMode() const;

    // The control of a tool-button id (the magnification field's box for
    // 9); null for 12 and for buttons not made.
    BITMAP_CONTROL* toolButton(int id) const;
    SceneToolButton* descriptor(int id) const;
    // A tool-bar row of the ids (ended by 0): from x = 4, 56 pixels apart
    // at y = 27; an id without a control keeps its room, 12 takes none,
    // 9 is the magnification field and the Reset-basis button. The caller
    // owns the group.
    CONTROL_GROUP* makeToolBarGroup(const int* ids) const;
    // Shows the hover state: CONTROL_MOUSE_ENTER highlights, LEAVE restores.
    void showToolButtonState(int event, SceneToolButton* d);

    // Scene objects (overlays): made by the last factory that accepts the
    // object, their strips stacked in columns 262 pixels wide of the
    // overlay scroll view (column clamped to 0..1). Null when no factory
    // takes the object.
    SCENE_OBJECT* addSceneObject(OBJECT* object, int column);
    // Takes the object's strip out and lifts the lower strips of its
    // column by its height + 2; an object not listed is left alone. The
    // object is not deleted.
    void removeSceneObject(SCENE_OBJECT* object);
    // Releases, removes and deletes every scene object showing the object;
    // answers how many.
    int removeSceneObjectsOf(OBJECT* object);
    // notifyIfActive for every scene object showing the object.
    void refreshSceneObjectsOf(OBJECT* object);
    // The overlay content: the tallest column high (at least 2), 262 per
    // column up to the last one used (2 when none) plus 2 wide.
    void updateOverlayContentSize();
    void relayoutOverlays();
    void requestViewRedraw();
    // Whether the view may take the transformation: its memory need does
    // not grow, or the growth fits the photo memory budget.
    bool viewChangeFits(const VIEW_TRANSFORM& next) const;
    // Gives the view the picture and capture size and the scale of that
    // photo resolution. An id not in the table changes nothing; a growth
    // beyond the photo memory shows the warning and changes nothing
    // (false).
    bool setViewResolution(int id);
    const std::vector<SCENE_OBJECT*>& overlays() const { return overlays_; }
    int columnHeight(int column) const { return columnHeights_[column]; }
    SCROLL_VIEW* overlayView() const { return overlayView_; }
    SPLITTER* splitter() const { return splitter_; }
    RADIO_GROUP* radioGroup() const { return radioGroup_; }
    SCENE_PANEL_STRIP_HOST* stripHost() const { return stripHost_; }
    // The host that shows the strips: the partner while linked, else the
    // own.
    SCENE_STRIP_HOST* showingHost() const;

    // What the picture and photo commands used last time: the picture's
    // path and format code, and the photo's code (its path is the name of
    // the view's photo). Stored only after a success.
    void setSceneImagePath(const char* path, int code);
    void setPhotoName(const char* path, int code);
    const std::string& sceneImagePath() const { return sceneImagePath_; }
    int sceneImageCode() const { return sceneImageCode_; }
    int photoCode() const { return photoCode_; }

    SCENE_VIEW_WINDOW* view() const { return view_; }
    CAMERA_SCENE_PANEL* scene() const { return scene_; }
    NUMBER_EDIT* magnification() const { return magnification_; }
    BITMAP_CONTROL* resetBasis() const { return resetBasis_; }
    // The outline overlay, the view's first drawer.
    OutlineOverlay* outlineOverlay() const { return outline_; }
    // The panel's "Scene options" panel while it is open.
    OBJECT_REF optionsPanel;

private:
    void build(int x, int y);
    // Puts a new scene object showing the object into the column's strips.
    void placeSceneObject(SCENE_OBJECT* o, OBJECT* object, int column);
    // Shows a new strip whole: the strip pane grows above its scroll bar
    // (the splitter moves up, the scene view keeping 32 pixels) and
    // scrolls to the strip.
    void revealStrip(const SCENE_OBJECT* o);
    void readSceneObjects(STREAM& stream, uint32_t n);
    void createToolButtons();
    void buildToolBarGroups();
    BITMAP_CONTROL* makeButton(int id, BITMAP_CONTROL* button);
    static void OnZoomValue(void* panel, int id, int type);
    static void OnCameraDisplay(void* panel, void* argument);
    static void OnObjectCreated(void* panel, void* object);
    static void OnObjectDeleted(void* panel, void* object);
    static void OnObjectChanged(void* panel, void* object);
    static void OnTransformStart(void* panel, void* conform);
    static void OnTransformEnd(void* panel, void* argument);
    static void OnPhotoCommand(void* panel, void* code);

    BITMAP_CONTROL* buttons_[SCENE_TOOL_BUTTON_COUNT + 1] = {};
    SceneToolButton* descriptors_[SCENE_TOOL_BUTTON_COUNT + 1] = {};
    NUMBER_EDIT* magnification_ = nullptr;
    BITMAP_CONTROL* resetBasis_ = nullptr;
    TEXT_LABEL* leftStatus_ = nullptr;
    TEXT_LABEL* rightStatus_ = nullptr;
    std::vector<Control*> frames_;
    SCENE_VIEW_WINDOW* view_ = nullptr;
    CAMERA_SCENE_PANEL* scene_ = nullptr;
    SCROLL_VIEW* overlayView_ = nullptr;
    SPLITTER* splitter_ = nullptr;
    SCENE_PANEL_STRIP_HOST* stripHost_ = nullptr;
    RADIO_GROUP* radioGroup_ = nullptr;
    std::vector<SCENE_OBJECT*> overlays_;
    OutlineOverlay* outline_ = nullptr;
    int columnHeights_[2] = {2, 2};
    std::vector<CONTROL_GROUP*> groups_;
    std::vector<int> groupModes_;
    CONTROL_GROUP* current_ = nullptr;
    COUNTED_CALLBACK_LIST* zoomSystem_ = nullptr;
    int toolBarBottom_ = 58;
    std::string sceneImagePath_;
    int sceneImageCode_ = 3;
    int photoCode_ = 3;
};

KAVEM_API SCENE_HOST_PANEL* AsSceneHostPanel(OBJECT* object);

// A drop on the panel's views. Only a dragged list counts: answers how
// many of its selected objects some scene-object factory takes. A release
// (buttons 0x100 without 0x001, or 0x400 without 0x004) with any posts
// AddDroppedObjects with a bag of the panel and those objects (the
// column as their value).
KAVEM_API int AcceptDroppedSelection(SCENE_HOST_PANEL* panel, int column, OBJECT* dragged, int buttons);
// The deferred end of a drop: every object of the bag after the panel is
// added in its column, then the strips are laid out and the view redrawn.
// Nothing once the panel is gone.
KAVEM_API void AddDroppedObjects(void* bag);
// The scene's answer to a dragged drag action (scene values 70 and 69):
// the number of scene objects that take it; the cursor shows the accept
// picture for any, else the arrow. 0 for any other object.
KAVEM_API int OnObjectDragOver(SCENE_HOST_PANEL* panel, OBJECT* dragged, WINDOW_MOUSE_EVENT* event);
// The Tool button: every scene's mouse-tool flag (value 58) becomes on,
// the host panels' buttons follow (value 59), every scene is refreshed.
KAVEM_API void SetSceneMouseTool(int on);
// The Frame button: the green and dashed frames (values 10, 27) take the
// flag; off also hides the yellow frame and the holder-control line (26,
// 45). The scene is refreshed.
KAVEM_API void SetSceneFramesShown(SCENE_HOST_PANEL* panel, int on);
// "Set frame per scene": the green and dashed frames centred on a capture
// of the frame settings (768 x 576 without them), told to every scene;
// then the frames are shown.
KAVEM_API void SetFramePerScene(SCENE_HOST_PANEL* panel);
// The Auto-photo (1) and Auto-motor (2) buttons, 0 off: every scene's
// value 64, then the host panels' buttons follow (value 59).
KAVEM_API void SetSceneAutomaticMode(int mode);
// "Create scene": a new panel 128 pixels left of and 8 above the stored
// panel position (the mouse), shown.
KAVEM_API SCENE_HOST_PANEL* CreateScenePanel();
// The type 9217 "Scene" and the "Create scene" item of the main menu.
KAVEM_API void RegisterScenePanelType();

// ---- Menus of the panel -----------------------------------------------------------------

// Stands for the move & rotate controls in a panel's strips; the factory
// of their scene object takes only it.
KAVEM_API extern OBJECT MovementPlaceholder;
// Whether a scene object of the panel shows the MovementPlaceholder.
KAVEM_API bool HasMoveRotateObject(SCENE_HOST_PANEL* panel);
// present: the move & rotate scene objects go; else one is added in
// column 1 (nothing without a factory for it). The strips are laid out
// again and the view redrawn.
KAVEM_API void SetMoveRotateObject(SCENE_HOST_PANEL* panel, int present);
// The Move button: SetMoveRotateObject with whether one is shown.
KAVEM_API void ToggleMoveRotateObject(SCENE_HOST_PANEL* panel);
// Negates the scene's yes/no value (every scene redrawn for 1 and 36);
// the scene's answer, 0 when done.
KAVEM_API int ToggleSceneFlagItem(SCENE_HOST_PANEL* panel, int id);
// The holder camera basis is reset (zoom-system value 85 = 0), then the
// frames are shown.
KAVEM_API void UpdateGreenFrame(SCENE_HOST_PANEL* panel);
// "Move object" (16) and "Select" (18): 16 = 1, 18 = 0, then id = (id is
// not 16).
KAVEM_API void SetSceneMouseMode(SCENE_HOST_PANEL* panel, int id);
// Negates the scene's yes/no value; nothing when it cannot be read.
KAVEM_API void ToggleSceneValueItem(SCENE_HOST_PANEL* panel, int id);
// Photo brightness off (17 = 1) and auto select off (12 = 0).
KAVEM_API void SwitchOffSceneIndicators(SCENE_HOST_PANEL* panel);
// Negates the scene's linked value (29; read as 0 when it cannot be):
// the refused write's answer, else 0.
KAVEM_API int ToggleSceneLink(SCENE_PANEL* scene);
// Every scene's linked value (29) becomes on.
KAVEM_API void SetAllScenesLinked(int on);
// Menu fills, the argument being the panel (none for the link menu).
KAVEM_API void FillSceneFramesMenu(MENU* menu, void* panel);
KAVEM_API void FillSceneViewMenu(MENU* menu, void* panel);
KAVEM_API void FillSceneToolsMenu(MENU* menu, void* panel);
KAVEM_API void FillSceneIndicatorsMenu(MENU* menu, void* panel);
// One item per scene, checked while linked; with any, "Add all scenes"
// and "Remove all scenes".
KAVEM_API void FillSceneLinkMenu(MENU* menu, void* unused);
// The Frame button's context menu and the Move button's click.
KAVEM_API void ConnectSceneMenuButtons(SCENE_HOST_PANEL* panel);
// Two views of the scene turned by 5 and 45 degrees about its vertical
// axis, written as SVG to "DOC/File_1.svg" and "DOC/File_3.svg" in the
// working folder ("DOC" made when missing); a failed write is printed.
// The placement comes back, its flag word 0. 0 when both were written.
KAVEM_API int ExportCuttingDocumentationViews(SCENE_HOST_PANEL* panel);

// ---- Tool-bar commands (SceneToolBar.cpp) ----------------------------------

// Gives the panel's buttons their commands (Work, All, Background, Photo,
// Camera, Holder, Load series, Report and the magnification field) and
// shows the inactive look.
KAVEM_API void WireSceneToolBar(SCENE_HOST_PANEL* panel);
// The title label: background 201, text 251 (201 highlighted) when
// active; 184 and 176/184 when not. Redrawn.
KAVEM_API void ShowSceneActiveLook(SCENE_HOST_PANEL* panel, bool active);
// The All button: every scene object of the panel is activated when the
// button is checked, else deactivated.
KAVEM_API void SetSceneObjectsVisualized(SCENE_HOST_PANEL* panel);
// The Background button: the view stops (1) or resumes (0) drawing the
// photo behind the scene.
KAVEM_API void SetScenePhotoHidden(SCENE_HOST_PANEL* panel, int on);
// The Holder button: the scene's holder-plane handle (value 37) on or off.
KAVEM_API void SetHolderPlaneByHandle(SCENE_HOST_PANEL* panel, int on);
// The zoom magnification takes: 0.01..10 (NaN is 0.01).
KAVEM_API double ClampSceneMagnification(double value);
// "Warning !" "Out of memory for complete operation.\n" + more, "OK".
KAVEM_API void WarnSceneOutOfMemory(const char* more);
// The magnification field's commit: a zoom (clamped) whose view fits the
// photo memory is posted (ApplySceneMagnification, then
// EndSceneMagnification); else the field shows the view's zoom again and
// the warning asks to decrease it. False when refused.
KAVEM_API bool OnSceneMagnificationChanged(SCENE_HOST_PANEL* panel);
// The field's value, clamped, back into the field and as the view's zoom;
// the whole picture is repainted once.
KAVEM_API void ApplySceneMagnification(SCENE_HOST_PANEL* panel);
KAVEM_API void EndSceneMagnification(SCENE_HOST_PANEL* panel);
// The rough report of the marking panel, printed (no preview) with the
// template chosen last in the report preview, if one was stored. Nothing
// without the printer hook.
KAVEM_API void PrintRoughReportFromScene();
// The printer of the marking panel's rough report (preview, template file
// name or null): 1 when printed, 0 without a marking panel. Installed by
// the marking panels at start.
typedef int (*SCENE_ROUGH_REPORT_PRINTER)(bool preview, const char* templateName);
KAVEM_API void SetSceneRoughReportPrinter(SCENE_ROUGH_REPORT_PRINTER printer);
