#pragma once
// Work on several threads at once: a pool that runs one routine on its
// threads and the calling thread, a factory that lends threads within
// limits, and a scheduler that keeps a stepping job busy on borrowed
// threads.

#include "C/Thread/Mutex.h"
#include "C/Thread/Thread.h"
#include "KavemApi.h"

#include <atomic>
#include <vector>

// Lends threads of two kinds, each within its limit; a first-kind request
// may also take a place of the further kind that is free. Threads are made
// on demand, named "Thread.Keeper", and kept until the factory is
// destroyed. Any thread may borrow and give back.
class KAVEM_API ThreadFactory {
public:
    enum : int {
        FIRST_KIND = 1,
        FURTHER_KIND = 2,
    };

    ThreadFactory(int firstLimit, int furtherLimit);
    ThreadFactory(const ThreadFactory&) = delete;
    ThreadFactory& operator=(const ThreadFactory&) = delete;
    // Deletes every thread it made.
    virtual ~ThreadFactory();

    // A thread to use, or null when the limits refuse. Kind 1 is refused
    // when the first-kind threads in use have reached the first limit and
    // all threads in use have reached the sum of both limits; kind 2 when
    // the further-kind threads in use have reached the further limit. Any
    // other kind is lent as a further thread without being counted.
    virtual Thread* acquire(int kind);
    // Takes a lent thread back; a thread it did not lend is ignored.
    virtual void release(Thread* thread);
    virtual int reserved();

private:
    enum : int {
        SLOT_FREE = 1,
        SLOT_FIRST = 2,
        SLOT_FURTHER = 4,
        SLOT_UNCOUNTED = 8,  // lent for another kind
    };
    struct Slot {
        int flags;
        Thread* thread;
    };

    Mutex mutex_;
    int firstLimit_;
    int furtherLimit_;
    int firstInUse_;
    int furtherInUse_;
    std::vector<Slot> slots_;
};

// The number of threads to work with, GetThreadCount() below: the
// station's setting where the station is part of the program (it installs
// its routine at load), else the processor count.
typedef int (*THREAD_COUNT_FUNCTION)();
// Null selects the processor count.
KAVEM_API void SetThreadCountFunction(THREAD_COUNT_FUNCTION routine);
// The processor count, at least 1.
KAVEM_API int ProcessorThreadCount();

KAVEM_API ThreadFactory* MakeThreadFactory(int firstLimit, int furtherLimit);
// Both limits GetThreadCount().
KAVEM_API ThreadFactory* MakeDefaultThreadFactory();
// First limit 1, further limit GetThreadCount().
KAVEM_API ThreadFactory* MakeSingleThreadFactory();
// Null is allowed.
KAVEM_API void FreeThreadFactory(ThreadFactory* factory);

// Threads that run one routine together with the calling thread. Used by
// one thread at a time.
class KAVEM_API ThreadPool {
public:
    // count threads named name; count < 0: GetThreadCount() - 1 (one when
    // that is still below 0).
    ThreadPool(const char* name, int count);
    // Threads borrowed from the factory: one of the first kind, then one of
    // the further kind for each place up to count (count < 0:
    // GetThreadCount() - 1, one when that is still below 0). Refused
    // places stay empty.
    ThreadPool(ThreadFactory* factory, int count);
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;
    // Gives the threads back to the factory, or deletes them.
    ~ThreadPool();

    // routine (argument) on the first n threads and on the calling thread
    // at once; returns when all have finished. n is the thread count, at
    // most maxThreads - 1 when maxThreads > 0.
    void runParallel(THREAD_ROUTINE routine, void* argument, int maxThreads);
    // routine (arguments[0]) on the calling thread (when count > 0) and
    // routine (arguments[i + 1]) on thread i, for as many threads as there
    // are, at most count - 1; returns when all have finished. Arguments
    // beyond them are not run: make the pool with count - 1 threads.
    void runEach(THREAD_ROUTINE routine, void* const* arguments, int count);

    int getCount() const;
    // Thread i; null outside the range.
    Thread* get(int i) const;

private:
    std::vector<Thread*> threads_;
    ThreadFactory* factory_;  // null when the pool made its threads
};

// ---- Stepping jobs -------------------------------------------------------------

// Work done in steps, possibly on several threads at once.
class KAVEM_API SteppingJob {
public:
    virtual ~SteppingJob() = default;
    virtual bool hasWork() = 0;
    // One step; false when it did nothing.
    virtual bool step() = 0;
};

// Runs steps of the job; answers a count of steps.
typedef int (*STEP_WORKER)(SteppingJob* job);

// One step: 1 when it did work, else 0.
KAVEM_API int StepOnce(SteppingJob* job);
// Steps while a step did work and work is left, for at most one second;
// answers the number of steps run.
KAVEM_API int StepForOneSecond(SteppingJob* job);

// The clock of a slice of steps, in microseconds.
KAVEM_API double StepSliceClock();

// StepForOneSecond over any step and has-work calls: step() while it did
// work and hasWork() holds, for at most one second. The clock is read once
// a block of steps; the block doubles while one lasts under 100 us (up to
// 4096 steps) and halves when one lasts over 1 ms, so a slice of fast steps
// costs no clock read a step and one of slow steps still ends on time.
template <class Step, class HasWork>
int StepSlice(Step&& step, HasWork&& hasWork)
{
    const double begin = StepSliceClock();
    double last = begin;
    int steps = 0;
    int block = 1;
    for (;;) {
        for (int i = 0; i < block; ++i) {
            const bool worked = step();
            ++steps;
            if (!worked || !hasWork())
                return steps;
        }
        const double now = StepSliceClock();
        if (now - begin >= 1e6)
            return steps;
        if (now - last < 100 && block < 4096)
            block *= 2;
        else if (now - last > 1000 && block > 1)
            block /= 2;
        last = now;
    }
}

// Runs the job to its end (or until *stopFlag is not 0) with the worker.
// Without a factory the calling thread does all the work; otherwise on
// threads borrowed from the factory, at most 10 at once, one more each
// pass, and on the calling thread only while the factory lends none.
// Returns the sum of the counts of the workers run on the calling thread.
KAVEM_API int RunSteps(SteppingJob* job, ThreadFactory* factory, const std::atomic<unsigned char>* stopFlag,
                       STEP_WORKER worker);
KAVEM_API int RunStepsOnce(SteppingJob* job, ThreadFactory* factory, const std::atomic<unsigned char>* stopFlag);
KAVEM_API int RunStepsTimed(SteppingJob* job, ThreadFactory* factory, const std::atomic<unsigned char>* stopFlag);
