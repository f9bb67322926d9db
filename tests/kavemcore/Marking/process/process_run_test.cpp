// The process page's run: refusals, a run on its worker with new solutions
// entering the list, the pump, the run context, the optimisation and line
// step processes, and the intermediate solution list.

#include "../../../common/PrintCapture.h"
#include "FigurePanelsSupport.h"
#include "OwnedCutting.h"
#include "PricedMarking.h"
#include "PassingRunChecks.h"
#include "document/DeleteObjects.h"
#include "Diamond/BrilliantCut2.h"
#include "Diamond/CuttingRegistry.h"
#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "ScopedProgramDir.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingModel.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/process/ProcessValues.h"
#include "Marking/process/RunContext.h"
#include "appraise/AppraiserRegistry.h"
#include "Marking/process/RunObjects.h"
#include "Marking/programs/StepMethods.h"
#include "Marking/process/StepProcesses.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/MemoryStream.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/EngineError.h"
#include "mainlib/HashTable.h"
#include "mainlib/LinkList.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"
#include "report/Sounds.h"
#include "scan/CallbackMethod.h"
#include "Marking/process/SyncWarning.h"
#include "document/PropertySet.h"
#include "ui/toolkit/Buttons.h"
#include "document/DeleteObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace process_run_test {

using marking_test::Priced;

// What the test step saw of its run context.
struct Seen {
    // Stays -1 when the context has no WaitPump entry, so a test can tell "no pump" apart from any
    // value the entry might hold.
    int waitPump = -1;
    OBJECT* models[3] = {};
    std::string imageFolder = "(none)";
};
// Written by EmitProcess::step while a run goes on and read by a test once the run has ended. It
// outlives a single run, so a test that depends on the starting values resets it first.
Seen gSeen;

// A step that records its context and posts markings of the prices.
class EmitProcess : public ProcessNode {
public:
    explicit EmitProcess(std::vector<double> prices, bool ready) : prices_(std::move(prices)), ready_(ready) {}
    // A false flag stands for a step that cannot start; its step() is then not expected to run,
    // and no price is posted.
    int isReady() override { return ready_ ? 1 : 0; }
    // Does all its work in one call: it copies what it finds in the context, posts one marking for
    // each price in the given order, closes its output and returns 1 to say it has finished.
    int step() override
    {
        // The entry is a pointer to a four-byte integer. A missing entry gives null, which is
        // recorded as -1 instead of being read through.
        auto* pump = static_cast<int32_t*>(findObject("WaitPump"));
        gSeen.waitPump = pump ? *pump : -1;
        if (auto* folder = static_cast<const char*>(findObject("ImageFolder")))
            gSeen.imageFolder = folder;
        // The keys are built as Model1, Model2 and Model3 for indexes 0 to 2; a name the context
        // lacks leaves a null in its place.
        for (int i = 0; i < 3; ++i)
            gSeen.models[i] = static_cast<OBJECT*>(findObject(("Model" + std::to_string(i + 1)).c_str()));
        // Priced makes a new marking on the heap. This step keeps no pointer to it, so whoever
        // collects the results has to delete them.
        for (double p : prices_)
            postResult(Priced(p));
        // Comes after the last post, because it marks the end of this step's results.
        closeOutput();
        return 1;
    }

private:
    std::vector<double> prices_;
    bool ready_;
};

// The factory for EmitProcess. It keeps its own copy of the prices, so each process it makes, and
// each clone of the method, posts the same full list however often the program is run.
class EmitMethod : public OPTIMIZATION_METHOD {
public:
    EmitMethod(std::vector<double> prices, bool ready) : prices_(std::move(prices)), ready_(ready) {}
    ProcessNode* makeProcess() const override { return new EmitProcess(prices_, ready_); }
    OPTIMIZATION_METHOD* clone() const override { return new EmitMethod(prices_, ready_); }

private:
    std::vector<double> prices_;
    bool ready_;
};

// A step that goes on until it is stopped.
class UntilStoppedProcess : public ProcessNode {
public:
    // Returning 0 asks to be called again and 1 ends the step. The stop flag is tested first on
    // each call, so a stop takes effect at the next call, after a sleep of about one millisecond
    // at the most in this step.
    int step() override
    {
        if (stopped_.load()) {
            closeOutput();
            return 1;
        }
        // Keeps the repeated calls from using a whole processor core while the step waits to be
        // stopped.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    }
    void notify() override { stopped_.store(true); }

private:
    // Atomic because the stop can be asked for on another thread than the one that is calling
    // step().
    std::atomic<bool> stopped_{false};
};

class UntilStoppedMethod : public OPTIMIZATION_METHOD {
public:
    ProcessNode* makeProcess() const override { return new UntilStoppedProcess; }
    OPTIMIZATION_METHOD* clone() const override { return new UntilStoppedMethod; }
};

// Builds a one-step program that the caller owns. With an empty price list the step still records
// its context but posts nothing, which suits tests that look only at gSeen; with ready false the
// step reports that it cannot start.
FULL_OPTIMIZATION_METHOD* Program(std::vector<double> prices, bool ready = true)
{
    auto* p = new FULL_OPTIMIZATION_METHOD;
    p->setName("Test program");
    p->addStep(new EmitMethod(std::move(prices), ready));
    return p;
}

// Keeps run codes and messages in order of arrival over all runs of a test, so expected lists grow
// from run to run. The tests here see 3 when a run starts, 4 when it ends and 2 when one is
// refused.
class Observer : public RUN_OBSERVER {
public:
    void runCode(int code, int) override { codes.push_back(code); }
    void runMessage(const char* name, void* data) override
    {
        // An event named "message" carries its text in data, so the text is kept; any other event,
        // or one without data, is kept under its own name.
        messages.push_back(data && std::string(name) == "message" ? static_cast<const char*>(data) : name);
    }
    std::vector<int> codes;
    std::vector<std::string> messages;
};

// Points at the vector of the test that is listening; null means that printed text is dropped. The
// print hook is a plain function without a context argument, so the target has to be a global.
std::vector<std::string>* gPrinted = nullptr;
std::mutex gPrintedMutex;
int CapturePrint(const char* format, ...)
{
    // A run prints from its worker as well as from the test's thread, so the shared buffer is
    // filled under a lock.
    std::lock_guard<std::mutex> lock(gPrintedMutex);
    char text[512];
    va_list args;
    va_start(args, format);
    // Text beyond 511 characters is cut off in the stored copy, while the returned length is still
    // that of the full text, as with printf.
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (gPrinted)
        gPrinted->push_back(text);
    return n;
}

// The printed lines that are line-script console lines.
std::vector<std::string> ConsoleLines(const std::vector<std::string>& printed)
{
    // Keeps the lines with one of three prefixes and drops the last character of each, which is
    // the newline: "RS_Push\n" becomes "RS_Push". A matching line must therefore end in a newline,
    // or it would lose a real character.
    std::vector<std::string> out;
    for (const std::string& s : printed)
        if (s.rfind("RS_", 0) == 0 || s.rfind("Run System", 0) == 0 || s.rfind("DS_Paper", 0) == 0)
            out.push_back(s.substr(0, s.size() - 1));
    return out;
}

std::mutex gSoundsMutex;
std::vector<std::string> gSounds;
// Stands in for the sound player: it notes the path, plays nothing and reports success. The lock
// is there because sounds may be played away from the test's thread.
bool RecordRunSound(const char* path)
{
    std::lock_guard<std::mutex> lock(gSoundsMutex);
    gSounds.push_back(path);
    return true;
}

// Gives each test a fresh marking panel with a recording sound player and passing pre-run checks.
// The tests tick boxes, press the run button and then serve the main-thread queue themselves,
// since no main loop is turning in the background.
class ProcessRun : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        checks_.emplace();
        previousPlayer_ = SetSoundPlayer(&RecordRunSound);
        gSounds.clear();
        // The handler and the panel type are registered before the panel is created, and the panel
        // is then linked into the global list.
        RegisterRunOnMainThreadHandler();
        RegisterMarkingPanelType();
        panel = CreateMarkingPanel();
        LinkObjects(&PanelList, panel);
        // Clears what an earlier test's step recorded, so that an old value cannot satisfy this
        // test.
        gSeen = Seen();
    }
    void TearDown() override
    {
        // Comes first because a worker may still be using the engine outputs, the checks and the
        // program. A test can end with its worker alive, as the one that destroys its panel in
        // mid-run does.
        EXPECT_TRUE(marking_test::WaitForRunWorkers());
        SetEngineOutputs(nullptr);
        SetEngineSystem(nullptr);
        checks_.reset();
        // Sounds still on their way must reach the recorder, so they are waited for before the
        // former player is put back.
        WaitForSounds();
        SetSoundPlayer(previousPlayer_);
        PanelTest::TearDown();
    }
    SOUND_PLAYER previousPlayer_ = nullptr;
    std::optional<marking_test::PassingRunChecks> checks_;
    // Ticks a box by clicking it, as a user would. It may be called again for a box that is
    // already ticked: a click toggles, so an unconditional one would clear it.
    void check(const char* box)
    {
        auto* w = static_cast<TOGGLE_BUTTON*>(panel->findControl(box));
        ASSERT_NE(w, nullptr) << box;
        if (!w->isChecked())
            w->click();
    }
    // The click walks the checks before the run, which post the run.
    void press() { marking_test::PressProcessRun(panel); }
    // Serves the worker's main-thread calls until the run is idle again.
    bool waitIdle()
    {
        // The worker hands parts of its work to the main thread and needs them served here to get
        // to its end. The deadline turns a run that hangs into a false result. If no run is going
        // on, this returns true at once.
        const auto end = marking_test::RunDeadline();
        while (ProcessRunning(panel) && std::chrono::steady_clock::now() < end)
            RunMarshalledCall();
        return !ProcessRunning(panel);
    }
    // The panel is given only the raw pointer, so the fixture keeps the program alive for the
    // whole run. Replace it only while no run is going on.
    std::unique_ptr<FULL_OPTIMIZATION_METHOD> program;
    MarkingOutPanel* panel = nullptr;
    Observer observer;
};

TEST_F(ProcessRun, NoStepIsRefusedWithCode2AndAProgramNotReadyDeliversNothing)
{
    SetRunObserver(panel, &observer);
    // This box alone does not amount to a step, so the run is refused during the press itself and
    // there is nothing to wait for.
    check("usePhotoSave");
    press();
    EXPECT_FALSE(ProcessRunning(panel));
    EXPECT_EQ(observer.codes, std::vector<int>{2});

    // A program whose step is not ready builds no nested process: the
    // step goes on as if it had delivered nothing.
    program.reset(Program({1}, false));
    panel->setFieldObject("optimizeProgram", program.get());
    check("useProcessOptimize");
    SetRunObserver(panel, &observer);
    press();
    ASSERT_TRUE(waitIdle());
    // The 2 is left over from the refused press. The unready program still makes a full run, with
    // a start and an end code.
    EXPECT_EQ(observer.codes, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(panel->solutionCount(), 0);
    EXPECT_STREQ(static_cast<BUTTON*>(panel->findControl("processRun"))->getText(), "Run");
}

TEST_F(ProcessRun, RunOnTheWorkerAddsNumberedSelectedSolutionsThenIdles)
{
    auto* word = static_cast<int32_t*>(RegistryValue("__Binary2"));
    ASSERT_NE(word, nullptr);
    // The registry word is shared by the whole test program, so its old value is kept here and put
    // back after the run.
    const int32_t saved = *word;
    *word = saved | 4;
    // Value 156 holds the last number given out. Starting from 40, three new solutions take 41, 42
    // and 43, and the value is left at 43.
    int counter = 40;
    panel->processValues()->setValue(156, PROPERTY_INT, &counter);
    // This row is on the panel before the run. Its price of 1 is lower than any the program posts,
    // which lets the number check below leave it out.
    panel->addSolutionRow(Priced(1), true);
    program.reset(Program({10, 30, 20}));
    panel->setFieldObject("optimizeProgram", program.get());
    check("useProcessOptimize");
    // With the optimisation step the line step keeps the best of the
    // run's solutions, passes all on and takes none of the panel's.
    check("useProcessLine");
    std::vector<std::string> printed;
    // The vector is set before the hook is installed, so the first captured line already has
    // somewhere to go.
    const PRINT_FUNCTION previous = GetPrintFunction();
    gPrinted = &printed;
    SetPrintFunction(&CapturePrint);
    SetRunObserver(panel, &observer);
    press();
    ASSERT_TRUE(ProcessRunning(panel));
    EXPECT_STREQ(static_cast<BUTTON*>(panel->findControl("processRun"))->getText(), "Stop");
    EXPECT_TRUE(static_cast<WIDGET*>(panel->findControl("processStop"))->isEnabled());
    // The result is held back until the print hook has been restored. Asserting on it directly
    // could leave the test early with gPrinted pointing at a vector that no longer exists.
    const bool idle = waitIdle();
    SetPrintFunction(previous);
    gPrinted = nullptr;
    ASSERT_TRUE(idle);
    *word = saved;
    EXPECT_EQ(observer.codes, (std::vector<int>{3, 4}));
    // Counts the lines that start with "Analize ", adding 1 or 0 for each. One such line is
    // expected for four solutions: the best of the run's three, and none for the row that was
    // there before.
    int analysed = 0;
    for (const std::string& line : printed)
        analysed += line.rfind("Analize ", 0) == 0;
    EXPECT_EQ(analysed, 1);
    EXPECT_STREQ(static_cast<BUTTON*>(panel->findControl("processRun"))->getText(), "Run");
    EXPECT_FALSE(static_cast<WIDGET*>(panel->findControl("processStop"))->isEnabled());
    std::vector<MARKING*> all, selected;
    panel->collectSolutions(all, false);
    panel->collectSolutions(selected, true);
    // The row added by hand plus the three posted by the run.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(selected.size(), 4u) << "new markings enter selected";
    std::vector<int> numbers;
    for (MARKING* m : all)
        if (m->totalPrice() > 1)
            numbers.push_back(m->getNumber());
    // Only the set of numbers matters here, not the order of the rows, so they are sorted before
    // the comparison.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{41, 42, 43}));
    panel->processValues()->getValue(156, PROPERTY_INT, &counter);
    EXPECT_EQ(counter, 43);
    EXPECT_EQ(gSeen.waitPump, -1) << "no photo step: no pump";
    // The end sound may still be playing on its own thread; its path is certain to be in the list
    // only after this wait.
    WaitForSounds();
    std::lock_guard<std::mutex> lock(gSoundsMutex);
    ASSERT_EQ(gSounds.size(), 1u);
    EXPECT_NE(gSounds[0].find("Complete.wav"), std::string::npos) << gSounds[0];
}

TEST_F(ProcessRun, StopShowsWaitUntilTheWorkerHasEnded)
{
    program.reset(new FULL_OPTIMIZATION_METHOD);
    program->addStep(new UntilStoppedMethod);
    panel->setFieldObject("optimizeProgram", program.get());
    check("useProcessOptimize");
    SetRunObserver(panel, &observer);
    press();
    ASSERT_TRUE(ProcessRunning(panel));
    // Serves the queue for a tenth of a second, to show that the run does not end by itself and
    // that a later end comes from the stop.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < until)
        RunMarshalledCall();
    ASSERT_TRUE(ProcessRunning(panel)) << "the step runs until it is stopped";
    // The same button now stops, and says so once.
    const PRINT_FUNCTION print = GetPrintFunction();
    SetPrintFunction(&vt_test::CapturePrint);
    vt_test::CapturedPrint().clear();
    // The first click asks for the stop and prints the line; the second finds the stop already
    // asked for and must not print it again.
    static_cast<WIDGET*>(panel->findControl("processRun"))->click();
    static_cast<WIDGET*>(panel->findControl("processRun"))->click();
    SetPrintFunction(print);
    EXPECT_EQ(vt_test::CapturedPrint(), "The run stops after its current step.\n");
    EXPECT_STREQ(static_cast<BUTTON*>(panel->findControl("processRun"))->getText(), "Wait");
    ASSERT_TRUE(waitIdle());
    EXPECT_STREQ(static_cast<BUTTON*>(panel->findControl("processRun"))->getText(), "Run");
    // A stopped run ends with the same code 4 as one that finishes by itself.
    EXPECT_EQ(observer.codes, (std::vector<int>{3, 4}));
}

TEST_F(ProcessRun, TheScanCallbackStepTakesThePhotoStepsPlace)
{
    const int32_t on = 1;  // a yes/no value is four bytes
    // Switches on the value that puts the callback step in the photo step's place; setValue
    // returns 0 on success.
    ASSERT_EQ(panel->processValues()->setValue(79, PROPERTY_BOOL, &on), 0);
    check("useProcessPCM");
    check("usePhotoLoad");
    SetRunObserver(panel, &observer);
    press();
    ASSERT_TRUE(marking_test::ChoosePhotoFolder());
    // Lets the loop turn once after the folder has been chosen. waitIdle returns at once when
    // nothing is running, so waiting too early would find no run and the codes would be missing.
    loop_test::TurnRunner().run(1);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(observer.codes, (std::vector<int>{3, 4}));
}

TEST_F(ProcessRun, TheLineStepAloneTakesTheSelectedSolutions)
{
    panel->addSolutionRow(Priced(5), true);
    panel->addSolutionRow(Priced(7), false);
    panel->addSolutionRow(Priced(9), true);
    panel->renameSolutions();
    // The expected names are read after renameSolutions, since that may change them. The rows
    // priced 5 and 9 are selected and the one priced 7 is not, so two lines are expected.
    std::vector<MARKING*> selected;
    panel->collectSolutions(selected, true);
    std::vector<std::string> want;
    for (MARKING* m : selected)
        want.push_back(std::string("Analize ") + m->getName());
    std::sort(want.begin(), want.end());
    std::vector<std::string> printed;
    const PRINT_FUNCTION previous = GetPrintFunction();
    gPrinted = &printed;
    SetPrintFunction(&CapturePrint);
    check("useProcessLine");
    SetRunObserver(panel, &observer);
    press();
    const bool idle = waitIdle();
    SetPrintFunction(previous);
    gPrinted = nullptr;
    ASSERT_TRUE(idle);
    std::vector<std::string> analysed;
    for (const std::string& line : printed)
        if (line.rfind("Analize ", 0) == 0)
            analysed.push_back(line);
    // Both lists are sorted, so the test fixes which solutions are analysed and not in what order.
    std::sort(analysed.begin(), analysed.end());
    EXPECT_EQ(analysed, want);
    EXPECT_EQ(panel->solutionCount(), 3) << "nothing passed on without the optimisation step";
    EXPECT_NE(std::find(observer.messages.begin(), observer.messages.end(), "Draw line complete"),
              observer.messages.end());
    EXPECT_NE(std::find(observer.messages.begin(), observer.messages.end(), "lineProcessComplete"),
              observer.messages.end());
}

TEST_F(ProcessRun, AClosedPanelGetsNoUpdate)
{
    program.reset(Program({5}));
    panel->setFieldObject("optimizeProgram", program.get());
    check("useProcessOptimize");
    SetRunObserver(panel, &observer);
    press();
    ASSERT_TRUE(ProcessRunning(panel));
    RunProcessPanel(panel);  // a second run while one goes on is refused
    EXPECT_EQ(observer.codes, (std::vector<int>{3, 2}));
    SetRunObserver(panel, &observer);
    // The run is still going on here. Its worker and the main-thread calls it has queued must cope
    // with the panel being gone.
    PANEL::destroy(panel);
    panel = nullptr;
    // Absence can only be shown by waiting a fixed time. waitIdle is of no use here, because it
    // asks about the panel that has just been destroyed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end)
        RunMarshalledCall();
    EXPECT_EQ(observer.codes, (std::vector<int>{3, 2})) << "no code 4 for a closed panel";
    EXPECT_EQ(GetMarkingPanel(), nullptr);
}

// The simulated station's driver module, chosen in System/Drivers.ini and
// loaded by the device loaders, drives the pump.
TEST_F(ProcessRun, ThePumpIsUsedForAHolderOtherThanRough)
{
    vt_test::ScopedProgramDir bin(VT_BIN_DIR);
    InstallStationDrivers();
    // The command takes writable argument strings, so the path is kept in a std::string whose
    // buffer can be passed on and which lives through the call.
    std::string file = std::string(VT_BIN_DIR) + "/System/Drivers.ini";
    char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), file.data()};
    std::vector<std::string> printed;
    const PRINT_FUNCTION previous = GetPrintFunction();
    gPrinted = &printed;
    SetPrintFunction(&CapturePrint);
    // Noted before loading, so that only a camera brought in by this load is freed and one that
    // was there already stays.
    const bool hadCamera = GetPhotoDevice() != nullptr;
    LoadDeviceCommand(3, argv);
    SetPrintFunction(previous);
    gPrinted = nullptr;
    // A camera loader an earlier test installed loads the file's camera too;
    // later tests expect no camera.
    printed.erase(std::remove(printed.begin(), printed.end(), "Photo device (Module) was loaded successfuly.\n"),
                  printed.end());
    if (!hadCamera && GetPhotoDevice())
        FreePhotoDevices();
    // Apart from the camera line removed above, a successful load prints nothing.
    EXPECT_EQ(printed, std::vector<std::string>{});
    ASSERT_NE(GetEngineOutputs(), nullptr) << "the driver module is loaded";
    ASSERT_NE(GetLineDevice(), nullptr);
    program.reset(Program({}));
    panel->setFieldObject("optimizeProgram", program.get());
    // Kind 0 leaves the outputs at 0x5 and puts no WaitPump in the context. Kind 1 adds bit 0x100,
    // giving 0x105, and the step sees a WaitPump of 1. The bits of 0x5 must survive in both cases.
    const struct {
        int kind, pump, waitPump;
    } cases[] = {{0, 0x5, -1}, {1, 0x105, 1}};
    for (const auto& c : cases) {
        // The photo step's end unchecks its box (value 12 is not set).
        check("useProcessPCM");
        check("useProcessOptimize");
        // Sets the same starting outputs for each case, so that a bit set by one run cannot be
        // taken for the work of the next.
        ASSERT_TRUE(EngineSetValue(ENGINE_OUTPUT_PUMP, 0x5));
        panel->processValues()->setValue(100, PROPERTY_INT, &c.kind);
        press();
        ASSERT_TRUE(waitIdle());
        int pump = 0;
        ASSERT_TRUE(EngineGetValues(ENGINE_OUTPUT_PUMP, &pump));
        EXPECT_EQ(pump, c.pump) << "kind " << c.kind;
        EXPECT_EQ(gSeen.waitPump, c.waitPump) << "kind " << c.kind;
    }
    EXPECT_EQ(WaitHolderHeightCheck(this, [](void*, const char*) {}), 0) << "no check pending";
    // The fixture's TearDown clears the engine outputs but not the line device, so the test has to
    // do this itself.
    SetLineDevice(nullptr);

    // A module name with a folder is refused.
    SetEngineOutputs(nullptr);
    // The outputs were set to null just above, so finding them null after the second load shows
    // that the refused module installed nothing.
    const std::string other = std::string(VT_TEST_HOME) + "/OtherDrivers.ini";
    if (FILE* f = std::fopen(other.c_str(), "w")) {
        std::fputs("Device= Engine Sim\nBeginData\nModule= ../SimStation.dll\nEndData\nEndDevice\n", f);
        std::fclose(f);
    }
    std::string otherPath = other;
    char* again[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), otherPath.data()};
    printed.clear();
    gPrinted = &printed;
    SetPrintFunction(&CapturePrint);
    LoadDeviceCommand(3, again);
    SetPrintFunction(previous);
    gPrinted = nullptr;
    EXPECT_EQ(GetEngineOutputs(), nullptr);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_NE(printed[0].find("is not a file name of the program's folder"), std::string::npos) << printed[0];
    std::remove(other.c_str());
}

TEST_F(ProcessRun, TheRunContextCarriesThePanelsImageFolder)
{
    program.reset(Program({}));
    panel->setFieldObject("optimizeProgram", program.get());
    check("useProcessOptimize");
    // gSeen keeps the folder from the pass before, so two different folders are used to show that
    // each run carries the panel's current one.
    for (const char* folder : {"", "Images\\Stone 7"}) {
        SCOPED_TRACE(folder);
        SetPanelImageFolder(panel, folder);
        press();
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(gSeen.imageFolder, folder);
    }
}

TEST_F(ProcessRun, ContextHoldsCountersStoragesModelsAndPreviousSolutions)
{
    // The panel has this single figure as its model, and all three model names in the context must
    // lead to it. The test owns it throughout.
    std::unique_ptr<OBJECT> a(new POLYHEDRON_ENTRY);
    panel->setFieldObject("modelObject", a.get());
    MARKING three;
    for (int i = 0; i < 3; ++i) {
        auto* d = new DIAMOND_STORAGE(new BRILLIANT_CUT2());
        // Prices of 100, 101 and 102 mark the three diamonds, so each can be recognised again
        // under its storage number.
        d->price = 100 + i;
        three.addDiamond(d);
    }
    panel->markingModel()->setMarking(three);
    HashTable context;
    // The table has to be switched to string keys before it is filled, as all the entries are
    // looked up by name.
    context.useStringKeys();
    OBJECT holder;
    FillRunContext(&context, panel, &holder);
    EXPECT_EQ(ContextValue(&context, "DiamondData1"), nullptr);
    EXPECT_EQ(ContextValue(&context, "DiamondData2"), nullptr);
    for (const char* key : {"Model1", "Model2", "Model3"})
        EXPECT_EQ(ContextValue(&context, key), a.get()) << key;
    int counters = 0;
    for (int i = 0; i < RUN_COUNTER_COUNT; ++i) {
        void* v = ContextValue(&context, RUN_COUNTER_TABLE[i].key);
        ASSERT_NE(v, nullptr) << RUN_COUNTER_TABLE[i].key;
        // The table's kind says how an entry must be read: 1 is a four-byte integer, anything else
        // a double. The sum counts the entries that are not zero, so an expected 0 means that each
        // counter starts cleared.
        counters += RUN_COUNTER_TABLE[i].kind == 1 ? *static_cast<int32_t*>(v) != 0 : *static_cast<double*>(v) != 0;
    }
    EXPECT_EQ(RUN_COUNTER_COUNT, 19);
    EXPECT_EQ(counters, 0);
    for (int i = 1; i <= 20; ++i) {
        auto* d = static_cast<DIAMOND_STORAGE*>(ContextValue(&context, ("DiamondStorage" + std::to_string(i)).c_str()));
        ASSERT_NE(d, nullptr) << i;
        // Storage numbers start at 1 and prices at index 0, so storage 1 has price 100 and storage
        // 3 has 102. Numbers 4 to 20 have no diamond on the panel and carry default names such as
        // "Diam 4".
        if (i <= 3) {
            EXPECT_EQ(d->price, 100 + i - 1) << "the panel's diamond " << i;
        } else {
            EXPECT_EQ(std::string(d->getCutName() ? d->getCutName() : ""), "Diam " + std::to_string(i));
        }
    }
    auto* previous = static_cast<LinkList*>(ContextValue(&context, "PreviuosMarkingArray"));
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->getCount(), 0);
    EXPECT_NE(ContextValue(&context, "FixedMarking"), nullptr);
    auto* environ = static_cast<OBJECT*>(ContextValue(&context, "Environ"));
    ASSERT_TRUE(IsBag(environ)) << "the run's own bag";
    EXPECT_NE(environ, panel->getEnvironObject());
    auto* env = static_cast<OPTIMIZATION_ENVIRONMENT*>(ContextValue(&context, "OptimizationEnvironment"));
    ASSERT_NE(env, nullptr);
    // Asking for a group that is not there, even with a negative index, gives null, so callers can
    // test the result without checking the range first.
    EXPECT_EQ(env->groupA(3), nullptr);
    EXPECT_EQ(env->groupB(-1), nullptr);
    EXPECT_EQ(env->sourceData(), nullptr);
    // Done last, after the checks on the pointers taken from the context, since the holder was
    // handed to FillRunContext for the objects made there.
    DeleteObject(&holder);
}

// ---- Step processes on their own -----------------------------------------------------------

class StepRun {
public:
    // Drives one step without a panel or a worker. The node reads from one controller, and because
    // the other is its parent, the results arrive there as inputs. The node is not owned and must
    // outlive this object.
    explicit StepRun(ProcessNode* node) : node_(node)
    {
        context.useStringKeys();
        in.setParent(&out);
        node_->setController(&in);
        node_->setEnvironment(&context);
    }
    void input(OBJECT* o) { in.addInput(o); }
    // Closes the input first, so all inputs must be added beforehand, then calls step() on the
    // current thread until it returns nonzero. The limit of 10000 calls keeps a step that does not
    // end from hanging the test. Returns the number of results posted.
    int run()
    {
        in.closeInput();
        EXPECT_EQ(node_->isReady(), 1);
        int steps = 0;
        while (!node_->step() && ++steps < 10000) {
        }
        return static_cast<int>(posted().size());
    }
    // The list can be null when nothing has been posted, which gives an empty vector. The pointers
    // are handed out as they are, and a test that receives results deletes them itself.
    std::vector<OBJECT*> posted() const
    {
        std::vector<OBJECT*> v;
        PtrArray* list = out.inputs();
        for (int i = 0; list && i < list->getCount(); ++i)
            v.push_back(static_cast<OBJECT*>(list->get(i)));
        return v;
    }
    HashTable context;
    ProcessController in, out;

private:
    ProcessNode* node_;
};

// A line device that reports a set number of lines and notes which indexes it was asked to
// prepare.
class Lines : public LINE_DEVICE {
public:
    int lineCount(OBJECT*) override { return count; }
    void prepareLine(OBJECT*, int index) override { prepared.push_back(index); }
    int count = 2;
    std::vector<int> prepared;
};

class StepProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetEngineMainThread();  // the steps' main-thread calls run at once here
        RegisterRunOnMainThreadHandler();
        previous_ = GetPrintFunction();
        gPrinted = &printed;
        SetPrintFunction(&CapturePrint);
        // The address of owner is the key of the registration; tests put the same address into the
        // context as "Owner" so that the step's messages reach Heard.
        RegisterMainThreadHandler(&owner, &StepProcesses::Heard);
        gHeard = &heard;
    }
    void TearDown() override
    {
        UnregisterMainThreadHandler(&owner);
        SetPrintFunction(previous_);
        gPrinted = nullptr;
        // The device is a local of the test body and is gone by now, so the global pointer must
        // not be left for the next test.
        SetLineDevice(nullptr);
    }
    // Static because the handler is a plain function pointer, which is why the target vector is
    // reached through gHeard. It applies the same rule as Observer: the text for "message", the
    // name for the rest.
    static void Heard(void*, const char* name, void* data)
    {
        gHeard->push_back(data && std::string(name) == "message" ? static_cast<const char*>(data) : name);
    }
    static inline std::vector<std::string>* gHeard = nullptr;
    std::vector<std::string> printed, heard;
    int owner = 0;
    PRINT_FUNCTION previous_ = nullptr;
};

TEST_F(StepProcesses, PrintingTwoLinesRunsTheScriptsInOrderAndNoneForNoLines)
{
    Lines lines;
    SetLineDevice(&lines);
    POLYHEDRON_ENTRY figure;
    OBJECT_LAYER layer(&figure);
    for (int count : {2, 0}) {
        lines.count = count;
        printed.clear();
        heard.clear();
        PRINT_LINES_METHOD method;
        std::unique_ptr<ProcessNode> node(method.makeProcess());
        StepRun run(node.get());
        // The table stores keys and values as integers of pointer size, hence the casts; with
        // string keys on, the key is still compared as text.
        run.context.insert(reinterpret_cast<uintptr_t>("Owner"), reinterpret_cast<uintptr_t>(&owner));
        run.input(&layer);
        EXPECT_EQ(run.run(), 0);
        // Scripts 1, 2 and 3 run for each line. The paper command comes once, before script 3 of
        // the first line, and script 4 once, after the last line. Push and pop enclose the whole,
        // and with no lines not even these are printed.
        const std::vector<std::string> want =
            count ? std::vector<std::string>{"RS_Push", "Run System\\Prline1.bat", "Run System\\Prline2.bat",
                                             "DS_Paper YES", "Run System\\Prline3.bat", "Run System\\Prline1.bat",
                                             "Run System\\Prline2.bat", "Run System\\Prline3.bat",
                                             "Run System\\Prline4.bat", "RS_Pop"}
                  : std::vector<std::string>{};
        EXPECT_EQ(ConsoleLines(printed), want) << count << " lines";
        const std::vector<std::string> raised = count ? std::vector<std::string>{"Draw line", "Draw line"}
                                                      : std::vector<std::string>{};
        EXPECT_EQ(heard, raised);
    }
    // The list is not cleared between the two passes, so this also shows that the pass without
    // lines prepared nothing.
    EXPECT_EQ(lines.prepared, (std::vector<int>{0, 1}));
}

TEST_F(StepProcesses, LineStepKeepsTheBestAndEndsWithItsMessages)
{
    for (int n : {3, 0}) {
        printed.clear();
        heard.clear();
        LINE_METHOD method;
        method.options = LINE_METHOD::LINES_BEST_ONLY;
        std::unique_ptr<ProcessNode> node(method.makeProcess());
        StepRun run(node.get());
        run.context.insert(reinterpret_cast<uintptr_t>("Owner"), reinterpret_cast<uintptr_t>(&owner));
        std::vector<std::unique_ptr<MARKING>> markings;
        for (int i = 0; i < n; ++i) {
            // Gives prices of 10, 30 and 12 for three markings. The best is in the middle, so a
            // step that merely kept the first or the last would be caught.
            markings.emplace_back(Priced(i == 1 ? 30 : 10 + i));
            markings.back()->setName(("m" + std::to_string(i)).c_str());
            run.input(markings.back().get());
        }
        EXPECT_EQ(run.run(), 0);
        std::vector<std::string> analysed;
        for (const std::string& s : printed)
            if (s.rfind("Analize ", 0) == 0)
                analysed.push_back(s);
        const std::vector<std::string> want = n ? std::vector<std::string>{"Analize m1"} : std::vector<std::string>{};
        EXPECT_EQ(analysed, want);
        // Both closing messages are expected without any input too, so a listener can rely on them
        // to learn that the step has ended.
        EXPECT_EQ(heard, (std::vector<std::string>{"Draw line complete", "lineProcessComplete"}));
    }
}

TEST_F(StepProcesses, OptimizeAndDrawFillsTheModelNamesKeepsTheBestAndPassesAll)
{
    std::unique_ptr<FULL_OPTIMIZATION_METHOD> program(Program({10, 30, 20}));
    PROGRAM_PAIR pair;
    pair.setSecond(program.get());
    pair.options = 1;
    OptimizeAndDrawProcess node(pair);
    StepRun run(&node);
    POLYHEDRON_ENTRY model;
    // The model goes in wrapped in a reference, and the inner program must see the figure itself
    // and not the wrapper.
    OBJECT_REF ref(&model);
    run.input(&ref);
    // This fixture does not reset the record, so it is done here.
    gSeen = Seen();
    EXPECT_EQ(run.run(), 3);
    for (OBJECT* m : gSeen.models)
        EXPECT_EQ(m, &model);
    // The best marking is checked before the posted ones are deleted below, because it may be one
    // of them.
    ASSERT_NE(node.best(), nullptr);
    EXPECT_DOUBLE_EQ(node.best()->totalPrice(), 30);
    std::vector<double> prices;
    for (OBJECT* o : run.posted()) {
        prices.push_back(static_cast<MARKING*>(o)->totalPrice());
        delete o;
    }
    // Results are passed on in the order the inner program posted them; picking the best does not
    // reorder or hold back any.
    EXPECT_EQ(prices, (std::vector<double>{10, 30, 20}));
}

TEST_F(StepProcesses, OptimizeWithoutASecondProgramPassesItsInputOnAndTakesTheNext)
{
    PROGRAM_PAIR pair;
    OptimizeProcess node(pair);
    StepRun run(&node);
    DIAMOND_STORAGE a(new BRILLIANT_CUT2()), b(new BRILLIANT_CUT2());
    run.input(&a);
    run.input(&b);
    EXPECT_EQ(run.run(), 2) << "each input goes on as a marking; the step ends";
    // The inputs are locals of this test, so what was posted must be separate heap objects for the
    // delete to be valid.
    for (OBJECT* o : run.posted()) {
        EXPECT_TRUE(IsMarking(o));
        delete o;
    }
}

PROPERTY_SET* gCalledWith = nullptr;
int gCalls = 0;
void RecordCallback(PROPERTY_SET* set, void*)
{
    gCalledWith = set;
    ++gCalls;
}

// The factory that the method calls for its process. It passes the parameter set through
// untouched, so the callback can be checked for receiving the very same set.
ProcessNode* RecordingStep(PROPERTY_SET* set, intptr_t)
{
    return new CallbackProcess(&RecordCallback, nullptr, set);
}

TEST_F(StepProcesses, TheCallbackStepCallsOnceWithItsSetWhenTheInputEnds)
{
    CALLBACK_METHOD method;
    auto* set = new PROPERTY_SET;
    set->addInt(2, "NLevels", 10);
    method.setParameters(set);
    method.setCallback(&RecordingStep, 0);
    // The process is made from the clone, which shows that cloning carries over both the callback
    // and the parameters.
    std::unique_ptr<OPTIMIZATION_METHOD> copy(method.clone());
    std::unique_ptr<ProcessNode> node(copy->makeProcess());
    StepRun run(node.get());
    OBJECT input;
    run.input(&input);
    gCalls = 0;
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(gCalls, 1);
    // Compares addresses: the clone and its process share the one set and do not copy it.
    EXPECT_EQ(gCalledWith, set);
    int levels = 0;
    EXPECT_EQ(gCalledWith->getValue(2, PROPERTY_INT, &levels), 0);
    EXPECT_EQ(levels, 10);
}

// ---- Intermediate solutions and grouping -----------------------------------------------------

std::string Bytes(INTERMEDIATE_SOLUTION_LIST& list)
{
    // Writes the list and also checks that getSize foretells exactly the number of bytes written.
    // The result is built with an explicit length because the data contains zero bytes.
    MEMORY_STREAM s(64);
    list.write(s);
    EXPECT_EQ(static_cast<int>(s.size()), list.getSize(s));
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

TEST(IntermediateSolutions, EmptyAndMarkinglessEntriesRoundTripAndShortRecordsFail)
{
    // Stored diamonds resolve their cutting through the registry.
    struct Registered {
        // Tied to a local object so that the registry is emptied again even when a failed
        // assertion leaves the test early.
        Registered() { vt_test::RegisterOwnedCutting(new BRILLIANT_CUT2()); }
        ~Registered() { DestroyAllCuttings(); }
    } registered;
    INTERMEDIATE_SOLUTION_LIST empty;
    const std::string e = Bytes(empty);
    // An empty list takes eight bytes of header and a four-byte count of zero.
    ASSERT_EQ(e.size(), 12u);
    EXPECT_EQ(e.substr(0, 8), std::string("\x56\x32\x01\x00\x04\x00\x00\x00", 8)) << "S = 4";
    EXPECT_EQ(e.substr(8), std::string(4, '\0'));

    INTERMEDIATE_SOLUTION_LIST list;
    // The text is split at its first newline: what comes before is read back as the title and the
    // rest as the text. A null marking is allowed.
    list.add(nullptr, 1.5, "Title\nrest of it");
    std::unique_ptr<MARKING> m(Priced(7));
    list.add(m.get(), 2.5, "Second");
    const std::string bytes = Bytes(list);
    // Offset 12 is the first byte after the header and the count, so it belongs to the first
    // entry, which has no marking.
    EXPECT_EQ(bytes[12], 0) << "present byte 0";
    MEMORY_STREAM in(bytes.size());
    in.write(bytes.data(), static_cast<int>(bytes.size()));
    INTERMEDIATE_SOLUTION_LIST again;
    again.read(in);
    ASSERT_EQ(again.count(), 2);
    EXPECT_EQ(again.entry(0)->marking, nullptr);
    EXPECT_EQ(again.entry(0)->title, "Title");
    EXPECT_EQ(again.entry(0)->text, "rest of it");
    ASSERT_NE(again.entry(1)->marking, nullptr);
    EXPECT_DOUBLE_EQ(again.entry(1)->time, 2.5);
    const std::string twice = Bytes(again);
    // Finds the first byte that differs, so a failure reports where the two outputs part and not
    // just that they do.
    size_t at = 0;
    while (at < twice.size() && at < bytes.size() && twice[at] == bytes[at])
        ++at;
    EXPECT_EQ(at, bytes.size()) << "a second write gives the same bytes; sizes " << twice.size() << " " << bytes.size();

    // The cuts fall inside the count (bytes 8 to 11), just after the first entry's present byte,
    // and one byte before the end.
    for (size_t cut : {size_t(10), size_t(13), bytes.size() - 1}) {
        MEMORY_STREAM part(cut);
        part.write(bytes.data(), static_cast<int>(cut));
        INTERMEDIATE_SOLUTION_LIST target;
        // An entry is already there, so the count afterwards shows whether a failed read touched
        // the list; nothing may be replaced until the whole record has been read.
        target.add(nullptr, 9, "kept");
        EXPECT_THROW(target.read(part), _ErrorState) << cut;
        EXPECT_EQ(target.count(), 1) << "unchanged after a failed read";
    }
}

TEST(IntermediateSolutions, DiamondsGroupByCuttingAndSize)
{
    DIAMOND_CUT_GROUPS groups(0.02);
    std::vector<std::unique_ptr<DIAMOND_STORAGE>> ds;
    std::vector<int> group;
    // 0.51 opens group 0. 0.52 joins it, which moves the reference to 0.52 and narrows the
    // tolerance from 0.02 to 0.01. 0.50 is then 0.02 away and opens group 1, although it lies only
    // 0.01 from the first diamond. The result thus depends on the order of arrival.
    for (double v : {0.51, 0.52, 0.50}) {
        ds.emplace_back(new DIAMOND_STORAGE(new BRILLIANT_CUT2()));
        ASSERT_TRUE(ds.back()->model->setValue(10, &v));
        double back = 0;
        ASSERT_TRUE(ds.back()->model->getValue(10, &back));
        // The size must come back unrounded, as the groups differ by only a hundredth.
        ASSERT_DOUBLE_EQ(back, v);
        std::vector<DIAMOND_STORAGE*>& list = GroupDiamondsByCut(groups, ds.back().get());
        // The call only finds or opens the group; adding the diamond to the returned list is left
        // to the caller.
        list.push_back(ds.back().get());
        // The group's index is found by comparing the address of its list with the one returned,
        // before the next call can add a group.
        for (size_t g = 0; g < groups.groups.size(); ++g)
            if (&groups.groups[g].diamonds == &list)
                group.push_back(static_cast<int>(g));
    }
    EXPECT_EQ(group, (std::vector<int>{0, 0, 1}));
    ASSERT_EQ(groups.groups.size(), 2u);
    EXPECT_NEAR(groups.groups[0].reference, 0.52, 1e-12);
    EXPECT_NEAR(groups.groups[0].tolerance, 0.01, 1e-12);
    EXPECT_NEAR(groups.groups[1].reference, 0.50, 1e-12);
}

}  // namespace process_run_test
