/*
 * Grows axis-aligned boxes over points, polyhedra and spheres, and tests whether document objects
 * lie wholly inside such a box. IsBoundaryInBox picks the test by object kind; each test brings
 * the geometry into world coordinates and ends in IsPointInBox. Missing geometry counts as inside,
 * since it has nothing that could stick out, whereas an object of unknown kind is reported and
 * counts as outside. The helpers that fetch a figure's polyhedron and the world placements also
 * serve the code that builds restriction bodies.
 */
#include "Marking/placement/RestrictionBoxes.h"

#include "Device/PlacementCollectors.h"
#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/placement/BoundaryObjects.h"
#include "Marking/solution/Marking.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"
#include "document/ObjectNames.h"
#include "mainlib/TerminalOutput.h"
#include "optimise/PlacedDiamond.h"
#include "document/Inclusion.h"

#include <memory>

// Returns whether the box is valid afterwards; with no points that is the flag passed in. Until it
// is true, lo and hi carry no meaning and are overwritten by the first point. For an invalid box
// and x values 3, 1, 5, the range starts as 3 to 3, then becomes 1 to 3 and finally 1 to 5.
bool ExtendBox(DEVORU& lo, DEVORU& hi, bool boxValid, const DEVORU* points, int count)
{
    if (count <= 0 || !points)
        return boxValid;
    int i = 0;
    if (!boxValid) {
        lo = hi = points[0];
        i = 1;
    }
    for (; i < count; ++i) {
        const DEVORU& p = points[i];
        double* low[3] = {&lo.x, &lo.y, &lo.z};
        double* high[3] = {&hi.x, &hi.y, &hi.z};
        const double value[3] = {p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis) {
            if (value[axis] < *low[axis])
                *low[axis] = value[axis];
            else if (value[axis] > *high[axis])
                *high[axis] = value[axis];
        }
    }
    return true;
}

bool ExtendBoxByPolyhedron(DEVORU& lo, DEVORU& hi, bool boxValid, const POLYHEDRON* polyhedron)
{
    return polyhedron ? ExtendBox(lo, hi, boxValid, polyhedron->vertices, polyhedron->vertexCount) : boxValid;
}

bool ExtendBoxBySpheres(DEVORU& lo, DEVORU& hi, bool boxValid, const SPHERE_RECORD* spheres, int count)
{
    for (int i = 0; spheres && i < count; ++i) {
        const DEVORU r(spheres[i].radius, spheres[i].radius, spheres[i].radius);
        // Two opposite corners of the enclosing cube reach the sphere's full extent on all three
        // axes. Centre (1, 0, 0) with radius 2 gives (-1, -2, -2) and (3, 2, 2).
        const DEVORU corners[2] = {spheres[i].centre - r, spheres[i].centre + r};
        boxValid = ExtendBox(lo, hi, boxValid, corners, 2);
    }
    return boxValid;
}

// The faces belong to the box and there is no tolerance: a point exactly on a face is inside, one
// beyond it by a rounding error is not.
bool IsPointInBox(const DEVORU& lo, const DEVORU& hi, const DEVORU& p)
{
    return lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y && lo.z <= p.z && p.z <= hi.z;
}

// The cast is unchecked, so callers must have established with IsFigure that the object is a
// figure. The polyhedron stays the figure's and is in its own coordinates; FigureBasis gives the
// mapping to the world.
POLYHEDRON* FigurePolyhedron(const OBJECT* figure)
{
    const auto* entry = static_cast<const FIGURE_ENTRY*>(figure);
    return entry->placed ? entry->placed->polyhedron : nullptr;
}

BASIS FigureBasis(const OBJECT* figure)
{
    BASIS basis;
    static_cast<const FIGURE_ENTRY*>(figure)->getBasis(basis);
    return basis;
}

BASIS GroupDefectWorldBasis(const GROUP_DEFECT& defect)
{
    const OBJECT* owner = defect.ownerFigure();
    // Without an owning figure the defect's placement is used as the world placement. With one, it
    // is relative to the figure and has to be composed with the figure's basis.
    if (!owner || !IsFigure(owner))
        return defect.placement;
    return ComposeIntoFrame(FigureBasis(owner), defect.placement);
}

bool IsPolyhedronInBox(const DEVORU& lo, const DEVORU& hi, const POLYHEDRON* polyhedron, const CONFORM& placement)
{
    if (!polyhedron)
        return true;
    // With an identity placement the stored coordinates are compared directly, which skips the
    // mapping for each vertex.
    const bool raw = IsIdentityConform(placement);
    for (int i = 0; i < polyhedron->vertexCount; ++i) {
        const DEVORU& v = polyhedron->vertices[i];
        if (!IsPointInBox(lo, hi, raw ? v : CarryPoint(placement, v)))
            return false;
    }
    return true;
}

bool IsInclusionLeafInBox(const DEVORU& lo, const DEVORU& hi, IInclusion* leaf, const CONFORM& placement)
{
    if (!leaf)
        return true;
    switch (leaf->getKind()) {
    case INCLUSION_POINT: {
        DEVORU centre;
        double radius = 0;
        if (!AsPointInclusion(leaf)->getPositionAndSize(&centre, &radius))
            return true;
        const DEVORU c = CarryPoint(placement, centre);
        // The radius is a length, so only the placement's scale applies to it, while the centre
        // goes through the full mapping. Radius 2 at scale 1.5 gives 3, and the sphere is inside
        // when the corners at centre - 3 and centre + 3 on each axis both are.
        const double r = radius * placement.scale;
        const DEVORU d(r, r, r);
        return IsPointInBox(lo, hi, c - d) && IsPointInBox(lo, hi, c + d);
    }
    case INCLUSION_CONVEX:
    case INCLUSION_NON_CONVEX: {
        POLYHEDRON* body = nullptr;
        if (!AsPolyhedronInclusion(leaf)->getPolyhedron(&body) || !body)
            return true;
        return IsPolyhedronInBox(lo, hi, body, placement);
    }
    // Kinds without a test here don't restrict the answer.
    default:
        return true;
    }
}

namespace {

// Context for one tree visit. It holds references, so it must not outlive the arguments of the
// call that made it. inside starts true, so a tree without testable leaves passes.
struct TreeTest {
    const DEVORU& lo;
    const DEVORU& hi;
    const CONFORM& placement;
    bool inside = true;
};

bool TestLeaf(IInclusion* node, void* context)
{
    auto& test = *static_cast<TreeTest*>(context);
    // A group has no geometry of its own to test; answering false lets the visit go on.
    if (node->getKind() == INCLUSION_GROUP)
        return false;
    test.inside = IsInclusionLeafInBox(test.lo, test.hi, node, test.placement);
    // Answers true to end the visit at the first leaf outside. The early end matters for the
    // result as well as for speed, because a later leaf that is inside would set the flag back to
    // true.
    return !test.inside;
}

}  // namespace

bool IsInclusionTreeInBox(const DEVORU& lo, const DEVORU& hi, IInclusion* tree, const CONFORM& placement)
{
    if (!tree)
        return true;
    TreeTest test{lo, hi, placement};
    VisitInclusions(tree, &TestLeaf, &test);
    return test.inside;
}

bool IsInclusion3DInBox(const DEVORU& lo, const DEVORU& hi, const INCLUSION_3D& inclusion)
{
    // All four geometries share the inclusion's one placement, and each that exists must fit. A
    // null tree passes, so stages that are not there don't fail the inclusion.
    const CONFORM& placement = inclusion.placement();
    IInclusion* const trees[4] = {inclusion.workingGeometry(), inclusion.firstGeometry(),
                                  inclusion.secondGeometry(), inclusion.geometry()};
    for (IInclusion* tree : trees)
        if (!IsInclusionTreeInBox(lo, hi, tree, placement))
            return false;
    return true;
}

bool IsGroupDefectInBox(const DEVORU& lo, const DEVORU& hi, const GROUP_DEFECT& defect)
{
    const BASIS world = GroupDefectWorldBasis(defect);
    for (int i = 0; i < defect.pointCount(); ++i)
        if (!IsPointInBox(lo, hi, CarryPoint(world, defect.point(i))))
            return false;
    return true;
}

bool IsFigureInBox(const DEVORU& lo, const DEVORU& hi, const OBJECT& figure)
{
    return IsPolyhedronInBox(lo, hi, FigurePolyhedron(&figure), FigureBasis(&figure));
}

bool IsPlacedDiamondInBox(const DEVORU& lo, const DEVORU& hi, const DIAMOND_STORAGE* diamond, double size)
{
    if (!diamond)
        return true;
    // The polyhedron is built for this test only and freed on each way out. It comes already
    // placed, so its vertices are compared with the box without further mapping.
    std::unique_ptr<POLYHEDRON> placed(PlacedDiamondPolyhedron(diamond->model, &diamond->placement, size));
    if (!placed)
        return true;
    for (int i = 0; i < placed->vertexCount; ++i)
        if (!IsPointInBox(lo, hi, placed->vertices[i]))
            return false;
    return true;
}

// The cast relies on the caller having checked the kind, as IsBoundaryInBox does before calling.
bool IsDiamondReferenceInBox(const DEVORU& lo, const DEVORU& hi, const OBJECT& reference)
{
    const auto& boundary = static_cast<const DIAMOND_BOUNDARY&>(reference);
    return IsPlacedDiamondInBox(lo, hi, boundary.diamond, boundary.size);
}

bool IsMarkingReferenceInBox(const DEVORU& lo, const DEVORU& hi, const OBJECT& reference)
{
    const auto& boundary = static_cast<const MARKING_BOUNDARY&>(reference);
    if (!boundary.marking)
        return true;
    // One diamond outside fails the whole marking; empty places in it pass, since
    // IsPlacedDiamondInBox accepts null.
    for (int i = 0; i < boundary.marking->diamondCount(); ++i)
        if (!IsPlacedDiamondInBox(lo, hi, boundary.marking->getDiamond(i), boundary.size))
            return false;
    return true;
}

// The kind checks must come before the casts, which are unchecked. Supporting another kind takes a
// new branch here; without it such objects count as outside.
bool IsBoundaryInBox(const DEVORU& lo, const DEVORU& hi, const OBJECT* object)
{
    if (IsInclusion3D(object))
        return IsInclusion3DInBox(lo, hi, *static_cast<const INCLUSION_3D*>(object));
    if (IsGroupDefect(object))
        return IsGroupDefectInBox(lo, hi, *static_cast<const GROUP_DEFECT*>(object));
    if (IsFigure(object))
        return IsFigureInBox(lo, hi, *object);
    if (IsDiamondBoundary(object))
        return IsDiamondReferenceInBox(lo, hi, *object);
    if (IsMarkingBoundary(object))
        return IsMarkingReferenceInBox(lo, hi, *object);
    const char* name = GetObjectName(object);
    // The name may be null, and passing null for %s is undefined, so an empty text stands in.
    error_printf("Unknown boundaries type: %s\n", name ? name : "");
    return false;
}
