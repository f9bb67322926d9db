#pragma once
// Closed-form intersections of planes. Each answers a record with a valid
// flag instead of failing.

#include "devoru/Devoru.h"

// A point; when valid is false the point carries no meaning.
struct POINT_RESULT {
    DEVORU point{0, 0, 0};
    bool valid = false;
};

// The common point of three planes (n_i | x = -d_i, pivoting on the largest
// coefficient); invalid when the system is singular.
POINT_RESULT PlanesIntersectionPoint(const PLANE& a, const PLANE& b, const PLANE& c);
