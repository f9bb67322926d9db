#pragma once
// Straight lines fitted to plane points under three error measures: least
// absolute distances (exact: the optimum passes through two of the points,
// found by moving a pivot from point to point), least squares (the
// principal axes) and least maximum distance (the centre line of the
// narrowest strip holding the points). Also the key-index record that the
// absolute-distance fit sorts, its array with inline room and its sort.

#include "Geometry/base/Arrays.h"
#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/base/SmallArray.h"
#include "devoru/Devoru.h"

// normal | p + offset = 0 on the line, normal of unit length. When valid
// is false the other members carry no meaning.
struct LINE2_FIT {
    DEVORU2 normal{1, 0};
    double offset = 0;
    bool valid = false;
};

struct KEY_INDEX {
    double key;
    int index;
};

// Key-index records with inline room for 64: counts up to 64 use the room
// inside the object, larger ones a heap block. reset keeps no contents.
class KEY_INDEX_ARRAY : public SMALL_ARRAY<KEY_INDEX, 64> {
public:
    explicit KEY_INDEX_ARRAY(int n = 0) { resize(n); }
    void reset(int n) { resize(n); }
};

// Insertion sort, larger keys first; equal keys keep their order. Returns
// (records, n).
ARRAY_VIEW<KEY_INDEX> SortKeyIndexDescending(KEY_INDEX* records, int n);

// The least-distance search: the pivot moves from point to point, each pass
// taking the partner whose line through the pivot has the least sum of
// (weighted) distances, until no partner improves or the partner is the
// previous pivot. The answer is the last line taken: the unit direction from
// points[first] towards points[second] (turned to y >= 0 where the search
// sorts by slope) and the two indices. found is false for fewer than two
// points or all points equal; settled is false when the search ran out of
// its n + 1 passes.
struct L1_LINE_PAIR {
    DEVORU2 direction{1, 0};
    int first = -1;
    int second = -1;
    bool found = false;
    bool settled = false;

    void set(const DEVORU2& u, int a, int b)
    {
        direction = u;
        first = a;
        second = b;
        found = true;
    }
};
L1_LINE_PAIR SearchLine2L1(const DEVORU2* points, int n, const double* weights);

// Least sum of distances (weighted: of weight times distance). Fewer than
// two points, or all points equal, give an invalid fit.
LINE2_FIT FitLine2L1(const DEVORU2* points, int n);
LINE2_FIT FitLine2L1Weighted(const DEVORU2* points, int n, const double* weights);

// Least squares: the line through the centroid along the direction of
// greatest spread; invalid for fewer than two points and when the centroid
// is.
LINE2_FIT FitLine2ToPoints(const DEVORU2* points, int n);
LINE2_FIT FitLine2ToWeightedPoints(const DEVORU2* points, int n, const double* weights);
LINE2_FIT FitLine2ToSegments(const SEGMENT2* segments, int n);
// The total-least-squares line of the points: FitLine2ToPoints.
inline LINE2_FIT FitLineTLS(const DEVORU2* points, int n)
{
    return FitLine2ToPoints(points, n);
}
// FitLineTLS of the first m points, m starting at n and dropping the last
// point while the RMS distance is at least tolerance and m > 3; a fit of 3
// points is kept whatever its residual. Answers m (0 with an invalid fit).
int FitLineShrinking(LINE2_FIT& fit, const DEVORU2* points, int n, double tolerance);

// Least maximum distance: midway across the narrowest strip of the convex
// hull; invalid when the hull has fewer than two points.
LINE2_FIT FitLine2Minimax(const DEVORU2* points, int n);
