// Process trees built from method programs, and the step that runs a
// method on worker threads.

#include "Marking/programs/MethodProcess.h"
#include "glue_vc/ScopeGuards.h"
#include "optimise/MultiThreadProcess.h"
#include "optimise/ProcessNode.h"

#include "../../LoopTestSupport.h"
#include "PollingProcess.h"
#include "PrintCapture.h"

#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/solution/Marking.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "mainlib/Object.h"
#include "document/OptimizationMethod.h"
#include "glue_vc/EngineError.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/EngineError.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Terminal.h"
#include "mainlib/TerminalOutput.h"
#include "ui/toolkit/TaskScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace method_process_test {

struct Item : OBJECT {
    explicit Item(int id) : id(id) {}
    int id;
};

int IdOf(OBJECT* object)
{
    if (object && object->getType() == 1)
        object = static_cast<OBJECT_REF*>(object)->get();
    return object ? static_cast<Item*>(object)->id : -1;
}

std::vector<int> Ids(const PtrArray* list)
{
    std::vector<int> ids;
    for (int i = 0; list && i < list->getCount(); ++i)
        ids.push_back(IdOf(static_cast<OBJECT*>(list->get(i))));
    return ids;
}

std::atomic<int> gLiveProcesses{0};
std::mutex gThreadsMutex;
std::set<std::thread::id> gThreads;
void* const kLogKey = &gLiveProcesses;

// What a test method does with each input.
enum Action { PASS, TIMES_TEN, THROW_ENGINE, THROW_OTHER, SLOW_LOG };

// Each input id i: PASS posts the input; TIMES_TEN posts new items 10i and
// 10i + 1; THROW_* post 10i and throw for odd i; SLOW_LOG works
// gSlowWorkMs, makes a waiting main-thread call and posts 10i.
int gSlowWorkMs = 30;

class StepProcess : public vt_test::PollingProcess {
public:
    StepProcess(Action action, bool ready) : action_(action), ready_(ready) { ++gLiveProcesses; }
    ~StepProcess() override { --gLiveProcesses; }
    int isReady() override { return ready_ ? 1 : 0; }

private:
    void take(OBJECT* object) override { handle(IdOf(object), object); }
    void handle(int id, OBJECT* object)
    {
        {
            std::lock_guard<std::mutex> hold(gThreadsMutex);
            gThreads.insert(std::this_thread::get_id());
        }
        switch (action_) {
        case PASS:
            postResult(object);
            break;
        case TIMES_TEN:
            postResult(new Item(10 * id));
            postResult(new Item(10 * id + 1));
            break;
        case THROW_ENGINE:
        case THROW_OTHER:
            postResult(new Item(10 * id));
            if (id % 2 == 1) {
                if (action_ == THROW_ENGINE)
                    throw _ErrorState(ERROR_OPERATOR_FREE);
                throw std::runtime_error("failed");
            }
            break;
        case SLOW_LOG:
            std::this_thread::sleep_for(std::chrono::milliseconds(gSlowWorkMs));
            SendMainThreadLogf(kLogKey, "object %d", id);
            postResult(new Item(10 * id));
            break;
        }
    }

    Action action_;
    bool ready_;
};

class StepMethod : public OPTIMIZATION_METHOD {
public:
    StepMethod(const char* name, Action action, bool ready = true) : action_(action), ready_(ready)
    {
        setName(name);
    }
    int getType() const override { return 0x1810; }
    ProcessNode* makeProcess() const override { return new StepProcess(action_, ready_); }
    OPTIMIZATION_METHOD* clone() const override { return new StepMethod(getName(), action_, ready_); }

private:
    Action action_;
    bool ready_;
};

struct Record {
    std::vector<int> finished;
    int finishCalls = 0;
    bool finishedWithList = false;
};

void OnFinish(HashTable*, PtrArray* results, void* data)
{
    auto* r = static_cast<Record*>(data);
    ++r->finishCalls;
    r->finishedWithList = results != nullptr;
    r->finished = Ids(results);
}

// Steps to the end; the longest step in *longest.
bool StepToEnd(TASK* task, double* longest = nullptr, int seconds = 30)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    double worst = 0;
    while (std::chrono::steady_clock::now() < limit) {
        const auto start = std::chrono::steady_clock::now();
        const int done = task->step();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        RunMarshalledCall();
        DrainTerminalQueue();
        if (done == 1) {
            if (longest)
                *longest = worst;
            return true;
        }
        std::this_thread::yield();
    }
    return false;
}

std::vector<OBJECT*> MakeItems(int n, int from = 1)
{
    std::vector<OBJECT*> items;
    for (int i = 0; i < n; ++i)
        items.push_back(new Item(from + i));
    return items;
}

class MethodTrees : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        RegisterRunOnMainThreadHandler();
        RegisterMainThreadHandler(kLogKey, &OnLog);
        logs().clear();
        gLiveProcesses = 0;
        std::lock_guard<std::mutex> hold(gThreadsMutex);
        gThreads.clear();
    }
    void TearDown() override
    {
        UnregisterMainThreadHandler(kLogKey);
        for (OBJECT* o : inputs_)
            delete o;
        EngineTest::TearDown();
    }
    static std::vector<std::string>& logs()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void OnLog(void*, const char*, void* data) { logs().push_back(static_cast<const char*>(data)); }

    PtrArray* inputList(const std::vector<OBJECT*>& items)
    {
        list_.clear();
        for (OBJECT* o : items) {
            inputs_.push_back(o);
            list_.add(o);
        }
        return &list_;
    }
    // A scheduler of one multithreaded step over the items.
    TASK_SCHEDULER* threaded(Action action, int threads, const std::vector<OBJECT*>& items, Record& record)
    {
        program_ = std::make_unique<FULL_OPTIMIZATION_METHOD>();
        program_->addStep(new StepMethod("Threaded", action))->setThreadCount(threads);
        return BuildMethodProcess(new HashTable, inputList(items), program_.get(), nullptr, &OnFinish, &record);
    }

    std::vector<OBJECT*> inputs_;
    PtrArray list_;
    std::unique_ptr<FULL_OPTIMIZATION_METHOD> program_;
};

// ---- The program's step list -----------------------------------------------------------------

TEST(ProgramSteps, StepsKeepTheirOrderAndFlagsAndTheCloneCopiesThem)
{
    FULL_OPTIMIZATION_METHOD program;
    auto* a = new StepMethod("A", PASS);
    auto* b = new StepMethod("B", PASS);
    auto* c = new StepMethod("C", PASS);
    EXPECT_EQ(program.addStep(nullptr), nullptr);
    METHOD_STEP_LINK* la = program.addStep(a);
    program.addStep(b);
    METHOD_STEP_LINK* lc = program.addStep(c);
    EXPECT_EQ(la->stepFlags, 1u);
    EXPECT_EQ(la->getType(), 2);
    lc->stepFlags = 0x100;  // disabled, no threads, another bit kept
    lc->setThreadCount(5);
    EXPECT_EQ(lc->stepFlags, 0x10Au);
    EXPECT_EQ(lc->threadCount(), 5);

    program.removeStep(b);
    EXPECT_EQ(program.stepCount(), 2);
    EXPECT_EQ(program.firstStep()->next, lc);
    EXPECT_EQ(lc->prev, la);
    delete b;  // removed: the caller's again

    std::unique_ptr<OPTIMIZATION_METHOD> copy(program.clone());
    auto* cloned = static_cast<FULL_OPTIMIZATION_METHOD*>(copy.get());
    ASSERT_EQ(cloned->stepCount(), 2);
    EXPECT_NE(cloned->firstStep()->method(), a);
    EXPECT_STREQ(cloned->firstStep()->method()->getName(), "A");
    EXPECT_EQ(cloned->firstStep()->next->stepFlags, 0x10Au);

    // A step deleted elsewhere counts as absent and is not cloned.
    delete a;
    EXPECT_EQ(program.firstStep()->method(), nullptr);
    std::unique_ptr<OPTIMIZATION_METHOD> again(program.clone());
    EXPECT_EQ(static_cast<FULL_OPTIMIZATION_METHOD*>(again.get())->stepCount(), 1);
}

// ---- Building ------------------------------------------------------------------------------

TEST_F(MethodTrees, TwoEnabledStepsGiveControllersInOrderAndOneQueuePerStep)
{
    FULL_OPTIMIZATION_METHOD program;
    program.setName("Two steps");
    program.addStep(new StepMethod("First", PASS));
    program.addStep(new StepMethod("Off", PASS))->stepFlags = 0;
    program.addStep(new StepMethod("Second", TIMES_TEN))->setThreadCount(3);
    Record record;
    auto* environment = new HashTable;
    TASK_SCHEDULER* scheduler =
        BuildMethodProcess(environment, inputList(MakeItems(2)), &program, nullptr, &OnFinish, &record);
    ASSERT_NE(scheduler, nullptr);
    EXPECT_STREQ(scheduler->getName(), "Two steps");
    ASSERT_EQ(scheduler->queueCount(), 3);

    auto* first = dynamic_cast<StepProcess*>(scheduler->queue(0)->first());
    auto* second = dynamic_cast<MultiThreadOptimizationProcess*>(scheduler->queue(1)->first());
    auto* collector = dynamic_cast<ResultCollector*>(scheduler->queue(2)->first());
    ASSERT_TRUE(first && second && collector);
    EXPECT_STREQ(first->getName(), "First");
    EXPECT_STREQ(second->getName(), "Second");
    EXPECT_EQ(second->threadCount(), 3);
    EXPECT_EQ(first->environment(), environment);
    EXPECT_EQ(collector->environment(), environment);

    PtrArray* controllers = collector->controllers();
    ASSERT_NE(controllers, nullptr);
    ASSERT_EQ(controllers->getCount(), 4);
    auto* c0 = static_cast<ProcessController*>(controllers->get(0));
    auto* c1 = static_cast<ProcessController*>(controllers->get(1));
    auto* c2 = static_cast<ProcessController*>(controllers->get(2));
    auto* end = static_cast<ProcessController*>(controllers->get(3));
    EXPECT_EQ(c0->parent(), c1);
    EXPECT_EQ(c1->parent(), c2);
    EXPECT_EQ(c2->parent(), end);
    EXPECT_EQ(first->controller(), c1);
    EXPECT_EQ(second->controller(), c2);
    EXPECT_EQ(collector->controller(), end);
    EXPECT_EQ(c1->status(), PROCESS_READY);
    EXPECT_TRUE(c1->flags() & ProcessController::INPUT_CLOSED);

    ASSERT_TRUE(StepToEnd(scheduler));
    delete scheduler;
    std::vector<int> got = record.finished;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{10, 11, 20, 21}));
    EXPECT_EQ(gLiveProcesses, 0);
}

TEST_F(MethodTrees, AllStepsDisabledGiveACollectorThatFinishesEmpty)
{
    FULL_OPTIMIZATION_METHOD program;
    program.addStep(new StepMethod("Off", PASS))->stepFlags = 0;
    Record record;
    TASK_SCHEDULER* scheduler = BuildMethodProcess(new HashTable, nullptr, &program, nullptr, &OnFinish, &record);
    ASSERT_NE(scheduler, nullptr);
    EXPECT_EQ(scheduler->queueCount(), 1);
    ASSERT_TRUE(StepToEnd(scheduler));
    delete scheduler;
    EXPECT_EQ(record.finishCalls, 1);
    EXPECT_TRUE(record.finished.empty());
    HashTable kept;
    EXPECT_EQ(BuildMethodProcess(&kept, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(MethodTrees, ThreadCountsChooseTheProcess)
{
    StepMethod method("M", PASS);
    EXPECT_EQ(MakeMultiThreadProcess(nullptr, 2), nullptr);
    for (int n = -1; n <= 7; ++n) {
        std::unique_ptr<ProcessNode> process(MakeMultiThreadProcess(&method, n));
        auto* threaded = dynamic_cast<MultiThreadOptimizationProcess*>(process.get());
        if (n <= 0) {
            EXPECT_NE(dynamic_cast<StepProcess*>(process.get()), nullptr) << n;
        } else {
            ASSERT_NE(threaded, nullptr) << n;
            EXPECT_EQ(threaded->threadCount(), n);
            EXPECT_NE(threaded->methodCopy(), &method);
            EXPECT_STREQ(threaded->methodCopy()->getName(), "M");
        }
    }
}

TEST_F(MethodTrees, StepsThatAreNotReadyFailTheBuildAndLeaveNothing)
{
    FULL_OPTIMIZATION_METHOD program;
    program.addStep(new StepMethod("Lazy one", PASS, false));
    program.addStep(new StepMethod("Good", PASS))->setThreadCount(2);
    program.addStep(new StepMethod("Lazy two", PASS, false));
    // A multithreaded step is always ready; its workers skip what is not.
    program.addStep(new StepMethod("Lazy threaded", PASS, false))->setThreadCount(1);
    const int markingsBefore = LiveMarkingCount();
    auto* marking = new MARKING;
    HashTable environment;
    environment.insert(reinterpret_cast<uintptr_t>("Key"), 7);
    ClearTerminal();
    EXPECT_EQ(BuildMethodProcess(&environment, inputList({new Item(1), marking}), &program, nullptr, &OnFinish,
                                 nullptr),
              nullptr);
    EXPECT_EQ(loop_test::TerminalTexts(),
              (std::vector<std::string>{"Method \"Lazy one\" is not initial", "Method \"Lazy two\" is not initial"}));
    EXPECT_EQ(gLiveProcesses, 0);
    EXPECT_EQ(LiveMarkingCount(), markingsBefore + 1) << "the marking's clone is gone";
    // The caller's table and objects are untouched.
    EXPECT_EQ(environment.getCount(), 1);
    EXPECT_EQ(environment.lookup(reinterpret_cast<uintptr_t>("Key")), 7u);
    EXPECT_EQ(IdOf(inputs_[0]), 1);
}

TEST_F(MethodTrees, ASingleMethodRunsOnACloneOfTheTable)
{
    HashTable environment;
    environment.insert(reinterpret_cast<uintptr_t>("Key"), 7);
    StepMethod method("Alone", TIMES_TEN);
    Record record;
    TASK_SCHEDULER* scheduler =
        BuildSingleMethodProcess(&environment, inputList(MakeItems(2)), &method, nullptr, &OnFinish, &record);
    ASSERT_NE(scheduler, nullptr);
    EXPECT_STREQ(scheduler->getName(), "---");
    ASSERT_EQ(scheduler->queueCount(), 2);
    auto* process = dynamic_cast<StepProcess*>(scheduler->queue(0)->first());
    auto* collector = dynamic_cast<ResultCollector*>(scheduler->queue(1)->first());
    ASSERT_TRUE(process && collector);
    EXPECT_STREQ(process->getName(), "Alone");
    EXPECT_NE(process->environment(), &environment);
    EXPECT_EQ(process->environment(), collector->environment());
    EXPECT_EQ(process->findObject("Key"), reinterpret_cast<void*>(7));
    ASSERT_EQ(collector->controllers()->getCount(), 3);
    EXPECT_EQ(process->controller(), collector->controllers()->get(1));
    ASSERT_TRUE(StepToEnd(scheduler));
    delete scheduler;
    EXPECT_EQ(record.finished, (std::vector<int>{10, 11, 20, 21}));
    EXPECT_EQ(environment.getCount(), 1);

    StepMethod lazy("Lazy", PASS, false);
    ClearTerminal();
    EXPECT_EQ(BuildSingleMethodProcess(&environment, nullptr, &lazy, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(loop_test::TerminalTexts(), (std::vector<std::string>{"Method \"Lazy\" is not initial"}));
    OPTIMIZATION_METHOD none;
    EXPECT_EQ(BuildSingleMethodProcess(&environment, nullptr, &none, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(BuildSingleMethodProcess(&environment, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(gLiveProcesses, 0);
}

TEST_F(MethodTrees, InputsAreReplacedByWorkingCopies)
{
    auto* storage = new DIAMOND_STORAGE;
    storage->price = 1234;
    storage->grade1 = 3;
    auto* figure = new DIAMOND_ENTRY;
    figure->price = 55;
    figure->grade2 = 4;
    auto* layer = new OBJECT_LAYER(figure);
    PLANE top;
    top.normal = DEVORU(0, 0, 1);
    top.d = -0.25;
    layer->setPlane1(top);
    auto* marking = new MARKING;
    auto* plain = new Item(9);
    const std::vector<OBJECT*> originals{storage, layer, figure, marking, plain, nullptr};
    std::vector<OBJECT*> copies;
    PtrArray list;
    for (OBJECT* o : originals)
        list.add(o);
    const int n = ConvertProcessInputs(
        &list, [](OBJECT* copy, void* data) { static_cast<std::vector<OBJECT*>*>(data)->push_back(copy); },
        &copies);
    ASSERT_EQ(n, 6);
    ASSERT_EQ(copies.size(), 6u);
    for (size_t i = 0; i + 1 < copies.size(); ++i)
        EXPECT_NE(copies[i], originals[i]) << i;

    ASSERT_EQ(copies[0]->getType(), DIAMOND_STORAGE_TYPE);
    EXPECT_EQ(static_cast<DIAMOND_STORAGE*>(copies[0])->price, 1234);
    EXPECT_EQ(static_cast<DIAMOND_STORAGE*>(copies[0])->grade1, 3);
    ASSERT_EQ(copies[1]->getType(), OBJECT_LAYER_TYPE);
    EXPECT_EQ(FindOwnerFigure(copies[1]), figure);
    EXPECT_DOUBLE_EQ(static_cast<OBJECT_LAYER*>(copies[1])->plane1.d, -0.25);
    ASSERT_EQ(copies[2]->getType(), DIAMOND_STORAGE_TYPE);
    EXPECT_EQ(static_cast<DIAMOND_STORAGE*>(copies[2])->price, 55);
    EXPECT_EQ(static_cast<DIAMOND_STORAGE*>(copies[2])->grade2, 4);
    EXPECT_TRUE(IsMarking(copies[3]));
    ASSERT_EQ(copies[4]->getType(), 1);
    EXPECT_EQ(static_cast<OBJECT_REF*>(copies[4])->get(), plain);
    ASSERT_EQ(copies[5]->getType(), 1);
    EXPECT_EQ(static_cast<OBJECT_REF*>(copies[5])->get(), nullptr);

    // The originals are as they were.
    EXPECT_EQ(storage->price, 1234);
    EXPECT_DOUBLE_EQ(layer->plane1.d, -0.25);
    EXPECT_EQ(ConvertProcessInputs(nullptr, nullptr, nullptr), 0);
    for (OBJECT* o : copies)
        delete o;
    for (OBJECT* o : {static_cast<OBJECT*>(storage), static_cast<OBJECT*>(layer), static_cast<OBJECT*>(marking),
                      static_cast<OBJECT*>(plain), static_cast<OBJECT*>(figure)})
        delete o;
}

TEST_F(MethodTrees, AReferenceInputStandsForItsTarget)
{
    Item target(3);
    OBJECT_REF outer(&target);
    std::unique_ptr<OBJECT> item(MakeOptimiserItem(&outer));
    ASSERT_EQ(item->getType(), 1);
    EXPECT_EQ(static_cast<OBJECT_REF*>(item.get())->get(), &target) << "not a reference to the reference";
    EXPECT_EQ(outer.get(), &target);
}

// ---- The multithreaded step ------------------------------------------------------------------

TEST_F(MethodTrees, FourWorkersPostExactlyTheUnionOfTheResults)
{
    Record record;
    TASK_SCHEDULER* scheduler = threaded(TIMES_TEN, 4, MakeItems(100), record);
    ASSERT_NE(scheduler, nullptr);
    ASSERT_TRUE(StepToEnd(scheduler));
    delete scheduler;
    std::vector<int> expected;
    for (int i = 1; i <= 100; ++i) {
        expected.push_back(10 * i);
        expected.push_back(10 * i + 1);
    }
    std::vector<int> got = record.finished;
    // The two results of one object stay in posting order.
    std::map<int, size_t> at;
    for (size_t k = 0; k < got.size(); ++k)
        at[got[k]] = k;
    for (int i = 1; i <= 100; ++i)
        EXPECT_LT(at[10 * i], at[10 * i + 1]) << i;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    std::lock_guard<std::mutex> hold(gThreadsMutex);
    EXPECT_EQ(gThreads.count(std::this_thread::get_id()), 0u) << "the objects ran on the workers";
    EXPECT_EQ(gLiveProcesses, 0);
}

TEST_F(MethodTrees, OneWorkerKeepsTheArrivalOrder)
{
    Record record;
    TASK_SCHEDULER* scheduler = threaded(PASS, 1, MakeItems(30), record);
    ASSERT_TRUE(StepToEnd(scheduler));
    delete scheduler;
    std::vector<int> expected;
    for (int i = 1; i <= 30; ++i)
        expected.push_back(i);
    EXPECT_EQ(record.finished, expected);
}

TEST_F(MethodTrees, AnInputClosedBeforeAnyObjectEndsWithoutOutput)
{
    StepMethod method("Empty", TIMES_TEN);
    MultiThreadOptimizationProcess process(method, 3);
    ProcessController input, output;
    input.setParent(&output);
    ProcessController next;
    output.setParent(&next);
    process.setController(&output);
    input.closeOutput();
    ASSERT_TRUE(StepToEnd(&process));
    EXPECT_EQ(output.postedCount(), 0);
    EXPECT_TRUE(output.flags() & ProcessController::OUTPUT_CLOSED);
    EXPECT_EQ(next.status(), PROCESS_FINISHED);
}

TEST_F(MethodTrees, AThrowingProcessIsReportedAndTheWorkerGoesOn)
{
    ClearTerminal();
    ReportException(_ErrorState(ERROR_OPERATOR_FREE));
    std::vector<std::string> report = loop_test::TerminalTexts();
    ASSERT_FALSE(report.empty());

    for (Action action : {THROW_ENGINE, THROW_OTHER}) {
        ClearTerminal();
        Record record;
        TASK_SCHEDULER* scheduler = threaded(action, 1, MakeItems(4), record);
        ASSERT_TRUE(StepToEnd(scheduler));
        delete scheduler;
        DrainTerminalQueue();
        // Every object ran; what a failing process posted before it threw
        // is kept.
        EXPECT_EQ(record.finished, (std::vector<int>{10, 20, 30, 40})) << action;
        std::vector<std::string> expected;
        for (int failing = 0; failing < 2; ++failing) {
            if (action == THROW_ENGINE) {
                expected.insert(expected.end(), report.begin(), report.end());
                expected.push_back("Error in Multithread optimization process: 'Threaded'.");
            } else {
                expected.push_back("Unexpected exception in Multithread optimization process: 'Threaded'.");
            }
        }
        EXPECT_EQ(loop_test::TerminalTexts(), expected) << action;
        for (const loop_test::Line& line : loop_test::TerminalLines())
            if (line.text.find("Multithread") != std::string::npos) {
                EXPECT_EQ(line.colour, TERMINAL_COLOUR_ERROR);
            }
    }
}

TEST_F(MethodTrees, SteppedFromTheLoopNoStepWaitsForTheWorkers)
{
    // Each object works 300 ms and waits for a call on the main thread: a
    // step that waited for one object's work would take all of it.
    Record record;
    gSlowWorkMs = 300;
    const OnScopeExit restore([] { gSlowWorkMs = 30; });
    TASK_SCHEDULER* scheduler = threaded(SLOW_LOG, 4, MakeItems(12), record);
    double longest = 0;
    ASSERT_TRUE(StepToEnd(scheduler, &longest));
    delete scheduler;
    EXPECT_LT(longest, 150.0);
    EXPECT_EQ(record.finished.size(), 12u);
    EXPECT_EQ(logs().size(), 12u);
}

TEST_F(MethodTrees, StopDropsTheQueueAndEndsTheStepWithWhatWasProduced)
{
    Record record;
    TASK_SCHEDULER* scheduler = threaded(SLOW_LOG, 2, MakeItems(40), record);
    // Run until the first results have come, then stop.
    auto* process = dynamic_cast<MultiThreadOptimizationProcess*>(scheduler->queue(0)->first());
    ASSERT_NE(process, nullptr);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (logs().size() < 2 && std::chrono::steady_clock::now() < limit) {
        scheduler->step();
        RunMarshalledCall();
    }
    scheduler->notify();
    ASSERT_TRUE(StepToEnd(scheduler));
    delete scheduler;
    EXPECT_GE(record.finished.size(), 2u);
    EXPECT_LT(record.finished.size(), 40u) << "the queued objects were dropped";
    EXPECT_EQ(record.finished.size(), logs().size()) << "every object taken was finished";
    EXPECT_EQ(gLiveProcesses, 0);
}

TEST_F(MethodTrees, AStepDeletedWhileItsWorkersRunWaitsForThem)
{
    StepMethod method("Slow", SLOW_LOG);
    auto* process = new MultiThreadOptimizationProcess(method, 3);
    ProcessController input, output;
    input.setParent(&output);
    process->setController(&output);
    std::vector<OBJECT*> items = MakeItems(20);
    for (OBJECT* o : items)
        input.post(o);
    input.closeOutput();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (logs().empty() && std::chrono::steady_clock::now() < limit) {
        process->step();
        RunMarshalledCall();
    }
    delete process;
    EXPECT_EQ(gLiveProcesses, 0) << "no worker process is left";
    EXPECT_LT(logs().size(), 20u);
    for (OBJECT* o : items)
        delete o;
}

}  // namespace method_process_test
