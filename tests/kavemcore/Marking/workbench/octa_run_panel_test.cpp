// The Octa test panel: the grid, the result lines of a marking program that
// gives a fixed marking, the stop and the worker-thread run.

#include "FigurePanelsSupport.h"
#include "PricedMarking.h"
#include "PrintCapture.h"

#include "Diamond/BrilliantCut2.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/solution/Marking.h"
#include "Marking/workbench/OctaRunPanel.h"
#include "Toy/Workbench.h"
#include "document/DeleteObjects.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/Project.h"
#include "glue_vc/Print.h"
#include "mainlib/MainThreadCalls.h"
#include "optimise/ProcessNode.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace octa_run_panel_test {

// Besides the order D <= C <= B <= A, the test pins how many points the grid visits, because a run
// writes its result lines point by point.
TEST(OctaGrid, VisitsEveryOrderedPointOnce)
{
    OCTA_GRID grid;
    // Zero intervals leave the grid invalid from the start, so a loop on valid never enters its
    // body. The run relies on the same thing when its field holds 0.
    grid.start(0);
    EXPECT_FALSE(grid.valid);
    grid.start(1);
    int count = 0;
    for (; grid.valid; grid.advance())
        ++count;
    EXPECT_EQ(count, 4);  // A = 1, D <= C <= B <= 1
    grid.start(3);
    count = 0;
    bool ordered = true;
    for (; grid.valid; grid.advance()) {
        ++count;
        ordered = ordered && grid.D <= grid.C && grid.C <= grid.B && grid.B <= grid.A && grid.A >= 1;
    }
    EXPECT_TRUE(ordered);
    // For a given A the triples D <= C <= B taken from 0..A number 4, 10 and 20 for A = 1, 2 and
    // 3, and 4 + 10 + 20 = 34.
    EXPECT_EQ(count, 34);  // points with 1 <= A <= 3
    // value() turns an index into a fraction of the intervals, here 1 / 3 and 3 / 3, and still
    // answers after the walk has ended.
    EXPECT_DOUBLE_EQ(grid.value(0), 1.0 / 3);
    EXPECT_DOUBLE_EQ(grid.value(3), 1.0);
}

// A step that posts one fixed marking: a brilliant of price 100 and mass
// 1.5, with a layer when asked.
bool gWithLayer = false;

// One step does all the work: it posts a single marking and closes the output, so a cut yields
// exactly one result. The price 100 and mass 1.5 reappear in the line that the layer test checks.
class FixedMarkingProcess : public ProcessNode {
public:
    int isReady() override { return 1; }
    int step() override
    {
        auto* d = new DIAMOND_STORAGE(new BRILLIANT_CUT2());
        d->price = 100;
        d->roundedMass = 1.5;
        auto* m = new MARKING;
        m->addDiamond(d);
        if (gWithLayer) {
            // Both planes pass through the origin with opposite normals, so the layer has no
            // thickness and splits the stone at z = 0.
            auto* layer = new OBJECT_LAYER(nullptr);
            layer->plane1 = PLANE(DEVORU(0, 0, 1), 0);
            layer->plane2 = PLANE(DEVORU(0, 0, -1), 0);
            m->addLayer(layer);
        }
        postResult(m);
        closeOutput();
        return 1;
    }
};

// The method holds no state. Each makeProcess() call hands out a fresh process, so one cut leaves
// nothing behind for the next.
class FixedMarkingMethod : public OPTIMIZATION_METHOD {
public:
    ProcessNode* makeProcess() const override { return new FixedMarkingProcess; }
    OPTIMIZATION_METHOD* clone() const override { return new FixedMarkingMethod; }
};

// The fixture gives each test its own output file and a one-step program. A test that needs
// results calls withMarkingPanel() before it runs the panel; open() then points the panel at the
// file.
class Octa : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        RegisterRunOnMainThreadHandler();
        // The flag is global and would otherwise carry over from the layer test into the tests
        // after it.
        gWithLayer = false;
        char name[] = "/tmp/octa_test_XXXXXX";
        // mkstemp creates the file to reserve a unique name, and only the name is used later.
        // Until a test removes it or a run writes it, the file exists and is empty.
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path = name;
        program.setName("MainProgram");
        program.addStep(new FixedMarkingMethod);
    }
    // The figures a run leaves in the project go with the test.
    void TearDown() override
    {
        std::remove(path.c_str());
        PanelTest::TearDown();
        // The loop walks the vector returned by LinkTargets, not the live list, so deleting
        // figures on the way does not disturb it. Figures that were there before the test are left
        // alone.
        for (OBJECT* o : LinkTargets(&FiguresRoot))
            if (std::find(figuresBefore_.begin(), figuresBefore_.end(), o) == figuresBefore_.end() && IsFigure(o))
                delete o;
    }
    void withMarkingPanel()
    {
        MarkingOutPanel* marking = marking_test::OpenMarkingPanel();
        // The run takes its program from this field of the marking panel. The panel only gets a
        // pointer; the fixture keeps the program itself.
        marking->setFieldObject("optimizeProgram", &program);
    }
    OCTA_RUN_PANEL* open()
    {
        // The result is null when no panel was made, so callers assert on it before using it.
        EXPECT_EQ(OpenOctaRunPanel(), 1);
        const std::vector<OBJECT*> made = panels(OCTA_TEST_PANEL_TYPE);
        auto* panel = made.empty() ? nullptr : static_cast<OCTA_RUN_PANEL*>(made.front());
        if (panel)
            panel->file->setText(path.c_str());
        return panel;
    }
    std::vector<std::string> lines() const
    {
        // A file that cannot be opened gives an empty vector, the same as an empty file, so a test
        // may remove the file and still call this.
        std::ifstream in(path);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    static void Set(OCTA_RUN_PANEL* p, double from, double to, double intervals, bool oval, bool bril)
    {
        p->from->setValue(from);
        p->to->setValue(to);
        p->intervals->setValue(intervals);
        // The pressed bit is set or cleared directly and the other flags stay as they are; no
        // click is simulated.
        for (auto [box, on] : {std::pair{p->ovalCycle, oval}, std::pair{p->brilCycle, bril}})
            box->flags = on ? box->flags | WIDGET_PRESSED : box->flags & ~WIDGET_PRESSED;
    }
    std::string path;
    FULL_OPTIMIZATION_METHOD program;
    // The initialiser runs when the fixture is constructed, before SetUp, so figures made by the
    // test are not in this list.
    std::vector<OBJECT*> figuresBefore_ = LinkTargets(&FiguresRoot);
};

TEST_F(Octa, PanelLayout)
{
    OCTA_RUN_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getWindow()->bounds(), (Gr_box{650, 150, 905, 405}));
    EXPECT_STREQ(p->getTitle(), "Octa test panel");
    EXPECT_EQ(p->runButton->box, (Gr_box{38, 192, 111, 231}));
    EXPECT_EQ(p->stopButton->box, (Gr_box{148, 192, 221, 231}));
    // The halves test leaves this field alone and counts on its default of 5.
    EXPECT_EQ(p->mass->getValue(), 5.0);
    EXPECT_EQ(p->to->getValue(), 500);
    EXPECT_EQ(p->intervals->getValue(), 4);
    EXPECT_TRUE(p->ovalCycle->isChecked());
}

TEST_F(Octa, TheLinesOfTheFieldsChoices)
{
    withMarkingPanel();
    OCTA_RUN_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    struct Case {
        double from, to, intervals;
        bool oval, bril;
        size_t results;
    };
    const Case cases[] = {
        {1, 500, 0, false, false, 0},  // no grid: the header only
        {1, 500, 1, false, false, 4},  // four points, one stone and cut each
        {3, 2, 1, false, false, 0},    // From past To
        {1, 1, 1, true, false, 4},     // the first point in every strength
        {1, 1, 1, false, true, 5},     // the first point, every cut
    };
    for (const Case& c : cases) {
        std::remove(path.c_str());
        Set(p, c.from, c.to, c.intervals, c.oval, c.bril);
        p->run(false);
        EXPECT_TRUE(p->runButton->isEnabled());
        const std::vector<std::string> got = lines();
        // The extra line is the header, which is written even when the grid or the range gives no
        // cut.
        ASSERT_EQ(got.size(), c.results + 1) << c.intervals << " " << c.to;
        // getline strips the line end that OCTA_HEADER carries, so it is put back for the
        // comparison.
        EXPECT_EQ(got[0] + "\n", OCTA_HEADER);
        for (size_t i = 1; i < got.size(); ++i) {
            if (!c.bril) {
                EXPECT_NE(got[i].find("# Bril "), std::string::npos) << got[i];
            }
            EXPECT_NE(got[i].find("#       #       "), std::string::npos) << got[i];  // no layer
            if (!c.oval) {
                EXPECT_NE(got[i].find("# none "), std::string::npos) << got[i];
            }
        }
        if (c.bril) {
            const char* types[5] = {"# Bril ", "# Marq ", "# Pear ", "# Emer ", "# Prin "};
            for (int k = 0; k < 5; ++k)
                EXPECT_NE(got[k + 1].find(types[k]), std::string::npos) << got[k + 1];
        }
        if (c.oval) {
            const char* strengths[4] = {"# none ", "# litl ", "# midl ", "# big  "};
            for (int t = 0; t < 4; ++t)
                EXPECT_NE(got[t + 1].find(strengths[t]), std::string::npos) << got[t + 1];
        }
    }
}

TEST_F(Octa, ALayerGivesTheTwoHalvesOfTheStone)
{
    withMarkingPanel();
    gWithLayer = true;
    OCTA_RUN_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    Set(p, 1, 1, 1, false, false);
    p->run(false);
    const std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 2u);
    double half1 = 0, half2 = 0;
    // The inner rfind finds the last column mark and the outer one searches from just before it,
    // so at is the start of the second column from the end. A tail of "# 2.50 # 2.50" would give
    // both halves to sscanf.
    const size_t at = got[1].rfind("# ", got[1].rfind("# ") - 1);
    ASSERT_EQ(std::sscanf(got[1].c_str() + at, "# %lf # %lf", &half1, &half2), 2) << got[1];
    EXPECT_GT(half1, 0);
    EXPECT_GT(half2, 0);
    EXPECT_NEAR(half1 + half2, 5.0, 0.05) << got[1];  // the stone was scaled to 5 ct
    // The process posts a single diamond, so the second price and the second mass are zero.
    EXPECT_NE(got[1].find("#   100.00 #     0.00 #  1.50 #  0.00 "), std::string::npos) << got[1];
}

TEST_F(Octa, WithoutAMarkingPanelTheRunEndsAtOnce)
{
    OCTA_RUN_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    std::remove(path.c_str());
    vt_test::CapturedPrint().clear();
    const PRINT_FUNCTION previous = GetErrorPrintFunction();
    SetErrorPrintFunction(&vt_test::CapturePrint);
    p->run(false);
    // The previous print function goes back before the checks, so the capture covers the run
    // alone.
    SetErrorPrintFunction(previous);
    EXPECT_EQ(vt_test::CapturedPrint(), "Cannot find initialization data (Marking panel).\n");
    // Here not even the header is written, unlike a run that is stopped after it began.
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(p->runButton->isEnabled());
}

TEST_F(Octa, OnTheWorkerThreadRunIsDisabledUntilTheEndAndStopEndsAtTheNextCut)
{
    withMarkingPanel();
    OCTA_RUN_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    auto wait = [&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The worker hands part of its work to the main thread, so the test must keep serving
        // those calls or the run could not finish. The deadline turns a hang into a failed
        // assertion.
        while (!p->taskDone() && std::chrono::steady_clock::now() < end)
            RunMarshalledCall();
        return p->taskDone();
    };
    Set(p, 1, 500, 1, false, false);
    std::remove(path.c_str());
    p->run(true);
    EXPECT_FALSE(p->runButton->isEnabled());
    // The file is read only after the task is done, since the worker writes it.
    ASSERT_TRUE(wait());
    EXPECT_TRUE(p->runButton->isEnabled());
    EXPECT_EQ(lines().size(), 5u);

    std::remove(path.c_str());
    p->run(true);
    // No marshalled call has been served since run(true), so the worker cannot have got past its
    // first cut. The button is enabled at the click, while the task itself still has to be waited
    // for.
    p->stopButton->click();  // before the first cut: the header only
    EXPECT_TRUE(p->runButton->isEnabled());
    ASSERT_TRUE(wait());
    EXPECT_EQ(lines().size(), 1u);
}

// The user deletes the stone figure while the run waits for the main
// thread: the run ends instead of using it.
TEST_F(Octa, ADeletedStoneFigureEndsTheRun)
{
    withMarkingPanel();
    OCTA_RUN_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    Set(p, 1, 500, 1, false, false);
    std::remove(path.c_str());
    std::vector<OBJECT*> before;
    {
        // The worker may be running, so the figure list is walked under the lock. This snapshot
        // later tells the run's own polyhedron from older figures.
        LINK_LOCK lock;
        for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
            before.push_back(l->target());
    }
    p->run(true);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    POLYHEDRON_ENTRY* stone = nullptr;
    while (!stone && !p->taskDone() && std::chrono::steady_clock::now() < end) {
        // One call is served per turn and the list is searched after it, so the stone is caught
        // soon after it appears, before the run can go on to its end.
        RunMarshalledCall();
        LINK_LOCK lock;
        for (OBJECT_LINK* l = FiguresRoot.firstLink(); l && !stone; l = l->next())
            if (auto* f = dynamic_cast<POLYHEDRON_ENTRY*>(l->target());
                f && std::find(before.begin(), before.end(), f) == before.end() && f->getName() &&
                std::string(f->getName()) == "Polyhedron")
                stone = f;
    }
    ASSERT_NE(stone, nullptr);
    OBJECT chosen;  // as the user deletes a chosen figure
    LinkObjects(&chosen, stone);
    // DeleteObject gets the object that links to the stone, not the stone itself.
    DeleteObject(&chosen);
    while (!p->taskDone() && std::chrono::steady_clock::now() < end)
        RunMarshalledCall();
    EXPECT_TRUE(p->taskDone());
    EXPECT_TRUE(p->runButton->isEnabled());
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(Octa, ClosingThePanelCancelsItsRun)
{
    withMarkingPanel();
    OCTA_RUN_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    // Two intervals give 4 + 10 = 14 points, and both cycles are on, so plenty of cuts remain when
    // the panel closes.
    Set(p, 1, 500, 2, true, true);
    std::remove(path.c_str());
    p->run(true);
    PANEL::destroy(p);  // before the worker's first cut
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The panel is gone and can no longer be asked for taskDone(), so the count of live runs tells
    // when the worker has ended.
    while (LiveOctaRuns() > 0 && std::chrono::steady_clock::now() < end)
        RunMarshalledCall();
    EXPECT_EQ(LiveOctaRuns(), 0);
    EXPECT_EQ(lines().size(), 1u);
}

}  // namespace octa_run_panel_test
