// Burning from what ships: the simulated station (its driver file and its
// settings file with the chosen draw-line template) and the planning
// sample as loaded. "Run" plans the current panel's rough, "Draw lines"
// burns the template's lines of the plan on the simulated laser; a panel
// closed during the burn stops it with one line and is not touched. With
// "Preview lines" the preview's sets are the marking panel's line sets.

#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"
#include "PassingRunChecks.h"
#include "PlanningInstalls.h"
#include "PrintCapture.h"
#include "SanitizerSlowdown.h"
#include "ScopedProgramDir.h"
#include "TempFolder.h"
#include "lines/StationTestSupport.h"
#include "Device/DeviceLoaders.h"
#include "Device/DrawLineTemplate.h"
#include "Device/LineSystem.h"
#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Device/StationTables.h"
#include "Marking/lines/BurnLine.h"
#include "Marking/lines/BurnedLines.h"
#include "Marking/lines/LineListBurn.h"
#include "Marking/lines/LineSets.h"
#include "Marking/lines/MarkingLinesView.h"
#include "Marking/panel/BurnPreviewPanel.h"
#include "Marking/panel/LineOverlay.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/MarkingUndo.h"
#include "Marking/process/ProcessValues.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/solution/Marking.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/ZoomSettingsFile.h"
#include "Photo/ZoomSystem.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/TextAppraiser.h"
#include "appraise/VornPlacement.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "document/SystemRegistry.h"
#include "glue_vc/Print.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"
#include "mainlib/SystemServices.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <optional>
#include <functional>
#include <string>
#include <vector>

namespace shipped_burn_test {

constexpr int kSimGateCount = 0x7F000003;  // the simulated station's count of gate intervals

class ShippedBurn : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        marking_test::InstallPlanning();
        RegisterBurnedLinesTypes();
        prices_ = MakeBuiltInAppraiser();
        // The shipped station: its settings file, then its drivers.
        SetZoomSystem(nullptr);
        saved_ = std::move(GetStationTables());
        GetStationTables() = STATION_TABLES{};
        GetStationTables().zooms.push_back(std::make_unique<ZOOM_ENTRY>());
        CreateZoomSystem();
        RegisterZoomSettingsSections();
        options_ = static_cast<int32_t*>(RegistryValue("__Binary2"));
        ASSERT_NE(options_, nullptr);
        savedOptions_ = *options_;
        ASSERT_EQ(LoadSettingsFile((std::string(VT_BIN_DIR) + "/System/Station.sys").c_str()), 1);
        InitPhotoDevices();
        InstallStationDrivers();
        std::string file = fastDrivers();
        ASSERT_FALSE(file.empty());
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), file.data()};
        LoadDeviceCommand(3, argv);
        ASSERT_NE(GetEngineSystem(), nullptr);
        line_test::ResetSimStation();
        // The laser line system the engine's start batch loads.
        ASSERT_TRUE(LoadLineSystem((std::string(VT_BIN_DIR) + "/System/Line.ini").c_str()));
        previousPrint_ = GetPrintFunction();
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
        ASSERT_EQ(LoadProjectFileNow(VT_PLANNING_SAMPLE), 1);
        panel_ = dynamic_cast<MarkingOutPanel*>(GetMarkingPanel());
        ASSERT_NE(panel_, nullptr);
    }
    void TearDown() override
    {
        EXPECT_TRUE(marking_test::WaitForRunWorkers());
        EXPECT_TRUE(waitFor([] { return !BurnWorkersRunning(); }));
        SetPrintFunction(previousPrint_);
        checks_.reset();
        ClearProject();
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        SetLineDevice(nullptr);
        UnloadLineSystem();
        FreePhotoDevices();
        RegisterDeviceLoader("Photo", nullptr);
        DeregisterDiamondAppraiser(prices_);
        delete prices_;
        PanelTest::TearDown();
        SetZoomSystem(nullptr);
        GetStationTables() = std::move(saved_);
        // The one setting the station's file changes from the defaults.
        if (options_)
            *options_ = savedOptions_;
    }
    // The shipped driver file with the engine clock run faster, so that the
    // laser's warm-up and the moves take seconds (the only line changed).
    std::string fastDrivers()
    {
        std::ifstream in(std::string(VT_BIN_DIR) + "/System/Drivers.ini", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = text.find("\nTimeScale= 1\n");
        if (at == std::string::npos)
            return {};
        text.replace(at + 1, std::strlen("TimeScale= 1\n"), test_support::SimTimeScaleLine(100));
        return folder_.write("Drivers.ini", text);
    }
    // Serves the main thread's calls until done answers true (60 s).
    static bool waitFor(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < end) {
            RunMarshalledCall();
            SleepMs(1);
        }
        return done();
    }
    static int Gates()
    {
        int n = -1;
        EXPECT_TRUE(EngineGetValue(kSimGateCount, &n));
        return n;
    }
    // "Run" on the panel as loaded: its plan.
    void plan()
    {
        marking_test::PressProcessRun(panel_);
        ASSERT_TRUE(waitFor([this] { return !ProcessRunning(panel_); }));
        ASSERT_EQ(panel_->solutionCount(), 1);
    }
    // The lines of the panel's template for its plan that are burned (not
    // kept back by the reach and obstacle passes).
    // With chains: the burned lines that do not start where the burned
    // line before them in their set ends (a chain is burned in one gate
    // interval).
    int planLines(int* chains = nullptr)
    {
        LINE_SET_LIST sets;
        StringArray names;
        CollectTemplateLines(sets, names, panel_);
        int n = 0, starts = 0;
        for (int i = 0; i < sets.count(); ++i) {
            const BURN_LINE* previous = nullptr;
            for (int j = 0; j < sets.set(i)->lines.getCount(); ++j) {
                const auto* line = static_cast<const BURN_LINE*>(sets.set(i)->lines.get(j));
                if (line->flags & 1)
                    continue;
                ++n;
                starts += !previous || !(abs(line->start - previous->end) < 1e-6);
                previous = line;
            }
        }
        sets.freeAll();
        if (chains)
            *chains = starts;
        return n;
    }
    // The plan, then "Preview lines" of the panel's additional data and
    // "Draw lines": the preview opens on the plan's lines.
    void previewPlan()
    {
        plan();
        const int on = 1;
        ASSERT_EQ(panel_->processValues()->setValue(42, PROPERTY_INT, &on), 0);
        static_cast<WIDGET*>(panel_->findControl("drawLine"))->click();
    }
    // The open "Preview" panels.
    static std::vector<BURN_PREVIEW_PANEL*> previews()
    {
        std::vector<BURN_PREVIEW_PANEL*> out;
        for (OBJECT* p : panels())
            if (auto* preview = dynamic_cast<BURN_PREVIEW_PANEL*>(p))
                out.push_back(preview);
        return out;
    }
    // The printed lines that begin with the text.
    static int printed(const std::string& start)
    {
        int n = 0;
        std::istringstream in(vt_test::CapturedPrint());
        for (std::string line; std::getline(in, line);)
            n += line.rfind(start, 0) == 0;
        return n;
    }

    std::optional<marking_test::PassingRunChecks> checks_{std::in_place};
    DiamondAppraiser* prices_ = nullptr;
    STATION_TABLES saved_;
    int32_t* options_ = nullptr;
    int32_t savedOptions_ = 0;
    PRINT_FUNCTION previousPrint_ = nullptr;
    MarkingOutPanel* panel_ = nullptr;
    vt_test::TempFolder folder_;
};

TEST_F(ShippedBurn, AfterThePlanDrawLinesBurnsTheTemplatesLinesOfThePlan)
{
    plan();
    OBJECT* chosen = panel_->getFieldObject("drawLineTemplate");
    ASSERT_TRUE(IsDrawLineTemplate(chosen));
    EXPECT_STREQ(chosen->getName(), "Girdle lines");
    int chains = 0;
    const int lines = planLines(&chains);
    ASSERT_GT(lines, 0);
    const int before = Gates();
    static_cast<WIDGET*>(panel_->findControl("drawLine"))->click();
    ASSERT_TRUE(waitFor([] { return !BurnWorkersRunning(); }));
    EXPECT_EQ(printed("System could not find"), 0);
    EXPECT_EQ(printed("Line process complete "), 1);
    // Each chain of lines at least once: the form-line pass may burn a
    // merged set more than once.
    EXPECT_GE(Gates() - before, chains) << "a gate interval per chain of the plan's " << lines << " lines";
}

TEST_F(ShippedBurn, APanelClosedDuringTheBurnStopsItWithOneLine)
{
    plan();
    const int before = Gates();
    static_cast<WIDGET*>(panel_->findControl("drawLine"))->click();
    ASSERT_TRUE(waitFor([&] { return Gates() > before || !BurnWorkersRunning(); }));
    ASSERT_TRUE(BurnWorkersRunning()) << "the burn ended before the panel could be closed";
    PANEL::destroy(panel_);
    panel_ = nullptr;
    ASSERT_TRUE(waitFor([] { return !BurnWorkersRunning(); }));
    EXPECT_EQ(printed("Line process stopped after "), 1);
    EXPECT_EQ(printed("Line process complete "), 0);
}

TEST_F(ShippedBurn, ThePreviewedLinesOfThePlanAreTheMarkingPanelsLineSets)
{
    EXPECT_EQ(GetMarkingPanelLineSets(), nullptr) << "no preview open";
    previewPlan();
    ASSERT_EQ(previews().size(), 1u);
    BURN_PREVIEW_PANEL* preview = previews()[0];
    const PtrArray* sets = GetMarkingPanelLineSets();
    ASSERT_NE(sets, nullptr);
    ASSERT_EQ(sets->getCount(), preview->rowCount());
    ASSERT_GT(sets->getCount(), 0);
    int pieces = 0;
    for (int i = 0; i < sets->getCount(); ++i) {
        EXPECT_EQ(sets->get(i), preview->row(i)) << i;
        pieces += preview->row(i)->pieceCount();
    }
    EXPECT_GE(pieces, planLines()) << "the plan's lines, cut at its layer planes";

    // A double click on a line of the first set in the preview's scene and
    // "Block lines": the panel's line sets carry the blocked lines.
    PREVIEW_LINE_SET* first = preview->row(0);
    ASSERT_GT(first->pieceCount(), 0);
    SCENE_OBJECT* view = preview->overlay()->drawingOf(first);
    ASSERT_NE(view, nullptr);
    const BURN_LINE* line = first->piece(0);
    SCENE_PICK pick;
    pick.direction = DEVORU(0, 0, 1);
    pick.origin = (line->start + line->end) * 0.5 - pick.direction * 5;
    pick.tolerance = 0.01;
    CloseAllPopupMenus();
    EXPECT_EQ(view->handlePointer(SCENE_POINTER_DOUBLE_CLICK, nullptr, pick, 0), 1);
    ASSERT_EQ(GetPopupMenuCount(), 1);
    auto* block = static_cast<MENU_ITEM*>(GetPopupMenu(0)->findItem("Block lines"));
    ASSERT_NE(block, nullptr);
    block->click();
    CloseAllPopupMenus();
    const auto* blocked = static_cast<const PREVIEW_LINE_SET*>(GetMarkingPanelLineSets()->get(0));
    EXPECT_EQ(MarkingLinesState(*blocked, 0, blocked->pieceCount()), 2) << "every line of the set blocked";
    EXPECT_STRNE(preview->blockedLabel()->getText(), "Blocked lines 0.0mm");

    // "Cancel" closes the preview: the panel has no line sets again.
    static_cast<WIDGET*>(preview->findControl("cancel"))->click();
    EXPECT_TRUE(previews().empty());
    EXPECT_EQ(GetMarkingPanelLineSets(), nullptr);
}

TEST_F(ShippedBurn, APreviewOfAClosedMarkingPanelIsNoOnesLineSets)
{
    previewPlan();
    ASSERT_NE(GetMarkingPanelLineSets(), nullptr);
    int value = 0;
    CALLBACK_LIST* lines = MarkingLineObject(panel_);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->getValue(MARKING_LINE_SETS_VALUE, PROPERTY_INT, &value), 1) << "a pointer only";
    EXPECT_EQ(lines->getValue(MARKING_LINE_SETS_VALUE + 1, PROPERTY_POINTER, &value), 1);
    PANEL::destroy(panel_);
    panel_ = nullptr;
    EXPECT_EQ(GetMarkingPanelLineSets(), nullptr);
    EXPECT_EQ(previews().size(), 1u) << "the preview stays open";
}

}  // namespace shipped_burn_test
