#pragma once
// The engine's main loop: the scheduler of the engine main thread.
//
// The loop sleeps in one multi-wait over the eight WAKEUP_EVENTS (and, for
// a host that owns the window message loop, its input) and on every
// wake-up runs one turn: it deletes one object whose deletion was
// deferred, prints the text other threads queued, runs one batch of
// deferred calls and one step of each of the general, motor and timer
// task rings. Other threads never run engine work; they post it here and
// signal the matching event.

#include "KavemApi.h"
#include "sysdeck/Sync.h"

class OBJECT;
class TASK;

// The loop's events in wait order. Event 1 resets automatically; the others
// are reset by the loop when their work is done.
enum : int {
    WAKE_LIVE_VIDEO = 0,
    WAKE_MARSHALLED_CALL = 1,
    WAKE_MOTOR_RING = 2,
    WAKE_TIMER_RING = 3,
    WAKE_INPUT = 4,  // input, and text queued by other threads
    WAKE_TASK_RING = 5,
    WAKE_DEFERRED_CALLS = 6,
    WAKE_JOYSTICK = 7,
    WAKEUP_EVENT_COUNT = 8,
};

KAVEM_API extern Notification WAKEUP_EVENTS[WAKEUP_EVENT_COUNT];

// ---- Deferred calls ------------------------------------------------------
//
// Calls are posted into batches. One turn runs one batch: every first-pass
// routine in posting order, one refresh (EVENT_QUEUE_REFRESH), every
// second-pass routine in reverse order, then the owned data are deleted.
// Calls posted while a batch runs go to a later batch.

typedef void (*DEFERRED_ROUTINE)(void* data);

// PostCallEx(firstPass, secondPass, data, 1): data is deleted after its
// batch has run.
KAVEM_API void PostCall(DEFERRED_ROUTINE firstPass, DEFERRED_ROUTINE secondPass, OBJECT* data);
// Appends a call to the newest batch (a new one when there is none) and
// wakes the loop. Either routine may be null; a call with neither still
// makes its batch refresh. With ownsData not 0, data must be an OBJECT
// (or null); it is deleted after its batch. Any thread.
KAVEM_API void PostCallEx(DEFERRED_ROUTINE firstPass, DEFERRED_ROUTINE secondPass, void* data, int ownsData);
// When the newest batch holds a call, later posts start a new batch (they
// run one turn later).
KAVEM_API void StartNewBatch();
// Runs after every batch, before EVENT_QUEUE_REFRESH, to redraw what the
// batch changed (the photo views install theirs); null runs nothing.
// Returns the hook it replaces.
typedef void (*QUEUE_REFRESH)();
KAVEM_API QUEUE_REFRESH SetQueueRefreshHook(QUEUE_REFRESH hook);
// Every turn hands the queued mouse events on; a nested loop first lets
// the pump run again (the desktop's mouse handling installs both); null
// runs nothing.
typedef void (*MOUSE_PUMP_ROUTINE)();
KAVEM_API void SetMousePump(MOUSE_PUMP_ROUTINE pump, MOUSE_PUMP_ROUTINE reset);

// Queue flags.
enum : int {
    DEFERRED_RUNNING = 1,  // a batch is being run
    DEFERRED_EMPTY = 2,
};

// When a batch is running, marks it aborted (the rest of it is skipped and
// it ends with "System halt\n") and lets the queue run further batches.
// Answers the flags without DEFERRED_RUNNING.
KAVEM_API int AbortCurrentBatch();
// 1 when no batch is waiting.
KAVEM_API int IsDeferredQueueEmpty();

// ---- Task rings (main thread only) ---------------------------------------

// Add the task at the end of the general, motor or timer ring (when not
// null) and wake the loop for that ring.
KAVEM_API void PostTask(TASK* task);
KAVEM_API void PostMotorTask(TASK* task);
KAVEM_API void PostTimerTask(TASK* task);
// Prints whether the motor ring held work, clears the busy counts and
// replaces the motor ring by an empty one; its tasks are deleted unrun.
KAVEM_API void ClearMotorQueue();

// ---- Deferred deletion (main thread only) --------------------------------

// The loop deletes one such object per turn, oldest first.
KAVEM_API void DeleteLater(OBJECT* object);

// ---- Loop control ----------------------------------------------------------

// Makes the calling thread the engine main thread (start-up).
KAVEM_API void SetEngineMainThread();
// 1 on the engine main thread.
KAVEM_API int IsMainThread();

// Ends the loop for good and answers the number of calls so far; the third
// and later calls raise the halt error instead.
KAVEM_API int StopMessageLoop();
// Throws the halt error (_ErrorState 0x100500).
[[noreturn]] KAVEM_API void RaiseHalt();

// Runs turns on the host's window-input wait (made on the first call).
// Mode 1: returns 1 when window input arrives; mode 0: returns 0 only when
// the loop is stopped. A caught engine error is reported and the wait
// remade; class 0x200000 and the halt error go on to the caller.
KAVEM_API int RunMessageLoop(int mode);
// A nested loop without window input, for code that must wait for the user
// while the engine keeps running. Returns at once when force is 0 and no
// batch is running; otherwise aborts the running batch and returns only
// when the loop is stopped. Engine errors other than classes 0x200000,
// 0x300000 and the halt error are reported and the loop starts again.
KAVEM_API void RunModalLoop(int force);

// What a thread that becomes the engine main thread runs before its loop.
class KAVEM_API LOOP_THREAD_START {
public:
    virtual void start() = 0;

protected:
    ~LOOP_THREAD_START() = default;
};

// The body of a thread given to the engine as its main thread: the calling
// thread becomes the engine main thread, runOnce does nothing from now on,
// start->start() runs (when start is not null), then the loop runs for
// good; once it is stopped the thread keeps calling it with a 1 ms pause.
// Never returns.
[[noreturn]] KAVEM_API void RunLoopThread(LOOP_THREAD_START* start);

// Prints "States:" and " On" or " Off" for each wake-up event.
KAVEM_API void PrintWakeupStates();

namespace Kavem {

// The loop for a host program that owns the window message loop.
class KAVEM_API MessageLoop {
public:
    // Runs turns until window input arrives (or at once when the loop was
    // stopped); nothing when the loop has a thread of its own
    // (RunLoopThread). Call it on the thread that loaded the library, whenever the
    // host is idle and whenever getWaitDescriptor() is readable.
    static void runOnce();

    // A descriptor that turns readable when the loop has work; the host
    // polls it in its own event loop. The wait behind it is remade after a
    // reported error, so read it again after each runOnce. -1 when it
    // cannot be made.
    static int getWaitDescriptor();

    // The host's input source for the calling thread (see sysdeck's
    // SetHostInput): descriptor readable when input for the host's loop
    // arrives (-1: none), check non-zero when input is pending that the
    // descriptor does not show (may be null). runOnce returns as soon as
    // either reports input.
    typedef int (*InputCheck)(unsigned long wakeMask, void* context);
    static void setHostInput(int descriptor, InputCheck check, void* context);

private:
    MessageLoop();
};

}  // namespace Kavem
