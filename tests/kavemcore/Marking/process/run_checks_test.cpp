// The checks that "processRun" walks before a run: the holder, the sample,
// the methods, cuttings and appraisers, the simulated station's board and
// lights, and the stone ID dialog with its registry values and picture.

#include "FigurePanelsSupport.h"
#include "GradingStub.h"
#include "PassingRunChecks.h"
#include "LoopTestSupport.h"
#include "PanelPicture.h"
#include "ScopedProgramDir.h"
#include "TempFolder.h"
#include "Device/DeviceLoaders.h"
#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/PanelPositions.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Device/StationTables.h"
#include "Diamond/AlgorithmList.h"
#include "Diamond/RoughClassification.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/process/ProcessValues.h"
#include "Marking/process/RunChecks.h"
#include "Marking/process/StoneIdDialog.h"
#include "Marking/process/PreviousObjectsDialog.h"
#include "Marking/panel/ProcessPage.h"
#include "Marking/process/SyncWarning.h"
#include "Marking/panel/MarkingPanelServices.h"
#include "Photo/CurrentPhotoTransform.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Geometry/DistortionMaps.h"
#include "scan/HolderContours.h"
#include "document/Contour.h"
#include "ui/contours/ContourList.h"
#include "ui/toolkit/QuestionPanel.h"
#include "Diamond/Question.h"
#include "scan/LargeObjectScan.h"
#include "ui/desktop/FileBrowser.h"
#include "report/Sounds.h"
#include "Photo/ScenePanels.h"
#include "Photo/ZoomSystem.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/GradeRecords.h"
#include "document/DiamondAppraiser.h"
#include "document/GroupDefect.h"
#include "document/Project.h"
#include "document/CurrentProject.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Registry.h"
#include "mainlib/ScreenOutput.h"
#include "mainlib/StationRoot.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/NumberEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace run_checks_test {

// An interval appraiser: group query answer (0 in group, 1 outside) and
// optimisation intervals.
class Intervals : public vt_test::GradingStub {
public:
    // Answers two kinds of question. A grade query gives grade for an input of 1 and 0 for other
    // inputs, and returns whether the result is non-zero; a cut selection query gives group and
    // returns 1. Other kinds return 0 and leave inout as it was.
    int query(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind == KIND_GRADE) {
            // As the parameter appraiser: the input selects the parameters,
            // 1 all of them; 0 grades nothing.
            inout = inout == 1 ? grade : 0;
            return inout != 0;
        }
        if (kind != KIND_CUT_SELECTION)
            return 0;
        inout = group;
        return 1;
    }
    int reservedB() override { return 1; }
    int group = 0;
    int grade = 0;
};

class Observer : public RUN_OBSERVER {
public:
    // Keeps the codes in order. In these tests a refused press gives 2, and a run that went
    // through gives 3 and then 4, so the list also shows a code sent twice.
    void runCode(int code, int) override { codes.push_back(code); }
    void runMessage(const char*, void*) override {}
    std::vector<int> codes;
};

class RunChecks : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        RegisterRunOnMainThreadHandler();
        RegisterMarkingPanelType();
        panel = CreateMarkingPanel();
        LinkObjects(&PanelList, panel);
        // Both appraisers are members of the fixture, set here as process-wide pointers. TearDown
        // puts null there before the members are destroyed.
        SetCurrentParameterAppraiser(&intervals);
        SetOptimizationAppraiserValue(&appraiser);
        // The station tables are moved aside and replaced by empty ones with a single zoom entry,
        // so what an earlier test loaded has no effect here. The draw flags are saved before the
        // zoom system is created, and TearDown puts both back.
        saved_ = std::move(GetStationTables());
        GetStationTables() = STATION_TABLES{};
        GetStationTables().zooms.push_back(std::make_unique<ZOOM_ENTRY>());
        flags_[0] = SceneDrawFlags;
        flags_[1] = SceneDrawFlags2;
        CreateZoomSystem();
        SetRunObserver(panel, &observer);
        // Contours other tests left are not offered for deletion.
        autoDelete_ = AutoDeleteOptions();
        SetAutoDeleteOptions(AUTO_DELETE_NO_DIALOG);
        // The scan-callback step stands for the photo step in a run.
        const int32_t callback = 1;  // a yes/no value is four bytes
        panel->processValues()->setValue(79, PROPERTY_BOOL, &callback);
    }
    void TearDown() override
    {
        // Boxes and stone ID dialogs a test left open go first. Destroying one refuses the chain
        // that waits on it, and that needs the panel to be there still.
        for (MESSAGE_BOX* b : boxes())
            PANEL::destroy(b);
        for (OBJECT* p : panels())
            if (dynamic_cast<STONE_ID_DIALOG*>(p))
                PANEL::destroy(static_cast<PANEL*>(p));
        if (panel)
            waitIdle();
        // A run works on threads of its own. They have to end before the zoom system, the station
        // tables and the appraisers are taken away below.
        EXPECT_TRUE(marking_test::WaitForRunWorkers());
        SetZoomSystem(nullptr);
        GetStationTables() = std::move(saved_);
        SceneDrawFlags = flags_[0];
        SceneDrawFlags2 = flags_[1];
        SetCurrentParameterAppraiser(nullptr);
        SetOptimizationAppraiserValue(nullptr);
        SetHolderRealignFlag(0);
        SetAutoDeleteOptions(autoDelete_);
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        // The camera goes, and the "Photo" sections are read as before.
        if (cameraLoaded_) {
            // Frees the simulated camera and puts back the loader that loadStation remembered, so
            // later tests read "Photo" sections as they did before.
            FreePhotoDevices();
            RegisterDeviceLoader("Photo", photoLoader_);
        }
        PanelTest::TearDown();
    }
    void check(const char* box)
    {
        // Clicking a toggle button turns it over, so a box that is already checked is left alone.
        // That lets a test call check() again in a loop, whether or not the run before it cleared
        // the box.
        auto* w = static_cast<TOGGLE_BUTTON*>(panel->findControl(box));
        ASSERT_NE(w, nullptr) << box;
        if (!w->isChecked())
            w->click();
    }
    // The value goes in as an int through its address. A refusal ends only this helper, not the
    // test that called it.
    void setValue(int id, int v) { ASSERT_EQ(panel->processValues()->setValue(id, PROPERTY_INT, &v), 0) << id; }
    static void setZoom(int id, double v)
    {
        ASSERT_EQ(GetZoomSystem()->setValue(id, PROPERTY_DOUBLE, &v), 0) << id;
    }
    static int zoomInt(int id)
    {
        int v = -1;
        EXPECT_EQ(GetZoomSystem()->getValue(id, PROPERTY_INT, &v), 0) << id;
        return v;
    }
    // Presses "processRun" and runs the posted calls.
    void press()
    {
        static_cast<WIDGET*>(panel->findControl("processRun"))->click();
        turn();
    }
    static void turn()
    {
        // A run that passed its checks is posted, not started inside the click. Without these
        // turns of the loop it would stay pending.
        loop_test::TurnRunner runner;
        runner.run(10);
    }
    bool waitIdle()
    {
        // The run hands calls to the main thread, and this loop is what carries them out. Sleeping
        // here instead would leave the run waiting until the deadline. Returns false if it still
        // runs by then.
        const auto end = marking_test::RunDeadline();
        while (ProcessRunning(panel) && std::chrono::steady_clock::now() < end)
            RunMarshalledCall();
        return !ProcessRunning(panel);
    }
    static std::vector<MESSAGE_BOX*> boxes()
    {
        std::vector<MESSAGE_BOX*> out;
        for (OBJECT* p : panels())
            if (auto* b = dynamic_cast<MESSAGE_BOX*>(p))
                out.push_back(b);
        return out;
    }
    static std::string text(MESSAGE_BOX* box)
    {
        // Ends each line with a line break, the last one too, so expected texts compared with this
        // must end with one.
        std::string s;
        for (int i = 0; i < box->getLineCount(); ++i)
            s += std::string(box->getLine(i)->getText()) + "\n";
        return s;
    }
    static std::vector<std::string> buttons(MESSAGE_BOX* box)
    {
        std::vector<std::string> out;
        for (int i = 0; i < box->getButtonCount(); ++i)
            out.push_back(box->getButton(i)->getText());
        return out;
    }
    static void click(MESSAGE_BOX* box, const char* name)
    {
        // Returns straight after the click, because the click can close the box and the loop
        // condition would then ask a box that is gone.
        for (int i = 0; i < box->getButtonCount(); ++i)
            if (std::string(box->getButton(i)->getText()) == name) {
                box->getButton(i)->click();
                return;
            }
        ADD_FAILURE() << "no button " << name;
    }
    // The one box shown, with its text as MESSAGE_BOX splits it.
    MESSAGE_BOX* onlyBox(const std::string& title, const std::string& wanted)
    {
        // Reports a failure and returns null unless exactly one box is shown, so callers assert on
        // the result. A wrong title or text fails the test too, but the box is still returned and
        // can be answered.
        std::vector<MESSAGE_BOX*> shown = boxes();
        EXPECT_EQ(shown.size(), 1u);
        if (shown.size() != 1)
            return nullptr;
        EXPECT_EQ(std::string(shown[0]->getTitle()), title);
        std::string expected;
        // Splits the wanted text as the box does: "A\nB" becomes two lines, "A\n\nB" keeps its
        // empty middle line, and the empty rest after a final line break is dropped. For "A\n" the
        // second pass finds an empty line without a break and stops.
        for (size_t start = 0; start <= wanted.size();) {
            const size_t end = wanted.find('\n', start);
            const std::string line = wanted.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (end != std::string::npos || !line.empty())
                expected += line + "\n";
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        EXPECT_EQ(text(shown[0]), expected);
        return shown[0];
    }
    // Loads the simulated station with these lines in its engine section;
    // with camera lines also its camera (freed again at the end).
    void loadStation(const std::string& lines, const char* camera = nullptr)
    {
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        InstallStationDrivers();
        // The lines are placed directly before "EndData", so each setting passed in must end with
        // its own line break.
        std::string text = "Device= Engine Sim\nBeginData\nModule= SimStation.dll\n" + lines + "EndData\nEndDevice\n";
        if (camera) {
            // The loader is remembered on the first camera load alone. InitPhotoDevices then
            // installs its own, and a second save would keep that one as the loader to restore.
            if (!cameraLoaded_)
                photoLoader_ = FindDeviceLoader("Photo");
            InitPhotoDevices();
            cameraLoaded_ = true;
            text += std::string("Device= Photo Sim\nBeginData\nVersion= Module\nModule= SimStation.dll\n") + camera +
                    "EndData\nEndDevice\n";
        }
        const std::string file = folder_.write("Drivers.ini", text);
        // LoadDeviceCommand takes its arguments like a command line, with the command's name
        // first. The file text stays alive in a local string during the call, since argv holds
        // just pointers into it.
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), const_cast<char*>(file.c_str())};
        LoadDeviceCommand(3, argv);
        ASSERT_NE(GetEngineSystem(), nullptr);
        ASSERT_NE(GetEngineOutputs(), nullptr);
        // The station keeps its lights from one load to the next: off.
        for (int item : {1, 2, 3})
            ASSERT_TRUE(EngineSetValue(item, 0)) << item;
    }

    MarkingOutPanel* panel = nullptr;
    Observer observer;
    Intervals intervals;
    vt_test::GradingStub appraiser;
    vt_test::TempFolder folder_;

private:
    STATION_TABLES saved_;
    uint32_t flags_[2] = {};
    uint32_t autoDelete_ = 0;
    bool cameraLoaded_ = false;
    DEVICE_LOADER photoLoader_ = nullptr;
};

TEST_F(RunChecks, HolderRealignmentShowsOnlyItsBoxAndRefusesOnceByOkOrClose)
{
    for (const bool byOk : {true, false}) {
        SCOPED_TRACE(byOk ? "OK" : "close");
        observer.codes.clear();
        SetRunObserver(panel, &observer);
        SetHolderRealignFlag(1);
        // With the step checked and no sample chosen, two checks have a reason to refuse. Seeing
        // the holder's box alone shows that the holder comes first and that the chain stops there.
        check("useProcessModel");  // the sample check would refuse too
        setValue(112, 18);
        press();
        MESSAGE_BOX* box = onlyBox("WARNING !",
                                   "The scanning is stopped because of great error between measurement values of "
                                   "holder position observed by software.\nTo resume scanning please contact to "
                                   "distributor for procedure of holder realignment.\n");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(buttons(box), std::vector<std::string>{"OK"});
        // While a box waits for its answer, a second press neither opens another one nor starts a
        // run.
        press();  // a chain waits: nothing new
        EXPECT_EQ(boxes().size(), 1u);
        if (byOk)
            click(box, "OK");
        else
            PANEL::destroy(box);
        EXPECT_TRUE(boxes().empty());
        // Closing the box counts as OK: both give one refusal, and the chain is no longer pending
        // afterwards.
        EXPECT_EQ(observer.codes, std::vector<int>{2});
        EXPECT_FALSE(RunChecksPending(panel));
        EXPECT_FALSE(ProcessRunning(panel));
    }
}

TEST_F(RunChecks, AnEmptySampleFieldRefusesTheModelStep)
{
    check("useProcessModel");
    setValue(112, 18);
    press();
    MESSAGE_BOX* box = onlyBox("WARNING !", "Sample field is empty\n Please select appropriate model as sample \n");
    ASSERT_NE(box, nullptr);
    click(box, "OK");
    EXPECT_EQ(observer.codes, std::vector<int>{2});

    // With a sample model the run goes on.
    OBJECT sample;
    OBJECT* ref = &sample;
    // A pointer setting takes the address of the pointer. The sample is a local object, and the
    // test waits for the run to end before the object goes.
    ASSERT_EQ(panel->processValues()->setValue(119, PROPERTY_POINTER, &ref), 0);
    SetRunObserver(panel, &observer);
    press();
    EXPECT_TRUE(boxes().empty());
    ASSERT_TRUE(waitIdle());
    // The codes are not cleared in between, so the 2 is the refusal from the first half and 3, 4
    // belong to the run with a sample.
    EXPECT_EQ(observer.codes, (std::vector<int>{2, 3, 4}));
}

// The optimisation step's methods, cuttings and appraisers.
class RunMethods : public RunChecks {
protected:
    void SetUp() override
    {
        RunChecks::SetUp();
        // An earlier test's cuttings and methods would change what the checks find, so the
        // classification is emptied before and after, and the algorithm list is emptied in
        // TearDown.
        ClearRoughClassification();
        check("useProcessOptimize");
    }
    void TearDown() override
    {
        for (auto& p : programs)
            p.reset();
        CurrentAlgorithmList().assign(nullptr);
        ClearRoughClassification();
        RunChecks::TearDown();
    }
    FULL_OPTIMIZATION_METHOD* program(const char* name)
    {
        // The fixture owns the programs and ProgramList merely links to them. TearDown destroys
        // them before the base fixture takes the panel down.
        programs.push_back(std::make_unique<FULL_OPTIMIZATION_METHOD>());
        programs.back()->setName(name);
        LinkObjects(&ProgramList(), programs.back().get());
        return programs.back().get();
    }
    std::vector<std::unique_ptr<FULL_OPTIMIZATION_METHOD>> programs;
};

TEST_F(RunMethods, RefusalsNameTheMissingMethodCuttingOrAppraiser)
{
    const struct {
        const char* title;
        const char* program;     // the "optimizeProgram" field's
        const char* listMethod;  // an enabled method of the list in use
        bool withAppraiser;
        const char* text;
    } cases[] = {
        {"unknown method of the list", nullptr, "X", true,
         "At least one method (X) not exist. Load method manually or turn off it in Algorithm panel."},
        {"no method", nullptr, nullptr, true,
         "Choose method in Process/Optimize page in Marking panel and restart optimization."},
        {"05. Nex without cuttings", "05. Next", nullptr, true,
         "Algorithm '05. Next' required one or more cutting.\nSelect cuttings in Rough Classification Panel and "
         "restart algorithm.\n"},
        {"only the interval appraiser", "Plain", nullptr, false,
         "Diamond appraiser (Appraiser) is not selected.\nChange appraiser in Rough Classification Panel and "
         "restart algorithm.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        observer.codes.clear();
        SetRunObserver(panel, &observer);
        // Each case fills in everything but the one thing its message is about, because the chain
        // stops at the first refusal. The last case leaves out the optimisation appraiser while
        // the interval appraiser of the fixture stays set.
        SetOptimizationAppraiserValue(c.withAppraiser ? &appraiser : nullptr);
        panel->setFieldObject("optimizeProgram", c.program ? program(c.program) : nullptr);
        // Setting 129 switches from the method chosen on the page to the list of the current
        // algorithm.
        setValue(129, c.listMethod ? 1 : 0);
        if (c.listMethod) {
            CurrentAlgorithmList().createStandard();
            ALGORITHM* working = CurrentAlgorithmList().workingCopy();
            ASSERT_NE(working, nullptr);
            // The standard methods are replaced by "X", which is enabled, and "Y", which is not.
            // Neither exists, yet the message names X alone, so a method that is turned off is not
            // looked up.
            working->methods.clear();
            working->addMethod(c.listMethod);
            working->addMethod("Y")->enabled = 0;
        }
        press();
        MESSAGE_BOX* box = onlyBox("Warning !", c.text);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(buttons(box), std::vector<std::string>{"OK"});
        click(box, "OK");
        EXPECT_EQ(observer.codes, std::vector<int>{2});
    }
}

TEST_F(RunMethods, FiveUnsupportedCuttingsListFourNamesAndMore)
{
    RebuildWorkingSet();
    ASSERT_NE(WorkingSet(), nullptr);
    // Five entries are one more than the message spells out: it gives the full count, 5, then four
    // names and "and more...".
    for (const char* name : {"Aa", "Bb", "Cc", "Dd", "Ee"})
        WorkingSet()->entries.push_back(new CUTTING_ENTRY(name, CUTTING_MAIN_LIST, 0.4, -1.0, nullptr));
    panel->setFieldObject("optimizeProgram", program("07. Cascade"));
    press();
    MESSAGE_BOX* box = onlyBox("Warning !",
                               "5 cuttings from selected list is not supported (Aa, Bb, Cc, Dd, and more...).\n"
                               "Change cutting selection in Rough Classification Panel and restart algorithm.\n");
    ASSERT_NE(box, nullptr);
    click(box, "OK");
    EXPECT_EQ(observer.codes, std::vector<int>{2});
}

TEST_F(RunMethods, ADiamondOutsideItsGroupAsksAndOkRuns)
{
    // The stub answers a cut selection query with this group, and 1 means outside. No grade is
    // asked for in that case.
    intervals.group = 1;
    panel->setFieldObject("optimizeProgram", program("03. Single"));
    press();
    std::vector<MESSAGE_BOX*> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    // The text names the diamond before this part, so the test searches for the fixed words
    // instead of comparing the whole box.
    EXPECT_NE(text(shown[0]).find("is not in parameter group.\nCheck group in diamond panel and press OK for "
                                  "continue.\n"),
              std::string::npos)
        << text(shown[0]);
    EXPECT_EQ(buttons(shown[0]), (std::vector<std::string>{"OK", "Cancel"}));
    click(shown[0], "OK");
    // OK posts the run just as a press without questions does, so the loop has to turn once more
    // before there is a run to wait for.
    turn();
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(RunChecksPending(panel));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(observer.codes, (std::vector<int>{3, 4})) << "the run went on";
}

// A diamond of a numbered group is in it when its grade over all
// parameters is one; ungraded, it is not.
TEST_F(RunMethods, ADiamondOfAGradedGroupRunsWithoutAsking)
{
    // With group 2 the answer depends on a grade query. Input 1 returns the grade 1 and the
    // diamond counts as inside; with grade 0 the stub returns 0 and the same press asks.
    intervals.group = 2;
    intervals.grade = 1;
    panel->setFieldObject("optimizeProgram", program("03. Single"));
    press();
    EXPECT_TRUE(boxes().empty());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(observer.codes, (std::vector<int>{3, 4}));

    observer.codes.clear();
    intervals.grade = 0;
    press();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(text(boxes()[0]).find("is not in parameter group."), std::string::npos);
    // Answering the box ends the waiting chain before the fixture is taken down.
    click(boxes()[0], "Cancel");
}

TEST_F(RunChecks, WithoutTheOptimisationStepNoMethodOrAppraiserIsChecked)
{
    // Without either appraiser the optimisation step would be refused, so a run that goes through
    // shows that the check depends on the step.
    SetCurrentParameterAppraiser(nullptr);
    SetOptimizationAppraiserValue(nullptr);
    check("useProcessLine");
    press();
    EXPECT_TRUE(boxes().empty());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(observer.codes, (std::vector<int>{3, 4}));
}

// A diamond appraiser that answers nothing but its id.
class PlainAppraiser final : public DiamondAppraiser {
public:
    int gradeText(const char*&, int, DIAMOND_PRICE*) override { return 0; }
    int gradeValue(int&, int, DIAMOND_PRICE*) override { return 0; }
    int setGradeByText(const char*, int, DIAMOND_PRICE*) override { return 0; }
    int setGradeValue(int, int, DIAMOND_PRICE*) override { return 0; }
    int optionCount(int&, int, DIAMOND_PRICE*) override { return 0; }
    double pricePerCarat(DIAMOND_PRICE*) override { return 0; }
    double qualityValue(int) override { return 0; }
    int cutDiscount(DIAMOND_PRICE*) override { return 0; }
    const char* qualityName(int) override { return ""; }
    QUALITY_BOUNDS_TABLE* gradeTable(DIAMOND_PRICE*) override { return nullptr; }
    int id() override { return 31; }
    const char* name() override { return "Plain"; }
};

TEST_F(RunChecks, AGroupDefectWithoutItsGroupAsksBeforeTheRun)
{
    // Serves to make group records. It is declared before the defects and so outlives them.
    PlainAppraiser priceList;
    const struct {
        int group;  // -1: no record
        bool asks;
        const char* answer;
        std::vector<int> codes;
    } cases[] = {{-1, true, "OK", {3, 4}}, {0, true, "Cancel", {2}}, {2, false, nullptr, {3, 4}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        auto defect = std::make_unique<GROUP_DEFECT>();
        defect->setName("Cloud");
        if (c.group >= 0) {
            QUALITY_CODES* record = MakeDefaultGroupRecord(&priceList);
            ASSERT_NE(record, nullptr);
            SetGroupRecordValues(record, c.group, 0, 0);
            defect->putGroupRecord(record);
        }
        panel->addToEnvironment(defect.get(), 0, false);
        check("useProcessLine");  // a finished step clears its box
        observer.codes.clear();
        SetRunObserver(panel, &observer);
        press();
        if (c.asks) {
            MESSAGE_BOX* box =
                onlyBox("Warning !", "Environ page contain defect (Cloud) without defect group.\nDo you want continue anyway?");
            ASSERT_NE(box, nullptr);
            click(box, c.answer);
            turn();
        }
        EXPECT_TRUE(boxes().empty());
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(observer.codes, c.codes);
        // The defect is destroyed at the end of this round, so it is taken out of the environment
        // first. Left in, it would be asked about in the next round too.
        panel->getEnvironObject()->removeObject(defect.get());
    }
}

// ---- The simulated station ------------------------------------------------------------------

TEST_F(RunChecks, ABoardThatStaysDisconnectedRefusesAndOneThatInitialisesRuns)
{
    // Without the table its callbacks are called at once, which also
    // ends the initialisation; motor 1 then goes forward and back twice.
    const struct {
        const char* lines;
        bool refused;
        int moves;
    } cases[] = {{"Board= -1\n", true, 2}, {"Board= 0\n", false, 2}, {"Board= 0\nBeforeRun= 0\n", false, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        loadStation(c.lines);
        observer.codes.clear();
        SetRunObserver(panel, &observer);
        check("useProcessPCM");
        press();
        int moves = 0;
        // Read straight after the press, before the run is waited for, so the count covers what
        // the checks did.
        ASSERT_EQ(GetEngineSystem()->getValue(0x7F000001, &moves), 0);
        if (c.refused) {
            EXPECT_EQ(moves, c.moves);
            MESSAGE_BOX* box =
                onlyBox("Warning !", "Motor system couldn't work due to break conection with board");
            ASSERT_NE(box, nullptr);
            click(box, "OK");
            EXPECT_EQ(observer.codes, std::vector<int>{2});
        } else {
            EXPECT_TRUE(boxes().empty());
            ASSERT_TRUE(waitIdle());
            EXPECT_EQ(observer.codes, (std::vector<int>{3, 4}));
            EXPECT_EQ(moves, c.moves) << "motor 1 forward and back";
            int board = 0;
            ASSERT_TRUE(EngineGetValue(ENGINE_VALUE_BOARD, &board));
            // The station was loaded with the board at 0, so the 1 read here was set on the way to
            // the run.
            EXPECT_EQ(board, 1) << "\"_BeforeRun\" initialised the board";
        }
    }
}

TEST_F(RunChecks, ALightLevelHalfOffAsksAndOkSetsTheStandardLightMode)
{
    // The light is on at 44. A level of 43.6 is 0.4 away and passes as the same light; 43.5 is 0.5
    // away and asks. The limit itself thus counts as a difference.
    for (const double level : {43.6, 43.5}) {
        SCOPED_TRACE(level);
        loadStation("");
        observer.codes.clear();
        SetRunObserver(panel, &observer);
        const int on = 1;
        ASSERT_EQ(GetZoomSystem()->setValue(149, PROPERTY_INT, &on), 0);
        const int mode = 0;
        ASSERT_EQ(GetZoomSystem()->setValue(150, PROPERTY_INT, &mode), 0);
        ASSERT_EQ(GetZoomSystem()->setValue(151, PROPERTY_INT, &on), 0);
        setZoom(156, level);
        // 300 is 256 + 44, and the low byte carries the level 44.
        ASSERT_TRUE(EngineSetValue(1, 300));  // rear light on at 44
        check("useProcessPCM");
        press();
        if (level == 43.6) {
            EXPECT_TRUE(boxes().empty());
        } else {
            MESSAGE_BOX* box = onlyBox(
                "Warning !",
                "Current light mode (brightness, contrast etc.) is not standard.\nDo you want continue scan?\n  OK "
                "(recommended) - set standard light mode 'Shadow scan' and scan\n  Run - scan with current light "
                "settings");
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(buttons(box), (std::vector<std::string>{"OK", "Run", "Cancel"}));
            const int other = 1;
            // Setting 150 is moved to 1 while the box is open, so the 0 read after the click shows
            // that OK set the mode.
            ASSERT_EQ(GetZoomSystem()->setValue(150, PROPERTY_INT, &other), 0);
            click(box, "OK");
            EXPECT_EQ(zoomInt(150), 0);
            turn();
        }
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(observer.codes, (std::vector<int>{3, 4}));
        int rear = 0;
        ASSERT_TRUE(EngineGetValues(1, &rear));
        EXPECT_EQ(rear, 300) << "the zoom's light settings applied";
    }
}

// ---- The stone ID dialog --------------------------------------------------------------------

class StoneId : public RunChecks {
protected:
    void SetUp() override
    {
        RunChecks::SetUp();
        // The root is copied into a string before it is replaced, because the returned pointer
        // need not stay valid. An empty copy stands for no root, and TearDown turns it back into
        // null.
        previousRoot_ = GetRegistryRoot() ? GetRegistryRoot() : "";
        SetRegistryRoot("Software\\RunChecksTest");
        registry.reset(MakeRegistry());
        // The key is created first so that there is something to open, and then its StoneID branch
        // is removed. Each test so starts as on a station that has never shown the dialog.
        ASSERT_TRUE(registry->create(1, "Software\\RunChecksTest", 0));
        registry->deleteTree("StoneID");
        registry->close();
        SetScaleWeight(0);
        SetStoneId("");
    }
    void TearDown() override
    {
        if (registry->open(1, "Software\\RunChecksTest", 0))
            registry->deleteTree("StoneID");
        registry.reset();
        SetRegistryRoot(previousRoot_.empty() ? nullptr : previousRoot_.c_str());
        RunChecks::TearDown();
    }
    void setZoomInt(int id, int v) { ASSERT_EQ(GetZoomSystem()->setValue(id, PROPERTY_INT, &v), 0) << id; }
    uint32_t stored(const char* name)
    {
        uint32_t v = 0;
        // Opens and closes the key on each call, so the value read is the one the dialog has
        // written by then.
        EXPECT_TRUE(registry->open(1, "Software\\RunChecksTest\\StoneID", 0));
        EXPECT_TRUE(registry->readDword(&v, name)) << name;
        registry->close();
        return v;
    }
    void store(const char* name, uint32_t v)
    {
        ASSERT_TRUE(registry->create(1, "Software\\RunChecksTest\\StoneID", 0));
        registry->writeDword(v, name);
        registry->close();
    }
    std::string storedFormat()
    {
        // The buffer starts as zeros and its size goes in with the call, so a short text ends with
        // a zero whether or not one was stored.
        char text[256] = {};
        uint32_t size = sizeof text;
        EXPECT_TRUE(registry->open(1, "Software\\RunChecksTest\\StoneID", 0));
        EXPECT_TRUE(registry->readValue(text, "Format", &size));
        registry->close();
        return text;
    }
    static STONE_ID_DIALOG* dialog()
    {
        STONE_ID_DIALOG* found = nullptr;
        for (OBJECT* p : panels())
            if (auto* d = dynamic_cast<STONE_ID_DIALOG*>(p))
                found = d;
        return found;
    }
    static std::string shownId(STONE_ID_DIALOG* d) { return d->idField->getValue(); }
    static BUTTON* ok(STONE_ID_DIALOG* d) { return d->okButton; }
    // The dialog hands back the data pointer given at opening, and the callback deletes it. Being
    // static it has no fixture to write to, so it counts in a static variable, which tests set to
    // 0 before they use it.
    static void OnContinue(void* data)
    {
        delete static_cast<OBJECT_REF*>(data);
        ++continued;
    }
    STONE_ID_DIALOG* open() { return OpenStoneIdDialog(&OnContinue, new OBJECT_REF(panel)); }

    std::unique_ptr<Registry> registry;
    static inline int continued = 0;

private:
    std::string previousRoot_;
};

TEST_F(StoneId, FirstUseWritesTheDefaultsAndOkStoresTheNextScanThenRuns)
{
    setZoomInt(117, 1);
    check("useProcessPCM");
    check("usePhotoLoad");
    press();
    STONE_ID_DIALOG* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::string(d->getTitle()), "Warning !");
    EXPECT_EQ(stored("NextID"), 1u);
    EXPECT_EQ(stored("NextScan"), 1u);
    EXPECT_EQ(storedFormat(), "D-%05i-%03i");
    // The default format with stone 1 and scan 1 gives "D-00001-001": five digits for the stone
    // and three for the scan.
    EXPECT_EQ(shownId(d), "D-00001-001");
    EXPECT_EQ(GetFocusedEdit(), d->idField);
    press();  // a chain waits
    EXPECT_EQ(dialog(), d);
    ok(d)->click();
    EXPECT_EQ(dialog(), nullptr);
    // OK stores the scan after the one just used, so the next opening offers "D-00001-002" for the
    // same stone.
    EXPECT_EQ(stored("NextScan"), 2u);
    EXPECT_STREQ(GetStoneId(), "D-00001-001");
    // The photo folder question follows the stone ID in the chain, and the run is posted once that
    // is answered too.
    EXPECT_TRUE(marking_test::ChoosePhotoFolder());
    turn();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(observer.codes, (std::vector<int>{3, 4}));
}

TEST_F(StoneId, CancelRefusesAndChangesNoValue)
{
    // Stored numbers other than the defaults show two things: the dialog reads them, and Cancel
    // leaves them as they were.
    store("NextID", 4);
    store("NextScan", 6);
    setZoomInt(117, 1);
    check("useProcessPCM");
    check("usePhotoLoad");
    press();
    STONE_ID_DIALOG* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(shownId(d), "D-00004-006");
    static_cast<BUTTON*>(d->findControl("_StoneCancel"))->click();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(observer.codes, std::vector<int>{2});
    EXPECT_FALSE(RunChecksPending(panel));
    EXPECT_EQ(stored("NextID"), 4u);
    EXPECT_EQ(stored("NextScan"), 6u);
}

TEST_F(StoneId, NextTwiceStartsANewStoneAndOkStoresItWithScanTwo)
{
    store("NextID", 7);
    store("NextScan", 3);
    continued = 0;
    STONE_ID_DIALOG* d = open();
    EXPECT_EQ(shownId(d), "D-00007-003");
    for (int i = 0; i < 2; ++i)
        static_cast<BUTTON*>(d->findControl("_StoneNext"))->click();
    // Next adds one to the stone and starts its scans again: 7 with scan 3 becomes 8 and then 9,
    // both with scan 1. OK stores stone 9 and, as scan 1 is now taken, scan 2.
    EXPECT_EQ(shownId(d), "D-00009-001");
    ok(d)->click();
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(stored("NextID"), 9u);
    EXPECT_EQ(stored("NextScan"), 2u);
}

TEST_F(StoneId, ARequiredWeightABlankIdAndAForeignFormatRuleOk)
{
    // Setting 119 of the zoom makes the weight compulsory, so OK is disabled from the start. An
    // empty field and a zero both count as no weight.
    setZoomInt(119, 1);
    STONE_ID_DIALOG* d = open();
    EXPECT_FALSE(ok(d)->isEnabled()) << "no weight yet";
    const struct {
        const char* typed;
        bool enabled;
    } weights[] = {{"1.25", true}, {"", false}, {"0", false}, {"0.5", true}};
    for (const auto& w : weights) {
        d->weightField->setText(w.typed);
        // Setting the text from code does not stand for typing; the callback is what makes the
        // dialog look at its fields again.
        d->weightField->fireCallback();
        EXPECT_EQ(ok(d)->isEnabled(), w.enabled) << w.typed;
    }
    d->idField->setText("   ");
    d->idField->fireCallback();
    EXPECT_FALSE(ok(d)->isEnabled()) << "an ID of blanks";
    // Blanks at the end are cut and those at the front are kept, so "  A-7  " is stored as "
    // A-7". An ID of nothing but blanks would be empty after the cut and is refused.
    d->idField->setText("  A-7  ");
    d->idField->fireCallback();
    ASSERT_TRUE(ok(d)->isEnabled());
    ok(d)->click();
    EXPECT_STREQ(GetStoneId(), "  A-7");
    EXPECT_DOUBLE_EQ(GetScaleWeight(), 0.5);

    ASSERT_TRUE(registry->create(1, "Software\\RunChecksTest\\StoneID", 0));
    // "%s" would take a number for the address of a text, so this format is not used and the
    // default one shows the ID. The scan is 2 because the OK above stored it.
    registry->writeString("%s-%i", "Format");
    registry->close();
    setZoomInt(119, 0);
    d = open();
    EXPECT_EQ(shownId(d), "D-00001-002");
    EXPECT_EQ(storedFormat(), "%s-%i") << "the stored text is left alone";
    PANEL::close(d);
}

TEST_F(StoneId, TabSwitchesTheFieldsAndEnterConfirms)
{
    continued = 0;
    STONE_ID_DIALOG* d = open();
    d->focusStoneId();
    // 9 is the Tab key. With two fields, the second Tab returns to the ID, so the typed digit goes
    // there and not into the weight.
    EditHandleKey(9);
    EXPECT_EQ(GetFocusedEdit(), d->weightField);
    EditHandleKey(9);
    EXPECT_EQ(GetFocusedEdit(), d->idField);
    EditHandleKey('7');
    EditHandleKey(KEY_ENTER);
    EXPECT_EQ(dialog(), nullptr) << "Enter clicked OK";
    EXPECT_EQ(continued, 1);
    EXPECT_STREQ(GetStoneId(), "7D-00001-001") << "typed at the cursor, which starts at the front";
}

TEST_F(StoneId, WithoutARegistryRootTheStoneNumberShowsInEightDigitsAndNothingIsStored)
{
    // Without a root there is no stored format or number. The ID is then stone 1 in eight digits
    // with no scan part, and OK must not create the key.
    SetRegistryRoot(nullptr);
    STONE_ID_DIALOG* d = open();
    EXPECT_EQ(shownId(d), "00000001");
    ok(d)->click();
    EXPECT_FALSE(registry->open(1, "Software\\RunChecksTest\\StoneID", 0)) << "no key made";
}

TEST(StoneIdFormat, OnlyIntegerConversionsAtMostTwo)
{
    // Unlike the photo file names, an ID format may have no conversion at all. "%%%d" is a percent
    // sign followed by one number, and flags and widths are allowed.
    for (const char* good : {"D-%05i-%03i", "%%%d", "plain", "%-8d/%+i"})
        EXPECT_TRUE(IsStoneIdFormat(good)) << good;
    // The format is given two ints, so a third conversion would read an argument that is not
    // there, and types other than int would read it wrongly.
    for (const char* bad : {"%s-%i", "%i%i%i", "%5.2f", "%", "%ld", "%n"})
        EXPECT_FALSE(IsStoneIdFormat(bad)) << bad;
}

TEST_F(StoneId, PictureCoversItsPlaceWithTextInTheIdBoxOnlyAndOkDrawnByState)
{
    setZoomInt(119, 1);
    STONE_ID_DIALOG* d = open();
    int cx = 0, cy = 0;
    GetPanelPosition(&cx, &cy, -1);
    const Gr_box b = d->getWindow()->bounds();
    // The window is 384 wide and half of that is 192, so it is centred on the panel position from
    // left to right, with its top 8 above it.
    EXPECT_EQ(b.left, cx - 192);
    EXPECT_EQ(b.top, cy - 8);
    EXPECT_EQ(b.right - b.left + 1, 384);
    EXPECT_EQ(b.bottom - b.top + 1, 156);
    EXPECT_NEAR(cx, GetScreenImage()->width / 2, 1) << "the screen centre";
    const auto paint = [] {
        RepaintDesktop();
        PaintWholeDesktop();
    };
    paint();
    desktop_test::KeepWindowPicture(d->getWindow(), "stone_id_dialog", [](int x, int y) { return Pixel(x, y); });
    const auto at = [&b](int x, int y) { return static_cast<int>(Pixel(b.left + x, b.top + y)); };
    const auto colours = [&at](int x0, int y0, int w, int h) {
        // Collects the distinct colours inside a box, leaving out 2 pixels on each side so the
        // frame is not counted. Text adds at least one colour to the background; an empty field
        // has just the background.
        std::vector<int> seen;
        for (int y = y0 + 2; y < y0 + h - 2; ++y)
            for (int x = x0 + 2; x < x0 + w - 2; ++x)
                if (std::find(seen.begin(), seen.end(), at(x, y)) == seen.end())
                    seen.push_back(at(x, y));
        return seen;
    };
    EXPECT_GE(colours(96, 48, 208, 20).size(), 2u) << "the ID's text in its box";
    EXPECT_EQ(colours(96, 68, 208, 20).size(), 1u) << "the empty weight box";
    // Keeps the pixels of the OK button while it is disabled. After a weight is typed and the
    // screen is painted again, the same area must look different.
    std::vector<int> disabled;
    for (int y = 128; y < 148; ++y)
        for (int x = 32; x < 96; ++x)
            disabled.push_back(at(x, y));
    d->weightField->setText("1");
    d->weightField->fireCallback();
    ASSERT_TRUE(ok(d)->isEnabled());
    paint();
    std::vector<int> enabled;
    for (int y = 128; y < 148; ++y)
        for (int x = 32; x < 96; ++x)
            enabled.push_back(at(x, y));
    EXPECT_NE(disabled, enabled);
    PANEL::close(d);
}

// ---- Previous objects, the synchronisation warning ------------------------------------------

class PreviousObjects : public RunChecks {
protected:
    void SetUp() override
    {
        RunChecks::SetUp();
        options_ = AutoDeleteOptions();
        // The base fixture suppresses this dialog, so the options are set to 0 here to have it
        // shown. The options in force before are restored in TearDown.
        SetAutoDeleteOptions(0);
        player_ = SetSoundPlayer([](const char*) { return true; });
        // Contours other tests left in the engine's list are set aside.
        for (OBJECT_LINK* l = ContourList.firstLink(); l; l = l->next())
            aside_.push_back(std::make_unique<OBJECT_REF>(l->target()));
        for (auto& c : aside_)
            UnlinkObjects(&ContourList, c->get());
        // So are models other tests left among the figures.
        for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
            if (IsPolyhedronEntry(l->target()))
                figuresAside_.push_back(std::make_unique<OBJECT_REF>(l->target()));
        for (auto& f : figuresAside_)
            UnlinkObjects(&FiguresRoot, f->get());
    }
    void TearDown() override
    {
        // The references turn null when their object is deleted, so contours the dialog already
        // removed are skipped: deleting null does nothing.
        for (auto& c : contours)
            delete c->get();
        contours.clear();
        // An object set aside may have been deleted meanwhile, so each reference is checked before
        // it is linked again.
        for (auto it = aside_.rbegin(); it != aside_.rend(); ++it)
            if (OBJECT* c = (*it)->get())
                LinkObjects(&ContourList, c);
        aside_.clear();
        for (auto& f : figuresAside_)
            if (OBJECT* o = f->get())
                LinkObjects(&FiguresRoot, o);
        figuresAside_.clear();
        SetAutoDeleteOptions(options_);
        // A sound may still be playing through the test's player. It is waited for before the
        // earlier player comes back.
        WaitForSounds();
        SetSoundPlayer(player_);
        RunChecks::TearDown();
    }
    // A contour left in the engine's list, watched through a reference.
    void addContour()
    {
        // The test keeps just a watching reference, since it is the dialog that may delete the
        // contour. What is left over is deleted in TearDown.
        auto* c = new CONTOUR;
        LinkObjects(&ContourList, c);
        contours.push_back(std::make_unique<OBJECT_REF>(c));
    }
    int contoursLeft() const
    {
        int n = 0;
        for (const auto& c : contours)
            n += c->get() != nullptr;
        return n;
    }
    // The chain walked up to its last link (the run posted, not run).
    void clickRun() { static_cast<WIDGET*>(panel->findControl("processRun"))->click(); }
    // The panel closed: a posted run finds nothing.
    void closePanel()
    {
        PANEL::destroy(panel);
        // The null pointer tells TearDown that there is no panel to wait for. The turn afterwards
        // lets the posted run find that the panel has gone.
        panel = nullptr;
        turn();
    }
    std::vector<std::unique_ptr<OBJECT_REF>> contours;

private:
    uint32_t options_ = 0;
    SOUND_PLAYER player_ = nullptr;
    std::vector<std::unique_ptr<OBJECT_REF>> aside_;
    std::vector<std::unique_ptr<OBJECT_REF>> figuresAside_;  // models of other tests among the figures
};

TEST_F(PreviousObjects, TwoContoursAndAModelAskAndRunDeletesOnlyTheContours)
{
    for (const bool contoursBit : {true, false}) {
        SCOPED_TRACE(contoursBit ? "bit 0 set" : "bit 0 clear");
        SetAutoDeleteOptions(contoursBit ? AUTO_DELETE_CONTOURS | AUTO_DELETE_MODELS : AUTO_DELETE_MODELS);
        // The round before closed the panel, so the second round makes a new one. The run is not
        // carried out in this test, so the photo step's substitute from SetUp is not needed on it.
        if (!panel) {
            panel = CreateMarkingPanel();
            LinkObjects(&PanelList, panel);
            SetRunObserver(panel, &observer);
        }
        check("useProcessPCM");
        check("useProcessModel");
        addContour();
        addContour();
        auto* model = new OBJECT;
        OBJECT_REF modelRef(model);
        panel->setFieldObject("modelObject", model);
        clickRun();
        std::vector<MESSAGE_BOX*> shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        MESSAGE_BOX* box = shown[0];
        EXPECT_EQ(std::string(box->getTitle()), "Autodelete objects");
        EXPECT_EQ(text(box), "2 contours and 1 models left after the previous scanning. Delete them?\n"
                             "  OK (recommended) - delete objects and scan\n"
                             "  Run -  scan without deleting objects\n");
        EXPECT_EQ(buttons(box), (std::vector<std::string>{"OK", "Run", "Cancel"}));
        ASSERT_NE(QuestionPanelSource(box), nullptr);
        // Run deletes contours if their option bit is set, and keeps the model although the model
        // bit is set in both rounds. Deleting models takes OK.
        click(box, "Run");
        EXPECT_TRUE(boxes().empty());
        // The references of the first round are null by the second, so the 2 counts the pair added
        // in this round.
        EXPECT_EQ(contoursLeft(), contoursBit ? 0 : 2);
        EXPECT_EQ(modelRef.get(), model) << "Run keeps the models";
        // The field is emptied before the model is deleted, so the panel is not closed with a
        // pointer to an object that is gone.
        panel->setFieldObject("modelObject", nullptr);
        delete model;
        closePanel();
        EXPECT_TRUE(observer.codes.empty()) << "the posted run found no panel";
    }
}

TEST_F(PreviousObjects, NotShownItActsAsOkDeletingByTheOptionBits)
{
    // With the dialog suppressed the bits alone decide, and unlike with the Run button the model
    // is deleted too.
    SetAutoDeleteOptions(AUTO_DELETE_NO_DIALOG | AUTO_DELETE_MODELS | AUTO_DELETE_CONTOURS);
    check("useProcessPCM");
    check("useProcessModel");
    addContour();
    auto* model = new OBJECT;
    OBJECT_REF modelRef(model);
    panel->setFieldObject("modelObject", model);
    clickRun();
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(contoursLeft(), 0);
    EXPECT_EQ(modelRef.get(), nullptr);
    closePanel();
    EXPECT_TRUE(observer.codes.empty());
}

TEST_F(PreviousObjects, NothingLeftRunsAtOnceAndCancelOrCloseRefusesOnce)
{
    check("useProcessLine");
    press();
    EXPECT_TRUE(boxes().empty());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(observer.codes, (std::vector<int>{3, 4}));

    for (const bool byCancel : {true, false}) {
        SCOPED_TRACE(byCancel ? "Cancel" : "close");
        observer.codes.clear();
        SetRunObserver(panel, &observer);
        check("useProcessPCM");
        addContour();
        clickRun();
        ASSERT_EQ(boxes().size(), 1u);
        if (byCancel)
            click(boxes()[0], "Cancel");
        else
            PANEL::destroy(boxes()[0]);
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(observer.codes, std::vector<int>{2});
        EXPECT_FALSE(RunChecksPending(panel));
        // Nothing may be deleted on a refusal. The contour of the first round is still there in
        // the second, so the count grows from 1 to 2.
        EXPECT_EQ(contoursLeft(), static_cast<int>(contours.size()));
    }
}

TEST_F(PreviousObjects, OnlyTheModelStepWithANonContourSelectedGathersNoModel)
{
    check("useProcessModel");
    OBJECT model, other;
    panel->setFieldObject("modelObject", &model);
    panel->setFieldObject("simpleObject", &model);
    {
        PREVIOUS_OBJECTS_DIALOG dialog(panel);
        // Models are counted as objects and not as fields: the same object in "modelObject" and
        // "simpleObject" gives 1.
        EXPECT_EQ(dialog.modelCount, 1) << "one object in two fields counts once";
        EXPECT_EQ(dialog.header, "1 models left after the previous scanning. Delete them?\n"
                                 "  OK (recommended) - delete objects and scan\n"
                                 "  Run -  scan without deleting objects\n");
    }
    // The selected row holds an object that is not a contour, and then the dialog gathers no
    // model. With nothing to delete its header changes to the general options text.
    AddContourRow(panel, &other, 1);
    {
        PREVIOUS_OBJECTS_DIALOG dialog(panel);
        EXPECT_EQ(dialog.modelCount, 0);
        EXPECT_EQ(dialog.header, "Automatically delete objects options\n");
        int shown = -1;
        EXPECT_TRUE(dialog.questionValue(7, shown));
        EXPECT_EQ(shown, 0);
    }
    // The model and the other object are locals, so the rows and fields that point to them are
    // emptied before they go out of scope.
    ClearContourRows(panel);
    panel->setFieldObject("modelObject", nullptr);
    panel->setFieldObject("simpleObject", nullptr);
}

class SyncWarningTest : public PreviousObjects {
protected:
    void SetUp() override
    {
        PreviousObjects::SetUp();
        previousRoot_ = GetRegistryRoot() ? GetRegistryRoot() : "";
        SetRegistryRoot("Software\\RunChecksTest");
        registry.reset(MakeRegistry());
        ASSERT_TRUE(registry->create(1, "Software\\RunChecksTest", 0));
        registry->deleteTree("Hardware");
        registry->close();
        options_ = SyncWarningOptions();
        // SyncWarningOptions() gives access to the stored options themselves, so they can be
        // assigned. With the first-scan bit set the warning is due at the next scan.
        SyncWarningOptions() = SYNC_WARNING_FIRST_SCAN;
        syncTest_ = SetMotorSyncTest(nullptr);
        auto mode = std::make_unique<SCAN_MODE_ENTRY>();
        mode->options = 1;
        GetStationTables().scanModes.push_back(std::move(mode));
        GetStationTables().currentScanMode = 0;
    }
    void TearDown() override
    {
        // What this class changed is put back before the base TearDown runs, since that takes away
        // the panel and the station tables.
        SetMotorSyncTest(syncTest_);
        if (registry->open(1, "Software\\RunChecksTest", 0))
            registry->deleteTree("Hardware");
        registry.reset();
        SetRegistryRoot(previousRoot_.empty() ? nullptr : previousRoot_.c_str());
        SyncWarningOptions() = options_;
        PreviousObjects::TearDown();
    }
    // Both callbacks delete the reference they are given. A warning must therefore call exactly
    // one of them once: none would leak the reference, and two would delete it twice.
    static void OnGoOn(void* data) { ++goneOn, delete static_cast<OBJECT_REF*>(data); }
    static void OnRefused(void* data) { ++refused, delete static_cast<OBJECT_REF*>(data); }
    static inline int goneOn = 0, refused = 0;
    std::unique_ptr<Registry> registry;
    std::string previousRoot_;
    uint32_t options_ = 0;
    MOTOR_SYNC_TEST syncTest_ = nullptr;
};

TEST_F(SyncWarningTest, UnsupportedSynchronisationWarnsAndContinueGoesOn)
{
    // Answers yes for axis 1, factor 0.9 and interval 0.016 alone, so the words "only motor unit"
    // in the box also prove that the check asks with these numbers.
    SetMotorSyncTest([](int axis, double factor, double interval) {
        return axis == 1 && factor == 0.9 && interval == 0.016;
    });
    check("useProcessPCM");
    setZoom(99, 1);
    setZoom(244, 0);
    clickRun();
    EXPECT_EQ(zoomInt(99), 1);
    // Setting 105 is already 1 while the box is open, so the scan without synchronisation is
    // prepared before the question is answered.
    int v105 = -1;
    ASSERT_EQ(panel->processValues()->getValue(105, PROPERTY_INT, &v105), 0);
    EXPECT_EQ(v105, 1);
    MESSAGE_BOX* box = onlyBox("Warning !",
                               "Scan images could not be done in 'Hardware synchronization' mode.\nPlease contact to "
                               "your distributor for upgrade hardware. This should increase final accuracy.\n"
                               "You can scan without 'Hardware synchronization' if press 'Continue' button.\n"
                               "Information for distributor: only motor unit support synchronization mode.\n");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(buttons(box), (std::vector<std::string>{"Continue", "Cancel"}));
    click(box, "Continue");
    EXPECT_TRUE(boxes().empty()) << "nothing else was left: the run is posted";
    // Continue clears the first-scan bit, which is what keeps the warning from coming at the next
    // scan.
    EXPECT_FALSE(SyncWarningOptions() & SYNC_WARNING_FIRST_SCAN);
    EXPECT_TRUE(observer.codes.empty());
    closePanel();
}

TEST_F(SyncWarningTest, ClosingRefusesOnceAndSupportedOrSilencedScansGoOn)
{
    check("useProcessPCM");
    setZoom(99, 1);
    clickRun();
    ASSERT_EQ(boxes().size(), 1u);
    // No motor test is installed in this test, so neither part is found to support the mode and
    // the text speaks of the device as a whole.
    EXPECT_NE(text(boxes()[0]).find("Information for distributor: device does not support"), std::string::npos);
    PANEL::destroy(boxes()[0]);
    EXPECT_EQ(observer.codes, std::vector<int>{2});
    EXPECT_FALSE(RunChecksPending(panel));

    const struct {
        const char* what;
        double supported;
        uint32_t options;
        // The warning stays away for three separate reasons: the mode is supported, the first scan
        // is over, or the registry has it turned off. In the last two the scan still goes without
        // synchronisation, and 105 reads 1.
        bool registrySilenced;
    } cases[] = {{"supported", 1, SYNC_WARNING_FIRST_SCAN, false},
                 {"after the first scan", 0, 0, false},
                 {"silenced for program starts", 0, SYNC_WARNING_FIRST_SCAN, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setZoom(244, c.supported);
        SyncWarningOptions() = c.options;
        SetSyncMessageEnabled(!c.registrySilenced);
        EXPECT_EQ(IsSyncMessageEnabled(), !c.registrySilenced);
        clickRun();
        EXPECT_TRUE(boxes().empty());
        int v105 = -1;
        panel->processValues()->getValue(105, PROPERTY_INT, &v105);
        EXPECT_EQ(v105, c.supported ? 0 : 1);
        turn();  // the posted run of the photo step
        ASSERT_TRUE(waitIdle());
    }
}

TEST_F(SyncWarningTest, QuestionValuesAndTheRefusalOnDestruction)
{
    EXPECT_TRUE(IsSyncMessageEnabled()) << "a missing key";
    // The path is appended to what the string holds, which the "x" in front makes visible. A
    // caller that wants the path alone passes an empty string.
    std::string key = "x";
    EXPECT_TRUE(BuildUpgradeKeyPath(key));
    EXPECT_EQ(key, "xSoftware\\RunChecksTest\\Hardware\\Upgrade");
    goneOn = refused = 0;
    {
        SYNC_WARNING warning(&OnGoOn, &OnRefused, new OBJECT_REF(panel));
        int v = -1;
        EXPECT_TRUE(warning.questionValue(SYNC_WARNING_THIS_RUN, v));
        EXPECT_EQ(v, 1) << "at start the first box reads checked";
        EXPECT_TRUE(warning.questionValue(SYNC_WARNING_NEXT_START, v));
        EXPECT_EQ(v, 0);
        // The first box works the other way round: unchecking it sets the bit that asks at each
        // scan. The second box is written to the registry when checked.
        warning.questionAction(SYNC_WARNING_THIS_RUN, 0);
        EXPECT_TRUE(SyncWarningOptions() & SYNC_WARNING_EVERY_SCAN);
        warning.questionAction(SYNC_WARNING_NEXT_START, 1);
        EXPECT_FALSE(IsSyncMessageEnabled());
        // Pressing the first button is the answer to go on. In the second block the warning is
        // destroyed without one, and that counts as a refusal.
        warning.questionAction(QUESTION_FIRST_BUTTON, 1);
    }
    EXPECT_EQ(goneOn, 1);
    EXPECT_EQ(refused, 0);
    { SYNC_WARNING warning(&OnGoOn, &OnRefused, new OBJECT_REF(panel)); }
    EXPECT_EQ(goneOn, 1);
    EXPECT_EQ(refused, 1);
}

TEST_F(PreviousObjects, PhotoFolderChosenBecomesTheImageFolderAndCancelRefuses)
{
    check("useProcessPCM");
    check("usePhotoLoad");
    const auto browser = [] {
        FILE_BROWSER* found = nullptr;
        for (OBJECT* p : panels())
            if (auto* b = dynamic_cast<FILE_BROWSER*>(p))
                found = b;
        return found;
    };
    clickRun();
    FILE_BROWSER* b = browser();
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->getTitle(), "Select folder with images");
    EXPECT_STREQ(b->okButton->getText(), "Select");
    b->cancelButton->click();
    EXPECT_EQ(browser(), nullptr);
    EXPECT_EQ(observer.codes, std::vector<int>{2});
    EXPECT_FALSE(RunChecksPending(panel));

    SetRunObserver(panel, &observer);
    observer.codes.clear();
    clickRun();
    b = browser();
    ASSERT_NE(b, nullptr);
    FILE_BROWSER_VALUE v;
    // The browser is given a pointer to the text, so the folder's path is kept in a local string
    // for the call.
    const std::string where = folder_.path();
    v.text = where.c_str();
    ASSERT_EQ(FileBrowserRequest(BROWSER_SET_FOLDER, b, &v, BROWSER_TEXT), 0);
    // The folder is read back because the browser may hold it in another form than it was given,
    // and the panel takes over the browser's form. It is copied before the click closes the
    // browser.
    ASSERT_EQ(FileBrowserRequest(BROWSER_GET_FOLDER, b, &v, BROWSER_TEXT), 0);
    const std::string shown = v.text;
    b->okButton->click();
    EXPECT_EQ(PanelImageFolder(panel), shown);
    EXPECT_FALSE(shown.empty());
    EXPECT_TRUE(boxes().empty()) << "the chain went on to the run";
    closePanel();
    EXPECT_TRUE(observer.codes.empty());
    for (OBJECT* p : panels())
        if (auto* left = dynamic_cast<FILE_BROWSER*>(p))
            PANEL::destroy(left);
}

TEST_F(PreviousObjects, PictureShowsTheHeaderFourCheckRowsAndThreeButtonsInOneRow)
{
    SetAutoDeleteOptions(AUTO_DELETE_CONTOURS);
    check("useProcessPCM");
    addContour();
    addContour();
    auto* dialog = new PREVIOUS_OBJECTS_DIALOG(panel);
    MESSAGE_BOX* box = OpenQuestionPanel(dialog);
    ASSERT_NE(box, nullptr);
    RepaintDesktop();
    PaintWholeDesktop();
    desktop_test::KeepWindowPicture(box->getWindow(), "autodelete_objects", [](int x, int y) { return Pixel(x, y); });
    EXPECT_EQ(text(box), "2 contours left after the previous scanning. Delete them?\n"
                         "  OK (recommended) - delete objects and scan\n"
                         "  Run -  scan without deleting objects\n");
    const Gr_box b = box->getWindow()->bounds();
    std::vector<TOGGLE_BUTTON*> rows;
    // The function returns null after the last check box, which ends the loop. There must be four.
    for (int i = 0; QuestionPanelCheckBox(box, i); ++i)
        rows.push_back(QuestionPanelCheckBox(box, i));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_STREQ(rows[0]->getText(), "Automatically delete contours of the previous model");
    EXPECT_STREQ(rows[3]->getText(), "Do not show this warning again");
    EXPECT_TRUE(rows[0]->isChecked());
    EXPECT_FALSE(rows[1]->isChecked());
    const int lastLine = box->getLine(box->getLineCount() - 1)->box.bottom;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The first row is compared with the last line of text and the others with the row above,
        // so no two parts overlap; the buttons lie below them all.
        EXPECT_GT(rows[i]->box.top, i ? rows[i - 1]->box.bottom : lastLine) << i;
        EXPECT_LT(rows[i]->box.bottom, box->getButton(0)->box.top) << i;
    }
    // The mark of the checked box, read back from the screen.
    const auto mark = [&b](const TOGGLE_BUTTON* row) {
        // Reads the 16 by 16 pixels at the row's upper left corner, where the box is drawn. The
        // row's coordinates are relative to the window, so the window's corner is added.
        std::vector<int> pixels;
        for (int y = row->box.top; y < row->box.top + 16; ++y)
            for (int x = row->box.left; x < row->box.left + 16; ++x)
                pixels.push_back(Pixel(b.left + x, b.top + y));
        return pixels;
    };
    // Row 0 is checked while 1 and 2 are not: the first pair must differ and the second must be
    // equal, which rules out a difference caused by the place alone.
    EXPECT_NE(mark(rows[0]), mark(rows[1]));
    EXPECT_EQ(mark(rows[1]), mark(rows[2]));
    EXPECT_EQ(buttons(box), (std::vector<std::string>{"OK", "Run", "Cancel"}));
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(box->getButton(i)->box.top, box->getButton(0)->box.top);
        EXPECT_GT(box->getButton(i)->box.left, box->getButton(i - 1)->box.right);
    }
    EXPECT_LE(box->getButton(2)->box.right, b.right - b.left);
    rows[1]->click();
    // The option changes at the click itself and does not wait for a button. Destroying the box
    // afterwards keeps the change and deletes no contour.
    EXPECT_EQ(AutoDeleteOptions(), AUTO_DELETE_CONTOURS | AUTO_DELETE_MODELS) << "the box sets its option bit";
    PANEL::destroy(box);
    EXPECT_EQ(contoursLeft(), 2);
}

// The station's large-object question, pending.
class PendingQuestion : public QUESTION {
public:
    int isPending() override { return 1; }
};

TEST_F(PreviousObjects, LargeObjectQuestionGoesOnForNoAndRefusesOtherwiseOnce)
{
    PendingQuestion question;
    SetLargeObjectQuestion(&question);
    check("useProcessModel");
    const struct {
        const char* button;  // null: closed
        bool goesOn;
    } cases[] = {{"No", true}, {"Yes", false}, {"Cancel", false}, {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button ? c.button : "closed");
        observer.codes.clear();
        SetRunObserver(panel, &observer);
        clickRun();
        std::vector<MESSAGE_BOX*> shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(std::string(shown[0]->getTitle()), "Kavem");
        if (c.button)
            click(shown[0], c.button);
        else
            PANEL::destroy(shown[0]);
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(observer.codes, c.goesOn ? std::vector<int>{} : std::vector<int>{2});
        if (c.goesOn) {
            // No lets the chain go on, and it ends with a posted run, so the chain still counts as
            // pending until the loop turns.
            EXPECT_TRUE(RunChecksPending(panel)) << "the run is posted";
            // The question reports itself pending for good, so it is taken away while the run is
            // carried out and put back for the next round.
            SetLargeObjectQuestion(nullptr);
            turn();
            ASSERT_TRUE(waitIdle());
            SetLargeObjectQuestion(&question);
        }
        EXPECT_FALSE(RunChecksPending(panel));
    }
    // The question is a local object, so the pointer to it is removed before the test ends.
    SetLargeObjectQuestion(nullptr);
}

TEST_F(SyncWarningTest, OnTheSimulatedStationRunWalksEveryLinkAndStarts)
{
    loadStation("");
    SetAutoDeleteOptions(AUTO_DELETE_CONTOURS);
    check("useProcessPCM");
    setZoom(99, 1);
    addContour();
    press();
    MESSAGE_BOX* warning = onlyBox("Warning !",
                                   "Scan images could not be done in 'Hardware synchronization' mode.\nPlease "
                                   "contact to your distributor for upgrade hardware. This should increase final "
                                   "accuracy.\nYou can scan without 'Hardware synchronization' if press 'Continue' "
                                   "button.\nInformation for distributor: device does not support synchronization "
                                   "mode.\n");
    ASSERT_NE(warning, nullptr);
    // The next question opens within this click. The synchronisation is thus asked about before
    // the previous objects, and the loop has to turn just for the run itself.
    click(warning, "Continue");
    std::vector<MESSAGE_BOX*> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(std::string(shown[0]->getTitle()), "Autodelete objects");
    click(shown[0], "OK");
    EXPECT_EQ(contoursLeft(), 0);
    turn();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(observer.codes, (std::vector<int>{3, 4}));
    EXPECT_FALSE(RunChecksPending(panel));
}

// The camera and the motor unit asked through the station's own tests:
// the simulated camera takes the synchronisation value, the simulated
// engine supports it with "SyncScan= 1".
TEST_F(SyncWarningTest, TheStationsCameraAndMotorUnitNameWhatSupportsSynchronisation)
{
    InstallMarkingPanelServices();
    const struct {
        const char* engine;
        const char* camera;
        const char* who;
    } cases[] = {{"", "Stone= 120 80 100 20 0\n", "only camera"},
                 {"SyncScan= 1\n", nullptr, "only motor unit"},
                 {"SyncScan= 1\n", "Stone= 120 80 100 20 0\n", "both (camera and motor unit)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        loadStation(c.engine, c.camera);
        // The camera of the round before stays loaded when no camera lines are given, so it is
        // freed for the case in which the motor unit stands alone.
        if (!c.camera)
            FreePhotoDevices();
        ASSERT_EQ(GetPhotoDevice() != nullptr, c.camera != nullptr);
        observer.codes.clear();
        SetRunObserver(panel, &observer);
        // These settings are renewed per round, since a round may change them and the warning
        // depends on all of them.
        SyncWarningOptions() = SYNC_WARNING_FIRST_SCAN;
        check("useProcessPCM");
        setZoom(99, 1);
        setZoom(244, 0);
        clickRun();
        std::vector<MESSAGE_BOX*> shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(text(shown[0]).find(std::string("Information for distributor: ") + c.who +
                                      " support synchronization mode.\n"),
                  std::string::npos)
            << text(shown[0]);
        PANEL::destroy(shown[0]);
        EXPECT_EQ(observer.codes, std::vector<int>{2});
    }
}

// A question of one text line whose value 65542 is as given.
class QuietQuestion : public QUESTION_SOURCE {
public:
    explicit QuietQuestion(int quiet) : quiet_(quiet) {}
    std::vector<int> questionItems() override { return {1}; }
    const char* questionText(int item) override { return item == 1 ? "Go on?" : item == QUESTION_FIRST_BUTTON ? "OK" : nullptr; }
    int questionStyle(int) override { return QUESTION_ITEM_TEXT; }
    bool questionValue(int item, int& value) override
    {
        // A negative number means that the question gives no such value at all, which differs from
        // giving 0. The test covers both, and the sound is played for both.
        if (item != QUESTION_NO_SOUND || quiet_ < 0)
            return false;
        value = quiet_;
        return true;
    }
    void questionAction(int, int) override {}

private:
    int quiet_;
};

// A plain function can carry no state, so the recorded paths go to a variable outside the test,
// which clears it for each round.
std::vector<std::string> gQuestionSounds;
bool RecordQuestionSound(const char* path)
{
    gQuestionSounds.push_back(path);
    return true;
}

TEST_F(PreviousObjects, TheQuestionPanelPlaysTheWarningUnlessValue65542IsSet)
{
    vt_test::ScopedProgramDir bin(VT_BIN_DIR);
    SOUND_PLAYER before = SetSoundPlayer(&RecordQuestionSound);
    for (const int quiet : {-1, 0, 1}) {
        SCOPED_TRACE(quiet);
        gQuestionSounds.clear();
        MESSAGE_BOX* box = OpenQuestionPanel(new QuietQuestion(quiet));
        ASSERT_NE(box, nullptr);
        // Sounds may be played after the panel is open, so the list is read once they are done.
        // That matters most for the quiet case, where too early a look would find it empty anyway.
        WaitForSounds();
        if (quiet == 1) {
            EXPECT_TRUE(gQuestionSounds.empty());
        } else {
            ASSERT_EQ(gQuestionSounds.size(), 1u);
            EXPECT_NE(gQuestionSounds[0].find("Warning.wav"), std::string::npos) << gQuestionSounds[0];
        }
        PANEL::destroy(box);
    }
    SetSoundPlayer(before);
}

TEST_F(RunChecks, ThePanelsPhotoTransformIsTheZoomsWhileValue90IsOn)
{
    auto* map = new RADIAL_MAP;  // the zoom keeps it
    ASSERT_EQ(SetCurrentPhotoTransform(map), 0);
    setValue(90, 0);
    EXPECT_EQ(GetMarkingPanelPhotoTransform(), nullptr);
    setValue(90, 1);
    EXPECT_EQ(GetMarkingPanelPhotoTransform(), map);
    PANEL::destroy(panel);
    panel = nullptr;
    // The setting is still 1 when the panel goes, so the null here comes from the missing panel
    // and not from the setting.
    EXPECT_EQ(GetMarkingPanelPhotoTransform(), nullptr);
}

// The contour request bound to the panel, asked from a worker: the holder
// turns to the angle, the camera photographs the stone there and the
// panel traces it; nothing once the panel is gone.
TEST_F(RunChecks, ContourRequestTurnsTheHolderAndTracesThePhotoOnTheSimulatedStation)
{
    InstallMarkingPanelServices();
    loadStation("", "Stone= 120 80 100 20 0\n");
    std::unique_ptr<PANEL_CONTOUR_REQUEST> request(MakeMarkingPanelContourRequest(3, 5));
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->first, 3);
    EXPECT_EQ(request->second, 5);
    // Asks from a thread of its own while the main thread keeps carrying out the calls that the
    // request hands over. Joining at once would block the main thread, and the request would wait
    // for it for ever.
    const auto ask = [&](double angle) {
        CONTOUR* contour = nullptr;
        int done = 0;
        // Written by the worker and read by the main loop, so it has to be atomic.
        std::atomic<bool> finished{false};
        std::thread worker([&] {
            request->request(&contour, &done, angle);
            finished = true;
        });
        while (!finished)
            RunMarshalledCall();
        worker.join();
        EXPECT_EQ(done, 1);
        // The caller owns the contour it gets, so it is wrapped at once. The done flag is 1 even
        // when there is no contour, as the last call shows.
        return std::unique_ptr<CONTOUR>(contour);
    };
    std::unique_ptr<CONTOUR> side = ask(M_PI / 2);
    ASSERT_NE(side, nullptr);
    EXPECT_GT(side->points.size(), 8u);
    double degrees = 0;
    ASSERT_TRUE(EngineGetPosition(1, &degrees));
    // The request takes radians and the engine reports degrees: half of pi has to arrive as 90.
    EXPECT_NEAR(degrees, 90, 1e-6);
    std::unique_ptr<CONTOUR> front = ask(0);
    ASSERT_NE(front, nullptr);
    EXPECT_NE(front->points.size(), 0u);
    const auto width = [](const CONTOUR& c) {
        // The bounds start far outside a picture, so the first point replaces both. Without a
        // point the width would be negative, which is why the contours are checked first.
        int low = 1 << 20, high = -(1 << 20);
        for (const PIXEL_POINT& p : c.points)
            low = std::min<int>(low, p.x), high = std::max<int>(high, p.x);
        return high - low;
    };
    EXPECT_GT(width(*front), width(*side) + 40) << "the stone's long side faces the camera at 0";

    PANEL::destroy(panel);
    panel = nullptr;
    EXPECT_EQ(ask(M_PI), nullptr);
    ASSERT_TRUE(EngineGetPosition(1, &degrees));
    // The holder still stands at 0 from the request before. Had this one turned it, the position
    // would be 180.
    EXPECT_NEAR(degrees, 0, 1e-6) << "nothing turned";
}

// The VoDedir model step keeps the panel's model unsaved: the station's
// question comes before the next model run; No lets the model go and the
// run goes on, Save cannot write the export and refuses, keeping it.
TEST_F(PreviousObjects, VoDedirModelIsAskedForBeforeTheNextModelRun)
{
    SetLargeObjectQuestion(StationModelQuestion());
    EXPECT_FALSE(RunVoDedirForMarkingPanel()) << "no model yet";
    FIGURE_ENTRY model;
    panel->setFieldObject("modelObject", &model);
    ASSERT_TRUE(RunVoDedirForMarkingPanel());
    EXPECT_EQ(VoDedirModel(), &model);
    EXPECT_EQ(VoDedirPanel(), panel);
    check("useProcessModel");
    // Save comes first because it keeps the model, so the second round has the same question to
    // answer. After No there would be none.
    for (const char* button : {"Save", "No"}) {
        SCOPED_TRACE(button);
        observer.codes.clear();
        SetRunObserver(panel, &observer);
        clickRun();
        MESSAGE_BOX* box = onlyBox("Kavem", "\nVodedir has unsaved model in BLF format. Do you want to save it ?\n\n");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(buttons(box), (std::vector<std::string>{"Save", "No", "Cancel"}));
        click(box, button);
        if (std::string(button) == "Save") {
            EXPECT_EQ(observer.codes, std::vector<int>{2});
            EXPECT_EQ(VoDedirModel(), &model);
        } else {
            EXPECT_TRUE(observer.codes.empty());
            EXPECT_EQ(VoDedirModel(), nullptr);
            // Once the model is let go the station has nothing left to ask, and the posted run
            // goes through.
            EXPECT_EQ(PendingLargeObjectQuestion(), nullptr);
            turn();
            ASSERT_TRUE(waitIdle());
        }
    }
    // The model is a local object, so the field is emptied before it is destroyed.
    panel->setFieldObject("modelObject", nullptr);
    SetLargeObjectQuestion(nullptr);
}

}  // namespace run_checks_test
