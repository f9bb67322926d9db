#pragma once
// Hot areas: light rectangles of a window (items of its ring) that take
// the mouse before its controls and draw themselves. A CLICK_AREA turns a
// press and a quick second press in the same place into a double click.
//
// Main thread only; one click is tracked at a time.

#include "KavemApi.h"
#include "mainlib/Desktop.h"

#include <cstdint>

class FontMetrics;
class HOT_AREA;

// A hot area: its box relative to the window, linked into the window's
// item ring from construction to destruction.
class KAVEM_API HOT_AREA : public DesktopItem {
public:
    HOT_AREA(DesktopWindow* window, int left, int top, int right, int bottom);
    ~HOT_AREA() override;

    // Draws the area (drawArea) into the part of the window's canvas under
    // its box.
    void draw(IMAGE_CANVAS* canvas) override;
    // Draws into a canvas of the area's own size. Nothing here.
    virtual void drawArea(IMAGE_CANVAS* canvas);
    // Repaints the area where its window is visible, unless the window is
    // being moved (it is drawn with it then) or not on the desktop.
    void redraw();
};

typedef void (*CLICK_AREA_CALLBACK)(void* user);

enum : int {
    CLICK_AREA_PRESSED = 0x1,
    CLICK_AREA_DOUBLE_TICKS = 20,  // the second press comes sooner than this after the first
    CLICK_AREA_SLACK = 2,          // and within this many pixels of it
};

class KAVEM_API CLICK_AREA : public HOT_AREA {
public:
    // The box (x, y) to (x + width - 1, y + height - 1); picture (may be
    // null) is a strip of frames of the box's size, frame state drawn.
    CLICK_AREA(DesktopWindow* window, const uint8_t* picture, int x, int y, int width, int height,
               CLICK_AREA_CALLBACK onPress, CLICK_AREA_CALLBACK onDoubleClick, void* user);
    // A click under way on it is forgotten.
    ~CLICK_AREA() override;

    // A press (of an area not pressed already) marks it pressed, starts
    // tracking the click and calls the press callback. Every event is
    // taken.
    int mouseEvent(WINDOW_MOUSE_EVENT* event) override;
    void drawArea(IMAGE_CANVAS* canvas) override;

    const uint8_t* picture;
    CLICK_AREA_CALLBACK pressCallback;
    CLICK_AREA_CALLBACK doubleClickCallback;
    // Called when a press is released within the slack of where it was
    // made; the area then waits for no second press. Null: none.
    CLICK_AREA_CALLBACK clickCallback = nullptr;
    int state;
    void* user;
};

// A text on a background colour; it takes no mouse events.
class KAVEM_API TEXT_AREA : public HOT_AREA {
public:
    // text (may be null) is not copied and must outlive the area.
    TEXT_AREA(DesktopWindow* window, int left, int top, int right, int bottom, const char* text,
              const FontMetrics* font, int textColour, int background);

    // 0: the event goes on to the window's controls.
    int mouseEvent(WINDOW_MOUSE_EVENT* event) override;
    // The background, then the text (when there is one) at (2, 0).
    void drawArea(IMAGE_CANVAS* canvas) override;

    const FontMetrics* font;
    uint8_t textColour;
    uint8_t background;
    const char* text;
};

// The area whose click is being tracked; null when none.
KAVEM_API CLICK_AREA* GetTrackedClickArea();
