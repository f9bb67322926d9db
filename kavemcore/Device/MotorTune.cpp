/*
 * Finds motor settings by moving the motor and reading back what the driver reports.
 * SetEncoderZero samples the encoder, derives an ENCODER_STEP_MAPPING, writes it to the value set
 * and tests the stored copy. RunPhaseTest runs a path repeatedly while a listener fills the
 * PHASE_SERIES, and PhaseSummary turns those phases into a recommended one. Both procedures hold
 * the calling thread while they work. The series is shared between threads and guarded by its own
 * lock.
 */
#include "Device/MotorTune.h"

#include "Device/EngineDevice.h"
#include "Device/MotorTargets.h"
#include "Device/MotorValues.h"
#include "Diamond/SampleStatistics.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "mainlib/StationSettings.h"
#include "mainlib/TerminalOutput.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <thread>

namespace {

// floor (x + 0.5); false outside a safe int range or for NaN.
bool RoundTo(double x, long long* out)
{
    // Written as a negated less-than so that NaN, which fails the comparison, is refused along
    // with large and infinite values.
    if (!(std::fabs(x) < 1e9))
        return false;
    *out = static_cast<long long>(std::floor(x + 0.5));
    return true;
}

// Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2.
long long EncoderRound(double x) { return static_cast<long long>(std::floor(x + 0.5)); }

void EngineSecondPause(ENGINE_SYSTEM* engine)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(EngineClockMs(1.0, engine)));
}

// The mean of ten encoder readings, each after the motor went out and came
// back, five times from above and five from below.
double SampleEncoder(int id, ENGINE_SYSTEM* engine)
{
    SampleStatistics* statistics = MakeSampleStatistics();
    const int amplitudes[] = {16, 32, 64, 64, 128};
    for (int sign : {1, -1}) {
        for (int a : amplitudes) {
            // The two steps cancel out, so the reading is taken at the starting position, reached
            // from above for sign 1 and from below for sign -1.
            DriverStep(id, sign * a, true, engine);
            DriverStep(id, -sign * a, true, engine);
            EngineSecondPause(engine);
            const int reading = DriverEncoder(id, engine);
            if (statistics)
                statistics->add(reading);
        }
    }
    const double mean = statistics ? statistics->mean() : 0.0;
    if (statistics)
        statistics->release();
    return mean;
}

int RoundEncoderValue()
{
    const auto* row = static_cast<const int32_t*>(RegistryValueByName("Round Encoder Value"));
    const int q = row ? *row : 8;
    // SetEncoderZero divides by this value, so it must not fall below 1.
    return q < 1 ? 1 : q;
}

ENCODER_STEP_MAPPING ReadMapping(PROPERTY_SET* values)
{
    ENCODER_STEP_MAPPING m;
    m.a = MotorValueInt(values, TMJ_MSCStepA, 0);
    m.s = MotorValueInt(values, TMJ_MSCStepB, 0);
    m.d = MotorValueInt(values, TMJ_MSCStepMod, 0);
    m.k = MotorValueDouble(values, TMJ_MSCStepC, 0.0);
    m.z = MotorValueInt(values, TMJ_MSCStepD, 0);
    return m;
}

struct MAPPING_VALUE {
    int id;
    double value;
};

// Each value in its id's type (ints as they are); on a refusal the values
// written so far get their old ones back. False when one was refused.
bool WriteAllOrNothing(PROPERTY_SET* values, const MAPPING_VALUE* list, int count)
{
    // The arrays hold eight values, and both loops stop there; a longer list needs larger arrays.
    double old[8] = {};
    bool had[8] = {};
    for (int i = 0; i < count && i < 8; ++i)
        had[i] = values && values->getValue(list[i].id, PROPERTY_DOUBLE, &old[i]) == 0;
    auto write = [values](int id, double value) {
        return MotorValueType(id) == PROPERTY_INT ? SetMotorValueInt(values, id, static_cast<int>(value))
                                                  : SetMotorValueDouble(values, id, value);
    };
    for (int i = 0; i < count && i < 8; ++i) {
        if (write(list[i].id, list[i].value))
            continue;
        // Goes back over the entries before the refused one. had[j] keeps the initial 0.0 from
        // being written as if it were an old value.
        for (int j = 0; j < i; ++j)
            if (had[j])
                write(list[j].id, old[j]);
        return false;
    }
    return true;
}

}  // namespace

bool ENCODER_STEP_MAPPING::position(int x, int* step) const
{
    if (s == 0 || d < 1)
        return false;
    // The sum is made in 64 bits because two ints can overflow an int.
    long long t = (static_cast<long long>(a) + x) / s;
    // Folds a negative period into 1..d, and the later t % d turns d into 0. With d = 450, t = -1
    // gives 449 and t = -450 gives 450, hence 0.
    if (t < 0)
        t = d - ((-t) % d);
    if (step)
        *step = static_cast<int>(EncoderRound(static_cast<double>(t % d) * k) + z);
    return true;
}

// The constants that need no encoder reading are computed and checked first, so the motor does not
// move when no mapping can be made. Writing starts after the sampling and the range check.
void SetEncoderZero(PROPERTY_SET* values, ENGINE_SYSTEM* engine)
{
    PRINT_FUNCTION print = GetPrintFunction();
    const int id = MotorValueInt(values, TMJ_MotorId, 0);
    double b = MotorValueDouble(values, TMJ_ConverterB, 1.0);
    if (std::fabs(b) < 1e-6)
        b = 1.0;
    int n = MotorValueInt(values, TMJ_MSCConverterD, 360);
    if (n < 1)
        n = 360;
    double e = MotorValueDouble(values, TMJ_MSCConverterB, n / 360);
    if (std::fabs(e) < 1e-6)
        e = n / 360;
    // n / 360 is an integer division, so fewer than 360 counts per turn give 0 here unless the
    // value set holds a usable factor of its own. Going on would make m zero and 1 / m infinite.
    if (std::fabs(e) < 1e-6) {
        error_printf("Encoder zero: %i encoder counts per turn give no counts per degree.\n", n);
        return;
    }
    const double w = MotorValueDouble(values, TMJ_Watershed, -180.0);
    int p = 0;
    if (!DriverCurrentPosition(&p, id, engine)) {
        error_printf("Unknown current position of motor.\n");
        p = 0;
    }
    const int q = RoundEncoderValue();

    // The mapping; nothing is written when it cannot be made.
    const int sign = b > 0 ? 1 : -1;
    const int h = q / 2;
    // m is the number of periods per motor step, a period being q encoder counts. With b = 0.1, n
    // = 3600, e = 10 and q = 8, a step is 1 count and m = 0.125. A turn is then 3600 steps, s is 8
    // and d is 450 periods. s is q with the sign of e * b.
    const double m = std::fabs(e * b) / q;
    long long turn = 0, a = 0, s = 0, d = 0;
    // In the same example with w = -180, a is (7200 + 1800 - 4) / 8 = 1124.5, rounded to 1125.
    const bool made = RoundTo(360 / b * sign, &turn) && RoundTo((2.0 * n - w * e - h) / q, &a) &&
        RoundTo(e * b / m, &s) && RoundTo(static_cast<double>(turn) * m, &d);
    if (!made || d < 1 || s == 0) {
        error_printf("Encoder zero: %i encoder counts per turn with Round Encoder Value %i give no step mapping "
                     "(%lld periods per turn).\n",
                     n, q, made ? d : 0LL);
        return;
    }
    const double mean = SampleEncoder(id, engine);
    const long long encoder = EncoderRound(mean);
    long long encoder0 = encoder;
    // At phase 0 one sampling serves both values. Otherwise the motor steps back by p, is sampled
    // there and returns, so encoder belongs to the current position and encoder0 to phase 0.
    if (p != 0) {
        DriverStep(id, -p, true, engine);
        const double mean0 = SampleEncoder(id, engine);
        DriverStep(id, p, true, engine);
        encoder0 = EncoderRound(mean0);
        print("Encoder0 %i (%.2f) Encoder %i (%.2f). Phase %i\n", static_cast<int>(encoder0), mean0,
              static_cast<int>(encoder), mean, p);
    }

    // Puts encoder0 in the middle of a window of q counts. With encoder0 = 1000, a becomes 1125 *
    // 8 + 4 - 1000 = 8004, and readings 996 to 1003 give 9000 to 9007, which all divide to 1125. A
    // jitter of a few counts then leaves the step unchanged.
    a = a * q + h - encoder0;
    double k = 1 / m;
    // Flipping both signs keeps the slope k / s and makes the stored divisor positive.
    if (s < 0) {
        k = -k;
        s = -s;
    }
    // Repeats the arithmetic of ENCODER_STEP_MAPPING::position for encoder0; the two must stay
    // alike, or z no longer fits. In the example f = 1125, f % d = 225 and g = 225 * 8 = 1800. z =
    // -(1800 + p) then maps encoder0 to step -p, which leaves step 0 for the current position.
    long long f = (encoder0 + a) / s;
    if (f < 0)
        f = d - ((-f) % d);
    const long long g = EncoderRound(static_cast<double>(f % d) * k);
    const long long z = -(g + p);
    // RoundTo already bounds s and d, but a has since been multiplied by q and z depends on k, so
    // these two are checked before they are stored as ints.
    if (std::llabs(a) > INT32_MAX || std::llabs(z) > INT32_MAX) {
        error_printf("Encoder zero: the step mapping is out of range.\n");
        return;
    }
    // All or nothing: a refused value puts back those written before it.
    const MAPPING_VALUE mapping[] = {
        {TMJ_MSCConverterA, 0.0},
        {TMJ_MSCConverterC, static_cast<double>(encoder)},
        {TMJ_MSCStepA, static_cast<double>(a)},
        {TMJ_MSCStepB, static_cast<double>(s)},
        {TMJ_MSCStepMod, static_cast<double>(d)},
        {TMJ_MSCStepC, k},
        {TMJ_MSCStepD, static_cast<double>(z)},
    };
    if (!WriteAllOrNothing(values, mapping, static_cast<int>(std::size(mapping)))) {
        error_printf("Encoder zero: the motor's values refused the step mapping.\n");
        return;
    }

    print("Insert into Drivers.ini file:\n");
    print("\tMotorId= %i ...\n", id);
    print("\tMSCConverter= 0 %.8f %i %i\n", e, static_cast<int>(encoder), n);
    print("\tMSCStep= %i %i %.8f %i %i\n", static_cast<int>(a), static_cast<int>(s), k, static_cast<int>(d),
          static_cast<int>(z));

    // The stored mapping at the edges of the rounding window and its middle.
    const int e0 = static_cast<int>(encoder0);
    // The ends are tested one count inside the window: for q = 8 these are e0 - 3 and e0 + 3.
    const int readings[3] = {e0 - h + 1, e0, e0 + h - 1};
    int steps[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Reads the values back from the set instead of using the locals, so a change made in
        // storing shows up. A missing s or d reads as 0, which position refuses.
        if (!ReadMapping(values).position(readings[i], &steps[i])) {
            error_printf("Encoder zero: the stored step mapping divides by zero.\n");
            return;
        }
    }
    if (steps[0] == -p && steps[1] == -p && steps[2] == -p)
        print("Stable solution. Step %i (+/- %i). Encoder %i (%i at 0 phase).\n", steps[1], h - 1,
              static_cast<int>(encoder), e0);
    else
        error_printf("Non-stable solution: Phase %i, steps %i %i %i (+/- %i). Encoder %i (%i at 0 phase).\n", p,
                     steps[0], steps[1], steps[2], h - 1, static_cast<int>(encoder), e0);
}

double IntArrayMean(const std::vector<int>& values)
{
    if (values.empty())
        return 0.0;
    // Summing in a double keeps large ints from overflowing.
    double sum = 0;
    for (int v : values)
        sum += v;
    return sum / static_cast<double>(values.size());
}

// Phases wrap at the period, so a plain mean misleads: with period 32, 2 and 30 average 16
// although they lie around 0. Each phase is therefore moved by whole periods to within half a
// period of the first. Here 30 becomes -2, the mean phase is 0, and the half period taken off each
// sample makes the recommended phase 16.
int PhaseSummary(const std::vector<int>& phases, const std::vector<int>& distances, const char* title, int period)
{
    PRINT_FUNCTION print = GetPrintFunction();
    const int n = period < 1 ? 32 : period;
    const int h = n / 2, q = n / 4 < 1 ? 1 : n / 4;
    print("%s Phases %i:", title ? title : "", static_cast<int>(phases.size()));
    const long long first = phases.empty() ? 0 : phases.front();
    SampleStatistics* statistics = MakeSampleStatistics();
    for (int reported : phases) {
        print(" %i", reported);
        long long p = reported;
        // Whole periods at once: a hostile phase takes no loop of its size.
        if (p - first > h)
            p -= ((p - first - h + n - 1) / n) * n;
        if (p - first < -h)
            p += ((first - h - p + n - 1) / n) * n;
        if (statistics)
            statistics->add(static_cast<double>(p - h));
        if (p != reported)
            print(" (%lli)", p);
    }
    const double mean = statistics ? statistics->mean() : 0.0;
    if (statistics)
        statistics->release();
    // % keeps the sign of a negative number, so n is added and % taken again to land in 0..n-1.
    // The recommended phase is first rounded to a multiple of q: with n = 32, a mean of -13 gives
    // -16 and then 16.
    const long long average = ((EncoderRound(mean) % n) + n) % n;
    const long long recommended = ((EncoderRound(mean / q) * q % n) + n) % n;
    print("\nAverage %.3f (%i), Difference: %.3f\nRecomended Phase= %i\n", mean + n, static_cast<int>(average),
          IntArrayMean(distances), static_cast<int>(recommended));
    return static_cast<int>(recommended);
}

void PHASE_SERIES::clear()
{
    std::lock_guard<std::mutex> hold(lock_);
    phases_.clear();
    distances_.clear();
    steps_.clear();
}

void PHASE_SERIES::add(const MOTOR_INIT_RECORD& report, int motor)
{
    // The size is tested first, so a shorter report is dropped before its other fields are read.
    // The masked comparison needs the done flag set and the by-encoder flag clear at once.
    if (report.size < 28 || (report.flags & (MOTOR_INIT_DONE | MOTOR_INIT_BY_ENCODER)) != MOTOR_INIT_DONE ||
        static_cast<int>(report.motor) != motor)
        return;
    std::lock_guard<std::mutex> hold(lock_);
    if (phases_.size() >= 4096)  // a series reads at most a few
        return;
    // The three vectors grow together under the lock, so an index means the same report in each.
    phases_.push_back(report.phase);
    steps_.push_back(report.steps);
    distances_.push_back(report.distance);
}

void PHASE_SERIES::read(std::vector<int>* phases, std::vector<int>* distances, std::vector<int>* steps)
{
    // One lock spans all three copies, so no add or clear can fall between them.
    std::lock_guard<std::mutex> hold(lock_);
    if (phases)
        *phases = phases_;
    if (distances)
        *distances = distances_;
    if (steps)
        *steps = steps_;
}

namespace {

void RunPhasePath(const std::string& path, ENGINE_SYSTEM* engine)
{
    // The engine is handed the address of this local, and Finished may be called before wait is
    // reached, so arming comes first.
    MOTION_WAIT done;
    done.arm();
    EngineRunState(path.c_str(), false, nullptr, &MOTION_WAIT::Finished, &done, engine);
    done.wait(0);
}

void RunSeries(const std::string& path, const std::atomic<int>& stop, ENGINE_SYSTEM* engine)
{
    // Stop is looked at before each run; if it is already set, the series makes no run at all.
    for (int run = 0; run < PHASE_TEST_RUNS && !stop.load(); ++run)
        RunPhasePath(path, engine);
}

int PhaseSeriesSummary(PHASE_SERIES& series, const char* title, int motor, int period)
{
    std::vector<int> phases, distances;
    series.read(&phases, &distances, nullptr);
    const std::string text = std::string(title) + MotorName(motor);
    return PhaseSummary(phases, distances, text.c_str(), period);
}

}  // namespace

// Everything that can be refused is checked before the parameters change or the motor runs. Stop
// shortens the two series but does not return early, so the restoring step at the end is still
// reached.
int RunPhaseTest(PHASE_SERIES& series, int motor, const std::string& path, const std::atomic<int>& stop,
                 ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device)
        return PHASE_TEST_NO_ENGINE;
    if (!EngineDriver(device))
        return PHASE_TEST_NO_DRIVER;
    int channel = 0;
    if (!EngineMotorIndex(&channel, device, motor))
        return PHASE_TEST_NO_CHANNEL;
    if (path.empty())
        return PHASE_TEST_NO_PATH;
    series.clear();
    MOTOR_DRIVER_PARAMS trial{};
    trial.size = sizeof trial;
    trial.mask = MOTOR_PARAM_PHASE_FLAG | MOTOR_PARAM_PHASE;
    MOTOR_DRIVER_PARAMS own = trial;
    const bool kept = DriverGetParams(channel, &own, device);
    int period = 32;
    // The lower limit of 4 keeps the quarter period in PhaseSummary at 1 or more.
    if (kept && (own.mask & MOTOR_PARAM_PERIOD))
        period = own.period < 4 ? 4 : own.period;

    RunPhasePath(path, device);
    trial.phaseFlag = 0;
    trial.phase = 0;
    DriverSetParams(channel, trial, device);
    RunPhasePath(path, device);
    // The listener may have added reports from the runs made before and just after the phase was
    // cleared; they must not count in the measurement.
    series.clear();
    RunSeries(path, stop, device);
    const int recommended = PhaseSeriesSummary(series, "Initialization for motor: ", motor, period);

    trial.phaseFlag = 1;
    trial.phase = recommended;
    DriverSetParams(channel, trial, device);
    RunPhasePath(path, device);
    series.clear();
    RunSeries(path, stop, device);
    PhaseSeriesSummary(series, "Result for motor: ", motor, period);

    // Without a successful read, own is not known to hold the driver's settings, so it is not
    // written back.
    if (kept)
        DriverSetParams(channel, own, device);
    RunPhasePath(path, device);
    return PHASE_TEST_DONE;
}
