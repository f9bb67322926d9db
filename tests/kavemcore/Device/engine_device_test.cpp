// The engine device through the simulated station, loaded from the
// description file as the program loads it.
#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/MotorDriver.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "glue_vc/PtrArray.h"

#include "ScopedProgramDir.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace engine_device_test {

constexpr int kInjectDeviation = 0x7F000002;  // the simulated station's test values
// Read with EngineGetValue, this counts the gate intervals that have closed. kGateRecord then
// fetches one of them through getData, with the interval's index passed in the first double.
constexpr int kGateCount = 0x7F000003;
constexpr int kGateRecord = 0x7F000004;

// A test begins with no device installed and loads the one it needs. Motor positions are kept by
// the simulated station rather than by the loaded device, so tests that depend on a start position
// first move there.
class EngineDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The thread that runs the test becomes the one IsMainThread() recognises. The waits and
        // marshalled calls in the tests below rely on that.
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        InstallStationDrivers();
    }
    void TearDown() override
    {
        // These pointers outlive a test, so they are cleared here.
        // WithoutADeviceEachFunctionKeepsItsRule depends on finding none installed.
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        SetLineDevice(nullptr);
    }
    static void load(const std::string& file)
    {
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        // The command takes writable char pointers, so the path is copied into a local string that
        // lives until the call returns.
        std::string path = file;
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), path.data()};
        LoadDeviceCommand(3, argv);
    }
    // The bundled file, its motors then made fast.
    void loadBundled()
    {
        // At 1e4 units a second a turn of 725 degrees lasts 0.0725 engine seconds. The ASSERT at
        // the end leaves this helper only, not the calling test, because gtest's fatal assertions
        // just return from the function they stand in.
        load(std::string(VT_BIN_DIR) + "/System/Drivers.ini");
        MotorTargetList fast;
        for (int m : {1, 2, 4, 5, 6, 7, 9})
            fast.add(m, 1e4);
        ASSERT_TRUE(EngineSetMotorSpeeds(fast));
    }
    // A station of this engine section.
    // blocks: the section's Table:, State: and Zone: blocks after its data.
    void loadEngine(const std::string& lines, const std::string& blocks = "")
    {
        // EndData is appended directly, so lines must be empty or end with a newline. The
        // temporary file goes when this function returns, so a device cannot read it again later.
        TempFile file("Drivers.ini",
                      "Device= Engine Sim\nBeginData\nModule= SimStation.dll\n" + lines + "EndData\n" + blocks +
                          "EndDevice\n");
        load(file.path());
    }
    static double at(int motor)
    {
        // If the read fails the result stays NaN, which compares unequal to every number, so the
        // caller's own check fails too instead of passing on a stale value.
        double p = std::nan("");
        EXPECT_TRUE(EngineGetPosition(motor, &p)) << motor;
        return p;
    }
};

// The counters are atomic because a finish may arrive on the device's thread while the test polls.
// The caller's id is taken at construction, so the object must be created on the thread that
// issues the move.
struct Calls {
    std::atomic<int> started{0}, finished{0};
    std::atomic<bool> onOtherThread{false};
    std::thread::id caller = std::this_thread::get_id();
};
void Started(void* calls) { ++static_cast<Calls*>(calls)->started; }
void Finished(void* calls)
{
    auto* c = static_cast<Calls*>(calls);
    // The flag is stored before the count goes up, so a test that polls finished and sees it
    // change also sees the right flag.
    c->onOtherThread = std::this_thread::get_id() != c->caller;
    ++c->finished;
}

// A refused command still makes its callbacks, so a caller that waits for the finish does not
// hang. Functions with an output argument return false and leave it as it was, which the sevens
// below make visible.
TEST_F(EngineDevice, WithoutADeviceEachFunctionKeepsItsRule)
{
    Calls calls;
    const ENGINE_ITEM rx = {1, 10};
    EXPECT_FALSE(EngineMove(&rx, 1, true, &Started, &Finished, &calls));
    EXPECT_FALSE(EngineRunState("_BeforeRun", true, &Started, &Finished, &calls));
    EXPECT_EQ(calls.started, 2) << "the callbacks are called at once";
    EXPECT_EQ(calls.finished, 2);
    double p[2] = {7, 7};
    EXPECT_FALSE(EngineGetPositions(p, 2));
    EXPECT_EQ(p[0], 7);
    EXPECT_EQ(EngineMotor1Factor(), 0);
    EXPECT_EQ(PowerSupplyWarmUpLeft(true), -1);
    EXPECT_FALSE(EngineOffDelay(nullptr, 9));
    EXPECT_EQ(EngineTimeScale(), 1);
    EXPECT_FALSE(EngineWrapMotorPosition(1, 360, -180, 200));
    EXPECT_EQ(CheckMotorTargets(&rx, 1, &rx, 1), 1);
    // A task that cannot be made calls nothing back, so started goes from 2 to 3 through the
    // program post alone. That post is given Finished as both complete and finish, which takes
    // finished from 2 to 4.
    EXPECT_EQ(MakeMotorTask(&rx, 1, &Started, nullptr, &Finished, &calls, 0), nullptr);
    MotorTargetHolder program(0);
    program.list().add(1, 5);
    EXPECT_FALSE(PostProgramMotorTask(&program, &Started, &Finished, &Finished, &calls));
    EXPECT_EQ(calls.started, 3);
    EXPECT_EQ(calls.finished, 4) << "start, complete and finish at once";
    EXPECT_FALSE(EngineMoveTracked(&rx, 1, &Finished, &calls));
    EXPECT_EQ(calls.finished, 5);
    MotorTargetList speeds;
    speeds.add(1, 3);
    EXPECT_FALSE(EngineSnapSpeeds(speeds));
    double wait = 7;
    EXPECT_FALSE(EngineMotorWaitTime(&wait, true, &rx, 1));
    EXPECT_EQ(wait, 7);
    EngineWakeUp();
}

TEST_F(EngineDevice, TheBundledFileGivesTheStationsMotorsRoundedAndClampedToTheirWorkArea)
{
    loadBundled();
    ASSERT_NE(GetEngineSystem(), nullptr);
    for (int m : {1, 2, 4, 5, 6, 7, 9})
        EXPECT_TRUE(GetEngineSystem()->motorExists(m)) << m;
    for (int m : {3, 8, 10, 15})
        EXPECT_FALSE(GetEngineSystem()->motorExists(m)) << m;
    EXPECT_DOUBLE_EQ(EngineMotor1Factor(), 100) << "steps per degree of Rx";
    // Targets are rounded to the motor's step, halves away from zero, and held inside the work
    // area: -2.345 becomes -2.35 at a step of 0.01, and 120 on motor 2 becomes 90. An out-of-range
    // target is therefore moved to the limit and the command still succeeds; a motor that does not
    // exist is what makes it fail.
    const struct {
        int motor;
        double to, expected;
    } cases[] = {{1, 1.234, 1.23},    {1, -2.345, -2.35}, {2, 120, 90},    {2, -95.5, -90},
                 {4, 0.12345, 0.123}, {6, -11, -10},      {9, 20.0004, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.motor);
        SCOPED_TRACE(c.to);
        const ENGINE_ITEM item = {c.motor, c.to};
        ASSERT_TRUE(EngineMove(&item, 1, true, nullptr, nullptr, nullptr));
        EXPECT_NEAR(at(c.motor), c.expected, 1e-9);
    }
    const ENGINE_ITEM missing = {3, 1};
    EXPECT_FALSE(EngineMove(&missing, 1, true, nullptr, nullptr, nullptr)) << "Rz is not there";
    int value = 0;
    EXPECT_TRUE(EngineGetValue(12, &value)) << "the door";
    EXPECT_FALSE(EngineGetValue(7, &value)) << "no output 7";
    // Motor 7 is first taken to 12. Without that, the 0 expected after "Init Hx" could be just the
    // place it already had, and the state table would not be tested.
    const ENGINE_ITEM out = {7, 12};
    ASSERT_TRUE(EngineMove(&out, 1, true, nullptr, nullptr, nullptr));
    EXPECT_TRUE(EngineRunState("Init Hx", true, nullptr, nullptr, nullptr));
    EXPECT_EQ(at(7), 0) << "the file's state table";
    // The motors moved above go back to zero because the station keeps positions beyond this
    // device. Motor 7 is already there through the state table.
    const ENGINE_ITEM home[] = {{1, 0}, {2, 0}, {4, 0}, {6, 0}, {9, 0}};
    ASSERT_TRUE(EngineMove(home, 5, true, nullptr, nullptr, nullptr));
}

TEST_F(EngineDevice, MovesEndOnTheEngineClockWithOrWithoutWaitingAndListenersHearEachCommand)
{
    loadEngine("TimeScale= 100\nSpeed= 90\nOutputs= 1 6\n");
    std::atomic<int> heard{0};
    // The lambda captures nothing, so it converts to a plain function pointer, and its counter
    // travels as the context argument. Removal further down passes the same pair of function and
    // context.
    auto listener = [](void* count, int code, int kind) {
        if (code == ENGINE_NOTIFY_CHANGED && kind == ENGINE_NOTIFY_KIND)
            ++*static_cast<std::atomic<int>*>(count);
    };
    EngineAddListener(listener, &heard);
    // Puts motor 1 at a known place so that the durations below hold. The count is cleared
    // afterwards because this move is itself a command that listeners hear.
    const ENGINE_ITEM start = {1, 0};
    ASSERT_TRUE(EngineMove(&start, 1, true, nullptr, nullptr, nullptr));
    heard = 0;

    // 90 degrees: one engine second, 10 ms.
    Calls waited;
    const ENGINE_ITEM quarter = {1, 90};
    ASSERT_TRUE(EngineMove(&quarter, 1, true, &Started, &Finished, &waited));
    EXPECT_EQ(waited.started, 1);
    EXPECT_EQ(waited.finished, 1);
    EXPECT_FALSE(waited.onOtherThread) << "a waited move finishes on the caller's thread";
    EXPECT_DOUBLE_EQ(at(1), 90);
    EXPECT_EQ(heard, 1);

    // Nine engine seconds: the finish comes from the device's thread.
    Calls posted;
    // From 90 to -720 is 810 degrees, which at 90 a second and 100 times speed takes 90 ms. That
    // leaves time to see that the finish has not come yet and that the position read is already on
    // its way.
    const ENGINE_ITEM back = {1, -720};
    ASSERT_TRUE(EngineMove(&back, 1, false, &Started, &Finished, &posted));
    EXPECT_EQ(posted.started, 1);
    EXPECT_EQ(posted.finished, 0);
    const double midway = at(1);
    EXPECT_LT(midway, 90);
    // The deadline turns a finish that never comes into a failed check instead of a test that
    // hangs.
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         posted.finished == 0 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(posted.finished, 1);
    EXPECT_TRUE(posted.onOtherThread);
    EXPECT_DOUBLE_EQ(at(1), -720);

    ASSERT_TRUE(EngineSetValue(1, 300));
    EXPECT_EQ(heard, 3) << "two motor commands and a value change";
    // The section lists outputs 1 and 6, so value 2 is refused, and a refused value notifies
    // nobody: the count stays at 3.
    EXPECT_FALSE(EngineSetValue(2, 300)) << "not among the outputs";
    EXPECT_EQ(heard, 3);
    EngineRemoveListener(listener, &heard);
    ASSERT_TRUE(EngineSetValue(1, 0));
    EXPECT_EQ(heard, 3);

    // A minute of the engine clock takes 0.6 s here.
    EXPECT_EQ(EngineClockMs(60), 600u);
}

// The device's thread ends one move inside a main-thread call while the
// main thread waits for the next: the wait serves that call.
TEST_F(EngineDevice, AWaitOnTheMainThreadServesTheCallsTheDeviceThreadWaitsIn)
{
    loadEngine("TimeScale= 100\nSpeed= 90\n");
    ASSERT_TRUE(IsMainThread());
    // Static because the lambdas below must stay free of captures to pass as function pointers. It
    // is reset explicitly since a static keeps its value if the test is repeated in one process.
    static std::atomic<bool> ranOnMain{false};
    ranOnMain = false;
    // RunOnMainThread holds the device's thread until the main thread has run the call. If the
    // waiting EngineMove below did not serve such calls, the two threads would wait for each other
    // for ever.
    auto finish = [](void*) { RunOnMainThread([](void*) { ranOnMain = IsMainThread() != 0; }, nullptr); };
    const ENGINE_ITEM first = {1, 10};
    ASSERT_TRUE(EngineMove(&first, 1, false, nullptr, finish, nullptr));
    const ENGINE_ITEM second = {2, 10};
    ASSERT_TRUE(EngineMove(&second, 1, true, nullptr, nullptr, nullptr));
    EXPECT_TRUE(ranOnMain);
    EXPECT_DOUBLE_EQ(at(2), 10);
}

// "_BeforeRun" succeeds even though the section defines no state at all, while another unknown
// name is refused. Both make their callbacks, so finished goes from 1 to 2.
TEST_F(EngineDevice, AMissingStateAnswersFalseAndCallsBackAtOnce)
{
    loadEngine("");
    Calls calls;
    EXPECT_FALSE(EngineRunState("Init Hz", false, &Started, &Finished, &calls));
    EXPECT_EQ(calls.started, 1);
    EXPECT_EQ(calls.finished, 1);
    EXPECT_TRUE(EngineRunState("_BeforeRun", true, &Started, &Finished, &calls));
    EXPECT_EQ(calls.finished, 2);
}

TEST_F(EngineDevice, WarmUpLeftFollowsTheEngineClockSinceTheValueWasSwitchedOn)
{
    // 30 engine seconds: 0.3 s.
    loadEngine("TimeScale= 100\nOutputs= 5 6 9 10\nWarmUp9= 30\nWarmUp10= 60\nOffDelay9= 600\n");
    ASSERT_TRUE(EngineSetValue(9, 5));
    // The result is in microseconds, so 30 engine seconds read as 30000000. Asking with false
    // leaves the output at 5; asking with true, below, switches it on to 257 and starts the
    // warm-up.
    EXPECT_EQ(PowerSupplyWarmUpLeft(false), 30000000) << "off: all of it";
    int value = 0;
    ASSERT_TRUE(EngineGetValues(9, &value));
    EXPECT_EQ(value, 5);
    using Clock = std::chrono::steady_clock;
    const auto engineSeconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count() * 100; };
    // The switch-on happens somewhere between t0 and t1, and the second reading between t2 and t3.
    // The elapsed time is thus at least t2 - t1 and at most t3 - t0, which bounds the rest without
    // relying on how punctual the sleep is: 50 ms is 5 engine seconds, so about 25 or fewer are
    // left.
    const auto t0 = Clock::now();
    const long long left = PowerSupplyWarmUpLeft(true);
    const auto t1 = Clock::now();
    ASSERT_TRUE(EngineGetValues(9, &value));
    EXPECT_EQ(value, 257);
    EXPECT_GT(left, 0);
    EXPECT_LE(left, 30000000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto t2 = Clock::now();
    const long long later = PowerSupplyWarmUpLeft(true);
    const auto t3 = Clock::now();
    EXPECT_LE(later / 1e6, 30 - engineSeconds(t2 - t1) + 1e-3);
    EXPECT_GE(later / 1e6, 30 - engineSeconds(t3 - t0) - 1e-3);
    // With the 50 ms before, at least 350 ms have passed, which is 35 engine seconds and more than
    // the 30 of WarmUp9.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(PowerSupplyWarmUpLeft(false), 0) << "warm";
    EXPECT_GT(TemperatureModeWarmUpLeft(true), 0);
    ASSERT_TRUE(EngineGetValues(10, &value));
    EXPECT_EQ(value, 511);
    // The section has no warm-up for output 5, so the answer is -1, the same as without a device.
    // The output is switched on all the same, to 511.
    EXPECT_EQ(LaserWarmUpLeft(true), -1) << "no warm-up time";
    ASSERT_TRUE(EngineGetValues(5, &value));
    EXPECT_EQ(value, 511);
    double delay = -1;
    EXPECT_TRUE(EngineOffDelay(&delay, 9));
    EXPECT_EQ(delay, 600);
    // Output 10 has a warm-up time but no OffDelay10 line: the two settings are independent of
    // each other.
    EXPECT_FALSE(EngineOffDelay(&delay, 10));
    EXPECT_FALSE(EngineOffDelay(&delay, 6)) << "not a value with an off delay";
}

TEST_F(EngineDevice, AnEncoderDeviationReadsAsItsRecordUntilResynchronised)
{
    loadBundled();
    ENGINE_ENCODER_RECORD record = {};
    ASSERT_TRUE(EngineGetEncoderRecord(1, &record));
    EXPECT_EQ(record.flags, 0);
    // The record is packed: three ints and a double make the 20 bytes passed as the size. Its
    // flags go in as 0, so the disagreement bit read back below is set by the station because of
    // the deviation.
    const ENGINE_ENCODER_RECORD inject = {20, 1, 0, 0.75};
    ASSERT_EQ(GetEngineSystem()->setData(kInjectDeviation, &inject, 20), 0);
    ASSERT_TRUE(EngineGetEncoderRecord(1, &record));
    EXPECT_EQ(record.size, 20);
    EXPECT_EQ(record.motor, 1);
    EXPECT_EQ(record.flags & ENGINE_ENCODER_DISAGREES, 1);
    EXPECT_DOUBLE_EQ(record.deviation, 0.75);
    ASSERT_TRUE(EngineGetEncoderRecord(2, &record));
    EXPECT_EQ(record.flags, 0) << "Ry agrees";
    ASSERT_TRUE(EngineResyncEncoder(1));
    ASSERT_TRUE(EngineGetEncoderRecord(1, &record));
    EXPECT_EQ(record.flags, 0);
    // EXPECT_EQ binds its arguments by reference, which a misaligned double does not allow, hence
    // the copy. EXPECT_DOUBLE_EQ above takes its arguments by value.
    const double deviation = record.deviation;  // the packed record's double is not aligned
    EXPECT_EQ(deviation, 0);
    EXPECT_FALSE(EngineGetEncoderRecord(3, &record)) << "no Rz";
}

TEST_F(EngineDevice, RxUnwindsWithoutMovingAndSpeedsHaveAFloor)
{
    loadBundled();
    // 725 is two full turns and 5 degrees, so unwinding must leave 5. The station's move counter
    // is read before and after to show that only the position count changed and the motor stayed
    // still.
    const ENGINE_ITEM far = {1, 725};
    ASSERT_TRUE(EngineMove(&far, 1, true, nullptr, nullptr, nullptr));
    const int moves = [] {
        int n = 0;
        EngineGetValue(0x7F000001, &n);
        return n;
    }();
    EngineUnwindMotor1();
    EXPECT_NEAR(at(1), 5, 1e-9);
    int after = 0;
    EngineGetValue(0x7F000001, &after);
    EXPECT_EQ(after, moves) << "no move";
    // -180 gains one turn and -540 two, both ending at 180, while 200 is left alone: unwinding
    // does not simply fold the angle into plus or minus 180. The order matters, because the shift
    // below starts from the 180 that the last value leaves.
    for (const double p : {-180.0, 200.0, -540.0}) {
        const ENGINE_ITEM to = {1, p};
        ASSERT_TRUE(EngineMove(&to, 1, true, nullptr, nullptr, nullptr));
        EngineUnwindMotor1();
        EXPECT_NEAR(at(1), p == 200 ? 200 : 180, 1e-9) << p;
    }
    // The shift is rounded to the step first: -180.004 becomes -180.00, and 180 minus that is
    // exactly 0.
    ASSERT_TRUE(EngineShiftMotor1Counter(-180.004));
    EXPECT_NEAR(at(1), 0, 1e-9) << "whole steps of 0.01";

    MotorTargetList speeds;
    // In a speed list the position field carries the speed. A speed of 0 is accepted but stored as
    // 1e-9, so a move's duration can still be worked out by division.
    speeds.add(1, 0);
    speeds.add(2, 45);
    ASSERT_TRUE(EngineSetMotorSpeeds(speeds));
    MotorTargetList read;
    read.add(1, -1);
    read.add(2, -1);
    ASSERT_TRUE(EngineGetMotorSpeeds(read));
    EXPECT_EQ(read.data()[0].position, 1e-9);
    EXPECT_EQ(read.data()[1].position, 45);
    // One motor number outside the range makes the whole query fail, even though the other two
    // entries are valid.
    read.add(16, 0);
    EXPECT_FALSE(EngineGetMotorSpeeds(read));
    // At the floor of 1e-9 a move of one degree would last 1e9 engine seconds, so motor 1 is not
    // left with that speed.
    speeds.data()[0].position = 90;
    speeds.data()[1].position = 30;
    ASSERT_TRUE(EngineSetMotorSpeeds(speeds));
}

TEST_F(EngineDevice, AMoveWithTheLaserGateOpenLeavesOneRecordedInterval)
{
    loadEngine("TimeScale= 100\nSpeed= 90\n");
    const ENGINE_ITEM start = {1, 0};
    ASSERT_TRUE(EngineMove(&start, 1, true, nullptr, nullptr, nullptr));
    int count = -1;
    ASSERT_TRUE(EngineGetValue(kGateCount, &count));
    EXPECT_EQ(count, 0);
    // 257 on output 6 opens the gate and 1 closes it. The second 1 finds it already closed and
    // must not add another interval to the count.
    ASSERT_TRUE(EngineSetValue(6, 257));
    const ENGINE_ITEM turn = {1, 45};
    ASSERT_TRUE(EngineMove(&turn, 1, true, nullptr, nullptr, nullptr));
    ASSERT_TRUE(EngineSetValue(6, 1));
    ASSERT_TRUE(EngineSetValue(6, 1));
    ASSERT_TRUE(EngineGetValue(kGateCount, &count));
    EXPECT_EQ(count, 1);
    // The layout is two doubles for the opening and closing times, then samples of 15 doubles
    // each, with room here for eight. The fill of -1 marks samples that were not written. The
    // first double goes in as the interval's index and comes back as its opening time.
    std::vector<double> record(2 + 15 * 8, -1);
    record[0] = 0;
    ASSERT_EQ(GetEngineSystem()->getData(kGateRecord, record.data(), static_cast<int>(record.size() * 8)), 0);
    EXPECT_GE(record[1], record[0]) << "closed";
    // 45 degrees at 90 a second is 0.5. The gate is opened before the move and closed after it, so
    // the interval can be longer but not shorter.
    EXPECT_GE(record[1] - record[0], 0.5) << "half an engine second of turning";
    // Opened at 0, the move's start at 0, its end and the close at 45.
    EXPECT_EQ(record[2], 0);
    // The first double of a sample is motor 1's position. Samples begin at 2, 17, 32 and 47, so
    // index 62 belongs to a fifth one and still holds the fill value.
    EXPECT_EQ(record[2 + 15], 0);
    EXPECT_EQ(record[2 + 30], 45);
    EXPECT_EQ(record[2 + 45], 45);
    EXPECT_EQ(record[2 + 60], -1) << "four samples";
}

// The external head's motors for the path executor.
const char kPathHead[] =
    "TimeScale= 20\nRx.Converter= 0 0.01 0\nRx.Speed= 50\nHx.Converter= 0 0.0001 0\nHx.Speed= 5\n"
    "Hz.Converter= 0 0.0001 0\nHz.Speed= 5\n";
// These are the motors that kPathHead gives a converter: Rx, Hx and Hz.
const MotorTarget kPathHome[] = {{1, 0}, {7, 0}, {9, 0}};

// Builds a list in which just the numbers count, with zero positions. It serves for motors as well
// as for the output items an executor may set.
MotorTargetList PathList(std::initializer_list<int> motors)
{
    MotorTargetList list;
    for (int m : motors)
        list.add(m, 0);
    return list;
}

TEST_F(EngineDevice, ThePathExecutorMovesAtItsSpeedsWithItsValuesSet)
{
    EXPECT_EQ(MakeEnginePathExecutor(PathList({1, 7, 9}), PathList({6})), nullptr) << "no device";
    loadEngine(kPathHead);
    ASSERT_TRUE(EngineMove(kPathHome, 3, true, nullptr, nullptr, nullptr)) << "the station keeps its motors";
    // The executor is refused as a whole when one of its motors or outputs is missing. Motor 2 has
    // no converter in this section, so it does not exist there.
    EXPECT_EQ(MakeEnginePathExecutor(PathList({1, 2, 9}), PathList({6})), nullptr) << "no Ry";
    EXPECT_EQ(MakeEnginePathExecutor(PathList({1, 7, 9}), PathList({21})), nullptr) << "no output 21";
    ENGINE_PATH_EXECUTOR* executor = MakeEnginePathExecutor(PathList({1, 7, 9}), PathList({6}));
    ASSERT_NE(executor, nullptr);
    int before = -1;
    ASSERT_TRUE(EngineGetValue(kGateCount, &before));
    // 1 mm at 0.5 mm/s is 2 engine seconds, or 0.1 s at 20 times speed; the check below asks for
    // 0.09 to leave some slack.
    const MotorTarget to[] = {{7, 1.0}}, speeds[] = {{7, 0.5}}, burn[] = {{6, 356}}, off[] = {{6, 0}};
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(executor->move(to, 1, speeds, 1, burn, 1));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 0.09) << "1 mm at 0.5 mm/s, 20 times faster";
    EXPECT_EQ(at(7), 1.0);
    int gate = -1;
    // The value set for a move stays on after it. The gate closes when the next move brings its
    // own value, here the return with output 6 at 0.
    ASSERT_TRUE(EngineGetValues(6, &gate));
    EXPECT_EQ(gate, 356);
    // Without speeds the ones it was made with.
    const MotorTarget back[] = {{7, 0.0}};
    // The speed given with the previous move applied to that move alone: motor 7 is back at the
    // section's 5 afterwards.
    ASSERT_TRUE(executor->move(back, 1, nullptr, 0, off, 1));
    MotorTargetList hx = PathList({7});
    ASSERT_TRUE(EngineGetMotorSpeeds(hx));
    EXPECT_EQ(hx.data()[0].position, 5);
    int count = -1;
    ASSERT_TRUE(EngineGetValue(kGateCount, &count));
    ASSERT_EQ(count - before, 1);
    std::vector<double> record(2 + 15 * 8, -1);
    // The count before the burning move is the index of the interval that move adds.
    record[0] = before;
    ASSERT_EQ(GetEngineSystem()->getData(kGateRecord, record.data(), static_cast<int>(record.size() * 8)), 0);
    // The burning move lasts 2 engine seconds. The interval also includes the time between the two
    // calls, multiplied by 20, which the tolerance covers.
    EXPECT_NEAR(record[1] - record[0], 2.0, 0.5) << "open for the burning move only";
    // Motors and items it does not drive are refused.
    const MotorTarget ox[] = {{4, 1.0}}, light[] = {{5, 511}};
    EXPECT_FALSE(executor->move(ox, 1, nullptr, 0, off, 1));
    EXPECT_FALSE(executor->move(back, 1, nullptr, 0, light, 1));
    executor->release();
}

TEST_F(EngineDevice, ThePathExecutorsStreamIsBusyWhenFullAndResumesAfterTheLaserWentOff)
{
    loadEngine(kPathHead);
    ASSERT_TRUE(EngineMove(kPathHome, 3, true, nullptr, nullptr, nullptr));
    ENGINE_PATH_EXECUTOR* executor = MakeEnginePathExecutor(PathList({1, 7, 9}), PathList({6}));
    ASSERT_NE(executor, nullptr);
    // At 20 times speed each 1 mm command takes 50 ms, slow enough for the queue to fill while the
    // first is still running.
    const MotorTarget on[] = {{6, 511}}, standby[] = {{6, 255}}, speeds[] = {{7, 1.0}};
    const MotorTarget first[] = {{7, 1.0}};
    EXPECT_EQ(executor->feed(first, 1, speeds, 1, on, 1, 0), ENGINE_PATH_EXECUTOR::FEED_REFUSED) << "not started";
    ASSERT_TRUE(executor->start());
    // Commands of 1 mm at 1 mm/s (50 ms each) until the player is full.
    int taken = 0;
    for (int answer = 0; taken < 20; ++taken) {
        // Command number n ends at n + 1 mm and carries n as its tag, so the final position tells
        // which command ran last.
        const MotorTarget to[] = {{7, taken + 1.0}};
        answer = executor->feed(to, 1, speeds, 1, on, 1, taken);
        // The break skips the increment, so taken counts the accepted commands alone. The limit of
        // 20 ends the loop if the executor never reports itself full.
        if (answer == ENGINE_PATH_EXECUTOR::FEED_BUSY)
            break;
        ASSERT_EQ(answer, ENGINE_PATH_EXECUTOR::FEED_TAKEN);
    }
    EXPECT_LT(taken, 20) << "busy once full";
    EXPECT_GE(taken, 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the first one moves
    // The answer is the tag of the command that was moving: it runs to its end while those queued
    // behind it are dropped. If the first one was running, the answer is 0 and motor 7 stops at
    // 1.0. The caller can later feed again from the next tag.
    const int resume = executor->laserOff(standby, 1);
    int gate = -1;
    ASSERT_TRUE(EngineGetValues(6, &gate));
    EXPECT_EQ(gate, 255) << "off at once";
    ASSERT_GE(resume, 0);
    EXPECT_LT(resume, taken);
    // Draining: an empty command is busy while the running one moves.
    int answer = ENGINE_PATH_EXECUTOR::FEED_BUSY;
    // The empty command has no targets and is taken once the running one has ended, so polling
    // with it shows when the motors have stopped. The loop is bounded to 2000 tries about 1 ms
    // apart.
    for (int i = 0; i < 2000 && answer == ENGINE_PATH_EXECUTOR::FEED_BUSY; ++i) {
        answer = executor->feed(nullptr, 0, nullptr, 0, standby, 1, -1);
        if (answer == ENGINE_PATH_EXECUTOR::FEED_BUSY)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(answer, ENGINE_PATH_EXECUTOR::FEED_TAKEN);
    EXPECT_EQ(at(7), resume + 1.0) << "the running command ended, the dropped ones never ran";
    executor->stop();
    EXPECT_EQ(executor->feed(first, 1, speeds, 1, on, 1, 0), ENGINE_PATH_EXECUTOR::FEED_REFUSED) << "stopped";
    executor->release();
}

TEST_F(EngineDevice, AMotionWaitEndsWithTheMoveAndHalfTurnStepsFollowTheRange)
{
    loadBundled();
    MOTION_WAIT wait;
    wait.arm();
    // Nothing has been started, so the wait gives up after 1 ms. The object stays armed, and the
    // same one then receives the finish of the move below.
    EXPECT_FALSE(wait.wait(1));
    const ENGINE_ITEM to = {1, 90};
    ASSERT_TRUE(EngineMove(&to, 1, false, nullptr, &MOTION_WAIT::Finished, &wait));
    EXPECT_TRUE(wait.wait(5000));
    EXPECT_DOUBLE_EQ(at(1), 90);
    // The argument counts from zero, so 0 is motor 1 and 2 is the absent motor 3. 200000 steps
    // over 2000 degrees are 100 a degree, giving 18000 for half a turn.
    EXPECT_DOUBLE_EQ(MotorHalfTurnSteps(0), 200000.0 / 2000 * 180) << "Rx: 0.01 over -1000..1000";
    EXPECT_EQ(MotorHalfTurnSteps(2), 0) << "no Rz";
    const ENGINE_ITEM home = {1, 0};
    ASSERT_TRUE(EngineMove(&home, 1, true, nullptr, nullptr, nullptr));
}

// A waiter that gave up goes before the end: the end reaches the held
// completion, set and dropped, and never the waiter's record.
TEST(MotionWait, AnEndAfterTheWaiterWentSetsOnlyItsHeldCompletion)
{
    void* late = nullptr;
    {
        MOTION_WAIT gone;
        gone.arm();
        // The held completion must outlive the waiter, which is destroyed at the end of this block
        // before the end is delivered.
        late = gone.hold();
        EXPECT_FALSE(gone.wait(1));
    }
    MOTION_WAIT::Released(late);
    MOTION_WAIT wait;
    wait.arm();
    // Here the waiter is still present, so the same call wakes it. One hold() is matched by one
    // Released(), which gives the reference back.
    MOTION_WAIT::Released(wait.hold());
    EXPECT_TRUE(wait.wait(1));
}

std::atomic<int> gEngineDeviceEnds{0};

// The power-off table parks every motor; its end, on the device's thread,
// ends the program on the main thread.
TEST_F(EngineDevice, ParkingMovesEveryMotorToZeroAndEndsOnTheMainThread)
{
    loadBundled();
    const ENGINE_ITEM away[] = {{1, 10}, {7, -3}};
    ASSERT_TRUE(EngineMove(away, 2, true, nullptr, nullptr, nullptr));
    // Bit n - 1 stands for motor n, so motors 1 and 7 give 1 + 64 = 65. The mask leaves out other
    // motors, which may be away from zero for reasons outside this test.
    EXPECT_EQ(MotorsAwayFromPowerOff() & (1 | 1 << 6), 1 | 1 << 6) << "Rx and Hx";
    gEngineDeviceEnds = 0;
    static std::atomic<bool> endedOnMain{false};
    endedOnMain = false;
    // The thread is noted before the count goes up, because the loop below stops as soon as it
    // sees the count.
    SetProgramEndRoutine([] {
        endedOnMain = IsMainThread() != 0;
        ++gEngineDeviceEnds;
    });
    ParkMotorsAndQuit();
    // The test's thread plays the program's main loop here. The end is marshalled to it and would
    // not run if it merely slept.
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         gEngineDeviceEnds == 0 && std::chrono::steady_clock::now() < end;)
        RunMarshalledCall();
    SetProgramEndRoutine(nullptr);
    EXPECT_EQ(gEngineDeviceEnds, 1);
    EXPECT_TRUE(endedOnMain);
    EXPECT_EQ(MotorsAwayFromPowerOff(), 0);
    // Once the device has made one more move its thread has left the end's
    // call to the main thread, which the program's exit would otherwise
    // tear down under it.
    const ENGINE_ITEM stay = {1, 0};
    EXPECT_TRUE(EngineMove(&stay, 1, true, nullptr, nullptr, nullptr));
}

TEST_F(EngineDevice, TargetsSegmentsPathsAndZoneTextsFollowRangesAndZones)
{
    // The number after a zone's name decides its effect. Targets must lie in the zone of kind 1, a
    // straight way must not cross the zone of kind 2, and the zone of kind 0 restricts nothing and
    // just appears in the texts.
    loadEngine("Rx.Converter= 0 0.01 0\nRx.WorkArea= -200 200\nHx.Converter= 0 0.001 0\nHx.WorkArea= -50 50\n"
               "Hz.Converter= 0 0.001 0\nHz.WorkArea= -20 20\n"
               "Zone1= Marking 1\nZone1.Hx= -40 40\nZone1.Hz= -10 10\n"
               "Zone2= Holder 2\nZone2.Hx= -5 5\nZone2.Hz= -20 0\nZone3= Load 0\nZone3.Hx= 30 50\n");
    const std::string marking = "Marking: Hx: -40.0 40.0 Hz: -10.0 10.0";
    // At Hz 5 the way passes above Holder, whose top is 0, so the straight line is free. At Hz -5
    // it would cross Holder between Hx -5 and 5, and two intermediate stops lead round it. The
    // last row starts inside Holder, so no way is found. 45 lies in the range but outside Marking,
    // hence check 0 there.
    const struct {
        double fromX, fromZ, toX, toZ;
        int check;
        bool segment;
        int path;  // -1: none found
        std::vector<std::string> zonesAtTo;
    } cases[] = {
        {-20, 5, 20, 5, 1, true, 0, {marking}},
        {-20, -5, 20, -5, 1, false, 2, {marking}},
        {-20, 5, 45, 5, 0, true, 0, {"Load: Hx: 30.0 50.0"}},
        {-20, 5, 60, 5, 0, true, 0, {}},
        {0, -10, 20, -5, 1, false, -1, {marking}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toX);
        SCOPED_TRACE(c.fromZ);
        const ENGINE_ITEM from[] = {{7, c.fromX}, {9, c.fromZ}};
        const ENGINE_ITEM to[] = {{7, c.toX}, {9, c.toZ}};
        EXPECT_EQ(CheckMotorTargets(from, 2, to, 2), c.check);
        EXPECT_EQ(EngineCheckSegment(from, 2, to, 2), c.segment);
        PtrArray path;
        EXPECT_EQ(EngineFindPath(path, from, 2, to, 2), c.path >= 0);
        EXPECT_EQ(path.getCount(), std::max(c.path, 0));
        // Each leg of the way is allowed.
        std::vector<ENGINE_ITEM> last(from, from + 2);
        // A path of n stops has n + 1 legs, so the loop runs one past the last stop and then uses
        // the target itself.
        for (int i = 0; i <= path.getCount(); ++i) {
            const auto* leg = i < path.getCount() ? static_cast<MotorTargetList*>(path.get(i)) : nullptr;
            std::vector<ENGINE_ITEM> next = leg ? std::vector<ENGINE_ITEM>(leg->data(), leg->data() + leg->count())
                                                : std::vector<ENGINE_ITEM>(to, to + 2);
            // With no stops the segment check above has already covered the single leg, and with
            // no path found there is no leg that would have to be allowed.
            if (c.path > 0) {
                EXPECT_TRUE(EngineCheckSegment(last.data(), static_cast<int>(last.size()), next.data(),
                                               static_cast<int>(next.size())))
                    << "leg " << i;
            }
            last = next;
        }
        // The path's lists belong to the caller and are freed here, after the loop has copied the
        // positions it needs.
        FreeMotorTargetLists(path);
        std::vector<std::string> texts;
        DescribeEngineZones(texts, to, 2);
        EXPECT_EQ(texts, c.zonesAtTo);
    }

    // The motors are deliberately out of order with an absent one between them, to show that
    // results follow the order of the items. An absent motor is merely marked as not present; the
    // number of steps is the width divided by the step, 100 / 0.001 = 100000 for motor 7.
    const ENGINE_ITEM items[] = {{7, 0}, {3, 0}, {1, 1.234}};
    int present[3] = {};
    double low[3], high[3], steps[3];
    ASSERT_TRUE(EngineGetRanges(items, 3, present, low, high, steps));
    EXPECT_EQ(present[0], 1);
    EXPECT_EQ(present[1], 0);
    EXPECT_EQ(low[0], -50);
    EXPECT_EQ(high[0], 50);
    EXPECT_EQ(steps[0], 100000);
    double rounded[3] = {};
    // The absent motor makes the call return false, yet the entries around it are still converted:
    // 1.234 becomes 1.23.
    EXPECT_FALSE(EngineConvertPositions(items, 3, rounded)) << "no motor 3";
    EXPECT_NEAR(rounded[2], 1.23, 1e-12);
    // Rounds and clamps in place: 250.004 is held at Rx's upper limit of 200, and -30 at Hz's
    // lower limit of -20.
    ENGINE_ITEM clamp[] = {{1, 250.004}, {9, -30}};
    ASSERT_TRUE(EngineRoundPositions(clamp, 2));
    EXPECT_EQ(clamp[0].position, 200);
    EXPECT_EQ(clamp[1].position, -20);
}

// The section's state and zone blocks: a named table moves, sets and
// waits on the engine clock; its zone is the device's.
TEST_F(EngineDevice, TheSectionsStateTablesRunTheirStepsAndItsZonesAreTheDevices)
{
    loadEngine("TimeScale= 100\nSpeed= 90\nOutputs= 1 6\n",
               "Table: Hx\nBeginData\nConverter= 0 0.001 0\nWorkArea= -50 50\nEndData\n"
               "Table: Rx\nBeginData\nConverter= 0 0.01 0\nEndData\n"
               "State: \"Init Hx\"\n Set 6 257\n Move Hx 45 Rx 90\n Wait 1\n Set 6 1\nEnd\n"
               "Zone: \"Marking area\" 1\n Hx -40 40\nEnd\n");
    ASSERT_TRUE(GetEngineSystem()->motorExists(7));
    EXPECT_FALSE(GetEngineSystem()->motorExists(9)) << "a motor exists with its converter";
    // Both motors move together, so with a start at 0 the step lasts as long as Rx, 90 degrees in
    // one engine second, while Hx needs half of that. With the wait this makes 2 engine seconds or
    // 20 ms, and 15 leaves slack.
    const auto begin = std::chrono::steady_clock::now();
    Calls calls;
    ASSERT_TRUE(EngineRunState("Init Hx", true, &Started, &Finished, &calls));
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(15))
        << "one second of moving and one of waiting, at 100 times";
    EXPECT_EQ(calls.started, 1);
    EXPECT_EQ(calls.finished, 1);
    EXPECT_DOUBLE_EQ(at(7), 45);
    EXPECT_DOUBLE_EQ(at(1), 90);
    int value = 0, gates = 0;
    ASSERT_TRUE(EngineGetValue(6, &value));
    EXPECT_EQ(value, 1);
    ASSERT_TRUE(EngineGetValue(kGateCount, &gates));
    EXPECT_EQ(gates, 1) << "the gate was open once, along the move";

    // Without waiting the finish comes from the table's thread.
    MOTION_WAIT wait;
    wait.arm();
    ASSERT_TRUE(EngineRunState("Init Hx", false, nullptr, &MOTION_WAIT::Finished, &wait));
    EXPECT_TRUE(wait.wait(5000));
    EXPECT_FALSE(EngineRunState("Init Hz", true, nullptr, nullptr, nullptr));

    const ENGINE_ITEM inside = {7, 10}, outside = {7, 45};
    std::vector<std::string> texts;
    DescribeEngineZones(texts, &inside, 1);
    EXPECT_EQ(texts, (std::vector<std::string>{"Marking area: Hx: -40.0 40.0"}));
    // 45 is within the work area of -50 to 50 but past the zone's edge at 40, so it is the zone
    // that refuses it.
    EXPECT_EQ(CheckMotorTargets(&inside, 1, &outside, 1), 0) << "outside the working zone";

    // A broken block leaves the device as it was.
    loadEngine("Speed= 1\n", "State: Broken\n Move Hx\nEnd\n");
    EXPECT_TRUE(EngineRunState("Init Hx", true, nullptr, nullptr, nullptr));
}

// Complete and finish have separate counters, unlike in Calls, because a task that is taken over
// gets one without the other.
struct TaskCalls {
    std::atomic<int> started{0}, completed{0}, finished{0};
};
void TaskStarted(void* c) { ++static_cast<TaskCalls*>(c)->started; }
void TaskCompleted(void* c) { ++static_cast<TaskCalls*>(c)->completed; }
void TaskFinished(void* c) { ++static_cast<TaskCalls*>(c)->finished; }
// Returns quietly when five seconds have passed. The caller must check the count itself to notice
// a finish that did not come.
void AwaitFinished(const TaskCalls& calls, int count)
{
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         calls.finished < count && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Motor tasks: complete only when the motors reached their targets, finish
// always; a later move takes over; programs post their lists.
TEST_F(EngineDevice, MotorTasksCompleteAtTheirTargetsAndFinishAlways)
{
    loadEngine("TimeScale= 100\nSpeed= 90\nRx.Converter= 0 0.01 0\nHx.Converter= 0 0.001 0\n");
    const ENGINE_ITEM home = {1, 0};
    ASSERT_TRUE(EngineMove(&home, 1, true, nullptr, nullptr, nullptr));
    TaskCalls calls;
    const ENGINE_ITEM quarter[] = {{1, 90}, {7, 0.5}};
    // Without the self-delete mode the task stays the test's own. It is deleted further down,
    // after its finish has been seen.
    MOTOR_TASK* task = MakeMotorTask(quarter, 2, &TaskStarted, &TaskCompleted, &TaskFinished, &calls, 0);
    ASSERT_NE(task, nullptr);
    ASSERT_TRUE(PostMotorTask(task));
    EXPECT_EQ(calls.started, 1);
    EXPECT_FALSE(PostMotorTask(task)) << "posted once";
    AwaitFinished(calls, 1);
    // AwaitFinished waits for the finish alone, so this check also requires complete to be called
    // before finish.
    EXPECT_EQ(calls.completed, 1);
    EXPECT_EQ(calls.finished, 1);
    EXPECT_DOUBLE_EQ(at(1), 90);
    delete task;

    // Nine engine seconds, taken over by a move back: finished, not complete.
    TaskCalls over;
    const ENGINE_ITEM far = {1, 990};
    // The pointer is not kept, as the task deletes itself. From 90 to 990 is 900 degrees, or 100
    // ms at this speed, so the move home arrives while it is still under way.
    ASSERT_TRUE(
        PostMotorTask(MakeMotorTask(&far, 1, nullptr, &TaskCompleted, &TaskFinished, &over, MOTOR_TASK_SELF_DELETE)));
    ASSERT_TRUE(EngineMove(&home, 1, true, nullptr, nullptr, nullptr));
    AwaitFinished(over, 1);
    EXPECT_EQ(over.finished, 1);
    EXPECT_EQ(over.completed, 0);

    MotorTargetHolder program(0);
    program.list().add(1, 45);
    TaskCalls programmed;
    ASSERT_TRUE(PostProgramMotorTask(&program, &TaskStarted, &TaskCompleted, &TaskFinished, &programmed));
    AwaitFinished(programmed, 1);
    EXPECT_EQ(programmed.started, 1);
    EXPECT_EQ(programmed.completed, 1);
    EXPECT_DOUBLE_EQ(at(1), 45);

    const ENGINE_ITEM missing = {3, 1};
    TaskCalls refused;
    // A post without a program is refused but still calls finish. A task refused for an absent
    // motor calls nothing back and remains the caller's to delete, so finished ends at 1.
    EXPECT_FALSE(PostProgramMotorTask(nullptr, &TaskStarted, &TaskCompleted, &TaskFinished, &refused));
    MOTOR_TASK* none = MakeMotorTask(&missing, 1, &TaskStarted, nullptr, &TaskFinished, &refused, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(PostMotorTask(none)) << "no motor 3";
    delete none;
    EXPECT_EQ(refused.finished, 1) << "only the program-less post called back";
    // An initialising task is made like a moving one; its runs are the station's tests.
    MOTOR_TASK* initialising = MakeMotorTask(&home, 1, nullptr, nullptr, nullptr, nullptr, MOTOR_TASK_INITIALISE);
    ASSERT_NE(initialising, nullptr);
    EXPECT_EQ(initialising->mode(), MOTOR_TASK_INITIALISE);
    delete initialising;
}

// A tracked move: listeners hear the motor along the way, tracking ends
// with the completion. Speeds snap to whole steps per second; the wait
// time is the move's rest and the settling.
TEST_F(EngineDevice, TrackedMovesSnappedSpeedsAndWaitTimes)
{
    loadEngine("TimeScale= 100\nSpeed= 90\nRx.Converter= 0 0.01 0\nRx.Settle= 0.5\nHx.Converter= 0 0.001 0\n");
    const ENGINE_ITEM home = {1, 0};
    ASSERT_TRUE(EngineMove(&home, 1, true, nullptr, nullptr, nullptr));
    std::atomic<int> heard{0};
    auto listener = [](void* count, int, int) { ++*static_cast<std::atomic<int>*>(count); };
    EngineAddListener(listener, &heard);
    TaskCalls calls;
    const ENGINE_ITEM far = {1, 720};  // eight engine seconds, 80 ms
    ASSERT_TRUE(EngineMoveTracked(&far, 1, &TaskFinished, &calls));
    int tracking = 0;
    ASSERT_TRUE(EngineGetValue(ENGINE_VALUE_TRACKING, &tracking));
    EXPECT_EQ(tracking, 1);
    double wait = 0;
    // The second argument decides whether settling is included. Once the motor has arrived, the
    // same target gives 0 with false and Rx's 0.5 with true.
    ASSERT_TRUE(EngineMotorWaitTime(&wait, false, &far, 1));
    EXPECT_GT(wait, 1);
    EXPECT_LE(wait, 8);
    AwaitFinished(calls, 1);
    EXPECT_EQ(calls.finished, 1);
    EXPECT_GE(heard, 4) << "the overlays follow the move";
    ASSERT_TRUE(EngineGetValue(ENGINE_VALUE_TRACKING, &tracking));
    EXPECT_EQ(tracking, 0);
    EngineRemoveListener(listener, &heard);
    EXPECT_DOUBLE_EQ(at(1), 720);
    ASSERT_TRUE(EngineMotorWaitTime(&wait, false, &far, 1));
    EXPECT_EQ(wait, 0);
    ASSERT_TRUE(EngineMotorWaitTime(&wait, true, &far, 1));
    EXPECT_EQ(wait, 0.5);
    const ENGINE_ITEM none = {3, 0};
    EXPECT_FALSE(EngineMotorWaitTime(&wait, true, &none, 1));

    MotorTargetList speeds;
    // A speed is rounded to whole steps a second: 1234.56 becomes 1235 steps or 12.35, and 2000.49
    // steps become 2000 or 2.0. A tenth of a step is raised to one instead of rounding to a
    // standstill. Motor 1 may appear twice, since entries are handled separately.
    speeds.add(1, 12.3456);  // 1234.56 steps a second
    speeds.add(1, 0.001);
    speeds.add(7, 2.00049);
    ASSERT_TRUE(EngineSnapSpeeds(speeds));
    EXPECT_NEAR(speeds.data()[0].position, 12.35, 1e-12);
    EXPECT_NEAR(speeds.data()[1].position, 0.01, 1e-12) << "one step a second at least";
    EXPECT_NEAR(speeds.data()[2].position, 2.0, 1e-12);
    speeds.add(16, 1);
    EXPECT_FALSE(EngineSnapSpeeds(speeds));
}

// A wake-up asked on a worker runs on the main thread.
TEST_F(EngineDevice, AWakeUpFromAWorkerRunsOnTheMainThread)
{
    // A bare engine whose wakeUp notes the thread it ran on; the other overrides are there because
    // the interface asks for them.
    struct Device : ENGINE_SYSTEM {
        bool motorExists(int) override { return false; }
        bool atPowerOffPosition(int) override { return true; }
        void runPowerOffTable(void (*)(void*), void*) override {}
        void exerciseMotors(int) override {}
        void setSaveModeTime() override {}
        void wakeUp() override { (IsMainThread() ? onMain : elsewhere)++; }
        std::atomic<int> onMain{0}, elsewhere{0};
    } device;
    SetEngineSystem(&device);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        EngineWakeUp();
        done = true;
    });
    // The worker's EngineWakeUp returns after this thread has run the marshalled call, so joining
    // first would block both threads.
    while (!done)
        RunMarshalledCall();
    worker.join();
    EngineWakeUp();
    EXPECT_EQ(device.onMain, 2);
    EXPECT_EQ(device.elsewhere, 0);
    // The device is a local object, so it must be uninstalled before it is destroyed at the end of
    // the test.
    SetEngineSystem(nullptr);
}

// A given engine serves the functions without being the installed one.
TEST_F(EngineDevice, AGivenEngineStandsForTheInstalledOne)
{
    loadEngine("TimeScale= 100\nSpeed= 90\nRx.Converter= 0 0.01 0\nRx.WorkArea= -1000 1000\n");
    ENGINE_SYSTEM* engine = GetEngineSystem();
    // Uninstalling does not destroy the engine; the pointer taken before stays usable for the
    // calls below, which pass it explicitly.
    SetEngineSystem(nullptr);
    const ENGINE_ITEM to = {1, 12.345};
    ASSERT_TRUE(EngineMove(&to, 1, true, nullptr, nullptr, nullptr, engine));
    double p = 0;
    ASSERT_TRUE(EngineGetPosition(1, &p, engine));
    EXPECT_DOUBLE_EQ(p, 12.35);
    EXPECT_FALSE(EngineGetPosition(1, &p)) << "none installed";
    TaskCalls calls;
    const ENGINE_ITEM back = {1, 0};
    MOTOR_TASK* task = MakeMotorTask(&back, 1, nullptr, &TaskCompleted, &TaskFinished, &calls, 32, engine);
    ASSERT_NE(task, nullptr);
    ASSERT_TRUE(PostMotorTask(task));
    AwaitFinished(calls, 1);
    EXPECT_EQ(calls.completed, 1);
    EXPECT_EQ(EngineMotor1Factor(engine), 100);
    EXPECT_EQ(EngineClockMs(1, engine), 10u);
    double wait = -1;
    EXPECT_TRUE(EngineMotorWaitTime(&wait, false, &back, 1, engine));
    EXPECT_EQ(CheckMotorTargets(&to, 1, &back, 1, engine), 1);
    // Installed again so that the fixture's TearDown finds the same state as after other tests.
    SetEngineSystem(engine);
}

// The drawing flag, the restriction list and the checks the device asks
// its listeners for.
TEST_F(EngineDevice, RestrictionsTheDrawingFlagAndCheckRequests)
{
    loadEngine("Outputs= 6 12\nRestriction1= Holder \"too\" low\nRestriction2= Door open\n");
    EXPECT_EQ(EngineRestrictionTexts(), (std::vector<std::string>{"Holder \"too\" low", "Door open"}));
    ENGINE_RESTRICTION one[1];
    // The first number is the room in the array and the second comes back as the total. A caller
    // can therefore see from count 2 against room for 1 that its array was too small. A negative
    // room is refused.
    ENGINE_RESTRICTION_LIST list = {1, 0, one};
    ASSERT_EQ(GetEngineSystem()->getData(ENGINE_DATA_RESTRICTIONS, &list, static_cast<int>(sizeof list)), 0);
    EXPECT_EQ(list.count, 2) << "all it has, one filled in";
    EXPECT_STREQ(one[0].text, "Holder \"too\" low");
    list = {-1, 0, nullptr};
    EXPECT_NE(GetEngineSystem()->getData(ENGINE_DATA_RESTRICTIONS, &list, static_cast<int>(sizeof list)), 0);

    ASSERT_TRUE(EngineSetDrawing(true));
    int drawing = 0;
    ASSERT_EQ(GetEngineSystem()->getData(ENGINE_DATA_DRAWING, &drawing, static_cast<int>(sizeof drawing)), 0);
    EXPECT_EQ(drawing, 1);
    ASSERT_TRUE(EngineSetDrawing(false));

    static std::vector<int> heard;
    heard.clear();
    auto listener = [](void*, int code, int kind) {
        // Ordinary change notices are left out, so the list holds the check requests alone, in the
        // order they came.
        if (kind == ENGINE_NOTIFY_KIND && code != ENGINE_NOTIFY_CHANGED && code != OUTPUT_VALUES_CHANGED_ID)
            heard.push_back(code);
    };
    EngineAddListener(listener, nullptr);
    ENGINE_ENCODER_RECORD deviation = {20, 1, 0, 2.5};
    ASSERT_EQ(GetEngineSystem()->setData(kInjectDeviation, &deviation, 20), 0);
    // The first setting changes the door and asks for the cover check; the second repeats the
    // value and asks for nothing. Output 6 changes as well, but it is not a door and adds no
    // request.
    ASSERT_TRUE(EngineSetValue(12, 1));
    ASSERT_TRUE(EngineSetValue(12, 1));
    ASSERT_TRUE(EngineSetValue(6, 257));
    EngineRemoveListener(listener, nullptr);
    EXPECT_EQ(heard, (std::vector<int>{ENGINE_NOTIFY_ENCODER_CHECK, ENGINE_NOTIFY_COVER_CHECK}))
        << "the door changed once";
    // Loading a section without restrictions replaces the earlier list instead of adding to it.
    loadEngine("");
    EXPECT_TRUE(EngineRestrictionTexts().empty());
}

}  // namespace engine_device_test
