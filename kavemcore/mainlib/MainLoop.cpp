#include "mainlib/MainLoop.h"
#include "glue_vc/HookTable.h"

#include "mainlib/BusyCursor.h"
#include "mainlib/Desktop.h"
#include "mainlib/EngineError.h"
#include "mainlib/JobRing.h"
#include "mainlib/KeyDispatch.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/ScreenLock.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/ThreadId.h"
#include "sysdeck/Input.h"
#include "sysdeck/Window.h"
#include "mainlib/Events.h"
#include "glue_vc/Print.h"
#include "mainlib/Task.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

Notification WAKEUP_EVENTS[WAKEUP_EVENT_COUNT] = {
    {0, 1, nullptr}, {0, 0, nullptr}, {0, 1, nullptr}, {0, 1, nullptr},
    {0, 1, nullptr}, {0, 1, nullptr}, {0, 1, nullptr}, {0, 1, nullptr},
};

namespace {

std::atomic<QUEUE_REFRESH> gQueueRefresh{nullptr};
std::atomic<MOUSE_PUMP_ROUTINE> gMousePump{nullptr};
std::atomic<MOUSE_PUMP_ROUTINE> gMousePumpReset{nullptr};

void MainLoopMousePump()
{
    if (MOUSE_PUMP_ROUTINE pump = gMousePump.load())
        pump();
}

void MainLoopMousePumpReset()
{
    if (MOUSE_PUMP_ROUTINE reset = gMousePumpReset.load())
        reset();
}

// Wake mask of the host wait: every kind of window input.
constexpr unsigned long kAllInput = 255;
constexpr unsigned int kWindowInput = MultiLock::FirstEvent + WAKEUP_EVENT_COUNT;

// ---- Deferred-call queue ---------------------------------------------------

struct CALL_RECORD {
    CALL_RECORD* next;
    CALL_RECORD* previous;  // the first record's previous is the last record
    DEFERRED_ROUTINE firstPass;
    DEFERRED_ROUTINE secondPass;
    void* data;
    int ownsData;
};

class DeferredCallQueue;

struct BATCH {
    BATCH* next;  // newer
    BATCH* previous;  // older
    CALL_RECORD* first;
    DeferredCallQueue* queue;
    int aborted;
};

// Deletes the owned data of every record and the records, then the batch.
void FreeBatch(BATCH* batch)
{
    CALL_RECORD* r = batch->first;
    while (r) {
        CALL_RECORD* next = r->next;
        if (r->ownsData && r->data)
            delete static_cast<OBJECT*>(r->data);
        delete r;
        r = next;
    }
    delete batch;
}

struct BatchDeleter {
    void operator()(BATCH* batch) const { FreeBatch(batch); }
};

class DeferredCallQueue {
public:
    DeferredCallQueue() : tail_(nullptr), head_(nullptr), running_(nullptr), flags_(DEFERRED_EMPTY) {}
    DeferredCallQueue(const DeferredCallQueue&) = delete;
    DeferredCallQueue& operator=(const DeferredCallQueue&) = delete;
    virtual ~DeferredCallQueue()
    {
        while (head_) {
            BATCH* next = head_->next;
            FreeBatch(head_);
            head_ = next;
        }
    }

    void post(DEFERRED_ROUTINE firstPass, DEFERRED_ROUTINE secondPass, void* data, int ownsData)
    {
        std::unique_ptr<CALL_RECORD> record(new CALL_RECORD{nullptr, nullptr, firstPass, secondPass, data, ownsData});
        SingleLock hold(&section_, 1);
        if (!tail_) {
            // No tail: the last batch was detached to run, so none waits.
            tail_ = new BATCH{nullptr, nullptr, nullptr, this, 0};
            if (head_) {
                BATCH* last = head_;
                while (last->next)
                    last = last->next;
                last->next = tail_;
                tail_->previous = last;
            } else {
                head_ = tail_;
            }
        }
        CALL_RECORD* r = record.release();
        if (!tail_->first) {
            r->previous = r;
            tail_->first = r;
        } else {
            CALL_RECORD* last = tail_->first->previous;
            last->next = r;
            r->previous = last;
            tail_->first->previous = r;
        }
        // The event is reset only while the queue is empty (under this lock),
        // so a queue that holds calls has it signalled already. Signalled
        // under the lock so that the loop's reset of an empty queue cannot
        // fall between this post and its signal.
        if (flags_ & DEFERRED_EMPTY) {
            flags_ &= ~DEFERRED_EMPTY;
            WAKEUP_EVENTS[WAKE_DEFERRED_CALLS].SetEvent();
        }
    }

    void startNewBatch()
    {
        SingleLock hold(&section_, 1);
        if ((flags_ & DEFERRED_EMPTY) || !tail_ || !tail_->first)
            return;
        BATCH* b = new BATCH{nullptr, tail_, nullptr, this, 0};
        tail_->next = b;
        tail_ = b;
    }

    int abortCurrent()
    {
        SingleLock hold(&section_, 1);
        if (flags_ & DEFERRED_RUNNING) {
            if (running_)
                running_->aborted = 1;
            running_ = nullptr;
            flags_ &= ~DEFERRED_RUNNING;
        }
        return flags_ & ~DEFERRED_RUNNING;
    }

    int isRunning()
    {
        SingleLock hold(&section_, 1);
        return (flags_ & DEFERRED_RUNNING) ? 1 : 0;
    }

    int isEmpty()
    {
        SingleLock hold(&section_, 1);
        return (flags_ & DEFERRED_EMPTY) ? 1 : 0;
    }

    // Resets the queue's event when no batch waits; answers whether it did.
    bool resetEventWhenEmpty()
    {
        SingleLock hold(&section_, 1);
        if (!(flags_ & DEFERRED_EMPTY))
            return false;
        WAKEUP_EVENTS[WAKE_DEFERRED_CALLS].ResetEvent();
        return true;
    }

    void runOneBatch();

protected:
    // Redraws what the batch changed and tells the listeners.
    virtual void refresh()
    {
        if (QUEUE_REFRESH hook = gQueueRefresh.load())
            hook();
        RaiseEvent(EVENT_QUEUE_REFRESH, nullptr);
    }

private:
    BATCH* detachHead();
    // Forgets the batch as the running one, when it still is; clears the
    // running bit when asked.
    void finish(BATCH* batch, bool clearRunning);
    void run(BATCH* batch);

    CriticalSection section_;
    BATCH* tail_;
    BATCH* head_;
    BATCH* running_;
    int flags_;
};

BATCH* DeferredCallQueue::detachHead()
{
    SingleLock hold(&section_, 1);
    if (flags_ & (DEFERRED_RUNNING | DEFERRED_EMPTY))
        return nullptr;
    BATCH* batch = head_;
    head_ = batch->next;
    if (head_)
        head_->previous = nullptr;
    else
        flags_ |= DEFERRED_EMPTY;
    if (tail_ == batch)
        tail_ = nullptr;
    batch->next = nullptr;
    running_ = batch;
    flags_ |= DEFERRED_RUNNING;
    return batch;
}

void DeferredCallQueue::finish(BATCH* batch, bool clearRunning)
{
    SingleLock hold(&section_, 1);
    if (running_ != batch)
        return;  // aborted: a nested loop took over the queue
    running_ = nullptr;
    if (clearRunning)
        flags_ &= ~DEFERRED_RUNNING;
}

void DeferredCallQueue::run(BATCH* batch)
{
    for (CALL_RECORD* r = batch->first; r && !batch->aborted; r = r->next)
        if (r->firstPass)
            r->firstPass(r->data);
    if (batch->aborted)
        return;
    refresh();
    if (batch->aborted || !batch->first)
        return;
    CALL_RECORD* r = batch->first->previous;
    for (;;) {
        if (batch->aborted)
            return;
        if (r->secondPass)
            r->secondPass(r->data);
        if (r == batch->first)
            break;
        r = r->previous;
    }
}

void DeferredCallQueue::runOneBatch()
{
    std::unique_ptr<BATCH, BatchDeleter> batch(detachHead());
    if (!batch)
        return;
    try {
        run(batch.get());
    } catch (const _ErrorState& e) {
        if (IsPassedOnError(e.code)) {
            // Thrown on; the queue stays marked running until a new loop
            // wait or a nested loop aborts the batch.
            finish(batch.get(), false);
            throw;
        }
        PRINT_FUNCTION print = GetPrintFunction();
        if (!ReportException(e))
            print("Refresh error code 0x%X\n", e.code);
        print("Error in Refresh queue. Task aborted.\n");
        finish(batch.get(), true);
        return;
    } catch (...) {
        finish(batch.get(), false);
        throw;
    }
    if (batch->aborted) {
        // A nested loop took over while a routine of this batch waited; it
        // returns only when the engine stops, so the rest is dropped.
        GetPrintFunction()("System halt\n");
        return;
    }
    finish(batch.get(), true);
}

// ---- Loop state --------------------------------------------------------------

DeferredCallQueue gDeferredCalls;
JOB_RING gGeneralRing;
JOB_RING gTimerRing;
std::unique_ptr<JOB_RING> gMotorRing(new JOB_RING);
// Its links lead to the objects waiting to be deleted, newest first.
OBJECT gPendingDeletions;

std::atomic<int> gRunning{1};
std::atomic<int> gStopCount{0};
int gShellRestarts = 0;
std::atomic<uint32_t> gMainThread{0};
// Set by RunLoopThread: the loop then runs on that thread only.
std::atomic<bool> gOwnLoopThread{false};

// The joystick signals event 7; it forgets the event before the events go.
// Taken at load, so that it outlives this module.
struct JoystickLink {
    Joystick* joystick = Joystick::GetDefaultJoystick();
    ~JoystickLink() { joystick->AttachNotification(nullptr); }
};
JoystickLink gJoystick;

Notification* gWaitList[WAKEUP_EVENT_COUNT] = {
    &WAKEUP_EVENTS[0], &WAKEUP_EVENTS[1], &WAKEUP_EVENTS[2], &WAKEUP_EVENTS[3],
    &WAKEUP_EVENTS[4], &WAKEUP_EVENTS[5], &WAKEUP_EVENTS[6], &WAKEUP_EVENTS[7],
};

struct MultiLockDeleter {
    void operator()(MultiLock* wait) const { MultiLock::Destroy(wait); }
};
using WaitPtr = std::unique_ptr<MultiLock, MultiLockDeleter>;

// The host loop's wait: made on the first RunMessageLoop, kept until unload.
WaitPtr gLoopWait;

// Makes the host loop's wait when there is none; false when it cannot be
// made.
bool EnsureLoopWait()
{
    if (gLoopWait)
        return true;
    AbortCurrentBatch();
    MainLoopMousePumpReset();
    gLoopWait.reset(MultiLock::MakeWithMsg(gWaitList, WAKEUP_EVENT_COUNT, kAllInput));
    return gLoopWait != nullptr;
}

void DeleteNextPending()
{
    OBJECT* target = nullptr;
    {
        LINK_LOCK hold;
        OBJECT_LINK* link = gPendingDeletions.firstLink();
        if (!link)
            return;
        while (link->next())
            link = link->next();
        target = link->target();
    }
    // Its destruction removes the link.
    delete target;
}

// The live video's frames are paced: the next one is due once the main
// thread has had twice the last frame's time for its other work, and at
// most every kLiveFrameSpacing.
using LiveClock = std::chrono::steady_clock;
constexpr auto kLiveFrameSpacing = std::chrono::milliseconds(40);
// A posted frame whose batch has not run by then is taken as lost.
constexpr auto kLiveFrameLost = std::chrono::seconds(1);
LiveClock::time_point gNextLiveFrame{};
LiveClock::time_point gLiveFramePosted{};
bool gLiveFramePending = false;

// Sets the live video's wake-up event when the next frame is due, so that
// the loop turns then whatever waits on it (the loop's own wait or a host
// watching its descriptor).
class LiveFramePacer {
public:
    LiveFramePacer() = default;
    LiveFramePacer(const LiveFramePacer&) = delete;
    LiveFramePacer& operator=(const LiveFramePacer&) = delete;
    ~LiveFramePacer()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    void wakeAt(LiveClock::time_point due)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        due_ = due;
        armed_ = true;
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
        changed_.notify_all();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            if (!armed_) {
                changed_.wait(lock);
            } else if (LiveClock::now() >= due_) {
                armed_ = false;
                WAKEUP_EVENTS[WAKE_LIVE_VIDEO].SetEvent();
            } else {
                changed_.wait_until(lock, due_);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
    LiveClock::time_point due_{};
    bool armed_ = false;
    bool stop_ = false;
};

// Made on first use, after the wake-up events: it ends before them.
LiveFramePacer& LivePacer()
{
    static LiveFramePacer pacer;
    return pacer;
}

void LiveRefresh(void*)
{
    gLiveFramePending = false;
    const LiveClock::time_point start = LiveClock::now();
    RunPhotoPanelCommand(6);
    const LiveClock::time_point end = LiveClock::now();
    gNextLiveFrame = std::max(start + kLiveFrameSpacing, end + 2 * (end - start));
    if (LiveVideoFlag)
        LivePacer().wakeAt(gNextLiveFrame);
}

// Posts the frame when it is due and none waits in the queue, else has
// the loop woken then (a posted frame's refresh sets the next time; one
// whose batch never ran is posted again once lost); the event that turned
// the loop is taken back either way.
void PaceLiveVideo()
{
    WAKEUP_EVENTS[WAKE_LIVE_VIDEO].ResetEvent();
    if (!LiveVideoFlag)
        return;
    const LiveClock::time_point now = LiveClock::now();
    if (gLiveFramePending && now < gLiveFramePosted + kLiveFrameLost)
        return;
    if (now < gNextLiveFrame) {
        LivePacer().wakeAt(gNextLiveFrame);
        return;
    }
    gLiveFramePending = true;
    gLiveFramePosted = now;
    gNextLiveFrame = now + kLiveFrameSpacing;
    PostCall(&LiveRefresh, nullptr, nullptr);
    LivePacer().wakeAt(now + kLiveFrameLost);
}

void StepRing(JOB_RING& ring, int event)
{
    if (ring.current())
        ring.runOnce();
    else
        WAKEUP_EVENTS[event].ResetEvent();
}

// Runs turns until the loop is stopped, or (returnOnInput not 0) until
// window input arrives; answers returnOnInput then, else 0. Catches
// nothing: an error ends the turn where it was thrown.
int MessageLoopCore(MultiLock* wait, int returnOnInput)
{
    gJoystick.joystick->AttachNotification(&WAKEUP_EVENTS[WAKE_JOYSTICK]);
    while (gRunning.load()) {
        const unsigned int r = wait->Lock(WAIT_INFINITE, 0);
        if (returnOnInput && r == kWindowInput)
            return returnOnInput;
        DeleteNextPending();
        WAKEUP_EVENTS[WAKE_INPUT].ResetEvent();
        DrainTerminalQueue();
        if (ProcessNextWinMessage())
            PaintWholeDesktop();
        if (SURFACE_CHANGED_EVENT.GetState()) {
            RepaintDesktop();
            SURFACE_CHANGED_EVENT.ResetEvent();
            PaintWholeDesktop();
        }
        MainLoopMousePump();
        gJoystick.joystick->Poll();
        DispatchKeys();
        if (r == MultiLock::FirstEvent + WAKE_MARSHALLED_CALL)
            RunMarshalledCall();
        PaceLiveVideo();
        if (!gDeferredCalls.resetEventWhenEmpty())
            gDeferredCalls.runOneBatch();
        StepRing(gGeneralRing, WAKE_TASK_RING);
        StepRing(*gMotorRing, WAKE_MOTOR_RING);
        StepRing(gTimerRing, WAKE_TIMER_RING);
        PaintDesktopDamage();
    }
    return 0;
}

bool PassesThroughHostLoop(const _ErrorState& e)
{
    return ErrorClass(e.code) == ERROR_CLASS_2 || e.code == ERROR_HALT;
}

bool PassesThroughModalLoop(const _ErrorState& e)
{
    return IsPassedOnError(e.code) || e.code == ERROR_HALT;
}

void ReportShellError(const _ErrorState& e)
{
    if (!ReportException(e))
        GetPrintFunction()("Shell error code 0x%X\n", e.code);
}

}  // namespace

// ---- Deferred calls ------------------------------------------------------------

void PostCall(DEFERRED_ROUTINE firstPass, DEFERRED_ROUTINE secondPass, OBJECT* data)
{
    gDeferredCalls.post(firstPass, secondPass, data, 1);
}

void PostCallEx(DEFERRED_ROUTINE firstPass, DEFERRED_ROUTINE secondPass, void* data, int ownsData)
{
    gDeferredCalls.post(firstPass, secondPass, data, ownsData);
}

QUEUE_REFRESH SetQueueRefreshHook(QUEUE_REFRESH hook)
{
    return gQueueRefresh.exchange(hook);
}

void SetMousePump(MOUSE_PUMP_ROUTINE pump, MOUSE_PUMP_ROUTINE reset)
{
    gMousePump.store(pump);
    gMousePumpReset.store(reset);
}

const HookEntry kHookMousePump("MousePump", [] { return gMousePump.load() && gMousePumpReset.load(); });

void StartNewBatch()
{
    gDeferredCalls.startNewBatch();
}

int AbortCurrentBatch()
{
    return gDeferredCalls.abortCurrent();
}

int IsDeferredQueueEmpty()
{
    return gDeferredCalls.isEmpty();
}

// ---- Task rings ----------------------------------------------------------------

void PostTask(TASK* task)
{
    if (task)
        gGeneralRing.appendTask(task);
    WAKEUP_EVENTS[WAKE_TASK_RING].SetEvent();
}

void PostMotorTask(TASK* task)
{
    if (task)
        gMotorRing->appendTask(task);
    WAKEUP_EVENTS[WAKE_MOTOR_RING].SetEvent();
}

void PostTimerTask(TASK* task)
{
    if (task)
        gTimerRing.appendTask(task);
    WAKEUP_EVENTS[WAKE_TIMER_RING].SetEvent();
}

void ClearMotorQueue()
{
    GetPrintFunction()("Old motor queue was %sempty.\n", gMotorRing->current() ? "not " : "");
    ResetBusyCounts();
    // The old ring deletes its tasks as it goes.
    std::unique_ptr<JOB_RING> old(std::move(gMotorRing));
    gMotorRing.reset(new JOB_RING);
}

// ---- Deferred deletion ---------------------------------------------------------

namespace {

// What still waits at the program's end: the list's own end would only
// unlink it.
void DeleteAllPending()
{
    for (;;) {
        {
            LINK_LOCK hold;
            if (!gPendingDeletions.firstLink())
                return;
        }
        DeleteNextPending();
    }
}

}  // namespace

void DeleteLater(OBJECT* object)
{
    if (!object)
        return;
    // Registered after the statics a waiting object may use, so it runs
    // before they go.
    static const bool kPendingDeletedAtExit = std::atexit(&DeleteAllPending) == 0;
    (void)kPendingDeletedAtExit;
    LinkObjects(&gPendingDeletions, object);
}

// ---- Loop control --------------------------------------------------------------

void SetEngineMainThread()
{
    gMainThread.store(CurrentThreadId());
}

int IsMainThread()
{
    return CurrentThreadId() == gMainThread.load() ? 1 : 0;
}

int StopMessageLoop()
{
    gRunning.store(0);
    StopMarshalledCalls();
    const int count = gStopCount.fetch_add(1) + 1;
    if (count > 2)
        RaiseHalt();
    return count;
}

void RaiseHalt()
{
    throw _ErrorState(ERROR_HALT);
}

int RunMessageLoop(int mode)
{
    if (!EnsureLoopWait())
        return 0;
    try {
        return MessageLoopCore(gLoopWait.get(), mode);
    } catch (const _ErrorState& e) {
        if (PassesThroughHostLoop(e))
            throw;
        ReportShellError(e);
        gLoopWait.reset();
        EnsureLoopWait();
        return 0;
    }
}

void RunModalLoop(int force)
{
    if (!force && !gDeferredCalls.isRunning())
        return;
    for (;;) {
        AbortCurrentBatch();
        MainLoopMousePumpReset();
        WaitPtr wait(MultiLock::MakeMultiLock(gWaitList, WAKEUP_EVENT_COUNT));
        if (!wait)
            return;
        try {
            MessageLoopCore(wait.get(), 0);
            return;
        } catch (const _ErrorState& e) {
            if (PassesThroughModalLoop(e))
                throw;
            ReportShellError(e);
            ++gShellRestarts;
            GetPrintFunction()("Shell (%i)\n", gShellRestarts);
        }
    }
}

void RunLoopThread(LOOP_THREAD_START* start)
{
    gOwnLoopThread.store(true);
    SetEngineMainThread();
    // Nothing signals it: waiting on it is the pause between stopped loops.
    Notification pause(0, 0, nullptr);
    SingleLock pauseLock(&pause, 0);
    if (start)
        start->start();
    for (;;) {
        try {
            RunMessageLoop(0);
        } catch (const _ErrorState& e) {
            // No host to hand it to; the halt error means the loop stopped.
            if (e.code != ERROR_HALT)
                ReportShellError(e);
        }
        pauseLock.Lock(1);
    }
}

void PrintWakeupStates()
{
    PRINT_FUNCTION print = GetPrintFunction();
    print("States:");
    for (int i = 0; i < WAKEUP_EVENT_COUNT; ++i) {
        const int on = WAKEUP_EVENTS[i].GetState();
        // Looking at the automatic-reset event takes its signal: give it back
        // so that the waiting call is still served.
        if (on && i == WAKE_MARSHALLED_CALL)
            WAKEUP_EVENTS[i].SetEvent();
        print(" %s", on ? "On" : "Off");
    }
    print("\n");
}

namespace Kavem {

void MessageLoop::runOnce()
{
    if (gOwnLoopThread.load())
        return;
    RunMessageLoop(1);
}

int MessageLoop::getWaitDescriptor()
{
    return EnsureLoopWait() ? gLoopWait->GetWaitDescriptor() : -1;
}

void MessageLoop::setHostInput(int descriptor, InputCheck check, void* context)
{
    SetHostInput(descriptor, check, context);
}

}  // namespace Kavem
