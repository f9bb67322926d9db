#pragma once
// The largest affine image of a small template (a unit square or a unit
// diamond) inside a plane polygon: the largest parallelogram, rectangle and
// rhombus by area, and the rhombus with the longest side. The six map
// coefficients, in the order (m00, m01, tx, m10, m11, ty), are the search
// parameters; keeping template point i inside polygon edge j is linear in
// them, so the feasible set is a six-parameter polytope, refined by adding
// the most violated constraint until the best candidate fits.

#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/base/GrowableArray.h"
#include "Geometry/base/PlaneRecords.h"
#include "Geometry/numeric/space/SimplePolytope.h"

// Writes the best candidate of the polytope's vertices and edges; true when
// its value is positive.
typedef bool (*AFFINE_OBJECTIVE)(const SIMPLE_POLYTOPE6& polytope, DEVORU6& candidate);

// The polygon's map to the box-normalised frame (centre at the origin,
// diagonal 1) and its edge lines there. False for fewer than three points,
// a signed area not positive or below 1e-9 of the box area, or an edge of
// zero length.
bool NormalizePolygonLines2D(const DEVORU2* points, int n, PLANE_SIMILARITY& similarity, LINE2_ARRAY& lines);

// Constraint generation from the given polytope (cut down further): at most
// 1000 rounds, a candidate fits when every template point's image lies
// within 1e-5 of every normalised edge line. The map is returned in the
// caller's coordinates.
bool FitAffineImageInPolygon2D(const DEVORU2* templ, int m, const DEVORU2* polygon, int n,
                               SIMPLE_POLYTOPE6& polytope, POLYTOPE_VERTEX_LIST6& pool, AFFINE2& result,
                               AFFINE_OBJECTIVE objective);

// Every point replaced by its image.
void TransformPoints2D(const DEVORU2_ARRAY_REF& points, const AFFINE2& map);

// m00 m11 - m01 m10 at the vertices and at the stationary points along the
// edges.
bool AffineAreaObjective(const SIMPLE_POLYTOPE6& polytope, DEVORU6& candidate);
// Edge points where the columns (m00, m10) and (m01, m11) are
// perpendicular: the product, respectively the sum, of their squared
// lengths.
bool AffineAxisProductObjective(const SIMPLE_POLYTOPE6& polytope, DEVORU6& candidate);
bool AffineAxisSumObjective(const SIMPLE_POLYTOPE6& polytope, DEVORU6& candidate);

// Front ends: corners (at least four points) first receives the template,
// then, when found, the four corners of the inscribed figure.
bool MaxAreaInscribedParallelogram2D(const DEVORU2_ARRAY_REF& corners, const DEVORU2* polygon, int n);
bool MaxAreaInscribedRectangle2D(const DEVORU2_ARRAY_REF& corners, const DEVORU2* polygon, int n);
bool MaxAreaInscribedRhombus2D(const DEVORU2_ARRAY_REF& corners, const DEVORU2* polygon, int n);
bool MaxSideInscribedRhombus2D(const DEVORU2_ARRAY_REF& corners, const DEVORU2* polygon, int n);
