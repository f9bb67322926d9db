/*
 * Runs one object drag at a time and draws photo images into canvases at a given centre and scale.
 * StartDragEx records the drag and switches the capture on; DragInputHook delivers each mouse
 * event with the dragged object and calls FinishDrag once no button is down. The cursor functions
 * choose or tint the shape shown meanwhile. On the drawing side, ShowImageMagnified blends
 * neighbouring pixels for enlargements and leaves the rest to DrawPhotoImage, which copies at
 * scale 1 and otherwise resamples by area.
 */
#include "Photo/ObjectDrag.h"
#include "glue_vc/HookTable.h"

#include "Photo/AreaResample.h"
#include "Photo/DragAction.h"
#include "Photo/PhotoImage.h"
#include "document/Bag.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/GrayImage.h"
#include "mainlib/ScreenOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

DRAG_CAPTURE_HOOK gCaptureHook = nullptr;
DRAG_END_FUNCTION gEnd = nullptr;
void* gEndData = nullptr;
bool gDragging = false;
const DRAG_DESKTOP* gObjectDragDesktop = nullptr;
MOUSE_CURSOR gObjectDragShape{};
bool gObjectDragShapeMade = false;

MOUSE_CURSOR& ObjectDragShape()
{
    // Copied once, on first use, so a tint written by SetDragCursorColour lasts until the next
    // one.
    if (!gObjectDragShapeMade) {
        gObjectDragShape = *GetCursorShape(CURSOR_SHAPE_ONE_OBJECT);
        gObjectDragShapeMade = true;
    }
    return gObjectDragShape;
}

// How many objects the dragged object stands for; -1 when it is no list
// or bag.
int ObjectDragCount(OBJECT* object)
{
    if (object->getType() == CALLBACK_BAG_OBJECT_TYPE)
        if (auto* bag = dynamic_cast<BAG*>(object))
            return bag->count();
    if (gObjectDragDesktop && gObjectDragDesktop->selectedCount)
        return gObjectDragDesktop->selectedCount(object);
    return -1;
}

// Learns when the dragged object is destroyed.
OBJECT_REF& Dragged()
{
    // Never deleted, so the reference stays usable while static objects are destroyed at exit.
    static OBJECT_REF* ref = new OBJECT_REF;
    return *ref;
}

}  // namespace

int COLOR_DRAG_OBJECT::getType() const
{
    return COLOR_DRAG_OBJECT_TYPE;
}

void COLOR_DRAG_OBJECT::set(int colour, int second)
{
    bytes[0] = static_cast<uint8_t>(colour);
    bytes[1] = static_cast<uint8_t>(second);
}

void SetDragCaptureHook(DRAG_CAPTURE_HOOK hook)
{
    gCaptureHook = hook;
}

const HookEntry kHookDragCaptureHook("DragCaptureHook", [] { return gCaptureHook != nullptr; });

void SetDragDesktopHooks(const DRAG_DESKTOP* hooks)
{
    gObjectDragDesktop = hooks;
}

const HookEntry kHookDragDesktopHooks("DragDeliveryHook", [] { return gObjectDragDesktop != nullptr; });

DRAG_EVENT* DRAG_EVENT::clone() const
{
    return new DRAG_EVENT(*this);
}

int DeliverDragEvent(DRAG_EVENT* event)
{
    int onWindow = 0;
    // A nonzero answer from the desktop is final and leaves the cursor to it. On 0 the cursor is
    // set here, and the result only tells whether the desktop reported a window.
    if (gObjectDragDesktop && gObjectDragDesktop->deliver)
        if (const int answer = gObjectDragDesktop->deliver(event, &onWindow))
            return answer;
    SetDragCursorForObject(event);
    return onWindow ? 1 : 0;
}

void SetDragCursorForObject(const DRAG_EVENT* event)
{
    OBJECT* object = event ? event->object : nullptr;
    // The tinted copy stays for an event without an object and for a count of 0 or -1.
    const MOUSE_CURSOR* shape = &ObjectDragShape();
    if (object && object->getType() == DRAG_ACTION_TYPE) {
        shape = GetCursorShape(CURSOR_SHAPE_DRAG_ACTION);
    } else if (object) {
        const int n = ObjectDragCount(object);
        if (n == 1)
            shape = GetCursorShape(CURSOR_SHAPE_ONE_OBJECT);
        else if (n > 1)
            shape = GetCursorShape(CURSOR_SHAPE_SEVERAL_OBJECTS);
    }
    SetMouseCursor(shape);
}

void SetDragCursorColour(int colour)
{
    unsigned char* image = ObjectDragShape().planes + 32 * 32;
    // The tint is the complement of the colour's low byte: 255 writes 0, 200 writes 55. It goes
    // into the second 32 x 32 plane only.
    const auto v = static_cast<unsigned char>(~colour);
    for (int row = 1; row <= 13; ++row) {
        const int last = row <= 2 ? 7 : row == 3 ? 8 : 10;
        for (int col = 1; col <= last; ++col) {
            // The notch widens downwards: row 9 skips column 5, row 13 skips columns 5 to 9 and so
            // paints 1 to 4 and 10.
            if (row >= 9 && col >= 5 && col <= row - 4)
                continue;  // the notch
            image[row * 32 + col] = v;
        }
    }
}

const MOUSE_CURSOR* GetDragCursor()
{
    return &ObjectDragShape();
}

int DragInputHook(INPUT_EVENT* event, void*)
{
    auto* mouse = static_cast<WINDOW_MOUSE_EVENT*>(event);
    DRAG_EVENT drag(*mouse, GetDraggedObject());
    DeliverDragEvent(&drag);
    // Answers 1 while a button is held and 2 when the drag is over. The releasing event has been
    // delivered by now, which must precede FinishDrag, because that clears the dragged object.
    if (mouse->buttons & MOUSE_ANY_DOWN)
        return 1;
    FinishDrag();
    RefreshBusyCursor();
    SetDragCursorColour(255);
    return 2;
}

int StartDragEx(OBJECT* object, DRAG_END_FUNCTION end, void* data)
{
    // On a refusal nothing is stored and end will not be called, so the caller must clean up after
    // a 0 itself.
    if (!object || gDragging || !gCaptureHook)
        return 0;
    // The state is complete before the capture hook runs, so code reached from the hook already
    // sees the dragged object.
    gDragging = true;
    gEnd = end;
    gEndData = data;
    Dragged().set(object);
    gCaptureHook(1);
    return 1;
}

int StartObjectDrag(OBJECT* list, DRAG_END_FUNCTION end, void* data)
{
    return StartDragEx(list, end, data);
}

int StartDrag(OBJECT* object)
{
    return StartDragEx(object, nullptr, nullptr);
}

OBJECT* GetDraggedObject()
{
    // This can turn null in the middle of a drag, when the object is destroyed.
    return gDragging ? Dragged().get() : nullptr;
}

void FinishDrag()
{
    if (!gDragging)
        return;
    // The callback is taken out before it is called, so a FinishDrag from inside it can't run it
    // twice. The object is still set and gDragging still true at that point: the callback can ask
    // for the object, but a new drag started from it is refused.
    const DRAG_END_FUNCTION end = gEnd;
    void* const data = gEndData;
    gEnd = nullptr;
    gEndData = nullptr;
    if (end)
        end(data);
    if (gCaptureHook)
        gCaptureHook(0);
    Dragged().set(nullptr);
    gDragging = false;
}

namespace {

bool HasPixels(const IMAGE_CANVAS* canvas, const PHOTO_IMAGE* image)
{
    return canvas && image && canvas->width > 0 && canvas->height > 0;
}

bool GoodScale(double scale)
{
    return scale > 0.0 && std::isfinite(scale);
}

// The area resampling into the canvas from (startX, startY) of the image.
void ResampleArea(IMAGE_CANVAS* canvas, const unsigned char* pixels, int w, int h, double startX, double startY,
                  double scale, const unsigned char* table)
{
    ResampleAreaBytes(canvas->row(0), canvas->image->width, canvas->width, canvas->height, pixels, w, h, startX,
                      startY, scale, table);
}

// The offset of the unscaled copy, kept well inside int.
long CopyOffset(double v)
{
    const double r = std::floor(v + 0.5);
    return r < -1e9 ? -1000000000L : r > 1e9 ? 1000000000L : static_cast<long>(r);
}

// The neighbour index that the smooth enlargement blends with at the
// rounded index n of position v along a side of size pixels.
int Neighbour(double v, int n, int size)
{
    // Picks the pixel on the side of n where v lies, or n itself at the image border, which
    // cancels the blend. With size 10, v = 2.8 (n = 3) gives 2, v = 3.3 gives 4 and v = -0.3 (n =
    // 0) gives 0.
    if (n > 0 && v <= n)
        return n - 1;
    if (n == size - 1 || n > v)
        return n;
    return n + 1;
}

}  // namespace

void ResampleAreaToImage(GRAY_IMAGE* destination, const PHOTO_IMAGE* source, double cx, double cy, double scale,
                         const unsigned char* table)
{
    if (!destination || !destination->pixels() || !source || !GoodScale(scale))
        return;
    ResampleAreaToImage(destination, source->getPixels(), source->width, source->height, cx, cy, scale, table);
}

void ResampleAreaToImage(GRAY_IMAGE* destination, const unsigned char* source, int sourceWidth, int sourceHeight,
                         double cx, double cy, double scale, const unsigned char* table)
{
    if (!destination || !destination->pixels() || !GoodScale(scale))
        return;
    IMAGE_CANVAS canvas(destination);
    // Here cx and cy are fractions of the source size, unlike the pixel positions
    // ResampleAreaToCanvas takes. For a source 1000 wide, cx 0.5, a destination 200 wide and scale
    // 2, the start is 500 - 50 = 450.
    ResampleArea(&canvas, source, sourceWidth, sourceHeight, sourceWidth * cx - destination->width / (2.0 * scale),
                 sourceHeight * cy - destination->height / (2.0 * scale), scale, table);
}

void ResampleAreaToCanvas(IMAGE_CANVAS* canvas, const PHOTO_IMAGE* source, double cx, double cy, double scale,
                          const unsigned char* table)
{
    if (!HasPixels(canvas, source) || !GoodScale(scale))
        return;
    ResampleArea(canvas, source->getPixels(), source->width, source->height, cx - canvas->width / (2.0 * scale),
                 cy - canvas->height / (2.0 * scale), scale, table);
}

void DrawPhotoImage(IMAGE_CANVAS* canvas, const PHOTO_IMAGE* image, double centreX, double centreY, double scale,
                    const unsigned char* table)
{
    if (!HasPixels(canvas, image) || !GoodScale(scale))
        return;
    if (std::fabs(scale - 1.0) >= 0.0001) {
        ResampleAreaToCanvas(canvas, image, centreX, centreY, scale, table);
        return;
    }
    const unsigned char* pixels = image->getPixels();
    // Without pixels the size counts as 0, so no part is covered and the canvas is simply cleared
    // below.
    const long w = pixels ? image->width : 0;
    const long h = pixels ? image->height : 0;
    // The canvas position of the image's first pixel, negative when the image is cut off there. A
    // canvas 100 wide with centreX 80 gives -30, so canvas column 0 shows image column 30.
    const long x0 = CopyOffset(canvas->width / 2.0 - centreX);
    const long y0 = CopyOffset(canvas->height / 2.0 - centreY);
    // The covered part of the canvas.
    const long left = std::max(0L, x0);
    const long top = std::max(0L, y0);
    const long right = std::min<long>(canvas->width, x0 + w);
    const long bottom = std::min<long>(canvas->height, y0 + h);
    if (left >= right || top >= bottom) {
        canvas->fill(0);
        return;
    }
    for (long y = top; y < bottom; ++y) {
        unsigned char* to = canvas->row(static_cast<int>(y)) + left;
        const unsigned char* from = pixels + (y - y0) * w + (left - x0);
        const int count = static_cast<int>(right - left);
        if (table)
            TranslateBytes(to, from, count, table);
        else
            std::memcpy(to, from, static_cast<size_t>(count));
    }
    // The colour and mode are set on a copy, so the caller's canvas keeps its own. The rectangles
    // include both corners, hence the - 1 throughout. The upper and lower bands span the full
    // width, the side bands just the covered rows, so together with the image they fill the canvas
    // without overlap.
    IMAGE_CANVAS bands(*canvas);
    bands.setColor(0, CANVAS_SET);
    const int cw = canvas->width - 1;
    const int ch = canvas->height - 1;
    if (top > 0)
        bands.fillRect(0, 0, cw, static_cast<int>(top) - 1);
    if (bottom <= ch)
        bands.fillRect(0, static_cast<int>(bottom), cw, ch);
    if (left > 0)
        bands.fillRect(0, static_cast<int>(top), static_cast<int>(left) - 1, static_cast<int>(bottom) - 1);
    if (right <= cw)
        bands.fillRect(static_cast<int>(right), static_cast<int>(top), cw, static_cast<int>(bottom) - 1);
}

void ShowImageMagnified(IMAGE_CANVAS* canvas, const PHOTO_IMAGE* image, double centreX, double centreY,
                        double scale, const unsigned char* table)
{
    if (!HasPixels(canvas, image) || !GoodScale(scale))
        return;
    if (scale < 1.0001) {
        DrawPhotoImage(canvas, image, centreX, centreY, scale, table);
        return;
    }
    const unsigned char* pixels = image->getPixels();
    const int w = pixels ? image->width : 0;
    const int h = pixels ? image->height : 0;
    // The - 0.5 turns positions into pixel-centre coordinates, where pixel 10 spans 9.5 to 10.5.
    // The half width is an integer division: at width 101 canvas column 50 shows the centre.
    const double x0 = centreX - (canvas->width / 2) / scale - 0.5;
    const double y0 = centreY - (canvas->height / 2) / scale - 0.5;
    for (int i = 0; i < canvas->height; ++i) {
        unsigned char* out = canvas->row(i);
        const double y = y0 + i / scale;
        const double ry = std::floor(y + 0.5);
        // The range is tested on the double, before the cast, because converting a value that
        // doesn't fit an int is undefined.
        if (!(ry >= 0.0 && ry < h)) {
            std::memset(out, 0, static_cast<size_t>(canvas->width));
            continue;
        }
        const int iy = static_cast<int>(ry);
        const int vy = Neighbour(y, iy, h);
        const double fy = std::fabs(y - iy);
        for (int j = 0; j < canvas->width; ++j) {
            const double x = x0 + j / scale;
            const double rx = std::floor(x + 0.5);
            if (!(rx >= 0.0 && rx < w)) {
                out[j] = 0;
                continue;
            }
            const int ix = static_cast<int>(rx);
            const double p = pixels[static_cast<long>(iy) * w + ix];
            const double hx = pixels[static_cast<long>(iy) * w + Neighbour(x, ix, w)];
            const double vv = pixels[static_cast<long>(vy) * w + ix];
            // The horizontal and vertical differences are added separately and the diagonal pixel
            // is not read. With p 100, hx 120, vv 80 and shares 0.25 and 0.5 this gives 5 - 10 +
            // 100 = 95. Rounding to the nearest pixel keeps each share at 0.5 or less, so the sum
            // stays within the range of the three pixels.
            out[j] = ResampledByte(std::fabs(x - ix) * (hx - p) + fy * (vv - p) + p, table);
        }
    }
}
