#pragma once
// The photo conversion chain: edge operators, sharpening, Laplacians, a
// user 3 x 3 kernel, binarisation, segmentation, frequency-domain filters
// and the geometric correction of the current zoom, run in list order over
// a photo image. Each stage writes one 32-bit integer per pixel; the next
// reads them; the last is clamped to 0 .. 255 and stored as the image's
// pixels.

#include "KavemApi.h"

#include <cstdint>
#include <vector>

class DISTORTION_MAP;
class OBJECT;

// Conversion kinds (the wizard shows them by these names).
enum : int {
    CONVERT_LIFE = 1,          // "Life"
    CONVERT_SOBEL3 = 2,        // "Sobel 3"
    CONVERT_SOBEL5 = 3,        // "Sobel 5"
    CONVERT_SOBEL5B = 4,       // "Sobel 5'"
    CONVERT_MONO = 5,          // "Mono"
    CONVERT_HFF1 = 6,          // "HFF 1:"
    CONVERT_HFF2 = 7,          // "HFF 2:"
    CONVERT_HFF6 = 8,          // "HFF 6:"
    CONVERT_LAPLACE1 = 9,      // "La Plase 1:"
    CONVERT_LAPLACE2 = 10,     // "La Plase 2:"
    CONVERT_LAPLACE6 = 11,     // "La Plase 6:"
    CONVERT_USER = 12,         // "User"
    CONVERT_SEGMENTATION = 13, // "Segmentation"
    CONVERT_FOURIER_FILTER = 14,   // "F#MF"
    CONVERT_FOURIER = 15,          // "Fourier"
    CONVERT_FOURIER_INVERSE = 16,  // "Fourier#"
    CONVERT_FAST_FOURIER = 17,     // "Fast fourier"
    CONVERT_TRANSFORM = 18,     // "2D Transform"
    CONVERT_COMPENSATION = 19,  // "2D Compensation"
};

struct VIEW_CHANNEL {
    int32_t kind;
    int32_t flags;  // bit 0: enabled
};

// A list of conversions: two option flags and the entries in order.
class KAVEM_API ViewChannelTable {
public:
    // Five entries of kinds 1 to 5, all disabled.
    ViewChannelTable();

    bool anyEnabled() const;

    uint32_t options[2];
    std::vector<VIEW_CHANNEL> entries;
};

// The "User" kernel, row by row (nw, n, ne, w, c, e, sw, s, se), and its
// scale.
KAVEM_API extern int32_t UserConversionKernel[9];
KAVEM_API extern double UserConversionScale;
// "Mono" over integers: the level above which a pixel is set (1 .. 1000).
KAVEM_API extern int32_t MonoConversionThreshold;

// The input of one stage.
struct CONVERSION_STAGE {
    int32_t isInteger;  // 0: the photo's bytes; 1: a previous stage's integers
    const void* input;
    int32_t width;
    int32_t height;
    DISTORTION_MAP* transform;  // kinds 18 and 19; null: none
    int32_t originX;            // the image's top-left corner in the camera frame
    int32_t originY;
};

// Runs the enabled entries of the list over a PHOTO_IMAGE or over a PHOTO
// (the whole camera frame). Other objects are left alone.
KAVEM_API void ConvertPhotoImage(OBJECT* image, const ViewChannelTable& list);
// One conversion of the stage into output (width x height integers).
// Pixels outside the kind's box are not written. "Segmentation" grows
// regions with the segmentation settings (SegmentationDelta,
// SegmentationKoef) over the levels 0 .. 1255; the frequency-domain kinds
// work on the largest power-of-two square of the first photo frame and
// print their steps.
KAVEM_API void ConvertStage(int32_t* output, const CONVERSION_STAGE& stage, int kind, int width, int height);
// One conversion over a buffer of integers (the stage of the defect finder).
KAVEM_API void ConvertIntBuffer(int32_t* output, const int32_t* input, int kind, int width, int height, int originX,
                                int originY);

struct PIXEL_BOX {
    int left;
    int top;
    int right;   // inclusive
    int bottom;  // inclusive
};

typedef int32_t (*PIXEL_RULE)(const CONVERSION_STAGE& stage, int x, int y);
// output[y * width + x] = rule(stage, x, y) over the box, row by row.
KAVEM_API void ForEachBoxPixel(int32_t* output, const PIXEL_BOX& box, int width, PIXEL_RULE rule,
                               const CONVERSION_STAGE& stage);
