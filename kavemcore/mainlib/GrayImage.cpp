/*
 * Draws pixels, lines, rectangles, text and copied blocks into 8-bit pictures held as one unpadded
 * byte block. A canvas only points at its picture: the public constructors cut the wanted box to a
 * start offset and a size, and drawing is cut to that size before bytes are reached through row.
 * setColor turns a value and a mode into two bytes that pixels, lines and rectangles apply through
 * combine, while fill, text and the copies write bytes directly. OFFSET_CANVAS shifts coordinates
 * first and then calls the IMAGE_CANVAS versions. The picture must outlive the use of its
 * canvases.
 */
#include "mainlib/GrayImage.h"

#include "mainlib/CanvasKernels.h"
#include "mainlib/EngineFonts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

int ByteCount(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Multiplied in 64 bits, so an oversized picture is noticed instead of wrapping: 50000 x 50000
    // is 2500000000, above INT_MAX, and gives 0.
    const int64_t bytes = static_cast<int64_t>(width) * height;
    return bytes > INT_MAX ? 0 : static_cast<int>(bytes);
}

// Truncation toward zero, kept inside int.
int TruncateToInt(double v)
{
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

// The box (left, top, right, bottom) of a w x h area whose top-left pixel
// lies at offset base of the canvas's picture, cut to that area; an empty
// cut leaves the canvas empty.
static void ClipCanvasBox(IMAGE_CANVAS& c, std::ptrdiff_t base, int w, int h, int left, int top, int right,
                          int bottom)
{
    const int64_t l = std::max(left, 0);
    const int64_t t = std::max(top, 0);
    const int64_t r = std::min<int64_t>(right, static_cast<int64_t>(w) - 1);
    const int64_t b = std::min<int64_t>(bottom, static_cast<int64_t>(h) - 1);
    if (r < l || b < t)
        return;
    // Rows are a picture width apart even in a nested canvas. In a picture 100 wide with base 0,
    // the box (10, 5, 19, 7) gives start 510 and a size of 10 x 3.
    c.start = base + static_cast<std::ptrdiff_t>(t) * c.image->width + static_cast<std::ptrdiff_t>(l);
    c.width = static_cast<int>(r - l + 1);
    c.height = static_cast<int>(b - t + 1);
}

bool ClipCanvasCopy(int& dx, int& dy, int dw, int dh, int& sx, int& sy, int sw, int sh, int& width, int& height)
{
    int64_t x = dx, y = dy, fx = sx, fy = sy, w = width, h = height;
    // The larger overhang past the left edge of either side is cut from both, which keeps the
    // pixels paired. With dx -3, sx 2, width 10, dw 20 and sw 8, the cut is 3: dx becomes 0, sx 5,
    // and the width 7, then 3 because the source ends at column 8.
    const int64_t cutX = std::max<int64_t>({0, -x, -fx});
    const int64_t cutY = std::max<int64_t>({0, -y, -fy});
    x += cutX, fx += cutX, w -= cutX;
    y += cutY, fy += cutY, h -= cutY;
    w = std::min({w, dw - x, sw - fx});
    h = std::min({h, dh - y, sh - fy});
    if (w <= 0 || h <= 0)
        return false;
    // Written back only on success; after false the caller's values are unchanged.
    dx = static_cast<int>(x), dy = static_cast<int>(y), sx = static_cast<int>(fx), sy = static_cast<int>(fy);
    width = static_cast<int>(w), height = static_cast<int>(h);
    return true;
}

// ---- GRAY_IMAGE ----------------------------------------------------------------

// A new picture is black until drawn, never what its memory held before.
GRAY_IMAGE::GRAY_IMAGE(int width, int height) : ByteBuffer(ByteCount(width, height)), width(width), height(height)
{
    // The width and height keep the requested values even without a block, so users have to test
    // pixels() and not the size.
    if (data)
        std::memset(data, 0, static_cast<size_t>(size));
}

GRAY_IMAGE::~GRAY_IMAGE() = default;

// ---- CANVAS ----------------------------------------------------------------------

CANVAS::~CANVAS() = default;

void CANVAS::frameRect(int left, int top, int right, int bottom)
{
    // line is virtual, so a derived canvas applies its own coordinates to every edge. Each corner
    // pixel lies on two of the lines and is combined twice.
    line(left, top, right, top);
    line(left, bottom, right, bottom);
    line(left, top, left, bottom);
    line(right, top, right, bottom);
}

// ---- IMAGE_CANVAS ------------------------------------------------------------------

IMAGE_CANVAS::IMAGE_CANVAS(GRAY_IMAGE* image) : IMAGE_CANVAS(image, 0, 0, INT_MAX, INT_MAX)
{
}

// The size starts at 0 x 0 and ClipCanvasBox sets it only for a box that meets the picture.
// Corners of INT_MAX, as the whole-picture constructor passes, are cut to the last column and row.
IMAGE_CANVAS::IMAGE_CANVAS(GRAY_IMAGE* image, int left, int top, int right, int bottom)
    : image(image), start(0), width(0), height(0), orByte(255), xorByte(0)
{
    if (image && image->pixels())
        ClipCanvasBox(*this, 0, image->width, image->height, left, top, right, bottom);
}

IMAGE_CANVAS::IMAGE_CANVAS(GRAY_IMAGE* image, int width, int height)
    : image(image), start(0), width(width), height(height), orByte(255), xorByte(0)
{
}

// The new canvas shares the picture but not the drawing colour: it starts out drawing 255,
// whatever setColor was given on the other canvas.
IMAGE_CANVAS::IMAGE_CANVAS(const IMAGE_CANVAS& canvas, int left, int top, int right, int bottom)
    : image(canvas.image), start(canvas.start), width(0), height(0), orByte(255), xorByte(0)
{
    if (image && image->pixels())
        ClipCanvasBox(*this, canvas.start, canvas.width, canvas.height, left, top, right, bottom);
}

IMAGE_CANVAS::~IMAGE_CANVAS() = default;

unsigned char* IMAGE_CANVAS::row(int y) const
{
    // Steps by the picture's width, not the canvas's. The image must not be null here, so callers
    // first make sure that there is a pixel to touch.
    return image->pixels() + start + static_cast<std::ptrdiff_t>(y) * image->width;
}

void IMAGE_CANVAS::setColor(int value, int mode)
{
    const auto v = static_cast<unsigned char>(value);
    const auto notV = static_cast<unsigned char>(~v);
    switch (mode) {
    case CANVAS_SET:
        orByte = 255;
        // (p | 255) ^ ~v is v, whatever the pixel was.
        xorByte = notV;
        break;
    case CANVAS_OR:
        orByte = v;
        xorByte = 0;
        break;
    case CANVAS_AND:
        // Sets the bits outside v and then flips them back to 0, leaving p & v. For v 0x0F and p
        // 0x3C: 0x3C | 0xF0 is 0xFC, and ^ 0xF0 gives 0x0C.
        orByte = notV;
        xorByte = notV;
        break;
    case CANVAS_XOR:
        orByte = 0;
        xorByte = v;
        break;
    default:
        // An unknown mode leaves drawn pixels as they are.
        orByte = 0;
        xorByte = 0;
        break;
    }
}

void IMAGE_CANVAS::fill(int value)
{
    // Returns before row is used, as an empty canvas may have no picture; a negative width would
    // also become a huge size_t.
    if (width <= 0 || height <= 0)
        return;
    for (int y = 0; y < height; ++y)
        std::memset(row(y), static_cast<unsigned char>(value), static_cast<size_t>(width));
}

void IMAGE_CANVAS::putPixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    unsigned char* p = row(y) + x;
    *p = combine(*p);
}

void IMAGE_CANVAS::line(int x0, int y0, int x1, int y1)
{
    // The callback checks no bounds; it relies on WalkLine, given the canvas size, to report only
    // pixels inside.
    WalkLine(x0, y0, x1, y1, width, height, [this](int x, int y) {
        unsigned char* p = row(y) + x;
        *p = combine(*p);
    });
}

void IMAGE_CANVAS::dottedLine(int x0, int y0, int x1, int y1)
{
    WalkDottedLine(x0, y0, x1, y1, width, height, [this](int x, int y) {
        unsigned char* p = row(y) + x;
        *p = combine(*p);
    });
}

void IMAGE_CANVAS::fillRect(int left, int top, int right, int bottom)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width - 1);
    bottom = std::min(bottom, height - 1);
    // Also taken for swapped corners and for an empty canvas, where right becomes -1.
    if (right < left || bottom < top)
        return;
    for (int y = top; y <= bottom; ++y) {
        unsigned char* p = row(y);
        for (int x = left; x <= right; ++x)
            p[x] = combine(p[x]);
    }
}

void IMAGE_CANVAS::text(int x, int y, const char* text, const FontMetrics* font, int value)
{
    const auto v = static_cast<unsigned char>(value);
    WalkText(x, y, text, font, width, height, [this, v](int px, int py) { row(py)[px] = v; });
}

void IMAGE_CANVAS::lineReal(double x0, double y0, double x1, double y1)
{
    // Truncation puts both -0.7 and 0.7 on pixel 0. The call to line is virtual.
    line(TruncateToInt(x0), TruncateToInt(y0), TruncateToInt(x1), TruncateToInt(y1));
}

void IMAGE_CANVAS::dottedLineReal(double x0, double y0, double x1, double y1)
{
    dottedLine(TruncateToInt(x0), TruncateToInt(y0), TruncateToInt(x1), TruncateToInt(y1));
}

void IMAGE_CANVAS::copyRect(int x, int y, const IMAGE_CANVAS& source, int sourceX, int sourceY, int width,
                            int height)
{
    // Moves the by-value parameters to the common part. The parameters width and height hide the
    // members, hence this->.
    if (!ClipCanvasCopy(x, y, this->width, this->height, sourceX, sourceY, source.width, source.height, width,
                        height))
        return;
    for (int r = 0; r < height; ++r)
        std::memmove(row(y + r) + x, source.row(sourceY + r) + sourceX, static_cast<size_t>(width));
}

void IMAGE_CANVAS::copyRectTranslated(int x, int y, const IMAGE_CANVAS& source, int sourceX, int sourceY,
                                      int width, int height, const unsigned char* table)
{
    if (!table || !ClipCanvasCopy(x, y, this->width, this->height, sourceX, sourceY, source.width,
                                  source.height, width, height))
        return;
    for (int r = 0; r < height; ++r)
        TranslateBytes(row(y + r) + x, source.row(sourceY + r) + sourceX, width, table);
}

void IMAGE_CANVAS::putBlock(int x, int y, const unsigned char* pixels, int blockWidth, int blockHeight)
{
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    // Exclusive ends, summed in 64 bits so that a position near INT_MAX cannot wrap.
    const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(x) + blockWidth, width);
    const int64_t y1 = std::min<int64_t>(static_cast<int64_t>(y) + blockHeight, height);
    if (x1 <= x0 || y1 <= y0)
        return;
    for (int r = y0; r < y1; ++r) {
        // Skips the block's rows and columns that were cut off: a block 8 wide placed at (-3, -2)
        // starts reading at byte 2 * 8 + 3 = 19.
        const unsigned char* from = pixels + static_cast<std::ptrdiff_t>(r - y) * blockWidth + (x0 - x);
        std::memcpy(row(r) + x0, from, static_cast<size_t>(x1 - x0));
    }
}

// ---- OFFSET_CANVAS ------------------------------------------------------------------

OFFSET_CANVAS::OFFSET_CANVAS(const IMAGE_CANVAS& canvas, double originX, double originY)
    : IMAGE_CANVAS(canvas, 0, 0, canvas.width - 1, canvas.height - 1), shiftX(-originX), shiftY(-originY)
{
}

int OFFSET_CANVAS::sx(double v) const
{
    // With an origin of 10.5, 12 gives 1 and 9 gives -1, while 10 and 11 both give 0, because -0.5
    // and 0.5 truncate to the same pixel.
    return TruncateToInt(v + shiftX);
}

int OFFSET_CANVAS::sy(double v) const
{
    return TruncateToInt(v + shiftY);
}

void OFFSET_CANVAS::putPixel(int x, int y)
{
    // The qualified call is needed: an unqualified one would come back to this override and never
    // end.
    IMAGE_CANVAS::putPixel(sx(x), sy(y));
}

void OFFSET_CANVAS::line(int x0, int y0, int x1, int y1)
{
    IMAGE_CANVAS::line(sx(x0), sy(y0), sx(x1), sy(y1));
}

void OFFSET_CANVAS::dottedLine(int x0, int y0, int x1, int y1)
{
    IMAGE_CANVAS::dottedLine(sx(x0), sy(y0), sx(x1), sy(y1));
}

void OFFSET_CANVAS::fillRect(int left, int top, int right, int bottom)
{
    // Each corner is truncated by itself, so a fractional origin can change the size of the box by
    // a pixel.
    IMAGE_CANVAS::fillRect(sx(left), sy(top), sx(right), sy(bottom));
}

void OFFSET_CANVAS::text(int x, int y, const char* text, const FontMetrics* font, int value)
{
    IMAGE_CANVAS::text(sx(x), sy(y), text, font, value);
}

void OFFSET_CANVAS::lineReal(double x0, double y0, double x1, double y1)
{
    // Calls line and not IMAGE_CANVAS::lineReal, which would go through the virtual line and
    // subtract the origin a second time.
    IMAGE_CANVAS::line(sx(x0), sy(y0), sx(x1), sy(y1));
}

void OFFSET_CANVAS::dottedLineReal(double x0, double y0, double x1, double y1)
{
    IMAGE_CANVAS::dottedLine(sx(x0), sy(y0), sx(x1), sy(y1));
}

void OFFSET_CANVAS::copyRect(int x, int y, const IMAGE_CANVAS& source, int sourceX, int sourceY, int w, int h)
{
    IMAGE_CANVAS::copyRect(sx(x), sy(y), source, sourceX, sourceY, w, h);
}

// The table needs an entry for every byte value that occurs in src, up to 256. dst may equal src,
// as each byte is read before it is overwritten.
void TranslateBytes(unsigned char* dst, const unsigned char* src, int count, const unsigned char* table)
{
    for (int i = 0; i < count; ++i)
        dst[i] = table[src[i]];
}
