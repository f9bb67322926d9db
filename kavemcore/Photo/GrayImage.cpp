#include "Photo/GrayImage.h"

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
    const int64_t bytes = static_cast<int64_t>(width) * height;
    return bytes > INT_MAX ? 0 : static_cast<int>(bytes);
}

// Truncation toward zero, kept inside int.
int TruncateToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(v);
}

int64_t CeilDiv(__int128 a, int64_t b)  // b > 0
{
    __int128 q = a / b;
    if (a % b != 0 && a > 0)
        ++q;
    return static_cast<int64_t>(q);
}

// The pixels of the line from (x0, y0) to (x1, y1) that lie inside
// [0, w) x [0, h), in order from (x0, y0): exactly those of the whole line.
// The major axis steps one pixel at a time; the error starts at the major
// extent and loses twice the minor extent per step; when it was below that
// before a step, the minor coordinate advances and twice the major extent
// is added. So pixel k lies ceil((2 minor k - major) / (2 major)) minor
// steps from the start, which gives the entry point of a cut line.
template <class Plot>
void WalkLine(int x0, int y0, int x1, int y1, int w, int h, Plot&& plot)
{
    if (w <= 0 || h <= 0)
        return;
    const int64_t dx = std::abs(static_cast<int64_t>(x1) - x0);
    const int64_t dy = std::abs(static_cast<int64_t>(y1) - y0);
    const bool steep = dy > dx;
    const int64_t major = steep ? dy : dx;
    const int64_t minor = steep ? dx : dy;
    const int sMajor = steep ? (y1 < y0 ? -1 : 1) : (x1 < x0 ? -1 : 1);
    const int sMinor = steep ? (x1 < x0 ? -1 : 1) : (y1 < y0 ? -1 : 1);
    const int64_t a0 = steep ? y0 : x0;
    const int64_t b0 = steep ? x0 : y0;
    const int64_t majorSize = steep ? h : w;
    const int64_t minorSize = steep ? w : h;

    // Steps whose major coordinate lies inside.
    int64_t kLo, kHi;
    if (sMajor > 0) {
        kLo = std::max<int64_t>(0, -a0);
        kHi = std::min<int64_t>(major, majorSize - 1 - a0);
    } else {
        kLo = std::max<int64_t>(0, a0 - (majorSize - 1));
        kHi = std::min<int64_t>(major, a0);
    }
    if (kLo > kHi)
        return;
    int64_t m = major == 0 ? 0 : CeilDiv(static_cast<__int128>(2) * minor * kLo - major, 2 * major);
    int64_t e = static_cast<int64_t>(static_cast<__int128>(major) + static_cast<__int128>(2) * major * m -
                                     static_cast<__int128>(2) * minor * kLo);
    for (int64_t k = kLo; k <= kHi; ++k) {
        const int64_t a = a0 + sMajor * k;
        const int64_t b = b0 + sMinor * m;
        if (b >= 0 && b < minorSize) {
            plot(static_cast<int>(steep ? b : a), static_cast<int>(steep ? a : b));
        } else if ((sMinor > 0 && b >= minorSize) || (sMinor < 0 && b < 0)) {
            break;  // past the far side for good
        }
        if (e < 2 * minor) {
            ++m;
            e += 2 * major;
        }
        e -= 2 * minor;
    }
}

}  // namespace

// ---- GRAY_IMAGE ----------------------------------------------------------------

GRAY_IMAGE::GRAY_IMAGE(int width, int height) : ByteBuffer(ByteCount(width, height)), width(width), height(height)
{
}

GRAY_IMAGE::~GRAY_IMAGE() = default;

// ---- CANVAS ----------------------------------------------------------------------

CANVAS::~CANVAS() = default;

void CANVAS::frameRect(int left, int top, int right, int bottom)
{
    line(left, top, right, top);
    line(left, bottom, right, bottom);
    line(left, top, left, bottom);
    line(right, top, right, bottom);
}

// ---- IMAGE_CANVAS ------------------------------------------------------------------

IMAGE_CANVAS::IMAGE_CANVAS(GRAY_IMAGE* image)
    : image(image), start(0), width(image->width), height(image->height), orByte(255), xorByte(0)
{
}

IMAGE_CANVAS::IMAGE_CANVAS(GRAY_IMAGE* image, int left, int top, int right, int bottom)
    : image(image),
      start(static_cast<std::ptrdiff_t>(left) + static_cast<std::ptrdiff_t>(top) * image->width),
      width(right - left + 1),
      height(bottom - top + 1),
      orByte(255),
      xorByte(0)
{
}

IMAGE_CANVAS::IMAGE_CANVAS(GRAY_IMAGE* image, int width, int height)
    : image(image), start(0), width(width), height(height), orByte(255), xorByte(0)
{
}

IMAGE_CANVAS::IMAGE_CANVAS(const IMAGE_CANVAS& canvas, int left, int top, int right, int bottom)
    : image(canvas.image),
      start(canvas.start + static_cast<std::ptrdiff_t>(top) * canvas.image->width + left),
      width(right - left + 1),
      height(bottom - top + 1),
      orByte(255),
      xorByte(0)
{
}

IMAGE_CANVAS::~IMAGE_CANVAS() = default;

unsigned char* IMAGE_CANVAS::row(int y) const
{
    return image->pixels() + start + static_cast<std::ptrdiff_t>(y) * image->width;
}

void IMAGE_CANVAS::setColor(int value, int mode)
{
    const auto v = static_cast<unsigned char>(value);
    const auto notV = static_cast<unsigned char>(~v);
    switch (mode) {
    case CANVAS_SET:
        orByte = 255;
        xorByte = notV;
        break;
    case CANVAS_OR:
        orByte = v;
        xorByte = 0;
        break;
    case CANVAS_AND:
        orByte = notV;
        xorByte = notV;
        break;
    case CANVAS_XOR:
        orByte = 0;
        xorByte = v;
        break;
    default:
        orByte = 0;
        xorByte = 0;
        break;
    }
}

void IMAGE_CANVAS::fill(int value)
{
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
    WalkLine(x0, y0, x1, y1, width, height, [this](int x, int y) {
        unsigned char* p = row(y) + x;
        *p = combine(*p);
    });
}

void IMAGE_CANVAS::dottedLine(int x0, int y0, int x1, int y1)
{
    int64_t run = 0;
    WalkLine(x0, y0, x1, y1, width, height, [&run](int, int) { ++run; });
    int64_t left = run;  // pixels from this one to the far end, itself included
    WalkLine(x0, y0, x1, y1, width, height, [this, &left](int x, int y) {
        if (left % 4 == 0) {
            unsigned char* p = row(y) + x;
            *p = combine(*p);
        }
        --left;
    });
}

void IMAGE_CANVAS::fillRect(int left, int top, int right, int bottom)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width - 1);
    bottom = std::min(bottom, height - 1);
    if (right < left || bottom < top)
        return;
    for (int y = top; y <= bottom; ++y) {
        unsigned char* p = row(y);
        for (int x = left; x <= right; ++x)
            p[x] = combine(p[x]);
    }
}

void IMAGE_CANVAS::text(int, int, const char*, const FontMetrics*, int)
{
}

void IMAGE_CANVAS::lineReal(double x0, double y0, double x1, double y1)
{
    line(TruncateToInt(x0), TruncateToInt(y0), TruncateToInt(x1), TruncateToInt(y1));
}

void IMAGE_CANVAS::dottedLineReal(double x0, double y0, double x1, double y1)
{
    dottedLine(TruncateToInt(x0), TruncateToInt(y0), TruncateToInt(x1), TruncateToInt(y1));
}

void IMAGE_CANVAS::copyRect(int x, int y, const IMAGE_CANVAS& source, int sourceX, int sourceY, int width,
                            int height)
{
    if (width <= 0)
        return;
    for (int r = 0; r < height; ++r)
        std::memmove(row(y + r) + x, source.row(sourceY + r) + sourceX, static_cast<size_t>(width));
}

void IMAGE_CANVAS::copyRectTranslated(int x, int y, const IMAGE_CANVAS& source, int sourceX, int sourceY,
                                      int width, int height, const unsigned char* table)
{
    for (int r = 0; r < height; ++r)
        TranslateBytes(row(y + r) + x, source.row(sourceY + r) + sourceX, width, table);
}

void IMAGE_CANVAS::putBlock(int x, int y, const unsigned char* pixels, int blockWidth, int blockHeight)
{
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(x) + blockWidth, width);
    const int64_t y1 = std::min<int64_t>(static_cast<int64_t>(y) + blockHeight, height);
    if (x1 <= x0 || y1 <= y0)
        return;
    for (int r = y0; r < y1; ++r) {
        const unsigned char* from = pixels + static_cast<std::ptrdiff_t>(r - y) * blockWidth + (x0 - x);
        std::memcpy(row(r) + x0, from, static_cast<size_t>(x1 - x0));
    }
}

void TranslateBytes(unsigned char* dst, const unsigned char* src, int count, const unsigned char* table)
{
    for (int i = 0; i < count; ++i)
        dst[i] = table[src[i]];
}
