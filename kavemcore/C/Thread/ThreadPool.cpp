/*
 * Spreads work over several threads and waits for them. A ThreadFactory keeps a mutex-guarded
 * table of threads and lends them within two limits. A ThreadPool starts a routine on its own or
 * borrowed threads and runs it on the caller too, while RunSteps keeps restarting a worker on
 * borrowed threads as long as the job has work. Guard objects wait for the started tasks, so that
 * records on the caller's stack outlive their use.
 */
#include "C/Thread/ThreadPool.h"

#include "glue_vc/Clock.h"
#include "platform/System.h"

#include <atomic>
#include <cstddef>

namespace {

// Set at load by the station and read from any thread.
std::atomic<THREAD_COUNT_FUNCTION> gThreadCountFunction{&ProcessorThreadCount};

int ThreadCount()
{
    return gThreadCountFunction.load(std::memory_order_acquire)();
}

// At most this many threads work on one stepping job.
constexpr std::size_t kMaxStepThreads = 10;

// The pool's default size: one thread less than the threads to work with.
int DefaultPoolSize(int count)
{
    // With 8 threads to work with the pool gets 7, as the caller works too; with 1 it gets none.
    // Only a count routine answering 0 or less leads to the fallback of 1.
    if (count < 0)
        count = ThreadCount() - 1;
    return count < 0 ? 1 : count;
}

// Waits for the first n threads, also when the caller's own run throws.
class WaitForThreads {
public:
    WaitForThreads(const std::vector<Thread*>& threads, int n) : threads_(threads), n_(n) {}
    WaitForThreads(const WaitForThreads&) = delete;
    WaitForThreads& operator=(const WaitForThreads&) = delete;
    ~WaitForThreads()
    {
        // Each wait takes the completion of one start made just before, so n must be the number of
        // threads started: waiting for an idle one could last without end.
        for (int i = 0; i < n_; ++i)
            threads_[static_cast<std::size_t>(i)]->wait(-1);
    }

private:
    const std::vector<Thread*>& threads_;
    int n_;
};

struct WorkerCall {
    STEP_WORKER worker;
    SteppingJob* job;
};

int RunWorker(void* call)
{
    auto* c = static_cast<WorkerCall*>(call);
    return c->worker(c->job);
}

// Waits for every borrowed thread and gives it back, also when the caller's
// own work throws: the threads use the caller's record.
class StepThreads {
public:
    explicit StepThreads(ThreadFactory* factory) : factory_(factory) {}
    StepThreads(const StepThreads&) = delete;
    StepThreads& operator=(const StepThreads&) = delete;
    ~StepThreads()
    {
        while (!list.empty()) {
            bool lastFinished = false;
            for (std::size_t i = 0; i < list.size();) {
                // A running thread is given up to 10 ms, but the one after a finished thread is
                // only polled, so that a group that ended together is given back without delay.
                if (list[i]->wait(lastFinished ? 0 : 10)) {
                    releaseAt(i);
                    lastFinished = true;
                } else {
                    lastFinished = false;
                    ++i;
                }
            }
        }
    }

    void releaseAt(std::size_t i)
    {
        // Call this only after a wait has seen the completion: a released thread can be lent again
        // at once. Erasing moves the next thread to index i, so loops must not advance i
        // afterwards.
        factory_->release(list[i]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }

    std::vector<Thread*> list;

private:
    ThreadFactory* factory_;
};

}  // namespace

// ---- ThreadFactory ---------------------------------------------------------------

ThreadFactory::ThreadFactory(int firstLimit, int furtherLimit)
    : firstLimit_(firstLimit), furtherLimit_(furtherLimit), firstInUse_(0), furtherInUse_(0)
{
}

ThreadFactory::~ThreadFactory()
{
    for (const Slot& slot : slots_)
        delete slot.thread;
}

Thread* ThreadFactory::acquire(int kind)
{
    MutexLock hold(&mutex_, 1);
    int mark;
    if (kind == FIRST_KIND) {
        // With limits 1 and 4, a second first-kind request passes while fewer than 5 threads are
        // in use. It is still counted and marked as first, so that release lowers the same
        // counter.
        if (firstInUse_ >= firstLimit_ && firstInUse_ + furtherInUse_ >= firstLimit_ + furtherLimit_)
            return nullptr;
        ++firstInUse_;
        mark = SLOT_FIRST;
    } else if (kind == FURTHER_KIND) {
        if (furtherInUse_ >= furtherLimit_)
            return nullptr;
        ++furtherInUse_;
        mark = SLOT_FURTHER;
    } else {
        mark = SLOT_UNCOUNTED;
    }
    for (Slot& slot : slots_) {
        if (slot.flags & SLOT_FREE) {
            slot.flags = mark;
            return slot.thread;
        }
    }
    slots_.push_back(Slot{mark, new Thread("Thread.Keeper")});
    return slots_.back().thread;
}

void ThreadFactory::release(Thread* thread)
{
    MutexLock hold(&mutex_, 1);
    for (Slot& slot : slots_) {
        if (slot.thread != thread || (slot.flags & SLOT_FREE))
            continue;
        if (slot.flags & SLOT_FIRST)
            --firstInUse_;
        else if (slot.flags & SLOT_FURTHER)
            --furtherInUse_;
        slot.flags = SLOT_FREE;
        return;
    }
}

int ThreadFactory::reserved()
{
    return 0;
}

void SetThreadCountFunction(THREAD_COUNT_FUNCTION routine)
{
    gThreadCountFunction.store(routine ? routine : &ProcessorThreadCount, std::memory_order_release);
}

int ProcessorThreadCount()
{
    const int n = static_cast<int>(platform::processorCount());
    return n > 0 ? n : 1;
}

ThreadFactory* MakeThreadFactory(int firstLimit, int furtherLimit)
{
    return new ThreadFactory(firstLimit, furtherLimit);
}

ThreadFactory* MakeDefaultThreadFactory()
{
    const int n = ThreadCount();
    return new ThreadFactory(n, n);
}

ThreadFactory* MakeSingleThreadFactory()
{
    return new ThreadFactory(1, ThreadCount());
}

void FreeThreadFactory(ThreadFactory* factory)
{
    delete factory;
}

// ---- ThreadPool ------------------------------------------------------------------

ThreadPool::ThreadPool(const char* name, int count) : factory_(nullptr)
{
    const int n = DefaultPoolSize(count);
    for (int i = 0; i < n; ++i)
        threads_.push_back(new Thread(name));
}

ThreadPool::ThreadPool(ThreadFactory* factory, int count) : factory_(factory)
{
    const int n = DefaultPoolSize(count);
    if (Thread* first = factory->acquire(ThreadFactory::FIRST_KIND))
        threads_.push_back(first);
    // Starting at the current size means that a refused first-kind place is asked for again as a
    // further one: count 4 gives 1 first and 3 further requests, or 4 further.
    for (int i = static_cast<int>(threads_.size()); i < n; ++i)
        if (Thread* further = factory->acquire(ThreadFactory::FURTHER_KIND))
            threads_.push_back(further);
}

ThreadPool::~ThreadPool()
{
    // Borrowed threads go back through the stored pointer, so the factory must outlive the pool.
    for (Thread* thread : threads_) {
        if (factory_)
            factory_->release(thread);
        else
            delete thread;
    }
}

void ThreadPool::runParallel(THREAD_ROUTINE routine, void* argument, int maxThreads)
{
    // maxThreads includes the caller: 4 on a pool of 7 starts 3 threads, and 1 starts none. Every
    // run gets the same argument, so the routine itself must share out the work.
    int n = getCount();
    if (maxThreads > 0 && n > maxThreads - 1)
        n = maxThreads - 1;
    for (int i = 0; i < n; ++i) {
        threads_[static_cast<std::size_t>(i)]->setTask(routine, argument);
        threads_[static_cast<std::size_t>(i)]->start();
    }
    WaitForThreads wait(threads_, n);
    routine(argument);
}

void ThreadPool::runEach(THREAD_ROUTINE routine, void* const* arguments, int count)
{
    // The caller takes arguments[0], so 3 arguments need 2 threads: a pool of 7 starts only
    // threads 0 and 1, with arguments[1] and arguments[2]. A count of 0 starts nothing.
    int n = getCount();
    if (n >= count)
        n = count > 0 ? count - 1 : 0;
    for (int i = 0; i < n; ++i) {
        threads_[static_cast<std::size_t>(i)]->setTask(routine, arguments[i + 1]);
        threads_[static_cast<std::size_t>(i)]->start();
    }
    WaitForThreads wait(threads_, n);
    if (count > 0)
        routine(arguments[0]);
}

int ThreadPool::getCount() const
{
    return static_cast<int>(threads_.size());
}

Thread* ThreadPool::get(int i) const
{
    return i >= 0 && i < getCount() ? threads_[static_cast<std::size_t>(i)] : nullptr;
}

// ---- Stepping jobs -----------------------------------------------------------------

int StepOnce(SteppingJob* job)
{
    return job->step() ? 1 : 0;
}

double StepSliceClock()
{
    return GetMicroseconds();
}

int StepForOneSecond(SteppingJob* job)
{
    // The clock is read between blocks, not within a step, so one long step can run past the
    // second.
    return StepSlice([job] { return job->step(); }, [job] { return job->hasWork(); });
}

int RunSteps(SteppingJob* job, ThreadFactory* factory, const std::atomic<unsigned char>* stopFlag,
             STEP_WORKER worker)
{
    int count = 0;
    if (!factory) {
        while (job->hasWork())
            count += worker(job);
        return count;
    }

    // Declared before threads and so destroyed after it: the guard waits for the workers while the
    // record they point to still exists.
    WorkerCall call{worker, job};
    StepThreads threads(factory);
    std::vector<Thread*>& borrowed = threads.list;
    auto startWork = [&call](Thread* thread) {
        thread->setTask(&RunWorker, &call);
        thread->start();
    };
    if (job->hasWork()) {
        if (Thread* first = factory->acquire(ThreadFactory::FIRST_KIND)) {
            startWork(first);
            borrowed.push_back(first);
        }
        // Every further thread the factory lends starts at once: a short
        // job would be done before a thread added pass by pass could join.
        while (!borrowed.empty() && borrowed.size() < kMaxStepThreads && (!stopFlag || stopFlag->load() == 0)) {
            Thread* further = factory->acquire(ThreadFactory::FURTHER_KIND);
            if (!further)
                break;
            startWork(further);
            borrowed.push_back(further);
        }
    }

    while (!stopFlag || stopFlag->load() == 0) {
        // Keep the first thread (and a lone one) busy while there is work;
        // give back the others that finished, and every one once the work
        // is done.
        int freed = 0;
        for (std::size_t i = 0; i < borrowed.size();) {
            Thread* thread = borrowed[i];
            // These waits also pace the loop: with 10 threads all running, a pass takes about 10 +
            // 9 * 1 = 19 ms before the job and the stop flag are looked at again.
            if (!thread->wait(i == 0 ? 10 : 1)) {
                ++i;
            } else if ((i == 0 || borrowed.size() == 1) && job->hasWork()) {
                startWork(thread);
                ++i;
            } else {
                threads.releaseAt(i);
                ++freed;
            }
        }
        // The caller works only when no thread is borrowed, as it could not give back or restart
        // threads meanwhile. Counts from borrowed threads end as task results and are not added.
        if (borrowed.empty() && job->hasWork())
            count += worker(job);
        if (!job->hasWork())
            break;
        // One more thread, and one for each place freed in this pass.
        for (int tries = 1 + freed; tries > 0 && borrowed.size() < kMaxStepThreads; --tries) {
            // With 5 borrowed and 2 given back in this pass, 3 tries can bring the number to 6.
            Thread* further = factory->acquire(ThreadFactory::FURTHER_KIND);
            if (!further)
                break;
            startWork(further);
            borrowed.push_back(further);
        }
    }

    // Threads may still be in their last task here; the destructor of threads waits for them
    // before the caller gets the count.
    return count;
}

int RunStepsOnce(SteppingJob* job, ThreadFactory* factory, const std::atomic<unsigned char>* stopFlag)
{
    return RunSteps(job, factory, stopFlag, &StepOnce);
}

int RunStepsTimed(SteppingJob* job, ThreadFactory* factory, const std::atomic<unsigned char>* stopFlag)
{
    return RunSteps(job, factory, stopFlag, &StepForOneSecond);
}
