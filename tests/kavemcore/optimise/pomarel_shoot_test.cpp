// The pomarel shooting search: vertex rays, points and spheres, bones and
// convex inclusions, checked on hand-made cases and against a brute-force
// reference over random scenes.

#include "../../common/ConvexGauge.h"
#include "../Geometry/BodyTestSupport.h"
#include "../LoopTestSupport.h"
#include "../Geometry/PolyhedronTestSupport.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "optimise/PomarelContext.h"
#include "optimise/PolyhedronBuilders.h"
#include "optimise/PomarelShoot.h"
#include "optimise/SideGrid.h"
#include "Geometry/polyhedron/SidePolygons.h"
#include "mainlib/Timers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

using namespace polytest;

namespace pomarel_shoot_test {

// Spin by angle 0, no shift and scale 1: the diamond's own coordinates are the model's, so a k
// shot from here reads directly as a size. A cube vertex (1, 1, 1) that stops at 2 gives k = 2.
const CONFORM kAtOrigin(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

std::unique_ptr<POLYHEDRON> Box(const DEVORU& lo, const DEVORU& hi)
{
    return std::unique_ptr<POLYHEDRON>(MakeBoxPolyhedron(lo, hi));
}

// An octahedron with half-axes a, b, c; side 0 faces (+, +, +).
std::unique_ptr<POLYHEDRON> Octahedron(double a, double b, double c)
{
    // Vertices 0 and 1 are +a and -a, 2 and 3 are +b and -b, 4 and 5 are +c and -c. Each negative
    // sign mirrors the triangle and so flips its winding. With an odd number of them y and z are
    // swapped, which keeps every normal pointing outwards. Each loop repeats its first vertex to
    // close, and END follows the last loop only.
    std::vector<uint16_t> loops;
    for (int sx = 0; sx < 2; ++sx)
        for (int sy = 0; sy < 2; ++sy)
            for (int sz = 0; sz < 2; ++sz) {
                const uint16_t x = static_cast<uint16_t>(sx), y = static_cast<uint16_t>(2 + sy),
                               z = static_cast<uint16_t>(4 + sz);
                if ((sx + sy + sz) % 2 == 0)
                    loops.insert(loops.end(), {x, y, z, x});
                else
                    loops.insert(loops.end(), {x, z, y, x});
            }
    loops.push_back(END);
    return Make(loops, {{a, 0, 0}, {-a, 0, 0}, {0, b, 0}, {0, -b, 0}, {0, 0, c}, {0, 0, -c}});
}

std::unique_ptr<POLYHEDRON> CopyOf(const POLYHEDRON& p)
{
    auto copy = std::make_unique<POLYHEDRON>();
    p.copyTo(*copy);
    copy->computeSidePlanes();
    return copy;
}

// A copy with its side loops reversed, as inclusion bodies are merged.
POLYHEDRON* Reversed(const POLYHEDRON& body)
{
    // The arrays are sized exactly for the body, so it is appended at offsets 0, 0, 0. The planes
    // are computed afterwards because they have to follow the reversed loops. The caller receives
    // a raw pointer to a new body.
    auto* copy = new POLYHEDRON(body.vertexCount, body.boneCount, body.sideCount);
    AppendPolyhedron(copy, &body, 0, 0, 0, 1, nullptr);
    copy->computeSidePlanes();
    return copy;
}

// Start count of a method's timer, or -1 for a method without one. The timer is found by number
// alone, not through a context, so counts carry over from earlier shots and tests. Callers
// therefore compare with a count taken beforehand, not with a fixed number.
int Starts(int method)
{
    NAMED_TIMER* timer = PomarelMethodTimer(method);
    return timer ? timer->startCount.load() : -1;
}

class PomarelShoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFacetDescriptionProvider(SidePolygonService());
        SetSideGridProvider(SideGridService());
    }
    // MatchesTheBruteForceReferenceWithAndWithoutTheGrid switches the provider to null while it
    // runs. Restoring it here also covers a test that ends early, so no later test runs without
    // grids by accident.
    void TearDown() override { SetSideGridProvider(SideGridService()); }

    // The cube diamond of half-size 1 in the cube model of half-size 2.
    void makeCubes(std::vector<DEVORU> points = {}, std::vector<DEVORU> centres = {}, std::vector<double> radii = {})
    {
        // The context gets raw pointers to the fixture's bodies, so a test that wants another
        // model assigns it before this call.
        context.init(diamond.get(), model.get());
        context.setRestrictions(points.data(), static_cast<int>(points.size()), centres.data(), radii.data(),
                                static_cast<int>(centres.size()));
    }

    // Declared before the context and so destroyed after it: the bodies outlive the context that
    // was given pointers to them.
    std::unique_ptr<POLYHEDRON> model = Cube(-2, 2);
    std::unique_ptr<POLYHEDRON> diamond = Cube(-1, 1);
    PomarelContext context;
};

// ---------------------------------------------------------------------------
// The brute-force reference over a scene of a convex model, a convex
// diamond, convex inclusions, points and spheres.

struct Scene {
    std::unique_ptr<POLYHEDRON> model;
    std::unique_ptr<POLYHEDRON> diamond;
    std::vector<std::unique_ptr<POLYHEDRON>> inclusions;
    std::vector<DEVORU> points;
    // Runs parallel to radii: sphere i is centres[i] with radii[i].
    std::vector<DEVORU> centres;
    std::vector<double> radii;
};

Scene RandomScene(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0, 1);
    auto in = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
    Scene scene;
    scene.model = Cube(-2, 2);
    scene.diamond = Octahedron(in(0.8, 1.2), in(0.6, 1.0), in(0.4, 0.8));
    // Everything stays strictly inside the model's walls at 2: a box reaches at most 1.6 + 0.3 =
    // 1.9, a point 1.9 and a sphere 1.6 + 0.15 = 1.75. Boxes, points and spheres may still overlap
    // one another.
    for (int i = 0; i < 3; ++i) {
        const DEVORU centre(in(-1.6, 1.6), in(-1.6, 1.6), in(-1.6, 1.6));
        const DEVORU half(in(0.05, 0.3), in(0.05, 0.3), in(0.05, 0.3));
        scene.inclusions.push_back(Box(centre - half, centre + half));
    }
    for (int i = 0; i < 4; ++i)
        scene.points.emplace_back(in(-1.9, 1.9), in(-1.9, 1.9), in(-1.9, 1.9));
    for (int i = 0; i < 3; ++i) {
        scene.centres.emplace_back(in(-1.6, 1.6), in(-1.6, 1.6), in(-1.6, 1.6));
        scene.radii.push_back(in(0.02, 0.15));
    }
    return scene;
}

// The context over the scene: points and spheres, the inclusions as
// bodies (obstacle and bone restrictions) and as convex inclusions.
void Prepare(PomarelContext& context, Scene& scene)
{
    context.init(scene.diamond.get(), scene.model.get());
    context.setRestrictions(scene.points.data(), static_cast<int>(scene.points.size()), scene.centres.data(),
                            scene.radii.data(), static_cast<int>(scene.centres.size()));
    // The same inclusions go in twice. The bodies list borrows the scene's own pointers, while the
    // convex list gets separate copies released from their unique_ptr, so the scene still holds
    // its originals whatever happens to the copies.
    PtrArray bodies;
    PtrArray convex;
    for (auto& inclusion : scene.inclusions) {
        bodies.add(inclusion.get());
        convex.add(CopyOf(*inclusion).release());
    }
    context.addInclusionBodies(bodies);
    context.prepare(convex, nullptr);
}

// The ray c + t dir entering the convex body: t, or -1 for none.
double EnterConvex(const POLYHEDRON& body, const DEVORU& c, const DEVORU& dir)
{
    // Clips the ray against each side's half-space and keeps the stretch from enter to leave.
    // Starting enter at 0 cuts off what lies behind c, so a start inside the body gives 0 and -1
    // stays free to mean a miss. For the box x = 3..4 seen from the origin along (1, 0, 0), the
    // side x = 3 sets enter to 3, the side x = 4 sets leave to 4, and the result is 3.
    double enter = 0, leave = 1e300;
    for (int s = 0; s < body.sideCount; ++s) {
        const PLANE& plane = body.sides[s].plane;
        const double along = plane.normal | dir, at = plane.distance(c);
        // A ray parallel to a side never crosses its plane, and dividing by along would blow up.
        // It misses the body if c lies outside that side; otherwise this side sets no limit.
        if (std::fabs(along) < 1e-15) {
            if (at > 0)
                return -1;
            continue;
        }
        const double t = -at / along;
        if (along < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
    }
    return enter <= leave ? enter : -1;
}

double Reference(const Scene& scene, const CONFORM& placement)
{
    // Finds k as the smallest of all the limits, with no shortcuts or state kept between calls.
    // Rays are followed in model space, while points, spheres and bones are taken back into the
    // diamond's own frame. Both give the same k, a factor on top of placement.scale.
    const MATRIX rotation(placement.spin);
    const MATRIX inverse(~placement.spin);
    const DEVORU& c = placement.shift;
    auto toDiamond = [&](const DEVORU& p) { return (inverse | (p - c)) / placement.scale; };
    const POLYHEDRON& diamond = *scene.diamond;
    double k = 1e6;
    for (int v = 0; v < diamond.vertexCount; ++v) {
        // The scale is part of the direction, so t = 1 is the vertex as placed. With scale 0.5,
        // vertex (1, 1, 1) and a wall at x = 2 seen from the origin, the limit is 2 / 0.5 = 4.
        const DEVORU dir = placement.scale * (rotation | diamond.vertices[v]);
        for (int s = 0; s < scene.model->sideCount; ++s) {
            const PLANE& plane = scene.model->sides[s].plane;
            // Only walls the ray heads towards can stop it; for the others the quotient would be
            // negative or a division by zero. Checking vertices is enough for the model because it
            // is convex: once all vertices are inside, the whole diamond is.
            if ((plane.normal | dir) > 0)
                k = std::min(k, -plane.distance(c) / (plane.normal | dir));
        }
        for (const auto& inclusion : scene.inclusions) {
            const double t = EnterConvex(*inclusion, c, dir);
            if (t >= 0)
                k = std::min(k, t);
        }
    }
    for (const DEVORU& p : scene.points)
        k = std::min(k, vt_test::Gauge(diamond, toDiamond(p)));
    for (size_t i = 0; i < scene.centres.size(); ++i) {
        // Moving into the diamond's frame divides lengths by the scale, so the radius has to be
        // divided as well.
        const DEVORU q = toDiamond(scene.centres[i]);
        k = std::min(k, vt_test::SphereFacePlaneFactor(diamond, q, scene.radii[i] / placement.scale));
    }
    // Vertex rays miss contacts where an inclusion's corner meets a diamond side or two edges
    // cross. Measuring whole bones, ends included, covers both.
    for (const auto& inclusion : scene.inclusions)
        for (int b = 0; b < inclusion->boneCount; ++b)
            k = std::min(k, vt_test::SegmentGauge(diamond, toDiamond(inclusion->vertices[inclusion->bones[b].first]),
                                         toDiamond(inclusion->vertices[inclusion->bones[b].second])));
    return k;
}

bool ValidShift(const Scene& scene, const DEVORU& c)
{
    // Shifts inside an inclusion, or inside or on a sphere, are left out of the random comparison.
    // Those starts are checked separately, in CubeInTwiceItsSize and ConvexInclusions, where the
    // answer is -1.
    for (const auto& inclusion : scene.inclusions)
        if (inclusion->containsPoint(c))
            return false;
    for (size_t i = 0; i < scene.centres.size(); ++i)
        if (abs(scene.centres[i] - c) <= scene.radii[i])
            return false;
    return true;
}

CONFORM RandomPlacement(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0, 1);
    auto in = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
    // Adding 2 keeps the axis' z between 1 and 3, so it can never be near zero length. The largest
    // half-axis, 1.2, at scale 0.5 reaches 0.6, and with a shift of up to 0.6 the placed diamond
    // stays within 1.2, well inside the walls at 2.
    const DEVORU axis(in(-1, 1), in(-1, 1), in(-1, 1) + 2);
    return CONFORM(SPIN(axis, in(0, 6.28)), DEVORU(in(-0.6, 0.6), in(-0.6, 0.6), in(-0.6, 0.6)), in(0.1, 0.5));
}

// A small move as the placement search makes one.
CONFORM Perturbed(std::mt19937& random, const CONFORM& placement)
{
    std::uniform_real_distribution<double> unit(-1, 1);
    // Turns by at most 0.1 degree, converted to radians, on top of the present spin. The shift
    // changes by at most 0.004 per axis and the scale not at all.
    const SPIN turn(DEVORU(unit(random), unit(random), unit(random) + 2), 0.1 * 3.14159265358979 / 180 * unit(random));
    return CONFORM(turn * placement.spin,
                   placement.shift + DEVORU(unit(random), unit(random), unit(random)) * 4e-3, placement.scale);
}

}  // namespace pomarel_shoot_test

using pomarel_shoot_test::PomarelShoot;
using pomarel_shoot_test::kAtOrigin;
using pomarel_shoot_test::Starts;

TEST_F(PomarelShoot, CubeInTwiceItsSize)
{
    // A point halfway to vertex (1, 1, 1); a sphere around the shift.
    struct Case {
        const char* name;
        std::vector<DEVORU> points;
        std::vector<DEVORU> centres;
        std::vector<double> radii;
        DEVORU shift;
        // Lower bound handed to shoot. A result at or below it only says that nothing better was
        // found, so the case with the shift outside checks for at most 0.3 instead of an exact
        // value.
        double L;
        double expected;
        bool atMost;
    } cases[] = {
        {"free", {}, {}, {}, {0, 0, 0}, 0, 2, false},
        {"point", {{0.5, 0.5, 0.5}}, {}, {}, {0, 0, 0}, 0, 0.5, false},
        {"sphere around the shift", {}, {{0.1, 0, 0}}, {0.5}, {0, 0, 0}, 0, -1, false},
        // No scale keeps a point at the shift outside the diamond.
        {"point at the shift", {{0, 0, 0}}, {}, {}, {0, 0, 0}, 0, 0, false},
        {"shift outside", {}, {}, {}, {5, 0, 0}, 0.3, 0.3, true},
        {"lower bound at the top", {}, {}, {}, {0, 0, 0}, 1e6, 1e6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeCubes(c.points, c.centres, c.radii);
        const CONFORM placement(kAtOrigin.spin, c.shift, 1);
        const double k = context.shoot(placement, c.L);
        if (c.atMost)
            EXPECT_LE(k, c.expected);
        else
            EXPECT_NEAR(k, c.expected, 1e-12);
    }
}

TEST_F(PomarelShoot, TheVertexMethodSetsKAndIsTriedFirstNextTime)
{
    makeCubes();
    const int before = Starts(1);
    EXPECT_NEAR(context.shoot(kAtOrigin, 0), 2, 1e-12);
    EXPECT_EQ(context.methodOrder[0], 1);
    EXPECT_EQ(Starts(1), before + 1);
    // A point restriction sets k: the points method moves in front.
    makeCubes({{0.5, 0.5, 0.5}});
    EXPECT_NEAR(context.shoot(kAtOrigin, 0), 0.5, 1e-12);
    const int first = context.methodOrder[0];
    EXPECT_EQ(first, 2);
    // With the same restriction again, method 2 must keep its place in front and run exactly once,
    // not once from its old place and once more from the front.
    const int starts = Starts(first);
    EXPECT_NEAR(context.shoot(kAtOrigin, 0), 0.5, 1e-12);
    EXPECT_EQ(context.methodOrder[0], first);
    EXPECT_EQ(Starts(first), starts + 1);
}

TEST_F(PomarelShoot, EveryMethodThatRunsStartsItsTimerOnce)
{
    makeCubes({{1.5, 0, 0}});
    PtrArray bodies;
    auto body = Cube(1.5, 1.8);
    bodies.add(body.get());
    context.addInclusionBodies(bodies);
    PtrArray convex;
    convex.add(Cube(-1.9, -1.7).release());
    context.prepare(convex, nullptr);
    int before[7];
    for (int m = 0; m < 7; ++m)
        before[m] = Starts(m);
    EXPECT_GT(context.shoot(kAtOrigin, 0), 0);
    for (int m = 0; m < 7; ++m) {
        // Method 4 has no timer, so Starts gives -1 before and after, and the check for one more
        // start would fail.
        if (m != 4) {
            EXPECT_EQ(Starts(m), before[m] + 1) << "method " << m;
        }
    }
    EXPECT_EQ(PomarelMethodTimer(4), nullptr);
    // The lower bound at the top runs none.
    for (int m = 0; m < 7; ++m)
        before[m] = Starts(m);
    EXPECT_EQ(context.shoot(kAtOrigin, 1e6), 1e6);
    for (int m = 0; m < 7; ++m) {
        if (m != 4) {
            EXPECT_EQ(Starts(m), before[m]) << "method " << m;
        }
    }
}

TEST_F(PomarelShoot, AnUnknownMethodIsReported)
{
    makeCubes();
    // The number is planted after makeCubes has set the context up. One message must appear and k
    // must still come out as 2: the unknown entry is passed over and the other methods do their
    // work.
    context.methodOrder[0] = 9;
    double k;
    std::vector<std::string> printed;
    {
        body_test::PrintCapture capture;
        k = context.shoot(kAtOrigin, 0);
        printed = capture.texts();
    }
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], "Methods 7a is 9\n");
    EXPECT_NEAR(k, 2, 1e-12);
}

TEST_F(PomarelShoot, ABonePassingNearAnEdgeBoundsKThroughTheEdge)
{
    // Ends beyond the faces x = 1 and y = 1 (gauge 1.5); the segment's
    // middle (1.2, 1.2, 0) is reached by the scaled edge x = y = 1 at 1.2.
    model = Cube(-10, 10);
    // The walls at 10 are too far away to matter. The bone lies on x + y = 2.4 and the scaled edge
    // stands at (k, k), so they meet at k = 1.2, before either end is reached at 1.5.
    makeCubes();
    const DEVORU ends[] = {{1.5, 0.9, 0}, {0.9, 1.5, 0}};
    const int a[] = {0}, b[] = {1};
    context.restrictions.addBones(ends, a, b, 1);
    context.restrictions.resize();
    EXPECT_NEAR(context.shoot(kAtOrigin, 0), 1.2, 1e-12);
    EXPECT_EQ(context.methodOrder[0], 0);

    int order[6] = {0, 1, 2, 3, 4, 5};
    double end;
    ASSERT_EQ(ShootPointFromCentre(&end, diamond.get(), ends[0], order), 1);
    EXPECT_NEAR(end, 1.5, 1e-12);
    // The edge joining the faces x = 1 and y = 1.
    const BONE_GEOMETRY* edges = diamond->boneGeometry();
    int found = -1;
    for (int e = 0; e < diamond->boneCount; ++e) {
        const DEVORU mid = (diamond->vertices[edges[e].first] + diamond->vertices[edges[e].second]) * 0.5;
        if (Near(mid, DEVORU(1, 1, 0)))
            found = e;
    }
    ASSERT_GE(found, 0);
    double value;
    DEVORU crossing;
    ASSERT_EQ(SegmentEdgeDistance(&value, ends[0], ends[1], &crossing, &edges[found], diamond.get()), 1);
    EXPECT_NEAR(value, 1.2, 1e-12);
    EXPECT_TRUE(Near(crossing, DEVORU(1.2, 1.2, 0)));
    // A segment that does not cross the edge's plane.
    EXPECT_EQ(SegmentEdgeDistance(&value, ends[0], DEVORU(1.5, 0.1, 0), &crossing, &edges[found], diamond.get()), 0);
}

TEST_F(PomarelShoot, ClearanceBuffersOnlyBelowTheBound)
{
    model = Cube(-10, 10);
    makeCubes();
    const DEVORU ends[] = {{3, -1, 0}, {3, 1, 0}, {-1, 5, 0}, {1, 5, 0}};
    const int a[] = {0, 2}, b[] = {1, 3};
    context.restrictions.addBones(ends, a, b, 2);
    context.restrictions.resize();
    RestrictionStore& store = context.restrictions;
    // With best at 1e6 the nearer bone, on x = 3, sets k to 3, and no placed copy or clearance is
    // stored. The stores checked next depend on this order of calls.
    EXPECT_NEAR(context.shootBones(kAtOrigin, 1e6, 0), 3, 1e-12);
    EXPECT_EQ(store.placedCopies[0], nullptr);
    EXPECT_EQ(store.placedCopies[1], nullptr);
    EXPECT_EQ(store.currentBuffer, 0);

    // best 2: both bones lie beyond a side of the diamond placed at 2.
    EXPECT_EQ(context.shootBones(kAtOrigin, 2, 0), 2);
    ASSERT_NE(store.placedCopies[0], nullptr);
    ASSERT_NE(store.placedCopies[1], nullptr);
    EXPECT_EQ(store.currentBuffer, 1);
    // Gaps between the bones and the diamond at scale 2: 3 - 2 = 1 and 5 - 2 = 3. They are written
    // to the buffer that was not current, so the next shot can start from them.
    EXPECT_NEAR(store.clearance[1][0], 1, 1e-12);
    EXPECT_NEAR(store.clearance[1][1], 3, 1e-12);
    // A move of 0.5: the clearances shrink by the largest vertex shift and
    // the bones are still skipped; best 4 lets the first bone bound k.
    const CONFORM moved(kAtOrigin.spin, DEVORU(0.5, 0, 0), 1);
    EXPECT_EQ(context.shootBones(moved, 2, 0), 2);
    EXPECT_NEAR(store.clearance[0][0], 0.5, 1e-12);
    EXPECT_NEAR(context.shootBones(moved, 4, 0), 2.5, 1e-12);

    // The copies at scale 2 and 4 differ by twice each vertex.
    EXPECT_NEAR(MaxVertexShift(*store.placedCopies[0], *store.placedCopies[1]), 2 * std::sqrt(3.0), 1e-12);
    auto other = Cube(0, 1);
    auto tetra = Tetrahedron();
    // Bodies with different vertex counts, 8 and 4 here, cannot be compared vertex by vertex,
    // which is reported as -1.
    EXPECT_EQ(MaxVertexShift(*other, *tetra), -1);
    EXPECT_NEAR(SegmentSeparation(DEVORU(2, -5, 0), DEVORU(3, 5, 0), diamond.get(), nullptr), 1, 1e-12);
    EXPECT_EQ(SegmentSeparation(DEVORU(0, 0, 0), DEVORU(3, 5, 0), diamond.get(), nullptr), -1);
}

TEST_F(PomarelShoot, NonHullSidesOfANonConvexDiamond)
{
    std::vector<uint8_t> marks;
    MarkNonHullSides(marks, *diamond);
    EXPECT_TRUE(marks.empty());
    auto lPrism = Prism({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0, 1);
    MarkNonHullSides(marks, *lPrism);
    // The walls that meet at (1, 1) are the ones marked: the corner (2, 0) lies beyond the wall on
    // x = 1, and (1, 2) beyond the wall on y = 1. A convex body leaves the list empty instead of
    // filling it with zeros.
    ASSERT_EQ(marks.size(), static_cast<size_t>(lPrism->sideCount));
    // The two walls of the notch are exceeded.
    EXPECT_EQ(std::count(marks.begin(), marks.end(), 1), 2);
}

TEST_F(PomarelShoot, ConvexInclusions)
{
    struct Case {
        const char* name;
        DEVORU lo, hi;
        std::unique_ptr<POLYHEDRON> diamond;
        double expected;
    };
    Case cases[] = {
        {"holds the shift", {-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}, Cube(-1, 1), -1},
        // Every ray of a diamond on the +x side points away from it.
        {"far behind", {-9, -1, -1}, {-8, 1, 1}, pomarel_shoot_test::Box({0.5, -0.5, -0.5}, {1.5, 0.5, 0.5}), 7},
        {"in front", {3, -1, -1}, {4, 1, 1}, pomarel_shoot_test::Box({0.5, -0.5, -0.5}, {1.5, 0.5, 0.5}), 2},
        // No vertex ray meets it: the diamond's edge x = 1.5, z = 0.5
        // scaled by 2.1 reaches the inclusion's edges y = +-0.05, z = 1.05.
        {"edge to edge", {3, -0.05, 1.05}, {4, 0.05, 2}, pomarel_shoot_test::Box({0.5, -0.5, -0.5}, {1.5, 0.5, 0.5}),
         2.1},
    };
    model = Cube(-10, 10);
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        context.init(c.diamond.get(), model.get());
        context.setRestrictions(nullptr, 0, nullptr, nullptr, 0);
        PtrArray convex;
        convex.add(pomarel_shoot_test::Box(c.lo, c.hi).release());
        context.prepare(convex, nullptr);
        PolyhedronSidePolygons(c.diamond.get());
        // The second argument, 7, is the best k so far. An inclusion that sets no limit must hand
        // it back unchanged, as the one far behind does.
        EXPECT_NEAR(context.shootConvexInclusions(kAtOrigin, 7, 0), c.expected, 1e-12);
    }
}

// The test thread prints to the terminal.
class PomarelShootMessages : public loop_test::EngineTest {};

TEST_F(PomarelShootMessages, AnInclusionThatNoRayEntersIsInvalidWithoutASource)
{
    // This fixture does not derive from PomarelShoot, so the provider that SetUp installs there is
    // set here by hand.
    SetFacetDescriptionProvider(SidePolygonService());
    // One flat L-shaped side whose vertex mean lies outside it.
    auto flat = Make({0, 1, 2, 3, 4, 5, 0, END}, {{0, 0, 0}, {2, 0, 0}, {2, 0.2, 0}, {0.2, 0.2, 0}, {0.2, 2, 0}, {0, 2, 0}});
    auto model = Cube(-10, 10);
    auto diamond = Cube(-1, 1);
    PomarelContext context;
    context.init(diamond.get(), model.get());
    PtrArray convex;
    convex.add(flat.release());
    context.prepare(convex, nullptr);
    PolyhedronSidePolygons(diamond.get());
    // The vertices' x and y each add up to 4.4, so their mean is 4.4 / 6, about 0.73 on both axes.
    // The arms of the L are only 0.2 wide, so that point lies in its open corner, and looking
    // straight down from height 1 towards the mean misses the side.
    const CONFORM above(kAtOrigin.spin, DEVORU(4.4 / 6, 4.4 / 6, 1), 0.01);
    EXPECT_EQ(context.shootConvexInclusions(above, 7, 0), -1);
    // The source is null: its name prints as an empty text.
    const std::vector<std::string> texts = loop_test::TerminalTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Do not shoot any. Base is not initial. Source: "), texts.end());
}

TEST_F(PomarelShoot, TheObstaclePassCoversEveryObstacleBody)
{
    model = Cube(-10, 10);
    makeCubes();
    context.setModel(pomarel_shoot_test::Reversed(*Cube(3, 4)));
    // A further body, as the context makes past the 16-bit counts.
    context.moreObstacles.emplace_back(pomarel_shoot_test::Reversed(*pomarel_shoot_test::Box({-3, -3, -3}, {-1.5, -1.2, -1.2})));
    // Bodies and polygon sets are paired by index, so each further body needs its own set,
    // attached to that same body.
    context.moreObstaclePolygons.push_back(std::make_unique<SidePolygonSet>());
    PolyhedronSidePolygons(context.moreObstacles.back().get());
    context.moreObstaclePolygons.back()->attach(context.moreObstacles.back().get());
    ASSERT_EQ(context.obstacleCount(), 2);
    // From (0, 3, 0) every vertex ray misses both bodies, so the candidate
    // lists hold model sides only; at the origin vertex (-1, -1, -1)
    // reaches the second body at 1.5, which only the global pass sees.
    const CONFORM above(kAtOrigin.spin, DEVORU(0, 3, 0), 1);
    EXPECT_NEAR(context.shoot(above, 0), 7, 1e-12);
    // Along (-t, -t, -t) the ray is within the body's y and z range from t = 1.2 but reaches x =
    // -1.5 only at 1.5, so 1.5 is the entry. The other body is not met before 3. The repeated shot
    // must agree, whatever the first one left in the context.
    EXPECT_NEAR(context.shoot(kAtOrigin, 0), 1.5, 1e-12);
    EXPECT_NEAR(context.shoot(kAtOrigin, 0), 1.5, 1e-12);
}

TEST_F(PomarelShoot, MatchesTheBruteForceReferenceWithAndWithoutTheGrid)
{
    std::mt19937 random(2151);
    int compared = 0;
    for (int scene = 0; scene < 30; ++scene) {
        pomarel_shoot_test::Scene withGrid = pomarel_shoot_test::RandomScene(random);
        // The provider is global, so it is switched off while the plain context is prepared and
        // again around each of its shots, and switched on for the gridded one.
        SetSideGridProvider(nullptr);
        // The same scene again, its grids never made.
        pomarel_shoot_test::Scene noGrid;
        noGrid.model = pomarel_shoot_test::CopyOf(*withGrid.model);
        noGrid.diamond = pomarel_shoot_test::CopyOf(*withGrid.diamond);
        for (auto& inclusion : withGrid.inclusions)
            noGrid.inclusions.push_back(pomarel_shoot_test::CopyOf(*inclusion));
        noGrid.points = withGrid.points;
        noGrid.centres = withGrid.centres;
        noGrid.radii = withGrid.radii;
        PomarelContext plain;
        pomarel_shoot_test::Prepare(plain, noGrid);
        SetSideGridProvider(SideGridService());
        PomarelContext gridded;
        pomarel_shoot_test::Prepare(gridded, withGrid);

        CONFORM placement = pomarel_shoot_test::RandomPlacement(random);
        for (int step = 0; step < 24; ++step) {
            // Every third step jumps to a fresh placement and the two after it make small moves,
            // so both a new start and reuse of results from a nearby shot are exercised. A skipped
            // placement still serves as the base for the next small move.
            placement = step % 3 == 0 ? pomarel_shoot_test::RandomPlacement(random)
                                      : pomarel_shoot_test::Perturbed(random, placement);
            if (!pomarel_shoot_test::ValidShift(withGrid, placement.shift))
                continue;
            const double expected = pomarel_shoot_test::Reference(withGrid, placement);
            SetSideGridProvider(nullptr);
            const double without = plain.shoot(placement, 0);
            SetSideGridProvider(SideGridService());
            const double with = gridded.shoot(placement, 0);
            SCOPED_TRACE(testing::Message() << "scene " << scene << " step " << step);
            if (expected <= 0) {
                EXPECT_LE(with, 0);
            } else {
                EXPECT_NEAR(with, expected, 1e-9);
                ++compared;
            }
            // The gridded context also takes the two bounded shots below at each step, which the
            // plain one never sees. Agreement here therefore also shows that those extra shots do
            // not disturb later results.
            EXPECT_NEAR(with, without, 1e-12);
            // A bound just below the answer still finds it; one above it
            // gives at most the bound.
            if (expected > 0) {
                EXPECT_NEAR(gridded.shoot(placement, expected * 0.999), expected, 1e-9);
                EXPECT_LE(gridded.shoot(placement, expected * 1.001), expected * 1.001 + 1e-14);
            }
        }
    }
    // Guards against a test that passes by skipping: of the 30 * 24 = 720 steps, more than 300
    // must have been compared at a positive k.
    EXPECT_GT(compared, 300);
}
