// The photo blocks panel and the defect list panel: opened by the defect
// tool entry, their Run refusals and plans, Clear, the link information,
// the list's run on its worker thread and the chosen link's figure and
// point.

#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"
#include "PrintCapture.h"
#include "ScopedProgramDir.h"
#include "Device/sim/SimStationFixture.h"
#include "optimise/TerminalCapture.h"

#include "C/Thread/Thread.h"
#include "Device/PanelPositions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/process/DefectTool.h"
#include "Marking/programs/OldDefectPanel.h"
#include "Device/EngineDevice.h"
#include "Photo/ScenePanels.h"
#include "document/Contour.h"
#include "mainlib/FolderObjects.h"
#include "scan/defects/ContourModel.h"
#include "scan/defects/ImageAreas.h"
#include "ui/contours/ContourList.h"
#include "ui/defects/LocatePanel.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/ObjectEvents.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/CodePage866.h"
#include "mainlib/Console.h"
#include "mainlib/Desktop.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/GrayImage.h"
#include "mainlib/LinkList.h"
#include "mainlib/MainLoop.h"
#include "mainlib/ScreenBitmap.h"
#include "mainlib/Workspace.h"
#include "document/Project.h"
#include "scan/defects/DefectFinderObjects.h"
#include "ui/defects/DefectFinderPanels.h"
#include "ui/settings/SystemSettings.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/toolkit/ParameterControls.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/ValuesPanel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace defect_finder_panels_test {

using figure_panels::CubeFigure;
using figure_panels::PanelTest;

// Returns a copy, so that a caller can delete figures from it without walking links that change
// under it. The lock is held for the whole walk.
std::vector<OBJECT*> FiguresNow()
{
    std::vector<OBJECT*> out;
    LINK_LOCK lock;
    for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
        if (IsFigure(l->target()))
            out.push_back(l->target());
    return out;
}

// Opens the two finder panels and clears up what they leave behind. The panels' DF objects are
// noted in objects_ when they open, whereas figures made by a run are found by comparing the
// figure list with the one taken at the start.
class DefectFinderPanels : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        SetEngineMainThread();
        // Prints go to a captured text for the length of the test. The text outlives a test, so it
        // is emptied here, and the function in use before is kept for TearDown.
        saved_ = GetPrintFunction();
        SetPrintFunction(&vt_test::ThreadCapturePrint);
        vt_test::ThreadCapturedPrint().clear();
        // The list is taken before the model is made, so the model is not in it and TearDown has
        // to except it by its pointer.
        figuresBefore_ = FiguresNow();
        model_.reset(CubeFigure(1.0));
        SetNamedObject("Model2", model_.get());
    }
    void TearDown() override
    {
        SetNamedObject("Model2", nullptr);
        // The list runs' workers have ended before the queue they post to
        // goes.
        StopEngineThreads();
        PanelTest::TearDown();
        // What is still queued runs now, while the DF objects and the model exist and prints still
        // go to the capture.
        turns(20);
        SetPrintFunction(saved_);
        for (DF_OBJECT* o : objects_)
            delete o;
        // A figure that is neither the model nor in the list from the start was made by the test.
        // The model is left out because its unique_ptr deletes it.
        for (OBJECT* o : FiguresNow())
            if (o != model_.get() && std::find(figuresBefore_.begin(), figuresBefore_.end(), o) == figuresBefore_.end())
                delete o;
        // The group defects made on the model.
        std::vector<OBJECT*> points;
        // The defects are collected first and deleted after the walk, so that no deletion changes
        // the links being walked. This must come before the model goes, since the links are the
        // model's own.
        for (OBJECT_LINK* l = model_->firstLink(); l; l = l->next())
            if (IsGroupDefect(l->target()))
                points.push_back(l->target());
        for (OBJECT* o : points)
            delete o;
        model_.reset();
    }
    int turns(int n) { return runner_.run(n); }
    std::string printed() const { return vt_test::ThreadCapturedPrint(); }
    DF_BLOCKS_PANEL* openBoth()
    {
        // The tool hands back no panels, so the new ones are found as the difference between the
        // open panels before and after. The blocks panel is returned, or null if none opened, and
        // the list panel is left in list_.
        const auto before = panels();
        OpenDefectTool(0, nullptr);
        DF_BLOCKS_PANEL* blocks = nullptr;
        for (OBJECT* p : panels()) {
            if (std::find(before.begin(), before.end(), p) != before.end())
                continue;
            if (auto* b = dynamic_cast<DF_BLOCKS_PANEL*>(p))
                blocks = b;
            if (auto* l = dynamic_cast<DF_LIST_PANEL*>(p))
                list_ = l;
        }
        // The DF object is noted at once because a test may destroy its panel later, and the
        // object is still deleted in TearDown.
        if (blocks)
            objects_.push_back(blocks->dfObject);
        if (list_)
            objects_.push_back(list_->dfObject);
        return blocks;
    }
    // The helper returns void because a fatal ASSERT needs that. A failed one leaves this helper,
    // not the test that called it.
    static void click(NAMED_PANEL* panel, const char* name)
    {
        auto* control = dynamic_cast<BITMAP_CONTROL*>(panel->findControl(name));
        ASSERT_NE(control, nullptr) << name;
        control->click();
    }
    // Turns until the set's run has ended, at most the seconds.
    bool waitForMainRun(const DF_BLOCK_SET* set, int seconds = 10)
    {
        // This run does its work on the main loop, so the turns themselves carry it forward and no
        // sleep is needed. On a timeout the result is false, with the flag still set.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while ((set->flags & DF_BLOCK_SET::RUNNING) && std::chrono::steady_clock::now() < end)
            turns(1);
        return !(set->flags & DF_BLOCK_SET::RUNNING);
    }
    // Turns until the list panel's Run button is enabled again, at most
    // ten seconds.
    bool waitForRunEnd(DF_LIST_PANEL* panel)
    {
        // The list's run works on its own thread and enables the button again at its end, so the
        // button is the sign to wait for. The short sleep leaves the worker time between turns.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!panel->runButton->isEnabled() && std::chrono::steady_clock::now() < end) {
            turns(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return panel->runButton->isEnabled();
    }

    // Pixels of the colour on the screen inside the control's box, its
    // bevels left out.
    static int countInside(NAMED_PANEL* panel, const char* name, int colour)
    {
        // A missing control gives -1, which fails a check for more than 0 as well as one for
        // exactly 0.
        auto* c = dynamic_cast<BITMAP_CONTROL*>(panel->findControl(name));
        if (!c)
            return -1;
        const DesktopWindow* w = panel->getWindow();
        int n = 0;
        // Box edges are inclusive and two pixels are dropped on each side. For the Run button, 8
        // to 105 across, columns 10 to 103 are counted, 94 in all. The box is relative to the
        // window, so the window's corner is added.
        for (int y = c->box.top + 2; y <= c->box.bottom - 2; ++y)
            for (int x = c->box.left + 2; x <= c->box.right - 2; ++x)
                n += Pixel(w->left + x, w->top + y) == colour;
        return n;
    }

    // The screen's pixels inside the box (window coordinates) of the panel.
    static std::vector<int> ScreenPixels(const NAMED_PANEL* panel, const Gr_box& box)
    {
        const DesktopWindow* w = panel->getWindow();
        std::vector<int> out;
        // The pixels come row by row with both edges included. A list to compare with must be
        // built in the same order.
        for (int y = box.top; y <= box.bottom; ++y)
            for (int x = box.left; x <= box.right; ++x)
                out.push_back(Pixel(w->left + x, w->top + y));
        return out;
    }

    loop_test::TurnRunner runner_;
    std::unique_ptr<POLYHEDRON_ENTRY> model_;
    std::vector<DF_OBJECT*> objects_;
    // A test that destroys the list panel sets this to null, so that the pointer does not outlive
    // the panel.
    DF_LIST_PANEL* list_ = nullptr;
    PRINT_FUNCTION saved_ = nullptr;
    std::vector<OBJECT*> figuresBefore_;
};

// A link whose body's point is at p, with a cube of half side h as its
// polyhedron.
DF_DEFECT* LinkAt(const DEVORU& p, const char* name)
{
    auto* link = new DF_DEFECT;
    link->setName(name);
    link->result = new DF_BODY;
    // The link's hold on its body is a counted reference, and it is taken by hand here as for the
    // entries of the lists below.
    link->result->addRef();
    link->result->set(vt_test::MakeCube(0.1), p, BASIS(), true);
    return link;
}

DF_BLOCK_SET* SetOfLinks(std::initializer_list<DF_DEFECT*> links)
{
    // The links, and the block too, get a reference before they are added. The set itself is
    // returned without one, so a test that uses it beyond the panel's hold calls addRef() and
    // later release().
    auto* set = new DF_BLOCK_SET;
    auto* block = new DF_PHOTO_BLOCK;
    for (DF_DEFECT* link : links) {
        link->addRef();
        block->links.add(link);
    }
    block->addRef();
    set->blocks.add(block);
    return set;
}

// The simulated station (engine and camera: the sim pyramid with one
// inclusion) loaded from a Drivers.ini written into the folder, with the
// camera basis and refractive index of its optics; at the end unloaded and
// both put back.
class SimStationLoaded {
public:
    explicit SimStationLoaded(const std::filesystem::path& folder)
        : camera_(CameraBasis()), index_(GetRefractiveIndex())
    {
        std::filesystem::create_directories(folder);
        const std::string drivers = (folder / "Drivers.ini").string();
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the load reads it. Binary mode keeps the line ends as written.
        std::ofstream(drivers, std::ios::binary)
            << "Device= Engine Sim\nBeginData\nModule= SimStation.dll\nTimeScale= 100\n\nEndData\nEndDevice\n"
               "Device= Photo Sim\nBeginData\nVersion= Module\nModule= SimStation.dll\n"
               "Pyramid= 8 6\nZoom= 16\nInclusion= 0.5 0.3 2 0.35\nIndex= 1.5\n\nEndData\nEndDevice\n";
        sim_station::PrepareStationDrivers();
        {
            // The program folder is switched to the build's binaries for the load alone, as the
            // drivers name their module without a path. The inner block ends the switch.
            vt_test::ScopedProgramDir bin(VT_BIN_DIR);
            // The command takes its words as a main function would, with its own name first. The
            // casts are there because argv holds non-const pointers.
            char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"),
                            const_cast<char*>(drivers.c_str())};
            LoadDeviceCommand(3, argv);
        }
        // The 16 here and the 1.5 below repeat "Zoom= 16" and "Index= 1.5" from the drivers text
        // above. A change to one needs the same change to the other.
        CameraBasis() = sim_station::SimCameraBasis(0.390625, 16);
        SetRefractiveIndex(1.5);
    }
    ~SimStationLoaded()
    {
        // The station is unloaded first; then the two global values go back to what the
        // constructor found.
        sim_station::UnloadStation();
        CameraBasis() = camera_;
        SetRefractiveIndex(index_);
    }
    // A copy would unload the station and restore the values a second time, so copying is ruled
    // out.
    SimStationLoaded(const SimStationLoaded&) = delete;
    SimStationLoaded& operator=(const SimStationLoaded&) = delete;

private:
    BASIS camera_;
    double index_;
};

// The finder parameters edited as a user does in "..." to keep only the
// sim's inclusion: its grey band, no segmentation, square max, side cos
// -1, every link, reliability 0.5 and the sim's eps values.
void KeepTheSimInclusion(PROPERTY_SET* parameters)
{
    // The values are passed by address together with their type, so whole numbers and reals need a
    // loop each. A result of 0 means that the parameter took the value, and the id in the message
    // tells which one did not.
    for (const auto& [id, value] : {std::pair<int, int>{11, 25}, {12, -1}, {13, -1}, {22, 100000}, {26, 0}, {34, 0}})
        ASSERT_EQ(parameters->setValue(id, PROPERTY_INT, &value), 0) << id;
    for (const auto& [id, value] : {std::pair<int, double>{14, 1.0},
                                    {15, 1.0},
                                    {19, 1.0},
                                    {20, 1.0},
                                    {29, 0.0},
                                    {23, -1.0},
                                    {35, 0.5},
                                    {31, 0.1}})
        ASSERT_EQ(parameters->setValue(id, PROPERTY_DOUBLE, &value), 0) << id;
}

// The photos of the set with the flag bit, and its links.
std::pair<int, int> PhotosWithAndLinks(const DF_BLOCK_SET* set, uint32_t bit)
{
    int photos = 0;
    int links = 0;
    for (int b = 0; b < set->blocks.getCount(); ++b) {
        auto* block = static_cast<DF_PHOTO_BLOCK*>(set->blocks.get(b));
        links += block->links.getCount();
        // The comparison makes each photo count as 1 whatever the position of the bit, as the
        // masked value itself could be 4 or 8.
        for (int i = 0; i < block->photos.getCount(); ++i)
            photos += (static_cast<DF_PHOTO*>(block->photos.get(i))->flags & bit) != 0;
    }
    return {photos, links};
}

// Axis 1 moved to the position, waiting for the move's end.
bool MoveAxisOne(double position)
{
    const ENGINE_ITEM to{1, position};
    // The variable starts one unit off the target, so that a read which fills in nothing cannot
    // pass for an arrival.
    double at = position + 1;
    return EngineMove(&to, 1, true, nullptr, nullptr, nullptr) && EngineGetPositions(&at, 1) &&
        std::fabs(at - position) < 1e-6;
}

TEST_F(DefectFinderPanels, TheDefectToolOpensBothPanelsAtTheStoredPlace)
{
    DF_BLOCKS_PANEL* blocks = openBoth();
    ASSERT_NE(blocks, nullptr);
    ASSERT_NE(list_, nullptr);
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    // Both panels open at the same place, so one covers the other on the screen. Tests that look
    // at pixels have to allow for that.
    for (NAMED_PANEL* panel : {static_cast<NAMED_PANEL*>(blocks), static_cast<NAMED_PANEL*>(list_)}) {
        const Gr_box b = panel->getWindow()->bounds();
        EXPECT_EQ(b.left, x - 128);
        EXPECT_EQ(b.top, y - 8);
        EXPECT_EQ(b.right - b.left + 1, 256);
        EXPECT_EQ(b.bottom - b.top + 1, 256);
        EXPECT_STREQ(panel->getTitle(), "Defect");
    }
    ASSERT_NE(blocks->dfObject, nullptr);
    EXPECT_STREQ(blocks->dfObject->getName(), "DFObject");
    EXPECT_STREQ(list_->dfObject->getName(), "DFObject");
    // Tabs are counted from 1: index 1 is the first one.
    EXPECT_EQ(blocks->getTabBar()->currentIndex(), 1);
    ASSERT_NE(blocks->blockSet, nullptr);
    EXPECT_STREQ(blocks->blockSet->getName(), "Blocks");
    EXPECT_FALSE(list_->copyDefect->isEnabled());
    for (const char* name : {"runDefectProcess", "testUI", "clearResults", "crossIntersect", "readPhoto", "writePhoto",
                             "selectAllBlock", "s_photoInPlock", "linkInformation", "f_linkList"})
        EXPECT_NE(blocks->findControl(name), nullptr) << name;
    for (const char* name : {"runButton", "openUI", "copyDefect", "f_defectList", "s_photoAngle"})
        EXPECT_NE(list_->findControl(name), nullptr) << name;
    // These defaults hold for a run whose plan is left as it opens: 20 photos to a block, one
    // degree apart.
    EXPECT_EQ(list_->planControls.photoInBlock->getValue(), 20);
    EXPECT_DOUBLE_EQ(list_->planControls.photoAngle->getValue(), 1.0);
}

TEST_F(DefectFinderPanels, RunWithoutASetOrModelAndClearWithoutASetOnlyPrint)
{
    DF_BLOCKS_PANEL* blocks = openBoth();
    // An empty choice is put into the combo, and setChanged() then makes the panel take it over,
    // which leaves blockSet null. Other tests use the same pair of calls to hand the panel a set.
    blocks->setObject->select(nullptr, false, false);
    blocks->setChanged();
    ASSERT_EQ(blocks->blockSet, nullptr);
    click(blocks, "runDefectProcess");
    turns(2);
    EXPECT_EQ(printed(), "Not found photo block set. See block list.\n");
    vt_test::ThreadCapturedPrint().clear();
    click(blocks, "clearResults");
    turns(2);
    EXPECT_EQ(printed(), "Not found photo block set. See block list.\n");

    // The list's run looks the model up by name when it starts, so taking the name away is enough
    // to make it refuse. The button must stay enabled then, as no run will come to enable it.
    SetNamedObject("Model2", nullptr);
    vt_test::ThreadCapturedPrint().clear();
    click(list_, "runButton");
    turns(2);
    EXPECT_EQ(printed(), "Not found main model. See Model 2 at Marking panel.\n");
    EXPECT_TRUE(list_->runButton->isEnabled());
    EXPECT_EQ(list_->results, nullptr);
}

TEST_F(DefectFinderPanels, ThePlanPlacesThePhotosOfEachBlockAroundItsQuarterTurn)
{
    DF_BLOCKS_PANEL* blocks = openBoth();
    DF_PLAN_CONTROLS& c = blocks->planControls;
    c.blockInProcess->setValue(3);
    c.photoInBlock->setValue(4);
    c.photoAngle->setValue(1.5);
    const double b0 = 10;
    DF_BLOCK_SET* set = c.plan(b0);
    ASSERT_EQ(set->blocks.getCount(), 3);
    // Block k starts at 90 * k - 3. The 3 is two steps of 1.5, so the third of the four photos
    // stands on the quarter turn itself: with b0 10, block 2 runs from 97 to 101.5 and passes 100.
    const double start[] = {-3, 87, 177};
    for (int k = 0; k < 3; ++k) {
        auto* block = static_cast<DF_PHOTO_BLOCK*>(set->blocks.get(k));
        EXPECT_EQ(std::string(block->getName()), "Block: " + std::to_string(k + 1));
        ASSERT_EQ(block->photos.getCount(), 4);
        for (int i = 0; i < 4; ++i) {
            auto* photo = static_cast<DF_PHOTO*>(block->photos.get(i));
            char name[32];
            // The file name carries block and photo counted from 1, the photo with three digits:
            // the third photo of block 2 is "Ph2_003.BMP".
            std::snprintf(name, sizeof name, "Ph%i_%03i.BMP", k + 1, i + 1);
            EXPECT_STREQ(photo->getName(), name);
            EXPECT_STREQ(photo->fileName, name);
            EXPECT_EQ(photo->flags, DF_PHOTO::FROM_STATION);
            ASSERT_EQ(photo->positionCount, 1);
            EXPECT_EQ(photo->positions[0].motor, 1);
            EXPECT_DOUBLE_EQ(photo->positions[0].position, b0 + start[k] + 1.5 * i);
        }
    }
    // The planned set belongs to the caller here, so the test gives it back before it asks for the
    // next one.
    set->release();
    // The write switch adds one flag to the planned photos. The source stays the station.
    c.writePhoto->setState(1);
    set = c.plan(0);
    EXPECT_EQ(static_cast<DF_PHOTO*>(static_cast<DF_PHOTO_BLOCK*>(set->blocks.get(0))->photos.get(0))->flags,
              DF_PHOTO::FROM_STATION | DF_PHOTO::WRITE_FILE);
    set->release();
}

// Runs that take station photos need the simulated station; these read
// photo files (none there), so that the finder ends at once.
TEST_F(DefectFinderPanels, ReadPhotoRunsTheShownSetAndRefusesItWhileItRuns)
{
    DF_BLOCKS_PANEL* blocks = openBoth();
    auto* set = new DF_BLOCK_SET;
    set->setName("Typed");
    auto* block = new DF_PHOTO_BLOCK;
    auto* photo = new DF_PHOTO;
    photo->flags = DF_PHOTO::FROM_FILE;
    photo->setFileName("Absent_001.BMP");
    photo->addRef();
    block->photos.add(photo);
    block->addRef();
    set->blocks.add(block);
    blocks->setObject->select(set, false, false);
    blocks->setChanged();
    ASSERT_EQ(blocks->blockSet, set);
    // With this switch on, Run works on the set shown instead of planning a new one, so blockSet
    // must still be the typed set after the click.
    blocks->planControls.readPhoto->setState(1);
    click(blocks, "runDefectProcess");
    // One turn starts the run but does not end it, which leaves the set in its running state for
    // the second click.
    turns(1);
    EXPECT_EQ(blocks->blockSet, set);
    EXPECT_TRUE(set->flags & DF_BLOCK_SET::RUNNING);
    EXPECT_EQ(blocks->setList->itemCount(), 1);

    // The text is emptied so that the refusal must come from the second click.
    vt_test::ThreadCapturedPrint().clear();
    click(blocks, "runDefectProcess");
    turns(1);
    EXPECT_NE(printed().find("still in a run"), std::string::npos) << printed();

    // The finder ends on the main loop; then the set can run again.
    ASSERT_TRUE(waitForMainRun(set));
    click(blocks, "runDefectProcess");
    turns(1);
    EXPECT_TRUE(set->flags & DF_BLOCK_SET::RUNNING);
    ASSERT_TRUE(waitForMainRun(set));
}

// Without a station a planned run takes no photo: it ends at once with a
// line saying why, however often it runs.
TEST_F(DefectFinderPanels, APlannedRunWithoutAStationEndsPromptlyWithAMessageEachTime)
{
    DF_BLOCKS_PANEL* blocks = openBoth();
    blocks->planControls.blockInProcess->setValue(2);
    blocks->planControls.photoInBlock->setValue(2);
    for (int run = 0; run < 2; ++run) {
        // The capture is made anew in each pass, so the message of the first run cannot stand in
        // for that of the second.
        polytest::TerminalCapture capture;
        click(blocks, "runDefectProcess");
        turns(1);
        ASSERT_NE(blocks->blockSet, nullptr);
        ASSERT_TRUE(waitForMainRun(blocks->blockSet)) << "run " << run;
        // With two blocks of two photos, "Ph2_002.BMP" is the last one planned, so its line shows
        // that the run came to the end of the plan.
        EXPECT_NE(capture.received.find("No station: photo <Ph2_002.BMP> not taken.\n"), std::string::npos)
            << capture.received;
    }
    list_->planControls.blockInProcess->setValue(2);
    list_->planControls.photoInBlock->setValue(2);
    for (int run = 0; run < 2; ++run) {
        click(list_, "runButton");
        turns(1);
        // An empty run must also reach its completion: the button comes back and results are set,
        // though no photo was taken.
        ASSERT_TRUE(waitForRunEnd(list_)) << "list run " << run;
        ASSERT_NE(list_->results, nullptr);
        EXPECT_STREQ(list_->results->getName(), "Blocks");
    }
}

// The road as a user takes it with the simulated station: the defect tool
// opens both panels, the list panel's Run shoots the planned blocks, the
// list shows the run's links and axis 1 goes back to where it started.
TEST_F(DefectFinderPanels, OnTheSimulatedStationTheListRunShootsListsItsLinksAndTurnsAxisOneBack)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "defect_finder_station";
    SimStationLoaded station(folder);
    ASSERT_NE(GetEngineSystem(), nullptr);
    ASSERT_NE(GetPhotoDevice(), nullptr);
    double start = 0;
    // The starting position is kept because the run turns axis 1 and has to bring it back here.
    ASSERT_TRUE(EngineGetPositions(&start, 1));

    // The stone the station shows, and the panel's parameters edited to
    // keep only its inclusion: the run works on these values.
    std::unique_ptr<POLYHEDRON_ENTRY> stone(new POLYHEDRON_ENTRY(sim_station::SimPyramid()));
    // The cube named in SetUp gives way to the station's own pyramid, so that the finder compares
    // the photos with the stone they show. This must precede the run, which looks the name up.
    SetNamedObject("Model2", stone.get());
    openBoth();
    ASSERT_NE(list_, nullptr);
    KeepTheSimInclusion(list_->parameters);
    list_->planControls.blockInProcess->setValue(2);
    list_->planControls.photoInBlock->setValue(3);
    list_->planControls.photoAngle->setValue(10);
    click(list_, "runButton");
    turns(1);
    // The button is disabled for as long as the run lasts, and the loop below takes its return as
    // the end.
    EXPECT_FALSE(list_->runButton->isEnabled());
    // This run shoots photos and gets its own limit of 60 seconds, as waitForRunEnd() gives up
    // after ten.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!list_->runButton->isEnabled() && std::chrono::steady_clock::now() < end) {
        turns(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(list_->runButton->isEnabled());
    ASSERT_NE(list_->results, nullptr);
    EXPECT_STREQ(list_->results->getName(), "Blocks");
    const auto [photosDone, links] = PhotosWithAndLinks(list_->results, DF_PHOTO::PROCESSED);
    // Two blocks of three photos make six, each of which must have been processed.
    EXPECT_EQ(photosDone, 6);
    EXPECT_GT(links, 0);
    EXPECT_EQ(list_->list->itemCount(), links);

    // The move back was posted at the end; it arrives on the loop.
    double at = start + 1;
    const auto back = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The wait ends when a read succeeds and lies within 1e-6 of the start. A failed read counts
    // as not there yet.
    while (std::chrono::steady_clock::now() < back && !(EngineGetPositions(&at, 1) && std::fabs(at - start) < 1e-6)) {
        turns(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NEAR(at, start, 1e-6);
    std::filesystem::remove_all(folder);
}

// The blocks panel on the simulated station: Run plans the blocks around
// axis 1, shoots and writes them; Run again plans and shoots a new set;
// the written files typed in by addPhotoBlock run with "Read photo" and no
// photo taken; then a planned Run follows. Each set the panel drops goes
// once (the sanitizer builds catch a second release).
TEST_F(DefectFinderPanels, OnTheSimulatedStationTheBlocksRunShootsAroundAxisOneAgainAndAfterReadPhoto)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "defect_blocks_station";
    std::filesystem::remove_all(folder);
    // Gone at the end, after the station and the working folder.
    struct Remove {
        std::filesystem::path folder;
        ~Remove() { std::filesystem::remove_all(folder); }
    } remove{folder};
    SimStationLoaded station(folder);
    ASSERT_NE(GetEngineSystem(), nullptr);
    ASSERT_NE(GetPhotoDevice(), nullptr);
    const double b0 = 10;
    ASSERT_TRUE(MoveAxisOne(b0));
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    // Photos are written and read by bare names, so the current folder must be the test's. Locals
    // are destroyed in reverse order: the old folder comes back first, then the station is
    // unloaded, and the test's folder is removed last.
    struct Back {
        std::filesystem::path to;
        ~Back() { std::filesystem::current_path(to); }
    } back{working};
    std::unique_ptr<POLYHEDRON_ENTRY> stone(new POLYHEDRON_ENTRY(sim_station::SimPyramid()));
    SetNamedObject("Model2", stone.get());

    DF_BLOCKS_PANEL* blocks = openBoth();
    ASSERT_NE(blocks, nullptr);
    KeepTheSimInclusion(blocks->parameters);
    DF_PLAN_CONTROLS& c = blocks->planControls;
    c.blockInProcess->setValue(3);
    c.photoInBlock->setValue(4);
    c.photoAngle->setValue(1.5);
    c.writePhoto->setState(1);
    click(blocks, "runDefectProcess");
    // One turn is enough for the plan to exist and be shown, so its positions can be checked while
    // the run goes on.
    turns(1);
    DF_BLOCK_SET* shot = blocks->blockSet;
    ASSERT_NE(shot, nullptr);
    EXPECT_STREQ(shot->getName(), "Blocks");
    EXPECT_EQ(blocks->setObject->getObject(), shot);
    ASSERT_EQ(shot->blocks.getCount(), 3);
    // The first and last block stand for the plan. The names use k from 1 and the list index k -
    // 1.
    for (int k : {1, 3}) {
        auto* block = static_cast<DF_PHOTO_BLOCK*>(shot->blocks.get(k - 1));
        EXPECT_EQ(std::string(block->getName()), "Block: " + std::to_string(k));
        ASSERT_EQ(block->photos.getCount(), 4);
        for (int i = 0; i < 4; ++i) {
            auto* photo = static_cast<DF_PHOTO*>(block->photos.get(i));
            char name[32];
            std::snprintf(name, sizeof name, "Ph%i_%03i.BMP", k, i + 1);
            EXPECT_STREQ(photo->fileName, name);
            // The run is already under way and may have marked a photo as processed, so that bit
            // is masked out before the comparison.
            EXPECT_EQ(photo->flags & ~DF_PHOTO::PROCESSED, DF_PHOTO::FROM_STATION | DF_PHOTO::WRITE_FILE);
            // The first photo of block 3 is due at 10 + 180 - 3 = 187 and its last at 191.5.
            EXPECT_DOUBLE_EQ(photo->positions[0].position, b0 + 90 * (k - 1) - 3 + 1.5 * i) << name;
        }
    }
    ASSERT_TRUE(waitForMainRun(shot, 60));
    EXPECT_EQ(PhotosWithAndLinks(shot, DF_PHOTO::PROCESSED).first, 12);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(std::filesystem::exists(folder / ("Ph3_00" + std::to_string(i) + ".BMP"))) << i;

    // Run again: a new set, planned where axis 1 stands now.
    double at = 0;
    // The position is read back because the next plan starts from where the axis stands, whatever
    // the first run left. The first photo must then lie 3 before it.
    ASSERT_TRUE(EngineGetPositions(&at, 1));
    // Writing is switched off because this run plans block 1 again, with the same "Ph1_" names,
    // and would replace the files that are read further down.
    c.writePhoto->setState(0);
    c.blockInProcess->setValue(1);
    click(blocks, "runDefectProcess");
    turns(1);
    DF_BLOCK_SET* again = blocks->blockSet;
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->blocks.getCount(), 1);
    auto* first = static_cast<DF_PHOTO*>(static_cast<DF_PHOTO_BLOCK*>(again->blocks.get(0))->photos.get(0));
    EXPECT_EQ(first->flags, static_cast<uint32_t>(DF_PHOTO::FROM_STATION));
    EXPECT_DOUBLE_EQ(first->positions[0].position, at - 3);
    ASSERT_TRUE(waitForMainRun(again, 60));
    EXPECT_EQ(PhotosWithAndLinks(again, DF_PHOTO::PROCESSED).first, 4);

    // The first block's files typed in; the defect tool's new blocks panel
    // shows them in its "Blocks" set, and "Read photo" runs them without
    // moving the motors.
    PtrArray& global = GlobalPhotoBlocks();
    // The new block is appended, so the old count is its index in the global list.
    const int before = global.getCount();
    RunCommandLine("addPhotoBlock Typed Ph1_001.BMP Ph1_002.BMP Ph1_003.BMP Ph1_004.BMP", 0);
    ASSERT_EQ(global.getCount(), before + 1);
    auto* typed = static_cast<DF_PHOTO_BLOCK*>(global.get(before));
    DF_BLOCKS_PANEL* reading = openBoth();
    // The panel's set holds the block now: the global list lets it go, so
    // that other tests see none of this one's.
    global.removeAt(before);
    typed->release();
    // Axis 1 is put at 40 so that a move made during the reading run would show. The position is
    // checked again after it.
    ASSERT_TRUE(MoveAxisOne(b0 + 30));
    ASSERT_NE(reading, nullptr);
    ASSERT_NE(reading->blockSet, nullptr);
    ASSERT_GT(reading->blockSet->blocks.getCount(), 0);
    // The panel's set may hold other global blocks before this one, so the typed block is looked
    // for at the end.
    ASSERT_EQ(reading->blockSet->blocks.get(reading->blockSet->blocks.getCount() - 1), typed);
    // A new panel has parameters of its own, so the inclusion's values are set again.
    KeepTheSimInclusion(reading->parameters);
    reading->planControls.readPhoto->setState(1);
    DF_BLOCK_SET* read = reading->blockSet;
    click(reading, "runDefectProcess");
    turns(1);
    EXPECT_EQ(reading->blockSet, read);
    ASSERT_TRUE(waitForMainRun(read, 60));
    // The count covers the typed block alone, because the set may hold others.
    int processed = 0;
    for (int i = 0; i < typed->photos.getCount(); ++i)
        processed += (static_cast<DF_PHOTO*>(typed->photos.get(i))->flags & DF_PHOTO::PROCESSED) != 0;
    EXPECT_EQ(processed, 4);
    EXPECT_GT(typed->links.getCount(), 0);
    ASSERT_TRUE(EngineGetPositions(&at, 1));
    EXPECT_NEAR(at, b0 + 30, 1e-6);

    // A planned Run after the read one: a new set in its place.
    reading->planControls.readPhoto->setState(0);
    reading->planControls.blockInProcess->setValue(1);
    reading->planControls.photoInBlock->setValue(2);
    click(reading, "runDefectProcess");
    turns(1);
    ASSERT_NE(reading->blockSet, nullptr);
    EXPECT_EQ(reading->blockSet->blocks.getCount(), 1);
    ASSERT_TRUE(waitForMainRun(reading->blockSet, 60));
    EXPECT_EQ(PhotosWithAndLinks(reading->blockSet, DF_PHOTO::PROCESSED).first, 2);

    // Run twice in a row: the second plans a set of its own while the
    // first still runs on the one it holds; both end.
    polytest::TerminalCapture capture;
    click(reading, "runDefectProcess");
    turns(1);
    // This pointer is kept for comparison only: the panel lets go of the set on the second click,
    // and the test holds no reference to it.
    DF_BLOCK_SET* firstOfTwo = reading->blockSet;
    click(reading, "runDefectProcess");
    turns(1);
    ASSERT_NE(reading->blockSet, firstOfTwo);
    // Counts the closing lines in the captured output, moving on by one character after each hit.
    // The ends are counted in the text since the first set may no longer exist to be asked for its
    // flag.
    const auto ended = [&] {
        size_t n = 0;
        for (size_t at = capture.received.find("Defect finder elapsed time"); at != std::string::npos;
             at = capture.received.find("Defect finder elapsed time", at + 1))
            ++n;
        return n;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ended() < 2 && std::chrono::steady_clock::now() < end)
        turns(1);
    EXPECT_EQ(ended(), 2u) << capture.received;
    // With both runs over, the set still shown must have lost its running mark.
    EXPECT_FALSE(reading->blockSet->flags & DF_BLOCK_SET::RUNNING);
}

TEST_F(DefectFinderPanels, ClearDropsLinksAndAreasAndTwiceIsAsOnce)
{
    DF_BLOCKS_PANEL* blocks = openBoth();
    DF_BLOCK_SET* set = SetOfLinks({LinkAt(DEVORU(0, 0, 0), "a")});
    auto* block = static_cast<DF_PHOTO_BLOCK*>(set->blocks.get(0));
    // The value 7 has bits 0, 1 and 2 set. After Clear the block must read 2, so bit 1 survives
    // and the other two go.
    block->flags = 7;
    auto* photo = new DF_PHOTO;
    photo->flags = DF_PHOTO::PROCESSED | DF_PHOTO::FROM_FILE;
    auto* area = new DF_AREA;
    area->addRef();
    photo->areas.add(area);
    photo->addRef();
    block->photos.add(photo);
    // An area in the block's own defects list is no result of a photo or a link, and Clear must
    // leave it where it is.
    auto* kept = new DF_AREA;
    kept->addRef();
    block->defects.add(kept);
    blocks->setObject->select(set, false, false);
    blocks->setChanged();
    // The second pass finds the lists empty and must give the same state as the first.
    for (int pass = 0; pass < 2; ++pass) {
        click(blocks, "clearResults");
        turns(1);
        EXPECT_EQ(block->links.getCount(), 0);
        EXPECT_EQ(photo->areas.getCount(), 0);
        // The mark of having been processed goes, so the photo can be run again, while its source
        // flag stays.
        EXPECT_EQ(photo->flags, static_cast<uint32_t>(DF_PHOTO::FROM_FILE));
        EXPECT_EQ(block->flags, 2u);
        EXPECT_EQ(block->defects.getCount(), 1);
        EXPECT_EQ(block->photos.getCount(), 1);
    }
}

TEST_F(DefectFinderPanels, LinkInformationGivesAngleZeroAtUnitCosineAndClearsThePairWithoutThePhoto)
{
    DF_BLOCKS_PANEL* blocks = openBoth();
    auto* photo = new DF_PHOTO;
    photo->addRef();
    auto* other = new DF_PHOTO;
    other->addRef();
    auto* area = new DF_AREA;
    area->addRef();
    area->centreX = 12.5;
    area->centreY = 7.25;
    area->pixelCount = 30;
    area->direction = DEVORU(0, 0, 1);
    // The normal is 1.5 long on purpose. Its product with the direction is 1.5, above what an arc
    // cosine accepts, yet the angle in id 4 must come out as 0.
    area->facetNormal = DEVORU(0, 0, 1.5);
    auto* link = new DF_DEFECT;
    link->addRef();
    // The area gets a second reference for the link's list. The test keeps its own until the end,
    // and the photos are treated in the same way.
    area->addRef();
    link->areas.add(area);
    photo->addRef();
    link->photos.add(photo);
    // The photo is chosen before the link. The link's areas and photos run in parallel, and the
    // area shown is the one that stands beside the current photo.
    blocks->photoChosen(photo);
    blocks->linkChosen(link);
    const auto value = [&](int id) {
        // The variable starts at -1, so a value that is not delivered cannot pass for 0.
        double v = -1;
        blocks->linkInfo->getValue(id, PROPERTY_DOUBLE, &v);
        return v;
    };
    EXPECT_EQ(blocks->dfObject->currentArea, area);
    EXPECT_DOUBLE_EQ(value(1), 12.5);
    EXPECT_DOUBLE_EQ(value(3), 30);
    EXPECT_DOUBLE_EQ(value(5), 1.5);
    EXPECT_DOUBLE_EQ(value(4), 0);
    // Direction and normal now stand at a right angle, product 0, which gives 90 degrees. The
    // tolerance allows for the rounding of the conversion.
    area->facetNormal = DEVORU(0, 1, 0);
    blocks->updateLinkInfo();
    EXPECT_NEAR(value(4), 90, 1e-9);

    // A link without the current photo: the area stays, the pair clears.
    const double one = 1;
    // The three values are set to 1 beforehand, so that their return to 0 must come from the new
    // choice.
    for (int id : {6, 7, 8})
        blocks->linkInfo->setValue(id, PROPERTY_DOUBLE, &one);
    auto* elsewhere = new DF_DEFECT;
    elsewhere->addRef();
    auto* far = new DF_AREA;
    far->addRef();
    elsewhere->areas.add(far);
    other->addRef();
    elsewhere->photos.add(other);
    blocks->linkChosen(elsewhere);
    EXPECT_EQ(blocks->dfObject->currentArea, area);
    for (int id : {6, 7, 8})
        EXPECT_DOUBLE_EQ(value(id), 0) << id;
    // These calls give back the references that the test took for itself.
    link->release();
    elsewhere->release();
    photo->release();
    other->release();
    area->release();
}

TEST_F(DefectFinderPanels, ListRunReadsBlocksOnItsWorkerAndEnablesRunAtTheEnd)
{
    openBoth();
    // In reading mode the list panel builds a set under the name "Read Blocks", where a planned
    // run gives "Blocks".
    list_->planControls.readPhoto->setState(1);
    list_->planControls.photoInBlock->setValue(2);
    click(list_, "runButton");
    turns(1);
    EXPECT_FALSE(list_->runButton->isEnabled());
    ASSERT_TRUE(waitForRunEnd(list_));
    ASSERT_NE(list_->results, nullptr);
    EXPECT_STREQ(list_->results->getName(), "Read Blocks");
    // The button comes back after the set has left its running state, so both can be checked
    // together here.
    EXPECT_FALSE(list_->results->flags & DF_BLOCK_SET::RUNNING);
    ASSERT_EQ(list_->results->blocks.getCount(), 1);
    EXPECT_STREQ(static_cast<DF_PHOTO_BLOCK*>(list_->results->blocks.get(0))->getName(), "Block: 1");
    // The run has kept the model it worked on in the panel, and the figures of chosen links are
    // measured against it.
    EXPECT_EQ(list_->model.get(), model_.get());

    // A second run replaces the results.
    DF_BLOCK_SET* first = list_->results;
    click(list_, "runButton");
    turns(1);
    ASSERT_TRUE(waitForRunEnd(list_));
    EXPECT_NE(list_->results, first);
}

TEST_F(DefectFinderPanels, ClosingTheListPanelMidRunLetsTheRunEndUntouched)
{
    openBoth();
    list_->planControls.readPhoto->setState(1);
    click(list_, "runButton");
    turns(1);
    ASSERT_FALSE(list_->runButton->isEnabled());
    // The panel is destroyed while its worker still runs. The pointer is set to null straight
    // after, as nothing may use it from here on.
    PANEL::destroy(list_);
    list_ = nullptr;
    // The completion arrives as a deferred call and finds no panel.
    for (int i = 0; i < 2000 && IsDeferredQueueEmpty(); ++i) {
        // The loop is bounded at 2000 sleeps of 2 ms, about four seconds, because a turn may
        // already have taken the completion and left the queue empty.
        turns(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    turns(5);
    // There is no value left to compare: the test passes by getting here with the completion
    // handled.
    SUCCEED();
}

TEST_F(DefectFinderPanels, AChosenLinkIsShownAsAFigureAndPointNamedByItsDepthAndCopyKeepsThem)
{
    openBoth();
    DF_DEFECT* inside = LinkAt(DEVORU(0, 0, 0.75), "inside");
    DF_DEFECT* outside = LinkAt(DEVORU(0, 0, 1.5), "outside");
    DF_BLOCK_SET* set = SetOfLinks({inside, outside});
    // The test uses the set beside the panel, so it takes a reference of its own and releases it
    // at the end.
    set->addRef();
    // No run has taken place, so the model that a run would have stored is set by hand before the
    // results are handed in.
    list_->model.set(model_.get());
    list_->runDone(set);
    ASSERT_EQ(list_->list->itemCount(), 2);
    EXPECT_EQ(list_->results, set);
    EXPECT_EQ(list_->list->itemAt(0)->get(), inside);
    EXPECT_FALSE(list_->list->itemAt(0)->isSelected());

    list_->list->selectObject(list_->list->itemAt(0));
    turns(3);
    auto* figure = dynamic_cast<POLYHEDRON_ENTRY*>(list_->shownFigure.get());
    auto* point = dynamic_cast<GROUP_DEFECT*>(list_->shownPoint.get());
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(point, nullptr);
    // The depth is the distance to the nearest side of the cube of half side 1, positive inside.
    // The point at z 0.75 gives 0.250, and the one at 1.5 gives -0.500.
    EXPECT_STREQ(figure->getName(), "Model 0.250");
    EXPECT_STREQ(point->getName(), "Point 0.250");
    EXPECT_EQ(point->pointCount(), 1);
    EXPECT_EQ(point->ownerFigure(), model_.get());
    EXPECT_EQ(figure->placed->sideColour(0), NearestPaletteIndex(255, 0, 255));
    EXPECT_EQ(list_->dfObject->defect, inside);
    EXPECT_TRUE(list_->copyDefect->isEnabled());

    click(list_, "copyDefect");
    turns(2);
    list_->list->selectObject(list_->list->itemAt(1));
    turns(3);
    // The next choice reuses the same figure and point and renames them, so a copy must be an
    // object of its own to keep the old name.
    EXPECT_EQ(list_->shownFigure.get(), figure);
    EXPECT_EQ(list_->shownPoint.get(), point);
    EXPECT_STREQ(figure->getName(), "Model -0.500");
    EXPECT_STREQ(point->getName(), "Point -0.500");
    EXPECT_EQ(point->pointCount(), 1);
    // The copies keep the first names.
    int copies = 0;
    // The shown figure is left out of the count, so the one match must be the copy.
    for (OBJECT* o : FiguresNow())
        if (o != figure && o->getName() && std::string(o->getName()) == "Model 0.250")
            ++copies;
    EXPECT_EQ(copies, 1);
    set->release();
}

TEST_F(DefectFinderPanels, RunSpansItsPlaceOnTheFaceColourAndCopyTurnsFromDisabledToReady)
{
    DF_BLOCKS_PANEL* blocks = openBoth();
    RepaintDesktop();
    turns(2);
    const Gr_box run = blocks->runButton->box;
    EXPECT_EQ(run.left, 8);
    EXPECT_EQ(run.top, 196);
    EXPECT_EQ(run.right, 105);
    EXPECT_EQ(run.bottom, 215);
    EXPECT_GT(countInside(blocks, "runDefectProcess", 184), 0);
    EXPECT_EQ(blocks->getTabBar()->currentIndex(), 1);

    list_->show(1);
    turns(2);
    // While no link is chosen the button shows colour 180 and none of 176. After the choice 176
    // must appear, which is how the test sees that the button was redrawn as ready.
    EXPECT_GT(countInside(list_, "copyDefect", 180), 0);
    EXPECT_EQ(countInside(list_, "copyDefect", 176), 0);
    DF_BLOCK_SET* set = SetOfLinks({LinkAt(DEVORU(0, 0, 0.5), "a")});
    set->addRef();
    list_->model.set(model_.get());
    list_->runDone(set);
    list_->list->selectObject(list_->list->itemAt(0));
    turns(3);
    list_->show(1);
    turns(2);
    EXPECT_GT(countInside(list_, "copyDefect", 176), 0);
    set->release();
}

TEST_F(DefectFinderPanels, EachLinkRowStartsWithTheLinkPictureAndTheBlockTabIsCurrent)
{
    DF_BLOCKS_PANEL* blocks = openBoth();
    // Every row's icon shows the picture's left half, unselected.
    DF_BLOCK_SET* set = SetOfLinks({LinkAt(DEVORU(0, 0, 0.5), "a"), LinkAt(DEVORU(0, 0, 0.25), "b")});
    set->addRef();
    list_->runDone(set);
    list_->show(1);
    turns(2);
    ScreenBitmap* picture = LoadScreenBitmap("System\\Deflink.bmp");
    ASSERT_NE(picture, nullptr);
    // The picture is 14 wide and holds two states side by side. A row that is not selected shows
    // columns 0 to 6.
    ASSERT_EQ(picture->getWidth(), 14);
    ASSERT_EQ(list_->list->rowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const Gr_box icon = list_->list->row(i).icon->box;
        // The icon's box and the picture may differ in height, so the comparison covers the lower
        // of the two.
        const int height = std::min(icon.bottom - icon.top + 1, picture->getHeight());
        const Gr_box shown{icon.left, icon.top, icon.left + 6, icon.top + height - 1};
        std::vector<int> expected;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 7; ++x)
                expected.push_back(picture->pixels->pixels()[y * picture->pixels->width + x]);
        EXPECT_EQ(ScreenPixels(list_, shown), expected) << "row " << i;
    }
    ReleaseScreenBitmap(picture);
    set->release();

    // The list panel lies over the blocks panel: without it the first tab,
    // " Block", shows the current face and the next one the others'.
    PANEL::destroy(list_);
    list_ = nullptr;
    RepaintDesktop();
    turns(2);
    TAB_BAR* bar = blocks->getTabBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->box.left, 8);
    EXPECT_EQ(bar->box.top, 228);
    ASSERT_NE(bar->tabs, nullptr);
    ASSERT_NE(bar->tabs->next, nullptr);
    EXPECT_EQ(bar->tabs->name, " Block");
    EXPECT_EQ(bar->getCurrent(), bar->tabs);
    const DesktopWindow* w = blocks->getWindow();
    // The sample is taken two pixels above the bottom of the tab and eight from its left. The
    // boxes are nested, so the corners of window, bar and tab add up.
    const int row = w->top + bar->box.top + bar->tabs->box.bottom - 2;
    EXPECT_EQ(Pixel(w->left + bar->box.left + bar->tabs->box.left + 8, row), 186);
    EXPECT_EQ(Pixel(w->left + bar->box.left + bar->tabs->next->box.left + 8, row), 184);
    // Uncovered, the Run button shows its face and, on it, its text.
    const Gr_box run = blocks->runButton->box;
    // This is the area that countInside() looks at: for a button 98 by 20 it is 94 * 16 = 1504
    // pixels. The face must fill more than half of it but not all, as the text takes the rest.
    const int inside = (run.right - run.left - 3) * (run.bottom - run.top - 3);
    const int face = countInside(blocks, "runDefectProcess", 184);
    EXPECT_GT(face, inside / 2);
    EXPECT_LT(face, inside);
}

TEST_F(DefectFinderPanels, InfoOpensTheLinkInformationOnceAndItsLabelsDrawTheirCodePage866Letters)
{
    DF_BLOCKS_PANEL* blocks = openBoth();
    EXPECT_EQ(std::string(blocks->linkInfo->nameOf(1)), Utf8ToCp866("Центр масс, X"));
    EXPECT_EQ(std::string(blocks->linkInfo->nameOf(8)), Utf8ToCp866("Удачное пересечение"));
    // The names are kept in code page 866, where the first letter is 0x96. In Windows-1251 the
    // same letter would be 0xD6.
    EXPECT_EQ(static_cast<unsigned char>(blocks->linkInfo->nameOf(1)[0]), 0x96);
    click(blocks, "linkInformation");
    turns(2);
    auto* info = dynamic_cast<VALUES_PANEL*>(blocks->infoPanel.get());
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->getTitle(), "Link Information");
    EXPECT_EQ(info->source, blocks->linkInfo);
    // The number of open panels is kept to show that a second click brings back the same panel and
    // opens no other.
    const size_t open = panels().size();
    click(blocks, "linkInformation");
    turns(2);
    EXPECT_EQ(blocks->infoPanel.get(), info);
    EXPECT_EQ(panels().size(), open);

    // Each label draws the glyphs its code page 866 bytes number: what the
    // Windows-1251 bytes of those glyphs draw.
    RepaintDesktop();
    turns(2);
    int found = 0;
    for (const PARAMETER_ROW* row : info->controls->entries) {
        ASSERT_FALSE(row->labels.empty()) << row->id;
        const auto* label = static_cast<const TEXT_CONTROL*>(row->labels.back().get());
        std::string glyphs;
        for (const char b : std::string(blocks->linkInfo->nameOf(row->id))) {
            int c = 0;
            // Finds the character code whose glyph number equals the byte, trying the codes from 0
            // upwards. For the byte 0x96 this gives 0xD6, and a byte that no code reaches ends at
            // 256 and fails.
            while (c < 256 && FontGlyphIndex(static_cast<unsigned char>(c)) != static_cast<unsigned char>(b))
                ++c;
            ASSERT_LT(c, 256);
            glyphs += static_cast<char>(c);
        }
        const Gr_box box = label->box;
        const int width = box.right - box.left + 1;
        const int height = box.bottom - box.top + 1;
        // The label is one pixel wider than its text, which leaves room for the shadow drawn one
        // pixel to the right.
        ASSERT_EQ(width, label->font->textWidth(glyphs.c_str()) + 1) << row->id;
        GRAY_IMAGE expected(width, height);
        IMAGE_CANVAS canvas(&expected);
        canvas.setColor(label->background, CANVAS_SET);
        canvas.fillRect(0, 0, width - 1, height - 1);
        // The shadow is drawn first and the text over it. In the other order the shadow would
        // cover parts of the letters.
        canvas.text(1, 1, glyphs.c_str(), label->font, label->shadowColour);
        canvas.text(0, 0, glyphs.c_str(), label->font, label->textColour);
        const std::vector<int> want(expected.pixels(), expected.pixels() + width * height);
        EXPECT_EQ(ScreenPixels(info, box), want) << row->id;
        ++found;
    }
    // The count makes sure that the loop went over the eight rows and did not pass on an empty
    // list.
    EXPECT_EQ(found, 8);
}


// ---- The old defect panel ----------------------------------------------------

class OldDefectPanel : public DefectFinderPanels {
protected:
    void TearDown() override
    {
        // The names given by "addDefect" lines are kept globally and would appear in the panels of
        // later tests.
        DefectPhotoNames().clear();
        SetCurrentObject(nullptr);
        DefectFinderPanels::TearDown();
        // The contours go after the base fixture has taken the rest down, so that nothing from the
        // test is left to point at them.
        for (CONTOUR* c : made_)
            delete c;
    }
    // The defect tool with the words; the old panel it opened, or null.
    DEFECT_PROCESS_PANEL* openTool(std::vector<const char*> words)
    {
        const auto before = panels();
        OpenDefectTool(static_cast<int>(words.size()), words.data());
        DEFECT_PROCESS_PANEL* old = nullptr;
        for (OBJECT* p : panels()) {
            if (std::find(before.begin(), before.end(), p) != before.end())
                continue;
            if (auto* o = dynamic_cast<DEFECT_PROCESS_PANEL*>(p))
                old = o;
            // A finder panel is counted, and its DF object noted for deletion, in the one
            // statement. This happens when the words do not ask for the old panel.
            if (auto* b = dynamic_cast<DF_BLOCKS_PANEL*>(p))
                objects_.push_back(b->dfObject), ++finderPanels_;
            if (auto* l = dynamic_cast<DF_LIST_PANEL*>(p))
                objects_.push_back(l->dfObject), ++finderPanels_;
        }
        return old;
    }
    static std::vector<std::string> names(const OBJECT_VIEW* view, bool selectedOnly)
    {
        std::vector<std::string> out;
        for (int i = 0; i < view->itemCount(); ++i) {
            OBJECT_VIEW_ITEM* item = view->itemAt(i);
            // An entry whose object is gone or has no name gives an empty string, so it still
            // takes its place in the list.
            if (item && (!selectedOnly || item->isSelected()))
                out.emplace_back(item->get() && item->get()->getName() ? item->get()->getName() : "");
        }
        return out;
    }
    std::vector<CONTOUR*> made_;
    int finderPanels_ = 0;
};

TEST_F(OldDefectPanel, TheToolOpensTheOldPanelOnlyForTheSecondWordOld)
{
    struct Case {
        std::vector<const char*> words;
        bool old;
    };
    // The second word decides, in either case of letters. No second word, another word or no words
    // at all lead to the two finder panels.
    const Case cases[] = {{{"Defect", "OLD"}, true}, {{"Defect", "old"}, true}, {{"Defect"}, false},
                          {{"Defect", "new"}, false}, {{}, false}};
    for (const Case& c : cases) {
        // The counter is set back for each case, because openTool() adds to it.
        finderPanels_ = 0;
        DEFECT_PROCESS_PANEL* panel = openTool(c.words);
        EXPECT_EQ(panel != nullptr, c.old) << c.words.size();
        EXPECT_EQ(finderPanels_, c.old ? 0 : 2);
        if (!panel)
            continue;
        int x = 0;
        int y = 0;
        GetPanelPosition(&x, &y, 0);
        const Gr_box b = panel->getWindow()->bounds();
        EXPECT_EQ(b.left, x - 128);
        EXPECT_EQ(b.top, y - 8);
        EXPECT_EQ(b.right - b.left + 1, 256);
        EXPECT_STREQ(panel->getTitle(), "Defect");
        EXPECT_EQ(panel->pageCount(), 5);
        EXPECT_EQ(panel->mainModel->getObject(), model_.get());
        EXPECT_TRUE(panel->makeDefect->isChecked());
        EXPECT_TRUE(panel->makeNewLink->isChecked());
        EXPECT_FALSE(panel->traceMotor->isChecked());
        EXPECT_EQ(panel->convertPhoto->getValue(), 1);
        EXPECT_DOUBLE_EQ(panel->squareEqual->getValue(), 0.5);
        EXPECT_EQ(panel->squareTo->getValue(), 400);
        for (const char* name : {"remMotor", "selectAllMotor", "f_motorList", "curMotor", "runBasisModel",
                                 "runContourModel", "runMotorProcess", "addPhoto", "remPhoto", "remArea", "remLink"})
            EXPECT_NE(panel->findControl(name), nullptr) << name;
    }
}

TEST_F(OldDefectPanel, AddDefectLinesGiveSelectedPhotoEntriesInTheNextPanelAndRemoveTakesOnlySelected)
{
    RunCommandLine("addDefect a.bmp b.bmp", 0);
    DEFECT_PROCESS_PANEL* panel = openTool({"Defect", "old"});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(names(panel->photoList, true), (std::vector<std::string>{"a.bmp", "b.bmp"}));
    auto* entry = dynamic_cast<Directory*>(panel->photoList->itemAt(0)->get());
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->getPath(), "a.bmp");
    // A line given after the panel has opened goes to the global names and not to the panel, whose
    // list stays at two.
    RunCommandLine("addDefect c.bmp", 0);
    EXPECT_EQ(panel->photoList->itemCount(), 2);

    // Nothing selected: nothing removed.
    panel->photoList->deselectAll();
    click(panel, "remPhoto");
    EXPECT_EQ(names(panel->photoList, false), (std::vector<std::string>{"a.bmp", "b.bmp"}));
    // The mark is set directly on the item, which selects it without a click or a notification.
    panel->photoList->itemAt(0)->itemFlags |= OBJECT_ITEM_SELECTED;
    click(panel, "remPhoto");
    EXPECT_EQ(names(panel->photoList, false), (std::vector<std::string>{"b.bmp"}));

    DEFECT_PROCESS_PANEL* next = openTool({"Defect", "old"});
    ASSERT_NE(next, nullptr);
    // The next panel is filled from the global names, so it has "a.bmp" again although the first
    // panel removed it from its own list.
    EXPECT_EQ(names(next->photoList, true), (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp"}));
}

TEST_F(OldDefectPanel, AGoneAreaStillMakesAndSelectsAnEmptyImageContourAndAnAreaGivesItsPixels)
{
    DEFECT_PROCESS_PANEL* panel = openTool({"Defect", "old"});
    ASSERT_NE(panel, nullptr);
    auto* set = new AREA_SET;
    auto* area = new IMAGE_AREA;
    // The box covers x 10 to 11 and y 20 to 22 with both edges included, which makes the 6 pixels
    // entered below.
    area->addBox(Gr_box{10, 20, 11, 22});
    area->pixels = 6;
    set->addArea(area);
    auto* gone = new IMAGE_AREA;
    set->addArea(gone);
    panel->addSetPreview(set);
    ASSERT_EQ(panel->areaList->itemCount(), 2);
    EXPECT_EQ(panel->areaList->itemAt(0)->get(), area);
    // The area is taken out of the set and deleted while the panel's list keeps its row. The row
    // then stands for an object that no longer exists.
    delete static_cast<IMAGE_AREA*>(set->areas.removeAt(1));

    panel->areaList->selectObject(panel->areaList->itemAt(1));
    auto* contour = dynamic_cast<CONTOUR*>(panel->areaContour->getObject());
    ASSERT_NE(contour, nullptr);
    // The contour was made by the panel but is deleted by this fixture, so it is noted here once;
    // the next choice refills the same one.
    made_.push_back(contour);
    EXPECT_STREQ(contour->getName(), "Image");
    EXPECT_TRUE(contour->points.empty());

    panel->areaList->selectObject(panel->areaList->itemAt(0));
    EXPECT_EQ(panel->areaContour->getObject(), contour);
    // With three pixels to a column, point i lies at x 10 + i / 3 and y 20 + i % 3. Point 3 is
    // therefore (11, 20), the top of the second column.
    ASSERT_EQ(contour->points.size(), 6u);
    // Column by column: x outer, y inner.
    EXPECT_EQ(contour->points[0].x, 10);
    EXPECT_EQ(contour->points[0].y, 20);
    EXPECT_EQ(contour->points[2].y, 22);
    EXPECT_EQ(contour->points[3].x, 11);
    EXPECT_EQ(contour->points[3].y, 20);
}

TEST_F(OldDefectPanel, TheMotorTraceAddsMovesOnlyWhenOnAndCurrentAddsAlways)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "old_defect_station";
    SimStationLoaded station(folder);
    DEFECT_PROCESS_PANEL* panel = openTool({"Defect", "old"});
    ASSERT_NE(panel, nullptr);
    const ENGINE_ITEM move{1, 4.0};
    ASSERT_TRUE(EngineMove(&move, 1, true, nullptr, nullptr, nullptr));
    turns(5);
    // The trace is off when the panel opens, so this move leaves no row.
    EXPECT_EQ(panel->motorList->itemCount(), 0);

    click(panel, "curMotor");
    ASSERT_EQ(panel->motorList->itemCount(), 1);
    auto* current = dynamic_cast<MOTOR_POSITIONS*>(panel->motorList->itemAt(0)->get());
    ASSERT_NE(current, nullptr);
    // "Current" records three axes at once, and the position it reads may be off by 0.05. A traced
    // move further down gives one record, for the moved axis, with exactly the position that was
    // ordered.
    EXPECT_EQ(current->count, 3);
    EXPECT_NEAR(current->records[0].position, 4.0, 0.05);
    EXPECT_TRUE(panel->motorList->itemAt(0)->isSelected());

    click(panel, "traceMotor");
    const ENGINE_ITEM back{1, 2.0};
    ASSERT_TRUE(EngineMove(&back, 1, true, nullptr, nullptr, nullptr));
    turns(5);
    ASSERT_EQ(panel->motorList->itemCount(), 2);
    auto* traced = dynamic_cast<MOTOR_POSITIONS*>(panel->motorList->itemAt(1)->get());
    ASSERT_NE(traced, nullptr);
    EXPECT_EQ(traced->count, 1);
    EXPECT_DOUBLE_EQ(traced->records[0].position, 2.0);
}

// A prism over the triangle (0, 0), (1, 0), (0, 1) from z -1 to 1.
POLYHEDRON* TrianglePrism()
{
    // A side is a loop of vertex numbers that closes by repeating its first, as in 0 2 1 0. Two
    // triangles and three walls have 3 + 3 + 4 + 4 + 4 = 18 loop edges, and as two sides share
    // each edge, that makes 9.
    static const uint16_t loops[] = {0, 2, 1, 0, 3, 4, 5, 3, 0, 1, 4, 3, 0, 1, 2, 5, 4, 1, 2, 0, 3, 5, 2, 0xFFFF};
    auto* prism = new POLYHEDRON(loops);
    const double c[6][3] = {{0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    for (int i = 0; i < 6; ++i)
        prism->vertices[i] = DEVORU(c[i][0], c[i][1], c[i][2]);
    // The planes are worked out from the vertices, so this has to follow the loop that fills them
    // in.
    prism->computeSidePlanes();
    return prism;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t at = 0;
    // A line counts once its newline is there. Text after the last newline is dropped, so "a\nb"
    // gives just "a".
    for (size_t end = text.find('\n'); end != std::string::npos; at = end + 1, end = text.find('\n', at))
        out.push_back(text.substr(at, end - at));
    return out;
}

TEST_F(OldDefectPanel, CvtBasisPrintsThePrismCarriedByItsPlacement)
{
    std::unique_ptr<POLYHEDRON_ENTRY> prism(new POLYHEDRON_ENTRY(TrianglePrism()));
    prism->setName("Prism");
    DEFECT_PROCESS_PANEL* panel = openTool({"Defect", "old"});
    ASSERT_NE(panel, nullptr);
    // The prism is chosen in the combo because the panel opens with the figure named "Model2".
    panel->mainModel->select(prism.get(), false, false);
    vt_test::ThreadCapturedPrint().clear();
    click(panel, "runBasisModel");
    turns(5);
    std::vector<std::string> lines = Lines(printed());
    ASSERT_EQ(lines.size(), 1u + 1 + 6 + 1 + 9 + 1 + 5 * 2);
    EXPECT_EQ(lines[0], "; Polyhedron Prism (5 9 6)");
    EXPECT_EQ(lines[1], "6");
    EXPECT_EQ(lines[2], "0.0000 0.0000 -1.0000");
    EXPECT_EQ(lines[8], "9");
    EXPECT_EQ(lines[18], "5");
    EXPECT_EQ(lines[19], "0 2 1 ");
    EXPECT_EQ(lines[20], "0.0000 0.0000 -1.0000 -1.0000");
    EXPECT_EQ(lines[23], "0 1 4 3 ");
    // The search from position 0 tests whether the line starts with the normal. The last number is
    // read as a value, because a zero may be printed with a minus sign, and the 22 skips the three
    // numbers before it.
    EXPECT_EQ(lines[24].rfind("0.0000 -1.0000 0.0000 ", 0), 0u) << lines[24];
    EXPECT_NEAR(std::stod(lines[24].substr(22)), 0.0, 1e-9);

    // The placement doubles the prism and then shifts it: the vertex (0, 0, -1) becomes (1, 2, -2
    // + 3), printed as 1 2 1.
    prism->placed->placement = BASIS(SPIN().setIdentity(), DEVORU(1, 2, 3), 2, 7);
    vt_test::ThreadCapturedPrint().clear();
    click(panel, "runBasisModel");
    turns(5);
    lines = Lines(printed());
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(lines[2], "1.0000 2.0000 1.0000");
    // 2d - n'.T: the bottom (d -1, n' (0, 0, -1)) gives -2 + 3.
    EXPECT_EQ(lines[20], "0.0000 0.0000 -1.0000 1.0000");
    // This wall has d 0 and normal (0, -1, 0), so the shift alone gives its new distance: 0 + 2.
    EXPECT_EQ(lines[24], "0.0000 -1.0000 0.0000 2.0000");

    panel->mainModel->select(nullptr, true, false);
    vt_test::ThreadCapturedPrint().clear();
    click(panel, "runBasisModel");
    turns(5);
    EXPECT_EQ(printed(), "Not found model\n");
}

TEST_F(OldDefectPanel, ContourTracesTheModelInTheSceneGridOrSaysWhatIsMissing)
{
    const CONTOUR_MODEL_GRID grid = ContourModelGrid(4);
    EXPECT_EQ(grid.half, 256);
    // Twice the half makes 512 columns, with 511 gaps between them over a width of 2.
    EXPECT_DOUBLE_EQ(grid.step, 2.0 / 511);
    DEFECT_PROCESS_PANEL* panel = openTool({"Defect", "old"});
    ASSERT_NE(panel, nullptr);

    // The scene is asked for through the current object, so without one the click must name that
    // as missing, although a model is chosen.
    SetCurrentObject(nullptr);
    vt_test::ThreadCapturedPrint().clear();
    click(panel, "runContourModel");
    turns(5);
    EXPECT_EQ(printed(), "Not found active scene\n");

    SCENE_PANEL scene;
    SetCurrentObject(&scene);
    // Called without a buffer, the function returns the number of contours. It is called again
    // below with room for all of them, and the new one is last.
    const int before = ListedContours(nullptr, 0);
    vt_test::ThreadCapturedPrint().clear();
    // The cube of half side 1 seen along x, raised by 1 so that it crosses
    // the grid's border (a start is found on the border): 2 / S columns.
    model_->placed->placement.shift = DEVORU(0, 1, 0);
    click(panel, "runContourModel");
    turns(5);
    EXPECT_EQ(printed(), "");
    ASSERT_EQ(ListedContours(nullptr, 0), before + 1);
    std::vector<CONTOUR*> listed(static_cast<size_t>(before + 1));
    ListedContours(listed.data(), before + 1);
    CONTOUR* contour = listed.back();
    made_.push_back(contour);
    ASSERT_GT(contour->points.size(), 4u);
    // The first and last point are equal, so the outline is closed.
    EXPECT_EQ(contour->points.front().x, contour->points.back().x);
    EXPECT_EQ(contour->points.front().y, contour->points.back().y);
    EXPECT_EQ(contour->sourceFactor, 4);
    ASSERT_NE(contour->basis(), nullptr);
    // The limits start beyond the values expected here, so that the first point replaces both.
    int minX = 1 << 20;
    int maxX = -1;
    for (const PIXEL_POINT& p : contour->points) {
        minX = std::min<int>(minX, p.x);
        maxX = std::max<int>(maxX, p.x);
    }
    // The cube is 2 wide and a column is 2 / 511, so the outline spans 511 columns. One column
    // either way is allowed for rounding.
    EXPECT_NEAR(maxX - minX, 511, 1);

    panel->mainModel->select(nullptr, true, false);
    vt_test::ThreadCapturedPrint().clear();
    click(panel, "runContourModel");
    turns(5);
    EXPECT_EQ(printed(), "Not found model\n");
    // The scene is a local of this test, so it must cease to be the current object before it is
    // destroyed.
    SetCurrentObject(nullptr);
}



TEST_F(OldDefectPanel, LocateOpensTheLocatePanelWithThirtyPhotoNamesAndRunSkipsUnusableFiles)
{
    DEFECT_PROCESS_PANEL* old = openTool({"Defect", "old"});
    ASSERT_NE(old, nullptr);
    const auto before = panels();
    click(old, "openLocate");
    LOCATE_PANEL* panel = nullptr;
    // The click gives no panel back. The new one is found as the open panel that was not there
    // before.
    for (OBJECT* p : panels())
        if (std::find(before.begin(), before.end(), p) == before.end())
            panel = dynamic_cast<LOCATE_PANEL*>(p);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->photos->count(), 30);
    int i = 0;
    for (LIST_NODE* n = panel->photos->first(); n; n = n->next, ++i) {
        char name[32];
        // The numbers start at 000, so the thirty names end with "Photo029.bmp".
        std::snprintf(name, sizeof name, "Photo%03i.bmp", i);
        EXPECT_STREQ(n->getObject()->getName(), name);
    }
    EXPECT_DOUBLE_EQ(panel->level->getValue(), 70);
    EXPECT_DOUBLE_EQ(panel->maxSquare->getValue(), 400);
    // None of the names is a file here: Run prints nothing.
    panel->list->setAllSelected(LIST_SELECT_ALL);
    EXPECT_TRUE(panel->chosenPhotos().empty());
    vt_test::ThreadCapturedPrint().clear();
    click(panel, "run");
    turns(5);
    EXPECT_EQ(printed(), "");
}


TEST_F(OldDefectPanel, RunStartsTheOldProcessOnTheMainQueueToItsCompletion)
{
    DEFECT_PROCESS_PANEL* panel = openTool({"Defect", "old"});
    ASSERT_NE(panel, nullptr);
    const OLD_DEFECT_SETTINGS s = panel->settings();
    EXPECT_EQ(s.levelFrom, 70);
    EXPECT_EQ(s.squareTo, 400);
    EXPECT_EQ(s.makeDefect, 1);
    EXPECT_EQ(s.savePhoto, 0);
    // The angle is an optional value, so its presence is made sure of before it is read.
    ASSERT_TRUE(s.rayAngle.has_value());
    EXPECT_DOUBLE_EQ(*s.rayAngle, 70.0);
    EXPECT_DOUBLE_EQ(*s.sideEpsilon, 0.01);
    // The capture starts before the click, so that no message of the run can be missed.
    polytest::TerminalCapture capture;
    click(panel, "runMotorProcess");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The process works on the main queue, so each turn moves it on, and its closing message is
    // the sign of its end. The time limit turns a run that never ends into a failed check below.
    while (capture.received.find("Message: Process complete\n") == std::string::npos &&
           std::chrono::steady_clock::now() < end)
        turns(1);
    EXPECT_NE(capture.received.find("Message: Process complete\n"), std::string::npos) << capture.received;
}

}  // namespace defect_finder_panels_test
