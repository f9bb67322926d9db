// The simulated station's engine device: the board's three state bits
// (0 the connection lost, 1 not yet initialised, 2 a state table running),
// the "_BeforeRun" table that initialises the board and "_PowerOff" that
// parks every motor at 0, output items 1-20, and motors 1-15 that move on
// the engine clock on the device's own thread.
//
// The "Engine" section sets it up: "Board=" 1 ready (the default), 0 not
// initialised until "_BeforeRun" has run, -1 the connection lost for good;
// "BeforeRun=0" leaves the table out; "SyncScan=1" lets a present motor
// drive synchronised scans; "TimeScale=" engine seconds per real
// second (1); "Speed=" degrees per engine second (0, the default: moves
// end at once); "Stall=1" moves never end. Per motor name (Rx, Ry ...):
// "<name>.Converter= A B C" (position = (steps + A) * B + C, B > 0; targets
// land on that grid), "<name>.WorkArea= low high" (targets clamped),
// "<name>.Speed=", "<name>.Settle=" (engine seconds a driver asks to wait
// after a move). Speeds snap to whole steps per second. While engine value
// 65548 (tracking) is on, listeners hear a moving motor every 10 ms. A section with converters has only those motors, one
// without has all 15 on a continuous grid. Motor 1's conversion factor is
// 1 / B, or "Motor1Factor=" (1 without a converter). "Outputs=" lists the
// output items there are (all without it); "WarmUp<n>=" and "OffDelay<n>="
// their warm-up time and off delay in seconds. "Zone<n>= name kind" (0
// motion, 1 working, 2 forbidden) with "Zone<n>.<motor>= low high" ranges;
// "State<n>= name" with its steps "State<n>.<k>= Move <motor> <position>
// ...", "Set <item> <value>", "Wait <seconds>" or "Init <motor> ..." (the
// motors' reference searches, each reported; the table's paths are its
// state tables in order) (the drivers-file reader
// makes these keys of the section's Zone: and State: blocks; a table named
// "_BeforeRun" replaces the built-in one); "Restriction<n>=" the texts of
// the drawing restrictions (0x1001A); "Basis<n>= angle" (n 1 to 3, 0
// unset) the first angle in degrees of station basis n, read as the
// 16-byte basis record 0x1001B of that index. Engine data 0x10007 holds an int,
// engine value 0x10009 (the current zoom) an int.
// Listeners hear (argument, 0x10002, 2) when an encoder deviation is
// injected and (argument, 0x10003, 2) when the door (12) changes; they hear
// (argument, 0x10000, 2) after every motor command and value change.
// Motor drivers: "<name>.Channel=" its channel (the motor number);
// "<name>.Refuse=1" a channel that refuses every driver call; the
// reference search ends "<name>.InitStep=" steps (1000) away, "Seed=" (1)
// seeding a jitter of up to "<name>.InitJitter=" steps, "<name>.InitTime="
// engine seconds (0.5) later, "<name>.InitDistance=" (200) the second
// count, "<name>.InitLevel=" (1) its level; its phase is the step mod
// "<name>.Period=" (32), shifted by the phase the driver was given, or the
// next of "<name>.Phases=" (a list, cycled); "<name>.Encoder= offset
// counts-per-turn [steps-per-turn]" an absolute encoder read with a count
// of noise (steps per turn 360 / step size). Each motor keeps a table of
// description values (configureTable), which its moves do not use.
// The device keeps one camera with values 4, 5, 6 and 17, 0 until written. Lights 1-3 light the scene
// "LightSwitch=" engine seconds (0.1) after they were switched on; input
// 19 reads motor 5's speed while it moves, 20 "Current=" (0); listeners
// hear 0x10001 when an output changed, 0x10002 when an input did.
// Tests inject an encoder deviation and read the intervals output 6 was
// open (256 and above) with the motor positions at every command inside
// them (the values by the class's test ids). Its path executor drives any
// present motors and outputs: each command sets its speeds and values,
// then moves and waits for the end; the stream holds four commands.
#include "Device/DriversFile.h"
#include "Device/EngineCamera.h"
#include "Device/MotorDriver.h"
#include "Device/MotorSystem.h"
#include "Device/StationBases.h"
#include "Device/sim/SimHolder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using SimEngineClock = std::chrono::steady_clock;

constexpr int kSimEngineMotors = 16;
constexpr int kSimEngineOutputs = 21;
// Engine value: the current zoom number, held as written.
constexpr int kSimEngineZoom = 0x10009;

struct SimEngineMotor {
    bool present = true;
    double a = 0, b = 0, c = 0;  // converter; b 0: no grid
    double low = -1e300, high = 1e300;
    double speed = 0;
    double deviation = 0;  // of the encoder
    bool stuck = false;    // a re-sync leaves the deviation
    double settle = 0;     // engine seconds after a move
    double start = 0, target = 0;
    SimEngineClock::time_point startTime{}, endTime{};
    int held = 0;  // the move whose start callback runs: the motor waits at start
    // The driver channel and its reference search.
    int channel = 0;
    bool refuse = false;
    double initStep = 1000, initJitter = 0, initTime = 0.5, initDistance = 200;
    int initLevel = 1;
    int period = 32;
    bool phaseFlag = false;
    int phase = 0;
    std::vector<int> phases;  // scripted, cycled
    size_t nextPhase = 0;
    bool encoder = false;
    double encoderOffset = 0, encoderCounts = 0, encoderSteps = 0;
    double table[25] = {};  // the description values by id 1-24
    uint32_t refused = 0;   // bit id: a write of that value is refused

    double stepSize() const { return b > 0 ? b : 1.0; }
    long long shift() const { return phaseFlag ? phase : 0; }
    // The step counter at a position.
    long long stepsAt(double p) const { return std::llround((p - c) / stepSize() - a); }

    double snap(double p) const
    {
        p = std::fmin(std::fmax(p, low), high);
        if (b > 0) {
            const double steps = std::floor((p - c) / b - a + 0.5);
            p = (steps + a) * b + c;
        }
        return p;
    }
};

// A move's end, shared with the callback so that a move ending after its
// waiter gave up touches nothing freed.
struct SimEngineStepWait {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;

    static void end(void* held)
    {
        auto* wait = static_cast<std::shared_ptr<SimEngineStepWait>*>(held);
        {
            std::lock_guard<std::mutex> lock((*wait)->mutex);
            (*wait)->done = true;
        }
        (*wait)->ended.notify_all();
        delete wait;
    }
};

struct SimEngineOutput {
    bool present = true;
    int value = 0;
    // A value written with decimals; the whole-number read gives it rounded.
    bool decimal = false;
    double exact = 0;
    double warmUp = -1, offDelay = -1;  // seconds; -1 none
    SimEngineClock::time_point onSince{};
};

// The device's one camera: values 4, 5, 6 and 17 (offset mode, vertical
// and horizontal offset, magnifier), 0 until written; it lives with the
// device.
class SimEngineCamera final : public ENGINE_CAMERA {
public:
    int addRef() override { return ++references_; }
    int release() override { return --references_; }
    int getValue(int id, int type, void* value) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto at = values_.find(id);
        if (!value || at == values_.end() || !(type == 1 || type == 2 || type == 4))
            return 1;
        if (type == 4)
            *static_cast<double*>(value) = at->second;
        else
            *static_cast<int*>(value) = static_cast<int>(std::lround(at->second));
        return 0;
    }
    int setValue(int id, int type, const void* value) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto at = values_.find(id);
        if (!value || at == values_.end() || !(type == 1 || type == 2 || type == 4))
            return 1;
        at->second = type == 4 ? *static_cast<const double*>(value) : *static_cast<const int*>(value);
        return 0;
    }

private:
    std::mutex mutex_;
    std::map<int, double> values_{{4, 0}, {5, 0}, {6, 0}, {17, 0}};
    std::atomic<int> references_{1};
};

class SimEngineDevice final : public ENGINE_SYSTEM {
public:
    void configure(HWData_Interface* data)
    {
        int board = 1, beforeRun = 1, stall = 0, syncScan = 0;
        double factor = 1.0, scale = 1.0, speed = 0;
        if (data) {
            data->get("Board=", "%d", &board);
            data->get("BeforeRun=", "%d", &beforeRun);
            data->get("Motor1Factor=", "%f", &factor);
            data->get("TimeScale=", "%f", &scale);
            if (data->get("Speed=", "%f", &speed) >= 0 && !(speed >= 0 && std::isfinite(speed)))
                SimReportBad(data, "engine", "Speed=");
            data->get("Stall=", "%d", &stall);
            data->get("SyncScan=", "%d", &syncScan);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        bits_ = board > 0 ? 0u : board == 0 ? 2u : 1u;
        beforeRun_ = beforeRun != 0;
        scale_ = scale > 0 && scale < 1e6 ? scale : (SimReportBad(data, "engine", "TimeScale="), 1);
        // A move of the stalled motor never reaches its target: reloading
        // the station ends it where it stands, as a later move would.
        if (done_ && (stalled_ || stall)) {
            pendingEnds_.push_back({done_, doneData_});
            done_ = nullptr;
            wake_.notify_all();
        }
        stalled_ = stall != 0;
        syncScan_ = syncScan != 0;
        bool converters = false;
        for (int m = 1; m < kSimEngineMotors; ++m)
            converters = configureMotor(data, m, speed) || converters;
        for (int m = 1; m < kSimEngineMotors; ++m)
            motors_[m].present = !converters || motors_[m].b > 0;
        for (int m = 1; m < kSimEngineMotors; ++m)
            configureTable(data, m);
        factor_ = motors_[1].b > 0 ? 1.0 / motors_[1].b : factor;
        moves_ = 0;
        configureOutputs(data);
        readZones(data);
        readStates(data);
        readRestrictions(data);
        readBases(data);
        double number[1] = {1};
        seed_ = 1;
        if (SimReadNumbers(data, "engine", "Seed=", number, 1, false) && number[0] >= 0 && number[0] < 4e9)
            seed_ = static_cast<uint32_t>(number[0]);
        random_.seed(seed_);
        lightSwitch_ = 0.1;
        if (SimReadNumbers(data, "engine", "LightSwitch=", number, 1, false))
            lightSwitch_ = number[0] >= 0 ? number[0] : (SimReportBad(data, "engine", "LightSwitch="), 0.1);
        const int oldCurrent = current_;
        current_ = 0;
        if (SimReadNumbers(data, "engine", "Current=", number, 1, false))
            current_ = static_cast<int>(std::lround(number[0]));
        currentChanged_ = current_ != oldCurrent;
        report_ = MOTOR_INIT_RECORD{};
        hwTrigger_ = 0;
        drawing_ = 0;
        gates_.clear();
        tracking_ = false;
        loaded_ = SimEngineClock::now();
        wake_.notify_all();
    }

private:
    // The motor's converter, work area, speed and settle time (speed the
    // engine's); true when it has a converter.
    bool configureMotor(HWData_Interface* data, int m, double speed)
    {
        SimEngineMotor& motor = motors_[m];
        const double now = positionNow(m);
        motor.start = motor.target = now;
        motor.deviation = 0;  // the encoders start in step
        motor.stuck = false;
        motor.endTime = motor.startTime;
        motor.held = 0;
        motor.a = motor.b = motor.c = 0;
        motor.low = -1e300;
        motor.high = 1e300;
        motor.speed = std::isfinite(speed) && speed > 0 ? speed : 0;
        double a = 0, b = 0, c = 0, low = 0, high = 0, own = 0;
        bool hasConverter = false;
        const int converter = data ? data->get(key(m, "Converter=").c_str(), "%f%f%f", &a, &b, &c) : -1;
        if (converter >= 2 && b > 0 && std::isfinite(a) && std::isfinite(b) && std::isfinite(c)) {
            motor.a = a;
            motor.b = b;
            motor.c = c;
            hasConverter = true;
        } else if (converter >= 0) {
            SimReportBad(data, "engine", key(m, "Converter=").c_str());
        }
        const int area = data ? data->get(key(m, "WorkArea=").c_str(), "%f%f", &low, &high) : -1;
        if (area == 2 && low <= high) {
            motor.low = low;
            motor.high = high;
        } else if (area >= 0) {
            SimReportBad(data, "engine", key(m, "WorkArea=").c_str());
        }
        const int ownSpeed = data ? data->get(key(m, "Speed=").c_str(), "%f", &own) : -1;
        if (ownSpeed == 1 && own > 0 && std::isfinite(own))
            motor.speed = own;
        else if (ownSpeed >= 0)
            SimReportBad(data, "engine", key(m, "Speed=").c_str());
        motor.settle = 0;
        if (data && data->get(key(m, "Settle=").c_str(), "%f", &own) == 1 && own >= 0 && std::isfinite(own))
            motor.settle = own;
        configureDriver(data, m);
        return hasConverter;
    }

    // The outputs listed (all when none is) and their delays.
    void configureOutputs(HWData_Interface* data)
    {
        int listed[kSimEngineOutputs] = {};
        const int n = data ? data->get("Outputs=", "%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d", &listed[0], &listed[1],
                                       &listed[2], &listed[3], &listed[4], &listed[5], &listed[6], &listed[7],
                                       &listed[8], &listed[9], &listed[10], &listed[11], &listed[12], &listed[13],
                                       &listed[14], &listed[15], &listed[16], &listed[17], &listed[18], &listed[19])
                           : 0;
        for (int i = 1; i < kSimEngineOutputs; ++i) {
            SimEngineOutput& out = outputs_[i];
            out.present = n < 1;
            out.warmUp = out.offDelay = -1;
            char name[24];
            double seconds = 0;
            std::snprintf(name, sizeof name, "WarmUp%d=", i);
            if (data && data->get(name, "%f", &seconds) == 1 && seconds >= 0)
                out.warmUp = seconds;
            std::snprintf(name, sizeof name, "OffDelay%d=", i);
            if (data && data->get(name, "%f", &seconds) == 1 && seconds >= 0)
                out.offDelay = seconds;
        }
        for (int i = 0; i < n && i < kSimEngineOutputs - 1; ++i)
            if (listed[i] >= 1 && listed[i] < kSimEngineOutputs)
                outputs_[listed[i]].present = true;
    }

    void readZones(HWData_Interface* data)
    {
        zones_.clear();
        for (int z = 1; z <= 64 && data; ++z) {
            char name[24];
            ENGINE_ZONE zone = {};
            std::snprintf(name, sizeof name, "Zone%d=", z);
            if (data->get(name, "%s%d", static_cast<int>(sizeof zone.name), zone.name, &zone.kind) < 1)
                break;
            for (int m = 1; m < kSimEngineMotors; ++m) {
                double low = 0, high = 0;
                std::snprintf(name, sizeof name, "Zone%d.", z);
                if (data->get((std::string(name) + motorName(m) + "=").c_str(), "%f%f", &low, &high) == 2 &&
                    low <= high)
                    zone.ranges[zone.count++] = {m, low, high};
            }
            zones_.push_back(zone);
        }
    }

    void readStates(HWData_Interface* data)
    {
        states_.clear();
        for (int t = 1; t <= 64 && data; ++t) {
            SimEngineState state;
            char name[64];
            std::snprintf(name, sizeof name, "State%d=", t);
            char text[256] = {};
            if (data->get(name, "%t", static_cast<int>(sizeof text), text) < 0)
                break;
            state.name = text;
            while (!state.name.empty() && (state.name.back() == '\n' || state.name.back() == '\r'))
                state.name.pop_back();
            for (int k = 1; k <= 256; ++k) {
                std::snprintf(name, sizeof name, "State%d.%d=", t, k);
                SimEngineStep step;
                char what[8] = {};
                double v[2 * kSimEngineMotors] = {};
                int n = 0;
                if (data->get(name, "%s%af", static_cast<int>(sizeof what), what, v, &n, 2 * kSimEngineMotors) < 1)
                    break;
                step.kind = what[0];
                for (int i = 0; step.kind == 'M' && i + 1 < n; i += 2)
                    step.targets.push_back({static_cast<int>(v[i]), v[i + 1]});
                for (int i = 0; step.kind == 'I' && i < n; ++i)
                    step.targets.push_back({static_cast<int>(v[i]), 0});
                step.a = n > 0 ? v[0] : 0;
                step.b = n > 1 ? v[1] : 0;
                state.steps.push_back(step);
            }
            states_.push_back(state);
        }
    }

    void readRestrictions(HWData_Interface* data)
    {
        restrictions_.clear();
        for (int r = 1; r <= 64 && data; ++r) {
            char name[24], text[256] = {};
            std::snprintf(name, sizeof name, "Restriction%d=", r);
            if (data->get(name, "%t", static_cast<int>(sizeof text), text) < 0)
                break;
            std::string line = text;
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            restrictions_.push_back(line);
        }
    }

    void readBases(HWData_Interface* data)
    {
        for (int n = 1; n < STATION_BASES_COUNT; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "Basis%d=", n);
            double angle[1] = {0};
            bases_[n] = SimReadNumbers(data, "engine", name, angle, 1, false) ? angle[0] : 0.0;
        }
    }

public:
    // After configure, outside the lock: the inputs told when they changed.
    void configured()
    {
        bool changed;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            changed = currentChanged_;
            currentChanged_ = false;
        }
        if (changed)
            notify(INPUT_VALUES_CHANGED_ID);
    }

    // The motor's driver keys; a bad value reported, its default kept.
    void configureDriver(HWData_Interface* data, int m)
    {
        SimEngineMotor& motor = motors_[m];
        motor.channel = m;
        motor.refuse = false;
        motor.initStep = 1000;
        motor.initJitter = 0;
        motor.initTime = 0.5;
        motor.initDistance = 200;
        motor.initLevel = 1;
        motor.period = 32;
        motor.phaseFlag = false;
        motor.phase = 0;
        motor.phases.clear();
        motor.nextPhase = 0;
        motor.encoder = false;
        double v[4] = {0, 0, 0, 0};
        auto read = [&](const char* what, int n, bool positive) {
            return SimReadNumbers(data, "engine", key(m, what).c_str(), v, n, positive);
        };
        auto whole = [&](const char* what, double low, double high, auto&& keep) {
            if (!read(what, 1, false))
                return;
            if (v[0] >= low && v[0] <= high && v[0] == std::floor(v[0]))
                keep(v[0]);
            else
                SimReportBad(data, "engine", key(m, what).c_str());
        };
        whole("Channel=", 0, 255, [&](double x) { motor.channel = static_cast<int>(x); });
        whole("Refuse=", 0, 1, [&](double x) { motor.refuse = x != 0; });
        whole("InitLevel=", 0, 7, [&](double x) { motor.initLevel = static_cast<int>(x); });
        whole("Period=", 4, 4096, [&](double x) { motor.period = static_cast<int>(x); });
        whole("InitStep=", -1e8, 1e8, [&](double x) { motor.initStep = x; });
        whole("InitDistance=", -1e8, 1e8, [&](double x) { motor.initDistance = x; });
        whole("InitJitter=", 0, 1e6, [&](double x) { motor.initJitter = x; });
        if (read("InitTime=", 1, false))
            motor.initTime = v[0] >= 0 ? v[0] : (SimReportBad(data, "engine", key(m, "InitTime=").c_str()), 0.5);
        const int got = data ? data->get(key(m, "Encoder=").c_str(), "%f%f%f", &v[0], &v[1], &v[2]) : -1;
        if (got >= 2 && std::isfinite(v[0]) && v[1] >= 2 && v[1] < 1e9 && (got < 3 || (v[2] > 0 && v[2] < 1e9))) {
            motor.encoder = true;
            motor.encoderOffset = v[0];
            motor.encoderCounts = std::floor(v[1]);
            motor.encoderSteps = got >= 3 ? v[2] : 0;
        } else if (got >= 0) {
            SimReportBad(data, "engine", key(m, "Encoder=").c_str());
        }
        // Whole numbers only, at most 64 of them.
        char text[512] = {};
        if (data && data->get(key(m, "Phases=").c_str(), "%t", static_cast<int>(sizeof text), text) >= 0) {
            const char* p = text;
            bool ok = true;
            for (;;) {
                while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
                    ++p;
                if (!*p)
                    break;
                char* end = nullptr;
                const long v = std::strtol(p, &end, 10);
                ok = end != p && (*end == 0 || *end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') &&
                    v > -1000000 && v < 1000000 && motor.phases.size() < 64;
                if (!ok)
                    break;
                motor.phases.push_back(static_cast<int>(v));
                p = end;
            }
            if (!ok || motor.phases.empty()) {
                motor.phases.clear();
                SimReportBad(data, "engine", key(m, "Phases=").c_str());
            }
        }
    }

    // The motor's description values: MotorID= (the channel), the
    // converter and work area (in steps) as the motor moves, MotorStateControl=
    // (0 with an encoder, else -1), MSCConverter= A B C D (0, D / 360, 0 and
    // the encoder's counts per turn or 2048), Watershed= (-135),
    // ZeroPosition= (-30), MSCStep= A B C Mod D (0); RefuseValues= the ids
    // whose writes are refused.
    void configureTable(HWData_Interface* data, int m)
    {
        SimEngineMotor& motor = motors_[m];
        double* t = motor.table;
        std::fill(t, t + 25, 0.0);
        motor.refused = 0;
        double v[5] = {};
        // A key with n finite numbers; a bad one reported and left out.
        auto read = [&](const char* what, int n) {
            const std::string name = key(m, what);
            const int got = data ? data->get(name.c_str(), "%f%f%f%f%f", &v[0], &v[1], &v[2], &v[3], &v[4]) : -1;
            bool ok = got >= n;
            for (int i = 0; ok && i < n; ++i)
                ok = std::isfinite(v[i]) && std::fabs(v[i]) < 1e9;
            if (!ok && got >= 0)
                SimReportBad(data, "engine", name.c_str());
            return ok;
        };
        t[1] = read("MotorID=", 1) ? std::floor(v[0]) : motor.channel;
        t[2] = motor.b > 0 ? 1 : 0;
        t[3] = motor.a;
        t[4] = motor.b;
        t[5] = motor.c;
        if (motor.b > 0 && motor.low > -1e299 && motor.high < 1e299) {
            t[6] = 1;
            t[7] = static_cast<double>(motor.stepsAt(motor.low));
            t[9] = static_cast<double>(motor.stepsAt(motor.high));
            t[8] = std::floor((t[7] + t[9]) / 2);
        }
        t[10] = read("MotorStateControl=", 1) ? 1 : 0;
        t[11] = t[10] ? std::floor(v[0]) : motor.encoder ? 0 : -1;
        if (read("MSCConverter=", 4)) {
            t[12] = 1;
            t[13] = v[0], t[14] = v[1], t[15] = v[2], t[16] = std::floor(v[3]);
        } else {
            t[16] = motor.encoder ? motor.encoderCounts : 2048;
            t[14] = t[16] / 360;
        }
        t[17] = read("Watershed=", 1) ? v[0] : -135.0;
        t[18] = read("ZeroPosition=", 1) ? v[0] : -30.0;
        if (read("MSCStep=", 5)) {
            t[19] = 1;
            t[20] = std::floor(v[0]), t[21] = std::floor(v[1]), t[22] = v[2], t[24] = std::floor(v[3]);
            t[23] = std::floor(v[4]);
        }
        char text[256] = {};
        if (data && data->get(key(m, "RefuseValues=").c_str(), "%t", static_cast<int>(sizeof text), text) >= 0) {
            const char* p = text;
            char* end = nullptr;
            for (long id = std::strtol(p, &end, 10); end != p; p = end, id = std::strtol(p, &end, 10))
                if (id >= 1 && id <= 24)
                    motor.refused |= 1u << id;
        }
    }
    // The ids of ints among the description values.
    static bool tableInt(int id)
    {
        return id >= 1 && id <= 24 && id != 3 && id != 4 && id != 5 && id != 13 && id != 14 && id != 15 &&
            id != 17 && id != 18 && id != 22;
    }

    bool motorValue(int motor, int id, void* value) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!valid(motor) || id < 1 || id > 24 || !value)
            return false;
        const double v = motors_[motor].table[id];
        if (tableInt(id))
            *static_cast<int*>(value) = static_cast<int>(v);
        else
            *static_cast<double*>(value) = v;
        return true;
    }
    bool setMotorValue(int motor, int id, const void* value) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!valid(motor) || id < 1 || id > 24 || !value || (motors_[motor].refused & (1u << id)))
            return false;
        const double v = tableInt(id) ? *static_cast<const int*>(value) : *static_cast<const double*>(value);
        if (!std::isfinite(v))
            return false;
        motors_[motor].table[id] = v;
        return true;
    }
    bool pathName(int index, char* name, int size) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (index < 0 || static_cast<size_t>(index) >= states_.size() || !name || size < 1)
            return false;
        std::snprintf(name, static_cast<size_t>(size), "%s", states_[static_cast<size_t>(index)].name.c_str());
        return true;
    }

    bool motorExists(int motor) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return valid(motor);
    }
    bool atPowerOffPosition(int motor) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return !valid(motor) || std::fabs(positionNow(motor)) < 1e-9;
    }
    void runPowerOffTable(void (*done)(void*), void* argument) override
    {
        MotorTarget parked[kSimEngineMotors];
        int n = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (int m = 1; m < kSimEngineMotors; ++m)
                if (motors_[m].present)
                    parked[n++] = {m, 0.0};
        }
        if (!move(parked, n, nullptr, done, argument) && done)
            done(argument);
    }
    void exerciseMotors(int) override {}
    void setSaveModeTime() override {}

    int getValue(int id, int* value) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!value)
            return 1;
        if (id == ENGINE_INPUT_SPEED || id == ENGINE_INPUT_CURRENT) {
            *value = id == ENGINE_INPUT_SPEED ? speedInput() : current_;
            return 0;
        }
        if (id >= 1 && id < kSimEngineOutputs) {
            if (!outputs_[id].present)
                return 1;
            *value = outputs_[id].value;
            return 0;
        }
        if (id == ENGINE_VALUE_HW_TRIGGER) {
            *value = hwTrigger_;
            return 0;
        }
        if (id == kSimEngineZoom) {
            *value = zoom_;
            return 0;
        }
        if (id == kSimEngineGateCount) {
            *value = static_cast<int>(gates_.size());
            return 0;
        }
        if (id == 65560) {  // the board is ready
            *value = bits_ == 0 ? 1 : 0;
            return 0;
        }
        if (id == 65561) {
            *value = (bits_ >> 2) & 1;
            return 0;
        }
        if (id == kSimEngineMoveCount) {
            *value = moves_;
            return 0;
        }
        if (id == 65548) {
            *value = tracking_ ? 1 : 0;
            return 0;
        }
        if (id == kSimEngineWakeUps) {
            *value = wakeUps_;
            return 0;
        }
        return 1;
    }

    int setValue(int id, int value) override
    {
        bool cover = false, changed = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (id == ENGINE_INPUT_SPEED || id == ENGINE_INPUT_CURRENT) {
                return 1;  // inputs are read only
            } else if (id == ENGINE_VALUE_HW_TRIGGER) {
                hwTrigger_ = value;
            } else if (id == kSimEngineZoom) {
                zoom_ = value;
            } else if (id >= 1 && id < kSimEngineOutputs) {
                SimEngineOutput& out = outputs_[id];
                if (!out.present)
                    return 1;
                changed = value != out.value;
                if (value >= 256 && out.value < 256)
                    out.onSince = SimEngineClock::now();
                if (id == 6)
                    recordGate(value >= 256);
                cover = id == 12 && value != out.value;
                out.value = value;
                out.decimal = false;
            } else if (id == 65548) {
                tracking_ = value != 0;
                wake_.notify_all();
            } else if (id == 65561) {
                // 1 marks the run and ends the initialisation; a lost
                // connection stays lost.
                if (value)
                    bits_ = (bits_ & 1u) | 4u;
                else
                    bits_ &= ~4u;
            } else {
                return 1;
            }
        }
        notify();
        if (changed)
            notify(OUTPUT_VALUES_CHANGED_ID);
        // The door moved: the listeners check the cover now.
        if (cover)
            notify(0x10003);
        return 0;
    }

    int getDecimal(int id, double* value) override
    {
        if (id < 1 || id >= kSimEngineOutputs)
            return ENGINE_SYSTEM::getDecimal(id, value);
        std::lock_guard<std::mutex> lock(mutex_);
        const SimEngineOutput& out = outputs_[id];
        if (!value || !out.present)
            return 1;
        *value = out.decimal ? out.exact : out.value;
        return 0;
    }

    int setDecimal(int id, double value) override
    {
        if (id < 1 || id >= kSimEngineOutputs)
            return ENGINE_SYSTEM::setDecimal(id, value);
        if (!std::isfinite(value) || std::fabs(value) > 1e9 || setValue(id, static_cast<int>(std::lround(value))) != 0)
            return 1;
        std::lock_guard<std::mutex> lock(mutex_);
        outputs_[id].decimal = true;
        outputs_[id].exact = value;
        return 0;
    }

    int getData(int id, void* data, int size) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (id == 0x10007 && data && size >= static_cast<int>(sizeof(int))) {
            std::memcpy(data, &drawing_, sizeof drawing_);
            return 0;
        }
        // The last initialisation report, as long as the caller's size word asks.
        if (id == MOTOR_INIT_REPORT_ID && data && (size == 20 || size == 28)) {
            uint32_t asked = 0;
            std::memcpy(&asked, data, sizeof asked);
            if (asked != static_cast<uint32_t>(size) || report_.size == 0)
                return 1;
            MOTOR_INIT_RECORD record = report_;
            record.size = asked;
            std::memcpy(data, &record, static_cast<size_t>(size));
            return 0;
        }
        if (id == 0x1001A && data && size >= static_cast<int>(sizeof(SimEngineRestrictions))) {
            SimEngineRestrictions list;
            std::memcpy(&list, data, sizeof list);
            if (list.capacity < 0 || (list.capacity > 0 && !list.records))
                return 1;
            const int n = std::min(list.capacity, static_cast<int>(restrictions_.size()));
            for (int i = 0; i < n; ++i)
                list.records[i] = {0, restrictions_[static_cast<size_t>(i)].c_str(), {0, 0}};
            list.count = static_cast<int>(restrictions_.size());
            std::memcpy(data, &list, sizeof list);
            return 0;
        }
        if (id == ENGINE_DATA_STATION_BASIS && data && size == static_cast<int>(sizeof(STATION_BASIS_RECORD))) {
            STATION_BASIS_RECORD record;
            std::memcpy(&record, data, sizeof record);
            if (record.size != size || record.index < 1 || record.index >= STATION_BASES_COUNT)
                return 1;
            record.angle = bases_[record.index];
            std::memcpy(data, &record, sizeof record);
            return 0;
        }
        if ((id == 0x10004 || id == 0x10005) && data && size >= 20) {
            SimEngineRecord record;
            std::memcpy(&record, data, 20);
            if (!valid(record.motor))
                return 1;
            record.size = 20;
            record.deviation = motors_[record.motor].deviation;
            record.flags = std::fabs(record.deviation) > 1e-9 ? 1 : 0;
            std::memcpy(data, &record, 20);
            return 0;
        }
        // The gate interval of index *data: {open, close (engine seconds
        // after the section was read; close < 0 while open), the positions
        // of motors 1-15 at each motor command inside it ...} as doubles.
        if (id == kSimEngineGateRecord && data && size >= static_cast<int>(sizeof(double))) {
            double index = 0;
            std::memcpy(&index, data, sizeof index);
            if (!(index >= 0) || index >= static_cast<double>(gates_.size()))
                return 1;
            const std::vector<double>& gate = gates_[static_cast<size_t>(index)];
            if (static_cast<size_t>(size) < gate.size() * sizeof(double))
                return 1;
            std::memcpy(data, gate.data(), gate.size() * sizeof(double));
            return 0;
        }
        return 1;
    }

    int setData(int id, const void* data, int size) override
    {
        if (id == 0x10007 && data && size >= static_cast<int>(sizeof(int))) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                std::memcpy(&drawing_, data, sizeof drawing_);
            }
            notify();
            return 0;
        }
        if (!data || size < 20)
            return 1;
        SimEngineRecord record;
        std::memcpy(&record, data, 20);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!valid(record.motor))
                return 1;
            SimEngineMotor& motor = motors_[record.motor];
            if (id == 0x10006 && !motor.stuck) {
                motor.deviation = 0;
            } else if (id == kSimEngineInjectDeviation) {
                motor.deviation = record.deviation;
                motor.stuck = (record.flags & kSimEngineStuckDeviation) != 0;
            } else if (id != 0x10006) {
                return 1;
            }
        }
        notify();
        // A deviation asks the listeners for an encoder check now.
        if (id == kSimEngineInjectDeviation)
            notify(0x10002);
        return 0;
    }

    void addListener(void (*listener)(void*, int, int), void* argument) override
    {
        std::lock_guard<std::mutex> lock(listenerMutex_);
        listeners_.push_back({listener, argument});
    }
    void removeListener(void (*listener)(void*, int, int), void* argument) override
    {
        std::lock_guard<std::mutex> lock(listenerMutex_);
        for (size_t i = 0; i < listeners_.size(); ++i)
            if (listeners_[i].listener == listener && listeners_[i].argument == argument) {
                listeners_.erase(listeners_.begin() + static_cast<long>(i));
                return;
            }
    }

    bool warmUp(int item, double* seconds, double* sinceOn) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (item < 1 || item >= kSimEngineOutputs || !outputs_[item].present || outputs_[item].warmUp < 0)
            return false;
        const SimEngineOutput& out = outputs_[item];
        *seconds = out.warmUp;
        *sinceOn = out.value >= 256 ? engineSeconds(out.onSince) : 0;
        return true;
    }
    bool offDelay(int item, double* seconds) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (item < 1 || item >= kSimEngineOutputs || !outputs_[item].present || outputs_[item].offDelay < 0)
            return false;
        *seconds = outputs_[item].offDelay;
        return true;
    }
    bool speed(int motor, double* speed) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!valid(motor) || !speed)
            return false;
        *speed = motors_[motor].speed;
        return true;
    }
    bool setSpeed(int motor, double speed) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!valid(motor) || !(speed > 0) || !std::isfinite(speed))
                return false;
            motors_[motor].speed = speed;
        }
        notify();
        return true;
    }
    bool range(int motor, double* low, double* high, double* steps) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!valid(motor))
            return false;
        const SimEngineMotor& m = motors_[motor];
        *low = m.low;
        *high = m.high;
        *steps = m.b > 0 && m.high - m.low < 1e15 ? std::floor((m.high - m.low) / m.b + 0.5) : 0;
        return true;
    }
    bool roundPosition(int motor, double* position) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!valid(motor) || !position || !std::isfinite(*position))
            return false;
        *position = motors_[motor].snap(*position);
        return true;
    }
    bool zone(int index, ENGINE_ZONE* zone) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (index < 0 || static_cast<size_t>(index) >= zones_.size() || !zone)
            return false;
        *zone = zones_[static_cast<size_t>(index)];
        return true;
    }
    bool shiftCounter(int motor, double by) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!valid(motor) || !std::isfinite(by))
                return false;
            SimEngineMotor& m = motors_[motor];
            const double shift = m.b > 0 ? std::floor(by / m.b + 0.5) * m.b : by;
            m.start += shift;
            m.target += shift;
        }
        notify();
        return true;
    }

    void wakeUp() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++wakeUps_;
    }
    // Whole steps per second, at least one.
    bool snapSpeed(int motor, double* speed) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!valid(motor) || !speed || !std::isfinite(*speed))
            return false;
        const double b = motors_[motor].b;
        if (b > 0)
            *speed = std::fmax(1.0, std::floor(std::fabs(*speed) / b + 0.5)) * b;
        return true;
    }
    bool waitTime(int motor, bool settle, double* seconds) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!valid(motor) || !seconds)
            return false;
        const SimEngineMotor& m = motors_[motor];
        const double left = stalled_ ? 0 : std::chrono::duration<double>(m.endTime - SimEngineClock::now()).count();
        *seconds = std::fmax(0.0, left) * scale_ + (settle ? m.settle : 0);
        return true;
    }

    bool runState(const char* name, ENGINE_CALLBACK start, ENGINE_CALLBACK finish, void* argument) override
    {
        if (name && std::strcmp(name, "_PowerOff") == 0) {
            if (start)
                start(argument);
            runPowerOffTable(finish, argument);
            return true;
        }
        const SimEngineState* table = nullptr;
        std::vector<SimEngineStep> steps;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const SimEngineState& state : states_)
                if (name && state.name == name)
                    table = &state;
            if (!table && (!name || !beforeRun_ || std::strcmp(name, "_BeforeRun") != 0))
                return false;
            if (table)
                steps = table->steps;
        }
        if (start)
            start(argument);
        if (!table) {
            if (finish)
                finish(argument);
            return true;
        }
        // The table's steps on a thread of their own: a move waits for its
        // end, a wait takes engine seconds.
        std::thread([this, steps = std::move(steps), finish, argument] {
            for (const SimEngineStep& step : steps) {
                if (step.kind == 'M') {
                    auto wait = std::make_shared<SimEngineStepWait>();
                    auto* held = new std::shared_ptr<SimEngineStepWait>(wait);
                    if (!move(step.targets.data(), static_cast<int>(step.targets.size()), nullptr,
                              &SimEngineStepWait::end, held)) {
                        delete held;
                        continue;
                    }
                    std::unique_lock<std::mutex> lock(wait->mutex);
                    wait->ended.wait_for(lock, std::chrono::duration<double>(60 / timeScale()),
                                         [&] { return wait->done; });
                } else if (step.kind == 'S') {
                    setValue(static_cast<int>(step.a), static_cast<int>(step.b));
                } else if (step.kind == 'W') {
                    std::this_thread::sleep_for(std::chrono::duration<double>(step.a / timeScale()));
                } else if (step.kind == 'I') {
                    for (const MotorTarget& t : step.targets)
                        searchNow(t.motor);
                }
            }
            if (finish)
                finish(argument);
        }).detach();
        return true;
    }

    bool stateTableValue(const char* name, int item, int* value) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const SimEngineState* table = nullptr;
        for (const SimEngineState& state : states_)
            if (name && state.name == name)
                table = &state;
        if (!table || !value)
            return false;
        bool set = false;
        for (const SimEngineStep& step : table->steps)
            if (step.kind == 'S' && static_cast<int>(step.a) == item) {
                *value = static_cast<int>(step.b);
                set = true;
            }
        return set;
    }

    bool move(const MotorTarget* targets, int count, ENGINE_CALLBACK start, ENGINE_CALLBACK finish,
              void* argument) override
    {
        bool inputs = false;
        SimEngineClock::time_point now;
        int move = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (int i = 0; i < count; ++i)
                if (!valid(targets[i].motor) || !std::isfinite(targets[i].position))
                    return false;
            samplePositions();
            now = SimEngineClock::now();
            auto end = now;
            for (int i = 0; i < count; ++i) {
                SimEngineMotor& motor = motors_[targets[i].motor];
                motor.start = positionNow(targets[i].motor);
                motor.target = motor.snap(targets[i].position);
                motor.startTime = now;
                motor.held = moves_ + 1;
                const double seconds =
                    motor.speed > 0 ? std::fabs(motor.target - motor.start) / motor.speed / scale_ : 0;
                motor.endTime =
                    now + std::chrono::duration_cast<SimEngineClock::duration>(std::chrono::duration<double>(seconds));
                end = std::max(end, motor.endTime);
            }
            move = ++moves_;
            // A move started before this one ends now, where it stands.
            if (done_)
                pendingEnds_.push_back({done_, doneData_});
            done_ = finish;
            doneData_ = argument;
            endTime_ = end;
            if (!worker_) {
                worker_ = true;
                std::thread(&SimEngineDevice::run, this).detach();
            }
            // No end is called before start has returned.
            ++starting_;
            inputs = inputsChanged();
            wake_.notify_all();
        }
        notify();
        if (inputs)
            notify(INPUT_VALUES_CHANGED_ID);
        if (start)
            start(argument);
        {
            // The motors leave once start has returned: what it does
            // happens at the move's beginning, however late it ran.
            std::lock_guard<std::mutex> lock(mutex_);
            const auto shift = SimEngineClock::now() - now;
            for (int i = 0; i < count; ++i) {
                SimEngineMotor& motor = motors_[targets[i].motor];
                if (motor.held == move) {
                    motor.held = 0;
                    motor.startTime += shift;
                    motor.endTime += shift;
                }
            }
            if (moves_ == move)
                endTime_ += shift;
            --starting_;
        }
        wake_.notify_all();
        return true;
    }

    bool position(int motor, double* degrees) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!valid(motor) || !degrees)
            return false;
        *degrees = positionNow(motor);
        return true;
    }

    bool targetPosition(int motor, double* degrees) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!valid(motor) || !degrees)
            return false;
        *degrees = motors_[motor].target;
        return true;
    }

    double conversionFactor(int motor) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return motor == 1 ? factor_ : 0.0;
    }

    bool synchronizedScan(int motor, double factor, double interval) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return syncScan_ && valid(motor) && factor > 0 && interval > 0;
    }

    double timeScale() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return scale_;
    }

    ENGINE_PATH_EXECUTOR* pathExecutor(const int* motors, int motorCount, const int* items, int itemCount) override;

    STATION_MOTOR_DRIVER* driver() override { return &driver_; }
    ENGINE_CAMERA* camera(int index) override
    {
        if (index != -1 && index != 0)
            return nullptr;
        camera_.addRef();
        return &camera_;
    }
    bool motorChannel(int motor, int* channel) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!valid(motor) || !channel)
            return false;
        *channel = motors_[motor].channel;
        return true;
    }

    // Each motor's search on a thread of its own, one after the other.
    bool initialise(const MotorTarget* motors, int count, int lowest, ENGINE_CALLBACK start, ENGINE_CALLBACK finish,
                    void* argument) override
    {
        std::vector<int> list;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (int i = 0; i < count; ++i) {
                if (!valid(motors[i].motor))
                    return false;
                if (motors_[motors[i].motor].initLevel >= lowest)
                    list.push_back(motors[i].motor);
            }
        }
        if (start)
            start(argument);
        std::thread([this, list = std::move(list), finish, argument] {
            for (int m : list)
                searchNow(m);
            if (finish)
                finish(argument);
        }).detach();
        return true;
    }

    // A state table's reference search of motor m, on the table's thread:
    // its time, the search, the report told.
    void searchNow(int m)
    {
        double seconds = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!valid(m))
                return;
            seconds = motors_[m].initTime / scale_;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            search(m);
        }
        notify();
        notify(MOTOR_INIT_REPORT_ID);
    }

    // Lights 1-3 on the scene.
    double light(int item)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (item < 1 || item > 3 || !outputs_[item].present)
            return 0;
        const SimEngineOutput& out = outputs_[item];
        if (out.value < 256 || engineSeconds(out.onSince) < lightSwitch_)
            return 0;
        return std::clamp((out.value - 256) / 100.0, 0.0, 1.0);
    }

    bool waitStill()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto deadline = SimEngineClock::now() +
            std::chrono::duration_cast<SimEngineClock::duration>(std::chrono::duration<double>(60 / scale_));
        for (;;) {
            auto latest = SimEngineClock::time_point{};
            for (int m = 1; m < kSimEngineMotors; ++m)
                if (motors_[m].present)
                    latest = std::max(latest, motors_[m].endTime);
            const auto now = SimEngineClock::now();
            if (!stalled_ && latest <= now)
                return true;
            if (now >= deadline)
                return false;
            wake_.wait_until(lock, stalled_ ? deadline : std::min(latest, deadline));
        }
    }

    // Tests' values: the number of moves made since the section was read;
    // a deviation given to the record's motor (setData; with the flag
    // kSimEngineStuckDeviation no re-sync corrects it); the number of
    // intervals output 6 was open (257 or 511) and each interval
    // (getData).
    static constexpr int kSimEngineMoveCount = 0x7F000001;
    static constexpr int kSimEngineInjectDeviation = 0x7F000002;
    static constexpr int kSimEngineStuckDeviation = 2;
    static constexpr int kSimEngineGateCount = 0x7F000003;
    static constexpr int kSimEngineGateRecord = 0x7F000004;
    static constexpr int kSimEngineWakeUps = 0x7F000005;  // wake-ups since the start

private:
    struct End {
        ENGINE_CALLBACK done;
        void* data;
    };

    // The module links nothing of the engine: its own copy of the names.
    static const char* motorName(int motor)
    {
        static const char* const kNames[kSimEngineMotors] = {"n/a",  "Rx",        "Ry",   "Rz", "Ox",    "Oy",
                                                             "Oz",   "Hx",        "Hy",   "Hz", "Clean", "Aperture",
                                                             "Zoom", "Sharpness", "Door", "LMx"};
        return kNames[motor];
    }
    static std::string key(int motor, const char* what) { return std::string(motorName(motor)) + "." + what; }

    // A state table's step: Move (targets), Set (item a to b), Wait (a
    // seconds).
    struct SimEngineStep {
        char kind = 0;
        std::vector<MotorTarget> targets;
        double a = 0, b = 0;
    };
    struct SimEngineState {
        std::string name;
        std::vector<SimEngineStep> steps;
    };
    // The engine's restriction list as it crosses (Device/EngineDevice.h).
    struct SimEngineRestriction {
        int kind;
        const char* text;
        int reserved[2];
    };
    struct SimEngineRestrictions {
        int capacity;
        int count;
        SimEngineRestriction* records;
    };
    struct SimEngineRecord {
        int size;
        int motor;
        int flags;
        double deviation;
    } __attribute__((packed));
    struct SimEngineListener {
        void (*listener)(void*, int, int);
        void* argument;
    };

    // The station driver of the motors' channels.
    class SimMotorDriver final : public STATION_MOTOR_DRIVER {
    public:
        explicit SimMotorDriver(SimEngineDevice* device) : device_(device) {}
        int step(int channel, int steps) override { return device_->driverStep(channel, steps); }
        int ready(int channel, int* ready) override
        {
            return device_->driverRead(channel, ready, [](SimEngineDevice& d, int m, int* out) {
                *out = !d.stalled_ && SimEngineClock::now() >= d.motors_[m].endTime ? 1 : 0;
                return true;
            });
        }
        int encoder(int channel, int* value) override
        {
            return device_->driverRead(channel, value, [](SimEngineDevice& d, int m, int* out) {
                if (!d.motors_[m].encoder)
                    return false;
                *out = d.encoderValue(m);
                return true;
            });
        }
        int currentPosition(int channel, int* position) override
        {
            return device_->driverRead(channel, position, [](SimEngineDevice& d, int m, int* out) {
                const SimEngineMotor& motor = d.motors_[m];
                *out = Wrap(motor.stepsAt(d.positionNow(m)) + motor.shift(), motor.period);
                return true;
            });
        }
        int getParams(int channel, MOTOR_DRIVER_PARAMS* params) override
        {
            return device_->driverParams(channel, params, false);
        }
        int setParams(int channel, const MOTOR_DRIVER_PARAMS* params) override
        {
            return device_->driverParams(channel, const_cast<MOTOR_DRIVER_PARAMS*>(params), true);
        }

    private:
        SimEngineDevice* device_;
    };

    static int Wrap(long long value, int period)
    {
        const long long r = value % period;
        return static_cast<int>(r < 0 ? r + period : r);
    }

    // Under the lock: the motor of a channel, or 0.
    int byChannel(int channel) const
    {
        for (int m = 1; m < kSimEngineMotors; ++m)
            if (motors_[m].present && motors_[m].channel == channel)
                return m;
        return 0;
    }
    template <typename Read>
    int driverRead(int channel, int* out, Read read)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const int m = byChannel(channel);
        if (!m || !out || motors_[m].refuse)
            return 1;
        return read(*this, m, out) ? 0 : 1;
    }
    int driverStep(int channel, int steps)
    {
        bool inputs = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const int m = byChannel(channel);
            if (!m || motors_[m].refuse)
                return 1;
            SimEngineMotor& motor = motors_[m];
            const auto now = SimEngineClock::now();
            motor.start = positionNow(m);
            motor.target = motor.snap(motor.start + steps * motor.stepSize());
            motor.startTime = now;
            motor.held = 0;
            const double seconds = motor.speed > 0 ? std::fabs(motor.target - motor.start) / motor.speed / scale_ : 0;
            motor.endTime =
                now + std::chrono::duration_cast<SimEngineClock::duration>(std::chrono::duration<double>(seconds));
            inputs = inputsChanged();
            wake_.notify_all();
        }
        notify();
        if (inputs)
            notify(INPUT_VALUES_CHANGED_ID);
        return 0;
    }
    int driverParams(int channel, MOTOR_DRIVER_PARAMS* params, bool set)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const int m = byChannel(channel);
        if (!m || !params || motors_[m].refuse || params->size != sizeof(MOTOR_DRIVER_PARAMS))
            return 1;
        SimEngineMotor& motor = motors_[m];
        if (!set) {
            params->mask = MOTOR_PARAM_PHASE_FLAG | MOTOR_PARAM_PHASE | MOTOR_PARAM_PERIOD;
            params->phaseFlag = motor.phaseFlag ? 1 : 0;
            params->phase = motor.phase;
            params->period = motor.period;
            return 0;
        }
        if ((params->mask & MOTOR_PARAM_PERIOD) && (params->period < 4 || params->period > 4096))
            return 1;
        if (params->mask & MOTOR_PARAM_PHASE_FLAG)
            motor.phaseFlag = params->phaseFlag != 0;
        if (params->mask & MOTOR_PARAM_PHASE)
            motor.phase = params->phase;
        if (params->mask & MOTOR_PARAM_PERIOD)
            motor.period = params->period;
        return 0;
    }
    // Under the lock: the absolute encoder's reading, a count of noise on it.
    int encoderValue(int m)
    {
        const SimEngineMotor& motor = motors_[m];
        const double perTurn = motor.encoderSteps > 0 ? motor.encoderSteps : 360.0 / motor.stepSize();
        const double exact =
            motor.encoderOffset + static_cast<double>(motor.stepsAt(positionNow(m))) * motor.encoderCounts / perTurn;
        const double noise = std::uniform_int_distribution<int>(0, 1)(random_);
        double value = std::fmod(std::floor(exact) + noise, motor.encoderCounts);
        if (value < 0)
            value += motor.encoderCounts;
        return static_cast<int>(value);
    }
    // Under the lock: the reference search of motor m, its report kept.
    void search(int m)
    {
        SimEngineMotor& motor = motors_[m];
        const long long span = std::llround(motor.initJitter);
        const long long jitter = span > 0 ? std::uniform_int_distribution<long long>(-span, span)(random_) : 0;
        const long long steps = std::llround(motor.initStep) + jitter;
        MOTOR_INIT_RECORD r{28, static_cast<uint32_t>(m), 0, static_cast<int32_t>(steps), 0, 0, 0};
        if (!motor.refuse) {
            const auto now = SimEngineClock::now();
            motor.start = motor.target = motor.snap(0);
            motor.startTime = motor.endTime = now;
            motor.held = 0;
            const long long phase =
                motor.phases.empty() ? steps : motor.phases[motor.nextPhase++ % motor.phases.size()];
            const long long distance = std::llround(motor.initDistance);
            r.flags = MOTOR_INIT_DONE;
            r.distance = static_cast<int32_t>(distance);
            r.phase = Wrap(phase + motor.shift(), motor.period);
            r.secondPhase = Wrap(phase + distance + motor.shift(), motor.period);
            if (motor.encoder) {
                r.flags |= MOTOR_INIT_BY_ENCODER;
                r.steps = encoderValue(m);
            }
        }
        report_ = r;
    }
    // Under the lock: input 19 now.
    int speedInput() const
    {
        const SimEngineMotor& motor = motors_[5];
        return motor.present && !stalled_ && SimEngineClock::now() < motor.endTime
            ? static_cast<int>(std::lround(motor.speed))
            : 0;
    }
    // Under the lock: whether input 19 changed since it was last looked at.
    bool inputsChanged()
    {
        const int now = speedInput();
        const bool changed = now != lastSpeed_;
        lastSpeed_ = now;
        return changed;
    }

    // Listeners are told outside the device's lock.
    void notify(int code = 0x10000)
    {
        std::vector<SimEngineListener> listeners;
        {
            std::lock_guard<std::mutex> lock(listenerMutex_);
            listeners = listeners_;
        }
        for (const SimEngineListener& l : listeners)
            l.listener(l.argument, code, 2);
    }

    // Under the lock.
    double engineSeconds(SimEngineClock::time_point since) const
    {
        return std::chrono::duration<double>(SimEngineClock::now() - since).count() * scale_;
    }
    void recordGate(bool open)
    {
        const bool wasOpen = !gates_.empty() && gates_.back()[1] < 0;
        if (open && !wasOpen) {
            gates_.push_back({engineSeconds(loaded_), -1.0});
            samplePositions();
        } else if (!open && wasOpen) {
            samplePositions();
            gates_.back()[1] = engineSeconds(loaded_);
        }
    }
    // The positions of motors 1-15 into the open interval, if any.
    void samplePositions()
    {
        if (gates_.empty() || gates_.back()[1] >= 0 || gates_.back().size() > 2 + 15 * 4096)
            return;
        for (int m = 1; m < kSimEngineMotors; ++m)
            gates_.back().push_back(positionNow(m));
    }
    bool valid(int motor) const { return motor >= 1 && motor < kSimEngineMotors && motors_[motor].present; }
    double positionNow(int m) const
    {
        const SimEngineMotor& motor = motors_[m];
        if (stalled_ || motor.held != 0)
            return motor.start;
        const auto now = SimEngineClock::now();
        if (now >= motor.endTime)
            return motor.target;
        const double total = std::chrono::duration<double>(motor.endTime - motor.startTime).count();
        const double part = std::chrono::duration<double>(now - motor.startTime).count();
        return total > 0 ? motor.start + (motor.target - motor.start) * part / total : motor.target;
    }

    // The device's own thread: ends moves when their time has come.
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (starting_ > 0) {
                wake_.wait(lock);
                continue;
            }
            while (!pendingEnds_.empty()) {
                End e = pendingEnds_.front();
                pendingEnds_.erase(pendingEnds_.begin());
                lock.unlock();
                if (e.done)
                    e.done(e.data);
                lock.lock();
            }
            if (!done_ || stalled_) {
                wake_.wait(lock);
                continue;
            }
            if (SimEngineClock::now() < endTime_) {
                if (!tracking_) {
                    wake_.wait_until(lock, endTime_);
                    continue;
                }
                // Tracking: the listeners hear the motors along the move.
                wake_.wait_until(lock, std::min(endTime_, SimEngineClock::now() + std::chrono::milliseconds(10)));
                lock.unlock();
                notify();
                lock.lock();
                continue;
            }
            End e{done_, doneData_};
            done_ = nullptr;
            samplePositions();
            const bool inputs = inputsChanged();
            lock.unlock();
            if (inputs)
                notify(INPUT_VALUES_CHANGED_ID);
            e.done(e.data);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    SimEngineCamera camera_;
    unsigned bits_ = 0;
    bool beforeRun_ = true;
    double factor_ = 1.0;
    double scale_ = 1.0;
    bool stalled_ = false;
    bool tracking_ = false;
    int starting_ = 0;  // moves whose start callback runs
    int wakeUps_ = 0;
    bool syncScan_ = false;
    bool worker_ = false;
    SimEngineMotor motors_[kSimEngineMotors];
    SimEngineOutput outputs_[kSimEngineOutputs];
    std::vector<std::vector<double>> gates_;
    std::vector<ENGINE_ZONE> zones_;
    std::vector<SimEngineState> states_;
    std::vector<std::string> restrictions_;  // the texts stay until the section is read again
    double bases_[STATION_BASES_COUNT] = {0, 0, 0, 0};  // station bases' first angles, degrees
    int drawing_ = 0;
    SimEngineClock::time_point loaded_ = SimEngineClock::now();
    std::mutex listenerMutex_;
    std::vector<SimEngineListener> listeners_;
    int moves_ = 0;
    ENGINE_CALLBACK done_ = nullptr;
    void* doneData_ = nullptr;
    SimEngineClock::time_point endTime_{};
    std::vector<End> pendingEnds_;
    SimMotorDriver driver_{this};
    uint32_t seed_ = 1;
    std::mt19937 random_{1};
    MOTOR_INIT_RECORD report_{};  // size 0 until a search ended
    double lightSwitch_ = 0.1;    // engine seconds
    int current_ = 0;             // input 20
    bool currentChanged_ = false;
    int lastSpeed_ = 0;  // input 19 as last told
    int hwTrigger_ = 0;  // ENGINE_VALUE_HW_TRIGGER
    int zoom_ = 0;       // kSimEngineZoom
};

// The station's path executor: a command sets its speeds (or the saved
// ones) and values, then moves the motors and waits for the move's end,
// on the calling thread (move) or on the stream's own thread.
class SimPathExecutor final : public ENGINE_PATH_EXECUTOR {
public:
    SimPathExecutor(ENGINE_SYSTEM& device, const int* motors, int motorCount, const int* items, int itemCount)
        : device_(device), items_(items, items + itemCount)
    {
        for (int i = 0; i < motorCount; ++i) {
            double v = 0;
            device.speed(motors[i], &v);
            saved_.push_back({motors[i], v});
        }
    }
    ~SimPathExecutor() override { stop(); }

    bool move(const MotorTarget* targets, int count, const MotorTarget* speeds, int speedCount,
              const MotorTarget* values, int valueCount) override
    {
        Command c;
        return make(c, targets, count, speeds, speedCount, values, valueCount, -1) && run(c);
    }
    bool start() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) {
            stopping_ = false;
            thread_ = std::thread(&SimPathExecutor::serve, this);
        }
        return true;
    }
    int feed(const MotorTarget* targets, int count, const MotorTarget* speeds, int speedCount,
             const MotorTarget* values, int valueCount, int index) override
    {
        Command c;
        if (!make(c, targets, count, speeds, speedCount, values, valueCount, index))
            return FEED_REFUSED;
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable() || stopping_)
            return FEED_REFUSED;
        if (c.targets.empty()) {
            if (!queue_.empty() || running_ >= 0)
                return FEED_BUSY;
            setValues(c.values);
            return FEED_TAKEN;
        }
        if (queue_.size() >= kQueued)
            return FEED_BUSY;
        queue_.push_back(std::move(c));
        wake_.notify_all();
        return FEED_TAKEN;
    }
    int laserOff(const MotorTarget* values, int valueCount) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const int resume = running_ >= 0 ? running_ : queue_.empty() ? -1 : queue_.front().index;
        queue_.clear();
        for (int i = 0; i < valueCount; ++i)
            if (drives(values[i].motor))
                device_.setValue(values[i].motor, static_cast<int>(std::lround(values[i].position)));
        return resume;
    }
    void stop() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            queue_.clear();
            wake_.notify_all();
        }
        if (thread_.joinable())
            thread_.join();
    }
    void release() override { delete this; }

private:
    static constexpr size_t kQueued = 4;
    struct Command {
        std::vector<MotorTarget> targets, speeds, values;
        bool ownSpeeds = false;
        int index = -1;
    };

    bool drives(int item) const { return std::find(items_.begin(), items_.end(), item) != items_.end(); }
    bool moves(int motor) const
    {
        return std::any_of(saved_.begin(), saved_.end(), [motor](const MotorTarget& t) { return t.motor == motor; });
    }
    bool make(Command& c, const MotorTarget* targets, int count, const MotorTarget* speeds, int speedCount,
              const MotorTarget* values, int valueCount, int index) const
    {
        if (count < 0 || speedCount < 0 || valueCount < 0 || (count > 0 && !targets) ||
            (speedCount > 0 && !speeds) || (valueCount > 0 && !values))
            return false;
        for (int i = 0; i < count; ++i)
            if (!moves(targets[i].motor) || !std::isfinite(targets[i].position))
                return false;
        for (int i = 0; i < speedCount; ++i)
            if (!moves(speeds[i].motor))
                return false;
        for (int i = 0; i < valueCount; ++i)
            if (!drives(values[i].motor))
                return false;
        c.targets.assign(targets, targets + count);
        c.ownSpeeds = speeds != nullptr;
        c.speeds = speeds ? std::vector<MotorTarget>(speeds, speeds + speedCount) : saved_;
        c.values.assign(values, values + valueCount);
        c.index = index;
        return true;
    }
    void setValues(const std::vector<MotorTarget>& values)
    {
        for (const MotorTarget& v : values)
            device_.setValue(v.motor, static_cast<int>(std::lround(v.position)));
    }
    bool run(const Command& c)
    {
        for (const MotorTarget& s : c.speeds)
            if (s.position > 0)
                device_.setSpeed(s.motor, s.position);
        setValues(c.values);
        if (c.targets.empty())
            return true;
        double expected = 0;
        for (const MotorTarget& t : c.targets) {
            double at = 0, v = 0;
            if (device_.position(t.motor, &at) && device_.speed(t.motor, &v) && v > 0)
                expected = std::fmax(expected, std::fabs(t.position - at) / v);
        }
        auto wait = std::make_shared<SimEngineStepWait>();
        auto* held = new std::shared_ptr<SimEngineStepWait>(wait);
        if (!device_.move(c.targets.data(), static_cast<int>(c.targets.size()), nullptr, &SimEngineStepWait::end,
                          held)) {
            delete held;
            return false;
        }
        const double scale = device_.timeScale();
        std::unique_lock<std::mutex> lock(wait->mutex);
        if (wait->ended.wait_for(lock, std::chrono::duration<double>((expected + 120) / scale),
                                 [&] { return wait->done; }))
            return true;
        lock.unlock();
        for (int item : items_)
            device_.setValue(item, 0);
        return false;
    }
    void serve()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                return;
            Command c = std::move(queue_.front());
            queue_.pop_front();
            running_ = c.index;
            lock.unlock();
            run(c);
            lock.lock();
            running_ = -1;
        }
    }

    ENGINE_SYSTEM& device_;
    std::vector<int> items_;
    std::vector<MotorTarget> saved_;  // the motors and their speeds at the start
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Command> queue_;
    int running_ = -1;  // the running command's index
    bool stopping_ = false;
    std::thread thread_;
};

ENGINE_PATH_EXECUTOR* SimEngineDevice::pathExecutor(const int* motors, int motorCount, const int* items,
                                                    int itemCount)
{
    if (!motors || motorCount <= 0 || itemCount < 0 || (itemCount > 0 && !items))
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int i = 0; i < motorCount; ++i)
            if (!valid(motors[i]))
                return nullptr;
        for (int i = 0; i < itemCount; ++i)
            if (items[i] < 1 || items[i] >= kSimEngineOutputs || !outputs_[items[i]].present)
                return nullptr;
    }
    return new SimPathExecutor(*this, motors, motorCount, items, itemCount);
}

// Never freed: the device's thread may wait on it until the process ends.
SimEngineDevice& SimEngine()
{
    static auto* device = new SimEngineDevice;
    return *device;
}

}  // namespace

ENGINE_SYSTEM* SimEngineOpen(HWData_Interface* data)
{
    SimEngine().configure(data);
    SimEngine().configured();
    return &SimEngine();
}

double SimEngineLight(int item) { return SimEngine().light(item); }

bool SimEngineWaitStill() { return SimEngine().waitStill(); }

bool SimEngineGetOutput(int item, int* value)
{
    return item >= 1 && item < kSimEngineOutputs && SimEngine().getValue(item, value) == 0;
}

bool SimEngineSetOutput(int item, int value)
{
    return item >= 1 && item < kSimEngineOutputs && SimEngine().setValue(item, value) == 0;
}

double SimEngineHolderAngle()
{
    double angle = 0;
    SimEngine().position(1, &angle);
    return angle;
}

double SimEngineMotorPosition(int motor)
{
    double at = 0;
    if (motor < 1 || motor > 15 || !SimEngine().position(motor, &at))
        return 0;
    return at;
}
