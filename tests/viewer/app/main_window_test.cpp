// The running viewer's main window: refreshes from workers, the main-window
// face, panel bar states and the window-layout file. Needs a display
// (skipped without one).

#include "GuiTestSupport.h"
#include "ToolkitComplaints.h"
#include "TestPanels.h"

#include "platform/Paths.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/MainThreadRouter.h"
#include "viewer/automation/MainWindowFace.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/scene/MovePanel.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/LayoutFile.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/automation/ShellProfile.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelPanelBase.h"
#include "viewer/shell/WorkSpace.h"
#include "viewer/shell/tree/TreeBar.h"

#include <wx/aui/aui.h>
#include <wx/docview.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* app = dynamic_cast<CVitrelApp*>(wxTheApp);
        if (!app || !app->GetMainFrame() || !app->GetWorkSpace())
            GTEST_SKIP() << "no display";
        frame_ = app->GetMainFrame();
        workspace_ = app->GetWorkSpace();
        folder_ = std::filesystem::temp_directory_path() /
            ("vt_main_window_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        // A layout a test loads moves and shows the movement panel: put
        // back as it was for the tests after (it lies over the scenes).
        if (MovePanel* move = frame_->GetMovePanel()) {
            movePlace_ = move->GetPosition();
            moveShown_ = move->IsShown();
        }
        // A document that went away leaves routed calls cancelled.
        workspace_->GetAutomation()->GetRouter()->Reopen();
        SetMessageBoxPresenter([this](const std::string& text, const std::string&, int) {
            shown.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        if (!frame_)
            return;
        SetMessageBoxPresenter(nullptr);
        delete document_;
        workspace_->GetAutomation()->GetRouter()->Reopen();
        if (workspace_->GetCurrentWorkMode() != 0)
            workspace_->SetWorkMode(0);
        frame_->SetSizingBar(nullptr);
        if (MovePanel* move = frame_->GetMovePanel()) {
            move->Move(movePlace_);
            move->Show(moveShown_);
        }
        ResetLayoutProgramState();
        std::filesystem::remove_all(folder_);
    }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    CMainFrame* frame_ = nullptr;
    WorkSpace* workspace_ = nullptr;
    CVitrelDoc* document_ = nullptr;
    std::filesystem::path folder_;
    std::vector<std::string> shown;
    wxPoint movePlace_;
    bool moveShown_ = false;
};

// A view that counts its updates and the threads they ran on.
class CountingView : public wxView {
public:
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView*, wxObject*) override
    {
        ++updates;
        threads.push_back(std::this_thread::get_id());
    }
    std::atomic<int> updates{0};
    std::vector<std::thread::id> threads;
};

TEST_F(MainWindowTest, RefreshViewsFromAWorkerRunsOnceOnTheGuiThread)
{
    Journal journal;
    TestPanelFactory counter(29, journal);
    WorkSpace::RegisterPanelFactory(&counter, 29);
    ASSERT_TRUE(workspace_->ShowPanel(29));
    TestPanel* panel = counter.last;
    document_ = new CVitrelDoc(workspace_);
    auto* view = new CountingView();
    view->SetDocument(document_);

    std::thread worker([&] { workspace_->GetLayout()->RefreshViews(); });
    worker.join();
    EXPECT_EQ(view->updates, 0);
    ASSERT_TRUE(RunUntil([&] { return view->updates > 0; }, 2000));
    RunUntil([] { return false; }, 30);
    EXPECT_EQ(view->updates, 1);
    EXPECT_EQ(view->threads[0], std::this_thread::get_id());
    int posted = 0;
    for (int code : panel->events)
        posted += code == HOST_EVENT_RUN_FUNCTOR;
    EXPECT_EQ(posted, 1);

    workspace_->ClosePanel(29);
    // The last view takes its document with it.
    delete view;
    document_ = nullptr;
    EXPECT_EQ(workspace_->GetDocument(), nullptr);
    // Without a document the refresh does nothing.
    std::thread second([&] { workspace_->GetLayout()->RefreshViews(); });
    second.join();
    RunUntil([] { return false; }, 30);
}

TEST_F(MainWindowTest, MainWindowFaceFromAWorkerGetsTheFrame)
{
    std::atomic<IVitrelMainWindow*> faces[2] = {nullptr, nullptr};
    std::atomic<int> done{0};
    std::thread worker([&] {
        for (auto& face : faces) {
            void* out = nullptr;
            if (workspace_->GetAutomation()->GetInterface(IID_IVitrelMainWindow, &out))
                face = static_cast<IVitrelMainWindow*>(out);
        }
        ++done;
    });
    ASSERT_TRUE(RunUntil([&] { return done > 0; }, 3000));
    worker.join();
    ASSERT_NE(faces[0], nullptr);
    ASSERT_NE(faces[1], nullptr);
    EXPECT_NE(faces[0].load(), faces[1].load());
    for (auto& face : faces) {
        EXPECT_EQ(face.load()->GetHwnd(), frame_);
        EXPECT_EQ(face.load()->GetVersion(), 1);
        face.load()->AddRef();
        EXPECT_EQ(face.load()->Release(), 0);
    }
}

// A panel carried by a docking bar of the main frame.
class BarPanel : public VitrelPanelBase {
public:
    int GetId() const override { return 99; }
    void Close() override { delete this; }
};

class PanelBarTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        bar_ = new VitrelPanelBar(frame_->GetAuiManager(), frame_, 4711, "testbar");
        panel_.SetBar(bar_);
        frame_->GetAuiManager().Update();
    }
    void TearDown() override
    {
        if (bar_) {
            frame_->GetAuiManager().DetachPane(bar_);
            bar_->Destroy();
            frame_->GetAuiManager().Update();
            // A floating bar's frame is deleted at idle time, before the
            // main frame goes.
            RunUntil([] { return false; }, 30);
        }
        MainWindowTest::TearDown();
    }
    wxAuiPaneInfo& Pane() { return frame_->GetAuiManager().GetPane(bar_); }

    VitrelPanelBar* bar_ = nullptr;
    BarPanel panel_;
};

TEST_F(PanelBarTest, FloatingRecordRestoresItsRectangle)
{
    VitrelBarState floating;
    floating.valid = 1;
    floating.width = 150;
    floating.height = 120;
    floating.left = 300;
    floating.top = 200;
    floating.right = 560;
    floating.bottom = 420;
    floating.flags = 4 | BAR_STATE_FLOATING;
    panel_.SetBarState(floating);
    // Read before the loop runs: what the record asked of the bar's frame,
    // not where a window manager has put it by then.
    ASSERT_TRUE(Pane().IsFloating());

    VitrelBarState taken;
    taken.flags = 2 | 8;
    panel_.GetBarState(taken);
    EXPECT_EQ(taken.valid, 1);
    EXPECT_EQ(taken.controlId, 4711);
    EXPECT_EQ(taken.dockBarId, 0);
    EXPECT_EQ(taken.flags, 8 | BAR_STATE_FLOATING);  // bit 1 cleared, others kept
    EXPECT_EQ(taken.width, 150);
    EXPECT_EQ(taken.height, 120);
    EXPECT_EQ((std::vector<int>{taken.left, taken.top, taken.right, taken.bottom}),
              (std::vector<int>{300, 200, 560, 420}));

    // Docked again, the rectangle carries the floating size.
    VitrelBarState docked = taken;
    docked.flags = 0;
    docked.dockBarId = DOCK_BAR_RIGHT;
    panel_.SetBarState(docked);
    panel_.GetBarState(taken);
    EXPECT_FALSE(Pane().IsFloating());
    EXPECT_EQ(taken.dockBarId, DOCK_BAR_RIGHT);
    EXPECT_EQ((std::vector<int>{taken.left, taken.top, taken.right, taken.bottom}), (std::vector<int>{0, 0, 260, 220}));
}

TEST_F(PanelBarTest, ABarNumberAboveTheToolkitsIdsStaysTheRecordsOwn)
{
    ToolkitComplaints complaints;
    auto* numbered = new VitrelPanelBar(frame_->GetAuiManager(), frame_, 59651, "numbered");
    VitrelBarState state;
    numbered->GetBarState(state);
    EXPECT_EQ(state.controlId, 59651);
    EXPECT_EQ(numbered->GetControlId(), 59651);
    EXPECT_LT(numbered->GetId(), 0x7fff);
    EXPECT_NE(numbered->GetId(), 59651);
    frame_->GetAuiManager().DetachPane(numbered);
    numbered->Destroy();
    EXPECT_TRUE(complaints.messages.empty()) << complaints.messages.front();
}

TEST_F(PanelBarTest, DockedRecordGoesBelowTheFirstBarOfItsSide)
{
    VitrelBarState top;
    top.valid = 1;
    top.width = 300;
    top.height = 60;
    top.dockBarId = DOCK_BAR_TOP;
    panel_.SetBarState(top);
    RunUntil([] { return false; }, 30);
    const wxAuiPaneInfo& anchor = frame_->GetAuiManager().GetPane(frame_->GetToolBar(TOOLBAR_WORK_MODES));
    EXPECT_EQ(Pane().dock_direction, wxAUI_DOCK_TOP);
    EXPECT_EQ(Pane().dock_layer, anchor.dock_layer);
    EXPECT_EQ(Pane().dock_row, anchor.dock_row + 1);
    EXPECT_GE(bar_->GetPosition().y, frame_->GetToolBar(TOOLBAR_WORK_MODES)->GetRect().GetBottom());

    // A side without bars: the default placement on that side.
    VitrelBarState bottom = top;
    bottom.dockBarId = DOCK_BAR_BOTTOM;
    panel_.SetBarState(bottom);
    EXPECT_EQ(Pane().dock_direction, wxAUI_DOCK_BOTTOM);
    EXPECT_EQ(Pane().dock_row, 0);

    // valid 0 says nothing.
    VitrelBarState ignored = top;
    ignored.valid = 0;
    panel_.SetBarState(ignored);
    EXPECT_EQ(Pane().dock_direction, wxAUI_DOCK_BOTTOM);
    // A panel without a bar leaves the record as it was.
    BarPanel bare;
    VitrelBarState untouched = ignored;
    bare.GetBarState(untouched);
    EXPECT_EQ(untouched, ignored);
}

TEST(LayoutSaveName, AppendsTheExtensionOnlyWhenThereIsNone)
{
    EXPECT_EQ(LayoutSaveName("/tmp/work/mine"), "/tmp/work/mine.vtw");
    EXPECT_EQ(LayoutSaveName("/tmp/work/mine.txt"), "/tmp/work/mine.txt");
    EXPECT_EQ(LayoutSaveName("/tmp/work.d/mine"), "/tmp/work.d/mine.vtw");
}

// Saving a layout points the frame's layout file into the test's folder,
// which goes at the end: the frame's file is put back as it was.
class LayoutFileTest : public PanelBarTest {
protected:
    void SetUp() override
    {
        PanelBarTest::SetUp();
        if (frame_)
            layoutPath_ = frame_->GetLayoutPath();
    }
    void TearDown() override
    {
        if (frame_)
            frame_->SetLayoutPath(layoutPath_);
        PanelBarTest::TearDown();
    }
    std::string layoutPath_;
};

TEST_F(LayoutFileTest, SaveAndLoadRestoreBarsAndTheMovementPanel)
{
    // The tree goes with the document the load closes, so a tree an earlier
    // test left shown would be in the first save only.
    workspace_->ClosePanel(PANEL_TREE);
    document_ = new CVitrelDoc(workspace_);
    document_->SetFilename("/projects/rough/stone.vtr");
    MovePanel* move = frame_->GetMovePanel();
    move->Move(40, 50);
    move->Show();
    VitrelBarState left;
    left.valid = 1;
    left.width = 180;
    left.height = 200;
    left.dockBarId = DOCK_BAR_LEFT;
    panel_.SetBarState(left);
    // A window manager places the shown panel itself, and the panel learns
    // where and at what size only later: the same rectangle 20 turns in a
    // row.
    wxRect saved = move->GetScreenRect();
    int steady = 0;
    RunUntil(
        [&] {
            const wxRect now = move->GetScreenRect();
            steady = now == saved && move->IsShownOnScreen() ? steady + 1 : 0;
            saved = now;
            return steady >= 20;
        },
        6000);

    const std::string path = Path("one.vtw");
    ASSERT_TRUE(frame_->SaveLayout(path));
    EXPECT_EQ(frame_->GetLayoutPath(), path);
    const std::string bytes = *platform::readFile(path);
    EXPECT_EQ(bytes.substr(0, 17), std::string("Vtw0\x09\0\0\0stone.vtr", 17));

    // Somewhere else, then back.
    VitrelBarState bottom = left;
    bottom.dockBarId = DOCK_BAR_BOTTOM;
    panel_.SetBarState(bottom);
    Pane().Hide();
    move->Hide();
    move->Move(500, 500);
    ASSERT_TRUE(frame_->LoadLayout(path));
    // What the load asked of the panel, before a window manager had a say
    // (a slow one may still be placing the panel's last showing).
    EXPECT_EQ(Pane().dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_TRUE(Pane().IsShown());
    EXPECT_TRUE(move->IsShown());
    EXPECT_EQ(move->GetScreenRect(), saved);
    // Saved again, the layout gives back the same bytes but for the name of
    // the document, which the load closed.
    const std::string again = Path("again.vtw");
    ASSERT_TRUE(frame_->SaveLayout(again));
    const std::string second = *platform::readFile(again);
    EXPECT_EQ(second.substr(0, 8), std::string("Vtw0\0\0\0\0", 8));
    EXPECT_EQ(second.substr(8), bytes.substr(17));
    ASSERT_TRUE(frame_->LoadLayout(path));
    EXPECT_EQ(GetProfileString("WorkSpace", "File"), path);
    // The document named in the file was closed.
    EXPECT_EQ(workspace_->GetDocument(), nullptr);
    document_ = nullptr;
    EXPECT_TRUE(shown.empty());
}

// The panel has a size of its own: a rectangle of another size gives its
// place only. (What a window manager then does with the place is its own.)
TEST_F(LayoutFileTest, ARectangleOfAnotherSizeGivesTheMovementPanelItsPlaceOnly)
{
    MovePanel* move = frame_->GetMovePanel();
    const wxSize own = move->GetSize();
    const std::string saved = Path("own.vtw");
    ASSERT_TRUE(frame_->SaveLayout(saved));
    LayoutFileRecord record;
    ASSERT_EQ(ReadLayoutFile(*platform::readFile(saved), record), LayoutReadResult::Ok);
    record.movePanelVisible = 1;
    record.moveLeft = 70;
    record.moveTop = 90;
    record.moveRight = 70 + own.x + 120;
    record.moveBottom = 90 + own.y + 80;
    const std::string other = Path("other.vtw");
    ASSERT_TRUE(platform::writeFileAtomic(other, WriteLayoutFile(record)));

    ASSERT_TRUE(frame_->LoadLayout(other));
    EXPECT_TRUE(move->IsShown());
    EXPECT_EQ(move->GetPosition(), wxPoint(70, 90));
    EXPECT_EQ(move->GetSize(), own);
}

TEST_F(LayoutFileTest, RefusedCloseKeepsTheDocumentAndAppliesTheRest)
{
    document_ = new CVitrelDoc(workspace_);
    document_->SetFilename("stone.vtr");
    MovePanel* move = frame_->GetMovePanel();
    move->Move(60, 70);
    const std::string path = Path("busy.vtw");
    ASSERT_TRUE(frame_->SaveLayout(path));
    move->Move(400, 400);

    CMainThreadRouter* router = workspace_->GetAutomation()->GetRouter();
    ASSERT_TRUE(router->EnterGuard());
    EXPECT_TRUE(frame_->LoadLayout(path));
    router->LeaveGuard();
    EXPECT_EQ(workspace_->GetDocument(), document_);
    EXPECT_EQ(move->GetScreenRect().GetPosition(), wxPoint(60, 70));
}

TEST_F(LayoutFileTest, AModifiedDocumentIsOfferedForSavingBeforeTheLayoutClosesIt)
{
    document_ = new CVitrelDoc(workspace_);
    document_->SetFilename("stone.vtr");
    const std::string path = Path("named.vtw");
    ASSERT_TRUE(frame_->SaveLayout(path));
    document_->Modify(true);

    // Cancel: the document stays, still modified.
    int answer = IDCANCEL;
    SetMessageBoxPresenter([this, &answer](const std::string& text, const std::string&, int) {
        shown.push_back(text);
        return answer;
    });
    EXPECT_TRUE(frame_->LoadLayout(path));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Save changes to ", 0), 0u) << shown[0];
    EXPECT_EQ(workspace_->GetDocument(), document_);
    EXPECT_TRUE(document_->IsModified());

    // No: the changes are dropped and the document closes.
    shown.clear();
    answer = IDNO;
    EXPECT_TRUE(frame_->LoadLayout(path));
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(workspace_->GetDocument(), nullptr);
    document_ = nullptr;
}

TEST_F(LayoutFileTest, BadFilesAreReportedAndChangeNothing)
{
    MovePanel* move = frame_->GetMovePanel();
    move->Move(30, 30);
    const std::string good = Path("good.vtw");
    ASSERT_TRUE(frame_->SaveLayout(good));
    const std::string bytes = *platform::readFile(good);
    WriteProfileString("WorkSpace", "File", "before");
    move->Move(300, 310);

    const std::string wrongMagic = Path("wrong.vtw");
    ASSERT_TRUE(platform::writeFileAtomic(wrongMagic, "Vtw1" + bytes.substr(4)));
    const std::string shortFile = Path("short.vtw");
    ASSERT_TRUE(platform::writeFileAtomic(shortFile, bytes.substr(0, 30)));
    const std::string missing = Path("missing.vtw");
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {wrongMagic,
         "File corrupted or unknown file format in file:<" + wrongMagic + ">.\nSee E0002 in documentation."},
        {shortFile, "File corrupted or unknown file format in file:<" + shortFile + ">.\nSee E0002 in documentation."},
        {missing, "Error in open file:<" + missing + ">.\nSee E0001 in documentation."},
    };
    for (const auto& c : cases) {
        shown.clear();
        EXPECT_FALSE(frame_->LoadLayout(c.path)) << c.path;
        EXPECT_EQ(shown, std::vector<std::string>{c.message});
        EXPECT_EQ(move->GetScreenRect().GetPosition(), wxPoint(300, 310));
        EXPECT_EQ(GetProfileString("WorkSpace", "File"), "before");
    }

    shown.clear();
    const std::string uncreatable = Path("no/such/folder/x.vtw");
    EXPECT_FALSE(frame_->SaveLayout(uncreatable));
    EXPECT_EQ(shown,
              std::vector<std::string>{"Could not create file <" + uncreatable +
                                       ">for writing workspace.\nSee E0003 in documentation."});
    EXPECT_EQ(frame_->GetLayoutPath(), good);
}

TEST_F(LayoutFileTest, SizingBarTakesTheSizesOfThisRun)
{
    frame_->SetSizingBar(bar_);
    bar_->SetSizes(wxSize(310, 50), wxSize(90, 400), wxSize(250, 260));
    const std::string path = Path("sizes.vtw");
    ASSERT_TRUE(frame_->SaveLayout(path));
    bar_->SetSizes(wxSize(1, 1), wxSize(1, 1), wxSize(1, 1));
    ASSERT_TRUE(frame_->LoadLayout(path));
    EXPECT_EQ(bar_->GetHorzSize(), wxSize(310, 50));
    EXPECT_EQ(bar_->GetFloatSize(), wxSize(250, 260));

    // Loaded in a new run: the initial sizes, whatever the file holds.
    ResetLayoutProgramState();
    ASSERT_TRUE(frame_->LoadLayout(path));
    EXPECT_EQ(bar_->GetHorzSize(), wxSize(200, 40));
    EXPECT_EQ(bar_->GetVertSize(), wxSize(200, 200));
    EXPECT_EQ(bar_->GetFloatSize(), wxSize(200, 200));
}

}  // namespace
