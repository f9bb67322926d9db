// The motion program, its player on the simulated station (the gate read
// back from the station's gate record), the motor-task chain on the main
// loop and the external process's segment speeds.

#include "Marking/lines/MotionProgram.h"

#include "StationTestSupport.h"
#include "C/Thread/Thread.h"
#include "Device/EngineDevice.h"
#include "Device/StationOutputs.h"
#include "Marking/lines/ExternalDrawLine.h"
#include "Marking/lines/LaserReady.h"
#include "mainlib/MainLoop.h"
#include "sysdeck/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace motion_program_test {

using line_test::Printed;

using line_test::Head;

// The tests here read back index 2, and the value 2 stands at that index alone, so a copy shifted
// by one place would show.
const double kReals[5] = {0, 1, 2, 1, 0.5};

// An idle move is held back instead of being appended, and a later one replaces it. What follows
// decides its place: a burning line appends it first, a shift passes ahead of it, and close
// appends it last.
TEST(MotionProgram, IdleMovesCollapseIntoTheLastAndWaitBehindShifts)
{
    MOTION_PROGRAM program;
    program.addIdle(Head(0, 1, 0));
    program.addIdle(Head(0, 2, 0));
    program.addIdle(Head(0, 3, 0));
    program.addLine(Head(0, 4, 0), Head(5, 6, 7), kReals);
    // Three idle moves and one line give two commands, the idle move to Hx 3 and the burn.
    ASSERT_EQ(program.count(), 2);
    // Starts as true so that the check below proves getCommand writes the flag even when it
    // returns a command.
    bool finished = true;
    const MOTION_COMMAND* idle = program.getCommand(0, &finished);
    EXPECT_FALSE(finished);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->type, MOTION_IDLE);
    EXPECT_EQ(idle->speeds, nullptr);
    double hx = 0;
    // Head takes Rx, Hx and Hz, which are motors 1, 7 and 9; motor 7 is therefore the second
    // argument.
    idle->targets.position(7, &hx);
    EXPECT_EQ(hx, 3);
    const MOTION_COMMAND* line = program.getCommand(1, &finished);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->type, MOTION_BURN);
    ASSERT_NE(line->speeds, nullptr);
    EXPECT_EQ(line->speeds->count(), 3);
    EXPECT_EQ(line->reals[2], 2);

    // A shift leaves the waiting idle move waiting; close appends it.
    program.addIdle(Head(0, 8, 0));
    // The shift takes index 2 although the idle move to Hx 8 was added before it; that move gets
    // index 3 at close.
    EXPECT_EQ(program.addShift(-720), -720);
    ASSERT_EQ(program.count(), 3);
    const MOTION_COMMAND* shift = program.getCommand(2, &finished);
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->type, MOTION_SHIFT);
    double value = 0;
    EXPECT_TRUE(shift->targets.position(1, &value));
    EXPECT_EQ(value, -720);
    // A null command has two meanings, nothing there yet or the end of the program, and the flag
    // tells them apart. A reader that stopped at null alone would cut short a program still being
    // filled.
    EXPECT_EQ(program.getCommand(3, &finished), nullptr);
    EXPECT_FALSE(finished) << "not closed yet";
    EXPECT_DOUBLE_EQ(program.progressAt(3), 1.0);
    program.close();
    ASSERT_EQ(program.count(), 4);
    EXPECT_EQ(program.getCommand(3, &finished)->type, MOTION_IDLE);
    EXPECT_EQ(program.getCommand(4, &finished), nullptr);
    EXPECT_TRUE(finished);
    // Progress is the index divided by the number of commands. It was 3 / 3 = 1.0 before close;
    // the idle move appended since then makes the count 4, so index 1 gives 1 / 4. An empty
    // program divides by 1 instead of 0, hence 3 / 1 = 3.0 below.
    EXPECT_DOUBLE_EQ(program.progressAt(1), 0.25);
    EXPECT_DOUBLE_EQ(MOTION_PROGRAM().progressAt(3), 3.0) << "an empty program counts as one";
}

// ---- the chain on the main loop --------------------------------------------------------------

class Chain : public loop_test::EngineTest {};

// Pins two states that are easily confused: a chain with nothing to do is idle and can be woken by
// another append, while a finished one has also been told that no more tasks will come.
TEST_F(Chain, TasksRunInOrderAndAnIdleChainLeavesTheLoopAsleep)
{
    // Timed calls an earlier test left (a panel's title flash) end on their
    // next tick; wait for them so the loop starts asleep.
    ASSERT_TRUE(loop_test::PumpUntil([] { return !loop_test::AnyWorkSignalled(); }, 5));
    MOTOR_TASK_CHAIN chain;
    Notification first(0, 1, nullptr), second(0, 1, nullptr);
    chain.append(new SIGNAL_TASK(&first));
    chain.append(new SIGNAL_TASK(&second));
    // A task without a notification has to pass through the chain like the others, or the chain
    // would not come to rest below.
    chain.append(new SIGNAL_TASK(nullptr));
    // Waits for the second signal and then looks at the first: if the order holds, the first must
    // already be set.
    ASSERT_TRUE(loop_test::PumpUntil([&] { return second.GetState() != 0; }, 5));
    EXPECT_TRUE(first.GetState());
    RunUntilIdle();
    // Nothing to step: the chain is off the motor ring and no wake-up event
    // keeps the loop turning.
    EXPECT_FALSE(loop_test::AnyWorkSignalled());
    // Being out of tasks does not finish the chain; that takes setNoMoreTasks.
    EXPECT_FALSE(chain.finished());
    // A task appended from another thread wakes it again.
    Notification third(0, 1, nullptr);
    // The thread is joined before the loop is pumped again, so the wake-up must outlast the thread
    // that caused it and still be there when the loop next runs.
    std::thread([&] { chain.append(new SIGNAL_TASK(&third)); }).join();
    ASSERT_TRUE(loop_test::PumpUntil([&] { return third.GetState() != 0; }, 5));
    chain.setNoMoreTasks();
    ASSERT_TRUE(loop_test::PumpUntil([&] { return chain.finished(); }, 5));
    RunUntilIdle();
    EXPECT_FALSE(loop_test::AnyWorkSignalled());
}

// ---- the player on the station --------------------------------------------------------------

// The head's motors and Ox, Oy, Oz on the engine clock of the scale.
std::string HeadStation(int scale, const std::string& more = "")
{
    // The scale speeds up the engine clock: at 20, a move of 2 engine seconds takes about 0.1 s of
    // real time. Extra settings go in ahead of the motors and must bring their own line end, as
    // "Stall= 1\n" does.
    return "TimeScale= " + std::to_string(scale) + "\n" + more +
        "Rx.Converter= 0 0.01 0\nRx.WorkArea= -720 720\nRx.Speed= 50\n"
    "Hx.Converter= 0 0.0001 0\nHx.WorkArea= -20 20\nHx.Speed= 5\n"
    "Hz.Converter= 0 0.0001 0\nHz.WorkArea= -20 20\nHz.Speed= 5\n"
    "Ox.Converter= 0 0.0001 0\nOy.Converter= 0 0.0001 0\nOz.Converter= 0 0.0001 0\n";
}

// Declared ahead because Play passes its address, while its body needs the complete Player.
int PlayOnThread(void* argument);

// Play hands the program and the chain to the engine thread through the public members below,
// which the free thread function reads. The test thread has to keep the main loop running
// meanwhile, since the chain's motor tasks are run there; just waiting for the thread would leave
// the play without its moves.
class Player : public line_test::SimStation {
protected:
    // Plays the program on the engine thread "Mark" while the test thread
    // runs the main loop; meanwhile runs each round.
    // The chain ends once its moves have (a stalled one never does).
    void Play(MOTION_PROGRAM& program, const std::function<void()>& meanwhile = {}, bool chainEnds = true)
    {
        // The chain lives in this stack frame, so chain_ is valid only until Play returns and the
        // thread must have ended by then.
        MOTOR_TASK_CHAIN chain;
        program_ = &program;
        chain_ = &chain;
        // Reset before the thread starts; a value left from an earlier Play would end the pumping
        // at once.
        done_ = false;
        {
            Thread mark("Mark");
            mark.setTask(&PlayOnThread, this);
            mark.start();
            ASSERT_TRUE(loop_test::PumpUntil(
                [&] {
                    // Runs on the test thread and before the flag is read, so it is called at
                    // least once even if the play is already over, and it may change the test's
                    // locals without a lock.
                    if (meanwhile)
                        meanwhile();
                    return done_.load();
                },
                60));
            // The flag is set shortly before the thread function returns, so the thread itself is
            // still waited for before its chain goes away.
            mark.wait(-1);
        }
        // Comes after the play, because the play is what appends tasks to the chain.
        chain.setNoMoreTasks();
        if (chainEnds) {
            EXPECT_TRUE(loop_test::PumpUntil([&] { return chain.finished(); }, 5));
        }
        RunUntilIdle();
    }
    static double Speed(int motor)
    {
        // The list serves in both directions: it goes in with the motor's number and comes back
        // with the speed in the position field.
        MotorTargetList list;
        list.add(motor, 0);
        EXPECT_TRUE(EngineGetMotorSpeeds(list));
        return list.data()[0].position;
    }
    // The report's numbers.
    static bool Report(double* total, int* lines, int* from, int* idle)
    {
        for (const std::string& text : loop_test::TerminalTexts()) {
            double a = 0, b = 0;
            // All six conversions must succeed, so other terminal texts are passed over. The
            // outputs are filled as the scan proceeds and mean something only when the answer is
            // true.
            if (std::sscanf(text.c_str(), "Elapsed time: %lf = %lf+%lf. Number of lines: %d from %d. Idle %d.", total,
                            &a, &b, lines, from, idle) == 6)
                return true;
        }
        return false;
    }

public:
    // Set before the thread starts and read by it. The done flag is atomic because the engine
    // thread writes it while the test thread polls it.
    MOTION_PROGRAM* program_ = nullptr;
    MOTOR_TASK_CHAIN* chain_ = nullptr;
    std::atomic<bool> done_{false};
};

int PlayOnThread(void* argument)
{
    auto* test = static_cast<Player*>(argument);
    test->program_->play(*test->chain_);
    test->done_ = true;
    return 0;
}

TEST_F(Player, AnEmptyClosedProgramEndsAtOnceWithTheGateOnStandby)
{
    load(HeadStation(20));
    MOTION_PROGRAM program;
    // Without close the play would go on waiting for further commands and Play would run into its
    // 60 s limit.
    program.close();
    Play(program);
    EXPECT_EQ(Output(6), 255);
    bool exact = false;
    for (const std::string& text : loop_test::TerminalTexts())
        exact = exact || text == "Elapsed time: 0.000 = 0.000+0.000. Number of lines: 0 from 0. Idle 0.";
    EXPECT_TRUE(exact);
}

TEST_F(Player, TwoBurningMovesInARowOpenTheGateOnceAtTheirOwnSpeeds)
{
    load(HeadStation(20));
    // The speed from the station's settings; the play replaces it with the commands' speeds and
    // must put it back.
    EXPECT_EQ(Speed(7), 5);
    MOTION_PROGRAM program;
    program.addIdle(Head(0, 1, 0));
    program.addLine(Head(0, 2, 0), Head(50, 0.5, 5), kReals);  // Hx 1 mm at 0.5: 2 engine seconds
    program.addLine(Head(0, 3, 0), Head(50, 0.5, 5), kReals);
    program.addIdle(Head(0, 4, 0));
    program.close();
    // The checks use the difference from this count, so gate intervals recorded earlier do not
    // matter.
    const int before = Gates();
    Play(program);
    ASSERT_EQ(Gates() - before, 1) << "one interval for both lines";
    // A gate record starts with the opening and closing times, the latter negative while the gate
    // is open. Samples of 15 positions follow, motor m at offset m - 1, so Hx of the first sample
    // is at 2 + 6.
    const std::vector<double> gate = GateRecord(before);
    ASSERT_GE(gate[1], 0) << "closed";
    // Each line moves Hx by 1 mm at 0.5 mm/s, 4 s for both. At the station's own speed of 5 they
    // would take 0.4 s, so the lower bound also shows that the commands' speeds were in force.
    EXPECT_GE(gate[1] - gate[0], 3.9) << "two moves at the commands' speed";
    EXPECT_LT(gate[1] - gate[0], 6.0);
    // The positions at the commands inside: Hx at 1 when it opened (the
    // motors wait while the move's start is told, however late that runs),
    // at 3 when it closed.
    EXPECT_NEAR(gate[2 + 6], 1.0, 1e-9);
    // Unused samples hold a huge negative number, so the last sample above -1e299 is the one taken
    // at closing. A record of 47 values has (47 - 2) / 15 = 3 samples, the third starting at index
    // 32.
    const size_t samples = (gate.size() - 2) / 15;
    size_t last = 0;
    for (size_t i = 0; i < samples; ++i)
        if (gate[2 + 15 * i] > -1e299)
            last = i;
    EXPECT_NEAR(gate[2 + 15 * last + 6], 3.0, 1e-9);
    EXPECT_EQ(Output(6), 255);
    EXPECT_EQ(Speed(7), 5) << "the saved speed back";
    double hx = 0;
    EXPECT_TRUE(EngineGetPosition(7, &hx));
    EXPECT_EQ(hx, 4);
    double total = 0;
    int lines = 0, from = 0, idle = 0;
    ASSERT_TRUE(Report(&total, &lines, &from, &idle));
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(from, 2);
    // Zero although the program holds two idle moves, so this number does not count them.
    EXPECT_EQ(idle, 0);
}

TEST_F(Player, AStopStillRestoresTheGateLightsAndSpeeds)
{
    load(HeadStation(20));
    // Dimming takes 256 off a light that has it: 300 becomes 44, 45 stays as it is and 256 becomes
    // 0. The three values cover these cases.
    ASSERT_TRUE(EngineSetValue(1, 300));
    ASSERT_TRUE(EngineSetValue(2, 45));
    ASSERT_TRUE(EngineSetValue(3, 256));
    EXTERNAL_DRAW_LINE_PROCESS process(nullptr);
    // The program is given the process so that requestStop on the process reaches the play.
    MOTION_PROGRAM program(&process);
    program.addLine(Head(0, 0.5, 0), Head(50, 0.5, 5), kReals);
    program.addLine(Head(0, 1, 0), Head(50, 0.5, 5), kReals);
    program.addLine(Head(0, 1.5, 0), Head(50, 0.5, 5), kReals);
    // Not closed: only the stop ends the play.
    // Stopped once the play has dimmed the lights, however loaded the machine.
    std::vector<int> lights;
    Play(program, [&] {
        // Output 3 falls from 256 to 0 through the dimming, which makes it the sign to wait for;
        // output 2 would not do, as its value stays 45. The empty check makes the stop happen
        // once.
        if (lights.empty() && Output(3) == 0) {
            for (int item : {1, 2, 3})
                lights.push_back(Output(item));
            process.requestStop();
        }
    });
    EXPECT_EQ(lights, (std::vector<int>{44, 45, 0})) << "dimmed while playing";
    EXPECT_EQ(Output(1), 300);
    EXPECT_EQ(Output(2), 45);
    EXPECT_EQ(Output(3), 256);
    EXPECT_EQ(Output(6), 255);
    EXPECT_EQ(Speed(7), 5);
    double total = 0;
    int lines = 0, from = 0, idle = 0;
    ASSERT_TRUE(Report(&total, &lines, &from, &idle));
    EXPECT_LT(lines, 3);
}

TEST_F(Player, WithTheDoorOpenNoGateOpensUntilItIsClosed)
{
    load(HeadStation(20));
    ASSERT_TRUE(EngineSetValue(12, 1));
    MOTION_PROGRAM program;
    program.addLine(Head(0, 0.5, 0), Head(50, 5, 5), kReals);
    program.close();
    const int before = Gates();
    // Counts rounds of the main loop, not time. Up to round 199 an opened gate is a failure; at
    // round 200 input 12 is cleared and the one line may burn. Had the play ended without waiting
    // for the door, the round count would fall short of 200.
    int round = 0;
    bool openMeanwhile = false;
    Play(program, [&] {
        ++round;
        if (round < 200)
            openMeanwhile = openMeanwhile || Gates() != before;
        if (round == 200)
            EngineSetValue(12, 0);
    });
    EXPECT_FALSE(openMeanwhile);
    EXPECT_GE(round, 200);
    EXPECT_EQ(Gates() - before, 1);
}

TEST_F(Player, AStalledMoveClosesTheGateAtTheFirstTimeOutAndAStopEndsTheWait)
{
    // At a scale of 1000 the 120 s of the time-out pass in about 0.12 s of real time.
    load(HeadStation(1000, "Stall= 1\n"));
    EXTERNAL_DRAW_LINE_PROCESS process(nullptr);
    MOTION_PROGRAM program(&process);
    program.addLine(Head(0, 0.5, 0), Head(50, 5, 5), kReals);
    program.close();
    bool openedFirst = false, closedThen = false;
    Play(program, [&] {
        openedFirst = openedFirst || Output(6) == 511;
        // Output 6 reads 511 with the gate open, 0 when the time-out has shut it and 255 on
        // standby after the play. The 0 counts only after a 511 and together with the message, so
        // a 0 from before the opening cannot pass for the time-out.
        if (openedFirst && !closedThen && Output(6) == 0 &&
            Printed("Laser burning. Motor system could not reach position during 120 sec.")) {
            closedThen = true;
            process.requestStop();
        }
    }, false);
    EXPECT_TRUE(openedFirst);
    EXPECT_TRUE(closedThen);
    EXPECT_EQ(Output(6), 255);
    load(HeadStation(20));  // ends the stalled move
}

TEST_F(Player, TheRunsHooksSwitchTheLaserAndEndWithTheFinish)
{
    load(HeadStation(20));
    // Both objects come from the heap because MotionRunEnded deletes them; the tests that call
    // Play keep theirs on the stack, as Play deletes neither.
    auto* process = new EXTERNAL_DRAW_LINE_PROCESS(nullptr);
    auto* program = new MOTION_PROGRAM(process);
    MESSAGE_HOST host;
    int finished = 0;
    // A lambda without captures turns into a plain function pointer, so the counter travels as the
    // untyped argument.
    program->setFinish([](void* count) { ++*static_cast<int*>(count); }, &finished);
    MotionRunStarted(*program, &host);
    EXPECT_EQ(program->messenger(), &host);
    EXPECT_EQ(Output(5), 511);
    MotionRunEnded(program);  // deletes both
    RunUntilIdle();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Output(5), 0) << "no off delay";
    EXPECT_TRUE(Printed("Line process complete"));
    (new MARK_RUN_FINISHER)->finish();
    RunUntilIdle();
    EXPECT_TRUE(Printed("Finish Marking"));
    // The finisher leaves output 5 at 1, while the end of the run before it left 0.
    EXPECT_EQ(Output(5), 1);
}

// ---- the external process's speeds ----------------------------------------------------------

class ExternalProcess : public line_test::SimStation {};

TEST_F(ExternalProcess, SegmentSpeedsMoveTheSpotAtTheStylesLinearSpeed)
{
    load(HeadStation(20));
    EXTERNAL_DRAW_LINE_PROCESS process(nullptr);
    ASSERT_TRUE(process.speedsKnown);
    EXPECT_TRUE(process.rxRangeKnown);
    process.setStyle(3);  // 0.5 mm/s
    const MotorTargetList from = Head(0, 0, 0), to = Head(0, 1.0, 0);
    double radius = 2;
    process.setSegmentSpeeds(from.data(), 3, to.data(), 3, &radius, nullptr);
    EXPECT_TRUE(process.speedsSet);
    // Hx needs 1.0 mm / 0.5 mm/s = 2 s, which gives it 0.5. Rx and Hz do not move and would get 0,
    // so they take their minimum, a tenth of the largest speeds 56.25 and 3.175.
    const double expected[3] = {5.625, 0.5, 0.3175};  // t = 2 s; Rx and Hz raised to their minimum
    MotorTargetList engine = Head(0, 0, 0);
    ASSERT_TRUE(EngineGetMotorSpeeds(engine));
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(process.speeds.data()[i].position, expected[i]) << i;
        EXPECT_DOUBLE_EQ(engine.data()[i].position, expected[i]) << i;
    }
    // Without a radius: the largest speeds' time, the limits kept.
    process.setSegmentSpeeds(from.data(), 3, Head(10, 1.0, 0).data(), 3, nullptr, nullptr);
    // Rx would need 10 / 56.25 = 0.18 s and Hx 1 / 3.175 = 0.31 s. The slower Hx sets the time and
    // runs at its largest speed, and Rx is slowed to 10 * 3.175 = 31.75 so that both arrive
    // together.
    EXPECT_DOUBLE_EQ(process.speeds.data()[1].position, 3.175);
    EXPECT_NEAR(process.speeds.data()[0].position, 31.75, 1e-9);
    // A missing motor clears speeds-set; laserOff brings the saved speeds back.
    MotorTarget hxOnly[] = {{7, 2}};
    // The target names Hx alone, so Rx and Hz have no counterpart to the three starting positions.
    process.setSegmentSpeeds(from.data(), 3, hxOnly, 1, &radius, nullptr);
    EXPECT_FALSE(process.speedsSet);
    process.laserOff();
    ASSERT_TRUE(EngineGetMotorSpeeds(engine));
    EXPECT_EQ(engine.data()[1].position, 5);
}

TEST_F(ExternalProcess, TheLaserRunsAtTheLargestSpeedsUntilALinesAreSetAndRxUnwindsAtBoundaries)
{
    load(HeadStation(1000));
    EXTERNAL_DRAW_LINE_PROCESS process(nullptr);
    // No segment is given, so there is nothing to derive speeds from and the largest ones apply.
    process.laserOn(nullptr, 0, nullptr, 0);
    MotorTargetList engine = Head(0, 0, 0);
    ASSERT_TRUE(EngineGetMotorSpeeds(engine));
    EXPECT_EQ(engine.data()[0].position, 56.25);
    EXPECT_EQ(engine.data()[1].position, 3.175);
    process.laserOff();
    ASSERT_TRUE(EngineGetMotorSpeeds(engine));
    EXPECT_EQ(engine.data()[0].position, 50) << "the saved speeds back";
    MotorTarget speeds[6];
    ASSERT_TRUE(process.getSpeeds(speeds));
    EXPECT_EQ(speeds[3].motor, 4);
    // Rx at 400 is brought back by one full turn at the boundary: 400 - 360 = 40.
    const MotorTarget far = {1, 400};
    ASSERT_TRUE(EngineMove(&far, 1, true, nullptr, nullptr, nullptr));
    process.groupBoundary();
    RunUntilIdle();
    double rx = 0;
    ASSERT_TRUE(EngineGetPosition(1, &rx));
    EXPECT_NEAR(rx, 40, 1e-9);
    EXPECT_TRUE(process.lastRxKnown);
}

}  // namespace motion_program_test
