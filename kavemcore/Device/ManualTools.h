#pragma once
// The station's manual-tools worker: a layer edited by hand in a scene is
// handed to it as a job, and a computation on the layer runs on its thread
// "Manual tools" so that the interface does not wait. Of consecutive jobs
// on one layer only the newest runs; a separator ends such a run. A new
// job cancels the computation in progress. One per process, made on first
// use and ended by the engine's shut-down (StopManualToolsWorker).

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

class CriticalSection;
class Notification;
class Thread;

// An edited layer, a copy of a second layer (null unless both are layers)
// and the object that posted the job.
struct KAVEM_API MANUAL_TOOLS_JOB {
    MANUAL_TOOLS_JOB(OBJECT* layer, OBJECT* second, OBJECT* poster);
    ~MANUAL_TOOLS_JOB();
    MANUAL_TOOLS_JOB(const MANUAL_TOOLS_JOB&) = delete;
    MANUAL_TOOLS_JOB& operator=(const MANUAL_TOOLS_JOB&) = delete;

    OBJECT_REF layer;
    std::unique_ptr<OBJECT> layerCopy;
    OBJECT_REF poster;
};

// Jobs in posting order; a null entry is a separator.
class KAVEM_API MANUAL_TOOLS_QUEUE {
public:
    void add(std::unique_ptr<MANUAL_TOOLS_JOB> job) { jobs_.push_back(std::move(job)); }
    void addSeparator() { jobs_.push_back(nullptr); }
    // The first entry, replaced by the next while both are jobs on the same
    // edited layer (the replaced ones are released). False when empty; a
    // separator comes out as a null job.
    bool take(std::unique_ptr<MANUAL_TOOLS_JOB>& job);
    // Empty, or nothing but a separator: no newer job waits.
    bool idle() const;
    int count() const { return static_cast<int>(jobs_.size()); }

private:
    std::deque<std::unique_ptr<MANUAL_TOOLS_JOB>> jobs_;
};

// A computation on an edited layer and a copy of another: cancel may come
// from any thread while run works on the worker's; result (a marking, or
// null) is taken on the main thread; release ends it.
class KAVEM_API MANUAL_TOOLS_COMPUTATION {
public:
    virtual void cancel() = 0;
    virtual void run() = 0;
    virtual OBJECT* result() = 0;
    virtual void release() = 0;

protected:
    virtual ~MANUAL_TOOLS_COMPUTATION() = default;
};

// Makes the computation of a job on the main thread; null: none. Without a
// computation a job only shows the busy mark while it is taken.
typedef MANUAL_TOOLS_COMPUTATION* (*MANUAL_TOOLS_MAKER)(OBJECT* layer, OBJECT* layerCopy);
// Answers the maker it replaces.
KAVEM_API MANUAL_TOOLS_MAKER SetManualToolsMaker(MANUAL_TOOLS_MAKER maker);

// The marking side of a job, on the main thread (the marking area installs
// it at start-up): busy shows or takes away the busy mark; result hands
// over a computation's marking (the computation's) with the object that
// posted the job. Without it a job shows nothing.
struct MANUAL_TOOLS_MARKING {
    void (*busy)(bool on);
    void (*result)(OBJECT* marking, OBJECT* poster);
};
// The record stays the caller's; null removes it. Answers the one it
// replaces.
KAVEM_API const MANUAL_TOOLS_MARKING* SetManualToolsMarking(const MANUAL_TOOLS_MARKING* marking);

class KAVEM_API MANUAL_TOOLS_WORKER {
public:
    // Starts the thread and returns once it runs.
    MANUAL_TOOLS_WORKER();
    MANUAL_TOOLS_WORKER(const MANUAL_TOOLS_WORKER&) = delete;
    MANUAL_TOOLS_WORKER& operator=(const MANUAL_TOOLS_WORKER&) = delete;
    // Stops the thread first (stop); the jobs still queued are released.
    virtual ~MANUAL_TOOLS_WORKER();

    // Queues a job on the edited layer (a layer move: the layer, the moved
    // copy, the scene object); the copy is made here, on the caller's
    // thread.
    virtual void post(OBJECT* layer, OBJECT* second, OBJECT* poster);
    virtual void postSeparator();

    // Jobs taken and separators passed since the start.
    int taken() const;

    // Main thread: sets the stop flag, cancels the running computation,
    // wakes the thread and waits at most ms for it to end while serving
    // the calls it hands to the main thread. True when it ended.
    bool stop(unsigned int ms);

private:
    static int loop(void* worker);
    void perform(MANUAL_TOOLS_JOB& job);

    std::unique_ptr<CriticalSection> lock_;
    std::unique_ptr<Notification> wake_;
    std::unique_ptr<Thread> thread_;
    std::atomic<int32_t> stop_{0};
    bool ended_ = false;
    MANUAL_TOOLS_QUEUE queue_;
    MANUAL_TOOLS_COMPUTATION* running_ = nullptr;
    int taken_ = 0;
};

// The worker, made on the first call under a lock of its own.
KAVEM_API MANUAL_TOOLS_WORKER* GetManualToolsWorker();
// The engine's shut-down, main thread: the worker made so far is stopped
// (MANUAL_TOOLS_WORKER::stop) and deleted; a later GetManualToolsWorker
// makes a new one.
KAVEM_API void StopManualToolsWorker();
