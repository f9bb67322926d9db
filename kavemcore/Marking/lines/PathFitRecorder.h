#pragma once
// The path-fitting motion recorder of the external laser head: the line
// device that records the drawer's streamed points (motors Rx, Hx, Hz
// with the position along the drawn path) and compresses them into
// entries: lines (a straight motion at constant per-axis speeds while the
// laser burns, every recorded point within the drawer's deviation
// tolerance of that ideal motion), idle moves and re-references of Rx by
// whole turns. The program form hands each entry at once to a motion
// program; the direct form keeps them and runs them on the engine's path
// executor when played.
//
// Rx in degrees, Hx, Hz and path positions in millimetres, speeds per
// second.

#include "KavemApi.h"
#include "Marking/lines/LineDrawer.h"

#include <deque>
#include <memory>
#include <vector>

class ENGINE_PATH_EXECUTOR;
class EXTERNAL_DRAW_LINE_PROCESS;
class MOTION_PROGRAM;

class KAVEM_API PROGRAM_ENTRY {
public:
    virtual ~PROGRAM_ENTRY() = default;
    virtual void appendToProgram(MOTION_PROGRAM& program) const = 0;
    // False when the executor's move failed.
    virtual bool runOnExecutor(ENGINE_PATH_EXECUTOR& executor) const = 0;
    // Through the engine's print routine.
    virtual void print() const = 0;
};

// A burning motion to the end targets at the per-axis speeds.
class KAVEM_API PROGRAM_LINE : public PROGRAM_ENTRY {
public:
    PROGRAM_LINE(const MotorTargetList& end, const MotorTargetList& speeds, const double reals[5]);
    void appendToProgram(MOTION_PROGRAM& program) const override;
    // Output 6 to 356 while moving.
    bool runOnExecutor(ENGINE_PATH_EXECUTOR& executor) const override;
    // "Line:", " %.3f" per target, " Speed:", " %.3f" per speed.
    void print() const override;

    MotorTargetList end, speeds;
    // Start and end path position, the move time at the speeds, the path
    // length, the length / the grid move time.
    double reals[5];
};

// A motion with the laser off (output 6 to 0), at the saved speeds.
class KAVEM_API PROGRAM_IDLE : public PROGRAM_ENTRY {
public:
    explicit PROGRAM_IDLE(const MotorTargetList& targets) : targets(targets) {}
    void appendToProgram(MOTION_PROGRAM& program) const override;
    bool runOnExecutor(ENGINE_PATH_EXECUTOR& executor) const override;
    // "Idle:", " %.3f" per target.
    void print() const override;

    MotorTargetList targets;
};

// Rx's counter re-referenced by the change (whole turns).
class KAVEM_API PROGRAM_RX_REFRESH : public PROGRAM_ENTRY {
public:
    explicit PROGRAM_RX_REFRESH(double change) : change(change) {}
    void appendToProgram(MOTION_PROGRAM&) const override {}
    bool runOnExecutor(ENGINE_PATH_EXECUTOR&) const override { return true; }
    // "Refresh Rx period: %.0f".
    void print() const override;

    double change;
};

class KAVEM_API PATH_FIT_RECORDER : public LINE_MOTION_DEVICE {
public:
    // The program form records into program (its own list while null);
    // the direct form (direct) makes the engine's path executor for motors
    // 1, 7, 9 and output 6 when it can. Current targets, speeds and Rx's
    // range come from the engine; the tolerance from the process's drawer
    // (0.01 without a process).
    PATH_FIT_RECORDER(EXTERNAL_DRAW_LINE_PROCESS* process, MOTION_PROGRAM* program, bool direct);
    // Releases the executor.
    ~PATH_FIT_RECORDER() override;

    // ---- the device ----
    // The three current targets; 0 below a capacity of 3.
    int currentTargets(MotorTarget* list, int* count, int capacity) override;
    // Grid-rounded; with the laser off a move away from the current
    // targets flushes the queue and records an idle move.
    bool moveTo(const MotorTarget* list, int count) override;
    // The process's solution, Rx re-wound next to the current Rx target.
    int solve(MotorTarget* list, int* count, int capacity, const DEVORU& beamDirection, const DEVORU& surfaceNormal,
              const DEVORU& point, const BASIS& frame, bool exact) override;
    // Rx outside [-360, 360] brought into [-180, 200] by whole turns.
    void groupBoundary() override;
    void streamPoint(const MotorTarget* list, int count, double radius, double position) override;
    void laserOn(const MotorTarget* from, int fromCount, const MotorTarget* to, int toCount) override;
    // Fits the queue, keeping a fully fitting rest for the next line.
    void laserOff() override;
    void setSegmentSpeeds(const MotorTarget* from, int fromCount, const MotorTarget* to, int toCount, double* radius,
                          const double* linearSpeed) override;
    void setStyle(int styleIndex) override;
    // 1000 for the motors 1, 7, 9, 4, 5, 6, the speed list's where it has
    // one.
    bool getSpeeds(MotorTarget* speeds) override;
    double laserReady(bool) override { return 0; }
    int progress(double) override { return 0; }

    // ---- the program source ----
    EXTERNAL_DRAW_LINE_PROCESS* owner() const { return process_; }
    // Each kept entry to the program, else onto the executor (stopping at
    // a failed move, the gate closed), else printed.
    void play();

    virtual double addRxRefresh(double change);
    virtual void addLine(const MotorTargetList& end, const MotorTargetList& speeds, const double reals[5]);
    virtual void addIdle(const MotorTargetList& targets);
    double rebaseRx(double now, double old);
    void lineTo(const MotorTargetList& end, const MotorTargetList& speeds, const double reals[5]);
    void idleTo(const MotorTargetList& targets);
    bool targetsClose(const MotorTargetList& a, const MotorTargetList& b, double factor) const;
    // deviation: dRx (degrees), dHx, dHz.
    bool pointWithinTolerance(const double deviation[3], double radius) const;

    // Fits the queue into entries (flush 1: everything); the line entries
    // made.
    int fitQueue(int flush);

    const std::vector<std::unique_ptr<PROGRAM_ENTRY>>& entries() const { return entries_; }
    int queued() const { return static_cast<int>(queue_.size()); }
    const MotorTargetList& speedList() const { return speeds_; }
    ENGINE_PATH_EXECUTOR* executor() const { return executor_; }

    // Seconds spent comparing points with ideal motions (for the benchmark).
    double fitCountSeconds = 0;
    double tolerance = 0.01;
    double linearSpeed = 0;  // mm/s; set by setStyle
    double pathOffset = 0;
    MotorTargetList maxSpeeds;  // Rx, Hx, Hz

private:
    struct POINT {
        MotorTargetList targets;
        double raw[3];
        double radius;
        double position;
        mutable bool gridDone = false, gridOk = false;
        mutable double grid[3];
    };
    const double* grid(const POINT& p) const;
    bool coordinatedSpeeds(MotorTargetList& speeds, int first, int count) const;
    // The queued points from the first that lie within the tolerance of
    // the ideal motion from start toward end (timed).
    int fitCount(const MotorTargetList& speeds, const double* start, const double* end, int n);
    int fitPoints(const MotorTargetList& speeds, const double* start, const double* end, int n) const;

    EXTERNAL_DRAW_LINE_PROCESS* process_;
    MOTION_PROGRAM* program_;
    ENGINE_PATH_EXECUTOR* executor_ = nullptr;
    MotorTargetList current_;  // Rx, Hx, Hz
    MotorTargetList speeds_;   // Rx, Hx, Hz
    bool laserOn_ = false;
    bool rxRangeKnown_ = false;
    double rxLow_ = 0, rxHigh_ = 0;
    std::vector<std::unique_ptr<PROGRAM_ENTRY>> entries_;
    std::deque<POINT> queue_;
    std::unique_ptr<MotorTargetList> startOverride_;
};

// The recorder in its program form, replaying into the program.
KAVEM_API PATH_FIT_RECORDER* MakeProgramRecorder(EXTERNAL_DRAW_LINE_PROCESS* process, MOTION_PROGRAM* program);
// The recorder in its direct form, with the engine's path executor.
KAVEM_API PATH_FIT_RECORDER* MakeDirectRecorder(EXTERNAL_DRAW_LINE_PROCESS* process);
