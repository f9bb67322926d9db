#pragma once
// SCENE_HOST_PANEL: the "Scene" panel of the engine's desktop. It holds a
// tool bar whose layout follows the station mode of the zoom system
// (value 175), the scene view and two status labels; hovering a tool
// button shows its hint in the left label and its highlighted icon.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/ProjectFilters.h"
#include "ui/toolkit/NamedPanel.h"

#include <string>
#include <vector>

class BITMAP_CONTROL;
class CONTROL_GROUP;
class COUNTED_CALLBACK_LIST;
class GROUP_BUTTON;
class NUMBER_EDIT;
class SCENE_HOST_PANEL;
class SCENE_VIEW_WINDOW;
class TEXT_LABEL;
class TOGGLE_BUTTON;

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
};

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

class KAVEM_API SCENE_HOST_PANEL : public NAMED_PANEL {
public:
    // A 256 x 256 panel at (x, y).
    SCENE_HOST_PANEL(int x, int y);
    SCENE_HOST_PANEL();
    ~SCENE_HOST_PANEL() override;

    int getType() const override;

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
    // Shows the hover state: CONTROL_MOUSE_ENTER highlights, LEAVE restores.
    void showToolButtonState(int event, SceneToolButton* d);

    SCENE_VIEW_WINDOW* view() const { return view_; }
    NUMBER_EDIT* magnification() const { return magnification_; }
    BITMAP_CONTROL* resetBasis() const { return resetBasis_; }

private:
    void build(int x, int y);
    void createToolButtons();
    void buildToolBarGroups();
    BITMAP_CONTROL* makeButton(int id, BITMAP_CONTROL* button);
    static void OnZoomValue(void* panel, int id, int type);
    static void OnCameraDisplay(void* panel, void* argument);

    BITMAP_CONTROL* buttons_[SCENE_TOOL_BUTTON_COUNT + 1] = {};
    SceneToolButton* descriptors_[SCENE_TOOL_BUTTON_COUNT + 1] = {};
    NUMBER_EDIT* magnification_ = nullptr;
    BITMAP_CONTROL* resetBasis_ = nullptr;
    TEXT_LABEL* leftStatus_ = nullptr;
    TEXT_LABEL* rightStatus_ = nullptr;
    std::vector<Control*> frames_;
    SCENE_VIEW_WINDOW* view_ = nullptr;
    std::vector<CONTROL_GROUP*> groups_;
    std::vector<int> groupModes_;
    CONTROL_GROUP* current_ = nullptr;
    COUNTED_CALLBACK_LIST* zoomSystem_ = nullptr;
    int toolBarBottom_ = 58;
};

KAVEM_API SCENE_HOST_PANEL* AsSceneHostPanel(OBJECT* object);
// "Create scene": a new panel 128 pixels left of and 8 above the stored
// panel position (the mouse), shown.
KAVEM_API SCENE_HOST_PANEL* CreateScenePanel();
// The type 9217 "Scene" and the "Create scene" item of the main menu.
KAVEM_API void RegisterScenePanelType();
