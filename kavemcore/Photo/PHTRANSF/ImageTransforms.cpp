/*
 * Applies the raw-buffer kernels to picture objects, and averages photos by summing them in 16
 * bits. A series starts with set, which overwrites the old sums, continues with add for each
 * further photo, and ends with average, given the number of photos summed.
 */
#include "Photo/PHTRANSF/ImageTransforms.h"

#include "Photo/PHOTO/Photo.h"
#include "crystal/FrameAccumulation.h"
#include "mainlib/GrayImage.h"

void TransformImage(GRAY_IMAGE* destination, const GRAY_IMAGE* source, const PIXEL_AFFINE_MAP& map)
{
    if (!destination || !source || !destination->pixels() || !source->pixels())
        return;
    ResampleAffine(destination->pixels(), destination->width, destination->height, source->pixels(), source->width,
                   source->height, map);
}

void RotateImage(GRAY_IMAGE* destination, const GRAY_IMAGE* source, double angle)
{
    // Both pointers are checked here because the sizes are read before TransformImage makes its
    // own checks.
    if (destination && source)
        TransformImage(destination, source,
                       RotationMap(destination->width, destination->height, source->width, source->height, angle));
}

void ReflectImage(GRAY_IMAGE* destination, const GRAY_IMAGE* source, double x1, double y1, double x2, double y2)
{
    TransformImage(destination, source, ReflectionMap(x1, y1, x2, y2));
}

FRAME_ACCUMULATOR::FRAME_ACCUMULATOR() : ByteBuffer(PHOTO_BYTES * static_cast<int>(sizeof(uint16_t))) {}

FRAME_ACCUMULATOR::~FRAME_ACCUMULATOR() = default;

void FRAME_ACCUMULATOR::set(const PHOTO* photo)
{
    if (photo && sums())
        CopyFrameTo16(sums(), photo->pixels.get(), PHOTO_SIDE, PHOTO_SIDE);
}

// Up to 257 photos fit without wrapping, since 257 * 255 = 65535.
void FRAME_ACCUMULATOR::add(const PHOTO* photo)
{
    if (photo && sums())
        AddFrameTo16(sums(), photo->pixels.get(), PHOTO_SIDE, PHOTO_SIDE);
}

void FRAME_ACCUMULATOR::average(PHOTO* photo, int count) const
{
    if (photo && sums() && count >= 1)
        Average16ToFrame(sums(), photo->pixels.get(), PHOTO_SIDE, PHOTO_SIDE, static_cast<unsigned>(count));
}
