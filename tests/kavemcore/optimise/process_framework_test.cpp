// The pieces of an optimisation run: controllers, process nodes, the poll
// task, the result collector and the environment accessors.

#include "optimise/ProcessEnvironment.h"
#include "optimise/ProcessNode.h"

#include "PrintCapture.h"

#include "document/DiamondPrice.h"
#include "mainlib/Object.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "ui/toolkit/TaskScheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace process_framework_test {

// An object that reports its deletion: a count and the deleting thread.
struct Tracked : OBJECT {
    explicit Tracked(int id) : id(id) {}
    // Deletion may happen on a worker thread, so the thread id is recorded under the lock that the
    // readers also take.
    ~Tracked() override
    {
        std::lock_guard<std::mutex> hold(mutex());
        deleters().push_back(std::this_thread::get_id());
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::thread::id>& deleters()
    {
        // The list only grows, across all tests of the process. A test that wants its own
        // deletions must subtract the count it saw at its start, as ProcessTree::SetUp does.
        static std::vector<std::thread::id> ids;
        return ids;
    }
    static size_t deletedCount()
    {
        std::lock_guard<std::mutex> hold(mutex());
        return deleters().size();
    }
    int id;
};

// Lists hold untyped pointers, so the cast trusts the caller: only Tracked objects may go in. Null
// gives -1, an id no test here uses.
int IdOf(void* object)
{
    return object ? static_cast<Tracked*>(object)->id : -1;
}

// A null list and an empty one both give an empty vector. Where the difference matters, the
// pointer itself has to be checked, as OnFinish does with finishedWithList.
std::vector<int> Ids(const PtrArray* list)
{
    std::vector<int> ids;
    for (int i = 0; list && i < list->getCount(); ++i)
        ids.push_back(IdOf(list->get(i)));
    return ids;
}

// A controller whose addInput is seen.
struct CountingController : ProcessController {
    // Counts and then forwards, so the controller behaves as usual. The count tells objects
    // appended one by one from a whole array that changes hands.
    void addInput(OBJECT* object) override
    {
        ++added;
        ProcessController::addInput(object);
    }
    int added = 0;
};

// ---- ProcessController ---------------------------------------------------------------------

TEST(ProcessController, WithoutInputsItWaitsUntilItsInputIsClosed)
{
    ProcessController c;
    // The input list is null, not empty, until something arrives.
    EXPECT_EQ(c.inputs(), nullptr);
    EXPECT_EQ(c.status(), PROCESS_WAIT);
    int status = -1;
    EXPECT_EQ(c.next(&status), nullptr);
    EXPECT_EQ(status, PROCESS_WAIT);
    // Closing turns the same empty controller from waiting to finished. Waiting means more may
    // come; finished means nothing more will.
    c.closeInput();
    EXPECT_EQ(c.status(), PROCESS_FINISHED);
    EXPECT_EQ(c.next(&status), nullptr);
    EXPECT_EQ(status, PROCESS_FINISHED);
}

TEST(ProcessController, InputsAreHandedOutInArrivalOrderAndKept)
{
    ProcessController previous, c;
    previous.setParent(&c);
    // These objects live on the stack, so the test also relies on controllers leaving their inputs
    // undeleted. In a full run the freeing is tied to the collector instead.
    Tracked a(1), b(2);
    previous.post(&a);
    EXPECT_EQ(c.status(), PROCESS_READY);
    int status = -1;
    EXPECT_EQ(c.next(&status), &a);
    EXPECT_EQ(status, PROCESS_READY);
    // The one input has been handed out but the input is still open, so the answer is wait and not
    // finished.
    EXPECT_EQ(c.status(), PROCESS_WAIT);
    previous.post(&b);
    // Closing right after the post must not hide b: next first hands out b, and only the call
    // after it reports the end.
    previous.closeOutput();
    EXPECT_EQ(c.next(&status), &b);
    EXPECT_EQ(c.next(&status), nullptr);
    EXPECT_EQ(status, PROCESS_FINISHED);
    // Handing out moves an index and leaves the list whole. After two objects the index is 2 and
    // stays there, although next was called once more at the end.
    EXPECT_EQ(Ids(c.inputs()), (std::vector<int>{1, 2}));
    EXPECT_EQ(c.nextIndex(), 2);
}

TEST(ProcessController, AttachingToAStageWithInputsAppendsTheOutboxInPostingOrder)
{
    ProcessController earlier;
    CountingController next;
    earlier.setParent(&next);
    Tracked a(1), b(2), c(3);
    earlier.post(&a);
    // Taken before the stage attaches, to show that the objects are appended to the array already
    // there and that it is not exchanged for the outbox.
    PtrArray* theirs = next.inputs();
    ProcessController stage;
    stage.post(&b);
    stage.post(&c);
    stage.setParent(&next);
    EXPECT_EQ(next.inputs(), theirs);
    EXPECT_EQ(Ids(next.inputs()), (std::vector<int>{1, 2, 3}));
    // One call came from the post of a through the attached stage, two from the outbox when the
    // stage was attached.
    EXPECT_EQ(next.added, 3) << "each object goes through addInput";
    EXPECT_EQ(stage.outbox(), nullptr);
    EXPECT_EQ(stage.parent(), &next);
}

TEST(ProcessController, AttachingToAStageWithoutInputsHandsTheOutboxOver)
{
    CountingController next;
    ProcessController stage;
    Tracked a(1), b(2);
    stage.post(&a);
    stage.post(&b);
    // Remembered because the stage gives the array up on attaching; afterwards the pointer can be
    // reached only through next.
    PtrArray* outbox = stage.outbox();
    ASSERT_NE(outbox, nullptr);
    stage.setParent(&next);
    EXPECT_EQ(next.inputs(), outbox) << "the same array, unchanged";
    EXPECT_EQ(Ids(next.inputs()), (std::vector<int>{1, 2}));
    // An override of addInput does not see objects that arrive this way. Code that must notice
    // each input cannot rely on addInput alone.
    EXPECT_EQ(next.added, 0);
    EXPECT_EQ(stage.outbox(), nullptr);
}

TEST(ProcessController, AClosedOutputIsCarriedOverWhenTheStageIsAttached)
{
    ProcessController stage, next;
    Tracked a(1);
    stage.post(&a);
    // No next stage exists yet, so the close can only be noted as a flag on the stage itself;
    // setParent then has to pass it on together with the outbox.
    stage.closeOutput();
    EXPECT_EQ(stage.flags(), ProcessController::OUTPUT_CLOSED);
    stage.setParent(&next);
    EXPECT_EQ(next.flags() & ProcessController::INPUT_CLOSED, ProcessController::INPUT_CLOSED);
    int status = -1;
    EXPECT_EQ(next.next(&status), &a);
    EXPECT_EQ(status, PROCESS_READY);
    // A closed input with objects left is still ready. It turns finished once the last one has
    // been taken, here a.
    EXPECT_EQ(next.status(), PROCESS_FINISHED) << "finished after its inputs";
}

TEST(ProcessController, PostsAfterDetachCollectInAFreshOutbox)
{
    ProcessController stage, first, second;
    Tracked a(1), b(2), c(3);
    stage.setParent(&first);
    stage.post(&a);
    stage.detach();
    ASSERT_NE(stage.outbox(), nullptr);
    // After detaching, the outbox is an empty array, while an attached stage has none. Later posts
    // need somewhere to wait until the next setParent.
    EXPECT_EQ(stage.outbox()->getCount(), 0);
    EXPECT_EQ(stage.parent(), nullptr);
    stage.post(&b);
    EXPECT_EQ(Ids(stage.outbox()), (std::vector<int>{2}));
    EXPECT_EQ(Ids(first.inputs()), (std::vector<int>{1})) << "handed over objects stay";
    // Attaching elsewhere detaches first; the new stage gets what waited.
    stage.setParent(&second);
    // By now first holds 1 and second has received the waiting 2. Moving back to first must not
    // take the 2 along, so the post of c makes first {1, 3} and leaves second at {2}.
    stage.setParent(&first);
    stage.post(&c);
    EXPECT_EQ(Ids(second.inputs()), (std::vector<int>{2}));
    EXPECT_EQ(Ids(first.inputs()), (std::vector<int>{1, 3}));
    EXPECT_EQ(stage.postedCount(), 3) << "every post counts, attached or not";
    // Closing while attached closes the next stage's input.
    stage.closeOutput();
    EXPECT_EQ(first.flags() & ProcessController::INPUT_CLOSED, ProcessController::INPUT_CLOSED);
    // The close reaches the current parent only; a stage that was attached earlier keeps its input
    // open.
    EXPECT_EQ(second.flags() & ProcessController::INPUT_CLOSED, 0);
}

// ---- ProcessNode and GetObjectTask ---------------------------------------------------------

struct PlainNode : ProcessNode {
    int step() override { return 1; }
};

TEST(ProcessNode, WithoutAControllerItSeesAClosedEmptyInput)
{
    PlainNode node;
    Tracked a(1);
    OBJECT* object = &a;
    // Both outputs start with values the call has to overwrite, so an untouched variable would
    // fail the checks below.
    int status = -1;
    // No poll is made, so callers have to accept a null task and read the answer from the status
    // straight away.
    EXPECT_EQ(node.spawnChild(&object, &status), nullptr);
    EXPECT_EQ(status, PROCESS_FINISHED);
    EXPECT_EQ(object, nullptr);
    // Without a controller these two calls have nowhere to send anything and must simply return.
    node.postResult(&a);
    node.closeOutput();
    EXPECT_EQ(node.findObject("Model1"), nullptr);
    EXPECT_EQ(node.isReady(), 1);
}

TEST(ProcessNode, NamesAndDump)
{
    PlainNode node;
    EXPECT_STREQ(node.getName(), "noname");
    std::string name = "Find diamond";
    node.setName(name.c_str());
    name = "changed";
    EXPECT_STREQ(node.getName(), "Find diamond") << "a copy is kept";
    node.rate = 3;
    vt_test::CapturedPrint().clear();
    // The print function is global. It is put back before any check on the output runs, so a
    // failed check cannot leave the capture installed for later tests.
    const PRINT_FUNCTION saved = GetPrintFunction();
    SetPrintFunction(&vt_test::CapturePrint);
    node.dump(">");
    // A null name brings back the default, which the second dump line shows.
    node.setName(nullptr);
    node.dump("+");
    SetPrintFunction(saved);
    char expected[128];
    const uintptr_t address = reinterpret_cast<uintptr_t>(&node);
    // Each line is the prefix, the node's address in upper-case hex padded to at least eight
    // digits, the rate and the name. On a 64-bit build the address may be longer than eight
    // digits.
    std::snprintf(expected, sizeof expected, "> %08" PRIXPTR " 3 <Find diamond>\n+ %08" PRIXPTR " 3 <noname>\n",
                  address, address);
    EXPECT_EQ(vt_test::CapturedPrint(), expected);
}

TEST(ProcessNode, FindObjectReadsTheEnvironment)
{
    HashTable environment;
    int model = 0;
    // Keys and values go in as integers, so the table sees only addresses. The literal lives as
    // long as the program and model as long as the test, which covers the lookups below.
    environment.insert(reinterpret_cast<uintptr_t>("Model1"), reinterpret_cast<uintptr_t>(&model));
    PlainNode node;
    node.setEnvironment(&environment);
    EXPECT_EQ(node.findObject("Model1"), &model);
    EXPECT_EQ(node.findObject("Model2"), nullptr);
}

TEST(GetObjectTask, AWaitPollsAgainOneMorePassLater)
{
    ProcessController c;
    PlainNode node;
    OBJECT* object = nullptr;
    int status = -1;
    // The task is given the addresses of the two locals and writes its answer there, so they have
    // to outlive it.
    GetObjectTask task(&object, &status, &c, &node);
    EXPECT_STREQ(task.name(), "Get object");
    EXPECT_EQ(task.creator(), &node);
    EXPECT_EQ(task.step(), 0);
    EXPECT_EQ(status, PROCESS_WAIT);
    EXPECT_EQ(task.step(), 0);
    // Two polls without an answer have brought the rate to 2.
    EXPECT_EQ(task.rate, 2);
    Tracked a(1);
    c.addInput(&a);
    EXPECT_EQ(task.step(), 1);
    EXPECT_EQ(status, PROCESS_READY);
    EXPECT_EQ(object, &a);
    c.closeInput();
    // Stepping again is a new poll: a is already taken and the input is now closed, so the answer
    // is finished and the old object pointer is cleared.
    EXPECT_EQ(task.step(), 1);
    EXPECT_EQ(status, PROCESS_FINISHED);
    EXPECT_EQ(object, nullptr);
}

TEST(GetObjectTask, InAQueueThePollGoesOnTopOfItsNode)
{
    struct Polling : ProcessNode {
        int step() override
        {
            // The first pass pushes the poll and returns 0, so that the queue can run the poll
            // before this node is stepped again. The second pass finds the child set and ends.
            if (!child) {
                child = spawnChild(&object, &status);
                return 0;
            }
            return 1;
        }
        GetObjectTask* child = nullptr;
        OBJECT* object = nullptr;
        int status = -1;
    };
    ProcessController c;
    Tracked a(1);
    c.addInput(&a);
    auto* node = new Polling;
    node->setController(&c);
    {
        TASK_SCHEDULER scheduler;
        TASK_QUEUE* queue = scheduler.addQueue(node, nullptr, nullptr);
        EXPECT_EQ(scheduler.step(), 0);
        ASSERT_NE(node->child, nullptr);
        EXPECT_EQ(queue->top(), node->child) << "pushed, not stepped yet";
        // The status is still the -1 it started with, which proves that inside a queue the poll is
        // not run by spawnChild itself.
        EXPECT_EQ(node->status, -1);
        EXPECT_EQ(scheduler.step(), 0);
        EXPECT_EQ(node->object, &a);
        // The poll has answered and left the queue, so the node is on top again.
        EXPECT_EQ(queue->top(), node);
        // Polling does not free its child, so the test does. This has to come before the next
        // pass, which finishes the node and drops its queue, after which node should not be read.
        delete node->child;
        scheduler.step();
        EXPECT_EQ(scheduler.queueCount(), 0);
    }
}

TEST(GetObjectTask, OutsideAQueueAWaitAnswersAtOnce)
{
    ProcessController c;
    PlainNode node;
    node.setController(&c);
    OBJECT* object = nullptr;
    int status = -1;
    // With no queue to push onto, the poll is made during the call and its answer is there on
    // return. The caller still gets the task and has to delete it.
    GetObjectTask* task = node.spawnChild(&object, &status);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(status, PROCESS_WAIT);
    delete task;
    Tracked a(1);
    c.addInput(&a);
    // The earlier wait is not remembered; a caller asks again with a new task and now gets a.
    task = node.spawnChild(&object, &status);
    EXPECT_EQ(status, PROCESS_READY);
    EXPECT_EQ(object, &a);
    delete task;
}

// ---- Trees ---------------------------------------------------------------------------------

std::atomic<int> gNextId{100};

// A stage: polls its controller and hands each input to handle; at the end
// closes its output.
struct Stage : ProcessNode {
    // Works in pairs of passes: one starts a poll, the next reads its answer. A wait falls through
    // to the last return, and the pass after that polls afresh.
    int step() override
    {
        // A flag of its own is needed because spawnChild may return null with the status already
        // finished. Testing child instead would start polls for ever and never close the output.
        if (!polling) {
            child = spawnChild(&object, &status);
            polling = true;
            return 0;
        }
        // The old poll is released before the answer is used, so each round starts with no child.
        // Deleting null is harmless when no task was made.
        delete child;
        child = nullptr;
        polling = false;
        if (status == PROCESS_READY) {
            handle(object);
            return 0;
        }
        if (status == PROCESS_FINISHED) {
            closeOutput();
            return 1;
        }
        return 0;
    }
    ~Stage() override { delete child; }
    virtual void handle(OBJECT* object) = 0;

    GetObjectTask* child = nullptr;
    OBJECT* object = nullptr;
    int status = PROCESS_WAIT;
    bool polling = false;
};

// Passes each input on.
struct Pass : Stage {
    void handle(OBJECT* object) override { postResult(object); }
};
// Passes each input on, followed by a new object.
struct Add : Stage {
    void handle(OBJECT* object) override
    {
        postResult(object);
        // Nothing here frees the new object. It belongs to the run once posted, and is deleted
        // along with the inputs. Input 2 gives 2 and then 20.
        postResult(new Tracked(IdOf(object) * 10));
    }
};
// Replaces each input with a new object.
struct Replace : Stage {
    // The replaced input is neither passed on nor deleted; it stays in this stage's controller
    // list, which is how the run can still free it later.
    void handle(OBJECT* object) override { postResult(new Tracked(IdOf(object) + 1)); }
};

// What the callbacks saw, filled in through their data pointer and read by the test after the run.
struct Record {
    std::vector<std::vector<int>> items;  // the results at each onItem
    std::vector<int> finished;
    bool finishedWithList = false;
    bool finishCalled = false;
    // The total since the process began, not since the test, so the fixture's starting count has
    // to be subtracted.
    size_t deletedAtDone = 0;
    int done = 0;
    std::vector<std::string> calls;
    int takeAt = -1;  // onFinish takes this result out of the list
    OBJECT* taken = nullptr;
};

void OnItem(HashTable*, PtrArray* results, void* data)
{
    auto* r = static_cast<Record*>(data);
    // Ids are copied because the list goes on growing and its objects are deleted before the test
    // looks at the record.
    r->items.push_back(Ids(results));
    r->calls.push_back("item");
}

void OnFinish(HashTable* environment, PtrArray* results, void* data)
{
    auto* r = static_cast<Record*>(data);
    r->finishCalled = true;
    r->finishedWithList = results != nullptr;
    // Copied before a result is taken out, so finished still shows the full list even when takeAt
    // is set.
    r->finished = Ids(results);
    r->calls.push_back(environment ? "finish with environment" : "finish");
    // An object taken out of the list here is no longer freed by the run; whoever took it has to
    // delete it.
    if (r->takeAt >= 0 && results)
        r->taken = static_cast<OBJECT*>(results->removeAt(r->takeAt));
}

void OnDone(void* data)
{
    auto* r = static_cast<Record*>(data);
    ++r->done;
    r->deletedAtDone = Tracked::deletedCount();
    r->calls.push_back("done");
}

// Builds C0 (the inputs, closed), one controller per stage and Cend, each
// process and the collector in a queue of their own.
TASK_SCHEDULER* BuildTree(std::vector<Stage*> stages, const std::vector<OBJECT*>& inputs, Record& record,
                          HashTable* environment)
{
    auto* scheduler = new TASK_SCHEDULER;
    auto* controllers = new PtrArray;
    auto* previous = new ProcessController;
    // Posted and closed while nothing is attached, so the inputs and the close wait in the first
    // controller. The first setParent below hands both on.
    for (OBJECT* input : inputs)
        previous->post(input);
    previous->closeOutput();
    controllers->add(previous);
    for (Stage* stage : stages) {
        auto* c = new ProcessController;
        // The stage reads from c and also posts through c, so c's own parent is the next stage's
        // controller. It is set one round later, or after the loop for the last stage.
        previous->setParent(c);
        previous = c;
        stage->setController(c);
        stage->setEnvironment(environment);
        controllers->add(c);
        scheduler->addQueue(stage, nullptr, nullptr);
    }
    auto* end = new ProcessController;
    // With no stages, the input controller itself is attached to the end and the collector reads
    // the inputs directly.
    previous->setParent(end);
    controllers->add(end);
    auto* collector = new ResultCollector;
    collector->setController(end);
    collector->setCallbacks(&OnItem, &OnFinish, &OnDone, &record);
    // The list, its controllers and the environment are left to the collector from here on; the
    // tests delete only the scheduler.
    collector->setControllers(controllers);
    collector->setOwnedEnvironment(environment);
    collector->setLastController(end);
    scheduler->addQueue(collector, nullptr, nullptr);
    return scheduler;
}

// Steps until done; false when it does not end within the passes.
bool StepToEnd(TASK* task, int passes = 1000)
{
    for (int i = 0; i < passes; ++i)
        if (task->step() == 1)
            return true;
    return false;
}

class ProcessTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Makes the thread running the test the main thread, which the checks on the deleting
        // threads rely on.
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        deletedBefore_ = Tracked::deletedCount();
    }
    size_t deleted() const { return Tracked::deletedCount() - deletedBefore_; }
    // The threads that deleted objects since SetUp.
    std::vector<std::thread::id> deleters() const
    {
        // The ids are copied while the lock is held, so the caller can go through them without it.
        std::lock_guard<std::mutex> hold(Tracked::mutex());
        return {Tracked::deleters().begin() + static_cast<long>(deletedBefore_), Tracked::deleters().end()};
    }

    size_t deletedBefore_ = 0;
};

TEST_F(ProcessTree, ThreeStagesDeliverEveryResultInOrderAndFreeTheRun)
{
    Record record;
    record.takeAt = 1;
    auto* environment = new HashTable;
    TASK_SCHEDULER* scheduler =
        BuildTree({new Pass, new Add, new Replace}, {new Tracked(1), new Tracked(2), new Tracked(3)}, record,
                  environment);
    // All queues are stepped on this one thread, so the order of results is fixed.
    ASSERT_TRUE(StepToEnd(scheduler));
    delete scheduler;

    // 1 -> 1, 10 -> 2, 11 and so on; each arrival is seen with the list so far.
    const std::vector<int> all{2, 11, 3, 21, 4, 31};
    ASSERT_EQ(record.items.size(), all.size());
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(record.items[i], std::vector<int>(all.begin(), all.begin() + static_cast<long>(i) + 1)) << i;
    EXPECT_EQ(record.finished, all);
    ASSERT_GE(record.calls.size(), 2u);
    EXPECT_EQ(record.calls[record.calls.size() - 2], "finish with environment");
    EXPECT_EQ(record.calls.back(), "done");
    EXPECT_EQ(record.done, 1);

    // Inputs 3, the three added and the six replacements; the one onFinish
    // took is the callback's.
    ASSERT_NE(record.taken, nullptr);
    // Position 1 of the list, counted from zero, is 11: input 1 had 10 added after it, and Replace
    // made that 11.
    EXPECT_EQ(IdOf(record.taken), 11);
    // 3 + 3 + 6 is 12, less the one taken out. Input 1 sits in several controllers' lists, as Pass
    // and Add both hand it on, and yet has to be deleted once only.
    EXPECT_EQ(deleted(), 11u);
    EXPECT_EQ(record.deletedAtDone - deletedBefore_, 11u) << "deleted before onDone";
    for (std::thread::id id : deleters())
        EXPECT_EQ(id, std::this_thread::get_id());
    // Done after the count was checked, as this deletion is recorded too.
    delete record.taken;
}

TEST_F(ProcessTree, SteppedFromAWorkerItsObjectsAreDeletedOnTheMainThread)
{
    Record record;
    auto* environment = new HashTable;
    TASK_SCHEDULER* scheduler =
        BuildTree({new Add, new Pass, new Add}, {new Tracked(1), new Tracked(2)}, record, environment);
    // Atomic because the main loop reads it while the worker runs. The plain ended is read only
    // after the join.
    std::atomic<bool> finished{false};
    bool ended = false;
    std::thread worker([&] {
        ended = StepToEnd(scheduler);
        finished = true;
    });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!finished && std::chrono::steady_clock::now() < limit) {
        // The worker's deletions are handed to this thread, so it has to keep taking calls while
        // the worker steps. The thread ids checked at the end show that they arrived here.
        RunMarshalledCall();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    ASSERT_TRUE(ended);
    delete scheduler;
    // 1 -> 1, 10 -> 1, 10, 10, 100 (and the same from 2).
    EXPECT_EQ(record.finished, (std::vector<int>{1, 10, 10, 100, 2, 20, 20, 200}));
    // Two inputs, two objects from the first Add and four from the second. Nothing is replaced, so
    // all eight are also in the result list.
    EXPECT_EQ(deleted(), 8u);
    const std::vector<std::thread::id> ids = deleters();
    ASSERT_EQ(ids.size(), 8u);
    for (std::thread::id id : ids)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(record.done, 1);
}

TEST_F(ProcessTree, ACollectorWhoseFirstPollFinishesCallsOnFinishThenOnDone)
{
    // Nothing ever arrives.
    Record record;
    // The empty input controller is closed and attached straight to the end, so the collector's
    // first poll already reports finished.
    TASK_SCHEDULER* scheduler = BuildTree({}, {}, record, new HashTable);
    ASSERT_TRUE(StepToEnd(scheduler));
    delete scheduler;
    EXPECT_TRUE(record.items.empty());
    EXPECT_TRUE(record.finishCalled);
    EXPECT_TRUE(record.finished.empty());
    EXPECT_EQ(record.calls, (std::vector<std::string>{"finish with environment", "done"}));
    EXPECT_EQ(deleted(), 0u);

    // A collector without a controller or tree ends the same way.
    Record alone;
    ResultCollector collector;
    collector.setCallbacks(&OnItem, &OnFinish, &OnDone, &alone);
    // With no controller the poll has its answer at once: one step reaches state 2 and the next
    // one ends the collector.
    EXPECT_EQ(collector.step(), 0);
    EXPECT_EQ(collector.state(), 2);
    EXPECT_EQ(collector.step(), 1);
    // No tree means a null list and no environment, hence the plain "finish" below.
    EXPECT_FALSE(alone.finishedWithList);
    EXPECT_EQ(alone.calls, (std::vector<std::string>{"finish", "done"}));
}

TEST_F(ProcessTree, ACollectorDeletedUnfinishedStillFreesTheRun)
{
    Record record;
    // The first stage never closes: its input stays open.
    auto* controllers = new PtrArray;
    auto* start = new ProcessController;
    auto* end = new ProcessController;
    // Attached but not closed, so the end hands out object 1 and then waits for more.
    start->setParent(end);
    start->post(new Tracked(1));
    auto* waiting = new ProcessController;
    // This object sits in an outbox and in no input list, so freeing the run has to cover both
    // places.
    waiting->post(new Tracked(2));  // never attached
    controllers->add(start);
    controllers->add(end);
    controllers->add(waiting);
    auto* collector = new ResultCollector;
    collector->setController(end);
    collector->setCallbacks(&OnItem, &OnFinish, &OnDone, &record);
    collector->setControllers(controllers);
    collector->setOwnedEnvironment(new HashTable);
    collector->setLastController(end);
    // The collector is stepped directly, without a queue, so each poll answers at once. Six steps
    // are enough to see object 1 and still be waiting.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(collector->step(), 0);
    EXPECT_EQ(record.items.size(), 1u);
    delete collector;
    EXPECT_EQ(deleted(), 2u);
    EXPECT_FALSE(record.finishCalled) << "no callbacks for a run that did not end";
    EXPECT_EQ(record.done, 0);
}

// ---- Environment accessors ------------------------------------------------------------------

int gDiamond, gOptimisation, gCurrent;

// The appraisers are addresses of plain ints: these tests compare them and do not read through
// them. Three different addresses show which service was asked.
struct Services final : DIAMOND_SERVICES {
    QUALITY_CODES* createValue(int) override { return nullptr; }
    void release(QUALITY_CODES*) override {}
    GradingObject* currentParameterAppraiser() override { return reinterpret_cast<GradingObject*>(&gCurrent); }
    GradingObject* optimizationAppraiser() override { return reinterpret_cast<GradingObject*>(&gOptimisation); }
    DiamondAppraiser* defaultPriceSource() override { return reinterpret_cast<DiamondAppraiser*>(&gDiamond); }
};

class Environment : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The installed services are global, so the former ones are kept and put back by TearDown,
        // even after a test that installs null.
        saved_ = InstalledDiamondServices();
        InstallDiamondServices(&services_);
    }
    void TearDown() override { InstallDiamondServices(saved_); }
    // The table holds the address of the value, so the variable has to live until the last lookup.
    void put(const char* key, void* value)
    {
        table_.insert(reinterpret_cast<uintptr_t>(key), reinterpret_cast<uintptr_t>(value));
    }

    DIAMOND_SERVICES* saved_ = nullptr;
    Services services_;
    HashTable table_;
};

TEST_F(Environment, MissingKeysGiveTheDefaults)
{
    for (const HashTable* table : {static_cast<const HashTable*>(nullptr), static_cast<const HashTable*>(&table_)}) {
        EXPECT_DOUBLE_EQ(GetLayerThickness(table), 0.18);
        EXPECT_EQ(static_cast<void*>(GetDiamondAppraiser(table)), &gDiamond);
        // The two defaults come from different services: the parameter appraiser falls back to the
        // optimisation one, the interval appraiser to the current parameter one. Swapping them
        // would compile without complaint.
        EXPECT_EQ(static_cast<void*>(GetParameterAppraiser(table)), &gOptimisation);
        EXPECT_EQ(static_cast<void*>(GetIntervalAppraiser(table)), &gCurrent);
    }
    PlainNode node;
    EXPECT_DOUBLE_EQ(GetLayerThickness(&node), 0.18);
    // Without services there is nothing to fall back on, and the accessors give null.
    InstallDiamondServices(nullptr);
    EXPECT_EQ(GetDiamondAppraiser(&table_), nullptr);
    EXPECT_EQ(GetParameterAppraiser(&table_), nullptr);
    EXPECT_EQ(GetIntervalAppraiser(&table_), nullptr);
}

TEST_F(Environment, PresentKeysGiveTheirObjects)
{
    double thickness = 0.25;
    // These locals differ from the addresses the services return, so a match proves that the table
    // comes before the default.
    int diamond = 0, parameter = 0, interval = 0;
    // The entry is the address of a double, which the accessor reads through; a value of another
    // type under this key would be misread.
    put("LayerThickness", &thickness);
    put("DiamondAppraiser", &diamond);
    put("ParameterAppraiser", &parameter);
    put("IntervalAppraiser", &interval);
    EXPECT_DOUBLE_EQ(GetLayerThickness(&table_), 0.25);
    PlainNode node;
    node.setEnvironment(&table_);
    EXPECT_DOUBLE_EQ(GetLayerThickness(&node), 0.25);
    EXPECT_EQ(static_cast<void*>(GetDiamondAppraiser(&table_)), &diamond);
    EXPECT_EQ(static_cast<void*>(GetParameterAppraiser(&table_)), &parameter);
    EXPECT_EQ(static_cast<void*>(GetIntervalAppraiser(&table_)), &interval);
    EXPECT_EQ(FindEnvironmentObject(&table_, nullptr), nullptr);
}

}  // namespace process_framework_test
