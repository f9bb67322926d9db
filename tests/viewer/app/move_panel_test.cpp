// The movement panel: step motions of its buttons, the view point of the
// active scene and the flagged objects of the tree moved by them.

#include "GuiTestSupport.h"
#include "TestPanels.h"

#include "viewer/automation/MessageBoxes.h"
#include "viewer/scene/MovePanel.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/VitrelApp.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/hyperlink.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// The tests press the step buttons of a movement panel by their numeric ids and check what moves:
// the camera of the active scene, or the flagged objects of a tree. A free function that turns a
// button, the steps and a factor into a motion is first checked by itself against a table. The
// panel tests then share a fixture that wires a scene, a scene manager and a recording tree
// together; results are read back from the camera, a journal and the motions stored by the nodes.
// The fixture does not give the tree to the panel, so a test has to call the panel's SetTreeModel
// before a step can take effect.
constexpr double DEGREE = std::numbers::pi / 180.0;

// Compares two motions by where they send the origin and the three unit points, which fixes turn,
// shift and scale together. The tolerance is absolute, so at scale 1e-6 it would still accept a
// relative error of about 1e-6.
bool SameConform(const CONFORM& a, const CONFORM& b)
{
    for (const DEVORU& p : {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)})
        if (abs(a(p) - b(p)) > 1e-12)
            return false;
    return true;
}

TEST(MoveStepMotionTest, EachButtonMovesByItsStep)
{
    struct Case {
        int button;
        double factor;
        CONFORM expected;
    };
    const SPIN id = getIdentitySpin();
    // Two buttons share an axis and differ in sign. A factor of zero or below is raised to 1e-6,
    // so enlarging gives 1e-6 and shrinking gives its inverse, 1e6; without this limit button 1043
    // would divide by zero.
    const Case cases[] = {
        {1009, 1.1, CONFORM(id, DEVORU(0.25, 0, 0), 1)},
        {1010, 1.1, CONFORM(id, DEVORU(-0.25, 0, 0), 1)},
        {1008, 1.1, CONFORM(id, DEVORU(0, 0.25, 0), 1)},
        {1007, 1.1, CONFORM(id, DEVORU(0, -0.25, 0), 1)},
        {1006, 1.1, CONFORM(id, DEVORU(0, 0, 0.25), 1)},
        {1005, 1.1, CONFORM(id, DEVORU(0, 0, -0.25), 1)},
        {1031, 1.1, CONFORM(SPIN(DEVORU(1, 0, 0), 5 * DEGREE), DEVORU(0, 0, 0), 1)},
        {1032, 1.1, CONFORM(SPIN(DEVORU(1, 0, 0), -5 * DEGREE), DEVORU(0, 0, 0), 1)},
        {1033, 1.1, CONFORM(SPIN(DEVORU(0, 1, 0), 5 * DEGREE), DEVORU(0, 0, 0), 1)},
        {1034, 1.1, CONFORM(SPIN(DEVORU(0, 1, 0), -5 * DEGREE), DEVORU(0, 0, 0), 1)},
        {1030, 1.1, CONFORM(SPIN(DEVORU(0, 0, 1), 5 * DEGREE), DEVORU(0, 0, 0), 1)},
        {1029, 1.1, CONFORM(SPIN(DEVORU(0, 0, 1), -5 * DEGREE), DEVORU(0, 0, 0), 1)},
        {1042, 1.1, CONFORM(id, DEVORU(0, 0, 0), 1.1)},
        {1043, 1.1, CONFORM(id, DEVORU(0, 0, 0), 1 / 1.1)},
        {1042, 0.0, CONFORM(id, DEVORU(0, 0, 0), 1e-6)},
        {1043, 0.0, CONFORM(id, DEVORU(0, 0, 0), 1e6)},
        {1043, -1e-9, CONFORM(id, DEVORU(0, 0, 0), 1e6)},
        {1011, 1.1, CONFORM(id, DEVORU(0, 0, 0), 1)},  // not a step button
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const CONFORM motion = MoveStepMotion(c.button, 0.25, 5.0, c.factor);
        EXPECT_TRUE(SameConform(motion, c.expected));
        // The scale is compared relative to its own size, because the expected values run from
        // 1e-6 to 1e6.
        EXPECT_NEAR(motion.scale, c.expected.scale, 1e-12 * c.expected.scale);
    }
}

// An item that records the motions it was given.
class MovableNode final : public TreeItem {
public:
    int GetDefaultVisibility() const override { return 2; }
    bool HasChildren() const override { return !children.empty(); }
    std::vector<TreeItem*> GetChildren() const override { return children; }
    // Presents this node alone and does not go down to the children.
    void Accept(Visitor* visitor, bool) override { visitor->VisitDefault(this); }
    void MoveObject(const CONFORM& motion) override { motions.push_back(motion); }
    // Plain pointers that the node does not own; the fixture points them at its own members.
    std::vector<TreeItem*> children;
    std::vector<CONFORM> motions;
};

class RecordingTree final : public SceneTree {
public:
    SceneItem* GetRootSceneItem() const override { return root; }
    SceneManager* GetSceneManager() const override { return manager; }
    // Keeps just the type id, so nothing refers to the message after the call.
    void NotifyTreeObservers(Kavem::IMessage* message) override { heard.push_back(message->GetTypeID()); }
    SceneItem* root = nullptr;
    SceneManager* manager = nullptr;
    std::vector<uint32_t> heard;
};

class MovePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* app = dynamic_cast<CVitrelApp*>(wxTheApp);
        // A skip here still runs TearDown, which recognises the case by panel_ being null.
        if (!app || !app->GetMainFrame())
            GTEST_SKIP() << "no display";
        // The presenter captures the fixture, so it has to be reset before the fixture goes.
        SetMessageBoxPresenter([this](const std::string& text, const std::string&, int) {
            shown_.push_back(text);
            return IDOK;
        });
        panel_ = new MovePanel(app->GetMainFrame());
        root_.children = {&first_, &second_};
        // Flagging one of the two children lets the object test show that its unflagged sibling
        // and the root stay put.
        first_.SetStateFlag(true);
        tree_.root = &root_;
        tree_.manager = &manager_;
        manager_.SetTreeModel(&tree_);
        manager_.AddScene(&scene_);
        scene_.camera.SetConform(start_);
        // Drops what adding the scene and placing the camera may have recorded, so tests see their
        // own steps alone.
        journal_.clear();
        tree_.heard.clear();
    }
    void TearDown() override
    {
        if (!panel_)
            return;
        // tree_ is declared after manager_ and is therefore destroyed first; the manager must let
        // go of it before that.
        manager_.SetTreeModel(nullptr);
        panel_->Destroy();
        SetMessageBoxPresenter(nullptr);
    }
    CONFORM View() const { return scene_.camera.GetConform(); }
    // The cast is unchecked, so id must name a text control of the page.
    wxTextCtrl* Text(int id) const { return static_cast<wxTextCtrl*>(panel_->GetPage()->FindWindow(id)); }

    // Neither turn nor scale is neutral: the turn separates view from model coordinates, and the
    // scale of 0.15 shows whether a step was multiplied by it.
    const CONFORM start_{SPIN(DEVORU(1, 2, 3), 0.7), DEVORU(0.5, -0.25, 0), 0.15};
    // Declared before scene_, which is built with it.
    Journal journal_;
    TestScene scene_{"s", journal_};
    SceneManager manager_;
    MovableNode root_, first_, second_;
    RecordingTree tree_;
    MovePanel* panel_ = nullptr;
    std::vector<std::string> shown_;
};

TEST_F(MovePanelTest, WithoutADocumentThePageIsDisabledAndButtonsDoNothing)
{
    EXPECT_EQ(panel_->GetId(), 291);
    EXPECT_FALSE(panel_->GetTabs()->IsEnabled());
    EXPECT_EQ(panel_->GetTabs()->GetPageText(0), "Virtual objects");
    // Calling the page directly bypasses the disabled notebook, so the step itself has to notice
    // that there is no document.
    panel_->GetPage()->ApplyStep(1009);
    EXPECT_TRUE(SameConform(View(), start_));
    panel_->SetTreeModel(&tree_);
    EXPECT_TRUE(panel_->GetTabs()->IsEnabled());
    panel_->SetTreeModel(nullptr);
    EXPECT_FALSE(panel_->GetTabs()->IsEnabled());
}

TEST_F(MovePanelTest, ControlsWithoutBehaviourAreHiddenOrShownDisabled)
{
    CMoveModel* page = panel_->GetPage();
    for (int id : CMoveModel::HIDDEN_CONTROLS) {
        wxWindow* control = page->FindWindow(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_FALSE(control->IsShown()) << id;
    }
    for (int id : {CMoveModel::ID_MOVE_TO_STONE, CMoveModel::ID_SOLUTION_OBJECTS, CMoveModel::ID_AUTOMATIC_OPTIMIZATION}) {
        wxWindow* control = page->FindWindow(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_TRUE(control->IsShown()) << id;
        // IsThisEnabled reads the control's own state. IsEnabled would be false here anyway, since
        // the notebook around it is disabled without a document.
        EXPECT_FALSE(control->IsThisEnabled()) << id;
    }
    EXPECT_EQ(page->FindWindow(CMoveModel::ID_MOVE_TO_STONE)->GetLabel(), "&Stone");
    auto* optimization = static_cast<wxCheckBox*>(page->FindWindow(CMoveModel::ID_AUTOMATIC_OPTIMIZATION));
    EXPECT_TRUE(optimization->GetValue());
    EXPECT_EQ(optimization->GetLabel(), "Enable automatic optimization");
    // The stored switch is read back at each step.
    panel_->SetTreeModel(&tree_);
    optimization->SetValue(false);
    page->ApplyStep(1009);
    EXPECT_FALSE(page->automaticOptimization);

    // "Details..." takes its command and changes nothing.
    wxWindow* details = page->FindWindow(CMoveModel::ID_DETAILS);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->GetLabel(), "Details...");
    // The step above moved the camera and may have written to the journal, so both are reset
    // before the click is judged.
    scene_.camera.SetConform(start_);
    journal_.clear();
    wxHyperlinkEvent click(details, CMoveModel::ID_DETAILS, wxEmptyString);
    // True means that a handler took the event and did not pass it on.
    EXPECT_TRUE(details->GetEventHandler()->ProcessEvent(click));
    EXPECT_TRUE(SameConform(View(), start_));
    EXPECT_TRUE(journal_.lines.empty());
}

TEST_F(MovePanelTest, TheViewPointMovesByTheStepTimesTheCameraScale)
{
    panel_->SetTreeModel(&tree_);
    CMoveModel* page = panel_->GetPage();
    page->ApplyStep(1009);
    const CONFORM moved = View();
    // The default step 0.1 times the camera scale 0.15 gives a shift of 0.015, taken along the
    // view's own x axis.
    EXPECT_NEAR(moved.shift.x - start_.shift.x, 0.1 * 0.15, 1e-15);
    EXPECT_NEAR(moved.shift.y, start_.shift.y, 1e-15);
    // One step causes exactly one refresh.
    EXPECT_EQ(journal_.lines, std::vector<std::string>{"s refresh 0"});

    scene_.camera.SetConform(start_);
    page->ApplyStep(1031);
    // Multiplying by the inverse of the old spin on the right leaves the step alone, which shows
    // that it is applied in view axes, after the existing turn.
    const SPIN turn = View().spin * ~start_.spin;
    EXPECT_NEAR(SPIN(turn).angle(), 5 * DEGREE, 1e-12);
    EXPECT_NEAR(abs(turn.axis() - DEVORU(1, 0, 0)), 0, 1e-9);

    scene_.camera.SetConform(start_);
    page->ApplyStep(1042);
    EXPECT_NEAR(View().scale, 0.15 * 1.1, 1e-15);
    page->ApplyStep(1043);
    // 0.15 * 1.1 / 1.1 is the start again, so the two buttons undo each other.
    EXPECT_TRUE(SameConform(View(), start_));
}

TEST_F(MovePanelTest, EditsTakeEffectOnTheNextStep)
{
    panel_->SetTreeModel(&tree_);
    Text(CMoveModel::ID_STEP)->SetValue("0.5");
    Text(CMoveModel::ID_FACTOR)->SetValue("0");
    panel_->GetPage()->ApplyStep(1010);
    EXPECT_NEAR(View().shift.x - start_.shift.x, -0.5 * 0.15, 1e-15);
    panel_->GetPage()->ApplyStep(1042);
    // The typed factor 0 is raised to 1e-6, which takes the scale from 0.15 to 1.5e-7.
    EXPECT_NEAR(View().scale, 0.15 * 1e-6, 1e-20);
    // Text that is no number keeps the value the step had.
    Text(CMoveModel::ID_STEP)->SetValue("abc");
    EXPECT_EQ(MoveStepMotion(1009, 0.5, 5, 1).shift.x, 0.5);
    panel_->GetPage()->ApplyStep(1009);
    // The field is read instead of the view, since at a scale of 1.5e-7 the shift would be a mere
    // 7.5e-8.
    EXPECT_EQ(panel_->GetPage()->translationStep, 0.5);
}

TEST_F(MovePanelTest, FlaggedObjectsMoveInModelCoordinates)
{
    panel_->SetTreeModel(&tree_);
    // SetValue sends no event, so the step has to read the choice from the button itself.
    static_cast<wxRadioButton*>(panel_->GetPage()->FindWindow(CMoveModel::ID_OBJECTS))->SetValue(true);
    panel_->GetPage()->ApplyStep(1033);
    panel_->GetPage()->ApplyStep(1006);
    EXPECT_TRUE(SameConform(View(), start_));  // the view stays
    ASSERT_EQ(first_.motions.size(), 2u);
    EXPECT_TRUE(second_.motions.empty() && root_.motions.empty());
    const SPIN v = start_.spin;
    const SPIN r = SPIN(DEVORU(0, 1, 0), 5 * DEGREE);
    // The turn about the view's y axis is carried into model coordinates by the inverse view turn
    // on the left and the view turn on the right.
    EXPECT_TRUE(SameConform(first_.motions[0], CONFORM(~v * r * v, DEVORU(0, 0, 0), 1)));
    // The shift is turned back by the view but keeps its length of 0.1; unlike a camera step it is
    // not multiplied by the scale 0.15.
    EXPECT_TRUE(SameConform(first_.motions[1], CONFORM(getIdentitySpin(), (~v)(DEVORU(0, 0, 0.1)), 1)));
    // The tree hears one message for each of the two steps.
    EXPECT_EQ(tree_.heard, (std::vector<uint32_t>{MSG_ACTIVE_SCENE_CHANGED, MSG_ACTIVE_SCENE_CHANGED}));
}

TEST_F(MovePanelTest, WithoutAnActiveSceneNothingMoves)
{
    panel_->SetTreeModel(&tree_);
    manager_.DeactivateScene(&scene_);
    panel_->GetPage()->ApplyStep(1009);
    EXPECT_TRUE(SameConform(View(), start_));
    const CONFORM motion(getIdentitySpin(), DEVORU(1, 0, 0), 1);
    panel_->SendMotion(&motion);
    // The list covers both attempts above, which together raise a single box.
    EXPECT_EQ(shown_, std::vector<std::string>{"Not found active scene for modifying viewport"});
    EXPECT_TRUE(SameConform(View(), start_));
    // With the scene active the motion reaches its camera.
    manager_.SetActiveScene(&scene_);
    panel_->SendMotion(&motion);
    EXPECT_FALSE(SameConform(View(), start_));
}

}  // namespace
