#include "C/Thread/Thread.h"

#include "glue_vc/EngineError.h"
#include "glue_vc/Fault.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "glue_vc/Text.h"
#include "sysdeck/Sync.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <pthread.h>

// An automatic-reset event between a thread and its owner: a set wakes one
// wait, which takes it. The setter lets go of the lock before it wakes the
// waiter, so that the woken thread does not sleep again on the lock; both
// sides hold the control block, so it outlives the wake-up.
class ThreadHandOff {
public:
    void set()
    {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            signalled_ = true;
        }
        changed_.notify_one();
    }
    void reset()
    {
        std::lock_guard<std::mutex> hold(mutex_);
        signalled_ = false;
    }
    // Waits at most timeout ms of the engine clock (-1 or WAIT_INFINITE: no
    // limit); true when it came.
    bool wait(long timeout)
    {
        std::unique_lock<std::mutex> hold(mutex_);
        if (timeout < 0 || static_cast<unsigned long>(timeout) >= WAIT_INFINITE) {
            changed_.wait(hold, [this] { return signalled_; });
        } else {
            const auto deadline = std::chrono::steady_clock::now() +
                                  std::chrono::microseconds(ScaledWaitMicros(static_cast<unsigned long>(timeout)));
            if (!changed_.wait_until(hold, deadline, [this] { return signalled_; }))
                return false;
        }
        signalled_ = false;
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_ = false;
};

struct ThreadControl {
    ThreadHandOff work;  // a task was started, or stop
    ThreadHandOff done;  // the last task finished
    std::atomic<int> stop{0};
    // Written by the owner before start, taken by the worker when it wakes.
    THREAD_ROUTINE routine = nullptr;
    void* argument = nullptr;
    TextList* name = nullptr;  // released when the thread ends
    std::string label;         // the name, for the report of a thread that does not end
};

namespace {

// Where the error reports say the unexpected errors come from.
const char* const kSourceName = "C\\Thread";
constexpr int kSourceLine = 240;

std::atomic<GlobalLog*> gGlobalLog{nullptr};

// The name of the Thread the calling thread serves.
thread_local const char* tThreadName = nullptr;

// The threads that have not ended yet. Never destroyed, so that threads
// still ending while the process exits find it.
class LiveThreads {
public:
    void add(const std::shared_ptr<ThreadControl>& control)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        live_.push_back(control);
    }

    // The last act of a thread: forgets it (its control block goes when its
    // Thread object is gone as well) and wakes StopEngineThreads.
    void remove(std::shared_ptr<ThreadControl> control)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        live_.erase(std::remove(live_.begin(), live_.end(), control), live_.end());
        control.reset();
        ended_.notify_all();
    }

    // Tells every thread to stop and waits at most ms for them to end;
    // the names of those still running then.
    std::vector<std::string> stopAll(unsigned int ms)
    {
        std::unique_lock<std::mutex> hold(mutex_);
        stopping_ = true;
        stopping_changed_.notify_all();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!live_.empty()) {
            // Threads made meanwhile are told too.
            for (const auto& c : live_) {
                c->stop.store(1);
                c->work.set();
            }
            if (ended_.wait_until(hold, deadline) == std::cv_status::timeout)
                break;
        }
        std::vector<std::string> running;
        for (const auto& c : live_)
            running.push_back(c->label);
        stopping_ = false;
        return running;
    }

    // Waits at most ms for stopAll to begin; true when it runs.
    bool waitForStop(unsigned int ms)
    {
        std::unique_lock<std::mutex> hold(mutex_);
        return stopping_changed_.wait_for(hold, std::chrono::milliseconds(ms), [this] { return stopping_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    // Set while stopAll runs; tasks waiting without end return then.
    bool stopping_ = false;
    std::condition_variable stopping_changed_;
    std::vector<std::shared_ptr<ThreadControl>> live_;
};

LiveThreads& GetLiveThreads()
{
    static LiveThreads* threads = new LiveThreads;
    return *threads;
}

// The creator's hand-over to a new thread: the control block, shared.
struct ThreadStart {
    std::shared_ptr<ThreadControl> control;
};

void NameSystemThread(const char* name)
{
    if (!name)
        return;
    // The system keeps 15 bytes.
    char cut[16];
    std::strncpy(cut, name, sizeof cut - 1);
    cut[sizeof cut - 1] = '\0';
    pthread_setname_np(pthread_self(), cut);
}

void ReportThreadError(const char* name)
{
    const char* shown = name ? name : "unknown";
    GetErrorPrintFunction()("Error in handled thread: %s.\n", shown);
    GlobalLog* log = gGlobalLog.load();
    if (!log)
        return;
    try {
        log->prepare();
        log->write("******* ERROR *******\n");
        log->write("******* Error in handled thread: %s.\n", shown);
        log->write("*********************\n");
    } catch (const _ErrorState&) {
        GetErrorPrintFunction()("Error during write information into global log.\n");
    } catch (...) {
        GetErrorPrintFunction()("Unexpected error during write information into global log.\n");
    }
}

void RunTask(THREAD_ROUTINE routine, void* argument, unsigned int& exitCode)
{
    try {
        exitCode = static_cast<unsigned int>(routine(argument));
    } catch (const _ErrorState&) {
        ReportThreadError(tThreadName);
    } catch (...) {
        GetErrorPrintFunction()("Unexpected thread error: file %s line %i\n", kSourceName, kSourceLine);
    }
}

unsigned int ThreadMain(void* argument)
{
    InstallExceptionTranslator();
    std::shared_ptr<ThreadControl> control;
    {
        const std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
        control = std::move(start->control);
    }
    tThreadName = control->name->text(0);
    NameSystemThread(tThreadName);

    unsigned int exitCode = 0;
    for (;;) {
        control->work.wait(-1);
        // The task is taken when the thread wakes: one the owner gives while
        // it still runs (its task told the owner it was over) is the next.
        const THREAD_ROUTINE routine = control->routine;
        void* const taskArgument = control->argument;
        control->routine = nullptr;
        if (routine)
            RunTask(routine, taskArgument, exitCode);
        control->done.set();
        if (control->stop.load())
            break;
    }
    tThreadName = nullptr;
    control->name->release();
    control->name = nullptr;
    GetLiveThreads().remove(std::move(control));
    return exitCode;
}

int ProcessTask(void* process)
{
    return RunProcessSteps(static_cast<CalculatedProcess*>(process));
}

}  // namespace

// ---- TextList --------------------------------------------------------------------

TextList* MakeTextList(const char* text)
{
    return new TextList(text);
}

TextList::TextList(const char* text) : texts_(new PtrArray)
{
    if (text)
        texts_->add(StrDup(text));
}

TextList::~TextList()
{
    for (int i = 0; i < texts_->getCount(); ++i)
        delete[] static_cast<char*>(texts_->get(i));
    delete texts_;
}

int TextList::count() const
{
    return texts_->getCount();
}

const char* TextList::text(int index) const
{
    return static_cast<const char*>(texts_->get(index));
}

void TextList::release()
{
    delete this;
}

// ---- Thread ----------------------------------------------------------------------

Thread::Thread(const char* name)
{
    // The block is made and counted among the live threads here, so the
    // owner need not wait for the new thread: a start or a stop given
    // before it runs is waiting in the work event when it first looks.
    auto control = std::make_shared<ThreadControl>();
    control->name = MakeTextList(name);
    const char* const text = control->name->text(0);
    control->label = text ? text : "";
    GetLiveThreads().add(control);
    auto* start = new ThreadStart{control};
    if (!BeginThread(&ThreadMain, start)) {
        delete start;
        control->name->release();
        control->name = nullptr;
        GetLiveThreads().remove(std::move(control));
        return;
    }
    control_ = std::move(control);
}

Thread::~Thread()
{
    if (!control_)
        return;
    control_->stop.store(1);
    control_->work.set();
}

void Thread::setTask(THREAD_ROUTINE routine, void* argument)
{
    if (!control_)
        return;
    control_->routine = routine;
    control_->argument = argument;
}

void Thread::start()
{
    if (!control_)
        return;
    control_->done.reset();
    control_->work.set();
}

int Thread::wait(long timeout)
{
    if (!control_)
        return 0;
    return control_->done.wait(timeout) ? 1 : 0;
}

// ---- Reports and shut-down ---------------------------------------------------------

GlobalLog* SetGlobalLog(GlobalLog* log)
{
    return gGlobalLog.exchange(log);
}

int StopEngineThreadsWithin(unsigned int ms)
{
    const std::vector<std::string> running = GetLiveThreads().stopAll(ms);
    for (const std::string& name : running)
        GetErrorPrintFunction()("Thread %s did not end its task\n", name.c_str());
    return static_cast<int>(running.size());
}

void StopEngineThreads()
{
    StopEngineThreadsWithin(STOP_ENGINE_THREADS_MS);
}

int WaitForEngineStop(unsigned int ms)
{
    return GetLiveThreads().waitForStop(ms) ? 1 : 0;
}

// ---- Calculated processes ----------------------------------------------------------

int RunProcessSteps(CalculatedProcess* process)
{
    int result = 0;
    try {
        while (process->step() == 0) {
        }
    } catch (const _ErrorState&) {
        ReportThreadError(tThreadName);
        result = 1;
    } catch (...) {
        GetPrintFunction()("Unexpected exception in calculated process\n");
        result = 2;
    }
    delete process;
    return result;
}

void RunCalculatedProcess(CalculatedProcess* process, const char* name)
{
    Thread thread(name);
    thread.setTask(&ProcessTask, process);
    thread.start();
}

void RunInThread(CalculatedProcess* process)
{
    RunCalculatedProcess(process, "Run process in thread");
}
