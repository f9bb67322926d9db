#pragma once
// The camera rotation from a turning series of caliber photos: at three
// rows the rotation axis's image column from pairs of opposite photos, and
// the angle of the line through the three points against the vertical.

#include "KavemApi.h"

enum : int {
    ROTATION_ROWS = 3,
    ROTATION_LEFT_VALID = 1,
    ROTATION_RIGHT_VALID = 2,
};

struct CAMERA_ROTATION_FIT {
    double columns[ROTATION_ROWS] = {};  // the axis column per row, 0 for a row without samples
    bool rowFound[ROTATION_ROWS] = {};
    double angle = 0;          // degrees
    bool byTwoPoints = false;  // the line fit failed; the first and last row's points used
};

// n photos (even), photo c opposite c + n / 2; left, right and valid hold
// n x 3 entries (photo-major), valid bits ROTATION_LEFT_VALID and
// ROTATION_RIGHT_VALID. A row counts only when a pair gave it samples (its
// axis column half the trimmed mean of left + right of opposite photos);
// false, fit untouched but for the columns, with fewer than two such rows
// or when its points coincide.
KAVEM_API bool CameraRotationFromEdges(int n, const double* left, const double* right, const int* valid,
                                       const double* rows, CAMERA_ROTATION_FIT& fit);
