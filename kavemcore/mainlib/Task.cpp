#include "mainlib/Task.h"

#include "mainlib/MainLoop.h"
#include "glue_vc/Clock.h"
#include "glue_vc/Print.h"

#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdint>

TASK::TASK() : owner(nullptr), rate(0) {}

TASK::~TASK() = default;

void TASK::notify() {}

void TASK::hook(void*) {}

void TASK::dump(const char* prefix)
{
    GetPrintFunction()("%s %08" PRIXPTR " %i <%s>\n", prefix ? prefix : "", reinterpret_cast<uintptr_t>(this),
                       rate, name());
}

const char* TASK::name()
{
    return "Proc";
}

namespace {

// Set by every queue made, so a task with an owner always finds it.
std::atomic<TASK_QUEUE_PUSH> gQueuePush{nullptr};

}  // namespace

void SetTaskQueuePush(TASK_QUEUE_PUSH push)
{
    gQueuePush.store(push, std::memory_order_relaxed);
}

void RunTask(TASK* owner, TASK* task)
{
    if (!task)
        return;
    const TASK_QUEUE_PUSH push = gQueuePush.load(std::memory_order_relaxed);
    if (owner && owner->owner && push) {
        push(owner->owner, task);
        return;
    }
    while (task->step() != 1) {
    }
}

TIMED_CALL::TIMED_CALL(double periodMs, TIMED_ROUTINE f, TIMED_ROUTINE done, void* d)
    : data(d), function(f), finish(done), start(GetMicroseconds()), period(periodMs * 1000.0)
{
}

TIMED_CALL::~TIMED_CALL()
{
    end();
}

void TIMED_CALL::end()
{
    if (finished_)
        return;
    finished_ = true;
    if (finish)
        finish(data);
}

int TIMED_CALL::step()
{
    const double now = GetMicroseconds();
    if (!cancelled && start + period <= now) {
        if (function)
            function(data);
        start = period > 0 ? start + std::floor((now - start) / period) * period : now;
    }
    if (!cancelled)
        return 0;
    end();
    return 1;
}

void TIMED_CALL::cancel()
{
    cancelled = 1;
}

TIMED_CALL* ScheduleTimedCall(double periodMs, TIMED_ROUTINE function, TIMED_ROUTINE finish, void* data)
{
    TIMED_CALL* task = new TIMED_CALL(periodMs, function, finish, data);
    PostTimerTask(task);
    return task;
}

void CancelTimedCall(TIMED_CALL* task)
{
    if (task)
        task->cancel();
}
