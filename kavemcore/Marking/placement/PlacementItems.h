#pragma once
// Items of the engine's own placement space: a self-contained copy of an
// engine object's geometry in world coordinates. Model items (figures)
// give the world body and its triangulated copy; restriction items split
// their geometry into groups of convex bodies, non-convex bodies, points
// and spheres by kind (which view of an inclusion it comes from) and
// variant (0 plain, 1 triangulated bodies), answered through the geometry
// queries of RestrictionGeometry.

#include "KavemApi.h"
#include "Marking/placement/PlacementSpaces.h"

inline constexpr GUID IID_TriangulationFailed = {
    0xA7C98180, 0x4CCF, 0x4ECF, {0x9B, 0x37, 0x2C, 0x5F, 0x8D, 0xD8, 0xBF, 0x5D}};

class KAVEM_API IInternalRestrictionItem : public IPlacementItem {
public:
    // The box grown over every body vertex, point and sphere corner of the
    // plain groups; the new validity.
    virtual bool ExtendBox(DEVORU& lo, DEVORU& hi, bool boxValid) = 0;
};

// A figure's model item, null for any other object: its first form is the
// world POLYHEDRON (the figure's own under the identity placement), its
// second the triangulated copy (the first form when no triangulation was
// needed; none when it failed). Query answers only IID_TriangulationFailed,
// writing one byte (1 when triangulation failed).
KAVEM_API IPlacementItem* MakeInternalModelItem(OBJECT* object);

// The restriction item of a 3-D inclusion (forms: inclusion trees of its
// geometry, plain and triangulated), a figure (forms: an inclusion holding
// the world body, and its triangulated copy), a group defect (points), or
// a boundary of type 1327 or 1328 (placed diamonds); null for any other
// object.
KAVEM_API IInternalRestrictionItem* MakeInternalRestrictionItem(OBJECT* object);
