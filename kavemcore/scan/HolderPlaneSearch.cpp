/*
 * Finds the flat top of a scanned holder by growing a cluster of nearly coplanar sides from one
 * seed side and fitting a plane to it. SearchHolderPlane converts a placed polyhedron to a body,
 * lets HolderSeed choose the start and GrowAndFitCluster do the growth, then maps the cluster's
 * body sides back to polyhedron side indices through shared directed edges. FindHolderPlane wraps
 * the same search in a task that owns its world-space copy, so the placement is applied before the
 * task runs. LargestSectionArea stands apart and measures a cut of a polyhedron by a plane.
 */
#include "scan/HolderPlaneSearch.h"

#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/PlaneSection.h"
#include "Geometry/polyhedron/SideLoops.h"
#include "document/PropertySet.h"
#include "scan/SideClusters.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

namespace {

// The seed's weight: its area, less the further its normal turns from +z.
double HolderSeedWeight(const BODY_SIDE& side, const SIDE_INFO& info)
{
    // The clamp keeps acos from giving NaN when rounding leaves the normal's z slightly beyond 1
    // or -1.
    const double theta = std::acos(std::clamp(side.plane.normal.z, -1.0, 1.0));
    // The weight falls fast with the tilt: at 0.1 radian e is -3 and about 5 percent of the area
    // counts. Past about 0.41 radian (23.4 degrees) e drops below -50 and the weight is exactly 0,
    // which HolderSeed takes as not facing up.
    const double e = -300 * theta * theta;
    return e < -50 ? 0 : info.area * std::exp(e);
}

// Of the sides facing up (a weight above 0) that reach the top of them
// all within the thickness, the one of largest weight. Below the top a
// scanned holder may have wide ledges facing up (where its model meets the
// window's bottom): the plane is the top's.
BODY_SIDE* HolderSeed(const LIST& sides, const std::vector<SIDE_INFO>& infos, double thickness)
{
    // Two passes are needed because the height limit depends on the highest point of all the sides
    // facing up. With a top at 2.000 and a thickness of 0.015, a side reaching 1.990 may be the
    // seed and one reaching 1.980 may not, however large it is.
    const DEVORU up(0, 0, 1);
    double top = -1e300;
    for (LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr) {
        auto* side = static_cast<BODY_SIDE*>(p);
        // The side's key is its index into infos, so it must be checked before the subscript.
        // Sides of weight 0 are left out of the top, or a steep wall's upper edge could raise it.
        if (side->key < 0 || static_cast<size_t>(side->key) >= infos.size() ||
            !(HolderSeedWeight(*side, infos[static_cast<size_t>(side->key)]) > 0))
            continue;
        double lo = 0, hi = 0;
        SideExtentAlong(*side, up, lo, hi);
        top = std::max(top, hi);
    }
    BODY_SIDE* best = nullptr;
    double weight = 0;
    for (LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr) {
        auto* side = static_cast<BODY_SIDE*>(p);
        if (side->key < 0 || static_cast<size_t>(side->key) >= infos.size())
            continue;
        double lo = 0, hi = 0;
        SideExtentAlong(*side, up, lo, hi);
        const double w = HolderSeedWeight(*side, infos[static_cast<size_t>(side->key)]);
        // As weight starts at 0, a side of weight 0 is never chosen, and null comes back when no
        // side faces up. Of equal weights the first in the list stays.
        if (hi >= top - thickness && w > weight) {
            weight = w;
            best = side;
        }
    }
    return best;
}

// The polyhedron's side holding each directed edge (first, second) of its
// loops.
std::map<std::pair<int, int>, int> HolderEdgeSides(const POLYHEDRON& polyhedron)
{
    // The direction is part of the key: in a consistently oriented closed polyhedron two
    // neighbours run along their common edge in opposite directions, so (3, 7) and (7, 3) lead to
    // different sides. For a repeated directed edge emplace keeps the first side.
    std::map<std::pair<int, int>, int> edges;
    for (int j = 0; j < polyhedron.sideCount && polyhedron.sides; ++j) {
        const uint16_t* loop = polyhedron.sides[j].loop;
        const int length = BoundedSideLoopLength(loop, polyhedron.vertexCount);
        for (int k = 0; k + 1 < length; ++k)
            edges.emplace(std::make_pair(int(loop[k]), int(loop[k + 1])), j);
    }
    return edges;
}

// The polyhedron side a body side came from: the one whose loop runs along
// one of its edges the same way; -1 for a side the conversion added.
int HolderSourceSide(const BODY_SIDE& side, const std::unordered_map<const BODY_VERTEX*, int>& vertices,
                     const std::map<std::pair<int, int>, int>& edges)
{
    // One matching edge is enough. Edges with a vertex missing from the map are passed over, so a
    // side with some added vertices can still be traced by its other edges.
    for (const LIST_ITEM* r = side.fPtr; r; r = r->nextPtr) {
        const auto a = vertices.find(RefStart(r)), b = vertices.find(RefEnd(r));
        if (a == vertices.end() || b == vertices.end())
            continue;
        const auto found = edges.find({a->second, b->second});
        if (found != edges.end())
            return found->second;
    }
    return -1;
}

// Owns the world copy but not the result, which it writes through a plain pointer.
class HOLDER_PLANE_TASK final : public TASK {
public:
    HOLDER_PLANE_TASK(HOLDER_PLANE_RESULT* result, POLYHEDRON* world, int mode, const HOLDER_PLANE_SETTINGS& settings)
        : result_(result), world_(world), mode_(mode), settings_(settings)
    {
    }
    int step() override
    {
        if (result_) {
            // The copy was already placed by FindHolderPlane, so a default BASIS is passed; giving
            // the placement again would apply it twice.
            if (world_ && mode_ == 1)
                SearchHolderPlane(*result_, *world_, BASIS(), settings_);
            else
                *result_ = HOLDER_PLANE_RESULT();
        }
        return 1;
    }
    const char* name() override { return "Holder plane"; }

private:
    HOLDER_PLANE_RESULT* result_;
    std::unique_ptr<POLYHEDRON> world_;
    int mode_;
    HOLDER_PLANE_SETTINGS settings_;
};

}  // namespace

// Each value is taken over only when getValue answers 0; otherwise the default from
// HOLDER_PLANE_SETTINGS stays.
HOLDER_PLANE_SETTINGS ReadHolderPlaneSettings(CALLBACK_LIST* settings)
{
    HOLDER_PLANE_SETTINGS out;
    if (!settings)
        return out;
    double value = 0;
    if (settings->getValue(15, PROPERTY_DOUBLE, &value) == 0)
        out.epsVolume = value;
    if (settings->getValue(14, PROPERTY_DOUBLE, &value) == 0)
        out.thickness = value;
    int position = 0;
    if (settings->getValue(27, PROPERTY_INT, &position) == 0)
        out.position = position;
    return out;
}

bool SearchHolderPlane(HOLDER_PLANE_RESULT& result, const POLYHEDRON& polyhedron, const BASIS& placement,
                       const HOLDER_PLANE_SETTINGS& settings)
{
    // Emptied first, so that the early returns below leave no earlier search's data behind.
    result = HOLDER_PLANE_RESULT();
    const std::unique_ptr<POLYHEDRON> world(TransformPolyhedron(polyhedron, placement));
    if (!world || world->sideCount == 0)
        return false;
    BODY body;
    PolyhedronToBody(*world, body);
    // Body vertices come one per polyhedron vertex in index order.
    std::unordered_map<const BODY_VERTEX*, int> vertices;
    // The index must advance for every body vertex in list order, since these numbers are compared
    // with the vertex indices in the polyhedron's loops.
    int index = 0;
    for (const LIST_ITEM* p = body.vertices.fPtr; p; p = p->nextPtr)
        vertices.emplace(static_cast<const BODY_VERTEX*>(p), index++);

    std::vector<SIDE_INFO> infos = MakeSideInfos(body.sides);
    BODY_SIDE* seed = HolderSeed(body.sides, infos, settings.thickness);
    if (!seed)
        return false;
    REF_LIST cluster;
    // Starts as the seed's plane and is then handed over to receive the fitted one.
    PLANE plane = seed->plane;
    GrowAndFitCluster(body.sides, infos, seed, seed->plane, cluster, plane, settings.epsVolume, settings.thickness,
                      settings.position, 1.0);
    // The plane is divided by its normal's length, d included, so that it stays the same plane:
    // normal (0, 0, 2) with d = -4 becomes (0, 0, 1) with d = -2. A zero normal counts as nothing
    // found.
    const double length = std::sqrt(plane.normal | plane.normal);
    bool found = cluster.fPtr && length > 0;
    if (found) {
        const std::map<std::pair<int, int>, int> edges = HolderEdgeSides(*world);
        for (const LIST_ITEM* p = cluster.fPtr; p; p = p->nextPtr) {
            const int source = HolderSourceSide(*static_cast<const BODY_SIDE*>(p), vertices, edges);
            // Several body sides may lead to the same polyhedron side, which is listed once; sides
            // without a source are dropped.
            if (source >= 0 && std::find(result.sides.begin(), result.sides.end(), source) == result.sides.end())
                result.sides.push_back(source);
        }
        std::sort(result.sides.begin(), result.sides.end());
        result.count = static_cast<int>(result.sides.size());
        // The area is taken from the cluster's body sides, not from the indices just listed.
        result.square = ClusterArea(cluster, infos);
        result.plane[0] = plane.normal.x / length;
        result.plane[1] = plane.normal.y / length;
        result.plane[2] = plane.normal.z / length;
        result.plane[3] = plane.d / length;
        found = result.count > 0;
    }
    // The cluster's sides go back to the body's list whether or not a plane was found. This must
    // follow the loop and ClusterArea, which still need the cluster filled.
    cluster.moveAllToEnd(body.sides);
    if (!found)
        result = HOLDER_PLANE_RESULT();
    return found;
}

// A null polyhedron still gives a task, whose step then only empties the result. The settings are
// read here and not in the step.
TASK* FindHolderPlane(HOLDER_PLANE_RESULT* result, const POLYHEDRON* polyhedron, const BASIS& placement, int mode,
                      CALLBACK_LIST* settings)
{
    POLYHEDRON* world = polyhedron ? TransformPolyhedron(*polyhedron, placement) : nullptr;
    return new HOLDER_PLANE_TASK(result, world, mode, ReadHolderPlaneSettings(settings));
}

double LargestSectionArea(const POLYHEDRON& polyhedron, const PLANE& plane)
{
    // The largest contour is owned here and freed on return.
    PLANE_SECTION section(polyhedron, plane);
    const std::unique_ptr<SECTION_CONTOUR> largest(section.largestContour());
    return largest ? largest->area() : 0;
}
