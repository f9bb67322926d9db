// The parametric panel over an engine brilliant in a tree of its own: the
// marked diamond is shown with its name, mass and parameters; once
// unlocked, a stepped per-cent row is written into the diamond, which is
// rebuilt, and its tree item is told to update. Needs a display.

#include "DialogTestSupport.h"
#include "RichProject.h"

#include "api/KavemModelImp.h"
#include "viewer/automation/EngineFace.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/panels/ParametricPanel.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <functional>

namespace {

// Counts the update messages an item sends.
class UpdateCounter final : public Kavem::IObserver {
public:
    // Answers for the observer and the base query interface only. The result is set to null for
    // every other id, so a caller never reads a stale pointer.
    bool QueryGuid(const GUID& id, void** out) override
    {
        *out = id == IID_IObserver || id == Kavem::IID_IQueryGuid ? static_cast<Kavem::IObserver*>(this) : nullptr;
        return *out != nullptr;
    }
    // The count is constant because the counter lives on the test's stack. Releasing it must not
    // delete it, and whoever registers it has to remove it before it goes out of scope.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    void OnUpdate(Kavem::ISubject*, Kavem::IMessage* message) override
    {
        // The comparison adds 0 or 1; a null message adds nothing.
        updates += message && message->GetTypeID() == MSG_UPDATE_TREE_ITEM;
    }
    int updates = 0;
};

// Visits the parent before its children, depth first. The item must not be null, as it is used at
// once.
void Walk(TreeItem* item, const std::function<void(TreeItem*)>& visit)
{
    visit(item);
    for (TreeItem* child : item->GetChildren())
        Walk(child, visit);
}

class ParametricEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here leaves frame_ null, which is how TearDown knows that there is nothing to
        // undo.
        if (!DialogAppRunning())
            GTEST_SKIP() << "no display";
        rich_project::RegisterTypes();
        // The flag is shared by all panels of the process and read by new ones, so it has to be
        // cleared before the panel is made.
        CParametricPanel::ProgramUnlocked() = false;
        // Answers every box at once with 1; otherwise the warning shown on unlocking would wait
        // for a user.
        SetMessageBoxPresenter([](const std::string&, const std::string&, int) { return 1; });
        Kavem::KavemModel* model = Kavem::KavemModel::make();
        static_cast<Kavem::KavemModelImp*>(model)->panel()->addSolutionRow(rich_project::Solution(1, "first"));
        Kavem::MessageKavemModelCreated* created = Kavem::MessageKavemModelCreated::make(model);
        // The tree learns of the model through this message, so the search for a diamond item has
        // to come after it.
        tree_.ObserverFace()->OnUpdate(nullptr, created);
        created->Release();
        // Keeps the first diamond item in visiting order; once it is found the cast is no longer
        // tried.
        Walk(tree_.GetRootItem(), [this](TreeItem* item) {
            if (!diamond_)
                diamond_ = dynamic_cast<DiamondTreeItem*>(item);
        });
        frame_ = new wxFrame(nullptr, wxID_ANY, "engine parameters", wxDefaultPosition, wxSize(700, 320));
        panel_ = new CParametricPanel(frame_, nullptr);
        panel_->AttachModel(&tree_);
    }
    void TearDown() override
    {
        if (!frame_)
            return;
        // The panel is closed while its parent frame still exists, and the tree, a member of the
        // fixture, outlives both.
        panel_->Close();
        DestroyAndWait(frame_);
        SetMessageBoxPresenter(nullptr);
        CParametricPanel::ProgramUnlocked() = false;
    }
    // Marks the diamond and tells the tree's observers.
    void Mark()
    {
        // The flag goes first: the panel looks for the marked diamond when the notification
        // arrives, so the other order would show it the old state.
        diamond_->SetStateFlag(true);
        MessageEnableGuiUpdate changed;
        tree_.NotifyTreeObservers(&changed);
    }

    TreeModel tree_;
    DiamondTreeItem* diamond_ = nullptr;
    wxFrame* frame_ = nullptr;
    CParametricPanel* panel_ = nullptr;
};

TEST_F(ParametricEngineTest, FollowsTheMarkAndWritesSteppedValues)
{
    ASSERT_NE(diamond_, nullptr);
    EXPECT_EQ(panel_->GetDiamond(), nullptr);
    Mark();
    ASSERT_EQ(panel_->GetDiamond(), diamond_->GetDiamond());
    EXPECT_EQ(panel_->GetNameText().utf8_string(), diamond_->GetName());
    EXPECT_EQ(panel_->GetShapeText(), "Brilliant");
    auto* engine = dynamic_cast<Kavem::DiamondImp*>(diamond_->GetDiamond());
    ASSERT_NE(engine, nullptr);
    // Band 0 is the weight row, and its text has to match the engine's own mass at two decimals.
    EXPECT_EQ(panel_->GetBinder().GetAt(0)->GetText().utf8_string(),
              FormatBandValue(engine->getMass(), UNIT_CT, 2, "ct"));

    // Takes the first visible per-cent row, so the test does not depend on where the brilliant
    // lists its parameters.
    CParamBand* percent = nullptr;
    for (CParamBand* band : panel_->GetBinder().Bands())
        if (!percent && band->IsBandShown() && band->GetUnit() == UNIT_PERCENT_DIAMETER)
            percent = band;
    ASSERT_NE(percent, nullptr);
    // Removes the offset that the band code carries and leaves the id the engine knows.
    const int id = percent->GetCode() - PARAM_CODE_OWN;
    double before = 0.0;
    {
        // The block ends the face's life after the read, so that none is held while the step
        // rebuilds the diamond.
        EngineFace<Kavem::IParametricObject> parametric(engine, Kavem::IID_IParametricObject);
        ASSERT_TRUE(parametric.face && parametric.face->getParameter(id, &before));
    }

    UpdateCounter counter;
    // Registered before the unlocking, so the single update expected below shows that unlocking
    // sends none and the step exactly one.
    diamond_->AddObserver(&counter);
    panel_->Unlock();
    ASSERT_TRUE(panel_->IsUnlocked());
    ASSERT_TRUE(percent->GetSpin()->IsShown());
    percent->GetSpin()->Step(true);
    double after = 0.0;
    {
        EngineFace<Kavem::IParametricObject> parametric(engine, Kavem::IID_IParametricObject);
        ASSERT_TRUE(parametric.face && parametric.face->getParameter(id, &after));
    }
    // The row steps by 2 in per cent, which is 0.02 in the engine's fraction.
    EXPECT_NEAR(after, before + 0.02, 1e-9);
    EXPECT_EQ(counter.updates, 1);
    EXPECT_EQ(percent->GetText(), FormatBandValue(after * 100.0, UNIT_PERCENT_DIAMETER, 2, "%"));
    // The item outlives the local counter and would keep a dangling pointer without this.
    diamond_->RemoveObserver(&counter);

    // The mark leaves the diamond: nothing is shown.
    diamond_->SetStateFlag(false);
    // Clearing the flag is not enough; the panel drops the diamond when it is notified.
    MessageEnableGuiUpdate changed;
    tree_.NotifyTreeObservers(&changed);
    EXPECT_EQ(panel_->GetDiamond(), nullptr);
    EXPECT_EQ(panel_->GetNameText(), "No diamond selected");
}

}  // namespace
