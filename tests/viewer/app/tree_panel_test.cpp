// The model tree panel: rows mirroring the tree model, batched repaints,
// the selection rules (visibility, the active mark, the active solution),
// Alt-clicks, the scene commands, label editing, the Delete key, the
// context menu's remembered item and row colours. Needs a display.

#include "GuiTestSupport.h"
#include "RichProject.h"
#include "TestPanels.h"

#include "api/InclusionImp.h"
#include "api/KavemModelImp.h"
#include "document/GroupDefect.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/DocTemplate.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"
#include "viewer/shell/tree/TreeBar.h"

#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/frame.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tree_panel_test {

// The visit is pre-order: an item comes before its children. An item that several parents list is
// visited once for each of them, and the item must still be alive after visit returns, because its
// children are asked for next.
void Walk(TreeItem* item, const std::function<void(TreeItem*)>& visit)
{
    visit(item);
    for (TreeItem* child : item->GetChildren())
        Walk(child, visit);
}

// Collects by dynamic type in the order Walk meets the items, so a pointer can turn up more than
// once. The pointers are not owned. After a test deletes items it has to call this again, as the
// old list may hold dead ones.
template <class T>
std::vector<T*> ItemsOf(TreeModel* tree)
{
    std::vector<T*> found;
    Walk(tree->GetRootItem(), [&](TreeItem* item) {
        if (auto* typed = dynamic_cast<T*>(item))
            found.push_back(typed);
    });
    return found;
}

// An owner whose children are hidden by default.
class Owner final : public TreeItem {
public:
    explicit Owner(bool exclusive) : exclusive_(exclusive) {}
    // Read together with Ctrl when a child is selected: true lets the selection hide the siblings,
    // false leaves them as they were.
    bool HasExclusiveChildren() const override { return exclusive_; }
    bool HasChildren() const override { return true; }
    std::vector<TreeItem*> GetChildren() const override { return kids; }
    // Not owned. The tests fill this list with local Points, which must also be given this owner
    // through SetOwner so that both directions of the link exist.
    std::vector<TreeItem*> kids;

private:
    bool exclusive_;
};

class Point final : public TreeItem {
public:
    // In these tests 1 means hidden and 0 shown, so a Point stays hidden until a 0 is stored for
    // it.
    int GetDefaultVisibility() const override { return 1; }
};

class TreePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here keeps the test body from running, but gtest still calls TearDown, which
        // therefore has to cope with a fixture that was never built.
        if (!dynamic_cast<CVitrelApp*>(wxTheApp) || !wxTheApp->GetTopWindow())
            GTEST_SKIP() << "no display";
        rich_project::RegisterTypes();
        // The presenter captures this fixture, so TearDown must take it away again before the
        // fixture dies. It reads answer_ at the moment a box is shown, so a test can change the
        // reply between two calls.
        SetMessageBoxPresenter([this](const std::string& text, const std::string&, int) {
            boxes_.push_back(text);
            return answer_;
        });
        workspace_ = std::make_unique<ListeningWorkSpace>();
        Scenes()->AddScene(&scene_);
        doc_ = new CVitrelDoc(workspace_->Get());
        // Each test starts with no active scene. The Alt-click test depends on it: its first flip
        // must find nothing to act on.
        Scenes()->DeactivateScene(&scene_);
        frame_ = new wxFrame(nullptr, wxID_ANY, "tree");
        // The frame is the parent and destroys the control with itself. The root row is hidden, so
        // the model's top items are the first visible level, and multiple selection is needed by
        // the Delete key test.
        control_ = new wxTreeCtrl(frame_, TREE_CONTROL_ID, wxDefaultPosition, wxSize(300, 400),
                                  wxTR_HAS_BUTTONS | wxTR_EDIT_LABELS | wxTR_MULTIPLE | wxTR_HIDE_ROOT);
        viewport_ = std::make_unique<TreeViewport>(control_);
        // Drops whatever was asked during the set-up, so that a test can compare the whole list
        // with the boxes it caused itself.
        boxes_.clear();
    }
    void TearDown() override
    {
        // A null frame is the sign that SetUp skipped, and then there is nothing to take down.
        if (!frame_)
            return;
        // The order matters. The viewport uses the control, which goes with the frame, so it goes
        // first. The document was made on the workspace and the scene is registered with the
        // workspace's manager, so both leave before the workspace does. The presenter is reset
        // last and can still answer a box raised on the way.
        viewport_.reset();
        DestroyAndWait(frame_);
        delete doc_;
        Scenes()->RemoveScene(&scene_);
        workspace_.reset();
        SetMessageBoxPresenter(nullptr);
    }
    SceneManager* Scenes() const { return workspace_->Get()->GetSceneManager(); }
    TreeModel* Tree() const { return doc_->GetTreeModel(); }
    // An engine model with two solutions of one diamond (and one layer) each.
    void AddModel()
    {
        // The model is filled before the tree hears of it, so the single creation message at the
        // end is enough for the tests to find two solutions and two inclusions.
        Kavem::KavemModel* model = Kavem::KavemModel::make();
        model->setName("Rough");
        auto* panel = static_cast<Kavem::KavemModelImp*>(model)->panel();
        panel->addSolutionRow(rich_project::Solution(1, "first"));
        panel->addSolutionRow(rich_project::Solution(2, "second"));
        for (const char* name : {"Cloud", "Feather"}) {
            GROUP_DEFECT defect;
            defect.addPoint(DEVORU(0, 0, 0));
            defect.addPoint(DEVORU(0.1, 0, 0));
            auto* inclusion = new Kavem::InclusionImp(&defect, nullptr);
            inclusion->setStoredName(name);
            static_cast<Kavem::KavemModelImp*>(model)->adoptInclusion(inclusion);
        }
        Kavem::MessageKavemModelCreated* created = Kavem::MessageKavemModelCreated::make(model);
        Tree()->ObserverFace()->OnUpdate(nullptr, created);
        // The message was made here with a reference of our own, which is given back once the tree
        // has handled it.
        created->Release();
    }
    std::vector<DiamondTreeItem*> Diamonds() const { return ItemsOf<DiamondTreeItem>(Tree()); }
    // The distinct solution items, in tree order.
    std::vector<SolutionTreeItem*> Solutions() const
    {
        std::vector<SolutionTreeItem*> unique;
        // ItemsOf can return the same solution several times. The linear search keeps the first
        // place of each one, where a set of pointers would order them by address and lose the tree
        // order.
        for (SolutionTreeItem* item : ItemsOf<SolutionTreeItem>(Tree()))
            if (std::find(unique.begin(), unique.end(), item) == unique.end())
                unique.push_back(item);
        return unique;
    }
    // The false argument counts direct children without descending, so this is the number of rows
    // at the first visible level.
    size_t TopRows() const { return control_->GetChildrenCount(control_->GetRootItem(), false); }

    std::unique_ptr<ListeningWorkSpace> workspace_;
    // Must stay declared before scene_: members are initialised in declaration order, and the
    // scene takes the journal in its initialiser.
    Journal journal_;
    TestScene scene_{"scene", journal_};
    CVitrelDoc* doc_ = nullptr;
    wxFrame* frame_ = nullptr;
    wxTreeCtrl* control_ = nullptr;
    std::unique_ptr<TreeViewport> viewport_;
    std::vector<std::string> boxes_;
    int answer_ = IDYES;
};

TEST_F(TreePanelTest, RowsFollowTheModelAndGoWithIt)
{
    AddModel();
    viewport_->AttachModel(Tree());
    // One row for each child of the model's root; the root itself has its hidden row and is not
    // counted.
    ASSERT_EQ(TopRows(), Tree()->GetRootItem()->GetChildren().size());
    ModelTreeItem* top = Tree()->GetTopItem();
    const wxTreeItemId topRow = viewport_->FindRow(top);
    ASSERT_TRUE(topRow.IsOk());
    EXPECT_EQ(control_->GetItemText(topRow).utf8_string(), top->GetLabel());
    for (DiamondTreeItem* diamond : Diamonds())
        EXPECT_TRUE(viewport_->FindRow(diamond).IsOk());

    // A new inclusion's row comes first under its parent.
    auto* container = new C3DInclusionContainer();
    container->SetName("Added");
    Tree()->AddInclusionFromContainer(container);
    InclusionsTreeItem* inclusions = top->GetInclusions();
    const wxTreeItemId inclusionsRow = viewport_->FindRow(inclusions);
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = control_->GetFirstChild(inclusionsRow, cookie);
    ASSERT_TRUE(first.IsOk());
    EXPECT_EQ(control_->GetItemText(first), "Added");
    // Counted after the insertion and just before the removal, so the next check sees the effect
    // of RemoveByContainer alone.
    const size_t rows = control_->GetChildrenCount(inclusionsRow, false);
    inclusions->RemoveByContainer(container);
    EXPECT_EQ(control_->GetChildrenCount(inclusionsRow, false), rows - 1);
    EXPECT_FALSE(viewport_->FindRow(nullptr).IsOk());

    // Attaching null is how the panel lets go of a model: its rows disappear and it stops
    // observing. The update sent below to an item that still exists proves the second half, since
    // a forgotten registration would raise the repaint count.
    viewport_->AttachModel(nullptr);
    EXPECT_EQ(TopRows(), 0u);
    const int repaints = viewport_->GetRepaintCount();
    MessageUpdateTreeItem update(top);
    top->NotifyObservers(&update);
    EXPECT_EQ(viewport_->GetRepaintCount(), repaints);  // no longer observing
}

TEST_F(TreePanelTest, UpdatesBetweenHoldAndReleaseRepaintOnce)
{
    AddModel();
    viewport_->AttachModel(Tree());
    const int before = viewport_->GetRepaintCount();
    MessageDisableGuiUpdate hold;
    // The hold travels through the tree's observers while the updates below go through each
    // diamond's own, so the viewport has to hear both and apply one to the other.
    Tree()->NotifyTreeObservers(&hold);
    for (DiamondTreeItem* diamond : Diamonds()) {
        MessageUpdateTreeItem update(diamond);
        diamond->NotifyObservers(&update);
    }
    EXPECT_EQ(viewport_->GetRepaintCount(), before);
    MessageEnableGuiUpdate release;
    Tree()->NotifyTreeObservers(&release);
    // However many diamonds were updated, the release adds one repaint: a count of n is still n
    // after the loop and n + 1 here. Without the hold it would already have risen in the loop.
    EXPECT_EQ(viewport_->GetRepaintCount(), before + 1);
}

TEST_F(TreePanelTest, SelectingAHiddenPointShowsItAndHidesSiblingsOfAnExclusiveOwner)
{
    viewport_->AttachModel(Tree());
    // Four rounds cover the rule. With an exclusive owner and no Ctrl the shown sibling goes from
    // 0 to 1; in the other three rounds it keeps its 0. The selected point itself ends at 0 in all
    // four.
    for (bool exclusive : {true, false}) {
        for (bool ctrl : {false, true}) {
            Owner owner(exclusive);
            Point shown, hidden;
            for (Point* point : {&shown, &hidden}) {
                point->SetOwner(&owner);
                owner.kids.push_back(point);
            }
            // Stored explicitly because a Point is hidden by default. Without a visible sibling
            // the round could not tell hiding it from leaving it alone.
            Scenes()->SetVisibility(&shown, nullptr, 0);
            viewport_->OnSelectionChanged(nullptr, &hidden, ctrl, false);
            EXPECT_EQ(Scenes()->GetVisibility(&hidden, nullptr), 0);
            EXPECT_EQ(Scenes()->GetVisibility(&shown, nullptr), exclusive && !ctrl ? 1 : 0) << exclusive << ctrl;
            // The next round's items may take these addresses.
            for (Point* point : {&shown, &hidden})
                Scenes()->SetVisibility(point, nullptr, 1);
        }
    }
}

TEST_F(TreePanelTest, SelectingADiamondShowsItsSolutionAndMovesTheActiveMark)
{
    AddModel();
    viewport_->AttachModel(Tree());
    const std::vector<DiamondTreeItem*> diamonds = Diamonds();
    const std::vector<SolutionTreeItem*> solutions = Solutions();
    ASSERT_EQ(solutions.size(), 2u);
    DiamondTreeItem* first = diamonds.front();
    SolutionTreeItem* firstSolution = first->GetSolutionItem();
    // Picks whichever solution does not hold the first diamond, so the test does not rely on
    // diamonds and solutions being listed in the same order.
    SolutionTreeItem* other = firstSolution == solutions[0] ? solutions[1] : solutions[0];
    // The other solution starts out shown, so that its 1 after the selection below is a real
    // change: showing one solution hides the other.
    Scenes()->SetVisibility(other, nullptr, 0);
    ASSERT_EQ(Scenes()->GetVisibility(first, nullptr), 2);

    viewport_->OnSelectionChanged(nullptr, first, false, false);
    EXPECT_EQ(Scenes()->GetVisibility(firstSolution, nullptr), 0);
    EXPECT_EQ(Scenes()->GetVisibility(other, nullptr), 1);
    EXPECT_TRUE(first->GetStateFlag());
    const wxColour red = control_->GetItemTextColour(viewport_->FindRow(first));
    // The same colour as 0x5050FF in the row colour table, where red is the lowest byte: FF is 255
    // and 50 is 80.
    EXPECT_EQ(red, wxColour(255, 80, 80));

    // Another solution: the mark goes to its diamond at the same place.
    viewport_->OnSelectionChanged(first, other, false, false);
    EXPECT_FALSE(first->GetStateFlag());
    DiamondTreeItem* counterpart = nullptr;
    // Keeps the last match, which is enough here because each solution has a single diamond.
    for (DiamondTreeItem* diamond : diamonds)
        if (diamond->GetSolutionItem() == other)
            counterpart = diamond;
    ASSERT_NE(counterpart, nullptr);
    EXPECT_TRUE(counterpart->GetStateFlag());

    // The scan takes the mark away.
    viewport_->OnSelectionChanged(other, Tree()->GetTopItem()->GetScan(), false, false);
    for (DiamondTreeItem* diamond : diamonds)
        EXPECT_FALSE(diamond->GetStateFlag());

    // With Ctrl a diamond in state 2 is asked to be 1, which a shown-by-
    // default item refuses: it stays shown, its solution too.
    ASSERT_EQ(Scenes()->GetVisibility(counterpart, nullptr), 2);
    viewport_->OnSelectionChanged(nullptr, counterpart, true, false);
    EXPECT_EQ(Scenes()->GetVisibility(counterpart, nullptr), 2);
    EXPECT_EQ(Scenes()->GetVisibility(other, nullptr), 0);
}

TEST_F(TreePanelTest, AltClicksAndSceneCommandsNeedAnActiveScene)
{
    AddModel();
    viewport_->AttachModel(Tree());
    DiamondTreeItem* diamond = Diamonds().front();
    // No scene is active yet, so the flip has no target and the diamond keeps its 2 in scene_.
    viewport_->FlipInActiveScene(diamond);
    EXPECT_EQ(Scenes()->GetVisibility(diamond, &scene_), 2);

    // Scene commands go by index. One scene is registered, so index 0 is enabled and index 1 has
    // nothing behind it.
    EXPECT_TRUE(viewport_->IsSceneCommandEnabled(0));
    EXPECT_FALSE(viewport_->IsSceneCommandEnabled(1));
    viewport_->ToggleScene(0);
    EXPECT_EQ(Scenes()->GetActiveScene(), &scene_);
    EXPECT_TRUE(viewport_->IsSceneCommandChecked(0));
    // In the active scene a diamond flips between 2 and 3: the first call gives 3, the second
    // brings back 2.
    viewport_->FlipInActiveScene(diamond);
    EXPECT_EQ(Scenes()->GetVisibility(diamond, &scene_), 3);
    viewport_->FlipInActiveScene(diamond);
    EXPECT_EQ(Scenes()->GetVisibility(diamond, &scene_), 2);
    viewport_->ToggleScene(0);  // the active one again: none is active
    EXPECT_EQ(Scenes()->GetActiveScene(), nullptr);
    EXPECT_FALSE(viewport_->IsSceneCommandChecked(0));
}

TEST_F(TreePanelTest, LabelEditsStartFromTheNameAndRefusalsKeepTheLabel)
{
    AddModel();
    viewport_->AttachModel(Tree());
    DiamondTreeItem* diamond = Diamonds().front();
    EXPECT_EQ(viewport_->BeginEdit(diamond), diamond->GetName());
    // Makes the check above meaningful: if name and label were equal, it could not show which of
    // the two the editor starts from.
    EXPECT_NE(diamond->GetName(), diamond->GetLabel());

    SolutionTreeItem* solution = Solutions().front();
    const wxString label = control_->GetItemText(viewport_->FindRow(solution));
    // A solution refuses the new name. EndEdit reports that with false, and the row must still
    // show the text read before the attempt.
    EXPECT_FALSE(viewport_->EndEdit(solution, "renamed"));
    EXPECT_EQ(control_->GetItemText(viewport_->FindRow(solution)), label);

    std::vector<SolutionsGroupTreeItem*> groups = ItemsOf<SolutionsGroupTreeItem>(Tree());
    ASSERT_FALSE(groups.empty());
    EXPECT_TRUE(viewport_->EndEdit(groups.front(), "Mine"));
    EXPECT_EQ(groups.front()->GetName(), "Mine");
    // After an accepted edit the row shows the item's label, which need not be the bare text that
    // was typed.
    EXPECT_EQ(control_->GetItemText(viewport_->FindRow(groups.front())).utf8_string(), groups.front()->GetLabel());
}

TEST_F(TreePanelTest, TheDeleteKeyAsksAndDeletesTheKeptItems)
{
    AddModel();
    viewport_->AttachModel(Tree());
    viewport_->DeleteSelected();
    // With nothing selected the question is still asked, with a count of 0.
    EXPECT_EQ(boxes_, std::vector<std::string>{"Dou you really want to delete 0 items?"});

    std::vector<InclusionTreeItem*> inclusions = ItemsOf<InclusionTreeItem>(Tree());
    ASSERT_EQ(inclusions.size(), 2u);
    ASSERT_TRUE(inclusions.front()->CanDo(TREE_OP_DELETE));
    inclusions.front()->SetSelected(true);
    EXPECT_TRUE(control_->IsSelected(viewport_->FindRow(inclusions.front())));
    // Two items are now selected but the question below counts 1, because items that cannot be
    // deleted are left out before counting.
    Tree()->GetTopItem()->SetSelected(true);  // selected, but not deletable
    answer_ = IDNO;
    viewport_->DeleteSelected();
    EXPECT_EQ(boxes_.back(), "Dou you really want to delete 1 items?");
    EXPECT_EQ(ItemsOf<InclusionTreeItem>(Tree()).size(), 2u);
    answer_ = IDYES;
    // Nothing is selected again in between: answering No has to leave the selection as it was for
    // this second call to find the inclusion.
    viewport_->DeleteSelected();
    // Fetched anew, since the front pointer of the old list belongs to the item just deleted.
    inclusions = ItemsOf<InclusionTreeItem>(Tree());
    ASSERT_EQ(inclusions.size(), 1u);
    EXPECT_TRUE(viewport_->FindRow(inclusions.front()).IsOk());
}

TEST_F(TreePanelTest, AMenuCommandForAnItemThatLeftTheTreeDoesNothing)
{
    AddModel();
    viewport_->AttachModel(Tree());
    std::vector<InclusionTreeItem*> inclusions = ItemsOf<InclusionTreeItem>(Tree());
    ASSERT_EQ(inclusions.size(), 2u);
    // The panel remembers the item between opening the menu and running its command. Here the item
    // is deleted in that interval, so the command must notice that it has left the tree and must
    // not touch the remaining inclusion either.
    viewport_->SetMenuItem(inclusions.front());
    inclusions.front()->Do(TREE_OP_DELETE);
    viewport_->RunMenuCommand(CMD_TREE_OPERATION_FIRST + static_cast<int>(TREE_OP_DELETE));
    EXPECT_EQ(ItemsOf<InclusionTreeItem>(Tree()).size(), 1u);

    // An item still in the tree gets the operation.
    viewport_->SetMenuItem(ItemsOf<InclusionTreeItem>(Tree()).front());
    viewport_->RunMenuCommand(CMD_TREE_OPERATION_FIRST + static_cast<int>(TREE_OP_DELETE));
    EXPECT_TRUE(ItemsOf<InclusionTreeItem>(Tree()).empty());
}

// Colours are 0xBBGGRR, with red in the lowest byte. The expected value is signed so that -1 can
// stand for a row without a colour of its own.
struct ColourCase {
    uint32_t colour;
    bool active;
    bool underVisibleSolution;
    int32_t expected;
};

// Found by gtest through argument-dependent lookup, so a failing case is printed by its values
// instead of its raw bytes.
void PrintTo(const ColourCase& c, std::ostream* out)
{
    *out << std::hex << c.colour << (c.active ? " active" : "") << (c.underVisibleSolution ? " shown" : "");
}

class TreeRowColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(TreeRowColours, DarkenBrightColoursUnderVisibleSolutions)
{
    Point item;
    item.SetColour(GetParam().colour);
    item.SetStateFlag(GetParam().active);
    EXPECT_EQ(TreeRowColour(&item, GetParam().underVisibleSolution), GetParam().expected);
}

// Bright colours are scaled down to a brightness of 70. White has 255, so each channel becomes 255
// * 70 / 255 = 70, or 0x46. Pure red counts for 75.99, and 255 * 70 / 75.99 = 234.9 is cut to 234,
// or 0xEA. A grey of 32 is below the limit and stays. The last case shows that the active mark
// gives a colour even when the solution is not shown.
INSTANTIATE_TEST_SUITE_P(Rows, TreeRowColours,
                         ::testing::Values(ColourCase{0xFFFFFF, false, true, 0x464646},   // white: 70, 70, 70
                                           ColourCase{0x202020, false, true, 0x202020},   // dark enough already
                                           ColourCase{0x0000FF, false, true, 0x0000EA},   // red: 255 * 70 / 75.99
                                           ColourCase{0xFFFFFF, false, false, -1},        // solution not shown
                                           ColourCase{0xFFFFFF, true, false, 0x5050FF})); // the active item

// ---- Through the running viewer ----

TEST(TreePanelInViewer, PanelFourShowsTheSampleAndLetsGoWithoutADocument)
{
    auto* app = dynamic_cast<CVitrelApp*>(wxTheApp);
    if (!app || !app->GetDocTemplate())
        GTEST_SKIP() << "no display";
    rich_project::RegisterTypes();
    // Static because its address is handed to the registration, which outlives this test.
    static FTreePanel factory;  // other tests clear the factories
    if (!WorkSpace::FindPanelFactory(PANEL_TREE))
        WorkSpace::RegisterPanelFactory(&factory, PANEL_TREE);
    WorkSpace* workspace = app->GetWorkSpace();
    ASSERT_TRUE(workspace->ShowPanel(PANEL_TREE));
    auto* bar = dynamic_cast<TreeBar*>(workspace->FindPanel(PANEL_TREE));
    ASSERT_NE(bar, nullptr);
    wxAuiManager& manager = app->GetMainFrame()->GetAuiManager();
    const wxAuiPaneInfo& pane = manager.GetPane(bar->GetWnd());
    // For a window it does not manage, wxAuiManager returns a null pane and not an error, so this
    // has to hold before the caption and the docking side mean anything.
    ASSERT_TRUE(pane.IsOk());
    EXPECT_EQ(pane.caption, "Tree");
    EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_LEFT);

    ASSERT_NE(app->GetDocTemplate()->OpenDocumentFile(VT_SAMPLE_STONE), nullptr);
    // The sample's work modes that open the tree keep it attached.
    for (int mode : {2, 6}) {
        workspace->SetWorkMode(mode);
        // Looked up again after each mode switch, so the check does not depend on the earlier bar
        // having survived it.
        auto* shown = dynamic_cast<TreeBar*>(workspace->FindPanel(PANEL_TREE));
        ASSERT_NE(shown, nullptr) << mode;
        TreeModel* tree = workspace->GetDocument()->GetTreeModel();
        ModelTreeItem* stone = tree->GetTopItem();
        ASSERT_NE(stone, nullptr);
        TreeViewport& viewport = shown->GetViewport();
        // The vector type is spelled out because the four pointers have different static types,
        // and a bare braced list of them could not be deduced.
        for (TreeItem* item : std::vector<TreeItem*>{stone, stone->GetScan(), stone->GetInclusions(), stone->GetSolutions()})
            EXPECT_TRUE(viewport.FindRow(item).IsOk()) << mode << " " << item->GetLabel();
    }
    wxDocManager::GetDocumentManager()->CloseDocuments(true);
    // The condition is never met, so the loop runs to its limit and pending events from the
    // closing get handled before the panel is examined.
    RunUntil([] { return false; }, 20);
    // The panel may be gone once the document is closed, which is fine. If it is still there, it
    // must have dropped its model and all rows; the count here includes nested ones.
    if (auto* shown = dynamic_cast<TreeBar*>(workspace->FindPanel(PANEL_TREE))) {
        EXPECT_EQ(shown->GetViewport().GetModel(), nullptr);
        EXPECT_EQ(shown->GetControl()->GetChildrenCount(shown->GetControl()->GetRootItem()), 0u);
    }
}

}  // namespace
