#pragma once
// A scene object with a control row in its scene's object column: the
// object combo, the colour box (on = the object's drawer is in the scene
// view), the current-object button, the remove button and the panel
// button. Row actions are deferred and run only while the object exists.

#include "KavemApi.h"
#include "Photo/SceneObjects.h"

#include <cstdint>

class BITMAP_CONTROL;
class GROUP_BUTTON;
class OBJECT_COMBO;
class STREAM;
class TOGGLE_BUTTON;

enum : uint32_t {
    SCENE_CONTROL_ACTIVE = 0x1,
    SCENE_CONTROL_CURRENT = 0x2,
};

class KAVEM_API SCENE_CONTROL : public SCENE_OBJECT {
public:
    SCENE_CONTROL() = default;
    // Deletes the controls, and a drawer still held (without owner calls).
    ~SCENE_CONTROL() override;

    // The "SCC0" record: the tag (not checked on reading) and the flags.
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;

    // 5, plus 2 when active and 8 when current.
    int stateFlags() const override;
    // Bits 0x01: the active state becomes bit 0x02; bits 0x04: the current
    // state becomes bit 0x08 (through the row's buttons when they exist).
    void setState(int bits);
    // Bit 1 of the flags.
    int isCurrent() const { return (flags & SCENE_CONTROL_CURRENT) ? 1 : 0; }
    virtual void setCurrent(bool on);

    // The row on the host's window at the corner of the strip box: the
    // object combo (only on an edit panel), the colour box, the current
    // button (in the scene's radio group), the remove button (click or its
    // "Remove control" menu) and the panel button, with their hover looks.
    // Nothing for a host without a window (a panel gives its own).
    void createControls(OBJECT* host) override;
    // The row's controls onto the host's window (off every window for
    // null); the combo joins the host's fields.
    void attachHost(OBJECT* host) override;

    // The control boxes of the row from the corner of its box: combo,
    // colour box, current button, remove button, panel button.
    void forEachControlRect(SCENE_STRIP_RECT_FN fn, void* user) override;
    // The controls that exist, in the same order.
    void forEachControl(SCENE_STRIP_FN fn, void* user) override;
    // The combo shows the shown object; an active object without a drawer
    // makes one and announces it; the active bit then follows whether a
    // drawer exists and the colour box takes it (drawn with the row).
    void syncState() override;
    // Activates or deactivates when the state differs; the colour box
    // takes the new state.
    void setActive(bool on) override;
    void notifyIfActive() override;
    // The colour (0x00RRGGBB) of the colour box and the drawings.
    uint32_t* colourWord() { return &colour; }
    // Stores the colour and repaints the colour box in its resting look.
    void setColour(const uint32_t* word);
    // The colour box's look for the pointer over it (CONTROL_MOUSE_ENTER)
    // or not: both backgrounds the nearest palette entry of the colour,
    // or, resting, the first one that of the colour at 70 %. Not redrawn.
    void showColourLook(int event);
    // Takes the drawer out of the view and deletes what is still held.
    void release() override;
    // The same; answers whether the object was active.
    int releaseDrawer();

    // The drawer to use from now on; here previous.
    virtual SCENE_DRAWER* makeDrawer(SCENE_DRAWER* previous);
    // What is still held after the drawer left the view; here drawer.
    virtual SCENE_DRAWER* dropDrawer(SCENE_DRAWER* drawer);

    // The deferred parts of the colour box and the remove button.
    void activateNow();
    void deactivateNow();
    // Releases, tells the owner (1, 6 and 5 when it was active) and
    // deletes the object.
    void removeNow();

    // Queue the row's actions with a reference to the object.
    void postActivate();
    void postDeactivate();
    void postRemove();
    void postCurrent(bool on, bool tell);

    OBJECT_COMBO* objectCombo = nullptr;
    BITMAP_CONTROL* removeButton = nullptr;
    BITMAP_CONTROL* panelButton = nullptr;
    TOGGLE_BUTTON* activeToggle = nullptr;
    GROUP_BUTTON* currentButton = nullptr;
    uint32_t colour = 0x00FFFF00;  // 0x00RRGGBB
    uint32_t flags = SCENE_CONTROL_ACTIVE;
    SCENE_DRAWER* drawer = nullptr;
};

// The window of a row's host (a window, or a panel's); null for none.
KAVEM_API DesktopWindow* SceneRowWindow(OBJECT* host);
// A row's controls onto the host's window (off every window for a null
// host), the combo (when given) joining the host's fields; null controls
// are passed over.
KAVEM_API void AttachRowControls(OBJECT* host, OBJECT_COMBO* combo, Control* const* controls, int count);

// The control shows onIcon and the highlight colour word while the pointer
// is over it, else offIcon and no highlight (the names must outlive the
// control); it starts with offIcon.
KAVEM_API void SetControlHoverIcons(BITMAP_CONTROL* control, const char* offIcon, const char* onIcon);
// The highlight of a control's look: the bevel colours of the word's low
// and high byte, or the look's own for 0. Nothing without a look.
KAVEM_API void SetLookColourWord(BITMAP_CONTROL* control, int word);

enum : int { SCENE_ROW_HIGHLIGHT = 0x0F10 };

// The row icons (shown, current, remove and panel, each resting and under
// the pointer), in the order of their preloading.
KAVEM_API extern const char* const SCENE_ROW_ICONS[8];
// Loads the row icons into the bitmap cache and keeps them there.
KAVEM_API void PreloadSceneRowIcons();
