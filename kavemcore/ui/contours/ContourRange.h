#pragma once
// The extent of a pixel contour on one photo row or column.

#include "Geometry/numeric/plane/PixelContour.h"

// The smallest and largest refined x (PIXEL_CONTOUR::point) of the points
// whose integer y equals row; false, outputs untouched, when no point lies
// on the row.
bool ContourRowRange(double& low, double& high, const PIXEL_CONTOUR* contour, int row);
// The same for the refined y of the points whose integer x equals column.
bool ContourColumnRange(double& low, double& high, const PIXEL_CONTOUR* contour, int column);
