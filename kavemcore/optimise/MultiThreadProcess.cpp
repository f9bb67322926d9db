/*
 * Runs an optimisation method on several worker threads, one object at a time per worker. step()
 * polls a child for input objects and queues them; workers take them in runWorker, run each
 * through a fresh process and collect the output in results_, which step() later posts onward. The
 * queue, the results and the closing of input are guarded by section_, with wake_ rousing idle
 * workers. Each worker sets its Notification as its last act on the owner, and the process ends
 * only after all are set.
 */
#include "optimise/MultiThreadProcess.h"

#include "mainlib/Object.h"
#include "document/OptimizationMethod.h"
#include "glue_vc/Fault.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/EngineError.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/TerminalOutput.h"

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A held SingleLock seen as a lock that a condition variable can release
// while it waits.
struct HeldSection {
    // Works on the caller's SingleLock itself, so the section is held again when the wait returns
    // and the SingleLock still releases it as usual.
    SingleLock* held;
    void lock() { held->Lock(WAIT_INFINITE); }
    void unlock() { held->Unlock(); }
};

const char* MethodName(const OPTIMIZATION_METHOD* method)
{
    const char* name = method ? method->getName() : nullptr;
    return name ? name : "";
}

}  // namespace

MultiThreadOptimizationProcess::MultiThreadOptimizationProcess(const OPTIMIZATION_METHOD& method, int threadCount)
    : methodCopy_(method.clone()), queue_(new PtrArray), results_(new PtrArray)
{
    const int n = threadCount < 1 ? 1 : threadCount;
    // Each thread gets the address of its Slot, so slots_ must not grow or move once workers have
    // started.
    slots_.reserve(static_cast<size_t>(n));
    notifications_.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto* left = new Notification(0, 1, nullptr);
        slots_.push_back(Slot{left, this});
        notifications_.push_back(left);
    }
    lock_ = MultiLock::MakeMultiLock(notifications_.data(), n);
}

MultiThreadOptimizationProcess::~MultiThreadOptimizationProcess()
{
    // The members below may be freed only after every worker has left, since workers use the
    // method copy, the queue and the results. Stopping drops queued objects, but an object already
    // being run is run to its end first.
    if (state_ != NOT_STARTED && !allWorkersLeft()) {
        endInput(true);
        // A worker may wait for a call on the main thread meanwhile.
        const bool onMain = IsMainThread() != 0;
        while (!allWorkersLeft()) {
            if (onMain)
                RunMarshalledCall();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    delete child_;
    // Results that were never posted are still owned here, so they are gathered under a temporary
    // holder and deleted with it.
    OBJECT holder;
    bool holds = false;
    for (int i = 0; i < results_->getCount(); ++i) {
        if (auto* object = static_cast<OBJECT*>(results_->get(i))) {
            LinkObjects(&holder, object);
            holds = true;
        }
    }
    if (holds)
        DeleteRunObjects(&holder);
    // The lock was built over the notifications and therefore goes before them.
    MultiLock::Destroy(lock_);
    for (Notification* n : notifications_)
        delete n;
    delete methodCopy_;
    delete queue_;
    delete results_;
}

void MultiThreadOptimizationProcess::startWorkers()
{
    for (Slot& slot : slots_) {
        if (!BeginThread(&MultiThreadOptimizationProcess::runWorker, &slot)) {
            error_printf("Cannot start a worker of Multithread optimization process: '%s'.\n",
                         MethodName(methodCopy_));
            // No thread will ever set this event, so it is set here; otherwise allWorkersLeft()
            // would stay false and the process could not end.
            slot.left->SetEvent();
        }
    }
}

unsigned int MultiThreadOptimizationProcess::runWorker(void* argument)
{
    auto* slot = static_cast<Slot*>(argument);
    MultiThreadOptimizationProcess* owner = slot->owner;
    Notification* left = slot->left;
    InstallExceptionTranslator();
    unsigned int taken = 0, produced = 0;
    OBJECT* object = nullptr;
    while (owner->takeQueuedObject(&object) == PROCESS_READY) {
        ++taken;
        produced += static_cast<unsigned int>(owner->runObject(object));
    }
    // Taken objects go in the low 16 bits, results in the high 16: 3 taken and 5 produced give
    // 327683. Each count wraps at 65536.
    const unsigned int counts = (taken & 0xFFFFu) | (produced << 16);
    // The owner may be gone as soon as this is set.
    left->SetEvent();
    return counts;
}

int MultiThreadOptimizationProcess::takeQueuedObject(OBJECT** object)
{
    SingleLock hold(&section_, 1);
    HeldSection held{&hold};
    // The condition is checked under the section, so an object queued before the wait is not
    // missed. Closed input alone does not end a worker: the queue is tested first below, and what
    // remains in it is still handed out.
    wake_.wait(held, [this] { return queue_->getCount() > 0 || inputClosed_ || stopping_; });
    if (queue_->getCount() == 0)
        return PROCESS_FINISHED;
    *object = static_cast<OBJECT*>(queue_->removeAt(0));
    return PROCESS_READY;
}

int MultiThreadOptimizationProcess::runObject(OBJECT* object)
{
    ProcessController input, output;
    input.setParent(&output);
    try {
        // Workers share methodCopy_ and call makeProcess() without the section, so it has to allow
        // parallel calls; the process made is this call's own. A failure is reported and ends this
        // object's run, not the worker.
        std::unique_ptr<ProcessNode> process(methodCopy_->makeProcess());
        if (process) {
            process->setEnvironment(environment());
            if (process->isReady()) {
                input.post(object);
                process->setController(&output);
                input.closeOutput();
                while (process->step() != 1) {
                }
            }
        }
    } catch (const _ErrorState& error) {
        ReportException(error);
        error_printf("Error in Multithread optimization process: '%s'.\n", MethodName(methodCopy_));
    } catch (...) {
        error_printf("Unexpected exception in Multithread optimization process: '%s'.\n", MethodName(methodCopy_));
    }
    // What the process posted, also before it failed, is a result.
    addResults(output.outbox());
    return output.outbox()->getCount();
}

// Results are appended as objects finish, so with several workers their order need not follow the
// input.
void MultiThreadOptimizationProcess::addResults(const PtrArray* list)
{
    if (!list || list->getCount() == 0)
        return;
    SingleLock hold(&section_, 1);
    for (int i = 0; i < list->getCount(); ++i)
        results_->add(list->get(i));
}

void MultiThreadOptimizationProcess::queueObject(OBJECT* object)
{
    {
        SingleLock hold(&section_, 1);
        // After a stop the object is left out of the queue, as endInput() has already emptied it.
        if (stopping_)
            return;
        queue_->add(object);
    }
    wake_.notify_one();
}

void MultiThreadOptimizationProcess::postResults()
{
    // The list is copied and cleared under the section but posted after its release, so workers
    // can add results while postResult() runs.
    std::vector<OBJECT*> ready;
    {
        SingleLock hold(&section_, 1);
        ready.reserve(static_cast<size_t>(results_->getCount()));
        for (int i = 0; i < results_->getCount(); ++i)
            ready.push_back(static_cast<OBJECT*>(results_->get(i)));
        results_->clear();
    }
    for (OBJECT* object : ready)
        postResult(object);
}

bool MultiThreadOptimizationProcess::allWorkersLeft()
{
    if (state_ == NOT_STARTED)
        return true;
    // A zero timeout makes this a poll for all events at once, not a wait. Without a combined
    // lock, each event is looked at in turn.
    if (lock_)
        return lock_->Lock(0, 1) == MultiLock::FirstEvent;
    for (Notification* n : notifications_)
        if (!n->GetState())
            return false;
    return true;
}

void MultiThreadOptimizationProcess::endInput(bool stopping)
{
    {
        SingleLock hold(&section_, 1);
        // The flags change under the section, so a worker cannot test them and then fall asleep
        // past the wake-up. All workers are woken because each has to see the end for itself.
        inputClosed_ = 1;
        if (stopping) {
            stopping_ = 1;
            // The queued objects stay the tree's; they are not run.
            queue_->clear();
        }
    }
    wake_.notify_all();
}

void MultiThreadOptimizationProcess::notify()
{
    endInput(true);
}

// Answers 0 to be stepped again and 1 when finished. A polling child is spawned in one step and
// its item_ and status_ are read in the next, so the states alternate between START_POLL and
// POLLING until input ends or a stop comes, then stay at ENDING.
int MultiThreadOptimizationProcess::step()
{
    if (state_ == NOT_STARTED) {
        state_ = START_POLL;
        startWorkers();
    }
    if (state_ == POLLING) {
        delete child_;
        child_ = nullptr;
        state_ = START_POLL;
        postResults();
        if (status_ == PROCESS_FINISHED || stopping_) {
            // Without the stop flag, workers still run what is queued. Control then falls into the
            // ENDING block within this same step.
            endInput(false);
            state_ = ENDING;
        } else if (status_ == PROCESS_READY && item_) {
            queueObject(item_);
            return 0;
        } else {
            return 0;
        }
    }
    if (state_ == ENDING) {
        // Seen before the last results are taken, so none can be missed.
        const bool left = allWorkersLeft();
        postResults();
        if (!left)
            return 0;
        closeOutput();
        return 1;
    }
    if (stopping_) {
        state_ = ENDING;
        return 0;
    }
    child_ = spawnChild(&item_, &status_);
    state_ = POLLING;
    return 0;
}

ProcessNode* MakeMultiThreadProcess(const OPTIMIZATION_METHOD* method, int threadCount)
{
    if (!method)
        return nullptr;
    // Zero or fewer threads gives the method's plain process; 1 still makes a separate worker
    // thread.
    if (threadCount <= 0)
        return method->makeProcess();
    return new MultiThreadOptimizationProcess(*method, threadCount);
}
