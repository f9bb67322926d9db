#pragma once
// The engine's screen output: the screen's geometry, the picture of the
// locked frame surface, the pointer and its software cursor, and the
// canvas that draws straight onto the screen.
//
// The pointer, the cursor and the rectangles the cursor must stay out of
// are used under sysdeck's screen-output lock (CScreenOutputLock), taken
// before LockScreen.

#include "KavemApi.h"
#include "mainlib/GrayImage.h"
#include "sysdeck/Sync.h"

// Records the screen's size (right = width - 1, bottom = height - 1) and
// puts the pointer at its centre.
KAVEM_API void SetScreenSize(int width, int height);
KAVEM_API int GetScreenWidth();
KAVEM_API int GetScreenHeight();
KAVEM_API void GetMousePosition(int* x, int* y);
// Under the screen-output lock: moves the pointer to (x, y) kept inside the
// screen; with the screen locked the cursor follows. True when it moved.
KAVEM_API bool MovePointerTo(int x, int y, bool screenLocked);
// Moves the pointer to (x, y) kept inside the screen, the cursor with it;
// takes the screen-output lock itself.
KAVEM_API void SetMousePosition(int x, int y);

// The picture of the locked frame surface: it does not own its pixels.
class KAVEM_API SCREEN_IMAGE : public GRAY_IMAGE {
public:
    SCREEN_IMAGE();
    // Forgets the pixels before the picture goes.
    ~SCREEN_IMAGE() override;
};

// Records the locked surface into the screen picture (width = pitch).
KAVEM_API void SetScreenSurface(unsigned char* bits, int pitch, int height);
KAVEM_API SCREEN_IMAGE* GetScreenImage();

// A software cursor: its hot spot and two 32 x 32 planes; each covered
// pixel p is shown as (p | mask) ^ image.
struct MOUSE_CURSOR {
    int hotX;
    int hotY;
    unsigned char planes[2 * 32 * 32];  // the mask plane, then the image plane
};

// Makes cursor the pointer's image (the caller keeps the record alive while
// it is current); null shows none.
KAVEM_API void SetMouseCursor(const MOUSE_CURSOR* cursor);
KAVEM_API const MOUSE_CURSOR* GetMouseCursor();
// Under the screen-output lock and LockScreen. HideCursor takes a shown
// cursor off the screen. ShowCursor puts it on at the pointer unless it is
// shown already or its image's top-left corner lies in a rectangle where
// something is being drawn.
KAVEM_API void HideCursor();
KAVEM_API void ShowCursor();
KAVEM_API bool IsCursorShown();

// Draws straight onto the screen, inside the box (left, top, right,
// bottom) of screen pixels, between begin and end. Drawing goes through
// sysdeck, cut to the box (a copy to its source as well); putPixel, lines
// and fillRect draw the colour of setColor's set mode, texts their value.
class KAVEM_API SCREEN_CANVAS : public IMAGE_CANVAS {
public:
    SCREEN_CANVAS(int left, int top, int right, int bottom);
    // Ends a drawing still begun.
    ~SCREEN_CANVAS() override;

    // Takes the screen-output lock and locks the screen; false (and
    // nothing held) when the screen cannot be drawn on. The cursor is
    // taken off while it lies over the box (or up to 32 pixels above and
    // left of it).
    bool begin();
    // Puts the cursor back, unlocks the screen and releases the lock.
    void end();
    void end(int left, int top, int right, int bottom);

    void fill(int value) override;
    void putPixel(int x, int y) override;
    void line(int x0, int y0, int x1, int y1) override;
    void dottedLine(int x0, int y0, int x1, int y1) override;
    void fillRect(int left, int top, int right, int bottom) override;
    void text(int x, int y, const char* text, const FontMetrics* font, int value) override;
    void copyRect(int x, int y, const IMAGE_CANVAS& source, int sourceX, int sourceY, int width,
                  int height) override;

private:
    // One pixel in sysdeck's colour (the complement of the index).
    void plot(int x, int y, unsigned char colour);
    void finish(bool whole, int left, int top, int right, int bottom);

    CScreenOutputLock lock_;
    int left_;
    int top_;
    int right_;
    int bottom_;
    bool begun_ = false;
};

// Tests: no cursor, none shown, no exclusion, screen 0 x 0.
void ResetScreenOutputForTest();
