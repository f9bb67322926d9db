#pragma once
// The marking variant of the draw-line process for the external laser
// head (motors Rx, Hx, Hz): it sets the motor speeds of each line so that
// the laser spot moves at the linear speed of the line's style, and keeps
// the speeds the engine had to restore them after every line.

#include "KavemApi.h"
#include "Marking/lines/DrawLineProcess.h"
#include "Marking/lines/LaserHead.h"

#include <mutex>

// The linear speed (mm/s along the line) of a style index: the station
// setting "Laser 5 Linear Speed" for -2, 0, 1, 2, 3 in this order; false
// for another index or a stored speed below 0.
KAVEM_API bool StyleLinearSpeed(int styleIndex, double* speed);

// The external head's speed limits of Rx, Hx, Hz: the defaults, each
// replaced by the line system's value (minimum 0x3000A, 0x3000C, 0x3000E;
// maximum 0x3000B, 0x3000D, 0x3000F) when it has one.
KAVEM_API MotorTargetList ExternalHeadMinSpeeds();
KAVEM_API MotorTargetList ExternalHeadMaxSpeeds();

class KAVEM_API EXTERNAL_DRAW_LINE_PROCESS : public DRAW_LINE_PROCESS {
public:
    // Without lines, the light restored at the end, no cover check; the
    // engine's speeds of Rx, Hx, Hz (speedsKnown) and Rx's range are read.
    explicit EXTERNAL_DRAW_LINE_PROCESS(MARKING_HOST* panel);
    ~EXTERNAL_DRAW_LINE_PROCESS() override;

    // Hx, Hz, Rx from the engine (the first capacity of them).
    int currentTargets(MotorTarget* list, int* count, int capacity) override;
    // Remembers the Rx target as last Rx, then the watchdog move.
    bool moveTo(const MotorTarget* list, int count) override;
    // The external head's targets; Rx is brought within 180 degrees of the
    // last Rx unless that leaves Rx's range.
    int solve(MotorTarget* list, int* count, int capacity, const DEVORU& beamDirection, const DEVORU& surfaceNormal,
              const DEVORU& point, const BASIS& frame, bool exact) override;
    // Lets the engine unwind Rx, then remembers its position.
    void groupBoundary() override;
    // The largest speeds unless a line's speeds were set, then the laser.
    void laserOn(const MotorTarget* from, int fromCount, const MotorTarget* to, int toCount) override;
    // The hook, the laser off, the saved speeds back.
    void laserOff() override;
    // Speeds that move the spot at the linear speed (the given one, else
    // the style's) between the two target lists, within the limits.
    void setSegmentSpeeds(const MotorTarget* from, int fromCount, const MotorTarget* to, int toCount, double* radius,
                          const double* linearSpeed) override;
    void setStyle(int styleIndex) override { styleIndex_ = styleIndex; }
    bool getSpeeds(MotorTarget* speeds) override;

    int styleIndex() const { return styleIndex_; }
    // Called first by laserOff from any thread (the motion program's
    // player installs it for its play); null removes it.
    void setLaserOffHook(void (*hook)(void* argument), void* argument);

    LASER_HEAD_GEOMETRY geometry;
    // Rx, Hx, Hz in this order.
    MotorTargetList savedSpeeds, speeds, minSpeeds, maxSpeeds;
    bool speedsKnown = false;  // savedSpeeds were read
    bool speedsSet = false;    // the engine runs a line's speeds
    bool rxRangeKnown = false;
    double rxLow = 0, rxHigh = 0;
    bool lastRxKnown = false;
    double lastRx = 0;

private:
    int styleIndex_ = -1;
    std::mutex hookMutex_;
    void (*hook_)(void*) = nullptr;
    void* hookArgument_ = nullptr;
};
