/*
 * Steps a marking optimisation through a list of octahedral rough stones, running the chosen
 * methods on one stone before going to the next. start() fills the model and method lists, and
 * runStep() shapes the figures for the current pair and starts the marking runner. The runner's
 * finish event leads to completed(), which moves the indices and begins a short pause on a helper
 * thread. That thread posts PausedStep() to the main thread, where runStep() goes again. A shared
 * Pause record lets a stopped or closed panel cancel a step that is still waiting.
 */
#include "Marking/workbench/OctaTestPanel.h"
#include "ui/toolkit/WorkspaceActions.h"

#include "C/Thread/Thread.h"
#include "Device/PanelPositions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "ui/crystal/CrystalPanels.h"
#include "document/Octahedron.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/OptimizationMethod.h"
#include "mainlib/Console.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/TerminalOutput.h"
#include "optimise/PolyhedronBuilders.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "ui/toolkit/Buttons.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "mainlib/ProcessTexts.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {

constexpr double kDefaultDistance = 3.0;
constexpr double kCutBox = 100.0;
const char* const kWrongParameters = "Parameters are wrong. Check values and try again.\n";

// Value fields of the parameter page: name, label, x, y, default.
struct ParameterField {
    // The key for field(); readRange, recount and start look fields up by these exact spellings.
    const char* name;
    int x;
    int y;
    double value;
};
const ParameterField kParameterFields[] = {
    {"startValue1_4", 120, 28, 3.0}, {"finishValue1_4", 184, 28, 9.0}, {"stepParameter1_4", 184, 48, 0.3},
    {"startValue5", 120, 68, 1.0},   {"finishValue5", 184, 68, 2.0},   {"stepParameter5", 184, 88, 0.3},
    {"fixedWeight", 184, 108, 10.0},
};

void Edited(void* panel)
{
    static_cast<OCTA_TEST_PANEL*>(panel)->recount();
}

// Given to the check boxes as both of their callbacks; recount reads the box state itself, so one
// function serves both.
int Toggled(void* panel)
{
    static_cast<OCTA_TEST_PANEL*>(panel)->recount();
    return 1;
}

int StartClicked(void* panel)
{
    static_cast<OCTA_TEST_PANEL*>(panel)->start(false);
    return 1;
}

int SpecialClicked(void* panel)
{
    static_cast<OCTA_TEST_PANEL*>(panel)->start(true);
    return 1;
}

int StopClicked(void* panel)
{
    static_cast<OCTA_TEST_PANEL*>(panel)->stop();
    return 1;
}

// Rounds the bar's position to the nearest whole model number, so 4.6 becomes floor(5.1) = 5.
// ValueEdited carries the number the other way.
void Scrolled(void* panel, int*, int*)
{
    auto* p = static_cast<OCTA_TEST_PANEL*>(panel);
    p->field("processValue")->setValue(std::floor(p->scroller->getValue() + 0.5));
}

void ValueEdited(void* panel)
{
    auto* p = static_cast<OCTA_TEST_PANEL*>(panel);
    p->scroller->setValue(p->field("processValue")->getValue());
    p->scroller->redraw();
}

void Completed(void* panel)
{
    static_cast<OCTA_TEST_PANEL*>(panel)->completed();
}

SPIN Identity()
{
    SPIN s;
    s.w = 1;
    s.x = s.y = s.z = 0;
    return s;
}

// Turned by pi/4 about z.
BASIS TurnedPlacement()
{
    SPIN s;
    // A quaternion holds half the turning angle, hence pi/8 for a turn of pi/4.
    s.w = std::cos(M_PI / 8);
    s.x = s.y = 0;
    s.z = std::sin(M_PI / 8);
    return BASIS(s, DEVORU(0, 0, 0), 1.0, 0);
}

// Eight equal distances give a regular octahedron. The turned placement lasts only until SetModel
// first writes its own; a null name leaves the figure unnamed.
OCTAHEDRON_ENTRY* NewOctahedronFigure(const char* name)
{
    double distances[8];
    for (double& d : distances)
        d = kDefaultDistance;
    auto* figure = new OCTAHEDRON_ENTRY(new OCTAHEDRON(distances));
    figure->placed->placement = TurnedPlacement();
    if (name)
        figure->setName(name);
    return figure;
}

// The model on the figure: state word 4, the mass, and a placement of
// identity rotation and zero shift scaled to the fixed weight when used.
void SetModel(OCTAHEDRON_ENTRY* figure, const OCTA_MODEL& m, bool useFixed, double fixed)
{
    figure->model->setFaceDistances(m.p[0], m.p[1], m.p[2], m.p[3], m.p[4]);
    PLACED_POLYHEDRON* placed = figure->placed;
    placed->polyhedron->computeSidePlanes();
    const double volume = placed->polyhedron->volume();
    const double unitMass = CaratsFromVolume(volume, 1.0);
    // Mass grows with the cube of the scale: a stone of 2.5 ct at scale 1 with a fixed weight of
    // 20 gets cbrt(8) = 2. A zero volume or a fixed weight not above 0 falls back to scale 1.
    const double scale = useFixed && unitMass > 0 && fixed > 0 ? std::cbrt(fixed / unitMass) : 1.0;
    placed->placement = BASIS(Identity(), DEVORU(0, 0, 0), scale, 4);
    placed->mass = CaratsFromVolume(volume, scale);
}

// Null for an empty reference and for an object of another type alike; runStep then makes a new
// figure.
OCTAHEDRON_ENTRY* AsOctahedron(OBJECT* object)
{
    return object && object->getType() == OCTAHEDRON_ENTRY_TYPE ? static_cast<OCTAHEDRON_ENTRY*>(object) : nullptr;
}

// The crystal's polyhedron under its placement, clipped by the box of half
// size kCutBox about the origin; null when nothing is left.
POLYHEDRON* PlacedCut(FIGURE_ENTRY* crystal)
{
    PLACED_POLYHEDRON* placed = crystal->placed;
    if (!placed || !placed->polyhedron)
        return nullptr;
    // The work is done on a copy, so the crystal's own polyhedron stays in its unplaced
    // coordinates.
    POLYHEDRON world;
    placed->polyhedron->copyTo(world);
    const CONFORM map(placed->placement);
    for (int i = 0; i < world.vertexCount; ++i)
        world.vertices[i] = map(world.vertices[i]);
    // The vertices have just moved, so side planes belonging to the unplaced body would no longer
    // fit them.
    world.computeSidePlanes();
    // Normals point out of the box and the offset is negative: for the first plane x - 100 is
    // below 0 inside.
    const PLANE box[6] = {PLANE(DEVORU(1, 0, 0), -kCutBox), PLANE(DEVORU(-1, 0, 0), -kCutBox),
                          PLANE(DEVORU(0, 1, 0), -kCutBox), PLANE(DEVORU(0, -1, 0), -kCutBox),
                          PLANE(DEVORU(0, 0, 1), -kCutBox), PLANE(DEVORU(0, 0, -1), -kCutBox)};
    return CutPolyhedron(world, 6, box);
}

// A disabled field is blanked to show that its number is not in use; an enabled one has its number
// written back as text.
void SetFieldText(NUMBER_EDIT* field, bool shown)
{
    field->setEnabled(shown);
    if (shown)
        field->setValue(field->getValue());
    else
        field->setText("");
}

}  // namespace

struct OCTA_TEST_PANEL::Pause {
    // Guards cancelled between cancelPause and the helper thread's wait.
    std::mutex lock;
    std::condition_variable wake;
    bool cancelled = false;  // set on the main thread
    // Not an owning pointer. PausedStep follows it only after finding the pause uncancelled, and
    // the destructor cancels first.
    OCTA_TEST_PANEL* panel;
};

namespace {

// Carries a share of the Pause through the posted call, so the record outlives a panel closed in
// the meantime. PausedStep casts the pointer back to Pause.
struct PausedCall : OBJECT {
    PausedCall() : OBJECT(0) {}
    std::shared_ptr<void> pause;
};

}  // namespace

OCTA_TEST_PANEL::OCTA_TEST_PANEL(int x, int y)
{
    setRect(x, y, 256, 256);
    setTitle("Octahedron optimization test");
    DesktopWindow* w = window;
    // The tab bar along the bottom edge, clear of the title bar.
    createTabBar(4, 256 - 26, 248);
    // A label of the page being built, shown and hidden with it.
    const auto label = [this, w](int x, int y, const char* text) {
        auto* l = labels_.emplace_back(std::make_unique<TEXT_LABEL>(w, x, y, text)).get();
        if (PAGE_CONTROLS* page = currentPageControls())
            page->addControl(l);
        return l;
    };

    // The page is selected before its controls are made, because label() adds each text to the
    // page current at that moment.
    selectPage(addPage(" Parameters"));
    label(8, 30, "Value for p1-p4");
    label(8, 50, "Step for parameters p1-p4");
    label(8, 90, "Step for parameter p5");
    label(8, 130, "Algorithm");
    label(8, 150, "Total number of models");
    for (const ParameterField& f : kParameterFields) {
        auto* edit = new NUMBER_EDIT(this, f.x, f.y, 64);
        edit->setDecimals(3);
        // Set before the callback is attached: recount needs the count field and the scroller,
        // which do not exist yet.
        edit->setValue(f.value);
        edit->setChangeCallback(&Edited, this);
        edit->attach();
        addValueField(edit, f.name);
    }
    useValue5 = new CHECK_BOX(w, 8, 70, &Toggled, &Toggled, this, "P5 limitation");
    useValue5->attach();
    addControl(useValue5, "useValue5");
    useFixedWeight = new CHECK_BOX(w, 8, 110, &Toggled, &Toggled, this, "Fixed weight, ct");
    useFixedWeight->attach();
    addControl(useFixedWeight, "useFixedWeight");
    algorithm = new OBJECT_COMBO(this, 120, 128, 128);
    // The same test filters the history in start(), so the combo and the run agree on which
    // methods count.
    algorithm->addFilter(&IsFullOptimizationMethod);
    algorithm->attach();
    addValueField(algorithm, "algorimth");
    auto* count = new NUMBER_EDIT(this, 184, 148, 64);
    count->setDecimals(0);
    count->setEnabled(false);
    count->attach();
    addValueField(count, "numberOfModels");

    selectPage(addPage(" Process"));
    static const char* const kCurrentNames[] = {"currentP1", "currentP2", "currentP3", "currentP4", "currentP5"};
    for (int i = 0; i < 5; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "Current parameter p%i", i + 1);
        label(8, 30 + 20 * i, text);
        auto* edit = new NUMBER_EDIT(this, 184, 28 + 20 * i, 64);
        edit->setDecimals(3);
        edit->setEnabled(false);
        edit->attach();
        addValueField(edit, kCurrentNames[i]);
    }
    scroller = new HSCROLL_BAR(w, 8, 150, 174, 16);
    scroller->setCallback(&Scrolled, this);
    scroller->attach();
    addControl(scroller, "processScroller");
    auto* value = new NUMBER_EDIT(this, 184, 148, 64);
    value->setDecimals(0);
    value->setChangeCallback(&ValueEdited, this);
    value->attach();
    addValueField(value, "processValue");
    startButton = new BITMAP_CONTROL(w, 8, 168, 64, 20, &StartClicked, this);
    startButton->setText("Start");
    startButton->tipText = "Run every method on every model";
    specialButton = new BITMAP_CONTROL(w, 72, 168, 64, 20, &SpecialClicked, this);
    specialButton->setText("Special");
    specialButton->tipText = "Run from the model chosen by the scroller";
    stopButton = new BITMAP_CONTROL(w, 136, 168, 64, 20, &StopClicked, this);
    stopButton->setText("Stop");
    stopButton->tipText = "Stop the test";
    for (BITMAP_CONTROL* b : {startButton, specialButton, stopButton}) {
        b->attach();
    }
    addControl(startButton, "btnStart");
    addControl(specialButton, "btnSpecial");
    addControl(stopButton, "btnStop");
    // Matches the idle state that setIdle(true) restores after a run.
    stopButton->enable(false);

    showPage(2);
    if (TAB_BAR* tabs = getTabBar())
        tabs->selectIndex(2);
    // Must come after both pages are built, since it writes fields of the first and the scroller
    // of the second.
    recount();
}

OCTA_TEST_PANEL::~OCTA_TEST_PANEL()
{
    // Cancelled first, so that a waiting thread or an already posted step finds the flag and
    // leaves the panel alone.
    cancelPause();
    // Cleared before the runner goes, so a finish event arriving meanwhile would not begin another
    // pause.
    running_ = false;
    runner_.reset();
}

// The cast is unchecked. The algorithm combo is registered among the value fields too, so its name
// must not be asked for here.
NUMBER_EDIT* OCTA_TEST_PANEL::field(const char* name)
{
    return static_cast<NUMBER_EDIT*>(findValueField(name));
}

FIGURE_ENTRY* OCTA_TEST_PANEL::crystalFigure()
{
    return static_cast<FIGURE_ENTRY*>(crystal_.get());
}

FIGURE_ENTRY* OCTA_TEST_PANEL::previousFigure()
{
    return static_cast<FIGURE_ENTRY*>(previousFigure_.get());
}

FIGURE_ENTRY* OCTA_TEST_PANEL::optimizationFigure()
{
    return static_cast<FIGURE_ENTRY*>(optimization_.get());
}

// True only between two runs, while the next step is still waiting.
bool OCTA_TEST_PANEL::pausing() const
{
    return pause_ && !pause_->cancelled;
}

// Fills range only when all six fields exist and the values pass OctaModelRangeValid; otherwise
// the caller's range stays untouched.
bool OCTA_TEST_PANEL::readRange(OCTA_MODEL_RANGE& range)
{
    // The order here fixes the meaning of v[0] to v[5] below; change both together.
    static const char* const kNames[] = {"startValue1_4", "finishValue1_4", "stepParameter1_4",
                                         "stepParameter5", "startValue5",    "finishValue5"};
    double v[6];
    for (int i = 0; i < 6; ++i) {
        NUMBER_EDIT* f = field(kNames[i]);
        if (!f)
            return false;
        v[i] = f->getValue();
    }
    OCTA_MODEL_RANGE r;
    r.start = v[0];
    r.finish = v[1];
    r.step = v[2];
    r.step5 = v[3];
    r.limit5 = useValue5->isChecked();
    r.lower5 = v[4];
    r.upper5 = v[5];
    if (!OctaModelRangeValid(r))
        return false;
    range = r;
    return true;
}

void OCTA_TEST_PANEL::recount()
{
    SetFieldText(field("startValue5"), useValue5->isChecked());
    SetFieldText(field("finishValue5"), useValue5->isChecked());
    SetFieldText(field("fixedWeight"), useFixedWeight->isChecked());
    OCTA_MODEL_RANGE range;
    // Without a callback the enumeration only counts. A negative result means the limit was
    // passed, and an invalid range counts as 0.
    const int n = readRange(range) ? EnumerateOctaModels(range, nullptr, nullptr, OCTA_MODEL_LIMIT) : 0;
    NUMBER_EDIT* count = field("numberOfModels");
    if (n < 0) {
        count->setText("more 1M");
    } else {
        count->setValue(n);
    }
    // A negative count still gives a usable range by its magnitude: -500 would give 0 to 500.
    scroller->setRange(0, n < 0 ? -n : n);
    // The old position may not exist in the new list.
    scroller->setValue(0);
    scroller->redraw();
}

// Answers 1 when a run is under way on return, 0 when one was already going, the parameters are
// invalid or the first step failed.
int OCTA_TEST_PANEL::start(bool special)
{
    if (running_)
        return 0;
    methods_.clear();
    for (OBJECT* method : algorithm->history())
        if (IsFullOptimizationMethod(method))
            methods_.emplace_back(new OBJECT_REF(method));
    if (methods_.empty())
        message_printf("Method list is emtpy. Default method in Marking panel will be use.\n");
    OCTA_MODEL_RANGE range;
    if (!readRange(range)) {
        error_printf("%s", kWrongParameters);
        return 0;
    }
    models_.clear();
    // The lambda captures nothing, so the list reaches it through the untyped pointer.
    const int n = EnumerateOctaModels(
        range,
        [](const OCTA_MODEL& m, void* list) {
            static_cast<std::vector<OCTA_MODEL>*>(list)->push_back(m);
            return 0;
        },
        &models_, OCTA_MODEL_LIMIT);
    // Only a notice: the run goes on with the models collected so far.
    if (n < 0)
        message_printf("Number of models is more then 1M.\n");
    modelIndex_ = 0;
    // Special changes only the starting point; the models after the chosen one are run as well.
    if (special) {
        const int at = static_cast<int>(std::floor(scroller->getValue() + 0.5));
        modelIndex_ = at < 0 ? 0 : at;
    }
    methodIndex_ = 0;
    // A first distance of -1 marks that no model has run yet, so the first runStep leaves the
    // previous figure's shape alone.
    previous_ = OCTA_MODEL{{-1.0, 0, 0, 0, 0}};
    // Weight settings are read once here, so editing them during the run does not mix scales
    // within one test.
    useFixed_ = useFixedWeight->isChecked();
    fixed_ = field("fixedWeight")->getValue();
    setIdle(false);
    // Set before runStep, which clears it again through setIdle(true) when it fails; the return
    // value relies on that.
    running_ = true;
    runStep();
    return running_ ? 1 : 0;
}

void OCTA_TEST_PANEL::stop()
{
    if (!running_)
        return;
    // Cleared before the process is told to stop, so that completed() goes idle on the finish
    // event instead of taking the next step.
    running_ = false;
    if (pausing() || !runner_ || !runner_->running()) {
        // No run to finish: the pause is dropped and the panel idles now.
        cancelPause();
        setIdle(true);
        return;
    }
    // The buttons stay in their running state until the finish event arrives and completed() calls
    // setIdle(true).
    StopMarkingProcess();
}

// Going idle also clears running_, but going busy does not set it; start() does that itself.
void OCTA_TEST_PANEL::setIdle(bool idle)
{
    startButton->enable(idle);
    specialButton->enable(idle);
    stopButton->enable(!idle);
    field("processValue")->setEnabled(idle);
    for (BITMAP_CONTROL* b : {startButton, specialButton, stopButton})
        b->redraw();
    if (idle)
        running_ = false;
}

void OCTA_TEST_PANEL::runStep()
{
    OCTAHEDRON_ENTRY* previous = AsOctahedron(previousFigure_.get());
    if (!previous) {
        previous = NewOctahedronFigure("Previuos");
        previousFigure_.set(previous);
    }
    // previous_ is the model of the last step, not of the last different stone. With two methods,
    // step 2 shows stone 0 in both figures, and step 3 shows stone 0 as previous beside stone 1.
    if (previous_.p[0] > 0)
        SetModel(previous, previous_, useFixed_, fixed_);

    OCTAHEDRON_ENTRY* crystal = AsOctahedron(crystal_.get());
    if (!crystal) {
        crystal = NewOctahedronFigure(nullptr);
        crystal_.set(crystal);
    }
    // Used when the index lies outside the list, as with an empty one; the index then returns to
    // 0.
    OCTA_MODEL current{{3.0, 3.0, 3.0, 3.0, 6.0}};
    if (modelIndex_ >= 0 && modelIndex_ < static_cast<int>(models_.size()))
        current = models_[modelIndex_];
    else
        modelIndex_ = 0;
    previous_ = current;

    char text[64];
    std::snprintf(text, sizeof text, "%i", modelIndex_);
    SetNamedText("Octa counter", text);
    static const char* const kTexts[] = {"Octa P1", "Octa P2", "Octa P3", "Octa P4", "Octa P5"};
    static const char* const kFields[] = {"currentP1", "currentP2", "currentP3", "currentP4", "currentP5"};
    for (int i = 0; i < 5; ++i) {
        std::snprintf(text, sizeof text, "%.3f", current.p[i]);
        SetNamedText(kTexts[i], text);
        field(kFields[i])->setValue(current.p[i]);
    }
    scroller->setValue(modelIndex_);
    scroller->redraw();
    field("processValue")->setValue(modelIndex_);

    SetModel(crystal, current, useFixed_, fixed_);
    // The layers built on the crystal are refreshed before the change is announced, so whatever
    // reacts to it finds them up to date.
    for (OBJECT* child : Dependants(crystal))
        if (IsLayer(child))
            static_cast<OBJECT_LAYER*>(child)->update();
    RaiseObjectChanged(crystal);

    FIGURE_ENTRY* optimization = static_cast<FIGURE_ENTRY*>(optimization_.get());
    if (!optimization) {
        // The unit box only provides a polyhedron to write into; the cut below replaces its shape.
        auto* box = new POLYHEDRON_ENTRY(MakeBoxModel(1.0));
        box->setName("Optimization");
        optimization_.set(box);
        optimization = box;
    }
    // When nothing is left of the cut, the figure keeps its earlier shape. The returned polyhedron
    // belongs to this code and is deleted after copying.
    if (POLYHEDRON* cut = PlacedCut(crystal)) {
        PLACED_POLYHEDRON* placed = optimization->placed;
        cut->copyTo(*placed->polyhedron);
        delete cut;
        // The cut's vertices already include the crystal's placement; keeping a scale here would
        // apply it twice.
        placed->placement = BASIS();
        RaiseObjectChanged(optimization);
    }

    // Made at the first step and kept for the later ones.
    if (!runner_)
        runner_.reset(MarkingProcessRunner(this));
    if (!runner_) {
        error_printf("Octahedron test: no marking panel.\n");
        setIdle(true);
        return;
    }
    // With an empty method list this is null, and the run goes ahead without a chosen method.
    OBJECT* method = methodIndex_ < static_cast<int>(methods_.size()) ? methods_[methodIndex_]->get() : nullptr;
    // All six items are set again at each step, so nothing from the previous run stays in the
    // reused runner.
    runner_->setItem(5, crystal);
    runner_->setItem(3, nullptr);
    runner_->setItem(4, method);
    runner_->setItem(1, nullptr);
    runner_->setItem(2, nullptr);
    runner_->setItem(0, nullptr);
    // A failed start ends the whole test rather than skipping to the next pair.
    if (!runner_->start()) {
        error_printf("Octahedron test: the marking process did not start.\n");
        setIdle(true);
    }
}

void OCTA_TEST_PANEL::processEvent(int code)
{
    if (code != MARKING_PROCESS_FINISHED)
        return;
    // The event may arrive on another thread, while completed() changes controls and indices that
    // belong to the main one.
    if (IsMainThread())
        completed();
    else
        RunOnMainThread(&Completed, this);
}

void OCTA_TEST_PANEL::completed()
{
    // Comes before the running_ check, so a stopped run is logged too.
    RunCommandLine("OutStatistic Octa_Test.log", 0);
    ++methodIndex_;
    if (!running_) {
        setIdle(true);
        return;
    }
    // Methods are the inner loop, models the outer. Two methods and three models make six runs; a
    // special start at model 1 makes four.
    if (methodIndex_ >= methodCount()) {
        methodIndex_ = 0;
        ++modelIndex_;
        if (modelIndex_ >= static_cast<int>(models_.size())) {
            // The last model ran: back to idle, as after a stop.
            setIdle(true);
            return;
        }
    }
    // The next step goes through the pause, so the runner is not restarted from inside its own
    // finish event.
    startPause();
}

void OCTA_TEST_PANEL::cancelPause()
{
    if (!pause_)
        return;
    {
        // Taking the lock keeps the change from falling between the waiter's test of the flag and
        // its going to sleep, where the wake-up would be lost.
        std::lock_guard<std::mutex> lock(pause_->lock);
        pause_->cancelled = true;
    }
    pause_->wake.notify_all();
    // Drops only the panel's share; the helper thread and a posted call hold their own.
    pause_.reset();
}

int OCTA_TEST_PANEL::PauseTask(void* argument)
{
    // Takes over the heap-allocated share from startPause, so it is freed on both ways out.
    std::unique_ptr<std::shared_ptr<Pause>> pause(static_cast<std::shared_ptr<Pause>*>(argument));
    Pause& p = **pause;
    {
        std::unique_lock<std::mutex> lock(p.lock);
        // The predicate makes a chance wake-up go on waiting; only a cancel ends the wait early.
        p.wake.wait_for(lock, std::chrono::milliseconds(OCTA_TEST_PAUSE_MS), [&] { return p.cancelled; });
        if (p.cancelled)
            return 0;
    }
    auto* call = new PausedCall();
    call->pause = *pause;
    // The step itself must run on the main thread, so this thread only posts it.
    PostCallEx(&OCTA_TEST_PANEL::PausedStep, nullptr, call, 1);
    return 0;
}

void OCTA_TEST_PANEL::startPause()
{
    cancelPause();
    pause_ = std::make_shared<Pause>();
    pause_->panel = this;
    if (pauseThread_)
        pauseThread_->wait(4 * OCTA_TEST_PAUSE_MS);  // the last pause has ended: its step ran
    else
        pauseThread_.reset(new Thread("Start octa"));
    // The task takes a plain pointer, so a share of the pause is copied to the heap; PauseTask
    // deletes it.
    pauseThread_->setTask(&OCTA_TEST_PANEL::PauseTask, new std::shared_ptr<Pause>(pause_));
    pauseThread_->start();
}

void OCTA_TEST_PANEL::PausedStep(void* data)
{
    auto* call = static_cast<PausedCall*>(data);
    auto pause = std::static_pointer_cast<Pause>(call->pause);
    // Read without the lock, because the flag is set on this same thread.
    if (!pause || pause->cancelled)
        return;
    OCTA_TEST_PANEL* panel = pause->panel;
    // A newer pause has taken over, so this late call must not run an extra step.
    if (panel->pause_ != pause)
        return;
    // Cleared before the step, so that pausing() is false during the run and a pause begun from
    // within runStep is not dropped afterwards.
    panel->pause_.reset();
    panel->runStep();
}

OCTA_TEST_PANEL* OpenOctaOptimisationTest()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    // Half the panel's width of 256 is taken off, which centres it on the given x: 500 gives edges
    // at 372 and 628.
    auto* panel = new OCTA_TEST_PANEL(x - 128, y - 8);
    RepaintDesktop();
    panel->show(1);
    return panel;
}

namespace {

void OpenItem(void*)
{
    OpenOctaOptimisationTest();
}

}  // namespace

void InstallOctaTestMenuItem()
{
    SetWorkspaceAction("Octahedron test...", [] { OpenOctaOptimisationTest(); });
    // The workspace action is set again on each call, but the desktop item is added once, as a
    // repeat would list it twice.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    AddDesktopOpenItem("Octahedron test...", "Run the optimisation over a family of octahedral crystals", &OpenItem);
}
