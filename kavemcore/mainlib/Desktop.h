#pragma once
// The engine's own desktop: windows in two layers, each layer a ring whose
// head is its front window (layer 0 lies in front of layer 1), and the
// controls each window keeps in a ring of its own. The panel toolkit
// builds every panel, menu and the terminal on DesktopWindow and Control.
//
// This is the windows' bookkeeping: rings, layers, activation, key hooks,
// bounds and anchored controls. Visible regions, painting and mouse
// routing come with the engine screen.
//
// Main thread only.

#include "KavemApi.h"
#include "document/Object.h"

#include <cstdint>

// A box of screen pixels, inclusive: width = right - left + 1.
struct Gr_box {
    int left;
    int top;
    int right;
    int bottom;
};

// The root object the desktop's panels are linked to while they are open
// (the terminal finds itself among its links).
KAVEM_API extern OBJECT DesktopObject;

class Control;

// State flags of a window.
enum : int {
    WINDOW_ALIVE = 0x1,
    WINDOW_IN_RING = 0x2,     // on the desktop
    WINDOW_TITLE_MOVES = 0x4, // the whole title row starts a move
};

// Style flags of a window.
enum : int {
    WINDOW_STYLE_FILL = 0x1,
    WINDOW_STYLE_FILL_OUTSIDE = 0x2,
    WINDOW_STYLE_BORDER_SHIFT = 2,  // bits 2-3: border width 0-3
    WINDOW_STYLE_RESIZE_LEFT = 0x10,
    WINDOW_STYLE_RESIZE_TOP = 0x20,
    WINDOW_STYLE_RESIZE_RIGHT = 0x40,
    WINDOW_STYLE_RESIZE_BOTTOM = 0x80,
    WINDOW_STYLE_AUTO_HIDE = 0x100,
    WINDOW_STYLE_DEFAULT = 9,  // filled background, border 2, not resizable
};

class KAVEM_API DesktopWindow {
public:
    // Bounds (inclusive), style 9, inner box 0, limits 100 x 100 to
    // 10000 x 10000, layer 1; attaches itself to the desktop as the front
    // window of layer 1 and copies the name (null: none).
    DesktopWindow(int left, int top, int right, int bottom, const char* name);
    DesktopWindow(const Gr_box& bounds, const char* name);
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;
    // Clears the alive bit, takes the window off the desktop and frees the
    // name. Its controls must be gone or detached before.
    virtual ~DesktopWindow();

    // The three key hooks: the desktop calls them in order on the front
    // window of each layer for every key no edit field takes. Nothing in
    // the base.
    virtual void beforeKeys();
    virtual void onKey(int key);
    virtual void afterKeys();
    // 1 when the window becomes the front window of its layer, 0 when it
    // stops being it. Nothing in the base.
    virtual void onActivate(int active);

    // Puts the window at the front of its layer when it is on no ring (the
    // former front window is told 0, this one 1).
    void attach(int repaint);
    // Takes the window off its layer's ring (a leaving front window is told
    // 0, the next one becomes front and is told 1).
    void detach(int repaint);
    void setLayer(int newLayer);
    // Detaches and attaches again: the window becomes the front of its
    // layer.
    void bringToFront();
    bool isOnDesktop() const { return (state & WINDOW_IN_RING) != 0; }

    // Sets the bounds (inclusive) and the size that follows from them.
    void setBounds(int newLeft, int newTop, int newRight, int newBottom);
    // Moves every control with the anchor bit 0x10 by the change of the
    // window's size: left and right edges by dw (bits 0 and 2), top and
    // bottom by dh (bits 1 and 3).
    void moveAnchoredControls(int dw, int dh);

    Control* getFirstControl() const { return firstControl; }
    void setFirstControl(Control* control) { firstControl = control; }
    // The next and previous window of the layer's ring (the ring closes).
    DesktopWindow* nextInLayer() const { return next; }
    DesktopWindow* previousInLayer() const { return previous; }
    const char* getName() const { return name; }

    int layer;
    int left;
    int top;
    int right;
    int bottom;
    int width;
    int height;
    DesktopWindow* previous;
    DesktopWindow* next;
    int state;
    int style;
    Gr_box inner;
    int minWidth;
    int minHeight;
    int maxWidth;
    int maxHeight;
    Control* firstControl;
    char* name;
    intptr_t word;  // for derived classes

private:
    void init(int l, int t, int r, int b, const char* text);
};

// The front window of layer 0 or 1; null when the layer is empty.
KAVEM_API DesktopWindow* GetFrontWindow(int layer);
// Hands a key to the front window of each layer, layer 0 first: its
// three key hooks in order, the key to the middle one.
KAVEM_API void DesktopTick(int key);

// Anchor flags of a control.
enum : int {
    ANCHOR_LEFT = 0x1,
    ANCHOR_TOP = 0x2,
    ANCHOR_RIGHT = 0x4,
    ANCHOR_BOTTOM = 0x8,
    ANCHOR_ON = 0x10,
};

// A box inside a window, kept in the window's ring of controls.
class KAVEM_API Control {
public:
    // Box (x, y, x + width - 1, y + height - 1) relative to the window; not
    // attached; no anchors and no clip box.
    Control(DesktopWindow* window, int x, int y, int width, int height);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    // Frees the clip box. Derived controls detach before.
    virtual ~Control();

    // Appends the control at the end of its window's ring; nothing when it
    // is attached or has no window.
    virtual void attach();
    // Takes it out of the ring; nothing when it is not attached.
    virtual void detach();
    // box = (x, y, x + width - 1, y + height - 1).
    virtual void setBounds(int x, int y, int width, int height);
    // The anchor bits become flags | 0x10, or 0 for flags 0.
    virtual void setAnchor(int flags);

    void setBox(const Gr_box& b);
    // With on: the clip box replaces the box for hit tests and screen
    // copies; without: no clip box.
    void setClipBox(int on, int left, int top, int right, int bottom);
    // The clip box when there is one, else the box; answers whether the
    // control is attached.
    int getBox(int* left, int* top, int* right, int* bottom) const;

    bool isAttached() const { return next != nullptr; }
    DesktopWindow* getWindow() const { return window; }
    int width() const { return box.right - box.left + 1; }
    int height() const { return box.bottom - box.top + 1; }

    Gr_box box;
    Control* previous;
    Control* next;  // null while not attached
    DesktopWindow* window;
    int anchor;
    Gr_box* clip;
};

// Deletes every control of the window's ring (each detaches itself).
KAVEM_API void DeleteWindowControls(DesktopWindow* window);
