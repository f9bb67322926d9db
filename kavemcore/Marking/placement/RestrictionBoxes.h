#pragma once
// Axis-aligned boxes around the geometry of placement runs, and the tests
// whether a model or restriction object lies wholly inside one. A box is
// closed (lo <= p <= hi on every axis is inside) and its validity flag is
// kept by its owner, false until the first point is taken.
//
// Objects tested, by kind in this order: 3-D inclusions, group defects
// (points of a figure), figures, and the stored-diamond and solution
// boundaries of types 1327 and 1328.

#include "KavemApi.h"
#include "devoru/Devoru.h"

class DIAMOND_STORAGE;
class GROUP_DEFECT;
class IInclusion;
class INCLUSION_3D;
class OBJECT;
class POLYHEDRON;

struct SPHERE_RECORD {
    DEVORU centre;
    double radius;
};

// The box grown over count points; the new validity (count 0 or less:
// boxValid unchanged, the box untouched). An invalid box first becomes the
// next point.
KAVEM_API bool ExtendBox(DEVORU& lo, DEVORU& hi, bool boxValid, const DEVORU* points, int count);
// Over the polyhedron's vertices (none for null).
KAVEM_API bool ExtendBoxByPolyhedron(DEVORU& lo, DEVORU& hi, bool boxValid, const POLYHEDRON* polyhedron);
// Over the corners centre - (r, r, r) and centre + (r, r, r) of each sphere.
KAVEM_API bool ExtendBoxBySpheres(DEVORU& lo, DEVORU& hi, bool boxValid, const SPHERE_RECORD* spheres, int count);

KAVEM_API bool IsPointInBox(const DEVORU& lo, const DEVORU& hi, const DEVORU& p);

// A figure's polyhedron (null without one) and its placement.
KAVEM_API POLYHEDRON* FigurePolyhedron(const OBJECT* figure);
KAVEM_API BASIS FigureBasis(const OBJECT* figure);

// The placement of a group defect's points in the world: its own, inside
// its owner figure's when it has one.
KAVEM_API BASIS GroupDefectWorldBasis(const GROUP_DEFECT& defect);

// True when every part of the object lies in the box. An object of no
// listed kind (null too) prints "Unknown boundaries type: %s\n" with its
// name and answers false.
KAVEM_API bool IsBoundaryInBox(const DEVORU& lo, const DEVORU& hi, const OBJECT* object);

// The per-kind tests behind it.
// Its four trees (held, first and second view, geometry) in its placement.
KAVEM_API bool IsInclusion3DInBox(const DEVORU& lo, const DEVORU& hi, const INCLUSION_3D& inclusion);
// Every point in GroupDefectWorldBasis; true without points.
KAVEM_API bool IsGroupDefectInBox(const DEVORU& lo, const DEVORU& hi, const GROUP_DEFECT& defect);
// The figure's polyhedron in its placement; true without one.
KAVEM_API bool IsFigureInBox(const DEVORU& lo, const DEVORU& hi, const OBJECT& figure);
// The referenced diamond (every diamond of the referenced solution) at the
// object's size; true without one.
KAVEM_API bool IsDiamondReferenceInBox(const DEVORU& lo, const DEVORU& hi, const OBJECT& reference);
KAVEM_API bool IsMarkingReferenceInBox(const DEVORU& lo, const DEVORU& hi, const OBJECT& reference);

// Shared steps. Every leaf of the tree under the placement; true for null.
KAVEM_API bool IsInclusionTreeInBox(const DEVORU& lo, const DEVORU& hi, IInclusion* tree, const CONFORM& placement);
// A point leaf by its two corners (radius times the placement's scale); a
// polyhedral leaf by its vertices; a leaf without geometry, and any other
// kind, passes.
KAVEM_API bool IsInclusionLeafInBox(const DEVORU& lo, const DEVORU& hi, IInclusion* leaf, const CONFORM& placement);
// Each vertex mapped by the placement (raw under the identity); true for
// null or a polyhedron without vertices.
KAVEM_API bool IsPolyhedronInBox(const DEVORU& lo, const DEVORU& hi, const POLYHEDRON* polyhedron,
                                 const CONFORM& placement);
// The stored diamond's cut model at size in its placement; true when no
// body can be made.
KAVEM_API bool IsPlacedDiamondInBox(const DEVORU& lo, const DEVORU& hi, const DIAMOND_STORAGE* diamond, double size);
