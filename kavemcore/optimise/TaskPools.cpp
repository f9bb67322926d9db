#include "optimise/TaskPools.h"

#include "C/Thread/ThreadPool.h"

#include <cstring>
#include <new>

const GUID SID_TaskPool = {0x0B24CE11, 0xDFF0, 0x47AE, {0xAD, 0x16, 0xD1, 0x98, 0xFB, 0xD5, 0x56, 0x27}};
const GUID IID_TaskPoolThreads = {0xCA8DF2F1, 0x921F, 0x4C18, {0xB6, 0x6E, 0x6E, 0x4F, 0x6F, 0xB4, 0x69, 0xB4}};

namespace {

bool SameId(const GUID& a, const GUID& b)
{
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
           std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

// The task's two operations as the runner's steps. The caller's stop byte
// is copied into the runner's flag whenever work is asked for (every round
// of the runner and between steps).
class TaskSteps final : public SteppingJob {
public:
    TaskSteps(ITask& task, const unsigned char* stop) : task_(task), stop_(stop) { readStop(); }
    bool hasWork() override
    {
        readStop();
        return task_.HasCalculation();
    }
    bool step() override { return task_.Calculate(); }
    const std::atomic<unsigned char>* flag() const { return stop_ ? &flag_ : nullptr; }
    // A slice of at most a second calling the task itself, the stop byte
    // read once at its end.
    int slice()
    {
        // The task itself in the loop, not reloaded through this object on
        // every call.
        ITask* const task = &task_;
#if defined(__GNUC__) && !defined(__clang__)
        // The task's two operations looked up once a slice instead of once a
        // call: the object's table lies beside the fields its steps change,
        // which other threads take away between steps. The object keeps its
        // type while the slice runs.
        using Operation = bool (*)(ITask*);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
        const auto calculate = reinterpret_cast<Operation>(task->*(&ITask::Calculate));
        const auto hasCalculation = reinterpret_cast<Operation>(task->*(&ITask::HasCalculation));
#pragma GCC diagnostic pop
        const int steps =
            StepSlice([task, calculate] { return calculate(task); }, [task, hasCalculation] { return hasCalculation(task); });
#else
        const int steps = StepSlice([task] { return task->Calculate(); }, [task] { return task->HasCalculation(); });
#endif
        readStop();
        return steps;
    }
    static int Slice(SteppingJob* job) { return static_cast<TaskSteps*>(job)->slice(); }

private:
    void readStop()
    {
        if (stop_ && std::atomic_ref<unsigned char>(*const_cast<unsigned char*>(stop_)).load() != 0)
            flag_.store(1);
    }

    ITask& task_;
    const unsigned char* stop_;
    std::atomic<unsigned char> flag_{0};
};

class EngineTaskPool final : public ITaskPool {
public:
    explicit EngineTaskPool(ThreadFactory* factory) : factory_(factory) {}
    ~EngineTaskPool() override { FreeThreadFactory(factory_); }

    int AddRef() override { return ++references_; }
    int Release() override
    {
        const int left = --references_;
        if (left == 0)
            delete this;
        return left;
    }
    int Query(const GUID& id, void** out) override
    {
        if (!out || !SameId(id, IID_TaskPoolThreads))
            return -1;
        *out = factory_;
        return 0;
    }
    int Query2(const GUID& id, void** out) override { return Query(id, out); }
    int CalculateTask(ITask* task, const unsigned char* stop) override
    {
        if (!task)
            return 0;
        TaskSteps steps(*task, stop);
        return RunSteps(&steps, factory_, steps.flag(), &TaskSteps::Slice);
    }

private:
    std::atomic<int> references_{1};
    ThreadFactory* factory_;
};

}  // namespace

namespace {

ITaskPool* MakePoolOver(ThreadFactory* factory)
{
    if (!factory)
        return nullptr;
    auto* pool = new (std::nothrow) EngineTaskPool(factory);
    if (!pool)
        FreeThreadFactory(factory);
    return pool;
}

}  // namespace

ITaskPool* MakeTaskPool()
{
    return MakePoolOver(MakeDefaultThreadFactory());
}

ITaskPool* MakeTaskPool(int threads)
{
    // One first thread and the others of the further kind: the run never
    // holds more than asked for.
    const int n = threads < 1 ? 1 : threads;
    return MakePoolOver(MakeThreadFactory(1, n - 1));
}
