#pragma once
// Selection of contour objects by height levels: a level fraction f of a
// contour series becomes an image row between the lowest and the highest
// row of the series' first contour, and the contours that reach that row
// are selected.

#include "KavemApi.h"

#include <vector>

class CONTOUR;
class OBJECT;

// The row trunc(rmax (1 - f) + rmin f), clamped to [rmin, rmax], where rmin
// and rmax are the contour's smallest and largest point row; false (row
// untouched) for a contour without points.
KAVEM_API bool ContourLevelRow(const CONTOUR& contour, double f, int* row);

// For the series' first contour (non-contours are skipped): each of the n
// level fractions becomes its row; every contour of the series with a
// point within eps rows of one of those rows is appended to selected,
// once, in series order. rows, when given, receives the rows. Nothing for
// an empty series, n <= 0 or a first contour without points. reserved is
// not used (0).
KAVEM_API void SelectContoursByLevels(const std::vector<OBJECT*>& series, double eps, int reserved, int n,
                                      const double* levels, std::vector<OBJECT*>& selected,
                                      std::vector<int>* rows = nullptr);
