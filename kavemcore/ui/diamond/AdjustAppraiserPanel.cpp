/*
 * Runs the panel that analyses how a diamond's parameters depend on each other and then calculates
 * diamond forms from the rows the user checked. Choosing a diamond or a registered cutting leads
 * to showDiamond, which starts an analysis on a worker thread; its relations come back to the main
 * thread, where rebuildRows turns them into rows and startCalculation may follow at once. Workers
 * hold a shared AdjustLink instead of the panel, so they can outlive it: the destructor clears the
 * link's panel pointer and later calls find nothing to update. The link's current flag names the
 * one job whose progress is shown, and starting another job asks the previous one to stop.
 */
#include "ui/diamond/AdjustAppraiserPanel.h"

#include "C/Thread/ThreadRuns.h"
#include "Device/PanelPositions.h"
#include "Diamond/CuttingFigures.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/ParameterTable.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "document/DiamondPrice.h"
#include "document/ParameterQuery.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/FormCalculation.h"
#include "document/GradingObject.h"
#include "appraise/QualityBoundsTable.h"
#include "appraise/SearchPipeline.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/TerminalOutput.h"
#include "sysdeck/Input.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>

// What the panel's jobs share with it. The panel pointer is read and
// cleared on the main thread only; the flags under the mutex.
struct AdjustLink final : public FormCalculationPanel, public std::enable_shared_from_this<AdjustLink> {
    // Guards current and pending. It is not recursive, so code that holds it must not call
    // rowChanged, startCalculation, beginJob or EndJob.
    std::mutex mutex;
    // Stop flag of the job in progress, null when there is none. The flag lies inside the job
    // object, so EndJob has to clear this pointer before the job is freed; until then a store of 1
    // through it reaches a live flag.
    std::atomic<uint8_t>* current = nullptr;
    // True while the next trigger should start a calculation by itself. The end of an analysis
    // sets it; the automatic start or the first row change takes it, and later changes only enable
    // the Start button.
    bool pending = true;
    ADJUST_APPRAISER_PANEL* panel = nullptr;

    void setStatus(int kind, double value) override
    {
        // Status that arrives after the panel is deleted is dropped here.
        if (panel)
            panel->applyStatus(kind, value);
    }
    void endJob(std::atomic<uint8_t>* flag) override;
};

namespace {

constexpr int kViewX = 10;  // the parameter view's content origin in the panel
constexpr int kViewY = 70;
constexpr int kViewHeight = 198;
constexpr int kCriteriaY = 312;

// Jobs started and not yet finished, over all panels; WaitForAdjustJobs waits for it to reach
// zero.
std::atomic<int> g_running{0};

ThreadRuns& Runs()
{
    // Allocated once and never deleted, so no static destructor runs on it at program exit.
    static auto* runs = new ThreadRuns;
    return *runs;
}

void OnMainThread(const std::function<void()>& call)
{
    // The function is passed by address and not copied, so this relies on RunOnMainThread
    // returning only after the call has run. A worker in here therefore waits for the main thread.
    RunOnMainThread([](void* argument) { (*static_cast<const std::function<void()>*>(argument))(); },
                    const_cast<std::function<void()>*>(&call));
}

// Ends the job of the flag; on the main thread the progress controls go.
void EndJob(const std::shared_ptr<AdjustLink>& link, std::atomic<uint8_t>* flag)
{
    // Set only if the flag was still the current one. A job that a newer one has replaced finds
    // another flag here and leaves the newer job's progress controls alone; a second call for the
    // same job does nothing either.
    bool ended = false;
    {
        std::lock_guard<std::mutex> lock(link->mutex);
        if (link->current == flag) {
            link->current = nullptr;
            ended = true;
        }
    }
    if (ended)
        OnMainThread([link] {
            if (link->panel)
                link->panel->applyStatus(ADJUST_STATUS_IDLE, 0);
        });
}

// What one analysis thread needs, held by shared_ptr so that it lives until the thread's body is
// released. The diamond is the job's own clone, or null for an empty selection; stop becomes 1
// when the job should give up.
struct AnalysisJob {
    std::shared_ptr<AdjustLink> link;
    std::unique_ptr<DIAMOND_PRICE> diamond;
    std::atomic<uint8_t> stop{0};
    bool autoStart = true;
    int level = 1;
};

void RunAnalysis(const std::shared_ptr<AnalysisJob>& job)
{
    // Shared because the main-thread call below uses the list too. Without a diamond it stays
    // empty, and rebuildRows then still builds the criteria rows.
    auto relations = std::make_shared<RelationList>();
    if (job->diamond) {
        std::shared_ptr<AdjustLink> link = job->link;
        ProgressReporter progress([link](double f) {
            OnMainThread([link, f] {
                if (link->panel)
                    link->panel->applyStatus(ADJUST_STATUS_VALUE, f);
            });
        });
        AnalyseParameterRelations(*relations, job->diamond.get(), job->level, &job->stop, &progress);
    }
    // Comes before the job can be freed, and for stopped analyses as well, since otherwise the
    // link would keep a pointer into a dead job.
    EndJob(job->link, &job->stop);
    {
        std::lock_guard<std::mutex> lock(job->link->mutex);
        job->link->pending = true;
    }
    // A job stopped by the user, by a newer job or by the panel's destructor must not put its
    // relations into the panel.
    if (job->stop.load() == 0) {
        std::shared_ptr<AdjustLink> link = job->link;
        const bool autoStart = job->autoStart;
        OnMainThread([link, relations, autoStart] {
            ADJUST_APPRAISER_PANEL* panel = link->panel;
            if (!panel)
                return;
            // rebuildRows takes the link's mutex itself, so it has to return before the lock below
            // is taken.
            panel->rebuildRows(relations.get());
            bool start = false;
            {
                std::lock_guard<std::mutex> lock(link->mutex);
                // With autoStart off, pending stays true and the user's first row change starts
                // the calculation instead.
                if (autoStart && link->pending) {
                    link->pending = false;
                    start = true;
                }
            }
            // Called outside the lock, because startCalculation goes through beginJob, which locks
            // the same mutex.
            if (start)
                panel->startCalculation();
        });
    }
    // A stopped analysis frees its partial list here.
}

// Starts body on a named thread, counted while it runs.
void StartJob(const char* name, std::function<void()> body)
{
    // Counted before the thread starts, so that WaitForAdjustJobs cannot see zero between this
    // call and the first step of the body.
    ++g_running;
    Runs().start(name, [body = std::move(body)] {
        body();
        --g_running;
    });
}

// Indexed by the row's kind, 2 to 5; the two empty entries fill the places below.
const char* const kKindTexts[] = {"", "", "independent", "indep+r/o", "r/o", "dependent"};

int CheckChanged(void* argument)
{
    auto* row = static_cast<ADJUST_ROW*>(argument);
    row->panel->rowChanged(row);
    return 1;
}

void ChoiceMoved(void* argument)
{
    auto* row = static_cast<ADJUST_ROW*>(argument);
    // The slider's position is copied first, because the row's texts and startCalculation read
    // selected and not the slider.
    if (row->slider)
        row->selected = row->slider->value;
    row->panel->rowChanged(row);
}

int AppraiserClicked(void* argument)
{
    auto* row = static_cast<ADJUST_ROW*>(argument);
    row->panel->appraiserAction(row);
    return 1;
}

int AdjustAppraiserPanelStartClicked(void* argument)
{
    static_cast<ADJUST_APPRAISER_PANEL*>(argument)->startCalculation();
    return 1;
}

int StopClicked(void* argument)
{
    static_cast<ADJUST_APPRAISER_PANEL*>(argument)->stop();
    return 1;
}

int AdjustAppraiserPanelAcceptDiamond(const OBJECT* object)
{
    return IsDiamondEntry(object);
}

void DiamondChosen(void* argument, OBJECT* object)
{
    auto* panel = static_cast<ADJUST_APPRAISER_PANEL*>(argument);
    if (!object || !IsDiamondEntry(object))
        return;
    // Clears the rows of the previous diamond at once; new ones come only when the analysis is
    // done.
    panel->rebuildRows(nullptr);
    DIAMOND_STORAGE storage;
    // The local storage may end with this call, since the analysis works on a clone of the model
    // that showDiamond makes.
    storage.assignFromFigure(*static_cast<DIAMOND_ENTRY*>(object));
    panel->showDiamond(&storage, true);
}

int CuttingsClicked(void* argument)
{
    auto* panel = static_cast<ADJUST_APPRAISER_PANEL*>(argument);
    // Places the menu at the lower left corner of the \">\" button, which is at 486, 28 and 20
    // high: 28 + 20 = 48.
    ShowPopupMenu(&ADJUST_APPRAISER_PANEL::fillCuttingMenu, panel, panel->getWindow()->left + 486,
                  panel->getWindow()->top + 48);
    return 1;
}

bool IsUserCutting(DIAMOND_STORAGE* storage)
{
    // A storage without a model, or a model without a cutting id, counts as not being the user
    // cutting.
    const GUID* id = storage && storage->model ? storage->model->cuttingGuid() : nullptr;
    return id && std::memcmp(id, &UserDiamondCuttingGuid, sizeof(GUID)) == 0;
}

// The index-th registered cutting's stored diamond.
DIAMOND_STORAGE* RegisteredCutting(int index)
{
    struct Find {
        int index;
        DIAMOND_STORAGE* found = nullptr;
    } find{index};
    ForEachRegisteredCutting(
        [](DIAMOND_STORAGE* storage, void* user) {
            auto* f = static_cast<Find*>(user);
            // Counts down to the wanted entry: for index 2 the first two entries see 2 and 1, the
            // third sees 0 and is taken. If no entry is reached, found stays null. The count
            // includes entries without a model, as fillCuttingMenu's numbering does; both must
            // count alike or a menu item would pick the wrong cutting.
            if (f->index-- == 0) {
                f->found = storage;
                return true;
            }
            return false;
        },
        &find);
    return find.found;
}

void CuttingChosen(void* argument, int index)
{
    auto* panel = static_cast<ADJUST_APPRAISER_PANEL*>(argument);
    // With Shift held the cutting is analysed but no calculation starts by itself.
    if (DIAMOND_STORAGE* storage = RegisteredCutting(index))
        panel->showDiamond(storage, (getkeyflags() & 0x02) == 0);
}

BITMAP_CONTROL* TextButton(DesktopWindow* w, int x, int y, int width, const char* text, WIDGET_CALLBACK fn,
                           void* argument, const char* tip)
{
    // The button is created but not attached, so each caller decides when it appears.
    auto* button = new BITMAP_CONTROL(w, x, y, width, 20, fn, argument);
    button->setText(text);
    button->tipText = tip;
    return button;
}

}  // namespace

void AdjustLink::endJob(std::atomic<uint8_t>* flag)
{
    // Uses shared_from_this because the call queued for the main thread must keep the link alive.
    // The link therefore has to be owned by a shared_ptr, as the panel's constructor makes it.
    EndJob(shared_from_this(), flag);
}

ADJUST_ROW::~ADJUST_ROW()
{
    // The row owns its controls. A row has either the single field or the slider, or neither, and
    // deleting a null pointer does nothing.
    delete check;
    delete single;
    delete slider;
    delete kindLabel;
    delete button;
}

// ---- The panel ---------------------------------------------------------------------------------

ADJUST_APPRAISER_PANEL::ADJUST_APPRAISER_PANEL(int x, int y) : link(std::make_shared<AdjustLink>())
{
    link->panel = this;
    setRect(x, y, 512, 404);
    setTitle("Adjust Parameter Appraiser");
    DesktopWindow* w = window;
    new TEXT_LABEL(w, 8, 30, "Diamond:");
    diamondField = new OBJECT_COMBO(this, 96, 28, 388);
    diamondField->addFilter(&AdjustAppraiserPanelAcceptDiamond);
    diamondField->setSelectCallback(&DiamondChosen, this);
    diamondField->attach();
    cuttingButton = TextButton(w, 486, 28, 16, ">", &CuttingsClicked, this,
                               "Choose a registered cutting (Shift: analyse only)");
    cuttingButton->attach();
    new TEXT_LABEL(w, 8, 50, "Parameters:");
    parameterView = new FRAMED_SCROLL_VIEW(w, 8, 68, 494, 202);
    parameterView->attach();
    startButton = TextButton(w, 8, 280, 48, "Start", &AdjustAppraiserPanelStartClicked, this, "Calculate the diamond forms of the checked rows");
    startButton->attach();
    // Enabled by rowChanged once a row differs from what was last calculated.
    startButton->flags |= WIDGET_DISABLED;
    processing = new TEXT_LABEL(w, 58, 282, "Processing:");
    bar = new PROGRESS_BAR(w, 146, 282, 306, 16);
    stopButton = TextButton(w, 454, 280, 48, "Stop", &StopClicked, this, "Stop the running job");
    criteriaView = new FRAMED_SCROLL_VIEW(w, 8, 310, 494, 84);
    criteriaView->attach();
    setProgressShown(false);
}

ADJUST_APPRAISER_PANEL::~ADJUST_APPRAISER_PANEL()
{
    {
        // Only asks the job to stop and does not wait for it; the job goes on with its own clone
        // and the link until it notices the flag. Clearing current keeps later code from touching
        // a flag that may be gone.
        std::lock_guard<std::mutex> lock(link->mutex);
        if (link->current)
            link->current->store(1);
        link->current = nullptr;
    }
    // Must come before the controls go, so that main-thread calls arriving later see null.
    link->panel = nullptr;
    clearRows();
    relations.clear();
    // Lets go of the figure before ownFigure_ is destroyed, which happens after this body.
    diamondField->setObject(nullptr);
    // A framed view takes its frame along; the window would delete both.
    delete parameterView;
    delete criteriaView;
    // The progress row, while hidden, is out of the window's controls.
    for (Control* c : {static_cast<Control*>(processing), static_cast<Control*>(bar), static_cast<Control*>(stopButton)})
        if (!c->isAttached())
            delete c;
}

DIAMOND_ENTRY* ADJUST_APPRAISER_PANEL::figure() const
{
    OBJECT* object = diamondField->getObject();
    return object && IsDiamondEntry(object) ? static_cast<DIAMOND_ENTRY*>(object) : nullptr;
}

void ADJUST_APPRAISER_PANEL::adoptFigure(DIAMOND_ENTRY* figure)
{
    // The panel takes ownership and deletes a figure it owned before. The caller must not delete
    // the figure afterwards.
    ownFigure_.reset(figure);
}

bool ADJUST_APPRAISER_PANEL::jobRunning() const
{
    std::lock_guard<std::mutex> lock(link->mutex);
    return link->current != nullptr;
}

bool ADJUST_APPRAISER_PANEL::calculationPending() const
{
    std::lock_guard<std::mutex> lock(link->mutex);
    return link->pending;
}

void ADJUST_APPRAISER_PANEL::setProgressShown(bool shown)
{
    // Calling this twice with the same value attaches or detaches nothing the second time. Whether
    // these three controls are attached also tells the destructor if it has to delete them itself.
    for (Control* c : {static_cast<Control*>(processing), static_cast<Control*>(bar), static_cast<Control*>(stopButton)}) {
        if (shown && !c->isAttached())
            c->attach();
        else if (!shown && c->isAttached())
            c->detach();
        if (shown)
            c->redraw();
    }
}

void ADJUST_APPRAISER_PANEL::applyStatus(int kind, double value)
{
    // Touches controls, so it belongs on the main thread. It takes no lock, which lets rebuildRows
    // call it while holding the link's mutex.
    switch (kind) {
    case ADJUST_STATUS_CALCULATION:
    case ADJUST_STATUS_ANALYSIS:
        bar->barColour = kind == ADJUST_STATUS_CALCULATION ? 217 : 194;
        bar->background = 187;
        setProgressShown(true);
        break;
    case ADJUST_STATUS_VALUE:
        bar->setProgress(value);
        bar->redraw();
        break;
    case ADJUST_STATUS_IDLE:
        setProgressShown(false);
        window->redraw();
        break;
    default:
        break;
    }
}

void ADJUST_APPRAISER_PANEL::beginJob(std::atomic<uint8_t>* flag, bool stopPrevious)
{
    {
        // The old flag is set and replaced under one lock, so the previous job cannot end and free
        // its flag in between. With a null flag this only replaces the current job and leaves the
        // progress controls as they are.
        std::lock_guard<std::mutex> lock(link->mutex);
        if (link->current && stopPrevious)
            link->current->store(1);
        link->current = flag;
    }
    if (flag) {
        bar->setProgress(0);
        setProgressShown(true);
    }
}

void ADJUST_APPRAISER_PANEL::stop()
{
    // Sets the flag and nothing more; the progress controls go when the job reaches EndJob.
    std::lock_guard<std::mutex> lock(link->mutex);
    if (link->current)
        link->current->store(1);
}

void NormaliseFigureToOneCarat(DIAMOND_ENTRY* figure)
{
    if (!figure || !figure->placed)
        return;
    const double mass = figure->placed->mass;
    // The negated test also catches NaN, which is not greater than zero. Such figures, and those
    // of zero or infinite mass, keep their size.
    if (!(mass > 0) || !std::isfinite(mass))
        return;
    // The scale is relative to the current one, so any placement ends at 1 ct.
    figure->move(BASIS(SPIN(), DEVORU(0, 0, 0), std::cbrt(1.0 / mass), 4));
}

void ADJUST_APPRAISER_PANEL::showDiamond(DIAMOND_STORAGE* diamond, bool autoStart)
{
    std::string title = "Adjust Appraiser Parameters : ";
    if (diamond && diamond->model) {
        const char* name = diamond->model->cuttingName();
        title += name ? name : "";
        // A figure already chosen in the field is reshaped in place; only without one does the
        // panel make a default figure and own it.
        DIAMOND_ENTRY* target = figure();
        if (!target) {
            ownFigure_.reset(MakeDefaultBrilliantFigure());
            target = ownFigure_.get();
        }
        if (target) {
            diamond->assignToFigure(*target);
            target->update();
            NormaliseFigureToOneCarat(target);
            diamondField->select(target, false, false);
            RaiseObjectChanged(target);
        }
    } else {
        title += "empty";
    }
    setTitle(title.c_str());
    redrawTitle();

    auto job = std::make_shared<AnalysisJob>();
    job->link = link;
    job->autoStart = autoStart;
    if (diamond && diamond->model) {
        // The worker gets a clone, so the figure can be changed or deleted during the analysis.
        // For an empty storage the job keeps a null diamond and yields no relations.
        job->diamond.reset(diamond->model->cloneSelf());
        job->level = FormCalculationLevel(CurrentParameterAppraiser(), job->diamond.get());
    }
    // Must precede StartJob: a thread that ended before its flag was registered would not match it
    // in EndJob, and the progress controls would stay.
    beginJob(&job->stop, true);
    applyStatus(ADJUST_STATUS_ANALYSIS, 0);
    StartJob("Make diamond parameters", [job] { RunAnalysis(job); });
}

void ADJUST_APPRAISER_PANEL::clearRows()
{
    parameterRows.clear();
    criteriaRows.clear();
}

int ADJUST_APPRAISER_PANEL::constrainedChoice(const std::vector<int32_t>& ids)
{
    // Answers the index of the first id that the appraiser bounds for this diamond's mass range
    // and level, or -1 if none is bounded or the diamond, appraiser or table is absent. For ids
    // {5, 38, 44} with a range for 38 and 44 only, the answer is 1.
    DIAMOND_ENTRY* entry = figure();
    GradingObject* appraiser = OptimizationAppraiser();
    DIAMOND_PRICE* diamond = entry ? entry->model : nullptr;
    if (!diamond || !appraiser)
        return -1;
    QUALITY_BOUNDS_TABLE* table = appraiser->tableFor(diamond);
    if (!table)
        return -1;
    int massRange = 0;
    FindIntervalIndex(massRange, diamond->mass(), *table);
    const int level = FormCalculationLevel(CurrentParameterAppraiser(), diamond);
    for (size_t i = 0; i < ids.size(); ++i) {
        int32_t found = 0;
        double low = 0;
        double high = 0;
        if (AppraiserRangeOf(found, low, high, massRange, level, ids[i], table, relations))
            return static_cast<int>(i);
    }
    return -1;
}

void ADJUST_APPRAISER_PANEL::refreshRowTexts(ADJUST_ROW* row)
{
    if (row->kindLabel)
        row->kindLabel->setText(row->kind >= 2 && row->kind <= 5 ? kKindTexts[row->kind] : "");
    if (!row->button)
        return;
    const char* text = "--";
    // Kind 0 marks a criteria row, whose choices are all the analysed parameters, so only the
    // selected one is asked about. A parameter row asks about all its choices: with the first
    // bounded one at index 1, the button reads \"app\" if 1 is selected and \"other\" if 0 is.
    // \"--\" means that none is bounded.
    if (row->kind == 0) {
        if (!row->ids.empty() && constrainedChoice({row->selectedId()}) == 0)
            text = "app";
    } else {
        const int c = constrainedChoice(row->ids);
        if (c >= 0)
            text = c == row->selected ? "app" : "other";
    }
    row->button->setText(text);
}

void ADJUST_APPRAISER_PANEL::appraiserAction(ADJUST_ROW* row)
{
    // A criteria row keeps the user's choice; its button only brings the text up to date.
    if (row->kind == 0) {
        refreshRowTexts(row);
        return;
    }
    auto select = [row](int index) {
        row->selected = index;
        if (row->slider) {
            row->slider->setValue(index);
            row->slider->textBox->redraw();
        }
    };
    auto autoCheck = [row](int c) {
        const int32_t id = row->selectedId();
        // Checks the row only if the appraiser bounds one of its choices and the row is meant to
        // be checked by default. It reads the selected id, so select has to run first. Ids 10, 88
        // and 89 are never checked automatically, but the user can still check them.
        const bool on = c >= 0 && row->defaultCheck && id != 10 && id != 88 && id != 89;
        row->check->setState(on ? WIDGET_PRESSED : 0);
        row->check->flags &= ~WIDGET_DISABLED;
    };
    const int c = constrainedChoice(row->ids);
    switch (row->kind) {
    case ADJUST_ROW_INDEPENDENT:
    case ADJUST_ROW_WITH_READ_ONLY:
        if (c >= 0)
            select(c);
        autoCheck(c);
        break;
    case ADJUST_ROW_READ_ONLY:
        row->check->setState(0);
        // A read-only parameter cannot be varied, so its box is cleared and locked.
        row->check->flags |= WIDGET_DISABLED;
        break;
    default:
        // A dependent row shows only its first text, so the selection has to be index 0 to match
        // it. The check still depends on whether any of its choices is bounded.
        select(0);
        autoCheck(c);
        break;
    }
    row->check->redraw();
    refreshRowTexts(row);
}

void ADJUST_APPRAISER_PANEL::rowChanged(ADJUST_ROW* row)
{
    refreshRowTexts(row);
    bool start = false;
    {
        // Testing and clearing pending under one lock lets just one trigger start the automatic
        // calculation. The start itself follows after the lock is released, as beginJob needs the
        // mutex.
        std::lock_guard<std::mutex> lock(link->mutex);
        if (link->pending) {
            link->pending = false;
            start = true;
        }
    }
    if (start) {
        startCalculation();
    } else {
        startButton->flags &= ~WIDGET_DISABLED;
        startButton->redraw();
    }
}

namespace {

// The row's only choice, shown read-only.
void AddSingleChoice(EDIT_PANEL* panel, ADJUST_ROW* row, int x, int y, int width)
{
    row->single = new EDIT(panel, x, y, width, 100, 0);
    row->single->setHeight(20);
    // Needs at least one text; both callers test for that.
    row->single->setText(row->texts[0].c_str());
    row->single->setEnabled(false);
}

// A slider over the row's choices at its selected one.
void AddChoiceSlider(EDIT_PANEL* panel, ADJUST_ROW* row, int x, int y, int width)
{
    row->slider = new LIST_SLIDER(panel, x, y, width, 0);
    row->slider->setStandardHeight();
    // The pointers refer to the strings in row->texts and are kept in the row beside them, so the
    // texts must not change while the slider uses them.
    row->textPointers.clear();
    for (const std::string& t : row->texts)
        row->textPointers.push_back(t.c_str());
    // The last argument is the last index, not the count: three texts give 0 to 2.
    row->slider->setItems(row->textPointers.data(), 0, static_cast<int>(row->textPointers.size()) - 1);
    row->slider->setValue(row->selected);
    row->slider->setCallback(&ChoiceMoved, row);
}

// The parameter's name, after the model's own name for it when it has one.
std::string ChoiceText(DIAMOND_PRICE* diamond, int32_t id)
{
    char name[100];
    FormatParameterName(name, sizeof name, id);
    if (diamond) {
        CuttingParameterInfo info{};
        LookupDiamondParameter(&info, id, false);
        // Remembers the name from the parameter table. The test below compares addresses, so the
        // prefix is added only when the model put a name of its own in its place.
        const char* tableName = info.displayName;
        if (ModelParameterQuery(diamond).ask(&info, 259) && info.displayName && info.displayName != tableName)
            return std::string(info.displayName) + " : " + name;
    }
    return name;
}

}  // namespace

void ADJUST_APPRAISER_PANEL::addParameterRow(std::unique_ptr<ADJUST_ROW> row)
{
    DesktopWindow* w = window;
    const int x = kViewX;
    const int y = kViewY + row->y;
    row->panel = this;
    // The callbacks keep the row's raw address. It stays valid when the unique_ptr moves into
    // parameterRows, since the row itself does not move.
    row->check = new CHECK_BOX(w, x, y + 2, &CheckChanged, &CheckChanged, row.get(), "");
    // A dependent row gets the fixed field even when it has several choices.
    if (row->texts.size() == 1 || (row->kind == ADJUST_ROW_DEPENDENT && !row->texts.empty()))
        AddSingleChoice(this, row.get(), x + 20, y, 278);
    else
        AddChoiceSlider(this, row.get(), x + 20, y, 278);
    row->kindLabel = new BITMAP_CONTROL(w, x + 318, y, 88, 20);
    row->kindLabel->flags |= WIDGET_DISABLED;
    row->button = TextButton(w, x + 406, y, 64, "--", &AppraiserClicked, row.get(), "Select the choice the appraiser bounds");
    // Rows below the view's visible part stay hidden.
    const bool visible = row->y + ADJUST_ROW_HEIGHT <= kViewHeight;
    for (Control* c : {static_cast<Control*>(row->check), static_cast<Control*>(row->kindLabel),
                       static_cast<Control*>(row->button)})
        if (visible)
            c->attach();
    if (visible) {
        if (row->single)
            row->single->attach();
        if (row->slider)
            row->slider->attach();
    }
    ADJUST_ROW* raw = row.get();
    parameterRows.push_back(std::move(row));
    // Sets the initial selection, check and button text, for which the controls made above must
    // exist.
    appraiserAction(raw);
}

void ADJUST_APPRAISER_PANEL::rebuildRows(RelationList* list)
{
    // Held for the whole rebuild, so nothing called from here may lock the link again. That is why
    // RunAnalysis starts the calculation only after this returns.
    std::lock_guard<std::mutex> lock(link->mutex);
    clearRows();
    // Moves the relations out of the caller's list, which must not be used for its contents
    // afterwards.
    relations = list ? std::move(*list) : RelationList();
    // A null list just empties the panel; an empty list goes on and gets the criteria rows.
    if (!list) {
        parameterView->setContentSize(234, 0);
        return;
    }
    DIAMOND_ENTRY* entry = figure();
    DIAMOND_PRICE* diamond = entry ? entry->model : nullptr;
    // The group of every relation.
    std::vector<int> kinds(relations.size(), 0);
    // The first matching test wins, so a relation without dependencies is read-only whatever the
    // other tests would say. Those that match none stay 0 until the third pass.
    for (size_t i = 0; i < relations.size(); ++i) {
        const PARAMETER_RELATION& r = relations[i];
        if (r.depend.empty())
            kinds[i] = ADJUST_ROW_READ_ONLY;
        else if (IsIndependentParameter(r))
            kinds[i] = ADJUST_ROW_INDEPENDENT;
        else if (IsIndependentWithReadOnly(relations, r))
            kinds[i] = ADJUST_ROW_WITH_READ_ONLY;
    }
    for (size_t i = 0; i < relations.size(); ++i)
        for (size_t j = 0; j < i && kinds[i] >= 0; ++j)
            if (kinds[j] >= 0 && AreSimilarParameters(relations[j], relations[i]))
                kinds[i] = -1;  // shown by the earlier one
    for (size_t i = 0; i < relations.size(); ++i)
        if (kinds[i] == 0)
            kinds[i] = IsIdenticalRelativeReadOnly(relations, relations[i]) ? ADJUST_ROW_WITH_READ_ONLY
                                                                           : ADJUST_ROW_DEPENDENT;
    int y = 0;
    bool any = false;
    // Fixes the order of the groups in the view. Relations marked -1 match no kind and get no row.
    for (int kind : {ADJUST_ROW_INDEPENDENT, ADJUST_ROW_WITH_READ_ONLY, ADJUST_ROW_DEPENDENT, ADJUST_ROW_READ_ONLY}) {
        bool first = true;
        for (size_t i = 0; i < relations.size(); ++i) {
            if (kinds[i] != kind)
                continue;
            // The gap goes only between groups that have rows. With one independent and one
            // dependent row, the first is at 0 and the second at ADJUST_ROW_HEIGHT +
            // ADJUST_GROUP_GAP.
            if (first && any)
                y += ADJUST_GROUP_GAP;
            first = false;
            any = true;
            const PARAMETER_RELATION& r = relations[i];
            auto row = std::make_unique<ADJUST_ROW>();
            row->kind = kind;
            row->y = y;
            // The relation's own parameter is always index 0, followed by the identical and the
            // relative ones. A read-only row offers only itself.
            row->ids.push_back(r.id);
            if (kind != ADJUST_ROW_READ_ONLY) {
                row->ids.insert(row->ids.end(), r.identical.begin(), r.identical.end());
                for (const RELATIVE_PARAMETER& rel : r.relative)
                    row->ids.push_back(rel.id);
            }
            // Texts follow the order of the ids, because selected is an index into both.
            for (int32_t id : row->ids)
                row->texts.push_back(ChoiceText(diamond, id));
            addParameterRow(std::move(row));
            y += ADJUST_ROW_HEIGHT;
        }
    }
    parameterView->setContentSize(234, y);
    addCriteriaRows();
    applyStatus(ADJUST_STATUS_IDLE, 0);
}

void ADJUST_APPRAISER_PANEL::addCriteriaRows()
{
    struct Criterion {
        const char* name;
        uint32_t flags;
        bool larger;
        std::vector<int32_t> preferred;
    };
    // The preferred ids are in order of preference. A criterion with none offers no parameter to
    // choose.
    const Criterion criteria[] = {{"Crown height, min", 7, false, {5, 38, 44}},
                                  {"Pavilion height, min", 5, false, {6, 39, 48, 4}},
                                  {"Total height, min", 5, false, {19}},
                                  {"Maximum", 13, true, {}}};
    criteriaView->setContentSize(234, 80);
    DesktopWindow* w = window;
    int y = 0;
    for (const Criterion& c : criteria) {
        auto row = std::make_unique<ADJUST_ROW>();
        row->panel = this;
        row->setFlags = c.flags;
        row->largerIsBetter = c.larger;
        row->y = y;
        // A criterion without a parameter starts checked; the others only if one of their
        // preferred parameters was found.
        bool check = c.preferred.empty();
        if (!c.preferred.empty()) {
            // Offers every relation, including those that rebuildRows merged into an earlier row.
            for (const PARAMETER_RELATION& r : relations) {
                row->ids.push_back(r.id);
                row->texts.push_back(ChoiceText(nullptr, r.id));
            }
            for (int32_t id : c.preferred) {
                // Takes the first preferred id that exists, whatever its place in the relations:
                // if both 4 and 48 are there, {6, 39, 48, 4} selects 48. If none is found, the
                // selection stays at its default.
                auto at = std::find(row->ids.begin(), row->ids.end(), id);
                if (at != row->ids.end()) {
                    row->selected = static_cast<int>(at - row->ids.begin());
                    check = true;
                    break;
                }
            }
        }
        const int top = kCriteriaY + y;
        row->check = new CHECK_BOX(w, kViewX, top + 2, &CheckChanged, &CheckChanged, row.get(), c.name);
        row->check->setState(check ? WIDGET_PRESSED : 0);
        row->check->attach();
        if (row->texts.size() == 1) {
            AddSingleChoice(this, row.get(), kViewX + 172, top, 214);
            row->single->attach();
        } else if (!row->texts.empty()) {
            AddChoiceSlider(this, row.get(), kViewX + 172, top, 214);
            row->slider->attach();
        }
        row->button = TextButton(w, kViewX + 406, top, 64, "--", &AppraiserClicked, row.get(),
                                 "Whether the appraiser bounds the chosen parameter");
        row->button->attach();
        refreshRowTexts(row.get());
        criteriaRows.push_back(std::move(row));
        y += ADJUST_ROW_HEIGHT;
    }
}

void ADJUST_APPRAISER_PANEL::startCalculation()
{
    // Disabled even if the calculation cannot start for lack of a diamond; the next row change
    // enables it again.
    startButton->flags |= WIDGET_DISABLED;
    startButton->redraw();
    DIAMOND_ENTRY* entry = figure();
    if (!entry || !entry->model) {
        error_printf("Could not found diamond\n");
        return;
    }
    auto job = std::make_shared<FormCalculationJob>();
    // The calculation runs on a clone, so the panel's figure stays free to change meanwhile.
    job->diamond.reset(entry->model->cloneSelf());
    if (!job->diamond) {
        error_printf("Could not found diamond\n");
        return;
    }
    // A raw pointer, kept valid by the shared keep that the thread's function holds below.
    job->panel = link.get();
    job->relations = relations;
    for (const auto& row : parameterRows) {
        const bool independent = row->kind == ADJUST_ROW_INDEPENDENT || row->kind == ADJUST_ROW_WITH_READ_ONLY;
        // Taken before the check is tested, so the job knows every independent parameter, while
        // independent gets only the checked ones. Read-only rows go into neither list.
        if (independent)
            job->allIndependent.push_back(row->selectedId());
        if (!row->check->isChecked())
            continue;
        if (independent)
            job->independent.push_back(row->selectedId());
        else if (row->kind == ADJUST_ROW_DEPENDENT)
            job->dependent.push_back(row->selectedId());
    }
    for (const auto& row : criteriaRows) {
        if (!row->check->isChecked())
            continue;
        FormCriterion criterion;
        // A criterion without choices leaves the parameter at its default.
        if (!row->ids.empty())
            criterion.parameter = row->selectedId();
        criterion.largerIsBetter = row->largerIsBetter;
        criterion.setFlags = row->setFlags;
        job->criteria.push_back(criterion);
    }
    job->level = FormCalculationLevel(CurrentParameterAppraiser(), job->diamond.get());
    job->takeAppraisers();
    // Stops an analysis or calculation still under way, and registers the flag before the thread
    // can end.
    beginJob(&job->stop, true);
    applyStatus(ADJUST_STATUS_CALCULATION, 0);
    std::shared_ptr<AdjustLink> keep = link;  // the job's panel calls go to it
    StartJob("Calculate diamond forms", [job, keep] {
        RunFormCalculation(job.get());
        // Does nothing if the calculation has already ended the job itself, since the flag is then
        // no longer current.
        keep->endJob(&job->stop);  // also when the calculation left early
    });
}

void ADJUST_APPRAISER_PANEL::fillCuttingMenu(MENU* menu, void* argument)
{
    struct Fill {
        MENU* menu;
        void* panel;
        int index = 0;
    } fill{menu, argument};
    ForEachRegisteredCutting(
        [](DIAMOND_STORAGE* storage, void* user) {
            auto* f = static_cast<Fill*>(user);
            const char* name = storage && storage->model ? storage->model->cuttingName() : nullptr;
            // Entries without a name get an empty item and still use up an index, which
            // CuttingChosen hands to RegisteredCutting.
            f->menu->addValueItem(&CuttingChosen, f->panel, f->index++, name ? name : "", 0);
            return false;
        },
        &fill);
}

ADJUST_APPRAISER_PANEL* OpenAdjustAppraiserPanel(OBJECT* object)
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, -1);
    // 256 is half the panel's width of 512, so the panel is centred horizontally on the position.
    auto* panel = new ADJUST_APPRAISER_PANEL(x - 256, y - 8);
    RepaintDesktop();
    panel->show(1);
    if (object && IsDiamondEntry(object))
        panel->diamondField->selectByUser(object);
    return panel;
}

int AdjustAppraiserForAllCuttings()
{
    // Gathers the cuttings first, so that the panels open after the walk through the registry has
    // ended.
    std::vector<DIAMOND_STORAGE*> cuttings;
    ForEachRegisteredCutting(
        [](DIAMOND_STORAGE* storage, void* user) {
            if (storage && !IsUserCutting(storage))
                static_cast<std::vector<DIAMOND_STORAGE*>*>(user)->push_back(storage);
            return false;
        },
        &cuttings);
    int opened = 0;
    for (DIAMOND_STORAGE* storage : cuttings) {
        DIAMOND_ENTRY* figure = MakeDefaultBrilliantFigure();
        if (!figure)
            continue;
        storage->assignToFigure(*figure);
        figure->update();
        NormaliseFigureToOneCarat(figure);
        ADJUST_APPRAISER_PANEL* panel = OpenAdjustAppraiserPanel(figure);
        // Ownership passes only here, after the panel has selected the figure; from then on the
        // panel deletes it.
        panel->adoptFigure(figure);
        ++opened;
    }
    return opened;
}

int RunningAdjustJobs()
{
    return g_running.load();
}

void WaitForAdjustJobs()
{
    // Handles main-thread calls while waiting, because a job that reports progress or its end
    // waits in OnMainThread and would otherwise never finish. It has to run on the main thread,
    // and it does not ask the jobs to stop.
    while (g_running.load() > 0)
        RunMarshalledCall();
    // The count drops inside the thread's function, shortly before the thread itself ends, so the
    // threads still have to be waited for.
    Runs().waitAll();
}
