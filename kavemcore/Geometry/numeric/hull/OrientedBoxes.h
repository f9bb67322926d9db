#pragma once
// Oriented solids round a point set or a convex hull: the enclosing
// cylinder closed by two caps, and the boxes of least volume and of least
// surface round a convex hull. The boxes try every hull face as a box face
// and every admissible pair of hull edges as lying on opposite box faces,
// each direction reduced to the calipers rectangle of the projection.

#include "Geometry/base/Face.h"
#include "Geometry/numeric/SpacePrimitives.h"
#include "Geometry/numeric/plane/CalipersRectangle.h"

// A rotationally symmetric solid: size1 is the radius, size2 the half
// length (height); the orientation turns (0, 0, 1) onto its axis.
struct PLACED_SHAPE {
    double size1 = 0, size2 = 0;
    SPIN orientation = SPIN().setIdentity();
    DEVORU centre{0, 0, 0};
    bool valid = false;
};

// Half the surface of the box of the rectangle and the extent depth:
// (w + h) depth + w h.
class BOX_SURFACE_COST : public RECTANGLE_COST {
public:
    double depth = 0;
    double cost(double width, double height) const override { return (width + height) * depth + width * height; }
};

// The minimal enclosing cylinder closed at the extremes of the points
// along its axis; invalid (identity) when there is no cylinder.
PLACED_SHAPE EnclosingCylinderSegment(const DEVORU* points, int count);

// The least-volume (least-surface) box round a convex hull built by
// ConvexHullFaces: axes (the rotation's images of x, y, z) a right-handed
// frame, the third being the box direction. Invalid (identity) for fewer
// than four faces or vertices.
ORIENTED_BODY MinimalVolumeBox(const FACE_SET& hull);
ORIENTED_BODY MinimalSurfaceBox(const FACE_SET& hull);
