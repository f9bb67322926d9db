#pragma once
// The holder of the camera's distortion correction in use: every picture
// point passes through it. Maps work in 1/16 pixel; the holder's points are
// pixels. An empty holder leaves points as they are.

#include "Geometry/DistortionMap.h"

#include <cstddef>
#include <memory>

// Pixel point (x, y) through the map's forward (transform) or inverse
// (untransform) mapping, in place; unchanged for a null map.
void TransformPhotoPoint(DISTORTION_MAP* map, double& x, double& y);
void UntransformPhotoPoint(DISTORTION_MAP* map, double& x, double& y);

class PhotoTransformRef {
public:
    // Takes the map over (null: empty).
    explicit PhotoTransformRef(DISTORTION_MAP* map = nullptr) : map_(map) {}
    PhotoTransformRef(const PhotoTransformRef&) = delete;
    PhotoTransformRef& operator=(const PhotoTransformRef&) = delete;

    void transformPoint(double& x, double& y) const { TransformPhotoPoint(map_.get(), x, y); }
    void untransformPoint(double& x, double& y) const { UntransformPhotoPoint(map_.get(), x, y); }
    // Destroys the map; the holder is empty.
    void reset();
    // Bytes of the parameter record: the map's, 8 when empty.
    int parameterSize() const;
    // The map's record; when empty the single double -1.0.
    void getParameters(double* record) const;
    DISTORTION_MAP* map() const { return map_.get(); }
    // Hands the map over; the holder is empty.
    DISTORTION_MAP* release() { return map_.release(); }

private:
    std::unique_ptr<DISTORTION_MAP> map_;
};

// A new holder made from a parameter record of bytes bytes: kinds 0 .. 3
// get their map, handed the record (its answer ignored); kind -1 an empty
// holder. Null for an unknown or non-finite kind or a record shorter than
// its kind's.
PhotoTransformRef* MakePhotoTransformRef(const double* record, size_t bytes);
PhotoTransformRef* MakeEmptyPhotoTransformRef();
// Destroys the holder and its map; null is ignored.
void DeletePhotoTransformRef(PhotoTransformRef* holder);
