// Segments traced over facets, chained strokes, layer planes and the
// obstacle test.

#include "Marking/lines/FacetTracing.h"

#include "LineTestSupport.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Marking/lines/PlaneLines.h"
#include "document/Layer.h"
#include "glue_vc/PtrArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace facet_tracing_test {

using line_test::ExpectNear;
using line_test::Lines;
using line_test::Rough;

POLYHEDRON* Cube()
{
    return MakeBoxPolyhedron(DEVORU(-1, -1, -1), DEVORU(1, 1, 1));
}

TEST(TraceSegmentOnFacets, OnOneFacetOneLineOnItsPlane)
{
    // Model cube scaled by 2 and shifted: its top lies at z = 2 + 1.
    Rough rough(Cube(), BASIS(getIdentitySpin(), DEVORU(0, 0, 1), 2, 7));
    Lines lines;
    SIDE_ORDER order;
    const DEVORU beam(0, 0, 2);  // towards the laser, not of unit length
    EXPECT_EQ(TraceSegmentOnFacets(lines.set, &order, DEVORU(-1, 0, 0), DEVORU(1, 0.5, 0.25), beam, *rough), 1);
    ASSERT_EQ(lines.count(), 1);
    ExpectNear(lines[0].start, DEVORU(-1, 0, 3));
    ExpectNear(lines[0].end, DEVORU(1, 0.5, 3));
    ExpectNear(lines[0].beamDirection, DEVORU(0, 0, 1));
    ExpectNear(lines[0].surfaceNormal, DEVORU(0, 0, 1));
    // The top side moved to the front of the caller's order.
    ASSERT_EQ(order.size(), 6u);
    EXPECT_GT(rough.body->sides[order[0]].plane.normal.z, 0.5);
}

TEST(TraceSegmentOnFacets, AcrossAnEdgeTwoLinesMeetAtIt)
{
    Rough rough(MakeOctahedronPolyhedron(1, 1, 1));
    Lines lines;
    EXPECT_EQ(TraceSegmentOnFacets(lines.set, nullptr, DEVORU(-0.5, 0.1, 0), DEVORU(0.5, 0.1, 0), DEVORU(0, 0, 1),
                                   *rough),
              2);
    ASSERT_EQ(lines.count(), 2);
    // Seen along the beam they meet within 0.001, at the edge x = 0.
    const DEVORU gap = lines[1].start - lines[0].end;
    EXPECT_LT(std::hypot(gap.x, gap.y), 0.001);
    EXPECT_LT(std::fabs(lines[0].end.x), 0.001);
    EXPECT_LT(std::fabs(lines[1].start.x), 0.001);
    const double r = 1 / std::sqrt(3.0);
    ExpectNear(lines[0].surfaceNormal, DEVORU(-r, r, r));
    ExpectNear(lines[1].surfaceNormal, DEVORU(r, r, r));
    for (int i = 0; i < 2; ++i) {
        // On the face x-sign + y + z = 1, straight under the segment.
        for (const DEVORU& p : {lines[i].start, lines[i].end}) {
            EXPECT_NEAR((lines[i].surfaceNormal | p) - r, 0, 1e-9);
            EXPECT_NEAR(p.y, 0.1, 1e-9);
        }
        ExpectNear(lines[i].beamDirection, DEVORU(0, 0, 1));
    }
    ExpectNear(lines[0].start, DEVORU(-0.5, 0.1, 0.4));
    ExpectNear(lines[1].end, DEVORU(0.5, 0.1, 0.4));
}

TEST(TraceSegmentOnFacets, AFacetTooObliqueToTheBeamGivesNone)
{
    Rough rough(Cube());
    const double tilt = 89 * 0.017453292519943295;
    const DEVORU beam(std::sin(tilt), 0, std::cos(tilt));  // 89 degrees from the top's normal
    Lines lines;
    EXPECT_EQ(TraceSegmentOnFacets(lines.set, nullptr, DEVORU(-0.9, -0.5, 1), DEVORU(-0.9, 0.5, 1), beam, *rough), 0);
    EXPECT_EQ(lines.count(), 0);
    // The side x = 1, 1 degree from the beam, is traced.
    EXPECT_EQ(TraceSegmentOnFacets(lines.set, nullptr, DEVORU(1, -0.5, 0), DEVORU(1, 0.5, 0), beam, *rough), 1);
}

TEST(FirstSideOnBeam, TheSideFacingAlongTheLineOrNone)
{
    std::unique_ptr<POLYHEDRON> cube(Cube());
    SIDE_ORDER order = {5, 4};  // the wrong size: refilled
    const int side = FirstSideOnBeam(*cube, &order, DEVORU(0.2, 0.3, 50), DEVORU(0, 0, -1));
    ASSERT_GE(side, 0);
    EXPECT_LT(cube->sides[side].plane.normal.z, -0.5);
    EXPECT_EQ(order[0], side);
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(FirstSideOnBeam(*cube, &order, DEVORU(3, 0, 50), DEVORU(0, 0, -1)), -1);
    // A point on the plane of the side does not count for it.
    const int other = FirstSideOnBeam(*cube, nullptr, DEVORU(0.2, 0.3, -1), DEVORU(0, 0, -1));
    EXPECT_EQ(other, -1);
}

TEST(ChainSegments, StrokesStartLowAndFollowConnectedEnds)
{
    typedef std::vector<std::pair<DEVORU, DEVORU>> Segments;
    const DEVORU a(0, 0, 0), b(1, 0, 0.1), c(2, 0, 0.2), d(3, 0, 0.3);
    const DEVORU e(2, 0, 0.05), f(2, 1, 0.095);
    const struct {
        const char* what;
        Segments given;
        int chain;
        Segments out;
    } cases[] = {
        // c-b is turned round to continue a-b.
        {"rising", {{c, d}, {a, b}, {c, b}}, 1, {{a, b}, {b, c}, {c, d}}},
        // Falling 0.05 after b breaks the stroke; falling 0.005 does not.
        // The later stroke starts from its low end.
        {"falling", {{b, e}, {a, b}, {f, b}}, 1, {{a, b}, {b, f}, {e, b}}},
        {"unchained", {{c, d}, {b, a}}, 0, {{c, d}, {b, a}}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        Lines given;
        for (const auto& segment : t.given)
            given.add(segment.first, segment.second);
        PtrArray out;
        ChainSegments(out, given.set.lines, t.chain);
        EXPECT_EQ(given.count(), 0);
        Lines chained;
        for (int i = 0; i < out.getCount(); ++i)
            chained.set.lines.add(out.get(i));
        ASSERT_EQ(chained.count(), static_cast<int>(t.out.size()));
        for (int i = 0; i < chained.count(); ++i) {
            ExpectNear(chained[i].start, t.out[i].first);
            ExpectNear(chained[i].end, t.out[i].second);
        }
    }
    PtrArray empty;
    EXPECT_EQ(TakeLowestSegment(empty), nullptr);
}

// A cube figure scaled by 2 and lifted by 1 with a layer whose two planes
// point down: model heights 0.5 and -0.3 (stone 2 and 0.4).
class LayerPlanes : public ::testing::Test {
protected:
    LayerPlanes() : rough(Cube(), BASIS(getIdentitySpin(), DEVORU(0, 0, 1), 2, 7))
    {
        layer = std::make_unique<OBJECT_LAYER>(rough.figure.get());
        layer->setPlane1(PLANE(DEVORU(0, 0, -1), 0.5));
        layer->setPlane2(PLANE(DEVORU(0, 0, -1), -0.3));
    }
    ~LayerPlanes() override { layer.reset(); }

    // The heights of the sections made, in order (one per run of lines).
    std::vector<double> heights(int flags, double shift, int* answer)
    {
        Lines lines;
        *answer = LayerPlaneLines(lines.set, *layer, *rough, flags, PLANE_LINE_OPTIONS(), shift);
        std::vector<double> out;
        for (int i = 0; i < lines.count(); ++i) {
            EXPECT_NEAR(lines[i].start.z, lines[i].end.z, 1e-9);
            if (out.empty() || std::fabs(out.back() - lines[i].start.z) > 1e-9)
                out.push_back(lines[i].start.z);
        }
        return out;
    }

    Rough rough;
    std::unique_ptr<OBJECT_LAYER> layer;
};

TEST_F(LayerPlanes, FlagsPickThePlanesInTableOrder)
{
    const struct {
        int flags;
        double shift;
        std::vector<double> heights;
    } cases[] = {
        {LAYER_PLANE_MIDDLE, 0, {1.2}},
        {LAYER_PLANE_FIRST, 0, {2}},
        {LAYER_PLANE_SECOND, 0, {0.4}},
        // Turned upwards, the first plane is the upper one.
        {LAYER_PLANE_UPPER, 0, {2}},
        {LAYER_PLANE_LOWER, 0, {0.4}},
        {31, 0, {1.2, 2, 0.4, 2, 0.4}},
        // The shift is taken off the offsets: along each plane's normal.
        {LAYER_PLANE_FIRST, 0.1, {1.9}},
        {LAYER_PLANE_UPPER, 0.1, {2.1}},
        {LAYER_PLANE_LOWER, 0.1, {0.3}},
    };
    for (const auto& c : cases) {
        int answer = -1;
        const std::vector<double> got = heights(c.flags, c.shift, &answer);
        EXPECT_EQ(answer, 1) << c.flags;
        ASSERT_EQ(got.size(), c.heights.size()) << c.flags;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.heights[i], 1e-9) << c.flags << " " << i;
    }
    int answer = -1;
    EXPECT_TRUE(heights(0, 0, &answer).empty());
    EXPECT_EQ(answer, 0);
}

TEST(IsLineNearObstacle, BlockedUnlessAnEndClearsTheWholeSegment)
{
    std::unique_ptr<POLYHEDRON> cube(Cube());
    const double threshold = 0.1;
    LINE_NEAR_TEST test{{-100, -100, -100, 100, 100, 100},
                        {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)},
                        0,
                        cube.get(),
                        &threshold};
    const struct {
        const char* what;
        DEVORU a, b;
        int blocked;
    } cases[] = {
        {"far and short", {3, 0, 0}, {3, 0.5, 0}, 0},
        {"first end near", {1.05, 0, 0}, {3, 0, 0}, 1},
        {"second end near", {3, 0, 0}, {1.05, 0, 0}, 1},
        {"second end clears", {1.2, 0, 0}, {5, 0, 0}, 0},
        {"an end inside", {0, 0, 0.5}, {0, 0, 5}, 1},
        // Both ends 2 away, the middle 0.05 over the top.
        {"middle near", {-3, 0, 1.05}, {3, 0, 1.05}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLineNearObstacle(test, c.a, c.b), c.blocked) << c.what;

    // Beyond one face of the box: clear without a distance.
    const double box[6] = {-1.1, -1.1, -1.1, 1.1, 1.1, 1.1};
    std::copy(box, box + 6, test.box);
    EXPECT_EQ(IsLineNearObstacle(test, DEVORU(1.1, -5, 0), DEVORU(4, 5, 0)), 0);
    EXPECT_EQ(IsLineNearObstacle(test, DEVORU(-3, 0, 1.05), DEVORU(3, 0, 1.05)), 1);

    // The points are taken into the box frame first: x + 2.
    test.axisOffset = 2;
    EXPECT_EQ(IsLineNearObstacle(test, DEVORU(-3.05, 0, 0), DEVORU(-3.05, 0.2, 0)), 1);
    test.axisOffset = 0;
    EXPECT_EQ(IsLineNearObstacle(test, DEVORU(-3.05, 0, 0), DEVORU(-3.05, 0.2, 0)), 0);
}

}  // namespace facet_tracing_test
