/*
 * Runs optimization methods over the solutions selected in the marking panel, as tasks stepped by
 * the main loop. Both runs fill a string-keyed context and a holder object, build processes from
 * them and post a task that owns those processes. Results come back through callbacks: the special
 * run adds them as new rows, the appraisal copies the best one over the solution it started from.
 * The panel is reached through an OBJECT_REF and checked again at each callback, since it may go
 * while a run is under way. Holders are released by a posted call after the run has ended.
 */
#include "Marking/panel/OptimizePageRuns.h"

#include "Marking/programs/AppraiserMethod.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/programs/MethodFiles.h"
#include "Marking/programs/MethodProcess.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/process/RunContext.h"
#include "document/DeleteObjects.h"
#include "document/OptimizationMethod.h"
#include "glue_vc/Clock.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainLoop.h"
#include "ui/toolkit/TaskScheduler.h"
#include "ui/toolkit/Widgets.h"
#include "ui/toolkit/ObjectCombo.h"

#include <memory>
#include <vector>

namespace {

// The special run's owner: its panel and the next result to report.
struct SPECIAL_RUN_OWNER {
    // Allocated by RunSpecialProgram and deleted by OnSpecialComplete together with the owner.
    OBJECT_REF* panel = nullptr;
    // Results below this index have been looked at. It lasts from one callback to the next, so a
    // list that has grown adds its new entries alone.
    int next = 0;
    OBJECT* holder = nullptr;
};

MarkingOutPanel* OptimizePageRunsPanel(OBJECT_REF* ref)
{
    OBJECT* o = ref ? ref->get() : nullptr;
    return IsMarkingPanel(o) ? static_cast<MarkingOutPanel*>(o) : nullptr;
}

void OptimizePageRunsDeleteHolder(void* holder)
{
    // DeleteObject has to come first, as it still works on the object that the next line frees.
    DeleteObject(static_cast<OBJECT*>(holder));
    delete static_cast<OBJECT*>(holder);
}

void OnSpecialResults(HashTable*, PtrArray* results, void* p)
{
    auto* owner = static_cast<SPECIAL_RUN_OWNER*>(p);
    MarkingOutPanel* panel = OptimizePageRunsPanel(owner->panel);
    if (!results)
        return;
    // The index also advances past entries that are not markings, and past all entries once the
    // panel has gone, so nothing is looked at twice.
    for (; owner->next < results->getCount(); ++owner->next) {
        auto* o = static_cast<OBJECT*>(results->get(owner->next));
        if (!panel || !IsMarking(o))
            continue;
        panel->addSolutionRow(o, true);
        panel->renameSolutions();
        panel->refreshSolutionList(true);
        // The solution list has taken the marking; the emptied slot keeps the results array from
        // referring to it as well.
        results->set(nullptr, owner->next);
    }
    if (panel)
        panel->updateSolutionTable();
}

void OnSpecialComplete(HashTable* context, PtrArray* results, void* p)
{
    // Results that arrived since the last report are taken first, while the owner and its panel
    // reference still exist.
    OnSpecialResults(context, results, p);
    auto* owner = static_cast<SPECIAL_RUN_OWNER*>(p);
    if (MarkingOutPanel* panel = OptimizePageRunsPanel(owner->panel)) {
        MARKING_PANEL_RUN* run = PanelRun(panel);
        // The task ends after this callback, so the panel must not keep a pointer to it.
        run->process = nullptr;
        SetProcessRunState(panel, false);
    }
    PostCallEx(&OptimizePageRunsDeleteHolder, nullptr, owner->holder, 0);
    delete owner->panel;
    // The last use of p: no callback may arrive with this owner afterwards.
    delete owner;
}

// The special run's process on the task ring: a stop request of the
// page (the panel's run control) reaches the process once.
class SPECIAL_RUN_TASK : public TASK {
public:
    // Takes over the process and deletes it in the destructor. The control is shared with the
    // panel's run, so the stop flag stays readable even if the panel drops its share.
    SPECIAL_RUN_TASK(TASK* process, std::shared_ptr<RUN_CONTROL> control)
            : process_(process), control_(std::move(control))
    {
    }
    ~SPECIAL_RUN_TASK() override { delete process_; }
    int step() override
    {
        // A stop only notifies the process. Stepping goes on until the process itself reports 1,
        // which lets it wind down and deliver its completion.
        if (!notified_ && control_->stop.load()) {
            notified_ = true;
            process_->notify();
        }
        return process_->step() == 1 ? 1 : 0;
    }
    const char* name() override { return "Special run"; }

private:
    TASK* process_;
    std::shared_ptr<RUN_CONTROL> control_;
    bool notified_ = false;
};

// The appraisals of the selected solutions, stepped one after the other.
class APPRAISAL_TASK : public TASK {
public:
    ~APPRAISAL_TASK() override
    {
        // step has already deleted the processes below current, so the cleanup starts there. This
        // also covers a task that is dropped halfway.
        for (size_t i = current; i < processes.size(); ++i)
            delete processes[i];
        delete context;
        PostCallEx(&OptimizePageRunsDeleteHolder, nullptr, holder, 0);
        delete panel;
    }
    int step() override
    {
        // Each call steps one process once and hands control back to the main loop. With two
        // processes that each finish in one step, the first two calls return 0 and the third
        // refreshes the panel and returns 1. An empty selection goes straight to the refresh.
        if (current < processes.size()) {
            if (processes[current]->step() == 1) {
                delete processes[current];
                ++current;
            }
            return 0;
        }
        if (MarkingOutPanel* p = OptimizePageRunsPanel(panel)) {
            p->updateSolutionTable();
            p->renameSolutions();
            p->refreshSolutionList(false);
            std::vector<MARKING*> selected;
            p->collectSolutions(selected, true);
            p->showSelectedSolutions(std::vector<OBJECT*>(selected.begin(), selected.end()));
        }
        return 1;
    }
    const char* name() override { return "Appraise markings"; }

    std::vector<TASK*> processes;
    size_t current = 0;
    HashTable* context = nullptr;
    OBJECT* holder = nullptr;
    OBJECT_REF* panel = nullptr;
};

int OptimizePageRunsSpecialPressed(void* p)
{
    RunSpecialProgram(static_cast<MarkingOutPanel*>(p));
    return 0;
}
int OptimizePageRunsAppraisePressed(void* p)
{
    AppraiseMarkings(static_cast<MarkingOutPanel*>(p));
    return 0;
}
int OptimizePageRunsLoadPressed(void* p)
{
    OnOptimizeProgramLoad(static_cast<MarkingOutPanel*>(p));
    return 0;
}

int LoadProgramIntoField(int kind, OBJECT* object, void* user)
{
    // The reference is shared by the calls of one file dialog. Kind 3 frees it, so it must be the
    // last call.
    auto* ref = static_cast<OBJECT_REF*>(user);
    if (kind == 1 && object) {
        // The loaded program lives while the panel or a field holds it.
        MarkingOutPanel* panel = OptimizePageRunsPanel(ref);
        OBJECT_COMBO* combo = panel ? panel->fieldCombo("optimizeProgram") : nullptr;
        if (combo && combo->accepts(object)) {
            // The link is made before the flag is set, so the program is already held when it
            // becomes deletable for want of links.
            LinkObjects(panel, object);
            object->flags |= OBJECT_DELETE_UNLINKED;
            combo->selectByUser(object);
        } else {
            // Without a field that accepts it nothing else holds the loaded object, so it is
            // deleted here.
            delete object;
        }
    } else if (kind == 3) {
        delete ref;
    }
    return 1;
}

}  // namespace

void RunSpecialProgram(MarkingOutPanel* panel)
{
    auto* field = panel ? dynamic_cast<OBJECT_COMBO*>(panel->findValueField("specialProgram")) : nullptr;
    OBJECT* method = field ? field->getObject() : nullptr;
    // One run per panel: a second press while a process is running does nothing.
    if (!IsOptimizationMethod(method) || ProcessRunning(panel))
        return;
    auto* context = new HashTable;
    // The keys are addresses of strings cast to integers, so the table must be switched to string
    // keys before the first insertion.
    context->useStringKeys();
    auto* holder = new OBJECT;
    FillRunContext(context, panel, holder);
    std::vector<MARKING*> selected;
    panel->collectSolutions(selected, true);
    PtrArray inputs;
    for (MARKING* m : selected)
        inputs.add(m);
    auto* owner = new SPECIAL_RUN_OWNER;
    owner->panel = new OBJECT_REF(panel);
    owner->holder = holder;
    context->insert(reinterpret_cast<uintptr_t>("Owner"), reinterpret_cast<uintptr_t>(owner));
    TASK* process = BuildSingleMethodProcess(context, &inputs, static_cast<OPTIMIZATION_METHOD*>(method),
                                             &OnSpecialResults, &OnSpecialComplete, owner);
    delete context;  // the process works on its own copy
    // Without a process no completion callback will come, so everything it would have released is
    // released here.
    if (!process) {
        delete owner->panel;
        delete owner;
        PostCallEx(&OptimizePageRunsDeleteHolder, nullptr, holder, 0);
        return;
    }
    MARKING_PANEL_RUN* run = PanelRun(panel);
    // A new control for each run, so that a stop request made to an earlier run cannot reach this
    // one.
    run->control = std::make_shared<RUN_CONTROL>();
    auto* task = new SPECIAL_RUN_TASK(process, run->control);
    run->process = task;
    run->startTime = GetMicroseconds();
    SetProcessRunState(panel, true);
    // Posted last, when the panel's run already names the task, its control and its start time.
    PostTask(task);
}

void TakeBestResult(HashTable*, PtrArray* results, void* target)
{
    auto* t = static_cast<OBJECT*>(target);
    if (!IsMarking(t) || !results)
        return;
    MARKING* best = nullptr;
    for (int i = 0; i < results->getCount(); ++i) {
        auto* o = static_cast<OBJECT*>(results->get(i));
        // The strict comparison keeps the first of equal totals: of 500, 700 and 700 the second
        // result wins.
        if (IsMarking(o) && (!best || static_cast<MARKING*>(o)->totalPrice() > best->totalPrice()))
            best = static_cast<MARKING*>(o);
    }
    // The target may be among the results itself; copying a marking onto itself is avoided.
    if (best && best != t)
        best->copyTo(*static_cast<MARKING*>(t));
}

void AppraiseMarkings(MarkingOutPanel* panel, OPTIMIZATION_METHOD* method)
{
    if (!panel)
        return;
    APPRAISER_METHOD appraiser;
    if (!method)
        method = &appraiser;
    // The task owns the context, the holder and the panel reference from here on; its destructor
    // releases them. The unique_ptr holds it until PostTask takes over.
    auto task = std::make_unique<APPRAISAL_TASK>();
    task->context = new HashTable;
    task->context->useStringKeys();
    task->holder = new OBJECT;
    task->panel = new OBJECT_REF(panel);
    FillRunContext(task->context, panel, task->holder);
    std::vector<MARKING*> selected;
    panel->collectSolutions(selected, true);
    // Each solution gets a process of its own with itself as the one input and as the target of
    // TakeBestResult, so results cannot cross over between solutions. A solution for which no
    // process can be built is left out.
    for (MARKING* m : selected) {
        PtrArray input;
        input.add(m);
        if (TASK* p = BuildSingleMethodProcess(task->context, &input, method, nullptr, &TakeBestResult, m))
            task->processes.push_back(p);
    }
    PostTask(task.release());
}

void OnOptimizeProgramLoad(MarkingOutPanel* panel)
{
    // The reference goes to LoadProgramIntoField, which frees it on its closing call.
    if (panel)
        LoadMethodFromFile(&LoadProgramIntoField, new OBJECT_REF(panel));
}

void ConnectSpecialRunButtons(MarkingOutPanel* panel)
{
    // BuildProcessPage creates these buttons disabled, with a tip that says the action is not
    // available. This call gives them their action and tip and enables them, so it has to follow
    // the building of the page. A name that finds no button is passed over.
    const struct {
        const char* name;
        WIDGET_CALLBACK action;
        const char* tip;
    } buttons[] = {
        {"runSpecial", &OptimizePageRunsSpecialPressed, "Runs the special program over the selected solutions"},
        {"runAppraiser", &OptimizePageRunsAppraisePressed, "Appraises the selected solutions"},
        {"optimizeProgramLoad", &OptimizePageRunsLoadPressed, "Loads an optimization program from a file"},
    };
    for (const auto& b : buttons)
        if (auto* button = dynamic_cast<BUTTON*>(panel->findControl(b.name))) {
            button->setClickCallback(b.action, panel);
            button->tipText = b.tip;
            button->enable(true);
        }
}
