#pragma once
// Geometry builders of the brilliant family: the parameter block becomes
// vertex coordinates on a fixed topology. A 32-station outline gives the
// table and girdle points and the outline normals; horizontal levels give
// the table, star, girdle and culet heights; star and lower-girdle tips
// are crossings of lines along the outline normals; last, the girdle
// valley points are fitted so that the girdle facets stay planar.
//
// Coordinates: x along the outline's length, y across, z along the axis
// from the table (negative z) towards the culet (positive z).
//
// Vertex roles shared by the shapes: 0-7 table corners, 8-15 star tips,
// 16-31 upper girdle high points, 32-47 lower girdle high points. The
// brilliant (and the oval and the pear) go on with 48-55 lower-girdle
// tips, 56-71 upper and 72-87 lower valley points and the culet 88; the
// marquise with 48-53 lower-girdle tips, 54-69 upper and 70-85 lower
// valley points and the culet 86. Sides 17-32 are the upper and 33-48 the
// lower girdle facets in every shape.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstdint>

class POLYHEDRON;
class BRILLIANT_BASE_CUT;

enum : int {
    GIRDLE_STATIONS = 32,
    BRILLIANT_VERTEX_COUNT = 89,
    BRILLIANT_SIDE_COUNT = 89,
    MARQUISE_VERTEX_COUNT = 87,
};

// The outline of a shape at its 32 stations: table point, girdle point
// (the same for the upper and the lower girdle edge) and outline normal
// (not of unit length). Lines are devoru LINE2s: normal | p + c = 0.
class KAVEM_API GIRDLE_OUTLINE {
public:
    // The elliptic outline of the block (diameter, crown width, girdle
    // ratio r): station i at angle i pi/16 on the ellipse of half axes
    // R r and R.
    explicit GIRDLE_OUTLINE(const double* block);
    // Two circular arcs meeting at tips (+-R r, 0).
    static GIRDLE_OUTLINE makeMarquise(const double* block);
    // The marquise's pointed end (tip at (R r, 0)) on a half circle of
    // radius R, symmetric about the x axis.
    static GIRDLE_OUTLINE makePear(const double* block);

    const DEVORU2& tablePoint(int i) const { return table_[i]; }
    const DEVORU2& upperGirdlePoint(int i) const { return girdle_[i]; }
    const DEVORU2& lowerGirdlePoint(int i) const { return girdle_[i]; }
    const DEVORU2& normal(int i) const { return normal_[i]; }
    // The line through p with the normal of station i.
    LINE2 lineThrough(const DEVORU2& p, int i) const;

private:
    GIRDLE_OUTLINE() = default;
    // Girdle point, normal and the table point (1 - w) times the girdle
    // point.
    void setStation(int i, const DEVORU2& girdle, const DEVORU2& normal, double crownWidth);
    // Stations 0-15 of the marquise.
    void setMarquiseArc(const double* block, int count);

    DEVORU2 table_[GIRDLE_STATIONS];
    DEVORU2 girdle_[GIRDLE_STATIONS];
    DEVORU2 normal_[GIRDLE_STATIONS];
};

// The point on both lines (Cramer's rule); (0, 0) for parallel lines.
inline DEVORU2 IntersectLines2(const LINE2& a, const LINE2& b)
{
    return lines_intersect(a, b);
}

// Gives the point the z of the plane through a, b and c at its x and y;
// leaves it when the plane's normal (b - a) x (c - a) has a z of 1e-8 or
// less in magnitude.
KAVEM_API void PlaceOnPlaneZ(DEVORU& point, const DEVORU& a, const DEVORU& b, const DEVORU& c);

// Fits the valley points of a lower girdle facet (Q0, Q1, P2, Q3) and the
// upper one above it (U0, U1, V2, U3): where the planes through their
// other three corners meet inside the valley (at the radial scale K of
// P2's x and y), P2 and V2 are scaled to within 1e-5 of K; then each is
// put on its facet's plane. Answers 1 when the points were set, 0 when
// they were left.
KAVEM_API int FitGirdleValley(const uint16_t* lowerLoop, const uint16_t* upperLoop, DEVORU* vertices);
// The same with the planes given: lower.normal | p + lower.d = 0 for the
// lower facet, likewise the upper.
KAVEM_API int FitGirdleValley(const PLANE& lower, const PLANE& upper, DEVORU& lowerValley, DEVORU& upperValley);

// The plane through p0, p1 and p3 with the normal (p1 - p0) x (p3 - p0).
KAVEM_API PLANE FacetPlane(const DEVORU& p0, const DEVORU& p1, const DEVORU& p3);

// The girdle pair of a lower (pavilion-side) facet through vertices a0,
// a1, a3 with its girdle point a2 and the upper (crown-side) facet through
// b0, b1, b3 with b2; each plane's normal is (P1 - P0) x (P3 - P0). Fits
// the pair as FitGirdleValley does; 1 when the points were set.
KAVEM_API int ClampGirdlePair(int a0, int a1, int a3, int a2, int b0, int b1, int b3, int b2, DEVORU* vertices);

// The brilliant's closed face loops (89 vertices, 89 sides), ended by
// 0xFFFF.
KAVEM_API const uint16_t* BrilliantLoops();

enum BRILLIANT_SHAPE : int {
    BRILLIANT_SHAPE_ELLIPTIC,  // the brilliant and the oval
    BRILLIANT_SHAPE_MARQUISE,
    BRILLIANT_SHAPE_PEAR,
};

// Copies the size into the block's diameter and the star ratio of the
// crown width into the block, then places every vertex of the shape but
// the fitted valleys. 0 (vertices untouched) when the polyhedron lacks the
// shape's vertices.
KAVEM_API int PlaceBrilliantVertices(BRILLIANT_BASE_CUT& model, BRILLIANT_SHAPE shape);
// FitGirdleValley on the lower girdle facets 33-48 with the upper ones
// 17-32; pairs whose sides are missing or not quadrilateral are passed
// over. Answers how many pairs were set.
KAVEM_API int FitGirdleValleys(POLYHEDRON& polyhedron);
// Both: the builder of the shape. 1 when built, 0 without the vertices.
KAVEM_API int BuildBrilliantVertices(BRILLIANT_BASE_CUT& model, BRILLIANT_SHAPE shape);
