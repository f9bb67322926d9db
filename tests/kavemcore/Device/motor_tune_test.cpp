// The motors' description values, the encoder zero and the initialisation
// phase test on the simulated station, loaded from a description file.
#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/MotorDriver.h"
#include "Device/MotorTune.h"
#include "Device/MotorValues.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"
#include "mainlib/TerminalOutput.h"

#include "QueuedOutput.h"
#include "SimEngineFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace motor_tune_test {
namespace {

// Loads a simulated station from description lines and drives motor tuning on it: value sets,
// encoder zero, phase summaries and the phase test. The fixture installs the global engine,
// drivers and print function and clears them after each test, so a test has no engine until it
// calls loadEngine. Tuning results are checked twice, in the queued prints and in the motor's
// value set or the driver's parameters. A counting wrapper stands between the encoder zero and the
// engine, while an engine listener feeds the phase test its series.
constexpr int kErrorColour = 228;  // error_printf's

// Joins the prints of all colours in order, so error texts are part of the result too.
std::string Text(const QueuedPrints& prints)
{
    std::string all;
    for (const auto& [colour, text] : prints)
        all += text;
    return all;
}

// The colour has to match as well, so the same words in an ordinary print do not count as an
// error.
bool HasError(const QueuedPrints& prints, const std::string& part)
{
    for (const auto& [colour, text] : prints)
        if (colour == kErrorColour && text.find(part) != std::string::npos)
            return true;
    return false;
}

// The simulated engine with its driver's encoder readings and steps counted.
class CountingEngine final : public ENGINE_SYSTEM, public STATION_MOTOR_DRIVER {
public:
    // The wrapped engine is borrowed and must outlive the wrapper.
    explicit CountingEngine(ENGINE_SYSTEM* inner) : inner_(inner) {}
    bool motorExists(int motor) override { return inner_->motorExists(motor); }
    bool atPowerOffPosition(int motor) override { return inner_->atPowerOffPosition(motor); }
    void runPowerOffTable(void (*done)(void*), void* argument) override { inner_->runPowerOffTable(done, argument); }
    void exerciseMotors(int mask) override { inner_->exerciseMotors(mask); }
    // Not passed on to the wrapped engine, unlike the other calls.
    void setSaveModeTime() override {}
    double timeScale() override { return inner_->timeScale(); }
    // The wrapper is its own driver, so code that asks this engine for a driver has its readings
    // and steps counted before they are passed on.
    STATION_MOTOR_DRIVER* driver() override { return this; }

    int step(int channel, int steps) override
    {
        // The parameter hides the member of the same name, hence the this->.
        ++this->steps;
        return inner_->driver()->step(channel, steps);
    }
    int ready(int channel, int* ready) override { return inner_->driver()->ready(channel, ready); }
    int encoder(int channel, int* value) override
    {
        ++readings;
        return inner_->driver()->encoder(channel, value);
    }
    int currentPosition(int channel, int* position) override
    {
        return inner_->driver()->currentPosition(channel, position);
    }
    int getParams(int channel, MOTOR_DRIVER_PARAMS* params) override
    {
        return inner_->driver()->getParams(channel, params);
    }
    int setParams(int channel, const MOTOR_DRIVER_PARAMS* params) override
    {
        return inner_->driver()->setParams(channel, params);
    }

    int readings = 0;
    int steps = 0;

private:
    ENGINE_SYSTEM* inner_;
};

// An engine device without a station driver.
class DriverlessEngine final : public ENGINE_SYSTEM {
public:
    // Motors are reported as present, so a test that ends early on this engine does so for want of
    // a driver and not of a motor.
    bool motorExists(int) override { return true; }
    bool atPowerOffPosition(int) override { return true; }
    // Completes at once on the caller's thread, so nobody waits for a table that never runs.
    void runPowerOffTable(void (*done)(void*), void* argument) override { done(argument); }
    void exerciseMotors(int) override {}
    void setSaveModeTime() override {}
};

class MotorTune : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        InstallStationDrivers();
        SetPrintFunction(&terminal_printf);
    }
    void TearDown() override
    {
        // These pointers are global. Left set, they would leak into the next test, and some tests
        // count on starting with no engine.
        SetPrintFunction(nullptr);
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        SetLineDevice(nullptr);
    }
    // A failed assertion in here returns only from this helper, not from the test that called it.
    // The helper is void because ASSERT macros need that.
    static void loadEngine(const std::string& lines, const std::string& blocks = "")
    {
        LoadSimEngineSection(lines, blocks);
        ASSERT_NE(GetEngineSystem(), nullptr);
    }
};

struct Heard {
    std::vector<std::pair<int, int>> calls;
    // Static, so that it fits the plain callback with a data pointer; the same function and
    // pointer pair is given again to unadvise.
    static void note(void* data, int a, int b) { static_cast<Heard*>(data)->calls.emplace_back(a, b); }
};

TEST_F(MotorTune, AMotorsValuesComeFromItsKeysAndWritesReachTheEngine)
{
    // The work area is given in units and kept in steps: 90 / 0.01 = 9000. RefuseValues makes the
    // station turn down writes to ids 21 and 24, which the refusal checks below need.
    loadEngine("Rx.Converter= 0 0.01 0\nRx.WorkArea= -90 90\nRx.Encoder= 100 4096\nRx.MSCStep= 1 2 3.5 4 5\n"
               "Rx.Watershed= -100\nRx.RefuseValues= 21 24\nHx.Converter= 0 0.001 0\n");
    PROPERTY_SET* values = EngineMotorValues(1);
    ASSERT_NE(values, nullptr);
    const std::pair<int, double> expected[] = {
        {TMJ_MotorId, 1},       {TMJ_ConverterB, 0.01},    {TMJ_WorkAreaFrom, -9000},
        {TMJ_WorkAreaTo, 9000}, {TMJ_MSCConverterD, 4096}, {TMJ_MSCConverterB, 4096 / 360.0},
        {TMJ_Watershed, -100},  {TMJ_ZeroPosition, -30},   {TMJ_MSCStepA, 1},
        {TMJ_MSCStepB, 2},      {TMJ_MSCStepC, 3.5},       {TMJ_MSCStepMod, 4},
        {TMJ_MSCStepD, 5},      {TMJ_EncoderIndex, 0},
    };
    // The default of -1e9 is none of the expected values, so a value that cannot be read fails the
    // comparison.
    for (const auto& [id, value] : expected)
        EXPECT_DOUBLE_EQ(MotorValueDouble(values, id, -1e9), value) << id;
    PROPERTY_SET* hx = EngineMotorValues(7);
    ASSERT_NE(hx, nullptr);
    // Hx has no Encoder key: the counts per turn fall back to 2048 and the encoder index is -1.
    EXPECT_EQ(MotorValueInt(hx, TMJ_MSCConverterD, 0), 2048) << "without an encoder";
    EXPECT_EQ(MotorValueInt(hx, TMJ_EncoderIndex, 0), -1);
    hx->release();
    EXPECT_EQ(EngineMotorValues(3), nullptr) << "Rz has no converter, so the station has no Rz";
    EXPECT_EQ(EngineMotorValues(0), nullptr);
    EXPECT_EQ(EngineMotorValues(16), nullptr);

    Heard heard;
    values->advise(&Heard::note, &heard);
    EXPECT_TRUE(SetMotorValueDouble(values, TMJ_ConverterB, -0.02));
    EXPECT_TRUE(SetMotorValueInt(values, TMJ_WorkAreaFrom, 77));
    EXPECT_FALSE(SetMotorValueInt(values, TMJ_MSCStepB, 8)) << "the station refuses id 21";
    EXPECT_FALSE(SetMotorValueDouble(values, TMJ_ConverterA, std::nan("")));
    EXPECT_FALSE(SetMotorValueInt(values, 25, 1));
    values->unadvise(&Heard::note, &heard);
    // Only the two accepted writes are heard, in order. The three refused ones (a refused id, a
    // NaN and id 25) must notify nobody.
    EXPECT_EQ(heard.calls, (std::vector<std::pair<int, int>>{{TMJ_ConverterB, 2}, {TMJ_WorkAreaFrom, 2}}));
    PROPERTY_SET* again = EngineMotorValues(1);
    EXPECT_EQ(again, values) << "one set per motor";
    // Read through the second reference, the accepted write shows and the refused one has left the
    // 2 from the description in place.
    EXPECT_DOUBLE_EQ(MotorValueDouble(again, TMJ_ConverterB, 0), -0.02);
    EXPECT_EQ(MotorValueInt(again, TMJ_MSCStepB, 0), 2);
    // Each successful EngineMotorValues call is paired with one release, even when it returns the
    // same set.
    again->release();

    // The set is still referenced here and has to outlive its engine: reads then give the caller's
    // default and writes return false.
    SetEngineSystem(nullptr);
    EXPECT_EQ(MotorValueInt(values, TMJ_MotorId, -7), -7) << "a set of an engine gone refuses";
    EXPECT_FALSE(SetMotorValueInt(values, TMJ_MotorId, 3));
    values->release();
}

void CollectPath(const char* name, void* names) { static_cast<std::vector<std::string>*>(names)->push_back(name); }

TEST_F(MotorTune, ThePathsAreTheStateTablesInOrder)
{
    std::vector<std::string> names;
    // With no engine loaded there are no paths, and the callback is not called.
    EXPECT_EQ(EngineForEachPath(&CollectPath, &names), 0);
    // The quotes let a state name contain a space and are not part of the name reported.
    loadEngine("Hx.Converter= 0 0.001 0\n", "State: \"Init Hx\"\n Init Hx\nEnd\nState: Park\n Move Hx 0\nEnd\n");
    EXPECT_EQ(EngineForEachPath(&CollectPath, &names), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"Init Hx", "Park"}));
    // A null callback is allowed and just counts the paths.
    EXPECT_EQ(EngineForEachPath(nullptr, nullptr), 2);
}

// Rx with 2048 encoder counts per turn, 36000 steps per turn.
constexpr char kEncoderStation[] = "TimeScale= 2000\nRx.Converter= 0 0.01 0\nRx.Encoder= 300 2048\n";

struct EncoderRun {
    QueuedPrints prints;
    int readings = 0;
};

// The wrapper lives only for this call, so its count is copied out before it goes. The mapping
// itself stays in values, where the tests read it.
EncoderRun RunEncoderZero(PROPERTY_SET* values)
{
    CountingEngine counting(GetEngineSystem());
    EncoderRun run;
    run.prints = QueuedOutput([&] { SetEncoderZero(values, &counting); });
    run.readings = counting.readings;
    return run;
}

TEST_F(MotorTune, EncoderZeroAtPhaseZeroTakesTenReadingsAndFindsAStableMapping)
{
    loadEngine(kEncoderStation);
    PROPERTY_SET* values = EngineMotorValues(1);
    ASSERT_NE(values, nullptr);
    const EncoderRun run = RunEncoderZero(values);
    const std::string text = Text(run.prints);
    EXPECT_EQ(run.readings, 10) << text;
    EXPECT_EQ(text.find("Encoder0"), std::string::npos) << text;
    const int e = MotorValueInt(values, TMJ_MSCConverterC, -1);
    // The stored encoder value may differ from the true one by a count, so the expected lines
    // below are built from e and not from 300.
    EXPECT_NEAR(e, 300, 1) << "the true reading at step 0 is 300";
    EXPECT_NE(text.find("Insert into Drivers.ini file:\n\tMotorId= 1 ...\n"), std::string::npos) << text;
    char line[160];
    std::snprintf(line, sizeof line, "\tMSCConverter= 0 %.8f %i 2048\n", 2048 / 360.0, e);
    EXPECT_NE(text.find(line), std::string::npos) << text;
    // A = round((4096 + 135 e - 4) / 8) * 8 + 4 - E; S = 8; D = 256.
    const double counts = 2048 / 360.0;
    // 135 * 2048 / 360 is 768, so (4096 + 768 - 4) / 8 = 607.5 rounds to 608, and 608 * 8 + 4 =
    // 4868. For e = 300, A is 4568. The added 4 puts e + A in the middle of a group of 8 counts,
    // so a reading 3 off in either direction still gives the quotient 608.
    const int a = static_cast<int>(std::floor((4096 + 135 * counts - 4) / 8 + 0.5)) * 8 + 4 - e;
    // Steps per group of 8 counts: 8 / (5.68889 * 0.01) = 140.625. The 256 groups of a turn make
    // 256 * 140.625 = 36000 steps.
    const double k = 1 / (counts * 0.01 / 8);
    // The sum e + a is 4868 whatever e is, so the group is 608 % 256 = 96 and g = 96 * 140.625 =
    // 13500. Storing -g as the offset makes the reading at phase zero map to step 0.
    const int g = static_cast<int>(std::floor(((e + a) / 8 % 256) * k + 0.5));
    std::snprintf(line, sizeof line, "\tMSCStep= %i 8 %.8f 256 %i\n", a, k, -g);
    EXPECT_NE(text.find(line), std::string::npos) << text;
    std::snprintf(line, sizeof line, "Stable solution. Step 0 (+/- 3). Encoder %i (%i at 0 phase).\n", e, e);
    EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(MotorValueInt(values, TMJ_MSCStepA, 0), a);
    EXPECT_EQ(MotorValueInt(values, TMJ_MSCStepB, 0), 8);
    EXPECT_EQ(MotorValueInt(values, TMJ_MSCStepMod, 0), 256);
    EXPECT_EQ(MotorValueInt(values, TMJ_MSCStepD, 0), -g);
    EXPECT_NEAR(MotorValueDouble(values, TMJ_MSCStepC, 0), k, 1e-9);
    EXPECT_EQ(MotorValueDouble(values, TMJ_MSCConverterA, -1), 0);
    values->release();
}

TEST_F(MotorTune, EncoderZeroAwayFromPhaseZeroSamplesPhaseZeroToo)
{
    loadEngine(kEncoderStation);
    // 0.05 / 0.01 = 5 steps, so the motor does not start at phase zero.
    const MotorTarget five{1, 0.05};  // step 5
    ASSERT_TRUE(EngineMove(&five, 1, true, nullptr, nullptr, nullptr));
    PROPERTY_SET* values = EngineMotorValues(1);
    ASSERT_NE(values, nullptr);
    const EncoderRun run = RunEncoderZero(values);
    const std::string text = Text(run.prints);
    // Ten readings where the motor stands and ten more at phase zero.
    EXPECT_EQ(run.readings, 20) << text;
    const int e = MotorValueInt(values, TMJ_MSCConverterC, -1);
    int e0 = 0, e1 = 0;
    double m0 = 0, m1 = 0;
    // The Encoder0 line is printed only when the motor starts away from phase zero; the test
    // before this one checks that it is missing.
    const size_t at = text.find("Encoder0 ");
    ASSERT_NE(at, std::string::npos) << text;
    ASSERT_EQ(std::sscanf(text.c_str() + at, "Encoder0 %d (%lf) Encoder %d (%lf). Phase 5", &e0, &m0, &e1, &m1), 4)
        << text;
    EXPECT_EQ(e1, e);
    EXPECT_NEAR(e0, 300, 1);
    // Five steps are 5 * 2048 / 36000 = 0.28 counts, less than the encoder can tell apart, so e
    // and e0 may well be equal.
    EXPECT_NEAR(e, 300.28, 1);
    char line[160];
    std::snprintf(line, sizeof line, "Stable solution. Step -5 (+/- 3). Encoder %i (%i at 0 phase).\n", e, e0);
    EXPECT_NE(text.find(line), std::string::npos) << text;
    double back = 0;
    // Sampling phase zero moves the motor, so the return to the start has to be checked.
    ASSERT_TRUE(EngineGetPosition(1, &back));
    EXPECT_NEAR(back, 0.05, 1e-9) << "the motor ends where it began";
    values->release();
}

TEST_F(MotorTune, EncoderZeroWithANegativeConverterKeepsTheStepCountPositive)
{
    loadEngine(kEncoderStation);
    PROPERTY_SET* values = EngineMotorValues(1);
    ASSERT_NE(values, nullptr);
    // Set on the loaded value set and not in the description, so the encoder zero has to take the
    // converter from the set it is given.
    ASSERT_TRUE(SetMotorValueDouble(values, TMJ_ConverterB, -0.01));
    const std::string text = Text(RunEncoderZero(values).prints);
    // A negative S would turn round the division that picks the group; the direction is carried by
    // the slope k instead.
    EXPECT_EQ(MotorValueInt(values, TMJ_MSCStepB, 0), 8);
    EXPECT_LT(MotorValueDouble(values, TMJ_MSCStepC, 0), 0) << "k takes the sign S had";
    EXPECT_EQ(MotorValueInt(values, TMJ_MSCStepMod, 0), 256);
    EXPECT_NE(text.find("Stable solution. Step 0 (+/- 3)."), std::string::npos) << text;
    values->release();
}

TEST_F(MotorTune, AnEncoderZeroThatCannotMapIsAnErrorAndStoresNoMapping)
{
    auto* round = static_cast<int32_t*>(RegistryValueByName("Round Encoder Value"));
    ASSERT_NE(round, nullptr);
    // The registry value is shared by the whole process, so it is kept here and put back after
    // each run.
    const int32_t kept = *round;
    // The field q is the rounding value used for the run. 100000 is far more than the 2048 counts
    // of a turn, so no whole group fits; 8 gives a good mapping, which the station then refuses at
    // id 21.
    struct Case {
        const char* extra;
        int q;
        const char* error;
    };
    const Case cases[] = {
        {"", 100000, "give no step mapping"},
        {"Rx.RefuseValues= 21\n", 8, "refused the step mapping"},
    };
    for (const Case& c : cases) {
        // The old mapping 1 2 3.5 4 5 is loaded first, so values left alone can be told from
        // values written.
        loadEngine(std::string(kEncoderStation) + "Rx.MSCStep= 1 2 3.5 4 5\n" + c.extra);
        *round = c.q;
        PROPERTY_SET* values = EngineMotorValues(1);
        ASSERT_NE(values, nullptr);
        const QueuedPrints prints = RunEncoderZero(values).prints;
        *round = kept;
        EXPECT_TRUE(HasError(prints, c.error)) << Text(prints);
        // The lines to copy into the description must not appear for a mapping that was not
        // stored.
        EXPECT_EQ(Text(prints).find("Insert into"), std::string::npos) << Text(prints);
        EXPECT_EQ(Text(prints).find("Stable"), std::string::npos) << Text(prints);
        EXPECT_EQ(MotorValueInt(values, TMJ_MSCStepB, 0), 2) << c.extra;
        // In the second case only id 21 is refused, yet the modulus keeps its old 4 as well: the
        // mapping is not stored by halves.
        EXPECT_EQ(MotorValueInt(values, TMJ_MSCStepMod, 0), 4) << c.extra;
        values->release();
    }
}

TEST_F(MotorTune, TheStepMappingWrapsNegativeQuotientsAndRefusesADivisionByZero)
{
    ENCODER_STEP_MAPPING m;
    // The step is ((encoder + a) / s, wrapped into 0 to d - 1) * k + z.
    m.a = -100, m.s = 8, m.d = 16, m.k = 2.0, m.z = 3;
    int step = 0;
    ASSERT_TRUE(m.position(20, &step));  // t = -10 -> 16 - 10 = 6
    EXPECT_EQ(step, 6 * 2 + 3);
    ASSERT_TRUE(m.position(140, &step));  // t = 5
    // (140 - 100) / 8 = 5, and 5 * 2 + 3 = 13.
    EXPECT_EQ(step, 13);
    m.s = 0;
    // Both s and d are divisors, so a zero in either has to return false before the integer
    // division, which would be undefined.
    EXPECT_FALSE(m.position(20, &step));
    m.s = 8, m.d = 0;
    EXPECT_FALSE(m.position(20, &step));
}

TEST_F(MotorTune, ThePhaseSummaryUnwrapsAroundTheFirstPhaseAndRecommendsAMultipleOfAQuarter)
{
    // A null text or a recommended of -1 means that this result is not compared; the range check
    // at the end of the loop still applies.
    struct Case {
        std::vector<int> phases;
        std::vector<int> distances;
        int period;
        const char* text;
        int recommended;
    };
    // In the first case 2 is nearer to 30 when a period is added, so it counts as 34 and the mean
    // is 95 / 3 = 31.667. The average printed is 16 higher, 47.667, and the nearest multiple of 8
    // is 48, which is 16 within the period of 32. The last case has a phase far outside the period
    // and checks only that the answer stays in range.
    const Case cases[] = {
        {{30, 2, 31},
         {200, 202, 204},
         32,
         "Initialization for motor: Hx Phases 3: 30 2 (34) 31\nAverage 47.667 (16), Difference: 202.000\n"
         "Recomended Phase= 16\n",
         16},
        {{},
         {},
         32,
         "Initialization for motor: Hx Phases 0:\nAverage 32.000 (0), Difference: 0.000\n"
         "Recomended Phase= 0\n",
         0},
        {{1, 2000000000}, {}, 32, nullptr, -1},
    };
    for (const Case& c : cases) {
        // Starts outside the valid range, so a value never assigned fails below.
        int r = -2;
        const std::string text = Text(
            QueuedOutput([&] { r = PhaseSummary(c.phases, c.distances, "Initialization for motor: Hx", c.period); }));
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
        if (c.recommended >= 0) {
            EXPECT_EQ(r, c.recommended);
        }
        // Whatever the input, the result lies within the period and is a multiple of 8, a quarter
        // of 32.
        EXPECT_TRUE(r >= 0 && r < c.period && r % 8 == 0) << r;
    }
    // An empty list has the mean 0 and does not divide by its size.
    EXPECT_DOUBLE_EQ(IntArrayMean({}), 0.0);
    EXPECT_DOUBLE_EQ(IntArrayMean({1, 2, 4}), 7.0 / 3);
}

struct Listening {
    PHASE_SERIES* series;
    int motor;
};

void HearReport(void* argument, int code, int kind)
{
    auto* l = static_cast<Listening*>(argument);
    // The listener hears other engine messages too; only a motor initialisation report of this
    // kind has a record to fetch.
    if (code != MOTOR_INIT_REPORT_ID || kind != 2)
        return;
    MOTOR_INIT_RECORD report{};
    // The size is filled in before the call, as in the driver's parameter records.
    report.size = 28;
    if (EngineGetMotorInitRecord(&report))
        l->series->add(report, l->motor);
}

// Two preliminary runs, ten measured, one trial, ten tried, one last.
constexpr char kPhaseStation[] = "TimeScale= 1000\nHx.Converter= 0 0.001 0\nHx.InitTime= 0.01\n"
                                 "Hx.Phases= 9 9 30 2 31 30 2 31 30 2 31 30 9 30 2 31 30 2 31 30 2 31 30 9\n";
// RunPhaseTest is given this state's name and finds the path by it.
constexpr char kPhasePath[] = "State: \"Init Hx\"\n Init Hx\nEnd\n";

// Hx's phase test, its series filled by an engine listener: what it printed.
std::string RunHxPhaseTest(int stopped)
{
    PHASE_SERIES series;
    Listening listening{&series, 7};
    // The engine keeps a pointer to a local, so the listener must be removed before this function
    // returns.
    EngineAddListener(&HearReport, &listening);
    std::atomic<int> stop{stopped};
    int result = -1;
    const std::string text = Text(QueuedOutput([&] { result = RunPhaseTest(series, 7, "Init Hx", stop); }));
    EngineRemoveListener(&HearReport, &listening);
    // The result is DONE for a stopped test too; only the printed summaries show how many runs
    // were counted.
    EXPECT_EQ(result, PHASE_TEST_DONE);
    return text;
}

TEST_F(MotorTune, ThePhaseTestMeasuresWithThePhaseClearedTriesTheRecommendedOneAndRestores)
{
    loadEngine(kPhaseStation, kPhasePath);
    int channel = 0;
    ASSERT_TRUE(EngineMotorIndex(&channel, nullptr, 7));
    MOTOR_DRIVER_PARAMS own{};
    own.size = sizeof own;
    // The mask names the fields that the driver is to take from the record.
    own.mask = MOTOR_PARAM_PHASE_FLAG | MOTOR_PARAM_PHASE;
    // A flag and phase unlike the cleared ones, so that both the clearing and the restoring can be
    // seen.
    own.phaseFlag = 1;
    own.phase = 5;
    ASSERT_TRUE(DriverSetParams(channel, own));
    const std::string text = RunHxPhaseTest(0);
    // The phases come out as the description gives them, so the driver's own phase 5 was not
    // applied. Their mean is 315 / 10 = 31.5, printed as 47.500. The 9s belong to the uncounted
    // runs and must not show up.
    EXPECT_NE(text.find("Initialization for motor: Hx Phases 10: 30 2 (34) 31 30 2 (34) 31 30 2 (34) 31 30\n"
                        "Average 47.500 (16), Difference: 200.000\nRecomended Phase= 16\n"),
              std::string::npos)
        << "measured with flag 0, phase 0:\n"
        << text;
    // With phase 16 set, each phase is 16 lower within the period of 32: 30 gives 14, 2 gives 18
    // and 31 gives 15. These lie close together, so none is unwrapped in brackets.
    EXPECT_NE(text.find("Result for motor: Hx Phases 10: 14 18 15 14 18 15 14 18 15 14\n"), std::string::npos)
        << "tried with phase 16:\n"
        << text;
    MOTOR_DRIVER_PARAMS after{};
    after.size = sizeof after;
    ASSERT_TRUE(DriverGetParams(channel, &after));
    EXPECT_EQ(after.phaseFlag, 1);
    EXPECT_EQ(after.phase, 5) << "the driver's own record is back";
}

TEST_F(MotorTune, AStoppedPhaseTestSummarisesNothingAndStillRestores)
{
    loadEngine(kPhaseStation, kPhasePath);
    // The stop flag is set before the test begins, so no run is counted, but both summaries are
    // still printed from empty series.
    const std::string text = RunHxPhaseTest(1);
    EXPECT_NE(text.find("Initialization for motor: Hx Phases 0:\nAverage 32.000 (0), Difference: 0.000\n"
                        "Recomended Phase= 0\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Result for motor: Hx Phases 0:"), std::string::npos) << text;
    int channel = 0;
    ASSERT_TRUE(EngineMotorIndex(&channel, nullptr, 7));
    MOTOR_DRIVER_PARAMS after{};
    after.size = sizeof after;
    ASSERT_TRUE(DriverGetParams(channel, &after));
    EXPECT_EQ(after.phaseFlag, 0);
    EXPECT_EQ(after.phase, 0);
}

TEST_F(MotorTune, APhaseTestWithoutEngineDriverChannelOrPathEndsSilently)
{
    std::atomic<int> stop{0};
    PHASE_SERIES series;
    // A null engine stands for the loaded one, and there is none until loadEngine is called below;
    // the first two checks depend on that order.
    auto run = [&](int motor, const char* path, ENGINE_SYSTEM* engine) {
        int result = -1;
        const QueuedPrints prints = QueuedOutput([&] { result = RunPhaseTest(series, motor, path, stop, engine); });
        // The reason is given only by the return code, so nothing at all may be printed.
        EXPECT_TRUE(prints.empty()) << Text(prints);
        return result;
    };
    EXPECT_EQ(run(7, "Init Hx", nullptr), PHASE_TEST_NO_ENGINE);
    DriverlessEngine driverless;
    EXPECT_EQ(run(7, "Init Hx", &driverless), PHASE_TEST_NO_DRIVER);
    loadEngine(kPhaseStation, kPhasePath);
    EXPECT_EQ(run(3, "Init Hx", nullptr), PHASE_TEST_NO_CHANNEL) << "the station has no Rz";
    EXPECT_EQ(run(7, "", nullptr), PHASE_TEST_NO_PATH);
}

}  // namespace
}  // namespace motor_tune_test
