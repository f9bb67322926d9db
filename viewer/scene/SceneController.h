#pragma once
// The controller of a scene window: pushed on the view's window, it sees
// the view's mouse, keys and commands first. Scene tools get the first
// chance at every mouse and key event; what they leave becomes camera and
// object motions, zoom commands, the fixed diamond views, tool modes and
// the stereo and active-scene toggles. GUI thread only.

#include "devoru/Devoru.h"

#include <wx/event.h>

#include <cstdint>
#include <functional>

class SceneManager;
class CommandMenu;
class SceneViewport;
class wxWindow;

// Key and button flags of the mouse messages.
enum : uint32_t {
    VT_MK_LBUTTON = 0x1,
    VT_MK_RBUTTON = 0x2,
    VT_MK_SHIFT = 0x4,
    VT_MK_CONTROL = 0x8,
    VT_MK_MBUTTON = 0x10,
    VT_MK_XBUTTON1 = 0x20,
    VT_MK_XBUTTON2 = 0x40,
};

// The drag shared by every scene controller: 0 idle after moving the view
// point, 1 idle after moving objects, 2 a drag moves objects, 3 a drag
// moves the view point, 4 the selection rubber band.
int& SceneDragState();

// The motion of a drag step of (dx, dy) pixels under the mouse setting
// (0 move, 1 rotate, 2 move the viewport: the identity).
CONFORM MouseDragMotion(int mouseSetting, uint32_t flags, int dx, int dy);

// The photo step photos away from current in a set of count photos: a
// circular set wraps, another stops at its ends; -1 for an empty set.
int SteppedPhotoIndex(int current, int count, int step, bool circular);

// The photo panel's part in a drag over a photo, installed by the
// program: step moves the open panel's selection by a number of entries,
// wrapping (false when no panel is open); reselect brings its current
// photo back into view.
struct PhotoPanelDrag {
    std::function<bool(int entries)> step;
    std::function<void()> reselect;
};
void SetPhotoPanelDrag(PhotoPanelDrag hooks);

// The view turned to a diamond: the rotation of view followed by the
// turns that put the first side's normal n on (0, 0, -1) and the placed
// x axis e on (1, 0, 0); shifted so that the origin sits at the centre;
// the scale kept. False (view untouched) for a zero e or n.
bool AlignViewToDiamond(const DEVORU& e, const DEVORU& n, const DEVORU& origin, CONFORM& view);

class SceneController : public wxEvtHandler {
public:
    enum {
        CMD_TOGGLE_ACTIVE_SCENE = 32791,
        CMD_TOOL_MODE_FIRST = 32847,  // to 32852
        CMD_TOOL_MODE_LAST = 32852,
        CMD_INCLUSION_SELECT = 32893,
        CMD_INCLUSION_SELECTION = 33210,
        CMD_ZOOM_IN = 33005,
        CMD_ZOOM_OUT = 33006,
        CMD_DIAMOND_VIEW_FIRST = 33146,  // to 33149
        CMD_DIAMOND_VIEW_LAST = 33149,
        CMD_TOGGLE_STEREO = 34706,
        CMD_MANUAL_OPTIMIZATION_FIRST = 32853,  // to 32855
        CMD_MANUAL_OPTIMIZATION_LAST = 32855,
        CMD_POPUP_VIEWS = 33159,
        CMD_POPUP_LIGHTING = 33160,
        CMD_POPUP_OTHER = 33161,
        CMD_CUSTOM_MENU_FIRST = 33628,  // to 34627: the viewport's custom menu
        CMD_CUSTOM_MENU_LAST = 34627,
        HOST_EVENT_DIAMOND_VIEW = 1025,
    };

    // Commands (zoom) are queued to commands, the view's own handler.
    SceneController(SceneViewport* viewport, wxWindow* window, wxEvtHandler* commands);

    // Handlers with the message values (client coordinates).
    void OnLButtonDown(uint32_t flags, int x, int y);
    void OnLButtonUp(uint32_t flags, int x, int y);
    void OnLButtonDblClk(uint32_t flags, int x, int y);
    void OnMouseMove(uint32_t flags, int x, int y);
    // False when the point is outside the client area (not handled).
    bool OnMouseWheel(uint32_t flags, int delta, int x, int y);
    void OnMouseLeave();
    // False when the default handling should run.
    bool OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags, bool control);
    bool OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags);
    void OnToolMode(int command);
    // Check state of a tool-mode command; false without a scene manager.
    bool IsToolModeChecked(int command) const;
    void OnDiamondView(int command);
    void OnToggleActiveScene();
    void OnToggleStereo();
    // Commands 32853-32855 (manual optimisation) are enabled while the
    // workspace's option 2, 7 or 5 is not 0; never without a workspace.
    bool IsManualOptimizationEnabled(int command) const;
    // In the live render: the scene's context menu at the click.
    void OnRButtonDown(int x, int y);
    // 33159 the diamond views, 33160 the lighting presets, at the cursor;
    // 33161 names a menu the program does not have: nothing.
    void OnPopupMenu(int command);
    bool IsPopupEnabled(int command);
    // An entry of the viewport's custom context menu (33628-34627); what
    // the menu's entry answers, 0 without a menu.
    int32_t OnCustomMenuCommand(int command);
    bool IsDragArmed() const { return dragArmed_; }
    // How menus are shown (the view's tracking; takes the menu). Without
    // one nothing is shown.
    using MenuTracker = std::function<void(CommandMenu*, const wxPoint&)>;
    void SetMenuTracker(MenuTracker tracker) { tracker_ = std::move(tracker); }

private:
    SceneManager* Manager() const;
    // True while entries of the custom menu's last pop-up are pending.
    bool CustomMenuPending() const;
    void PostCommand(int command);
    void BindWindowEvents();
    static uint32_t FlagsOf(const wxMouseEvent& event);

    SceneViewport* viewport_;
    wxWindow* window_;
    wxEvtHandler* commands_;
    bool dragArmed_ = false;
    MenuTracker tracker_;
};
