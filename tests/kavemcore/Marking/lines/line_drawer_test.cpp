// The line drawer over a device whose linear motors follow the point
// (Ox, Oy, Oz = x, y, z): line order, moves, direction, streaming, stops.

#include "Marking/lines/LineDrawer.h"

#include "LineTestSupport.h"
#include "Marking/lines/BurnLine.h"
#include "Marking/lines/LaserHead.h"
#include "Marking/lines/LineSets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace line_drawer_test {

// Runs LINE_DRAWER against devices that record what they are told, then checks the order of moves,
// laser switches, group boundaries and progress questions. PointDevice maps motors 4, 5 and 6
// straight to x, y and z, so a move is simply a point; RotaryDevice swaps in polar motors 1, 7 and
// 9 but keeps the same recordings. moveTo updates the position that currentTargets reports, so the
// drawer reads back what it last commanded. The recordings build up over calls on one device, so a
// test that draws twice on it sees both runs in the same vectors.
struct PointDevice : LINE_MOTION_DEVICE {
    DEVORU at{0, 0, 0};
    std::vector<DEVORU> moves;
    std::vector<std::string> events;
    // Holds just the last argument of each streamPoint call; the targets and the other number are
    // dropped, and no event is recorded for it.
    std::vector<double> streamed;
    std::vector<double> fractions;
    int stopAfter = -1;  // progress questions before the stop; -1 never
    // With -1 the laser may go on at the first question. A test that wants a wait sets another
    // value, which is given once.
    double readyAnswer = -1;
    int readyCalls = 0;

    static DEVORU Point(const MotorTarget* list, int count)
    {
        DEVORU p;
        FindMotorTarget(list, count, 4, &p.x);
        FindMotorTarget(list, count, 5, &p.y);
        FindMotorTarget(list, count, 6, &p.z);
        return p;
    }
    int currentTargets(MotorTarget* list, int* count, int capacity) override
    {
        // Fails before anything is written, so on 0 the caller's list and count are as they were.
        if (capacity < 3)
            return 0;
        list[0] = {4, at.x};
        list[1] = {5, at.y};
        list[2] = {6, at.z};
        *count = 3;
        return 1;
    }
    bool moveTo(const MotorTarget* list, int count) override
    {
        at = Point(list, count);
        moves.push_back(at);
        events.push_back("move");
        return true;
    }
    int solve(MotorTarget* list, int* count, int capacity, const DEVORU&, const DEVORU&, const DEVORU& point,
              const BASIS&, bool) override
    {
        MotorTarget here[3] = {{4, point.x}, {5, point.y}, {6, point.z}};
        // Borrowing currentTargets gives the capacity check and the count of 3; the comma
        // expression then overwrites the current position with the asked point and yields 1. With
        // a capacity below 3 nothing is copied.
        return currentTargets(list, count, capacity) ? (std::copy(here, here + 3, list), 1) : 0;
    }
    void laserOn(const MotorTarget*, int, const MotorTarget*, int) override { events.push_back("on"); }
    void laserOff() override { events.push_back("off"); }
    void groupBoundary() override { events.push_back("group"); }
    void streamPoint(const MotorTarget*, int, double, double position) override { streamed.push_back(position); }
    double laserReady(bool) override
    {
        ++readyCalls;
        const double answer = readyAnswer;
        readyAnswer = -1;  // ready the second time
        return answer;
    }
    int progress(double fraction) override
    {
        // Recorded before the stop is decided, so the question that gets the stop answer is in the
        // list too.
        fractions.push_back(fraction);
        // With stopAfter = 2 the first two questions get 0 and the third and later ones get 1. A
        // negative value enters neither branch, so it never counts down to a stop.
        if (stopAfter == 0)
            return 1;
        if (stopAfter > 0)
            --stopAfter;
        return 0;
    }
};

using line_test::AddSet;
using line_test::BeamLine;

int Count(const std::vector<std::string>& events, const char* what)
{
    return static_cast<int>(std::count(events.begin(), events.end(), what));
}

TEST(LineDrawer, MoveTimeTakesTheLargestLinearChange)
{
    LINE_DRAWER drawer;
    const MotorTarget a[] = {{1, 0}, {4, 1}, {9, 2}};
    const MotorTarget b[] = {{1, 90}, {4, 1.5}, {9, 0}};
    // Motor 4 changes by 0.5 and motor 9 by 2, so 2 decides. The 90 of motor 1 is larger but is
    // not a linear change and is left out.
    EXPECT_DOUBLE_EQ(drawer.moveTime(a, 3, b, 3), 2 * 3.003003003003003 + 0.005);
    const MotorTarget rx[] = {{1, 0}, {2, 5}};
    // The lists share motor 1 alone, so no linear change is found and just the constant part of
    // the time remains.
    EXPECT_DOUBLE_EQ(drawer.moveTime(rx, 2, b, 3), 0.005) << "no motor 4-9 in both";
}

TEST(LineDrawer, AllFlaggedListBurnsNothingMovesBackAndReportsDone)
{
    LINE_DRAWER drawer;
    PointDevice device;
    device.at = DEVORU(1, 2, 3);
    LINE_SET_LIST list;
    AddSet(list, {BeamLine(DEVORU(0, 0, 0), DEVORU(1, 0, 0), 1), BeamLine(DEVORU(0, 1, 0), DEVORU(1, 1, 0), 1)});
    drawer.drawAll(list, device);
    EXPECT_EQ(Count(device.events, "on"), 0);
    // The single move is the return to the position held before the call; the drawer does not
    // visit the starts of flagged lines.
    ASSERT_EQ(device.moves.size(), 1u);
    line_test::ExpectNear(device.moves[0], DEVORU(1, 2, 3));
    ASSERT_FALSE(device.fractions.empty());
    EXPECT_EQ(device.fractions.back(), 1.0);
}

TEST(LineDrawer, FlaggedSetsArePassedOverAndProgressRunsPerSet)
{
    LINE_DRAWER drawer;
    PointDevice device;
    LINE_SET_LIST list;
    AddSet(list, {BeamLine(DEVORU(0, 0, 0), DEVORU(1, 0, 0), 1)});
    AddSet(list, {BeamLine(DEVORU(0, 1, 0), DEVORU(1, 1, 0)), BeamLine(DEVORU(0, 2, 0), DEVORU(1, 2, 0))});
    drawer.drawAll(list, device);
    EXPECT_EQ(Count(device.events, "on"), 2);
    EXPECT_EQ(Count(device.events, "off"), 2);
    EXPECT_EQ(Count(device.events, "group"), 1) << "no engine: only the closing boundary";
    // The first question of each line: (i / n + s) / S.
    EXPECT_DOUBLE_EQ(device.fractions.front(), 0.5);
    // The second line of the second set gives (1 / 2 + 1) / 2 = 0.75, as its first gave (0 / 2 +
    // 1) / 2 = 0.5. The flagged set still counts in both s and S. The value is searched for
    // because other questions may lie between.
    EXPECT_NE(std::find(device.fractions.begin(), device.fractions.end(), 0.75), device.fractions.end());
}

TEST(LineDrawer, StepsMoveOnlyWhereTheMotionLeavesTheLine)
{
    // Along one axis, or at 45 degrees where Ox and Oy change equally, a single move stays on the
    // line. At 30 degrees the changes are about 0.866 and 0.5, so motors running at equal speed
    // would finish at different times and bend the path; there the line is cut into steps.
    const struct {
        const char* name;
        DEVORU end;
        bool oneMove;
    } cases[] = {
        {"along Ox", DEVORU(2, 0, 0), true},
        {"45 degrees in Ox-Oy", DEVORU(1, 1, 0), true},
        {"30 degrees in Ox-Oy", DEVORU(std::cos(M_PI / 6), std::sin(M_PI / 6), 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LINE_DRAWER drawer;
        PointDevice device;
        ASSERT_EQ(drawer.drawLine(BeamLine(DEVORU(0, 0, 0), c.end), nullptr, device, 0, 1), 0);
        ASSERT_FALSE(device.moves.empty());
        // The head first goes to the line's start with the laser off.
        line_test::ExpectNear(device.moves.front(), DEVORU(0, 0, 0));
        line_test::ExpectNear(device.moves.back(), c.end);
        if (c.oneMove) {
            // One move to the start with the laser off and one burning move to the end.
            EXPECT_EQ(device.moves.size(), 2u);
        } else {
            EXPECT_GT(device.moves.size(), 20u);
            const DEVORU u = c.end * (1 / abs(c.end));
            for (const DEVORU& p : device.moves) {
                // The line starts at the origin, so taking from p its part along the unit vector u
                // leaves the offset from the line.
                const DEVORU off = p - u * (p | u);
                EXPECT_LT(abs(off), drawer.deviationTolerance);
            }
        }
        ASSERT_GE(device.events.size(), 2u);
        EXPECT_EQ(device.events[0], "move");
        EXPECT_EQ(device.events[1], "on");
        EXPECT_EQ(device.events.back(), "off");
    }
}

TEST(LineDrawer, ShortLinesAreNotBurnedButStreamedPointByPoint)
{
    LINE_DRAWER drawer;
    PointDevice device;
    const BURN_LINE shortLine = BeamLine(DEVORU(0, 0, 0), DEVORU(0.004, 0, 0));
    EXPECT_EQ(drawer.drawLine(shortLine, nullptr, device, 0, 1), 0);
    // A line of 0.004 succeeds without even a move to its start, which is why the events checked
    // after the streamed call belong to that call alone.
    EXPECT_TRUE(device.events.empty());
    EXPECT_EQ(drawer.drawLineStreamed(shortLine, nullptr, device, 0, 1), 0);
    // Points lie 0.001 apart with both ends included: 0.004 / 0.001 + 1 = 5.
    ASSERT_EQ(device.streamed.size(), 5u);
    const double expected[] = {0, 0.001, 0.002, 0.003, 0.004};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(device.streamed[i], expected[i], 1e-12);
    EXPECT_EQ(device.events, (std::vector<std::string>{"move", "on", "move", "off"}));
}

TEST(LineDrawer, TheNextLineChoosesTheDirection)
{
    const BURN_LINE line = BeamLine(DEVORU(0, 0, 0), DEVORU(1, 0, 0));
    const struct {
        DEVORU nextStart;
        DEVORU lastMove;
    } cases[] = {{DEVORU(1.1, 0, 0), DEVORU(1, 0, 0)}, {DEVORU(-0.1, 0, 0), DEVORU(0, 0, 0)}};
    for (const auto& c : cases) {
        LINE_DRAWER drawer;
        PointDevice device;
        device.at = DEVORU(0.5, 0, 0);  // both ends equally far
        const BURN_LINE next = BeamLine(c.nextStart, c.nextStart + DEVORU(0, 1, 0));
        ASSERT_EQ(drawer.drawLine(line, &next, device, 0, 1), 0);
        ASSERT_FALSE(device.moves.empty());
        line_test::ExpectNear(device.moves.back(), c.lastMove);
    }
}

TEST(LineDrawer, AStopEndsTheLineWithTheLaserOffAndTheWalk)
{
    LINE_DRAWER drawer;
    PointDevice device;
    // Ten questions pass and the eleventh is answered with a stop. The sloping first line is
    // stepped, so the stop falls inside it, as the single "on" below shows.
    device.stopAfter = 10;
    LINE_SET_LIST list;
    AddSet(list, {BeamLine(DEVORU(0, 0, 0), DEVORU(0.3, 0.2, 0)), BeamLine(DEVORU(0, 1, 0), DEVORU(1, 1, 0))});
    drawer.drawAll(list, device);
    EXPECT_EQ(Count(device.events, "on"), 1);
    ASSERT_GE(device.events.size(), 2u);
    EXPECT_EQ(device.events[device.events.size() - 2], "off");
    // The closing boundary comes even after a stop, and it comes after the laser is off.
    EXPECT_EQ(device.events.back(), "group");
    EXPECT_NE(device.fractions.back(), 1.0) << "no return, no final report";
}

TEST(LineDrawer, TheLaserWaitsUntilReady)
{
    LINE_DRAWER drawer;
    PointDevice device;
    device.readyAnswer = 1;  // the door box confirmed once
    ASSERT_EQ(drawer.drawLine(BeamLine(DEVORU(0, 0, 0), DEVORU(1, 0, 0)), nullptr, device, 0, 1), 0);
    EXPECT_EQ(device.readyCalls, 2);

    PointDevice stopped;
    stopped.readyAnswer = 1000;
    stopped.stopAfter = 1;  // the question after the first answer
    // A stopped wait returns 1 where a finished line returns 0, and the laser has not been
    // switched on by then.
    EXPECT_EQ(drawer.drawLine(BeamLine(DEVORU(0, 0, 0), DEVORU(1, 0, 0)), nullptr, stopped, 0, 1), 1);
    EXPECT_EQ(Count(stopped.events, "on"), 0);
}

// The external head: Rx the azimuth of the point, Hx its radius, Hz its
// height.
struct RotaryDevice : PointDevice {
    int solve(MotorTarget* list, int* count, int capacity, const DEVORU&, const DEVORU&, const DEVORU& point,
              const BASIS&, bool) override
    {
        if (capacity < 3)
            return 0;
        list[0] = {1, std::atan2(point.y, point.x) * 180 / M_PI};
        // The radius is never negative, so a line passing the axis cannot be followed by driving
        // Hx through zero; Rx has to turn instead.
        list[1] = {7, std::hypot(point.x, point.y)};
        list[2] = {9, point.z};
        *count = 3;
        return 1;
    }
    int currentTargets(MotorTarget* list, int* count, int capacity) override
    {
        return solve(list, count, capacity, DEVORU(), DEVORU(), at, BASIS(), false);
    }
    bool moveTo(const MotorTarget* list, int count) override
    {
        double rx = 0, hx = 0, hz = 0;
        FindMotorTarget(list, count, 1, &rx);
        FindMotorTarget(list, count, 7, &hx);
        FindMotorTarget(list, count, 9, &hz);
        // Undoes solve: Rx 90 and Hx 2 give (0, 2, hz). Keeping the position Cartesian lets the
        // tests compare moves with line points as they do for PointDevice.
        at = DEVORU(hx * std::cos(rx * M_PI / 180), hx * std::sin(rx * M_PI / 180), hz);
        moves.push_back(at);
        events.push_back("move");
        return true;
    }
};

TEST(LineDrawer, ATurnOfRxOverNinetyDegreesIsMadeWithTheLaserOff)
{
    LINE_DRAWER drawer;
    RotaryDevice device;
    // The azimuth is about 179.89 degrees here and 0.11 at the other end, so passing 0.001 beside
    // the axis asks for a turn of nearly 180 degrees.
    device.at = DEVORU(-0.5, 0.001, 0);
    // Through the Rx axis: the azimuth turns by about 180 degrees at x = 0.
    ASSERT_EQ(drawer.drawLine(BeamLine(DEVORU(-0.5, 0.001, 0), DEVORU(0.5, 0.001, 0)), nullptr, device, 0, 1), 0);
    bool turnedDark = false;
    // Looks for a move directly between "off" and "on". The bounds keep both neighbours inside the
    // vector, and the closing "off" can only serve as a neighbour.
    for (size_t i = 1; i + 1 < device.events.size(); ++i)
        if (device.events[i] == "move" && device.events[i - 1] == "off" && device.events[i + 1] == "on")
            turnedDark = true;
    EXPECT_TRUE(turnedDark);
    ASSERT_GE(device.events.size(), 2u);
    EXPECT_EQ(device.events[0], "move");  // to the start, dark
    EXPECT_EQ(device.events[1], "on");
    EXPECT_EQ(device.events.back(), "off");
    line_test::ExpectNear(device.moves.back(), DEVORU(0.5, 0.001, 0), 1e-9);
}

TEST(LineDrawer, EstimatesFillTheTotals)
{
    LINE_DRAWER drawer;
    PointDevice device;
    LINE_SET_LIST list;
    AddSet(list, {BeamLine(DEVORU(0, 0, 0), DEVORU(1, 0, 0)), BeamLine(DEVORU(0, 0, 0), DEVORU(0, 0.5, 0))});
    AddSet(list, {BeamLine(DEVORU(0, 0, 0), DEVORU(0, 0, 2))});
    // A leftover from an earlier estimate; the call must clear it rather than add to it.
    list.totals[2] = 7;
    const double total = drawer.estimateListTime(list, device);
    // Lengths 1 and 0.5 make 1.5, and the constant 0.005 is added once per line. The way back from
    // (1, 0, 0) to the second start is not in this total.
    EXPECT_NEAR(list.set(0)->totals[0], 1.5 * 3.003003003003003 + 0.01, 1e-12);
    EXPECT_NEAR(total, 3.5 * 3.003003003003003 + 0.015, 1e-12);
    EXPECT_EQ(list.totals[2], 0);
}

}  // namespace line_drawer_test
