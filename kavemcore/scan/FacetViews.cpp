#include "scan/FacetViews.h"

#include "crystal/StoneRays.h"
#include "Geometry/polyhedron/PlaneRegions.h"
#include "Geometry/polyhedron/SideLoops.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFacetViewGrazing = 1e-9;

// Report pictures and recognition trace on worker threads: each thread
// passes its results through its own list.
thread_local std::vector<FacetPolygon> tRefractionResults;

struct FacetViewBox {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    void add(double x, double y)
    {
        x0 = std::fmin(x0, x);
        y0 = std::fmin(y0, y);
        x1 = std::fmax(x1, x);
        y1 = std::fmax(y1, y);
    }
    bool overlaps(const FacetViewBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// View coordinates (W | p, U | p) across the direction.
struct FacetViewFrame {
    DEVORU U, W;
    explicit FacetViewFrame(const DEVORU& d) : U(0, 0, 0), W(0, 0, 0)
    {
        const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
        DEVORU e(0, 0, 0);
        if (ax >= ay)
            (ay < az ? e.y : e.z) = 1;
        else
            (ax >= az ? e.z : e.x) = 1;
        U = d & e;
        W = d & U;
    }
    FacetViewBox box(const POLYHEDRON& p, const uint16_t* loop) const
    {
        FacetViewBox b;
        const int n = loop ? std::max(BoundedSideLoopLength(loop, p.vertexCount) - 1, 0) : p.vertexCount;
        for (int k = 0; k < n; ++k) {
            const DEVORU& v = p.vertices[loop ? loop[k] : k];
            b.add(W | v, U | v);
        }
        return b;
    }
};

// The polygon moved along d onto the plane.
void ProjectPolygonAlong(FacetPolygon& polygon, const PLANE& plane, const DEVORU& d)
{
    const double along = plane.normal | d;
    if (std::fabs(along) < kFacetViewGrazing)
        return;
    for (DEVORU& p : polygon)
        p = p - d * (((plane.normal | p) + plane.d) / along);
}

FacetPolygon FacetViewLoopPoints(const POLYHEDRON& p, const uint16_t* loop)
{
    FacetPolygon points;
    const int n = BoundedSideLoopLength(loop, p.vertexCount) - 1;
    for (int k = 0; k < n; ++k)
        points.push_back(p.vertices[loop[k]]);
    return points;
}

}  // namespace

void TraceFacetView(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& d, int depth,
                    std::vector<FacetPolygon>& out)
{
    // Sides whose loops are damaged or name missing vertices are passed by.
    if (side < 0 || side >= stone.sideCount || BoundedSideLoopLength(stone.sides[side].loop, stone.vertexCount) < 4)
        return;
    const POLY_SIDE& facet = stone.sides[side];
    if (std::fabs(d | facet.plane.normal) < kFacetViewGrazing)
        return;
    depth = std::min(depth, kMostFacetViewDepth);
    const FacetViewFrame frame(d);
    const FacetViewBox facetBox = frame.box(stone, facet.loop);

    std::vector<FacetPolygon> candidates;
    if (target.vertexCount && facetBox.overlaps(frame.box(target, nullptr))) {
        for (int j = target.sideCount - 1; j >= 0; --j) {
            const POLY_SIDE& s = target.sides[j];
            if (!((d | s.plane.normal) > 0) || BoundedSideLoopLength(s.loop, target.vertexCount) < 4)
                continue;
            candidates.push_back(FacetViewLoopPoints(target, s.loop));
            ProjectPolygonAlong(candidates.back(), facet.plane, d);
        }
    }
    if (depth > 0) {
        for (int y = 0; y < stone.sideCount; ++y) {
            const POLY_SIDE& mirror = stone.sides[y];
            const double z = d | mirror.plane.normal;
            if (!(z > 0) || BoundedSideLoopLength(mirror.loop, stone.vertexCount) < 4 ||
                !facetBox.overlaps(frame.box(stone, mirror.loop)))
                continue;
            std::vector<FacetPolygon> reflected;
            TraceFacetView(y, stone, target, d - mirror.plane.normal * (2 * z), depth - 1, reflected);
            for (FacetPolygon& polygon : reflected) {
                ProjectPolygonAlong(polygon, facet.plane, d);
                candidates.push_back(std::move(polygon));
            }
        }
    }

    EDGE2_LIST facetRegion, candidateRegion, clipped, loop;
    PolygonSegments2D(facetRegion, FacetViewLoopPoints(stone, facet.loop), facet.plane);
    for (const FacetPolygon& candidate : candidates) {
        PolygonSegments2D(candidateRegion, candidate, facet.plane);
        IntersectRegions2D(candidateRegion, facetRegion, clipped);
        while (clipped.fPtr) {
            loop.takeLoop(clipped);
            if (loop.listSize < 3)
                continue;
            out.emplace_back();
            Loop2DToPolygon(out.back(), loop, facet.plane);
        }
    }
}

namespace {

// Appends what is seen through the side to out.
void FacetViewFromViewer(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& towardsViewer,
                     int depth, double index, std::vector<FacetPolygon>& out)
{
    if (side < 0 || side >= stone.sideCount)
        return;
    DEVORU light(0, 0, 0);
    if (!RefractDirection(light, towardsViewer, stone.sides[side].plane.normal, index))
        return;
    TraceFacetView(side, stone, target, -light, depth, out);
}

}  // namespace

int RefractedViewPolygons(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& towardsViewer,
                          int depth, double index, std::vector<FacetPolygon>& out)
{
    out.clear();
    FacetViewFromViewer(side, stone, target, towardsViewer, depth, index, out);
    return static_cast<int>(out.size());
}

VIEW_POLYGON_RECORD* NewViewPolygonRecords(unsigned n)
{
    return new VIEW_POLYGON_RECORD[n]();
}

void FreeViewPolygonRecords(VIEW_POLYGON_RECORD* records)
{
    delete[] records;
}

void FreeViewPolygonPoints(DEVORU* points)
{
    delete[] points;
}

int RefractedViewPolygons(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& towardsViewer,
                          int depth, double index, unsigned& capacity, VIEW_POLYGON_RECORD*& records)
{
    std::vector<FacetPolygon> polygons;
    FacetViewFromViewer(side, stone, target, towardsViewer, depth, index, polygons);
    const unsigned count = static_cast<unsigned>(polygons.size());
    if (count > 0 && (!records || capacity < count)) {
        VIEW_POLYGON_RECORD* fresh = NewViewPolygonRecords(count);
        FreeViewPolygonRecords(records);
        records = fresh;
        capacity = count;
    }
    for (unsigned k = 0; k < count; ++k) {
        const FacetPolygon& polygon = polygons[k];
        records[k].points = new DEVORU[polygon.size()];
        std::copy(polygon.begin(), polygon.end(), records[k].points);
        records[k].count = static_cast<int>(polygon.size());
    }
    return static_cast<int>(count);
}

int TraceRefractedView(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& towardsViewer,
                       int depth, double index)
{
    FacetViewFromViewer(side, stone, target, towardsViewer, depth, index, tRefractionResults);
    size_t largest = 0;
    for (const FacetPolygon& polygon : tRefractionResults)
        largest = std::max(largest, polygon.size());
    return static_cast<int>(largest);
}

int TakeRefractedPolygon(DEVORU* points)
{
    if (tRefractionResults.empty())
        return 0;
    const FacetPolygon polygon = std::move(tRefractionResults.back());
    tRefractionResults.pop_back();
    std::copy(polygon.begin(), polygon.end(), points);
    return static_cast<int>(polygon.size());
}

int TraceSideImages(int side, const POLYHEDRON& stone, const DEVORU& view, int, double, int, const DEVORU* lights,
                    int lightCount, std::vector<SIDE_IMAGE_PIECE>& out)
{
    if (side < 0 || side >= stone.sideCount || !stone.vertices)
        return 0;
    const POLY_SIDE& s = stone.sides[side];
    if ((s.plane.normal | view) <= 0.001)
        return 0;
    const int n = SideLoopLength(s.loop) - 1;
    if (n < 3)
        return 0;
    SIDE_IMAGE_PIECE piece;
    piece.points.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        piece.points.push_back(stone.vertices[s.loop[k]]);
    double grey = lightCount > 0 ? 0 : 1;
    for (int i = 0; i < lightCount; ++i)
        grey += std::max(0.0, -(s.plane.normal | lights[i]));
    piece.r = piece.g = piece.b = std::min(grey, 1.0);
    piece.sides.push_back(side);
    out.push_back(std::move(piece));
    return 1;
}
