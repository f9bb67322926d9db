#pragma once
// A photo transformation as the contour code uses it: the camera's
// distortion map when there is one.

#include "Geometry/DistortionMap.h"

class PhotoTransformRef {
public:
    explicit PhotoTransformRef(DISTORTION_MAP* map = nullptr) : map_(map) {}

    // Corrects the photo point in place; unchanged without a map.
    void transformPoint(double& x, double& y) const;
    DISTORTION_MAP* map() const { return map_; }

private:
    DISTORTION_MAP* map_;  // not owned
};
