/*
 * Fits a cut outline into a layer's polygon by two different searches and shows the winner as a
 * thin prism. The first test goes through searchOutlineParameters, which improves one parameter
 * after another with blendOutlinePair or scanOutlineLast and keeps a change only when the placed
 * area grows. The second goes through sectorOutlineParameters to sectorOutlineSearch, then repeats
 * the winning blend to get the points to show. Both finish in ShowOutlinePrism, which keeps one
 * figure per test in gOutlineFigures, the state shared with OutlineTestFigure and
 * ReleaseOutlineTestFigures. Sizes are compared as the absolute outlineAreaSum, twice the true
 * area.
 */
#include "objects/OutlineTests.h"

#include "Geometry/ParameterBlocks.h"
#include "Geometry/PointedOutline.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "mainlib/Object.h"
#include "optimise/search/ContourSectorSearch.h"
#include "optimise/single/PolygonPlacement.h"
#include "optimise/single/SideRecords.h"
#include "ui/figures/StateUpdates.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kOutlinePoints = POINTED_OUTLINE_POINTS;
// Handed on as h: the size entry of the pair placement and the bound of the sector search.
constexpr double kOutlineSize = 20.0;
constexpr double kOutlineEps = 0.001;
constexpr double kPrismHalfThickness = 0.0001;

using OutlinePoints = std::vector<DEVORU2>;

// The first test's outline of (w, p1, p2, p3).
bool OutlineOfSet(const double* s, OutlinePoints& out)
{
    // The vector has its full size even when false is returned, so its size says nothing about
    // success; callers must test the result.
    out.resize(kOutlinePoints);
    return PointedOutlineScaled(s[0], s[3], 0, s[2], s[1], 2, kOutlinePoints, out.data()) == 0;
}

// The second test's.
bool OutlineOfSet32(const double* s, OutlinePoints& out)
{
    out.resize(kOutlinePoints);
    return PointedOutlineFromHalves(s[0], s[1], s[2], s[3], out.data()) == 0;
}

// The area measure of the searches: the outlines run either way round.
double OutlineArea(const OutlinePoints& p)
{
    return std::fabs(outlineAreaSum(static_cast<int>(p.size()), p.data()));
}

void OutlineTransform(const double* t, OutlinePoints& points)
{
    // Both coordinates are computed from the old p before the assignment; writing p.x first would
    // feed the moved x into the new y.
    for (DEVORU2& p : points)
        p = DEVORU2(t[0] * p.x - t[1] * p.y + t[2], t[1] * p.x + t[0] * p.y + t[3]);
}

}  // namespace

void OutlinePlaneFrame(const DEVORU& n, DEVORU& u, DEVORU& v)
{
    // The helper axis h has no component along n's largest axis, so n and h are never parallel for
    // a nonzero n and the division by abs(u) is defined. For n = (0, 0, 1), j is 2, h is (1, 0,
    // 0), u becomes (0, 1, 0) and v becomes (-1, 0, 0), so that u x v is n again.
    const double c[3] = {n.x, n.y, n.z};
    int j = std::fabs(c[1]) > std::fabs(c[0]) ? 1 : 0;
    if (std::fabs(c[2]) > std::fmax(std::fabs(c[0]), std::fabs(c[1])))
        j = 2;
    double e[3] = {0, 0, 0};
    e[(j + 1) % 3] = c[j] < 0 ? -1 : 1;
    u = n & DEVORU(e[0], e[1], e[2]);
    u = u / abs(u);
    v = n & u;
}

namespace {

// Vertex pair k of the prism from point n - 1 - k.
void OutlinePrismVertices(int n, const DEVORU2* points, const PLANE& plane, DEVORU* vertices)
{
    DEVORU u, v;
    OutlinePlaneFrame(plane.normal, u, v);
    // Even indices lie on the side the normal points to, odd ones on the other;
    // BuildOutlinePrism's loops depend on this pairing. Since plane points satisfy n p + d = 0, -d
    // n is the foot of the origin on the plane and the outline is laid out around it. With 32
    // points, pair 0 comes from point 31.
    for (int k = 0; k < n; ++k) {
        const DEVORU2& p = points[n - 1 - k];
        const DEVORU at = p.x * u + p.y * v - plane.d * plane.normal;
        vertices[2 * k] = at + kPrismHalfThickness * plane.normal;
        vertices[2 * k + 1] = at - kPrismHalfThickness * plane.normal;
    }
}

// The ring sides' planes from two edges of their loop; the caps' along
// the normal.
void OutlinePrismPlanes(POLYHEDRON& prism, const DEVORU& normal)
{
    const int n = prism.sideCount - 2;
    for (int k = 0; k < n; ++k) {
        const uint16_t* loop = prism.sides[k].loop;
        const DEVORU& a = prism.vertices[loop[0]];
        const DEVORU& b = prism.vertices[loop[1]];
        const DEVORU& c = prism.vertices[loop[2]];
        // The first edge runs down through the thickness and the second along the outline. Their
        // cross product points outward when the vertex pairs run counterclockwise about the plane
        // normal, that is, when the source points run clockwise in (u, v).
        DEVORU m = (b - a) & (c - b);
        // Two equal neighbouring points give a zero product; skipping the division leaves a zero
        // normal instead of NaN.
        const double length = abs(m);
        if (length > 0)
            m = m / length;
        prism.sides[k].plane = PLANE(m, -(m | b));
    }
    // Side n is the cap of even vertices and side n + 1 the cap of odd ones, so the order of the
    // loops in BuildOutlinePrism must stay ring sides first, then these two.
    prism.sides[n].plane = PLANE(normal, -(normal | prism.vertices[prism.sides[n].loop[0]]));
    prism.sides[n + 1].plane = PLANE(-normal, (normal | prism.vertices[prism.sides[n + 1].loop[0]]));
}

// The figure of a test; made on demand, released with the project (its
// figure's deletion unlinks it) or at the engine's end.
OBJECT_REF* gOutlineFigures[2] = {nullptr, nullptr};

// Shows the placed outline as the test's prism in the layer's plane.
void ShowOutlinePrism(int test, const OutlinePoints& points, const PLANE& plane, const BASIS& placement)
{
    const int n = static_cast<int>(points.size());
    if (!gOutlineFigures[test])
        gOutlineFigures[test] = new OBJECT_REF;
    // The reference may exist while its figure has been deleted; get() is then null and a new
    // figure is made in the same slot.
    auto* figure = static_cast<POLYHEDRON_ENTRY*>(gOutlineFigures[test]->get());
    if (!figure) {
        POLYHEDRON* made = BuildOutlinePrism(n, points.data(), plane);
        if (!made)
            return;
        figure = new POLYHEDRON_ENTRY(made);
        gOutlineFigures[test]->set(figure);
    }
    POLYHEDRON* prism = figure->placed->polyhedron;
    // Vertices are overwritten in place only when the count matches, since the array holds 2 n
    // entries. The caches describe the old positions and have to go before the side planes are
    // recomputed below.
    if (prism->vertexCount == 2 * n) {
        OutlinePrismVertices(n, points.data(), plane, prism->vertices);
        prism->dropGeometryCaches();
    }
    // The vertices are in the layer plane's own coordinates; the layer's placement is carried by
    // the figure and not multiplied into them.
    figure->placed->placement = placement;
    prism->computeSidePlanes();
    QueueObjectStateUpdate(figure);
}

}  // namespace

double outlineAreaSum(int n, const DEVORU2* points)
{
    // The unit square (0,0), (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0 = 2; run the other way round
    // it gives -2. The modulo closes the polygon, so the first point must not be repeated at the
    // end.
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const DEVORU2& a = points[i];
        const DEVORU2& b = points[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

POLYHEDRON* BuildOutlinePrism(int n, const DEVORU2* points, const PLANE& plane)
{
    // Indices are 16 bits wide and 0xFFFF ends the loop list. The largest n accepted is 32767,
    // whose last vertex index is 65533.
    if (n < 3 || 2 * n > 0xFFFE)
        return nullptr;
    std::vector<uint16_t> loops;
    auto index = [](int i) { return static_cast<uint16_t>(i); };
    // Each loop repeats its first index to close itself. Ring side k joins pair k to pair k + 1,
    // for example 0, 1, 3, 2, 0 for k = 0; the last side is written separately because it wraps
    // round to pair 0.
    for (int k = 0; k < n - 1; ++k)
        loops.insert(loops.end(), {index(2 * k), index(2 * k + 1), index(2 * k + 3), index(2 * k + 2), index(2 * k)});
    loops.insert(loops.end(), {index(2 * n - 2), index(2 * n - 1), 1, 0, index(2 * n - 2)});
    for (int k = 0; k < n; ++k)
        loops.push_back(index(2 * k));
    loops.push_back(0);
    // The odd cap runs backwards so that, seen from its own outer side, it turns the same way as
    // the even cap does from its side.
    for (int k = n - 1; k >= 0; --k)
        loops.push_back(index(2 * k + 1));
    loops.push_back(index(2 * n - 1));
    loops.push_back(0xFFFF);
    // For n = 32 this is 64 vertices, 96 edges and 34 sides, which satisfies V - E + F = 2.
    auto* prism = new POLYHEDRON(loops.data(), 2 * n, 3 * n, n + 2);
    OutlinePrismVertices(n, points, plane, prism->vertices);
    OutlinePrismPlanes(*prism, plane.normal);
    return prism;
}

double blendOutlinePair(int regionCount, const DEVORU2* region, double h, double eps, const double* s0,
                        const double* s1, double* transform, double* ratio)
{
    OutlinePoints o0, o1;
    if (!OutlineOfSet(s0, o0) || !OutlineOfSet(s1, o1))
        return 0;
    TREE_NODE node(&OptPolygonPar1Type);
    const int32_t control[8] = {kOutlinePoints, kOutlinePoints, regionCount, 1, 800, 0, 0, 0};
    for (int k = 0; k < 8; ++k)
        node.ints[k] = control[k];
    node.doubles[POLYGON_W0] = OutlineArea(o0);
    node.doubles[POLYGON_W1] = OutlineArea(o1);
    node.doubles[POLYGON_SIZE] = h;
    node.doubles[POLYGON_EPS] = eps;
    node.pointers[POLYGON_OUTLINE1] = o0.data();
    node.pointers[POLYGON_OUTLINE2] = o1.data();
    node.pointers[POLYGON_REGION] = const_cast<DEVORU2*>(region);
    placePolygonPair(&node);
    if (node.ints[POLYGON_RESULT] == 0)
        return 0;
    // Only the ratio is taken from the pair search. The parameters are blended with it, the
    // outline is built afresh from them and placed again, so the returned transform and area
    // belong to the outline these parameters really give.
    const double tau = node.doubles[POLYGON_TAU];
    double blended[4];
    for (int k = 0; k < 4; ++k)
        blended[k] = (1 - tau) * s0[k] + tau * s1[k];
    OutlinePoints o;
    if (!OutlineOfSet(blended, o))
        return 0;
    double a = 0, b = 0, shift[2] = {0, 0};
    if (!placePolygonFull(1, region, regionCount, o.data(), kOutlinePoints, h, eps, shift, &a, &b))
        return 0;
    // Reached only after both placements succeed; on a return of 0 transform and ratio are left
    // unwritten.
    transform[0] = a, transform[1] = b, transform[2] = shift[0], transform[3] = shift[1];
    *ratio = tau;
    // The transform is a rotation with scale sqrt(a a + b b), so the area grows by the square of
    // that: a = 3, b = 4 multiplies it by 25.
    return OutlineArea(o) * (a * a + b * b);
}

double scanOutlineLast(int regionCount, const DEVORU2* region, double h, double eps, const double* s0,
                       const double* s1, double* transform, double* ratio)
{
    double best = 0;
    // Both ends are included, which makes six trials. From p3 = 0.1 to 0.6, k = 2 tries 0.3 and
    // reports the ratio 0.4. A trial that cannot be built or placed is skipped, and a tie keeps
    // the smaller ratio.
    for (int k = 0; k <= 5; ++k) {
        const double set[4] = {s0[0], s0[1], s0[2], s0[3] + k * 0.2 * (s1[3] - s0[3])};
        OutlinePoints o;
        if (!OutlineOfSet(set, o))
            continue;
        double a = 0, b = 0, shift[2] = {0, 0};
        if (!placePolygonFull(1, region, regionCount, o.data(), kOutlinePoints, h, eps, shift, &a, &b))
            continue;
        const double value = OutlineArea(o) * (a * a + b * b);
        if (value > best) {
            best = value;
            transform[0] = a, transform[1] = b, transform[2] = shift[0], transform[3] = shift[1];
            *ratio = k * 0.2;
        }
    }
    return best;
}

bool searchOutlineParameters(int regionCount, const DEVORU2* region, double h, double eps, const double* from,
                             const double* to, double* transform, double* result)
{
    // Parameters not yet searched stand at the middle of their range, while w starts at From's
    // value and keeps it if its own search fails.
    result[0] = from[0];
    for (int k = 1; k < 4; ++k)
        result[k] = from[k] != to[k] ? (from[k] + to[k]) / 2 : from[k];
    double best = 0;
    double t[4], tau = 0;
    {
        // Unlike the others, w is searched even when From and To agree, because this first call
        // also supplies the starting area and transform.
        const double s0[4] = {from[0], result[1], result[2], result[3]};
        const double s1[4] = {to[0], result[1], result[2], result[3]};
        const double area = blendOutlinePair(regionCount, region, h, eps, s0, s1, t, &tau);
        if (area > 0) {
            result[0] = (1 - tau) * from[0] + tau * to[0];
            for (int k = 0; k < 4; ++k)
                transform[k] = t[k];
            best = area;
        }
    }
    for (int k = 1; k < 4; ++k) {
        if (from[k] == to[k])
            continue;
        // The ends differ in parameter k alone and take the others from result, so improvements
        // already found carry into the later searches and the order of k matters.
        double s0[4] = {result[0], result[1], result[2], result[3]};
        double s1[4] = {result[0], result[1], result[2], result[3]};
        s0[k] = from[k];
        s1[k] = to[k];
        const double area = k < 3 ? blendOutlinePair(regionCount, region, h, eps, s0, s1, t, &tau)
                                  : scanOutlineLast(regionCount, region, h, eps, s0, s1, t, &tau);
        // Result, transform and best change together, so the transform fits the current result
        // whenever best is above 0. Otherwise the middle value stays.
        if (area > best) {
            result[k] = (1 - tau) * from[k] + tau * to[k];
            for (int c = 0; c < 4; ++c)
                transform[c] = t[c];
            best = area;
        }
    }
    return best != 0;
}

int OutlineLayerTest(const double* fromTo, double* result, int regionCount, const DEVORU2* region,
                     const PLANE& layerPlane, const BASIS& layerPlacement, double* transform)
{
    double found[4], t[4];
    if (!searchOutlineParameters(regionCount, region, kOutlineSize, kOutlineEps, fromTo, fromTo + 4, t, found))
        return 0;
    OutlinePoints points;
    if (!OutlineOfSet(found, points))
        return 0;
    // Copied out only once the outline has been rebuilt, so a failed test leaves the caller's
    // arrays alone.
    for (int k = 0; k < 4; ++k)
        result[k] = found[k], transform[k] = t[k];
    OutlineTransform(t, points);
    ShowOutlinePrism(0, points, layerPlane, layerPlacement);
    return 1;
}

double sectorOutlineSearch(int regionCount, const DEVORU2* region, double h, double eps, const double* from,
                           const double* to, double* variables, bool* improved)
{
    *improved = false;
    OutlinePoints a, a2;
    if (!region || regionCount < 3 || !OutlineOfSet32(from, a) || !OutlineOfSet32(to, a2))
        return 0;
    const double s0 = std::sqrt(OutlineArea(a));
    const double delta = std::sqrt(OutlineArea(a2)) - s0;
    std::vector<double> pa(2 * kOutlinePoints), pb(2 * kOutlinePoints);
    for (int i = 0; i < kOutlinePoints; ++i) {
        // pa holds the From outline and pb the step from it to the To outline. With x = (1, 0, t,
        // 0, 0, 0) the sum used below is pa + t pb: From at t = 0, To at t = 1.
        pa[2 * i] = a[i].x, pa[2 * i + 1] = a[i].y;
        pb[2 * i] = a2[i].x - a[i].x, pb[2 * i + 1] = a2[i].y - a[i].y;
    }

    PolygonRegion lines;
    BuildOutlineRegion(regionCount, region, lines.holes, lines.lines);
    LIST lineList;
    for (const REGION_LINE& l : lines.lines)
        lineList.addLast(new HALF_SPACE_ITEM<2>(DEVORU_N<2>(l.nx, l.ny), l.c));
    SECTOR_PARAMETERS parameters;
    parameters.lines = &lineList;
    parameters.tolerance = eps;
    parameters.bound = h;
    SECTOR_CONTOURS contours;
    contours.count = kOutlinePoints;
    contours.weightU = s0;
    contours.weightV = delta;
    contours.a = pa.data();
    contours.b = pb.data();
    std::vector<SECTOR_RECORD> records(kOutlinePoints);
    // Only status 0 is accepted below, so a record the search never fills is passed over, also
    // when no search could be made.
    for (SECTOR_RECORD& r : records)
        r.status = 4;
    if (std::unique_ptr<ContourSectorSearch> search{
            makeContourSectorSearch(&parameters, &contours, kOutlinePoints, records.data())}) {
        // Ends when advance reports 1 or after 2000 calls; sectors already solved by then still
        // count.
        for (int calls = 0; calls < 2000 && search->advance() != 1; ++calls) {
        }
    }

    double best = s0;
    const double identity[6] = {1, 0, 0, 0, 0, 0};
    for (int k = 0; k < 6; ++k)
        variables[k] = identity[k];
    for (const SECTOR_RECORD& r : records) {
        if (r.status != 0)
            continue;
        const double* x = r.variables;
        OutlinePoints placed(kOutlinePoints);
        for (int i = 0; i < kOutlinePoints; ++i) {
            const double ax = pa[2 * i], ay = pa[2 * i + 1], bx = pb[2 * i], by = pb[2 * i + 1];
            placed[i] = DEVORU2(x[4] + x[0] * ax - x[1] * ay + x[2] * bx - x[3] * by,
                                x[5] + x[0] * ay + x[1] * ax + x[2] * by + x[3] * bx);
        }
        // The area is measured on the placed points themselves, since the two parts of the blend
        // can turn and scale independently and no single scale factor applies.
        const double area = OutlineArea(placed);
        if (area > best) {
            best = area;
            for (int k = 0; k < 6; ++k)
                variables[k] = x[k];
            *improved = true;
        }
    }
    return best;
}

bool sectorOutlineParameters(int regionCount, const DEVORU2* region, const double* from, const double* to,
                             double* result, double* variables)
{
    const double reset[4] = {0, 0.0, 0.34, 0.0};
    // This set is not computed from the search: w and equal parameters come from From, the others
    // get the fixed values. It is filled before the search, so it is written on a false return
    // too.
    for (int k = 0; k < 4; ++k)
        result[k] = k > 0 && from[k] != to[k] ? reset[k] : from[k];
    bool improved = false;
    const double best =
        sectorOutlineSearch(regionCount, region, kOutlineSize, kOutlineEps, from, to, variables, &improved);
    return best > 0 && improved;
}

int OutlineSectorTest(const double* fromTo, double* result, int regionCount, const DEVORU2* region,
                      const PLANE& layerPlane, const BASIS& layerPlacement)
{
    double x[6];
    if (!sectorOutlineParameters(regionCount, region, fromTo, fromTo + 4, result, x))
        return 0;
    OutlinePoints a, a2;
    if (!OutlineOfSet32(fromTo, a) || !OutlineOfSet32(fromTo + 4, a2))
        return 0;
    OutlinePoints placed(kOutlinePoints);
    for (int i = 0; i < kOutlinePoints; ++i) {
        const double bx = a2[i].x - a[i].x, by = a2[i].y - a[i].y;
        // Must stay the same formula as in sectorOutlineSearch, because x has meaning only for
        // that blend.
        placed[i] = DEVORU2(x[4] + x[0] * a[i].x - x[1] * a[i].y + x[2] * bx - x[3] * by,
                            x[5] + x[0] * a[i].y + x[1] * a[i].x + x[2] * by + x[3] * bx);
    }
    ShowOutlinePrism(1, placed, layerPlane, layerPlacement);
    return 1;
}

OBJECT* OutlineTestFigure(int test)
{
    if (test < 0 || test > 1 || !gOutlineFigures[test])
        return nullptr;
    return gOutlineFigures[test]->get();
}

void ReleaseOutlineTestFigures()
{
    // The loop variable refers to the slot itself, so clearing it lets a later test start afresh
    // and makes a second call harmless.
    for (OBJECT_REF*& ref : gOutlineFigures) {
        delete ref;
        ref = nullptr;
    }
}
