/*
 * Burns the lines of a list of sets one after another through a motion device. The walk picks each
 * line whose flag bit 0 is clear; prepare chooses the burning direction, sends the head to the
 * start and waits for the laser. The line is then either reduced to the moves it needs (drawLine)
 * or sent as closely spaced points (drawLineStreamed). Moves end through a callback, which the
 * waiting thread watches with a time limit. The device's progress answer steers it all: 0 goes on,
 * 1 ends the walk, and the head is then not sent back to where it began.
 */
#include "Marking/lines/LineDrawer.h"

#include "Device/EngineDevice.h"
#include "Device/LineSystem.h"
#include "Device/MotorSystem.h"
#include "Device/StationOutputs.h"
#include "Device/StationPose.h"
#include "Marking/lines/BurnLine.h"
#include "Marking/lines/LaserHead.h"
#include "Marking/lines/LineSets.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TerminalOutput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace {

enum : int { kDrawRx = 1, kDrawRy = 2, kDrawOx = 4, kDrawOy = 5, kDrawOz = 6, kDrawHx = 7, kDrawHz = 9 };

// A move's end, shared with the finish callback so that a move ending
// after its waiter gave up touches nothing freed.
struct MoveWait {
    // Guards done, which the finish callback sets and waitFor reads.
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;

    static void finish(void* held)
    {
        // held is the heap copy of the shared pointer made by StartMove. It keeps the wait alive
        // through notify_all even when the waiter has already left, so it is deleted last.
        auto* wait = static_cast<std::shared_ptr<MoveWait>*>(held);
        {
            std::lock_guard<std::mutex> lock((*wait)->mutex);
            (*wait)->done = true;
        }
        (*wait)->ended.notify_all();
        delete wait;
    }
    // Waits up to ms real milliseconds in slices, giving up early when
    // stop answers true; true once the move has ended.
    template <class STOP>
    bool waitFor(double ms, STOP stop)
    {
        const auto deadline = std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double, std::milli>(ms));
        std::unique_lock<std::mutex> lock(mutex);
        while (!done) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline)
                return false;
            // The 50 ms slice bounds how long a stop goes unnoticed. done is tested again after
            // each wake, so a spurious wake does no harm.
            ended.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(50)));
            if (!done) {
                // stop runs unlocked so that finish can take the mutex meanwhile. Once locked
                // again, done is returned rather than a plain false, so a move that ended during
                // the call still counts as ended.
                lock.unlock();
                const bool stopped = stop();
                lock.lock();
                if (stopped)
                    return done;
            }
        }
        return true;
    }
};

// Starts the move: MOVE_REFUSED, MOVE_ARRIVED when it ended at once
// (no device), -1 while it runs.
int StartMove(const MotorTarget* list, int count, const std::shared_ptr<MoveWait>& wait)
{
    auto* held = new std::shared_ptr<MoveWait>(wait);
    if (EngineMove(list, count, false, nullptr, &MoveWait::finish, held))
        return -1;
    std::lock_guard<std::mutex> lock(wait->mutex);
    // EngineMove's false has two meanings, and done tells them apart. When it is set, finish has
    // already run and deleted held, so deleting it here would free it twice.
    if (!wait->done) {
        delete held;  // refused: no callback comes
        return MOVE_REFUSED;
    }
    return MOVE_ARRIVED;
}

double Radius(const DEVORU& p)
{
    return std::hypot(p.x, p.y);
}

// The device's speeds of the motors 1, 7, 9, 4, 5, 6; 1000 each when they
// cannot be read.
void LoadSpeeds(LINE_MOTION_DEVICE& device, MotorTarget* speeds)
{
    static const int kMotors[6] = {kDrawRx, kDrawHx, kDrawHz, kDrawOx, kDrawOy, kDrawOz};
    if (!device.getSpeeds(speeds))
        for (int i = 0; i < 6; ++i)
            speeds[i] = {kMotors[i], 1000.0};
}

// Gives 1000 for a missing, zero or negative speed, so callers can divide by the result.
double SpeedOf(const MotorTarget* speeds, int motor)
{
    double v = 1000.0;
    FindMotorTarget(speeds, 6, motor, &v);
    return v > 0 ? v : 1000.0;
}

bool Holds(const MotorTarget* list, int count, const int* motors, int n)
{
    double ignored = 0;
    for (int i = 0; i < n; ++i)
        if (!FindMotorTarget(list, count, motors[i], &ignored))
            return false;
    return true;
}

// The size of the motor's change without its sign; 0 when either list lacks the motor, because
// MotorTargetDelta then leaves d untouched.
double Change(const MotorTarget* from, int fromCount, const MotorTarget* to, int toCount, int motor)
{
    double d = 0;
    MotorTargetDelta(&d, from, fromCount, to, toCount, motor);
    return std::fabs(d);
}

void PrintTargets(const char* title, const MotorTarget* list, int count)
{
    std::string text = title;
    char item[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(item, sizeof item, "   %s: %.3f", MotorName(list[i].motor), list[i].position);
        text += item;
    }
    // The text is passed as an argument and not as the format, so a percent sign in it is printed
    // as it is.
    GetPrintFunction()("%s\n", text.c_str());
}

// The cursor of the line order: the first line from (set, index) on whose
// flags bit 0 is clear.
bool NextLine(const LINE_SET_LIST& list, int& set, int& index)
{
    // set and index are both start and result. The search begins with the given line itself, so a
    // caller must step index on to get past it. index goes back to 0 only on the way to the next
    // set, and empty sets are passed over.
    for (; set < list.count(); ++set, index = 0)
        for (; index < list.set(set)->lines.getCount(); ++index)
            if (!(static_cast<const BURN_LINE*>(list.set(set)->lines.get(index))->flags & 1))
                return true;
    return false;
}

}  // namespace

// ---- the base device ------------------------------------------------------------------------

LINE_MOTION_DEVICE::~LINE_MOTION_DEVICE() = default;

// Reads the positions in the order Ox, Oy, Oz, Ry, Rx, cut off at capacity. On the first
// unreadable motor it returns 0 and leaves *count untouched, so the list may then be partly filled
// and must not be used.
int LINE_MOTION_DEVICE::currentTargets(MotorTarget* list, int* count, int capacity)
{
    static const int kMotors[] = {kDrawOx, kDrawOy, kDrawOz, kDrawRy, kDrawRx};
    const int n = std::min(capacity, 5);
    for (int i = 0; i < n; ++i) {
        list[i].motor = kMotors[i];
        if (!EngineGetPosition(kMotors[i], &list[i].position))
            return 0;
    }
    *count = std::max(n, 0);
    return 1;
}

// The watchdog move. The fault of an endless wait with the laser on one
// spot is mended: the first time-out lets the device close its gate, the
// arrival reopens it, and a stop ends the wait.
bool LINE_MOTION_DEVICE::moveTo(const MotorTarget* list, int count)
{
    auto wait = std::make_shared<MoveWait>();
    const int started = StartMove(list, count, wait);
    // A code of 0 or more means the move is already decided and no callback will come, so there is
    // nothing to wait for.
    if (started >= 0)
        return started == MOVE_ARRIVED;
    return WatchMove([&wait, this](double ms) { return wait->waitFor(ms, [this] { return stopRequested(); }); },
                     [this] { return stopRequested(); }, [this] { moveTimedOut(); }, [this] { moveArrivedLate(); });
}

MOVE_END MoveWithinWatchdog(const MotorTarget* list, int count, const std::function<bool()>& stop)
{
    auto wait = std::make_shared<MoveWait>();
    const int started = StartMove(list, count, wait);
    if (started >= 0)
        return static_cast<MOVE_END>(started);
    if (wait->waitFor(EngineClockMs(120), stop))
        return MOVE_ARRIVED;
    // waitFor answers false both for a stop and for the time limit, so stop is asked again to tell
    // the two apart.
    return stop() ? MOVE_STOPPED : MOVE_STALLED;
}

// Waits in rounds of the same limit. timedOut runs once, after the first round, and arrivedLate
// only when the move ends after that; a stop returns false without arrivedLate. From the third
// round on it waits without end until arrival or stop.
bool WatchMove(const std::function<bool(double)>& waitFor, const std::function<bool()>& stop,
               const std::function<void()>& timedOut, const std::function<void()>& arrivedLate)
{
    const double limit = EngineClockMs(120);
    const auto begin = std::chrono::steady_clock::now();
    if (waitFor(limit))
        return true;
    if (stop())
        return false;
    message_printf("Laser burning. Motor system could not reach position during %i sec.\n", 120);
    timedOut();
    if (!waitFor(limit)) {
        if (stop())
            return false;
        error_printf("Laser burning. Motor system could not reach position during next %i sec. SYSTEM LOCKED.\n",
                     120);
        while (!waitFor(limit))
            if (stop())
                return false;
    }
    const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // The clock measured real seconds; the factor turns them into the engine's time.
    message_printf("Laser burning. Motor system reach position!!! Elapsed time %.1f.\n",
                   realSeconds * EngineTimeScale());
    arrivedLate();
    return true;
}

// Here the beam direction, the point and the frame decide the pose; the surface normal and the
// exact flag have no effect.
int LINE_MOTION_DEVICE::solve(MotorTarget* list, int* count, int capacity, const DEVORU& beamDirection,
                              const DEVORU& /*surfaceNormal*/, const DEVORU& point, const BASIS& frame,
                              bool /*exact*/)
{
    return SolveMarkingPose(list, capacity, count, beamDirection, point, frame) ? 1 : 0;
}

// Repeats the progress call until it answers 0 (go on) or 1 (stop). Any other answer is a pause:
// 51 sleeps 50 ms and asks again, and a negative one asks again without a pause.
int PauseForProgress(LINE_MOTION_DEVICE& device, double fraction)
{
    int answer = device.progress(fraction);
    while (answer != 0 && answer != 1) {
        SleepMs(static_cast<unsigned int>(std::max(answer - 1, 0)));
        answer = device.progress(fraction);
    }
    return answer;
}

// ---- estimates ------------------------------------------------------------------------------

BASIS LINE_DRAWER::workingFrame()
{
    BASIS frame = LineSystemWorkingFrame();
    frame.shift.z -= zShift;
    return frame;
}

// The axis with the largest change sets the time, as the motors run together. Changes of 0.1 on Ox
// and 0.333 on Oy give 0.333 * 3.003 + 0.005, about 1.005. Motors 1 and 2 (Rx, Ry) are left out,
// and a motor missing from either list is skipped, so lists with no motor in common still cost
// 0.005.
double LINE_DRAWER::moveTime(const MotorTarget* from, int fromCount, const MotorTarget* to, int toCount)
{
    double d = 0;
    for (int motor = 4; motor <= 9; ++motor) {
        double delta = 0;
        if (MotorTargetDelta(&delta, from, fromCount, to, toCount, motor))
            d = std::max(d, std::fabs(delta));
    }
    return d * 3.003003003003003 + 0.005;
}

// Covers the way from start to end, not the approach. A line with an end that cannot be solved
// counts 0.
double LINE_DRAWER::estimateLineTime(const BURN_LINE& line, LINE_MOTION_DEVICE& device)
{
    const BASIS frame = workingFrame();
    MotorTarget a[LINE_TARGETS], b[LINE_TARGETS];
    int na = 0, nb = 0;
    if (!device.solve(a, &na, LINE_TARGETS, line.beamDirection, line.surfaceNormal, line.start, frame, false) ||
        !device.solve(b, &nb, LINE_TARGETS, line.beamDirection, line.surfaceNormal, line.end, frame, false))
        return 0;
    return moveTime(a, na, b, nb);
}

double LINE_DRAWER::estimateLinesTime(const PtrArray& lines, LINE_MOTION_DEVICE& device)
{
    double total = 0;
    for (int i = 0; i < lines.getCount(); ++i)
        total += estimateLineTime(*static_cast<const BURN_LINE*>(lines.get(i)), device);
    return total;
}

// Clears the three totals of the list and of each set, then fills only totals[0]; the list's value
// is the sum over its sets.
double LINE_DRAWER::estimateListTime(LINE_SET_LIST& list, LINE_MOTION_DEVICE& device)
{
    std::fill(list.totals, list.totals + 3, 0.0);
    for (int s = 0; s < list.count(); ++s) {
        LINE_SET& set = *list.set(s);
        std::fill(set.totals, set.totals + 3, 0.0);
        set.totals[0] = estimateLinesTime(set.lines, device);
        list.totals[0] += set.totals[0];
    }
    return list.totals[0];
}

// ---- walking the list -----------------------------------------------------------------------

void LINE_DRAWER::walk(LINE_SET_LIST& list, LINE_MOTION_DEVICE& device, bool streamed, bool engineBoundaries)
{
    MotorTarget home[LINE_TARGETS];
    int homeCount = 0;
    // A count of 0 marks the starting pose as unknown, and the return at the end is then left out.
    if (!device.currentTargets(home, &homeCount, LINE_TARGETS))
        homeCount = 0;
    const int S = list.count();
    int set = 0, index = 0, lastSet = -1;
    bool stopped = false;
    while (NextLine(list, set, index)) {
        const LINE_SET& current = *list.set(set);
        const int n = current.lines.getCount();
        // Each set gets an equal share of the progress, split evenly among its lines. In the
        // second of 2 sets, the third of 4 lines runs from (2/4 + 1) / 2 = 0.75 to 0.875. n and S
        // cannot be 0 here, since NextLine has just found a line.
        const double from = (static_cast<double>(index) / n + set) / S;
        const double to = from + 1.0 / (static_cast<double>(n) * S);
        // A boundary falls between two sets, not before the first; the call after the loop closes
        // the last one.
        if (set != lastSet && lastSet >= 0 && (!engineBoundaries || GetEngineSystem()))
            device.groupBoundary();
        lastSet = set;
        device.setStyle(current.storedStyleIndex());
        const auto& line = *static_cast<const BURN_LINE*>(current.lines.get(index));
        int nextSet = set, nextIndex = index + 1;
        // The search uses copies of the cursor, so looking ahead does not move the walk. The next
        // line may lie in a later set, and prepare uses it to choose the direction.
        const BURN_LINE* next =
            NextLine(list, nextSet, nextIndex) ? static_cast<const BURN_LINE*>(list.set(nextSet)->lines.get(nextIndex))
                                               : nullptr;
        const int answer = streamed ? drawLineStreamed(line, next, device, from, to)
                                    : drawLine(line, next, device, from, to);
        // A line that was skipped also answers 0, so only a stop from the device ends the loop.
        if (answer != 0) {
            stopped = true;
            break;
        }
        ++index;
    }
    device.groupBoundary();
    if (!streamed)
        EngineSetDrawing(false);
    if (!stopped) {
        if (homeCount > 0)
            device.moveTo(home, homeCount);
        device.progress(1.0);
    }
}

void LINE_DRAWER::drawAll(LINE_SET_LIST& list, LINE_MOTION_DEVICE& device)
{
    // Lights 1-3 dimmed (bit 8 cleared) and the drawing value set while
    // drawing; both come back on every exit, an exception's too.
    struct Restore {
        int lights[3] = {0, 0, 0};
        bool lightsChanged = false;
        bool drawing = false;
        ~Restore()
        {
            if (drawing)
                EngineSetDrawing(false);
            if (lightsChanged)
                for (int i = 0; i < 3; ++i)
                    EngineSetValue(i + 1, lights[i]);
        }
    } restore;
    // The lights are touched only when all three values could be read, since otherwise there would
    // be nothing to put back.
    if (EngineGetValues(1, &restore.lights[0]) && EngineGetValues(2, &restore.lights[1]) &&
        EngineGetValues(3, &restore.lights[2])) {
        bool written = true;
        for (int i = 0; i < 3; ++i)
            written = EngineSetValue(i + 1, restore.lights[i] & ~256) && written;
        restore.lightsChanged = written;
    }
    int supply = 0;
    if (EngineGetValues(9, &supply))
        EngineSetValue(9, 257);
    if (GetEngineSystem())
        restore.drawing = EngineSetDrawing(true);
    walk(list, device, false, true);
    restore.drawing = false;  // the walk set it back
}

void LINE_DRAWER::drawAllStreamed(LINE_SET_LIST& list, LINE_MOTION_DEVICE& device)
{
    walk(list, device, true, false);
}

// ---- one line -------------------------------------------------------------------------------

// The fault of burning while the laser is not ready (an open door
// confirmed with "OK") is mended: the check repeats while it answers
// positive, a stop ending the wait.
static int WaitUntilReady(LINE_MOTION_DEVICE& device, double progressFrom)
{
    for (double ready = device.laserReady(true); ready > 0; ready = device.laserReady(true)) {
        const int answer = PauseForProgress(device, progressFrom);
        if (answer != 0)
            return answer;
        // An answer of 1 means the door box was just confirmed, so the check repeats without a
        // sleep. Larger answers are microseconds, slept in pieces of at most 100000 so that
        // progress is asked at least every 0.1 s of waiting.
        if (ready > 1)
            SleepMicros(std::min(ready, 100000.0));
    }
    return 0;
}

// Returns 0 when the line can be burned, with a, b, A and B in the chosen direction. 1 means skip
// the line: *answer is then 0, so the walk goes on. 2 means the device asked to stop and *answer
// holds its nonzero reply.
int LINE_DRAWER::prepare(const BURN_LINE& line, const BURN_LINE* next, LINE_MOTION_DEVICE& device,
                         double progressFrom, bool keepShort, DEVORU& a, DEVORU& b, MotorTarget* A, int& countA,
                         MotorTarget* B, int& countB, int* answer)
{
    *answer = PauseForProgress(device, progressFrom);
    if (*answer != 0)
        return 2;
    a = line.start;
    b = line.end;
    if (!keepShort && abs(b - a) < 0.005)
        return 1;
    const BASIS frame = workingFrame();
    MotorTarget cur[LINE_TARGETS];
    int countCur = 0;
    if (!device.currentTargets(cur, &countCur, LINE_TARGETS))
        countCur = 0;
    // Both ends must be reachable, or the whole line is skipped; no part of it is burned.
    if (!device.solve(A, &countA, LINE_TARGETS, line.beamDirection, line.surfaceNormal, a, frame, true) ||
        !device.solve(B, &countB, LINE_TARGETS, line.beamDirection, line.surfaceNormal, b, frame, true))
        return 1;
    // Each direction is rated by the way from the present pose to its first end plus the way from
    // its last end to the nearer end of the next line. The burn itself is the same length both
    // ways and is left out. If the present pose is unknown, both approaches cost 0.005 and the
    // next line alone decides.
    double forward = moveTime(cur, countCur, A, countA);
    double backward = moveTime(cur, countCur, B, countB);
    if (next) {
        MotorTarget n1[LINE_TARGETS], n2[LINE_TARGETS];
        int c1 = 0, c2 = 0;
        if (device.solve(n1, &c1, LINE_TARGETS, next->beamDirection, next->surfaceNormal, next->start, frame,
                         false) &&
            device.solve(n2, &c2, LINE_TARGETS, next->beamDirection, next->surfaceNormal, next->end, frame, false)) {
            forward += std::min(moveTime(B, countB, n1, c1), moveTime(B, countB, n2, c2));
            backward += std::min(moveTime(A, countA, n1, c1), moveTime(A, countA, n2, c2));
        }
    }
    // A tie keeps the line's own direction. Points, target lists and counts are swapped together,
    // so that A always belongs to a and B to b.
    if (backward < forward) {
        std::swap(a, b);
        MotorTarget t[LINE_TARGETS];
        std::copy(A, A + countA, t);
        std::copy(B, B + countB, A);
        std::copy(t, t + countA, B);
        std::swap(countA, countB);
    }
    PtrArray path;
    // Both the approach and the straight burn from A to B must be allowed. The lists in path are
    // owned here and have to be freed on each way out, the refused one included.
    const bool allowed = EngineFindPath(path, cur, countCur, A, countA) && EngineCheckSegment(A, countA, B, countB);
    if (!allowed) {
        FreeMotorTargetLists(path);
        message_printf("Do not draw line due to restrictions:\n");
        PrintTargets("\tFrom:", A, countA);
        PrintTargets("\tTo:", B, countB);
        return 1;
    }
    for (int i = 0; i < path.getCount(); ++i) {
        *answer = PauseForProgress(device, progressFrom);
        if (*answer != 0) {
            FreeMotorTargetLists(path);
            return 2;
        }
        const auto* step = static_cast<const MotorTargetList*>(path.get(i));
        device.moveTo(step->data(), step->count());
    }
    FreeMotorTargetLists(path);
    // The path holds only the detours: the head goes on to the line's start,
    // so that the laser does not burn the way there.
    *answer = PauseForProgress(device, progressFrom);
    if (*answer != 0)
        return 2;
    device.moveTo(A, countA);
    *answer = WaitUntilReady(device, progressFrom);
    return *answer != 0 ? 2 : 0;
}

// Scans the line in small steps and moves the head only at steps where a direct motor move from
// the last committed pose would stray too far. The final move to B covers whatever the scan left
// uncommitted.
int LINE_DRAWER::drawLine(const BURN_LINE& line, const BURN_LINE* next, LINE_MOTION_DEVICE& device,
                          double progressFrom, double progressTo)
{
    DEVORU a, b;
    MotorTarget A[LINE_TARGETS], B[LINE_TARGETS];
    int countA = 0, countB = 0, answer = 0;
    if (prepare(line, next, device, progressFrom, false, a, b, A, countA, B, countB, &answer) != 0)
        return answer;
    const DEVORU d = b - a;
    const BASIS frame = workingFrame();
    // About 1000 steps per unit of length: a line of 0.0255 gives N = 25 and steps of 0.00102. The
    // scan runs to k = N, so it includes both ends.
    const int N = static_cast<int>(std::floor(abs(d) * 1000));
    const double stepFraction = N < 1 ? 0 : 1.0 / N;
    const double progressStep = (progressTo - progressFrom) * stepFraction;
    device.solve(B, &countB, LINE_TARGETS, line.beamDirection, line.surfaceNormal, b, frame, true);
    device.laserOn(A, countA, B, countB);
    double radius = Radius(a);
    device.setSegmentSpeeds(A, countA, B, countB, &radius, nullptr);
    MotorTarget speeds[6];
    // setSegmentSpeeds can change the speeds, so they are read back after each call; the deviation
    // test below divides by them.
    LoadSpeeds(device, speeds);

    // The last committed pose, from which each later step is measured. It must change only when
    // the head has been moved.
    MotorTarget last[LINE_TARGETS];
    int countLast = countA;
    std::copy(A, A + countA, last);
    int lastCommitted = -1;
    bool retry = false, bigTurn = false, stopped = false;
    static const int kLinear[3] = {kDrawOx, kDrawOy, kDrawOz};
    static const int kRotary[3] = {kDrawRx, kDrawHx, kDrawHz};
    for (int k = 0; k <= N; ++k) {
        answer = PauseForProgress(device, progressFrom + k * progressStep);
        if (answer != 0) {
            stopped = true;
            break;
        }
        const DEVORU t = a + d * (k * stepFraction);
        MotorTarget w[LINE_TARGETS];
        int countW = 0;
        // A point without a solution is passed over, and the next solvable one is still compared
        // with the last committed pose.
        if (!device.solve(w, &countW, LINE_TARGETS, line.beamDirection, line.surfaceNormal, t, frame, false))
            continue;
        bool commit = true;
        if (Holds(last, countLast, kLinear, 3) && Holds(w, countW, kLinear, 3)) {
            double D[3];
            bool small[3];
            int smallCount = 0;
            for (int i = 0; i < 3; ++i) {
                D[i] = Change(last, countLast, w, countW, kLinear[i]);
                small[i] = D[i] < positionTolerance;
                smallCount += small[i];
            }
            const double dev = deviationTolerance;
            const bool xy = std::fabs(D[0] - D[1]) < dev, xz = std::fabs(D[0] - D[2]) < dev,
                       yz = std::fabs(D[1] - D[2]) < dev;
            // The step needs no move of its own while the path stays straight: one axis at most is
            // moving, two move equally with the third still, or all three move equally. Changes of
            // (0.2, 0.2, 0) are such a case. Otherwise the axes differ, and the pose has to be
            // visited.
            if (smallCount >= 2 || (xy && small[2]) || (xz && small[1]) || (yz && small[0]) || (xy && xz && yz)) {
                commit = false;
            } else {
                // An axis that has barely changed keeps its old position, so the committed move
                // does not carry its tiny shift.
                for (int i = 0; i < 3; ++i)
                    if (small[i] && D[i] != 0)
                        CopyMotorTarget(last, countLast, w, countW, kLinear[i]);
            }
        } else if (Holds(last, countLast, kRotary, 3) && Holds(w, countW, kRotary, 3)) {
            const double dRx = Change(last, countLast, w, countW, kDrawRx);
            const double dHx = Change(last, countLast, w, countW, kDrawHx);
            const double dHz = Change(last, countLast, w, countW, kDrawHz);
            // A turn of Rx by more than 90 degrees forces a commit without the deviation test, and
            // the flag makes that move run with the laser off.
            if (dRx > 90) {
                bigTurn = true;
            } else if (!bigTurn) {
                const double tRx = dRx / SpeedOf(speeds, kDrawRx), tHx = dHx / SpeedOf(speeds, kDrawHx),
                             tHz = dHz / SpeedOf(speeds, kDrawHz);
                // Turns the angle in degrees into the arc length at the point's distance from the
                // axis, so that it compares with Hx and Hz: radius 2 and 90 degrees give about
                // 3.14.
                const double arc = std::hypot(t.x, t.y) * dRx * 0.017453292519943295;
                // Between the moments when an axis arrives the motion is linear, so the deviation
                // peaks at one of those three times and testing them is enough. The sizes without
                // signs suffice, as mirroring an axis does not change a distance. When Hx arrives,
                // three times the tolerance is allowed.
                if (MotionDeviation(arc, dHx, dHz, tRx, tHx, tHz, tRx) < deviationTolerance &&
                    MotionDeviation(arc, dHx, dHz, tRx, tHx, tHz, tHx) < 3 * deviationTolerance &&
                    MotionDeviation(arc, dHx, dHz, tRx, tHx, tHz, tHz) < deviationTolerance)
                    commit = false;
            }
            if (commit) {
                // The first step that wants a commit is not moved to yet. Speeds are set for that
                // segment and the scan starts again from the last committed step, so the deviation
                // is judged with the new speeds. The next commit found is then carried out.
                if (!retry) {
                    double r = Radius(t);
                    device.setSegmentSpeeds(last, countLast, w, countW, &r, nullptr);
                    LoadSpeeds(device, speeds);
                    retry = true;
                    k = lastCommitted;  // the scan restarts after the last committed step
                    continue;
                }
                retry = false;
                lastCommitted = k;
            }
        }
        if (!commit)
            continue;
        // The laser goes off before the move and on again only after it, towards B, so the big
        // turn leaves no burn.
        if (bigTurn)
            device.laserOff();
        device.beforeMove();
        device.moveTo(w, countW);
        if (bigTurn) {
            device.laserOn(w, countW, B, countB);
            bigTurn = false;
        }
        double r = Radius(t);
        // last still holds the pose before this move, so it may be overwritten only after this
        // call has received the segment.
        device.setSegmentSpeeds(last, countLast, w, countW, &r, nullptr);
        LoadSpeeds(device, speeds);
        std::copy(w, w + countW, last);
        countLast = countW;
    }
    // The scan may end with steps it left out, so the head still has to go to B. After a stop it
    // stays where it is.
    if (!stopped) {
        device.solve(B, &countB, LINE_TARGETS, line.beamDirection, line.surfaceNormal, b, frame, true);
        device.moveTo(B, countB);
    }
    // Reached after a stop as well, so the laser is switched off on both ways out of the scan.
    device.laserOff();
    return stopped ? answer : 0;
}

// Sends the line as points with their distance from the start, then moves to B before switching
// the laser off. Unlike drawLine it also keeps lines shorter than 0.005, and progress is asked
// only in prepare.
int LINE_DRAWER::drawLineStreamed(const BURN_LINE& line, const BURN_LINE* next, LINE_MOTION_DEVICE& device,
                                  double progressFrom, double /*progressTo*/)
{
    DEVORU a, b;
    MotorTarget A[LINE_TARGETS], B[LINE_TARGETS];
    int countA = 0, countB = 0, answer = 0;
    if (prepare(line, next, device, progressFrom, true, a, b, A, countA, B, countB, &answer) != 0)
        return answer;
    const BASIS frame = workingFrame();
    device.solve(B, &countB, LINE_TARGETS, line.beamDirection, line.surfaceNormal, b, frame, true);
    device.laserOn(A, countA, B, countB);
    const DEVORU d = b - a;
    const double length = abs(d);
    // A length near 0 has no usable direction; the zero vector avoids the division and keeps the
    // points at a.
    const DEVORU u = length <= 1e-6 ? DEVORU(0, 0, 0) : d * (1.0 / length);
    for (int i = 0;; ++i) {
        // Computed from i instead of added up, so rounding errors do not grow along the line. A
        // length of 0.0025 gives points at 0, 0.001 and 0.002.
        const double c = i * 0.001;
        if (!(c < length))
            break;
        const DEVORU p = a + u * c;
        MotorTarget w[LINE_TARGETS];
        int countW = 0;
        if (device.solve(w, &countW, LINE_TARGETS, line.beamDirection, line.surfaceNormal, p, frame, false))
            device.streamPoint(w, countW, Radius(p), c);
    }
    // The loop stops short of the full length, so the end is sent by itself with its exact
    // distance. A line of zero length sends this point alone.
    device.streamPoint(B, countB, Radius(b), length);
    device.moveTo(B, countB);
    device.laserOff();
    return 0;
}
