#pragma once
// The process-wide table of diamond prices per carat that the diamond price
// panel reads: 30 mass classes, each with a grid of colour-group rows by
// defect-group columns (7 x 9 for classes 0-2, 9 x 13 for the others).
// Every class has a built-in grid; a price file replaces the grids of the
// classes it holds. Main thread only.
//
// Price file: text lines. A block begins with a line that starts with
// "[mass]=" (any case) and two masses of one class, then one line per row
// of that class, each with the class's number of integers. Other lines are
// passed over; a block with a short or malformed row is abandoned after
// that row.

#include "KavemApi.h"

#include <cstdint>

constexpr int MASS_CLASS_COUNT = 30;

// The index of the first class bound (0.2, 0.25, 0.3, 0.4, ..., 1.0, then
// steps of 0.25 up to 5.75) greater than the mass; 29 when none is.
KAVEM_API int MassClass(double mass);
// Rows and columns of the class's grid; 0 outside 0..29.
KAVEM_API int PriceGridRows(int massClass);
KAVEM_API int PriceGridColumns(int massClass);
// The price per carat at (row, column) of the class's grid; 0 outside the
// classes or the grid.
KAVEM_API int PriceGridValue(int massClass, int row, int column);
// Replaces the grids of the classes the price file holds (a stored name,
// found in any case). A file that does not open changes nothing.
KAVEM_API void LoadPriceTable(const char* path);
// Bit c is set while class c uses a grid loaded from a file.
KAVEM_API uint32_t LoadedPriceClasses();
// Frees the loaded grids: every class uses its built-in grid again.
KAVEM_API void ResetPriceTable();
