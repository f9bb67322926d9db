#include "Photo/ObjectDrag.h"
#include "glue_vc/HookTable.h"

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
    if (gObjectDragDesktop && gObjectDragDesktop->deliver)
        if (const int answer = gObjectDragDesktop->deliver(event, &onWindow))
            return answer;
    SetDragCursorForObject(event);
    return onWindow ? 1 : 0;
}

void SetDragCursorForObject(const DRAG_EVENT* event)
{
    OBJECT* object = event ? event->object : nullptr;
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
    const auto v = static_cast<unsigned char>(~colour);
    for (int row = 1; row <= 13; ++row) {
        const int last = row <= 2 ? 7 : row == 3 ? 8 : 10;
        for (int col = 1; col <= last; ++col) {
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
    if (mouse->buttons & MOUSE_ANY_DOWN)
        return 1;
    FinishDrag();
    RefreshBusyCursor();
    SetDragCursorColour(255);
    return 2;
}

int StartDragEx(OBJECT* object, DRAG_END_FUNCTION end, void* data)
{
    if (!object || gDragging || !gCaptureHook)
        return 0;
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
    return gDragging ? Dragged().get() : nullptr;
}

void FinishDrag()
{
    if (!gDragging)
        return;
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

// One target column (or row) of the area resampling: the source pixels
// it overlaps, from first, with their overlaps at weights[offset...].
struct AreaSpan {
    int first;
    int count;
    int offset;
};

// The spans of n target pixels starting at start, each 1/scale long, over
// a source of size pixels. The weights hold at most n + size + 1 entries.
void AreaSpans(int n, int size, double start, double scale, std::vector<AreaSpan>& spans,
               std::vector<double>& weights)
{
    spans.resize(static_cast<size_t>(n));
    weights.clear();
    const double step = 1.0 / scale;
    for (int j = 0; j < n; ++j) {
        const double a = start + j * step;
        const double b = a + step;
        AreaSpan& span = spans[static_cast<size_t>(j)];
        span.offset = static_cast<int>(weights.size());
        span.count = 0;
        span.first = 0;
        if (!(b > 0.0) || !(a < size))
            continue;
        const int k0 = a > 0.0 ? static_cast<int>(std::floor(a)) : 0;
        const int k1 = b < size ? static_cast<int>(std::ceil(b)) - 1 : size - 1;
        span.first = k0;
        for (int k = k0; k <= k1; ++k)
            weights.push_back(std::min(b, k + 1.0) - std::max(a, static_cast<double>(k)));
        span.count = k1 - k0 + 1;
    }
}

// v rounded half up into 0..255: below 1 after the half is added the
// floor is at most 0, and from 1 on truncation is the floor.
unsigned char ToByte(double v, const unsigned char* table)
{
    const double r = v + 0.5;
    const int b = r < 1.0 ? 0 : r >= 255.0 ? 255 : static_cast<int>(r);
    return table ? table[b] : static_cast<unsigned char>(b);
}

bool HasPixels(const IMAGE_CANVAS* canvas, const PHOTO_IMAGE* image)
{
    return canvas && image && canvas->width > 0 && canvas->height > 0;
}

bool GoodScale(double scale)
{
    return scale > 0.0 && std::isfinite(scale);
}

// The sums of one source row over the target columns' spans.
void RowSums(const unsigned char* from, const std::vector<AreaSpan>& columns, const std::vector<double>& weights,
             double* line)
{
    for (size_t j = 0; j < columns.size(); ++j) {
        const AreaSpan& column = columns[j];
        const unsigned char* p = from + column.first;
        const double* weight = weights.data() + column.offset;
        double sum = 0.0;
        for (int c = 0; c < column.count; ++c)
            sum += p[c] * weight[c];
        line[j] = sum;
    }
}

// Adds the source row's sums times the weight to the target row's (the
// first sets them: every term is at least +0, so 0 + x is x).
void AddRowSums(double* __restrict sums, const double* __restrict line, size_t n, double weight, bool first)
{
    if (first)
        for (size_t j = 0; j < n; ++j)
            sums[j] = line[j] * weight;
    else
        for (size_t j = 0; j < n; ++j)
            sums[j] += line[j] * weight;
}

// True when the target rows take the same source rows with the same weights.
bool SameRows(const AreaSpan& a, const AreaSpan& b, const std::vector<double>& weights)
{
    return a.count == b.count && a.first == b.first &&
           std::equal(weights.begin() + a.offset, weights.begin() + a.offset + a.count, weights.begin() + b.offset);
}

// The area resampling into the canvas from (startX, startY) of the image.
// A source row's sums over the columns are made once for all the target
// rows it meets: the last two made are kept, by source row parity, which
// serves neighbouring target rows that share a source row. A target row
// whose source rows and weights are the previous one's is its copy.
void ResampleArea(IMAGE_CANVAS* canvas, const unsigned char* pixels, int w, int h, double startX, double startY,
                  double scale, const unsigned char* table)
{
    if (!pixels)
        w = h = 0;
    std::vector<AreaSpan> columns, rows;
    std::vector<double> columnWeights, rowWeights;
    AreaSpans(canvas->width, w, startX, scale, columns, columnWeights);
    AreaSpans(canvas->height, h, startY, scale, rows, rowWeights);
    const double norm = scale * scale;
    const size_t width = static_cast<size_t>(canvas->width);
    std::vector<double> lines(2 * width), sums(width);
    int lineRow[2] = {-1, -1};
    for (int i = 0; i < canvas->height; ++i) {
        const AreaSpan& row = rows[static_cast<size_t>(i)];
        unsigned char* out = canvas->row(i);
        if (i > 0 && SameRows(row, rows[static_cast<size_t>(i - 1)], rowWeights)) {
            std::memcpy(out, canvas->row(i - 1), width);
            continue;
        }
        if (row.count == 0)
            std::fill(sums.begin(), sums.end(), 0.0);
        for (int r = 0; r < row.count; ++r) {
            const int source = row.first + r;
            const int slot = source & 1;
            double* line = lines.data() + slot * width;
            if (lineRow[slot] != source) {
                RowSums(pixels + static_cast<long>(source) * w, columns, columnWeights, line);
                lineRow[slot] = source;
            }
            AddRowSums(sums.data(), line, width, rowWeights[static_cast<size_t>(row.offset + r)], r == 0);
        }
        for (size_t j = 0; j < width; ++j)
            out[j] = ToByte(sums[j] * norm, table);
    }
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
    const long w = pixels ? image->width : 0;
    const long h = pixels ? image->height : 0;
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
    const double x0 = centreX - (canvas->width / 2) / scale - 0.5;
    const double y0 = centreY - (canvas->height / 2) / scale - 0.5;
    for (int i = 0; i < canvas->height; ++i) {
        unsigned char* out = canvas->row(i);
        const double y = y0 + i / scale;
        const double ry = std::floor(y + 0.5);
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
            out[j] = ToByte(std::fabs(x - ix) * (hx - p) + fy * (vv - p) + p, table);
        }
    }
}
