#include "mainlib/ScreenOutput.h"

#include "mainlib/CanvasKernels.h"
#include "mainlib/ScreenLock.h"
#include "sysdeck/Screen.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

namespace {

// The cursor image's size: the rectangle where something is drawn is kept
// free of the cursor this far above and left of it.
constexpr int kCursorSize = 32;

std::atomic<int> gWidth{0};
std::atomic<int> gHeight{0};
std::atomic<int> gPointerX{0};
std::atomic<int> gPointerY{0};

struct Rect {
    int left;
    int top;
    int right;
    int bottom;
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Under the screen-output lock.
const MOUSE_CURSOR* gScreenCursor = nullptr;
bool gCursorShown = false;
std::vector<Rect> gExclusions;

SCREEN_IMAGE gScreenImage;

int Inside(int v, int size)
{
    return size <= 0 ? 0 : std::clamp(v, 0, size - 1);
}

// The top-left corner of the cursor's image at the pointer.
void CursorCorner(int* x, int* y)
{
    *x = gPointerX.load() - (gScreenCursor ? gScreenCursor->hotX : 0);
    *y = gPointerY.load() - (gScreenCursor ? gScreenCursor->hotY : 0);
}

}  // namespace

void SetScreenSize(int width, int height)
{
    gWidth.store(width);
    gHeight.store(height);
    gPointerX.store(width / 2);
    gPointerY.store(height / 2);
}

int GetScreenWidth()
{
    return gWidth.load();
}

int GetScreenHeight()
{
    return gHeight.load();
}

void GetMousePosition(int* x, int* y)
{
    if (x)
        *x = gPointerX.load();
    if (y)
        *y = gPointerY.load();
}

bool MovePointerTo(int x, int y, bool screenLocked)
{
    const int nx = Inside(x, gWidth.load());
    const int ny = Inside(y, gHeight.load());
    if (nx == gPointerX.load() && ny == gPointerY.load())
        return false;
    gPointerX.store(nx);
    gPointerY.store(ny);
    if (screenLocked) {
        HideCursor();
        ShowCursor();
    }
    return true;
}

void SetMousePosition(int x, int y)
{
    CScreenOutputLock screen;
    screen.Lock();
    const bool locked = LockScreen() != 0;
    MovePointerTo(x, y, locked);
    if (locked)
        UnlockScreen();
}

// ---- The screen picture ----------------------------------------------------------

SCREEN_IMAGE::SCREEN_IMAGE() : GRAY_IMAGE(0, 0)
{
    spare = 67;
}

SCREEN_IMAGE::~SCREEN_IMAGE()
{
    data = nullptr;
}

void SetScreenSurface(unsigned char* bits, int pitch, int height)
{
    gScreenImage.data = bits;
    gScreenImage.width = pitch;
    gScreenImage.height = height;
    gScreenImage.size = pitch * height;
}

SCREEN_IMAGE* GetScreenImage()
{
    return &gScreenImage;
}

// ---- The cursor --------------------------------------------------------------------

void SetMouseCursor(const MOUSE_CURSOR* cursor)
{
    CScreenOutputLock screen;
    screen.Lock();
    const bool locked = LockScreen() != 0;
    if (cursor != gScreenCursor) {
        if (locked)
            HideCursor();
        gScreenCursor = cursor;
        if (locked)
            ShowCursor();
    }
    if (locked) {
        const int x = gPointerX.load();
        const int y = gPointerY.load();
        UnlockScreen(x - kCursorSize, y - kCursorSize, x + kCursorSize, y + kCursorSize);
    }
}

const MOUSE_CURSOR* GetMouseCursor()
{
    return gScreenCursor;
}

void HideCursor()
{
    if (!gCursorShown)
        return;
    gCursorShown = false;
    cursor_hide_ex();
}

void ShowCursor()
{
    if (gCursorShown || !gScreenCursor)
        return;
    int x, y;
    CursorCorner(&x, &y);
    for (const Rect& r : gExclusions)
        if (r.contains(x, y))
            return;
    gCursorShown = true;
    cursor_show_ex(gScreenCursor->planes, gScreenCursor->hotX, gScreenCursor->hotY, gPointerX.load(), gPointerY.load());
}

bool IsCursorShown()
{
    return gCursorShown;
}

// ---- Drawing on the screen -----------------------------------------------------------

SCREEN_CANVAS::SCREEN_CANVAS(int left, int top, int right, int bottom)
    : IMAGE_CANVAS(&gScreenImage, right - left + 1, bottom - top + 1),
      left_(left),
      top_(top),
      right_(right),
      bottom_(bottom)
{
}

SCREEN_CANVAS::~SCREEN_CANVAS()
{
    if (begun_)
        end();
}

bool SCREEN_CANVAS::begin()
{
    if (begun_)
        return true;
    lock_.Lock();
    if (!LockScreen()) {
        lock_.Unlock();
        return false;
    }
    // The surface's pitch is known now.
    start = static_cast<std::ptrdiff_t>(left_) + static_cast<std::ptrdiff_t>(top_) * image->width;
    const Rect area{left_ - kCursorSize, top_ - kCursorSize, right_, bottom_};
    gExclusions.push_back(area);
    int x, y;
    CursorCorner(&x, &y);
    if (area.contains(x, y))
        HideCursor();
    begun_ = true;
    return true;
}

void SCREEN_CANVAS::finish(bool whole, int left, int top, int right, int bottom)
{
    if (!begun_)
        return;
    if (!gExclusions.empty()) {
        gExclusions.pop_back();
        ShowCursor();
    }
    if (whole)
        UnlockScreen();
    else
        UnlockScreen(left, top, right, bottom);
    lock_.Unlock();
    begun_ = false;
}

void SCREEN_CANVAS::end()
{
    finish(true, 0, 0, 0, 0);
}

void SCREEN_CANVAS::end(int left, int top, int right, int bottom)
{
    finish(false, left, top, right, bottom);
}

// sysdeck fills with the index 255 - colour.
void SCREEN_CANVAS::fill(int value)
{
    gr_fillbox_ex(left_, top_, right_, bottom_, 0xFF, static_cast<unsigned char>(~value));
}

// The set mode's colour is ~xorByte, so sysdeck's colour is xorByte.
void SCREEN_CANVAS::putPixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    plot(x, y, xorByte);
}

void SCREEN_CANVAS::plot(int x, int y, unsigned char colour)
{
    gr_fillbox_ex(left_ + x, top_ + y, left_ + x, top_ + y, 0xFF, colour);
}

void SCREEN_CANVAS::line(int x0, int y0, int x1, int y1)
{
    WalkLine(x0, y0, x1, y1, width, height, [this](int x, int y) { plot(x, y, xorByte); });
}

void SCREEN_CANVAS::dottedLine(int x0, int y0, int x1, int y1)
{
    WalkDottedLine(x0, y0, x1, y1, width, height, [this](int x, int y) { plot(x, y, xorByte); });
}

void SCREEN_CANVAS::fillRect(int left, int top, int right, int bottom)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width - 1);
    bottom = std::min(bottom, height - 1);
    if (right < left || bottom < top)
        return;
    gr_fillbox_ex(left_ + left, top_ + top, left_ + right, top_ + bottom, 0xFF, xorByte);
}

void SCREEN_CANVAS::text(int x, int y, const char* text, const FontMetrics* font, int value)
{
    const auto colour = static_cast<unsigned char>(~value);
    WalkText(x, y, text, font, width, height, [this, colour](int px, int py) { plot(px, py, colour); });
}

void SCREEN_CANVAS::copyRect(int x, int y, const IMAGE_CANVAS& source, int sourceX, int sourceY, int width,
                             int height)
{
    // sysdeck reads whole rows from the source and knows nothing of its size.
    if (!ClipCanvasCopy(x, y, this->width, this->height, sourceX, sourceY, source.width, source.height, width,
                        height))
        return;
    Gr_box_xfer_param p{};
    p.dstX = left_ + x;
    p.dstY = top_ + y;
    p.dstOffset = static_cast<int>(start + static_cast<std::ptrdiff_t>(y) * image->width + x);
    p.src = source.image->pixels();
    p.srcX = sourceX;
    p.srcY = sourceY;
    p.srcOffset = static_cast<int>(source.start + static_cast<std::ptrdiff_t>(sourceY) * source.image->width + sourceX);
    p.srcBytesPerPixel = 1;
    p.srcPitch = source.image->width;
    p.width = width;
    p.height = height;
    gr_box_transfer_ex(p);
}

void ResetScreenOutputForTest()
{
    gScreenCursor = nullptr;
    gCursorShown = false;
    gExclusions.clear();
    SetScreenSize(0, 0);
    SetScreenSurface(nullptr, 0, 0);
}
