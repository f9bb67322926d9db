/*
 * Finds the largest placement of one plane outline, or of a blend of two, inside a region with
 * convex holes. Each driver builds the region's lines and holes, prepares the start cell and its
 * symmetry cut, and hands an oracle and an evaluator to searchVertices. For a trial point the
 * oracle returns planes, linear in the search variables, that are positive together on a set of
 * forbidden placements. The oracles hold references to the region and the outlines, not copies, so
 * these must outlive the search.
 */
#include "optimise/single/PolygonPlacement.h"

#include "optimise/search/PlanarDepths.h"

#include <cmath>

namespace {

// The plane of a model vertex (x, y) against a line: the line's value at
// the placed vertex, linear in (a, b, u, v); the coefficient of tau 0.
template <int D>
HALF_SPACE_ITEM<D>* PolygonVertexPlane(double x, double y, const REGION_LINE& l)
{
    // Collecting a, b, u and v in the line value gives these coefficients. For the line (1, 0, -2)
    // and the vertex (3, 1) they are 3, -1, 1, 0 with offset -2; at a = 1 and b = u = v = 0 the
    // value is 1, the distance of the vertex beyond the line.
    auto* h = new HALF_SPACE_ITEM<D>;
    h->normal.v[0] = l.nx * x + l.ny * y;
    h->normal.v[1] = l.ny * x - l.nx * y;
    h->normal.v[2] = l.nx;
    h->normal.v[3] = l.ny;
    h->offset = l.c;
    return h;
}

struct PolygonPlaced {
    double x, y;
};

inline PolygonPlaced PolygonPlace(double a, double b, double u, double v, double x, double y)
{
    return {a * x - b * y + u, b * x + a * y + v};
}

// The largest violation over the placed vertices: a region line's value,
// or a hole's smallest line value, strictly larger than kept (start 0).
struct PolygonWorst {
    // A vertex that breaks nothing records nothing, so vertex, line and hole all stay -1 for a
    // fitting outline.
    double kept = 0;
    int vertex = -1;
    int line = -1;  // a region line, or
    int hole = -1;  // a hole

    void visit(const PolygonRegion& region, int i, const PolygonPlaced& p)
    {
        for (size_t k = 0; k < region.lines.size(); ++k) {
            const REGION_LINE& l = region.lines[k];
            const double value = l.nx * p.x + l.ny * p.y + l.c;
            if (value > kept) {
                // Setting line clears hole and the reverse, because region() picks its branch by
                // line alone.
                kept = value, vertex = i, line = static_cast<int>(k), hole = -1;
            }
        }
        for (size_t k = 0; k < region.holes.size(); ++k) {
            // A vertex is inside a hole only when all the hole's line values are positive, so the
            // smallest one is its depth: 0.5, 0.2 and 0.9 give 0.2, while one negative value means
            // outside.
            double least = 1e100;
            for (const REGION_LINE& l : region.holes[k])
                least = std::fmin(least, l.nx * p.x + l.ny * p.y + l.c);
            // Without the test for an empty hole, least would still be 1e100 and would beat every
            // real violation.
            if (!region.holes[k].empty() && least > kept) {
                kept = least, vertex = i, line = -1, hole = static_cast<int>(k);
            }
        }
    }

    // The region of the kept vertex (x, y before placing): the line's plane,
    // or one plane per line of the hole.
    template <int D>
    void region(const PolygonRegion& r, double x, double y, FORBIDDEN_REGION<D>& planes) const
    {
        // Call this only after visit has kept something; otherwise line and hole are both -1 and
        // neither is a valid index.
        if (line >= 0)
            planes.addLast(PolygonVertexPlane<D>(x, y, r.lines[line]));
        else
            for (const REGION_LINE& l : r.holes[hole])
                planes.addLast(PolygonVertexPlane<D>(x, y, l));
    }
};

// Twice the signed area, as the sum is not halved: the unit square gives 2 when counter-clockwise
// and -2 when clockwise. The caller needs only the sign.
double PolygonSignedArea(const DEVORU2* p, int n)
{
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const DEVORU2& q = p[(i + 1) % n];
        sum += p[i].x * q.y - q.x * p[i].y;
    }
    return sum;
}

}  // namespace

// The first outline is tested by itself whatever tau is, and its planes do not depend on tau. Only
// when it fits within eps is the blended outline tested; there the line value multiplies tau by a
// and b, so it is replaced by its tangent plane at the current point.
bool PolygonPairOracle::violatedRegion(const DEVORU_D<5>& point, FORBIDDEN_REGION<5>& planes)
{
    const double a = point.v[0], b = point.v[1], u = point.v[2], v = point.v[3], tau = point.v[4];
    PolygonWorst worst;
    for (int i = 0; i < count_; ++i)
        worst.visit(region_, i, PolygonPlace(a, b, u, v, first_[i].x, first_[i].y));
    if (worst.kept > eps_) {
        worst.region<5>(region_, first_[worst.vertex].x, first_[worst.vertex].y, planes);
        return true;
    }

    // The blended outline at the current tau against the region lines.
    double largest = worst.kept;
    // These stay -1 unless a blended vertex goes beyond the violation, at most eps, left over from
    // the first outline.
    int vertex = -1, line = -1;
    for (int i = 0; i < count_; ++i) {
        const double x = (1 - tau) * first_[i].x + tau * second_[i].x;
        const double y = (1 - tau) * first_[i].y + tau * second_[i].y;
        const PolygonPlaced p = PolygonPlace(a, b, u, v, x, y);
        for (size_t k = 0; k < region_.lines.size(); ++k) {
            const REGION_LINE& l = region_.lines[k];
            const double value = l.nx * p.x + l.ny * p.y + l.c;
            if (value > largest)
                largest = value, vertex = i, line = static_cast<int>(k);
        }
    }
    if (vertex < 0 || !(largest >= eps_))
        return false;
    const REGION_LINE& l = region_.lines[line];
    const double x = (1 - tau) * first_[vertex].x + tau * second_[vertex].x;
    const double y = (1 - tau) * first_[vertex].y + tau * second_[vertex].y;
    const double dx = second_[vertex].x - first_[vertex].x, dy = second_[vertex].y - first_[vertex].y;
    // The rate at which the line value grows with tau while a and b are held: the vertex
    // difference, turned and scaled, measured along the line's normal.
    const double change = l.nx * (a * dx - b * dy) + l.ny * (b * dx + a * dy);
    HALF_SPACE_ITEM<5>* h = PolygonVertexPlane<5>(x, y, l);
    h->normal.v[4] = change;
    // Taking tau * change off the offset makes the plane equal the true line value at the current
    // point. With change 2 and tau 0.25 the tau term adds 0.5 and the offset gives 0.5 back.
    h->offset = l.c - tau * change;
    planes.addLast(h);
    // The region is reported only if the current point is at least eps inside it; otherwise the
    // list is emptied and the point counts as fitting.
    if (minPlaneValue<5>(planes, point) >= eps_)
        return true;
    planes.deleteAll();
    return false;
}

// Vertices are tested first because their planes are exact and cheap. The edge test follows since
// a hole's corner can poke through an edge while no outline vertex is inside the hole.
bool PolygonOracle::violatedRegion(const DEVORU_D<4>& point, FORBIDDEN_REGION<4>& planes)
{
    const double a = point.v[0], b = point.v[1], u = point.v[2], v = point.v[3];
    std::vector<PolygonPlaced> placed(static_cast<size_t>(count_));
    for (int i = 0; i < count_; ++i)
        placed[i] = PolygonPlace(a, b, u, v, outline_[i].x, outline_[i].y);
    // The placed outline's edge lines, outward normals (a rotation-scale
    // pair keeps the outline's turning sense).
    const double sense = PolygonSignedArea(outline_, count_) >= 0 ? 1 : -1;
    std::vector<REGION_LINE> edges;
    for (int i = 0; i < count_; ++i) {
        // Adding count_ before the modulo makes the last vertex the predecessor of vertex 0,
        // instead of index -1.
        const PolygonPlaced& from = placed[(i + count_ - 1) % count_];
        const PolygonPlaced& to = placed[i];
        const double dx = to.x - from.x, dy = to.y - from.y;
        const double length = std::hypot(dx, dy);
        // Repeated outline points give an edge without direction, which would divide by zero
        // below.
        if (!(length > 0))
            continue;
        // For a counter-clockwise outline the bottom edge with dx = 1, dy = 0 gets the normal (0,
        // -1), which points out; sense turns it round for a clockwise one.
        const double nx = sense * dy / length, ny = -sense * dx / length;
        edges.push_back({nx, ny, -(nx * from.x + ny * from.y)});
    }

    PolygonWorst worst;
    for (int i = 0; i < count_; ++i)
        worst.visit(region_, i, placed[i]);
    if (worst.kept > eps_) {
        worst.region<4>(region_, outline_[worst.vertex].x, outline_[worst.vertex].y, planes);
        return true;
    }

    // The holes the placed outline's edges reach into.
    const double scale = a * a + b * b;
    // The overlap point is later divided by scale, and fewer than three edges enclose no area.
    if (!(scale > 0) || edges.size() < 3)
        return false;
    double deepest = worst.kept;
    int hole = -1;
    double overlap[3] = {0, 0, 0};
    for (size_t k = 0; k < region_.holes.size(); ++k) {
        if (region_.holes[k].empty())
            continue;
        double result[3];
        pieceDepthInPolygon(edges, region_.holes[k], h_, 1e-5, result);
        if (result[0] > deepest) {
            deepest = result[0];
            hole = static_cast<int>(k);
            for (int c = 0; c < 3; ++c)
                overlap[c] = result[c];
        }
    }
    if (hole < 0)
        return false;
    // Undoes the placement to get the overlap point in the outline's own coordinates. With a = 0,
    // b = 2 and no shift, the placed point (-2, 0) comes back as (0, 1).
    const double dX = overlap[1] - u, dY = overlap[2] - v;
    const double x = (a * dX + b * dY) / scale, y = (a * dY - b * dX) / scale;
    // The point now acts like an outline vertex: the region holds the placements that keep this
    // same point inside the hole.
    for (const REGION_LINE& l : region_.holes[hole])
        planes.addLast(PolygonVertexPlane<4>(x, y, l));
    return true;
}

void PolygonPairEvaluator::evaluate(CONE_VERTEX<5>& vertex)
{
    const double* p = vertex.apex.v;
    // Weights 1 and 3 at tau 0.5 with a = b = 1 give 2 * 2 = 4.
    vertex.value = (w0_ + p[4] * dw_) * (p[0] * p[0] + p[1] * p[1]);
}

void PolygonScaleEvaluator::evaluate(CONE_VERTEX<4>& vertex)
{
    const double* p = vertex.apex.v;
    vertex.value = p[0] * p[0] + p[1] * p[1];
}

int placePolygonPair(TREE_NODE* data)
{
    TREE_NODE* node = data ? data->find(&OptPolygonPar1Type) : nullptr;
    if (!node)
        return 0;
    int32_t* ints = node->ints.get();
    double* numbers = node->doubles.get();
    const int count = ints[POLYGON_COUNT], regionCount = ints[POLYGON_REGION_COUNT];
    const auto* first = static_cast<const DEVORU2*>(node->pointers[POLYGON_OUTLINE1]);
    const auto* second = static_cast<const DEVORU2*>(node->pointers[POLYGON_OUTLINE2]);
    const auto* regionPoints = static_cast<const DEVORU2*>(node->pointers[POLYGON_REGION]);
    // Cleared before the checks, so unusable input reads the same as a search without a result.
    ints[POLYGON_RESULT] = 0;
    // Both outlines need the same count because the blend pairs their vertices by index.
    if (count < 1 || ints[POLYGON_SECOND_COUNT] != count || regionCount < 3 || !first || !second || !regionPoints)
        return 1;

    PolygonRegion region;
    BuildOutlineRegion(regionCount, regionPoints, region.holes, region.lines);
    const double eps = numbers[POLYGON_EPS];
    PolygonPairEvaluator evaluator(numbers[POLYGON_W0], numbers[POLYGON_W1]);
    PolygonPairOracle oracle(region, first, second, count, eps);
    oracle.useAllPlanes = ints[POLYGON_EVERY_PLANE];
    oracle.minValue = ints[POLYGON_THRESHOLD];

    VERTEX_LIST<5> vertices;
    FORBIDDEN_REGION<5> planes;
    REGION_LIST regions;
    initPrism<5>(vertices, planes, numbers[POLYGON_SIZE], evaluator, 0, 1);
    cutSymmetryWedge<5>(vertices, planes, ints[POLYGON_SYMMETRY], eps, evaluator);
    DEVORU_N<5> point(0.0);
    // A negative budget becomes 0 here; converted directly to unsigned it would turn into a huge
    // one.
    const unsigned budget = ints[POLYGON_BUDGET] > 0 ? static_cast<unsigned>(ints[POLYGON_BUDGET]) : 0;
    if (searchVertices<5>(budget, vertices, planes, regions, eps, oracle, evaluator, point)) {
        ints[POLYGON_RESULT] = static_cast<int32_t>(vertices.listSize);
        // Relies on POLYGON_A to POLYGON_TAU being consecutive and in the order of the search
        // variables.
        for (int k = 0; k < 5; ++k)
            numbers[POLYGON_A + k] = point.v[k];
    }
    return 1;
}

// The same steps as the pair driver in four variables, with a fixed budget of 800. The size h
// serves both the start simplex and the oracle's depth computation.
bool placePolygonFull(int symmetry, const DEVORU2* regionPoints, int regionCount, const DEVORU2* outline, int count,
                      double h, double eps, double* shift, double* a, double* b)
{
    if (!regionPoints || regionCount < 3 || !outline || count < 1)
        return false;
    PolygonRegion region;
    BuildOutlineRegion(regionCount, regionPoints, region.holes, region.lines);
    PolygonOracle oracle(region, outline, count, h, eps);
    PolygonScaleEvaluator evaluator;
    VERTEX_LIST<4> vertices;
    FORBIDDEN_REGION<4> planes;
    REGION_LIST regions;
    initSimplex<4>(vertices, planes, h, evaluator);
    cutSymmetryWedge<4>(vertices, planes, symmetry, eps, evaluator);
    DEVORU_N<4> point(0.0);
    if (!searchVertices<4>(800, vertices, planes, regions, eps, oracle, evaluator, point))
        return false;
    // Each output may be null on its own, and none is touched before the search has succeeded.
    if (a)
        *a = point.v[0];
    if (b)
        *b = point.v[1];
    if (shift) {
        shift[0] = point.v[2];
        shift[1] = point.v[3];
    }
    return true;
}
