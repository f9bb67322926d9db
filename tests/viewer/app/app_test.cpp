// The running viewer: start-up state, the main frame's doors and the
// engine loop inside the GUI loop. Needs a display (skipped without one).

#include "GuiTestSupport.h"
#include "TestPanels.h"

#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "viewer/automation/Functor.h"
#include "viewer/automation/GuiMessageBox.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/Logger.h"
#include "viewer/automation/MainThreadRouter.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/automation/MessageCenter.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/scene/MovePanel.h"
#include "viewer/shell/AboutDlg.h"
#include "viewer/shell/EngineLoop.h"
#include "viewer/shell/Version.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/shell/ShellMessages.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/shell/WorkSpace.h"

#include <wx/aui/auibar.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>

#include "FreshProcess.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/resource.h>

// The toolkit's font configuration and session bus connection stay to the
// end of the process; leak checks look at our code only. Neither library
// calls back into ours, so no leak of ours has them on its stack.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    // The leak checker looks this function up by name, hence the C linkage and default visibility.
    // Each "leak:" line drops leaks whose allocation stack has a module, function or source file
    // matching the text after it.
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

namespace app_test {

Journal gJournal;
TestPanelFactory gPhoto(7, gJournal);
// Stays null when there is no display or the application fails to start; the fixtures test it to
// decide whether to skip.
CVitrelApp* gApp = nullptr;

// Starts the one application of the process before the first test and ends it after the last,
// because wx cannot simply be restarted for each test.
class ViewerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            return;
        // Mesa's GLX keeps its screen set-up until the process ends, but the
        // GL dispatch library unloads it at exit, before the leak check:
        // held here, that memory stays Mesa's.
        dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
        // SetUp runs on the thread that later runs the tests and pumps the GUI loop, so this is
        // the thread that engine calls from workers are brought to.
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        WorkSpace::RegisterPanelFactory(&gPhoto, 7);
        auto* app = new CVitrelApp();
        // wxEntryStart uses an application object that is already set instead of creating one, so
        // this must come first.
        wxApp::SetInstance(app);
        int argc = 1;
        // A writable array rather than a literal, since wx takes the arguments as non-const char
        // pointers.
        char name[] = "viewer_app_tests";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv) || !app->CallOnInit()) {
            // Said aloud: the tests that need the application skip.
            std::fprintf(stderr, "viewer_app_tests: the application did not start on display %s\n", display);
            return;
        }
        gApp = app;
    }
    void TearDown() override
    {
        if (!gApp)
            return;
        // Destroy only schedules a top-level window for deletion, so pending work is run before
        // OnExit. wxEntryCleanup then deletes the application object itself, which is why gApp is
        // cleared and not deleted.
        gApp->GetMainFrame()->Destroy();
        gApp->ProcessPendingEvents();
        gApp->OnExit();
        wxEntryCleanup();
        gApp = nullptr;
    }
};

// The initializer runs before main, which registers the environment in time. googletest takes
// ownership of it and deletes it.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new ViewerEnvironment);

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!gApp)
            GTEST_SKIP() << "no display";
        // The first factory registered under an id is the one used: another
        // test's factory under 7 goes first.
        if (WorkSpace::FindPanelFactory(7) != &gPhoto) {
            // The lookup can also answer null, for instance after a ListeningWorkSpace has emptied
            // the registry on its way out; then there is nothing to clear.
            if (WorkSpace::FindPanelFactory(7))
                WorkSpace::ClearPanelFactories();
            WorkSpace::RegisterPanelFactory(&gPhoto, 7);
        }
        frame_ = gApp->GetMainFrame();
        workspace_ = gApp->GetWorkSpace();
        // The shared application as it started: a document other tests
        // closed leaves routed calls cancelled, and they leave other modes.
        workspace_->GetAutomation()->GetRouter()->Reopen();
        if (workspace_->GetCurrentWorkMode() != 0)
            workspace_->SetWorkMode(0);
    }
    CMainFrame* frame_ = nullptr;
    WorkSpace* workspace_ = nullptr;
};

// In a fresh process: every test shares the application, whose bars and
// mode the others change.
TEST_F(ViewerTest, StartsInModeZeroWithThreeBarsInOneRow)
{
    // The first wait ends as soon as a start-up command has run; the next 50 ms give a second one
    // time to show up, so that the count of exactly 1 means something.
    VT_EXPECT_IN_FRESH_PROCESS({
        RunUntil([&] { return frame_->StartupCommandCount() > 0; }, 2000);
        RunUntil([] { return false; }, 50);
        EXPECT_EQ(frame_->StartupCommandCount(), 1);
        EXPECT_EQ(workspace_->GetCurrentWorkMode(), 0);
        EXPECT_EQ(workspace_->GetDocument(), nullptr);
        EXPECT_FALSE(frame_->GetMovePanel()->IsShown());
        EXPECT_EQ(frame_->GetMovePanel()->GetId(), 291);
        EXPECT_EQ(GetMainWindow(), frame_);

        wxAuiToolBar* toolbox = frame_->GetToolBar(TOOLBAR_TOOLBOX);
        ASSERT_NE(toolbox, nullptr);
        EXPECT_EQ(toolbox->GetToolCount(), 12u);
        EXPECT_EQ(frame_->GetToolBar(TOOLBAR_WORK_MODES)->GetToolCount(), 7u);
        EXPECT_EQ(frame_->GetToolBar(TOOLBAR_SCENES)->GetToolCount(), 4u);
        std::vector<int> positions;
        for (int id : {TOOLBAR_WORK_MODES, TOOLBAR_TOOLBOX, TOOLBAR_SCENES}) {
            // Direction, row and layer together fix the line a bar is docked in, so all three must
            // agree for the bars to share one row. The horizontal positions then prove their order
            // from left to right.
            const wxAuiPaneInfo& pane = frame_->GetAuiManager().GetPane(frame_->GetToolBar(id));
            ASSERT_TRUE(pane.IsOk());
            EXPECT_TRUE(pane.IsShown());
            EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_TOP);
            EXPECT_EQ(pane.dock_row, 0);
            EXPECT_EQ(pane.dock_layer, frame_->GetAuiManager().GetPane(frame_->GetToolBar(TOOLBAR_WORK_MODES)).dock_layer);
            positions.push_back(frame_->GetToolBar(id)->GetPosition().x);
        }
        EXPECT_LT(positions[0], positions[1]);
        EXPECT_LT(positions[1], positions[2]);
    });
}

TEST_F(ViewerTest, AboutBoxShowsTheVersion)
{
    CAboutDlg about(frame_);
    wxWindow* version = about.FindWindow(1130);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetLabel().ToStdString(), VersionText());
    EXPECT_EQ(about.FindWindow(1129)->GetLabel(), "Vitrel Viewer Free Version");
    EXPECT_EQ(about.GetTitle(), "About vitrel");
}

TEST_F(ViewerTest, ToolKindsEndTheToolbox)
{
    wxAuiToolBar* toolbox = frame_->GetToolBar(TOOLBAR_TOOLBOX);
    // Two kinds extend the 12 tools to 14. They follow the list's order, not their numeric order:
    // kind 2 lands at index 12 and kind 0 at index 13.
    workspace_->GetWorkMode(0)->toolKinds = {2, 0};
    frame_->RebuildModeTools();
    ASSERT_EQ(toolbox->GetToolCount(), 14u);
    EXPECT_EQ(toolbox->FindToolByIndex(12)->GetId(), 33210);
    EXPECT_EQ(toolbox->FindToolByIndex(13)->GetId(), 33160);
    // The mode belongs to the shared application, so the kinds are taken out again. The rebuild
    // must also remove the added tools, which the count of 12 confirms.
    workspace_->GetWorkMode(0)->toolKinds.clear();
    frame_->RebuildModeTools();
    EXPECT_EQ(toolbox->GetToolCount(), 12u);
    EXPECT_EQ(toolbox->FindToolByIndex(11)->GetId(), 34706);
}

TEST_F(ViewerTest, HostEventsFromWorkersArriveInPostingOrder)
{
    // A panel 7 an earlier test left open (perhaps of another factory) is
    // closed first, so that the one shown is this test's.
    if (workspace_->FindPanel(7))
        workspace_->ClosePanel(7);
    ASSERT_TRUE(workspace_->ShowPanel(7));
    auto* panel = dynamic_cast<TestPanel*>(workspace_->FindPanel(7));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel, gPhoto.last);
    std::mutex postLock;
    int next = 5000;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                // Taking a number and posting it happen under one lock. Without it a worker could
                // take 5007, lose the processor and post it after 5008, and the expected order
                // would no longer be defined.
                std::lock_guard<std::mutex> lock(postLock);
                EXPECT_TRUE(PostMainWindowMessage(WM_HOST_EVENT, static_cast<uintptr_t>(next++), 0));
            }
        });
    // Joining before the loop is pumped works because posting does not wait for delivery.
    for (std::thread& worker : workers)
        worker.join();
    ASSERT_TRUE(RunUntil([&] { return panel->events.size() >= 100; }, 3000));
    // Four workers with 25 posts each give the codes 5000 to 5099. The whole list is compared, so
    // a lost, doubled or foreign event fails the test too.
    std::vector<int> expected;
    for (int code = 5000; code < 5100; ++code)
        expected.push_back(code);
    EXPECT_EQ(panel->events, expected);
    for (std::thread::id id : panel->threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    workspace_->ClosePanel(7);
}

TEST_F(ViewerTest, PostedFunctorRunsOnceOnTheGuiThreadAndIsReleased)
{
    std::atomic<int> runs{0};
    std::thread::id ranOn;
    IFunctor* functor = MakeFunctor([&] {
        ++runs;
        ranOn = std::this_thread::get_id();
    });
    std::thread worker([&] { EXPECT_TRUE(PostFunctorToMainWindow(GetMainWindow(), functor)); });
    worker.join();
    ASSERT_TRUE(RunUntil([&] { return runs > 0; }, 2000));
    // The loop runs for another 30 ms so that a wrong second run would be counted.
    RunUntil([] { return false; }, 30);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(functor->Release(), 0);  // only the maker's reference was left

    // Not the main window, or nothing to post: refused, the count untouched.
    IFunctor* second = MakeFunctor([] {});
    // A valid event handler that is not the main window, to show that the target is compared and
    // not just tested for null.
    wxEvtHandler stranger;
    EXPECT_FALSE(PostFunctorToMainWindow(&stranger, second));
    EXPECT_FALSE(PostFunctorToMainWindow(nullptr, second));
    EXPECT_FALSE(PostFunctorToMainWindow(GetMainWindow(), nullptr));
    // Zero here shows that none of the three refused posts kept a reference.
    EXPECT_EQ(second->Release(), 0);
}

TEST_F(ViewerTest, WarningBoxFromAnyThreadGoesToTheLog)
{
    ::testing::internal::CaptureStderr();
    bool posted = false;
    std::thread worker([&] { posted = PostWarningBox(STRING_INTERNAL_ERROR); });
    worker.join();
    std::atomic<bool> after{false};
    // The marker is queued behind the warning, so once it has run the warning has been handled and
    // the captured output is complete.
    IFunctor* marker = MakeFunctor([&] { after = true; });
    PostFunctorToMainWindow(GetMainWindow(), marker);
    // The maker's reference can go at once, since the queued post holds its own until the functor
    // has run.
    marker->Release();
    RunUntil([&] { return after.load(); }, 2000);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(posted);
    EXPECT_NE(log.find("[message box] Vitrel: The software encountered an internal error."), std::string::npos) << log;

    wxEvtHandler* frame = GetMainWindow();
    SetMainWindow(nullptr);
    EXPECT_FALSE(PostWarningBox(STRING_INTERNAL_ERROR));
    // The window is put back because the application is shared and later tests post to it.
    SetMainWindow(frame);
}

void MarkOnGuiThread(void* argument)
{
    *static_cast<std::thread::id*>(argument) = std::this_thread::get_id();
}

TEST_F(ViewerTest, EngineWorkerCallRunsWhileTheViewerIdles)
{
    std::thread::id ranOn;
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        RunOnMainThread(&MarkOnGuiThread, &ranOn);
        returned = true;
    });
    // The loop is pumped before the join: the worker's call is served by this thread, and joining
    // first would leave both waiting for each other.
    const bool done = RunUntil([&] { return returned.load(); }, 3000);
    worker.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(ViewerTest, GuiWorkAndTimersRunWhileTheEngineWaits)
{
    // Compared at the end to show that the engine loop also ran while the timer, due after 40 ms,
    // and the worker's call, queued after about 20 ms, were being waited for.
    const long runsBefore = gApp->GetEngineLoop()->RunCount();
    std::atomic<bool> queued{false};
    bool timerFired = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { timerFired = true; });
    timer.StartOnce(40);
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        frame_->CallAfter([&] { queued = true; });
    });
    const bool done = RunUntil([&] { return queued && timerFired; }, 3000);
    worker.join();
    EXPECT_TRUE(done);
    EXPECT_GT(gApp->GetEngineLoop()->RunCount(), runsBefore);
}

void CountCall(void* data)
{
    ++*static_cast<int*>(data);
}

TEST_F(ViewerTest, WaitingGuiInputComesBeforeEngineWork)
{
    int engineCalls = 0;
    bool guiHandled = false;
    PostCallEx(&CountCall, nullptr, &engineCalls, 0);
    frame_->CallAfter([&] { guiHandled = true; });
    // Called directly while a GUI event is pending, it must return without running the posted
    // engine call. It does not dispatch the GUI event either; both happen only once the real loop
    // runs.
    gApp->GetEngineLoop()->RunEngine();
    EXPECT_EQ(engineCalls, 0);
    EXPECT_FALSE(guiHandled);
    EXPECT_TRUE(RunUntil([&] { return guiHandled && engineCalls == 1; }, 2000));
}

// Adds user and system time over all threads of the process. For example, 1 s 250000 us of user
// time and 0 s 50000 us of system time give 1.3.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST_F(ViewerTest, AnIdleViewerSleeps)
{
    // Work left over from earlier tests gets 50 ms to finish, so it is not charged to the measured
    // half second.
    RunUntil([] { return false; }, 50);
    const double before = CpuSeconds();
    RunUntil([] { return false; }, 500);
    // A busy loop would take the whole half second.
    EXPECT_LT(CpuSeconds() - before, 0.2);
}

// ---- Posted messages, the router and the GUI message box ------------------

constexpr GUID POSTED = MakeGuid("{0A0B0C0D-1111-2222-3333-444455556666}");

// Keeps each value with the thread that delivered it. It has no lock, as delivery is expected on
// the GUI thread alone.
struct Recorder : IOnMessageListener {
    bool OnMessage(int, const GUID*, intptr_t value) override
    {
        values.push_back(static_cast<int>(value));
        threads.push_back(std::this_thread::get_id());
        return true;
    }
    std::vector<int> values;
    std::vector<std::thread::id> threads;
};

TEST_F(ViewerTest, PostsArriveOnTheGuiThreadInPostingOrder)
{
    CVitrelMessageCenterImpl* center = workspace_->GetAutomation()->GetMessageCenter();
    Recorder recorder;
    center->AddListener(&recorder, 9, &POSTED);
    ASSERT_TRUE(center->Post(9, &POSTED, 1));
    EXPECT_TRUE(recorder.values.empty());  // not before Post returned
    std::mutex postLock;
    int next = 2;
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w)
        workers.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                std::lock_guard<std::mutex> lock(postLock);
                EXPECT_TRUE(center->Post(9, &POSTED, next++));
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    // One post from this thread and three times 20 from the workers make 61 values. They count up
    // from 1, so the value at index i must be i + 1.
    ASSERT_TRUE(RunUntil([&] { return recorder.values.size() >= 61; }, 3000));
    for (size_t i = 0; i < recorder.values.size(); ++i)
        EXPECT_EQ(recorder.values[i], static_cast<int>(i) + 1);
    for (std::thread::id id : recorder.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    // The recorder is a local of this test, so the center must drop its pointer before the test
    // returns.
    center->RemoveListenerEverywhere(&recorder);
}

class RouterTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before the workspace is used.
        if (IsSkipped())
            return;
        router_ = workspace_->GetAutomation()->GetRouter();
        ASSERT_NE(router_, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs for a skipped test, where router_ is still null. Reopening undoes a
        // cancel or close that the test left behind.
        if (router_) {
            router_->Reopen();
            RunUntil([] { return false; }, 20);  // leftovers run now
        }
    }
    CMainThreadRouter* router_ = nullptr;
};

TEST_F(RouterTest, RunOnTheGuiThreadRunsAtOnceAndFromAWorkerLater)
{
    int runs = 0;
    std::thread::id ranOn;
    IFunctor* functor = MakeFunctor([&] {
        ++runs;
        ranOn = std::this_thread::get_id();
    });
    router_->Run(functor);
    EXPECT_EQ(runs, 1);
    std::thread worker([&] { router_->Run(functor); });
    worker.join();
    // Still 1 although the worker has finished: from another thread Run only queues the functor
    // and returns, and the loop below makes the second run happen.
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(RunUntil([&] { return runs == 2; }, 2000));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(functor->Release(), 0);
}

TEST_F(RouterTest, CancelFreesAWaitingWorkerUntilReopened)
{
    std::atomic<int> runs{0};
    IFunctor* functor = MakeFunctor([&] { ++runs; });
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        router_->RunAndWait(functor, -1);
        returned = true;
    });
    // This thread sleeps without pumping the loop, so the functor stays queued and the worker,
    // whose time-out of -1 sets no limit, is still waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(returned);
    EXPECT_FALSE(router_->TryClose());  // a call is in progress
    router_->Cancel();
    worker.join();
    EXPECT_TRUE(returned);
    // Still cancelled: a new wait returns at once.
    std::thread again([&] { router_->RunAndWait(functor, -1); });
    again.join();
    router_->Reopen();
    // Both functors are still queued, one from each wait, so the loop brings the count to 2. The
    // final Release then shows that the queue gave back its references.
    RunUntil([&] { return runs == 2; }, 2000);
    EXPECT_EQ(runs, 2);  // cancelled waits do not stop the functors
    EXPECT_EQ(functor->Release(), 0);
}

TEST_F(RouterTest, ClosingWaitsForGuardsAndThenRefusesCalls)
{
    // An entered guard blocks closing until it is left. After the close EnterGuard answers false,
    // so that second call needs no LeaveGuard.
    ASSERT_TRUE(router_->EnterGuard());
    EXPECT_FALSE(router_->TryClose());
    router_->LeaveGuard();
    ASSERT_TRUE(router_->TryClose());
    EXPECT_FALSE(router_->EnterGuard());
    std::atomic<int> runs{0};
    IFunctor* functor = MakeFunctor([&] { ++runs; });
    std::thread worker([&] { router_->RunAndWait(functor, -1); });
    worker.join();
    // A call refused by a closed router is not queued for later either: the loop runs for 30 ms
    // and the count stays 0.
    RunUntil([] { return false; }, 30);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(functor->Release(), 0);
}

TEST_F(RouterTest, TimeOutZeroDoesNotWait)
{
    std::atomic<int> runs{0};
    IFunctor* functor = MakeFunctor([&] { ++runs; });
    // The wait ends at once, but the functor stays queued and runs when the loop is next pumped,
    // so a time-out does not withdraw the call.
    std::thread worker([&] { router_->RunAndWait(functor, 0); });
    worker.join();
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(RunUntil([&] { return runs == 1; }, 2000));
    EXPECT_EQ(functor->Release(), 0);
}

class MessageBoxTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        if (IsSkipped())
            return;
        box_ = workspace_->GetAutomation()->GetGuiMessageBox();
        // Takes the place of the real box, which would wait for a user. It notes the text and
        // answers IDNO whatever the buttons, a value that differs from both the 0 and the -1 used
        // as markers below.
        SetMessageBoxPresenter([this](const std::string& text, const std::string&, int) {
            shown.push_back(text);
            return IDNO;
        });
        workspace_->GetAutomation()->GetLogger()->AddLogger(&log);
        // Workspaces made by other tests of this program reset the current logger.
        SetCurrentLogger(workspace_->GetAutomation()->GetLogger());
    }
    void TearDown() override
    {
        if (!box_)
            return;
        // The presenter captures this fixture and the logger is a member of it, so both must be
        // unhooked before the fixture is destroyed.
        SetMessageBoxPresenter(nullptr);
        workspace_->GetAutomation()->GetLogger()->RemoveLogger(&log);
        workspace_->GetAutomation()->GetRouter()->Reopen();
        RunUntil([] { return false; }, 20);
    }
    CVitrelGUIMessageBox* box_ = nullptr;
    std::vector<std::string> shown;
    RecordingLogger log;
};

TEST_F(MessageBoxTest, GuiThreadBoxIsLoggedAndShown)
{
    EXPECT_EQ(box_->MessageBox("text", "Caption", MB_YESNO), IDNO);
    EXPECT_EQ(shown, std::vector<std::string>{"text"});
    // Caption and text are joined by a space into one message, logged with level 30 and verbosity
    // 20.
    EXPECT_EQ(log.lines, std::vector<std::string>{"Vitrel|MessageBox|Caption text|30|20"});
    EXPECT_EQ(VitrelMessageBox("plain", MB_OK), IDNO);
    EXPECT_EQ(shown.back(), "plain");
}

TEST_F(MessageBoxTest, WorkerGetsTheButtonPressedOnTheGuiThread)
{
    std::atomic<int> result{0};
    std::thread worker([&] { result = box_->MessageBox("from worker", "", MB_YESNO); });
    // IDNO is not zero, so a change from 0 means that the answer has arrived. The loop runs before
    // the join because the worker waits for this thread to show the box.
    const bool done = RunUntil([&] { return result != 0; }, 3000);
    worker.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(result, IDNO);
    EXPECT_EQ(shown, std::vector<std::string>{"from worker"});
}

TEST_F(MessageBoxTest, WaitingWorkerIsReleasedByCancelAndByTheWindowsEnd)
{
    // The worker is released only once its box is queued for the GUI
    // thread: a post that finds no window answers 0 instead.
    std::atomic<int> result{0};
    const auto startWaiting = [&](const char* text) {
        // The queue is emptied first, so that an event found pending below can be taken for the
        // worker's box.
        EXPECT_TRUE(RunUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000));
        result = 0;
        // The text pointer is captured by value because startWaiting returns while the worker is
        // still running; result outlives the worker and can be a reference.
        std::thread worker([&, text] { result = box_->MessageBox(text, "", MB_OK); });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // This loop only watches the queue and dispatches nothing, so the box stays unshown. The
        // five-second limit keeps it from spinning for good if no box is ever queued.
        while (!wxTheApp->HasPendingEvents() && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        return worker;
    };
    std::thread first = startWaiting("never shown");
    workspace_->GetAutomation()->GetRouter()->Cancel();
    first.join();
    EXPECT_EQ(result, -1);
    workspace_->GetAutomation()->GetRouter()->Reopen();

    std::thread second = startWaiting("window gone");
    wxEvtHandler* frame = GetMainWindow();
    SetMainWindow(nullptr);
    // The window may be put back only after the join; otherwise the worker could miss that it was
    // gone and keep waiting.
    second.join();
    SetMainWindow(frame);
    EXPECT_EQ(result, -1);

    // Nobody waits for those answers: the boxes are not shown later.
    RunUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000);
    // This differs from RunAndWait, whose functors still run after a cancel: a box that nobody
    // waits for is dropped.
    EXPECT_TRUE(shown.empty());
}

TEST_F(MessageBoxTest, WithoutMainWindowNothingIsShownOrLogged)
{
    wxEvtHandler* frame = GetMainWindow();
    SetMainWindow(nullptr);
    // Made while no main window is set but used after it is back. The answer is still -1, so the
    // state at construction is what counts.
    auto* lonely = new CVitrelGUIMessageBox();
    SetMainWindow(frame);
    lonely->AddRef();
    EXPECT_EQ(lonely->MessageBox("text", "caption", MB_OK), -1);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(log.lines.empty());
    lonely->Release();
}

}  // namespace
