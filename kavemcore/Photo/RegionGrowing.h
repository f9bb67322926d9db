#pragma once
// Region growing over an integer image: the pixels of a rectangle whose
// level lies in a window are split into 8-connected regions, each grown
// ring by ring from a seed while a neighbour's level stays within a
// tolerance of the region's running mean. Plain function over callbacks:
// it knows nothing of photos or areas.

#include "KavemApi.h"

#include <cstdint>

// Inclusive corners.
struct REGION_RECT {
    int x0;
    int y0;
    int x1;
    int y1;
};

struct REGION_GROWING_PARAMETERS {
    double tolerance;  // in levels
    int32_t lo;        // the level window
    int32_t hi;
    double weight;  // of the earlier rings in the running mean
};

// The level of the pixel at column x, row y.
typedef int (*REGION_PIXEL_READER)(void* data, int x, int y);
// One finished region: its pixels (valid during the call only), their
// count (at least 1), the mean level in the caller's levels and 1 when a
// pixel lies on the rectangle's border.
typedef void (*REGION_CALLBACK)(void* data, const int* xs, const int* ys, int count, double mean, int border);

// Labels every pixel of the rectangle (0: outside the window; -(v - lo) - 1:
// in the window, not yet in a region; k >= 1: in region k), then grows the
// regions in row-major seed order and hands each to the callback (which may
// be null). labels, indexed [y * rowLength + x], must hold the rectangle;
// when null one of (x1 + 1) x (y1 + 1) is used for the call. A caller's
// buffer with a row length below x1 + 1 is refused: nothing is labelled
// and the callback is not called. The reader is
// called once per pixel of the rectangle.
KAVEM_API void GrowRegions(const REGION_RECT& rect, REGION_PIXEL_READER reader, REGION_CALLBACK callback, void* data,
                           const REGION_GROWING_PARAMETERS& parameters, int32_t* labels, int rowLength);

// The segmentation settings "Segmentaion (delta)" (the tolerance) and
// "Segmentaion (koef)" (the weight).
KAVEM_API extern double SegmentationDelta;
KAVEM_API extern double SegmentationKoef;

// The segmenter of the photo pipeline: GrowRegions with labels of its own.
KAVEM_API void SegmentImage(const REGION_RECT& box, REGION_PIXEL_READER reader, REGION_CALLBACK callback,
                            void* data, const REGION_GROWING_PARAMETERS& parameters);
