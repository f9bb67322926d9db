#pragma once
// The base of the engine's cooperative tasks. A task does one short step
// per call on the main loop and answers whether it is finished; the
// station's processes, scans and motor programs derive from it.

#include "KavemApi.h"

class TASK_QUEUE;

class KAVEM_API TASK {
public:
    TASK();
    TASK(const TASK&) = delete;
    TASK& operator=(const TASK&) = delete;
    virtual ~TASK();

    // One step: 1 when the task is finished, 0 (or another value, see the
    // task rings) when it is not.
    virtual int step() = 0;
    // Called by the owner's scheduler; nothing by default.
    virtual void notify();
    // A hook with one argument; nothing by default.
    virtual void hook(void* argument);
    // Prints "<prefix> <address> <rate> <<name>>" through the print routine.
    virtual void dump(const char* prefix);
    // "Proc" by default.
    virtual const char* name();

    // The queue the task was pushed on; null when none.
    TASK_QUEUE* owner;
    // Passes the queue skips between two steps of this task while it is the
    // queue's top task (0: every pass).
    int rate;
};

// Pushes task on queue; installed by the task queues, which live above.
typedef void (*TASK_QUEUE_PUSH)(TASK_QUEUE* queue, TASK* task);
KAVEM_API void SetTaskQueuePush(TASK_QUEUE_PUSH push);

// Pushes task on the queue of owner when owner has one; otherwise steps
// the task here until it answers 1. The task stays the caller's.
KAVEM_API void RunTask(TASK* owner, TASK* task);

typedef void (*TIMED_ROUTINE)(void* data);

// A call repeated on the timer ring: whenever a period has passed since its
// start the routine runs once (missed periods are not made up) until the
// call is cancelled; then the finish routine runs once and the task ends.
// A call deleted unfinished (its ring cleared) runs the finish routine as
// it goes, so a holder of the task always learns of its end.
class KAVEM_API TIMED_CALL : public TASK {
public:
    // period in milliseconds; the start is now.
    TIMED_CALL(double periodMs, TIMED_ROUTINE function, TIMED_ROUTINE finish, void* data);
    ~TIMED_CALL() override;

    int step() override;
    virtual void cancel();

    void* data;
    TIMED_ROUTINE function;
    TIMED_ROUTINE finish;
    int cancelled = 0;
    double start;   // microseconds (GetMicroseconds)
    double period;  // microseconds

private:
    void end();
    bool finished_ = false;
};

// Makes a timed call and queues it on the timer ring (PostTimerTask);
// answers the task, which belongs to the ring.
KAVEM_API TIMED_CALL* ScheduleTimedCall(double periodMs, TIMED_ROUTINE function, TIMED_ROUTINE finish, void* data);
KAVEM_API void CancelTimedCall(TIMED_CALL* task);
