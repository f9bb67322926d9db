#pragma once
// The pixel walks shared by the canvases: the pixels of a line and of a
// text that fall inside a w x h area, each handed to a plot function.

#include "mainlib/EngineFonts.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace canvas_kernels {

inline int64_t CeilDiv(__int128 a, int64_t b)  // b > 0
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


// Of the run of line pixels inside the area, the first and those whose
// count to the far end of the run (itself included) is a multiple of four.
template <class Plot>
void WalkDottedLine(int x0, int y0, int x1, int y1, int w, int h, Plot&& plot)
{
    int64_t run = 0;
    WalkLine(x0, y0, x1, y1, w, h, [&run](int, int) { ++run; });
    int64_t left = run;
    WalkLine(x0, y0, x1, y1, w, h, [&left, run, &plot](int x, int y) {
        if (left == run || left % 4 == 0)
            plot(x, y);
        --left;
    });
}

// The set glyph pixels of a text whose first glyph's top-left corner is at
// (x, y), inside [0, w) x [0, h); after each character x grows by its
// advance. A null font is the default font.
template <class Plot>
void WalkText(int x, int y, const char* text, const FontMetrics* font, int w, int h, Plot&& plot)
{
    if (!text)
        return;
    if (!font)
        font = GetDefaultFont();
    if (!font)
        return;
    int64_t gx = x;
    for (const char ch : EngineTextBytes(text)) {
        const auto c = static_cast<unsigned char>(ch);
        const GLYPH_MASK glyph = font->getGlyph(c);
        if (gx >= w)
            break;
        for (int r = 0; r < glyph.height; ++r) {
            const int64_t py = static_cast<int64_t>(y) + r;
            if (py < 0 || py >= h)
                continue;
            for (int col = 0; col < glyph.width; ++col) {
                const int64_t px = gx + col;
                if (px >= 0 && px < w && FontMetrics::glyphPixel(glyph, col, r))
                    plot(static_cast<int>(px), static_cast<int>(py));
            }
        }
        gx += font->charWidth(c);
    }
}

}  // namespace canvas_kernels

using canvas_kernels::WalkDottedLine;
using canvas_kernels::WalkLine;
using canvas_kernels::WalkText;
