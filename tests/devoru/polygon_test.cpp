// Signed area, convexity and triangulation of plane polygons.
#include "devoru/Devoru.h"
#include "TestUtil.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using Points = std::vector<DEVORU2>;

const Points kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const Points kLHexagon = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

Points reversed(Points p) { return Points(p.rbegin(), p.rend()); }

double value(const LINE2& l, const DEVORU2& p) { return (l.normal | p) + l.c; }

bool strictlyInside(const TRIANGLE2& t, const DEVORU2& p)
{
    return value(t.edges[0], p) < 0 && value(t.edges[1], p) < 0 && value(t.edges[2], p) < 0;
}

// The corners of a triangle from its edge lines, counter-clockwise.
Points corners(const TRIANGLE2& t)
{
    return {lines_intersect(t.edges[2], t.edges[0]), lines_intersect(t.edges[0], t.edges[1]),
            lines_intersect(t.edges[1], t.edges[2])};
}

// Crossing-number test; points on the boundary are not asked about.
bool insidePolygon(const Points& v, const DEVORU2& p)
{
    bool in = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            in = !in;
    }
    return in;
}

std::vector<TRIANGLE2> triangulate(const Points& v)
{
    // Exactly the room the contract asks for, so an overrun shows under
    // the address sanitizer.
    std::vector<TRIANGLE2> out(v.size() >= 2 ? v.size() - 2 : 0);
    const int count = threeangulation(out.data(), v.data(), static_cast<int>(v.size()));
    EXPECT_GE(count, 0);
    EXPECT_LE(count, static_cast<int>(out.size()));
    out.resize(count);
    return out;
}

void expectLine(const LINE2& l, double nx, double ny, double c)
{
    EXPECT_DEVORU2_NEAR(l.normal, nx, ny, 1e-15);
    EXPECT_NEAR(l.c, c, 1e-15);
}

// Checks that the triangles tile the polygon: unit outward normals, the
// corners lie on the lines, areas add up, and every sample point of a grid
// inside the polygon is covered by exactly one triangle, outside by none.
void expectTiling(const Points& v, const std::vector<TRIANGLE2>& tris)
{
    double total = 0;
    for (const TRIANGLE2& t : tris) {
        const Points c = corners(t);
        for (int e = 0; e < 3; ++e) {
            EXPECT_NEAR(abs(t.edges[e].normal), 1, 1e-15);
            EXPECT_NEAR(value(t.edges[e], c[e]), 0, 1e-12);
            EXPECT_NEAR(value(t.edges[e], c[(e + 1) % 3]), 0, 1e-12);
            EXPECT_LT(value(t.edges[e], c[(e + 2) % 3]), 0);  // normal points out
        }
        const double area = polygonArea(c.data(), 3);
        EXPECT_GT(area, 0);
        total += area;
    }
    EXPECT_NEAR(total, polygonArea(v.data(), static_cast<int>(v.size())), 1e-12);

    double x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (const DEVORU2& p : v) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Offsets chosen so that no sample lands on an edge or a diagonal.
    const int steps = 37;
    for (int i = 0; i < steps; ++i)
        for (int j = 0; j < steps; ++j) {
            const DEVORU2 p(x0 + (x1 - x0) * (i + 0.3137) / steps, y0 + (y1 - y0) * (j + 0.5923) / steps);
            int covered = 0;
            for (const TRIANGLE2& t : tris)
                covered += strictlyInside(t, p);
            EXPECT_EQ(covered, insidePolygon(v, p) ? 1 : 0) << text(p);
        }
}

// --- polygonArea ----------------------------------------------------------

TEST(PolygonArea, Table)
{
    const struct { const char* name; Points v; double area; } cases[] = {
        {"unit square", kSquare, 1},
        {"clockwise square", reversed(kSquare), -1},
        {"L hexagon", kLHexagon, 3},
        {"triangle", {{1, 1}, {4, 1}, {1, 3}}, 3},
        {"two points", {{0, 0}, {5, 5}}, 0},
        {"one point", {{1, 2}}, 0},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}}, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(polygonArea(c.v.data(), static_cast<int>(c.v.size())), c.area) << c.name;
    EXPECT_EQ(polygonArea(nullptr, 0), 0);
}

// --- threeangulation --------------------------------------------------------

TEST(Threeangulation, UnitSquare)
{
    const std::vector<TRIANGLE2> t = triangulate(kSquare);
    ASSERT_EQ(t.size(), 2u);
    const double r = std::sqrt(0.5);
    expectLine(t[0].edges[0], 0, -1, 0);
    expectLine(t[0].edges[1], r, r, -r);
    expectLine(t[0].edges[2], -1, 0, 0);
    expectTiling(kSquare, t);
}

TEST(Threeangulation, NoTriangles)
{
    const struct { const char* name; Points v; } cases[] = {
        {"clockwise square", reversed(kSquare)},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}}},
        {"all equal", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
        {"two points", {{0, 0}, {1, 0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(triangulate(c.v).size(), 0u) << c.name;
    EXPECT_EQ(threeangulation(nullptr, nullptr, 0), 0);
    EXPECT_EQ(threeangulation(nullptr, nullptr, -1), 0);
}

TEST(Threeangulation, LHexagonLeavesNotchUncovered)
{
    const std::vector<TRIANGLE2> t = triangulate(kLHexagon);
    // The first ear is the corner at vertex 0: its diagonal (2,0)-(0,2)
    // only touches vertex 3 at (1,1), which blocks nothing (the test is
    // strict on the diagonal). The spike left at (2,0) after the next ear
    // is a reversing corner that the clean-up drops, so three triangles
    // tile the hexagon.
    ASSERT_EQ(t.size(), 3u);
    const double r = std::sqrt(0.5);
    expectLine(t[0].edges[0], 0, -1, 0);
    expectLine(t[0].edges[1], r, r, -2 * r);
    expectLine(t[0].edges[2], -1, 0, 0);
    double total = 0;
    for (const TRIANGLE2& tri : t) {
        total += polygonArea(corners(tri).data(), 3);
        for (const DEVORU2& p : {DEVORU2(1.5, 1.5), DEVORU2(1.01, 1.99), DEVORU2(1.99, 1.01)})
            EXPECT_FALSE(strictlyInside(tri, p)) << text(p);
    }
    EXPECT_NEAR(total, 3, 1e-14);
    expectTiling(kLHexagon, t);
}

TEST(Threeangulation, RepeatedFirstVertex)
{
    Points v = kSquare;
    v.push_back(v[0]);
    const std::vector<TRIANGLE2> t = triangulate(v);
    ASSERT_EQ(t.size(), 2u);
    // The first ear is at vertex 1: its first edge runs (1,0) -> (1,1).
    expectLine(t[0].edges[0], 1, 0, -1);
    expectTiling(kSquare, t);
}

TEST(Threeangulation, InputUnchanged)
{
    const Points v = kLHexagon;
    Points copy = v;
    triangulate(copy);
    for (size_t i = 0; i < v.size(); ++i)
        EXPECT_EQ(copy[i] == v[i], 1);
}

Points star(int spikes)
{
    Points v;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < 2 * spikes; ++k) {
        const double a = pi * k / spikes, r = k % 2 ? 0.4 : 1;
        v.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return v;
}

Points regular(int n)
{
    Points v;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < n; ++k)
        v.emplace_back(3 * std::cos(2 * pi * k / n), 2 * std::sin(2 * pi * k / n));
    return v;
}

TEST(Threeangulation, TilesSimplePolygons)
{
    const struct { const char* name; Points v; size_t triangles; } cases[] = {
        {"star", star(5), 8},
        {"star of 12", star(12), 22},
        // Cutting the teeth leaves (4,1) .. (1,1) on one line: the straight
        // corners are dropped, saving one triangle.
        {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1},
                  {1, 3}, {0, 3}}, 9},
        {"C shape", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {3, 2}, {3, 3}, {0, 3}}, 6},
        {"ellipse of 64", regular(64), 62},
        // A straight vertex is never an ear but may be next to one.
        {"collinear vertex", {{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}}, 3},
        // A repeated vertex and a spike are dropped by the clean-up.
        {"repeated vertex", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, 2},
        {"spike back along an edge", {{0, 0}, {2, 0}, {3, 0}, {2, 0}, {2, 2}, {0, 2}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TRIANGLE2> t = triangulate(c.v);
        EXPECT_EQ(t.size(), c.triangles);
        expectTiling(c.v, t);
    }
}

TEST(Threeangulation, DegenerateVerticesStillTile)
{
    // The tiling of the cleaned polygon equals the outline with the extra
    // vertices left out.
    const Points withExtras = {{0, 0}, {0.5, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    expectTiling(kSquare, triangulate(withExtras));
}

// --- is_convex ------------------------------------------------------------

struct Prepared {
    Points vertices;
    std::vector<LINE2> edges;
    POLYGON2 poly{};

    explicit Prepared(const Points& v) : vertices(v)
    {
        const size_t n = v.size();
        for (size_t k = 0; k < n; ++k)
            edges.emplace_back(v[(k + n - 1) % n], v[k]);
        poly.vertices = vertices.data();
        poly.edges = edges.data();
        poly.vertexCount = static_cast<int>(n);
    }
};

TEST(IsConvex, Table)
{
    const struct { const char* name; Points v; int convex; } cases[] = {
        {"square", kSquare, 1},
        {"square with a reflex vertex", {{0, 0}, {1, 0}, {0.25, 0.25}, {0, 1}}, 0},
        {"clockwise square", reversed(kSquare), 0},
        {"L hexagon", kLHexagon, 0},
        {"ellipse", regular(64), 1},
        {"straight vertex", {{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
        {"repeated vertex (NaN edge)", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, 0},
    };
    for (const auto& c : cases) {
        Prepared p(c.v);
        EXPECT_EQ(is_convex(p.poly), c.convex) << c.name;
    }
    POLYGON2 empty{};
    EXPECT_EQ(is_convex(empty), 1);
}

TEST(IsConvex, MovingOneVertexInward)
{
    Prepared p(kSquare);
    ASSERT_EQ(is_convex(p.poly), 1);
    p.vertices[2] = DEVORU2(0.4, 0.4);
    p.edges[2] = LINE2(p.vertices[1], p.vertices[2]);
    p.edges[3] = LINE2(p.vertices[2], p.vertices[3]);
    EXPECT_EQ(is_convex(p.poly), 0);
}

}  // namespace
