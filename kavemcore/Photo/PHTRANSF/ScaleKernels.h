#pragma once
// Scaled copies of a 512 x 512 photo at the sizes of the photo views.
//
// Each kernel reads a 512 x 512 block of contiguous rows and writes output
// width x output height contiguous rows; every output value goes through
// the caller's 256-byte translation table before it is stored.

#include "KavemApi.h"

#include <cstdint>

typedef void (*PHOTO_SCALE_KERNEL)(unsigned char* destination, const unsigned char* source,
                                   const unsigned char* table);

struct PHOTO_SCALE_ENTRY {
    int32_t width;
    int32_t height;
    PHOTO_SCALE_KERNEL kernel;
};

enum : int { PHOTO_SCALE_KERNEL_COUNT = 8 };

// By index: 512 (copy), 768, 256, 384, 128, 192, 1024, 64 pixels square.
KAVEM_API extern const PHOTO_SCALE_ENTRY PhotoScaleKernels[PHOTO_SCALE_KERNEL_COUNT];

// 512 x 512, each pixel as it is.
KAVEM_API void ScalePhotoTo512(unsigned char* destination, const unsigned char* source, const unsigned char* table);
// Each 2 x 2 block a b / c d becomes 3 x 3: the corners, the floored means
// of the edge pairs and of all four in the centre.
KAVEM_API void ScalePhotoTo768(unsigned char* destination, const unsigned char* source, const unsigned char* table);
// Floored means of 2 x 2, 4 x 4 and 8 x 8 blocks.
KAVEM_API void ScalePhotoTo256(unsigned char* destination, const unsigned char* source, const unsigned char* table);
KAVEM_API void ScalePhotoTo128(unsigned char* destination, const unsigned char* source, const unsigned char* table);
KAVEM_API void ScalePhotoTo64(unsigned char* destination, const unsigned char* source, const unsigned char* table);
// Each 4 x 4 (8 x 8) block becomes 3 x 3 pixels weighted by the thirds of
// the source pixels they cover, divided (truncating) by the total weight.
KAVEM_API void ScalePhotoTo384(unsigned char* destination, const unsigned char* source, const unsigned char* table);
KAVEM_API void ScalePhotoTo192(unsigned char* destination, const unsigned char* source, const unsigned char* table);
// Each source pixel becomes a 2 x 2 block.
KAVEM_API void ScalePhotoTo1024(unsigned char* destination, const unsigned char* source, const unsigned char* table);

// Nearest-pixel affine resampling. For destination column j and row i the
// source position is x = xOffset + (i + 1/2) xFromRow + (j + 1/2) xFromColumn,
// y likewise; the pixel at (floor x, floor y) is taken when it lies in the
// source, else 0.
struct PIXEL_AFFINE_MAP {
    double xFromColumn;
    double xFromRow;
    double xOffset;
    double yFromColumn;
    double yFromRow;
    double yOffset;
};

// Fills every destination pixel (rows of destinationWidth bytes, from the
// top), row by row.
KAVEM_API void ResampleAffine(unsigned char* destination, int destinationWidth, int destinationHeight,
                              const unsigned char* source, int sourceWidth, int sourceHeight,
                              const PIXEL_AFFINE_MAP& map);
// The map that turns a source by angle (radians) about its centre onto
// the destination's centre.
KAVEM_API PIXEL_AFFINE_MAP RotationMap(int destinationWidth, int destinationHeight, int sourceWidth,
                                       int sourceHeight, double angle);
// The map that mirrors across the line through (x1, y1) and (x2, y2); for
// two equal points every entry is NaN, which places every pixel outside.
KAVEM_API PIXEL_AFFINE_MAP ReflectionMap(double x1, double y1, double x2, double y2);

// The source turned by angle (radians) about its centre, which lands on
// the destination's centre.
KAVEM_API void RotateBuffer(unsigned char* destination, int destinationWidth, int destinationHeight,
                            const unsigned char* source, int sourceWidth, int sourceHeight, double angle);
// The source mirrored across the line through (x1, y1) and (x2, y2). Two
// equal points define no line: every destination pixel becomes 0.
KAVEM_API void ReflectBuffer(unsigned char* destination, int destinationWidth, int destinationHeight,
                             const unsigned char* source, int sourceWidth, int sourceHeight, double x1, double y1,
                             double x2, double y2);
