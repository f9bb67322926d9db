/*
 * Reads the refined points of a pixel contour, whole pixels plus packed fractions, and works out
 * marks, area, connected runs and window clipping. BlockOf decides from the header bytes whether
 * the fraction block counts and in which form; the methods that need it parse it afresh on each
 * call, so nothing is cached. ScaledPoint turns a point into integers, which point, fixedPoint and
 * areaAndCentroid share. The run functions at the end work on plain pixel points without a block.
 */
#include "Geometry/numeric/plane/PixelContour.h"

#include <cstdlib>

namespace {

enum class BLOCK_FORM {
    NONE,
    ONE_BYTE,
    TWO_BYTE
};

struct BLOCK {
    BLOCK_FORM form = BLOCK_FORM::NONE;
    int bits = 0;
};

BLOCK BlockOf(const PIXEL_CONTOUR& c)
{
    BLOCK block;
    if (!c.fractions || c.fractionBytes < 5 || c.count < 0)
        return block;
    const uint8_t* b = c.fractions;
    const uint32_t length = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
        static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    const int bits = b[4] & 31;
    const int64_t count = c.count;
    if (length > c.fractionBytes)
        return block;
    // With count 3, length 11 means two bytes a point, while 8 means one byte a point. Length 2
    // count + 5 with more than 8 bits gives no block, as the one-byte form is not tried for it.
    if (length == 2 * count + 5) {
        if (bits <= 8)
            block.form = BLOCK_FORM::TWO_BYTE;
    } else if (length >= count + 5 && bits <= 6) {
        block.form = BLOCK_FORM::ONE_BYTE;
    }
    // Filled in even when the form is NONE, so callers must test form before they use bits.
    block.bits = bits;
    return block;
}

// Point i in units of 1 / 2^bits (bits 0 without a block).
void ScaledPoint(const PIXEL_CONTOUR& c, const BLOCK& block, int i, int64_t& X, int64_t& Y)
{
    const int64_t S = block.form == BLOCK_FORM::NONE ? 1 : int64_t{1} << block.bits;
    X = S * c.points[i].x;
    Y = S * c.points[i].y;
    const int64_t mask = S - 1;
    if (block.form == BLOCK_FORM::TWO_BYTE) {
        X += c.fractions[5 + 2 * i] & mask;
        Y += c.fractions[6 + 2 * i] & mask;
    } else if (block.form == BLOCK_FORM::ONE_BYTE) {
        // With 3 bits and y = 10, byte 0x85 has e = 5; as 2 * 5 >= 8 it becomes -3, and bit 7
        // sends it to Y: 80 - 3 = 77, or 9.625 pixels.
        const uint8_t byte = c.fractions[5 + i];
        int64_t e = byte & mask;
        if (2 * e >= S)
            e -= S;
        (byte & 0x80 ? Y : X) += e;
    }
}

bool InRange(const PIXEL_CONTOUR* c, int i) { return c && i >= 0 && i < c->count; }

}  // namespace

bool PIXEL_CONTOUR::hasBlock(const PIXEL_CONTOUR* contour)
{
    return contour && BlockOf(*contour).form != BLOCK_FORM::NONE;
}

int PIXEL_CONTOUR::fractionBits(const PIXEL_CONTOUR* contour)
{
    if (!contour)
        return 0;
    const BLOCK block = BlockOf(*contour);
    return block.form == BLOCK_FORM::NONE ? 0 : block.bits;
}

int PIXEL_CONTOUR::point(const PIXEL_CONTOUR* contour, int i, double& x, double& y)
{
    if (!InRange(contour, i))
        return 0;
    const BLOCK block = BlockOf(*contour);
    int64_t X, Y;
    ScaledPoint(*contour, block, i, X, Y);
    const double S = block.form == BLOCK_FORM::NONE ? 1.0 : static_cast<double>(int64_t{1} << block.bits);
    // Exact in double: with at most 8 bits the integers stay within 2^23, and S is a power of two.
    x = static_cast<double>(X) / S;
    y = static_cast<double>(Y) / S;
    return 1;
}

int PIXEL_CONTOUR::fixedPoint(const PIXEL_CONTOUR* contour, int i, int64_t& x, int64_t& y)
{
    if (!InRange(contour, i))
        return 0;
    ScaledPoint(*contour, BlockOf(*contour), i, x, y);
    return 1;
}

int64_t PIXEL_CONTOUR::fixedScale(const PIXEL_CONTOUR* contour)
{
    if (!contour)
        return 1;
    const BLOCK block = BlockOf(*contour);
    return block.form == BLOCK_FORM::NONE ? 1 : int64_t{1} << block.bits;
}

int PIXEL_CONTOUR::getMark(const PIXEL_CONTOUR* contour, int i, int& mark)
{
    if (!InRange(contour, i) || BlockOf(*contour).form == BLOCK_FORM::NONE)
        return 0;
    mark = contour->fractions[5 + i] >> 6 & 1;
    return 1;
}

int PIXEL_CONTOUR::setMark(const PIXEL_CONTOUR* contour, int i, int flag)
{
    if (!InRange(contour, i) || BlockOf(*contour).form == BLOCK_FORM::NONE)
        return 0;
    uint8_t& byte = contour->fractions[5 + i];
    // In the one-byte form the fraction takes at most bits 0 to 5, so changing bit 6 does not move
    // the point.
    byte = static_cast<uint8_t>(flag ? byte | 0x40 : byte & ~0x40);
    return 1;
}

int PIXEL_CONTOUR::clearMarks(const PIXEL_CONTOUR* contour)
{
    if (!contour || BlockOf(*contour).form == BLOCK_FORM::NONE)
        return 0;
    for (int i = 0; i < contour->count; ++i)
        contour->fractions[5 + i] &= static_cast<uint8_t>(~0x40);
    return contour->count;
}

// Shoelace sums over the scaled integers, starting from the last point so that the ring closes. A2
// is twice the area times S squared, hence the divisors at the end. A unit square with S = 1 gives
// A2 = 2 and Sx = 3, so the area is 1 and the centroid x is 3 / 6 = 0.5.
void PIXEL_CONTOUR::areaAndCentroid(double& area, double& centroidX, double& centroidY, const PIXEL_CONTOUR* contour)
{
    area = centroidX = centroidY = 0;
    if (!contour || contour->count <= 0)
        return;
    const BLOCK block = BlockOf(*contour);
    const double S = block.form == BLOCK_FORM::NONE ? 1.0 : static_cast<double>(int64_t{1} << block.bits);
    double A2 = 0, Sx = 0, Sy = 0;
    int64_t Xp, Yp;
    ScaledPoint(*contour, block, contour->count - 1, Xp, Yp);
    for (int i = 0; i < contour->count; ++i) {
        int64_t X, Y;
        ScaledPoint(*contour, block, i, X, Y);
        const double cross =
            static_cast<double>(Xp) * static_cast<double>(Y) - static_cast<double>(X) * static_cast<double>(Yp);
        A2 += cross;
        Sx += cross * static_cast<double>(X + Xp);
        Sy += cross * static_cast<double>(Y + Yp);
        Xp = X;
        Yp = Y;
    }
    if (A2 == 0) {
        centroidX = Sx;
        centroidY = Sy;
        return;
    }
    centroidX = Sx / (3 * S * A2);
    centroidY = Sy / (3 * S * A2);
    area = A2 / (2 * S * S);
}

int ConnectedRunLength(int start, int count, const PIXEL_POINT* points)
{
    if (!points || start < 0 || start >= count)
        return 0;
    int i = start + 1;
    // The coordinates widen to int before the subtraction, so it cannot overflow. For x = 0, 1, 3
    // at equal y the run from 0 has length 2.
    while (i < count && std::abs(points[i].x - points[i - 1].x) <= 1 && std::abs(points[i].y - points[i - 1].y) <= 1)
        ++i;
    return i - start;
}

namespace {

// p moved onto the window edge nearest to it.
void SnapToPixelWindowEdge(PIXEL_POINT& p, const PIXEL_WINDOW& w)
{
    const int distance[4] = {p.x - w.x0, w.x1 - p.x, p.y - w.y0, w.y1 - p.y};
    int best = 0;
    // p must lie inside the window, so that the distances are not negative and the smallest one
    // marks the nearest edge.
    for (int k = 1; k < 4; ++k)
        if (distance[k] < distance[best])
            best = k;
    if (best < 2)
        p.x = static_cast<int16_t>(best == 0 ? w.x0 : w.x1);
    else
        p.y = static_cast<int16_t>(best == 2 ? w.y0 : w.y1);
}

}  // namespace

int ClipRunToWindow(const PIXEL_POINT* run, int count, const uint8_t* flags, PIXEL_POINT* out,
                    const PIXEL_WINDOW& window)
{
    int written = 0;
    for (int i = 0; run && i < count; ++i) {
        const PIXEL_POINT& p = run[i];
        if ((flags && (flags[i] & 0x40)) || p.x < window.x0 || p.x > window.x1 || p.y < window.y0 || p.y > window.y1)
            continue;
        // written is at most i here, so a point is stored no further on than where it was read.
        out[written++] = p;
    }
    if (written > 0) {
        SnapToPixelWindowEdge(out[0], window);
        // With a single point written, this second snap finds it on an edge already and leaves it
        // there.
        SnapToPixelWindowEdge(out[written - 1], window);
    }
    return written;
}
