#pragma once
// Task pools: an optimiser splits its work into a task, and the engine's
// pool runs the task on several worker threads. Both sides speak the
// adapter protocol: AddRef, Release, the destructor, then two queries by
// 16-byte identifier (0 and the interface, or -1; no reference added).

#include "KavemApi.h"
#include "cutplugins/skeleton/CuttingContract.h"

#include <atomic>

// The service slot of an outside object that receives a task pool.
KAVEM_API extern const GUID SID_TaskPool;            // {0B24CE11-DFF0-47AE-AD16-D198FBD55627}
// The thread factory behind an engine task pool.
KAVEM_API extern const GUID IID_TaskPoolThreads;     // {CA8DF2F1-921F-4C18-B66E-6E4F6FB469B4}

class KAVEM_API IAdapterObject {
public:
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    virtual ~IAdapterObject() = default;
    virtual int Query(const GUID& id, void** out) = 0;
    virtual int Query2(const GUID& id, void** out) = 0;
};

// Work of an optimiser; called from several threads at once, it hands out
// its work items itself.
class KAVEM_API ITask : public IAdapterObject {
public:
    virtual bool HasCalculation() = 0;
    // One step of work; false when it did none.
    virtual bool Calculate() = 0;
};

class KAVEM_API ITaskPool : public IAdapterObject {
public:
    // Runs the task until it has no more work or the caller's byte *stop
    // (may be null; read atomically) turns non-zero. Answers the steps run
    // on the calling thread (those of the worker threads are not counted).
    virtual int CalculateTask(ITask* task, const unsigned char* stop) = 0;
};

// A new engine pool over a new default thread factory (count 1), or null.
KAVEM_API ITaskPool* MakeTaskPool();
// The same over a factory that lends that many threads in all (at least 1).
KAVEM_API ITaskPool* MakeTaskPool(int threads);
// The pool handed to optimisers: the engine pool over a default factory
// (one thread per processor), which it frees when released.
inline ITaskPool* MakeDefaultThreadFactoryService()
{
    return MakeTaskPool();
}
