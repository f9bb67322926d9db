// Cylinders inside a convex body along a plane's normal: the ratio scan,
// the height search, their score and their stop flag.
#include "scan/defects/InscribedCylinder.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace inscribed_cylinder_test {

const PLANE kBase(DEVORU(0, 0, 1), 0);

std::unique_ptr<POLYHEDRON> Box(const DEVORU& low, const DEVORU& high)
{
    return std::unique_ptr<POLYHEDRON>(MakeBoxPolyhedron(low, high));
}

// The volume of a cylinder from its diameter and full height, counting
// its calls.
struct Volume {
    int calls = 0;
    CYLINDER_SCORE fn()
    {
        return [this](double diameter, double, double height) {
            ++calls;
            return std::numbers::pi * diameter * diameter / 4 * height;
        };
    }
};

void ExpectBestFirst(const std::vector<CYLINDER_CANDIDATE>& records)
{
    for (size_t i = 1; i < records.size(); ++i)
        EXPECT_GE(records[i - 1].score, records[i].score) << i;
}

TEST(InscribedCylinder, ACubeOnItsMiddlePlaneHoldsCylindersOfRadiusOne)
{
    auto cube = Box(DEVORU(-1, -1, -1), DEVORU(1, 1, 1));
    Volume volume;
    std::vector<CYLINDER_CANDIDATE> records;
    ASSERT_EQ(ScanCylinderRatios(*cube, kBase, volume.fn(), 0.1, 0.9, 4, 0, records, nullptr), 1);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(volume.calls, 5);
    for (const CYLINDER_CANDIDATE& c : records) {
        EXPECT_NEAR(c.circle.radius, 1, 1e-6);
        EXPECT_NEAR(c.circle.centre.z, 0, 1e-9);
        EXPECT_LT(c.heightRatio * c.circle.radius, 1);
        EXPECT_NEAR(c.score, std::numbers::pi * 2 * c.heightRatio, 1e-6);
    }
    ExpectBestFirst(records);
    EXPECT_NEAR(records.front().heightRatio, 0.9, 1e-9);
    EXPECT_NEAR(records.back().heightRatio, 0.1, 1e-9);
    // Steps 0 tries the first ratio only; steps below 0 nothing.
    ASSERT_EQ(ScanCylinderRatios(*cube, kBase, volume.fn(), 0.5, 0.9, 0, 0, records, nullptr), 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NEAR(records[0].heightRatio, 0.5, 1e-9);
    EXPECT_EQ(ScanCylinderRatios(*cube, kBase, volume.fn(), 0.5, 0.9, -1, 0, records, nullptr), 0);
    EXPECT_TRUE(records.empty());
}

TEST(InscribedCylinder, ThePlaneMustCutTheBody)
{
    auto above = Box(DEVORU(-1, -1, 1), DEVORU(1, 1, 2));
    Volume volume;
    std::vector<CYLINDER_CANDIDATE> records(3);
    EXPECT_EQ(ScanCylinderRatios(*above, kBase, volume.fn(), 0.1, 0.9, 4, 0, records, nullptr), 0);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(SearchCylinderPositions(*above, PLANE(DEVORU(0, 0, 1), -3), volume.fn(), 0.1, 10, 0.1, 0.9, 4, records,
                                      nullptr),
              0);
    EXPECT_EQ(volume.calls, 0);
}

TEST(InscribedCylinder, ABodyBarelyAboveThePlaneIsNotSearched)
{
    const struct {
        double top;
        int calls;  // both bounds of each ratio probed, no refinement
    } cases[] = {{0.00001, 0}, {0.00002, 0}, {0.000025, 2 * 3}};
    for (const auto& c : cases) {
        auto slab = Box(DEVORU(-1, -1, -1), DEVORU(1, 1, c.top));
        Volume volume;
        std::vector<CYLINDER_CANDIDATE> records;
        EXPECT_EQ(SearchCylinderPositions(*slab, kBase, volume.fn(), 0.1, 10, 0.2, 0.6, 2, records, nullptr), 0)
            << c.top;
        EXPECT_EQ(volume.calls, c.calls) << c.top;
        EXPECT_TRUE(records.empty());
    }
}

TEST(InscribedCylinder, AStopFlagSetFromTheStartEndsBothSearches)
{
    auto cube = Box(DEVORU(-1, -1, -1), DEVORU(1, 1, 1));
    std::atomic<int> stop{1};
    Volume volume;
    std::vector<CYLINDER_CANDIDATE> records;
    EXPECT_EQ(ScanCylinderRatios(*cube, kBase, volume.fn(), 0.1, 0.9, 4, 0, records, &stop), 0);
    EXPECT_EQ(volume.calls, 0);
    EXPECT_EQ(SearchCylinderPositions(*cube, PLANE(DEVORU(0, 0, 1), 0.9), volume.fn(), 0.1, 10, 0.1, 0.9, 4, records,
                                      &stop),
              0);
    EXPECT_EQ(volume.calls, 2 * 5);
    EXPECT_TRUE(records.empty());
}

TEST(InscribedCylinder, AStopFlagSetDuringASearchKeepsWhatWasFound)
{
    // The flag is set by the scoring itself after a given number of calls.
    auto block = Box(DEVORU(-1, -1, 0), DEVORU(1, 1, 4));
    std::atomic<int> stop{0};
    int calls = 0, stopAt = 1;
    const CYLINDER_SCORE score = [&](double diameter, double, double height) {
        if (++calls == stopAt)
            stop = 1;
        return diameter * diameter * height;
    };
    std::vector<CYLINDER_CANDIDATE> records;
    // The scan ends after the ratio that saw the flag set.
    EXPECT_EQ(ScanCylinderRatios(*block, PLANE(DEVORU(0, 0, 1), -2), score, 0.1, 0.9, 4, 0, records, &stop), 1);
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(calls, 1);
    // The search ends its first ratio after the first pass (two bounds and
    // three probes) with the best height so far; the later ratios probe
    // their bounds only.
    stop = 0;
    calls = 0;
    stopAt = 5;
    EXPECT_EQ(SearchCylinderPositions(*block, kBase, score, 0.1, 10, 0.2, 0.8, 2, records, &stop), 1);
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(calls, 5 + 1 + 2 * 2);
    EXPECT_NEAR(records[0].heightRatio, 0.2, 1e-9);
}

TEST(InscribedCylinder, TheHeightSearchFindsScoredCylindersBestFirst)
{
    // A block standing on the plane, taller than wide.
    auto block = Box(DEVORU(-1, -1, 0), DEVORU(1, 1, 4));
    Volume volume;
    std::vector<CYLINDER_CANDIDATE> records;
    ASSERT_EQ(SearchCylinderPositions(*block, kBase, volume.fn(), 0.1, 10, 0.2, 0.8, 3, records, nullptr), 1);
    EXPECT_EQ(records.size(), 4u);
    ExpectBestFirst(records);
    for (const CYLINDER_CANDIDATE& c : records) {
        EXPECT_GT(c.score, 0);
        EXPECT_LE(c.circle.radius, 1 + 1e-6);
        // The middle plane lies above the plane, the cylinder inside.
        const double half = c.heightRatio * c.circle.radius;
        EXPECT_GE(c.circle.centre.z - half, -1e-6);
        EXPECT_LE(c.circle.centre.z + half, 4 + 1e-6);
    }
}

TEST(InscribedCylinder, TheScoreBoundsTheDiameterByTheDepthBelow)
{
    struct Call {
        double h, x, c;
    } seen{};
    const CYLINDER_SCORE record = [&seen](double h, double x, double c) {
        seen = {h, x, c};
        return h;
    };
    const struct {
        double x, diameter, height, minRatio, maxRatio, h;
    } cases[] = {
        {1, 2, 3, 0.5, 2, 0},       // reaches below the plane
        {3, 2, 2, 0.5, 2, 2},       // depth 2, room 4: the diameter
        {3, 8, 2, 0.5, 2, 4},       // the depth over minDepthRatio
        {11, 1, 2, 0.5, 2, 0},      // depth 10: the diameter is below depth / maxDepthRatio
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScoreCylinder(c.x, c.diameter, c.height, c.minRatio, c.maxRatio, record), c.h) << c.x;
        EXPECT_EQ(seen.h, c.h);
        EXPECT_EQ(seen.x, c.x);
        EXPECT_EQ(seen.c, c.height);
    }
}

TEST(InscribedCylinder, SortingPutsTheLargestScoreFirst)
{
    std::vector<CYLINDER_CANDIDATE> records(4);
    const double scores[] = {1, 4, -2, 3};
    for (size_t i = 0; i < records.size(); ++i)
        records[i].score = scores[i];
    SortCylinderCandidates(records.data(), 4);
    EXPECT_EQ(records[0].score, 4);
    EXPECT_EQ(records[1].score, 3);
    EXPECT_EQ(records[3].score, -2);
    SortCylinderCandidates(nullptr, 0);
}

}  // namespace inscribed_cylinder_test
