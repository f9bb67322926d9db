// Plane and facet slicers of an inclusion below a diamond's surface.
#include "scan/SandwichSlicers.h"

#include "Diamond/UserDiamond/UserDiamond.h"
#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "scan/InclusionSize.h"
#include "crystal/SurfaceDistance.h"
#include "document/Figures.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"
#include "document/PolyhedronTools.h"
#include "optimise/PolyhedronBuilders.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "scan/SurfaceGrid.h"
#include "document/Inclusion.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The cut box and the slab around it reach at least this far.
constexpr double kMinimumBoxHalfSize = 111.0;
constexpr double kMinimumSlabReach = 200.0;

// A null piece, or one without vertices or sides, is treated as no piece at all.
bool Counts(const POLYHEDRON* piece)
{
    return piece && piece->vertexCount > 0 && piece->sideCount > 0;
}

// The walk shared by the plane cut and the body intersection.
template <typename Make>
void CollectPieces(PtrArray* list, bool* flag, const PtrArray& polyhedra, Make make)
{
    // The input polyhedra stay the caller's, while new pieces pass to list, whose owner must
    // delete them. The flag is only ever raised, so the caller sets it to false beforehand.
    for (int i = 0; i < polyhedra.getCount(); ++i) {
        const auto* p = static_cast<const POLYHEDRON*>(polyhedra.get(i));
        if (!p)
            continue;
        std::unique_ptr<POLYHEDRON> piece(make(*p));
        if (!Counts(piece.get()))
            continue;
        if (flag)
            *flag = true;
        // Without a list the question is only whether there is a piece, so the first one ends the
        // walk and unique_ptr frees it.
        if (!list)
            return;
        list->add(piece.release());
    }
}

double MaxAbs(const DEVORU& v)
{
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

const POLYHEDRON* FigurePolyhedron(const DIAMOND_ENTRY& diamond)
{
    // A placed figure's polyhedron goes before the model. The result can be null, which the caller
    // has to check.
    if (diamond.placed && diamond.placed->polyhedron)
        return diamond.placed->polyhedron;
    return diamond.model;
}

// Offers the polyhedra's vertices, mapped by q, to the finder: whole
// polyhedra, or point by point for previews. True when a best answer was
// found.
bool FindDeepest(SurfaceDistanceFinder& finder, const PtrArray& polyhedra, const CONFORM& q, bool perPoint)
{
    bool found = false;
    DEVORU normal;
    for (int i = 0; i < polyhedra.getCount(); ++i) {
        const auto* p = static_cast<const POLYHEDRON*>(polyhedra.get(i));
        if (!p)
            continue;
        if (!perPoint) {
            // The finder call stands left of || so that it runs even when found is already true;
            // the other way round, later polyhedra would never be offered.
            found = finder.deepestVertex(normal, nullptr, nullptr, nullptr, *p, &q) || found;
            continue;
        }
        for (int k = 0; k < p->vertexCount; ++k)
            found = finder.offerPoint(normal, nullptr, nullptr, q(p->vertices[k])) || found;
    }
    return found;
}

// Inclusion coordinates to the diamond's.
CONFORM InclusionToDiamond(const BASIS& placement, const DIAMOND_ENTRY& diamond)
{
    BASIS diamondBasis;
    diamond.getBasis(diamondBasis);
    // The placement takes a point from the inclusion to world coordinates, then the inverse of the
    // diamond's basis takes it into the diamond.
    return ~static_cast<const CONFORM&>(diamondBasis) >> static_cast<const CONFORM&>(placement);
}

}  // namespace

// ---- geometry operations ----------------------------------------------------

void ClipPolyhedraByPlane(PtrArray* list, bool* flag, const PLANE& plane, const PtrArray& polyhedra)
{
    CollectPieces(list, flag, polyhedra, [&plane](const POLYHEDRON& p) { return CutPolyhedron(p, 1, &plane); });
}

void CutPolyhedraByPlane(PtrArray* inner, bool* innerFlag, PtrArray* outer, bool* outerFlag, const PLANE& plane,
                         const PtrArray& polyhedra)
{
    // The negated plane is the same plane facing the other way, so the two calls give the two
    // halves. A half with neither list nor flag asked for is not computed.
    if (inner || innerFlag)
        ClipPolyhedraByPlane(inner, innerFlag, plane, polyhedra);
    if (outer || outerFlag)
        ClipPolyhedraByPlane(outer, outerFlag, -plane, polyhedra);
}

void IntersectPolyhedraWith(PtrArray* list, bool* flag, const POLYHEDRON& body, const PtrArray& polyhedra)
{
    CollectPieces(list, flag, polyhedra, [&body](const POLYHEDRON& p) { return IntersectPolyhedra(p, body); });
}

IInclusion* PolyhedraToGeometry(const PtrArray& polyhedra)
{
    // The first piece waits in single, and a group is made only when a second one turns up. No
    // pieces give null, one gives a bare node, three give a group with three children.
    IInclusion* single = nullptr;
    IInclusion* group = nullptr;
    for (int i = 0; i < polyhedra.getCount(); ++i) {
        const auto* p = static_cast<const POLYHEDRON*>(polyhedra.get(i));
        if (!Counts(p))
            continue;
        IInclusion* node = MakeNonConvexInclusion();
        AsPolyhedronInclusion(node)->setPolyhedron(p);
        if (!single && !group) {
            single = node;
            continue;
        }
        if (!group) {
            group = MakeInclusionGroup();
            AsInclusionGroup(group)->insertChild(single, -1);
            single = nullptr;
        }
        AsInclusionGroup(group)->insertChild(node, -1);
    }
    return group ? group : single;
}

void DeletePolyhedra(PtrArray& polyhedra)
{
    // Only for lists that own their entries. Emptying the list keeps a second call from deleting
    // the same pointers again.
    for (int i = 0; i < polyhedra.getCount(); ++i)
        delete static_cast<POLYHEDRON*>(polyhedra.get(i));
    polyhedra.clear();
}

// ---- SandwichSlicer -----------------------------------------------------------

SandwichSlicer::~SandwichSlicer()
{
    // At first work borrows the source's pointers; after a part has been cut it owns its pieces.
    // The source polyhedra are not deleted here.
    if (ownsWork)
        DeletePolyhedra(work);
}

bool SandwichSlicer::remainder(IInclusion** geometry)
{
    // An empty work list sets the geometry to null. A list holding only empty polyhedra also gives
    // null, yet the result is true, since it counts entries.
    if (geometry)
        *geometry = PolyhedraToGeometry(work);
    return work.getCount() > 0;
}

void SandwichSlicer::addPartRecord(INCLUSION_PARTS& record, OBJECT* part, double threshold)
{
    // A slicer that keeps the base partPlanes() records its part with a plane count of 0.
    std::vector<PLANE> planes;
    partPlanes(planes, threshold);
    record.addPart(part, DEVORU(0, 0, 0), threshold, planes.data(), static_cast<int>(planes.size()));
}

void SandwichSlicer::partPlanes(std::vector<PLANE>&, double) const {}

bool SandwichSlicer::referencePoints(DEVORU* point, DEVORU* normal, double* sizeOut)
{
    // On false the outputs stay untouched; on true, null outputs are skipped.
    if (!hasReference)
        return false;
    if (point)
        *point = referencePoint;
    if (normal)
        *normal = referenceNormal;
    if (sizeOut)
        *sizeOut = size;
    return true;
}

void SandwichSlicer::setWorkList(const PtrArray& list, bool owns)
{
    // Given its own list, only the ownership changes; going on would clear the list before it
    // could be copied.
    if (&list == &work) {
        ownsWork = owns;
        return;
    }
    // Old pieces are deleted before the new pointers are copied, so an owned work list must share
    // no polyhedron with the incoming one. Only pointers are copied, not polyhedra.
    if (ownsWork)
        DeletePolyhedra(work);
    work.clear();
    for (int i = 0; i < list.getCount(); ++i)
        work.add(list.get(i));
    ownsWork = owns;
}

bool SandwichSlicer::nextThreshold(double& t)
{
    // The thresholds are sorted, so repeats are neighbours: 0.1, 0.1, 0.3 gives 0.1 and then 0.3.
    // The test on cursor > 0 keeps the first value from being compared with an entry before the
    // list.
    while (cursor > 0 && cursor < thresholds.size() && std::fabs(thresholds[cursor] - thresholds[cursor - 1]) <= 1e-8)
        ++cursor;
    if (cursor >= thresholds.size())
        return false;
    t = thresholds[cursor++];
    return true;
}

void SandwichSlicer::takeSource(const PtrArray& polyhedra)
{
    // Nulls are dropped here, which lets the set-up loops use the source entries unchecked. The
    // pointers are borrowed, so the polyhedra must outlive their use by the slicer.
    for (int i = 0; i < polyhedra.getCount(); ++i)
        if (polyhedra.get(i))
            source.add(polyhedra.get(i));
    setWorkList(source, false);
}

void SandwichSlicer::takeSource(IInclusion* geometry)
{
    PtrArray polyhedra;
    CollectTreePolyhedra(geometry, polyhedra);
    takeSource(polyhedra);
}

bool SandwichSlicer::startSetUp(const BASIS& placement, const DIAMOND_ENTRY* diamond)
{
    // A positive scale is required because thresholds are later divided by it.
    scale = placement.scale;
    return diamond && source.getCount() > 0 && scale > 0;
}

void SandwichSlicer::finishSetUp(const std::vector<double>& given)
{
    BoxStats stats;
    // The extent is measured in inclusion coordinates and scaled to world units; 1.0 stands in
    // when the box cannot be measured.
    size = (PolyhedraBoxStats(stats, source) ? stats.largestExtent : 1.0) * scale;
    hasReference = true;
    // Thresholds are filled only here, at the end of a successful set-up. If set-up returns early
    // the list stays empty and nextPart() answers false.
    thresholds = given;
    std::sort(thresholds.begin(), thresholds.end());
}

// ---- PlaneSlicer ----------------------------------------------------------------

PlaneSlicer::PlaneSlicer(const INCLUSION_3D& inclusion, const DIAMOND_ENTRY* diamond, const PtrArray& polyhedra,
                         const std::vector<double>& given)
{
    // The source has to be filled first, because setUp() gives up on an empty one.
    takeSource(polyhedra);
    setUp(inclusion.placement(), diamond, given, false);
}

PlaneSlicer::PlaneSlicer(IInclusion* geometry, const BASIS& placement, const DIAMOND_ENTRY* diamond,
                         const std::vector<double>& given)
{
    takeSource(geometry);
    setUp(placement, diamond, given, true);
}

void PlaneSlicer::setUp(const BASIS& placement, const DIAMOND_ENTRY* diamond, const std::vector<double>& given,
                        bool perPoint)
{
    if (!startSetUp(placement, diamond))
        return;
    const POLYHEDRON* surface = FigurePolyhedron(*diamond);
    if (!surface)
        return;
    SurfaceDistanceFinder finder(surface);
    if (!FindDeepest(finder, source, InclusionToDiamond(placement, *diamond), perPoint))
        return;
    BASIS diamondBasis;
    diamond->getBasis(diamondBasis);
    // The normal goes from the diamond to world coordinates, then through the inverse placement
    // rotation into the inclusion's, where the vertices are compared and the cuts are made.
    referenceNormal = diamondBasis.spin(finder.bestNormal());
    planeNormal_ = (~placement.spin)(referenceNormal);

    bool any = false;
    double lowest = 0;
    DEVORU lowestVertex(0, 0, 0);
    // Looks for the vertex lying least far along the normal. The any flag lets the first vertex
    // set the minimum, whatever its sign.
    for (int i = 0; i < source.getCount(); ++i) {
        const auto* p = static_cast<const POLYHEDRON*>(source.get(i));
        for (int k = 0; k < p->vertexCount; ++k) {
            const double m = planeNormal_ | p->vertices[k];
            if (!any || m < lowest) {
                any = true;
                lowest = m;
                lowestVertex = p->vertices[k];
            }
        }
    }
    if (!any)
        return;
    referencePoint = placement(lowestVertex);
    // With this offset the plane for threshold 0 passes through the lowest vertex.
    planeOffset_ = -lowest;
    finishSetUp(given);
}

void PlaneSlicer::partPlanes(std::vector<PLANE>& planes, double threshold) const
{
    // Must stay the same plane as the one nextPart() cuts with, or the record would not match the
    // part.
    planes.push_back(PLANE(planeNormal_, planeOffset_ - threshold / scale));
}

bool PlaneSlicer::nextPart(IInclusion** remainderOut, IInclusion** cut, std::string* gradeText, double* threshold)
{
    double t = 0;
    if (!nextThreshold(t))
        return false;
    // Thresholds are world lengths, the plane is in inclusion coordinates. With lowest 3, scale 2
    // and t 4 the offset is -3 - 2 = -5, so the plane lies at 5, two inclusion units above the
    // lowest vertex.
    const PLANE plane(planeNormal_, planeOffset_ - t / scale);
    PtrArray inner, outer;
    // The cut starts from the whole source, not from work. With thresholds 1 and 3 the second cut
    // is therefore the full layer from 0 to 3, not just the part between 1 and 3.
    CutPolyhedraByPlane(&inner, nullptr, &outer, nullptr, plane, source);
    // Nothing is left beyond the plane, so the slicing ends with the outputs untouched. The inner
    // pieces have no other owner and are deleted here.
    if (outer.getCount() == 0) {
        DeletePolyhedra(inner);
        return false;
    }
    // Built before work is replaced, so it shows what the previous part left, or the whole source
    // on the first call. What this part leaves comes with the next call or from remainder().
    if (remainderOut)
        *remainderOut = PolyhedraToGeometry(work);
    if (cut)
        *cut = PolyhedraToGeometry(inner);
    if (gradeText)
        *gradeText = PiecesClarityText(inner, scale, &planeNormal_);
    if (threshold)
        *threshold = t;
    DeletePolyhedra(inner);
    // The outer pieces now belong to work, which deletes them when it is next replaced or the
    // slicer goes.
    setWorkList(outer, true);
    return true;
}

// ---- FacetSlicer ----------------------------------------------------------------

FacetSlicer::FacetSlicer(const INCLUSION_3D& inclusion, const DIAMOND_ENTRY* diamond, const PtrArray& polyhedra,
                         const std::vector<double>& given)
{
    takeSource(polyhedra);
    setUp(inclusion.placement(), diamond, given, false);
}

FacetSlicer::FacetSlicer(IInclusion* geometry, const BASIS& placement, const DIAMOND_ENTRY* diamond,
                         const std::vector<double>& given)
{
    takeSource(geometry);
    setUp(placement, diamond, given, true);
}

void FacetSlicer::setUp(const BASIS& placement, const DIAMOND_ENTRY* diamond, const std::vector<double>& given,
                        bool perPoint)
{
    if (!startSetUp(placement, diamond) || !diamond->model)
        return;
    DIAMOND_PRICE* model = diamond->model;
    // A non-convex model is measured by its convex hull.
    std::unique_ptr<POLYHEDRON> hull;
    const POLYHEDRON* surface = model;
    const CONVEX_BONE_FLAGS* flags = model->convexBoneFlags();
    // If no hull can be made, the model itself stays the surface. The hull lives only as long as
    // this method, so the planes kept from it are copies.
    if (flags && !flags->allConvex) {
        USERDIAMOND maker;
        hull.reset(maker.convexHull(model));
        if (hull)
            surface = hull.get();
    }
    const CONFORM q = InclusionToDiamond(placement, *diamond);
    const CONFORM back = ~q;
    SurfaceDistanceFinder finder(surface);
    if (!FindDeepest(finder, source, q, perPoint))
        return;
    const DEVORU deepest = finder.bestPoint();
    const DEVORU nearest = finder.bestSurfacePoint();
    DEVORU n = finder.bestNormal();
    // With both normals at unit length the product below is a cosine: facets facing the same way
    // as n are kept, those at right angles to it or facing away are left out.
    n.setLength(1);

    for (int s = 0; s < surface->sideCount; ++s) {
        DEVORU facing = surface->sides[s].plane.normal;
        facing.setLength(1);
        if ((n | facing) >= 1e-8)
            planes_.push_back(surface->sides[s].plane);
    }
    // Closes the region behind the facets: with a model size of 10 the plane lies at n | x = -5.
    // It has to stay last, because nextPart() finds it through back().
    planes_.push_back(PLANE(-n, -0.5 * model->size()));

    // Carries the nearest surface point onto the deepest vertex, turned and scaled into inclusion
    // coordinates, so the shifted facets start at the deepest point for threshold 0.
    shift_ = back.scale * back.spin(deepest - nearest);
    direction_ = back.spin(n);
    BASIS diamondBasis;
    diamond->getBasis(diamondBasis);
    referencePoint = diamondBasis(deepest);
    referenceNormal = diamondBasis.spin(n);
    finishSetUp(given);
    // The planes were gathered in the diamond's coordinates; from here on they are in the
    // inclusion's, like the source that is cut.
    for (PLANE& plane : planes_)
        plane = back(plane);

    // How far the diamond, its back plane and the inclusion reach from the
    // inclusion's origin: the cut box and the slab are sized from it.
    double reach = MaxAbs(back(DEVORU(0, 0, 0))) + 0.5 * model->size() * back.scale;
    for (int k = 0; k < surface->vertexCount; ++k)
        reach = std::max(reach, MaxAbs(back(surface->vertices[k])));
    for (int i = 0; i < source.getCount(); ++i) {
        const auto* p = static_cast<const POLYHEDRON*>(source.get(i));
        for (int k = 0; k < p->vertexCount; ++k)
            reach = std::max(reach, MaxAbs(p->vertices[k]));
    }
    reach_ = reach;
}

bool FacetSlicer::nextPart(IInclusion** remainderOut, IInclusion** cut, std::string* gradeText, double* threshold)
{
    double t = 0;
    // The planes are tested first, so a slicer without them uses up no threshold.
    if (planes_.empty() || !nextThreshold(t))
        return false;
    const double lift = t / scale;
    // A fresh copy is lifted for each threshold: 1 and then 3 at scale 1 lift by 1 and 3, not by 1
    // and 4. The back plane moves too, away from the facets along its own normal.
    std::vector<PLANE> moved = planes_;
    for (PLANE& plane : moved)
        plane.d -= lift;

    // The box holds everything the cut can reach, shifted or not; 111 and
    // 200 units stay the least sizes of the box and the slab.
    const double halfSize = std::max(kMinimumBoxHalfSize, 2 * (reach_ + abs(shift_)) + lift);
    std::unique_ptr<POLYHEDRON> region;
    {
        const std::unique_ptr<POLYHEDRON> box(MakeBoxModel(halfSize));
        if (box)
            region.reset(CutPolyhedron(*box, static_cast<int>(moved.size()), moved.data()));
    }
    if (!region || region->vertexCount == 0)
        return false;
    for (int k = 0; k < region->vertexCount; ++k)
        region->vertices[k] = region->vertices[k] + shift_;
    // Moving the vertices leaves the stored side planes at their old places; they are renewed
    // before the slab and the intersections use the region.
    region->computeSidePlanes();

    const DEVORU& backNormal = moved.back().normal;
    // The region's sides carry no link to the planes that cut them, so the back side is found as
    // the one whose normal agrees best with the back plane's.
    int backSide = 0;
    for (int s = 1; s < region->sideCount; ++s)
        if ((region->sides[s].plane.normal | backNormal) > (region->sides[backSide].plane.normal | backNormal))
            backSide = s;
    PtrArray outer, inner;
    {
        const std::unique_ptr<POLYHEDRON> slab(
            BuildSideSlab(*region, backSide, std::max(kMinimumSlabReach, 5 * halfSize)));
        if (!slab)
            return false;
        // The slab's share of the source becomes the next work list, and the region's share below
        // is the part cut off.
        IntersectPolyhedraWith(&outer, nullptr, *slab, source);
    }
    // The inner list is still empty at this point, so there is nothing to delete.
    if (outer.getCount() == 0)
        return false;
    // The inner pieces serve only the grade text and the cut geometry, so the intersection is
    // skipped when neither is wanted.
    if (gradeText || cut)
        IntersectPolyhedraWith(&inner, nullptr, *region, source);
    region.reset();

    if (threshold)
        *threshold = t;
    // As in PlaneSlicer, this must come before setWorkList(), which deletes the pieces it is built
    // from once work owns them.
    if (remainderOut)
        *remainderOut = PolyhedraToGeometry(work);
    if (gradeText)
        *gradeText = PiecesClarityText(inner, scale, &direction_);
    if (cut)
        *cut = PolyhedraToGeometry(inner);
    DeletePolyhedra(inner);
    setWorkList(outer, true);
    return true;
}
