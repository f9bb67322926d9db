// The incremental convex hull: small exact cases, degenerate input and a
// property test on random points in a ball and on a sphere.
#include "Geometry/numeric/hull/ConvexHull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace {

// Runs BuildConvexHull in its constructor and keeps what the build wrote, so a test can read the
// outputs as plain members. Each output starts with a marker value (77, 0xDEAD, 0xBEEF), which
// lets a test tell that a refused build wrote nothing. When ok is false the counts are still
// markers, so they must not be used as lengths.
struct Hull {
    std::vector<unsigned> order;
    HULL_TRIANGLE_ARRAY triangles;
    uint32_t vertexCount = 0xDEAD;
    uint32_t triangleCount = 0xBEEF;
    bool ok = false;

    // A closed surface of triangles on V vertices has 2V - 4 of them: with V - E + T = 2 and 3T =
    // 2E, 8 vertices give 12. Sizing for all points as vertices covers the worst case. The size is
    // cast to int before the arithmetic, so no points give -4, which max raises to 1; an unsigned
    // size would wrap to a huge count.
    explicit Hull(const std::vector<DEVORU>& points)
        : order(points.size(), 77u), triangles(std::max<int>(2 * static_cast<int>(points.size()) - 4, 1))
    {
        // A view over the storage of order with the vector's size as its length; the build writes
        // the insertion order through it.
        const UINT_ARRAY_REF ref(order.data(), static_cast<int>(order.size()));
        ok = BuildConvexHull(points.data(), static_cast<uint32_t>(points.size()), vertexCount, ref,
                             triangleCount, triangles);
    }

    // Original indexes of the hull's vertices. A set drops repeats, so a size below vertexCount
    // means that an index was inserted twice. Call it after a successful build: with the marker
    // count the end iterator would lie far beyond the vector.
    std::set<unsigned> vertices() const { return std::set<unsigned>(order.begin(), order.begin() + vertexCount); }
};

// Distance of the farthest point from the origin, which the tests use to scale their tolerances.
// Gives 0 for no points.
double largestRadius(const std::vector<DEVORU>& points)
{
    double r = 0;
    for (const DEVORU& p : points)
        r = std::max(r, std::sqrt(p | p));
    return r;
}

// The surface is closed, linked both ways, outward and locally convex, and
// holds every point within tol of its planes (of every stride-th plane, to
// keep the largest cases fast).
::testing::AssertionResult validHull(const Hull& h, const std::vector<DEVORU>& points, double tol,
                                     uint32_t stride = 1)
{
    // This has to come first, as after a refused build the counts below are markers and would run
    // the loops out of the arrays.
    if (!h.ok)
        return ::testing::AssertionFailure() << "no hull";
    const uint32_t V = h.vertexCount, T = h.triangleCount;
    // Euler's formula for a closed surface without holes: 4 vertices need 4 triangles, 8 need 12.
    // A missing or surplus triangle shows here before the links are followed.
    if (T != 2 * V - 4)
        return ::testing::AssertionFailure() << T << " triangles for " << V << " vertices";
    if (h.vertices().size() != V)
        return ::testing::AssertionFailure() << "a point inserted twice";
    const HULL_TRIANGLE* tri = h.triangles.data;
    // Triangle corners are positions in the insertion order, not indexes into points. With order =
    // {7, 2, ...} corner 1 means points[2].
    auto at = [&](int vertex) { return points[h.order[static_cast<size_t>(vertex)]]; };
    for (uint32_t t = 0; t < T; ++t) {
        const HULL_TRIANGLE& a = tri[t];
        // Outside points wait in a triangle's conflict list until they are inserted or found to be
        // inside, so a finished hull has none left.
        if (a.conflicts.listSize != 0)
            return ::testing::AssertionFailure() << "triangle " << t << " keeps conflict points";
        for (int i = 0; i < 3; ++i) {
            if (a.v[i] < 0 || static_cast<uint32_t>(a.v[i]) >= V)
                return ::testing::AssertionFailure() << "corner out of range";
            // Edge i runs from corner i to corner i + 1 (mod 3). adj[i] is the triangle across it,
            // and adjEdge[i] is the number the same edge has in that triangle.
            const int o = a.adj[i], e = a.adjEdge[i];
            // Both values are used as indexes just below, so their ranges are checked first.
            if (o < 0 || static_cast<uint32_t>(o) >= T || e < 0 || e > 2)
                return ::testing::AssertionFailure() << "neighbour out of range";
            const HULL_TRIANGLE& b = tri[o];
            // Going across the edge and back must end at the same triangle and the same edge,
            // otherwise a walk over the surface could not return.
            if (b.adj[e] != static_cast<int>(t) || b.adjEdge[e] != i)
                return ::testing::AssertionFailure() << "adj/adjEdge not symmetric at " << t << "." << i;
            // Neighbours that turn the same way pass their common edge in opposite directions: if
            // it runs 5 to 9 in this triangle, it runs 9 to 5 in the other. This gives the whole
            // surface one orientation.
            if (b.v[e] != a.v[(i + 1) % 3] || b.v[(e + 1) % 3] != a.v[i])
                return ::testing::AssertionFailure() << "edge " << t << "." << i << " not shared reversed";
            // The operator | is the dot product, so normal | p + d is the signed height of p over
            // the plane, positive outside. The point tested is the neighbour's corner off the
            // shared edge. Coplanar neighbours, such as the two halves of a cube face, give 0 and
            // pass.
            const double height = (a.plane.normal | at(b.v[(e + 2) % 3])) + a.plane.d;
            if (height > tol)
                return ::testing::AssertionFailure() << "not convex at edge " << t << "." << i << ": " << height;
        }
        // The loop above has shown these corners to be in range, so they can be looked up now.
        const DEVORU c0 = at(a.v[0]), c1 = at(a.v[1]), c2 = at(a.v[2]);
        const DEVORU& n = a.plane.normal;
        // Heights are true distances, comparable with tol, only while the normal has length one.
        if (std::fabs((n | n) - 1) > 1e-12)
            return ::testing::AssertionFailure() << "normal of triangle " << t << " not unit";
        // The operator & is the cross product. Its result follows the corner order, so a positive
        // dot product means the corners run counter-clockwise seen from outside. A triangle
        // without area gives 0 and fails as well.
        if ((((c1 - c0) & (c2 - c0)) | n) <= 0)
            return ::testing::AssertionFailure() << "triangle " << t << " turns against its normal";
        for (const DEVORU& c : {c0, c1, c2})
            if (std::fabs((n | c) + a.plane.d) > tol)
                return ::testing::AssertionFailure() << "corner off the plane of triangle " << t;
    }
    // Every point against every plane, coordinates laid out for speed.
    const size_t count = points.size();
    std::vector<double> xs(count), ys(count), zs(count);
    for (size_t k = 0; k < count; ++k)
        xs[k] = points[k].x, ys[k] = points[k].y, zs[k] = points[k].z;
    // The cost is planes times points. Local convexity was tested at each edge above, so a stride
    // over 1 thins out this global check and leaves the links and edges fully covered.
    for (uint32_t t = 0; t < T; t += stride) {
        const PLANE& pl = tri[t].plane;
        const double nx = pl.normal.x, ny = pl.normal.y, nz = pl.normal.z, d = pl.d;
        // Starting below all finite heights makes the first point count even when it lies deep
        // inside. The maximum is kept instead of stopping at the first offender, so the message
        // names the worst point.
        double highest = -INFINITY;
        size_t where = 0;
        for (size_t k = 0; k < count; ++k) {
            const double height = nx * xs[k] + ny * ys[k] + nz * zs[k] + d;
            if (height > highest)
                highest = height, where = k;
        }
        if (highest > tol)
            return ::testing::AssertionFailure()
                   << "point " << where << " lies " << highest << " above triangle " << t;
    }
    return ::testing::AssertionSuccess();
}

// Bit 0 of the index picks x, bit 1 y and bit 2 z: index 5 (binary 101) is (hi, lo, hi), and index
// 7 has hi on all axes. Tests rely on this numbering.
std::vector<DEVORU> cube(double lo, double hi)
{
    std::vector<DEVORU> c;
    for (int k = 0; k < 8; ++k)
        c.emplace_back(k & 1 ? hi : lo, k & 2 ? hi : lo, k & 4 ? hi : lo);
    return c;
}

// Uniform doubles in [0, 1) from the 53 high bits of a fixed generator.
double unit(std::mt19937_64& g) { return static_cast<double>(g() >> 11) * 0x1.0p-53; }

// Draws from the cube and rejects what lies outside the unit ball, since scaling cube points
// directly would crowd the directions of the cube's corners. Points very near the centre are drawn
// again too, which keeps the division away from a length near 0.
DEVORU onSphere(std::mt19937_64& g)
{
    for (;;) {
        const DEVORU p(2 * unit(g) - 1, 2 * unit(g) - 1, 2 * unit(g) - 1);
        const double r2 = p | p;
        if (r2 > 1e-6 && r2 <= 1)
            return p / std::sqrt(r2);
    }
}

// Rejection from the enclosing cube keeps the density even. The ball fills pi / 6 of the cube,
// about 52 %, so a point takes two draws or so.
DEVORU inBall(std::mt19937_64& g)
{
    for (;;) {
        const DEVORU p(2 * unit(g) - 1, 2 * unit(g) - 1, 2 * unit(g) - 1);
        if ((p | p) <= 1)
            return p;
    }
}

}  // namespace

// The smallest case with coplanar neighbours: four corners share each face, and still all eight
// must become vertices and give 2 * 8 - 4 = 12 triangles.
TEST(ConvexHull, CubeCorners)
{
    // (1, 1, 1), the farthest corner from the origin, is index 7.
    const std::vector<DEVORU> points = cube(0, 1);
    Hull h(points);
    // An ASSERT, since the code below uses the counts as array bounds.
    ASSERT_TRUE(h.ok);
    EXPECT_EQ(h.vertexCount, 8u);
    EXPECT_EQ(h.triangleCount, 12u);
    EXPECT_EQ(h.order[0], 7u);
    EXPECT_TRUE(validHull(h, points, 1e-12));
    // Two coplanar triangles per face, each with the face's axis normal.
    int perAxis[3] = {0, 0, 0};
    // A normal adds to an axis where its component is 1 or -1. Two opposite faces of two triangles
    // each make 4 per axis, and a slanted triangle would add to none.
    for (uint32_t t = 0; t < h.triangleCount; ++t) {
        const DEVORU& n = h.triangles.data[t].plane.normal;
        const double c[3] = {n.x, n.y, n.z};
        for (int a = 0; a < 3; ++a)
            if (std::fabs(std::fabs(c[a]) - 1) < 1e-12)
                ++perAxis[a];
    }
    EXPECT_EQ(perAxis[0], 4);
    EXPECT_EQ(perAxis[1], 4);
    EXPECT_EQ(perAxis[2], 4);
}

TEST(ConvexHull, InnerPointsAndCopiesNeverBecomeVertices)
{
    // A tetrahedron with points inside it, then copies of its corners.
    std::vector<DEVORU> points = {{4, 0, 0}, {0, 3, 0}, {0, 0, 2}, {0, 0, 0}};
    // These three lie inside, where x / 4 + y / 3 + z / 2 < 1 with positive coordinates: the first
    // gives 0.125 + 0.167 + 0.25 = 0.54.
    points.push_back(DEVORU(0.5, 0.5, 0.5));
    points.push_back(DEVORU(1, 0.2, 0.1));
    points.push_back(DEVORU(0.25, 0.25, 0.25));
    // The copies get indexes 7 to 10. A copy has height 0 over the planes through its original, so
    // it must not count as outside.
    for (int k = 0; k < 4; ++k)
        points.push_back(points[static_cast<size_t>(k)]);
    Hull h(points);
    ASSERT_TRUE(h.ok);
    EXPECT_EQ(h.vertexCount, 4u);
    // The lower indexes are expected, so the originals stand for their copies 7 to 10.
    EXPECT_EQ(h.vertices(), (std::set<unsigned>{0, 1, 2, 3}));
    EXPECT_TRUE(validHull(h, points, 1e-12));

    // Every cube corner twice, the copies first: one copy of each.
    std::vector<DEVORU> twice = cube(-1, 2);
    // A separate snapshot is needed because vector::insert does not accept a range taken from the
    // vector itself.
    const std::vector<DEVORU> once = twice;
    twice.insert(twice.end(), once.begin(), once.end());
    twice.push_back(DEVORU(0.5, 0.5, 0.5));
    Hull d(twice);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.vertexCount, 8u);
    // Copies lie 8 apart, so the remainder names the corner: indexes 3 and 11 both give 3. Eight
    // vertices with eight different remainders use no corner twice.
    std::set<int> corners;
    for (unsigned v : d.vertices())
        corners.insert(static_cast<int>(v % 8));
    EXPECT_EQ(corners.size(), 8u);
    EXPECT_TRUE(validHull(d, twice, 1e-12));
}

// The choice of the first vertex shows in order[0]. It follows from the distance to the origin, so
// it depends on where the cloud lies, while the set of hull vertices does not.
TEST(ConvexHull, FirstVertexIsFarthestFromTheOriginWithTiesToTheFirst)
{
    // Two corners tie for the farthest: the lower index wins.
    const std::vector<DEVORU> points = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0.2, 0.2, 0.2}};
    Hull h(points);
    ASSERT_TRUE(h.ok);
    // Indexes 2 and 3 both lie at distance 2.
    EXPECT_EQ(h.order[0], 2u);
    EXPECT_EQ(h.vertexCount, 4u);

    // Moving the cloud changes where the run starts, not the hull.
    std::mt19937_64 g(5);
    std::vector<DEVORU> cloud;
    for (int k = 0; k < 200; ++k)
        cloud.push_back(inBall(g));
    std::vector<DEVORU> moved = cloud;
    // The shift keeps the indexes, so the vertices of both hulls can be compared by number. They
    // are compared as sets, as the insertion may start from another point and run in another
    // order.
    for (DEVORU& p : moved)
        p = p + DEVORU(3, -2, 0.5);
    Hull a(cloud), b(moved);
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(a.vertices(), b.vertices());
    // The moved points lie up to about 4.6 from the origin instead of 1, and rounding errors in
    // the heights grow with the coordinates, hence the wider tolerance.
    EXPECT_TRUE(validHull(b, moved, 1e-11));
}

// A refused build must write to none of its four outputs. The markers set by Hull show this for
// the counts and the order, and the zero corners for the triangles.
TEST(ConvexHull, DegenerateInputLeavesTheOutputsUntouched)
{
    std::vector<DEVORU> line;
    // Multiples of (1, 2, -1): a line oblique to all axes, with one point repeated after the loop.
    for (int k = 0; k < 5; ++k)
        line.push_back(DEVORU(k, 2 * k, -k));
    line.push_back(line[1]);
    std::vector<DEVORU> plane;
    // A 3 by 3 grid on the tilted plane z = 1 + x / 2. All three coordinates vary, so a bounding
    // box alone would not show that the points are flat.
    for (int k = 0; k < 9; ++k)
        plane.push_back(DEVORU(k % 3, k / 3, 1) + DEVORU(0, 0, 0.5 * (k % 3)));
    const std::vector<std::vector<DEVORU>> cases = {
        {},
        {{1, 2, 3}, {4, 5, 6}, {7, 8, 1}},                  // fewer than four
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},       // one point
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        line,
        plane,
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},       // four in a plane
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, NAN}},     // not finite
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, INFINITY}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        Hull h(cases[c]);
        EXPECT_FALSE(h.ok) << "case " << c;
        EXPECT_EQ(h.vertexCount, 0xDEADu);
        EXPECT_EQ(h.triangleCount, 0xBEEFu);
        for (unsigned o : h.order)
            EXPECT_EQ(o, 77u);
        // Runs over the full capacity, not over triangleCount, which still holds its marker here.
        for (int t = 0; t < h.triangles.count; ++t)
            EXPECT_EQ(h.triangles.data[t].v[0], 0);
    }
}

// Both arrays are given by the caller and sized for the worst case. One triangle or one order slot
// too few is enough for a refusal.
TEST(ConvexHull, RefusesArraysThatAreTooSmall)
{
    const std::vector<DEVORU> points = cube(0, 1);
    std::vector<unsigned> order(8);
    uint32_t vertices = 0, triangles = 0;
    // Eight points need 2 * 8 - 4 = 12 triangles, so 11 is the largest size that must fail.
    HULL_TRIANGLE_ARRAY few(11), enough(12);
    EXPECT_FALSE(BuildConvexHull(points.data(), 8, vertices, UINT_ARRAY_REF(order.data(), 8), triangles, few));
    // The vector has eight entries, but the view admits seven: the length of the view decides.
    EXPECT_FALSE(BuildConvexHull(points.data(), 8, vertices, UINT_ARRAY_REF(order.data(), 7), triangles, enough));
    // The two refused calls left the count at its starting 0.
    EXPECT_EQ(vertices, 0u);
    EXPECT_TRUE(BuildConvexHull(points.data(), 8, vertices, UINT_ARRAY_REF(order.data(), 8), triangles, enough));
    EXPECT_EQ(triangles, 12u);

    // The same array serves again; a smaller cloud uses fewer triangles.
    const std::vector<DEVORU> tetra = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.1, 0.1, 0.1}};
    // Five points need room for at most 6 triangles, and both arrays are larger than that. The
    // last point lies inside (0.1 + 0.1 + 0.1 < 1), so a tetrahedron with 4 vertices and 4
    // triangles remains.
    EXPECT_TRUE(BuildConvexHull(tetra.data(), 5, vertices, UINT_ARRAY_REF(order.data(), 8), triangles, enough));
    EXPECT_EQ(vertices, 4u);
    EXPECT_EQ(triangles, 4u);
}

// Balls give hulls with many inner points to discard; spheres give the largest hulls for their
// number of points. Sizes run from 10 to 10000.
TEST(ConvexHull, RandomPointsInABallAndOnASphere)
{
    struct Case {
        uint64_t seed;
        uint32_t n;
    } cases[] = {{1, 10}, {2, 10}, {3, 33}, {4, 100}, {5, 100}, {6, 1000}, {7, 3000}, {8, 10000}};
    for (const Case& c : cases) {
        for (bool sphere : {false, true}) {
            // Seeded anew for each shape, so a failing case can be run on its own from the seed in
            // its message.
            std::mt19937_64 g(c.seed);
            std::vector<DEVORU> points;
            for (uint32_t k = 0; k < c.n; ++k)
                points.push_back(sphere ? onSphere(g) : inBall(g));
            Hull h(points);
            // The tolerance grows with the coordinates, as rounding does. On the unit sphere it is
            // about 4e-12.
            const double eps = 1e-12 * largestRadius(points);
            // This touches the case of 10000 sphere points alone: 19996 triangles against 10000
            // points are 200 million heights, and with every 16th plane 1250 planes and 12.5
            // million heights remain.
            const uint32_t stride = sphere && c.n > 3000 ? 16 : 1;
            EXPECT_TRUE(validHull(h, points, 4 * eps, stride))
                << "seed " << c.seed << " n " << c.n << " sphere " << sphere;
            if (sphere) {
                EXPECT_EQ(h.vertexCount, c.n);  // every point is extreme
            }
        }
    }
}

// A triangle array serves hull after hull: what a build leaves in it takes
// no part in the next, which matches a build into fresh triangles, and no
// triangle keeps outside points after a build.
TEST(ConvexHull, TrianglesServeAgain)
{
    std::mt19937_64 g(21);
    std::vector<DEVORU> first, second;
    for (int k = 0; k < 2000; ++k)
        first.push_back(inBall(g));
    for (int k = 0; k < 500; ++k)
        second.push_back(onSphere(g));
    // Sized for the first cloud. The second hull takes at most 2 * 500 - 4 = 996 triangles, so the
    // records behind those may still hold the first hull when the comparison runs.
    const uint32_t capacity = 2 * 2000 - 4;
    HULL_TRIANGLE_ARRAY reused(static_cast<int>(capacity)), fresh(static_cast<int>(capacity));
    std::vector<unsigned> order(2000), freshOrder(2000);
    uint32_t vertices = 0, triangles = 0, freshVertices = 0, freshTriangles = 0;
    ASSERT_TRUE(BuildConvexHull(first.data(), 2000, vertices, UINT_ARRAY_REF(order.data(), 2000), triangles, reused));
    // Same triangles and same order array as the call before, without clearing them: this is the
    // reuse under test. The next call gives the reference result.
    ASSERT_TRUE(BuildConvexHull(second.data(), 500, vertices, UINT_ARRAY_REF(order.data(), 2000), triangles, reused));
    ASSERT_TRUE(BuildConvexHull(second.data(), 500, freshVertices, UINT_ARRAY_REF(freshOrder.data(), 2000),
                                freshTriangles, fresh));
    // These must hold before the loops, which use one pair of counts as bounds for both results.
    ASSERT_EQ(vertices, freshVertices);
    ASSERT_EQ(triangles, freshTriangles);
    for (uint32_t k = 0; k < vertices; ++k)
        EXPECT_EQ(order[k], freshOrder[k]);
    for (uint32_t t = 0; t < triangles; ++t)
        for (int m = 0; m < 3; ++m) {
            EXPECT_EQ(reused.data[t].v[m], fresh.data[t].v[m]);
            EXPECT_EQ(reused.data[t].adj[m], fresh.data[t].adj[m]);
        }
    // Checks the whole capacity, not just the triangles in use: points left in a record that this
    // hull did not need could come back in a later, larger build.
    for (uint32_t t = 0; t < capacity; ++t)
        EXPECT_EQ(reused.data[t].conflicts.listSize, 0u) << t;
}

namespace {

// FNV-1a over the counts, the insertion order and every triangle's corners,
// links and plane bits.
struct FINGERPRINT {
    uint64_t h = 1469598103934665603ull;
    // Folds the bytes in one after another, so the result depends on the order of the calls but
    // not on how the data is split between them. The product wraps modulo 2^64, which is well
    // defined for unsigned types.
    void add(const void* data, size_t size)
    {
        // unsigned char may view the bytes of any object, and it keeps bytes from 128 up from
        // being sign-extended before the xor.
        const unsigned char* b = static_cast<const unsigned char*>(data);
        for (size_t k = 0; k < size; ++k)
            h = (h ^ b[k]) * 1099511628211ull;
    }
};

// Returns 0 when no hull was built. Needs more than two points, because 2 * n - 4 is computed
// unsigned.
uint64_t HullFingerprint(const std::vector<DEVORU>& points)
{
    const uint32_t n = static_cast<uint32_t>(points.size());
    std::vector<unsigned> order(n);
    HULL_TRIANGLE_ARRAY triangles(static_cast<int>(2 * n - 4));
    uint32_t vertices = 0, count = 0;
    if (!BuildConvexHull(points.data(), n, vertices, UINT_ARRAY_REF(order.data(), static_cast<int>(n)), count, triangles))
        return 0;
    FINGERPRINT f;
    f.add(&vertices, sizeof vertices);
    f.add(&count, sizeof count);
    // Hashes the used part alone; entries behind the vertex count are no part of the result.
    f.add(order.data(), vertices * sizeof(unsigned));
    for (uint32_t t = 0; t < count; ++t) {
        // Fields go in one by one instead of the whole record, which keeps the conflict list and
        // any padding bytes out of the hash.
        const HULL_TRIANGLE& tri = triangles.data[t];
        f.add(tri.v, sizeof tri.v);
        f.add(tri.adj, sizeof tri.adj);
        f.add(tri.adjEdge, sizeof tri.adjEdge);
        // The raw bits of the four doubles are hashed, so a change in the last place shows, and so
        // does -0.0 in place of 0.0.
        const double plane[4] = {tri.plane.normal.x, tri.plane.normal.y, tri.plane.normal.z, tri.plane.d};
        f.add(plane, sizeof plane);
    }
    return f.h;
}

// Makes the same cloud again for the same arguments within a build, as the fingerprints require.
// Kind 2 adds two points per round, so an odd n would give n + 1 points. The sequence of draws is
// part of the input: one draw more or less changes all points after it.
std::vector<DEVORU> GoldenCloud(int kind, int n, uint64_t seed)
{
    std::mt19937_64 g(seed);
    std::vector<DEVORU> points;
    while (static_cast<int>(points.size()) < n) {
        const DEVORU p(2 * unit(g) - 1, 2 * unit(g) - 1, 2 * unit(g) - 1);
        if (kind == 0) {
            if ((p | p) <= 1)
                points.push_back(p);
        } else if (kind == 1) {
            // The p drawn above goes unused here but has advanced the generator. Skipping that
            // draw would change the cloud and its fingerprint.
            points.push_back(onSphere(g));
        } else if (kind == 2) {
            // A coarse grid: ties and coplanar runs everywhere, each point twice.
            const DEVORU q(std::round(p.x * 4), std::round(p.y * 4), std::round(p.z * 4));
            // Coordinates become whole numbers from -4 to 4: 0.3 gives 1.2 and then 1. That leaves
            // 9 * 9 * 9 = 729 places for 2000 draws, so points coincide beyond the deliberate
            // doubling.
            points.push_back(q);
            points.push_back(q);
        } else {
            points.emplace_back(p.x, p.y, p.z * 1e-3);  // a thin slab
        }
    }
    return points;
}

}  // namespace

// The builder's results bit for bit: the insertion order, the links and the
// planes of hulls of a ball, a sphere, a grid of doubled points and a thin
// slab, pinned by fingerprints of a known build. Any change of the order in
// which outside points are kept, compared or handed on shows here.
TEST(ConvexHull, ResultsStayBitForBit)
{
    struct CASE {
        int kind, n;
        uint64_t seed, fingerprint;
    };
    // Kind, size, seed and fingerprint belong together: changing one of the first three, or the
    // way GoldenCloud draws, calls for a new fingerprint.
    const CASE cases[] = {
        {0, 20000, 40, 0x52fa0fd46b88035aull},
        {1, 3000, 41, 0x9f94e2e8ec6e7783ull},
        {2, 4000, 42, 0x55e01bc03585d5a5ull},
        {3, 20000, 43, 0x02b751d21660c154ull},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(HullFingerprint(GoldenCloud(c.kind, c.n, c.seed)), c.fingerprint) << "kind " << c.kind;
}

// The build into records sized to the hull gives what the build into a
// caller's triangle array gives, and nothing on degenerate input.
TEST(ConvexHull, LinksMatchTheTriangleArray)
{
    // Uses all four cloud kinds, so that ties, duplicates and thin shapes take both ways of
    // building too.
    for (int kind = 0; kind < 4; ++kind) {
        const std::vector<DEVORU> points = GoldenCloud(kind, 3000, 70 + static_cast<uint64_t>(kind));
        const Hull h(points);
        ASSERT_TRUE(h.ok);
        std::vector<unsigned> order(points.size());
        std::vector<HULL_LINKS> links;
        uint32_t vertices = 0;
        ASSERT_TRUE(BuildConvexHullLinks(points.data(), static_cast<uint32_t>(points.size()), vertices,
                                         UINT_ARRAY_REF(order.data(), static_cast<int>(order.size())), links));
        ASSERT_EQ(vertices, h.vertexCount);
        // The caller passes an empty vector, and the build gives it exactly one record per
        // triangle.
        ASSERT_EQ(links.size(), h.triangleCount);
        EXPECT_TRUE(std::equal(order.begin(), order.begin() + vertices, h.order.begin()));
        for (size_t t = 0; t < links.size(); ++t) {
            const HULL_TRIANGLE& a = h.triangles.data[t];
            const HULL_LINKS& b = links[t];
            for (int m = 0; m < 3; ++m)
                ASSERT_TRUE(a.v[m] == b.v[m] && a.adj[m] == b.adj[m] && a.adjEdge[m] == b.adjEdge[m]) << t;
            // Compares bits rather than values: == would accept 0.0 for -0.0.
            ASSERT_EQ(std::memcmp(&a.plane, &b.plane, sizeof a.plane), 0) << t;
        }
    }
    // A unit square in the plane z = 0: enough points, but no volume.
    const std::vector<DEVORU> flat = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(1, 1, 0)};
    // The 9s here, the two records and the 5 below are markers. A refused build must neither clear
    // nor resize the caller's vectors.
    std::vector<unsigned> order(4, 9);
    std::vector<HULL_LINKS> links(2);
    uint32_t vertices = 5;
    EXPECT_FALSE(BuildConvexHullLinks(flat.data(), 4, vertices, UINT_ARRAY_REF(order.data(), 4), links));
    EXPECT_EQ(vertices, 5u);
    EXPECT_EQ(links.size(), 2u);
    EXPECT_EQ(order, std::vector<unsigned>(4, 9));
    EXPECT_FALSE(BuildConvexHullLinks(flat.data(), 4, vertices, UINT_ARRAY_REF(order.data(), 3), links));
}

TEST(ConvexHull, ManyCoplanarAndDuplicatePoints)
{
    // Grid points on the faces of a box, each twice: large coplanar sets
    // with ties everywhere.
    std::vector<DEVORU> points;
    // Of the 125 grid points the 27 with no index at 0 or 4 are skipped. The other 98, each pushed
    // twice, make 196 points.
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j)
            for (int k = 0; k <= 4; ++k)
                if (i == 0 || i == 4 || j == 0 || j == 4 || k == 0 || k == 4) {
                    // Doubling k makes the box 4 by 4 by 8, so its faces are not all alike.
                    points.push_back(DEVORU(i, j, 2 * k));
                    points.push_back(DEVORU(i, j, 2 * k));
                }
    Hull h(points);
    const double eps = 1e-12 * largestRadius(points);
    EXPECT_TRUE(validHull(h, points, 4 * eps));
    // The eight corners are vertices; no point is inserted twice.
    std::set<std::tuple<double, double, double>> seen;
    for (unsigned v : h.vertices())
        EXPECT_TRUE(seen.insert({points[v].x, points[v].y, points[v].z}).second);
    int corners = 0;
    // Counts the vertices with all three coordinates at an end of the box. Other vertices on edges
    // or faces are not ruled out, as validHull has already judged the surface.
    for (const auto& [x, y, z] : seen)
        corners += (x == 0 || x == 4) && (y == 0 || y == 4) && (z == 0 || z == 8);
    EXPECT_EQ(corners, 8);
}

namespace {

// The record behind a heap entry. The sifts write its current place into heapPos, counted from 0;
// -1 means that none was assigned yet.
struct Owner {
    int heapPos = -1;
};

}  // namespace

// Drives the heap by hand: the test stores entries and changes count itself, and the sifts restore
// the order and report new places to the owners.
TEST(KeyHeap, SiftsKeepTheLargestOnTopAndTheOwnersInformed)
{
    const double keys[] = {3, 9, 1, 9, 4, 7, 2, 8};
    Owner owners[8];
    KEY_HEAP heap(8);
    EXPECT_EQ(heap.count, 0u);
    EXPECT_EQ(heap.capacity, 8u);
    for (int k = 0; k < 8; ++k) {
        // Entries are stored from slot 1, so the parent of slot p is p / 2, while the sifts and
        // heapPos count from 0. Slot 1 is therefore place 0.
        heap.entries[++heap.count] = KEY_HEAP_ENTRY{keys[k], &owners[k]};
        // Set before the sift, which may move the entry and overwrite this; set afterwards, it
        // would replace the true place with the old one.
        owners[k].heapPos = static_cast<int>(heap.count - 1);
        heap.siftUp<Owner>(heap.count - 1);
    }
    // With eight entries the valid places are 0 to 7.
    heap.siftUp<Owner>(8);  // beyond the count: nothing
    // Two rules for each used slot: its owner knows the place, and the parent's key is not
    // smaller. Equal keys are allowed.
    auto consistent = [&] {
        for (uint32_t p = 1; p <= heap.count; ++p) {
            if (static_cast<Owner*>(heap.entries[p].owner)->heapPos != static_cast<int>(p - 1))
                return false;
            if (p > 1 && heap.entries[p / 2].key < heap.entries[p].key)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(consistent());
    // Equal keys never swap: the first 9 stays on top.
    EXPECT_EQ(heap.entries[1].owner, &owners[1]);

    std::vector<double> taken;
    while (heap.count > 0) {
        taken.push_back(heap.entries[1].key);
        // Takes the top by moving the last entry over it, then shrinking the heap, then sifting
        // down. The count drops before the sift so that the old last slot no longer takes part.
        // With one entry left this copies it onto itself.
        heap.entries[1] = heap.entries[heap.count];
        // The copy above bypasses the sifts, so the owner has to be told its new place here.
        static_cast<Owner*>(heap.entries[1].owner)->heapPos = 0;
        --heap.count;
        heap.siftDown<Owner>(0);
        EXPECT_TRUE(consistent());
    }
    EXPECT_EQ(taken, (std::vector<double>{9, 9, 8, 7, 4, 3, 2, 1}));
}
