#pragma once
// The placement of one model onto another found by the model matching
// solver, as a unit quaternion and a shift.

#include "KavemApi.h"

class FACE_SET;

// out: w, x, y, z of the rotation, then the shift, of the placement that
// lays first onto second (a point of second = R p + shift for a point p of
// first). False, out untouched, when a model is empty or the solver finds
// no placement.
KAVEM_API bool MatchModels(const FACE_SET& first, const FACE_SET& second, double out[7]);
