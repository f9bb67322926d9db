/*
 * Turns a program or a single method into a scheduler of chained processes ending in a collector.
 * The inputs are copied into a first controller, which is then closed; each process gets a
 * controller of its own, set as parent of the one before, and the collector takes the last. Two
 * enabled steps thus give four controllers: inputs, step 1, step 2, results. All of them are also
 * kept in one array that is handed to the collector. A step that is not ready stops the whole
 * build, and the caller gets null.
 */
#include "Marking/programs/MethodProcess.h"

#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/solution/Marking.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "mainlib/Object.h"
#include "document/OptimizationMethod.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/HashTable.h"
#include "optimise/MultiThreadProcess.h"
#include "Marking/programs/ResultMonitor.h"
#include "Marking/programs/MonitorCollectorNode.h"
#include "Marking/programs/StatTimers.h"
#include "mainlib/Timers.h"
#include "ui/toolkit/TaskScheduler.h"

#include <memory>

namespace {

void PostToController(OBJECT* copy, void* controller)
{
    static_cast<ProcessController*>(controller)->post(copy);
}

void PrintNotInitial(OPTIMIZATION_METHOD* method)
{
    const char* name = method->getName();
    GetPrintFunction()("Method \"%s\" is not initial\n", name ? name : "");
}

// A tree's controllers and the objects they hold, freed as a run is: a
// collector that never ran frees them when deleted.
void FreeControllers(PtrArray* controllers)
{
    ResultCollector collector;
    collector.setControllers(controllers);
}

}  // namespace

OBJECT* MakeOptimiserItem(OBJECT* object)
{
    // Storages, layers and markings are copied, and a diamond figure becomes a new storage, so the
    // run has working objects apart from the document's own. Each branch returns a new object that
    // the receiver has to take over.
    if (object && object->getType() == DIAMOND_STORAGE_TYPE) {
        auto* copy = new DIAMOND_STORAGE;
        static_cast<DIAMOND_STORAGE*>(object)->copyTo(*copy);
        return copy;
    }
    if (object && object->getType() == OBJECT_LAYER_TYPE)
        return static_cast<OBJECT_LAYER*>(object)->cloneForOwner(FindOwnerFigure(object));
    if (object && object->getType() == DIAMOND_ENTRY_TYPE) {
        auto* copy = new DIAMOND_STORAGE;
        copy->assignFromFigure(*static_cast<DIAMOND_ENTRY*>(object));
        return copy;
    }
    if (IsMarking(object))
        return static_cast<MARKING*>(object)->clone();
    // A reference input stands for its target.
    if (object && object->getType() == 1)
        return new OBJECT_REF(static_cast<OBJECT_REF*>(object)->get());
    // Other objects, such as a figure that is no diamond, are passed by reference and not copied.
    // A null input still gives a reference object, so the result is never null.
    return new OBJECT_REF(object);
}

int ConvertProcessInputs(const PtrArray* inputs, PROCESS_INPUT_SINK sink, void* data)
{
    if (!inputs)
        return 0;
    const int n = inputs->getCount();
    for (int i = 0; i < n; ++i) {
        OBJECT* copy = MakeOptimiserItem(static_cast<OBJECT*>(inputs->get(i)));
        if (sink)
            sink(copy, data);
    }
    return n;
}

bool AttachMethodSteps(METHOD_STEP_LINK* first, HashTable* environment, ProcessController** previous,
                       PtrArray* controllers, TASK_SCHEDULER* scheduler)
{
    bool failed = false;
    for (METHOD_STEP_LINK* link = first; link; link = link->next) {
        // A step passed over here or below gets no controller, and previous stays where it was, so
        // the next step joins directly to the one before it.
        if (!link->enabled())
            continue;
        OPTIMIZATION_METHOD* method = link->method();
        if (!method)
            continue;
        std::unique_ptr<ProcessNode> process(MakeMultiThreadProcess(method, link->threadCount()));
        if (!process)
            continue;
        // The environment has to be set before isReady(), which looks up there what the process
        // needs, for instance "Model2" in the diamond methods.
        process->setEnvironment(environment);
        process->setName(method->getName());
        if (!process->isReady()) {
            PrintNotInitial(method);
            // The loop goes on after a failure, so that one attempt prints every step that is not
            // ready. The unique_ptr deletes the rejected process.
            failed = true;
            continue;
        }
        // The controller goes into the array at once, so FreeControllers reaches it if a later
        // step fails. It then becomes the parent of the previous controller and the link for the
        // next step.
        auto* controller = new ProcessController;
        controllers->add(controller);
        process->setController(controller);
        (*previous)->setParent(controller);
        *previous = controller;
        scheduler->addQueue(process.release(), nullptr, nullptr);
    }
    return failed;
}

namespace {

// The scheduler, the first controller with the working copies (closed)
// and the chained steps; false, with nothing left, for no program or when
// a step was not ready.
bool StartProgramTree(HashTable* environment, const PtrArray* inputs, FULL_OPTIMIZATION_METHOD* program,
                      TASK_SCHEDULER*& scheduler, PtrArray*& controllers, ProcessController*& previous)
{
    // Tested before anything is allocated, so this exit has nothing to free.
    if (!program)
        return false;
    scheduler = new TASK_SCHEDULER;
    auto* first = new ProcessController;
    controllers = new PtrArray;
    controllers->add(first);
    ConvertProcessInputs(inputs, &PostToController, first);
    // No input follows the copies. The close tells the first step that its supply ends, so it does
    // not wait for more.
    first->closeOutput();

    previous = first;
    if (AttachMethodSteps(program->firstStep(), environment, &previous, controllers, scheduler)) {
        // The processes go with their queues before the controllers they
        // were given.
        delete scheduler;
        FreeControllers(controllers);
        scheduler = nullptr;
        controllers = nullptr;
        return false;
    }
    return true;
}

}  // namespace

TASK_SCHEDULER* BuildMethodProcess(HashTable* environment, const PtrArray* inputs, FULL_OPTIMIZATION_METHOD* program,
                                   PROCESS_RESULTS onItem, PROCESS_RESULTS onFinish, void* userData)
{
    // Timed under "Создание процессов" (the build may nest).
    struct BuildWatch {
        STOPWATCH watch;
        BuildWatch() { watch.start(StatTimer(STAT_TIMER_BUILD), 2); }
        ~BuildWatch() { watch.stop(); }
    } buildWatch;
    TASK_SCHEDULER* scheduler = nullptr;
    PtrArray* controllers = nullptr;
    ProcessController* previous = nullptr;
    // On null the environment still belongs to the caller; it passes to the collector only in a
    // finished tree, through setOwnedEnvironment below.
    if (!StartProgramTree(environment, inputs, program, scheduler, controllers, previous))
        return nullptr;

    auto* last = new ProcessController;
    // With no enabled step, previous is still the first controller, and the input copies go
    // straight to the collector.
    previous->setParent(last);
    controllers->add(last);
    auto* collector = new ResultCollector;
    collector->setCallbacks(onItem, onFinish, nullptr, userData);
    collector->setController(last);
    collector->setControllers(controllers);
    collector->setOwnedEnvironment(environment);
    collector->setLastController(last);
    scheduler->addQueue(collector, nullptr, nullptr);
    scheduler->setName(program->getName());
    return scheduler;
}

TASK_SCHEDULER* RunProgram(HashTable* environment, const PtrArray* inputs, FULL_OPTIMIZATION_METHOD* program,
                           RESULT_MONITOR_CALLBACK callback, OBJECT* resultData)
{
    TASK_SCHEDULER* scheduler = nullptr;
    PtrArray* controllers = nullptr;
    ProcessController* previous = nullptr;
    if (!StartProgramTree(environment, inputs, program, scheduler, controllers, previous))
        return nullptr;

    auto* last = new ProcessController;
    // The last controller is added before the monitor opens, so the array the monitor receives
    // already holds the whole chain.
    controllers->add(last);
    auto* collector = new MonitorCollectorNode;
    RESULT_MONITOR_ENTRY* entry = OpenResultMonitor(controllers, resultData);
    collector->setEntry(entry);
    entry->setProcessControl(scheduler);
    entry->setCallback(callback, resultData);
    collector->setController(last);
    collector->setControllers(controllers);
    collector->setOwnedEnvironment(environment);
    previous->setParent(last);
    scheduler->addQueue(collector, nullptr, nullptr);
    scheduler->setName(program->getName());
    return scheduler;
}

TASK_SCHEDULER* BuildSingleMethodProcess(HashTable* environment, const PtrArray* inputs, OPTIMIZATION_METHOD* method,
                                         PROCESS_RESULTS onItem, PROCESS_RESULTS onFinish, void* userData)
{
    if (!method)
        return nullptr;
    // The process comes straight from the method, without the thread count that a program's step
    // link would add.
    std::unique_ptr<ProcessNode> process(method->makeProcess());
    if (!process)
        return nullptr;
    // Unlike the program builders, this one works on a clone, or on an empty table for null, so
    // the caller keeps its environment whatever the outcome. The clone goes to the collector at
    // the end.
    std::unique_ptr<HashTable> own(environment ? environment->clone() : new HashTable);
    process->setEnvironment(own.get());
    if (!process->isReady()) {
        PrintNotInitial(method);
        return nullptr;
    }

    auto* scheduler = new TASK_SCHEDULER;
    auto* in = new ProcessController;
    auto* middle = new ProcessController;
    auto* out = new ProcessController;
    auto* controllers = new PtrArray;
    controllers->add(in);
    controllers->add(middle);
    controllers->add(out);
    // The same chain as for a program with one step: in holds the copies, middle belongs to the
    // process and out to the collector.
    in->setParent(middle);
    middle->setParent(out);
    ConvertProcessInputs(inputs, &PostToController, in);
    in->closeOutput();
    process->setController(middle);
    process->setName(method->getName());
    scheduler->addQueue(process.release(), nullptr, nullptr);

    auto* collector = new ResultCollector;
    collector->setCallbacks(onItem, onFinish, nullptr, userData);
    collector->setController(out);
    collector->setControllers(controllers);
    collector->setOwnedEnvironment(own.release());
    collector->setLastController(out);
    scheduler->addQueue(collector, nullptr, nullptr);
    scheduler->setName("---");
    return scheduler;
}

namespace {

// The scheduler of a layered run and where its results go.
class LAYER_PROGRAM_TASK final : public TASK {
public:
    LAYER_PROGRAM_TASK(LAYER_PROGRAM_RESULTS callback, OBJECT* holder) : callback_(callback), holder_(holder) {}
    ~LAYER_PROGRAM_TASK() override { delete scheduler_; }
    // Without a scheduler the task answers 1, as there is nothing to run.
    int step() override { return scheduler_ ? scheduler_->step() : 1; }
    void notify() override
    {
        if (scheduler_)
            scheduler_->notify();
    }
    const char* name() override { return "Layer program"; }
    static void finished(HashTable*, PtrArray* results, void* data)
    {
        auto* task = static_cast<LAYER_PROGRAM_TASK*>(data);
        // The holder is passed on as it was given; without a callback or without results nothing
        // is reported.
        if (task->callback_ && results)
            task->callback_(results, task->holder_);
    }
    TASK_SCHEDULER* scheduler_ = nullptr;

private:
    LAYER_PROGRAM_RESULTS callback_;
    OBJECT* holder_;
};

}  // namespace

TASK* BuildLayerProgramProcess(HashTable* environment, const PtrArray* inputs, FULL_OPTIMIZATION_METHOD* program,
                               LAYER_PROGRAM_RESULTS callback, OBJECT* holder)
{
    // The task is made first because its address is the user data of the finish callback. It owns
    // the scheduler, so that address stays valid while the scheduler lives. If the build fails,
    // the task is deleted here and the caller gets null.
    auto task = std::make_unique<LAYER_PROGRAM_TASK>(callback, holder);
    task->scheduler_ =
        BuildMethodProcess(environment, inputs, program, nullptr, &LAYER_PROGRAM_TASK::finished, task.get());
    return task->scheduler_ ? task.release() : nullptr;
}
