#pragma once
// SPLITTER: a bar 4 pixels thick that divides an area into two panes. A
// pane shows only while it has room beside the bar (more than its minimum)
// and both panes are laid out again after every move of the bar; the bar
// is dragged with either button within its limits.
//
// SPLIT_VIEW: a control owning a splitter and two panes (owned scroll views
// unless others are given), horizontal or vertical.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Desktop.h"

class SCROLL_VIEW;

// The pane to show for index 1 or 2 (null: none).
typedef Control* (*SPLIT_SHOW_PANE)(int index, void* argument);
typedef void (*SPLIT_HIDE_PANE)(Control* pane, int index, void* argument);
typedef void (*SPLIT_LAYOUT_PANE)(Control* pane, const Gr_box& box, int index, void* argument);

enum : int {
    SPLITTER_VERTICAL = 0x1,
    SPLITTER_RINGS = 0xF0,
    SPLITTER_PANE1_SHOWN = 0x100,
    SPLITTER_PANE2_SHOWN = 0x200,
    SPLITTER_THICKNESS = 4,
};

class KAVEM_API SPLITTER : public Control {
public:
    // A horizontal bar of one ring across the middle of the area, which is
    // both its limits and the area it divides.
    SPLITTER(DesktopWindow* window, int x, int y, int width, int height);
    // Ends a drag under way.
    ~SPLITTER() override;

    // A press of either button drags the bar until every button is up.
    int onMouse(WINDOW_MOUSE_EVENT* event) override;
    // The fill, then per ring the light colour on the top and left edges
    // and the dark colour on the bottom and right.
    void draw(IMAGE_CANVAS* canvas) override;

    // Once: vertical, a bar 4 pixels wide down the middle of the area.
    void activate();
    bool isVertical() const { return (flags & SPLITTER_VERTICAL) != 0; }
    void setDragArea(const Gr_box& box) { dragArea = box; }
    void setLimits(const Gr_box& box) { limits = box; }
    void setCallbacks(SPLIT_SHOW_PANE show, SPLIT_HIDE_PANE hide, void* arg);
    void setLayoutCallback(SPLIT_LAYOUT_PANE layout) { layoutPane = layout; }
    void setPane(int index, Control* pane);
    Control* getPane(int index) const { return index == 1 || index == 2 ? panes[index - 1] : nullptr; }
    void setRings(int n) { flags = (flags & ~SPLITTER_RINGS) | ((n & 0xF) << 4); }
    // Centres the bar on x (vertical) or y (horizontal), shows or hides each
    // pane by its room and lays the shown ones out.
    void place(int x, int y);
    // place with the point clamped into the limits.
    void moveTo(int x, int y);
    // Hides the pane when it is shown.
    void hidePane(int index);
    bool paneShown(int index) const { return (flags & (index == 1 ? SPLITTER_PANE1_SHOWN : SPLITTER_PANE2_SHOWN)) != 0; }

    int flags;
    Control* panes[2];
    int minimum[2];
    void* argument;
    SPLIT_SHOW_PANE showPane;
    SPLIT_HIDE_PANE hidePaneCallback;
    SPLIT_LAYOUT_PANE layoutPane;
    Gr_box limits;
    Gr_box dragArea;
    uint8_t fillColour;
    uint8_t darkColour;
    uint8_t lightColour;

    // The drag's last clamped point (window coordinates).
    int dragX;
    int dragY;
};

class KAVEM_API SPLIT_VIEW : public Control {
public:
    // A splitter over the area that shows the stored panes attached,
    // hides them detached and gives them their boxes (a scroll view decides
    // its bars again). No panes yet.
    SPLIT_VIEW(DesktopWindow* window, int x, int y, int width, int height);
    // Deletes the splitter and the panes it owns.
    ~SPLIT_VIEW() override;

    // Null makes an owned scroll view of the whole area. The bar is placed
    // again where it stands.
    void setPane(int index, Control* pane);
    Control* getPane(int index) const { return index == 1 || index == 2 ? panes[index - 1] : nullptr; }
    // Once: the bar turns vertical.
    void makeVertical();
    // The bar to the fraction f of the area.
    void setSplitFraction(double f);
    void setBounds(int x, int y, int width, int height) override;
    SPLITTER* getSplitter() const { return splitter; }

    Control* panes[2];
    SPLITTER* splitter;
    int viewFlags;  // bit 0 pane 1 owned, bit 1 pane 2 owned, bit 2 vertical

private:
    void placeAgain();
};
