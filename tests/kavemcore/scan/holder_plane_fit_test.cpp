// The holder plane from scans at the four holder turns, on bodies built
// here: an octagonal pyramid over a base either with a square bottom and
// corner bevels (four bottom corners) or a plain octagonal frustum (none).

#include "CalibrationBodies.h"
#include "../Geometry/BodyTestSupport.h"

#include "Geometry/BodyConversions.h"
#include "Geometry/base/RandomDraws.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Device/StationState.h"
#include "document/Figures.h"
#include "mainlib/StationSettings.h"
#include "scan/HolderPlaneFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using calibration_bodies::CalibrationBody;

// The vector has length 1 and leans 2 degrees from z towards +x. Its unit length lets kAxis | p be
// read directly as the distance of p along the axis, and the lean is what the tilt and report
// tests expect as 2 degrees.
const DEVORU kAxis = DEVORU(std::sin(2 * std::numbers::pi / 180), 0, std::cos(2 * std::numbers::pi / 180));
// Along kAxis this shift amounts to 0.3 x sin 2 + 5 x cos 2, about 5.007, so the holder plane's d
// is expected near -5.007.
const DEVORU kShift(0.3, -0.2, 5);

// The body as scanned at holder turn k: turned by k x 90 degrees about
// kAxis, then shifted.
struct Scans {
    // The placed models point at this one body, so it is declared before them and outlives them
    // when the members are destroyed.
    std::unique_ptr<POLYHEDRON> body;
    std::vector<std::unique_ptr<PLACED_POLYHEDRON>> placed;
    // Indexed by holder turn and not by scan count: a turn without a scan stays null. The pointers
    // are borrowed from placed.
    const PLACED_POLYHEDRON* models[4] = {nullptr, nullptr, nullptr, nullptr};

    // Each slot must lie in 0..3, since it indexes models as well as setting the angle.
    Scans(bool squareBottom, std::vector<int> slots) : body(CalibrationBody(squareBottom))
    {
        for (int k : slots) {
            const SPIN turn(kAxis, k * std::numbers::pi / 2);
            placed.push_back(std::make_unique<PLACED_POLYHEDRON>(body.get(), BASIS(turn, kShift, 1, 3)));
            models[k] = placed.back().get();
        }
    }
    ~Scans()
    {
        // The placed models share one polyhedron that body owns. Their pointers are cleared before
        // they are destroyed, so that body alone deletes it.
        for (auto& p : placed)
            p->polyhedron = nullptr;
    }
};

TEST(HolderPlaneFit, TheBodiesAreClosedOutwardAndKeepTheirSideOrder)
{
    for (bool square : {true, false}) {
        const auto body = CalibrationBody(square);
        ASSERT_EQ(body->sideCount, 17);
        EXPECT_GT(body->volume(), 0);
        // Side order is part of what a body promises: 0..7 are the pyramid's faces, 8 is the flat
        // bottom and 9..16 are the faces sloping down around it.
        for (int i = 0; i < 8; ++i)
            EXPECT_GT(body->sides[i].plane.normal.z, 0.5);
        EXPECT_NEAR(body->sides[8].plane.normal.z, -1, 1e-12);
        for (int i = 9; i < 17; ++i) {
            EXPECT_LE(body->sides[i].plane.normal.z, -0.5);
            // The bound of -0.99 keeps the sloping faces clearly apart from the bottom, whose
            // normal is -1 in z.
            EXPECT_GE(body->sides[i].plane.normal.z, -0.99);
        }
    }
}

TEST(HolderPlaneFit, FourTurnedScansGiveTheTurningAxisAndTheHolderHeight)
{
    const Scans scans(true, {0, 1, 2, 3});
    // Both starting values are markers. The zero normal must be overwritten, while d = 7 must
    // survive, because the slope search writes the normal only.
    PLANE plane{DEVORU(0, 0, 0), 7};
    ASSERT_TRUE(FindHolderSlope(scans.models, plane));
    EXPECT_NEAR(plane.normal.x, kAxis.x, 1e-6);
    EXPECT_NEAR(plane.normal.y, kAxis.y, 1e-6);
    EXPECT_NEAR(plane.normal.z, kAxis.z, 1e-6);
    EXPECT_EQ(plane.d, 7);

    // Every bottom corner keeps kAxis | c; the four corners' mean is 0.
    double distance = 0;
    ASSERT_TRUE(FindHolderDistance(scans.models, PLANE(kAxis, 0), distance));
    EXPECT_NEAR(distance, -(kAxis | kShift), 1e-9);

    // The combined call has to fill both parts. Its d is held only to 1e-6, as it rests on a
    // fitted normal, where the call above was handed the exact kAxis.
    PLANE both{DEVORU(0, 0, 1), 0};
    ASSERT_TRUE(FindHolderPlaneFromModels(scans.models, both));
    EXPECT_NEAR(abs(both.normal - kAxis), 0, 1e-6);
    EXPECT_NEAR(both.d, -(kAxis | kShift), 1e-6);
    // The placed models are left as they were.
    EXPECT_EQ(scans.models[1]->polyhedron, scans.body.get());
    // The body's vertices are still in its own coordinates, with the base at z = 0 and not near z
    // = 5, where the scans are.
    EXPECT_EQ(scans.body->vertices[9].z, 0);
}

TEST(HolderPlaneFit, TheTurnOfAScanComesFromItsSlot)
{
    // The first two pairs are half a turn apart, the last a quarter. If turns were counted from
    // the scans present, slots 0 and 2 would be taken as 0 and 90 degrees instead of 0 and 180,
    // and the normal would miss kAxis.
    for (const std::vector<int>& slots : {std::vector<int>{0, 2}, std::vector<int>{1, 3}, std::vector<int>{2, 3}}) {
        const Scans scans(true, slots);
        PLANE plane{};
        ASSERT_TRUE(FindHolderPlaneFromModels(scans.models, plane)) << slots[0] << slots[1];
        EXPECT_NEAR(abs(plane.normal - kAxis), 0, 1e-6) << slots[0] << slots[1];
    }
}

TEST(HolderPlaneFit, OneScanOrTooFewSidesIsBadData)
{
    // One scan has no second position to be compared with, whichever slot it fills.
    const Scans one(true, {1});
    PLANE plane{DEVORU(0, 0, 1), 0};
    EXPECT_FALSE(FindHolderSlope(one.models, plane));
    EXPECT_FALSE(FindHolderPlaneFromModels(one.models, plane));
    EXPECT_FALSE(FindHolderSlope(nullptr, plane));

    // Two cubes: six sides each.
    BODY cube;
    MakeCubeBody(cube, 1);
    std::unique_ptr<POLYHEDRON> small(BodyToPolyhedron(cube));
    ASSERT_EQ(small->sideCount, 6);
    // Two slots are filled, so the number of scans is no reason to refuse; what remains is the six
    // sides.
    const POLYHEDRON* cubes[4] = {small.get(), small.get(), nullptr, nullptr};
    DEVORU normal(9, 9, 9);
    EXPECT_FALSE(HolderNormalFromScans(cubes, normal));
    // A failed search leaves the caller's normal as it was.
    EXPECT_EQ(normal.x, 9);
}

TEST(HolderPlaneFit, WithoutFourBottomCornersTheOffsetFailsWhileTheNormalIsFound)
{
    // The frustum has enough side faces for the normal, but the offset is taken from bottom
    // corners, of which it yields none. The combined search needs both and so fails too.
    const Scans scans(false, {0, 1, 2, 3});
    PLANE plane{DEVORU(0, 0, 0), 3};
    ASSERT_TRUE(FindHolderSlope(scans.models, plane));
    EXPECT_NEAR(abs(plane.normal - kAxis), 0, 1e-6);
    double distance = 5;
    EXPECT_FALSE(FindHolderDistance(scans.models, plane, distance));
    EXPECT_EQ(distance, 5);
    EXPECT_FALSE(FindHolderPlaneFromModels(scans.models, plane));

    std::vector<DEVORU> corners;
    CollectBottomCorners(*CalibrationBody(true), 0.1, corners);
    EXPECT_EQ(corners.size(), 4u);
    corners.clear();
    CollectBottomCorners(*CalibrationBody(false), 0.1, corners);
    EXPECT_TRUE(corners.empty());
}

TEST(HolderPlaneFit, TheFitChecksItsCountsInOrder)
{
    const DEVORU points[4] = {{1, 0, 0.1}, {0, 1, 0.2}, {-1, 0.3, 0}, {0.2, -1, 0.5}};
    HOLDER_POSITION positions[2];
    SPIN turn;
    // Position i is turned by i x 90 degrees about z. The rotation is stored row by row from the
    // turn's three axes, and both positions borrow the same points array, which must stay alive
    // during the fit.
    for (int i = 0; i < 2; ++i) {
        turn.setAxisAngle(DEVORU(0, 0, 1), i * std::numbers::pi / 2);
        DEVORU r0, r1, r2;
        turn.getAxes(r0, r1, r2);
        const double rows[9] = {r0.x, r0.y, r0.z, r1.x, r1.y, r1.z, r2.x, r2.y, r2.z};
        std::copy(rows, rows + 9, positions[i].rotation);
        positions[i].points = points;
    }
    struct Case {
        int positions, points, code;
    };
    // Case{1, 0} breaks both limits and gives HPN_BAD_NM, so positions are checked before points.
    // Two positions with two points are still too few. Case{3, 1} names more positions than the
    // array holds, so it has to be refused before the third is read.
    for (const Case& c : {Case{1, 4, HPN_BAD_NM}, Case{1, 0, HPN_BAD_NM}, Case{2, 0, HPN_BAD_NN}, Case{2, 1, HPN_LESS},
                          Case{2, 2, HPN_LESS}, Case{3, 1, HPN_LESS}}) {
        DEVORU normal(7, 7, 7);
        EXPECT_EQ(HolderPlaneFit(positions, c.positions, c.points, normal), c.code) << c.positions << " " << c.points;
        EXPECT_EQ(normal.x, 7);
    }
    EXPECT_STREQ(HolderFitCodeName(HPN_LESS), "HPN_LESS");
    EXPECT_STREQ(HolderFitCodeName(9), "?");
}

TEST(HolderPlaneFit, TheSelfTestRecoversItsAxis)
{
    // Each run must succeed by itself, so nothing left by one may spoil the next. The capture is
    // made inside the loop and holds one run's two lines.
    for (int run = 0; run < 3; ++run) {
        body_test::PrintCapture capture;
        // Starts far from zero, so the bound below holds only if the self test writes its result.
        DEVORU difference(1, 1, 1);
        ASSERT_EQ(HolderPlaneSelfTest(&difference), HPN_OK);
        EXPECT_LT(abs(difference), 1e-8);
        const std::vector<std::string> lines = capture.texts();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "HPN_OK \n");
    }
}

TEST(HolderPlaneFit, APlaneThroughTheOrigin)
{
    const DEVORU points[4] = {{1, 0, 0.5}, {0, 1, -0.25}, {-1, 2, -1}, {2, 2, 0.5}};  // z = x / 2 - y / 4
    const ORIGIN_PLANE_FIT fit = FitPlaneThroughOrigin(points, 4);
    ASSERT_TRUE(fit.valid);
    // Moving everything to one side gives -x / 2 + y / 4 + z = 0. The sign counts as well: the
    // opposite normal would fail.
    const DEVORU expected = DEVORU(-0.5, 0.25, 1).fix(1);
    EXPECT_NEAR(abs(fit.normal - expected), 0, 1e-12);
    EXPECT_FALSE(FitPlaneThroughOrigin(points, 0).valid);
    const DEVORU line[2] = {{1, 1, 0}, {2, 2, 0}};  // both on one line: singular
    EXPECT_FALSE(FitPlaneThroughOrigin(line, 2).valid);
}

TEST(HaltonDirections, TheSharedSourceGivesTheBase2And3SphereDraw)
{
    // A fresh source must start at the same place in the sequence as the reference, as the draws
    // are compared one by one and exactly. It is released by its own delete function.
    HALTON_SPHERE_SOURCE* source = MakeHaltonDirectionSource();
    HALTON_SPHERE_SOURCE reference(2, 3);
    for (int i = 0; i < 5; ++i) {
        DEVORU d, r;
        EXPECT_EQ(NextHaltonDirection(&d, source), &d);
        reference.next(r);
        EXPECT_EQ(d.x, r.x);
        EXPECT_EQ(d.z, r.z);
        EXPECT_NEAR(abs(d), 1, 1e-12);
    }
    DeleteHaltonDirectionSource(source);
}

TEST(HolderPlaneReport, TheTiltIsZeroAtAndAboveOne)
{
    // The next double above 1, which rounding can leave in a normal's z. A plain acos would give
    // NaN for it.
    const double above = 1 + std::ldexp(1.0, -52);
    EXPECT_EQ(HolderTiltDegrees(DEVORU(0, 0, above)), 0);
    EXPECT_EQ(HolderTiltDegrees(DEVORU(0, 0, 1)), 0);
    EXPECT_NEAR(HolderTiltDegrees(kAxis), 2, 1e-12);
    EXPECT_NEAR(HolderTiltDegrees(DEVORU(1, 0, 0)), 90, 1e-12);
}

// Keeps the holder row and puts it back.
class HolderPlaneStore : public ::testing::Test {
protected:
    // StoreHolderPlane overwrites this shared row, so its four doubles are copied out first.
    // TearDown runs even after a failed ASSERT, which keeps the change from reaching other tests.
    void SetUp() override { std::memcpy(saved, RegistryValue("CurrentHolder"), sizeof saved); }
    void TearDown() override { std::memcpy(RegistryValue("CurrentHolder"), saved, sizeof saved); }

    double saved[4] = {};
};

TEST_F(HolderPlaneStore, TheReportComparesWithTheCurrentPlaneWhichTheStoreReplaces)
{
    // Becomes the current plane that the report below measures its changes against.
    StoreHolderPlane(PLANE(DEVORU(0, 0, 1), -4.5));
    PLANE back;
    GetHolderPlane(&back);
    EXPECT_NEAR(abs(back.normal - DEVORU(0, 0, 1)), 0, 1e-15);
    EXPECT_NEAR(back.d, -4.5, 1e-15);

    const Scans scans(true, {0, 1, 2, 3});
    PLANE fitted{};
    {
        body_test::PrintCapture capture;
        ASSERT_TRUE(ReportHolderPlane(scans.models, &fitted));
        const std::vector<std::string> lines = capture.texts();
        ASSERT_EQ(lines.size(), 6u);
        const double d = -(kAxis | kShift);
        char expected[6][80];
        std::snprintf(expected[1], 80, "Dist = %.3f mm \n", d);
        EXPECT_EQ(lines[1], expected[1]);
        EXPECT_EQ(lines[2], "Naklon = 2.000 degree \n");
        EXPECT_EQ(lines[3].rfind("Azimut = ", 0), 0u);  // the axis leans along x: azimuth near 0
        EXPECT_EQ(lines[4], "Normal change = 2.000 degree \n");
        // The change is new minus current: about -5.007 + 4.5 = -0.507.
        std::snprintf(expected[5], 80, "Dist change = %.3f mm \n", d + 4.5);
        EXPECT_EQ(lines[5], expected[5]);
    }
    StoreHolderPlane(fitted);
    GetHolderPlane(&back);
    EXPECT_NEAR(abs(back.normal - kAxis), 0, 1e-6);
    EXPECT_NEAR(back.d, fitted.d, 1e-12);

    const Scans one(true, {2});
    body_test::PrintCapture capture;
    EXPECT_FALSE(ReportHolderPlane(one.models, &fitted));
    // With one scan the report stops after this single line.
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"Bad data \n"});
}

}  // namespace
