// Cooperative task queues and the scheduler that serves them in passes.

#include "PrintCapture.h"

#include "glue_vc/EngineError.h"
#include "glue_vc/Print.h"
#include "ui/toolkit/TaskScheduler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace task_scheduler_test {

// A task that runs a given body on each step and logs its end.
class ScriptedTask : public TASK {
public:
    ScriptedTask(std::string name, std::vector<std::string>& log, std::function<int(ScriptedTask&)> body)
        : name_(std::move(name)), log_(log), body_(std::move(body))
    {
    }
    ~ScriptedTask() override { log_.push_back(name_ + " deleted"); }

    int step() override
    {
        ++steps;
        log_.push_back(name_ + " " + std::to_string(steps));
        return body_(*this);
    }
    void notify() override { log_.push_back(name_ + " notified"); }
    const char* name() override { return name_.c_str(); }

    int steps = 0;

private:
    std::string name_;
    std::vector<std::string>& log_;
    std::function<int(ScriptedTask&)> body_;
};

std::function<int(ScriptedTask&)> FinishAfter(int steps)
{
    return [steps](ScriptedTask& t) { return t.steps >= steps ? 1 : 0; };
}

// Runs passes until the scheduler answers 1 (at most limit), answering
// each log line as "<pass>: <line>".
std::vector<std::string> Trace(TASK_SCHEDULER& scheduler, const std::vector<std::string>& log, int limit)
{
    std::vector<std::string> byPass;
    size_t seen = log.size();
    for (int pass = 1; pass <= limit; ++pass) {
        const int done = scheduler.step();
        for (; seen < log.size(); ++seen)
            byPass.push_back(std::to_string(pass) + ": " + log[seen]);
        if (done)
            break;
    }
    return byPass;
}

TEST(TaskScheduler, TopTaskOfRateTwoStepsEveryThirdPass)
{
    std::vector<std::string> log;
    TASK_SCHEDULER* scheduler = MakeTaskScheduler();
    auto* slow = new ScriptedTask("slow", log, FinishAfter(3));
    slow->rate = 2;
    scheduler->addQueue(slow, nullptr, nullptr);
    scheduler->addQueue(new ScriptedTask("quick", log, FinishAfter(2)), nullptr, nullptr);

    // The finished quick queue leaves; the slow one keeps its rhythm.
    EXPECT_EQ(Trace(*scheduler, log, 20),
              (std::vector<std::string>{"1: quick 1", "2: quick 2", "2: quick deleted", "3: slow 1", "6: slow 2",
                                        "9: slow 3", "9: slow deleted"}));
    EXPECT_EQ(scheduler->queueCount(), 0);
    EXPECT_EQ(scheduler->step(), 1);
    delete scheduler;
}

TEST(TaskScheduler, SubTaskRunsBeforeItsOwnerResumes)
{
    std::vector<std::string> log;
    ScriptedTask child("child", log, FinishAfter(2));
    auto* owner = new ScriptedTask("owner", log, [&](ScriptedTask& t) {
        if (t.steps == 1) {
            RunTask(&t, &child);  // pushed: it becomes the top task
            return 0;
        }
        return t.steps >= 3 ? 1 : 0;
    });
    owner->rate = 1;
    TASK_SCHEDULER scheduler;
    TASK_QUEUE* queue = scheduler.addQueue(owner, nullptr, nullptr);
    EXPECT_EQ(queue->first(), owner);

    const std::vector<std::string> byPass = Trace(scheduler, log, 12);
    // Rate 1 for the owner: every second pass; the child (rate 0) every pass
    // until it finishes; then the owner's rate again.
    EXPECT_EQ(byPass, (std::vector<std::string>{"2: owner 1", "3: child 1", "4: child 2", "6: owner 2",
                                                 "8: owner 3", "8: owner deleted"}));
    EXPECT_EQ(child.owner, nullptr);
}

TEST(TaskScheduler, RunTaskWithoutQueueStepsTheTaskToItsEnd)
{
    std::vector<std::string> log;
    ScriptedTask lone("lone", log, FinishAfter(3));
    ScriptedTask sub("sub", log, FinishAfter(2));
    RunTask(&lone, &sub);  // lone has no queue
    EXPECT_EQ(sub.steps, 2);
    EXPECT_EQ(lone.steps, 0);
}

int KeepFirst(TASK* first, void* context)
{
    *static_cast<TASK**>(context) = first;
    return 0;
}

TEST(TaskScheduler, CompletionDecidesAboutTheFirstTask)
{
    std::vector<std::string> log;
    TASK* kept = nullptr;
    {
        TASK_SCHEDULER scheduler;
        scheduler.addQueue(new ScriptedTask("kept", log, FinishAfter(1)), &KeepFirst, &kept);
        scheduler.addQueue(new ScriptedTask("dropped", log, FinishAfter(1)), nullptr, nullptr);
        // Left unfinished: the scheduler's end ends it as well.
        scheduler.addQueue(new ScriptedTask("pending", log, FinishAfter(100)), nullptr, nullptr);
        EXPECT_EQ(scheduler.step(), 0);
        EXPECT_EQ(scheduler.queueCount(), 1);
    }
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->owner, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"kept 1", "dropped 1", "dropped deleted", "pending 1",
                                             "pending deleted"}));
    delete kept;
}

TEST(TaskScheduler, PausedSchedulerDoesNoWorkAndNotifyReachesEveryTask)
{
    std::vector<std::string> log;
    TASK_SCHEDULER scheduler;
    scheduler.addQueue(new ScriptedTask("a", log, FinishAfter(2)), nullptr, nullptr);
    scheduler.addQueue(new ScriptedTask("b", log, FinishAfter(2)), nullptr, nullptr);
    scheduler.setPaused(1);
    EXPECT_EQ(scheduler.step(), 0);
    EXPECT_TRUE(log.empty());
    scheduler.notify();
    EXPECT_EQ(log, (std::vector<std::string>{"a notified", "b notified"}));
    scheduler.setPaused(0);
    EXPECT_EQ(scheduler.step(), 0);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(scheduler.flags(), 0);
}

class SchedulerOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
        previous_ = GetErrorPrintFunction();
        SetErrorPrintFunction(&vt_test::CapturePrint);
    }
    void TearDown() override
    {
        SetPrintFunction(nullptr);
        SetErrorPrintFunction(previous_);
    }
    static std::string Address(const void* p)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%p", p);
        return text;
    }

private:
    PRINT_FUNCTION previous_ = nullptr;
};

TEST_F(SchedulerOutput, ExceptionInAStepShutsTheSchedulerDown)
{
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::string report;
    };
    const Case cases[] = {
        {"Marking", [] { throw _ErrorState(ERROR_OPERATOR_FREE); }, "Unspecified operator free.\n"},
        {nullptr, [] { throw std::runtime_error("lost"); }, "Queue error code 0x0\n"},
        {"Scan", [] { throw _ErrorState(ERROR_CLASS_2 | 7); }, "Queue error code 0x200007\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        TASK_SCHEDULER scheduler;
        if (c.name)
            scheduler.setName(c.name);
        scheduler.addQueue(new ScriptedTask("thrower", log,
                                            [&c](ScriptedTask& t) {
                                                if (t.steps == 2)
                                                    c.raise();
                                                return 0;
                                            }),
                           nullptr, nullptr);
        scheduler.addQueue(new ScriptedTask("other", log, FinishAfter(100)), nullptr, nullptr);
        vt_test::CapturedPrint().clear();
        EXPECT_EQ(scheduler.step(), 0);
        EXPECT_EQ(scheduler.step(), 1);
        const std::string expected = c.report + "Queue " + (c.name ? c.name : "") + " (" + Address(&scheduler) +
                                     ") will shut down\n";
        EXPECT_EQ(vt_test::CapturedPrint(), expected);
        EXPECT_EQ(scheduler.flags() & TASK_SCHEDULER::IN_PASS, 0);
        // Its queues went with it: the tasks are gone and nothing runs again.
        EXPECT_EQ(scheduler.queueCount(), 0);
        EXPECT_EQ(scheduler.step(), 1);
        EXPECT_EQ(log, (std::vector<std::string>{"thrower 1", "other 1", "thrower 2", "other deleted",
                                                 "thrower deleted"}));
    }
}

TEST_F(SchedulerOutput, DumpListsEveryQueueFromItsTop)
{
    std::vector<std::string> log;
    ScriptedTask child("child", log, FinishAfter(5));
    child.rate = 4;
    TASK_SCHEDULER scheduler;
    scheduler.addQueue(new ScriptedTask("owner", log,
                                        [&child](ScriptedTask& t) {
                                            RunTask(&t, &child);
                                            return 0;
                                        }),
                       nullptr, nullptr);
    scheduler.step();
    TASK* owner = scheduler.queue(0)->first();
    vt_test::CapturedPrint().clear();
    scheduler.dump("Q");
    char expected[256];
    std::snprintf(expected, sizeof expected, "Q %08lX 0 <Proc>\nQ> %08lX 4 <child>\nQ>+ %08lX 0 <owner>\n",
                  reinterpret_cast<unsigned long>(&scheduler), reinterpret_cast<unsigned long>(&child),
                  reinterpret_cast<unsigned long>(owner));
    EXPECT_EQ(vt_test::CapturedPrint(), expected);
}

}  // namespace task_scheduler_test
