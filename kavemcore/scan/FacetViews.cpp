#include "scan/FacetViews.h"

#include "Geometry/numeric/plane/PlaneProjection.h"
#include "crystal/StoneRays.h"
#include "Geometry/polyhedron/PlaneRegions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kGrazing = 1e-9;

std::vector<FacetPolygon> gRefractionResults;

struct Box2 {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    void add(double x, double y)
    {
        x0 = std::fmin(x0, x);
        y0 = std::fmin(y0, y);
        x1 = std::fmax(x1, x);
        y1 = std::fmax(y1, y);
    }
    bool overlaps(const Box2& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// View coordinates (W | p, U | p) across the direction.
struct ViewFrame {
    DEVORU U, W;
    explicit ViewFrame(const DEVORU& d) : U(0, 0, 0), W(0, 0, 0)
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
    Box2 box(const POLYHEDRON& p, const uint16_t* loop) const
    {
        Box2 b;
        const int n = loop ? SideLoopLength(loop) - 1 : p.vertexCount;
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
    if (std::fabs(along) < kGrazing)
        return;
    for (DEVORU& p : polygon)
        p = p - d * (((plane.normal | p) + plane.d) / along);
}

FacetPolygon LoopPoints(const POLYHEDRON& p, const uint16_t* loop)
{
    FacetPolygon points;
    const int n = SideLoopLength(loop) - 1;
    for (int k = 0; k < n; ++k)
        points.push_back(p.vertices[loop[k]]);
    return points;
}

}  // namespace

void TraceFacetView(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& d, int depth,
                    std::vector<FacetPolygon>& out)
{
    if (side < 0 || side >= stone.sideCount || !stone.sides[side].loop)
        return;
    const POLY_SIDE& facet = stone.sides[side];
    if (std::fabs(d | facet.plane.normal) < kGrazing)
        return;
    const ViewFrame frame(d);
    const Box2 facetBox = frame.box(stone, facet.loop);

    std::vector<FacetPolygon> candidates;
    if (target.vertexCount && facetBox.overlaps(frame.box(target, nullptr))) {
        for (int j = target.sideCount - 1; j >= 0; --j) {
            const POLY_SIDE& s = target.sides[j];
            if (!s.loop || !((d | s.plane.normal) > 0))
                continue;
            candidates.push_back(LoopPoints(target, s.loop));
            ProjectPolygonAlong(candidates.back(), facet.plane, d);
        }
    }
    if (depth > 0) {
        for (int y = 0; y < stone.sideCount; ++y) {
            const POLY_SIDE& mirror = stone.sides[y];
            const double z = d | mirror.plane.normal;
            if (!mirror.loop || !(z > 0) || !facetBox.overlaps(frame.box(stone, mirror.loop)))
                continue;
            std::vector<FacetPolygon> reflected;
            TraceFacetView(y, stone, target, d - mirror.plane.normal * (2 * z), depth - 1, reflected);
            for (FacetPolygon& polygon : reflected) {
                ProjectPolygonAlong(polygon, facet.plane, d);
                candidates.push_back(std::move(polygon));
            }
        }
    }

    const PLANE_PROJECTION project = SelectPlaneProjection(facet.plane.normal);
    PLANE_LIFT lift;
    lift.set(facet.plane);
    PlaneLoop facetLoop;
    for (const DEVORU& p : LoopPoints(stone, facet.loop))
        facetLoop.push_back(project(p));
    for (const FacetPolygon& candidate : candidates) {
        PlaneLoop flat;
        for (const DEVORU& p : candidate)
            flat.push_back(project(p));
        for (const PlaneLoop& piece : IntersectRegions2D({flat}, {facetLoop})) {
            if (piece.size() < 3)
                continue;
            FacetPolygon polygon;
            for (const DEVORU2& q : piece)
                polygon.push_back(lift(q));
            out.push_back(std::move(polygon));
        }
    }
}

namespace {

// Appends what is seen through the side to out.
void TraceFromViewer(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& towardsViewer,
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
    TraceFromViewer(side, stone, target, towardsViewer, depth, index, out);
    return static_cast<int>(out.size());
}

int TraceRefractedView(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& towardsViewer,
                       int depth, double index)
{
    TraceFromViewer(side, stone, target, towardsViewer, depth, index, gRefractionResults);
    size_t largest = 0;
    for (const FacetPolygon& polygon : gRefractionResults)
        largest = std::max(largest, polygon.size());
    return static_cast<int>(largest);
}

int TakeRefractedPolygon(DEVORU* points)
{
    if (gRefractionResults.empty())
        return 0;
    const FacetPolygon polygon = std::move(gRefractionResults.back());
    gRefractionResults.pop_back();
    std::copy(polygon.begin(), polygon.end(), points);
    return static_cast<int>(polygon.size());
}
