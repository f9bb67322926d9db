/*
 * Runs cooperative work as stacks of tasks, one stack to a queue, and steps the queues in passes.
 * Sub-tasks reach their queue through the push function that the queue constructor registers, and
 * the task below resumes when they leave. queues_ and counters_ run in parallel, so code that adds
 * or removes a queue must change both at the same index. A queue's end goes through finish(),
 * reached from step() or the destructor, which settles who deletes the first task.
 */
#include "ui/toolkit/TaskScheduler.h"

#include "glue_vc/Print.h"
#include "glue_vc/Text.h"
#include "C/Thread/Thread.h"
#include "mainlib/EngineError.h"

#include <algorithm>
#include <string>

// ---- TASK_QUEUE -----------------------------------------------------------------------------

namespace {

void PushOnQueue(TASK_QUEUE* queue, TASK* task)
{
    queue->push(task);
}

}  // namespace

TASK_QUEUE::TASK_QUEUE(TASK_QUEUE_DONE done, void* context) : done_(done), context_(context)
{
    // RunTask lives beneath the queues and reaches them through this.
    SetTaskQueuePush(&PushOnQueue);
    tasks_.reserve(5);
}

TASK_QUEUE::~TASK_QUEUE()
{
    // Sub-tasks belong to their pushers and may outlive the queue, so their links to it are
    // cleared and the tasks are not deleted.
    for (TASK* task : tasks_)
        task->owner = nullptr;
    tasks_.clear();
    finish();
}

void TASK_QUEUE::push(TASK* task)
{
    if (!task)
        return;
    // Recorded at the first push and kept even if that task leaves the stack before its sub-tasks,
    // since finish() hands it over at the end.
    if (!first_ && tasks_.empty() && !finished_)
        first_ = task;
    task->owner = this;
    tasks_.push_back(task);
    limit_ = task->rate;
}

int TASK_QUEUE::step()
{
    if (tasks_.empty()) {
        finish();
        return 1;
    }
    TASK* task = tasks_.back();
    if (task->step() == 0)
        return 0;
    // The task that stepped leaves, even when it pushed another on its way
    // out.
    auto it = std::find(tasks_.rbegin(), tasks_.rend(), task);
    // If B, above A, pushes C before it ends, the stack is A, B, C and B goes from the middle. The
    // base of the following reverse iterator addresses the very element found, which erase needs.
    if (it != tasks_.rend()) {
        tasks_.erase(std::next(it).base());
        task->owner = nullptr;
    }
    if (!tasks_.empty()) {
        limit_ = tasks_.back()->rate;
        return 0;
    }
    finish();
    return 1;
}

void TASK_QUEUE::finish()
{
    if (finished_)
        return;
    // Set before the completion function runs, so that a second call, such as the destructor's
    // after step(), neither reports nor deletes again.
    finished_ = true;
    TASK* first = first_;
    first_ = nullptr;
    if (!first)
        return;
    first->owner = nullptr;
    if (!done_ || done_(first, context_) != 0)
        delete first;
}

void TASK_QUEUE::notify()
{
    for (auto it = tasks_.rbegin(); it != tasks_.rend(); ++it)
        (*it)->notify();
}

void TASK_QUEUE::dump(const char* prefix)
{
    std::string marker = std::string(prefix ? prefix : "") + ">";
    for (auto it = tasks_.rbegin(); it != tasks_.rend(); ++it) {
        (*it)->dump(marker.c_str());
        marker += '+';
    }
}

// ---- TASK_SCHEDULER -------------------------------------------------------------------------

TASK_SCHEDULER::TASK_SCHEDULER()
{
    queues_.reserve(5);
    counters_.reserve(5);
}

TASK_SCHEDULER::~TASK_SCHEDULER()
{
    while (!queues_.empty()) {
        TASK_QUEUE* queue = queues_.back();
        queues_.pop_back();
        counters_.pop_back();
        delete queue;
    }
    delete[] name_;
}

TASK_QUEUE* TASK_SCHEDULER::addQueue(TASK* first, TASK_QUEUE_DONE done, void* context)
{
    auto* queue = new TASK_QUEUE(done, context);
    queue->push(first);
    queues_.push_back(queue);
    counters_.push_back(0);
    return queue;
}

void TASK_SCHEDULER::setName(const char* name)
{
    // Copied first, so that the present name may itself be passed in.
    char* copy = StrDup(name);
    delete[] name_;
    name_ = copy;
}

int TASK_SCHEDULER::step()
{
    if (queues_.empty())
        return 1;
    if (flags_ & PAUSED)
        return 0;
    flags_ |= IN_PASS;
    try {
        // Every pass begins with the first queue (start_ stays -1).
        size_t i = static_cast<size_t>(start_ + 1);
        while (i < queues_.size()) {
            // With limit 2 the counter goes from 0 to 1, then to 2, and the third pass resets it
            // and steps the task; limit 0 steps on each pass.
            if (counters_[i] < queues_[i]->limit()) {
                ++counters_[i];
                ++i;
                continue;
            }
            counters_[i] = 0;
            if (queues_[i]->step() == 0) {
                ++i;
                continue;
            }
            // The next queue takes this one's place and is visited next.
            TASK_QUEUE* finished = queues_[i];
            queues_.erase(queues_.begin() + static_cast<long>(i));
            counters_.erase(counters_.begin() + static_cast<long>(i));
            delete finished;
        }
    } catch (const _ErrorState& error) {
        if (!ReportException(error))
            GetErrorPrintFunction()("Queue error code 0x%X\n", error.code);
        // Also clears IN_PASS, since the normal exit below is not reached.
        shutDown();
        return 1;
    } catch (...) {
        GetErrorPrintFunction()("Queue error code 0x%X\n", 0u);
        shutDown();
        return 1;
    }
    flags_ &= ~IN_PASS;
    return 0;
}

void TASK_SCHEDULER::shutDown()
{
    GetErrorPrintFunction()("Queue %s (%p) will shut down\n", name_ ? name_ : "", static_cast<void*>(this));
    flags_ &= ~IN_PASS;
    while (!queues_.empty()) {
        TASK_QUEUE* queue = queues_.back();
        queues_.pop_back();
        counters_.pop_back();
        delete queue;
    }
}

void TASK_SCHEDULER::notify()
{
    for (TASK_QUEUE* queue : queues_)
        queue->notify();
}

void TASK_SCHEDULER::setPaused(int paused)
{
    // Read at the start of a pass; pausing from within a task lets the running pass go on.
    if (paused)
        flags_ |= PAUSED;
    else
        flags_ &= ~PAUSED;
}

void TASK_SCHEDULER::dump(const char* prefix)
{
    TASK::dump(prefix);
    for (TASK_QUEUE* queue : queues_)
        queue->dump(prefix);
}

// ---- free functions -------------------------------------------------------------------------

TASK_SCHEDULER* MakeTaskScheduler()
{
    return new TASK_SCHEDULER;
}

namespace {
// Owns the scheduler, so deleting the process also deletes it and the queues left.
class SCHEDULER_PROCESS : public CalculatedProcess {
public:
    explicit SCHEDULER_PROCESS(TASK_SCHEDULER* scheduler) : scheduler_(scheduler) {}
    ~SCHEDULER_PROCESS() override { delete scheduler_; }
    int step() override { return scheduler_->step(); }

private:
    TASK_SCHEDULER* scheduler_;
};
}  // namespace

void RunInThread(TASK_SCHEDULER* scheduler)
{
    RunInThread(new SCHEDULER_PROCESS(scheduler));
}
