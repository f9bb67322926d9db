// The planning road: the planning sample's program "Plan", run from the
// console and from the marking panel's process page, places a priced
// Brilliant inside each rough and clear of its inclusion; the project
// reloads with its program and solution; roughs and programs that cannot
// plan say so and add nothing.

#include "CubePolyhedron.h"
#include "OwnedCutting.h"
#include "FigurePanelsSupport.h"
#include "PassingRunChecks.h"
#include "PlanningInstalls.h"
#include "PlanningRoughs.h"

#include "Marking/panel/MarkingModel.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/BrilliantCut2.h"
#include "api/EngineRegistries.h"
#include "FreshProcess.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/placement/GradeClassPlacement.h"
#include "Marking/programs/FindDiamond.h"
#include "appraise/VornPlacement.h"
#include "Marking/programs/MethodFiles.h"
#include "document/FigureTypes.h"
#include "scan/BodySplit.h"
#include "scan/VornRestrictionCollector.h"
#include "Marking/process/ProcessRun.h"
#include "appraise/TextAppraiser.h"
#include "appraise/AppraiserRegistry.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "mainlib/Desktop.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/FigureCount.h"
#include "Marking/panel/SolutionTable.h"
#include "document/Project.h"
#include "mainlib/MainThreadCalls.h"
#include "ui/report/RoughReportPreview.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/TextLabel.h"
#include "Marking/process/RunChecks.h"
#include "Diamond/CuttingFigures.h"
#include "Marking/workbench/OctaTestPanel.h"
#include "Marking/process/MarkingProcess.h"
#include "TempFolder.h"
#include "document/CurrentProject.h"
#include "report/TextReports.h"
#include "ui/report/RoughReportOutput.h"
#include "platform/Paths.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "Marking/panel/MarkingModel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/rough/GradeClassSection.h"
#include "ui/rough/RoughClassificationPanel.h"
#include "Device/MarkingPanelView.h"
#include "Marking/panel/MarkingRoughReport.h"
#include "Marking/panel/ProcessMenu.h"
#include "ui/toolkit/Menu.h"
#include "../../optimise/TerminalCapture.h"
#include "api/RoughReport.h"
#include "document/ParameterBag.h"
#include "document/ReportParameters.h"
#include "document/RoughReport.h"
#include "document/RoughReportParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <string>
#include <vector>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <cmath>
#include <functional>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace planning_road_test {

constexpr double kPlanningEps = 1e-6;

// The largest distance of a placed model's vertices outside the rough's
// side planes (negative when strictly inside).
double WorstOutside(const DIAMOND_STORAGE& d, FIGURE_ENTRY& rough)
{
    DIAMOND_ENTRY figure(d.model ? d.model->cloneSelf() : nullptr);
    const_cast<DIAMOND_STORAGE&>(d).assignToFigure(figure);
    POLYHEDRON* body = rough.placed->polyhedron;
    body->computeSidePlanes();
    const CONFORM toRough = ~rough.placed->placement;
    double worst = -1e300;
    for (int i = 0; i < figure.model->vertexCount; ++i) {
        const DEVORU p = toRough(figure.placed->placement(figure.model->vertices[i]));
        for (int s = 0; s < body->sideCount; ++s)
            worst = std::max(worst, body->sides[s].plane.distance(p));
    }
    return worst;
}

// Distance of the inclusion's box from the placed diamond: the largest,
// over the side planes of both, of the other body's least distance outside
// it (positive: a side plane separates the two).
double InclusionClearance(const DIAMOND_STORAGE& d, FIGURE_ENTRY& rough)
{
    DIAMOND_ENTRY figure(d.model ? d.model->cloneSelf() : nullptr);
    const_cast<DIAMOND_STORAGE&>(d).assignToFigure(figure);
    const std::unique_ptr<POLYHEDRON> box(
        planning_sample::InclusionBody(planning_sample::kInclusionCentre, planning_sample::kInclusionHalfSize));
    const CONFORM toDiamond = ~figure.placed->placement;
    const CONFORM fromRough = rough.placed->placement;
    POLYHEDRON* model = figure.model;
    model->computeSidePlanes();
    double best = -1e300;
    for (int s = 0; s < model->sideCount; ++s) {
        double least = 1e300;
        for (int i = 0; i < box->vertexCount; ++i)
            least = std::min(least, model->sides[s].plane.distance(toDiamond(fromRough(box->vertices[i]))));
        best = std::max(best, least);
    }
    // The box's own side planes separate as well.
    box->computeSidePlanes();
    const CONFORM toRoughFrame = ~fromRough;
    for (int s = 0; s < box->sideCount; ++s) {
        double least = 1e300;
        for (int i = 0; i < model->vertexCount; ++i)
            least = std::min(least,
                             box->sides[s].plane.distance(toRoughFrame(figure.placed->placement(model->vertices[i]))));
        best = std::max(best, least);
    }
    return best;
}

// The placed diamond scaled by factor about its placement's origin.
DIAMOND_STORAGE* Grown(const DIAMOND_STORAGE& d, double factor)
{
    DIAMOND_STORAGE* copy = const_cast<DIAMOND_STORAGE&>(d).clone();
    copy->model->scale(factor);
    return copy;
}

std::vector<std::string>* gPlanningPrinted = nullptr;
// Error lines alone, captured while it lives.
std::vector<std::string>* gPlanningErrors = nullptr;

int CaptureInto(std::vector<std::string>* first, std::vector<std::string>* second, const char* format,
                va_list args)
{
    char text[512];
    const int n = std::vsnprintf(text, sizeof text, format, args);
    for (std::vector<std::string>* lines : {first, second})
        if (lines)
            lines->push_back(text);
    return n;
}

int PlanningCapturePrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = CaptureInto(gPlanningPrinted, nullptr, format, args);
    va_end(args);
    return n;
}

int PlanningCaptureError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = CaptureInto(gPlanningErrors, gPlanningPrinted, format, args);
    va_end(args);
    return n;
}

// The terminal's lines and error lines, captured while it lives.
struct CapturedPrints {
    CapturedPrints() : print(GetPrintFunction()), error(GetErrorPrintFunction())
    {
        gPlanningPrinted = &lines;
        SetPrintFunction(&PlanningCapturePrint);
        SetErrorPrintFunction(&PlanningCapturePrint);
    }
    ~CapturedPrints()
    {
        SetPrintFunction(print);
        SetErrorPrintFunction(error);
        gPlanningPrinted = nullptr;
    }
    CapturedPrints(const CapturedPrints&) = delete;
    CapturedPrints& operator=(const CapturedPrints&) = delete;
    std::vector<std::string> lines;
    PRINT_FUNCTION print;
    PRINT_FUNCTION error;
};

std::string ReadFileBytes(const std::string& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

class PlanningRoad : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        checks_.emplace();
        marking_test::InstallPlanning();
        prices_ = MakeBuiltInAppraiser();
        project_ = planning_sample::BuildPlanningProject();
        ASSERT_NE(project_.program, nullptr);
    }
    void TearDown() override
    {
        EXPECT_TRUE(marking_test::WaitForRunWorkers());
        checks_.reset();
        // The sample's figures, bag, inclusion, program and panels are the
        // project's: they go with it.
        ClearProject();
        DeregisterDiamondAppraiser(prices_);
        delete prices_;
        PanelTest::TearDown();
    }
    bool waitIdle(MarkingOutPanel* panel)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ProcessRunning(panel) && std::chrono::steady_clock::now() < end)
            RunMarshalledCall();
        return !ProcessRunning(panel);
    }
    // The run of the panel's process page with the optimisation step.
    bool runPanel(MarkingOutPanel* panel)
    {
        auto* box = static_cast<TOGGLE_BUTTON*>(panel->findControl("useProcessOptimize"));
        if (!box)
            return false;
        if (!box->isChecked())
            box->click();
        marking_test::PressProcessRun(panel);
        return waitIdle(panel);
    }
    // The panel's solutions after one run of its process page.
    std::vector<MARKING*> plannedBy(MarkingOutPanel* panel)
    {
        std::vector<MARKING*> planned;
        if (runPanel(panel))
            panel->collectSolutions(planned, false);
        return planned;
    }
    // The same from the console, on the panel made the current one.
    bool runConsole(MarkingOutPanel* panel, std::vector<std::string>& printed)
    {
        // The newest link of the panel list is the current panel.
        UnlinkObjects(&PanelList, panel);
        LinkObjects(&PanelList, panel);
        if (GetMarkingPanel() != panel) {
            ADD_FAILURE() << "not the current panel";
            return false;
        }
        auto* box = static_cast<TOGGLE_BUTTON*>(panel->findControl("useProcessOptimize"));
        if (box && !box->isChecked())
            RunCommandLine("MPPressButton useProcessOptimize", 0);
        panel->setFieldObject("optimizeProgram", nullptr);
        RunCommandLine("MPMethod Plan", 0);
        if (panel->getFieldObject("optimizeProgram") != project_.program) {
            ADD_FAILURE() << "no program chosen";
            return false;
        }
        RunCommandLine("MPPressButton processRun", 0);
        loop_test::TurnRunner runner;
        runner.run(1);
        const bool idle = waitIdle(panel);
        const PRINT_FUNCTION previous = GetPrintFunction();
        gPlanningPrinted = &printed;
        SetPrintFunction(&PlanningCapturePrint);
        RunCommandLine("MPCommand Print Best", 0);
        SetPrintFunction(previous);
        gPlanningPrinted = nullptr;
        return idle;
    }
    // Checks the solution's diamond against its rough.
    void expectPlaced(const DIAMOND_STORAGE& d, int r) { expectPlacedIn(d, *project_.roughs[r], r); }
    void expectPlacedIn(const DIAMOND_STORAGE& d, FIGURE_ENTRY& rough, int r)
    {
        EXPECT_LE(WorstOutside(d, rough), kPlanningEps) << r;
        EXPECT_GT(d.mass, 0) << r;
        EXPECT_LE(d.mass, rough.placed->mass) << r;
        EXPECT_NEAR(d.price, prices_->price(d.model), 1e-9) << r;
        EXPECT_GT(d.price, 0) << r;
        const std::unique_ptr<DIAMOND_STORAGE> grown(Grown(d, 1.01));
        EXPECT_GT(WorstOutside(*grown, rough), kPlanningEps) << r << ": a 1% larger copy fits";
        if (r == 1) {
            EXPECT_GT(InclusionClearance(d, rough), -kPlanningEps) << "clear of the inclusion";
        }
    }
    std::optional<marking_test::PassingRunChecks> checks_;
    planning_sample::PlanningProject project_;
    TextAppraiser* prices_ = nullptr;
};

TEST_F(PlanningRoad, PlanFromTheConsoleAndThePanelPlacesTheSamePricedBrilliantInEachRough)
{
    for (int r = 0; r < 2; ++r) {
        MarkingOutPanel* panel = project_.panels[r];
        std::vector<std::string> printed;
        ASSERT_TRUE(runConsole(panel, printed)) << r;
        ASSERT_FALSE(printed.empty()) << r;
        EXPECT_EQ(printed.back().rfind("Marking results: 1. Elapsed time ", 0), 0u) << printed.back();
        ASSERT_TRUE(runPanel(panel)) << r;
        std::vector<MARKING*> all;
        panel->collectSolutions(all, false);
        ASSERT_EQ(all.size(), 2u) << r;
        DIAMOND_STORAGE* byConsole = all[0]->getDiamond(0);
        DIAMOND_STORAGE* byPanel = all[1]->getDiamond(0);
        ASSERT_TRUE(byConsole && byPanel) << r;
        expectPlaced(*byConsole, r);
        expectPlaced(*byPanel, r);
        // One run starts where the other's solution left the diamond, so
        // the start turns may take it a little further.
        EXPECT_NEAR(byConsole->mass, byPanel->mass, 0.005 * byPanel->mass) << r;
        EXPECT_NEAR(byConsole->price, byPanel->price, 1e-9) << r;
        std::printf("rough %d: mass %.6f ct (rough %.6f), price %.2f\n", r, byPanel->mass,
                    project_.roughs[r]->placed->mass, byPanel->price);
    }
}

// The text a grade spin shows, without the field's trailing blank.
std::string SpinText(SPIN_SLIDER* spin)
{
    std::string text = spin->getText() ? spin->getText() : "(none)";
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The rough classification panel open during a Plan run: once the result
// is shown, its colour and clarity spins show the price list's grades of
// the result's diamond.
TEST_F(PlanningRoad, AfterAPlanRunTheGradeSpinsShowTheResultsColourAndClarity)
{
    MarkingOutPanel* panel = project_.panels[0];
    UnlinkObjects(&PanelList, panel);
    LinkObjects(&PanelList, panel);
    ASSERT_EQ(GetMarkingPanel(), panel);
    ROUGH_CLASSIFICATION_PANEL* rough = OpenRoughClassificationPanel();
    ASSERT_TRUE(rough && rough->section);
    GRADE_CLASS_SECTION* section = rough->section;
    ASSERT_TRUE(runPanel(panel));
    std::vector<DIAMOND_STORAGE*> shown = CurrentMarkingDiamonds();
    ASSERT_FALSE(shown.empty());
    ASSERT_NE(shown[0], nullptr);
    DiamondAppraiser* list = CurrentDiamondAppraiser();
    ASSERT_NE(list, nullptr);
    const char* colour = nullptr;
    const char* clarity = nullptr;
    ASSERT_TRUE(list->gradeText(colour, GRADE_COLOUR, shown[0]->model));
    ASSERT_TRUE(list->gradeText(clarity, GRADE_CLARITY, shown[0]->model));
    EXPECT_EQ(SpinText(section->colour[0]), colour);
    EXPECT_EQ(SpinText(section->clarity[0]), clarity);
    EXPECT_NE(SpinText(section->colour[0]), "n/a");
    EXPECT_NE(SpinText(section->clarity[0]), "n/a");
    PANEL::destroy(rough);
}

// The Brilliant registered as the engine's start registers it, for one
// test: a stored solution's cutting is found again.
struct EngineCuttings {
    EngineCuttings() { vt_test::RegisterOwnedCutting(new BRILLIANT_CUT2()); }
    ~EngineCuttings() { DestroyAllCuttings(); }
};

// Loads the file as the whole project: the panels' solutions after it.
int ReloadedSolutions(const std::string& path, MarkingOutPanel** firstPanel)
{
    ClearProject();
    if (!LoadProjectFile(path.c_str()))
        return -1;
    int solutions = 0;
    *firstPanel = nullptr;
    for (OBJECT_LINK* link = PanelList.firstLink(); link; link = link->next())
        if (link->target() && link->target()->getType() == MARKING_PANEL_TYPE) {
            auto* panel = static_cast<MarkingOutPanel*>(link->target());
            *firstPanel = *firstPanel ? *firstPanel : panel;
            solutions += panel->solutionCount();
        }
    return solutions;
}

TEST_F(PlanningRoad, TheSavedProjectReloadsWithItsPanelsProgramAndSolution)
{
    const EngineCuttings cuttings;
    // The sample alone, whatever earlier tests left in the project.
    ClearProject();
    project_ = planning_sample::BuildPlanningProject();
    ASSERT_TRUE(runPanel(project_.panels[0]));
    ASSERT_TRUE(runPanel(project_.panels[1]));
    const std::string dir = ::testing::TempDir();
    std::string files[4];
    for (int i = 0; i < 4; ++i)
        files[i] = dir + "planning_cycle" + std::to_string(i) + ".mmd";
    ASSERT_TRUE(SaveProject(files[0].c_str(), 0, 0));
    // The project's, gone with it.
    project_.program = nullptr;
    project_.inclusion = nullptr;
    const std::string first = ReadFileBytes(files[0]);
    for (int i = 1; i < 4; ++i) {
        MarkingOutPanel* panel = nullptr;
        ASSERT_EQ(ReloadedSolutions(files[i - 1], &panel), 2) << i;
        ASSERT_NE(panel, nullptr);
        OBJECT* program = panel->getFieldObject("optimizeProgram");
        ASSERT_NE(program, nullptr) << i;
        EXPECT_STREQ(program->getName(), "Plan");
        EXPECT_NE(FindLinkTo(&MethodsRoot, program), nullptr) << "the loaded program is the project's again";
        ASSERT_TRUE(SaveProject(files[i].c_str(), 0, 0));
        EXPECT_TRUE(ReadFileBytes(files[i]) == first) << "save " << i << " differs from the first";
    }
    ClearProject();
}

#ifdef VT_PLANNING_SAMPLE
// The sample the build writes gives back its own bytes after a load, in
// the engine's stored types as its writer registers them (in a process of
// its own: the registration starts the engine's devices too).
TEST_F(PlanningRoad, TheBuiltSampleSavesAsItsOwnBytesAfterALoad)
{
    ClearProject();
    project_.program = nullptr;
    project_.inclusion = nullptr;
    VT_EXPECT_IN_FRESH_PROCESS({
        const EngineCuttings cuttings;
        RegisterEngineLoaders();
        const std::string sample = ReadFileBytes(VT_PLANNING_SAMPLE);
        ASSERT_FALSE(sample.empty());
        const std::string dir = ::testing::TempDir();
        std::string from = VT_PLANNING_SAMPLE;
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(LoadProjectFile(from.c_str())) << i;
            from = dir + "planning_sample" + std::to_string(i) + ".mmd";
            ASSERT_TRUE(SaveProject(from.c_str(), 0, 0));
            EXPECT_TRUE(ReadFileBytes(from) == sample) << "save " << i;
            ClearProject();
        }
    });
}
#endif

// Each solution of the loaded project's panels is checked against its
// rough (the irregular one holds the inclusion); the count of them.
int ExpectLoadedSolutionsPlaced(const std::function<void(const DIAMOND_STORAGE&, FIGURE_ENTRY&, int)>& expect)
{
    int solutions = 0;
    for (OBJECT_LINK* link = PanelList.firstLink(); link; link = link->next()) {
        if (!link->target() || link->target()->getType() != MARKING_PANEL_TYPE)
            continue;
        auto* panel = static_cast<MarkingOutPanel*>(link->target());
        std::vector<MARKING*> all;
        panel->collectSolutions(all, false);
        auto* rough = dynamic_cast<FIGURE_ENTRY*>(panel->getFieldObject("modelObject"));
        for (MARKING* marking : all)
            if (rough && marking->getDiamond(0)) {
                const char* name = rough->getName();
                expect(*marking->getDiamond(0), *rough, name && std::strcmp(name, "Irregular rough") == 0 ? 1 : 0);
                ++solutions;
            }
    }
    return solutions;
}

// The README's console lines as a user types them into the engine host,
// with none of the run's checks stubbed: the bundled appraiser lets the run
// start without a question, the run ends with its results printed, and
// it posts one placed, priced Brilliant, clear of the inclusion.
TEST_F(PlanningRoad, TheConsoleLinesPlanTheBuiltSampleInTheEngineHost)
{
    const std::string host = std::string(VT_BIN_DIR) + "/enginehost";
    if (::access(host.c_str(), X_OK) != 0)
        GTEST_SKIP() << "no engine host at " << host;
    const std::string dir = ::testing::TempDir();
    const std::string saved = dir + "planning_host.mmd";
    const std::string input = dir + "planning_host.txt";
    std::remove(saved.c_str());
    if (FILE* f = std::fopen(input.c_str(), "w")) {
        // The lines after the run are queued to run once it has ended.
        std::fprintf(f,
                     "load %s\nMPMethod Plan\nMPAddCommand \"MPCommand Print "
                     "Best\"\nMPAddCommand \"save %s\"\nMPPressButton processRun\n",
                     VT_PLANNING_SAMPLE, saved.c_str());
        std::fclose(f);
    }
    const std::string command = "timeout 120 '" + host + "' <'" + input + "' 2>&1";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        EXPECT_EQ(::pclose(p), 0) << out;
    }
    EXPECT_EQ(out.find("The marking run"), std::string::npos) << "the checks asked or refused:\n" << out;
    const size_t results = out.find("\nMarking results: ");
    ASSERT_NE(results, std::string::npos) << out;

    const EngineCuttings cuttings;
    project_.program = nullptr;
    project_.inclusion = nullptr;
    ClearProject();
    ASSERT_TRUE(LoadProjectFile(saved.c_str())) << out;
    const int solutions = ExpectLoadedSolutionsPlaced(
        [&](const DIAMOND_STORAGE& d, FIGURE_ENTRY& rough, int r) { expectPlacedIn(d, rough, r); });
    const std::string counted = "\nMarking results: " + std::to_string(solutions) + ". ";
    EXPECT_EQ(out.compare(results, counted.size(), counted), 0) << out;
    EXPECT_EQ(solutions, 1) << "the current rough is planned:\n" << out;
    ClearProject();
}

// The bundled parameter appraiser ("Sample round", read in percent and
// degrees) grades the run's Brilliant into a parameter group, so Plan runs
// without a question; the octahedral rough gets its placed, priced
// Brilliant under it, and nothing the run posts meets the inclusion.
TEST_F(PlanningRoad, TheBundledAppraiserGradesTheBrilliantAndPlanRunsWithoutAQuestion)
{
    checks_.reset();
    const uint32_t options = AutoDeleteOptions();
    SetAutoDeleteOptions(AUTO_DELETE_NO_DIALOG);
    RunCommandLine((std::string("loadParsAppraiser ") + VT_BIN_DIR + "/SampleAppraiser.txt /active").c_str(), 0);
    GradingObject* sample = CurrentParameterAppraiser();
    ASSERT_NE(sample, nullptr);
    EXPECT_STREQ(sample->title(), "Sample round");
    const std::unique_ptr<DIAMOND_ENTRY> brilliant(MakeDefaultBrilliantFigure());
    ASSERT_TRUE(brilliant);
    EXPECT_TRUE(IsDiamondInParameterGroup(brilliant.get()));
    SetConsoleOnly(true);
    std::vector<std::string> printed;
    bool idle[2];
    {
        const CapturedPrints captured;
        idle[0] = runPanel(project_.panels[0]);
        idle[1] = runPanel(project_.panels[1]);
        printed = captured.lines;
    }
    SetConsoleOnly(false);
    for (const std::string& line : printed)
        EXPECT_EQ(line.find("The marking run"), std::string::npos) << line;
    for (int r = 0; r < 2; ++r) {
        EXPECT_TRUE(idle[r]) << r;
        std::vector<MARKING*> all;
        project_.panels[r]->collectSolutions(all, false);
        ASSERT_LE(all.size(), 1u) << r;
        if (r == 0) {
            ASSERT_EQ(all.size(), 1u);
        }
        for (MARKING* marking : all)
            if (DIAMOND_STORAGE* d = marking->getDiamond(0))
                expectPlaced(*d, r);
    }
    RemoveParameterAppraiser(sample);
    SetCurrentParameterAppraiser(nullptr);
    SetOptimizationAppraiserValue(nullptr);
    SetAutoDeleteOptions(options);
}

// Grades every diamond into no parameter group: the checks ask whether
// to go on.
class OutOfGroupIntervals : public marking_test::InGroupIntervals {
public:
    int query(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind != KIND_CUT_SELECTION)
            return 0;
        inout = 1;
        return 1;
    }
};

// In console mode a check that would ask or refuse in a box says why on
// the terminal, in one line, and the run ends refused: no solution, and a
// later run may start.
TEST_F(PlanningRoad, InConsoleModeTheChecksSayWhyTheRunStops)
{
    struct Case {
        const char* name;
        bool outOfGroup;  // else no program is chosen
        const char* start;
    };
    const Case cases[] = {
        {"no program", false, "The marking run is refused: Choose method in Process/Optimize page"},
        {"not in a group", true, "The marking run stops: it asks \"At least one diamond"},
    };
    checks_.reset();
    const uint32_t options = AutoDeleteOptions();
    SetAutoDeleteOptions(AUTO_DELETE_NO_DIALOG);
    SetConsoleOnly(true);
    for (const Case& c : cases) {
        OutOfGroupIntervals outOfGroup;
        marking_test::InGroupIntervals inGroup;
        vt_test::GradingStub appraiser;
        SetCurrentParameterAppraiser(c.outOfGroup ? &outOfGroup : &inGroup);
        SetOptimizationAppraiserValue(&appraiser);
        MarkingOutPanel* panel = project_.panels[0];
        panel->setFieldObject("optimizeProgram", c.outOfGroup ? project_.program : nullptr);
        std::vector<std::string> printed;
        {
            const CapturedPrints captured;
            EXPECT_TRUE(runPanel(panel)) << c.name;
            printed = captured.lines;
        }
        SetCurrentParameterAppraiser(nullptr);
        SetOptimizationAppraiserValue(nullptr);
        ASSERT_EQ(printed.size(), 1u) << c.name;
        EXPECT_EQ(printed[0].rfind(c.start, 0), 0u) << printed[0];
        EXPECT_EQ(std::count(printed[0].begin(), printed[0].end(), '\n'), 1) << "one line: " << printed[0];
        EXPECT_EQ(panel->solutionCount(), 0) << c.name;
        EXPECT_FALSE(RunChecksPending(panel)) << c.name;
        panel->setFieldObject("optimizeProgram", project_.program);
    }
    SetConsoleOnly(false);
    SetAutoDeleteOptions(options);
}

// A rough that cannot be planned, or a program that cannot plan.
struct BadPlanCase {
    const char* name;
    FIGURE_ENTRY* (*rough)();
    bool emptyProgram;
    const char* message;
};

FIGURE_ENTRY* EmptyRough() { return new POLYHEDRON_ENTRY(new POLYHEDRON); }
// The cube with one side taken away.
FIGURE_ENTRY* OpenRough()
{
    static const uint16_t loops[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0, 2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 0xFFFF};
    auto* open = new POLYHEDRON(loops);
    const std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1.0));
    for (int i = 0; i < 8; ++i)
        open->vertices[i] = cube->vertices[i];
    open->computeSidePlanes();
    return new POLYHEDRON_ENTRY(open);
}
FIGURE_ENTRY* OctaRough()
{
    const double distances[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    return new OCTAHEDRON_ENTRY(new OCTAHEDRON(distances));
}

// Run on the sample's panel as the user clicks it: the panel comes with
// its optimisation step checked, the run plans the rough, ends with the
// "Marking results" line and prints no error line on the way (the grade
// classes without source data are a road skipped, not a fault).
TEST_F(PlanningRoad, RunOnTheSamplePanelPlansItsRoughAndSaysMarkingResultsWithoutAnErrorLine)
{
    for (int r = 0; r < 2; ++r) {
        MarkingOutPanel* panel = project_.panels[r];
        auto* box = static_cast<TOGGLE_BUTTON*>(panel->findControl("useProcessOptimize"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isChecked()) << r;
        EXPECT_NE(box->tipText, nullptr);
        std::vector<std::string> printed, errors;
        {
            const CapturedPrints captured;
            gPlanningErrors = &errors;
            SetErrorPrintFunction(&PlanningCaptureError);
            marking_test::PressProcessRun(panel);
            EXPECT_TRUE(waitIdle(panel)) << r;
            gPlanningErrors = nullptr;
            printed = captured.lines;
        }
        EXPECT_EQ(panel->solutionCount(), 1) << r;
        EXPECT_TRUE(errors.empty()) << r << ": " << (errors.empty() ? "" : errors[0]);
        ASSERT_FALSE(printed.empty()) << r;
        EXPECT_EQ(printed.back().rfind("Marking results: 1. Elapsed time ", 0), 0u) << printed.back();
    }
}

// No step checked: the run says so in one line and the page's status,
// and nothing runs.
TEST_F(PlanningRoad, ARunWithNoStepCheckedSaysWhyInOneLine)
{
    MarkingOutPanel* panel = project_.panels[0];
    for (const char* name : {"useProcessPCM", "useProcessModel", "useProcessOptimize", "useProcessLine"})
        if (auto* box = static_cast<TOGGLE_BUTTON*>(panel->findControl(name)); box && box->isChecked())
            box->click();
    std::vector<std::string> printed;
    {
        const CapturedPrints captured;
        marking_test::PressProcessRun(panel);
        EXPECT_TRUE(waitIdle(panel));
        printed = captured.lines;
    }
    EXPECT_EQ(panel->solutionCount(), 0);
    EXPECT_EQ(printed, std::vector<std::string>{"Nothing to run: no step of the process is checked (photo and contour, "
                                                "model, optimization or line).\n"});
    auto* status = dynamic_cast<TEXT_LABEL*>(panel->findControl("processStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_STREQ(status->getText(), "No step checked");
}

TEST_F(PlanningRoad, ARoughOrProgramThatCannotPlanSaysSoAndAddsNoSolution)
{
    const BadPlanCase cases[] = {
        {"empty rough", &EmptyRough, false,
         "Find diamond: the rough is empty or not a closed body; nothing is posted.\n"},
        {"open rough", &OpenRough, false,
         "Find diamond: the rough is empty or not a closed body; nothing is posted.\n"},
        {"program without a step", &OctaRough, true,
         "The optimization program 'Empty' has no step: it finds no solution.\n"},
    };
    for (const BadPlanCase& c : cases) {
        FIGURE_ENTRY* rough = c.rough();
        LinkObjects(&FiguresRoot, rough);
        FULL_OPTIMIZATION_METHOD empty;
        empty.setName("Empty");
        MarkingOutPanel* panel = project_.panels[0];
        panel->setFieldObject("modelObject", rough);
        panel->setFieldObject("optimizeProgram", c.emptyProgram ? &empty : project_.program);
        std::vector<std::string> printed;
        bool idle;
        {
            const CapturedPrints captured;
            idle = runPanel(panel);
            printed = captured.lines;
        }
        EXPECT_TRUE(idle) << c.name;
        EXPECT_EQ(panel->solutionCount(), 0) << c.name;
        // The reason, then the run's end: no result.
        ASSERT_EQ(printed.size(), 2u) << c.name;
        EXPECT_EQ(printed[0], c.message) << c.name;
        EXPECT_EQ(printed[1].rfind("Marking results: 0. Elapsed time ", 0), 0u) << printed[1];
        panel->setFieldObject("modelObject", project_.roughs[0]);
        panel->setFieldObject("optimizeProgram", project_.program);
        delete rough;
    }
}

// A cube rough of any size gets a stone inside it: the inside check's
// tolerance follows the rough's size.
TEST_F(PlanningRoad, ACubeRoughOfAnySizeGetsAStoneInsideIt)
{
    for (const double edge : {0.02, 0.2, 2.0, 20.0}) {
        FIGURE_ENTRY* rough = new POLYHEDRON_ENTRY(vt_test::MakeCube(edge / 2));
        LinkObjects(&FiguresRoot, rough);
        MarkingOutPanel* panel = project_.panels[0];
        ASSERT_EQ(panel->solutionCount(), 0);
        panel->setFieldObject("modelObject", rough);
        std::vector<std::string> printed;
        {
            const CapturedPrints captured;
            EXPECT_TRUE(runPanel(panel)) << edge;
            printed = captured.lines;
        }
        ASSERT_EQ(panel->solutionCount(), 1) << edge << " mm: " << (printed.empty() ? "" : printed[0]);
        std::vector<MARKING*> markings;
        panel->getSolutions(markings);
        ASSERT_EQ(markings.size(), 1u);
        ASSERT_GE(markings[0]->diamondCount(), 1);
        const DIAMOND_STORAGE& stone = *markings[0]->getDiamond(0);
        EXPECT_GT(stone.mass, 0) << edge;
        EXPECT_LE(WorstOutside(stone, *rough), 1e-6 * edge) << edge;
        panel->removeSolution(markings[0]);
        delete markings[0];
        panel->setFieldObject("modelObject", project_.roughs[0]);
        delete rough;
    }
}

}  // namespace planning_road_test

namespace planning_road_test {

// The engine's vorn search of the find-diamond step from its fixed start
// turns: never lighter than the figure's own start alone, and inside.
TEST_F(PlanningRoad, TheStartTurnsPlaceNoLighterBrilliantInsideTheRough)
{
    FIGURE_ENTRY* rough = project_.roughs[1];
    const FindDiamondSettings settings = DefaultFindDiamondSettings();
    double masses[2] = {};
    for (int run = 0; run < 2; ++run) {
        DIAMOND_ENTRY figure(MakeDefaultBrilliantModel());
        figure.placed->placement = BASIS(CONFORM(SPIN().setIdentity(), DEVORU(0, 0, 0), 1.0), 0);
        ASSERT_TRUE(RunVornFromStarts(rough, &figure, nullptr, nullptr, &settings, nullptr, 0, nullptr,
                                      run == 0 ? 1 : VORN_START_TURNS));
        DIAMOND_STORAGE stored;
        stored.assignFromFigure(figure);
        EXPECT_LE(WorstOutside(stored, *rough), kPlanningEps) << run;
        const double scale = figure.placed->placement.scale;
        masses[run] = figure.model->mass() * scale * scale * scale;
    }
    EXPECT_GT(masses[0], 0);
    EXPECT_GE(masses[1], masses[0]);
    EXPECT_NE(VornStartTurn(1).w, 1.0) << "a turn other than the identity";
    EXPECT_EQ(VornStartTurn(0).w, 1.0);
}

// "Octahedron test..." on the sample, through the engine's own marking
// process: the first crystal is planned by the sample's program on the
// current marking panel, the statistics line is written, and a stop in the
// pause leaves the panel idle.
TEST_F(PlanningRoad, TheOctahedronTestPlansItsCrystalWithTheSamplesProgram)
{
    vt_test::TempFolder data;
    const char* saved = std::getenv("VT_DATA_HOME");
    const std::string savedData = saved ? saved : "";
    ::setenv("VT_DATA_HOME", data.path().c_str(), 1);
    InstallOctaTestMenuItem();
    InstallMarkingProcessEngine();
    MarkingOutPanel* marking = project_.panels[0];
    UnlinkObjects(&PanelList, marking);
    LinkObjects(&PanelList, marking);
    ASSERT_EQ(GetMarkingPanel(), marking);
    const int before = marking->solutionCount();

    ChooseFromOpenMenu("Octahedron test...");
    OCTA_TEST_PANEL* octa = nullptr;
    for (OBJECT* p : panels())
        if (auto* o = dynamic_cast<OCTA_TEST_PANEL*>(p))
            octa = o;
    ASSERT_NE(octa, nullptr);
    octa->field("finishValue1_4")->setValue(3.0);
    octa->field("stepParameter5")->setValue(3.0);
    octa->recount();
    octa->algorithm->selectByUser(project_.program, 0);
    octa->startButton->click();
    EXPECT_TRUE(octa->running());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    loop_test::TurnRunner runner;
    while (!octa->pausing() && octa->running() && std::chrono::steady_clock::now() < end) {
        RunMarshalledCall();
        runner.run(1);
    }
    ASSERT_TRUE(octa->pausing()) << "the first run did not end";
    octa->stopButton->click();
    EXPECT_FALSE(octa->running());
    EXPECT_TRUE(octa->startButton->isEnabled());

    std::ifstream log(platform::dataFilePath("Octa_Test.log"));
    std::string line;
    EXPECT_TRUE(log.good() && std::getline(log, line)) << "no statistics line";
    ASSERT_EQ(marking->solutionCount(), before + 1);
    std::vector<MARKING*> all;
    marking->collectSolutions(all, false);
    DIAMOND_STORAGE* placed = all.back()->getDiamond(0);
    ASSERT_NE(placed, nullptr);
    EXPECT_LE(WorstOutside(*placed, *octa->crystalFigure()), kPlanningEps) << "inside the crystal";
    EXPECT_GT(placed->mass, 0);
    // The figures the test made outlive its panel.
    const std::unique_ptr<OBJECT> figures[] = {std::unique_ptr<OBJECT>(octa->crystalFigure()),
                                               std::unique_ptr<OBJECT>(octa->previousFigure()),
                                               std::unique_ptr<OBJECT>(octa->optimizationFigure())};
    PANEL::destroy(octa);
    SetMarkingProcessEngine(nullptr, nullptr);
    if (saved)
        ::setenv("VT_DATA_HOME", savedData.c_str(), 1);
    else
        ::unsetenv("VT_DATA_HOME");
}

}  // namespace planning_road_test

namespace planning_road_test {

// An independent search for the largest Brilliant inside a convex rough
// and clear of an obstacle: a box, or a ball. At a turn R the placed
// diamond s R v + t is inside the plane n.p + d <= 0 when
// s h(n) + n.t + d <= 0 (h(n) the largest n.R v over the vertices), and
// clear of the obstacle along the axis a when s h(a) + a.t <= (the
// obstacle's least a.p): a linear programme in (s, t) for each axis of the
// separating-axis test, solved by a dense simplex of its own. A box's
// axes are its normals, the turned diamond's normals and the cross
// products of their edges (exact); a ball's the diamond's normals and
// 1,000 seeded directions. Seeded turns, then a compass search over the
// turn from the best eight.
class ReferenceSearch {
public:
    // A box from low to high.
    ReferenceSearch(const POLYHEDRON& diamond, const POLYHEDRON& rough, const DEVORU& boxLow, const DEVORU& boxHigh)
            : ReferenceSearch(diamond, rough)
    {
        for (int k = 0; k < 8; ++k)
            obstacle_.push_back(DEVORU(k & 1 ? boxHigh.x : boxLow.x, k & 2 ? boxHigh.y : boxLow.y,
                                       k & 4 ? boxHigh.z : boxLow.z));
        fixed_ = {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)};
        crossed_ = fixed_;
        settle();
    }
    // A ball.
    ReferenceSearch(const POLYHEDRON& diamond, const POLYHEDRON& rough, const DEVORU& centre, double radius)
            : ReferenceSearch(diamond, rough)
    {
        obstacle_.push_back(centre);
        radius_ = radius;
        std::mt19937 words(11);
        std::normal_distribution<double> normal;
        for (int i = 0; i < 1000; ++i)
            fixed_.push_back(DEVORU(normal(words), normal(words), normal(words)));
        settle();
    }

    // The largest clear scale at the turn q, when it is above floor; else 0.
    double scale(const SPIN& q, double floor = 0) const
    {
        std::vector<DEVORU> turned;
        for (const DEVORU& v : vertices_)
            turned.push_back(q(v));
        const auto support = [&turned](const DEVORU& a) {
            double h = -1e300;
            for (const DEVORU& v : turned)
                h = std::max(h, a | v);
            return h;
        };
        // Rows over (s, u, w), t = centre + u - w.
        std::vector<std::vector<double>> rows;
        std::vector<double> rhs;
        for (const PLANE& plane : planes_) {
            const DEVORU& n = plane.normal;
            rows.push_back({support(n), n.x, n.y, n.z, -n.x, -n.y, -n.z});
            rhs.push_back(-plane.d - (n | centre_));
        }
        std::vector<DEVORU> axes = fixed_;
        for (const DEVORU& n : normals_)
            axes.push_back(q(n));
        for (const DEVORU& e : edges_)
            for (const DEVORU& f : crossed_)
                axes.push_back(q(e) & f);
        std::vector<double> x;
        const double alone = Solve(rows, rhs, &x);
        if (alone <= floor)
            return 0;
        if (outside_)
            return alone;
        // Clear without the obstacle's rows when some axis separates already.
        const DEVORU t = centre_ + DEVORU(x[1] - x[4], x[2] - x[5], x[3] - x[6]);
        const auto least = [this](const DEVORU& a) {
            double low = 1e300;
            for (const DEVORU& b : obstacle_)
                low = std::min(low, a | b);
            return low - radius_;
        };
        // Both ways along every axis, as unit vectors.
        std::vector<DEVORU> units;
        for (const DEVORU& axis : axes)
            if (const double length = std::sqrt(axis | axis); length >= 1e-9) {
                units.push_back(axis / length);
                units.push_back(axis / -length);
            }
        for (const DEVORU& a : units)
            if (alone * support(a) + (a | t) <= least(a))
                return alone;
        double best = floor;
        for (const DEVORU& a : units) {
            double roughLeast = 1e300;
            for (const DEVORU& v : corners_)
                roughLeast = std::min(roughLeast, a | v);
            // The diamond fits between the rough's side and the obstacle.
            const double width = support(a) + support(-a);
            if (width <= 0 || (least(a) - roughLeast) / width <= best)
                continue;
            rows.push_back({support(a), a.x, a.y, a.z, -a.x, -a.y, -a.z});
            rhs.push_back(least(a) - (a | centre_));
            best = std::max(best, Solve(rows, rhs));
            rows.pop_back();
            rhs.pop_back();
        }
        return best > floor ? best : 0;
    }

    // The best scale over the seeded turns and the compass searches from
    // the best few.
    double best(int turns) const
    {
        std::mt19937 words(7);
        std::normal_distribution<double> normal;
        constexpr size_t kept = 8;
        std::vector<std::pair<double, SPIN>> top;
        for (int n = 0; n < turns; ++n) {
            SPIN q;
            q.setComponents(normal(words), normal(words), normal(words), normal(words));
            const double v = scale(q, top.size() < kept ? 0 : top.back().first);
            if (v <= 0)
                continue;
            top.emplace_back(v, q);
            std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            if (top.size() > kept)
                top.pop_back();
        }
        double best = 0;
        for (auto [v, q] : top) {
            for (double step = 0.02; step > 1e-4;) {
                bool moved = false;
                for (int i = 0; i < 3; ++i)
                    for (const double sign : {1.0, -1.0}) {
                        const DEVORU axis(i == 0, i == 1, i == 2);
                        const SPIN turn(axis, sign * step);
                        SPIN tried = turn * q;
                        tried.setComponents(tried.w, tried.x, tried.y, tried.z);
                        if (const double w = scale(tried, v); w > v) {
                            v = w;
                            q = tried;
                            moved = true;
                        }
                    }
                if (!moved)
                    step *= 0.5;
            }
            best = std::max(best, v);
        }
        return best;
    }

private:
    ReferenceSearch(const POLYHEDRON& diamond, const POLYHEDRON& rough)
    {
        for (int i = 0; i < diamond.vertexCount; ++i)
            vertices_.push_back(diamond.vertices[i]);
        for (int s = 0; s < diamond.sideCount; ++s) {
            normals_.push_back(diamond.sides[s].plane.normal);
            const uint16_t* loop = diamond.sides[s].loop;
            for (int j = 0; j + 1 < SideLoopLength(loop); ++j)
                if (loop[j] < loop[j + 1])
                    edges_.push_back(diamond.vertices[loop[j + 1]] - diamond.vertices[loop[j]]);
        }
        for (int i = 0; i < rough.sideCount; ++i)
            planes_.push_back(rough.sides[i].plane);
        for (int i = 0; i < rough.vertexCount; ++i)
            corners_.push_back(rough.vertices[i]);
        centre_ = DEVORU(0, 0, 0);
        for (const DEVORU& v : corners_)
            centre_ = centre_ + v * (1.0 / double(corners_.size()));
    }
    // An obstacle beyond one of the rough's planes never meets the diamond.
    void settle()
    {
        for (const PLANE& plane : planes_) {
            double least = 1e300;
            for (const DEVORU& b : obstacle_)
                least = std::min(least, plane.distance(b) - radius_);
            outside_ = outside_ || least >= 0;
        }
    }

    // max x0 subject to rows x <= rhs, x >= 0: a two-phase dense simplex
    // with Bland's rule; 0 when infeasible.
    static double Solve(const std::vector<std::vector<double>>& rows, const std::vector<double>& rhs,
                        std::vector<double>* solution = nullptr)
    {
        const int m = int(rows.size()), n = int(rows[0].size());
        std::vector<std::vector<double>> D(size_t(m + 2), std::vector<double>(size_t(n + 2), 0));
        std::vector<int> B(static_cast<size_t>(m)), N(static_cast<size_t>(n + 1));
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j)
                D[size_t(i)][size_t(j)] = rows[size_t(i)][size_t(j)];
        for (int i = 0; i < m; ++i) {
            B[size_t(i)] = n + i;
            D[size_t(i)][size_t(n)] = -1;
            D[size_t(i)][size_t(n + 1)] = rhs[size_t(i)];
        }
        for (int j = 0; j < n; ++j)
            N[size_t(j)] = j;
        N[size_t(n)] = -1;
        D[size_t(m)][0] = -1;
        D[size_t(m + 1)][size_t(n)] = 1;
        constexpr double eps = 1e-12;
        const auto pivot = [&](int r, int s) {
            const double inv = 1.0 / D[size_t(r)][size_t(s)];
            for (int i = 0; i < m + 2; ++i)
                if (i != r)
                    for (int j = 0; j < n + 2; ++j)
                        if (j != s)
                            D[size_t(i)][size_t(j)] -= D[size_t(r)][size_t(j)] * D[size_t(i)][size_t(s)] * inv;
            for (int j = 0; j < n + 2; ++j)
                if (j != s)
                    D[size_t(r)][size_t(j)] *= inv;
            for (int i = 0; i < m + 2; ++i)
                if (i != r)
                    D[size_t(i)][size_t(s)] *= -inv;
            D[size_t(r)][size_t(s)] = inv;
            std::swap(B[size_t(r)], N[size_t(s)]);
        };
        const auto simplex = [&](int phase) {
            const int x = phase == 1 ? m + 1 : m;
            for (int guard = 0; guard < 10000; ++guard) {
                int s = -1;
                for (int j = 0; j <= n; ++j) {
                    if (phase == 2 && N[size_t(j)] == -1)
                        continue;
                    if (s == -1 || D[size_t(x)][size_t(j)] < D[size_t(x)][size_t(s)] ||
                        (D[size_t(x)][size_t(j)] == D[size_t(x)][size_t(s)] && N[size_t(j)] < N[size_t(s)]))
                        s = j;
                }
                if (D[size_t(x)][size_t(s)] > -eps)
                    return true;
                int r = -1;
                for (int i = 0; i < m; ++i) {
                    if (D[size_t(i)][size_t(s)] < eps)
                        continue;
                    const double ratio = D[size_t(i)][size_t(n + 1)] / D[size_t(i)][size_t(s)];
                    const double best = r < 0 ? 0 : D[size_t(r)][size_t(n + 1)] / D[size_t(r)][size_t(s)];
                    if (r == -1 || ratio < best || (ratio == best && B[size_t(i)] < B[size_t(r)]))
                        r = i;
                }
                if (r == -1)
                    return false;
                pivot(r, s);
            }
            return false;
        };
        int r = 0;
        for (int i = 1; i < m; ++i)
            if (D[size_t(i)][size_t(n + 1)] < D[size_t(r)][size_t(n + 1)])
                r = i;
        if (D[size_t(r)][size_t(n + 1)] < -eps) {
            pivot(r, n);
            if (!simplex(1) || D[size_t(m + 1)][size_t(n + 1)] < -eps)
                return 0;
            for (int i = 0; i < m; ++i)
                if (B[size_t(i)] == -1) {
                    int s = -1;
                    for (int j = 0; j <= n; ++j)
                        if (s == -1 || D[size_t(i)][size_t(j)] < D[size_t(i)][size_t(s)] ||
                            (D[size_t(i)][size_t(j)] == D[size_t(i)][size_t(s)] && N[size_t(j)] < N[size_t(s)]))
                            s = j;
                    pivot(i, s);
                }
        }
        if (!simplex(2))
            return 0;
        if (solution) {
            solution->assign(size_t(n), 0.0);
            for (int i = 0; i < m; ++i)
                if (B[size_t(i)] >= 0 && B[size_t(i)] < n)
                    (*solution)[size_t(B[size_t(i)])] = D[size_t(i)][size_t(n + 1)];
        }
        return D[size_t(m)][size_t(n + 1)];
    }

    std::vector<DEVORU> vertices_, normals_, edges_, corners_, obstacle_, fixed_, crossed_;
    std::vector<PLANE> planes_;
    DEVORU centre_;
    double radius_ = 0;
    bool outside_ = false;
};

// The README's planning run on the irregular rough, through the panel's
// process page: the Brilliant is inside, clear of the inclusion, and within
// 0.1 % of the mass of the best one the reference finds for the same model
// clear of the inclusion as the program's inclusion kind takes it (the
// simplified view: the ball through the corners of the small box).
TEST_F(PlanningRoad, ThePlanRunPlacesTheBestBrilliantClearOfTheInclusion)
{
    const std::vector<MARKING*> planned = plannedBy(project_.panels[1]);
    ASSERT_EQ(planned.size(), 1u);
    ASSERT_GE(planned[0]->diamondCount(), 1);
    const DIAMOND_STORAGE& stone = *planned[0]->getDiamond(0);
    FIGURE_ENTRY* rough = project_.roughs[1];
    EXPECT_LE(WorstOutside(stone, *rough), kPlanningEps);
    EXPECT_GT(InclusionClearance(stone, *rough), -kPlanningEps) << "clear of the inclusion";

    DIAMOND_ENTRY figure(stone.model->cloneSelf());
    const_cast<DIAMOND_STORAGE&>(stone).assignToFigure(figure);
    figure.model->computeSidePlanes();
    const CONFORM placed = ~rough->placed->placement >> figure.placed->placement;
    POLYHEDRON* body = rough->placed->polyhedron;
    body->computeSidePlanes();
    const DEVORU half(planning_sample::kInclusionHalfSize, planning_sample::kInclusionHalfSize,
                      0.7 * planning_sample::kInclusionHalfSize);
    const DEVORU& centre = planning_sample::kInclusionCentre;
    const double ball = ReferenceSearch(*figure.model, *body, centre, std::sqrt(half | half)).best(1000);
    const double ratio = std::pow(placed.scale / ball, 3);
    std::printf("irregular rough with its inclusion: ours %.6f ct, %.5f of the best clear of the ball\n", stone.mass,
                ratio);
    EXPECT_GE(ratio, 0.999);
}

// An irregular rough (the hull of 98 seeded points) on which a single
// round of the search over the start turns stalls 0.9 % below the best:
// the coarse round over every start, the finer one over the best few and
// the last step over scale and shift come within 0.1 % of the reference
// search's best. The reference's box
// lies far outside the rough.
TEST_F(PlanningRoad, WhereOneRoundStallsTheSearchComesWithinATenthOfAPercentOfTheBest)
{
    const std::unique_ptr<FIGURE_ENTRY> rough(
        new POLYHEDRON_ENTRY(planning_sample::IrregularRoughBody(98, planning_sample::kIrregularSeed + 7)));
    POLYHEDRON* body = rough->placed->polyhedron;
    body->computeSidePlanes();
    DEVORU centre(0, 0, 0);
    for (int i = 0; i < body->vertexCount; ++i)
        centre = centre + body->vertices[i];
    centre = centre * (1.0 / body->vertexCount);
    DIAMOND_ENTRY figure(MakeDefaultBrilliantModel());
    figure.placed->placement = BASIS(CONFORM(SPIN().setIdentity(), centre, 1.0), 0);
    const double unitMass = figure.model->mass();
    const FindDiamondSettings settings = DefaultFindDiamondSettings();
    ASSERT_TRUE(RunVornFromStarts(rough.get(), &figure, nullptr, nullptr, &settings, nullptr, 0, nullptr));
    DIAMOND_STORAGE stored;
    stored.assignFromFigure(figure);
    EXPECT_LE(WorstOutside(stored, *rough), kPlanningEps);
    const double scale = figure.placed->placement.scale * std::cbrt(figure.model->mass() / unitMass);

    const std::unique_ptr<DIAMOND_PRICE> brilliant(MakeDefaultBrilliantModel());
    brilliant->computeSidePlanes();
    const ReferenceSearch reference(*brilliant, *body, DEVORU(5, 5, 5), DEVORU(6, 6, 6));
    const double best = reference.best(2000);
    std::printf("98-point rough: ours %.6f ct, the reference's best %.6f ct\n", stored.mass,
                unitMass * best * best * best);
    EXPECT_GE(std::pow(scale / best, 3), 0.999);
}

// Selecting the solutions one after another in the table (a click each,
// applied by the main loop) shows each on the model's figure: the figures
// alive stay as many as after the first, and the panel's close frees them.
TEST_F(PlanningRoad, SelectingSolutionsInTurnMakesNoNewFigures)
{
    MarkingOutPanel* panel = project_.panels[1];
    const std::vector<MARKING*> planned = plannedBy(panel);
    ASSERT_EQ(planned.size(), 1u);
    for (int i = 1; i < 100; ++i)
        ASSERT_TRUE(panel->addSolutionCopy(planned[0]));
    SOLUTION_TABLE* table = panel->solutionTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows.size(), 100u);
    const int before = LiveFigureCount();
    loop_test::TurnRunner runner;
    int after = 0;
    for (int i = 0; i < 100; ++i) {
        SOLUTION_ROW* row = table->rows[static_cast<size_t>(i)];
        table->rowClick(row->rowId, true, false);
        runner.run(4);
        ASSERT_EQ(panel->markingModel()->current().diamondCount(), 1) << i;
        if (i == 0)
            after = LiveFigureCount();
    }
    EXPECT_EQ(after, before + 1) << "one figure for the shown diamond";
    EXPECT_EQ(LiveFigureCount(), after) << "no figure made for each selection";
    project_.panels[1] = nullptr;
    PANEL::destroy(panel);
    EXPECT_EQ(LiveFigureCount(), before) << "the figure the model made goes with the panel";
}

// What the report of the panel's "Report" button held, read while the
// report lived.
struct ReportSeen {
    int calls = 0;
    bool made = false;
    int parts = 0;
    std::map<int, double> values;
};
ReportSeen gReportSeen;

void SeeRoughReport(PROPERTY_SET* properties)
{
    ++gReportSeen.calls;
    std::unique_ptr<ROUGH_REPORT> report(MakeRoughReport(properties));
    gReportSeen.made = report != nullptr;
    if (!report)
        return;
    gReportSeen.parts = report->getRoughPartCount();
    PARAMETER_BAG* bag = report->getParameters(0);
    for (int id : {1, 2, 3, 6, 10, 11, 12, 21, 29, 37, 1085, 1405})
        if (double v; bag && bag->getDouble(id, &v))
            gReportSeen.values[id] = v;
}

// The marking panel's "Report" pressed from the console after a plan: the
// engine's action reports without a failure line, and through the same
// road the report's first part holds the planned Brilliant's values.
TEST_F(PlanningRoad, TheReportButtonComputesTheReportOfThePanelsRough)
{
    MarkingOutPanel* panel = project_.panels[0];
    ASSERT_TRUE(runPanel(panel));
    UnlinkObjects(&PanelList, panel);
    LinkObjects(&PanelList, panel);
    ASSERT_EQ(GetMarkingPanel(), panel);
    // The planned solution shown.
    SOLUTION_TABLE* table = panel->solutionTable();
    ASSERT_TRUE(table && !table->rows.empty());
    table->rowClick(table->rows[0]->rowId, true, false);
    loop_test::TurnRunner runner;
    runner.run(4);
    const MARKING* planned = panel->markingModel() ? &panel->markingModel()->current() : nullptr;
    ASSERT_TRUE(planned && planned->diamondCount() == 1);
    const double diamondMass = planned->getDiamond(0)->roundedMass;

    const ROUGH_REPORT_ACTION old = SetRoughReportAction(nullptr);
    InstallRoughReportAction();
    std::vector<std::string> errors;
    {
        const CapturedPrints captured;
        gPlanningErrors = &errors;
        SetErrorPrintFunction(&PlanningCaptureError);
        RunCommandLine("MPPressButton #stripReport", 0);
        gPlanningErrors = nullptr;
        for (const std::string& line : captured.lines)
            EXPECT_EQ(line.find("rough report"), std::string::npos) << line;
    }
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    // The engine's action opened its preview of the report.
    std::vector<ROUGH_REPORT_PREVIEW_PANEL*> previews;
    {
        LINK_LOCK hold;
        for (OBJECT_LINK* l = PanelList.firstLink(); l; l = l->next())
            if (auto* preview = dynamic_cast<ROUGH_REPORT_PREVIEW_PANEL*>(l->target()))
                previews.push_back(preview);
    }
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_GT(previews[0]->report()->getRoughPartCount(), 0);
    PANEL::destroy(previews[0]);

    // The context menu's "Rough report..." prints at once; without a
    // definition the output says so.
    {
        CloseAllPopupMenus();
        MENU* menu = ShowPopupMenu(&FillProcessContextMenu, panel, 100, 40);
        ASSERT_NE(menu, nullptr);
        MENU_ITEM* item = menu->findItem("Rough report...");
        ASSERT_NE(item, nullptr);
        ASSERT_FALSE(item->itemFlags & MENU_ITEM_DISABLED);
        polytest::TerminalCapture terminal;
        item->click();
        EXPECT_NE(terminal.received.find("Rough report template name was not found.\n"), std::string::npos)
            << terminal.received;
        CloseAllPopupMenus();
    }

    gReportSeen = {};
    SetRoughReportAction(&SeeRoughReport);
    RunCommandLine("MPPressButton #stripReport", 0);
    SetRoughReportAction(old);
    ASSERT_EQ(gReportSeen.calls, 1);
    ASSERT_TRUE(gReportSeen.made);
    EXPECT_GE(gReportSeen.parts, 1);
    auto& values = gReportSeen.values;
    // The rough the panel's report set names.
    FIGURE_ENTRY* rough = nullptr;
    for (const char* name : {"model3Object", "modelObject", "simpleObject"})
        if (OBJECT* o = panel->getFieldObject(name); !rough && IsFigure(o))
            rough = static_cast<FIGURE_ENTRY*>(o);
    ASSERT_TRUE(rough && rough->placed);
    EXPECT_NEAR(values[1], RoundMass2(rough->placed->mass), 1e-12);
    EXPECT_EQ(values[10], 1);
    EXPECT_EQ(values[11], 0);
    EXPECT_EQ(values[12], 1);
    EXPECT_NEAR(values[3], diamondMass, 1e-12);
    EXPECT_NEAR(values[21], diamondMass, 1e-12);
    EXPECT_GT(values[37], 0) << "the Brilliant's diameter";
    EXPECT_NEAR(values[6], diamondMass / values[1] * 100, 1e-9);
    // The one piece is the whole rough, holding the diamond.
    EXPECT_NEAR(values[1085], values[1], 1e-12);
    EXPECT_NEAR(values[1405], values[1085], 1e-12);
}


// The definition the text report of the next press uses.
std::string gTextReportDefinition;

// Makes the report of the press and prints it through a formatted text
// printer of the definition.
void PrintTextRoughReport(PROPERTY_SET* properties)
{
    std::unique_ptr<ROUGH_REPORT> report(MakeRoughReport(properties));
    if (!report)
        return;
    report->setPrinter(CreateFormattedTextPrinter(nullptr));
    report->setTemplateName(gTextReportDefinition.c_str());
    PrintRoughReport(report.get());
}

// The report of the planned rough through a formatted text printer: the
// stone's file beside the definition holds the planned values.
TEST_F(PlanningRoad, AFormattedTextReportOfThePlanIsWrittenForTheStone)
{
    MarkingOutPanel* panel = project_.panels[0];
    ASSERT_TRUE(runPanel(panel));
    UnlinkObjects(&PanelList, panel);
    LinkObjects(&PanelList, panel);
    SOLUTION_TABLE* table = panel->solutionTable();
    ASSERT_TRUE(table && !table->rows.empty());
    table->rowClick(table->rows[0]->rowId, true, false);
    loop_test::TurnRunner runner;
    runner.run(4);

    const vt_test::TempFolder folder;
    gTextReportDefinition = folder.write("stone.ini", "[General]\nReportType=Text\n[FileNames]\n"
                                                      "AutomaticOutput=STONE_ID\nAutomaticOutputExtension=.txt\n"
                                                      "[TemplateBegin]\n"
                                                      "Stone [bookmark:STONE_ID]\n"
                                                      "Diamonds [bookmark:DIAMOND_QUANTITY;size:3;alignment:right]\n"
                                                      "Solutions [bookmark:SOLUTION_QUANTITY]\n"
                                                      "Rough [bookmark:ROUGH_WEIGHT2_TOTAL_CT] ct\n"
                                                      "[TemplateEnd]\n");
    const std::string oldId = GetStoneId() ? GetStoneId() : "";
    SetStoneId("A12");
    const ROUGH_REPORT_ACTION old = SetRoughReportAction(&PrintTextRoughReport);
    RunCommandLine("MPPressButton #stripReport", 0);
    SetRoughReportAction(old);
    SetStoneId(oldId.c_str());

    std::ifstream in(folder.file("A12.TXT"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("Stone A12\nDiamonds   1\nSolutions ", 0), 0u) << text;
    EXPECT_EQ(text.find("n/a"), std::string::npos) << text;
    EXPECT_NE(text.find("\nRough 0."), std::string::npos) << text;
}

}  // namespace planning_road_test
