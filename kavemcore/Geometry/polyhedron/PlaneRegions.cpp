/*
 * Runs polygon booleans with Clipper on 64-bit integer coordinates and converts to and from that
 * form at both ends. Input loops are scaled to integer paths, one Clipper operation yields a tree
 * of outlines and holes, and each outline is returned as a single loop with its holes spliced in.
 * The edge-list overload chains its edges into loops and then takes the same route. The last two
 * functions carry space polygons into a plane's 2D frame and back, so both calls need the same
 * plane.
 */
#include "Geometry/polyhedron/PlaneRegions.h"

#include "Geometry/numeric/plane/PlaneProjection.h"

#include <polyclipping/clipper.hpp>

#include <cmath>

namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

constexpr double kGrid = 1099511627776.0;  // 2^40

Paths ToPaths(const std::vector<PlaneLoop>& loops)
{
    Paths paths;
    for (const PlaneLoop& loop : loops) {
        Path path;
        for (const DEVORU2& p : loop)
            path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * kGrid)),
                              static_cast<ClipperLib::cInt>(std::llround(p.y * kGrid)));
        paths.push_back(std::move(path));
    }
    return paths;
}

// Splices each hole into the outline at the closest pair of corners.
Path BridgeHoles(Path outline, const std::vector<const Path*>& holes)
{
    for (const Path* hole : holes) {
        if (hole->size() < 3 || outline.empty())
            continue;
        // Ties keep the first pair found, because the comparison below is strict.
        size_t bestO = 0, bestH = 0;
        double best = HUGE_VAL;
        for (size_t i = 0; i < outline.size(); ++i) {
            for (size_t j = 0; j < hole->size(); ++j) {
                const double dx = static_cast<double>(outline[i].X - (*hole)[j].X);
                const double dy = static_cast<double>(outline[i].Y - (*hole)[j].Y);
                if (dx * dx + dy * dy < best) {
                    best = dx * dx + dy * dy;
                    bestO = i;
                    bestH = j;
                }
            }
        }
        Path spliced(outline.begin(), outline.begin() + static_cast<std::ptrdiff_t>(bestO) + 1);
        // Runs one step past the hole's size to return to its starting corner. With bestO 1, bestH
        // 2 and four corners each, the result is o0 o1 h2 h3 h0 h1 h2 o1 o2 o3, the bridge being
        // walked both ways.
        for (size_t k = 0; k <= hole->size(); ++k)
            spliced.push_back((*hole)[(bestH + k) % hole->size()]);
        spliced.insert(spliced.end(), outline.begin() + static_cast<std::ptrdiff_t>(bestO), outline.end());
        // Later holes may then bridge to a corner of a hole already spliced in.
        outline.swap(spliced);
    }
    return outline;
}

std::vector<PlaneLoop> Run(ClipperLib::Clipper& clipper, ClipperLib::ClipType type)
{
    ClipperLib::PolyTree tree;
    // Winding numbers add up within one operand: a square inside another turning the same way
    // gives 2 and stays filled, turning the other way gives 0 and leaves a hole.
    clipper.Execute(type, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    std::vector<PlaneLoop> out;
    // GetNext visits the whole tree, so an island inside a hole gets its own loop.
    for (const ClipperLib::PolyNode* node = tree.GetFirst(); node; node = node->GetNext()) {
        if (node->IsHole() || node->Contour.size() < 3)
            continue;
        std::vector<const Path*> holes;
        for (const ClipperLib::PolyNode* child : node->Childs)
            holes.push_back(&child->Contour);
        PlaneLoop loop;
        for (const IntPoint& p : BridgeHoles(node->Contour, holes))
            loop.emplace_back(static_cast<double>(p.X) / kGrid, static_cast<double>(p.Y) / kGrid);
        out.push_back(std::move(loop));
    }
    return out;
}

}  // namespace

std::vector<PlaneLoop> IntersectRegions2D(const std::vector<PlaneLoop>& a, const std::vector<PlaneLoop>& b)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(ToPaths(a), ClipperLib::ptSubject, true);
    clipper.AddPaths(ToPaths(b), ClipperLib::ptClip, true);
    return Run(clipper, ClipperLib::ctIntersection);
}

std::vector<PlaneLoop> UniteRegions2D(const std::vector<PlaneLoop>& loops)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(ToPaths(loops), ClipperLib::ptSubject, true);
    return Run(clipper, ClipperLib::ctUnion);
}

namespace {

// The closed loops of an edge list, each as its edges' starts.
std::vector<PlaneLoop> PlaneRegionsLoops(const EDGE2_LIST& edges)
{
    LIST spare;
    EDGE2_LIST soup(edges, spare);
    std::vector<PlaneLoop> loops;
    EDGE2_LIST loop;
    DEVORU2_ARRAY points;
    // Ends only because each takeLoop removes edges from soup.
    while (soup.fPtr) {
        loop.takeLoop(soup);
        loop.toPoints(points);
        loops.emplace_back(points.data, points.data + points.count);
    }
    return loops;
}

}  // namespace

void IntersectRegions2D(const EDGE2_LIST& a, const EDGE2_LIST& b, EDGE2_LIST& out)
{
    // Emptied before a and b are read, so out must be neither of them.
    out.deleteAll();
    for (const PlaneLoop& loop : IntersectRegions2D(PlaneRegionsLoops(a), PlaneRegionsLoops(b))) {
        const int n = static_cast<int>(loop.size());
        for (int k = 0; k < n; ++k)
            out.addLast(new EDGE2(loop[static_cast<size_t>(k)], loop[static_cast<size_t>((k + 1) % n)]));
    }
}

void PolygonSegments2D(EDGE2_LIST& segments, const std::vector<DEVORU>& polygon, const PLANE& plane)
{
    segments.deleteAll();
    const PLANE_PROJECTION project = SelectPlaneProjection(plane.normal);
    const size_t n = polygon.size();
    for (size_t k = 0; k < n; ++k)
        segments.addLast(new EDGE2(project(polygon[k]), project(polygon[(k + 1) % n])));
}

void Loop2DToPolygon(std::vector<DEVORU>& polygon, const EDGE2_LIST& loop, const PLANE& plane)
{
    PLANE_LIFT lift;
    lift.set(plane);
    polygon.clear();
    // Starts suffice, since each edge ends where the next begins.
    for (const EDGE2* e = loop.first(); e; e = static_cast<const EDGE2*>(e->nextPtr))
        polygon.push_back(lift(e->start));
}
