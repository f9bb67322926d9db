#pragma once
// A method step on worker threads. On the main thread the process polls
// its controller like any other and queues each input; N workers take the
// queued objects one by one and run, for each, a fresh process of their
// own copy of the method on that object alone, entirely on the worker.
// Their results are posted downstream by the main thread only, at its next
// step. No step waits: it answers 0 until every worker has left.
//
// Stop (notify): the queued objects are dropped, each worker finishes the
// object in hand and leaves; the step then posts what was produced and
// closes its output.

#include "KavemApi.h"
#include "optimise/ProcessNode.h"
#include "sysdeck/Sync.h"

#include <condition_variable>
#include <vector>

class MultiLock;
class Notification;
class OPTIMIZATION_METHOD;
class PtrArray;

class KAVEM_API MultiThreadOptimizationProcess : public ProcessNode {
public:
    enum : int {
        NOT_STARTED = 0,
        START_POLL = 1,
        POLLING = 2,
        ENDING = 3,  // no more inputs; waiting for the workers to leave
    };

    // Works on a copy (clone) of the method with threadCount workers (at
    // least 1).
    MultiThreadOptimizationProcess(const OPTIMIZATION_METHOD& method, int threadCount);
    // Stops the workers still running and waits until they have left; the
    // results not yet posted are deleted.
    ~MultiThreadOptimizationProcess() override;

    // 1 once the input is finished (or the step was stopped), every worker
    // has left and every result was posted.
    int step() override;
    // The stop request.
    void notify() override;
    void stop() { notify(); }
    int isReady() override { return 1; }

    int state() const { return state_; }
    int threadCount() const { return static_cast<int>(slots_.size()); }
    const OPTIMIZATION_METHOD* methodCopy() const { return methodCopy_; }

private:
    struct Slot {
        Notification* left;  // set by the worker as it leaves
        MultiThreadOptimizationProcess* owner;
    };

    static unsigned int runWorker(void* slot);
    void startWorkers();
    // Waits for an object: 0 with *object, or 2 when the input is
    // finished or the step stopped and nothing is queued.
    int takeQueuedObject(OBJECT** object);
    // The method copy's process on one object; the number of results.
    int runObject(OBJECT* object);
    void addResults(const PtrArray* list);
    void queueObject(OBJECT* object);
    void postResults();
    bool allWorkersLeft();
    // Sets the input closed (and, with stopping, drops the queue); wakes
    // the workers.
    void endInput(bool stopping);

    OBJECT* item_ = nullptr;
    int status_ = PROCESS_WAIT;
    int state_ = NOT_STARTED;
    GetObjectTask* child_ = nullptr;
    OPTIMIZATION_METHOD* methodCopy_;
    std::vector<Slot> slots_;
    std::vector<Notification*> notifications_;
    MultiLock* lock_ = nullptr;

    // Guards the fields below it.
    CriticalSection section_;
    std::condition_variable_any wake_;
    PtrArray* queue_;
    PtrArray* results_;
    int inputClosed_ = 0;
    int stopping_ = 0;
};

// A count of 0 or less: the method's own process; otherwise a
// MultiThreadOptimizationProcess with that many workers. Null for a null
// method.
KAVEM_API ProcessNode* MakeMultiThreadProcess(const OPTIMIZATION_METHOD* method, int threadCount);
