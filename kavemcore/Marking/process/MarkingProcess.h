#pragma once
// Control of the marking process: a runner holds the items a run works on
// (kinds 0-5) and the listener told of the process's events; one runner
// runs at a time. The process itself plugs in through
// SetMarkingProcessEngine and reports through ReportMarkingProcessEvent.
//
// Main thread only, except ReportMarkingProcessEvent.

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <memory>

enum : int {
    MARKING_PROCESS_FINISHED = 4,
    MARKING_PROCESS_ITEMS = 6,
};

class KAVEM_API MARKING_PROCESS_LISTENER {
public:
    virtual ~MARKING_PROCESS_LISTENER() = default;
    // An event code of the process (MARKING_PROCESS_FINISHED at its end).
    virtual void processEvent(int code) = 0;
    // A progress value of the process; nothing by default.
    virtual void processProgress(double) {}
};

class KAVEM_API MARKING_PROCESS_RUNNER {
public:
    explicit MARKING_PROCESS_RUNNER(MARKING_PROCESS_LISTENER* listener);
    // Stops its run when it is the running one.
    ~MARKING_PROCESS_RUNNER();
    MARKING_PROCESS_RUNNER(const MARKING_PROCESS_RUNNER&) = delete;
    MARKING_PROCESS_RUNNER& operator=(const MARKING_PROCESS_RUNNER&) = delete;

    // Item of the kind (null: none): 1, or 0 for a kind outside 0-5.
    int setItem(int kind, OBJECT* object);
    // Null for no item, a deleted one or a kind outside 0-5.
    OBJECT* item(int kind);
    // Starts the process on the items: 1; 0 while another run is under way
    // or without a process engine (which says so).
    int start();
    bool running() const;

    MARKING_PROCESS_LISTENER* listener;

private:
    std::unique_ptr<OBJECT_REF> items_[MARKING_PROCESS_ITEMS];
};

// A runner for the listener; null without a marking panel.
KAVEM_API MARKING_PROCESS_RUNNER* MarkingProcessRunner(MARKING_PROCESS_LISTENER* listener);
// Asks the running process to stop; it reports its end as usual.
KAVEM_API void StopMarkingProcess();
// The runner whose run is under way; null when none is.
KAVEM_API MARKING_PROCESS_RUNNER* RunningMarkingProcess();

// The process engine: start answers 1 when the run began.
typedef int (*MARKING_PROCESS_START)(MARKING_PROCESS_RUNNER* runner);
typedef void (*MARKING_PROCESS_STOP)(MARKING_PROCESS_RUNNER* runner);
KAVEM_API void SetMarkingProcessEngine(MARKING_PROCESS_START start, MARKING_PROCESS_STOP stop);
// The process's event goes to the running runner's listener; at
// MARKING_PROCESS_FINISHED the run is over first.
KAVEM_API void ReportMarkingProcessEvent(int code);
