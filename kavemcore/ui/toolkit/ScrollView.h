#pragma once
// Scroll bars and the scroll view of the panel kit.
//
// A bar keeps a value between its minimum and maximum and a thumb along
// its track (the minimum puts the thumb at the top or left end). A scroll
// view shows part of a larger content surface on which child controls
// are placed; it shows a horizontal and a vertical bar only when the
// content does not fit.
//
// A press on a bar's track moves the thumb's centre there; a press on the
// thumb drags it until the buttons are released. A right click on a view
// opens its context menu; objects dragged over it go to its drop
// callbacks.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Desktop.h"

#include <vector>

class BITMAP_CONTROL;
class FRAME_BOX;
class MENU;

// Called after every drag step with the bar's argument and its
// accumulated thumb movement in pixels, which the callback may reset.
typedef void (*SCROLL_CALLBACK)(void* argument, int* moveX, int* moveY);
// Called when a drag of the thumb ends.
typedef void (*SCROLL_RELEASE_CALLBACK)(void* argument);
// A view's first answer to a drop: above 0 takes it (1 one object, 2 or
// more several).
typedef int (*SCROLL_DROP_CALLBACK)(void* argument, WINDOW_MOUSE_EVENT* event);
// Called when the first drop callback is missing or refused.
typedef void (*SCROLL_OTHER_DROP_CALLBACK)(void* argument, WINDOW_MOUSE_EVENT* event);
// Fills a view's context menu.
typedef void (*SCROLL_MENU_CALLBACK)(MENU* menu, void* argument);

enum : int {
    SCROLL_BAR_DISABLED = 0x4,
    SCROLL_BAR_WIDTH = 16,
    SCROLL_THUMB_MINIMUM = 16,
};

// A vertical bar. Made detached.
class KAVEM_API SCROLL_BAR : public Control {
public:
    // Range 0-100, value 0, a thumb over the whole track.
    SCROLL_BAR(DesktopWindow* window, int x, int y, int width, int height);
    // Ends a drag of its thumb.
    ~SCROLL_BAR() override;

    // With a button down and enabled: a press off the thumb brings the
    // thumb's centre to the point; a press on it drags it until release
    // (then the release callback). Answers 1.
    int onMouse(WINDOW_MOUSE_EVENT* event) override;

    // thumbSize = size clamped to [0.00001, 1]; the thumb is that part of
    // the track (at least 16 pixels) and stands p of the free track above
    // the bottom end: p = 1 at the top, p = 0 at the bottom.
    virtual void placeThumb(double size, double p);
    // The track in 182 (185 when a flag is set), the thumb in 184 with a
    // 188 highlight on its top and left and a 180 shadow on its bottom and
    // right, and a frame in 176.
    void draw(IMAGE_CANVAS* canvas) override;
    // Moves the value by the pixels dragged along the bar, adds the
    // thumb's movement to the accumulated movement and calls the scroll
    // callback: 1, or 0 when nothing was dragged.
    virtual int dragBy(int dx, int dy);
    virtual double getValue() const;
    // Clamps x to the range, keeps it and places the thumb for it.
    virtual void setValue(double x);

    // Stores the range (nothing else changes).
    void setRange(double min, double max);
    void setCallback(SCROLL_CALLBACK callback, void* arg);
    void setReleaseCallback(SCROLL_RELEASE_CALLBACK callback) { releaseCallback = callback; }
    void setEnabled(bool on);
    bool isEnabled() const { return (flags & SCROLL_BAR_DISABLED) == 0; }

    double thumbSize;
    int moveX;
    int moveY;
    int flags;
    double minimum;
    double maximum;
    double value;
    int thumbStart;
    int thumbEnd;
    void* argument;
    SCROLL_CALLBACK scrollCallback;
    SCROLL_RELEASE_CALLBACK releaseCallback;

protected:
    // The point's place along the bar, from its top (left) edge.
    virtual int alongBar(const WINDOW_MOUSE_EVENT* event) const;
    // Places the thumb on a track of that many pixels.
    void placeThumbOnTrack(double size, double p, int track);
    // Moves the value by delta pixels of a track of that many pixels and
    // answers the thumb's movement.
    int moveByPixels(int delta, int track);
};

// A horizontal bar: the same along its width.
class KAVEM_API HSCROLL_BAR : public SCROLL_BAR {
public:
    HSCROLL_BAR(DesktopWindow* window, int x, int y, int width, int height);

    void placeThumb(double size, double p) override;
    // As the vertical bar, along the width.
    void draw(IMAGE_CANVAS* canvas) override;
    // The thumb's movement goes to the horizontal movement.
    int dragBy(int dx, int dy) override;

protected:
    int alongBar(const WINDOW_MOUSE_EVENT* event) const override;
};

// The thumb of a bar being dragged follows the mouse's movement while a
// button is down; at the release the drag ends with the bar's release
// callback. Answers 1.
KAVEM_API int ScrollDragFilter(INPUT_EVENT* event, void* bar);
// The bar whose thumb is being dragged; null when none is.
KAVEM_API SCROLL_BAR* GetDraggedScrollBar();

// A vertical level meter with a scale: the level stands on a fixed base
// and its top is dragged; the value does not change.
class KAVEM_API LEVEL_BAR : public SCROLL_BAR {
public:
    LEVEL_BAR(DesktopWindow* window, int x, int y, int width, int height);

    // A press above the level's top (less 8) moves the top there; a lower
    // one drags the top.
    int onMouse(WINDOW_MOUSE_EVENT* event) override;
    // Track, level, base, frame, the scale above the level and the thumb
    // size's steps below it.
    void draw(IMAGE_CANVAS* canvas) override;
    // The level's base at the free track + 8, its top p of the free track
    // above it (at most the free track less one).
    void placeThumb(double size, double p) override;
    // Moves the level's top by dy within [9, base - 1]: 0 when it did not
    // move. No callback.
    int dragBy(int dx, int dy) override;
};

// Flags of a scroll view.
enum : int {
    SCROLL_VIEW_HORIZONTAL_BAR = 0x1,
    SCROLL_VIEW_VERTICAL_BAR = 0x2,
    SCROLL_VIEW_REFUSES_DROPS = 0x4,
};

// The scrollable area. Its box is the viewport, the part of the content
// shown; the bars lie right of and below it. The view owns its bars and
// corner, and records of its children, never the child controls.
class KAVEM_API SCROLL_VIEW : public Control {
public:
    // Content of the view's own size; bars and corner made detached. The
    // view itself is attached with attach().
    SCROLL_VIEW(DesktopWindow* window, int x, int y, int width, int height);
    // Detaches everything; deletes the bars, the corner and the records.
    ~SCROLL_VIEW() override;

    // A right click alone opens the context menu: 1; else 0.
    int onMouse(WINDOW_MOUSE_EVENT* event) override;
    // The drop callback, else the other drop callback; 1 unless the view
    // refuses drops.
    int onDrop(WINDOW_MOUSE_EVENT* event) override;
    // The viewport in the background colour, then the children.
    void draw(IMAGE_CANVAS* canvas) override;
    // Calls the menu callback.
    virtual void fillContextMenu(MENU* menu);
    // Each child that meets the viewport drawn into a picture of its own
    // and its visible part copied into the view's canvas.
    void paintChildren(IMAGE_CANVAS* canvas);
    // Redraws the view, its bars and the corner; the second only the bars
    // and the corner.
    void redrawAll();
    void redrawBars();

    void setDropCallback(SCROLL_DROP_CALLBACK callback, void* argument);
    void setOtherDropCallback(SCROLL_OTHER_DROP_CALLBACK callback, void* argument);
    void setMenuCallback(SCROLL_MENU_CALLBACK callback, void* argument);
    // Attaches the view and lays it out (bars and children included).
    void attach() override;
    // Detaches the view, its bars, its corner and every child.
    void detach() override;
    // Clears the bar flags; the box becomes (x, y) with 16 pixels more in
    // width when the vertical bar was shown and in height when the
    // horizontal one was; then the layout.
    void setBounds(int x, int y, int width, int height) override;

    void setContentSize(int width, int height);
    // Shows a bar for each direction in which the content does not fit
    // (taking 16 pixels from the viewport), keeps the offsets in range and
    // places the bars, the corner and the children.
    void layout();
    // Moves every child to its content box shifted by the scroll offsets;
    // a child that meets the viewport is attached (clipped to the viewport
    // when partly outside), any other detached.
    void placeChildren();

    // Appends a record for the control with its box on the content (null:
    // the control's own box); answers the child count.
    int addChild(Control* control, const Gr_box* contentBox);
    // Deletes the control's record.
    void removeChild(Control* control);
    // Replaces the control's content box (null: the control's own box).
    void setChildRect(Control* control, const Gr_box* contentBox);
    // Moves by (dx, dy) every record whose box lies wholly inside box.
    void offsetChildrenInRect(const Gr_box& box, int dx, int dy);
    int childCount() const { return static_cast<int>(children.size()); }
    // The content box of the control's record; false when it has none.
    bool getChildRect(const Control* control, Gr_box* box) const;

    // Sets the bar values (0-100) and scrolls to them.
    void setScrollRanges(double x, double y);
    void getScrollPositions(double* x, double* y) const;
    // Moves the content by (dx, dy) pixels through the bar values; nothing
    // when the content fits in that direction.
    void scrollBy(int dx, int dy);
    // Takes the offsets from the bar values and places the children.
    void onScroll();
    // Called at the end of every layout and scroll, once the children are
    // placed. Nothing here.
    virtual void visibleAreaChanged();

    int viewportWidth() const { return width(); }
    int viewportHeight() const { return height(); }
    bool hasHorizontalBar() const { return (flags & SCROLL_VIEW_HORIZONTAL_BAR) != 0; }
    bool hasVerticalBar() const { return (flags & SCROLL_VIEW_VERTICAL_BAR) != 0; }

    struct Child {
        Gr_box box;  // on the content surface
        Control* control;
    };

    int contentWidth;
    int contentHeight;
    Gr_box visible;  // the part of the content shown
    unsigned char background;
    HSCROLL_BAR* horizontalBar;
    SCROLL_BAR* verticalBar;
    BITMAP_CONTROL* corner;
    SCROLL_DROP_CALLBACK dropCallback = nullptr;
    void* dropArgument = nullptr;
    SCROLL_OTHER_DROP_CALLBACK otherDropCallback = nullptr;
    void* otherDropArgument = nullptr;
    SCROLL_MENU_CALLBACK menuCallback = nullptr;
    void* menuArgument = nullptr;
    int flags;
    std::vector<Child> children;

private:
    Child* findChild(const Control* control);
    void placeBar(SCROLL_BAR* bar, bool shown, int x, int y, int width, int height, double thumb, double value);
};

// Callbacks for others' child lists: add (with the box, null for the
// control's own) and remove a child of the view.
KAVEM_API int AddScrollViewChild(Control* control, const Gr_box* box, SCROLL_VIEW* view);
KAVEM_API void RemoveScrollViewChild(Control* control, SCROLL_VIEW* view);

// A scroll view inside a frame box of one ring.
class KAVEM_API FRAMED_SCROLL_VIEW : public SCROLL_VIEW {
public:
    // The view at (x + 2, y + 2) 4 pixels smaller than the frame at (x, y).
    FRAMED_SCROLL_VIEW(DesktopWindow* window, int x, int y, int width, int height);
    ~FRAMED_SCROLL_VIEW() override;

    FRAME_BOX* frame() const { return frame_; }

private:
    FRAME_BOX* frame_;
};
