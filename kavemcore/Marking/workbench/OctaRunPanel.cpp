/*
 * Runs the marking program over a series of octahedral stones and appends one table row per stone,
 * rounding strength and cut to a text file. The panel copies its fields into a shared Run and
 * starts OctaTask, which walks the grid on a worker but sends setup, stone, cut and teardown to
 * the main thread one after another. Panel and task each hold the Run, so the task can finish
 * after the panel is gone. The stop flag asks for the end; the done flag, set last in the
 * teardown, allows the next run.
 */
#include "Marking/workbench/OctaRunPanel.h"

#include "C/Thread/Thread.h"
#include "Diamond/CuttingRegistry.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Marking/panel/MarkingPanelServices.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/programs/MethodProcess.h"
#include "Marking/solution/Marking.h"
#include "Toy/Workbench.h"
#include "document/DeleteObjects.h"
#include "document/DiamondPrice.h"
#include "document/DiamondStorage.h"
#include "document/FigureCopies.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/Octahedron.h"
#include "document/PolyhedronTools.h"
#include "mainlib/Desktop.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/Stream.h"
#include "mainlib/Workspace.h"
#include "objects/RoundedOctahedron.h"
#include "optimise/ProcessNode.h"
#include "platform/Paths.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/TaskScheduler.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <vector>

// The columns follow the order in which FormatOctaResult writes its values; change both together.
const char OCTA_HEADER[] = " Num # oval # type #  dist1  #  dist2  #  dist3  #  dist4  #  prism  "
                           "# diamet1 # diamet2 #  price1  #  price2  # mass1 # mass2 # half1 # half2 \n";

namespace {

// The index is the cut number of a run, and the cutting id is that index plus 1.
const char* const kCutNames[5] = {"Brilliant", "Marquise", "Pear", "Emerald", "Prince"};
const char* const kStrengthNames[4] = {"# none ", "# litl ", "# midl ", "# big  "};
// Indexed by strength like kStrengthNames. Strength 0 is the plain octahedron and never reaches
// the rounding; the others are used as its exponents, lower for a stronger rounding.
const double kStrengthRadius[4] = {0, 24, 12, 4};

}  // namespace

// The walk keeps 0 <= D <= C <= B <= A <= n with A at least 1. A size of 4 gives a step of 1/6; a
// size of 0 or less leaves the grid invalid, so a run over it writes no rows.
void OCTA_GRID::start(int size)
{
    n = size;
    valid = size > 0;
    step = size > 0 ? (2.0 / 3.0) / size : 0;
    A = 1;
    B = C = D = 0;
}

// D moves fastest and each step to the left clears what is right of it, so no combination comes
// twice. For n = 2, written ABCD, the walk is 1000, 1100, 1110, 1111, 2000, 2100 and so on to
// 2222, 14 points in all; n = 4 has 69, so the default limit of 500 does not cut it short.
bool OCTA_GRID::advance()
{
    if (!valid)
        return false;
    if (D < C) {
        ++D;
    } else if (C < B) {
        ++C;
        D = 0;
    } else if (B < A) {
        ++B;
        C = D = 0;
    } else if (A < n) {
        ++A;
        B = C = D = 0;
    } else {
        valid = false;
    }
    return valid;
}

std::string FormatOctaResult(const OCTA_RESULT& r)
{
    char buffer[512];
    const char* cut = r.cut ? r.cut : "";
    char type[4] = {' ', ' ', ' ', ' '};
    // The type column takes the first four letters, padded with spaces: Brilliant becomes Bril. A
    // null cut leaves four spaces.
    for (int i = 0; i < 4 && cut[i]; ++i)
        type[i] = cut[i];
    int at = std::snprintf(buffer, sizeof buffer, "%4d %s# %c%c%c%c ", r.number,
                           kStrengthNames[r.strength >= 0 && r.strength < 4 ? r.strength : 0], type[0], type[1],
                           type[2], type[3]);
    // The distances are stored for the unscaled stone and printed at its real size, with the scale
    // itself in the prism column: 0.5 at a scale of 2 prints as 1.0000, followed by 2.0000 under
    // prism.
    at += std::snprintf(buffer + at, sizeof buffer - at, "# %7.4f # %7.4f # %7.4f # %7.4f # %7.4f ",
                        r.scale * r.v[0], r.scale * r.v[1], r.scale * r.v[2], r.scale * r.v[3], r.scale);
    at += std::snprintf(buffer + at, sizeof buffer - at, "# %7.2f # %7.2f # %8.2f # %8.2f # %5.2f # %5.2f ",
                        r.diameter[0], r.diameter[1], r.price[0], r.price[1], r.mass[0], r.mass[1]);
    // Without a layer the two half columns stay blank but keep their separators, so the row has
    // the same number of columns.
    if (r.layer)
        at += std::snprintf(buffer + at, sizeof buffer - at, "# %5.2f # %5.2f ", r.half[0], r.half[1]);
    else
        at += std::snprintf(buffer + at, sizeof buffer - at, "#       #       ");
    std::snprintf(buffer + at, sizeof buffer - at, "\n");
    return buffer;
}

// ---- the program run ------------------------------------------------------------------------

namespace {

struct ProgramResult {
    MARKING* best = nullptr;
    double value = 0;
};

// Called with the program's results; keeps a clone of the marking whose first diamond has the
// highest price, so the best one does not depend on the results' lifetime. Prices of 0, 900, 900
// and 700 keep the first 900, since only a strictly higher price replaces it.
void KeepBestMarking(HashTable*, PtrArray* results, void* data)
{
    auto* out = static_cast<ProgramResult*>(data);
    if (!results)
        return;
    for (int i = 0; i < results->getCount(); ++i) {
        auto* object = static_cast<OBJECT*>(results->get(i));
        if (!IsMarking(object))
            continue;
        auto* marking = static_cast<MARKING*>(object);
        const DIAMOND_STORAGE* first = marking->getDiamond(0);
        // Written as negated comparisons so that a price that is not a number is passed over as
        // well.
        if (!first || !(first->price > 0) || !(first->price > out->value))
            continue;
        out->value = first->price;
        delete out->best;
        out->best = marking->clone();
    }
}

}  // namespace

// The caller owns the marking returned. Null means that MainProgram is not a full optimisation
// method, that no process could be built, or that no result had a positive price.
MARKING* RunMainProgram(HashTable* environment)
{
    auto* program = reinterpret_cast<OBJECT*>(environment->lookup(reinterpret_cast<uintptr_t>("MainProgram")));
    if (!IsFullOptimizationMethod(program))
        return nullptr;
    // The process works on a clone, so what it inserts does not show up in the table that the next
    // cut uses.
    HashTable* copy = environment->clone();
    ProgramResult result;
    TASK_SCHEDULER* process = BuildMethodProcess(copy, nullptr, static_cast<FULL_OPTIMIZATION_METHOD*>(program),
                                                 nullptr, &KeepBestMarking, &result);
    if (!process) {
        delete copy;
        return nullptr;
    }
    // Stepped to its end on the calling thread, so the call lasts as long as the whole program.
    // The result is a local that KeepBestMarking writes to, which is why the process must be
    // finished and deleted before the return.
    while (process->step() == 0) {
    }
    delete process;
    return result.best;
}

// ---- the run --------------------------------------------------------------------------------

// What a run shares between the panel (main thread) and the worker.
struct OCTA_RUN_PANEL::Run {
    // Set by the panel, or on the main thread when the stone figure has gone; the worker looks at
    // it before each cut.
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    OCTA_RUN_PANEL* panel = nullptr;  // null once the panel is gone; main thread only

    // The fields, read when Run was pressed.
    std::string path;
    double mass = 5;
    // first counts from 0 and last is exclusive: From 3 and To 5 give 2 and 5, so the grid points
    // numbered 3, 4 and 5 are run.
    int first = 0, last = 0, strengths = 4, cuts = 5, intervals = 4;

    // Main-thread objects of the run.
    HashTable* environment = nullptr;
    OBJECT* group = nullptr;
    OCTAHEDRON* octahedron = nullptr;
    // The figures stay in the project, where the user may delete them.
    OBJECT_REF stone;
    std::vector<std::unique_ptr<OBJECT_REF>> cutFigures;
    // Set as the last step of the setup. While it is false the task skips the grid and goes
    // straight to the teardown.
    bool ready = false;
};

namespace {

using Run = OCTA_RUN_PANEL::Run;

// Counts tasks, not panels: raised before a task starts and lowered after its teardown, so a run
// whose panel was closed still counts.
std::atomic<int> gLiveRuns{0};

// Question and answer of one CutOnMain call, kept on the worker's stack; made stays false when the
// cut gave no marking.
struct CutCall {
    Run* run;
    int cut;
    OCTA_RESULT result;
    bool made = false;
};

struct StoneCall {
    Run* run;
    OCTA_GRID grid;
    int strength;
    double scale = 0;
    bool made = false;
};

double DiamondDiameter(const DIAMOND_STORAGE* d)
{
    double size = 0;
    if (d && d->model)
        d->model->getValue(1, &size);
    return size;
}

// The cut figures of the names, ids from 1; they stay in the project.
void MakeCutFigures(Run& run)
{
    for (int i = 0; i < 5; ++i) {
        SetCuttingIdName(i + 1, kCutNames[i]);
        DIAMOND_ENTRY* figure = MakeFigureForCutting(i + 1);
        if (figure) {
            RaiseObjectDeleted(figure);
            figure->setName(kCutNames[i]);
        }
        // Pushed even when no figure could be made, so that the position in cutFigures stays equal
        // to the cut number.
        run.cutFigures.push_back(std::make_unique<OBJECT_REF>(figure));
    }
}

// The table takes integers for key and value, so both pointers are cast. It uses string keys, and
// the literals passed here live as long as the program.
void Put(HashTable* environment, const char* key, void* value)
{
    environment->insert(reinterpret_cast<uintptr_t>(key), reinterpret_cast<uintptr_t>(value));
}

void SetUpOnMain(void* data)
{
    Run& run = *static_cast<Run*>(data);
    run.environment = new HashTable;
    run.environment->useStringKeys();
    run.group = new OBJECT;
    // A failed load leaves ready false; what exists by then is deleted by TearDownOnMain, which
    // copes with a setup that stopped halfway.
    if (!LoadMarkingEnvironment(run.environment, run.group))
        return;
    MakeCutFigures(run);
    const double ones[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    run.octahedron = new OCTAHEDRON(ones);
    auto* stone = new POLYHEDRON_ENTRY(new POLYHEDRON);
    stone->setName("Polyhedron");
    run.stone.set(stone);
    // One figure stands under all three names. Later stones replace the model inside it, so these
    // entries need no update during the run.
    for (const char* key : {"Model1", "Model2", "Model3"})
        Put(run.environment, key, stone);
    run.ready = true;
}

void TearDownOnMain(void* data)
{
    Run& run = *static_cast<Run*>(data);
    if (run.group) {
        DeleteRunObjects(run.group);
        delete run.group;
        run.group = nullptr;
    }
    delete run.octahedron;
    run.octahedron = nullptr;
    run.stone.set(nullptr);  // the references leave the figures here, not on the worker
    run.cutFigures.clear();
    delete run.environment;
    run.environment = nullptr;
    run.ready = false;
    // Lets the panel release its Run button when the run ended by itself; the pointer is null if
    // the panel was closed meanwhile.
    if (run.panel)
        run.panel->stop();
    // Comes last because taskDone() then allows a new run, which must not meet a teardown still in
    // progress.
    run.done = true;
}

void ScaleFigureToMass(POLYHEDRON_ENTRY& figure, double mass)
{
    PLACED_POLYHEDRON& placed = *figure.placed;
    placed.polyhedron->reservedInt = 4;
    const double computed = CaratsFromVolume(placed.polyhedron->volume(), placed.placement.scale);
    placed.mass = computed;
    SPIN turn;
    // A quaternion holds half the angle, so pi / 8 here turns the stone by 45 degrees about z.
    turn.w = std::cos(M_PI / 8);
    turn.x = turn.y = 0;
    turn.z = std::sin(M_PI / 8);
    // Mass grows with the cube of the scale: 0.625 carats brought to 5 is a factor of 8 and a
    // scale of 2. The result replaces the old scale instead of multiplying it, so the figure is
    // expected to come in at scale 1. A volume of 0 keeps the scale at 1.
    const double scale = computed > 0 ? std::cbrt(mass / computed) : 1.0;
    placed.placement = BASIS(turn, DEVORU(0, 0, 0), scale, 0);
    figure.updateLayers();
    RaiseObjectChanged(&figure);
}

void StoneOnMain(void* data)
{
    auto& call = *static_cast<StoneCall*>(data);
    Run& run = *call.run;
    auto* stone = static_cast<POLYHEDRON_ENTRY*>(run.stone.get());
    if (!stone) {
        run.stop = true;  // the stone figure is gone: the run ends
        return;
    }
    const OCTA_GRID& g = call.grid;
    // The grid keeps D <= C <= B <= A, so the four values are handed over from the lowest index to
    // the highest.
    run.octahedron->setFaceDistances(g.value(g.D), g.value(g.C), g.value(g.B), g.value(g.A), 1.0);
    POLYHEDRON* rough = nullptr;
    if (call.strength == 0) {
        rough = new POLYHEDRON;
        run.octahedron->copyTo(*rough);
    } else {
        ROUNDED_OCTAHEDRON_PARAMS params;
        for (int i = 0; i < 8; ++i)
            params.distances[i] = run.octahedron->faceDistances()[i];
        for (double& e : params.exponents)
            e = kStrengthRadius[call.strength];
        params.exponentScale = 1.0;
        params.tolerance = 0.001;
        rough = MakeRoundedOctahedron(params);
        if (!rough)
            return;  // no stone of this strength: its cuts are skipped
    }
    ReplaceFragmentModel(*stone, new PLACED_POLYHEDRON(rough, BASIS()));  // the stone owns the rough
    ScaleFigureToMass(*stone, run.mass);
    // Read after the scaling, since the rows print the distances at the size that has the wanted
    // mass.
    call.scale = stone->placed->placement.scale;
    call.made = true;
    PostCall(nullptr, nullptr, nullptr);
}

// Half of the rough kept by the plane, in carats; 0 when nothing is left.
double HalfMass(const PLACED_POLYHEDRON& rough, const PLANE& plane)
{
    // The volume is that of the unscaled part, so the plane must be in the rough's own
    // coordinates; the placement's scale enters only in the conversion to carats.
    POLYHEDRON* part = IntersectPolyhedronWithPlanesRepaired(*rough.polyhedron, plane);
    const double mass = part ? CaratsFromVolume(part->volume(), rough.placement.scale) : 0;
    delete part;
    return mass;
}

void CutOnMain(void* data)
{
    auto& call = *static_cast<CutCall*>(data);
    Run& run = *call.run;
    auto* figure = static_cast<DIAMOND_ENTRY*>(run.cutFigures[call.cut]->get());
    auto* stone = static_cast<POLYHEDRON_ENTRY*>(run.stone.get());
    // Figure or stone may have been deleted by the user in the meantime; made then stays false and
    // the cut gets no row.
    if (!figure || !stone || !stone->placed)
        return;
    auto* cutGroup = new OBJECT;
    auto* storage = new DIAMOND_STORAGE;
    storage->assignFromFigure(*figure);
    LinkObjects(cutGroup, storage);
    // Both names lead to the same storage, so the program is offered the same cut for either
    // diamond.
    Put(run.environment, "DiamondStorage1", storage);
    Put(run.environment, "DiamondStorage2", storage);
    MARKING* marking = RunMainProgram(run.environment);
    if (marking) {
        OCTA_RESULT& r = call.result;
        for (int i = 0; i < 2; ++i) {
            const DIAMOND_STORAGE* d = marking->getDiamond(i);
            r.diameter[i] = DiamondDiameter(d);
            r.price[i] = d ? d->price : 0;
            r.mass[i] = d ? d->roundedMass : 0;
        }
        if (OBJECT_LAYER* layer = marking->getLayer(0)) {
            const PLACED_POLYHEDRON& rough = *stone->placed;
            const BASIS& p = rough.placement;
            const double s = p.scale != 0 ? p.scale : 1.0;
            const SPIN back = ~p.spin;
            // The inverse of the rough's placement, which brings the layer's planes into the
            // rough's own coordinates: the turn is undone, the shift is turned back, negated and
            // divided by the scale. With a scale of 2 and no shift, a plane at distance 1 ends up
            // at 0.5.
            layer->setFromPlanes(CONFORM(back, back(p.shift) * (-1.0 / s), 1.0 / s));
            r.layer = true;
            r.half[0] = HalfMass(rough, layer->plane1);
            // Normal and distance both negated describe the same plane facing the other way, so
            // this is the mass on its other side.
            r.half[1] = HalfMass(rough, PLANE(DEVORU(-layer->plane1.normal.x, -layer->plane1.normal.y,
                                                     -layer->plane1.normal.z),
                                              -layer->plane1.d));
        }
        call.made = true;
        delete marking;
    }
    // The entries go before the storage is deleted below; otherwise the environment would keep
    // pointers to a deleted object for the next cut.
    for (const char* key : {"DiamondStorage1", "DiamondStorage2"})
        run.environment->remove(reinterpret_cast<uintptr_t>(key));
    DeleteObject(cutGroup);  // the stored diamond; the group itself stays
    delete cutGroup;
}

void SayFileNotOpened(void*) { TerminalTextOut << "Can't open file !!!" << endl; }

// Opened and closed for each text, so the rows written so far are in the file however the run
// ends. The result of fclose counts too, because a buffered write may fail only there.
bool AppendToFile(const std::string& path, const char* text)
{
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f)
        return false;
    const bool ok = std::fputs(text, f) >= 0;
    return std::fclose(f) == 0 && ok;
}

int OctaTask(void* data)
{
    // The argument is a heap copy of the shared pointer made by run(). Taking a local copy keeps
    // the Run alive to the end of the task even if the panel is deleted.
    std::shared_ptr<Run> keep = *static_cast<std::shared_ptr<Run>*>(data);
    delete static_cast<std::shared_ptr<Run>*>(data);
    Run& run = *keep;
    try {
        RunOnMainThread(&SetUpOnMain, &run);
        if (run.ready) {
            AppendToFile(run.path, OCTA_HEADER);  // silently skipped when the file cannot be opened
            OCTA_GRID grid;
            grid.start(run.intervals);
            bool ended = false;
            // Skipped points are still walked through, because the grid can only be reached step
            // by step; i stays the position in the walk whatever From is.
            for (int i = 0; !ended && grid.valid && i < run.last; ++i, grid.advance()) {
                if (i < run.first)
                    continue;
                for (int t = 0; !ended && t < run.strengths; ++t) {
                    StoneCall stone{&run, grid, t};
                    RunOnMainThread(&StoneOnMain, &stone);
                    for (int c = 0; stone.made && c < run.cuts; ++c) {
                        if (run.stop.load()) {
                            ended = true;
                            break;
                        }
                        CutCall cut{&run, c, OCTA_RESULT()};
                        RunOnMainThread(&CutOnMain, &cut);
                        if (!cut.made)
                            continue;
                        // The number is the grid point counted from 1, so up to 20 rows share it,
                        // one for each strength and cut.
                        cut.result.number = i + 1;
                        cut.result.strength = t;
                        cut.result.cut = kCutNames[c];
                        cut.result.scale = stone.scale;
                        // The columns dist1 to dist4 hold A, D, C and B in this order, which
                        // differs from the order of the face distances.
                        const double values[4] = {grid.value(grid.A), grid.value(grid.D), grid.value(grid.C),
                                                  grid.value(grid.B)};
                        for (int k = 0; k < 4; ++k)
                            cut.result.v[k] = values[k];
                        if (!AppendToFile(run.path, FormatOctaResult(cut.result).c_str())) {
                            RunOnMainThread(&SayFileNotOpened, nullptr);
                            ended = true;
                            break;
                        }
                    }
                }
            }
        }
    } catch (...) {
    }
    // Outside the try block, so the teardown also follows an exception and the panel is not left
    // waiting for done.
    RunOnMainThread(&TearDownOnMain, &run);
    --gLiveRuns;
    return 0;
}

int PressRun(void* panel)
{
    static_cast<OCTA_RUN_PANEL*>(panel)->run(true);
    return 1;
}

int PressStop(void* panel)
{
    static_cast<OCTA_RUN_PANEL*>(panel)->stop();
    return 1;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. Values beyond 2e9 are clamped before
// the cast, which would be undefined for them, and the negated test sends a value that is not a
// number to the lower bound.
int RoundHalfAway(double v)
{
    const double r = std::round(v);
    if (!(r > -2e9))
        return -2000000000;
    if (r > 2e9)
        return 2000000000;
    return static_cast<int>(r);
}

OBJECT* NewOctaRunPanel() { return MakeOctaRunPanel(); }

}  // namespace

OCTA_RUN_PANEL::OCTA_RUN_PANEL() : EDIT_PANEL(nullptr, 650, 150, 256, 256, "Octa test panel")
{
    new TEXT_LABEL(window, 10, 32, "File");
    file = new EDIT(this, 48, 30, 198, "octatest.txt", 255, 0);
    file->attach();
    mass = AddLabelledNumber(this, 10, 52, "Mass", 48, 50, 66, 3, 5.0);
    from = AddLabelledNumber(this, 10, 72, "From", 48, 70, 66, 0, 1);
    to = AddLabelledNumber(this, 150, 72, "To", 180, 70, 66, 0, 500);
    intervals = AddLabelledNumber(this, 10, 92, "Intervals", 114, 90, 66, 0, 4);
    ovalCycle = new CHECK_BOX(window, 30, 120, nullptr, nullptr, this, "Oval cycle");
    ovalCycle->flags |= WIDGET_PRESSED;
    ovalCycle->attach();
    brilCycle = new CHECK_BOX(window, 30, 150, nullptr, nullptr, this, "Bril cycle");
    brilCycle->flags |= WIDGET_PRESSED;
    brilCycle->attach();
    runButton = new TOGGLE_BUTTON(window, 0, 38, 192, 74, 40, &PressRun, nullptr, this);
    runButton->setText("Run");
    runButton->tipText = "Run the marking program over the octahedra";
    runButton->attach();
    stopButton = MakeCaptionButton(window, 148, 192, 74, 40, "Stop", &PressStop, this, "Stop at the next cut");
}

OCTA_RUN_PANEL::~OCTA_RUN_PANEL()
{
    if (run_) {
        run_->stop = true;
        // Done on the main thread, where the teardown reads it, so the remaining task does not
        // call into the deleted panel.
        run_->panel = nullptr;
    }
    thread_.reset();  // does not wait: the task ends at its next cut
}

int OCTA_RUN_PANEL::getType() const { return OCTA_TEST_PANEL_TYPE; }

// The extra 4 bytes are those that write() appends and read() skips; the three have to agree or
// whatever follows in the stream is read from the wrong place.
int OCTA_RUN_PANEL::getSize(STREAM& stream) { return EDIT_PANEL::getSize(stream) + 4; }

void OCTA_RUN_PANEL::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    const char zero[4] = {0, 0, 0, 0};
    stream.write(zero, 4);
}

void OCTA_RUN_PANEL::read(STREAM& stream)
{
    EDIT_PANEL::read(stream);
    char ignored[4];
    stream.read(ignored, 4);
}

// False as soon as a stop is asked for, although the task may still be within a cut; taskDone()
// tells when it has really ended.
bool OCTA_RUN_PANEL::running() const { return run_ && !run_->stop.load(); }

bool OCTA_RUN_PANEL::taskDone() const { return !run_ || run_->done.load(); }

void OCTA_RUN_PANEL::run(bool threaded)
{
    // Both tests are needed: after Stop the run no longer counts as running, but its main-thread
    // objects exist until done is set.
    if (running() || !taskDone())
        return;
    auto state = std::make_shared<Run>();
    state->panel = this;
    std::string name = file->getText() ? file->getText() : "";
    // Only trailing spaces are removed; a name that is empty afterwards falls back to
    // octatest.txt.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    state->path = platform::outputFilePath(name.empty() ? "octatest.txt" : name);
    state->mass = mass->getValue();
    state->last = RoundHalfAway(to->getValue());
    state->first = RoundHalfAway(from->getValue()) - 1;
    state->strengths = (ovalCycle->flags & WIDGET_PRESSED) ? 4 : 1;
    state->cuts = (brilCycle->flags & WIDGET_PRESSED) ? 5 : 1;
    state->intervals = RoundHalfAway(intervals->getValue());
    run_ = state;
    runButton->flags |= WIDGET_PRESSED;
    runButton->enable(false);
    ++gLiveRuns;
    auto* argument = new std::shared_ptr<Run>(state);
    if (!threaded) {
        // Runs the whole task on the calling thread, which returns once the teardown is over.
        OctaTask(argument);
        return;
    }
    if (!thread_)
        thread_ = std::make_unique<Thread>("Octa test panel run:");
    thread_->setTask(&OctaTask, argument);
    thread_->start();
}

// Called by the button and by the teardown. The Run button is released at once, but run() ignores
// a press until the old task is done.
void OCTA_RUN_PANEL::stop()
{
    if (run_)
        run_->stop = true;
    runButton->flags &= ~WIDGET_PRESSED;
    runButton->enable(true);
}

int LiveOctaRuns() { return gLiveRuns.load(); }

OCTA_RUN_PANEL* MakeOctaRunPanel() { return new OCTA_RUN_PANEL; }

int OpenOctaRunPanel(void*)
{
    OCTA_RUN_PANEL* panel = MakeOctaRunPanel();
    RepaintDesktop();
    panel->show(1);
    return 1;
}

// Registers the panel twice: by type, with a function that only makes it, and by kind, with one
// that also shows it.
void InstallOctaRunPanel()
{
    SetWorkbenchPanelType(OCTA_TEST_PANEL_TYPE, &NewOctaRunPanel);
    SetWorkbenchPanelKind("Octa panel", &OpenOctaRunPanel);
}
