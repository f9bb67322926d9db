// The octahedron test panel: opened from the desktop menu, the model
// count, the refused parameters, and the runs through the marking process
// with the statistics line, the pause and the return to idle.

#include "FigurePanelsSupport.h"
#include "PanelPicture.h"
#include "LoopTestSupport.h"
#include "TempFolder.h"

#include "Device/PanelPositions.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/process/MarkingProcess.h"
#include "Marking/workbench/OctaTestPanel.h"
#include "ui/toolkit/TabBar.h"
#include "document/Octahedron.h"
#include "document/Figures.h"
#include "document/OptimizationMethod.h"
#include "document/Project.h"
#include "platform/Paths.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "mainlib/ProcessTexts.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/Widgets.h"
#include "ui/toolkit/Frames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

namespace octa_test_panel_test {

using figure_panels::PanelTest;

// The process engine of the tests: every start is recorded with its items.
struct Run {
    // Both pointers are borrowed from the runner's items. The method is null when the panel's
    // method list was empty.
    OBJECT* crystal;
    OBJECT* method;
};
// The size of this vector is the number of starts so far; waitForRuns() polls it.
std::vector<Run> gRuns;

int StartRun(MARKING_PROCESS_RUNNER* runner)
{
    // The start is only noted and reported as successful. Nothing is computed, so a run lasts
    // until the test itself reports MARKING_PROCESS_FINISHED.
    gRuns.push_back(Run{runner->item(5), runner->item(4)});
    return 1;
}

bool gStopAsked = false;
void StopRun(MARKING_PROCESS_RUNNER*)
{
    // Asking for the stop does not end the run either; the test still has to report the finish.
    gStopAsked = true;
}

// A field's text without the blank an edit field keeps at its end.
std::string Shown(const char* text)
{
    // A null text counts as empty, so it can be compared like any other.
    std::string s = text ? text : "";
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

bool HasLine(const std::string& text)
{
    // The text may stand anywhere within a terminal line. Tests clear the terminal first, so an
    // earlier message cannot match.
    for (const loop_test::Line& l : loop_test::TerminalLines())
        if (l.text.find(text) != std::string::npos)
            return true;
    return false;
}

// A method of the kind the test runs.
class FullMethod : public OPTIMIZATION_METHOD {
public:
    int getType() const override { return FULL_OPTIMIZATION_METHOD_TYPE; }
};

// The fixture replaces the process engine by the recorder above and puts a marking panel on the
// panel list. Tests then play the engine's part: they start from the panel, look at gRuns and
// report the finish themselves.
class OctaTest : public PanelTest {
protected:
    void SetUp() override
    {
        // The run log goes to a data folder of this test's own: tests run
        // side by side would otherwise share one log.
        const char* data = std::getenv("VT_DATA_HOME");
        // The value is copied at once because setenv may invalidate the pointer from getenv. The
        // optional keeps an unset variable apart from an empty one, which matters when TearDown
        // restores it.
        savedData_ = data ? std::optional<std::string>(data) : std::nullopt;
        ::setenv("VT_DATA_HOME", data_.path().c_str(), 1);
        PanelTest::SetUp();
        SetEngineMainThread();
        InstallOctaTestMenuItem();
        SetMarkingProcessEngine(&StartRun, &StopRun);
        marking_.reset(NewMarkingOutPanel());
        // The panel list only links to the marking panel; marking_ stays its owner.
        LinkObjects(&PanelList, marking_.get());
        gRuns.clear();
        gStopAsked = false;
        // The path is asked for after VT_DATA_HOME was changed, so it lies in this test's folder.
        log_ = platform::dataFilePath("Octa_Test.log");
        std::filesystem::remove(log_);
    }
    void TearDown() override
    {
        // The marking panel leaves the list before the base class tears down, and is freed only by
        // the reset below, once the engine is unset.
        UnlinkObjects(&PanelList, marking_.get());
        PanelTest::TearDown();
        SetMarkingProcessEngine(nullptr, nullptr);
        marking_.reset();
        // These are the figures that keep() gathered. They go after the panels, which refer to
        // them while they are open.
        for (OBJECT* o : figures_)
            delete o;
        if (savedData_)
            ::setenv("VT_DATA_HOME", savedData_->c_str(), 1);
        else
            ::unsetenv("VT_DATA_HOME");
    }
    OCTA_TEST_PANEL* open()
    {
        ChooseFromOpenMenu("Octahedron test...");
        std::vector<OBJECT*> found = panels();
        // Other panels can be on the list, so the one wanted is found by its type. When there is
        // none the test is marked failed and null is returned, which callers must check.
        for (OBJECT* p : found)
            if (auto* octa = dynamic_cast<OCTA_TEST_PANEL*>(p))
                return octa;
        ADD_FAILURE() << "no panel";
        return nullptr;
    }
    // A small family: P1..P4 = 3, P5 step 3: the models 6, 9 and 3.
    static void SmallFamily(OCTA_TEST_PANEL* p)
    {
        // Setting a field does not renew the model list by itself here, so recount() follows. The
        // order matters to the tests: index 0 has P5 = 6, index 1 has 9 and index 2 has 3.
        p->field("finishValue1_4")->setValue(3.0);
        p->field("stepParameter5")->setValue(3.0);
        p->recount();
    }
    void keep(OCTA_TEST_PANEL* p)
    {
        // The panel is asked for its figures, so this must be called while it is open. Nulls are
        // skipped, and a figure already noted is not added again, as TearDown would delete it
        // twice.
        for (OBJECT* f : {static_cast<OBJECT*>(p->crystalFigure()), static_cast<OBJECT*>(p->previousFigure()),
                          static_cast<OBJECT*>(p->optimizationFigure())})
            if (f && std::find(figures_.begin(), figures_.end(), f) == figures_.end())
                figures_.push_back(f);
    }
    // Turns the loop until the runs reach n or the time is up; the time
    // it took.
    static double waitForRuns(size_t n, double seconds)
    {
        const auto t0 = std::chrono::steady_clock::now();
        loop_test::TurnRunner runner;
        for (;;) {
            runner.run(5);
            const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            // Running out of time is not a failure here. Callers check gRuns afterwards, and the
            // cancel tests expect the time to run out with no new start.
            if (gRuns.size() >= n || dt > seconds)
                return dt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    vt_test::TempFolder data_;
    std::optional<std::string> savedData_;
    std::unique_ptr<MarkingOutPanel> marking_;
    std::string log_;
    std::vector<OBJECT*> figures_;
};

TEST_F(OctaTest, OpensFromTheDesktopMenuAndCountsTheModels)
{
    OCTA_TEST_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    // The panel is 256 wide, so x - 128 puts its middle at the x that GetPanelPosition gives.
    EXPECT_EQ(x - 128, p->getWindow()->left);
    EXPECT_EQ(y - 8, p->getWindow()->top);
    EXPECT_EQ(256, p->getWindow()->width);
    EXPECT_EQ(2, p->getTabBar() ? p->pageCount() : 0);
    // With null for both callback arguments the models are only counted. The default range must
    // agree with what the fresh panel shows.
    const int n = EnumerateOctaModels(OCTA_MODEL_RANGE(), nullptr, nullptr, OCTA_MODEL_LIMIT);
    ASSERT_GT(n, 0);
    EXPECT_EQ(n, static_cast<int>(p->field("numberOfModels")->getValue()));
    EXPECT_EQ(n, p->scroller->maximum);
    EXPECT_FALSE(p->stopButton->isEnabled());
    // The limited fields show nothing until their boxes are checked.
    EXPECT_EQ("", Shown(p->field("startValue5")->getText()));
    EXPECT_EQ("", Shown(p->field("fixedWeight")->getText()));
    p->useValue5->click();
    EXPECT_EQ("1.000", Shown(p->field("startValue5")->getText()));

    // So fine a step takes the count past the limit, and the field then shows a text in place of a
    // number.
    p->field("stepParameter1_4")->setValue(0.001);
    p->recount();
    EXPECT_EQ("more 1M", Shown(p->field("numberOfModels")->getText()));
}

// The tabs below the title bar switch the pages: each page's fields and
// labels show only with it.
TEST_F(OctaTest, TheTabsSwitchThePagesAndLeaveTheTitleBarFree)
{
    OCTA_TEST_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    TAB_BAR* tabs = p->getTabBar();
    ASSERT_NE(tabs, nullptr);
    EXPECT_GE(tabs->box.top, 24) << "the tab bar covers the title bar";
    EXPECT_LE(tabs->box.bottom, p->getWindow()->height - 1);
    // The panel opens on page 2, the one with the start button and the current values.
    EXPECT_EQ(tabs->currentIndex(), 2);
    // A control on a hidden page still exists and can be found by name; it is merely detached, so
    // isAttached() tells whether it shows.
    const auto shown = [p](const char* name) { return p->findValueField(name)->textBox->isAttached(); };
    // What a click on the tab does: it becomes current and tells its page.
    const auto click = [tabs](int n) {
        // selectIndex() alone only makes the tab current. The page changes in the tab's callback,
        // so the helper calls that too.
        tabs->selectIndex(n);
        tabs->getCurrent()->callback(tabs->getCurrent()->argument);
    };
    EXPECT_TRUE(shown("currentP1"));
    EXPECT_FALSE(shown("startValue1_4"));
    EXPECT_FALSE(p->findControl("useValue5")->isAttached());
    click(1);
    EXPECT_TRUE(shown("startValue1_4"));
    EXPECT_TRUE(p->findControl("useValue5")->isAttached());
    EXPECT_FALSE(shown("currentP1"));
    EXPECT_FALSE(p->findControl("btnStart")->isAttached());
    click(2);
    EXPECT_TRUE(shown("currentP1"));
    EXPECT_TRUE(p->findControl("btnStart")->isAttached());
}

// On the screen the panel has its title bar: the title drawn between the
// close and hide buttons, no tab over it; its close button closes it.
TEST_F(OctaTest, ItsTitleBarShowsAndItsCloseButtonClosesIt)
{
    OCTA_TEST_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    ASSERT_NE(p->title, nullptr);
    ASSERT_NE(p->closeButton, nullptr);
    EXPECT_STREQ(p->title->getText(), "Octahedron optimization test");
    RepaintDesktop();
    PaintWholeDesktop();
    DesktopWindow* w = p->getWindow();
    desktop_test::KeepWindowPicture(w, "octa_test_panel", [](int x, int y) { return Pixel(x, y); });
    // The title's ink: pixels of the title row unlike its face.
    int left = 0, top = 0, right = 0, bottom = 0;
    // The box is relative to the window, so the window's left and top are added for every Pixel()
    // call.
    p->title->getBox(&left, &top, &right, &bottom);
    EXPECT_EQ(top, 2);
    // A point two pixels inside the title's corner serves as the background colour. Each pixel
    // that differs from it counts as ink.
    const int face = Pixel(w->left + left + 2, w->top + top + 2);
    int ink = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            ink += Pixel(w->left + x, w->top + y) != face;
    EXPECT_GT(ink, 100) << "no title drawn";
    // The click destroys the panel, so p is not touched again; the list is searched instead.
    p->closeButton->click();
    for (OBJECT* o : panels())
        EXPECT_EQ(dynamic_cast<OCTA_TEST_PANEL*>(o), nullptr) << "the panel stayed open";
}

TEST_F(OctaTest, AStepThatWouldNotEndIsRefusedAndNothingRuns)
{
    OCTA_TEST_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    for (const char* name : {"stepParameter1_4", "stepParameter5"}) {
        // The old value is put back at the end of each pass, so the second pass is refused for its
        // own field and not for the first one.
        const double kept = p->field(name)->getValue();
        p->field(name)->setValue(0.0);
        p->recount();
        // Without this the message of the first pass would satisfy the check in the second.
        ClearTerminal();
        p->startButton->click();
        EXPECT_TRUE(HasLine("Parameters are wrong. Check values and try again.")) << name;
        EXPECT_FALSE(p->running());
        EXPECT_TRUE(gRuns.empty());
        EXPECT_TRUE(p->startButton->isEnabled());
        p->field(name)->setValue(kept);
    }
}

// Without the marking panel's process run the start says why and the
// panel stays idle.
TEST_F(OctaTest, WithoutAProcessRunTheStartSaysWhyAndNothingRuns)
{
    OCTA_TEST_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    SmallFamily(p);
    // SetUp installed the recorder, so it is taken out again here. The small family is valid,
    // which leaves the lacking engine as the only reason to refuse.
    SetMarkingProcessEngine(nullptr, nullptr);
    ClearTerminal();
    p->startButton->click();
    keep(p);
    EXPECT_TRUE(HasLine("The marking process cannot start: its process run is not available."));
    EXPECT_TRUE(gRuns.empty());
    EXPECT_FALSE(p->running());
}

TEST_F(OctaTest, AnEmptyMethodListRunsTheDefaultMethodOnTheFirstModel)
{
    OCTA_TEST_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    SmallFamily(p);
    ClearTerminal();
    p->startButton->click();
    keep(p);
    EXPECT_TRUE(HasLine("Method list is emtpy. Default method in Marking panel will be use."));
    ASSERT_EQ(1u, gRuns.size());
    EXPECT_EQ(nullptr, gRuns[0].method);
    EXPECT_EQ(p->crystalFigure(), gRuns[0].crystal);
    // p[4] is P5, counted from zero, and the first model has 6 there. The field and the named text
    // must show the same value.
    ASSERT_EQ(3u, p->models().size());
    EXPECT_EQ(6.0, p->models()[0].p[4]);
    EXPECT_DOUBLE_EQ(6.0, p->field("currentP5")->getValue());
    EXPECT_FALSE(p->startButton->isEnabled());
    EXPECT_FALSE(p->specialButton->isEnabled());
    EXPECT_TRUE(p->stopButton->isEnabled());
    ASSERT_NE(nullptr, p->previousFigure());
    EXPECT_STREQ("Previuos", p->previousFigure()->getName());
    ASSERT_NE(nullptr, p->optimizationFigure());
    EXPECT_STREQ("Optimization", p->optimizationFigure()->getName());
    const char* counter = nullptr;
    ASSERT_TRUE(GetNamedText("Octa P5", &counter));
    EXPECT_STREQ("6.000", counter);
    // Stop during a run only passes the request on. The panel becomes idle when the finish is
    // reported, which is why the event follows before the checks.
    p->stopButton->click();
    EXPECT_TRUE(gStopAsked);
    ReportMarkingProcessEvent(MARKING_PROCESS_FINISHED);
    EXPECT_TRUE(p->startButton->isEnabled());
    EXPECT_FALSE(p->running());
}

TEST_F(OctaTest, EachRunWritesTheStatisticsThenAPausePostsTheNextAndTheLastLeavesThePanelIdle)
{
    FullMethod method;
    OCTA_TEST_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    SmallFamily(p);
    p->algorithm->selectByUser(&method, 0);
    p->startButton->click();
    keep(p);
    ASSERT_EQ(1u, gRuns.size());
    EXPECT_EQ(&method, gRuns[0].method);

    ReportMarkingProcessEvent(MARKING_PROCESS_FINISHED);
    // The statistics must be in the log as soon as the finish is reported, before the pause is
    // over.
    std::ifstream log(log_);
    ASSERT_TRUE(log.good()) << log_;
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    EXPECT_TRUE(p->pausing());
    // The index moves on when the pause begins, so it already names the model to run next.
    EXPECT_EQ(1, p->modelIndex());
    const double waited = waitForRuns(2, 10.0);
    ASSERT_EQ(2u, gRuns.size());
    // The pause must really pass before the second start. The factor 0.9 allows for the clock
    // starting only after the log was read.
    EXPECT_GE(waited, 0.9 * static_cast<double>(OCTA_TEST_PAUSE_MS) / 1000.0);
    EXPECT_DOUBLE_EQ(9.0, p->field("currentP5")->getValue());

    ReportMarkingProcessEvent(MARKING_PROCESS_FINISHED);
    waitForRuns(3, 10.0);
    ASSERT_EQ(3u, gRuns.size());
    // The third model is the last, so this finish leads straight to idle with no pause.
    ReportMarkingProcessEvent(MARKING_PROCESS_FINISHED);
    EXPECT_FALSE(p->running());
    EXPECT_FALSE(p->pausing());
    EXPECT_TRUE(p->startButton->isEnabled());
    EXPECT_TRUE(p->specialButton->isEnabled());
    EXPECT_FALSE(p->stopButton->isEnabled());
}

TEST_F(OctaTest, StopOrClosingDuringThePauseCancelsTheNextStep)
{
    OCTA_TEST_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    SmallFamily(p);
    p->startButton->click();
    keep(p);
    ReportMarkingProcessEvent(MARKING_PROCESS_FINISHED);
    ASSERT_TRUE(p->pausing());
    // In the pause no run is active, so Stop makes the panel idle at once, with no finish to wait
    // for.
    p->stopButton->click();
    EXPECT_FALSE(p->pausing());
    EXPECT_TRUE(p->startButton->isEnabled());
    // The wait is meant to run out: a second start within it would show that the posted step was
    // still alive.
    waitForRuns(2, 1.5);
    EXPECT_EQ(1u, gRuns.size());

    // Special starts at the scroller's model; closing the panel in the
    // pause leaves the posted step nothing to do.
    p->scroller->setValue(2);
    p->specialButton->click();
    ASSERT_EQ(2u, gRuns.size());
    // Scroller value 2 is the index of the third model, whose P5 is 3.
    EXPECT_DOUBLE_EQ(3.0, p->field("currentP5")->getValue());
    // Clearing the record makes the count at the end concern only the last start.
    gRuns.clear();
    p->stopButton->click();
    // After a Stop the finish ends the whole series, where otherwise it would begin the pause
    // before the next model.
    ReportMarkingProcessEvent(MARKING_PROCESS_FINISHED);
    EXPECT_FALSE(p->running());

    p->startButton->click();
    ReportMarkingProcessEvent(MARKING_PROCESS_FINISHED);
    ASSERT_TRUE(p->pausing());
    // The next step is already posted when the panel goes. The loop is still turned afterwards, so
    // that step gets its chance to run and must start nothing.
    PANEL::destroy(p);
    waitForRuns(2, 1.5);
    EXPECT_EQ(1u, gRuns.size());
}

}  // namespace octa_test_panel_test
