// The marking panel's current marking as an undo step, and the marking
// side of the manual-tools worker: the busy mark on "StopTmpContext" and a
// computed marking taken over, its summary in the poster's scene.

#include "LoopTestSupport.h"
#include "PricedMarking.h"
#include "Device/ManualTools.h"
#include "Marking/panel/MarkingUndo.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/solution/Marking.h"
#include "Photo/SceneObjects.h"
#include "Photo/ScenePanels.h"
#include "crystal/UndoHistory.h"
#include "document/DiamondStorage.h"
#include "document/Layer.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/MainThreadCalls.h"
#include "ui/desktop/ProjectState.h"
#include "ui/desktop/UndoHistories.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace marking_undo_test {

// Tests of the panel's current marking as an undo step and of the worker job that delivers a
// computed marking. The first fixture empties both histories around a test and names markings as
// "name/diamond count" for comparison. The second puts in a computation that waits inside run()
// until the test lets it go, so the busy mark can be looked at while the job is surely running.
// After that the result has to become an undo step, and its summary has to reach the scene of the
// object that posted the job. A last test checks the summary's text alone.
std::string Newest(UNDO_HISTORY* history)
{
    UNDO_ENTRY e{};
    int cursor = 0;
    return history->peek(e, cursor) && e.text ? e.text : "";
}

// Makes a marking with the given number of diamonds, owned by the caller. Each diamond is cloned
// from a priced marking that ends with its pass of the loop, so the new marking shares nothing
// with it. The values passed are 100, 200 and so on.
MARKING* Named(const char* name, int diamonds)
{
    auto* m = new MARKING;
    for (int i = 0; i < diamonds; ++i) {
        std::unique_ptr<MARKING> one(marking_test::Priced(100.0 * (i + 1)));
        m->addDiamond(one->getDiamond(0)->clone());
    }
    m->setName(name);
    return m;
}

class MarkingUndo : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        RegisterRunOnMainThreadHandler();
        // Both histories are shared by the process. Steps left by another test would spoil the
        // counts and the newest texts checked here.
        ClearUndoHistory();
        ClearRedoHistory();
    }
    void TearDown() override
    {
        ClearUndoHistory();
        ClearRedoHistory();
        panel.reset();
        EngineTest::TearDown();
    }
    // Gives the current marking as text, for example "B/2" for marking B with two diamonds. The
    // panel returns a copy, which is freed here.
    std::string current()
    {
        std::unique_ptr<MARKING> m(panel->getCurrentMarkingCopy());
        return std::string(m->getName()) + "/" + std::to_string(m->diamondCount());
    }
    void open(const char* first)
    {
        panel.reset(marking_test::OpenMarkingPanel());
        std::unique_ptr<MARKING> a(Named(first, 1));
        // The marking ends with this function, yet the tests read it from the panel later, so the
        // panel keeps a copy.
        panel->setCurrentMarking(*a);
    }

    std::unique_ptr<MarkingOutPanel> panel;
};

TEST_F(MarkingUndo, UndoBringsThePreviousMarkingBackAndRedoTheNewOne)
{
    open("A");
    std::unique_ptr<MARKING> b(Named("B", 2));
    // Without an older entry the redo history would be empty anyway, and the check that a new step
    // empties it would prove nothing.
    GetRedoHistory()->push(UNDO_ENTRY{nullptr, nullptr, "older redo", nullptr});
    SetMarkingWithUndo(b.get(), nullptr);
    EXPECT_EQ("B/2", current());
    // A step is named after the marking it brings back: A while B is current. Undoing it leaves
    // "Marking: B" in the redo history.
    EXPECT_EQ("Marking: A", Newest(GetUndoHistory()));
    EXPECT_EQ(0, GetRedoHistory()->count()) << "a new step empties the redo history";

    ASSERT_EQ(1, UndoOneStep());
    EXPECT_EQ("A/1", current());
    EXPECT_EQ(0, GetUndoHistory()->count());
    EXPECT_EQ("Marking: B", Newest(GetRedoHistory()));

    ASSERT_EQ(1, RedoOneStep());
    EXPECT_EQ("B/2", current());
    EXPECT_EQ("Marking: A", Newest(GetUndoHistory()));
    EXPECT_EQ(0, GetRedoHistory()->count());
}

TEST_F(MarkingUndo, WithoutAPanelNothingChangesAndNothingIsPushed)
{
    std::unique_ptr<MARKING> b(Named("B", 1));
    ASSERT_EQ(nullptr, GetMarkingPanel());
    // This entry shows that the call stops before it touches the redo history when there is no
    // panel.
    GetRedoHistory()->push(UNDO_ENTRY{nullptr, nullptr, "kept", nullptr});
    SetMarkingWithUndo(b.get(), nullptr);
    EXPECT_EQ(0, GetUndoHistory()->count());
    EXPECT_EQ(1, GetRedoHistory()->count());

    // An entry whose panel has gone does nothing and leaves no redo step.
    open("A");
    SetMarkingWithUndo(b.get(), panel.get());
    ClearRedoHistory();
    panel.reset();
    // The step still counts as undone and is used up, although its panel no longer exists.
    ASSERT_EQ(1, UndoOneStep());
    EXPECT_EQ(0, GetRedoHistory()->count());
}

// What the test computation saw; the marking it answers is its own.
struct Seen {
    // The two flags cross between the worker and the test thread, so they are atomic. The worker
    // raises running, and the test raises go.
    std::atomic<bool> running{false};
    std::atomic<bool> go{false};
    std::unique_ptr<MARKING> result;
    int releases = 0;
};
// The maker is a plain function and can capture nothing, so the computation reaches the state of
// the current test through this pointer.
Seen* gSeen = nullptr;

class HeldComputation : public MANUAL_TOOLS_COMPUTATION {
public:
    void cancel() override {}
    void run() override
    {
        gSeen->running.store(true);
        // The wait ends after ten seconds even if go is never raised, so a failed check on the
        // test thread cannot hold the worker for good.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!gSeen->go.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The marking is only lent. Seen goes on owning it, and the test still reads it after the job,
    // so the receiver must take a copy.
    OBJECT* result() override { return gSeen->result.get(); }
    void release() override
    {
        // Counted before the object deletes itself; runJob() expects exactly one release per job.
        ++gSeen->releases;
        delete this;
    }
};

// A scene that hands out its hover sink (value 60) and notes what its last
// redraw showed.
class SinkScene : public SCENE_PANEL {
public:
    int getValue(int id, int type, void* buffer) override
    {
        if (id != 60 || type != PROPERTY_POINTER)
            return SCENE_PANEL::getValue(id, type, buffer);
        *static_cast<LINE_LABEL_SINK**>(buffer) = &sink;
        return 0;
    }
    // Notes how many labels the sink had at the redraw, which shows whether it was filled before
    // or after.
    void refresh() override { labelsAtRefresh = sink.labels.size(); }
    LINE_LABEL_LIST sink;
    size_t labelsAtRefresh = 0;
};

// Gives the scene passed as user data when it is asked for the owner's scene, and leaves the
// buffer alone for other kinds.
intptr_t AnswerScene(SCENE_OBJECT*, void* user, void* data, int kind)
{
    if (kind == SCENE_OWNER_SCENE)
        *static_cast<SCENE_PANEL**>(data) = static_cast<SCENE_PANEL*>(user);
    return 0;
}

class ManualToolsMarking : public MarkingUndo {
protected:
    void SetUp() override
    {
        MarkingUndo::SetUp();
        // Counts an earlier test left raised would hide the busy cursor.
        ResetBusyCounts();
        gSeen = &seen;
        // Setting null returns the marking side that was in place. It is kept for TearDown before
        // the panel's own is installed.
        marking_ = SetManualToolsMarking(nullptr);
        InstallManualToolsMarking();
        maker_ = SetManualToolsMaker(
            [](OBJECT*, OBJECT*) -> MANUAL_TOOLS_COMPUTATION* { return new HeldComputation; });
    }
    void TearDown() override
    {
        // The test's maker goes out before gSeen is cleared, because the computations it makes
        // read gSeen.
        SetManualToolsMaker(maker_);
        SetManualToolsMarking(marking_);
        gSeen = nullptr;
        MarkingUndo::TearDown();
    }
    BITMAP_CONTROL* stop() { return dynamic_cast<BITMAP_CONTROL*>(panel->findControl("StopTmpContext")); }
    // Posts a move of layer a and serves the worker until it is taken;
    // the busy mark is looked at while the computation runs.
    void runJob(OBJECT* poster)
    {
        MANUAL_TOOLS_WORKER* w = GetManualToolsWorker();
        // The count is read before posting, so the later wait for a higher one cannot be met by an
        // earlier job.
        const int before = w->taken();
        w->post(&a, &b, poster);
        // From here until go is raised the computation is held inside run(), which makes the
        // checks of the look and the cursor independent of timing.
        ASSERT_TRUE(loop_test::PumpUntil([] { return gSeen->running.load(); }));
        auto* look = dynamic_cast<CONTROL_LOOK_3D*>(stop()->getLook());
        ASSERT_NE(nullptr, look);
        EXPECT_EQ(NearestPaletteIndex(0, 255, 0), look->grey);
        EXPECT_EQ((std::vector<double>{4.0, 4.0, 2.5, 2.5}),
                  (std::vector<double>{look->centreX, look->centreY, look->radius[0], look->radius[1]}));
        EXPECT_EQ(BUSY_CURSOR_BUSY, GetBusyCursor());
        seen.go.store(true);
        ASSERT_TRUE(loop_test::PumpUntil([&] { return w->taken() > before; }));
        EXPECT_EQ(nullptr, stop()->getLook()) << "the default look is back";
        EXPECT_EQ(1, seen.releases);
    }

    Seen seen;
    OBJECT_LAYER a, b;

private:
    MANUAL_TOOLS_MAKER maker_ = nullptr;
    const MANUAL_TOOLS_MARKING* marking_ = nullptr;
};

TEST_F(ManualToolsMarking, AResultBecomesTheMarkingAsAnUndoStepAndItsSummaryGoesToThePostersScene)
{
    open("A");
    ASSERT_NE(nullptr, stop());
    seen.result.reset(Named("Computed", 2));
    SinkScene scene;
    // An older label is put in first. It must be missing from the lines below, so the sink is
    // emptied before the summary goes in.
    scene.sink.addLabel("old", 1);
    PLAIN_SCENE_OBJECT poster;
    poster.callback = &AnswerScene;
    poster.callbackValue = &scene;
    runJob(&poster);
    EXPECT_EQ("Computed/2", current());
    EXPECT_EQ("Marking: A", Newest(GetUndoHistory()));
    std::vector<std::string> lines;
    for (const LINE_LABEL_TEXT& t : scene.sink.labels)
        lines.push_back(t.text);
    const char* cut = seen.result->getDiamond(0)->getCutName();
    const std::string name = cut ? cut : "";
    // There is one line for the stone, one for the total and one per diamond. Two diamonds of 1.00
    // ct give 2.00 ct; the stone's mass is 0, so the yield is shown as 0.0% instead of being
    // divided by zero.
    EXPECT_EQ((std::vector<std::string>{"Stone: 0.00 ct (0.0%)", "2 diamonds: 2.00 ct", name + ": 1.00 ct (0.0%)",
                                        name + ": 1.00 ct (0.0%)"}),
              lines);
    // All four lines were there at the redraw, so the scene is refreshed after the sink is filled.
    EXPECT_EQ(4u, scene.labelsAtRefresh) << "redrawn once filled";

    // The workspace bar's Undo brings the old marking back.
    ASSERT_EQ(1, UndoOneStep());
    EXPECT_EQ("A/1", current());
}

TEST_F(ManualToolsMarking, WithoutAResultTheJobOnlyShowsAndClearsTheBusyMark)
{
    open("A");
    // With no poster there is no scene to fill, and with no result no marking to take over, so the
    // marking and the undo history stay as they were.
    runJob(nullptr);
    EXPECT_EQ("A/1", current());
    EXPECT_EQ(0, GetUndoHistory()->count());
    // The arrow is waited for with a limit, as the cursor need not have changed back by the time
    // the job is counted as taken.
    EXPECT_TRUE(loop_test::PumpUntil([] { return GetBusyCursor() == BUSY_CURSOR_ARROW; }, 5));
}

TEST(MarkingSummary, StoneYieldCountAndOneLinePerDiamond)
{
    std::unique_ptr<MARKING> m(Named("M", 1));
    m->getDiamond(0)->roundedMass = 0.5;
    m->getDiamond(0)->colour = 77;
    m->getDiamond(0)->setCutName("Brilliant");
    LINE_LABEL_LIST sink;
    // The yield is the diamonds' mass over the stone's: 0.5 / 2.0 gives 25.0%. With a single
    // diamond the count line uses the singular, and the diamond's line takes over its colour, 77.
    AddMarkingSummary(sink, *m, 2.0);
    ASSERT_EQ(3u, sink.labels.size());
    EXPECT_EQ("Stone: 2.00 ct (25.0%)", sink.labels[0].text);
    EXPECT_EQ("1 diamond: 0.50 ct", sink.labels[1].text);
    EXPECT_EQ("Brilliant: 0.50 ct (25.0%)", sink.labels[2].text);
    EXPECT_EQ(77, sink.labels[2].colour);
    // A mass too large to be written as a normal number is shown as stars.
    m->getDiamond(0)->roundedMass = 2e30;
    LINE_LABEL_LIST huge;
    AddMarkingSummary(huge, *m, 0);
    EXPECT_EQ("1 diamond: *** ct", huge.labels[1].text);
}

}  // namespace marking_undo_test
