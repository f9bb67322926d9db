/*
 * Runs computations on hand-edited layers on a thread of their own. post queues a job and cancels
 * the running computation; loop takes the job and perform carries it through: the computation is
 * made on the main thread, run on the worker and its result handed over on the main thread again.
 * queue_, running_ and taken_ are shared under lock_, and wake_ cuts the idle wait short. As the
 * worker waits for its main-thread steps, the main thread must keep serving calls, even inside
 * stop.
 */
#include "Device/ManualTools.h"

#include "C/Thread/Thread.h"
#include "glue_vc/HookTable.h"
#include "document/Layer.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/TerminalOutput.h"
#include "sysdeck/Sync.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<MANUAL_TOOLS_MAKER> gManualToolsMaker{nullptr};
std::atomic<const MANUAL_TOOLS_MARKING*> gManualToolsMarking{nullptr};
// The longest idle wait, so an engine stop that does not signal wake_ is still noticed after about
// a second.
constexpr unsigned int kManualToolsWaitMs = 1000;
constexpr unsigned int kManualToolsStartMs = 30000;

// The job works on this snapshot, so later changes to second do not reach it. The loop passes over
// a job whose copy is null.
OBJECT* CopyManualToolsLayer(OBJECT* layer, OBJECT* second)
{
    if (!IsLayer(layer) || !IsLayer(second))
        return nullptr;
    auto* copy = new OBJECT_LAYER;
    copy->assignFrom(*static_cast<OBJECT_LAYER*>(second));
    return copy;
}

// One job's state between its steps; done tells that the main thread ran
// the step (it does not once the main loop has stopped).
struct MANUAL_TOOLS_CALL {
    MANUAL_TOOLS_JOB* job;
    MANUAL_TOOLS_COMPUTATION* computation;
    bool newerWaits;
    bool done;
};

// The record is loaded once, so the test and the call use the same one even if it is exchanged in
// between.
void ShowManualToolsBusy(bool on)
{
    if (const MANUAL_TOOLS_MARKING* marking = gManualToolsMarking.load())
        marking->busy(on);
}

// Main thread: the computation is made and the busy mark shown.
void BeginManualToolsJob(void* argument)
{
    auto* call = static_cast<MANUAL_TOOLS_CALL*>(argument);
    call->done = true;
    if (MANUAL_TOOLS_MAKER maker = gManualToolsMaker.load())
        call->computation = maker(call->job->layer.get(), call->job->layerCopy.get());
    ShowManualToolsBusy(true);
}

// Main thread: the result is handed over unless a newer job waits, the
// computation released and the busy mark taken away.
void EndManualToolsJob(void* argument)
{
    auto* call = static_cast<MANUAL_TOOLS_CALL*>(argument);
    call->done = true;
    if (MANUAL_TOOLS_COMPUTATION* computation = call->computation) {
        // A null pointer tells perform that the computation is released here; otherwise it would
        // release it a second time.
        call->computation = nullptr;
        OBJECT* result = computation->result();
        const MANUAL_TOOLS_MARKING* marking = gManualToolsMarking.load();
        // The marking belongs to the computation, so it is handed over before the release below.
        if (!call->newerWaits && result && marking)
            marking->result(result, call->job->poster.get());
        computation->release();
    }
    ShowManualToolsBusy(false);
}

}  // namespace

MANUAL_TOOLS_JOB::MANUAL_TOOLS_JOB(OBJECT* edited, OBJECT* second, OBJECT* from)
    : layer(edited), layerCopy(CopyManualToolsLayer(edited, second)), poster(from)
{
}

MANUAL_TOOLS_JOB::~MANUAL_TOOLS_JOB() = default;

bool MANUAL_TOOLS_QUEUE::take(std::unique_ptr<MANUAL_TOOLS_JOB>& job)
{
    if (jobs_.empty())
        return false;
    job = std::move(jobs_.front());
    jobs_.pop_front();
    // For jobs A1, A2, B1 the calls give A2, then B1. With a separator between A1 and A2 they give
    // A1, a null job and A2.
    while (job && !jobs_.empty() && jobs_.front() && jobs_.front()->layer.get() == job->layer.get()) {
        job = std::move(jobs_.front());
        jobs_.pop_front();
    }
    return true;
}

bool MANUAL_TOOLS_QUEUE::idle() const
{
    return jobs_.empty() || (jobs_.size() == 1 && !jobs_.front());
}

MANUAL_TOOLS_MAKER SetManualToolsMaker(MANUAL_TOOLS_MAKER maker)
{
    return gManualToolsMaker.exchange(maker);
}

const MANUAL_TOOLS_MARKING* SetManualToolsMarking(const MANUAL_TOOLS_MARKING* marking)
{
    return gManualToolsMarking.exchange(marking);
}

const HookEntry kHookManualToolsMaker("ManualToolsMaker", [] { return gManualToolsMaker.load() != nullptr; });
const HookEntry kHookManualToolsMarking("ManualToolsMarking", [] { return gManualToolsMarking.load() != nullptr; });

MANUAL_TOOLS_WORKER::MANUAL_TOOLS_WORKER()
    : lock_(std::make_unique<CriticalSection>()), wake_(std::make_unique<Notification>(0, 0, nullptr)),
      thread_(std::make_unique<Thread>("Manual tools"))
{
    thread_->setTask(&MANUAL_TOOLS_WORKER::loop, this);
    thread_->start();
    // loop signals wake_ as its first act, which ends this wait. After 30 seconds without it the
    // worker is kept and only a message printed.
    SingleLock started(wake_.get(), 0);
    if (!started.Lock(kManualToolsStartMs))
        error_printf("The manual tools thread did not start\n");
    wake_->SetEvent();
}

MANUAL_TOOLS_WORKER::~MANUAL_TOOLS_WORKER()
{
    stop(STOP_ENGINE_THREADS_MS);
}

void MANUAL_TOOLS_WORKER::post(OBJECT* layer, OBJECT* second, OBJECT* poster)
{
    // The layer is copied before the lock is taken, so the worker is not held up by the copying.
    auto job = std::make_unique<MANUAL_TOOLS_JOB>(layer, second, poster);
    SingleLock hold(lock_.get(), 1);
    // The job is queued before the cancel, so when the cancelled run returns, perform sees that a
    // newer one waits and drops the old result.
    queue_.add(std::move(job));
    if (running_)
        running_->cancel();
    wake_->SetEvent();
}

void MANUAL_TOOLS_WORKER::postSeparator()
{
    // A separator cancels nothing; it just keeps the jobs on either side from being merged.
    SingleLock hold(lock_.get(), 1);
    queue_.addSeparator();
    wake_->SetEvent();
}

int MANUAL_TOOLS_WORKER::taken() const
{
    SingleLock hold(lock_.get(), 1);
    return taken_;
}

bool MANUAL_TOOLS_WORKER::stop(unsigned int ms)
{
    if (ended_)
        return true;
    // Set before the lock is taken. perform looks at it under the same lock after storing
    // running_, so either this call finds the computation or perform sees the flag, and a cancel
    // is not missed.
    stop_.store(1);
    {
        SingleLock hold(lock_.get(), 1);
        if (running_)
            running_->cancel();
        wake_->SetEvent();
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Waits in steps of 1 ms and serves a call between them. The worker may be waiting for a
    // main-thread step of its job; without this both would wait for each other.
    while (!thread_->wait(1)) {
        if (std::chrono::steady_clock::now() >= end) {
            error_printf("The manual tools thread did not end\n");
            return false;
        }
        RunMarshalledCall();
    }
    // Left false after a timeout, so a later stop tries again.
    ended_ = true;
    return true;
}

int MANUAL_TOOLS_WORKER::loop(void* argument)
{
    auto* worker = static_cast<MANUAL_TOOLS_WORKER*>(argument);
    worker->wake_->SetEvent();
    while (!worker->stop_.load() && !WaitForEngineStop(0)) {
        std::unique_ptr<MANUAL_TOOLS_JOB> job;
        bool got;
        {
            SingleLock hold(worker->lock_.get(), 1);
            got = worker->queue_.take(job);
        }
        if (got && job) {
            ChangeBusyCount(1);
            if (IsLayer(job->layer.get()) && IsLayer(job->layerCopy.get()))
                worker->perform(*job);
            ChangeBusyCount(-1);
        }
        if (got) {
            // The job's objects are released before the count rises, so whoever sees the new count
            // knows they are gone. Jobs merged by take count as one.
            job.reset();
            SingleLock hold(worker->lock_.get(), 1);
            ++worker->taken_;
            continue;
        }
        SingleLock wait(worker->wake_.get(), 0);
        wait.Lock(kManualToolsWaitMs);
    }
    return 0;
}

void MANUAL_TOOLS_WORKER::perform(MANUAL_TOOLS_JOB& job)
{
    MANUAL_TOOLS_CALL call{&job, nullptr, false, false};
    RunOnMainThread(&BeginManualToolsJob, &call);
    if (MANUAL_TOOLS_COMPUTATION* computation = call.computation) {
        {
            SingleLock hold(lock_.get(), 1);
            running_ = computation;
            if (stop_.load())
                computation->cancel();
        }
        computation->run();
        // Held only to the end of this block. Kept during the next main-thread step, it would
        // deadlock with a main thread that is inside post and waiting for the lock.
        SingleLock hold(lock_.get(), 1);
        // Cleared before the computation can be released, so post and stop do not cancel a
        // released one.
        running_ = nullptr;
        call.newerWaits = !queue_.idle();
    }
    // The first step has set it; it is cleared to learn whether the second one ran. That step runs
    // even without a computation, to take the busy mark away.
    call.done = false;
    RunOnMainThread(&EndManualToolsJob, &call);
    // The main loop has stopped: the computation still goes, its result
    // unused.
    if (!call.done && call.computation)
        call.computation->release();
}

namespace {

// Guards the worker's making and ending; never destroyed, so that a late
// caller at exit still finds it.
CriticalSection& ManualToolsSection()
{
    static CriticalSection* section = new CriticalSection;
    return *section;
}

MANUAL_TOOLS_WORKER* gManualToolsWorker = nullptr;

}  // namespace

MANUAL_TOOLS_WORKER* GetManualToolsWorker()
{
    // Held while the worker is made, so two threads calling at once get the same one.
    SingleLock hold(&ManualToolsSection(), 1);
    if (!gManualToolsWorker)
        gManualToolsWorker = new MANUAL_TOOLS_WORKER;
    return gManualToolsWorker;
}

void StopManualToolsWorker()
{
    MANUAL_TOOLS_WORKER* worker;
    {
        // The pointer is taken out under the lock but stopped outside it, so the calls served
        // during stop can use GetManualToolsWorker.
        SingleLock hold(&ManualToolsSection(), 1);
        worker = gManualToolsWorker;
        gManualToolsWorker = nullptr;
    }
    // A thread that did not end keeps its worker.
    if (worker && worker->stop(STOP_ENGINE_THREADS_MS))
        delete worker;
}
