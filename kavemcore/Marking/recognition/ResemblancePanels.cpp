/*
 * Compares a figure from an earlier project with one in the current project, lays the first onto
 * the second and, on OK, imports the earlier project's work with the movement that laid it there.
 * RESEMBLANCE_TEST_PANEL does this on the main thread when Run is pressed. ROUGH_RESEMBLANCE_PANEL
 * uses a worker: start() makes a RESEMBLANCE_JOB, ResemblanceWorker fills it, FinishJob hands it
 * back on the main thread, and showResult() enables OK only for similar models. Both panels need
 * initialPlacement stored before the import is moved, because accept() derives the movement from
 * it. The import figure is linked to the panel's anchor, so it is deleted with the panel.
 */
#include "Marking/recognition/ResemblancePanels.h"

#include "C/Thread/Thread.h"
#include "Device/PanelPositions.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/recognition/RecognitionImport.h"
#include "Photo/ScenePanels.h"
#include "document/DeleteObjects.h"
#include "document/FigureCopies.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "glue_vc/Print.h"
#include "mainlib/Desktop.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/NumberText.h"
#include "mainlib/ProjectFilters.h"
#include "mainlib/TerminalOutput.h"
#include "scan/RecognitionParameters.h"
#include "scan/RoughAlignment.h"
#include "scan/SideMatching.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ResemblanceDisplays.h"
#include "ui/settings/SystemSettings.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/ValuesPanel.h"
#include "ui/toolkit/Widgets.h"
#include "ui/toolkit/WorkspaceActions.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

namespace {

const char* const kNoCurrentModel = "Current project does not contain model for identification (Complex).";
const char* const kNoSelectedModel = "Selected project does not contain model for identification (Complex).";
const char* const kRoughTitle = "Rough Models Resemblance";
const int kImportTypeIds[] = {18, 20, 16, 19, 17};

// A read-only percent display with 2 decimals, empty.
NUMBER_DISPLAY* ResemblanceDisplay(EDIT_PANEL* panel, int x, int y)
{
    auto* d = new NUMBER_DISPLAY(panel, x, y, 60);
    d->setHeight(20);
    d->setFormatter(&FormatPercent);
    d->setDecimals(2);
    // Empty text means that nothing has been measured; ShownValue() turns it into 2.0 when the
    // result is recorded.
    d->setText("");
    return d;
}

OBJECT_COMBO* FigureCombo(EDIT_PANEL* panel, int y, int width)
{
    auto* combo = new OBJECT_COMBO(panel, 64, y, width);
    combo->addFilter(&IsFigure);
    combo->attach();
    return combo;
}

void ReportMissingSource(const FIGURE_ENTRY* source)
{
    // This only reports: the callers go on and pass the null source to the import.
    if (!source)
        GetErrorPrintFunction()("Recognition import. Could not found source model for import point inclusions.\n");
}

const char* NameOf(const OBJECT* o) { return o && o->getName() ? o->getName() : ""; }

// The marking panel's recognition record.
void RecordRecognition(const FIGURE_ENTRY* source, const std::string& path, const FIGURE_ENTRY* import,
                       const double values[3])
{
    // Without a marking panel nothing is recorded. Missing figures are recorded under an empty
    // name, since NameOf() never returns null.
    if (MarkingOutPanel* panel = GetMarkingPanel())
        panel->setRecognitionImport(NameOf(source), path.c_str(), NameOf(import), values[0], values[1], values[2]);
}

// The value a display shows; 2.0 when it shows none.
double ShownValue(const NUMBER_DISPLAY* d) { return d->EDIT::getValue().empty() ? 2.0 : d->value; }

void AcceptTestLater(void* data)
{
    // The panel can be deleted between the button press and this call. The reference then gives
    // null, the cast fails and nothing is done.
    if (auto* panel = dynamic_cast<RESEMBLANCE_TEST_PANEL*>(static_cast<OBJECT_REF*>(data)->get()))
        panel->accept();
}

void AcceptRoughLater(void* data)
{
    if (auto* panel = dynamic_cast<ROUGH_RESEMBLANCE_PANEL*>(static_cast<OBJECT_REF*>(data)->get()))
        panel->accept();
}

// The deferred close: the panel is destroyed from the main loop, never
// inside its own button's callback.
void ClosePanelLater(void* data)
{
    if (OBJECT* panel = static_cast<OBJECT_REF*>(data)->get())
        PANEL::close(static_cast<PANEL*>(panel));
}

int TestRunPressed(void* panel)
{
    static_cast<RESEMBLANCE_TEST_PANEL*>(panel)->run();
    return 1;
}

int TestOkPressed(void* panel)
{
    // accept() ends by closing the panel, which destroys this button too, so it is posted to run
    // after the callback has returned.
    PostForPanel(&AcceptTestLater, static_cast<PANEL*>(panel));
    return 1;
}

// The check boxes need no action of their own: run() reads their state when Run is pressed.
int StageToggled(void*) { return 1; }

void ShowMismatchingItem(void* panel) { static_cast<RESEMBLANCE_TEST_PANEL*>(panel)->updateDisplays(); }

void ImportTypesItem(void* panel) { OpenImportTypesPanel(static_cast<RESEMBLANCE_TEST_PANEL*>(panel)->parameters); }

int RoughOkPressed(void* panel)
{
    PostForPanel(&AcceptRoughLater, static_cast<PANEL*>(panel));
    return 1;
}

int RoughCancelPressed(void* panel)
{
    PostForPanel(&ClosePanelLater, static_cast<PANEL*>(panel));
    return 1;
}

}  // namespace

FIGURE_ENTRY* ComboFigure(const OBJECT_COMBO* combo)
{
    // A null combo, an empty row and an object that is not a figure all give null, so callers have
    // one case to test. The const_cast is there only to call getObject() on a const combo.
    OBJECT* o = combo ? const_cast<OBJECT_COMBO*>(combo)->getObject() : nullptr;
    return IsFigure(o) ? static_cast<FIGURE_ENTRY*>(o) : nullptr;
}

// The "Source" and "Import" rows.
void AddModelRows(NAMED_PANEL* panel, OBJECT_COMBO*& source, OBJECT_COMBO*& import, int importWidth)
{
    DesktopWindow* w = panel->getWindow();
    panel->addControl(new TEXT_LABEL(w, 8, 30, "Source"), "s_source");
    source = FigureCombo(panel, 28, 184);
    panel->addControl(new TEXT_LABEL(w, 8, 50, "Import"), "s_import");
    import = FigureCombo(panel, 48, importWidth);
}

BUTTON* PanelButton(DesktopWindow* w, int x, int y, int width, const char* face, WIDGET_CALLBACK press, void* panel,
                    const char* tip)
{
    auto* b = new BUTTON(w, x, y, width, 20, nullptr, press, panel);
    b->setText(face);
    b->tipText = tip;
    b->attach();
    return b;
}

BASIS PlacementOf(const FIGURE_ENTRY* figure)
{
    // Without a figure the default BASIS is returned, the same value ImportMotion() uses for the
    // identity.
    BASIS b;
    if (figure)
        figure->getBasis(b);
    return b;
}

// What moved the import since the panel was made: its placement after
// the inverse of the copy; the identity without an import.
BASIS ImportMotion(const FIGURE_ENTRY* import, const BASIS& initial)
{
    if (!import) {
        GetErrorPrintFunction()("Recognition import. Could not found imported model.\n");
        return BASIS();
    }
    // An import that has not moved gives the identity. With pure shifts, an import opened at x =
    // 10 and now at x = 25 gives a shift of 15 along x, and that is what the earlier project's
    // objects are moved by.
    const BASIS now = PlacementOf(import);
    return BASIS(static_cast<const CONFORM&>(now) >> ~static_cast<const CONFORM&>(initial), now.flags | 1);
}

void AddToScenes(OBJECT* figure)
{
    if (ForEachScenePanel(&AddToScenePanel, figure) > 0)
        PostCallEx(nullptr, nullptr, nullptr, 0);
}

// The routine gets a watched reference and not the bare pointer, so it must test the reference
// before use: the panel may be gone when the main loop reaches the call.
void PostForPanel(DEFERRED_ROUTINE routine, PANEL* panel) { PostCallEx(routine, nullptr, new OBJECT_REF(panel), 1); }

// ---- import types ---------------------------------------------------------------------------

int IMPORT_TYPES_VIEW::listIds(int* ids, int* count)
{
    // On entry *count is the room in ids, on return the number written. Room for 3 gives 18, 20,
    // 16 and a count of 3; room for 10 gives all five and a count of 5; a negative count or a null
    // pointer writes no ids.
    const int n = std::min(count ? std::max(*count, 0) : 0, static_cast<int>(std::size(kImportTypeIds)));
    for (int i = 0; i < n; ++i)
        ids[i] = kImportTypeIds[i];
    if (count)
        *count = n;
    return 0;
}

void OpenImportTypesPanel(COUNTED_CALLBACK_LIST* parameters)
{
    auto* view = new IMPORT_TYPES_VIEW(parameters);
    OpenValuesPanel(view, "List of import types", 500, 500, 1);
    view->release();
}

// ---- resemblance test panel -----------------------------------------------------------------

RESEMBLANCE_TEST_PANEL::RESEMBLANCE_TEST_PANEL(int x, int y, const char* title)
{
    setRect(x, y, 256, 228);
    setTitle(title);
    DesktopWindow* w = getWindow();
    AddModelRows(this, source, import, 184);
    preparatory = new CHECK_BOX(w, 8, 74, &StageToggled, &StageToggled, this, "Preparatory stage");
    mainStage = new CHECK_BOX(w, 8, 94, &StageToggled, &StageToggled, this, "Main stage");
    // Both boxes start pressed, so a first Run does both stages unless the user clears one.
    for (CHECK_BOX* box : {preparatory, mainStage}) {
        box->flags |= WIDGET_PRESSED;
        box->attach();
    }
    new TEXT_LABEL(w, 24, 118, "Model mismatching");
    model = ResemblanceDisplay(this, 188, 116);
    new TEXT_LABEL(w, 24, 138, "Convex mismatching");
    convex = ResemblanceDisplay(this, 188, 136);
    new TEXT_LABEL(w, 24, 158, "Mass difference");
    mass = ResemblanceDisplay(this, 188, 156);
    runButton = PanelButton(w, 40, 192, 60, "Run", &TestRunPressed, this, "Lay the import onto the source");
    okButton = PanelButton(w, 160, 192, 60, "OK", &TestOkPressed, this,
                           "Record the result and import the earlier project's work");
    // The panel keeps one reference to this set until its destructor. The "List of import types"
    // view works on the same set, and accept() passes it to the import, so choices made there take
    // effect on OK.
    parameters = new PROPERTY_SET;
    parameters->addRef();
    FillRecognitionProperties(*parameters);
}

RESEMBLANCE_TEST_PANEL::~RESEMBLANCE_TEST_PANEL()
{
    // Deleting the anchor also deletes the import figure that OpenResemblanceTest() linked to it.
    DeleteObject(&anchor);
    PostCallEx(nullptr, nullptr, nullptr, 0);
    parameters->release();
}

void RESEMBLANCE_TEST_PANEL::fillSystemMenu(MENU* menu)
{
    menu->addItem(&ImportTypesItem, this, "List of import types", 0)->tipText = "Choose what the import brings over";
    menu->addItem(&ShowMismatchingItem, this, "Show models mismatching", 0)->tipText = "Measure the two models again";
    menu->addSeparator();
    NAMED_PANEL::fillSystemMenu(menu);
}

FIGURE_ENTRY* RESEMBLANCE_TEST_PANEL::sourceFigure() const { return ComboFigure(source); }
FIGURE_ENTRY* RESEMBLANCE_TEST_PANEL::importFigure() const { return ComboFigure(import); }

void RESEMBLANCE_TEST_PANEL::updateDisplays()
{
    // Measures the figures where they stand now and moves neither, so it serves the menu item, the
    // first display at opening and the end of run() alike.
    RESEMBLANCE r;
    MeasureResemblance(sourceFigure(), importFigure(), nullptr, r);
    ShowResemblance(model, convex, mass, r);
    for (NUMBER_DISPLAY* d : {model, convex, mass})
        d->attach();
    show(0);
}

int RESEMBLANCE_TEST_PANEL::run()
{
    FIGURE_ENTRY* s = sourceFigure();
    FIGURE_ENTRY* i = importFigure();
    // The check boxes choose the stages. Any result other than ALIGN_OK leads to the direct match
    // below, so a failed comparison still ends with an attempt to lay the import onto the source.
    const int code = CompareRoughModels(s, i, preparatory->isChecked(), mainStage->isChecked(), nullptr);
    if (code != ALIGN_OK) {
        // A code outside these three leaves the text null: the direct match is then started
        // without a message.
        const char* why = code == ALIGN_NO_FIGURE ? "Input data error"
            : code == ALIGN_NO_PREPARATION        ? "Preparatory stage can't done"
            : code == ALIGN_MAIN_FAILED           ? "Main stage can't done"
                                                  : nullptr;
        if (why)
            GetPrintFunction()("%s. Start previous Recognition algorithm.\n", why);
        MatchModelsDirect(s, i);
    }
    // The displays are refreshed after either method. The returned code is still that of the rough
    // comparison, even when the direct match was used after it.
    updateDisplays();
    return code;
}

void RESEMBLANCE_TEST_PANEL::accept()
{
    FIGURE_ENTRY* i = importFigure();
    FIGURE_ENTRY* s = sourceFigure();
    // The movement covers everything that happened to the import since opening, whether by one
    // run, several runs or a move by other means, because it compares only the first and the
    // present placement.
    const BASIS T = ImportMotion(i, initialPlacement);
    ReportMissingSource(s);
    if (GetMarkingPanel()) {
        // The recorded numbers are those on display, so a run or "Show models mismatching" must
        // have refreshed them after the last change. An empty display is recorded as 2.0.
        const double shown[3] = {ShownValue(model), ShownValue(convex), ShownValue(mass)};
        RecordRecognition(s, projectPath, i, shown);
        // This panel makes no preliminary estimate, so one left in the marking panel by an earlier
        // recognition is cleared.
        SetMarkingPreliminaryEstimation(false, nullptr);
    }
    ImportRecognisedProject(projectPath.c_str(), T, parameters, s);
    // Closing comes last because it destroys the panel; no member may be used after it.
    PANEL::close(this);
}

FIGURE_ENTRY* LoadEntryFigure(OBJECT* entry, std::string* title, std::string* path, int* x, int* y)
{
    // Both null returns come before the first write to the output arguments, so on failure the
    // caller's title, path and position keep their values.
    if (!entry || entry->getType() != PROJECT_ENTRY_TYPE)
        return nullptr;
    auto* e = static_cast<PROJECT_ENTRY*>(entry);
    // The entry must be loaded before its links are read: the figure is taken from what the entry
    // holds after the reload. Only the first linked object counts; if it is not a figure, the
    // entry is refused.
    ReloadProject(std::vector<OBJECT*>{entry}, 0);
    const std::vector<OBJECT*> held = LinkTargets(&e->links);
    OBJECT* target = held.empty() ? nullptr : held.front();
    if (!IsFigure(target))
        return nullptr;
    AddToScenes(target);
    // The x offset of 128 is half the panel's width of 256, so the panel is centred on the given
    // position: x = 500 makes the left edge 372.
    GetPanelPosition(x, y, 0);
    *x -= 128;
    *y -= 8;
    *title = std::string("Recognition: ") + NameOf(entry);
    Directory* folder = GetDirectoryOf(e);
    *path = folder ? folder->getPath() : "";
    return static_cast<FIGURE_ENTRY*>(target);
}

void SelectModelRows(OBJECT_COMBO* source, OBJECT_COMBO* import, FIGURE_ENTRY* figure)
{
    import->selectByUser(figure);
    // If the project has no figure named "Model2", the source row is left as it was and the user
    // has to choose.
    OBJECT* model2 = FindNamedObject("Model2");
    if (IsFigure(model2))
        source->selectByUser(model2);
}

bool OpenResemblanceTest(OBJECT* entry)
{
    std::string title, path;
    int x = 0, y = 0;
    FIGURE_ENTRY* figure = LoadEntryFigure(entry, &title, &path, &x, &y);
    if (!figure)
        return false;
    // The panel is made only once a figure is loaded, so a refused entry leaves none behind. The
    // placement is stored before the user can press Run, and the rows are filled before
    // updateDisplays(), which reads the figures from them.
    auto* panel = new RESEMBLANCE_TEST_PANEL(x, y, title.c_str());
    RepaintDesktop();
    panel->show(1);
    LinkObjects(&panel->anchor, figure);
    panel->projectPath = path;
    panel->initialPlacement = PlacementOf(figure);
    SelectModelRows(panel->source, panel->import, figure);
    panel->updateDisplays();
    return true;
}

// ---- Rough Models Resemblance ---------------------------------------------------------------

namespace {

// A copy of a figure's placed body that only its run reads: no figure list
// holds it, so nothing the user deletes takes it away mid-run.
class RESEMBLANCE_BODY : public FIGURE_ENTRY {
public:
    explicit RESEMBLANCE_BODY(const FIGURE_ENTRY* figure)
    {
        // The FIGURE_ENTRY base enters a new figure in the global list. It is taken out at once so
        // that combos, scenes and deletions do not see this copy.
        UnlinkObjects(&FiguresRoot, this);
        // A figure without a placed polyhedron leaves the copy without a body.
        if (figure && figure->placed && figure->placed->polyhedron)
            placed = CopyPlacedPolyhedron(*figure->placed);
    }
    ~RESEMBLANCE_BODY() override
    {
        // The polyhedron was copied for this object alone, so it is deleted here and the original
        // figure's body is untouched.
        if (placed)
            delete placed->polyhedron;
    }
};

}  // namespace

// What the worker shares with its panel. The panel's and the import's
// references are touched on the main thread only; the worker reads the
// run's own copies of the figures.
struct RESEMBLANCE_JOB : PRELIMINARY_ESTIMATE_SINK, RESEMBLANCE_PROGRESS {
    // Built on the main thread in start(), since copying reads the live figures. From then on the
    // worker needs neither the combos nor the user's figures.
    RESEMBLANCE_JOB(ROUGH_RESEMBLANCE_PANEL* p, FIGURE_ENTRY* sourceFigure, FIGURE_ENTRY* importFigure)
        : panel(p), importRef(importFigure)
    {
        if (sourceFigure)
            source = std::make_unique<RESEMBLANCE_BODY>(sourceFigure);
        if (importFigure)
            import = std::make_unique<RESEMBLANCE_BODY>(importFigure);
    }
    // Called during the alignment with the three preliminary deviations. It only stores them and
    // returns the verdict it was given, so it never changes whether the alignment goes on.
    bool report(double x1, double x2, double x3, bool pass) override
    {
        preliminary[0] = x1;
        preliminary[1] = x2;
        preliminary[2] = x3;
        preliminaryPresent = true;
        return pass;
    }
    // The final measurement fills the last third of the bar: a fraction of 0 shows 0.667, 0.5
    // shows 0.8335 and 1 shows 1.0.
    void progress(double fraction) override { showProgress(0.667 + 0.333 * fraction); }
    void showProgress(double fraction);

    OBJECT_REF panel;
    OBJECT_REF importRef;      // the import figure, moved by the alignment at the end
    std::unique_ptr<RESEMBLANCE_BODY> source;
    std::unique_ptr<RESEMBLANCE_BODY> import;
    bool aligned = false;
    BASIS motion;
    double sourceMass = 0;
    double importMass = 0;
    // Set in start() and cleared in FinishJob(), both on the main thread, where busy() reads it;
    // the worker does not touch it.
    bool running = false;
    bool similar = false;
    bool preliminaryPresent = false;
    double preliminary[3] = {0, 0, 0};
    RESEMBLANCE measures;
};

namespace {

struct PROGRESS_CALL {
    RESEMBLANCE_JOB* job;
    double fraction;
};

void ShowJobProgress(void* argument)
{
    auto* call = static_cast<PROGRESS_CALL*>(argument);
    if (auto* panel = dynamic_cast<ROUGH_RESEMBLANCE_PANEL*>(call->job->panel.get()))
        panel->setProgress(call->fraction);
}

// The end of a run on the main thread: the panel shows the results, or,
// when it is gone, the results are dropped. The worker's reference to the
// job goes here too: when the panel has gone it is the last one, and the
// job's panel reference and keeper belong to the main thread.
void FinishJob(void* argument)
{
    const std::shared_ptr<RESEMBLANCE_JOB> held = std::move(*static_cast<std::shared_ptr<RESEMBLANCE_JOB>*>(argument));
    RESEMBLANCE_JOB* job = held.get();
    // Cleared before the panel shows the result, so that accept(), which refuses while busy(),
    // works as soon as OK is enabled.
    job->running = false;
    // The import, if it is still there, takes the alignment found on its copy.
    if (job->aligned)
        if (auto* import = dynamic_cast<FIGURE_ENTRY*>(job->importRef.get()))
            MoveAlignedFigure(import, job->motion);
    if (auto* panel = dynamic_cast<ROUGH_RESEMBLANCE_PANEL*>(job->panel.get())) {
        panel->showResult(*job);
        panel->setProgress(1.0);
    }
}

// Comparisons started whose worker has not yet returned.
std::atomic<int> gResemblanceRuns{0};

int ResemblanceWorker(void* argument)
{
    // Declared before hold and therefore destroyed after it: the count drops only when the worker
    // has let go of its job handle, on whichever path it leaves.
    struct Ended {
        ~Ended() { --gResemblanceRuns; }
    } ended;
    // Takes over the heap-allocated shared_ptr made in start(). This share keeps the job alive
    // even if the panel is closed during the run.
    std::unique_ptr<std::shared_ptr<RESEMBLANCE_JOB>> hold(static_cast<std::shared_ptr<RESEMBLANCE_JOB>*>(argument));
    RESEMBLANCE_JOB& job = **hold;
    job.showProgress(0);
    const double a = job.importMass;
    const double b = job.sourceMass;
    const double mean = (a + b) / 2;
    // The difference is relative to the mean mass and signed, positive when the source is heavier.
    // Import 96 and source 104 give 8 / 100 = 0.08. Two masses of zero give 0 instead of a
    // division by zero.
    job.measures.massDifference = mean > 1e-8 ? (b - a) / mean : 0;
    job.measures.valid = RESEMBLANCE_MASS_VALID;
    job.showProgress(0.333);
    // Masses that differ by a tenth of their mean or more skip the costly alignment: 0.08 goes on,
    // 0.12 ends here as "different" with only the mass difference valid.
    if (std::fabs(job.measures.massDifference) < 0.1 &&
        AlignRoughFigures(job.source.get(), job.import.get(), true, true, &job, job.motion) == ALIGN_OK) {
        job.aligned = true;
        // The copy is moved before measuring, since MeasureResemblance() compares the bodies where
        // they stand. The measures it returns replace the earlier ones, the mass difference
        // included.
        job.import->placed->placement = MovedPlacement(job.motion, job.import->placed->placement);
        job.similar = true;
        RESEMBLANCE r;
        MeasureResemblance(job.source.get(), job.import.get(), &job, r);
        job.measures = r;
    }
    // FinishJob() moves the shared_ptr out of hold, and the job may be destroyed there, so job
    // must not be used after this call.
    RunOnMainThread(&FinishJob, hold.get());
    return 0;
}

double FigureMass(const FIGURE_ENTRY* figure) { return figure && figure->placed ? figure->placed->mass : 0; }

}  // namespace

void RESEMBLANCE_JOB::showProgress(double fraction)
{
    // The call record lives on the worker's stack. This relies on RunOnMainThread() returning only
    // after the routine has run.
    PROGRESS_CALL call{this, fraction};
    RunOnMainThread(&ShowJobProgress, &call);
}

ROUGH_RESEMBLANCE_PANEL::ROUGH_RESEMBLANCE_PANEL(int x, int y) : anchor(new OBJECT)
{
    setRect(x, y, 256, 228);
    setTitle(kRoughTitle);
    DesktopWindow* w = getWindow();
    AddModelRows(this, source, import, 184);
    new TEXT_LABEL(w, 8, 74, "Mass difference");
    mass = ResemblanceDisplay(this, 188, 72);
    new TEXT_LABEL(w, 8, 94, "Preliminary estimation");
    for (int i = 0; i < 3; ++i)
        preliminaryDisplays[i] = ResemblanceDisplay(this, 68 + 60 * i, 112);
    new TEXT_LABEL(w, 8, 134, "Model mismatching");
    model = ResemblanceDisplay(this, 188, 132);
    new TEXT_LABEL(w, 8, 154, "Convex mismatching");
    convex = ResemblanceDisplay(this, 188, 152);
    progress = new PROGRESS_BAR(w, 8, 178, 240, 16);
    // The progress bar and the verdict take the same place in the panel, so only one is attached
    // at a time: the bar during a run, the verdict after it. Both start detached.
    progress->detach();
    addControl(progress, "progress");
    verdict = new EDIT(this, 8, 176, 240, 64, EDIT_READ_ONLY);
    verdict->setHeight(20);
    verdict->setEnabled(false);
    verdict->detach();
    cancelButton = PanelButton(w, 40, 200, 64, "Cancel", &RoughCancelPressed, this, "Close the panel");
    okButton = PanelButton(w, 160, 200, 64, "OK", &RoughOkPressed, this,
                           "Record the result and import the earlier project's work");
    // OK stays disabled until showResult() reports similar models.
    okButton->enable(false);
}

ROUGH_RESEMBLANCE_PANEL::~ROUGH_RESEMBLANCE_PANEL()
{
    // A run still going on reads its own copies: the figures go now.
    DeleteObject(anchor.get());
    anchor.reset();
    worker_.reset();
    // Only the panel's share is dropped. A worker still running has its own, and its FinishJob()
    // finds the panel reference empty and discards the results.
    job_.reset();
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

FIGURE_ENTRY* ROUGH_RESEMBLANCE_PANEL::sourceFigure() const { return ComboFigure(source); }
FIGURE_ENTRY* ROUGH_RESEMBLANCE_PANEL::importFigure() const { return ComboFigure(import); }

bool ROUGH_RESEMBLANCE_PANEL::busy() const { return job_ && job_->running; }

void ROUGH_RESEMBLANCE_PANEL::setProgress(double fraction)
{
    progress->setProgress(fraction);
    progress->redraw();
}

void ROUGH_RESEMBLANCE_PANEL::start()
{
    if (busy())
        return;
    // The flag is set only for the length of a run; showResult() takes it off again.
    protection |= PANEL_UNSAVED_ASK;
    similar = false;
    preliminaryPresent = false;
    measures = RESEMBLANCE();
    verdict->detach();
    progress->setProgress(0);
    progress->attach();
    okButton->enable(false);
    cancelButton->enable(false);
    // Values of an earlier run are wiped, so that what is shown never belongs to other figures
    // than those being compared.
    for (NUMBER_DISPLAY* d :
         {mass, model, convex, preliminaryDisplays[0], preliminaryDisplays[1], preliminaryDisplays[2]})
        d->setText("");
    show(1);
    job_ = std::make_shared<RESEMBLANCE_JOB>(this, sourceFigure(), importFigure());
    // The masses are read here because the worker must not look at the live figures. A figure
    // without a placed body counts as mass 0.
    job_->sourceMass = FigureMass(sourceFigure());
    job_->importMass = FigureMass(importFigure());
    job_->running = true;
    // The thread object is made at the first run and used again for later ones.
    if (!worker_)
        worker_.reset(new Thread(getTitle()));
    // The worker gets a share of its own on the heap and deletes it through its hold. Passing the
    // address of job_ would tie the run to the panel's lifetime.
    worker_->setTask(&ResemblanceWorker, new std::shared_ptr<RESEMBLANCE_JOB>(job_));
    // Counted before the thread starts, since a quick worker could otherwise lower the count
    // before it was raised.
    ++gResemblanceRuns;
    worker_->start();
}

int ResemblanceRunsGoing() { return gResemblanceRuns.load(); }

void ROUGH_RESEMBLANCE_PANEL::showResult(const RESEMBLANCE_JOB& job)
{
    protection &= ~static_cast<uint32_t>(PANEL_UNSAVED_ASK);
    // The results are copied into the panel, so accept() needs nothing from the job.
    similar = job.similar;
    preliminaryPresent = job.preliminaryPresent;
    std::copy(job.preliminary, job.preliminary + 3, preliminary);
    measures = job.measures;
    progress->detach();
    for (int i = 0; i < 3; ++i) {
        // The preliminary values exist only if the alignment got as far as reporting them. After a
        // mass difference that is too large the three displays stay empty, not zero.
        if (preliminaryPresent)
            ShowDeviation(preliminaryDisplays[i], preliminary[i], 0.05, 0.12);
        else
            preliminaryDisplays[i]->setText("");
    }
    ShowResemblance(model, convex, mass, measures);
    verdict->setText(similar ? "The models are similar" : "The models are different");
    verdict->attach();
    okButton->enable(similar);
    cancelButton->enable(true);
    show(1);
}

void ROUGH_RESEMBLANCE_PANEL::accept()
{
    if (busy())
        return;
    FIGURE_ENTRY* i = importFigure();
    FIGURE_ENTRY* s = sourceFigure();
    const BASIS T = ImportMotion(i, initialPlacement);
    ReportMissingSource(s);
    if (GetMarkingPanel()) {
        // Each value counts only if its bit in valid is set; otherwise 2.0 is recorded, the same
        // number the test panel uses for an empty display.
        const double values[3] = {
            measures.valid & RESEMBLANCE_MODEL_VALID ? measures.modelMismatching : 2.0,
            measures.valid & RESEMBLANCE_CONVEX_VALID ? measures.convexMismatching : 2.0,
            measures.valid & RESEMBLANCE_MASS_VALID ? measures.massDifference : 2.0,
        };
        RecordRecognition(s, projectPath, i, values);
        SetMarkingPreliminaryEstimation(preliminaryPresent, preliminary);
    }
    // This panel has no list of import types, so a fresh set with the values from
    // FillRecognitionProperties() is used. The reference is held for the length of the import
    // only.
    auto* set = new PROPERTY_SET;
    set->addRef();
    FillRecognitionProperties(*set);
    ImportRecognisedProject(projectPath.c_str(), T, set, s);
    set->release();
    PANEL::close(this);
}

namespace {

void WarnNoModel(const char* text) { ShowMessage("Warning !", text, "OK", nullptr, nullptr); }

FIGURE_ENTRY* CurrentModelForIdentification()
{
    // The rough comparison takes "Model3" as the current model, whereas SelectModelRows() looks
    // for "Model2".
    OBJECT* o = FindNamedObject("Model3");
    return IsFigure(o) ? static_cast<FIGURE_ENTRY*>(o) : nullptr;
}

}  // namespace

ROUGH_RESEMBLANCE_PANEL* OpenRoughResemblanceFor(const char* path)
{
    FIGURE_ENTRY* current = CurrentModelForIdentification();
    if (!current) {
        WarnNoModel(kNoCurrentModel);
        return nullptr;
    }
    PROJECT_ENTRY_LIST entries;
    const std::vector<OBJECT*>& list = entries.list;
    ModelLookupFactory factory;
    ProjectTypeList types{0x0A02, 0x0A03, MARKING_PANEL_TYPE};
    entries.read(path, types);
    if (!list.empty())
        factory.load(list);
    MARKING_STATE_READER* reader = factory.reader();
    // modelRef is used only if the reader did read a marking state; otherwise the project counts
    // as having no model.
    OBJECT* found = reader && reader->wasRead() ? reader->modelRef : nullptr;
    FIGURE_ENTRY* model = IsFigure(found) ? static_cast<FIGURE_ENTRY*>(found) : nullptr;

    // Collects everything the loaded entries hold except the model, so that one DeleteObject() at
    // the end removes it. If no model was found, nothing is excepted and the whole load is
    // discarded.
    OBJECT holder;
    for (OBJECT* item : list) {
        if (item->getType() != PROJECT_ENTRY_TYPE)
            continue;
        for (OBJECT* x : LinkTargets(&static_cast<PROJECT_ENTRY*>(item)->links))
            if (x != model)
                LinkObjects(&holder, x);
    }
    ROUGH_RESEMBLANCE_PANEL* panel = nullptr;
    if (model) {
        AddToScenes(model);
        int x = 0;
        int y = 0;
        GetPanelPosition(&x, &y, 0);
        panel = new ROUGH_RESEMBLANCE_PANEL(x - 128, y - 8);
        RepaintDesktop();
        panel->show(1);
        // From here the panel owns the model through its anchor. The rows and the initial
        // placement must be set before start(), which reads the figures from the rows and leads to
        // the import being moved.
        LinkObjects(panel->anchor.get(), model);
        panel->projectPath = path;
        panel->source->selectByUser(current);
        panel->import->selectByUser(model);
        panel->initialPlacement = PlacementOf(model);
        panel->start();
    } else {
        WarnNoModel(kNoSelectedModel);
    }
    DeleteObject(&holder);
    return panel;
}

int RoughModelsResemblanceDialog(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    if (kind == BROWSER_DESCRIBE) {
        // The common project dialog describes itself first; the title is set afterwards so that it
        // replaces the common one.
        const int r = OpenProjectDialogCallback(kind, data, request, browser);
        FILE_BROWSER_VALUE title;
        title.text = kRoughTitle;
        request(BROWSER_SET_TITLE, browser, &title, BROWSER_TEXT);
        return r;
    }
    if (kind != BROWSER_RUN)
        return OpenProjectDialogCallback(kind, data, request, browser);
    FILE_BROWSER_VALUE chosen;
    // A request result of 0 means success. A missing path and a project that opened no panel are
    // both answered with a refusal.
    const bool named = request(BROWSER_GET_PATH, browser, &chosen, BROWSER_TEXT) == 0 && chosen.text;
    if (!named || !OpenRoughResemblanceFor(chosen.text))
        request(BROWSER_REFUSE, browser, nullptr, BROWSER_NONE);
    return 0;
}

FILE_BROWSER* OpenRoughModelsResemblance()
{
    // Checked before the browser opens, to spare the user choosing a project in vain.
    // OpenRoughResemblanceFor() checks again, because the model can be gone by the time a project
    // is chosen.
    if (!CurrentModelForIdentification()) {
        WarnNoModel(kNoCurrentModel);
        return nullptr;
    }
    return OpenFileDialog(&RoughModelsResemblanceDialog, nullptr);
}

void SetMarkingPreliminaryEstimation(bool present, const double values[3])
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel)
        return;
    // A missing estimate resets the recorded one to zeros instead of leaving the old values.
    if (!present || !values) {
        panel->setRecognitionResult(false, 0, 0, 0, 0);
        return;
    }
    // The clamp keeps the product within 32 bits: 2000 becomes 2,000,000,000, just under the limit
    // of 2,147,483,647. An ordinary deviation of 0.05 becomes 50,000.
    auto millionths = [](double v) { return static_cast<int32_t>(std::lround(std::clamp(v, -2000.0, 2000.0) * 1e6)); };
    const double largest = std::max({values[0], values[1], values[2]});
    panel->setRecognitionResult(true, largest, millionths(values[0]), millionths(values[1]), millionths(values[2]));
}

void InstallResemblancePanels()
{
    SetWorkspaceAction(
        "Rough Models Resemblance...", [] { OpenRoughModelsResemblance(); },
        "Compare the model for identification with that of an earlier project");
}
