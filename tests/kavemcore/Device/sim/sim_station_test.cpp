// The simulated station's motor drivers (reference searches and their
// reports, phases, encoders, motor parameters), its lights and inputs, the
// camera's values, listeners and trigger, and the engine clock it runs.
#include "SimStationFixture.h"
#include "SanitizerSlowdown.h"

#include "Device/MotorDriver.h"
#include "Device/MotorSystem.h"
#include "Device/PanelKinds.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PHOTO/PhotoDriver.h"
#include "Photo/PhotoContours.h"
#include "Photo/PhotoImage.h"
#include "Photo/ZoomStates.h"
#include "glue_vc/Clock.h"
#include "mainlib/SystemServices.h"
#include "sysdeck/Sync.h"

#include "../../optimise/TerminalCapture.h"
#include "../../../common/PrintCapture.h"

#include "glue_vc/Print.h"
#include "mainlib/Console.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace sim_station_test {

using sim_station::SimStationTest;

// The reports the engine tells, read as its listeners read them.
struct Reports {
    // Guards both vectors: Listen appends under it, and count() and heard() read under it, so a
    // report may arrive on another thread than the test's.
    std::mutex mutex;
    std::vector<MOTOR_INIT_RECORD> records;
    std::vector<int> codes;

    // Static, with the object passed as self, so that it fits the engine's plain function pointer.
    // Each call leaves its code; a record is added when the code is the init report's, kind is 2
    // and the read succeeds, so records may be shorter than codes.
    static void Listen(void* self, int code, int kind)
    {
        auto* r = static_cast<Reports*>(self);
        MOTOR_INIT_RECORD record{};
        // The caller states the size before the read, and it decides how much is filled: 28 takes
        // in secondPhase, while the 20 used further down stops before phase.
        record.size = 28;
        const bool read = code == MOTOR_INIT_REPORT_ID && kind == 2 && EngineGetMotorInitRecord(&record);
        std::lock_guard<std::mutex> lock(r->mutex);
        r->codes.push_back(code);
        if (read)
            r->records.push_back(record);
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return records.size();
    }
    bool heard(int code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
};

// Ties the engine to two members of the fixture: reports_ hears what the engine tells and
// finished_ counts finished tasks. The engine gets plain pointers to both, so they must outlive
// the listener and the posted tasks.
class SimStation : public SimStationTest {
protected:
    void SetUp() override
    {
        SimStationTest::SetUp();
        finished_ = 0;
    }
    void TearDown() override
    {
        // The engine must let go of &reports_ before the fixture is destroyed. This also runs for
        // tests that never listened or have removed the listener themselves.
        EngineRemoveListener(&Reports::Listen, &reports_);
        SimStationTest::TearDown();
    }
    void listen() { EngineAddListener(&Reports::Listen, &reports_); }
    // Initialises the motor through a self-deleting motor task of mode 33.
    void initialise(int motor)
    {
        const ENGINE_ITEM item{motor, 0};
        // The count is compared with its earlier value, not with a fixed number, so calls can
        // follow one another: the fourth waits for 3 to become 4.
        const int before = finished_.load();
        // With MOTOR_TASK_SELF_DELETE the task frees itself, so the pointer must not be used once
        // it is posted.
        MOTOR_TASK* task = MakeMotorTask(&item, 1, nullptr, nullptr, &Finished, &finished_,
                                         MOTOR_TASK_INITIALISE | MOTOR_TASK_SELF_DELETE);
        ASSERT_NE(task, nullptr);
        ASSERT_TRUE(PostMotorTask(task));
        // Waits until Finished has run; the tests read the report straight after. A failed ASSERT
        // leaves just this helper, and the calling test goes on.
        ASSERT_TRUE(pumpUntil([&] { return finished_.load() > before; }));
    }
    static void Finished(void* counter) { ++*static_cast<std::atomic<int>*>(counter); }
    int channel(int motor)
    {
        int ch = -1;
        EXPECT_TRUE(EngineMotorIndex(&ch, nullptr, motor));
        return ch;
    }

    Reports reports_;
    std::atomic<int> finished_{0};
};

TEST_F(SimStation, MotorSevenInitialisedWithMode33ReportsItsSearch)
{
    std::vector<MOTOR_INIT_RECORD> runs[2];
    // Both passes load the same text, seed included, so the second must repeat the first search by
    // search.
    for (auto& run : runs) {
        station("Seed= 5\nHx.Converter= 0 0.001 0\nHx.InitStep= 1000\nHx.InitJitter= 3\nHx.InitDistance= 200");
        listen();
        for (int i = 0; i < 4; ++i)
            initialise(7);
        EngineRemoveListener(&Reports::Listen, &reports_);
        std::lock_guard<std::mutex> lock(reports_.mutex);
        run = reports_.records;
        reports_.records.clear();
    }
    ASSERT_EQ(runs[0].size(), 4u);
    for (size_t i = 0; i < runs[0].size(); ++i) {
        const MOTOR_INIT_RECORD& r = runs[0][i];
        EXPECT_EQ(r.size, 28u);
        EXPECT_EQ(r.motor, 7u);
        EXPECT_EQ(r.flags, MOTOR_INIT_DONE);
        // InitStep 1000 with InitJitter 3 allows 997 to 1003. The phases are what is left of the
        // steps in a cycle of 32: 1002 steps give 1002 % 32 = 10, and 200 further on 1202 % 32 =
        // 18.
        EXPECT_GE(r.steps, 997);
        EXPECT_LE(r.steps, 1003);
        EXPECT_EQ(r.distance, 200);
        EXPECT_EQ(r.phase, r.steps % 32);
        EXPECT_EQ(r.secondPhase, (r.steps + 200) % 32);
        // The same seed gives the same searches.
        EXPECT_EQ(r.steps, runs[1][i].steps);
    }
    // A 20-byte read gives the first five fields.
    MOTOR_INIT_RECORD shortRecord{};
    shortRecord.size = 20;
    ASSERT_TRUE(EngineGetMotorInitRecord(&shortRecord));
    EXPECT_EQ(shortRecord.size, 20u);
    EXPECT_EQ(shortRecord.phase, 0);
    // The engine still holds the last search of the second pass, which the seed makes equal to the
    // last of the first.
    EXPECT_EQ(shortRecord.steps, runs[0].back().steps);
}

TEST_F(SimStation, AnEncoderMotorIsInitialisedByItsEncoderAndCountsItsSteps)
{
    // Four counts a step, the turn wrapping after the first steps.
    station("Rx.Converter= 0 0.01 0\nRx.Speed= 1000\nRx.Encoder= 143900 144000");
    listen();
    initialise(1);
    ASSERT_EQ(reports_.count(), 1u);
    const MOTOR_INIT_RECORD r = reports_.records[0];
    EXPECT_EQ(r.flags, MOTOR_INIT_DONE | MOTOR_INIT_BY_ENCODER);
    // After a search by encoder the steps field holds the encoder's count, here the configured
    // 143900 give or take one.
    EXPECT_NEAR(r.steps, 143900, 1);
    const int ch = channel(1);
    const double perStep = 4;
    // From about 143900 the first 100 steps add 400 counts and pass the end of the turn; the -300
    // steps take 1200 off and pass it backwards.
    for (int steps : {100, 100, -300}) {
        const int before = DriverEncoder(ch);
        ASSERT_TRUE(DriverStep(ch, steps, true));
        // Differences taken round the turn.
        const int after = DriverEncoder(ch);
        EXPECT_GE(after, 0);
        EXPECT_LT(after, 144000);
        // The remainder keeps the sign of the difference, so half a turn decides the way round:
        // from 143900 to 300 gives -143600, below -72000, and adding 144000 makes it 400, which is
        // 100 steps.
        int moved = (after - before) % 144000;
        if (moved > 72000)
            moved -= 144000;
        if (moved < -72000)
            moved += 144000;
        EXPECT_NEAR(moved, steps * perStep, 1.0) << steps;
    }
}

TEST_F(SimStation, AWrittenPhaseShiftsTheNextPhases)
{
    station("Hx.Converter= 0 0.001 0\nHx.Phases= 3 9 30");
    listen();
    const int ch = channel(7);
    MOTOR_DRIVER_PARAMS params{};
    params.size = sizeof params;
    ASSERT_TRUE(DriverGetParams(ch, &params));
    EXPECT_EQ(params.mask & MOTOR_PARAM_PERIOD, MOTOR_PARAM_PERIOD);
    EXPECT_EQ(params.period, 32);
    for (int i = 0; i < 3; ++i)
        initialise(7);
    MOTOR_DRIVER_PARAMS set{};
    set.size = sizeof set;
    set.mask = MOTOR_PARAM_PHASE_FLAG | MOTOR_PARAM_PHASE;
    set.phaseFlag = 1;
    set.phase = 16;
    ASSERT_TRUE(DriverSetParams(ch, set));
    for (int i = 0; i < 3; ++i)
        initialise(7);
    ASSERT_EQ(reports_.count(), 6u);
    // The configured phases come round again after three searches, now with 16 added within the
    // period of 32: 3 + 16 = 19, 9 + 16 = 25 and 30 + 16 = 46, which wraps to 14.
    const int expected[6] = {3, 9, 30, 19, 25, 14};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(reports_.records[static_cast<size_t>(i)].phase, expected[i]) << i;
    // The step position in the phase cycle carries the shift too.
    int at = -1;
    ASSERT_TRUE(DriverCurrentPosition(&at, ch));
    EXPECT_EQ(at, 16);
    // A period below 4 is refused.
    set.mask = MOTOR_PARAM_PERIOD;
    set.period = 2;
    EXPECT_FALSE(DriverSetParams(ch, set));
}

TEST_F(SimStation, ARefusingChannelAnswersNothing)
{
    station("Hy.Converter= 0 0.001 0\nHy.Refuse= 1\nHy.Encoder= 0 1000");
    listen();
    const int ch = channel(8);
    MOTOR_DRIVER_PARAMS params{};
    params.size = sizeof params;
    int at = 0;
    EXPECT_FALSE(DriverStep(ch, 10, true));
    EXPECT_EQ(DriverEncoder(ch), 0);
    EXPECT_FALSE(DriverCurrentPosition(&at, ch));
    EXPECT_FALSE(DriverGetParams(ch, &params));
    // Even refused, the task reaches its finish callback and a report is told; its flags of 0,
    // without MOTOR_INIT_DONE, are what tells of the failure.
    initialise(8);
    ASSERT_EQ(reports_.count(), 1u);
    EXPECT_EQ(reports_.records[0].flags, 0u);
    // No motor, no channel; no engine, no driver.
    EXPECT_FALSE(EngineMotorIndex(&at, nullptr, 7));
    EngineRemoveListener(&Reports::Listen, &reports_);
    SetEngineSystem(nullptr);
    EXPECT_EQ(EngineDriver(), nullptr);
    EXPECT_FALSE(DriverStep(ch, 10, false));
}

TEST_F(SimStation, WithoutTheStationThereIsNoEngineAndNoCamera)
{
    EXPECT_EQ(GetPhotoDevice(), nullptr);
    EXPECT_EQ(AcquireEngineSystem(), nullptr);
    EXPECT_EQ(MakeMotorTask(nullptr, 0, nullptr, nullptr, nullptr, nullptr, 33), nullptr);
}

TEST_F(SimStation, AnRxMoveTakesItsEngineTimeAtAHundredfoldSpeed)
{
    station("Rx.Converter= 0 0.01 0\nRx.Speed= 30");
    // A hundredfold in a release build (a sanitizer build's fixture slows it).
    EXPECT_NEAR(GetClockScale(), 100 / test_support::kSanitizerSlowdown, 1e-3);
    // From 0, wherever an earlier test left the holder.
    const ENGINE_ITEM home{1, 0};
    ASSERT_TRUE(EngineMove(&home, 1, true, nullptr, nullptr, nullptr));
    // From 0 to 90 at speed 30 takes 3 engine seconds, which the hundredfold clock runs in about
    // 30 ms. The lower bound of 2.97 is 1 % below that; the upper bound of 6 allows some 30 ms to
    // be lost.
    const ENGINE_ITEM target{1, 90};
    const double engineStart = GetMicroseconds();
    const auto realStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(EngineMove(&target, 1, true, nullptr, nullptr, nullptr));
    const double engine = (GetMicroseconds() - engineStart) / 1e6;
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
    // Bounds leave room for a loaded machine: every real millisecond the
    // scheduler loses is a tenth of an engine second.
    EXPECT_GE(engine, 2.97);
    EXPECT_LT(engine, 6.0);
    EXPECT_LT(real, 1.0);
    // Sleeps and timed waits follow the engine clock; the clock goes on
    // where it stood.
    const double before = GetMicroseconds();
    SleepMs(1000);
    EXPECT_GE(GetMicroseconds() - before, 1e6);
    // Nothing signals this event, so Lock(2000) runs into its timeout and returns 0. On the
    // hundredfold clock that is about 20 ms; two real seconds would break the bound of 1.0.
    Notification never(0, 1, nullptr);
    SingleLock wait(&never, 0);
    const auto waitStart = std::chrono::steady_clock::now();
    EXPECT_EQ(wait.Lock(2000), 0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - waitStart).count(), 1.0);
    // Without the engine the clock falls back to scale 1 but must not jump back: the time already
    // gained at the higher speed stays.
    SetEngineSystem(nullptr);
    EXPECT_EQ(GetClockScale(), 1);
    EXPECT_GE(GetMicroseconds(), before + 1e6);
}

// The console's MoveMotor takes the named axes to their positions and says
// where they came; MoveMotorX moves by whole driver steps and waits; each
// wrong line says why and moves nothing.
TEST_F(SimStation, MoveMotorCommandsMoveTheNamedAxesAndSayWhyNot)
{
    station("Rx.Converter= 0 0.01 0\nRx.WorkArea= -1000 1000\nOx.Converter= 0 0.001 0\nOx.WorkArea= -10 10");
    // Both printers write to one capture, so error lines and normal ones are looked for in the
    // same text. The printers are global, so the test resets both at its end.
    SetPrintFunction(&vt_test::CapturePrint);
    SetErrorPrintFunction(&vt_test::CapturePrint);
    vt_test::CapturedPrint().clear();
    RunCommandLine("MoveMotor rx 10 Ox 1.5", 0);
    // The positions may be reported after the command has returned, so the test pumps until the Ox
    // line comes. The text of MoveMotorX, which waits, is compared straight after its call.
    ASSERT_TRUE(pumpUntil([] { return vt_test::CapturedPrint().find("Motor Ox is at") != std::string::npos; }))
        << vt_test::CapturedPrint();
    double rx = 0, ox = 0;
    ASSERT_TRUE(EngineGetPosition(1, &rx));
    ASSERT_TRUE(EngineGetPosition(4, &ox));
    // Within a step of each.
    EXPECT_NEAR(rx, 10, 0.01);
    EXPECT_NEAR(ox, 1.5, 0.001);
    EXPECT_NE(vt_test::CapturedPrint().find("Motor Rx is at 10.0000.\n"), std::string::npos)
        << vt_test::CapturedPrint();

    vt_test::CapturedPrint().clear();
    RunCommandLine("MoveMotorX Rx -500", 0);
    EXPECT_EQ(vt_test::CapturedPrint(), "Motor Rx was moved on -500 steps.\n");
    ASSERT_TRUE(EngineGetPosition(1, &rx));
    EXPECT_NEAR(rx, 5, 0.01);

    const struct {
        const char* line;
        const char* said;
    } wrong[] = {
        {"MoveMotor Rx", "MoveMotor: each axis needs its value.\n"},
        {"MoveMotor Qx 3", "MoveMotor: no motor axis 'Qx'.\n"},
        {"MoveMotor Rx ten", "MoveMotor: 'ten' is no value for Rx.\n"},
        {"MoveMotorX Rx 2.5", "MoveMotorX: Rx moves by whole steps, not 2.5.\n"},
    };
    for (const auto& w : wrong) {
        vt_test::CapturedPrint().clear();
        RunCommandLine(w.line, 0);
        EXPECT_EQ(vt_test::CapturedPrint(), w.said) << w.line;
    }
    ASSERT_TRUE(EngineGetPosition(1, &rx));
    EXPECT_NEAR(rx, 5, 0.01);

    SetEngineSystem(nullptr);
    vt_test::CapturedPrint().clear();
    RunCommandLine("MoveMotor Rx 1", 0);
    RunCommandLine("MoveMotorX Rx 1", 0);
    EXPECT_EQ(vt_test::CapturedPrint(), "No engine to move the motors.\nNo engine to move the motors.\n");
    SetPrintFunction(nullptr);
    SetErrorPrintFunction(nullptr);
}

// An intensive motor test says what it starts, that it stops and how many
// rounds it ran.
TEST_F(SimStation, TheIntensiveMotorTestSaysItsStartItsStopAndItsRounds)
{
    station("Rx.Converter= 0 0.01 0\nRx.WorkArea= -1000 1000\nRy.Converter= 0 0.01 0\nRy.WorkArea= -90 90");
    polytest::TerminalCapture terminal;
    StartStopIntensiveMotorTest(0x1 | 0x2 | 0x400);
    EXPECT_TRUE(IsIntensiveMotorTestRunning());
    StartStopIntensiveMotorTest(0);
    ASSERT_TRUE(pumpUntil([&] {
        return !IsIntensiveMotorTestRunning() && terminal.received.find("ended after") != std::string::npos;
    })) << terminal.received;
    EXPECT_NE(terminal.received.find("The intensive motor test (Rx+Ry, initialising) starts.\n"), std::string::npos)
        << terminal.received;
    EXPECT_NE(terminal.received.find("The intensive motor test stops.\n"), std::string::npos) << terminal.received;
}

// A move of the stalled motor never reaches its target, but its task is
// finished (and, self-deleting, gone) once a later move takes over or the
// station is loaded again.
TEST_F(SimStation, AStalledMoveIsFinishedByTheNextMoveAndByAReload)
{
    station("Rx.Converter= 0 0.01 0\nRx.Speed= 30\nStall= 1");
    const auto post = [&](double degrees) {
        const ENGINE_ITEM target{1, degrees};
        MOTOR_TASK* task = MakeMotorTask(&target, 1, nullptr, nullptr, &Finished, &finished_, MOTOR_TASK_SELF_DELETE);
        ASSERT_NE(task, nullptr);
        ASSERT_TRUE(PostMotorTask(task));
    };
    post(90);
    // Real time, not engine time: unstalled, 90 degrees at speed 30 would take 3 engine seconds,
    // about 30 ms at the hundredfold clock, so a count still 0 after 50 ms shows the stall.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(finished_.load(), 0) << "stalled";
    // The second move ends the first, raising the count to 1, and stalls in its turn; the reload
    // then ends it and raises the count to 2.
    post(45);
    ASSERT_TRUE(pumpUntil([&] { return finished_.load() == 1; })) << "taken over";
    station("Rx.Converter= 0 0.01 0\nRx.Speed= 30");
    ASSERT_TRUE(pumpUntil([&] { return finished_.load() == 2; })) << "reloaded";
    // The holder back where the other tests find it.
    const ENGINE_ITEM home{1, 0};
    EXPECT_TRUE(EngineMove(&home, 1, true, nullptr, nullptr, nullptr));
}

TEST_F(SimStation, InputsFollowMotorFiveAndTheCurrent)
{
    station("Oy.Converter= 0 0.001 0\nOy.Speed= 2\nCurrent= 350\nOutputs= 1 2 3");
    listen();
    int value = -1;
    ASSERT_TRUE(EngineGetValue(ENGINE_INPUT_CURRENT, &value));
    EXPECT_EQ(value, 350);
    ASSERT_TRUE(EngineGetValue(ENGINE_INPUT_SPEED, &value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(EngineSetEngineValue(ENGINE_INPUT_SPEED, 5));
    double from = 0;
    ASSERT_TRUE(EngineGetPosition(5, &from));
    const ENGINE_ITEM target{5, from + 10};
    std::atomic<bool> ended{false};
    // Started without waiting: 10 at speed 2 takes 5 engine seconds, which leaves time to read the
    // speed while the motor runs. The ended flag tells when the move is over.
    ASSERT_TRUE(EngineMove(
        &target, 1, false, nullptr, [](void* e) { *static_cast<std::atomic<bool>*>(e) = true; }, &ended));
    ASSERT_TRUE(EngineGetValue(ENGINE_INPUT_SPEED, &value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(reports_.heard(INPUT_VALUES_CHANGED_ID));
    ASSERT_TRUE(pumpUntil([&] { return ended.load(); }));
    ASSERT_TRUE(EngineGetValue(ENGINE_INPUT_SPEED, &value));
    EXPECT_EQ(value, 0);
    // Asked before the output is set, so that the report heard afterwards can be put down to that
    // setting.
    EXPECT_FALSE(reports_.heard(OUTPUT_VALUES_CHANGED_ID));
    EXPECT_TRUE(EngineSetEngineValue(1, 256 + 40));
    EXPECT_TRUE(reports_.heard(OUTPUT_VALUES_CHANGED_ID));
}

// ---- The camera ----------------------------------------------------------------

class SimStationCamera : public SimStation {
protected:
    // Loads a lit station with extra lines for the photo text, and takes a camera reference into
    // camera_ which TearDown gives back. A test calling it twice must release the first reference
    // itself, as the pointer is overwritten.
    void lit(const std::string& photo = "")
    {
        station("Outputs= 1 2 3\nLightSwitch= 20", "Lit= 1\nCylinder= 6 4\nZoom= 16\n" + photo);
        camera_ = GetPhotoDevice()->getDriver();
        ASSERT_NE(camera_, nullptr);
        // The stone back in view, wherever earlier tests left the motors.
        const ENGINE_ITEM home[5] = {{1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}};
        MotorTargetList fast;
        for (const ENGINE_ITEM& item : home)
            fast.add(item.motor, 1e6);
        ASSERT_TRUE(EngineSetMotorSpeeds(fast));
        ASSERT_TRUE(EngineMove(home, 5, true, nullptr, nullptr, nullptr));
    }
    void TearDown() override
    {
        if (camera_)
            camera_->release();
        SimStation::TearDown();
    }
    // Sets the lights (levels, 0 off) and waits past their switching time.
    void lights(int rear, int front, int dark)
    {
        // A lamp's value is 256 plus its level, or 0 for off: level 100 is sent as 356.
        const ENGINE_ITEM items[3] = {
            {1, rear ? 256.0 + rear : 0}, {2, front ? 256.0 + front : 0}, {3, dark ? 256.0 + dark : 0}};
        ASSERT_TRUE(EngineSetValueSync(items, 3));
        // LightSwitch is 20 seconds, and 20100 ms lies just past it; on the hundredfold clock this
        // is about 0.2 real seconds.
        SleepMs(20100);
    }
    std::vector<int> photo()
    {
        PHOTO_IMAGE image;
        EXPECT_TRUE(image.resize(PHOTO_SIDE, PHOTO_SIDE));
        EXPECT_EQ(TakePhoto(&image, GetPhotoDevice(), 0), PHOTO_TAKEN);
        int w = 0, h = 0;
        const unsigned char* p = GetPhotoBuffer(w, h, &image);
        // The pixels are copied out because the buffer belongs to the local image, which ends
        // here. A missing buffer gives an empty vector, which Ground() and Stone() answer with -1.
        return p ? std::vector<int>(p, p + w * h) : std::vector<int>{};
    }
    static int Ground(const std::vector<int>& g) { return g.empty() ? -1 : g[10 * PHOTO_SIDE + 10]; }
    // The silhouette: the darkest grey, where at least a thousand pixels show it.
    static int Stone(const std::vector<int>& g)
    {
        if (g.empty())
            return -1;
        // 256 is above any grey, so a few dark stray pixels cannot pass for the silhouette in a
        // test that asks for a small value.
        const int darkest = *std::min_element(g.begin(), g.end());
        return std::count(g.begin(), g.end(), darkest) >= 1000 ? darkest : 256;
    }
    bool set(uint32_t id, double value) { return camera_->setValue(id, CAMERA_VALUE_DOUBLE, &value) == 0; }
    double get(uint32_t id)
    {
        double value = -1;
        EXPECT_EQ(camera_->getValue(id, CAMERA_VALUE_DOUBLE, &value), 0);
        return value;
    }

    PHOTO_CAMERA* camera_ = nullptr;
};

TEST_F(SimStationCamera, TheRearLightShowsADarkSilhouetteOnABrightGround)
{
    lit();
    lights(100, 0, 0);
    const auto full = photo();
    EXPECT_GE(Ground(full), 200);
    EXPECT_LE(Stone(full), 40);
    lights(50, 0, 0);
    EXPECT_LT(Ground(photo()), Ground(full));
    lights(0, 0, 0);
    const auto dark = photo();
    ASSERT_FALSE(dark.empty());
    EXPECT_LE(*std::max_element(dark.begin(), dark.end()), 10);
    // Just switched on, the light has not come yet.
    const ENGINE_ITEM rear{1, 356};
    // Set directly, since lights() would sleep past the 20 seconds of switching that this check
    // needs to catch.
    ASSERT_TRUE(EngineSetValueSync(&rear, 1));
    EXPECT_LE(Ground(photo()), 10);
}

TEST_F(SimStationCamera, BrightnessAndGainRaiseTheGroundUpTo255)
{
    lit();
    lights(80, 0, 0);
    const int ground = Ground(photo());
    for (uint32_t id : {ZOOM_CAMERA_BRIGHTNESS, ZOOM_CAMERA_GAIN}) {
        const double old = get(id);
        int last = ground;
        for (double v : {id == ZOOM_CAMERA_GAIN ? 75.0 : 190.0, id == ZOOM_CAMERA_GAIN ? 100.0 : 255.0}) {
            ASSERT_TRUE(set(id, v));
            const int g = Ground(photo());
            EXPECT_GT(g, ground) << id;
            // The second value may find the ground already at 255, so it has to be at least as
            // bright as the first, not brighter.
            EXPECT_GE(g, last) << id;
            EXPECT_LE(g, 255);
            last = g;
        }
        ASSERT_TRUE(set(id, old));
    }
}

struct Told {
    std::vector<std::pair<uint32_t, int>> calls;
    static void Listen(void* self, uint32_t id, int kind) { static_cast<Told*>(self)->calls.push_back({id, kind}); }
};

TEST_F(SimStationCamera, ValuesOutsideTheirRangesAreRefusedAndTheOthersTold)
{
    lit();
    Told told;
    // The camera is given a pointer to the local told, so the listener must be removed before the
    // test ends.
    camera_->addListener(&Told::Listen, &told);
    struct Case {
        uint32_t id;
        double bad, good;
    };
    const Case cases[] = {{ZOOM_CAMERA_BRIGHTNESS, 300, 200},
                          {ZOOM_CAMERA_CONTRAST, -1, 255},
                          {ZOOM_CAMERA_GAIN, 100.5, 0},
                          {ZOOM_CAMERA_SHUTTER, -11, 4}};
    for (const Case& c : cases) {
        const double before = get(c.id);
        EXPECT_FALSE(set(c.id, c.bad)) << c.id;
        EXPECT_EQ(get(c.id), before) << c.id;
        told.calls.clear();
        EXPECT_TRUE(set(c.id, c.good)) << c.id;
        EXPECT_EQ(get(c.id), c.good) << c.id;
        ASSERT_EQ(told.calls.size(), 1u);
        EXPECT_EQ(told.calls[0], std::make_pair(c.id, 2));
    }
    // Without "Exposure=" the turbo pair is not answered; the stream flag is kept.
    double v = 0;
    EXPECT_NE(camera_->getValue(CAMERA_EXPOSURE_1, CAMERA_VALUE_DOUBLE, &v), 0);
    int stream = 0;
    // Written as a double and read back as an int: the camera converts between the kinds.
    ASSERT_TRUE(set(CAMERA_STREAM, 0));
    ASSERT_EQ(camera_->getValue(CAMERA_STREAM, CAMERA_VALUE_INT, &stream), 0);
    EXPECT_EQ(stream, 0);
    camera_->removeListener(&Told::Listen, &told);
    told.calls.clear();
    ASSERT_TRUE(set(ZOOM_CAMERA_GAIN, 10));
    EXPECT_TRUE(told.calls.empty());
    camera_->release();
    // Nulled after the release, so that TearDown does not release the same reference twice should
    // lit() fail before setting a new one.
    camera_ = nullptr;
    lit("Exposure= 2.5 40");
    EXPECT_EQ(get(CAMERA_EXPOSURE_1), 2.5);
    EXPECT_EQ(get(CAMERA_EXPOSURE_2), 40);
}

TEST_F(SimStationCamera, ATriggeredPhotoShowsTheMotorsAtTheActionsTargets)
{
    const std::string engine = "Rx.Converter= 0 0.01 0\nRx.WorkArea= -1000 1000\nRx.Speed= 30";
    // The picture of the stone turned to 60 degrees, moved there by hand.
    station(engine, "Stone= 120 60 100 20 0");
    const ENGINE_ITEM turned{1, 60}, home{1, 0};
    ASSERT_TRUE(EngineMove(&turned, 1, true, nullptr, nullptr, nullptr));
    const auto expected = photo();
    ASSERT_TRUE(EngineMove(&home, 1, true, nullptr, nullptr, nullptr));
    ASSERT_NE(photo(), expected);

    // With Trigger 0 the action is set but not run: the motor stays at 0 and the photo shows it
    // there. With 1 taking the photo brings the motor to 60 and shows what the move by hand
    // showed.
    for (int trigger : {0, 1}) {
        station(engine, "Stone= 120 60 100 20 0\nTrigger= " + std::to_string(trigger));
        ASSERT_TRUE(EngineMove(&home, 1, true, nullptr, nullptr, nullptr));
        PHOTO_CAMERA* camera = GetPhotoDevice()->getDriver();
        ASSERT_NE(camera, nullptr);
        int mode = -1;
        ASSERT_EQ(camera->getValue(CAMERA_TRIGGER_MODE, CAMERA_VALUE_INT, &mode), 0);
        EXPECT_EQ(mode, trigger);
        CAMERA_TRIGGER_ACTION* action = MakeMotorTriggerAction(&turned, 1);
        ASSERT_EQ(camera->setValue(CAMERA_TRIGGER_ACTION_ID, CAMERA_VALUE_RECORD, &action), 0);
        const auto g = photo();
        CAMERA_TRIGGER_ACTION* none = nullptr;
        // The camera is given a null action before the old one is freed, else it would be left
        // with a pointer to freed memory.
        ASSERT_EQ(camera->setValue(CAMERA_TRIGGER_ACTION_ID, CAMERA_VALUE_RECORD, &none), 0);
        FreeMotorTriggerAction(action);
        camera->release();
        double at = -1;
        ASSERT_TRUE(EngineGetPosition(1, &at));
        if (trigger) {
            EXPECT_NEAR(at, 60, 1e-9);
            EXPECT_EQ(g, expected);
        } else {
            EXPECT_NEAR(at, 0, 1e-9);
            EXPECT_NE(g, expected);
        }
    }
}

TEST_F(SimStationCamera, APhotoTakenWhileTheStationLoadsAgainShowsTheOldStoneOrTheNew)
{
    // A photo of a device the main thread is done with (a motor's arrival
    // holds it) may still run while the station loads again: it shows one
    // whole setup.
    const std::string engine = "Rx.Converter= 0 0.01 0\nRx.WorkArea= -1000 1000\nRx.Speed= 30";
    const std::string stones[2] = {"Stone= 120 60 100 20 0", "Stone= 60 120 50 -20 0"};
    const ENGINE_ITEM home{1, 0};
    std::vector<int> expected[2];
    for (int i = 0; i < 2; ++i) {
        station(engine, stones[i]);
        ASSERT_TRUE(EngineMove(&home, 1, true, nullptr, nullptr, nullptr));
        expected[i] = photo();
    }
    ASSERT_NE(expected[0], expected[1]);
    PhotoDevice* device = GetPhotoDevice();
    ASSERT_NE(device, nullptr);
    // A reference of the test's own keeps the device alive while station() loads again in this
    // thread and the photographer still uses it.
    device->addRef();
    std::vector<PHOTO_IMAGE> images(12);
    for (PHOTO_IMAGE& image : images)
        ASSERT_TRUE(image.resize(PHOTO_SIDE, PHOTO_SIDE));
    std::atomic<int> taken{0};
    std::thread photographer([&] {
        for (PHOTO_IMAGE& image : images) {
            TakePhoto(&image, device, 0);
            taken.fetch_add(1, std::memory_order_release);
        }
    });
    for (int i = 0; taken.load(std::memory_order_acquire) < static_cast<int>(images.size()); ++i)
        station(engine, stones[i % 2]);
    // The join comes first: after it the photographer no longer uses the device or writes the
    // images, which are read below.
    photographer.join();
    device->release();
    for (PHOTO_IMAGE& image : images) {
        int w = 0, h = 0;
        const unsigned char* p = GetPhotoBuffer(w, h, &image);
        ASSERT_NE(p, nullptr);
        const std::vector<int> g(p, p + w * h);
        // A picture mixed from two setups would equal neither. Comparing inside EXPECT_TRUE keeps
        // a failure from printing the whole pictures.
        EXPECT_TRUE(g == expected[0] || g == expected[1]);
    }
}

TEST_F(SimStation, BadKeysAreReportedAndTheirDefaultsUsed)
{
    std::string printed;
    {
        polytest::TerminalCapture terminal;
        station("Hx.Converter= 0 0.001 0\nHx.Period= 2\nHx.Encoder= 1\nLightSwitch= -1\nHx.Phases= x\n"
                "Hy.Converter= 0 -1 0\nHx.WorkArea= 5 1\nHx.Speed= 0",
                "Brightness= 300\nExposure= -1 3");
        printed = terminal.received;
    }
    // The keys are looked for with their quotes and the equals sign, so the message must name the
    // very key. The values are wrong in different ways, such as a single number for an encoder, or
    // a work area from 5 to 1.
    for (const char* key :
         {"\"Hx.Period=\"", "\"Hx.Encoder=\"", "\"LightSwitch=\"", "\"Hx.Phases=\"", "\"Hy.Converter=\"",
          "\"Hx.WorkArea=\"", "\"Hx.Speed=\"", "\"Brightness=\"", "\"Exposure=\""})
        EXPECT_NE(printed.find(key), std::string::npos) << key << printed;
    MOTOR_DRIVER_PARAMS params{};
    params.size = sizeof params;
    ASSERT_TRUE(DriverGetParams(channel(7), &params));
    // The station is loaded despite the bad keys: the period of 2 is replaced by 32, and the
    // incomplete encoder is left out, which reads as 0.
    EXPECT_EQ(params.period, 32);
    EXPECT_EQ(DriverEncoder(channel(7)), 0);
    PHOTO_CAMERA* camera = GetPhotoDevice()->getDriver();
    double brightness = 0;
    ASSERT_EQ(camera->getValue(ZOOM_CAMERA_BRIGHTNESS, CAMERA_VALUE_DOUBLE, &brightness), 0);
    EXPECT_EQ(brightness, 128);
    camera->release();
}

}  // namespace sim_station_test
