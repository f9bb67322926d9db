#pragma once
// The line drawer: walks a line-set list and burns its lines one after the
// other through a line motion device, which turns points into motor
// targets, moves the motors and switches the laser. The drawer also
// estimates how long the motors need for lines and lists.

#include "KavemApi.h"
#include "Device/MotorTargets.h"
#include "devoru/Devoru.h"

#include <atomic>
#include <functional>

class LINE_SET_LIST;
class PtrArray;
struct BURN_LINE;

enum : int {
    LINE_TARGETS = 6,  // the target lists' capacity
};

// The drawer's view of the laser head. The base bodies drive the standard
// head on the installed engine: positions of Ox, Oy, Oz, Ry, Rx, the
// watchdog move and the standard-head solver; the other operations do
// nothing (speeds cannot be read, the laser counts as ready).
class KAVEM_API LINE_MOTION_DEVICE {
public:
    LINE_MOTION_DEVICE() = default;
    LINE_MOTION_DEVICE(const LINE_MOTION_DEVICE&) = delete;
    LINE_MOTION_DEVICE& operator=(const LINE_MOTION_DEVICE&) = delete;
    virtual ~LINE_MOTION_DEVICE();

    // The current positions; 0 when they cannot be had.
    virtual int currentTargets(MotorTarget* list, int* count, int capacity);
    // Moves the motors and returns once they arrived (the watchdog move);
    // false when the move was refused or a stop ended the wait.
    virtual bool moveTo(const MotorTarget* list, int count);
    // Targets that put the laser on the point; 0 when unreachable.
    virtual int solve(MotorTarget* list, int* count, int capacity, const DEVORU& beamDirection,
                      const DEVORU& surfaceNormal, const DEVORU& point, const BASIS& frame, bool exact);
    virtual void groupBoundary() {}
    virtual void streamPoint(const MotorTarget* /*list*/, int /*count*/, double /*radius*/, double /*position*/) {}
    virtual void beforeMove() {}
    virtual void laserOn(const MotorTarget* /*from*/, int /*fromCount*/, const MotorTarget* /*to*/, int /*toCount*/) {}
    virtual void laserOff() {}
    // May adapt the motor speeds to the next segment; radius: the point's
    // distance from the z axis; linearSpeed none: the style's.
    virtual void setSegmentSpeeds(const MotorTarget* /*from*/, int /*fromCount*/, const MotorTarget* /*to*/,
                                  int /*toCount*/, double* /*radius*/, const double* /*linearSpeed*/)
    {
    }
    virtual void setStyle(int /*styleIndex*/) {}
    // Six {motor, speed} entries for the motors 1, 7, 9, 4, 5, 6; false
    // when they cannot be read.
    virtual bool getSpeeds(MotorTarget* /*speeds*/) { return false; }
    // WaitLaserReady's answer: -1 ready, positive not yet.
    virtual double laserReady(bool /*showMessages*/) { return -1; }
    // 0 go on, 1 stop, N > 1 pause N - 1 ms and ask again.
    virtual int progress(double /*fraction*/) { return 0; }
    virtual void showLaserState(int /*colour*/, const char* /*text*/) {}

protected:
    // Hooks of the watchdog move: a stop ends the wait; the first
    // time-out and the late arrival let a laser device close and reopen
    // its gate.
    virtual bool stopRequested() { return false; }
    virtual void moveTimedOut() {}
    virtual void moveArrivedLate() {}
};

class KAVEM_API LINE_DRAWER {
public:
    virtual ~LINE_DRAWER() = default;

    // The line system's working frame (the identity without one), its z
    // shift less zShift.
    virtual BASIS workingFrame();
    // Zeroes the list's and every set's totals, adds each line's time into
    // its set's first total and each set's into the list's; the list
    // total in seconds.
    virtual double estimateListTime(LINE_SET_LIST& list, LINE_MOTION_DEVICE& device);
    virtual double estimateLinesTime(const PtrArray& lines, LINE_MOTION_DEVICE& device);
    // The move time between the targets of the line's ends; 0 when either
    // cannot be solved.
    virtual double estimateLineTime(const BURN_LINE& line, LINE_MOTION_DEVICE& device);
    // The largest change d of the motors 4-9 both lists hold: d / 0.333 +
    // 0.005 seconds (0.005 without a shared motor).
    virtual double moveTime(const MotorTarget* from, int fromCount, const MotorTarget* to, int toCount);
    // Burns every line whose flags bit 0 is clear, lights dimmed and the
    // engine's drawing value 1 meanwhile (both restored on every exit);
    // moves back and reports 1.0 unless stopped.
    virtual void drawAll(LINE_SET_LIST& list, LINE_MOTION_DEVICE& device);
    // Burns one line with deviation control; 0 to go on, else stop.
    virtual int drawLine(const BURN_LINE& line, const BURN_LINE* next, LINE_MOTION_DEVICE& device,
                         double progressFrom, double progressTo);
    // The same walk without the engine preparations, as streamed lines.
    virtual void drawAllStreamed(LINE_SET_LIST& list, LINE_MOTION_DEVICE& device);
    // Burns one line as a stream of points 0.001 apart; 0 to go on.
    virtual int drawLineStreamed(const BURN_LINE& line, const BURN_LINE* next, LINE_MOTION_DEVICE& device,
                                 double progressFrom, double progressTo);

    double positionTolerance = 0.01;   // mm: smallest change that counts as a move
    double deviationTolerance = 0.01;  // mm: largest deviation from the straight line
    double zShift = 0.0;               // mm: taken from the working frame's z

private:
    // Solves both ends, picks the direction, checks the restrictions,
    // approaches the start and waits until the laser is ready. 0 with a,
    // b, A, B set up to burn; 1 to pass the line over (*answer 0); 2 with
    // *answer the stop.
    int prepare(const BURN_LINE& line, const BURN_LINE* next, LINE_MOTION_DEVICE& device, double progressFrom,
                bool keepShort, DEVORU& a, DEVORU& b, MotorTarget* A, int& countA, MotorTarget* B, int& countB,
                int* answer);
    void walk(LINE_SET_LIST& list, LINE_MOTION_DEVICE& device, bool streamed, bool engineBoundaries);
};

// The watchdog of a move: waitFor (real ms) answers true once the move has
// ended, giving up early on a stop. Past 120 engine seconds a warning and
// timedOut (a laser device closes its gate); past another 120 "SYSTEM
// LOCKED" and the wait goes on; a late arrival is reported and
// arrivedLate called. False when a stop ended the wait.
KAVEM_API bool WatchMove(const std::function<bool(double)>& waitFor, const std::function<bool()>& stop,
                         const std::function<void()>& timedOut, const std::function<void()>& arrivedLate);

// A move waited for at most the watchdog's first period (120 engine
// seconds), giving up early when stop answers true. Without a device the
// move ends at once (arrived).
enum MOVE_END : int { MOVE_ARRIVED, MOVE_REFUSED, MOVE_STOPPED, MOVE_STALLED };
KAVEM_API MOVE_END MoveWithinWatchdog(const MotorTarget* list, int count, const std::function<bool()>& stop);

// The pause protocol: asks the device's progress until the answer is 0 or
// 1, pausing answer - 1 ms between; the last answer.
KAVEM_API int PauseForProgress(LINE_MOTION_DEVICE& device, double fraction);
