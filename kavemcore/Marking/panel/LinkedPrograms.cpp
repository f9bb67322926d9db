/*
 * Runs a group of the marking panel's program rows one after another on a worker thread and puts
 * their results back into the panel. StartLinkedPrograms starts the worker or, while a group runs,
 * keeps the request; LinkedGroupBody then walks the rows. For a row, LinkedPrepare builds the
 * process on the main thread, the worker steps it, and a main-thread call applies the results. Run
 * state, waiting request and stop context share gLinkedMutex, which must not be held across a
 * main-thread call, because those calls lock it too. LinkedEnd closes the run and starts the
 * waiting request.
 */
#include "Marking/panel/LinkedPrograms.h"

#include "C/Thread/Thread.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingModel.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/programs/MethodProcess.h"
#include "Marking/process/RunContext.h"
#include "Photo/ScenePanels.h"
#include "Photo/ZoomSystem.h"
#include "document/CurrentProject.h"
#include "document/DeleteObjects.h"
#include "document/DiamondStorage.h"
#include "document/Layer.h"
#include "document/PropertySet.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/Events.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/TerminalOutput.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/TaskScheduler.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

// The running temporary context: one for all panels.
struct MARKING_LINK_CONTEXT {
    TASK* process = nullptr;
    // Set by stopContext under the lock and polled by the stepping thread without it, hence
    // atomic.
    std::atomic<bool> stop{false};
};

namespace {

// The distance boundDistance answers when the zoom system is absent or does not answer.
constexpr double kLinkedDefaultBound = 0.18;

// The run state (bit 0: a group runs) and the pending request, under one
// lock.
std::mutex gLinkedMutex;
uint32_t gLinkedState = 0;
// Owns its panel reference: whoever replaces or takes the request deletes it. A null panel means
// that nothing waits.
struct LINKED_REQUEST {
    OBJECT_REF* panel = nullptr;
    int group = -1;
};
// Holds one request, not a queue. If diamond 2 and then the layer change while a group runs, only
// the layer group is started afterwards.
LINKED_REQUEST gLinkedPending;
uint32_t gLinkedLinks = 1;
// Workers not yet past their last main-thread call.
int gLinkedWorkers = 0;
// The running temporary context (null: none), under the same lock.
MARKING_LINK_CONTEXT* gLinkedContext = nullptr;

LINKED_RUN_OBSERVER gLinkedObserver = nullptr;
std::atomic<int> gLinkedOffThread{0};

// Every main-thread part of a run checks where it runs.
void LinkedCheckThread()
{
    // Counts the off-thread access instead of stopping the run; LinkedProgramsOffThreadAccesses
    // reports the total.
    if (!IsMainThread())
        ++gLinkedOffThread;
}

// Null means that the reference no longer leads to a marking panel. The worker outlasts many
// events, so main-thread parts fetch the panel anew here and give up on null.
MarkingOutPanel* LinkedPanelOf(OBJECT_REF* ref)
{
    LinkedCheckThread();
    OBJECT* o = ref ? ref->get() : nullptr;
    return IsMarkingPanel(o) ? static_cast<MarkingOutPanel*>(o) : nullptr;
}

// ---- a group run ----

enum LINKED_RULE : int { LINKED_RULE_NONE, LINKED_RULE_DIAMOND, LINKED_RULE_MARKING, LINKED_RULE_LAYER };

// One group run. StartLinkedPrograms makes it, LinkedBegin and LinkedEnd make and delete the
// holder, and the worker deletes the run itself at its very end.
struct LINKED_RUN {
    OBJECT_REF* panel = nullptr;  // made and deleted on the main thread
    void* key = nullptr;          // the panel's address: its messages' key, never read
    int group = 0;
    OBJECT* holder = nullptr;
    bool cancelled = false;
};

// One row's work, prepared on the main thread.
struct LINKED_STEP {
    LINKED_RUN* run;
    int row;
    int source;   // stored diamond given as input; -1 none
    int extra;    // stored diamond as "DiamondStorage1"; -1 none
    int extra2;   // stored diamond as "DiamondStorage2"; -1 none
    int check;    // diamond figure checked against the environment; -1 none
    int rule;
    int side;     // the rule's slot or side
    int layerInput;  // 0 none, 1 a copy of the selected layer, 2 that copy flipped
    // Out.
    bool go = true;
    // Chosen in LinkedPrepare and read in LinkedRunStep: such a task is stepped without a stop
    // context, so the panel's stop button is not armed for it.
    bool layered = false;  // a layered task: stepped to its end here
    TASK* process = nullptr;
    std::string name{};
};

struct LINKED_RULE_CALL {
    OBJECT_REF* panel;
    int rule;
    int side;
    PtrArray* results;
};

struct LINKED_RULE_DATA {
    LINKED_RUN* run;
    int rule;
    int side;
};

// Price used for ranking. With markingsOnly it is the marking's total, otherwise that of its first
// diamond or of the stored diamond itself. A marking without diamonds gets -1e300, which still
// ranks above the -1e301 of an object that has no price here.
double LinkedPrice(OBJECT* o, bool markingsOnly)
{
    if (IsMarking(o)) {
        auto* m = static_cast<MARKING*>(o);
        if (markingsOnly)
            return m->totalPrice();
        DIAMOND_STORAGE* d = m->diamondCount() > 0 ? m->getDiamond(0) : nullptr;
        return d ? d->price : -1e300;
    }
    if (!markingsOnly && IsDiamondStorage(o))
        return static_cast<DIAMOND_STORAGE*>(o)->price;
    return -1e301;
}

OBJECT_LAYER* LinkedSelectedLayer(MarkingOutPanel* panel)
{
    OBJECT* o = panel->layerSelector() ? panel->layerSelector()->getObject() : nullptr;
    return IsLayer(o) ? static_cast<OBJECT_LAYER*>(o) : nullptr;
}

void LinkedApplyLayer(MarkingOutPanel* panel, OBJECT_LAYER* result, int side)
{
    OBJECT_LAYER* layer = LinkedSelectedLayer(panel);
    if (!layer)
        return;
    // assignFrom takes over the result as a whole, so the user's colours and name are saved before
    // it and put back after it. The name is copied into a string because the layer's own text may
    // change meanwhile.
    const int32_t c1 = layer->colour1, c2 = layer->colour2, c3 = layer->colour3;
    const std::string name = layer->getName() ? layer->getName() : "";
    layer->assignFrom(*result);  // planes re-expressed in the layer's figure
    layer->colour1 = c1;
    layer->colour2 = c2;
    layer->colour3 = c3;
    layer->setName(name.empty() ? nullptr : name.c_str());
    // Side 1 is passed by the diamond 2 row, whose result is turned over before it is stored.
    if (side == 1)
        layer->flipAndUpdate();
    RaiseObjectChanged(layer);
}

// Set while a rule changes the model: its own changes start no group.
bool gLinkedApplying = false;
// Guards a main-thread scope. It must not be nested: the end clears the flag outright instead of
// restoring it, so an inner guard would let the watcher react while the outer one still works.
struct LINKED_APPLYING {
    LINKED_APPLYING() { gLinkedApplying = true; }
    ~LINKED_APPLYING() { gLinkedApplying = false; }
};

void LinkedApplyRuleNow(LINKED_RULE_CALL* call);

// Main thread: the rule on the results.
void LinkedApplyRule(void* argument)
{
    // The changes raised below reach LinkedWatchChange, which ignores them while this guard
    // stands. Without it a result stored in diamond 1 would start the diamond 1 group again, and
    // so on without end.
    LINKED_APPLYING applying;
    LinkedApplyRuleNow(static_cast<LINKED_RULE_CALL*>(argument));
}

void LinkedApplyRuleNow(LINKED_RULE_CALL* call)
{
    MarkingOutPanel* panel = LinkedPanelOf(call->panel);
    if (!panel || !call->results)
        return;
    PtrArray* r = call->results;
    if (call->rule == LINKED_RULE_LAYER) {
        // A layer result is not ranked: the first layer in the list is taken and the rest are left
        // alone.
        for (int i = 0; i < r->getCount(); ++i)
            if (auto* o = static_cast<OBJECT*>(r->get(i)); IsLayer(o)) {
                LinkedApplyLayer(panel, static_cast<OBJECT_LAYER*>(o), call->side);
                return;
            }
        return;
    }
    // Asking for markings only is what makes the cast to MARKING below valid; the diamond rule
    // also accepts stored diamonds.
    const int best = BestLinkedResult(r, call->rule == LINKED_RULE_MARKING);
    if (best < 0)
        return;
    auto* o = static_cast<OBJECT*>(r->get(best));
    if (call->rule == LINKED_RULE_MARKING) {
        panel->markingModel()->setMarking(*static_cast<MARKING*>(o));
        return;
    }
    // A marking stands for its first diamond here, matching the price by which LinkedPrice ranked
    // it.
    DIAMOND_STORAGE* d = IsMarking(o) ? static_cast<MARKING*>(o)->getDiamond(0) : static_cast<DIAMOND_STORAGE*>(o);
    if (d)
        panel->markingModel()->assignToFigure(d, call->side);
}

// The worker: the rule's work goes to the main thread.
void LinkedOnFinish(HashTable*, PtrArray* results, void* data)
{
    auto* rd = static_cast<LINKED_RULE_DATA*>(data);
    if (rd->rule != LINKED_RULE_NONE && results) {
        // The call record lives on the worker's stack and results belongs to the caller, so this
        // counts on RunOnMainThread returning only after the rule has run.
        LINKED_RULE_CALL call{rd->run->panel, rd->rule, rd->side, results};
        RunOnMainThread(&LinkedApplyRule, &call);
    }
}

// Where a layered run's results go: copies of them, linked to the run's
// holder, are shown as the chosen solutions of the panel.
class LINKED_RESULT_HOLDER : public OBJECT {
public:
    // Carries the panel reference and the run's holder to LinkedShowLayeredResults, which gets
    // nothing else but the results.
    LINKED_RESULT_HOLDER(MarkingOutPanel* panel, OBJECT* holder) : panel(panel), holder(holder) {}
    OBJECT_REF panel;
    OBJECT* holder;
};

struct LINKED_LAYERED_RESULTS {
    PtrArray* results;
    LINKED_RESULT_HOLDER* holder;
};

// Main thread.
void LinkedShowLayeredResults(void* argument)
{
    auto* call = static_cast<LINKED_LAYERED_RESULTS*>(argument);
    LinkedCheckThread();
    OBJECT* o = call->holder->panel.get();
    if (!IsMarkingPanel(o))
        return;
    std::vector<OBJECT*> copies;
    for (int i = 0; i < call->results->getCount(); ++i)
        if (auto* result = static_cast<OBJECT*>(call->results->get(i))) {
            // The panel is shown items made from the results, not the entries of the task's own
            // array. Linking them to the run's holder ties them to this run.
            OBJECT* copy = MakeOptimiserItem(result);
            LinkObjects(call->holder->holder, copy);
            copies.push_back(copy);
        }
    LINKED_APPLYING applying;
    static_cast<MarkingOutPanel*>(o)->showSelectedSolutions(copies);
}

// The worker: the layered task's results go to the main thread.
void LinkedLayeredResults(PtrArray* results, OBJECT* holder)
{
    // The cast holds because LinkedPrepare passes a LINKED_RESULT_HOLDER together with this
    // callback.
    LINKED_LAYERED_RESULTS call{results, static_cast<LINKED_RESULT_HOLDER*>(holder)};
    RunOnMainThread(&LinkedShowLayeredResults, &call);
}

// Rule data live with the run's holder.
class LINKED_RULE_OBJECT : public OBJECT {
public:
    // The finish callback gets this member's address, so the object has to outlive the process.
    // Linked to the holder, it stays until LinkedEnd, which runs after the last step.
    LINKED_RULE_DATA data{};
};

void LinkedPut(HashTable* table, const char* key, const void* value)
{
    // Keys go in as addresses, so the table must be in string-key mode. The keys used here are
    // literals, whose addresses stay valid for the whole program.
    table->insert(reinterpret_cast<uintptr_t>(key), reinterpret_cast<uintptr_t>(value));
}

// Main thread: the row's context and process.
void LinkedPrepare(void* argument)
{
    auto* step = static_cast<LINKED_STEP*>(argument);
    MarkingOutPanel* panel = LinkedPanelOf(step->run->panel);
    if (!panel) {
        // Without a panel the whole run is pointless: cancelled makes this step and any later one
        // answer false.
        step->run->cancelled = true;
        step->go = false;
        return;
    }
    OBJECT* program = panel->programSelector(step->row) ? panel->programSelector(step->row)->getObject() : nullptr;
    if (!panel->rowChecked(step->row) || !program || program->getType() != FULL_OPTIMIZATION_METHOD_TYPE)
        return;  // skipped: the chain goes on
    // A diamond that is also a bound in the environment ends the chain, unlike an unchecked row,
    // which leaves go true and lets the next row run.
    if (step->check >= 0 && LinkedDiamondInEnvironment(panel, step->check)) {
        step->go = false;
        return;
    }
    OBJECT* holder = step->run->holder;
    auto* context = new HashTable;
    context->useStringKeys();
    FillRunContext(context, panel, holder);
    MARKING_MODEL* model = panel->markingModel();
    // The extra slots are paired with their context keys. The D1_LD2 row has extra 1 and extra2
    // -1, so diamond slot 1 goes in as "DiamondStorage1" and "DiamondStorage2" stays unset.
    for (auto [slot, key] : {std::pair<int, const char*>{step->extra, "DiamondStorage1"},
                             std::pair<int, const char*>{step->extra2, "DiamondStorage2"}})
        if (slot >= 0)
            if (DIAMOND_STORAGE* d = model->getStoredDiamond(slot)) {
                LinkObjects(holder, d);
                LinkedPut(context, key, d);
            }
    PtrArray inputs;
    if (step->source >= 0)
        if (DIAMOND_STORAGE* d = model->getStoredDiamond(step->source)) {
            LinkObjects(holder, d);
            inputs.add(d);
        }
    if (step->layerInput)
        if (OBJECT_LAYER* selected = LinkedSelectedLayer(panel)) {
            // The process works on a copy, so flipping it for layerInput 2 does not turn the layer
            // the user has selected.
            OBJECT_LAYER* copy = selected->clone();
            LinkObjects(holder, copy);
            if (step->layerInput == 2)
                copy->flip();
            inputs.add(copy);
        }
    LinkedPut(context, "Owner", panel);
    if (step->row == MARKING_ROW_L_LD1D2)
        LinkedPut(context, "MediumLayer", LinkedSelectedLayer(panel));
    auto* rule = new LINKED_RULE_OBJECT;
    LinkObjects(holder, rule);
    rule->data = {step->run, step->rule, step->side};
    step->name = program->getName() ? program->getName() : "";
    // The row alone does not decide: an ordinary program in the L_LD1D2 row goes to the other
    // branch and ends in LinkedOnFinish with the marking rule.
    if (step->row == MARKING_ROW_L_LD1D2 && IsLayeredProgramName(step->name.c_str())) {
        auto* results = new LINKED_RESULT_HOLDER(panel, holder);
        LinkObjects(holder, results);
        step->layered = true;
        step->process = BuildLayerProgramProcess(context, &inputs, static_cast<FULL_OPTIMIZATION_METHOD*>(program),
                                                 &LinkedLayeredResults, results);
    } else {
        step->process = BuildMethodProcess(context, &inputs, static_cast<FULL_OPTIMIZATION_METHOD*>(program), nullptr,
                                           &LinkedOnFinish, &rule->data);
    }
    // The table is deleted here only if no process was built on it; a built process goes on using
    // it after this function returns.
    if (!step->process)
        delete context;
    else if (gLinkedObserver)
        gLinkedObserver(step->row, step->name.c_str());
}

struct LINKED_CONTROL_CALL {
    OBJECT_REF* panel;
    const char* text;
    bool armed;
};

// Main thread: "processStatus" and "StopTmpContext" of the panel.
void LinkedShowContext(void* argument)
{
    auto* call = static_cast<LINKED_CONTROL_CALL*>(argument);
    MarkingOutPanel* panel = LinkedPanelOf(call->panel);
    if (!panel)
        return;
    // The status control may be a button or a label, so both kinds are tried.
    if (auto* status = dynamic_cast<BUTTON*>(panel->findControl("processStatus")))
        status->setText(call->text);
    else if (auto* label = dynamic_cast<TEXT_LABEL*>(panel->findControl("processStatus")))
        label->setText(call->text);
    if (auto* stop = dynamic_cast<BUTTON*>(panel->findControl("StopTmpContext"))) {
        if (call->armed) {
            const int red = NearestPaletteIndex(255, 0, 0);
            auto* look = new CONTROL_LOOK_3D;
            look->radius[0] = 4.0;
            look->radius[1] = 2.5;
            look->grey = static_cast<uint8_t>(red);
            look->setColors(red, red);
            stop->setLook(look);
            stop->setColors(red, red);
        } else {
            stop->setLook(nullptr);
        }
        stop->enable(call->armed);
    }
}

void LinkedMessage(void* key, const char* event, void* data)
{
    if (!event || strcasecmp(event, "message") != 0)
        return;
    // key is compared as an address and not followed. The current panel is looked up anew, so a
    // message that arrives after its panel has gone changes nothing.
    MarkingOutPanel* panel = GetMarkingPanel();
    if (panel && panel == key)
        if (auto* status = dynamic_cast<TEXT_LABEL*>(panel->findControl("processStatus")))
            status->setText(static_cast<const char*>(data));
}

// Steps the process to its end with the panel's controls armed; 0 when a
// context runs already. Any thread; ref is the caller's.
int LinkedRunContext(OBJECT_REF* ref, void* key, TASK* process, const char* text)
{
    // The context lives on this stack frame and is published through gLinkedContext, so it has to
    // be withdrawn under the lock before the function returns.
    MARKING_LINK_CONTEXT context;
    context.process = process;
    {
        // The lock is dropped before the main-thread calls below. Were it held, a main thread
        // waiting for it in stopContext could never serve them.
        std::lock_guard<std::mutex> lock(gLinkedMutex);
        if (gLinkedContext)
            return 0;
        gLinkedContext = &context;
    }
    RegisterMainThreadHandler(key, &LinkedMessage);
    LINKED_CONTROL_CALL armed{ref, text ? text : "", true};
    RunOnMainThread(&LinkedShowContext, &armed);
    bool stopSent = false;
    // A stop request does not leave the loop. The process is notified once and stepped on until
    // step() reports the end, so it can wind up its work itself.
    while (process && !process->step())
        if (!stopSent && context.stop.load()) {
            stopSent = true;
            process->notify();
        }
    LINKED_CONTROL_CALL disarmed{ref, "", false};
    RunOnMainThread(&LinkedShowContext, &disarmed);
    UnregisterMainThreadHandler(key);
    std::lock_guard<std::mutex> lock(gLinkedMutex);
    gLinkedContext = nullptr;
    return 1;
}

void LinkedBegin(void* argument)
{
    auto* run = static_cast<LINKED_RUN*>(argument);
    LinkedCheckThread();
    // Paired with the -1 in LinkedEnd; both run once per group, also when rows are skipped or the
    // chain stops early.
    ChangeBusyCount(1);
    run->holder = new OBJECT;
}

void LinkedEnd(void* argument)
{
    auto* run = static_cast<LINKED_RUN*>(argument);
    LinkedCheckThread();
    DeleteObject(run->holder);
    delete run->holder;
    run->holder = nullptr;
    LINKED_REQUEST pending;
    {
        std::lock_guard<std::mutex> lock(gLinkedMutex);
        // The running bit is cleared before the pending request is started; otherwise
        // StartLinkedPrograms would only queue it again, with no run left to pick it up.
        gLinkedState &= ~1u;
        pending = gLinkedPending;
        // The request's reference now belongs to the local copy, which is deleted below. Emptying
        // the global keeps a new request from deleting it a second time.
        gLinkedPending = {};
    }
    SetSceneMoveOption(0, 0);
    ChangeBusyCount(-1);
    delete run->panel;
    run->panel = nullptr;
    // The request made meanwhile starts now, whichever group ended.
    if (pending.panel) {
        // Runs after the lock's scope, since StartLinkedPrograms takes the same mutex. If the
        // links were switched off meanwhile, it answers 0 and the request is dropped.
        if (MarkingOutPanel* panel = LinkedPanelOf(pending.panel))
            StartLinkedPrograms(panel, pending.group, true);
        delete pending.panel;
    }
}

// Worker: prepares on the main thread, steps here. False stops the chain.
bool LinkedRunStep(LINKED_STEP& step)
{
    // step.process is read right afterwards, so the preparation must be complete when this
    // returns. A skipped row leaves it null and go true.
    RunOnMainThread(&LinkedPrepare, &step);
    if (step.process && step.layered) {
        while (!step.process->step()) {
        }
        delete step.process;
        step.process = nullptr;
    } else if (step.process) {
        LinkedRunContext(step.run->panel, step.run->key, step.process, step.name.c_str());
        delete step.process;
        step.process = nullptr;
    }
    return step.go && !step.run->cancelled;
}

// Asks about the combined layer row on the main thread, because the worker itself must not touch
// the panel's controls.
struct LINKED_LAYERED_CHECK {
    LINKED_RUN* run;
    bool active = false;
};

void LinkedLayeredActive(void* argument)
{
    auto* check = static_cast<LINKED_LAYERED_CHECK*>(argument);
    MarkingOutPanel* panel = LinkedPanelOf(check->run->panel);
    OBJECT* program = panel && panel->programSelector(MARKING_ROW_L_LD1D2)
                          ? panel->programSelector(MARKING_ROW_L_LD1D2)->getObject()
                          : nullptr;
    check->active = panel && panel->rowChecked(MARKING_ROW_L_LD1D2) && program &&
                    program->getType() == FULL_OPTIMIZATION_METHOD_TYPE;
}

int LinkedGroupBody(void* argument)
{
    auto* run = static_cast<LINKED_RUN*>(argument);
    RunOnMainThread(&LinkedBegin, run);
    // Arguments follow LINKED_STEP's fields from row to layerInput; -1 means that no diamond is
    // used in that place.
    auto rowStep = [run](int row, int source, int extra, int extra2, int check, int rule, int side, int layer) {
        LINKED_STEP s{run, row, source, extra, extra2, check, rule, side, layer};
        return LinkedRunStep(s);
    };
    switch (run->group) {
    case MARKING_LINK_D1:
        // The && chain stops at the first row that answers false. The last row, for example, takes
        // diamond 0 as input and diamond 1 as extra, checks diamond 0 against the environment and
        // stores its best result in slot 1.
        rowStep(MARKING_ROW_D1_D1, 0, -1, -1, 0, LINKED_RULE_DIAMOND, 0, 0) &&
            rowStep(MARKING_ROW_D1_L, 0, -1, -1, -1, LINKED_RULE_LAYER, 0, 0) &&
            rowStep(MARKING_ROW_D1_LD2, 0, 1, -1, 0, LINKED_RULE_DIAMOND, 1, 0);
        break;
    case MARKING_LINK_D2:
        rowStep(MARKING_ROW_D2_D2, 1, -1, -1, 1, LINKED_RULE_DIAMOND, 1, 0) &&
            rowStep(MARKING_ROW_D2_L, 1, -1, -1, -1, LINKED_RULE_LAYER, 1, 0);
        break;
    default: {
        LINKED_LAYERED_CHECK layered{run};
        RunOnMainThread(&LinkedLayeredActive, &layered);
        if (layered.active) {
            // A layered name runs the layered task; another, a process
            // whose best marking becomes current.
            rowStep(MARKING_ROW_L_LD1D2, -1, 0, 1, -1, LINKED_RULE_MARKING, 0, 1);
        } else {
            // The same selected layer serves both diamonds: as it is for slot 0, and flipped
            // (layerInput 2) for slot 1.
            rowStep(MARKING_ROW_L_D1, -1, 0, -1, 0, LINKED_RULE_DIAMOND, 0, 1) &&
                rowStep(MARKING_ROW_L_D2, -1, 1, -1, 1, LINKED_RULE_DIAMOND, 1, 2);
        }
    }
    }
    RunOnMainThread(&LinkedEnd, run);
    // The panel reference and the holder were already deleted in LinkedEnd on the main thread, so
    // plain data is all that is left to free here.
    delete run;
    std::lock_guard<std::mutex> lock(gLinkedMutex);
    // Lowered last, so LinkedProgramsRunning stays true until the worker has made its final
    // main-thread call. If LinkedEnd started a pending group, the count is 2 for a moment.
    --gLinkedWorkers;
    return 0;
}

bool LinkedAnyRowChecked(MarkingOutPanel* panel, std::initializer_list<int> rows)
{
    for (int row : rows)
        if (panel->rowChecked(row))
            return true;
    return false;
}

// The watchers: a change of diamond 1, diamond 2 or the selected layer
// starts its group (rows unchecked: nothing to start).
void LinkedWatchChange(void* key, void* argument)
{
    if (gLinkedApplying || !argument || !IsMainThread())
        return;
    auto* panel = static_cast<MarkingOutPanel*>(key);
    auto* object = static_cast<OBJECT*>(argument);
    bool anyRow = false;
    // The handler hears of every changed object, so the usual case of no checked row leaves before
    // any figure is looked up.
    for (int row = 0; row < MARKING_PROGRAM_ROWS; ++row)
        anyRow = anyRow || panel->rowChecked(row);
    if (!anyRow)
        return;
    MARKING_MODEL* model = panel->markingModel();
    // Compared by address. argument was tested for null above, so an empty diamond slot cannot
    // match by accident.
    if (object == model->getFigure(MODEL_FIGURE_DIAMOND, 0)) {
        if (LinkedAnyRowChecked(panel, {MARKING_ROW_D1_D1, MARKING_ROW_D1_L, MARKING_ROW_D1_LD2}))
            StartLinkedPrograms(panel, MARKING_LINK_D1, true);
    } else if (object == model->getFigure(MODEL_FIGURE_DIAMOND, 1)) {
        if (LinkedAnyRowChecked(panel, {MARKING_ROW_D2_D2, MARKING_ROW_D2_L}))
            StartLinkedPrograms(panel, MARKING_LINK_D2, true);
    } else if (panel->layerSelector() && object == panel->layerSelector()->getObject()) {
        if (LinkedAnyRowChecked(panel, {MARKING_ROW_L_LD1D2, MARKING_ROW_L_D1, MARKING_ROW_L_D2}))
            StartLinkedPrograms(panel, MARKING_LINK_LAYER, true);
    }
}

}  // namespace

void WatchLinkedProgramSources(MarkingOutPanel* panel, bool on)
{
    if (on)
        AddEventListener(EVENT_OBJECT_CHANGED, panel, &LinkedWatchChange);
    else
        RemoveEventListener(EVENT_OBJECT_CHANGED, panel);
}

void StartLinkedLayerGroup(MarkingOutPanel* panel)
{
    if (panel && LinkedAnyRowChecked(panel, {MARKING_ROW_L_LD1D2, MARKING_ROW_L_D1, MARKING_ROW_L_D2}))
        StartLinkedPrograms(panel, MARKING_LINK_LAYER, true);
}

int StartLinkedPrograms(MarkingOutPanel* panel, int group, bool linksRequired)
{
    if (!panel)
        return 0;
    // With linksRequired false the group runs even while the links are switched off.
    if (linksRequired && !LinkedProgramsEnabled())
        return 0;
    {
        std::lock_guard<std::mutex> lock(gLinkedMutex);
        if (gLinkedState & 1) {
            // A newer request replaces the waiting one. The answer is 1 here too, so the caller
            // cannot tell a queued group from a started one.
            delete gLinkedPending.panel;
            gLinkedPending.panel = new OBJECT_REF(panel);
            gLinkedPending.group = group;
            return 1;
        }
        delete gLinkedPending.panel;
        gLinkedPending = {};
        // Bit and worker count change under one lock, so no second caller can start a group in
        // between.
        gLinkedState |= 1;
        ++gLinkedWorkers;
    }
    // The scene's move option 0 marks the run ("Enable move object" clears it).
    SetSceneMoveOption(0, 1);
    SetProjectModified(1);
    auto* run = new LINKED_RUN;
    run->panel = new OBJECT_REF(panel);
    run->key = panel;
    run->group = group;
    auto* thread = new Thread("Handle optimization");
    // From here run belongs to LinkedGroupBody, which deletes it; it must not be touched after
    // start.
    thread->setTask(&LinkedGroupBody, run);
    thread->start();
    delete thread;
    return 1;
}

void SetLinkedRunObserver(LINKED_RUN_OBSERVER observer)
{
    gLinkedObserver = observer;
}

int LinkedProgramsOffThreadAccesses()
{
    return gLinkedOffThread.load();
}

bool LinkedProgramsRunning()
{
    std::lock_guard<std::mutex> lock(gLinkedMutex);
    return (gLinkedState & 1) != 0 || gLinkedWorkers > 0;
}

bool LinkedProgramsPending()
{
    std::lock_guard<std::mutex> lock(gLinkedMutex);
    return gLinkedPending.panel != nullptr;
}

bool LinkedProgramsEnabled()
{
    std::lock_guard<std::mutex> lock(gLinkedMutex);
    return (gLinkedLinks & 1) != 0;
}

void SetLinkedProgramsEnabled(bool on)
{
    {
        std::lock_guard<std::mutex> lock(gLinkedMutex);
        // Just bit 0 is changed; the other bits of the word are kept.
        gLinkedLinks = on ? gLinkedLinks | 1u : gLinkedLinks & ~1u;
    }
    // The boxes are updated after the lock is released, since press and release may lead back into
    // this function. A box already in the wanted state is left alone, which ends such a loop.
    if (MarkingOutPanel* panel = GetMarkingPanel())
        for (const char* name : {"setAllLinks", "LinkOnProgPage"})
            if (auto* box = dynamic_cast<CHECK_BOX*>(panel->findControl(name)))
                if (box->isChecked() != on)
                    on ? box->press() : box->release();
}

bool IsLayeredProgramName(const char* name)
{
    if (!name)
        return false;
    if (std::strncmp(name, "SL", 2) == 0)
        return true;
    // The length test comes first so that name[5] exists: "abcdSL" has six characters and matches,
    // "abcSL" has five and does not.
    return std::strlen(name) > 5 && name[4] == 'S' && name[5] == 'L';
}

int BestLinkedResult(const PtrArray* results, bool markingsOnly)
{
    int best = -1;
    double bestPrice = 0;
    for (int i = 0; results && i < results->getCount(); ++i) {
        auto* o = static_cast<OBJECT*>(results->get(i));
        if (!o || (markingsOnly ? !IsMarking(o) : !IsMarking(o) && !IsDiamondStorage(o)))
            continue;
        const double p = LinkedPrice(o, markingsOnly);
        // Strictly greater, so the first of equal prices wins: 100, 250, 250 gives index 1. The
        // best < 0 test lets the first fitting result in whatever its price, even a negative one.
        if (best < 0 || p > bestPrice) {
            best = i;
            bestPrice = p;
        }
    }
    return best;
}

bool LinkedDiamondInEnvironment(MarkingOutPanel* panel, int slot)
{
    OBJECT* figure = panel->markingModel()->getFigure(MODEL_FIGURE_DIAMOND, slot);
    BAG* bag = figure ? panel->getEnvironObject() : nullptr;
    if (!bag)
        return false;
    // An entry whose low two bits are 2 does not count: value 6 (binary 110) is passed over, value
    // 5 (101) stops the run.
    for (int i = 0; i < bag->count(); ++i)
        if (bag->object(i) == figure && (bag->value(i) & 3) != 2) {
            std::string text = std::string("Optimization use <") + (figure->getName() ? figure->getName() : "") +
                               "> in algorithm and in bound list.\nProcess stopped.";
            // The main thread's own box: the timed one waits for its close.
            ShowMessage("Warning !", text.c_str(), "OK", nullptr, nullptr);
            return true;
        }
    return false;
}

// ---- the panel's entries ----

int MarkingOutPanel::runStopContext(TASK* process, const char* text)
{
    // The reference lives on this frame; that is enough, as LinkedRunContext returns only after
    // its last use of it.
    OBJECT_REF ref(this);
    return LinkedRunContext(&ref, this, process, text);
}

void MarkingOutPanel::stopContext()
{
    // Holding the lock keeps the context alive during the store, because LinkedRunContext needs
    // the same lock to withdraw it. With no context running, nothing happens.
    std::lock_guard<std::mutex> lock(gLinkedMutex);
    if (gLinkedContext)
        gLinkedContext->stop.store(true);
}

bool MarkingOutPanel::contextRunning() const
{
    std::lock_guard<std::mutex> lock(gLinkedMutex);
    return gLinkedContext != nullptr;
}

double MarkingOutPanel::boundDistance()
{
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    if (!zoom)
        return kLinkedDefaultBound;
    ZOOM_STEP_RECORD record{static_cast<int32_t>(sizeof(ZOOM_STEP_RECORD)), 0, 3.0, 1.0};
    // An answer of 0 means that the value was delivered. The zoom system is released once on this
    // path, answered or not, to balance the acquire.
    const bool answered = zoom->getValue(ZOOM_VALUE_LAYER_FOR_WEIGHT, 5, &record) == 0;
    zoom->release();
    return answered ? record.value : kLinkedDefaultBound;
}
