// The path-fitting recorder: streamed points compressed into lines, idle
// moves and Rx re-references, and its direct form on the simulated
// station's path executor.

#include "Marking/lines/PathFitRecorder.h"

#include "StationTestSupport.h"
#include "Device/EngineDevice.h"
#include "Device/StationOutputs.h"
#include "Marking/lines/ExternalDrawLine.h"
#include "Marking/lines/MotionProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace path_fit_recorder_test {

using line_test::Printed;

using line_test::Head;

// Starts from NaN, so a motor missing from the list fails the comparisons instead of passing for a
// position of 0.
double Axis(const MotorTargetList& list, int motor)
{
    double v = std::nan("");
    list.position(motor, &v);
    return v;
}

// A burned line as the streamed drawer gives it: the laser on, a point
// every 0.001 mm of its path (motor positions of the path position c),
// the move to its end, the laser off. Answers the recorded positions.
template <class AT>
std::vector<double> Burn(PATH_FIT_RECORDER& recorder, double length, AT at, double radius = 5)
{
    std::vector<double> positions;
    recorder.laserOn(nullptr, 0, nullptr, 0);
    // Each line streams its path positions from 0, while the recorder counts on across lines. The
    // offset is read before the points are sent, because after the line it stands at the line's
    // end, 1.0 after a first line of 1 mm.
    const double offset = recorder.pathOffset;
    for (int i = 0;; ++i) {
        // The cap puts the last point exactly on the end, also when the length is no multiple of
        // the step: 0.0025 gives 0, 0.001, 0.002 and 0.0025. A length of 0 still streams one
        // point.
        const double c = std::min(i * 0.001, length);
        const MotorTargetList p = at(c);
        recorder.streamPoint(p.data(), p.count(), radius, c);
        positions.push_back(c + offset);
        if (c >= length)
            break;
    }
    const MotorTargetList end = at(length);
    recorder.moveTo(end.data(), end.count());
    recorder.laserOff();
    return positions;
}

// Picks the entries of one type in recorded order. The pointers are borrowed from the recorder and
// must not outlive its entries.
template <class T>
std::vector<const T*> EntriesOf(const PATH_FIT_RECORDER& recorder)
{
    std::vector<const T*> found;
    for (const auto& entry : recorder.entries())
        if (auto* e = dynamic_cast<const T*>(entry.get()))
            found.push_back(e);
    return found;
}

// Runs without a station, so the recorder has no path executor and its entries can be examined as
// recorded.
class Recorder : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // An engine left over from another test would give the recorder an executor and change
        // what play does.
        ASSERT_EQ(GetEngineSystem(), nullptr);
        recorder = std::make_unique<PATH_FIT_RECORDER>(nullptr, nullptr, true);
        recorder->setStyle(0);  // 1 mm/s
    }
    void moveTo(const MotorTargetList& list) { recorder->moveTo(list.data(), list.count()); }
    std::unique_ptr<PATH_FIT_RECORDER> recorder;
};

// Closeness is measured from the last recorded position, not from the last one asked for: 0.06 is
// just 0.02 away from the skipped 0.04, yet it is recorded because it is 0.06 away from the start.
TEST_F(Recorder, MovesWithTheLaserOffRecordNothingWhileClose)
{
    EXPECT_EQ(recorder->executor(), nullptr) << "no engine";
    EXPECT_DOUBLE_EQ(recorder->linearSpeed, 1.0);
    moveTo(Head(0.04, 0.005, -0.005));
    EXPECT_TRUE(recorder->entries().empty());
    moveTo(Head(0.06, 0, 0));
    ASSERT_EQ(EntriesOf<PROGRAM_IDLE>(*recorder).size(), 1u);
    EXPECT_EQ(recorder->entries().size(), 1u);
    MotorTarget out[3];
    int n = 0;
    // With room for two of the three targets the call answers 0; the caller has to offer space for
    // all three.
    EXPECT_EQ(recorder->currentTargets(out, &n, 2), 0);
    ASSERT_EQ(recorder->currentTargets(out, &n, 3), 1);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(out[0].motor, 1);
    EXPECT_DOUBLE_EQ(out[0].position, 0.06);
}

// A line is not written when its laser goes off. Its points stay queued in case the next line
// continues it, and a move too far away to be a continuation forces them out.
TEST_F(Recorder, TwoCollinearLinesAtOneSpeedBecomeOneLine)
{
    Burn(*recorder, 1.0, [](double c) { return Head(0, c, 0.5 * c); });
    // Points 0 to 1000 at 0.001 mm make 1001, all still queued because one line fits them.
    EXPECT_EQ(recorder->queued(), 1001) << "the fitting rest waits for the next line";
    EXPECT_DOUBLE_EQ(recorder->pathOffset, 1.0);
    moveTo(Head(0, 1, 0.5));  // the approach lies within targetsClose
    Burn(*recorder, 1.0, [](double c) { return Head(0, 1 + c, 0.5 + 0.5 * c); });
    // This move leaves the end of the second line, Hx 2, far behind, so the queue is turned into
    // entries here.
    moveTo(Head(0, 5, 0));
    const auto lines = EntriesOf<PROGRAM_LINE>(*recorder);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(Axis(lines[0]->end, 7), 2.0);
    // The first two numbers are the path positions where the line starts and ends, index 2 is its
    // time and index 3 its length.
    EXPECT_DOUBLE_EQ(lines[0]->reals[0], 0.0);
    EXPECT_DOUBLE_EQ(lines[0]->reals[1], 2.0);
    EXPECT_DOUBLE_EQ(lines[0]->reals[3], 2.0);
    EXPECT_NEAR(lines[0]->reals[2], 2.0, 1e-9) << "2 mm at 1 mm/s";
    // Each speed is the axis's own way over the line's 2 s: Hx 2 / 2 = 1, Hz 1 / 2 = 0.5, Rx 0.
    // The time follows from the path position and not from the distance in motor space, which
    // would be about 2.24 mm.
    EXPECT_NEAR(Axis(lines[0]->speeds, 7), 1.0, 1e-9);
    EXPECT_NEAR(Axis(lines[0]->speeds, 9), 0.5, 1e-9);
    EXPECT_EQ(Axis(lines[0]->speeds, 1), 0.0);
    // The head goes to the start first and leaves from the end.
    ASSERT_EQ(recorder->entries().size(), 3u);
    auto* first = dynamic_cast<const PROGRAM_IDLE*>(recorder->entries()[0].get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Axis(first->targets, 7), 0.0);
    EXPECT_NE(dynamic_cast<const PROGRAM_IDLE*>(recorder->entries()[2].get()), nullptr);
}

// The Rx change must come after the points queued before it, since those were given in the old Rx
// positions; the boundary therefore empties the queue before it adds its own entry.
TEST_F(Recorder, RxFarOutsideAtAGroupBoundaryIsReReferencedAfterTheQueue)
{
    moveTo(Head(725, 0, 0));
    Burn(*recorder, 0.5, [](double c) { return Head(725, c, 0); });
    ASSERT_GT(recorder->queued(), 0);
    recorder->groupBoundary();
    EXPECT_EQ(recorder->queued(), 0) << "flushed first";
    // The move to 725, the idle move to the line's start, the line and the Rx change.
    ASSERT_EQ(recorder->entries().size(), 4u);
    EXPECT_NE(dynamic_cast<const PROGRAM_LINE*>(recorder->entries()[2].get()), nullptr);
    auto* refresh = dynamic_cast<const PROGRAM_RX_REFRESH*>(recorder->entries()[3].get());
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->change, -720);
    MotorTarget out[3];
    int n = 0;
    ASSERT_EQ(recorder->currentTargets(out, &n, 3), 1);
    // The recorder carries on from the changed position, 725 - 720 = 5, so later points must be
    // given in that range. The second boundary finds Rx at 5 and adds nothing.
    EXPECT_DOUBLE_EQ(out[0].position, 5);
    recorder->groupBoundary();
    EXPECT_EQ(recorder->entries().size(), 4u) << "inside: nothing";
    // Without an executor, play prints the entries; the texts reach the terminal once the main
    // loop has run.
    recorder->play();
    RunUntilIdle();
    EXPECT_TRUE(Printed("Refresh Rx period: -720"));
    EXPECT_TRUE(Printed("Line: 725.000 0.500 0.000 Speed: 0.000 1.000 0.000"));
    EXPECT_TRUE(Printed("Idle: 725.000 0.000 0.000"));
}

// Here the recorder keeps no entries itself and passes them to the program, whose own rules for
// waiting idle moves then apply.
TEST_F(Recorder, TheProgramFormForwardsEveryEntryAtOnce)
{
    MOTION_PROGRAM program;
    std::unique_ptr<PATH_FIT_RECORDER> into(MakeProgramRecorder(nullptr, &program));
    into->setStyle(0);
    const MotorTargetList far = Head(725, 1, 0);
    into->moveTo(far.data(), 3);
    into->groupBoundary();
    // Drawn at Rx 5, which is where the boundary left the move to 725.
    Burn(*into, 0.5, [](double c) { return Head(5, 1 + c, 0); });
    const MotorTargetList home = Head(0, 0, 0);
    into->moveTo(home.data(), 3);
    EXPECT_TRUE(into->entries().empty());
    // Appends the move home, which is still waiting; without it the last of the four expected
    // commands would be missing.
    program.close();
    std::vector<int> types;
    bool finished = false;
    // Ends at the first null command, which after close is the end of the program.
    for (int i = 0; const MOTION_COMMAND* c = program.getCommand(i, &finished); ++i)
        types.push_back(c->type);
    // The shift goes before the waiting idle move, the idle moves to the
    // line's start collapse.
    EXPECT_EQ(types, (std::vector<int>{MOTION_SHIFT, MOTION_IDLE, MOTION_BURN, MOTION_IDLE}));
}

// The line is dropped but the head's way is kept: its end at Hx 0.002 becomes an idle move, so the
// next entry still starts from the right place.
TEST_F(Recorder, ASegmentTooShortBecomesAnIdleMoveWithItsMessage)
{
    Burn(*recorder, 0.002, [](double c) { return Head(0, c, 0); });
    // The short line is judged when the queue is emptied, which this distant move brings about.
    moveTo(Head(0, 5, 0));
    RunUntilIdle();
    EXPECT_TRUE(Printed("Линия выброшена по длине: 0.002"));
    EXPECT_TRUE(EntriesOf<PROGRAM_LINE>(*recorder).empty());
    const auto idles = EntriesOf<PROGRAM_IDLE>(*recorder);
    ASSERT_EQ(idles.size(), 2u);
    EXPECT_DOUBLE_EQ(Axis(idles[0]->targets, 7), 0.002);
    EXPECT_DOUBLE_EQ(Axis(idles[1]->targets, 7), 5);
}

// The ideal motion of a line entry from start: every axis at its speed
// until it arrives, a polyline through the arrivals; the nearest point to
// a, Rx scaled by u.
void NearestOfIdealMotion(const double* start, const double* end, const double* speed, double u, const double* a,
                          double* nearest)
{
    double t[3];
    // The floor on the speed avoids dividing by zero: an axis that stands still with speed 0 gets
    // 0 / 1e-9 = 0 and counts as arrived from the start.
    for (int k = 0; k < 3; ++k)
        t[k] = std::fabs(end[k] - start[k]) / std::max(speed[k], 1e-9);
    std::vector<double> times(t, t + 3);
    std::sort(times.begin(), times.end());
    // The path bends whenever an axis arrives, so four corners describe it. With u = 1, from 0 to
    // (10, 1, 0) at speeds (5, 1, 0), the arrivals are at 2, 1 and 0 s, and the corners are (0, 0,
    // 0) twice, (5, 1, 0) and (10, 1, 0).
    double corners[4][3];
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 3; ++k) {
            // The last corner uses an endless time instead of the latest arrival, so the limit
            // below puts each axis on its end without rounding from speed times time.
            const double when = c == 0 ? 0 : c == 3 ? 1e300 : times[static_cast<size_t>(c - 1)];
            const double span = end[k] - start[k];
            const double gone = std::min(std::max(speed[k], 1e-9) * when, std::fabs(span));
            // Rx is scaled here, so the point passed in must be scaled as well, and the nearest
            // point comes back with Rx still scaled.
            corners[c][k] = (start[k] + (span < 0 ? -gone : gone)) * (k == 0 ? u : 1);
        }
    double best = 1e300;
    for (int s = 0; s < 3; ++s) {
        double d[3], dd = 0, ad = 0;
        for (int k = 0; k < 3; ++k) {
            d[k] = corners[s + 1][k] - corners[s][k];
            dd += d[k] * d[k];
            ad += (a[k] - corners[s][k]) * d[k];
        }
        // The share of the segment at which the point's foot lies, held within its ends. Axes that
        // arrive together give a segment of no length; taking its end avoids 0 / 0.
        const double f = dd <= 1e-8 ? 1 : std::clamp(ad / dd, 0.0, 1.0);
        double dist = 0, c[3];
        for (int k = 0; k < 3; ++k) {
            c[k] = corners[s][k] + f * d[k];
            dist += (a[k] - c[k]) * (a[k] - c[k]);
        }
        if (dist < best) {
            best = dist;
            std::copy(c, c + 3, nearest);
        }
    }
}

// Checks the recorder from outside: the streamed points are kept, the entries are walked as the
// head would run them, and each point is compared with the ideal motion of the line that covers
// its path position.
TEST_F(Recorder, OverRandomLinesEveryPointLiesWithinTheToleranceOfItsLine)
{
    // The fixed seed repeats the same lines in each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-1, 1);
    struct Point {
        double position;
        double axes[3];
    };
    std::vector<Point> streamed;
    const double radius = 4;
    for (int line = 0; line < 12; ++line) {
        // Curved in the motors' space: Rx and Hz bend along the line.
        const double rx0 = 30 * unit(random), hx0 = 5 * unit(random), hz0 = 5 * unit(random);
        const double bendRx = 4 * unit(random), bendHz = 0.3 * unit(random), dir = unit(random);
        // Lengths lie between 0.5 and 2 mm.
        const double length = 0.5 + 1.5 * std::fabs(unit(random));
        auto at = [=](double c) {
            return Head(rx0 + 3 * c + bendRx * c * c, hx0 + dir * c, hz0 + 0.4 * c + bendHz * std::sin(2 * c));
        };
        const MotorTargetList start = at(0);
        moveTo(start);
        const std::vector<double> positions = Burn(*recorder, length, at, radius);
        for (double p : positions) {
            // Goes back from the recorder's path position to the one within the line; the cap
            // keeps rounding from stepping past the end.
            const double c = std::min(p - positions.front(), length);
            const MotorTargetList m = at(c);
            streamed.push_back({p, {Axis(m, 1), Axis(m, 7), Axis(m, 9)}});
        }
    }
    // Forces out what is left of the last line, so that the entries are complete before they are
    // walked.
    moveTo(Head(0, 0, 0));
    EXPECT_EQ(recorder->queued(), 0);
    // Walk the entries: each line starts where the head stands.
    double head[3] = {0, 0, 0};
    size_t covered = 0;
    int lines = 0;
    // Turns degrees of Rx into millimetres of arc, with a radius of at least 1. For radius 4 one
    // degree is 4 * pi / 180 = 0.07 mm, which makes the three axes comparable as distances.
    const double u = std::max(radius, 1.0) * M_PI / 180;
    for (const auto& entry : recorder->entries()) {
        if (auto* idle = dynamic_cast<const PROGRAM_IDLE*>(entry.get())) {
            // A line entry holds no starting point, so the walk has to carry the head's position
            // from entry to entry.
            head[0] = Axis(idle->targets, 1), head[1] = Axis(idle->targets, 7), head[2] = Axis(idle->targets, 9);
            continue;
        }
        auto* line = dynamic_cast<const PROGRAM_LINE*>(entry.get());
        ASSERT_NE(line, nullptr);
        ++lines;
        const double end[3] = {Axis(line->end, 1), Axis(line->end, 7), Axis(line->end, 9)};
        const double speed[3] = {Axis(line->speeds, 1), Axis(line->speeds, 7), Axis(line->speeds, 9)};
        for (const Point& p : streamed) {
            // Drawn lines meet at one path position: a point there belongs to
            // the entry it starts or ends.
            const auto same = [&p](const double* q) {
                return std::fabs(p.axes[0] - q[0]) + std::fabs(p.axes[1] - q[1]) + std::fabs(p.axes[2] - q[2]) < 1e-9;
            };
            // The end of one drawn line and the start of the next share a path position but not a
            // place. At the limits of an entry the position alone would compare a point with the
            // wrong line, so its axes must match there too.
            if (p.position < line->reals[0] || p.position > line->reals[1] ||
                (p.position == line->reals[0] && !same(head)) || (p.position == line->reals[1] && !same(end)))
                continue;
            const double scaled[3] = {p.axes[0] * u, p.axes[1], p.axes[2]};
            double nearest[3];
            NearestOfIdealMotion(head, end, speed, u, scaled, nearest);
            // Takes the scale off Rx again, because the tolerance check is given the plain axes
            // and the radius.
            const double deviation[3] = {p.axes[0] - nearest[0] / u, p.axes[1] - nearest[1], p.axes[2] - nearest[2]};
            ++covered;
            ASSERT_TRUE(recorder->pointWithinTolerance(deviation, radius))
                << "line " << lines << " at " << p.position << ": " << deviation[0] << " " << deviation[1] << " "
                << deviation[2];
        }
        // A bent line is split into several entries with no idle move between them; the next one
        // starts where this one ends.
        std::copy(end, end + 3, head);
    }
    EXPECT_GT(lines, 12) << "the bends need more than one line each";
    // Keeps the test from passing on nothing: if the position filter matched hardly any points,
    // the tolerance check would seldom run.
    EXPECT_GE(covered, streamed.size() * 95 / 100);
}

TEST_F(Recorder, ALineEntryPrintsItsTargetsAndSpeedsOnOneLine)
{
    const double reals[5] = {0, 1, 1, 1, 1};
    // The second list is printed as speeds; the five numbers do not appear in the text.
    PROGRAM_LINE(Head(1, 2, 3), Head(4, 5, 6.25), reals).print();
    RunUntilIdle();
    const std::vector<std::string> texts = loop_test::TerminalTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Line: 1.000 2.000 3.000 Speed: 4.000 5.000 6.250"), texts.end());
}

// ---- the direct form on the station ---------------------------------------------------------

class DirectRecorder : public line_test::SimStation {};

// Unlike the motion program's player, play is called on the test thread here, and the gates are
// read straight after it with no pumping in between, so it has to return with the moves done.
TEST_F(DirectRecorder, ItsLinesRunOnThePathExecutorWithTheGateFollowingThem)
{
    load("TimeScale= 50\nRx.Converter= 0 0.01 0\nRx.WorkArea= -720 720\nRx.Speed= 50\n"
         "Hx.Converter= 0 0.0001 0\nHx.WorkArea= -20 20\nHx.Speed= 5\n"
         "Hz.Converter= 0 0.0001 0\nHz.WorkArea= -20 20\nHz.Speed= 5\n");
    EXTERNAL_DRAW_LINE_PROCESS process(nullptr);
    std::unique_ptr<PATH_FIT_RECORDER> recorder(MakeDirectRecorder(&process));
    // With a station loaded the recorder finds an executor; a null one would mean that play merely
    // prints.
    ASSERT_NE(recorder->executor(), nullptr);
    EXPECT_EQ(recorder->owner(), &process);
    recorder->setStyle(0);
    // The style set on the recorder reaches the process that owns it.
    EXPECT_EQ(process.styleIndex(), 0);
    const MotorTargetList a = Head(0, 1, 0), b = Head(0, 3, 0), home = Head(0, 0, 0);
    recorder->moveTo(a.data(), 3);
    Burn(*recorder, 0.5, [](double c) { return Head(0, 1 + c, 0); });
    recorder->moveTo(b.data(), 3);
    Burn(*recorder, 0.5, [](double c) { return Head(0, 3, c); });
    recorder->moveTo(home.data(), 3);
    ASSERT_EQ(EntriesOf<PROGRAM_LINE>(*recorder).size(), 2u);
    const int before = Gates();
    recorder->play();
    // The idle move from Hx 1.5 to 3 parts the two lines, so the gate must close between them.
    ASSERT_EQ(Gates() - before, 2) << "one gate interval per line";
    const double expected[2][2] = {{1, 1.5}, {0, 0.5}};  // Hx, then Hz
    for (int i = 0; i < 2; ++i) {
        const std::vector<double> gate = GateRecord(before + i);
        EXPECT_GE(gate[1], gate[0]) << "closed";
        // 0.5 mm at 1 mm/s; the station's clock runs fifty times real time,
        // so a loaded machine's late step holds the gate open longer, never
        // shorter.
        EXPECT_GT(gate[1] - gate[0], 0.2) << "0.5 mm at 1 mm/s";
        EXPECT_LT(gate[1] - gate[0], 3.0) << "0.5 mm at 1 mm/s";
        // The first line moves Hx (motor 7) and the second Hz (motor 9); a motor's position is at
        // its number less one within a sample.
        const int motor = i == 0 ? 7 : 9;
        EXPECT_NEAR(gate[2 + motor - 1], expected[i][0], 1e-9) << "open at the line's start";
        size_t last = 0;
        // Finds the last sample in use, past which the record holds huge negative numbers; it
        // shows where the head was when the gate closed.
        for (size_t s = 0; 2 + 15 * s < gate.size(); ++s)
            if (gate[2 + 15 * s] > -1e299)
                last = s;
        EXPECT_NEAR(gate[2 + 15 * last + motor - 1], expected[i][1], 1e-9) << "closed at its end";
    }
    EXPECT_EQ(Output(6), 0);
    // Starts at -1 so that the 0 expected below must come from the engine.
    double hx = -1;
    EXPECT_TRUE(EngineGetPosition(7, &hx));
    EXPECT_EQ(hx, 0);
}

// The stall hits the first entry, the idle move to the line's start, so the line behind it must
// not burn.
TEST_F(DirectRecorder, AMoveThatNeverEndsClosesTheGateAndRunsNothingAfterIt)
{
    // The scale of 1000 lets the wait for the stalled move run out quickly in real time.
    load("TimeScale= 1000\nStall= 1\nRx.Converter= 0 0.01 0\nHx.Converter= 0 0.0001 0\nHz.Converter= 0 0.0001 0\n");
    EXTERNAL_DRAW_LINE_PROCESS process(nullptr);
    std::unique_ptr<PATH_FIT_RECORDER> recorder(MakeDirectRecorder(&process));
    ASSERT_NE(recorder->executor(), nullptr);
    recorder->setStyle(0);
    Burn(*recorder, 0.5, [](double c) { return Head(0, c, 0); });
    const MotorTargetList away = Head(0, 2, 0);
    recorder->moveTo(away.data(), 3);
    ASSERT_EQ(recorder->entries().size(), 3u);  // idle, line, idle
    const int before = Gates();
    recorder->play();
    RunUntilIdle();
    EXPECT_TRUE(Printed("The path executor did not finish a move; the remaining moves are not run."));
    EXPECT_EQ(Output(6), 0) << "the beam off";
    // An unchanged count shows more than the output does: the gate was not opened even briefly.
    EXPECT_EQ(Gates(), before) << "the line never began";
    load("Rx.Converter= 0 0.01 0\nHx.Converter= 0 0.0001 0\nHz.Converter= 0 0.0001 0\n");  // ends the stalled move
}

}  // namespace path_fit_recorder_test
