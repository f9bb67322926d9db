#pragma once
// Grey pictures turned or mirrored through a nearest-pixel affine map, and
// the 16-bit accumulator that averages several camera photos.

#include "KavemApi.h"
#include "Photo/PHTRANSF/ScaleKernels.h"
#include "glue_vc/ByteBuffer.h"

#include <cstdint>

class GRAY_IMAGE;
class PHOTO;

// Fills every pixel of destination from source through the map
// (ResampleAffine); a picture without pixels is left alone.
KAVEM_API void TransformImage(GRAY_IMAGE* destination, const GRAY_IMAGE* source, const PIXEL_AFFINE_MAP& map);
// The source turned by angle (radians) about its centre.
KAVEM_API void RotateImage(GRAY_IMAGE* destination, const GRAY_IMAGE* source, double angle);
// The source mirrored across the line through (x1, y1) and (x2, y2); two
// equal points give a picture of 0.
KAVEM_API void ReflectImage(GRAY_IMAGE* destination, const GRAY_IMAGE* source, double x1, double y1, double x2,
                            double y2);

// One 16-bit sum per pixel of a 512 x 512 photo.
class KAVEM_API FRAME_ACCUMULATOR : public ByteBuffer {
public:
    FRAME_ACCUMULATOR();
    ~FRAME_ACCUMULATOR() override;

    // Every sum becomes the photo's pixel.
    void set(const PHOTO* photo);
    // Every sum grows by the photo's pixel, wrapping at 65536.
    void add(const PHOTO* photo);
    // Every pixel of the photo becomes the low byte of sum / count. A
    // count below 1 changes nothing.
    void average(PHOTO* photo, int count) const;

    uint16_t* sums() const { return static_cast<uint16_t*>(data); }
};
