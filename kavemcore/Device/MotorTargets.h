#pragma once
// Motor targets of the station: lists of (motor, position or speed) items
// and the holder object that station workers keep one in.

#include "KavemApi.h"

#include <vector>

class PtrArray;

enum : int { MOTOR_INDEX_COUNT = 16 };

// The engine's motor names by motor number, MOTOR_INDEX_COUNT of them.
KAVEM_API const char* const* MotorNames();
// The name of a motor index: 0 "n/a", 1 "Rx" ... 15 "LMx"; "n/a" outside.
KAVEM_API const char* MotorName(int motor);

struct MotorTarget {
    int motor;        // 1-15
    double position;  // a position or a speed
};

class KAVEM_API MotorTargetList {
public:
    MotorTargetList() = default;
    MotorTargetList(const MotorTargetList&) = default;
    MotorTargetList& operator=(const MotorTargetList&) = default;

    void add(int motor, double position) { items_.push_back({motor, position}); }
    int count() const { return static_cast<int>(items_.size()); }
    const MotorTarget* data() const { return items_.data(); }
    MotorTarget* data() { return items_.data(); }
    // Item i; null outside 0..count-1.
    const MotorTarget* item(int i) const;
    // 1 with *position of the first item of the motor; 0 (position
    // untouched) when the list has none.
    int position(int motor, double* position) const;

private:
    std::vector<MotorTarget> items_;
};

// Deletes every MotorTargetList of the pointer list and empties it.
KAVEM_API void FreeMotorTargetLists(PtrArray& lists);

// A station worker's motor targets: a state word (0 at the start), the
// kind given and its own list.
class KAVEM_API MotorTargetHolder {
public:
    MotorTargetHolder(int kind, const MotorTargetList& list);
    explicit MotorTargetHolder(int kind);
    MotorTargetHolder(const MotorTargetHolder&) = delete;
    MotorTargetHolder& operator=(const MotorTargetHolder&) = delete;
    virtual ~MotorTargetHolder();

    virtual MotorTargetList& list() { return list_; }
    virtual int state() const { return state_; }
    // The station subclass's own part; none here.
    virtual void* extraData() { return nullptr; }
    virtual void setState(int state) { state_ = state; }
    // The subclass's own step; nothing here.
    virtual void run() {}

    int kind() const { return kind_; }

private:
    int state_ = 0;
    int kind_;
    MotorTargetList list_;
};

KAVEM_API MotorTargetHolder* MakeMotorTargetHolder(int kind, const MotorTargetList& list);
KAVEM_API MotorTargetHolder* MakeMotorTargetHolder(int kind);

// The two shared steps of station workers: the calling thread's priority
// to below normal; nothing.
KAVEM_API void WorkerLowerPriority();
KAVEM_API void WorkerDoNothing();
