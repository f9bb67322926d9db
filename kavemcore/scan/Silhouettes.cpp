/*
 * Works on plane outlines: cleans up closed polygons, draws the outline of a solid under a
 * placement, cuts an outline at a height and measures turns and angles. Both silhouette functions
 * take their vertex order from SilhouetteLoop and then map the vertices into the picture in their
 * own way. They differ in what count means: FaceMeshSilhouette leaves the closing repeat out of
 * it, PolyhedronSilhouette counts it. ClipSilhouette expects the second kind and would drop the
 * last point of an outline of the first kind.
 */
#include "scan/Silhouettes.h"

#include "Geometry/base/EdgeLoops.h"
#include "Geometry/polyhedron/FaceMesh.h"
#include "scan/ContourPolyline.h"
#include "scan/ContourPrism.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

double Cross(const DEVORU2& a, const DEVORU2& b)
{
    return a.x * b.y - a.y * b.x;
}

// Distance of p from the line through a and b (from a when they coincide).
double LineDistance(const DEVORU2& p, const DEVORU2& a, const DEVORU2& b)
{
    const DEVORU2 u = b - a;
    const double length = abs(u);
    return length > 0 ? std::fabs(Cross(u, p - a)) / length : abs(p - a);
}

// The crossing x of the segment (p, q) with the segment (a, b), taken as
// the line L = (a, b) against the segment: p and q not strictly on one side
// of L and not parallel to it, a and b not strictly on one side of (p, q).
bool Crossing(const DEVORU2& a, const DEVORU2& b, const DEVORU2& p, const DEVORU2& q, DEVORU2& x)
{
    const DEVORU2 u = b - a;
    const double vp = Cross(u, p - a);
    const double vq = Cross(u, q - a);
    // Zeros pass, so touching at an end point counts as a crossing. Equal values mean parallel or
    // collinear lines and would make the divisor below zero.
    if ((vp > 0 && vq > 0) || (vp < 0 && vq < 0) || vp == vq)
        return false;
    const DEVORU2 w = q - p;
    const double va = Cross(w, a - p);
    const double vb = Cross(w, b - p);
    if ((va > 0 && vb > 0) || (va < 0 && vb < 0))
        return false;
    // The signed value changes linearly from p to q: with vp = 2 and vq = -6 the factor is 2 / 8,
    // so x lies a quarter of the way along.
    x = p + w * (vp / (vp - vq));
    return true;
}

using Points = std::vector<DEVORU2>;

void Erase(Points& p, size_t first, size_t last)  // [first, last)
{
    if (first < last)
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(first), p.begin() + static_cast<std::ptrdiff_t>(last));
}

}  // namespace

// Works on a copy from the back to the front: each pass merges, cuts spikes and cuts crossings at
// one point e against what follows it, then moves to the point before e. The result cannot outgrow
// the input, so it goes back into the caller's array; entries past the new count keep their old
// values.
int ThinPolygonPoints(int& count, DEVORU2* points, double d)
{
    if (count < 4 || !points)
        return 0;
    Points p(points, points + count);
    for (long c = count - 4; c >= 0 && c + 1 < static_cast<long>(p.size());) {
        auto e = static_cast<size_t>(c);
        const auto c1 = static_cast<size_t>(c) + 1;
        // A cluster ending at c + 1 merges into its first point.
        if (abs(p[e] - p[c1]) < d) {
            // Earlier points are measured from the point at c + 1, not from their neighbour, so a
            // long row of close points is not swallowed at once. With e = 3 and c + 1 = 5, point 3
            // becomes the mean of 3 and 5, and 4 and 5 go.
            while (e > 0 && abs(p[e - 1] - p[c1]) < d)
                --e;
            p[e] = (p[e] + p[c1]) * 0.5;
            Erase(p, e + 1, c1 + 1);
        }
        // A spike after e: the path turns back and stays within d.
        while (e + 2 < p.size()) {
            const DEVORU2& next = p[e + 2];
            // A positive dot product is a turn of less than 90 degrees, so no spike.
            if (((p[e + 1] - p[e]) | (next - p[e + 1])) > 0)
                break;
            // One distance within d is enough, so a spike is found whichever of its two arms is
            // the shorter.
            if (LineDistance(next, p[e], p[e + 1]) > d && LineDistance(p[e], next, p[e + 1]) > d)
                break;
            Erase(p, e + 1, e + 2);
        }
        // Later segments that cross (e, e + 1) cut off what lies between.
        for (size_t i = e + 2; e + 1 < p.size() && i + 1 < p.size(); ++i) {
            DEVORU2 x;
            if (!Crossing(p[e], p[e + 1], p[i], p[i + 1], x))
                continue;
            // Away from both ends the path becomes e, x, i + 1. Within d of either, x would be a
            // point too close to its neighbour, so e joins i + 1 directly.
            if (abs(x - p[e]) > d && abs(x - p[i + 1]) > d) {
                p[e + 1] = x;
                Erase(p, e + 2, i + 1);
            } else {
                Erase(p, e + 1, i + 1);
            }
            // The segment after e has changed, so the search starts over at e + 2. Each crossing
            // handled removes at least one point, which brings the search to an end.
            i = e + 1;
        }
        // The closing segment back to point 0.
        if (e > 0 && e + 2 < p.size()) {
            DEVORU2 x;
            if (Crossing(p[e], p[e + 1], p.back(), p[0], x)) {
                if (abs(x - p[e]) <= d || abs(x - p[0]) <= d) {
                    p.resize(e + 1);
                } else {
                    p.resize(e + 2);
                    p[e + 1] = x;
                }
            }
        }
        c = static_cast<long>(e) - 1;
    }
    const int removed = count - static_cast<int>(p.size());
    for (size_t i = 0; i < p.size(); ++i)
        points[i] = p[i];
    count = static_cast<int>(p.size());
    return removed;
}

namespace {

// The start vertices of the longest silhouette loop of the mesh, from the
// one of least mapped third coordinate; empty without a loop.
std::vector<int> SilhouetteLoop(const FaceMesh& mesh, const BASIS& placement)
{
    DEVORU r0, r1, r2;
    placement.spin.getAxes(r0, r1, r2);
    std::vector<char> facing(static_cast<size_t>(std::max(mesh.ns, 0)));
    for (int s = 0; s < mesh.ns; ++s)
        facing[s] = (mesh.sides[s].plane.normal | r0) > 0;
    LIST edges, pool, loops;
    for (int i = mesh.nb - 1; i >= 0; --i) {
        const POLY_BONE& b = mesh.bones[i];
        if (b.firstSide >= mesh.ns || b.secondSide >= mesh.ns || b.first >= mesh.nv || b.second >= mesh.nv)
            continue;
        const bool a = facing[b.firstSide], c = facing[b.secondSide];
        // The edge is turned round when the second side is the facing one, so the edges of a loop
        // run the same way and can be chained end to end.
        if (a && !c)
            AppendEdgeFromPool(edges, b.first, b.second, pool);
        else if (c && !a)
            AppendEdgeFromPool(edges, b.second, b.first, pool);
    }
    ChainEdgesIntoLoops(edges, loops);
    const LIST* longest = nullptr;
    for (const LIST_ITEM* l = loops.fPtr; l; l = l->nextPtr)
        if (!longest || static_cast<const LIST*>(l)->listSize > longest->listSize)
            longest = static_cast<const LIST*>(l);
    std::vector<int> starts;
    if (!longest)
        return starts;
    for (const LIST_ITEM* e = longest->fPtr; e; e = e->nextPtr)
        starts.push_back(static_cast<const EDGE_ITEM*>(e)->from);
    size_t low = 0;
    for (size_t i = 1; i < starts.size(); ++i)
        if ((r2 | mesh.vertices[starts[i]]) < (r2 | mesh.vertices[starts[low]]))
            low = i;
    // Rotating changes the starting vertex but keeps the order round the loop.
    std::rotate(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(low), starts.end());
    loops.deleteAll();
    pool.deleteAll();
    return starts;
}

}  // namespace

CONTOUR_POLYGON* FaceMeshSilhouette(const FaceMesh& mesh, const BASIS& placement)
{
    const std::vector<int> loop = SilhouetteLoop(mesh, placement);
    if (loop.empty())
        return nullptr;
    auto* polygon = new CONTOUR_POLYGON;
    for (int v : loop) {
        const DEVORU q = placement(mesh.vertices[v]);
        const DEVORU2 p(q.y, q.z);
        if (polygon->points.empty() || ((p - polygon->points.back()) | (p - polygon->points.back())) > 1e-16)
            polygon->points.push_back(p);
    }
    auto& pts = polygon->points;
    if (pts.size() > 1) {
        const DEVORU2 gap = pts.back() - pts.front();
        if ((gap | gap) <= 1e-16)
            pts.pop_back();
    }
    // Taken before the closing repeat goes in, so points holds count + 1 entries.
    polygon->count = static_cast<int>(pts.size());
    pts.push_back(pts.front());
    return polygon;
}

CONTOUR_POLYGON* PolyhedronSilhouette(const POLYHEDRON& polyhedron, const BASIS& placement, const CAMERA_FRAME* frame)
{
    FaceMesh view;
    view.viewPolyhedron(polyhedron);
    const std::vector<int> loop = SilhouetteLoop(view, placement);
    view.clear();
    if (loop.empty())
        return nullptr;
    auto* polygon = new CONTOUR_POLYGON;
    const double s = placement.scale;
    for (int v : loop) {
        const DEVORU q = placement(polyhedron.vertices[v]);
        DEVORU2 p(q.y, q.z);
        if (frame) {
            const DEVORU2 c(s * frame->width, s * frame->height);
            const double D = s * frame->distance, z0 = s * frame->origin.x;
            // f is the share of the camera distance left at the point's depth. With D = 100 and a
            // depth of 20 past z0, f is 0.8 and the offset from c grows by 1.25; at depth z0 the
            // point stays put.
            const double f = (D - (q.x - z0)) / D;
            p = c + (p - c) * (1 / f);
        }
        polygon->points.push_back(p);
    }
    polygon->points.push_back(polygon->points.front());
    polygon->count = static_cast<int>(polygon->points.size());
    return polygon;
}

std::vector<DEVORU2> ClipSilhouette(const CONTOUR_POLYGON& polygon, double level)
{
    // n counts the points without the closing repeat; the walk below gets back to the first one
    // through the index modulo n.
    const int n = std::min(polygon.count, static_cast<int>(polygon.points.size())) - 1;
    if (n < 1)
        return {};
    const DEVORU2* p = polygon.points.data();
    int below = -1;
    for (int i = 0; i < n && below < 0; ++i)
        if (p[i].y < level)
            below = i;
    if (below < 0)
        return std::vector<DEVORU2>(p, p + n + 1);
    // Called with one end below the level and the other at or above it, so the divisor is not
    // zero. Level 2 between heights 1 and 5 gives t = 0.25.
    auto crossing = [&](const DEVORU2& a, const DEVORU2& b) {
        const double t = (level - a.y) / (b.y - a.y);
        return DEVORU2(a.x + t * (b.x - a.x), level);
    };
    std::vector<DEVORU2> best, run;
    // Walk once around from a point below, closing each run above.
    for (int k = 1; k <= n; ++k) {
        // The walk ends on the low point it began with, so a run still open is closed by the last
        // step at the latest.
        const DEVORU2& prev = p[(below + k - 1) % n];
        const DEVORU2& cur = p[(below + k) % n];
        if (cur.y >= level) {
            if (prev.y < level)
                run.assign(1, crossing(prev, cur));
            run.push_back(cur);
        } else if (prev.y >= level) {
            run.push_back(crossing(prev, cur));
            // Longest means most points, not greatest length. After the swap run holds the former
            // best, hence the clear.
            if (run.size() > best.size())
                best.swap(run);
            run.clear();
        }
    }
    return best;
}

// Each atan2 is the signed turn at one corner. A square gives four quarter turns, so 1; a figure
// of eight cancels out to 0. The sense of rotation drops out with fabs, and adding 0.5 before
// floor rounds to the nearest turn.
int PolylineTurnCount(int n, const DEVORU2* points)
{
    if (n < 4 || !points)
        return 1;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const DEVORU2 a = points[(i + 1) % n] - points[i];
        const DEVORU2 b = points[(i + 2) % n] - points[(i + 1) % n];
        sum += std::atan2(Cross(a, b), a | b);
    }
    return static_cast<int>(std::floor(std::fabs(sum) / (2 * std::numbers::pi) + 0.5));
}

// acos covers the upper half plane, and a negative y mirrors the angle: (0, -1) gives 90, then
// 270. The clamp keeps a quotient rounded past 1 inside the domain of acos.
double DevoruAngleDegrees(double x, double y)
{
    const double r = std::hypot(x, y);
    if (r == 0)
        return 0;
    const double a = std::acos(std::clamp(x / r, -1.0, 1.0)) * 180 / std::numbers::pi;
    return y < 0 ? 360 - a : a;
}
