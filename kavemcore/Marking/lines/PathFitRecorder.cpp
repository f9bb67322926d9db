/*
 * Turns a stream of closely spaced axis positions into as few straight motor moves as the
 * tolerance allows. Points collect in a queue while the path is drawn; switching the laser off, an
 * idle move or a group boundary makes fitQueue replace the longest fitting run at the front of the
 * queue by one line. With a program, lines and idle moves go straight into it; otherwise they
 * become entries that play() runs on the executor or, without one, prints. The fitting steps share
 * the start override: the end of the last line while the next one can continue from it, and none
 * after an idle move.
 */
#include "Marking/lines/PathFitRecorder.h"

#include "Device/EngineDevice.h"
#include "Device/StationOutputs.h"
#include "Marking/lines/ExternalDrawLine.h"
#include "Marking/lines/LaserHead.h"
#include "Marking/lines/MotionProgram.h"
#include "glue_vc/Print.h"
#include "mainlib/TerminalOutput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace {

// The order fixes the index in the three-element arrays below: 0 is an angle in degrees, 1 and 2
// are lengths compared directly with the tolerance.
constexpr int kFitAxes[3] = {1, 7, 9};  // Rx, Hx, Hz
enum : int { kFitGate = 6 };

// The axis index of a motor; -1 for another one.
int FitAxisOf(int motor)
{
    for (int k = 0; k < 3; ++k)
        if (kFitAxes[k] == motor)
            return k;
    return -1;
}

// Each value is preset to 0, so a motor the lookup does not fill reads as 0.
void FitRawAxes(const MotorTargetList& list, double* out)
{
    for (int k = 0; k < 3; ++k) {
        out[k] = 0;
        list.position(kFitAxes[k], &out[k]);
    }
}

// The positions rounded to the step grid; false (out raw) when the engine
// cannot round them.
bool FitGridAxes(const MotorTargetList& list, double* out)
{
    FitRawAxes(list, out);
    std::vector<double> rounded(static_cast<size_t>(list.count()));
    if (list.count() == 0 || !EngineConvertPositions(list.data(), list.count(), rounded.data()))
        return false;
    // The rounded values come back in list order, so each is matched to its axis by motor number;
    // other motors in the list are skipped.
    for (int i = 0; i < list.count(); ++i) {
        const int k = FitAxisOf(list.data()[i].motor);
        if (k >= 0)
            out[k] = rounded[static_cast<size_t>(i)];
    }
    return true;
}

// The entries stand in the order of kFitAxes; the constructor and currentTargets rely on this when
// they address them by index.
MotorTargetList FitHeadList(double value)
{
    MotorTargetList list;
    for (int motor : kFitAxes)
        list.add(motor, value);
    return list;
}

// Changes existing entries only: a motor that is not in the list is not added.
void FitSetAxis(MotorTargetList& list, int motor, double value)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.data()[i].motor == motor)
            list.data()[i].position = value;
}

// The longest |p - s| / speed over the axes with a speed of at least 1e-6.
double FitMoveTime(const MotorTargetList& speeds, const double* s, const double* p)
{
    // The axes run at the same time, so the slowest one decides: distances 10 and 4 at speeds 5
    // and 1 take 2 and 4 s, giving 4. Skipping speeds near zero avoids a division by zero.
    double t = 0;
    for (int i = 0; i < speeds.count(); ++i) {
        const int k = FitAxisOf(speeds.data()[i].motor);
        const double v = speeds.data()[i].position;
        if (k >= 0 && v >= 1e-6)
            t = std::max(t, std::fabs(p[k] - s[k]) / v);
    }
    return t;
}

double FitSpeedOf(const MotorTargetList& speeds, int motor)
{
    double v = 0;
    speeds.position(motor, &v);
    return v;
}

// The nearest point to a of the polyline P0 P1 P2 P3; ties go to the
// earlier segment, a segment of squared length up to 1e-8 gives its end.
void FitNearestOnIdealPath(const double (*P)[3], const double* a, double* out)
{
    // Each segment is tested by projecting a onto it and clamping to its ends. For a segment from
    // (0,0,0) to (10,0,0) and a = (3,4,0), ad is 30 and dd 100, so t is 0.3, the nearest point
    // (3,0,0) and the squared distance 25.
    double best = INFINITY;
    for (int s = 0; s < 3; ++s) {
        const double* p = P[s];
        const double* q = P[s + 1];
        double d[3], c[3];
        double dd = 0, ad = 0;
        for (int k = 0; k < 3; ++k) {
            d[k] = q[k] - p[k];
            dd += d[k] * d[k];
            ad += (a[k] - p[k]) * d[k];
        }
        // Segments of no length are normal here: two axes that stop together put two corners on
        // the same spot.
        const double t = dd <= 1e-8 ? 1.0 : std::clamp(ad / dd, 0.0, 1.0);
        double dist = 0;
        for (int k = 0; k < 3; ++k) {
            c[k] = p[k] + t * d[k];
            dist += (a[k] - c[k]) * (a[k] - c[k]);
        }
        if (dist < best) {
            best = dist;
            std::copy(c, c + 3, out);
        }
    }
}

std::string FitTargetsText(const MotorTargetList& list)
{
    std::string text;
    char item[48];
    for (int i = 0; i < list.count(); ++i) {
        std::snprintf(item, sizeof item, " %.3f", list.data()[i].position);
        text += item;
    }
    return text;
}

}  // namespace

// ---- the entries ----------------------------------------------------------------------------

PROGRAM_LINE::PROGRAM_LINE(const MotorTargetList& end, const MotorTargetList& speeds, const double reals[5])
    : end(end), speeds(speeds)
{
    std::copy(reals, reals + 5, this->reals);
}

void PROGRAM_LINE::appendToProgram(MOTION_PROGRAM& program) const
{
    program.addLine(end, speeds, reals);
}

bool PROGRAM_LINE::runOnExecutor(ENGINE_PATH_EXECUTOR& executor) const
{
    const MotorTarget values[] = {{kFitGate, 356}};
    return executor.move(end.data(), end.count(), speeds.data(), speeds.count(), values, 1);
}

void PROGRAM_LINE::print() const
{
    GetPrintFunction()("Line:%s Speed:%s\n", FitTargetsText(end).c_str(), FitTargetsText(speeds).c_str());
}

void PROGRAM_IDLE::appendToProgram(MOTION_PROGRAM& program) const
{
    program.addIdle(targets);
}

// No speed list is passed, and the gate value 0 goes with the move, so the laser gate is closed
// for it.
bool PROGRAM_IDLE::runOnExecutor(ENGINE_PATH_EXECUTOR& executor) const
{
    const MotorTarget values[] = {{kFitGate, 0}};
    return executor.move(targets.data(), targets.count(), nullptr, 0, values, 1);
}

void PROGRAM_IDLE::print() const
{
    GetPrintFunction()("Idle:%s\n", FitTargetsText(targets).c_str());
}

void PROGRAM_RX_REFRESH::print() const
{
    GetPrintFunction()("Refresh Rx period: %.0f\n", change);
}

// ---- the recorder ---------------------------------------------------------------------------

PATH_FIT_RECORDER::PATH_FIT_RECORDER(EXTERNAL_DRAW_LINE_PROCESS* process, MOTION_PROGRAM* program, bool direct)
    : maxSpeeds(ExternalHeadMaxSpeeds()), process_(process), program_(program), current_(FitHeadList(0)),
      speeds_(FitHeadList(0))
{
    // Starts from where the motors stand now, so the first moveTo and solve compare with the real
    // position.
    for (int k = 0; k < 3; ++k)
        EngineGetPosition(kFitAxes[k], &current_.data()[k].position);
    EngineGetMotorSpeeds(speeds_);
    const MotorTarget rx{1, 0.0};
    int present = 0;
    double steps = 0;
    // The limits count only when the call succeeds and the motor is present; otherwise solve picks
    // the Rx turn without regard to limits.
    rxRangeKnown_ = EngineGetRanges(&rx, 1, &present, &rxLow_, &rxHigh_, &steps) && present;
    if (process)
        tolerance = process->drawer.deviationTolerance;
    // Only a direct recorder gets an executor; it starts with the gate value at 0.
    if (direct) {
        MotorTargetList items;
        items.add(kFitGate, 0);
        executor_ = MakeEnginePathExecutor(FitHeadList(0), items);
    }
}

PATH_FIT_RECORDER::~PATH_FIT_RECORDER()
{
    if (executor_)
        executor_->release();
}

int PATH_FIT_RECORDER::currentTargets(MotorTarget* list, int* count, int capacity)
{
    if (capacity < 3)
        return 0;
    std::copy(current_.data(), current_.data() + 3, list);
    *count = 3;
    return 1;
}

// With the laser on this only tracks the position, because the burned path arrives through
// streamPoint. With it off, a move within tolerance is dropped without updating current_, so a
// series of tiny moves is still measured from the last accepted position and cannot drift away
// unnoticed.
bool PATH_FIT_RECORDER::moveTo(const MotorTarget* list, int count)
{
    MotorTargetList targets;
    for (int i = 0; i < count; ++i)
        targets.add(list[i].motor, list[i].position);
    EngineRoundPositions(targets.data(), targets.count());
    if (!laserOn_) {
        if (targetsClose(targets, current_, 1.0))
            return true;
        // The pending lines must be written out first, or the idle move would come before the burn
        // it follows.
        fitQueue(1);
        idleTo(targets);
    }
    for (int i = 0; i < targets.count(); ++i)
        FitSetAxis(current_, targets.data()[i].motor, targets.data()[i].position);
    return true;
}

int PATH_FIT_RECORDER::solve(MotorTarget* list, int* count, int capacity, const DEVORU& beamDirection,
                             const DEVORU& surfaceNormal, const DEVORU& point, const BASIS& frame, bool exact)
{
    const int solved = process_ ? process_->solve(list, count, capacity, beamDirection, surfaceNormal, point, frame, exact)
                                : LINE_MOTION_DEVICE::solve(list, count, capacity, beamDirection, surfaceNormal, point,
                                                            frame, exact);
    if (!solved)
        return solved;
    // Rx repeats every 360 degrees, so the solution is moved to the turn nearest the current
    // angle. At 170 a solution of -170 differs by -340 and becomes 190, a turn of 20 degrees,
    // provided 190 is within the upper limit. A step that would leave the known range is not
    // taken.
    double c = 0;
    current_.position(1, &c);
    for (int i = 0; i < *count; ++i) {
        if (list[i].motor != 1)
            continue;
        double& t = list[i].position;
        while (t - c > 180 && (!rxRangeKnown_ || t - 360 >= rxLow_))
            t -= 360;
        while (t - c < -180 && (!rxRangeKnown_ || t + 360 <= rxHigh_))
            t += 360;
    }
    return solved;
}

// Keeps the Rx angle from growing over many turns. Beyond 360 either way it is folded by whole
// turns to between -180 and 200, and the position counter is shifted to match without a move: 730
// becomes 10, with a shift of -720.
void PATH_FIT_RECORDER::groupBoundary()
{
    double rx = 0;
    current_.position(1, &rx);
    if (rx >= -360 && rx <= 360)
        return;
    double turned = rx;
    while (turned < -180)
        turned += 360;
    while (turned > 200)
        turned -= 360;
    if (std::fabs(turned - rx) <= 1e-6)
        return;
    // The queued points still use the old count, so they are fitted before the shift is recorded.
    fitQueue(1);
    FitSetAxis(current_, 1, rebaseRx(turned, rx));
}

// Only queues the point; fitting waits for a flush. The offset makes positions run on across
// strokes: after a stroke that ended at 12.5, a point at 3 is stored as 15.5.
void PATH_FIT_RECORDER::streamPoint(const MotorTarget* list, int count, double radius, double position)
{
    POINT p;
    for (int i = 0; i < count; ++i)
        p.targets.add(list[i].motor, list[i].position);
    FitRawAxes(p.targets, p.raw);
    p.radius = radius;
    p.position = position + pathOffset;
    queue_.push_back(std::move(p));
}

void PATH_FIT_RECORDER::laserOn(const MotorTarget*, int, const MotorTarget*, int)
{
    laserOn_ = true;
}

void PATH_FIT_RECORDER::laserOff()
{
    laserOn_ = false;
    // Without a forced flush, a remainder that fits one line as a whole stays queued, so the next
    // stroke can extend it. Its last position already contains the earlier offset, so offsets add
    // up.
    fitQueue(0);
    if (!queue_.empty())
        pathOffset = queue_.back().position;
}

// Chooses the axis speeds for one segment from its travel time, and leaves speeds_ alone when data
// is missing or the segment takes no time. The parameter linearSpeed hides the member of that
// name, which is not changed here.
void PATH_FIT_RECORDER::setSegmentSpeeds(const MotorTarget* from, int fromCount, const MotorTarget* to, int toCount,
                                         double* radius, const double* linearSpeed)
{
    if (!process_ || !from || fromCount <= 0 || !to || toCount <= 0 || !process_->speedsKnown)
        return;
    double d[3];
    for (int k = 0; k < 3; ++k) {
        if (!MotorTargetDelta(&d[k], from, fromCount, to, toCount, kFitAxes[k]))
            return;
        d[k] = std::fabs(d[k]);
    }
    double v = -1;
    if (linearSpeed && *linearSpeed >= 0)
        v = *linearSpeed;
    else if (!StyleLinearSpeed(process_->styleIndex(), &v))
        v = -1;
    double t = 0;
    // With a radius and a speed, the longest of the Rx arc and the two head travels sets the time:
    // 90 degrees at radius 20 is 31.4 mm, which at speed 10 takes 3.14 s, so Rx gets about 28.6
    // degrees per second. Otherwise the time is that of the slowest axis at its maximum speed.
    if (radius && v > 0) {
        t = std::max({d[0] * *radius * M_PI / 180, d[1], d[2]}) / v;
    } else {
        for (int k = 0; k < 3; ++k)
            t = std::max(t, d[k] / FitSpeedOf(process_->maxSpeeds, kFitAxes[k]));
    }
    // Written as a negation so that a NaN time, from zero travel over a zero maximum speed, is
    // rejected too.
    if (!(t > 1e-6))
        return;
    MotorTargetList speeds;
    for (int k = 0; k < 3; ++k)
        speeds.add(kFitAxes[k], std::clamp(d[k] / t, FitSpeedOf(process_->minSpeeds, kFitAxes[k]),
                                        FitSpeedOf(process_->maxSpeeds, kFitAxes[k])));
    if (EngineSnapSpeeds(speeds))
        speeds_ = speeds;
}

void PATH_FIT_RECORDER::setStyle(int styleIndex)
{
    if (process_)
        process_->setStyle(styleIndex);
    // A style without a positive speed falls back to 1.0, because coordinatedSpeeds refuses a
    // speed of zero or less and no line could then be fitted.
    double v = 0;
    linearSpeed = StyleLinearSpeed(styleIndex, &v) && v > 0 ? v : 1.0;
}

// Writes six entries in fixed motor order, so the caller's array needs room for six. A motor that
// speeds_ does not hold keeps 1000.
bool PATH_FIT_RECORDER::getSpeeds(MotorTarget* speeds)
{
    static const int kMotors[6] = {1, 7, 9, 4, 5, 6};
    for (int i = 0; i < 6; ++i) {
        speeds[i] = {kMotors[i], 1000.0};
        speeds_.position(kMotors[i], &speeds[i].position);
    }
    return true;
}

// ---- the program source ---------------------------------------------------------------------

void PATH_FIT_RECORDER::play()
{
    // Plays only what has already been fitted; points still queued are not included. The entries
    // are kept, so a second call runs them again.
    bool gateOpen = false;
    for (const std::unique_ptr<PROGRAM_ENTRY>& entry : entries_) {
        if (program_) {
            entry->appendToProgram(*program_);
        } else if (executor_) {
            if (!entry->runOnExecutor(*executor_)) {
                error_printf("The path executor did not finish a move; the remaining moves are not run.\n");
                break;
            }
            // A refresh entry matches neither type and leaves the gate state as it was.
            if (dynamic_cast<const PROGRAM_LINE*>(entry.get()))
                gateOpen = true;
            else if (dynamic_cast<const PROGRAM_IDLE*>(entry.get()))
                gateOpen = false;
        } else {
            entry->print();
        }
    }
    // A program that ends with a line must not leave the beam on.
    if (gateOpen)
        EngineSetValue(kFitGate, 0);
}

double PATH_FIT_RECORDER::addRxRefresh(double change)
{
    if (program_)
        return program_->addShift(change);
    entries_.push_back(std::make_unique<PROGRAM_RX_REFRESH>(change));
    return change;
}

void PATH_FIT_RECORDER::addLine(const MotorTargetList& end, const MotorTargetList& speeds, const double reals[5])
{
    if (program_)
        program_->addLine(end, speeds, reals);
    else
        entries_.push_back(std::make_unique<PROGRAM_LINE>(end, speeds, reals));
}

void PATH_FIT_RECORDER::addIdle(const MotorTargetList& targets)
{
    if (program_)
        program_->addIdle(targets);
    else
        entries_.push_back(std::make_unique<PROGRAM_IDLE>(targets));
}

// The shift is the new angle minus the old one: from 730 to 10 it is -720.
double PATH_FIT_RECORDER::rebaseRx(double now, double old)
{
    addRxRefresh(now - old);
    return now;
}

void PATH_FIT_RECORDER::lineTo(const MotorTargetList& end, const MotorTargetList& speeds, const double reals[5])
{
    // The head will stand at this end point, so the next line is planned from here and not from
    // its own first queued point.
    startOverride_ = std::make_unique<MotorTargetList>(end);
    addLine(end, speeds, reals);
}

void PATH_FIT_RECORDER::idleTo(const MotorTargetList& targets)
{
    addIdle(targets);
    // After an idle move the next line starts at the first queued point itself.
    startOverride_.reset();
}

// Rx has its own fixed limit of 0.05 degrees, while the other two axes use the path tolerance; the
// factor widens all three.
bool PATH_FIT_RECORDER::targetsClose(const MotorTargetList& a, const MotorTargetList& b, double factor) const
{
    double p[3], q[3];
    FitRawAxes(a, p);
    FitRawAxes(b, q);
    return std::fabs(p[0] - q[0]) <= 0.05 * factor && std::fabs(p[1] - q[1]) <= factor * tolerance &&
        std::fabs(p[2] - q[2]) <= factor * tolerance;
}

bool PATH_FIT_RECORDER::pointWithinTolerance(const double deviation[3], double radius) const
{
    // The Rx error is measured as the chord it makes on the surface, so the same angle counts more
    // at a larger radius: 0.5 degrees at radius 20 is about 0.17 mm. Each axis is checked
    // separately; the errors are not added up.
    const double phi = deviation[0] * M_PI / 180;
    return radius * std::hypot(1 - std::cos(phi), std::sin(phi)) <= tolerance && std::fabs(deviation[1]) <= tolerance &&
        std::fabs(deviation[2]) <= tolerance;
}

// ---- fitting --------------------------------------------------------------------------------

const double* PATH_FIT_RECORDER::grid(const POINT& p) const
{
    // Rounding asks the engine, and fitting needs the same points repeatedly, so the result is
    // kept in the point. If rounding fails, grid holds the raw values and gridOk stays false.
    if (!p.gridDone) {
        p.gridOk = FitGridAxes(p.targets, p.grid);
        p.gridDone = true;
    }
    return p.grid;
}

// Sets speeds at which all axes finish a run of queued points together, as near to linearSpeed as
// the maximum speeds allow. On false the speeds passed in are unchanged. A single point or a run
// without length gives false.
bool PATH_FIT_RECORDER::coordinatedSpeeds(MotorTargetList& speeds, int first, int count) const
{
    const int last = first + count - 1;
    if (first < 0 || count < 2 || static_cast<size_t>(last) >= queue_.size() || !(linearSpeed > 0))
        return false;
    const POINT& a = queue_[static_cast<size_t>(first)];
    const POINT& b = queue_[static_cast<size_t>(last)];
    const double c = (b.position - a.position) / linearSpeed;
    if (!(c >= 1e-6))
        return false;
    double startRaw[3], startGrid[3];
    bool startRounded;
    if (startOverride_) {
        FitRawAxes(*startOverride_, startRaw);
        startRounded = FitGridAxes(*startOverride_, startGrid);
    } else {
        std::copy(a.raw, a.raw + 3, startRaw);
        std::copy(grid(a), grid(a) + 3, startGrid);
        startRounded = a.gridOk;
    }
    const double* lastGrid = grid(b);
    // Distances use the grid only when both ends could be rounded, so a rounded end is never
    // compared with a raw one.
    const bool rounded = startRounded && b.gridOk;
    double d[3], e = 0;
    for (int k = 0; k < 3; ++k) {
        d[k] = std::fabs(rounded ? lastGrid[k] - startGrid[k] : b.raw[k] - startRaw[k]);
        // e becomes the longest axis time, at least c for a moving axis. A path of 20 at speed 10
        // gives c = 2; an axis that travels 30 with a maximum of 10 needs 3 s, so e is 3 and
        // another axis travelling 6 gets speed 2.
        if (d[k] >= 1e-6)
            e = std::max(e, d[k] / std::min(d[k] / c, FitSpeedOf(maxSpeeds, kFitAxes[k])));
    }
    for (int i = 0; i < speeds.count(); ++i) {
        const int k = FitAxisOf(speeds.data()[i].motor);
        if (k >= 0)
            speeds.data()[i].position = e > 1e-6 ? d[k] / e : 0;
    }
    EngineSnapSpeeds(speeds);
    return true;
}

// Wraps fitPoints only to add its running time to fitCountSeconds.
int PATH_FIT_RECORDER::fitCount(const MotorTargetList& speeds, const double* start, const double* end, int n)
{
    const auto begin = std::chrono::steady_clock::now();
    const int fitting = fitPoints(speeds, start, end, n);
    fitCountSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return fitting;
}

// Returns how many of the first n queued points lie close enough to the path the motors would
// really take; the queue must not be empty. The axes start together and each stops when it
// arrives, so the path has up to two corners: travels of 2, 4 and 6, all at speed 2, pass (2,2,2)
// and (2,4,4) before ending at (2,4,6).
int PATH_FIT_RECORDER::fitPoints(const MotorTargetList& speeds, const double* start, const double* end, int n) const
{
    double v[3], t[3];
    for (int k = 0; k < 3; ++k) {
        // The lower limit avoids dividing by zero: an axis with nothing to travel gets time 0, one
        // that should move but has no speed sorts last.
        v[k] = std::max(FitSpeedOf(speeds, kFitAxes[k]), 1e-9);
        t[k] = std::fabs(end[k] - start[k]) / v[k];
    }
    int order[3] = {0, 1, 2};
    std::stable_sort(order, order + 3, [&t](int x, int y) { return t[x] < t[y]; });
    double path[4][3];
    const double rho = queue_.front().radius;
    // Millimetres per degree at the first point's radius, at least 1, so that Rx and the two
    // lengths can share one distance measure.
    const double u = std::max(rho, 1.0) * M_PI / 180;
    for (int k = 0; k < 3; ++k) {
        const double span = end[k] - start[k];
        for (int corner = 0; corner < 2; ++corner) {
            const double reached = std::min(v[k] * t[order[corner]], std::fabs(span));
            path[corner + 1][k] = start[k] + (span < 0 ? -reached : reached);
        }
        path[0][k] = start[k];
        path[3][k] = end[k];
    }
    for (double* corner : path)
        corner[0] *= u;
    for (int i = 0; i < n; ++i) {
        const POINT& p = queue_[static_cast<size_t>(i)];
        const double scaled[3] = {p.raw[0] * u, p.raw[1], p.raw[2]};
        double nearest[3];
        FitNearestOnIdealPath(path, scaled, nearest);
        // Rx goes back to degrees here, because the tolerance check applies the point's own radius
        // and not that of the first point.
        const double deviation[3] = {p.raw[0] - nearest[0] / u, p.raw[1] - nearest[1], p.raw[2] - nearest[2]};
        if (!pointWithinTolerance(deviation, p.radius))
            return i;
    }
    return n;
}

// Every round either removes points from the front or clears the start override, so the loop ends.
// Returns the number of runs taken off the queue by a fit, including those dropped for being too
// short.
int PATH_FIT_RECORDER::fitQueue(int flush)
{
    int made = 0;
    while (!queue_.empty()) {
        const int n = static_cast<int>(queue_.size());
        int h = 0;
        MotorTargetList W = speeds_;
        MotorTargetList W1 = speeds_;
        if (coordinatedSpeeds(W1, 0, n)) {
            double S[3];
            if (startOverride_)
                FitGridAxes(*startOverride_, S);
            else
                std::copy(grid(queue_.front()), grid(queue_.front()) + 3, S);
            // The first pass uses speeds meant for the whole queue and finds e fitting points.
            // Speeds depend on the chosen end, so a second pass recomputes them for those e points
            // and counts again.
            const int e = fitCount(W1, S, grid(queue_.back()), n);
            MotorTargetList W2 = speeds_;
            if (e > 0 && coordinatedSpeeds(W2, 0, e)) {
                const double* P = grid(queue_[static_cast<size_t>(e - 1)]);
                double X[3];
                // Moves the end far out in the same direction, from 0 and 2 to 2000002 for
                // example, so the second pass may also accept points beyond the e-th.
                for (int k = 0; k < 3; ++k)
                    X[k] = P[k] + 1000000.0 * (P[k] - S[k]);
                h = fitCount(W2, S, X, n);
                if (h > 0)
                    coordinatedSpeeds(W, 0, h);
            }
        }
        if (h > 0) {
            // All points fit and nothing forces a flush, so they wait for more points that could
            // lengthen the line.
            if (h == n && flush == 0)
                break;
            const POINT& s = queue_.front();
            const POINT& p = queue_[static_cast<size_t>(h - 1)];
            const double tSpeed = FitMoveTime(W, s.raw, p.raw);
            const double* sg = grid(s);
            const double* pg = grid(p);
            const double tGrid = s.gridOk && p.gridOk ? FitMoveTime(W, sg, pg) : 0;
            const double length = p.position - s.position;
            // A run this short, such as a single fitting point with length 0, becomes an idle move
            // to its end instead of a burn.
            if (length >= 0.005) {
                // Without an override the head is not yet at the start of the line and has to be
                // brought there with the laser off.
                if (!startOverride_)
                    idleTo(s.targets);
                const double reals[5] = {s.position, p.position, tSpeed, length, tGrid > 1e-6 ? length / tGrid : 0};
                lineTo(p.targets, W, reals);
            } else {
                message_printf("Линия выброшена по длине: %.3f\n", length);
                idleTo(p.targets);
            }
            // Must come last, since s, p and their grid pointers refer to points in the queue.
            queue_.erase(queue_.begin(), queue_.begin() + h);
            ++made;
        } else if (startOverride_) {
            // Nothing fits from the last line's end. The points stay queued and the next round
            // tries again from the first point itself, with an idle move to it only if it is not
            // already close.
            if (targetsClose(*startOverride_, queue_.front().targets, 1.0))
                startOverride_.reset();
            else
                idleTo(queue_.front().targets);
        } else {
            // Even a fresh start at this point fits nothing, or it is the only one left, so it is
            // reached by an idle move and removed.
            idleTo(queue_.front().targets);
            queue_.pop_front();
        }
    }
    return made;
}

// The caller owns the recorder. Its moves enter the program as soon as they are fitted, without
// waiting for play().
PATH_FIT_RECORDER* MakeProgramRecorder(EXTERNAL_DRAW_LINE_PROCESS* process, MOTION_PROGRAM* program)
{
    return new PATH_FIT_RECORDER(process, program, false);
}

// The caller owns the recorder. Fitted moves are only stored, and the executor runs them when
// play() is called.
PATH_FIT_RECORDER* MakeDirectRecorder(EXTERNAL_DRAW_LINE_PROCESS* process)
{
    return new PATH_FIT_RECORDER(process, nullptr, true);
}
