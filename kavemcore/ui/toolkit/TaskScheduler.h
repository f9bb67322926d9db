#pragma once
// Cooperative task queues and their scheduler. A queue holds a stack of
// tasks: its top task steps until it is finished, and a task may push
// sub-tasks onto its own queue (RunTask), which run before it resumes. A
// scheduler serves its queues in passes, each queue at the rate of its top
// task. Main loop only; nothing is locked.

#include "KavemApi.h"
#include "mainlib/Task.h"

#include <vector>

// Called when a queue ends, with its first task and the context; answering
// 0 keeps the first task, anything else lets the queue delete it.
typedef int (*TASK_QUEUE_DONE)(TASK* first, void* context);

class KAVEM_API TASK_QUEUE {
public:
    TASK_QUEUE(TASK_QUEUE_DONE done, void* context);
    TASK_QUEUE(const TASK_QUEUE&) = delete;
    TASK_QUEUE& operator=(const TASK_QUEUE&) = delete;
    // A queue destroyed before it finished ends as a finished one does:
    // the completion function decides about the first task.
    ~TASK_QUEUE();

    // The task becomes the top task; its rate becomes the countdown limit.
    // The queue owns only the first task pushed; later ones stay their
    // pusher's.
    void push(TASK* task);
    // Steps the top task; a finished task leaves the stack and the new top
    // task's rate applies. 1 when the stack is empty (the queue is
    // finished), else 0.
    int step();
    // Calls notify on every task, top first.
    void notify();
    // Each task from the top down: prefix, ">" and one "+" per level below
    // the top.
    void dump(const char* prefix);

    TASK* top() const { return tasks_.empty() ? nullptr : tasks_.back(); }
    TASK* first() const { return first_; }
    int count() const { return static_cast<int>(tasks_.size()); }
    // Passes to skip between two steps of the top task.
    int limit() const { return limit_; }

private:
    void finish();

    TASK_QUEUE_DONE done_;
    void* context_;
    std::vector<TASK*> tasks_;
    TASK* first_ = nullptr;
    int limit_ = 0;
    bool finished_ = false;
};

class KAVEM_API TASK_SCHEDULER : public TASK {
public:
    enum : int {
        PAUSED = 1,   // no pass works while set
        IN_PASS = 4,  // set while a pass runs
    };

    TASK_SCHEDULER();
    // Deletes the queues left.
    ~TASK_SCHEDULER() override;

    // A new queue with first pushed, appended with pass counter 0.
    TASK_QUEUE* addQueue(TASK* first, TASK_QUEUE_DONE done, void* context);
    // Replaces the name (used in messages) with a copy; null for none.
    void setName(const char* name);
    // Null when unnamed.
    const char* getName() const { return name_; }
    // One pass over the queues. 1 when no queue is left, or when a step
    // threw: then the error is reported, "Queue <name> (<address>) will
    // shut down" is printed, and the queues are deleted.
    int step() override;
    void notify() override;
    void setPaused(int paused);
    // Its own line, then the tasks of every queue.
    void dump(const char* prefix) override;

    int flags() const { return flags_; }
    int queueCount() const { return static_cast<int>(queues_.size()); }
    TASK_QUEUE* queue(int i) const { return queues_[i]; }

private:
    void shutDown();

    std::vector<TASK_QUEUE*> queues_;
    std::vector<int> counters_;
    int start_ = -1;
    int flags_ = 0;
    char* name_ = nullptr;
};

// A new empty scheduler.
KAVEM_API TASK_SCHEDULER* MakeTaskScheduler();

// Serves the scheduler on a new thread "Run process in thread" until no
// queue is left, then deletes it; returns at once.
KAVEM_API void RunInThread(TASK_SCHEDULER* scheduler);
