/*
 * Recognition runs are driven against a fake panel that records what they report, and the tests
 * check the order, number and names of those reports. A run works on its own thread and its events
 * reach the panel through RunMarshalledCall, so the test thread has to keep pumping until
 * LiveRecognitionRuns falls to zero. The compare run and the recognition task share the panel, the
 * two rough models and the message box hook that the fixture sets up. Tests steer a run through
 * property values, queued answers and callbacks fired from inside the panel's methods.
 */
#include "scan/RecognitionRuns.h"

#include "Geometry/base/Face.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"
#include "mainlib/Task.h"
#include "scan/RecognitionParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace recognition_runs_test {

constexpr double kPi = 3.141592653589793;

// The caller owns the entry. The fixture deletes its two in TearDown, so a test that replaces one
// has to delete the old entry itself.
POLYHEDRON_ENTRY* Rough(const BASIS& placement = BASIS())
{
    FACE_SET set;
    set.makeEllipsoid(40, 5.0, 3.5, 2.5);
    auto* entry = new POLYHEDRON_ENTRY(FaceSetToPolyhedron(set));
    entry->placed->placement = placement;
    return entry;
}

// A message box answering at its first step.
class AnswerTask : public TASK {
public:
    // The flag is zeroed here and gets the answer in step(), so zero stands for not answered yet.
    // The flag must outlive the task.
    AnswerTask(std::atomic<int>* flag, int value) : flag_(flag), value_(value) { *flag_ = 0; }
    int step() override
    {
        *flag_ = value_;
        return 1;
    }

private:
    std::atomic<int>* flag_;
    int value_;
};

std::vector<std::string> gHookTexts;
// Answers with the first button, so the button array must not be empty. The text is kept in a
// global because this box is also needed when no panel is left to record it.
TASK* HookBox(const char*, const char* text, int, const RECOGNITION_CHOICE* buttons, std::atomic<int>* answer)
{
    gHookTexts.push_back(text);
    return new AnswerTask(answer, buttons[0].value);
}

// A panel that records what the runs ask of it.
class Panel : public RECOGNITION_PANEL_LINK {
public:
    Panel(FIGURE_ENTRY* s, FIGURE_ENTRY* i) : source(s), import(i)
    {
        set = new PROPERTY_SET;
        FillRecognitionProperties(*set, RECOGNITION_PARAMETERS());
        setParameters(set);
        setDouble(24, 0.3);
        setDouble(25, 3.3);
        setInt(28, 0);
        setInt(29, 0);
    }
    // A gtest ASSERT needs a void function, which is why the constructor sets its values through
    // these helpers. A failed ASSERT leaves the helper, not the test. PROPERTY_INT is also used
    // for the yes/no items 6, 28 and 29.
    void setInt(int id, int v) { ASSERT_EQ(set->setValue(id, PROPERTY_INT, &v), 0) << id; }
    void setDouble(int id, double v) { ASSERT_EQ(set->setValue(id, PROPERTY_DOUBLE, &v), 0) << id; }
    ~Panel() override
    {
        for (RECOGNITION_RESULT* r : intermediate)
            delete r;
        for (RECOGNITION_RESULT* r : results)
            delete r;
        for (OBJECT* o : adopted)
            delete o;
    }
    // A refused start returns before anything is logged, so the number of "start" entries equals
    // the number of accepted starts.
    bool setRunState(bool on) override
    {
        if (on && running)
            return false;
        running = on;
        log.push_back(on ? "start" : "end");
        return true;
    }
    // The report is stored before the callback fires, so a callback that looks at
    // intermediate.size() already counts the new one. The panel owns the report from here on and
    // deletes it in its destructor.
    void addIntermediate(RECOGNITION_RESULT* r) override
    {
        intermediate.push_back(r);
        log.push_back("intermediate");
        if (onIntermediate)
            onIntermediate(this);
    }
    void addResult(RECOGNITION_RESULT* r) override
    {
        results.push_back(r);
        log.push_back("result");
        if (onResult)
            onResult(this);
    }
    // A task claims the panel by passing itself and releases it by passing null. A second claim is
    // refused while the first is held, and busy follows the claim.
    bool setProcess(RECOGNITION_TASK* t) override
    {
        if (t && task)
            return false;
        task = t;
        busy = t != nullptr;
        return true;
    }
    void setLabel(const char* text) override
    {
        labels.push_back(text);
        if (onLabel)
            onLabel(this, text);
    }
    // Joins the same list as addResult, but leaves no log entry and fires no onResult.
    void appendResult(RECOGNITION_RESULT* r) override { results.push_back(r); }
    void refreshResults() override { ++refreshes; }
    void adopt(OBJECT* o) override { adopted.push_back(o); }
    FIGURE_ENTRY* sourceFigure() override { return source; }
    FIGURE_ENTRY* importFigure() override { return import; }
    const VornSettings* vornOptions() override { return nullptr; }
    void figureMoved(FIGURE_ENTRY* f) override { moved.push_back(f); }
    TASK* makeMessageBox(const char*, const char* text, int, const RECOGNITION_CHOICE*,
                         std::atomic<int>* answer) override
    {
        boxes.push_back(text);
        // Queued answers are used front first. With none left the box answers Cancel, so a box
        // that a test did not expect ends the run instead of asking again and again.
        const int value = answers.empty() ? RECOGNITION_ANSWER_CANCEL : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        if (onBox)
            onBox(this);
        return new AnswerTask(answer, value);
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (RECOGNITION_RESULT* r : results)
            out.push_back(r->getName() ? r->getName() : "");
        return out;
    }
    // rfind with start position 0 can match only at the beginning, which makes this a "starts
    // with" test. "Result " with its blank therefore does not count a name such as "Result: 1".
    int countPrefix(const char* prefix) const
    {
        int n = 0;
        for (const std::string& s : names())
            n += s.rfind(prefix, 0) == 0;
        return n;
    }

    FIGURE_ENTRY* source;
    FIGURE_ENTRY* import;
    PROPERTY_SET* set;
    bool running = false, busy = false;
    RECOGNITION_TASK* task = nullptr;
    std::vector<std::string> log, labels, boxes;
    std::vector<RECOGNITION_RESULT*> intermediate, results;
    std::vector<OBJECT*> adopted;
    std::vector<FIGURE_ENTRY*> moved;
    std::vector<int> answers;
    int refreshes = 0;
    // Plain function pointers take lambdas without captures only, so each callback gets the panel
    // as an argument and reaches its state through that.
    void (*onIntermediate)(Panel*) = nullptr;
    void (*onResult)(Panel*) = nullptr;
    void (*onLabel)(Panel*, const char*) = nullptr;
    void (*onBox)(Panel*) = nullptr;
};

class RecognitionRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        source = Rough();
        import = Rough(BASIS(SPIN(DEVORU(1, 2, 3), 20 * kPi / 180), DEVORU(0.4, -0.3, 0.2), 1.0, 3));
        panel = new Panel(source, import);
        previousHook = SetRecognitionMessageBoxHook(&HookBox);
        gHookTexts.clear();
    }
    void TearDown() override
    {
        // The runs must be over before the models they work on are deleted. A test that closed the
        // panel itself has set the pointer to null, and deleting null does nothing.
        EXPECT_TRUE(pumpUntil([] { return LiveRecognitionRuns() == 0; }));
        delete panel;
        delete import;
        delete source;
        SetRecognitionMessageBoxHook(previousHook);
    }
    // The loop delivers marshalled calls on this thread, since merely waiting would hold up the
    // events that done() waits for. It gives up after 120 seconds, and done() is asked once more
    // so that the return value tells the real state.
    template <class F>
    static bool pumpUntil(F done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done() && std::chrono::steady_clock::now() < end)
            RunMarshalledCall();
        return done();
    }
    bool runCompare()
    {
        if (!StartRecognitionCompare(panel))
            return false;
        // Both conditions are needed: the "end" event clears running, but the run can still count
        // as live until its thread has finished.
        return pumpUntil([&] { return !panel->running && LiveRecognitionRuns() == 0; });
    }
    bool runTask()
    {
        if (!StartRecognitionProcess(panel))
            return false;
        return pumpUntil([&] { return LiveRecognitionRuns() == 0; });
    }

    POLYHEDRON_ENTRY* source = nullptr;
    POLYHEDRON_ENTRY* import = nullptr;
    Panel* panel = nullptr;
    RECOGNITION_MESSAGE_BOX_HOOK previousHook = nullptr;
};

// ---- compare run ----

TEST_F(RecognitionRuns, CompareEventsArriveInOrder)
{
    // Property 27 bounds the intermediate reports and property 5 the refined results, hence at
    // most 3 and at most 2 below.
    panel->setInt(27, 3);
    panel->setInt(5, 2);
    ASSERT_TRUE(runCompare());
    ASSERT_GE(panel->log.size(), 2u);
    EXPECT_EQ(panel->log.front(), "start");
    EXPECT_EQ(panel->log.back(), "end");
    const size_t m = panel->intermediate.size();
    EXPECT_GE(m, 1u);
    EXPECT_LE(m, 3u);
    EXPECT_LE(panel->results.size(), 2u);
    EXPECT_GE(panel->results.size(), 1u);
    // Every intermediate report comes before the first refined one.
    for (size_t i = 1; i <= m; ++i)
        EXPECT_EQ(panel->log[i], "intermediate");
    for (RECOGNITION_RESULT* r : panel->results)
        EXPECT_EQ(std::strncmp(r->getName(), "Result:", 7), 0) << r->getName();
    ASSERT_EQ(panel->moved.size(), 1u);
    EXPECT_EQ(panel->moved[0], import);
    EXPECT_EQ(panel->run, nullptr);
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_ARROW);
}

TEST_F(RecognitionRuns, CompareWithoutCandidatesOnlyStartsAndEnds)
{
    // With this value in property 21 the search finds no candidate, so the import must keep the
    // placement it had, to the last bit.
    panel->setDouble(21, 1e9);
    const BASIS before = import->placed->placement;
    ASSERT_TRUE(runCompare());
    EXPECT_EQ(panel->log, (std::vector<std::string>{"start", "end"}));
    EXPECT_EQ(import->placed->placement.shift.x, before.shift.x);
    EXPECT_EQ(import->placed->placement.spin.w, before.spin.w);
}

TEST_F(RecognitionRuns, CompareWithoutRefinementLeavesTheBestIntermediate)
{
    panel->setInt(5, 0);
    ASSERT_TRUE(runCompare());
    EXPECT_TRUE(panel->results.empty());
    ASSERT_FALSE(panel->intermediate.empty());
    // Without refinement the import ends at the intermediate with the smallest measure1, which
    // need not be the one reported last.
    const RECOGNITION_RESULT* best = panel->intermediate[0];
    for (RECOGNITION_RESULT* r : panel->intermediate)
        if (r->measure1 < best->measure1)
            best = r;
    EXPECT_NEAR(abs(import->placed->placement.shift - best->placement.shift), 0, 1e-9);
}

TEST_F(RecognitionRuns, CompareStopsStageByStage)
{
    // One press during the search: the refinement still runs.
    panel->setInt(5, 2);
    // The size test presses stop once, at the first report. Pressing at each report would also
    // stop the refinement, which this part expects to run.
    panel->onIntermediate = [](Panel* p) {
        if (p->intermediate.size() == 1)
            StopRecognitionCompare(p);
    };
    ASSERT_TRUE(runCompare());
    EXPECT_GE(panel->results.size(), 1u);

    // Two presses after the first refined result end the run there.
    for (RECOGNITION_RESULT* r : panel->results)
        delete r;
    // The results were just deleted, so the list is cleared to keep the panel's destructor from
    // deleting them again, and to count the second run alone.
    panel->results.clear();
    panel->onIntermediate = nullptr;
    panel->onResult = [](Panel* p) {
        StopRecognitionCompare(p);
        StopRecognitionCompare(p);
    };
    ASSERT_TRUE(runCompare());
    EXPECT_EQ(panel->results.size(), 1u);
}

TEST_F(RecognitionRuns, SecondCompareIsRefused)
{
    ASSERT_EQ(StartRecognitionCompare(panel), 1);
    EXPECT_EQ(StartRecognitionCompare(panel), 0);
    EXPECT_TRUE(pumpUntil([&] { return LiveRecognitionRuns() == 0; }));
    EXPECT_EQ(std::count(panel->log.begin(), panel->log.end(), "start"), 1);
}

TEST_F(RecognitionRuns, ClosingThePanelEndsTheCompare)
{
    panel->setInt(5, 3);
    ASSERT_EQ(StartRecognitionCompare(panel), 1);
    // Also ends when the run finishes without a report, which would otherwise hold the test for
    // the full time limit.
    ASSERT_TRUE(pumpUntil([&] { return !panel->intermediate.empty() || LiveRecognitionRuns() == 0; }));
    const size_t seen = panel->intermediate.size();
    delete panel;
    panel = nullptr;
    // The panel's end waited for the run's last event; its thread ends next.
    EXPECT_TRUE(pumpUntil([] { return LiveRecognitionRuns() == 0; })) << seen;
}

// ---- recognition task ----

TEST(SolutionFrame, ShiftsTurnsAndShifts)
{
    // Only the first turn and two shifts are set, so the remaining fields must by default add no
    // turn or shift of their own.
    PLACEMENT_SEARCH_STATE s;
    s.axis1 = DEVORU(0, 0, 1);
    s.cos1 = 0;
    s.sin1 = 1;  // a quarter turn about z
    s.shift0 = DEVORU(1, 0, 0);
    s.shift2 = DEVORU(0, 0, 5);
    const DEVORU y = MakeSolutionFrame(s)(DEVORU(1, 2, 3));
    // R (2, 2, 3) + (0, 0, 5) = (-2, 2, 8).
    EXPECT_NEAR(abs(y - DEVORU(-2, 2, 8)), 0, 1e-12);
}

TEST(RecognitionMemory, EstimateAndDefaultLimit)
{
    // Both numbers fit twice the product of the side counts over a million: 3000 x 3000 x 2 =
    // 18,000,000 gives 18.0, and 2000 x 2000 x 2 gives 8.0. The default limit of 16 lies between
    // them.
    EXPECT_DOUBLE_EQ(RecognitionMemoryEstimate(3000, 3000), 18.0);
    EXPECT_DOUBLE_EQ(RecognitionMemoryEstimate(2000, 2000), 8.0);
    auto* limit = static_cast<int32_t*>(RegistryValueByName("Recognition memory"));
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(*limit, 16);
}

TEST_F(RecognitionRuns, TaskWithoutSimpleModelsRefinesAndPlaces)
{
    panel->setInt(5, 1);
    ASSERT_TRUE(runTask());
    EXPECT_FALSE(panel->busy);
    EXPECT_TRUE(panel->boxes.empty());
    EXPECT_EQ(std::count(panel->labels.begin(), panel->labels.end(), "Simple source"), 0);
    EXPECT_TRUE(panel->adopted.empty());
    EXPECT_EQ(panel->labels.back(), "");
    EXPECT_EQ(panel->countPrefix("Source"), 1);
    EXPECT_GE(panel->countPrefix("Intermediate "), 1);
    EXPECT_EQ(panel->countPrefix("Result "), 1);
    ASSERT_EQ(panel->moved.size(), 1u);
}

TEST_F(RecognitionRuns, TaskWithSimpleModelsWorksOnFragments)
{
    panel->setInt(6, 1);
    ASSERT_TRUE(runTask());
    EXPECT_EQ(std::count(panel->labels.begin(), panel->labels.end(), "Simple source"), 1);
    EXPECT_EQ(std::count(panel->labels.begin(), panel->labels.end(), "Simple import"), 1);
    // One fragment model each for source and import is handed to the panel, which then owns and
    // deletes them.
    EXPECT_EQ(panel->adopted.size(), 2u);
    EXPECT_EQ(panel->countPrefix("Source"), 1);
}

struct MemoryCase {
    int answer;
    int sources, intermediates, finals;  // -1: at least one
};

TEST_F(RecognitionRuns, TaskAsksBeforeTheMemoryStage)
{
    auto* limit = static_cast<int32_t*>(RegistryValueByName("Recognition memory"));
    ASSERT_NE(limit, nullptr);
    const int saved = *limit;
    *limit = 0;
    // OK goes through to the source and one final result. Stop keeps the intermediates but makes
    // neither a source nor a final entry, and Cancel leaves nothing.
    const MemoryCase cases[] = {
        {RECOGNITION_ANSWER_OK, 1, -1, 1},
        {RECOGNITION_ANSWER_STOP, 0, -1, 0},
        {RECOGNITION_ANSWER_CANCEL, 0, 0, 0},
    };
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(c.answer);
        for (RECOGNITION_RESULT* r : panel->results)
            delete r;
        panel->results.clear();
        panel->boxes.clear();
        panel->answers = {c.answer};
        ASSERT_TRUE(runTask());
        ASSERT_EQ(panel->boxes.size(), 1u);
        char text[200];
        // Source and import are the same ellipsoid, so one side count serves for both arguments of
        // the estimate. The "(0)" in the text is the limit set above.
        const int sides = source->placed->polyhedron->sideCount;
        std::snprintf(text, sizeof text,
                      "Next stage of algorithm required %.3f MB memory (0).\nOK - continue process\nStop - use "
                      "intermediate results\n",
                      RecognitionMemoryEstimate(sides, sides));
        EXPECT_EQ(panel->boxes[0], text);
        EXPECT_EQ(panel->countPrefix("Source"), c.sources);
        if (c.intermediates < 0)
            EXPECT_GE(panel->countPrefix("Intermediate"), 1);
        else
            EXPECT_EQ(panel->countPrefix("Intermediate"), c.intermediates);
        EXPECT_EQ(panel->countPrefix("Result "), c.finals);
        EXPECT_FALSE(panel->busy);
    }
    *limit = saved;
}

TEST_F(RecognitionRuns, TaskStoppedInTheSearchRefinesWhatItMade)
{
    panel->setInt(5, 3);
    panel->onLabel = [](Panel* p, const char* text) {
        // The whole label is compared, so the stop is pressed at the first intermediate and not
        // again at a label such as "Intermediate 10".
        if (!std::strcmp(text, "Intermediate 1"))
            StopRecognitionProcess(p->task);
    };
    ASSERT_TRUE(runTask());
    EXPECT_EQ(panel->countPrefix("Intermediate "), 1);
    // The stop also ends the final round before it starts.
    EXPECT_EQ(panel->countPrefix("Result "), 0);
    EXPECT_EQ(panel->countPrefix("Source"), 1);
}

TEST_F(RecognitionRuns, TaskRefinesDuplicateRanksOnce)
{
    delete import;
    import = Rough();
    // Both pointers have to change: the run reads the panel's, while TearDown deletes the
    // fixture's. The new import lies exactly on the source, so several intermediates lead to one
    // place and just one is refined, although property 5 allows five.
    panel->import = import;
    panel->setInt(5, 5);
    ASSERT_TRUE(runTask());
    ASSERT_GE(panel->countPrefix("Intermediate "), 2);
    EXPECT_EQ(panel->countPrefix("Result "), 1);
}

TEST_F(RecognitionRuns, TaskAsksForAMissingModel)
{
    panel->source = nullptr;
    panel->answers = {RECOGNITION_ANSWER_OK, RECOGNITION_ANSWER_CANCEL};
    // OK retries: the second ask comes, then Cancel ends.
    ASSERT_TRUE(runTask());
    ASSERT_EQ(panel->boxes.size(), 2u);
    EXPECT_EQ(panel->boxes[0], "Not found source model.\nSelect it in recognition panel and try again.");
    EXPECT_TRUE(panel->results.empty());
    EXPECT_FALSE(panel->busy);

    panel->source = source;
    panel->import = nullptr;
    panel->answers = {RECOGNITION_ANSWER_OK};
    // Fires while the box is being made, so the model is there when OK makes the task look again.
    // That is why one box is enough here, against two above.
    panel->onBox = [](Panel* p) { p->import = p->source; };
    panel->boxes.clear();
    ASSERT_TRUE(runTask());
    ASSERT_EQ(panel->boxes.size(), 1u);
    EXPECT_EQ(panel->boxes[0], "Not found import model.\nSelect it in recognition panel and try again.");
    EXPECT_EQ(panel->countPrefix("Source"), 1);
}

TEST_F(RecognitionRuns, TaskOfAClosedPanelCancels)
{
    ASSERT_EQ(StartRecognitionProcess(panel), 1);
    // Nothing is pumped between start and delete, so the task finds its panel gone. It can no
    // longer ask the panel for a box, and its message comes through the hook.
    delete panel;
    panel = nullptr;
    ASSERT_TRUE(pumpUntil([] { return LiveRecognitionRuns() == 0; }));
    ASSERT_FALSE(gHookTexts.empty());
    EXPECT_EQ(gHookTexts.back(), "Recognition panel was destoyed. Process canceled.\n");
}

TEST_F(RecognitionRuns, TaskWithARefusedSearchEndsAtTheSource)
{
    // An import without sides gives the search nothing to pair.
    POLYHEDRON_ENTRY empty(new POLYHEDRON());
    // The entry lives in this function. runTask returns true only when no run is live, so no run
    // still uses the entry when it goes out of scope.
    panel->import = &empty;
    const BASIS before = empty.placed->placement;
    ASSERT_TRUE(runTask());
    EXPECT_EQ(panel->countPrefix("Intermediate"), 0);
    EXPECT_EQ(panel->names(), (std::vector<std::string>{"Source"}));
    EXPECT_NEAR(abs(empty.placed->placement.shift - before.shift), 0, 1e-9);
    EXPECT_EQ(empty.placed->placement.spin.w, before.spin.w);
}

}  // namespace recognition_runs_test
