/*
 * Groups the sides of a polyhedron into facets and writes them to a table, or derives the axis of
 * a four-sided pyramid from such groups. The entry points copy the polyhedron into a BODY, make
 * side infos for it and then grow clusters, which take their sides out of body.sides. A side held
 * by a cluster is therefore out of reach of the next search until it is moved back. In all three
 * the sides are returned to body.sides before the body goes out of scope.
 */
#include "scan/FacetTables.h"

#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/SideLoops.h"
#include "document/Figures.h"
#include "scan/FacetZones.h"
#include "scan/SideClusters.h"

#include <cmath>
#include <memory>

namespace {

void FacetTablesAllocate(FACET_TABLE& table, int count)
{
    FreeFacetTable(table);
    // The table was emptied just above, so a count of zero or less leaves a valid table with count
    // 0 and null arrays.
    if (count <= 0)
        return;
    const size_t n = static_cast<size_t>(count);
    table.count = count;
    // The parentheses zero the arrays. An entry that is never filled therefore reads as not found:
    // null sides, side count 0 and weight 0.
    table.sides = new int*[n]();
    table.sideCount = new int[n]();
    table.weight = new double[n]();
    table.plane = new PLANE[n];
    for (size_t i = 0; i < n; ++i)
        table.plane[i] = PLANE(DEVORU(0, 0, 0), 0);
}

// Entry i from the cluster; the plane of S and D over |S| unless given.
void FacetTablesFill(FACET_TABLE& table, int i, const LIST& cluster, std::vector<SIDE_INFO>& infos,
                     const PLANE* fitted)
{
    const size_t k = static_cast<size_t>(i);
    const int n = static_cast<int>(cluster.listSize);
    table.sideCount[k] = n;
    table.sides[k] = n > 0 ? new int[static_cast<size_t>(n)] : nullptr;
    DEVORU S(0, 0, 0);
    double D = 0;
    int j = 0;
    for (const LIST_ITEM* p = cluster.fPtr; p; p = p->nextPtr, ++j) {
        const BODY_SIDE* side = static_cast<const BODY_SIDE*>(p);
        // A side without an info is still listed, as -1, but with area 0 it adds nothing to the
        // normal or the offset.
        const SIDE_INFO* info = FacetSideInfo(side, infos);
        table.sides[k][j] = info ? info->index : -1;
        const double a = info ? info->area : 0;
        S = S + a * side->plane.normal;
        D += a * side->plane.d;
    }
    // Dividing D by the same length as S keeps the offset in step with the normal. Two coplanar
    // sides of areas 2 and 3 with d = -1 give S = 5n and D = -5, so the plane is again (n, -1).
    // Areas 3 and 4 with perpendicular normals give weight 5, not 7, so the weight drops as a
    // cluster bends.
    const double length = std::sqrt(S | S);
    table.weight[k] = length;
    if (fitted)
        table.plane[k] = *fitted;
    else if (length > 0)
        table.plane[k] = PLANE(S / length, D / length);
    else if (cluster.fPtr)
        table.plane[k] = static_cast<const BODY_SIDE*>(cluster.fPtr)->plane;
}

// Marks the cluster's sides taken and keeps them out of the side list.
void FacetTablesSetAside(LIST& cluster, std::vector<SIDE_INFO>& infos, int facet, LIST& aside)
{
    AssignFacet(cluster, infos, facet, 0);
    cluster.moveAllToEnd(aside);
}

}  // namespace

void FreeFacetTable(FACET_TABLE& table)
{
    // The inner arrays need table.count, so they go before the table is reset. The reset nulls the
    // pointers, which makes a second call harmless.
    if (table.sides)
        for (int i = 0; i < table.count; ++i)
            delete[] table.sides[i];
    delete[] table.sides;
    delete[] table.sideCount;
    delete[] table.weight;
    delete[] table.plane;
    table = FACET_TABLE();
}

void ClusterPolyhedronSides(FACET_TABLE& out, const POLYHEDRON& poly, double epsVolume, double thickness)
{
    FreeFacetTable(out);
    BODY body;
    PolyhedronToBody(poly, body);
    std::vector<SIDE_INFO> infos = MakeSideInfos(body.sides);
    body.sides.sortBy(SIDE_AREA_ORDER(infos));
    std::vector<std::unique_ptr<REF_LIST>> clusters;
    // The largest side left becomes the seed, because the list was sorted by area and clusters
    // only take sides out. The loop ends because growing removes the seed from body.sides.
    while (BODY_SIDE* seed = static_cast<BODY_SIDE*>(body.sides.fPtr)) {
        clusters.push_back(std::make_unique<REF_LIST>());
        GrowSideCluster(body.sides, infos, seed, seed->plane, epsVolume, thickness, *clusters.back());
        AssignFacet(*clusters.back(), infos, static_cast<int>(clusters.size()) - 1, 0);
    }
    // The table can be sized only now, when the number of clusters is known.
    FacetTablesAllocate(out, static_cast<int>(clusters.size()));
    for (size_t i = 0; i < clusters.size(); ++i) {
        FacetTablesFill(out, static_cast<int>(i), *clusters[i], infos, nullptr);
        clusters[i]->moveAllToEnd(body.sides);
    }
}

void FindFacetsAlongDirections(FACET_TABLE& out, const PLACED_POLYHEDRON* model, const DEVORU* dirs, int count,
                               CALLBACK_LIST* parameters)
{
    FreeFacetTable(out);
    if (!model || !model->polyhedron || !dirs || count <= 0)
        return;
    int kind = 0;
    double epsVolume = 0, epsMaximum = 0;
    FacetParameterInt(parameters, 27, kind);
    FacetParameterDouble(parameters, 15, epsVolume);
    FacetParameterDouble(parameters, 14, epsMaximum);
    BODY body;
    {
        // The world copy is needed only to fill the body and is freed at the end of this block.
        const std::unique_ptr<POLYHEDRON> world(TransformPolyhedron(*model->polyhedron, model->placement));
        PolyhedronToBody(*world, body);
    }
    std::vector<SIDE_INFO> infos = MakeSideInfos(body.sides);
    FacetTablesAllocate(out, count);
    REF_LIST aside;
    // Directions are served in order and the sides they take are set aside, so an earlier
    // direction wins a side that a later one would also want. Entry i belongs to direction i even
    // when nothing is found.
    for (int i = 0; i < count; ++i) {
        const DEVORU& d = dirs[i];
        BODY_SIDE* seed = nullptr;
        double best = 0;
        for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr) {
            BODY_SIDE* side = static_cast<BODY_SIDE*>(p);
            const double c = side->plane.normal | d;
            const SIDE_INFO* info = FacetSideInfo(side, infos);
            // Written as a negated comparison so that a NaN cosine is rejected together with sides
            // facing away.
            if (!info || !(c >= 0))
                continue;
            // Area counts, but falls off steeply with the angle in radians: at 0.2 the factor is
            // exp(-3), about 0.05, so such a side needs some twenty times the area of an aligned
            // one to win. The cosine is capped at 1 because rounding above it would make acos
            // return NaN.
            const double weight = info->area * std::exp(-15 * std::acos(std::min(c, 1.0)));
            if (!seed || weight > best) {
                seed = side;
                best = weight;
            }
        }
        if (!seed)
            continue;
        REF_LIST cluster;
        // The cluster is grown about the wanted direction, with the offset of the seed, rather
        // than about the seed's own tilted plane.
        GrowSideCluster(body.sides, infos, seed, PLANE(d, seed->plane.d), epsVolume, epsMaximum, cluster);
        PLANE plane = seed->plane;
        if (!FitClusterPlane(cluster, infos, plane, kind, 1.0))
            plane = seed->plane;
        FacetTablesFill(out, i, cluster, infos, &plane);
        FacetTablesSetAside(cluster, infos, i, aside);
    }
    aside.moveAllToEnd(body.sides);
}

void PyramidAxisFromScan(const POLYHEDRON& poly, DEVORU& axis, CALLBACK_LIST* parameters)
{
    // Set first, so that both early returns below leave the zero axis.
    axis = DEVORU(0, 0, 0);
    BODY body;
    PolyhedronToBody(poly, body);
    std::vector<SIDE_INFO> infos = MakeSideInfos(body.sides);
    int kind = 0;
    double epsVolume = 0, epsMaximum = 0, angle = 4.0;
    FacetParameterInt(parameters, 27, kind);
    FacetParameterDouble(parameters, 15, epsVolume);
    FacetParameterDouble(parameters, 14, epsMaximum);
    FacetParameterDouble(parameters, FACET_ANGLE_DEVIATION, angle);
    DEVORU first;
    if (!FindFirstDirection(body, infos, angle, epsVolume, epsMaximum, epsMaximum, epsMaximum, 0, 0.3, 0.8, first))
        return;
    std::vector<DEVORU> dirs;
    std::vector<int> matched;
    if (!MatchStarDirections(dirs, matched, body, infos, first, angle, DefaultStarDirections, ZONE_PAVILION, 4))
        return;
    DEVORU sum(0, 0, 0);
    for (size_t i = 0; i < dirs.size(); ++i) {
        // A direction without a matched side enters the sum as it is; a matched one is replaced by
        // the fitted normal of its cluster. The cluster goes back to the body within the same
        // turn, so the next direction can use its sides again.
        if (BODY_SIDE* side = matched[i] >= 0 ? FindSideByIndex(body.sides, matched[i]) : nullptr) {
            REF_LIST cluster;
            PLANE plane = side->plane;
            GrowAndFitCluster(body.sides, infos, side, PLANE(dirs[i], side->plane.d), cluster, plane, epsVolume,
                              epsMaximum, kind, 1.0);
            dirs[i] = plane.normal;
            cluster.moveAllToEnd(body.sides);
        }
        sum = sum + dirs[i];
    }
    // The sideways parts of opposite normals cancel. Four normals with z = 0.6 and sideways parts
    // of 0.8, a quarter turn apart, add up to (0, 0, 2.4), which gives the axis (0, 0, 1).
    const double length = std::sqrt(sum | sum);
    axis = length > 0 ? sum / length : sum;
}

int DefaultStarDirections(int* count, DEVORU** directions, int, DEVORU* firstDirection, int userValue)
{
    const int n = userValue == 4 ? 4 : 8;
    DEVORU* out = AllocateStarDirections(n);
    const DEVORU start = firstDirection ? *firstDirection : DEVORU(1, 0, 0);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, c = std::cos(a), s = std::sin(a);
        // The turn leaves z alone, so the slope of the start direction is kept. From (1, 0, 0)
        // with n = 4 the results are (1, 0, 0), (0, 1, 0), (-1, 0, 0) and (0, -1, 0).
        out[i] = DEVORU(start.x * c - start.y * s, start.x * s + start.y * c, start.z);
    }
    if (count)
        *count = n;
    // With directions given, the array passes to the caller; otherwise it is freed here and the
    // call only reports the count.
    if (directions)
        *directions = out;
    else
        FreeStarDirections(out);
    return n;
}
