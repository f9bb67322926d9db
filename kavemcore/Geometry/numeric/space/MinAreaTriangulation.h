#pragma once
// Triangulations of least total area for corners in space, which need not
// lie in one plane, by dynamic programming. The weight of a triangle a, b,
// c is |a & b + b & c + c & a|, twice its area.

#include "Geometry/base/Arrays.h"
#include "devoru/Devoru.h"

#include <cstddef>

// Tables of up to this many cells live on the stack; larger ones are taken
// from the heap and freed before return.
constexpr size_t MIN_AREA_STACK_CELLS = 820;
constexpr size_t POLYLINE_STRIP_STACK_CELLS = 1024;

// Cells of the tables of an n-corner polygon: one per chain i .. j with
// j - i >= 2, the chain at (j - 1)(j - 2) / 2 + i.
inline size_t MinAreaTableCells(int n) { return n < 3 ? 0 : size_t(n - 1) * size_t(n - 2) / 2; }

// The vector lanes the table's sums are taken in: the widest the processor
// has, at most fours, or pairs. All give the same table bit for bit.
enum class MIN_AREA_LANES { WIDEST, FOURS, PAIRS };

// Fills cost (least total weight of the chain closed by its chord) and
// split (the corner that the chord's triangle takes) for every chain of the
// closed polygon of n corners; both need MinAreaTableCells(n) entries. Of
// equal minima the smallest split wins.
void MinAreaTriangulationTable(int n, const DEVORU* corners, double* cost, int* split,
                               MIN_AREA_LANES lanes = MIN_AREA_LANES::WIDEST);

// Splits the closed polygon of n corners into n - 2 triangles of least
// total area, written to triangles (room for n - 2), and returns their
// number; 0 for n < 3. Triangles keep the polygon's orientation (i < k < j)
// and come out depth first, the chain towards the lower indices first.
int MinAreaTriangulation(int n, const DEVORU* corners, INDEX_TRIPLE* triangles);

// The strip of least total area between two polylines (closed: between two
// contours, starting and ending at first[0], second[0]). Corners of the
// first curve are numbered 0 .. l - 1, of the second l .. l + m - 1.
// Writes l + m triangles for closed curves and l + m - 2 for open ones to
// triangles and returns that number; 0 when l < 2 or m < 2. Of equal
// totals the step along the first curve wins.
int TriangulateBetweenPolylines(int l, const DEVORU* first, int m, const DEVORU* second, bool closed,
                                INDEX_TRIPLE* triangles);
