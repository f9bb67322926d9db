#pragma once
// The engine's own desktop: windows in two layers, each layer a ring whose
// head is its front window (layer 0 lies in front of layer 1), and the
// controls each window keeps in a ring of its own. The panel toolkit
// builds every panel, menu and the terminal on DesktopWindow and Control.
//
// Every window keeps its visible part as a list of screen rectangles
// (ScreenRect.h); the rest of the screen is the free area, painted with the
// desktop picture or colour 225. The lists are rebuilt whole after every
// change of bounds, layer or ring order (RepaintDesktop) and are read and
// changed under the desktop lock, which is taken before the screen-output
// lock of the drawing.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "sysdeck/Sync.h"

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
// Every live panel is linked to it.
KAVEM_API extern OBJECT PanelList;

class Control;
class DesktopWindow;
class IMAGE_CANVAS;
class INPUT_EVENT;
class ScreenBitmap;
class ScreenRect;
class WINDOW_MOUSE_EVENT;

// Closes a panel of PanelList at once, adding what it covered to the list
// (the panels install it at load; without it nothing is closed).
using PANEL_CLOSER = void (*)(OBJECT* panel, ScreenRect** covered);
KAVEM_API void SetPanelCloser(PANEL_CLOSER closer);
KAVEM_API void ClosePanelNow(OBJECT* panel, ScreenRect** covered);
struct DRAG_IMAGE;
struct MOUSE_CURSOR;

// Palette indices of the desktop.
enum : int {
    DESKTOP_WINDOW_COLOUR = 184,
    DESKTOP_LIGHT_BORDER = 188,
    DESKTOP_DARK_BORDER = 180,
    DESKTOP_BACKGROUND = 225,
};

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

// Window edges grabbed for a resize.
enum : int {
    EDGE_LEFT = 1,
    EDGE_TOP = 2,
    EDGE_RIGHT = 4,
    EDGE_BOTTOM = 8,
};

// A child item of a window, supplied by the panel toolkit: a box relative
// to the window and four operations. It leaves its window when destroyed.
class KAVEM_API DesktopItem {
public:
    DesktopItem(int left, int top, int right, int bottom);
    DesktopItem(const DesktopItem&) = delete;
    DesktopItem& operator=(const DesktopItem&) = delete;
    virtual ~DesktopItem();

    // The event's point is relative to the window; 0 passes it on.
    virtual int mouseEvent(WINDOW_MOUSE_EVENT* event);
    // Draws into a canvas of the window's picture. Nothing in the base.
    virtual void draw(IMAGE_CANVAS* canvas);
    // The window's visible rectangles changed. Nothing in the base.
    virtual void regionChanged(ScreenRect* const* visible);
    virtual void close();

    Gr_box box;
    DesktopItem* previous;
    DesktopItem* next;
    DesktopWindow* window;  // null while in no window
};

class KAVEM_API DesktopWindow {
public:
    // Bounds (inclusive), style 9, inner box 0, limits 100 x 100 to
    // 10000 x 10000, layer 1; attaches itself to the desktop as the front
    // window of layer 1 (regions rebuilt) and copies the name (null: none).
    DesktopWindow(int left, int top, int right, int bottom, const char* name);
    DesktopWindow(const Gr_box& bounds, const char* name);
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;
    // Ends a move or resize of it, clears the alive bit, takes the window
    // off the desktop (regions rebuilt) and frees the name. Its controls
    // must be gone or detached before; its items are left.
    virtual ~DesktopWindow();

    // Repaints the window on the screen inside the given rectangles.
    virtual void paintRegion(ScreenRect* const* list);
    // Draws the whole window into a canvas of its size.
    virtual void draw(IMAGE_CANVAS* canvas);
    // The event's point is on the screen. 1 outside the bounds; otherwise
    // items, then controls (last of the ring first) get it, and a press
    // brings the window to the front. Delivered by the desktop's mouse
    // (deliverMouse); 1 while none is installed.
    virtual int mouseEvent(WINDOW_MOUSE_EVENT* event);
    // The desktop mouse's handling of mouseEvent (ui/desktop/DesktopMouse.cpp).
    int deliverMouse(WINDOW_MOUSE_EVENT* event);
    // The three key hooks: the desktop calls them in order on the front
    // window of each layer for every key no edit field takes. Nothing in
    // the base.
    virtual void beforeKeys();
    virtual void onKey(int key);
    virtual void afterKeys();
    // 1 when the window becomes the front window of its layer, 0 when it
    // stops being it. Nothing in the base.
    virtual void onActivate(int active);
    // Whether a press at (x, y), relative to the window, starts a move: the
    // title row without 21 pixels at each end, or the bottom row; with
    // WINDOW_TITLE_MOVES the whole title row.
    virtual int inDragArea(int x, int y);
    // Moves the bounds; nothing is rebuilt or painted.
    virtual void moveBy(int dx, int dy);
    // Appends copies of the visible rectangles to list.
    virtual void copyVisibleRects(ScreenRect** list);
    // The edges within 5 pixels of (x, y), relative to the window, that the
    // style lets be dragged; answers whether there is one.
    virtual int resizeHit(int* edges, int x, int y);
    // Moves the grabbed edges to the screen point (x, y) within the size
    // limits; when the size changed, moves the anchored controls and
    // answers 1, else 0.
    virtual int resizeTo(int x, int y, int edges);
    // As paintRegion, the pieces made by the list's own rectangle class.
    virtual void paintRegionAs(ScreenRect* const* list);
    // The border, drawn after the background and before the controls: the
    // style's border width of light (top, left) and dark (bottom, right)
    // rings.
    virtual void drawFrame(IMAGE_CANVAS* canvas);

    // Puts the window at the front of its layer when it is on no ring (the
    // former front window is told 0, this one 1); with repaint (and a left
    // or right that is not 0) the regions are rebuilt.
    void attach(int repaint);
    // Deletes the visible rectangles and takes the window off its layer's
    // ring (a leaving front window is told 0, the next one becomes front
    // and is told 1); regions as for attach.
    void detach(int repaint);
    void setLayer(int newLayer);
    // The window becomes the front of its layer and is redrawn.
    void bringToFront();
    bool isOnDesktop() const { return (state & WINDOW_IN_RING) != 0; }
    bool isAlive() const { return (state & WINDOW_ALIVE) != 0; }
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }

    // Draws the window into an off-screen picture and copies its visible
    // rectangles to the screen.
    void redraw();
    // Draws the part (x1, y1)-(x2, y2), relative to the window, into a
    // canvas of the window's size: background, border, then the controls
    // and items that meet the part and lie inside the window.
    void drawRegion(IMAGE_CANVAS* canvas, int x1, int y1, int x2, int y2);
    // Hands the visible rectangles to every item.
    void regionChanged();

    // Sets the bounds (inclusive) and the size that follows from them.
    void setBounds(int newLeft, int newTop, int newRight, int newBottom);
    Gr_box bounds() const { return Gr_box{left, top, right, bottom}; }
    // Moves every control with the anchor bit 0x10 by the change of the
    // window's size: left and right edges by dw (bits 0 and 2), top and
    // bottom by dh (bits 1 and 3).
    void moveAnchoredControls(int dw, int dh);

    // Items: added at the end of the ring; removing one that is not the
    // window's does nothing.
    void addItem(DesktopItem* item);
    void removeItem(DesktopItem* item);
    DesktopItem* getFirstItem() const { return firstItem; }

    Control* getFirstControl() const { return firstControl; }
    void setFirstControl(Control* control) { firstControl = control; }
    // The next and previous window of the layer's ring (the ring closes).
    DesktopWindow* nextInLayer() const { return next; }
    DesktopWindow* previousInLayer() const { return previous; }
    const char* getName() const { return name; }
    // The visible rectangles (under the desktop lock).
    ScreenRect* const* visibleRects() const { return &visible; }

    int layer;
    int left;
    int top;
    int right;
    int bottom;
    int width;
    int height;
    DesktopWindow* previous;
    DesktopWindow* next;
    DesktopItem* firstItem;
    DRAG_IMAGE* dragImage;  // while the window is moved
    ScreenRect* visible;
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
    void paintPieces(ScreenRect* const* list, bool ownClass);
};

// Holds the desktop lock (recursive) for its scope.
class KAVEM_API DesktopLock {
public:
    DesktopLock();
    DesktopLock(const DesktopLock&) = delete;
    DesktopLock& operator=(const DesktopLock&) = delete;
    ~DesktopLock();

private:
    SingleLock lock_;
};

// The front window of layer 0 or 1; null when the layer is empty.
KAVEM_API DesktopWindow* GetFrontWindow(int layer);
// The first window of the desktop, layer 0 first and each layer front to
// back, for which test (window, data) answers true; null when none. The
// test may take the window it is given off the desktop.
KAVEM_API DesktopWindow* FindDesktopWindow(bool (*test)(DesktopWindow* window, void* data), void* data);
// Hands a key to the front window of each layer, layer 0 first: its
// three key hooks in order, the key to the middle one.
KAVEM_API void DesktopTick(int key);

// The screen's box: (0, 0, 1023, 1023) until the screen's size is known.
KAVEM_API Gr_box GetScreenBox();
// Rebuilds the free area and every window's visible rectangles: a window
// sees the screen minus the windows in front of it. What changed owner is
// kept as damage: every visible part of a window that came or moved, the
// parts a window shows now and did not before, and the background the
// windows uncovered.
KAVEM_API void RepaintDesktop();
// While one lives, RepaintDesktop only notes that it was asked; when the
// last goes the desktop is repainted once if it was. Many panels opened
// or closed at once then cost one repaint.
class KAVEM_API DesktopRepaintHold {
public:
    DesktopRepaintHold();
    ~DesktopRepaintHold();
    DesktopRepaintHold(const DesktopRepaintHold&) = delete;
    DesktopRepaintHold& operator=(const DesktopRepaintHold&) = delete;
};
// While the engine ends (on), the desktop is not repainted: the windows it
// closes are seen no more.
KAVEM_API void SetDesktopEnding(bool on);
// Repaints the damage and forgets it; the main loop calls it at the end of
// every turn, so a panel made in a turn shows whole at its end.
KAVEM_API void PaintDesktopDamage();
KAVEM_API bool HasDesktopDamage();
// Adds a box of the screen to the damage (nothing when a box of the damage
// holds it already): what changes often paints once, at the turn's end.
KAVEM_API void AddDesktopDamage(const Gr_box& box);
// The uncovered desktop (under the desktop lock).
KAVEM_API ScreenRect* const* GetDesktopFreeArea();
// Repaints the screen inside the rectangles: every window its part, layer
// 0 first and each layer front to back, then the background. The list
// stays the caller's.
KAVEM_API void PaintDesktopBackground(ScreenRect* const* list);
// Repaints the whole screen box (the damage with it).
KAVEM_API void PaintWholeDesktop();
// Paints the background into the free area inside the box: the desktop
// picture tiled over its tile area, colour 225 elsewhere.
KAVEM_API void PaintDesktopArea(const Gr_box& box);
// The desktop picture (null: none) and its tile area.
KAVEM_API ScreenBitmap* GetDesktopBitmap();
KAVEM_API Gr_box GetDesktopTileArea();
// The close operation of every item of every window of both layers.
KAVEM_API void CloseAllDesktopWindows();

// Moves the window by (dx, dy) in steps of at most (stepX, stepY), the
// regions rebuilt and the screen repainted after each step.
KAVEM_API void SlideWindow(DesktopWindow* window, int dx, int dy, int stepX, int stepY);
// Slides a window that lies partly off the screen back on, in steps of
// the larger distance over divisor.
KAVEM_API void SlideOnScreen(DesktopWindow* window, int divisor);
// Slides the window off the screen towards the nearer edge (one row or
// column stays), in steps of the distance over divisor.
KAVEM_API void SlideOffScreen(DesktopWindow* window, int divisor);
// One move step: the window moves, the screen follows.
KAVEM_API void MoveWindowBy(DesktopWindow* window, int dx, int dy);

// Layer-0 windows with WINDOW_STYLE_AUTO_HIDE slide off the screen when the
// mouse passes elsewhere while the switch is on (off at start).
KAVEM_API void SetDesktopAutoHide(int on);
KAVEM_API int GetDesktopAutoHide();

// The desktop's mouse handler, the oldest filter of the desktop's mouse
// chain: resizes and moves windows and hands events to the window under
// the mouse. Answers 1.
KAVEM_API int DesktopMouseDispatch(INPUT_EVENT* event, void* data);
// Sets the mouse chains up (InstallMouseHandling) and puts the desktop's
// handler into the desktop chain as its first filter. A second call does
// nothing.
KAVEM_API void InstallDesktopMouseHandler();
// What a right press on the bare desktop opens (the panel toolkit's desktop
// menu); null: nothing.
KAVEM_API void SetDesktopMenuHandler(void (*open)());
// The window and the control under the mouse; null when none.
KAVEM_API DesktopWindow* GetWindowUnderMouse();
KAVEM_API Control* GetControlUnderMouse();
// The window being moved or resized; null when none.
KAVEM_API DesktopWindow* GetDraggedWindow();
// The resize cursor for grabbed edges: diagonal for a horizontal and a
// vertical edge, else horizontal or vertical; null for no edge.
KAVEM_API const MOUSE_CURSOR* GetResizeCursor(int edges);

// Tests: no desktop picture, tile area 0, no free area, no window or
// control under the mouse, no move or resize, auto-hide off.
void ResetDesktopForTest();

// ---- Controls ----------------------------------------------------------------------------------

// Anchor flags of a control.
enum : int {
    ANCHOR_LEFT = 0x1,
    ANCHOR_TOP = 0x2,
    ANCHOR_RIGHT = 0x4,
    ANCHOR_BOTTOM = 0x8,
    ANCHOR_ON = 0x10,
};

// Events the window manager sends to controls.
enum : int {
    CONTROL_MOUSE_ENTER = 256,    // parameter: the mouse event
    CONTROL_MOUSE_LEAVE = 257,    // parameter: the control now under the mouse, or null
    CONTROL_MOUSE_OVER = 258,     // parameter: the mouse event
    CONTROL_ASK_PRESSED = 259,    // parameter: int* a handler sets non-zero
    CONTROL_LEFT_RELEASE = 262,   // parameter: the mouse event
    CONTROL_RIGHT_RELEASE = 266,  // parameter: the mouse event
    CONTROL_CLICK = 270,          // parameter: the mouse event
    CONTROL_ASK_RESULT = 272,     // parameter: int*; non-zero ends the delivery with it
};

// A handler of control events: (event number, parameter, data word, extra
// word).
typedef int (*CONTROL_EVENT_HANDLER)(int event, void* parameter, void* data, void* extra);
// Called with the extra word when the table goes.
typedef void (*CONTROL_HANDLER_RELEASE)(void* extra);
// A visitor of handlers (forEachHandler): non-zero stops the walk.
typedef int (*CONTROL_HANDLER_VISITOR)(CONTROL_EVENT_HANDLER handler, int event, void* data, void* extra,
                                       void* user);

struct CONTROL_EVENT_TABLE;

// A box inside a window, kept in the window's ring of controls.
class KAVEM_API Control {
public:
    // Box (x, y, x + width - 1, y + height - 1) relative to the window; not
    // attached; no anchors, clip box or handlers.
    Control(DesktopWindow* window, int x, int y, int width, int height);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // The event's point is relative to the window. 0 in the base.
    virtual int onMouse(WINDOW_MOUSE_EVENT* event);
    // An object dragged over the control. 0 in the base.
    virtual int onDrop(WINDOW_MOUSE_EVENT* event);
    // Draws the control into a canvas of the window's picture, cut to it.
    virtual void paintInto(IMAGE_CANVAS* canvas);
    // Redraws the control on the screen inside the given screen rectangles.
    virtual void redrawOnScreen(ScreenRect* const* list);
    // The control's own picture, its top-left corner at the canvas's
    // origin. Nothing in the base.
    virtual void draw(IMAGE_CANVAS* canvas);
    // Appends the control at the end of its window's ring; nothing when it
    // is attached or has no window.
    virtual void attach();
    // Takes it out of the ring; nothing when it is not attached.
    virtual void detach();
    // 0 in the base.
    virtual int showContextMenu(void* argument);
    // Forgets the control as the one under the mouse, frees the clip box
    // and destroys the event table. Derived controls detach before.
    virtual ~Control();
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
    // Whether the clip box (else the box) holds the point, relative to the
    // window.
    bool hits(int x, int y) const;

    // Draws the control now: into the window's drag image while the window
    // is moved, else over the window's visible rectangles. Nothing when it
    // is not attached or has no window.
    void redraw();
    // Copies the part (x1, y1)-(x2, y2), relative to the control, of a
    // canvas holding the control's picture to the screen inside the
    // rectangles (the window's visible ones for null), or into the window's
    // drag image while the window is moved.
    void updatePart(const IMAGE_CANVAS& picture, int x1, int y1, int x2, int y2, ScreenRect* const* list);
    // The control's part of the window's mouse handling, after its events:
    // onMouse, or with Alt held (key flags 0x30) the control is edited in
    // place: its edge under the pointer, or the whole box, follows the
    // event's movement. Answers onMouse's answer, or 1.
    int handleMouse(WINDOW_MOUSE_EVENT* event);

    // Calls every handler of the event in the order they were added, as
    // handler(event, parameter, data, extra). A handler that destroys the
    // table stops the delivery: the answer is then 0, else 1.
    int fire(int event, void* parameter);
    void addEventHandler(int event, CONTROL_EVENT_HANDLER handler, void* data, void* extra,
                         CONTROL_HANDLER_RELEASE release);
    // With a visitor: visitor(handler, event, data, extra, user) for each
    // handler of the event until one answers non-zero; without: counts
    // them. Answers the handlers visited.
    int forEachHandler(int event, CONTROL_HANDLER_VISITOR visitor, void* user);
    // Stops a delivery under way, calls each release function with its
    // extra word and frees the table.
    void destroyEventTable();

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
    CONTROL_EVENT_TABLE* events;  // null until the first handler
};

// A visitor for forEachHandler: handler(event, user, data, extra), so that
// the walk stops at the first handler that answers non-zero.
KAVEM_API int CallControlHandler(CONTROL_EVENT_HANDLER handler, int event, void* data, void* extra, void* user);

// Deletes every control of the window's ring (each detaches itself).
KAVEM_API void DeleteWindowControls(DesktopWindow* window);
