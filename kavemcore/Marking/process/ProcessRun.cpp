/*
 * Runs the checked steps of a marking panel on a worker thread and brings the results back to the
 * panel. RunProcessPanel, on the main thread, gathers inputs, steps and a context table, builds
 * one process from them and hands it to MainMarkingTaskBody, which steps it to its end. The result
 * callbacks and ResetRunState go through RunOnMainThread for whatever touches the panel. RUN_OWNER
 * carries the run's data through all of this and is freed by the worker after the process; stop
 * and pause reach the worker through the flags of RUN_CONTROL. A marking process runner enters by
 * the same RunProcessPanel with a request of its own.
 */
#include "Marking/process/ProcessRun.h"
#include "Marking/placement/ParametricDiamond.h"
#include "Marking/process/ScanSettings.h"
#include "Marking/process/RunMessages.h"

#include "C/Thread/Thread.h"
#include "Device/StationOutputs.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/solution/Marking.h"
#include "Marking/solution/MarkingHost.h"
#include "Marking/programs/MethodProcess.h"
#include "Marking/programs/OptimizeMethod.h"
#include "Marking/process/ProcessValues.h"
#include "Marking/process/SyncWarning.h"
#include "mainlib/NamedGroup.h"
#include "Marking/process/RunContext.h"
#include "Marking/process/AlgorithmProgress.h"
#include "Marking/process/ProcessObserver.h"
#include "Marking/process/MarkingProcess.h"
#include "mainlib/TerminalOutput.h"
#include "Marking/process/ProcessStatistics.h"
#include "Marking/programs/StepMethods.h"
#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "document/CurrentProject.h"
#include "document/DeleteObjects.h"
#include "document/Figures.h"
#include "document/ObjectNames.h"
#include "glue_vc/Clock.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/Console.h"
#include "mainlib/EngineError.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"
#include "mainlib/Timers.h"
#include "report/Sounds.h"
#include "scan/CallbackMethod.h"
#include "scan/ModelMethod.h"
#include "document/PropertySet.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/TaskScheduler.h"

#include <chrono>
#include <memory>
#include <thread>

#include <sys/eventfd.h>
#include <unistd.h>

// The position of a name is its bit number in ProcessStepMask, so the order must agree with the
// RUN_STEP constants. The null at the end stops the loop there.
const char* const STEP_BOX_NAMES[15] = {
    "useProcessPCM", "useProcessModel", "useProcessOptimize", "usePhotoLoad",   "usePhotoSave",
    "motorAutoProgram", "useCurrentPhoto", "useContourUst",  "useResults",      "setAllLinks",
    "setAutoCheck",  "useProcessLine",  "useLargeModel",      "useConvexMethods", nullptr,
};

namespace {

constexpr int kProcessRunHolderKind = 100;
constexpr int kProcessRunZoomPump = 140;
constexpr int kProcessRunCounter = 156;

// Raised before a worker starts and lowered when it has freed its data.
std::atomic<int> gProcessRunWorkers{0};

// What the worker holds: the process, its own reference to the panel (read
// on the main thread only), the owner and the shared flags.
struct PROCESS_RUN_TASK {
    std::unique_ptr<TASK> process;
    std::unique_ptr<OBJECT_REF> panel;
    RUN_OWNER* owner = nullptr;  // freed by the worker at its end (ProcessRunFreeOwner)
    // Shared with the panel's run fields, so the flags stay readable for the worker after the
    // panel and its fields are gone.
    std::shared_ptr<RUN_CONTROL> control;
};

WIDGET* ProcessRunWidget(MARKING_HOST* panel, const char* name)
{
    return static_cast<WIDGET*>(panel->hostPanel()->findControl(name));
}

int ProcessRunIntValue(MARKING_HOST* panel, int id, int fallback)
{
    int v = fallback;
    // The fallback is set again on failure, so that the result does not depend on what a failed
    // read left in the variable.
    if (panel->processValues()->getValue(id, PROPERTY_INT, &v) != 0)
        v = fallback;
    return v;
}

int ProcessRunZoomValue(int id)
{
    return ZoomSystemInt(id);
}

bool ProcessRunSolutionsNumbered()
{
    const auto* word = static_cast<const int32_t*>(RegistryValue("__Binary2"));
    // With no stored word the solutions get no number here.
    return word && (*word & 4);
}

MARKING_HOST* ProcessRunPanelOf(OBJECT_REF* ref)
{
    OBJECT* p = ref ? ref->get() : nullptr;
    return MarkingHostOf(p);
}

// The marked contour rows from the one of value 56 (0), every value 57th
// (1), at most value 58 (-1: all); true when one taken is no contour.
bool CollectSelectedContours(PtrArray& out, MARKING_HOST* panel)
{
    // With six rows, first 1, stride 2 and limit 2, rows 1 and 3 are taken; row 5 matches the
    // stride but meets the limit. A negative first takes nothing, since no index equals it.
    const int first = ProcessRunIntValue(panel, 56, 0);
    const int stride = ProcessRunIntValue(panel, 57, 1);
    const int limit = ProcessRunIntValue(panel, 58, -1);
    std::vector<OBJECT*> rows;
    panel->markedContourRows(rows);
    bool nonContour = false;
    int wanted = first;
    int taken = 0;
    for (int index = 0; index < static_cast<int>(rows.size()); ++index) {
        if (index != wanted || (limit >= 0 && taken >= limit))
            continue;
        // A stride below 1 counts as 1; otherwise the wanted index would stand still or move
        // backwards.
        wanted += stride > 0 ? stride : 1;
        ++taken;
        out.add(rows[static_cast<size_t>(index)]);
        if (!IsContour(rows[static_cast<size_t>(index)]))
            nonContour = true;
    }
    return nonContour;
}

// The model step: the models it makes become the panel's model fields
// (when the panel is still open).
MODEL_METHOD* MakeModelStep(MARKING_HOST* panel, bool nonContour)
{
    auto* step = new MODEL_METHOD;
    FillModelBuildSettings(step->settings, panel, nonContour);
    if (ProcessRunIntValue(panel, 97, 0) != 0 && ProcessRunIntValue(panel, 96, 0) == 0)
        step->settings.flags |= 0x80000;
    // The step holds a reference instead of the panel itself, because the models arrive later,
    // when the panel may be closed; the delivery then does nothing.
    auto ref = std::make_shared<OBJECT_REF>(panel->hostPanel());
    step->delivery = [ref](FIGURE_ENTRY* simple, FIGURE_ENTRY*, FIGURE_ENTRY* complex) {
        MARKING_HOST* host = ProcessRunPanelOf(ref.get());
        if (!host)
            return;
        // A model that was not made leaves its field as it was. The complex one fills two fields.
        if (simple)
            host->chooseFieldObject("simpleObject", simple);
        if (complex) {
            host->chooseFieldObject("modelObject", complex);
            host->chooseFieldObject("model3Object", complex);
        }
    };
    return step;
}

void ProcessRunReleaseProgress(RUN_DATA* data)
{
    // The pointer is cleared after the release, so that the second call at the end of a run finds
    // nothing to release.
    if (data && data->progress) {
        data->progress->Release();
        data->progress = nullptr;
    }
}

void ProcessRunFreeOwner(RUN_OWNER* owner)
{
    if (!owner)
        return;
    // By now the process must be gone, because its callbacks use the owner. The worker calls this
    // at its end, and RunProcessPanel calls it when no process could be built.
    ProcessRunReleaseProgress(owner->data.get());
    delete owner;
    ClearFitCache();
}

// ---- Results and completion -------------------------------------------------------------------

struct PROCESS_RUN_RESULTS {
    RUN_OWNER* owner;
    PtrArray* results;
};

void AddRunResultsToPanel(void* argument)
{
    auto* r = static_cast<PROCESS_RUN_RESULTS*>(argument);
    RUN_OWNER* owner = r->owner;
    MARKING_HOST* panel = ProcessRunPanelOf(owner->panel.get());
    // The list is handed over again as it grows, and resultsTaken remembers how far it was read.
    // If the first call brings 3 results and the next one 5, the second call adds only those at
    // positions 3 and 4.
    const int n = r->results ? r->results->getCount() : 0;
    if (!panel) {
        // With the panel closed, the results are counted as taken and dropped.
        owner->resultsTaken = n;
        return;
    }
    bool added = false;
    // An object that is no marking is passed over but still counts as taken, so it is not looked
    // at again.
    for (; owner->resultsTaken < n; ++owner->resultsTaken) {
        auto* object = static_cast<OBJECT*>(r->results->get(owner->resultsTaken));
        if (!IsMarking(object))
            continue;
        // The run frees its result list: the panel takes a clone.
        MARKING* marking = static_cast<MARKING*>(object)->clone();
        int counter = -1;
        if (ProcessRunSolutionsNumbered() &&
            panel->processValues()->getValue(kProcessRunCounter, PROPERTY_INT, &counter) == 0 && counter >= 0) {
            // The raised counter is stored for the next solution: a counter of 7 makes this one 8
            // and leaves 8 behind. A missing or negative counter leaves the clone's number alone.
            const int next = counter + 1;
            panel->processValues()->setValue(kProcessRunCounter, PROPERTY_INT, &next);
            marking->setNumber(next);
            marking->updateName();
        }
        if (!owner->data->programName.empty())
            marking->setAlgorithmName(owner->data->programName.c_str());
        owner->data->newResults.push_back(marking);
        panel->addSolutionRow(marking, true);
        added = true;
    }
    // The list is recoloured, renamed and refreshed once for the whole batch.
    if (added) {
        panel->colourSolutionRows();
        panel->renameSolutions();
        panel->refreshSolutionList(true);
    }
}

void OnRunResults(HashTable*, PtrArray* results, void* owner)
{
    // This struct lives on the worker's stack, so RunOnMainThread must not return before the call
    // is done.
    PROCESS_RUN_RESULTS r{static_cast<RUN_OWNER*>(owner), results};
    RunOnMainThread(&AddRunResultsToPanel, &r);
}

// Main thread: the run's objects go, then the holder.
void FinishRunOnPanel(void* argument)
{
    auto* owner = static_cast<RUN_OWNER*>(argument);
    // Comes first, while the owner still has its data and the held objects.
    KeepLastRunLists(owner);
    ProcessRunReleaseProgress(owner->data.get());
    if (owner->holder) {
        DeleteObject(owner->holder.get());
        owner->holder.reset();
    }
    owner->panel.reset();
}

void OnRunComplete(HashTable*, PtrArray* results, void* argument)
{
    auto* owner = static_cast<RUN_OWNER*>(argument);
    // Takes the results that were not reported before; those already taken are skipped through
    // resultsTaken.
    OnRunResults(nullptr, results, owner);
    SendMainThreadMessage(owner, "Process complete");
    // After the last message, so that "Process complete" still finds its handler.
    UnregisterMainThreadHandler(owner);
    StatProcessFinished();
    RunOnMainThread(&FinishRunOnPanel, owner);
    // Set last: if something above throws, ResetRunState sees the flag unset and does the
    // finishing itself.
    owner->completed = true;
}

// Main thread, at the worker's end.
void ResetRunState(void* argument)
{
    auto* task = static_cast<PROCESS_RUN_TASK*>(argument);
    MARKING_HOST* panel = ProcessRunPanelOf(task->panel.get());
    // Dropped here because the reference is for the main thread; deleting the task later, on the
    // worker, then has nothing left to release.
    task->panel.reset();
    // Reached with the flag unset when the process ended through an exception or without its
    // completion callback.
    if (!task->owner->completed) {
        UnregisterMainThreadHandler(task->owner);
        FinishRunOnPanel(task->owner);
    }
    if (!panel)
        return;
    MARKING_PANEL_RUN* run = PanelRun(panel);
    if (RUN_OBSERVER* observer = run->observer) {
        // Cleared before the call, so that an observer installed from within runCode is not wiped
        // out afterwards.
        run->observer = nullptr;
        observer->runCode(4, 0);
    }
    // The fields are emptied before SetProcessRunState, which runs the pending command lines; a
    // line that starts another run would otherwise be refused because ProcessRunning still says
    // yes.
    run->process = nullptr;
    run->owner = nullptr;
    run->control.reset();
    SetProcessRunState(panel, false);
}

// The scan step's process: it takes the inputs and posts nothing.
ProcessNode* ProcessRunScanStep(PROPERTY_SET* parameters, intptr_t)
{
    return new CallbackProcess(nullptr, nullptr, parameters);
}

// The scan through the station's scan callback in place of the photo
// step. The contour station and the motor positions are not there yet:
// "Station", "Bottom" and "Angle" are 0, and no callback is given.
CALLBACK_METHOD* MakeScanCallbackStep(MARKING_HOST* panel, const PhotoParameters& parameters)
{
    auto* set = new PROPERTY_SET;
    set->addInt(1, "Station", 0);
    set->addInt(2, "NLevels", ProcessRunIntValue(panel, 81, 10));
    set->addInt(3, "Top", parameters.frameTop);
    set->addInt(4, "Bottom", 0);
    set->addInt(5, "Resolution", 0);
    double epsilon = 0.05;
    // A failed read falls back to 0.05, whatever it left in the variable.
    if (panel->processValues()->getValue(82, PROPERTY_DOUBLE, &epsilon) != 0)
        epsilon = 0.05;
    set->addDouble(6, "Epsilon", 3, epsilon);
    set->addDouble(7, "Angle", 3, 0.0);
    auto* step = new CALLBACK_METHOD;
    step->setCallback(&ProcessRunScanStep, 0);
    // A reference of our own keeps the set alive until the step has taken it; the release below
    // gives that reference up.
    set->addRef();
    step->setParameters(set);
    set->release();
    return step;
}

int MainMarkingTaskBody(void* argument)
{
    auto* task = static_cast<PROCESS_RUN_TASK*>(argument);
    bool stopSent = false;
    try {
        while (!task->process->step()) {
            // A stop does not break the loop. The process is notified once and then stepped on
            // until it reports its end, so that it can close down in order.
            if (!stopSent && task->control->stop.load()) {
                stopSent = true;
                task->process->notify();
            }
            // The pause takes effect between two steps and checks its flags every 5 milliseconds.
            // A stop ends the pause as well; a paused run could not finish otherwise.
            while (task->control->paused.load() && !task->control->stop.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    } catch (const _ErrorState& error) {
        // An exception must not leave the thread function. It is reported here, and the clean-up
        // below runs as after a normal end.
        ReportException(error);
        GetPrintFunction()("Error: file %s line %i\n", "Marking\\PROCESS", 4856);
    } catch (...) {
        GetPrintFunction()("Unexpected exception in optimization process\n");
    }
    try {
        // The process goes before the reset, while the owner it was built with still exists.
        task->process.reset();
        RunOnMainThread(&ResetRunState, task);
    } catch (...) {
        GetPrintFunction()("Error in exiting process.\n");
    }
    // After the process and the reset on the main thread, both of which use the owner.
    ProcessRunFreeOwner(task->owner);
    delete task;
    // Lowered before the descriptor is written, so that a waiter woken by it no longer counts this
    // worker.
    --gProcessRunWorkers;
    if (const int ended = ProcessRunEndDescriptor(); ended >= 0) {
        // An event descriptor takes exactly eight bytes and adds them to its counter. The outcome
        // of the write is ignored.
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(ended, &one, sizeof one);
    }
    return 0;
}

}  // namespace

MARKING_PANEL_RUN* PanelRun(MARKING_HOST* panel)
{
    // Callers use this result untested. The queries about a run pass false instead and allow for
    // null.
    return panel->runFields(true);
}

void FreePanelRun(MARKING_PANEL_RUN* run)
{
    if (!run)
        return;
    // Nobody waits for the worker here. It keeps its own share of the flags, sees the stop after
    // its current step and finds the panel gone at its end.
    if (run->control)
        run->control->stop.store(true);
    delete run;
}

uint32_t ProcessStepMask(MARKING_HOST* panel)
{
    // With "useProcessPCM" (position 0) and "useProcessOptimize" (position 2) checked the mask is
    // 1 + 4 = 5. A box the panel does not have counts as unchecked.
    uint32_t mask = 0;
    for (int i = 0; STEP_BOX_NAMES[i]; ++i)
        if (WIDGET* box = ProcessRunWidget(panel, STEP_BOX_NAMES[i]))
            if (box->getState() & 1)
                mask |= 1u << i;
    return mask;
}

static bool StepMaskHasStep(MARKING_HOST* panel, uint32_t mask)
{
    // Boxes outside RUN_STEPS do not make a run by themselves, so such a mask is refused with a
    // message.
    if (mask & RUN_STEPS)
        return true;
    GetErrorPrintFunction()("Nothing to run: no step of the process is checked (photo and contour, model, "
                            "optimization or line).\n");
    panel->setProcessStatus("No step checked");
    return false;
}

bool ProcessHasCheckedStep(MARKING_HOST* panel)
{
    return StepMaskHasStep(panel, ProcessStepMask(panel));
}

void SetRunObserver(MARKING_HOST* panel, RUN_OBSERVER* observer)
{
    PanelRun(panel)->observer = observer;
}

int ProcessRunWorkerCount()
{
    return gProcessRunWorkers.load();
}

int ProcessRunEndDescriptor()
{
    // Made at the first call and shared by all runs. Reading it gives the number of workers ended
    // since the last read, or fails at once if there were none. It is negative when it could not
    // be made, which the worker tests.
    static const int ended = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return ended;
}

bool ProcessRunning(MARKING_HOST* panel)
{
    // The process pointer marks a run: RunProcessPanel sets it before the thread starts, and
    // ResetRunState clears it on the main thread.
    return panel && panel->runFields(false) && panel->runFields(false)->process;
}

void NotifyRunRefused(MARKING_HOST* panel)
{
    if (!panel || !panel->runFields(false))
        return;
    if (RUN_OBSERVER* observer = panel->runFields(false)->observer) {
        // Cleared before the call, so the observer hears of the refusal once and can install a
        // successor from within it.
        panel->runFields(false)->observer = nullptr;
        observer->runCode(2, 0);
    }
}

void RunProcessPanel(MARKING_HOST* panel, const PROCESS_RUN_REQUEST* request)
{
    if (!panel)
        return;
    // A second run while one goes on is refused.
    if (ProcessRunning(panel)) {
        NotifyRunRefused(panel);
        return;
    }
    ClearFitCache();
    // A request brings its own steps, and the boxes of the panel are then not read.
    const uint32_t mask = request ? request->steps : ProcessStepMask(panel);
    OBJECT* chosenProgram = request && request->program ? request->program : panel->getFieldObject("optimizeProgram");
    if (!StepMaskHasStep(panel, mask)) {
        NotifyRunRefused(panel);
        return;
    }
    // A chosen program without a step runs and finds nothing: say why.
    if (mask & RUN_STEP_OPTIMIZE)
        if (OBJECT* chosen = chosenProgram; IsFullOptimizationMethod(chosen))
            if (static_cast<FULL_OPTIMIZATION_METHOD*>(chosen)->stepCount() == 0) {
                const char* name = chosen->getName();
                GetErrorPrintFunction()("The optimization program '%s' has no step: it finds no solution.\n",
                                        name ? name : "");
            }
    // Serves as the plan from which BuildMethodProcess makes the process; it is deleted right
    // after that, whether the build succeeds or not.
    auto* method = new FULL_OPTIMIZATION_METHOD;
    PtrArray inputs;
    auto* context = new HashTable;
    // Keys are texts passed as pointers, so the table is switched to string keys before the first
    // entry. Values are bare pointers too; what they point at is kept by the holder, the owner or
    // the task.
    context->useStringKeys();
    auto* holder = new OBJECT;

    int zero = 0;
    panel->processValues()->setValue(125, PROPERTY_INT, &zero);

    if (mask & RUN_STEP_PHOTO) {
        // Photos loaded from a folder need no pump. Otherwise either value can ask for it.
        if (!(mask & RUN_STEP_PHOTO_LOAD) &&
            (ProcessRunIntValue(panel, kProcessRunHolderKind, 0) != 0 || ProcessRunZoomValue(kProcessRunZoomPump) != 0)) {
            int pump = 0;
            // The other bits of the output are kept, and a pump already on is left alone.
            if (EngineGetValues(ENGINE_OUTPUT_PUMP, &pump) && !(pump & ENGINE_PUMP_ON))
                EngineSetValue(ENGINE_OUTPUT_PUMP, pump | ENGINE_PUMP_ON);
            AddContextInt(context, "WaitPump", 1, holder);
        }
        panel->processValues()->setValue(126, PROPERTY_INT, &zero);
        panel->processValues()->setValue(127, PROPERTY_INT, &zero);
        PhotoParameters parameters;
        FillScanSettings(parameters, panel, 0);
        int32_t scanCallback = 0;  // a yes/no value is four bytes
        if (panel->processValues()->getValue(79, PROPERTY_BOOL, &scanCallback) != 0)
            scanCallback = 0;
        // The station's callback takes the place of the photo step, so one of the two is added.
        if (scanCallback) {
            method->addStep(MakeScanCallbackStep(panel, parameters));
        } else {
            auto* photo = new PHOTO_METHOD;
            photo->parameters = parameters;
            photo->parameters.flags |= PhotoParameters::PHOTO_CONTOUR_FILTER;
            if (ProcessRunIntValue(panel, 99, 0))
                photo->parameters.flags |= 0x2;
            if (ProcessRunIntValue(panel, 104, 0))
                photo->parameters.flags |= 0x40;
            if (ProcessRunIntValue(panel, kProcessRunHolderKind, 0) == 2)
                photo->parameters.flags |= 0x1000;
            method->addStep(photo);
        }
    }
    if (mask & RUN_STEP_MODEL) {
        // With the photo step the contours come from the run itself, so the marked rows are not
        // even collected. Without it this call also fills the inputs, not just the flag.
        const bool nonContour = !(mask & RUN_STEP_PHOTO) && CollectSelectedContours(inputs, panel);
        method->addStep(MakeModelStep(panel, nonContour));
        panel->processValues()->setValue(137, PROPERTY_INT, &zero);
    }
    AddContextInt(context, "StoneOffsetStatus", 0, holder);
    // The folder photos are loaded from, held by the run.
    auto* imageFolder = new NAMED_GROUP(PanelImageFolder(panel).c_str());
    // The context gets a bare pointer to the name, so the group that holds the text is linked to
    // the holder and lives as long as it does.
    LinkObjects(holder, imageFolder);
    context->insert(reinterpret_cast<uintptr_t>("ImageFolder"), reinterpret_cast<uintptr_t>(imageFolder->getName()));

    auto* data = new RUN_DATA;
    data->startTime = GetMicroseconds();
    if (mask & RUN_STEP_OPTIMIZE) {
        auto* step = new OPTIMIZE_AND_DRAW_METHOD;
        OBJECT* program = chosenProgram;
        // Another kind of object leaves the step without a chosen program and the name empty, and
        // the results then keep the algorithm name they have.
        if (IsOptimizationMethod(program)) {
            step->programs.setSecond(static_cast<OPTIMIZATION_METHOD*>(program));
            if (const char* name = program->getName())
                data->programName = name;
        }
        method->addStep(step);
        FillRunContext(context, panel, holder);
        if (request && request->model)
            for (const char* key : {"Model1", "Model2", "Model3"})
                context->insert(reinterpret_cast<uintptr_t>(key), reinterpret_cast<uintptr_t>(request->model));
    }
    if (mask & RUN_STEP_LINE) {
        auto* line = new LINE_METHOD(panel->processValues());
        line->options = 0;
        // With optimization in the same run the lines are made for its results. Without it the
        // solutions selected in the panel become the inputs.
        if (mask & RUN_STEP_OPTIMIZE) {
            line->options |= LINE_METHOD::LINES_BEST_ONLY | LINE_METHOD::LINES_PASS_INPUTS;
        } else {
            std::vector<MARKING*> selected;
            panel->collectSolutions(selected, true);
            for (MARKING* m : selected)
                inputs.add(m);
        }
        method->addStep(line);
    }

    // From here on the owner has the holder and the data, and the failure path below frees both
    // through it.
    auto* owner = new RUN_OWNER;
    owner->panel = std::make_unique<OBJECT_REF>(panel->hostPanel());
    owner->holder.reset(holder);
    owner->data.reset(data);
    if (mask & RUN_STEP_PHOTO && mask & RUN_STEP_MODEL)
        data->flags |= 1;
    data->progress = new ALGORITHM_PROGRESS(panel);
    // Cast to the interface first, because its address can differ from that of the whole object,
    // and the bare number in the table carries no type to correct it.
    context->insert(reinterpret_cast<uintptr_t>("AlgorithmProgress"),
                    reinterpret_cast<uintptr_t>(static_cast<IAlgorithmProgress*>(data->progress)));
    StatStartProcess("Process");
    owner->layerThickness =
        AddContextDouble(context, "LayerThickness", MarkingPanelLayerThickness(panel), holder);
    context->insert(reinterpret_cast<uintptr_t>("Owner"), reinterpret_cast<uintptr_t>(owner));
    // Steps that wait inside one step (the photo step) watch the stop too.
    auto control = std::make_shared<RUN_CONTROL>();
    // A pointer into the shared flags; the task keeps them until after the process is deleted.
    context->insert(reinterpret_cast<uintptr_t>("RunStop"), reinterpret_cast<uintptr_t>(&control->stop));

    TASK* process = BuildMethodProcess(context, &inputs, method, &OnRunResults, &OnRunComplete, owner);
    delete method;
    // No thread exists yet, so everything made so far is freed here, the context included. After a
    // successful build the context is left to the process.
    if (!process) {
        NotifyRunRefused(panel);
        DeleteObject(owner->holder.get());
        owner->holder.reset();
        delete context;
        owner->panel.reset();
        ProcessRunFreeOwner(owner);
        return;
    }
    SetProjectModified(1);
    MARKING_PANEL_RUN* run = PanelRun(panel);
    // Code 3 announces the start. It follows the build, so an observer does not hear of a start
    // and then of a refusal.
    if (run->observer)
        run->observer->runCode(3, 0);
    // Registered before the thread starts, so that its first message finds a handler.
    RegisterMainThreadHandler(owner, &HandleRunMessage);
    run->process = process;
    run->owner = owner;
    run->startTime = GetMicroseconds();
    run->control = control;
    SetProcessRunState(panel, true);

    auto* task = new PROCESS_RUN_TASK;
    task->process.reset(process);
    // A second reference beside the owner's, which FinishRunOnPanel drops before ResetRunState
    // needs the panel.
    task->panel = std::make_unique<OBJECT_REF>(panel->hostPanel());
    task->owner = owner;
    task->control = run->control;
    auto* thread = new Thread("Main marking task");
    // Raised before the start, so that a quick worker cannot lower the count first and a waiter
    // does not see zero while the thread comes up.
    ++gProcessRunWorkers;
    thread->setTask(&MainMarkingTaskBody, task);
    thread->start();
    // Only the handle goes; the thread runs on, and its end shows in the worker count and the end
    // descriptor.
    delete thread;
}

void SetProcessRunState(MARKING_HOST* panel, bool running)
{
    WIDGET* run = ProcessRunWidget(panel, "processRun");
    WIDGET* stop = ProcessRunWidget(panel, "processStop");
    WIDGET* pause = ProcessRunWidget(panel, "processPause");
    SetStatTimersRunning(running);
    if (running) {
        // Paired with the -1 below, so each call with true needs exactly one with false.
        ChangeBusyCount(1);
        if (auto* b = dynamic_cast<BUTTON*>(run))
            b->setText("Stop");
    } else {
        if (auto* b = dynamic_cast<BUTTON*>(run))
            b->setText("Run");
    }
    for (const char* name : {"runSpecial", "runAppraiser"})
        if (WIDGET* w = ProcessRunWidget(panel, name))
            w->enable(!running);
    if (stop)
        stop->enable(running);
    if (pause)
        pause->enable(running);
    if (running)
        return;
    ChangeBusyCount(-1);
    PlaySoundAsync("System\\Complete.wav");
    // What the run found, as the console's "MPCommand Print Best" says it.
    PrintBestMarkings(panel);
    // Run last, when the buttons and the busy count are back at rest.
    for (const std::string& line : PanelRun(panel)->pendingLines)
        RunCommandLine(line.c_str(), 1);
}

void PrintBestMarkings(MARKING_HOST* panel)
{
    if (!panel)
        return;
    const PRINT_FUNCTION print = GetPrintFunction();
    std::vector<MARKING*> selected;
    panel->collectSolutions(selected, true);
    for (MARKING* m : selected) {
        const char* name = GetObjectName(m);
        print("\t%s\n", name ? name : "");
    }
    // Without a timer the elapsed time is printed as 0.0.
    const NAMED_TIMER* timer = StatTimer(STAT_TIMER_RUN);
    print("Marking results: %i. Elapsed time %.1f sec.\n", static_cast<int>(selected.size()),
          timer ? timer->seconds() : 0.0);
}

void StopProcessRun(MARKING_HOST* panel)
{
    if (!ProcessRunning(panel))
        return;
    RUN_CONTROL* control = panel->runFields(false)->control.get();
    // The exchange returns the earlier value, so the message is printed for the first request
    // only.
    if (!control->stop.exchange(true))
        GetPrintFunction()("The run stops after its current step.\n");
    // The button reads "Wait" until the worker has ended and SetProcessRunState puts "Run" back.
    if (auto* b = dynamic_cast<BUTTON*>(ProcessRunWidget(panel, "processRun")))
        b->setText("Wait");
}

void ToggleProcessPause(MARKING_HOST* panel)
{
    if (!ProcessRunning(panel))
        return;
    WIDGET* box = ProcessRunWidget(panel, "processPause");
    // Follows the state of the box, so a second press resumes the run. If the box is missing the
    // run is not paused.
    panel->runFields(false)->control->paused.store(box && (box->getState() & 1));
}

// ---- The marking process of a runner ---------------------------------------------------------

namespace {

// Told of the panel's run made for a runner: its end is the process's end.
class RUNNER_RUN_OBSERVER : public RUN_OBSERVER {
public:
    void runCode(int code, int) override
    {
        if (code == 3)
            return;
        // While the start is still going on, a code other than 3 means a refusal. The end of a run
        // cannot arrive then, because it is reported on the main thread, which is still busy in
        // StartRunnerProcess.
        if (starting) {
            refused = true;  // refused before it began: the start answers 0
            return;
        }
        ReportMarkingProcessEvent(MARKING_PROCESS_FINISHED);
    }
    void runMessage(const char*, void*) override {}

    bool starting = false;
    bool refused = false;
};

// One observer serves all runners, since a start is turned down while the panel runs.
RUNNER_RUN_OBSERVER gRunnerObserver;

int StartRunnerProcess(MARKING_PROCESS_RUNNER* runner)
{
    MARKING_HOST* panel = GetMarkingHost();
    if (!panel) {
        error_printf("The marking process cannot start: there is no marking panel.\n");
        return 0;
    }
    if (ProcessRunning(panel)) {
        error_printf("The marking process cannot start: the marking panel runs already.\n");
        return 0;
    }
    PROCESS_RUN_REQUEST request;
    // If item 4 is no optimization program, the request names none and the panel's own choice is
    // used.
    if (OBJECT* program = runner->item(4); IsOptimizationMethod(program))
        request.program = program;
    request.model = runner->item(5);
    // Set around the call, so that a refusal comes back as the return value 0 and not as a
    // finished event.
    gRunnerObserver.starting = true;
    gRunnerObserver.refused = false;
    SetRunObserver(panel, &gRunnerObserver);
    RunProcessPanel(panel, &request);
    gRunnerObserver.starting = false;
    if (gRunnerObserver.refused) {
        error_printf("The marking process cannot start: its run could not be built.\n");
        return 0;
    }
    return 1;
}

void StopRunnerProcess(MARKING_PROCESS_RUNNER*)
{
    // Stops whatever the panel is running, whichever runner asks. A missing panel or an idle one
    // is ignored by StopProcessRun.
    StopProcessRun(GetMarkingHost());
}

}  // namespace

void InstallMarkingProcessEngine()
{
    SetMarkingProcessEngine(&StartRunnerProcess, &StopRunnerProcess);
}
