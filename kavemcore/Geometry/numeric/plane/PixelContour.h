#pragma once
// Points, marks, area and centroid of a pixel contour: integer points with
// an optional block of sub-pixel fractions that also carries one mark bit
// per point.
//
// The block: bytes 0-3 its total length L (little-endian), byte 4 the bits
// per fraction s (low 5 bits), fraction bytes from byte 5 on. When L is
// 2 count + 5, bytes 5 + 2i and 6 + 2i are the unsigned x and y fractions
// of point i; otherwise byte 5 + i belongs to point i: its low s bits e are
// the fraction of y when bit 7 is set, else of x, counting as e - 2^s when
// 2e >= 2^s; bit 6 is the point's mark (byte 5 + i in both forms).
//
// A block is used only when it is whole: L within the bytes held, L equal
// to 2 count + 5 with s <= 8, or at least count + 5 with s <= 6 (bits 6 and
// 7 being flags). Any other block counts as absent.

#include <cstdint>

// A photo pixel position as contours keep it.
struct PIXEL_POINT {
    int16_t x, y;
};

// A view of a contour's fields; it owns nothing.
struct PIXEL_CONTOUR {
    int count = 0;
    const PIXEL_POINT* points = nullptr;
    // The fraction block, or null, and the bytes held there.
    uint8_t* fractions = nullptr;
    uint32_t fractionBytes = 0;

    // True when the contour's fraction block is whole and used.
    static bool hasBlock(const PIXEL_CONTOUR* contour);
    // The bits per fraction of a whole block; 0 for a null contour or
    // without one.
    static int fractionBits(const PIXEL_CONTOUR* contour);
    // 0 for a null contour or i outside 0 .. count - 1 (x, y untouched);
    // else 1 with the point and its fraction.
    static int point(const PIXEL_CONTOUR* contour, int i, double& x, double& y);
    // The same point as integers in units of 1 / fixedScale pixel.
    static int fixedPoint(const PIXEL_CONTOUR* contour, int i, int64_t& x, int64_t& y);
    // 2^bits of a whole block, else 1; 1 for a null contour.
    static int64_t fixedScale(const PIXEL_CONTOUR* contour);
    // 0 for a null contour, i out of range or no block; else 1 with bit 6 of
    // byte 5 + i (0 or 1) in mark.
    static int getMark(const PIXEL_CONTOUR* contour, int i, int& mark);
    // The same refusals; else sets (flag != 0) or clears the mark, 1.
    static int setMark(const PIXEL_CONTOUR* contour, int i, int flag);
    // Clears every mark and answers count; 0 for a null contour or no block.
    static int clearMarks(const PIXEL_CONTOUR* contour);
    // The signed area (positive counter-clockwise) and the centroid of the
    // closed polygon of the refined points. A zero area leaves the
    // centroid as the unnormalised moment sums; a null contour gives
    // zeros.
    static void areaAndCentroid(double& area, double& centroidX, double& centroidY, const PIXEL_CONTOUR* contour);
};

// The points from points[start] on, within count, each differing from the
// one before by at most 1 in x and in y: their number, 0 when start lies
// outside 0 .. count - 1.
int ConnectedRunLength(int start, int count, const PIXEL_POINT* points);

// A pixel window with inclusive bounds x0 <= x <= x1, y0 <= y <= y1.
struct PIXEL_WINDOW {
    int x0, y0, x1, y1;
};

// The run's points inside the window, in order, leaving out points whose
// flag has bit 0x40 (flags may be null); the first and the last point
// written move onto the window edge nearest to them (x0, x1, y0, y1 first
// on ties). out holds count points; answers the number written.
int ClipRunToWindow(const PIXEL_POINT* run, int count, const uint8_t* flags, PIXEL_POINT* out,
                    const PIXEL_WINDOW& window);
