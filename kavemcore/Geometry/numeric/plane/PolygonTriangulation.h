#pragma once
// Triangulation of simple plane polygons and their split into convex pieces.
//
// A polygon is n DEVORU2 vertices, vertex i joined to i + 1 and the last to
// the first; counter-clockwise is positive. Two triangulators optimise a
// triangle weight under a combiner: ear clipping followed by greedy edge
// flips, and an exact dynamic programme over all triangulations. Degenerate
// rings (repeated or collinear vertices, self-intersections) still give
// n - 2 triangles through the ear clipper's fallbacks;
// TriangulationIsPositive tells such rings apart. Scratch memory is freed on
// every path, also when a weight throws.

#include "Geometry/base/List.h"
#include "Geometry/base/GrowableArray.h"
#include "devoru/Devoru.h"

#include <cstdint>

// weight(i, j, k) of the triangle of three vertex indices of the polygon
// the object was built over.
class TRIANGLE_WEIGHT {
public:
    virtual double weight(int i, int j, int k) const = 0;

protected:
    ~TRIANGLE_WEIGHT() = default;
};

class WEIGHT_COMBINER {
public:
    virtual double combine(double a, double b) const = 0;

protected:
    ~WEIGHT_COMBINER() = default;
};

// Twice the signed area, positive for counter-clockwise:
// (xi - xk)(yj - yi) - (yi - yk)(xj - xi).
class TriangleDoubleArea final : public TRIANGLE_WEIGHT {
public:
    explicit TriangleDoubleArea(const DEVORU2* points) : p_(points) {}
    double weight(int i, int j, int k) const override;

private:
    const DEVORU2* p_;
};

// Twice the signed area over the sum of the squared sides; 0 when that sum
// is not positive.
class TriangleShapeRatio final : public TRIANGLE_WEIGHT {
public:
    explicit TriangleShapeRatio(const DEVORU2* points) : p_(points) {}
    double weight(int i, int j, int k) const override;

private:
    const DEVORU2* p_;
};

// The signed tangent of the corner whose two sides (pointing away from it)
// have the largest dot product d (the first such corner of i, j, k): twice
// the signed area over d. 0 when no corner has d > 0.
class TriangleCornerTangent final : public TRIANGLE_WEIGHT {
public:
    explicit TriangleCornerTangent(const DEVORU2* points) : p_(points) {}
    double weight(int i, int j, int k) const override;

private:
    const DEVORU2* p_;
};

// The arc tangent of TriangleCornerTangent: that corner's signed angle.
class TriangleCornerAngle final : public TRIANGLE_WEIGHT {
public:
    explicit TriangleCornerAngle(const DEVORU2* points) : tangent_(points) {}
    double weight(int i, int j, int k) const override;

private:
    TriangleCornerTangent tangent_;
};

// a when a < b, else b.
class CombineMin final : public WEIGHT_COMBINER {
public:
    double combine(double a, double b) const override { return a < b ? a : b; }
};

// a + b when both are positive, else the smaller as CombineMin.
class CombinePositiveSum final : public WEIGHT_COMBINER {
public:
    double combine(double a, double b) const override
    {
        if (a > 0 && b > 0)
            return a + b;
        return a < b ? a : b;
    }
};

// One side of a triangle: triangles are cycles of three half-edges, and
// half-edge e runs from origin to the origin of next. twin is the opposite
// half-edge, or the marker m (the number of half-edges) on the boundary.
struct HALF_EDGE {
    int32_t next;
    int32_t twin;
    int32_t origin;
    int32_t spare;
};

// Polygons of more corners give nothing (their half-edge numbers would not
// fit the 32-bit fields with room for the flip pass's visit marks).
constexpr int MAX_TRIANGULATED_CORNERS = INT32_MAX / 6;

// Ear clipping into 3n - 6 half-edges (triangle t owns 3t, 3t + 1, 3t + 2)
// and returns that number m; 0 for n <= 2, writing nothing. Where an edge is
// shared, the half-edge of the later triangle holds the twin and the earlier
// one keeps the marker.
int EarClipTriangulate(const DEVORU2* points, int n, HALF_EDGE* halfEdges);

// Flips interior edges while the combined weight of the two triangles at an
// edge grows. Does nothing when m < 6 or m is no multiple of 3.
void ImproveTriangulationByFlips(const TRIANGLE_WEIGHT& weight, const WEIGHT_COMBINER& combiner, HALF_EDGE* halfEdges,
                                 int m);

// Ear clipping and flips; the n - 2 triangles replace the output's contents
// (empty for n <= 2), in the order of their lowest half-edge, each starting
// there, with the polygon's orientation.
TRIPLE_BUFFER& TriangulateByFlips(const TRIANGLE_WEIGHT& weight, const WEIGHT_COMBINER& combiner, const DEVORU2* points,
                                  int n, TRIPLE_BUFFER& triangles);

// The exact optimum (largest combined weight) over all triangulations of
// the n-gon by dynamic programming in O(n^3) time and O(n^2) memory; ties
// keep the smaller split. The weight carries the points. The output's
// contents are replaced (empty for n <= 2); left sub-chains come first.
TRIPLE_BUFFER& TriangulateOptimal(const TRIANGLE_WEIGHT& weight, const WEIGHT_COMBINER& combiner, int n,
                                  TRIPLE_BUFFER& triangles);

// True when ear clipping with flips under weight and CombineMin leaves only
// triangles of weight > 0; false for n <= 2.
bool TriangulationIsPositive(const TRIANGLE_WEIGHT& weight, const DEVORU2* points, int n);

// Splits the polygon into convex pieces by removing the diagonals of a
// triangulation whose both merged corners still turn left or run straight.
// pieces is a LIST of LISTs; each piece becomes a list of items holding a
// vertex index as key, counter-clockwise from its lowest vertex. n <= 3
// gives exactly one piece of the vertices 0 .. n - 1 (the first piece
// already in pieces is reused, the others deleted).
void ConvexDecomposePolygon(const DEVORU2* points, int n, LIST& pieces);

// The fixed combinations.
TRIPLE_BUFFER& TriangulateMaxMinArea(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles);
TRIPLE_BUFFER& TriangulateMaxMinShape(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles);
TRIPLE_BUFFER& TriangulateMaxShapeSum(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles);
TRIPLE_BUFFER& TriangulateMaxMinCornerTangent(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles);
TRIPLE_BUFFER& TriangulateMaxCornerAngleSum(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles);
TRIPLE_BUFFER& OptimalTriangulationMaxMinArea(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles);
TRIPLE_BUFFER& OptimalTriangulationMaxMinShape(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles);
TRIPLE_BUFFER& OptimalTriangulationMaxShapeSum(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles);
TRIPLE_BUFFER& OptimalTriangulationMaxMinCornerTangent(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles);
TRIPLE_BUFFER& OptimalTriangulationMaxCornerAngleSum(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles);
bool IsPolygonPositiveByArea(const DEVORU2* points, int n);
bool IsPolygonPositiveByShape(const DEVORU2* points, int n);
bool IsPolygonPositiveByCornerTangent(const DEVORU2* points, int n);

// The polygon's triangles as edge lines (threeangulation), leaving out
// those with an edge shorter than 1e-8; out has room for n - 2. Answers
// how many were written (0 for n < 3).
int TriangulatePolygon(const DEVORU2* points, int n, TRIANGLE2* out);
// 1 when p lies in one of the triangles (every line value at most 1e-8),
// which then moves to the front (the others keep their order); else 0.
int PointInTriangles(TRIANGLE2* triangles, int count, const DEVORU2& p);
