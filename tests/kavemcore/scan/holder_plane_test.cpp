// The holder plane search on hand-made holders: a polygonal column whose
// top, a fan of triangles, is tilted.

#include "ScanBodies.h"

#include "document/PropertySet.h"
#include "scan/HolderPlaneSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRing = 16;

// A column of kRing sides, radius r, from z = -height to its top
// z = tan(tilt) x (plus up to jitter on each top vertex): the bottom (side
// 0), the fan of the top (sides 1..kRing), the walls.
std::unique_ptr<POLYHEDRON> Column(double tiltDegrees, double r = 1.5, double height = 7, double jitter = 0,
                                   unsigned seed = 1)
{
    const double t = std::tan(tiltDegrees * kPi / 180);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> shake(-jitter, jitter);
    std::vector<DEVORU> points;
    for (int i = 0; i < kRing; ++i) {
        const double a = 2 * kPi * i / kRing;
        points.push_back({r * std::cos(a), r * std::sin(a), -height});
    }
    for (int i = 0; i < kRing; ++i) {
        const double a = 2 * kPi * i / kRing;
        const double x = r * std::cos(a);
        points.push_back({x, r * std::sin(a), t * x + (jitter > 0 ? shake(random) : 0)});
    }
    points.push_back({0, 0, jitter > 0 ? shake(random) : 0});
    const auto top = [](int i) { return static_cast<uint16_t>(kRing + i % kRing); };
    std::vector<uint16_t> loops;
    for (int i = kRing - 1; i >= 0; --i)
        loops.push_back(static_cast<uint16_t>(i));
    loops.push_back(kRing - 1);
    for (int i = 0; i < kRing; ++i)
        loops.insert(loops.end(), {2 * kRing, top(i), top(i + 1), 2 * kRing});
    for (int i = 0; i < kRing; ++i) {
        const auto b0 = static_cast<uint16_t>(i), b1 = static_cast<uint16_t>((i + 1) % kRing);
        loops.insert(loops.end(), {b0, b1, top(i + 1), top(i), b0});
    }
    loops.push_back(0xFFFF);
    return scanbodies::FromLoops(loops, points);
}

double PolygonArea(double r) { return 0.5 * kRing * r * r * std::sin(2 * kPi / kRing); }

double Slope(const HOLDER_PLANE_RESULT& found) { return std::acos(found.plane[2]) * 180 / kPi; }

TEST(HolderPlaneSearch, TheTiltedTopOfAColumnIsFoundWithItsSidesSquareAndSlope)
{
    const std::unique_ptr<POLYHEDRON> column = Column(0.5);
    HOLDER_PLANE_RESULT found;
    ASSERT_TRUE(SearchHolderPlane(found, *column, BASIS(), HOLDER_PLANE_SETTINGS()));
    std::vector<int> fan;
    for (int i = 1; i <= kRing; ++i)
        fan.push_back(i);
    EXPECT_EQ(found.sides, fan);
    EXPECT_EQ(found.count, kRing);
    EXPECT_NEAR(found.square, PolygonArea(1.5) / std::cos(0.5 * kPi / 180), 1e-9);
    EXPECT_NEAR(Slope(found), 0.5, 1e-6);
    // The normal leans away from +x, where the top rises; the plane runs
    // through the centre.
    EXPECT_NEAR(found.plane[0], -std::sin(0.5 * kPi / 180), 1e-9);
    EXPECT_NEAR(found.plane[1], 0, 1e-9);
    EXPECT_NEAR(found.plane[3], 0, 1e-9);
}

TEST(HolderPlaneSearch, ARoughTopWithinTheThicknessIsFoundWhole)
{
    // Every top vertex off by up to 2 micrometres: the cluster takes the
    // whole fan and the plane's slope stays within a tenth of a degree.
    const std::unique_ptr<POLYHEDRON> column = Column(0.5, 1.5, 7, 0.002, 7);
    HOLDER_PLANE_RESULT found;
    ASSERT_TRUE(SearchHolderPlane(found, *column, BASIS(), HOLDER_PLANE_SETTINGS()));
    EXPECT_EQ(found.count, kRing);
    EXPECT_NEAR(Slope(found), 0.5, 0.1);
}

TEST(HolderPlaneSearch, ThePlacementPlacesThePlaneInTheWorld)
{
    // Lifted by 2 mm: the plane's offset follows.
    const std::unique_ptr<POLYHEDRON> column = Column(0);
    BASIS lifted;
    lifted.shift = DEVORU(0, 0, 2);
    HOLDER_PLANE_RESULT found;
    ASSERT_TRUE(SearchHolderPlane(found, *column, lifted, HOLDER_PLANE_SETTINGS()));
    EXPECT_NEAR(found.plane[2], 1, 1e-12);
    EXPECT_NEAR(found.plane[3], -2, 1e-9);
}

TEST(HolderPlaneSearch, AFaceTurnedDownOrNoPolyhedronGivesNoPlane)
{
    // Upside down: the only faces up are walls at 90 degrees, weighing
    // nothing.
    const std::unique_ptr<POLYHEDRON> column = Column(0);
    for (int i = 0; i < column->vertexCount; ++i)
        column->vertices[i] = DEVORU(column->vertices[i].x, -column->vertices[i].y, -column->vertices[i].z);
    column->computeSidePlanes();
    HOLDER_PLANE_RESULT found;
    found.count = 3;
    // The bottom (now the top) is found; its own fan is turned down.
    ASSERT_TRUE(SearchHolderPlane(found, *column, BASIS(), HOLDER_PLANE_SETTINGS()));
    EXPECT_EQ(found.sides, std::vector<int>{0});

    POLYHEDRON empty;
    EXPECT_FALSE(SearchHolderPlane(found, empty, BASIS(), HOLDER_PLANE_SETTINGS()));
    EXPECT_EQ(found.count, 0);
    EXPECT_TRUE(found.sides.empty());
}

TEST(HolderPlaneSearch, TheTaskReadsItsSettingsAndCopiesThePolyhedronWhenMade)
{
    std::unique_ptr<POLYHEDRON> column = Column(0.5);
    auto* settings = new PROPERTY_SET();
    settings->addDouble(15, "Dev (vol)", 3, 0.004);
    settings->addDouble(14, "Dev (max)", 3, 0.02);
    settings->addInt(27, "Plane position", 2);
    const HOLDER_PLANE_SETTINGS read = ReadHolderPlaneSettings(settings);
    EXPECT_DOUBLE_EQ(read.epsVolume, 0.004);
    EXPECT_DOUBLE_EQ(read.thickness, 0.02);
    EXPECT_EQ(read.position, 2);
    EXPECT_EQ(ReadHolderPlaneSettings(nullptr).thickness, 0.015);

    HOLDER_PLANE_RESULT found, other;
    const std::unique_ptr<TASK> task(FindHolderPlane(&found, column.get(), BASIS(), 1, settings));
    const std::unique_ptr<TASK> wrongMode(FindHolderPlane(&other, column.get(), BASIS(), 2, settings));
    delete settings;
    column.reset();
    EXPECT_EQ(task->step(), 1);
    EXPECT_EQ(found.count, kRing);
    EXPECT_NEAR(Slope(found), 0.5, 1e-6);
    other.count = 5;
    EXPECT_EQ(wrongMode->step(), 1);
    EXPECT_EQ(other.count, 0);
}

TEST(HolderPlaneSearch, TheLargestSectionIsTheColumnsCrossSection)
{
    const std::unique_ptr<POLYHEDRON> column = Column(0);
    EXPECT_NEAR(LargestSectionArea(*column, PLANE(DEVORU(0, 0, 1), 1)), PolygonArea(1.5), 1e-9);
    EXPECT_EQ(LargestSectionArea(*column, PLANE(DEVORU(0, 0, 1), -5)), 0);
}

}  // namespace
