/*
 * Shows the progress and results of optimisation processes in one desktop panel, with a tab for
 * each entry. OpenResultMonitor makes an entry from a process's stages, ResultMonitorUpdate pulls
 * counts and objects from those stages into the entry's rows, and ResultMonitorEnd drops the
 * stages while the rows stay. Rows and object references hold the selection while a tab is hidden
 * and list nodes hold it while shown, so selectEntry copies it back before clearing the models.
 * Changes in the objects list reach the entry's callback through a queued call.
 */
#include "Marking/programs/ResultMonitor.h"

#include "Device/PanelPositions.h"
#include "Photo/ObjectDrag.h"
#include "document/DeleteObjects.h"
#include "glue_vc/Print.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "glue_vc/PtrArray.h"
#include "optimise/ProcessNode.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ListControl.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/TaskScheduler.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const char kMonitorTitle[] = "Optimization result";
const char kMonitorBusy[] = "One or more algorithm are not completed. Wait or stop it manually.";
constexpr int kMonitorResultColour = 187;
// Set in the panel's protection by addEntry and cleared when running_ falls back to zero.
constexpr int kMonitorUnsavedBit = 0x1;

// These values index the states and colours arrays in refresh, so the order of all three must
// agree.
enum : int { kMonitorWait = 0, kMonitorRun = 1, kMonitorStop = 2 };

OBJECT_REF& MonitorRef()
{
    static OBJECT_REF ref;
    return ref;
}

LIST_NODE* NodeOf(OBJECT_REF& ref)
{
    return static_cast<LIST_NODE*>(ref.get());
}

int MonitorStop(void* panel)
{
    static_cast<RESULT_MONITOR_PANEL*>(panel)->stop();
    return 1;
}

int MonitorSkip(void* panel)
{
    static_cast<RESULT_MONITOR_PANEL*>(panel)->skip();
    return 1;
}

int MonitorPause(void* panel)
{
    static_cast<RESULT_MONITOR_PANEL*>(panel)->pause(true);
    return 1;
}

int MonitorResume(void* panel)
{
    static_cast<RESULT_MONITOR_PANEL*>(panel)->pause(false);
    return 1;
}

int MonitorDrag(void* model)
{
    return StartObjectDrag(static_cast<OBJECT*>(model), nullptr, nullptr);
}

void MonitorRowsChanged(void* panel)
{
    static_cast<RESULT_MONITOR_PANEL*>(panel)->rowsChanged();
}

void MonitorObjectsChanged(void* panel)
{
    static_cast<RESULT_MONITOR_PANEL*>(panel)->objectsChanged();
}

// selectEntry fills the lists without reporting a selection, so rowsChanged follows: it refills
// the objects and fires their selection, which lets the callback of the newly shown entry learn
// what is selected.
void MonitorTabChosen(void* argument)
{
    auto* entry = static_cast<RESULT_MONITOR_ENTRY*>(argument);
    auto* panel = GetResultMonitor();
    if (!panel)
        return;
    panel->selectEntry(entry);
    panel->rowsChanged();
}

// The owner's callback, from the main loop's call queue.
void MonitorNotifyOwner(void* data)
{
    // This runs later than the change that queued it. The panel may have been closed or replaced
    // since, so the reference is compared with the open panel before anything is read from it.
    OBJECT* target = static_cast<OBJECT_REF*>(data)->get();
    auto* panel = GetResultMonitor();
    if (!target || target != panel)
        return;
    // The entry is the one current now, which need not be the one shown when the call was queued.
    RESULT_MONITOR_ENTRY* entry = panel->current();
    if (entry && entry->callback())
        entry->callback()(panel->objectsList, entry->user());
}

}  // namespace

// ---- Rows and entries ---------------------------------------------------------------------------

RESULT_ROW::~RESULT_ROW()
{
    delete NodeOf(node);
    for (RESULT_OBJECT_REF* ref : refs) {
        delete NodeOf(ref->node);
        delete ref;
    }
}

// The rows go first because they only refer to the listed objects. The user object is then linked
// to the holder through keep, so one that is also a listed object is linked just once, and
// deleting the holder's contents comes last.
RESULT_MONITOR_ENTRY::~RESULT_MONITOR_ENTRY()
{
    for (RESULT_ROW* row : rows_)
        delete row;
    rows_.clear();
    process_.set(nullptr);
    if (user_)
        keep(user_);
    DeleteObject(&holder_);
}

void RESULT_MONITOR_ENTRY::setCallback(RESULT_MONITOR_CALLBACK callback, OBJECT* user)
{
    callback_ = callback;
    user_ = user;
}

// Makes one row per stage, so rows_ and stages_ share their indices. With four stages, row 0 is a
// hidden placeholder for the input stage, rows 1 and 2 show progress and row 3 is the selected
// "Result" row.
void RESULT_MONITOR_ENTRY::setStages(const PtrArray* stages)
{
    const int n = stages ? stages->getCount() : 0;
    for (int i = 0; i < n; ++i) {
        stages_.push_back(static_cast<ProcessController*>(stages->get(i)));
        auto* row = new RESULT_ROW;
        // Row 0 keeps a null stage; the loops that show rows or collect objects start at 1.
        if (i >= 1)
            row->stage = stages_.back();
        rows_.push_back(row);
    }
    if (n >= 1) {
        RESULT_ROW* result = rows_.back();
        result->setName("Result");
        result->selected = 1;
        result->colour = kMonitorResultColour;
    }
}

// The set lets an object be linked to the holder once only, although several rows may list it as
// it passes from stage to stage.
void RESULT_MONITOR_ENTRY::keep(OBJECT* object)
{
    if (object && kept_.insert(object).second)
        LinkObjects(&holder_, object);
}

// Lists the inputs from "from" up to but not including "to". A row's first call passes -1, which
// is raised to 0: -1 to 3 adds inputs 0, 1 and 2, and a later 3 to 5 adds 3 and 4, so nothing is
// listed twice in a row.
void RESULT_MONITOR_ENTRY::addRefs(RESULT_ROW* row, ProcessController* stage, int from, int to, int flag)
{
    const PtrArray* inputs = stage->inputs();
    for (int k = std::max(from, 0); k < to && inputs && k < inputs->getCount(); ++k) {
        auto* object = static_cast<OBJECT*>(inputs->get(k));
        row->refs.push_back(new RESULT_OBJECT_REF(object, flag));
        keep(object);
    }
}

// Compares the stages with what each row last showed and rewrites only the rows that differ. After
// ResultMonitorEnd there are no stages, so both parts are passed over and the result is false.
bool RESULT_MONITOR_ENTRY::refresh()
{
    const int n = static_cast<int>(stages_.size());
    bool changed = false;
    static const char* const states[] = {"Wait", "Run", "Stop"};
    static const int colours[] = {253, 254, 255};
    // The first and last stages are left out. n is signed, so with no stages the limit is -2 and
    // the loop does not run.
    for (int b = 1; b <= n - 2; ++b) {
        ProcessController* s = stages_[static_cast<size_t>(b)];
        ProcessController* r = stages_[static_cast<size_t>(b - 1)];
        RESULT_ROW* row = rows_[static_cast<size_t>(b)];
        // Waiting is tested first, so a waiting stage shows "Wait" even when its output is closed.
        const int state = s->status() == PROCESS_WAIT                        ? kMonitorWait
                          : (s->flags() & ProcessController::OUTPUT_CLOSED) ? kMonitorStop
                                                                              : kMonitorRun;
        // A row counts what its stage has taken against what the stage before it has posted. Row 1
        // with 3 taken of 5 posted, while running, reads " 1: 3 (5) Run".
        const int taken = s->nextIndex();
        const int offered = r->postedCount();
        if (taken == row->shownTaken && offered == row->shownOffered && state == row->shownState)
            continue;
        changed = true;
        // Must come before shownTaken is updated, since the old value is where the new inputs
        // begin. Flag 0 leaves intermediate objects unselected at first.
        addRefs(row, s, row->shownTaken, taken, 0);
        row->shownTaken = taken;
        row->shownOffered = offered;
        row->shownState = state;
        char name[96];
        std::snprintf(name, sizeof name, "%2i: %i (%i) %s", b, taken, offered, states[state]);
        row->setName(name);
        row->colour = colours[state];
        if (LIST_NODE* node = NodeOf(row->node))
            node->setColors(node->textColour, row->colour);
    }
    // What the last stage has taken are the final results, added with flag 1 so that they start
    // selected. The count begins at -1, so the first refresh already writes "Result 0".
    if (n >= 2) {
        RESULT_ROW* row = rows_.back();
        const int c = stages_.back()->nextIndex();
        if (c != row->shownTaken) {
            changed = true;
            addRefs(row, stages_.back(), row->shownTaken, c, 1);
            row->shownTaken = c;
            char name[64];
            std::snprintf(name, sizeof name, "Result%s %i", c > 1 ? "s" : "", c);
            row->setName(name);
        }
    }
    return changed;
}

// ---- The panel ----------------------------------------------------------------------------------

RESULT_MONITOR_PANEL::RESULT_MONITOR_PANEL(int x, int y)
    : EDIT_PANEL(nullptr, x, y, RESULT_MONITOR_WIDTH, RESULT_MONITOR_HEIGHT, kMonitorTitle)
{
    // The unsaved bit is left out because nothing runs yet.
    protection |= PANEL_UNSAVED_ASK & ~kMonitorUnsavedBit;
    DesktopWindow* w = getWindow();
    rowsModel = new LIST_MODEL();
    objectsModel = new LIST_MODEL();
    rowsList = new LIST_CONTROL(this, 10, 54, 116, 7, nullptr);
    rowsList->setModel(rowsModel);
    rowsList->setCallback(&MonitorRowsChanged, this);
    objectsList = new LIST_CONTROL(this, 132, 54, 116, 7, nullptr);
    objectsList->setModel(objectsModel);
    objectsList->setCallback(&MonitorObjectsChanged, this);
    new TEXT_LABEL(w, 44, 33, "Process");
    new TEXT_LABEL(w, 165, 33, "Objects");
    stopButton = MakeCaptionButton(w, 8, 172, 59, 20, "Stop", &MonitorStop, this, "Stop the process of this tab");
    skipButton = MakeCaptionButton(w, 8, 194, 59, 20, "Skip", &MonitorSkip, this,
                                   "Dismiss this tab once its process has ended");
    pauseButton = new TOGGLE_BUTTON(w, 0, 67, 172, 59, 20, &MonitorPause, &MonitorResume, this);
    pauseButton->setText("Pause");
    pauseButton->tipText = "Pause or resume the process of this tab";
    pauseButton->attach();
    selectButton = new TOGGLE_BUTTON(w, 0, 232, 172, 16, 20, &PressSelectAll, &PressSelectNone, objectsList);
    selectButton->tipText = "Select all objects or none (Alt inverts)";
    selectButton->attach();
    // The callback data is the objects model, not the panel, because MonitorDrag hands it on as
    // the object to drag.
    dragButton = new IMAGE_BUTTON(w, nullptr, 130, 172, 100, 20, &MonitorDrag, nullptr, nullptr, objectsModel);
    dragButton->tipText = "Drag the selected objects elsewhere";
    dragButton->attach();
    new TEXT_LABEL(w, 74, 196, "Diamond");
    tabs = new TAB_BAR(w, 8, 228, 240, 20);
    // Each press counts: a quick second Skip dismisses, a quick second
    // Pause resumes, a quick second selection press deselects.
    for (WIDGET* b : {static_cast<WIDGET*>(stopButton), static_cast<WIDGET*>(skipButton),
                      static_cast<WIDGET*>(pauseButton), static_cast<WIDGET*>(selectButton)})
        b->flags |= WIDGET_NO_DOUBLE_CLICK;
}

// The order matters. A null current_ makes a late list callback return early, the models are
// emptied before the entries free the rows and objects their nodes show, the position is saved
// while the window exists, and the lists go before the models they display.
RESULT_MONITOR_PANEL::~RESULT_MONITOR_PANEL()
{
    current_ = nullptr;
    rowsModel->clear();
    objectsModel->clear();
    for (RESULT_MONITOR_ENTRY* entry : entries_)
        delete entry;
    entries_.clear();
    SavePanelPosition(getWindow(), RESULT_MONITOR_PANEL_TYPE);
    // The bar deletes its arrow buttons itself.
    delete tabs;
    delete rowsList;
    delete objectsList;
    delete rowsModel;
    delete objectsModel;
}

// Each call returns a new array; sizeof counts the closing zero, so the copy is a complete string.
char* RESULT_MONITOR_PANEL::getUnsavedMessage()
{
    char* text = new char[sizeof kMonitorBusy];
    std::memcpy(text, kMonitorBusy, sizeof kMonitorBusy);
    return text;
}

// The stages must be set before selectEntry, which refreshes the rows and shows them. serial_ only
// grows, so a label's number is not used again after a tab is dismissed: the third entry for a
// process named "A" reads "3: A" even if the first two are gone.
RESULT_MONITOR_ENTRY* RESULT_MONITOR_PANEL::addEntry(const PtrArray* stages, OBJECT* process)
{
    ++running_;
    protection |= kMonitorUnsavedBit;
    const char* name = process ? process->getName() : nullptr;
    char text[128];
    std::snprintf(text, sizeof text, "%i: %s", ++serial_, name ? name : "Process");
    auto* entry = new RESULT_MONITOR_ENTRY;
    entries_.push_back(entry);
    entry->panel_.set(this);
    entry->setStages(stages);
    entry->process_.set(process);
    entry->tab_ = tabs->addTab(text, &MonitorTabChosen, entry);
    tabs->layout(true);
    tabs->redrawAll();
    // The new tab becomes the bar's current one too.
    tabs->selectIndex(tabs->count());
    // Returns at once if the tab bar has already selected the entry through MonitorTabChosen.
    selectEntry(entry);
    pauseButton->redraw();
    return entry;
}

// Changes only the look of the button. No pause or resume is sent, so switching tabs leaves the
// processes as they were.
void RESULT_MONITOR_PANEL::setPauseButton(bool on)
{
    if (on)
        pauseButton->flags |= WIDGET_PRESSED;
    else
        pauseButton->flags &= ~WIDGET_PRESSED;
    pauseButton->redraw();
}

// Must run before objectsModel is cleared, as it reads the selection from the nodes. Afterwards
// ref->flag holds the selection until fillObjects puts it into a new node.
void RESULT_MONITOR_PANEL::takeBackObjects(RESULT_MONITOR_ENTRY* entry)
{
    for (RESULT_ROW* row : entry->rows_)
        for (RESULT_OBJECT_REF* ref : row->refs)
            if (LIST_NODE* node = NodeOf(ref->node)) {
                ref->flag = node->selected;
                ref->node.set(nullptr);
            }
}

// With rowsShown_ at 0, ResultMonitorUpdate still refreshes the entry's rows but leaves the lists
// alone.
void RESULT_MONITOR_PANEL::takeBackSelection(RESULT_MONITOR_ENTRY* entry)
{
    for (RESULT_ROW* row : entry->rows_)
        if (LIST_NODE* node = NodeOf(row->node)) {
            row->selected = node->selected;
            row->node.set(nullptr);
        }
    takeBackObjects(entry);
    entry->rowsShown_ = 0;
}

// Expects an empty rowsModel, since it only adds. Linking each row to its node lets refresh
// recolour it and the selection be read back.
void RESULT_MONITOR_PANEL::showRows(RESULT_MONITOR_ENTRY* entry)
{
    for (size_t b = 1; b < entry->rows_.size(); ++b) {
        RESULT_ROW* row = entry->rows_[b];
        LIST_NODE* node = rowsModel->add(row);
        node->selected = row->selected;
        node->setColors(node->textColour, row->colour);
        row->node.set(node);
    }
    entry->rowsShown_ = 1;
}

void RESULT_MONITOR_PANEL::fillObjects()
{
    if (!current_)
        return;
    for (size_t b = 1; b < current_->rows_.size(); ++b) {
        RESULT_ROW* row = current_->rows_[b];
        const LIST_NODE* rowNode = NodeOf(row->node);
        // The node is the newer source while the row is shown; otherwise the selection stored in
        // the row decides.
        if (!(rowNode ? rowNode->selected : row->selected))
            continue;
        for (RESULT_OBJECT_REF* ref : row->refs)
            if (OBJECT* object = ref->get()) {
                LIST_NODE* node = objectsModel->add(object);
                node->selected = ref->flag;
                ref->node.set(node);
            }
    }
}

// Saves the selection, rebuilds the list and restores the selection, so objects stay selected
// while new ones appear. fireSelection then reports the result.
void RESULT_MONITOR_PANEL::refillObjects()
{
    if (current_)
        takeBackObjects(current_);
    objectsModel->clear();
    fillObjects();
    objectsList->refresh();
    objectsList->fireSelection();
}

// Moves the lists from one entry to another. The old entry's pause state and selection are saved
// before the models are cleared, because clearing them loses the nodes.
void RESULT_MONITOR_PANEL::selectEntry(RESULT_MONITOR_ENTRY* entry)
{
    if (entry == current_)
        return;
    if (current_) {
        current_->pause_ = pauseButton->isChecked() ? 1 : 0;
        takeBackSelection(current_);
    }
    rowsModel->clear();
    objectsModel->clear();
    current_ = entry;
    if (entry) {
        setPauseButton(entry->pause_ != 0);
        // Brings names, colours and references up to date before nodes are made from them.
        entry->refresh();
        showRows(entry);
        fillObjects();
    } else {
        setPauseButton(false);
    }
    rowsList->refresh();
    objectsList->refresh();
}

void RESULT_MONITOR_PANEL::rowsChanged()
{
    if (!current_)
        return;
    for (size_t b = 1; b < current_->rows_.size(); ++b) {
        RESULT_ROW* row = current_->rows_[b];
        if (const LIST_NODE* node = NodeOf(row->node))
            row->selected = node->selected;
    }
    refillObjects();
}

// Queues the report instead of calling the callback from inside the list's own handling. The
// reference lets MonitorNotifyOwner check that this panel is still the open one.
void RESULT_MONITOR_PANEL::objectsChanged()
{
    PostCall(&MonitorNotifyOwner, nullptr, new OBJECT_REF(this));
}

void RESULT_MONITOR_PANEL::stop()
{
    if (current_ && current_->control_)
        current_->control_->notify();
}

// The state is stored even without a process control, so the button looks right when the tab is
// shown again.
void RESULT_MONITOR_PANEL::pause(bool on)
{
    if (!current_)
        return;
    current_->pause_ = on ? 1 : 0;
    if (current_->control_)
        current_->control_->setPaused(on ? 1 : 0);
}

void RESULT_MONITOR_PANEL::skip()
{
    RESULT_MONITOR_ENTRY* entry = current_;
    if (!entry)
        return;
    // A set control means the process still works, so the press only asks it to stop and the tab
    // stays. Another press dismisses the tab once the control has been detached.
    if (entry->control_) {
        GetPrintFunction()("Process working. Stop it and retry.\n");
        entry->control_->notify();
        return;
    }
    // The bar tells the tab that becomes current, which selects its entry.
    if (!tabs->removeCurrent())
        selectEntry(nullptr);
    // The entry must not be current when it is deleted, or current_ and the list nodes would refer
    // to freed rows.
    if (current_ == entry)
        selectEntry(nullptr);
    entries_.erase(std::find(entries_.begin(), entries_.end(), entry));
    // ResultMonitorEnd has already counted down an ended entry; one dismissed before that is
    // counted down here, so each leaves running_ once.
    if (!entry->ended()) {
        if (--running_ == 0)
            protection &= ~kMonitorUnsavedBit;
    }
    delete entry;
}

// ---- Functions ----------------------------------------------------------------------------------

RESULT_MONITOR_PANEL* GetResultMonitor()
{
    return static_cast<RESULT_MONITOR_PANEL*>(MonitorRef().get());
}

RESULT_MONITOR_PANEL* OpenResultMonitorPanel()
{
    if (RESULT_MONITOR_PANEL* panel = GetResultMonitor())
        return panel;
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, RESULT_MONITOR_PANEL_TYPE);
    // The stored point lies half the panel's width (256 / 2) from its left edge and 8 below its
    // top: (400, 300) puts the corner at (272, 292).
    auto* panel = new RESULT_MONITOR_PANEL(x - 128, y - 8);
    MonitorRef().set(panel);
    RepaintDesktop();
    panel->show(1);
    return panel;
}

RESULT_MONITOR_ENTRY* OpenResultMonitor(const PtrArray* stages, OBJECT* process)
{
    return OpenResultMonitorPanel()->addEntry(stages, process);
}

// The entry is refreshed even while hidden, so no progress is lost; the lists change only when it
// is the one shown.
void ResultMonitorUpdate(RESULT_MONITOR_ENTRY* entry, OBJECT* arrived)
{
    if (!entry)
        return;
    const bool changed = entry->refresh();
    auto* panel = static_cast<RESULT_MONITOR_PANEL*>(entry->panel_.get());
    if (!panel || !entry->rowsShown_ || panel->current() != entry)
        return;
    if (changed) {
        panel->rowsList->refresh();
    }
    // An arrived object refills the objects list and reports its selection even when no count
    // changed.
    if (changed || arrived) {
        panel->rowsChanged();
    }
}

// The test for ended entries makes a second call harmless, so running_ drops once per entry. The
// last update has to come before stages_ is cleared, since refresh reads from them.
void ResultMonitorEnd(RESULT_MONITOR_ENTRY* entry)
{
    if (!entry || entry->ended())
        return;
    ResultMonitorUpdate(entry, nullptr);
    // What a stopped stage never took goes with the entry too.
    for (size_t b = 1; b < entry->stages_.size(); ++b) {
        const ProcessController* stage = entry->stages_[b];
        const PtrArray* inputs = stage->inputs();
        // With 10 inputs of which 7 were taken, inputs 7, 8 and 9 are kept here; refresh has
        // already kept the earlier ones.
        for (int k = stage->nextIndex(); inputs && k < inputs->getCount(); ++k)
            entry->keep(static_cast<OBJECT*>(inputs->get(k)));
    }
    entry->stages_.clear();
    if (auto* panel = static_cast<RESULT_MONITOR_PANEL*>(entry->panel_.get()))
        if (--panel->running_ == 0)
            panel->protection &= ~kMonitorUnsavedBit;
}

namespace {

void OpenResultMonitorItem(void*)
{
    OpenResultMonitorPanel();
}

}  // namespace

void InstallResultMonitor()
{
    // Keeps repeated calls from adding the desktop item again.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    AddDesktopOpenItem("Optimization result...", "The running optimisation processes, their stages and results",
                       &OpenResultMonitorItem);
}
