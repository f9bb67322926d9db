#pragma once
// Measures of point sets and convex bodies: bounding box, extent along a
// direction, minimum width of a convex face set, volumes of simple solids
// and free-function forms of the face-set measures.

#include "Geometry/base/Face.h"

// Axis-aligned box; valid is false (corners meaningless) for no points.
struct BOX3 {
    DEVORU min{0, 0, 0};
    DEVORU max{0, 0, 0};
    bool valid = false;
};

BOX3 BoundingBox3(const DEVORU* points, int n);

// max - min of p | direction over the points, with the index of a point of
// each extreme (the first one found on ties). No points: 0, indices
// untouched.
double ExtentAlongDirection(const ARRAY_VIEW<DEVORU>& points, const DEVORU& direction, int& minIndex,
                            int& maxIndex);

// The unit direction of least width of a linked convex face set, over its
// face normals and the directions across pairs of edges, with the smallest
// and largest p | direction of its points (the width is high - low). False,
// nothing written, for a set without faces or points.
bool FaceSetMinWidth(const FACE_SET& set, DEVORU& direction, double& low, double& high);

double SphereVolume(double radius);
// Semi-axes.
double EllipsoidVolume(const DEVORU& semiAxes);
// Half sizes.
double BoxVolume(const DEVORU& halfSizes);
double CylinderVolume(double radius, double halfHeight);
// Two cones of height halfHeight on one base.
double DoubleConeVolume(double radius, double halfHeight);

double FaceSetVolume(const FACE_SET& set);
double FaceArea(const FACE& face, const DEVORU* points);
double FaceSetArea(const FACE_SET& set);
FACE_CENTROID FaceCentroidInSet(int face, const FACE_SET& set);
FACE_CENTROID FaceCentroid(const FACE& face, const DEVORU* points, int pointCount);
FACE_CENTROID FaceSetCentroid(const FACE_SET& set);
