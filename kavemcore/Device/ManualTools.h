#pragma once
// The station's manual-tools worker: a layer edited by hand in a scene is
// handed to it as a job, and a computation on the layer runs on its thread
// "Manual tools" so that the interface does not wait. Of consecutive jobs
// on one layer only the newest runs; a separator ends such a run. A new
// job cancels the computation in progress. One per process, made on first
// use and kept to the end.

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <deque>
#include <memory>

class CriticalSection;
class Notification;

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
// maker a job only shows the engine busy while it is taken.
typedef MANUAL_TOOLS_COMPUTATION* (*MANUAL_TOOLS_MAKER)(OBJECT* layer, OBJECT* layerCopy);
KAVEM_API void SetManualToolsMaker(MANUAL_TOOLS_MAKER maker);

class KAVEM_API MANUAL_TOOLS_WORKER {
public:
    // Starts the thread and returns once it runs.
    MANUAL_TOOLS_WORKER();
    MANUAL_TOOLS_WORKER(const MANUAL_TOOLS_WORKER&) = delete;
    MANUAL_TOOLS_WORKER& operator=(const MANUAL_TOOLS_WORKER&) = delete;
    virtual ~MANUAL_TOOLS_WORKER() = default;

    // Queues a job on the edited layer (a layer move: the layer, the moved
    // copy, the scene object); the copy is made here, on the caller's
    // thread.
    virtual void post(OBJECT* layer, OBJECT* second, OBJECT* poster);
    virtual void postSeparator();

    // Jobs taken and separators passed since the start.
    int taken() const;

private:
    static int loop(void* worker);
    void perform(MANUAL_TOOLS_JOB& job);

    CriticalSection* lock_;
    Notification* wake_;
    MANUAL_TOOLS_QUEUE queue_;
    MANUAL_TOOLS_COMPUTATION* running_ = nullptr;
    int taken_ = 0;
};

// The worker, made on the first call under a lock of its own.
KAVEM_API MANUAL_TOOLS_WORKER* GetManualToolsWorker();
