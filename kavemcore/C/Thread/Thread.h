#pragma once
// The engine's worker threads. A Thread is a named, reusable thread that
// sleeps until it is given a task, runs it, reports completion and sleeps
// again. Errors thrown by a task are reported on the terminal (and into
// the global log when one is installed); the thread then serves the next
// task.

#include "KavemApi.h"

#include <memory>

class PtrArray;

// A task routine: its result becomes the thread's exit code when the
// thread ends.
typedef int (*THREAD_ROUTINE)(void* argument);

// Texts by index.
class KAVEM_API TextSource {
public:
    virtual ~TextSource() = default;
    virtual int count() const = 0;
    // The text at index, null outside the range.
    virtual const char* text(int index) const = 0;
};

// Heap texts that it owns.
class KAVEM_API TextList : public TextSource {
public:
    // Holds one copy of text (none for null).
    explicit TextList(const char* text);
    TextList(const TextList&) = delete;
    TextList& operator=(const TextList&) = delete;
    // Deletes every text, then the array.
    ~TextList() override;

    int count() const override;
    const char* text(int index) const override;
    // Deletes the holder.
    virtual void release();

private:
    PtrArray* texts_;
};

// A list holding a copy of text: how a new thread is handed its name.
KAVEM_API TextList* MakeTextList(const char* text);

struct ThreadControl;

// Setting the task, starting, waiting and destroying are done by the
// thread that owns the object.
class KAVEM_API Thread {
public:
    // Starts the thread without waiting for it to run: a task started
    // before it runs is the first it takes.
    explicit Thread(const char* name);
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // Tells the thread to stop and wakes it, without waiting: a running
    // task finishes on its own, then the thread ends.
    ~Thread();

    // Stores the task for the next start (nothing is signalled).
    void setTask(THREAD_ROUTINE routine, void* argument);
    // Clears the done state and wakes the thread. Without a task the
    // thread only reports a completion.
    void start();
    // Waits at most timeout ms (-1: no limit) for the completion of the
    // last start: non-zero when it came, 0 on time-out. Each completion
    // satisfies one wait.
    int wait(long timeout);

private:
    // Shared by this object and the worker, so that the owner may outlive
    // a worker ended by StopEngineThreads.
    std::shared_ptr<ThreadControl> control_;
};

// Receives the error block of a failed task.
class KAVEM_API GlobalLog {
public:
    virtual ~GlobalLog() = default;
    // Called before each block.
    virtual void prepare() = 0;
    virtual int write(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

// Installs the log (null: none) and returns the previous one. The log
// stays the caller's and must outlive its use.
KAVEM_API GlobalLog* SetGlobalLog(GlobalLog* log);

// Tells every engine thread to stop and waits until each has ended (a
// running task is waited for). For the engine's shut-down, before the
// library is unloaded: stop the main loop first (StopMessageLoop), so that
// a worker waiting for the main thread is released. Thread objects that
// still exist may be destroyed afterwards; none may be started again.
// A task still running after STOP_ENGINE_THREADS_MS is given up on: its
// thread is named in an error line and left to end on its own.
KAVEM_API void StopEngineThreads();
constexpr unsigned int STOP_ENGINE_THREADS_MS = 10000;
// The same with another limit; answers how many threads did not end.
KAVEM_API int StopEngineThreadsWithin(unsigned int ms);

// For a task that waits on something outside the engine (a file, a
// device) without end: waits at most ms for StopEngineThreads to begin.
// Non-zero when it has begun: the task should return then.
KAVEM_API int WaitForEngineStop(unsigned int ms);

// ---- Calculated processes --------------------------------------------------

// A process stepped to its end on a thread of its own.
class KAVEM_API CalculatedProcess {
public:
    virtual ~CalculatedProcess() = default;
    // 0 while the process is not done.
    virtual int step() = 0;
};

// Calls step until it answers not 0, then deletes the process; 0. An engine
// error thrown by step is reported as a failed task is (1); any other
// exception prints "Unexpected exception in calculated process\n" (2). The
// process is deleted in every case.
KAVEM_API int RunProcessSteps(CalculatedProcess* process);
// Runs the process to its end on a new thread named name and returns at
// once.
KAVEM_API void RunCalculatedProcess(CalculatedProcess* process, const char* name);
// The same on a thread named "Run process in thread".
KAVEM_API void RunInThread(CalculatedProcess* process);
