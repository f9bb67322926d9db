// The job ring behind the main loop's task queues.

#include "mainlib/JobRing.h"
#include "mainlib/Task.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A job's data: its name and the results it answers in turn.
struct Script {
    // Room for seven characters and the closing zero.
    char name[8];
    int results[4];
    // Advanced in the ring's own copy of the data, so each job keeps its place in its script from
    // step to step.
    int next;
    // A pointer, so all the copies write to the test's one log. The ring takes the struct as plain
    // bytes, so no member may need a copy constructor.
    Log* log;
};

// Every step must find the state at 0 although the step before left 99 there, so the ring has to
// clear it before each run. A script may be stepped at most four times, the size of its results.
int ScriptStep(int32_t* state, void* data)
{
    auto* s = static_cast<Script*>(data);
    EXPECT_EQ(*state, 0);
    s->log->push_back(s->name);
    *state = 99;
    return s->results[s->next++];
}

// The local script may go when this returns, as the ring holds a copy. It starts zeroed, so a cut
// name still ends in a zero; results after the fourth are dropped.
JOB* AppendScript(JOB_RING& ring, const char* name, std::vector<int> results, Log* log, intptr_t value = 0)
{
    Script s{};
    std::strncpy(s.name, name, sizeof s.name - 1);
    for (size_t i = 0; i < results.size() && i < 4; ++i)
        s.results[i] = results[i];
    s.log = log;
    return ring.append(&ScriptStep, &s, sizeof s, value);
}

TEST(JobRingTest, AppendRunsAfterTheJobsAlreadyWaiting)
{
    Log log;
    JOB_RING ring;
    EXPECT_EQ(ring.runOnce(), 0);
    JOB* a = AppendScript(ring, "a", {8, 8}, &log, 7);
    EXPECT_EQ(ring.current(), a);
    EXPECT_EQ(a->following, a);
    EXPECT_EQ(a->value, 7);
    JOB* b = AppendScript(ring, "b", {8, 8}, &log);
    EXPECT_EQ(ring.current(), a);
    EXPECT_EQ(a->following, b);
    EXPECT_EQ(b->following, a);
    EXPECT_EQ(b->serial, a->serial + 1);
    EXPECT_GE(a->serial, 1);
    ring.runOnce();
    // The order is now b, a, c: going before the current job means running last in the round.
    JOB* c = AppendScript(ring, "c", {8}, &log);  // b is current: c goes before it
    EXPECT_EQ(ring.current(), b);
    EXPECT_EQ(c->following, b);
    ring.runOnce();
    ring.runOnce();
    // c was added before the last two steps and still has not run.
    EXPECT_EQ(log, (Log{"a", "b", "a"}));
}

TEST(JobRingTest, ResultsFinishMoveOnOrStay)
{
    // Results 1 to 3 take the job out of the ring, 8 passes the turn to the next job, and the
    // other values tried leave the job current.
    struct Case {
        int result;
        bool finished;
        bool movedOn;
    } cases[] = {
        {1, true, false}, {2, true, false}, {3, true, false}, {8, false, true},
        {0, false, false}, {4, false, false}, {16, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        Log log;
        JOB_RING ring;
        JOB* a = AppendScript(ring, "a", {c.result}, &log);
        JOB* b = AppendScript(ring, "b", {8}, &log);
        EXPECT_EQ(ring.runOnce(), c.result);
        if (c.finished) {
            EXPECT_EQ(ring.current(), b);
            // A ring of one links to itself in both directions. The finished job is not touched
            // any more; its state is read only in the other branch.
            EXPECT_EQ(b->following, b);
            EXPECT_EQ(b->preceding, b);
        } else {
            EXPECT_EQ(ring.current(), c.movedOn ? b : a);
            EXPECT_EQ(a->state, 99);
        }
    }
}

TEST(JobRingTest, LastJobFinishingEmptiesTheRing)
{
    Log log;
    JOB_RING ring;
    AppendScript(ring, "a", {1}, &log);
    EXPECT_EQ(ring.runOnce(), 1);
    EXPECT_EQ(ring.current(), nullptr);
    // 0 is also a result that a job may give, so an empty ring is told by current() and not by
    // this value.
    EXPECT_EQ(ring.runOnce(), 0);
}

TEST(JobRingTest, DataIsCopiedAndClearForgetsWithoutDeleting)
{
    Log log;
    JOB_RING ring;
    int word = 5;
    JOB* job = ring.append(
        [](int32_t*, void* data) {
            // Raises the ring's copy from 5 to 6 and leaves word alone. The result 0 keeps the job
            // in the ring, so its data can be read afterwards.
            ++*static_cast<int*>(data);
            return 0;
        },
        &word, sizeof word, 0);
    ring.runOnce();
    EXPECT_EQ(word, 5);
    int copy = 0;
    std::memcpy(&copy, job->data.get(), sizeof copy);
    EXPECT_EQ(copy, 6);
    ring.clear();
    EXPECT_EQ(ring.current(), nullptr);
    // The job still exists and is the caller's now.
    delete job;
}

// Answers the scripted results and counts its deletion.
class CountingTask : public TASK {
public:
    // The counters belong to the test and are reached by pointer, because they are read after the
    // task has been deleted.
    CountingTask(std::vector<int> results, int* steps, int* deleted)
        : results_(std::move(results)), steps_(steps), deleted_(deleted)
    {
    }
    ~CountingTask() override { ++*deleted_; }
    // at() throws when the task is stepped more often than its script allows, instead of reading
    // past the end.
    int step() override { return results_.at(static_cast<size_t>((*steps_)++)); }

private:
    std::vector<int> results_;
    int* steps_;
    int* deleted_;
};

TEST(JobRingTest, TaskJobMapsTaskResults)
{
    struct Case {
        int taskResult;
        int jobResult;
        int state;
        bool deleted;
    } cases[] = {{1, 1, 0, true}, {0, 8, 0, false}, {2, 4, 4, false}, {-1, 4, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taskResult);
        int steps = 0;
        int deleted = 0;
        // The second result, 1, ends the task on the next run, so the cases that stay alive are
        // also followed to their deletion.
        auto* task = new CountingTask({c.taskResult, 1}, &steps, &deleted);
        JOB_RING ring;
        JOB* job = ring.appendTask(task);
        EXPECT_TRUE(IsTaskJob(job));
        EXPECT_EQ(job->value, reinterpret_cast<intptr_t>(task));
        EXPECT_EQ(ring.runOnce(), c.jobResult);
        EXPECT_EQ(deleted, c.deleted ? 1 : 0);
        if (!c.deleted) {
            EXPECT_EQ(job->state, c.state);
            // With one job in the ring the next job is the same one, so this holds for the result
            // 8 as well as for 4.
            EXPECT_EQ(ring.current(), job);
            EXPECT_EQ(ring.runOnce(), 1);
            EXPECT_EQ(deleted, 1);
        }
        EXPECT_EQ(ring.current(), nullptr);
    }
}

TEST(JobRingTest, ARingThatGoesDeletesItsWaitingTasksUnrun)
{
    int steps = 0, deleted = 0;
    {
        JOB_RING ring;
        ring.appendTask(new CountingTask({0}, &steps, &deleted));
        ring.appendTask(new CountingTask({0}, &steps, &deleted));
        // A plain job without data waits beside the tasks, so the ring's destructor has to deal
        // with both kinds.
        ring.append([](int32_t*, void*) { return 0; }, nullptr, 0, 0);
    }
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(deleted, 2);
}

TEST(JobRingTest, ThrowingStepLeavesTheJobCurrent)
{
    JOB_RING ring;
    JOB* job = ring.append([](int32_t*, void*) -> int { throw 1; }, nullptr, 0, 0);
    EXPECT_FALSE(IsTaskJob(job));
    // The exception passes through runOnce, and the job is neither removed nor passed over.
    EXPECT_THROW(ring.runOnce(), int);
    EXPECT_EQ(ring.current(), job);
}

}  // namespace
