/*
 * Lets one runner at a time hold the marking process and passes its events to that runner's
 * listener. The start and stop functions are installed from outside; start claims the running slot
 * and calls the first, while the finished event, a failed start or the runner's destructor frees
 * the slot. One lock covers the slot and is released before the start, stop or listener call.
 */
#include "Marking/process/MarkingProcess.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/HookTable.h"

#include "Marking/solution/MarkingHost.h"

#include <mutex>

namespace {

std::recursive_mutex gLock;
MARKING_PROCESS_RUNNER* gRunning = nullptr;
MARKING_PROCESS_START gStart = nullptr;
MARKING_PROCESS_STOP gStop = nullptr;

}  // namespace

MARKING_PROCESS_RUNNER::MARKING_PROCESS_RUNNER(MARKING_PROCESS_LISTENER* listener) : listener(listener) {}

MARKING_PROCESS_RUNNER::~MARKING_PROCESS_RUNNER()
{
    MARKING_PROCESS_STOP stop = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(gLock);
        if (gRunning != this)
            return;
        // Freed before the stop call, so events sent while stopping no longer reach this runner's
        // listener.
        gRunning = nullptr;
        stop = gStop;
    }
    if (stop)
        stop(this);
}

int MARKING_PROCESS_RUNNER::setItem(int kind, OBJECT* object)
{
    if (kind < 0 || kind >= MARKING_PROCESS_ITEMS)
        return 0;
    if (!object) {
        items_[kind].reset();
        return 1;
    }
    if (!items_[kind])
        items_[kind].reset(new OBJECT_REF(object));
    else
        items_[kind]->set(object);
    return 1;
}

OBJECT* MARKING_PROCESS_RUNNER::item(int kind)
{
    if (kind < 0 || kind >= MARKING_PROCESS_ITEMS || !items_[kind])
        return nullptr;
    return items_[kind]->get();
}

int MARKING_PROCESS_RUNNER::start()
{
    MARKING_PROCESS_START start = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(gLock);
        if (!gStart) {
            error_printf("The marking process cannot start: its process run is not available.\n");
            return 0;
        }
        if (gRunning)
            return 0;
        // Claimed before the start call, so a second start is refused and early events already
        // find the listener.
        gRunning = this;
        start = gStart;
    }
    if (start(this))
        return 1;
    std::lock_guard<std::recursive_mutex> lock(gLock);
    // The run may have finished during start and another runner may have taken the slot, which
    // must not be cleared.
    if (gRunning == this)
        gRunning = nullptr;
    return 0;
}

bool MARKING_PROCESS_RUNNER::running() const
{
    std::lock_guard<std::recursive_mutex> lock(gLock);
    return gRunning == this;
}

MARKING_PROCESS_RUNNER* MarkingProcessRunner(MARKING_PROCESS_LISTENER* listener)
{
    if (!GetMarkingHost())
        return nullptr;
    return new MARKING_PROCESS_RUNNER(listener);
}

void StopMarkingProcess()
{
    MARKING_PROCESS_RUNNER* running = nullptr;
    MARKING_PROCESS_STOP stop = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(gLock);
        running = gRunning;
        stop = gStop;
    }
    // The slot stays taken until the finished event or the runner's destructor frees it.
    if (running && stop)
        stop(running);
}

MARKING_PROCESS_RUNNER* RunningMarkingProcess()
{
    std::lock_guard<std::recursive_mutex> lock(gLock);
    return gRunning;
}

void SetMarkingProcessEngine(MARKING_PROCESS_START start, MARKING_PROCESS_STOP stop)
{
    std::lock_guard<std::recursive_mutex> lock(gLock);
    gStart = start;
    gStop = stop;
}

const HookEntry kHookMarkingProcessEngine("MarkingProcessEngine", [] { return gStart && gStop; });

void ReportMarkingProcessEvent(int code)
{
    MARKING_PROCESS_LISTENER* listener = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(gLock);
        if (!gRunning)
            return;
        listener = gRunning->listener;
        // Cleared before the listener is called, so it can start the next run from processEvent.
        if (code == MARKING_PROCESS_FINISHED)
            gRunning = nullptr;
    }
    if (listener)
        listener->processEvent(code);
}
