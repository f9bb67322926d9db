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
