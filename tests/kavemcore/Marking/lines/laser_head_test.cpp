// The laser head's target-list operations, axis progress and deviation,
// and the external head's geometry from the line system or its defaults.
#include "Device/LineSystem.h"
#include "Marking/lines/LaserHead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace laser_head_test {

// Checks the laser head's arithmetic on small hand-made inputs: looking up, subtracting and
// copying motor targets, the timing of axes that stop at different moments, and the head geometry.
// The geometry tests share one process-wide line system, so each sets the state it needs by
// unloading or loading it before calling load().
TEST(LaserHead, TargetListOperations)
{
    const MotorTarget from[] = {{1, 10}, {4, 1.5}, {7, -2}};
    MotorTarget to[] = {{4, 2.0}, {9, 3}};
    double position = 5;
    EXPECT_EQ(FindMotorTarget(from, 3, 7, &position), 1);
    EXPECT_EQ(position, -2);
    EXPECT_EQ(FindMotorTarget(from, 3, 9, &position), 0);
    // A failed lookup leaves the caller's value alone, so -2 from the previous hit survives.
    EXPECT_EQ(position, -2);
    double delta = 42;
    EXPECT_EQ(MotorTargetDelta(&delta, from, 3, to, 2, 4), 1);
    // The delta is to minus from: 2.0 - 1.5 = 0.5.
    EXPECT_EQ(delta, 0.5);
    delta = 42;
    EXPECT_EQ(MotorTargetDelta(&delta, from, 3, to, 2, 1), 0) << "only one list holds Rx";
    EXPECT_EQ(MotorTargetDelta(&delta, from, 3, to, 2, 9), 0);
    EXPECT_EQ(delta, 42);
    CopyMotorTarget(from, 3, to, 2, 4);
    EXPECT_EQ(to[0].position, 1.5);
    CopyMotorTarget(from, 3, to, 2, 9);
    // Motor 9 is missing from the source list, so its target keeps 3.
    EXPECT_EQ(to[1].position, 3);
}

TEST(LaserHead, AxisProgressAndDeviation)
{
    // A duration of zero yields 0 rather than a division by zero.
    EXPECT_EQ(AxisProgress(3, 0, 1), 0);
    // Time past the end is clamped: at 5 s of a 2 s move the axis stays at its full 3.
    EXPECT_EQ(AxisProgress(3, 2, 5), 3);
    EXPECT_EQ(AxisProgress(3, 2, 1), 1.5);
    for (double t : {0.0, 0.3, 1.0, 2.5, 4.0}) {
        EXPECT_NEAR(MotionDeviation(1, 2, -3, 2.5, 2.5, 2.5, t), 0, 1e-15) << "all axes end together";
        EXPECT_NEAR(MotionDeviation(4, 0, 0, 1, 3, 5, t), 0, 1e-15) << "dy = dz = 0";
    }
    // x done after 1 s, y after 2 s: at 1 s the point is (1, 0.5) off the diagonal.
    EXPECT_NEAR(MotionDeviation(1, 1, 0, 1, 2, 0, 1), std::sqrt(2.0) / 4, 1e-12);
    // With no travel there is no direction to measure from, and the answer must still be a plain
    // 0.
    EXPECT_EQ(MotionDeviation(0, 0, 0, 1, 1, 1, 1), 0);
}

TEST(LaserHead, GeometryDefaultsWithoutALineSystemAndItsValuesWithOne)
{
    UnloadLineSystem();
    LASER_HEAD_GEOMETRY g;
    // A stale value, to show that load() overwrites it with the default 650.
    g.mainLength = 1;
    g.load();
    const double expected[8] = {650, 141, 121, 0, 0, 0, 0, 0};
    double v[8];
    g.values(v);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(v[i], expected[i]) << i;
    // The ratio is main length over main length plus the second value, 650 + 141 = 791; for hz the
    // third value gives 650 + 121 = 771.
    EXPECT_DOUBLE_EQ(g.hxRatio(), 650.0 / 791);
    EXPECT_DOUBLE_EQ(g.hzRatio(), 650.0 / 771);

    const DEVORU spot = g.spotFromMotors(0, 0);
    EXPECT_EQ(spot.x, 0);
    EXPECT_EQ(spot.y, 0);
    EXPECT_TRUE(std::isnan(g.spotFromMotors(800, 0).x)) << "beyond the arm";
    const DEVORU moved = g.spotFromMotors(10, 0);
    EXPECT_NEAR(moved.y, g.scaledHx(10), 1e-12);
    EXPECT_GT(moved.x, 0);

    LINE_SYSTEM* none = GetLineSystem();
    EXPECT_EQ(none, nullptr);
    MotorTarget targets[3];
    int count = 0;
    // Room for two targets is too little, since a solution fills three.
    EXPECT_EQ(SolveExternalHead(targets, &count, 2, DEVORU(0, 1, 0), DEVORU(10, 0, 0), g), 0);
    ASSERT_EQ(SolveExternalHead(targets, &count, 3, DEVORU(0, 1, 0), DEVORU(10, 0, 0), g), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(targets[0].motor, 1);
    EXPECT_EQ(targets[1].motor, 7);
    EXPECT_EQ(targets[2].motor, 9);
}

TEST(LaserHead, GeometryTakesEachValueTheLineSystemHasAndDefaultsTheRest)
{
    const std::string path = ::testing::TempDir() + "laser_head_Line.ini";
    {
        std::ofstream out(path);
        out << "[Line]\nMainLength= 700\nCenter= 2.5\nDistX= -0.5\nDistZ= 0.25\n";
    }
    ASSERT_TRUE(LoadLineSystem(path.c_str()));
    LASER_HEAD_GEOMETRY g;
    g.load();
    const double expected[8] = {700, 141, 121, 2.5, 0, 0, -0.5, 0.25};
    double v[8];
    g.values(v);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(v[i], expected[i]) << i;
    // Center joins the numerator only: (700 + 2.5) / (700 + 141).
    EXPECT_DOUBLE_EQ(g.hxRatio(), 702.5 / 841);
    // DistZ is added after scaling, so it is not multiplied by the ratio.
    EXPECT_DOUBLE_EQ(g.scaledHz(2), 702.5 / 821 * 2 + 0.25);
    UnloadLineSystem();
    std::remove(path.c_str());
}

}  // namespace laser_head_test
