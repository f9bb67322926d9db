#pragma once
// The horizontal extent of a pixel contour on one photo row.

#include "Geometry/numeric/plane/PixelContour.h"

// The leftmost and rightmost refined x (PIXEL_CONTOUR::point) of the
// points whose integer y equals row; false, outputs untouched, when no
// point lies on the row.
bool PriceTableRangeX(double& left, double& right, const PIXEL_CONTOUR* contour, int row);
