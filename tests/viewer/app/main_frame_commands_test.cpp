// The main frame's commands within a user's reach on the sample: the menu
// bar and the toolbars carry them, each runs without a toolkit complaint,
// the scene's context menu chooses a lighting, and the panels and dialogs
// open from the menu. Needs a display (skipped without one).

#include "GuiTestSupport.h"
#include "MenuDriving.h"
#include "ProgramUnderTest.h"
#include "RichProject.h"
#include "ToolkitComplaints.h"

#include "document/FigureTypes.h"
#include "viewer/automation/AppraiserAgentContract.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/gem/InclusionDistancePanel.h"
#include "viewer/scene/CommandMenu.h"
#include "viewer/scene/SceneFrame.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/SceneView.h"
#include "viewer/shell/DocTemplate.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/WorkSpace.h"
#include "viewer/shell/dialogs/SmallDialogs.h"
#include "viewer/shell/tree/TreeBar.h"

#include <wx/aui/auibar.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/docview.h>
#include <wx/modalhook.h>
#include <wx/treectrl.h>

#include <glib.h>

#include <dlfcn.h>
#include <wx/filedlg.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <type_traits>
#include <typeinfo>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

class MainFrameCommandsTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped())
            return;
        rich_project::RegisterTypes();
        RegisterInclusionType();  // the sample's inclusion
        // The program's own panels (other tests replace the factories).
        static FTreePanel tree;
        static FInclusionDistance distance;
        if (!WorkSpace::FindPanelFactory(PANEL_TREE))
            WorkSpace::RegisterPanelFactory(&tree, PANEL_TREE);
        if (!WorkSpace::FindPanelFactory(PANEL_INCLUSION_DISTANCE))
            WorkSpace::RegisterPanelFactory(&distance, PANEL_INCLUSION_DISTANCE);
        wxDocManager::GetDocumentManager()->CloseDocuments(true);
        RunUntil([] { return false; }, 20);
        app_->SetFileChooser([](const std::string&) { return std::string(); });
    }
    void TearDown() override
    {
        if (!frame_)
            return;
        app_->SetFileChooser(nullptr);
        if (frame_->HasToolboxTexts())
            frame_->SetToolboxTexts(false);
        wxDocManager::GetDocumentManager()->CloseDocuments(true);
        RunUntil([] { return false; }, 20);
        if (workspace_->GetCurrentWorkMode() != 0)
            workspace_->SetWorkMode(0);
    }
    void OpenSample()
    {
        ASSERT_NE(app_->GetDocTemplate()->OpenDocumentFile(VT_SAMPLE_STONE), nullptr);
        ASSERT_NE(workspace_->GetDocument(), nullptr);
        RunUntil([] { return false; }, 50);
    }
    SceneFrame2* SceneFrame() const { return dynamic_cast<SceneFrame2*>(frame_->GetActiveChild()); }
    // Every command a toolbar button or a menu-bar item offers.
    std::set<int> Reachable() const
    {
        const std::vector<int> menu = frame_->MenuCommands();
        std::set<int> reachable(menu.begin(), menu.end());
        for (const int id : {TOOLBAR_WORK_MODES, TOOLBAR_TOOLBOX, TOOLBAR_SCENES}) {
            wxAuiToolBar* bar = frame_->GetToolBar(id);
            for (size_t i = 0; i < bar->GetToolCount(); ++i)
                if (const int command = bar->FindToolByIndex(static_cast<int>(i))->GetId(); command > 0)
                    reachable.insert(command);
        }
        return reachable;
    }
    // The menu-bar item standing for a command.
    int ItemOf(int command) const
    {
        wxMenuBar* bar = frame_->GetMenuBar();
        std::function<int(wxMenu*)> find = [&](wxMenu* menu) {
            for (wxMenuItem* item : menu->GetMenuItems()) {
                if (item->GetSubMenu()) {
                    if (const int id = find(item->GetSubMenu()); id != wxID_NONE)
                        return id;
                } else if (!item->IsSeparator() &&
                           (item->GetId() == command || frame_->CommandOfMenuItem(item->GetId()) == command)) {
                    return item->GetId();
                }
            }
            return static_cast<int>(wxID_NONE);
        };
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            if (const int id = find(bar->GetMenu(i)); id != wxID_NONE)
                return id;
        return wxID_NONE;
    }
    // Chooses the menu-bar item of a command as a user does.
    void Choose(int command)
    {
        const int item = ItemOf(command);
        ASSERT_NE(item, wxID_NONE) << command;
        wxCommandEvent event(wxEVT_MENU, item);
        event.SetEventObject(frame_->GetMenuBar()->GetMenu(0));
        frame_->ProcessWindowEvent(event);
    }
    // The update state the menu-bar item of a command shows.
    wxUpdateUIEvent Update(int command)
    {
        wxUpdateUIEvent update(ItemOf(command));
        frame_->ProcessWindowEvent(update);
        return update;
    }

};

// The commands of the frame's own table that do something a user can see.
// Left out: 32998 (a mode only a plug-in adds), 34708 and 34709 and the
// other empty handlers, and panels without a factory (below).
const int FRAME_COMMANDS[] = {32804, 32805, 32806, 32807, 32823, 32824, 32885, 32886, 32887, 32888, 32882, 32889,
                              32897, 32898, 32899, 32900, 32901, 32902, 32903, 32905, 33153};
const std::pair<int, int> PANEL_TOGGLES[] = {{32896, 7}, {33030, 8}, {33032, 10}, {33033, 11}};

TEST_F(MainFrameCommandsTest, EveryCommandIsInTheMenuBarOrOnAToolbarWithItsText)
{
    const std::set<int> reachable = Reachable();
    for (const int command : FRAME_COMMANDS)
        EXPECT_TRUE(reachable.count(command)) << command;
    // A panel that cannot be made is not offered (or, when its factory went
    // after the menu was made, not enabled).
    for (const auto& [command, panel] : PANEL_TOGGLES) {
        if (reachable.count(command)) {
            EXPECT_EQ(Update(command).GetEnabled(), WorkSpace::FindPanelFactory(panel) != nullptr) << command;
        }
    }
    EXPECT_FALSE(reachable.count(33030));  // no factory in the program
    for (const int command : {32850, 32849, 32856, 32859, 33005, 33006, 34706, 33155, 33158, 34712, 32891, 33015, 33404})
        EXPECT_TRUE(reachable.count(command)) << command;
    EXPECT_FALSE(reachable.count(34708));

    // Menu items show their command's text on the status line, buttons
    // as their tooltip.
    wxMenuItem* item = frame_->GetMenuBar()->FindItem(ItemOf(32889));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetHelp().utf8_string(), "Show/hide inclusion distance window");
    EXPECT_EQ(CommandText(32824), "Show minimum inforamtion about objects");
    for (const int id : {TOOLBAR_WORK_MODES, TOOLBAR_TOOLBOX, TOOLBAR_SCENES}) {
        wxAuiToolBar* bar = frame_->GetToolBar(id);
        for (size_t i = 0; i < bar->GetToolCount(); ++i) {
            wxAuiToolBarItem* tool = bar->FindToolByIndex(static_cast<int>(i));
            if (tool->GetId() <= 0)
                continue;
            EXPECT_EQ(tool->GetShortHelp().utf8_string(), CommandText(tool->GetId())) << tool->GetId();
            EXPECT_FALSE(tool->GetShortHelp().empty()) << tool->GetId();
        }
    }
    EXPECT_EQ(frame_->GetToolBar(TOOLBAR_WORK_MODES)->FindTool(32902)->GetShortHelp(),
              "Simulated photo-realistic view of allocated diamonds");
}

TEST_F(MainFrameCommandsTest, EveryItemRunsOnTheSampleWithoutAToolkitComplaint)
{
    OpenSample();
    ModalAnswers dialogs;
    ToolkitComplaints complaints;
    // Each menu-bar item twice (toggles come back), then each button.
    for (const int command : frame_->MenuCommands()) {
        if (command == wxID_EXIT)
            continue;
        SCOPED_TRACE(command);
        for (int i = 0; i < 2; ++i) {
            // A user cannot choose a disabled item.
            const wxUpdateUIEvent state = Update(command);
            if (state.GetSetEnabled() && !state.GetEnabled())
                break;
            Choose(command);
            RunUntil([] { return false; }, 5);
        }
    }
    workspace_->SetWorkMode(5);
    frame_->RebuildModeTools();
    for (const int id : {TOOLBAR_WORK_MODES, TOOLBAR_TOOLBOX, TOOLBAR_SCENES}) {
        wxAuiToolBar* bar = frame_->GetToolBar(id);
        for (size_t i = 0; i < bar->GetToolCount(); ++i) {
            const int command = bar->FindToolByIndex(static_cast<int>(i))->GetId();
            if (command <= 0)
                continue;
            SCOPED_TRACE(command);
            // A pop-up of a button is cancelled as soon as it shows.
            PopupChooser cancel({});
            wxCommandEvent click(wxEVT_TOOL, command);
            click.SetEventObject(bar);
            bar->GetEventHandler()->ProcessEvent(click);
            RunUntil([] { return false; }, 5);
        }
    }
    EXPECT_EQ(complaints.messages, std::vector<std::string>{});
    // The dialogs of the menu came up (and were answered).
    for (const char* name : {"CAppraiserDlg", "CColorAndLightDlg", "CRenderOptions"})
        EXPECT_NE(std::find(dialogs.shown.begin(), dialogs.shown.end(), name), dialogs.shown.end()) << name;
}

// File > Open shows the toolkit's own file chooser (not a test's stand-in)
// and the toolkit has nothing to complain of while it is up.
TEST_F(MainFrameCommandsTest, FileOpenShowsTheToolkitsChooserWithoutAComplaint)
{
    app_->SetFileChooser(nullptr);
    ToolkitComplaints complaints;
    ModalAnswers dialogs;
    wxTimer close;
    wxDialog* shown = nullptr;
    close.Bind(wxEVT_TIMER, [&shown](wxTimerEvent&) {
        if (shown)
            shown->EndModal(wxID_CANCEL);
    });
    std::set<wxDialog*> chooser;
    bool fileDialog = true;
    dialogs.answer = [&shown, &close, &chooser, &fileDialog](wxDialog* dialog) {
        // The toolkit's file dialog enters the hook twice as it shows.
        shown = dialog;
        chooser.insert(dialog);
        fileDialog = fileDialog && dynamic_cast<wxFileDialog*>(dialog);
        close.StartOnce(700);
        return int(wxID_NONE);  // shown for real
    };
    Choose(wxID_OPEN);
    RunUntil([] { return false; }, 20);
    EXPECT_EQ(chooser.size(), 1u);
    EXPECT_TRUE(fileDialog) << dialogs.shown.front();
    EXPECT_EQ(complaints.messages, std::vector<std::string>{});
    EXPECT_EQ(workspace_->GetDocument(), nullptr) << "a cancelled chooser opens nothing";
}

TEST_F(MainFrameCommandsTest, RightClickOnSceneFourInModeFiveChoosesALighting)
{
    // The scenes' own live render, as without the rendering plug-in (which
    // another test of the process may have loaded).
    struct NoPanels {
        SceneView::HdrPanelMakerFn program = SceneView::SetHdrPanelMaker(nullptr);
        ~NoPanels() { SceneView::SetHdrPanelMaker(std::move(program)); }
    } const noPanels;
    OpenSample();
    Choose(32902);
    ASSERT_EQ(workspace_->GetCurrentWorkMode(), 5);
    // The document's frame becomes the active child once the toolkit says so.
    ASSERT_TRUE(RunUntil([this] { return SceneFrame() != nullptr; }, 5000));
    SceneFrame2* scenes = SceneFrame();
    SceneView* view = scenes->GetView(3);
    ASSERT_EQ(view->GetCamera()->GetRenderMode(1), 7);
    // The live render shows the current diamond.
    DiamondTreeItem* diamond = nullptr;
    TraverseTreeItems(
        [](TreeItem* item, void* found) {
            if (auto* d = dynamic_cast<DiamondTreeItem*>(item); d && !*static_cast<DiamondTreeItem**>(found))
                *static_cast<DiamondTreeItem**>(found) = d;
        },
        workspace_->GetDocument()->GetTreeModel()->GetRootItem(), &diamond);
    ASSERT_NE(diamond, nullptr);
    diamond->SetStateFlag(true);
    // As a user ticks them in the tree: the diamond's solution is shown.
    SceneManager* manager = workspace_->GetSceneManager();
    for (SceneItem* item = diamond; item; item = item->GetVisibilityParent())
        if (!manager->IsEffectivelyVisible(item, nullptr))
            manager->SetVisibility(item, nullptr, SceneItem::SHOWN_ON);
    ASSERT_TRUE(manager->IsEffectivelyVisible(diamond, nullptr));
    const int original = view->GetCamera()->lightingType;
    ASSERT_NE(original, 2);

    ToolkitComplaints complaints;
    EXPECT_TRUE(RightClickAndChoose(view, wxPoint(20, 20), {"Lighting", "Disco"}));
    EXPECT_EQ(complaints.messages, std::vector<std::string>{});
    EXPECT_EQ(view->GetCamera()->lightingType, 2);
    RunUntil([] { return false; }, 50);
    // A drawable that gives nothing back yet (a loaded display) is no
    // picture: drawn once it is.
    SceneView::Frame chosen;
    ASSERT_TRUE(RunUntil([&] { return view->DrawNow(&chosen); }, 5000));
    // The lighting it had before, through its own command: other pixels.
    wxCommandEvent back(wxEVT_MENU, original == 3 ? 33041 : 33040);
    frame_->ProcessWindowEvent(back);
    ASSERT_NE(view->GetCamera()->lightingType, 2);
    SceneView::Frame other;
    ASSERT_TRUE(RunUntil([&] { return view->DrawNow(&other); }, 5000));
    {
        size_t differing = 0, notBg = 0;
        for (size_t i = 0; i < other.rgb.size(); ++i) {
            differing += other.rgb[i] != chosen.rgb[i];
            notBg += other.rgb[i] != other.rgb[0];
        }
        EXPECT_GT(notBg, 1000u);  // the stone is drawn
        EXPECT_GT(differing, 1000u);
    }
    ASSERT_EQ(other.rgb.size(), chosen.rgb.size());
    EXPECT_NE(other.rgb, chosen.rgb);
}

TEST_F(MainFrameCommandsTest, InformationLevelsReachEveryItemAndTheTreesLabels)
{
    OpenSample();
    Choose(32900);  // a mode with the tree
    auto* tree = dynamic_cast<TreeBar*>(workspace_->FindPanel(PANEL_TREE));
    ASSERT_NE(tree, nullptr);
    TreeModel* model = workspace_->GetDocument()->GetTreeModel();
    auto labels = [tree] {
        std::vector<std::string> all;
        std::function<void(const wxTreeItemId&)> walk = [&](const wxTreeItemId& row) {
            all.push_back(tree->GetControl()->GetItemText(row).utf8_string());
            wxTreeItemIdValue cookie;
            for (wxTreeItemId child = tree->GetControl()->GetFirstChild(row, cookie); child.IsOk();
                 child = tree->GetControl()->GetNextChild(row, cookie))
                walk(child);
        };
        walk(tree->GetControl()->GetRootItem());
        return all;
    };
    auto levels = [model] {
        std::set<int> all;
        TraverseTreeItems([](TreeItem* item, void* out) { static_cast<std::set<int>*>(out)->insert(item->GetInfoLevel()); },
                          model->GetRootItem(), &all);
        return all;
    };
    EXPECT_TRUE(Update(32823).GetChecked());
    const std::vector<std::string> full = labels();
    Choose(32824);
    EXPECT_EQ(levels(), std::set<int>{1});
    EXPECT_TRUE(Update(32824).GetChecked());
    EXPECT_FALSE(Update(32823).GetChecked());
    const std::vector<std::string> minimum = labels();
    EXPECT_NE(minimum, full);
    // The diamond's full label carries its price, the short one not.
    const auto priced = [](const std::vector<std::string>& texts) {
        return std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.find(" $)") != t.npos; });
    };
    EXPECT_GT(priced(full), 0);
    EXPECT_EQ(priced(minimum), 0);
    Choose(32823);
    EXPECT_EQ(levels(), std::set<int>{0});
    EXPECT_EQ(labels(), full);
}

TEST_F(MainFrameCommandsTest, WithoutADocumentTheInformationLevelsAreDisabled)
{
    EXPECT_FALSE(Update(32823).GetEnabled());
    EXPECT_FALSE(Update(32824).GetEnabled());
    EXPECT_FALSE(Update(34712).GetEnabled());
    // Scene commands want a scene frame.
    EXPECT_FALSE(Update(32891).GetEnabled());
}

TEST_F(MainFrameCommandsTest, ToolboxTextsAndButtonSizeFollowTheCommand)
{
    wxAuiToolBar* toolbox = frame_->GetToolBar(TOOLBAR_TOOLBOX);
    auto texts = [toolbox] {
        std::vector<std::string> all;
        for (const int command : {32823, 32824, 32850, 32849})
            all.push_back(toolbox->GetToolLabel(command).utf8_string());
        return all;
    };
    ASSERT_FALSE(frame_->HasToolboxTexts());
    EXPECT_EQ(texts(), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(toolbox->FindTool(32823)->GetMinSize(), wxSize(23, 23));
    Choose(32885);
    EXPECT_TRUE(Update(32885).GetChecked());
    EXPECT_EQ(texts(), (std::vector<std::string>{"Full", "Simple", "Move", "Rotate"}));
    EXPECT_EQ(frame_->GetToolboxButtonSize(), wxSize(50, 36));
    EXPECT_EQ(toolbox->FindTool(33006)->GetMinSize(), wxSize(50, 36));
    Choose(32885);
    EXPECT_FALSE(Update(32885).GetChecked());
    EXPECT_EQ(texts(), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(toolbox->FindTool(32849)->GetMinSize(), wxSize(23, 23));
}

TEST_F(MainFrameCommandsTest, MoveModesAreChecked)
{
    OpenSample();
    Choose(32806);
    EXPECT_EQ(frame_->GetMoveMode(), 2);
    EXPECT_TRUE(Update(32806).GetChecked());
    EXPECT_FALSE(Update(32805).GetChecked());
    Choose(32805);
    EXPECT_EQ(frame_->GetMoveMode(), 1);
    EXPECT_TRUE(Update(32805).GetChecked());
}

TEST_F(MainFrameCommandsTest, TheInclusionDistanceWindowOpensFromTheMenuOnTheSamplesSolution)
{
    OpenSample();
    Choose(32900);
    ASSERT_EQ(workspace_->FindPanel(PANEL_INCLUSION_DISTANCE), nullptr);
    // The distances are those of the selected solution.
    SolutionTreeItem* solution = nullptr;
    TraverseTreeItems(
        [](TreeItem* item, void* found) {
            if (auto* s = dynamic_cast<SolutionTreeItem*>(item); s && !*static_cast<SolutionTreeItem**>(found))
                *static_cast<SolutionTreeItem**>(found) = s;
        },
        workspace_->GetDocument()->GetTreeModel()->GetRootItem(), &solution);
    ASSERT_NE(solution, nullptr);
    solution->SetSelected(true);
    Choose(32889);
    auto* panel = dynamic_cast<CInclusionDistanceToolbar*>(workspace_->FindPanel(PANEL_INCLUSION_DISTANCE));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Update(32889).GetChecked());
    CInclusionsDlg* dialog = panel->GetDialog();
    EXPECT_EQ(dialog->GetObjectText(), solution->GetName());
    // The sample's inclusion comes with its measured points: the window
    // lists them with their distances to the solution's diamond.
    EXPECT_FALSE(dialog->GetRows().empty());
    EXPECT_NE(dialog->GetStatus().find("nearest is"), std::string::npos) << dialog->GetStatus();
    EXPECT_TRUE(dialog->IsShownOnScreen());
    Choose(32889);
    EXPECT_EQ(workspace_->FindPanel(PANEL_INCLUSION_DISTANCE), nullptr);
}

TEST_F(MainFrameCommandsTest, TheAppraiserDialogOpensFromTheMenuWithTheAppraisers)
{
    OpenSample();
    ModalAnswers dialogs;
    void* found = nullptr;
    ASSERT_TRUE(workspace_->GetAutomation()->GetInterface(IID_IAppraiserAgent, &found) && found);
    auto* agent = static_cast<IAppraiserAgent*>(found);
    int listed = -1;
    bool editShown = true;
    bool noneSaid = false;
    dialogs.answer = [&](wxDialog* dialog) {
        if (auto* appraisers = dynamic_cast<CAppraiserDlg*>(dialog)) {
            listed = static_cast<int>(appraisers->GetAppraisers()->GetCount());
            editShown = dialog->FindWindow(CAppraiserDlg::ID_EDIT)->IsShown();
            // An empty list says so.
            noneSaid = dialog->FindWindow(CAppraiserDlg::ID_NONE_LOADED) != nullptr;
        }
        return wxID_CANCEL;
    };
    Choose(33153);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"CAppraiserDlg"});
    // With the agent: its appraiser pairs, and no editing button.
    EXPECT_EQ(listed, agent->GetAllocationCount());
    EXPECT_FALSE(editShown);
    EXPECT_EQ(noneSaid, listed == 0);
}

}  // namespace
