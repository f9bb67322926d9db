/*
 * Places an import model against a source model in two ways and hands the found placements to a
 * recognition panel. The compare run has a thread of its own: it enumerates triples of sides,
 * shows the leading candidates and refines some of them with shape fits. The recognition task is a
 * state machine stepped by a calculated process: it may simplify both models, searches
 * intermediate placements, ranks them and fits the best again. Both reach the panel through
 * main-thread calls that first look it up in a registry of living panels. Runs and tasks are
 * registered too, so that they can be stopped from outside, and a live count tells shutdown when
 * they are gone.
 */
#include "scan/RecognitionRuns.h"

#include "C/Thread/Mutex.h"
#include "C/Thread/Thread.h"
#include "Device/ShapeFit.h"
#include "appraise/VornMethod.h"
#include "crystal/ModelMatch.h"
#include "document/DeleteObjects.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"
#include "mainlib/Task.h"
#include "mainlib/TerminalOutput.h"
#include "scan/RecognitionParameters.h"
#include "scan/ScanModels.h"
#include "scan/defects/DefectFinderParameters.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>
#include <strings.h>
#include <vector>

namespace recognition_runs {

constexpr double kPi = 3.141592653589793;

// Guards the three lists below. A run or task leaves its list under this lock before it is
// deleted, so whoever walks a list while holding the lock meets living objects.
std::mutex gRegistryLock;
std::vector<const RECOGNITION_PANEL_LINK*> gPanels;  // alive panels
std::vector<RECOGNITION_RUN*> gRuns;
std::vector<RECOGNITION_TASK*> gTasks;
// Raised before a compare thread or a recognition process starts and lowered after its run or task
// has been deleted, so zero means nothing of either kind is left.
std::atomic<int> gLiveRuns{0};
std::atomic<RECOGNITION_MESSAGE_BOX_HOOK> gMessageBoxHook{nullptr};

// Runs f at once when already on the main thread, otherwise marshals it there. Only the address of
// f travels, so this relies on RunOnMainThread not returning before the call is over; the callers'
// lambdas capture locals by reference on the same ground.
void OnMain(const std::function<void()>& f)
{
    if (IsMainThread()) {
        f();
        return;
    }
    RunOnMainThread([](void* a) { (*static_cast<const std::function<void()>*>(a))(); },
                    const_cast<std::function<void()>*>(&f));
}

// f (panel) on the main thread while the panel exists; false when gone.
bool OnPanel(RECOGNITION_PANEL_LINK* panel, const std::function<void(RECOGNITION_PANEL_LINK*)>& f)
{
    // The test and the call to f share one main-thread call, so a panel that is destroyed on the
    // main thread cannot disappear between them.
    bool alive = false;
    OnMain([&] {
        alive = RecognitionPanelAlive(panel);
        if (alive)
            f(panel);
    });
    return alive;
}

// A value of the set by id, the fallback where it has none.
double ParameterDouble(PROPERTY_SET* set, int id, double fallback) { return DefectParameterDouble(set, id, fallback); }
int ParameterInt(PROPERTY_SET* set, int id, int fallback) { return DefectParameterInt(set, id, fallback); }

// The polyhedron's volume is unscaled, so it grows with the cube of the placement's scale: volume
// 2 at scale 3 counts as 54. A figure without a polyhedron counts as 0.
double FigureVolume(const FIGURE_ENTRY* f)
{
    if (!f || !f->placed || !f->placed->polyhedron)
        return 0;
    return f->placed->polyhedron->volume() * std::pow(f->placed->placement.scale, 3);
}

// Moves the figure to placement through its transform, on the main thread.
void MoveFigureTo(FIGURE_ENTRY* figure, const BASIS& placement)
{
    OnMain([&] {
        BASIS current;
        figure->getBasis(current);
        // The right-hand operand of >> applies first: the motion undoes the current placement and
        // then applies the wanted one, so the figure lands on placement wherever it stood before.
        const CONFORM motion = static_cast<const CONFORM&>(placement) >> ~static_cast<const CONFORM&>(current);
        figure->move(BASIS(motion, 3));
    });
}

// The panel is given clones because the run and the task delete their own results at their end.
RECOGNITION_RESULT* CloneResult(const RECOGNITION_RESULT& r)
{
    auto* c = new RECOGNITION_RESULT;
    c->placement = r.placement;
    c->measure1 = r.measure1;
    c->measure2 = r.measure2;
    c->measure3 = r.measure3;
    std::copy(r.importGroup, r.importGroup + 3, c->importGroup);
    c->setName(r.getName());
    return c;
}

// Steps a task to its end; stop() answering true the first time asks it
// to stop.
void StepToEnd(TASK* task, const std::function<bool()>& stop)
{
    // The stop test runs between steps and leads to a single notify. The task is still stepped
    // until it reports 1, so it ends in its own way and its outputs can be read afterwards.
    bool asked = false;
    while (task->step() != 1) {
        if (!asked && stop()) {
            asked = true;
            task->notify();
        }
    }
}

}  // namespace recognition_runs

using namespace recognition_runs;

// ---- panel link ----

RECOGNITION_PANEL_LINK::RECOGNITION_PANEL_LINK()
{
    std::lock_guard<std::mutex> hold(gRegistryLock);
    gPanels.push_back(this);
}

RECOGNITION_PANEL_LINK::~RECOGNITION_PANEL_LINK()
{
    {
        std::lock_guard<std::mutex> hold(gRegistryLock);
        // Leaving the registry comes first: events of a run that is still winding down then find
        // the panel dead and skip its methods, while panel->run is still cleared, which is what
        // endCompareRun waits for.
        gPanels.erase(std::remove(gPanels.begin(), gPanels.end(), this), gPanels.end());
    }
    // The run uses the index and the set until its end.
    endCompareRun();
    setParameters(nullptr);
}

void RECOGNITION_PANEL_LINK::endCompareRun()
{
    if (!run)
        return;
    // One call ends just one stage of the run. Starting from control 8, three calls give 12, 14
    // and 15, so the run is told to leave every stage wherever it stands.
    StopRecognitionCompare(this);
    StopRecognitionCompare(this);
    StopRecognitionCompare(this);
    // The run's end event clears this pointer through a main-thread call, so the wait has to keep
    // serving such calls; a plain sleep here would block both sides.
    while (run)
        RunMarshalledCall();
}

void RECOGNITION_PANEL_LINK::setParameters(PROPERTY_SET* set)
{
    // Taking the new reference before releasing the old one keeps the set alive when the same set
    // is passed again.
    if (set)
        set->addRef();
    if (parameters_)
        parameters_->release();
    parameters_ = set;
}

bool RecognitionPanelAlive(const RECOGNITION_PANEL_LINK* panel)
{
    std::lock_guard<std::mutex> hold(gRegistryLock);
    // Compares addresses without dereferencing, so the pointer of a destroyed panel may be passed.
    return panel && std::find(gPanels.begin(), gPanels.end(), panel) != gPanels.end();
}

RECOGNITION_MESSAGE_BOX_HOOK SetRecognitionMessageBoxHook(RECOGNITION_MESSAGE_BOX_HOOK hook)
{
    return gMessageBoxHook.exchange(hook);
}

int LiveRecognitionRuns() { return gLiveRuns.load(); }

// ---- compare run ----

struct RECOGNITION_RUN {
    // Stage bits: 4 ends the triple search, 2 ends the refining, 1 ends both. Bit 8 is set from
    // the start and gives the first stop() something to step down from.
    std::atomic<int> control{8};
    RECOGNITION_PANEL_LINK* panel = nullptr;
    // Set on the main thread once the run may no longer reach the panel.
    std::atomic<bool> ended{false};
    PROPERTY_SET* set = nullptr;
    // A copy of the panel's options, so the fits do not depend on the panel's own block during the
    // run.
    VornSettings vorn{};
    FIGURE_ENTRY* source = nullptr;
    FIGURE_ENTRY* import = nullptr;
    double groupingTolerance1 = 0.01, groupingTolerance2 = 0.02, ratioMin = 0.9, ratioMax = 1.1;
    double angleMin = 1.0, angleMax = 85.0, minArea = 1.0, raysDensity = 25.0, volumeTolerance = 0.01;

    // Lowers the mark by one stage: a set bit sets the next lower one. The loop goes upwards, so
    // one call cannot run through several stages: 8 becomes 12, not 15. When the worker changes
    // control in between, the exchange fails, reloads c and the step is worked out anew.
    void stop()
    {
        int c = control.load();
        int next;
        do {
            next = c;
            for (int i = 0; i < 3; ++i)
                if (next & (2 << i))
                    next |= 1 << i;
        } while (!control.compare_exchange_weak(c, next));
    }
};

namespace recognition_runs {

// Handles the run's events on the main thread. The end event must do its bookkeeping even for a
// panel that has left the registry, because the panel's destructor is then waiting for panel->run
// to become null. Names without a branch, such as recognitionStart, are ignored.
void OnRecognitionEvent(void* key, const char* name, void* data)
{
    auto* run = static_cast<RECOGNITION_RUN*>(key);
    RECOGNITION_PANEL_LINK* panel = run->panel;
    const bool alive = RecognitionPanelAlive(panel);
    if (!strcasecmp(name, "recognitionEnd")) {
        if (alive)
            panel->setRunState(false);
        run->ended = true;
        if (panel)
            panel->run = nullptr;
    } else if (alive && !strcasecmp(name, "recognitionIntermediate")) {
        panel->addIntermediate(CloneResult(*static_cast<RECOGNITION_RESULT*>(data)));
    } else if (alive && !strcasecmp(name, "recognitionResult")) {
        panel->addResult(CloneResult(*static_cast<RECOGNITION_RESULT*>(data)));
    }
}

// The body of a compare run: set up the index, search triples, show the first candidates, refine
// the distinct ones and leave the import at the best placement met. An exception goes up to
// RecognitionCompareThread, after the index and the results have been released.
void RunRecognitionCompare(RECOGNITION_RUN* run)
{
    SIDE_MATCH_INDEX& index = run->panel->matchIndex();
    PROPERTY_SET* set = run->set;
    const int white = ParameterInt(set, 28, 0), black = ParameterInt(set, 29, 0);
    // Both boxes combine into one mode: 1 for white, 2 for black, 3 for both, 0 for no colour
    // filter asked for.
    const int colourMode = (black ? 2 : 0) | (white ? 1 : 0);
    index.setGrouping(run->groupingTolerance2, run->groupingTolerance1, colourMode);
    index.filterByColour(0, colourMode);
    index.filterByColour(1, colourMode);
    const double rayLevel = ParameterDouble(set, 30, 0.02);
    double areaFactor = 1.0;
    const double sourceVolume = FigureVolume(run->source);
    // For an import more than twice the source's volume the upper area ratio widens by half the
    // volume ratio. With six times the volume the factor is 3 and a ratioMax of 1.1 becomes 3.3;
    // at a ratio of 2 the factor would be 1, so there is no jump. The 1e-6 test avoids dividing by
    // an empty source.
    if (ParameterInt(set, 31, 0) && std::fabs(sourceVolume) > 1e-6) {
        const double ratio = FigureVolume(run->import) / sourceVolume;
        if (ratio > 2)
            areaFactor = ratio * 0.5;
    }
    index.setPairing(run->minArea, run->ratioMin, run->ratioMax * areaFactor);

    TRIPLE_SEARCH_CONTEXT c;
    std::vector<RECOGNITION_RESULT*> results;
    // The context points straight into the index, so reading stays open until the candidates have
    // been turned into results. Past endRead just the ray directions of the context are used.
    index.beginRead();
    try {
        c.pairing = &index.pairing();
        c.sourceGroups = &index.sourceGroups();
        c.importGroups = &index.importGroups();
        // The names change on the way: angleMax feeds the perpendicular tolerance and angleMin the
        // angle tolerance, both turned from degrees into radians. The fallbacks 85 and 1 become
        // about 1.4835 and 0.01745.
        c.perpendicularTolerance = run->angleMax * kPi / 180;
        c.angleTolerance = run->angleMin * kPi / 180;
        c.orientationTolerance = run->volumeTolerance;
        c.rayDirections = MakeDirectionProfile(run->source, run->import, run->raysDensity * kPi / 180);
        run->source->getBasis(c.sourcePlacement);
        TRIPLE_ENUMERATOR e;
        const int n = c.pairing->selectedSourceCount;
        // Continues until the enumeration runs out or bit 4 or 1 is set. A first stop() therefore
        // ends the search but keeps the candidates found so far.
        while (EnumerateSideTriples(&e, n, 3 * n, &MatchSideTriple, &c) && (run->control & 5) == 0) {
        }
        results = CandidatesToResults(c);
    } catch (...) {
        // The cleanup object does not exist yet at this point, so the read access and the ray
        // directions are given back by hand before rethrowing.
        index.endRead();
        FreeDirectionProfile(c.rayDirections);
        throw;
    }
    index.endRead();

    // From here on the results and the ray directions are freed by this destructor, on the normal
    // way out and on an exception alike.
    struct Cleanup {
        std::vector<RECOGNITION_RESULT*>& results;
        std::vector<RECOGNITION_RESULT*> refined;
        DIRECTION_PROFILE* rays;
        ~Cleanup()
        {
            for (RECOGNITION_RESULT* r : results)
                delete r;
            for (RECOGNITION_RESULT* r : refined)
                delete r;
            FreeDirectionProfile(rays);
        }
    } cleanup{results, {}, c.rayDirections};

    bool haveBest = false;
    BASIS bestPlacement;
    double bestMeasure = 0;
    // The lowest measure1 wins and the earlier result wins a tie. Intermediates and refined
    // results compete together, so an unrefined placement can end up as the best.
    auto keep = [&](const RECOGNITION_RESULT* r) {
        if (!haveBest || r->measure1 < bestMeasure) {
            haveBest = true;
            bestPlacement = r->placement;
            bestMeasure = r->measure1;
        }
    };
    // Parameter 27 limits how many unrefined candidates are shown; with fewer results than that,
    // all of them are.
    const int m = std::min<int>(ParameterInt(set, 27, 10), int(results.size()));
    for (int i = 0; i < m; ++i) {
        DescribeRayFit(rayLevel, c.rayDirections, results[size_t(i)], "");
        CallOnMainThread(run, "recognitionIntermediate", results[size_t(i)]);
        keep(results[size_t(i)]);
    }
    // Marks the search stage as over. The next stop() then turns 12 into 14 and ends the refining,
    // instead of being spent on a stage that is already finished.
    run->control |= 4;

    const int n = std::min<int>(ParameterInt(set, 5, 1), int(results.size()));
    const double rays = ParameterDouble(set, 3, 25.0);
    const int power = ParameterInt(set, 4, 0);
    int refinedCount = 0;
    // Duplicates are passed over without counting: with n = 2 and the second result a duplicate of
    // the first, the first and the third are refined. The comparison covers earlier results that
    // were themselves skipped.
    for (size_t i = 0; i < results.size() && refinedCount < n && (run->control & 3) == 0; ++i) {
        bool duplicate = false;
        for (size_t j = 0; j < i && !duplicate; ++j)
            duplicate = IsDuplicateResult(*results[i], *results[j]);
        if (duplicate)
            continue;
        // The fit works on the figure itself, so the import is first set to the candidate's
        // placement, and the fitted placement is read back from the figure afterwards.
        MoveFigureTo(run->import, results[i]->placement);
        double out1 = 0, out2 = 0;
        if (TASK* task = MakeShapeFitTask(run->source, run->import, &out1, &out2, &run->vorn, rays, power)) {
            StepToEnd(task, [&] { return (run->control & 3) != 0; });
            delete task;
        }
        auto* r = new RECOGNITION_RESULT;
        cleanup.refined.push_back(r);
        run->import->getBasis(r->placement);
        // The fit's second output goes into measure1, the value that keep() compares, and its
        // first into measure2.
        r->measure1 = out2;
        r->measure2 = out1;
        r->measure3 = 0;
        std::copy(results[i]->importGroup, results[i]->importGroup + 3, r->importGroup);
        DescribeRayFit(rayLevel, c.rayDirections, r, "Result:");
        keep(r);
        ++refinedCount;
        CallOnMainThread(run, "recognitionResult", r);
    }
    run->control |= 2;
    // The last fit need not be the best, so the import is moved once more and the panel told.
    // Without a best result the import is not moved here.
    if (haveBest) {
        MoveFigureTo(run->import, bestPlacement);
        OnPanel(run->panel, [&](RECOGNITION_PANEL_LINK* p) { p->figureMoved(run->import); });
    }
}

void FreeRun(RECOGNITION_RUN* run)
{
    {
        std::lock_guard<std::mutex> hold(gRegistryLock);
        // Taken out of the list under the lock before deletion, so a concurrent
        // StopRecognitionCompare cannot meet a run that is being freed.
        gRuns.erase(std::remove(gRuns.begin(), gRuns.end(), run), gRuns.end());
    }
    if (run->set)
        run->set->release();
    delete run;
}

// Thread body of a compare run and, once started, the owner of the run. An exception becomes an
// error event, and the end steps follow in either case.
int RecognitionCompareThread(void* argument)
{
    auto* run = static_cast<RECOGNITION_RUN*>(argument);
    ChangeBusyCount(1);
    CallOnMainThread(run, "recognitionStart", nullptr);
    try {
        RunRecognitionCompare(run);
    } catch (...) {
        CallOnMainThread(run, "recognitionError", nullptr);
    }
    CallOnMainThread(run, "recognitionEnd", nullptr);
    // ended is set by the end event's handler. If it is still false, that event was not handled,
    // and the panel's pointer to the run is cleared here instead, before the run is deleted.
    if (!run->ended) {
        // The main loop has stopped: the panel is left alone.
        OnMain([&] {
            if (RecognitionPanelAlive(run->panel))
                run->panel->setRunState(false);
            run->panel->run = nullptr;
        });
    }
    // The run is the handler's key, so it is unregistered before it is freed. The live count goes
    // down last, so StopRecognitionRuns does not see zero while this cleanup is still under way.
    UnregisterMainThreadHandler(run);
    FreeRun(run);
    ChangeBusyCount(-1);
    gLiveRuns--;
    return 0;
}

}  // namespace recognition_runs

// Returns 1 when a run was started, else 0. The models are checked before setRunState(true), so a
// refusal for a missing model does not leave the panel in its running state.
int StartRecognitionCompare(RECOGNITION_PANEL_LINK* panel)
{
    if (!panel)
        return 0;
    FIGURE_ENTRY* source = panel->sourceFigure();
    FIGURE_ENTRY* import = panel->importFigure();
    if (!source || !import || !source->placed || !import->placed || !source->placed->polyhedron ||
        !import->placed->polyhedron) {
        error_printf("Recognition: the source or the import model is missing.\n");
        return 0;
    }
    if (panel->run || !panel->setRunState(true))
        return 0;
    panel->matchIndex().setSource(source);
    panel->matchIndex().setImport(import);
    auto* run = new RECOGNITION_RUN;
    run->panel = panel;
    run->source = source;
    run->import = import;
    run->set = panel->parameters();
    // The set is shared, not copied; this reference keeps it alive until FreeRun.
    if (run->set)
        run->set->addRef();
    if (const VornSettings* v = panel->vornOptions())
        run->vorn = *v;
    else
        run->vorn = DefaultFindDiamondSettings();
    PROPERTY_SET* set = run->set;
    // The fallbacks apply where the set lacks an id and are not the defaults of
    // RECOGNITION_PARAMETERS: Dev(max), id 7, falls back to 0.02 here but starts at 0.04 there.
    run->groupingTolerance1 = ParameterDouble(set, 8, 0.01);
    run->groupingTolerance2 = ParameterDouble(set, 7, 0.02);
    run->ratioMin = ParameterDouble(set, 24, 0.9);
    run->ratioMax = ParameterDouble(set, 25, 1.1);
    run->angleMin = ParameterDouble(set, 22, 1.0);
    run->angleMax = ParameterDouble(set, 23, 85.0);
    run->minArea = ParameterDouble(set, 21, 1.0);
    run->raysDensity = ParameterDouble(set, 3, 25.0);
    run->volumeTolerance = ParameterDouble(set, 26, 0.01);
    // The pointer, the list entry, the count and the handler are all in place before the thread
    // starts, because a short run could otherwise end before they exist and its end event would be
    // lost.
    panel->run = run;
    {
        std::lock_guard<std::mutex> hold(gRegistryLock);
        gRuns.push_back(run);
    }
    gLiveRuns++;
    RegisterMainThreadHandler(run, &OnRecognitionEvent);
    // The thread object is dropped at once: its worker ends after the task.
    auto* thread = new Thread("Recognition: compare");
    thread->setTask(&RecognitionCompareThread, run);
    thread->start();
    delete thread;
    return 1;
}

void StopRecognitionCompare(RECOGNITION_PANEL_LINK* panel)
{
    // Holding the lock over the loop keeps a run from being freed while stop() works on it. A
    // single call ends the current stage, not the whole run.
    std::lock_guard<std::mutex> hold(gRegistryLock);
    for (RECOGNITION_RUN* run : gRuns)
        if (run->panel == panel)
            run->stop();
}

// ---- recognition task ----

BASIS MakeSolutionFrame(const PLACEMENT_SEARCH_STATE& s)
{
    const SPIN r1 = SPIN().setAxisAngle(s.axis1, std::atan2(s.sin1, s.cos1));
    const SPIN r2 = SPIN().setAxisAngle(s.axis2, std::atan2(s.sin2, s.cos2));
    const BASIS rotation(r2 * r1, DEVORU(0, 0, 0), 1.0, 1);
    const BASIS first(SPIN().setIdentity(), s.shift0, 1.0, 2);
    const BASIS last(SPIN().setIdentity(), s.shift2, 1.0, 2);
    return last >> (rotation >> first);
}

// Grows with the squares of the side counts: 3000 and 2000 sides give 9 + 4 = 13, below the
// default limit of 16 in checkMemory, while 4000 and 1000 give 17 and bring up the question.
double RecognitionMemoryEstimate(int sourceSides, int importSides)
{
    return (double(sourceSides) * sourceSides + double(importSides) * importSides) * 1e-6;
}

// The staged recognition as a state machine. Without simplification or questions the states run 1,
// 7, 8, 10, 11, 12, then 13 and 14 in turn, 15, 16 and 101. Long work runs as a sub-task that
// step() drives to its end before the current state is handled. stop() may come from another
// thread; it sets a flag and notifies the sub-task, and the states then lead to a regular end.
class RECOGNITION_TASK : public TASK {
public:
    explicit RECOGNITION_TASK(RECOGNITION_PANEL_LINK* panel);
    ~RECOGNITION_TASK() override;
    int step() override;
    void notify() override { stop(); }
    const char* name() override { return "RECOGNITION_TASK"; }
    void stop();

    RECOGNITION_PANEL_LINK* panel;
    int state = 1;

private:
    void setSubTask(TASK* task);
    void dropSubTask();
    void messageBox(const char* text, int count, const RECOGNITION_CHOICE* buttons, int next);
    void label(const char* text);
    void appendToPanel(const RECOGNITION_RESULT* result, bool refresh);
    FIGURE_ENTRY* fragmentOf(PLACED_POLYHEDRON* model, FIGURE_ENTRY* original);
    void prepare();
    static POLYHEDRON* provide(int which, void* user);
    // The steps of step(), each for its state or states.
    void begin();
    void simplify();
    void findIntermediate();
    void checkMemory();
    void refineIntermediates();
    void nextFinal();
    void recordFinal();
    void publishRanked();
    void finish();

    // Guards the subTask_ pointer between stop() and the stepping thread, which is the one that
    // replaces and deletes the sub-task.
    std::mutex subLock_;
    TASK* subTask_ = nullptr;
    // Set once the sub-task has reported its end, so it is not stepped again while it waits to be
    // dropped.
    bool subDone_ = false;
    std::atomic<int> answer_{0};
    FIGURE_ENTRY* source_ = nullptr;
    FIGURE_ENTRY* import_ = nullptr;
    // The import figure as chosen on the panel. import_ may later point to a simplified fragment,
    // but the final placement is given to this one.
    FIGURE_ENTRY* chosenImport_ = nullptr;
    PROPERTY_SET* simpleModelSet_ = nullptr;
    PLACED_POLYHEDRON* simpleModel_ = nullptr;
    MatchParameters search_;
    MatchResult result_;
    MatchState matchState_;
    std::vector<DEVORU> directions_;
    // Working copies for the match: 0 is the source, 1 the import already brought into the
    // source's frame.
    POLYHEDRON* copies_[2] = {nullptr, nullptr};
    POLYHEDRON* handedOut_ = nullptr;
    int onlyOneVertex_ = 0;
    // owned_ holds every result the task creates and frees them in the destructor; the other two
    // lists, best_ and sourceResult_ just point into it.
    std::vector<RECOGNITION_RESULT*> intermediates_, ranked_, owned_;
    int intermediateIndex_ = 0, intermediateCount_ = 0;
    CONFORM relativePlacement_;
    PROPERTY_SET* parameters_ = nullptr;
    RECOGNITION_RESULT* best_ = nullptr;
    RECOGNITION_RESULT* sourceResult_ = nullptr;
    int finalCount_ = 0, rankedIndex_ = 0, finalDone_ = 0;
    double out1_ = 0, out2_ = 0;
    std::atomic<int> stopRequested_{0};

public:
    std::atomic<OBJECT*> keeper{nullptr};
};

RECOGNITION_TASK::RECOGNITION_TASK(RECOGNITION_PANEL_LINK* p) : panel(p)
{
    if (RecognitionPanelAlive(panel)) {
        // The task takes its own reference, so the parameters remain readable after the panel is
        // gone. For a dead panel they stay null and the fallbacks are used.
        parameters_ = panel->parameters();
        if (parameters_)
            parameters_->addRef();
    }
    std::lock_guard<std::mutex> hold(gRegistryLock);
    gTasks.push_back(this);
}

RECOGNITION_TASK::~RECOGNITION_TASK()
{
    {
        std::lock_guard<std::mutex> hold(gRegistryLock);
        gTasks.erase(std::remove(gTasks.begin(), gTasks.end(), this), gTasks.end());
    }
    // The sub-task goes before the data it was given pointers to, such as simpleModel_, out1_ and
    // out2_.
    dropSubTask();
    if (OBJECT* kept = keeper.exchange(nullptr))
        OnMain([kept] {
            DeleteObject(kept);
            delete kept;
        });
    MatchRelease(matchState_);
    delete copies_[0];
    delete copies_[1];
    delete handedOut_;
    delete simpleModel_;
    if (simpleModelSet_)
        simpleModelSet_->release();
    if (parameters_)
        parameters_->release();
    for (RECOGNITION_RESULT* r : owned_)
        delete r;
}

// The flag outlives the current sub-task and stops findIntermediate and nextFinal from starting
// more work. The lock keeps the sub-task from being deleted during notify.
void RECOGNITION_TASK::stop()
{
    stopRequested_ = 1;
    std::lock_guard<std::mutex> hold(subLock_);
    if (subTask_)
        subTask_->notify();
}

// Does not delete an earlier sub-task, so the caller drops that first. A null task is accepted:
// step() then goes straight on to the next state.
void RECOGNITION_TASK::setSubTask(TASK* task)
{
    std::lock_guard<std::mutex> hold(subLock_);
    subTask_ = task;
    subDone_ = false;
}

void RECOGNITION_TASK::dropSubTask()
{
    // The pointer is cleared under the lock but the task deleted outside it, so a long destructor
    // does not hold up stop().
    TASK* task;
    {
        std::lock_guard<std::mutex> hold(subLock_);
        task = subTask_;
        subTask_ = nullptr;
    }
    delete task;
}

// Asks through the panel, or through the hook when the panel is gone, and continues in state next
// once the box has ended. With no box the text goes to the error output and the first button
// counts as pressed, so an unanswered memory question continues with OK.
void RECOGNITION_TASK::messageBox(const char* text, int count, const RECOGNITION_CHOICE* buttons, int next)
{
    answer_ = 0;
    TASK* box = nullptr;
    const bool alive = OnPanel(panel, [&](RECOGNITION_PANEL_LINK* p) {
        box = p->makeMessageBox("Recognition process", text, count, buttons, &answer_);
    });
    if (!alive)
        if (RECOGNITION_MESSAGE_BOX_HOOK hook = gMessageBoxHook.load())
            box = hook("Recognition process", text, count, buttons, &answer_);
    if (!box) {
        error_printf("%s", text);
        answer_ = buttons[0].value;
    }
    setSubTask(box);
    state = next;
}

void RECOGNITION_TASK::label(const char* text)
{
    OnPanel(panel, [&](RECOGNITION_PANEL_LINK* p) { p->setLabel(text); });
}

void RECOGNITION_TASK::appendToPanel(const RECOGNITION_RESULT* result, bool refresh)
{
    OnPanel(panel, [&](RECOGNITION_PANEL_LINK* p) {
        p->appendResult(CloneResult(*result));
        if (refresh)
            p->refreshResults();
    });
}

FIGURE_ENTRY* RECOGNITION_TASK::fragmentOf(PLACED_POLYHEDRON* model, FIGURE_ENTRY* original)
{
    if (!model || !model->polyhedron)
        return nullptr;
    POLYHEDRON* poly = model->polyhedron;
    // Ownership of the polyhedron passes to the new figure; clearing the pointer keeps the
    // caller's delete of the model from freeing it too.
    model->polyhedron = nullptr;
    FIGURE_ENTRY* fragment = nullptr;
    OnMain([&] {
        fragment = new POLYHEDRON_ENTRY(poly);
        fragment->placed->defaultColour = model->defaultColour;
        BASIS placement;
        original->getBasis(placement);
        fragment->move(placement);
        // Only a living panel can adopt the fragment. Otherwise it is deleted and null returned,
        // and the caller goes on with the original figure.
        if (RecognitionPanelAlive(panel))
            panel->adopt(fragment);
        else {
            delete fragment;
            fragment = nullptr;
        }
    });
    return fragment;
}

// Gives the match a fresh copy of model 0 or 1, so that it cannot disturb the working copies. The
// previous copy is deleted on each call, so a returned pointer is good until the next call.
POLYHEDRON* RECOGNITION_TASK::provide(int which, void* user)
{
    auto* t = static_cast<RECOGNITION_TASK*>(user);
    delete t->handedOut_;
    t->handedOut_ = nullptr;
    if (which != 0 && which != 1)
        return nullptr;
    t->handedOut_ = new POLYHEDRON();
    t->copies_[which]->copyTo(*t->handedOut_);
    return t->handedOut_;
}

void RECOGNITION_TASK::prepare()
{
    label("Run intermediate");
    search_.sizeTolerance = ParameterDouble(parameters_, 1, 0.01);
    search_.planeTolerance = ParameterDouble(parameters_, 2, 0.01);
    search_.refine = ParameterInt(parameters_, 13, 1);
    search_.mode = 1;
    onlyOneVertex_ = ParameterInt(parameters_, 14, 0);
    // search_ keeps a plain pointer to this buffer, so directions_ must not be resized while the
    // match is in use.
    directions_.assign(26, DEVORU(0, 0, 0));
    search_.directionCount = SampleSphereDirections(directions_.data(), 8);
    search_.directions = directions_.data();
    for (int k = 0; k < 2; ++k) {
        copies_[k] = new POLYHEDRON();
        (k ? import_ : source_)->placed->polyhedron->copyTo(*copies_[k]);
    }
    BASIS sb, ib;
    source_->getBasis(sb);
    import_->getBasis(ib);
    // Leads from the import's own coordinates to the world and from there into the source's
    // coordinates, so both copies share the source's frame during the match.
    relativePlacement_ = ~static_cast<const CONFORM&>(sb) >> static_cast<const CONFORM&>(ib);
    for (int v = 0; v < copies_[1]->vertexCount; ++v)
        copies_[1]->vertices[v] = relativePlacement_(copies_[1]->vertices[v]);
    // The vertices were moved directly, so cached geometry and side planes still describe the old
    // position and are rebuilt.
    copies_[1]->dropGeometryCaches();
    copies_[1]->computeSidePlanes();
    intermediateCount_ = 0;
    // A failed preparation is not an error for the task: it goes on with no intermediates and ends
    // by reporting that nothing acceptable was found.
    if (MatchPrepare(search_, result_, matchState_, &provide, this) != 0) {
        state = 8;
        return;
    }
    intermediateIndex_ = 0;
    // MatchPrepare ran with mode 1; the MatchRun calls that follow take their mode from the Only
    // one vertex setting. Setting it earlier would change the preparation.
    search_.mode = onlyOneVertex_;
    state = 7;
}

// State 1: the panel and its two models; with simplification (parameter 6) the
// simple-model settings and state 3, else the match is prepared.
void RECOGNITION_TASK::begin()
{
    if (!RecognitionPanelAlive(panel)) {
        static const RECOGNITION_CHOICE ok[] = {{"OK", RECOGNITION_ANSWER_OK}};
        messageBox("Recognition panel was destoyed. Process canceled.\n", 1, ok, 100);
        return;
    }
    OnPanel(panel, [&](RECOGNITION_PANEL_LINK* p) {
        source_ = p->sourceFigure();
        import_ = p->importFigure();
    });
    auto usable = [](FIGURE_ENTRY* f) { return f && f->placed && f->placed->polyhedron; };
    if (!usable(source_) || !usable(import_)) {
        static const RECOGNITION_CHOICE okCancel[] = {{"OK", RECOGNITION_ANSWER_OK},
                                                      {"Cancel", RECOGNITION_ANSWER_CANCEL}};
        messageBox(usable(source_) ? "Not found import model.\nSelect it in recognition panel and try again."
                                   : "Not found source model.\nSelect it in recognition panel and try again.",
                   2, okCancel, 2);
        return;
    }
    // Remembered before simplify() can replace import_.
    chosenImport_ = import_;
    if (ParameterInt(parameters_, 6, 0) < 1) {
        prepare();
        return;
    }
    simpleModelSet_ = new PROPERTY_SET;
    simpleModelSet_->addRef();
    // The simplifier's set has ids of its own: recognition values 7, 8, 9 and 10 become 14, 15, 10
    // and 11. Dev(max), for example, is read under 7 and stored under 14.
    const int from[4] = {7, 8, 9, 10}, to[4] = {14, 15, 10, 11};
    const double fallback[4] = {0.02, 0.01, 0.02, 1.001};
    const char* captions[4] = {"Dev(max)", "Dev(vol)", "Dev(conv)", "Dev(magn)"};
    for (int k = 0; k < 4; ++k)
        simpleModelSet_->addDouble(to[k], captions[k], 3, ParameterDouble(parameters_, from[k], fallback[k]));
    state = 3;
}

// States 3 to 5: the source, then the import, replaced by their simplified
// fragments; then the match is prepared.
void RECOGNITION_TASK::simplify()
{
    switch (state) {
    case 3:
        label("Simple source");
        setSubTask(static_cast<TASK*>(SmoothModelFacets(&simpleModel_, source_, simpleModelSet_)));
        state = 4;
        break;
    case 4:
        dropSubTask();
        // Without a fragment the original figure stays in use and the run continues with it.
        if (FIGURE_ENTRY* f = fragmentOf(simpleModel_, source_))
            source_ = f;
        delete simpleModel_;
        simpleModel_ = nullptr;
        label("Simple import");
        setSubTask(static_cast<TASK*>(SmoothModelFacets(&simpleModel_, import_, simpleModelSet_)));
        state = 5;
        break;
    default:
        dropSubTask();
        if (FIGURE_ENTRY* f = fragmentOf(simpleModel_, import_))
            import_ = f;
        delete simpleModel_;
        simpleModel_ = nullptr;
        simpleModelSet_->release();
        simpleModelSet_ = nullptr;
        prepare();
        break;
    }
}

// State 7: one more intermediate placement per step (up to ten) until stopped.
void RECOGNITION_TASK::findIntermediate()
{
    if (!stopRequested_ && intermediateIndex_ < 10) {
        // Attempts are numbered from 1 and a failed one still uses up its number, so if the second
        // attempt fails the names go from Intermediate 1 to Intermediate 3.
        if (MatchRun(intermediateIndex_ + 1, search_, result_, matchState_, &provide, nullptr, this) == 0) {
            PLACEMENT_SEARCH_STATE s;
            double angle = MatrixAxisAngle(result_.rotation, s.axis1);
            s.cos1 = std::cos(angle);
            s.sin1 = std::sin(angle);
            s.shift2 = result_.secondShift;
            // Chosen so that the frame reproduces the match: turning (x + shift0) and adding
            // shift2 gives R x + (shift - secondShift) + secondShift, which is R x + shift. The
            // transpose serves as the inverse of the rotation.
            s.shift0 = TransposeMatrix(result_.rotation) | (result_.shift - result_.secondShift);
            s.score = result_.score;
            BASIS sb;
            source_->getBasis(sb);
            auto* r = new RECOGNITION_RESULT;
            owned_.push_back(r);
            // Read from the right: the import's coordinates go into the source's frame, the found
            // motion is applied there, and the source's placement takes the result to the world.
            r->placement = BASIS(static_cast<const CONFORM&>(sb) >>
                                     (static_cast<const CONFORM&>(MakeSolutionFrame(s)) >> relativePlacement_),
                                 3);
            r->measure1 = s.score;
            char name[64];
            std::snprintf(name, sizeof name, "Intermediate %i", intermediateIndex_ + 1);
            r->setName(name);
            label(name);
            intermediates_.push_back(r);
            ++intermediateCount_;
        }
        ++intermediateIndex_;
        return;
    }
    MatchRelease(matchState_);
    state = 8;
}

// State 8: the match released, the source result made; a next stage over the
// memory limit asks first.
void RECOGNITION_TASK::checkMemory()
{
    // Repeated here for the route on which MatchPrepare failed and state 7 was never entered.
    MatchRelease(matchState_);
    for (POLYHEDRON*& c : copies_) {
        delete c;
        c = nullptr;
    }
    delete handedOut_;
    handedOut_ = nullptr;
    sourceResult_ = new RECOGNITION_RESULT;
    owned_.push_back(sourceResult_);
    // Records where the import stands before the fits of state 11 start to move it; publishRanked
    // falls back to this placement when nothing was found.
    import_->getBasis(sourceResult_->placement);
    sourceResult_->measure1 = sourceResult_->measure2 = sourceResult_->measure3 = 1e10;
    sourceResult_->setName("Source");
    const double mb =
        RecognitionMemoryEstimate(source_->placed->polyhedron->sideCount, import_->placed->polyhedron->sideCount);
    int limit = 16;
    // A Recognition memory value in the registry replaces the default of 16. An estimate equal to
    // the limit passes without a question.
    if (auto* row = static_cast<const int32_t*>(RegistryValueByName("Recognition memory")))
        limit = *row;
    if (mb > limit) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "Next stage of algorithm required %.3f MB memory (%i).\nOK - continue process\nStop - use "
                      "intermediate results\n",
                      mb, limit);
        static const RECOGNITION_CHOICE buttons[] = {
            {"OK", RECOGNITION_ANSWER_OK}, {"Stop", RECOGNITION_ANSWER_STOP}, {"Cancel", RECOGNITION_ANSWER_CANCEL}};
        messageBox(text, 3, buttons, 9);
        return;
    }
    state = 10;
}

// State 11: every intermediate fitted and ranked by its convex measure.
void RECOGNITION_TASK::refineIntermediates()
{
    if (intermediateCount_ > 0) {
        // This first round uses default options with a changed first pass, not the panel's own;
        // those are used for the final fits in nextFinal.
        VornSettings method = DefaultFindDiamondSettings();
        method.passes[0].minimumStep = method.passes[0].initialStep + 1;
        const double rays = ParameterDouble(parameters_, 3, 25.0);
        const int power = ParameterInt(parameters_, 4, 0);
        for (RECOGNITION_RESULT* r : intermediates_) {
            MoveFigureTo(import_, r->placement);
            if (TASK* task = MakeShapeFitTask(source_, import_, &r->measure2, &r->measure3, &method, rays, power)) {
                // All intermediates are fitted within this one step and without a stop test; a
                // stop request takes effect again in state 13.
                StepToEnd(task, [] { return false; });
                delete task;
            }
            import_->getBasis(r->placement);
            char name[96];
            // The fit writes its outputs straight into measure2 and measure3. The name shows both
            // times 1000, the ranking value first: 0.0123 appears as 12.3.
            std::snprintf(name, sizeof name, "Intermediate %.1f (%.1f)", r->measure3 * 1000, r->measure2 * 1000);
            r->setName(name);
            // Keeps ranked_ sorted by rising measure3; upper_bound puts a newcomer behind its
            // equals, so ties keep the order in which they were found.
            auto at = std::upper_bound(
                ranked_.begin(), ranked_.end(), r,
                [](const RECOGNITION_RESULT* a, const RECOGNITION_RESULT* b) { return a->measure3 < b->measure3; });
            ranked_.insert(at, r);
        }
    }
    state = 12;
}

// State 13: the next ranked candidate that is no duplicate gets a final fit
// (state 14); state 15 when done.
void RECOGNITION_TASK::nextFinal()
{
    if (intermediateCount_ > 0 && !stopRequested_ && finalDone_ < finalCount_ && rankedIndex_ < int(ranked_.size())) {
        RECOGNITION_RESULT* candidate = ranked_[size_t(rankedIndex_)];
        bool skip = !RecognitionPanelAlive(panel);
        for (int j = 0; j < rankedIndex_ && !skip; ++j)
            skip = IsDuplicateResult(*candidate, *ranked_[size_t(j)]);
        // Advanced before the skip returns, so the next step looks at the next candidate. When the
        // panel is gone each candidate is skipped this way until the list runs out.
        ++rankedIndex_;
        if (skip)
            return;
        MoveFigureTo(import_, candidate->placement);
        VornSettings options = DefaultFindDiamondSettings();
        OnPanel(panel, [&](RECOGNITION_PANEL_LINK* p) {
            if (const VornSettings* v = p->vornOptions())
                options = *v;
        });
        setSubTask(MakeShapeFitTask(source_, import_, &out1_, &out2_, &options, ParameterDouble(parameters_, 3, 25.0),
                                    ParameterInt(parameters_, 4, 0)));
        state = 14;
        return;
    }
    state = 15;
}

// State 14: the final fit becomes a result on the panel.
void RECOGNITION_TASK::recordFinal()
{
    dropSubTask();
    auto* r = new RECOGNITION_RESULT;
    owned_.push_back(r);
    // The fit has moved the import itself, so its current placement is the result.
    import_->getBasis(r->placement);
    r->measure1 = -1.0;
    r->measure2 = out1_;
    r->measure3 = out2_;
    char name[96];
    std::snprintf(name, sizeof name, "Result %.1f (%.1f)", out2_ * 1000, out1_ * 1000);
    r->setName(name);
    label(name);
    appendToPanel(r, true);
    // Counted per finished fit, not per candidate, so skipped duplicates do not use up the number
    // of final fits asked for.
    ++finalDone_;
    if (!best_ || r->measure3 < best_->measure3)
        best_ = r;
    state = 13;
}

// State 16: the ranked results on the panel and the import moved to the best.
void RECOGNITION_TASK::publishRanked()
{
    for (RECOGNITION_RESULT* r : ranked_) {
        appendToPanel(r, false);
        // best_ may already hold a final fit; a ranked intermediate replaces it only with a
        // strictly smaller measure3.
        if (!best_ || r->measure3 < best_->measure3)
            best_ = r;
    }
    OnPanel(panel, [](RECOGNITION_PANEL_LINK* p) { p->refreshResults(); });
    if (!best_)
        best_ = sourceResult_;
    // The placement goes to the figure the user chose, also when the fits ran on a simplified
    // fragment. It fits there because the fragment was put at the original's placement.
    MoveFigureTo(chosenImport_, best_->placement);
    OnPanel(panel, [&](RECOGNITION_PANEL_LINK* p) { p->figureMoved(import_); });
    state = 101;
}

// The end: the panel freed, the kept figures deleted on the main thread, the
// parameters released.
void RECOGNITION_TASK::finish()
{
    OnPanel(panel, [](RECOGNITION_PANEL_LINK* p) {
        p->setProcess(nullptr);
        p->setLabel("");
    });
    if (OBJECT* kept = keeper.exchange(nullptr))
        OnMain([kept] {
            DeleteObject(kept);
            delete kept;
        });
    if (parameters_) {
        parameters_->release();
        // Cleared so that the destructor does not release the set a second time.
        parameters_ = nullptr;
    }
}

// Does one piece of work and returns 0, or 1 at the end. While a sub-task is running the state is
// left alone; in the call in which it finishes, the state's own work follows directly.
int RECOGNITION_TASK::step()
{
    // Only this thread changes the sub-task; the lock keeps stop() off a
    // deleted one, and is not held while the sub-task steps.
    if (subTask_ && !subDone_) {
        if (subTask_->step() != 1)
            return 0;
        subDone_ = true;
    }
    switch (state) {
    case 1:
        begin();
        break;
    case 2:
        dropSubTask();
        // OK starts over at state 1, so models selected on the panel in the meantime are picked
        // up.
        state = answer_ == RECOGNITION_ANSWER_OK ? 1 : 101;
        break;
    case 3:
    case 4:
    case 5:
        simplify();
        break;
    case 7:
        findIntermediate();
        break;
    case 8:
        checkMemory();
        break;
    case 9:
        dropSubTask();
        // Stop, like a box that ended without an answer, leads to state 20, which publishes the
        // intermediates as they are, without fits.
        state = answer_ == RECOGNITION_ANSWER_OK ? 10 : answer_ == RECOGNITION_ANSWER_CANCEL ? 101 : 20;
        break;
    case 10:
        label("Run Result");
        state = 11;
        break;
    case 11:
        refineIntermediates();
        break;
    case 12:
        if (intermediateCount_ == 0)
            message_printf("Not found acceptable result.\n");
        // Parameter 5 limits the final fits. With nothing ranked the count is 0, and states 13, 15
        // and 16 pass through to the starting placement.
        finalCount_ = std::min<int>(ParameterInt(parameters_, 5, 1), int(ranked_.size()));
        finalDone_ = rankedIndex_ = 0;
        state = 13;
        break;
    case 13:
        nextFinal();
        break;
    case 14:
        recordFinal();
        break;
    case 15:
        appendToPanel(sourceResult_, false);
        state = 16;
        break;
    case 16:
        publishRanked();
        break;
    case 20:
        for (RECOGNITION_RESULT* r : intermediates_)
            appendToPanel(r, false);
        OnPanel(panel, [](RECOGNITION_PANEL_LINK* p) { p->refreshResults(); });
        state = 101;
        break;
    case 100:
        dropSubTask();
        state = 101;
        break;
    // State 101 and any number without a case end the task.
    default:
        finish();
        return 1;
    }
    return 0;
}

namespace recognition_runs {

class RECOGNITION_PROCESS : public CalculatedProcess {
public:
    explicit RECOGNITION_PROCESS(RECOGNITION_TASK* task) : task_(task) {}
    ~RECOGNITION_PROCESS() override
    {
        // The task is deleted before the count goes down, so a waiting StopRecognitionRuns does
        // not see zero while the task still exists.
        delete task_;
        gLiveRuns--;
    }
    int step() override { return task_->step(); }

private:
    RECOGNITION_TASK* task_;
};

}  // namespace recognition_runs

int StartRecognitionProcess(RECOGNITION_PANEL_LINK* panel)
{
    if (!RecognitionPanelAlive(panel))
        return 0;
    auto* task = new RECOGNITION_TASK(panel);
    // The panel can refuse the task. This comes before the live count is raised, so a refusal has
    // nothing to undo but the task itself.
    if (!panel->setProcess(task)) {
        delete task;
        return 0;
    }
    gLiveRuns++;
    RunCalculatedProcess(new RECOGNITION_PROCESS(task), "Recognition");
    return 1;
}

void StopRecognitionProcess(RECOGNITION_TASK* task)
{
    if (task)
        task->stop();
}

// Takes over keeper until the task ends. There is one slot, so an earlier keeper is deleted when a
// new one arrives. With a null task nothing is taken over and the object stays with the caller.
void KeepUntilTaskEnds(RECOGNITION_TASK* task, OBJECT* keeper)
{
    if (task && keeper)
        delete task->keeper.exchange(keeper);
}

int StopRecognitionRuns(unsigned int ms)
{
    {
        std::lock_guard<std::mutex> hold(gRegistryLock);
        // Sets the three stage bits at once, unlike stop(), which needs three calls for that.
        for (RECOGNITION_RUN* run : gRuns)
            run->control |= 7;
        for (RECOGNITION_TASK* task : gTasks)
            task->stop();
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Ending runs still need the main thread for their last events and figure moves, so the wait
    // serves those calls. It gives up after ms milliseconds and returns how many are still alive.
    while (gLiveRuns > 0 && std::chrono::steady_clock::now() < end)
        RunMarshalledCall();
    return gLiveRuns;
}
