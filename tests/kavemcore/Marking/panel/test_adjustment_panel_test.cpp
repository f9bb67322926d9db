// The "Test adjustment" panel and its test defect on "Model2".

#include "FigurePanelsSupport.h"
#include "Marking/panel/TestAdjustmentPanel.h"
#include "document/DeleteObjects.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "mainlib/Object.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/settings/SystemSettings.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <string>

namespace test_adjustment_panel_test {

// Drives the panel that makes a defect of test points on the figure registered as "Model2". SetUp
// registers a fresh figure under that name before the menu item is installed; a test then opens
// the panel through the menu action, types step and angle, clicks the button and reads the defect
// back from the panel's own defect field. That field carries the state between presses: while it
// holds a defect a press refills it, and once it is emptied a press makes a new one. TearDown runs
// the base tear-down first, then drops the name and deletes the figure.
class TestAdjustment : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        model = new FIGURE_ENTRY();
        LinkObjects(&holder, model);
        SetNamedObject("Model2", model);
        InstallTestAdjustmentItem();
    }
    void TearDown() override
    {
        PanelTest::TearDown();
        SetNamedObject("Model2", nullptr);
        // The model with the test defects made on it.
        DeleteObject(&holder);
    }
    // Runs the action as the menu would, then searches the open panels by dynamic type. The result
    // is null both when the action is missing and when it opened no such panel, so callers assert
    // on it.
    TEST_ADJUSTMENT_PANEL* open()
    {
        WORKSPACE_ACTION action = FindWorkspaceAction("Test Adjustment");
        EXPECT_TRUE(action != nullptr);
        if (action)
            action();
        for (OBJECT* p : panels())
            if (auto* t = dynamic_cast<TEST_ADJUSTMENT_PANEL*>(p))
                return t;
        return nullptr;
    }
    static void press(TEST_ADJUSTMENT_PANEL* panel, double step, double angle)
    {
        panel->stepField()->setValueText(step);
        panel->angleField()->setValueText(angle);
        static_cast<WIDGET*>(panel->findControl("btn_TestDefect"))->click();
    }
    static GROUP_DEFECT* defect(TEST_ADJUSTMENT_PANEL* panel)
    {
        return dynamic_cast<GROUP_DEFECT*>(panel->defectField()->getObject());
    }

    OBJECT holder;
    FIGURE_ENTRY* model = nullptr;
};

TEST_F(TestAdjustment, OpenedFromTheInnerMenuItem)
{
    TEST_ADJUSTMENT_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->getTitle(), "Test adjustment");
    EXPECT_EQ(panel->getWindow()->width, 256);
    EXPECT_EQ(panel->getWindow()->height, 256);
    Control* button = panel->findControl("btn_TestDefect");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->box.left, 8);
    EXPECT_EQ(button->box.top, 228);
    EXPECT_EQ(panel->angleField()->getValue(), 90.0);
    EXPECT_EQ(panel->stepField()->getValue(), 1.0);
}

TEST_F(TestAdjustment, PointCountsOfStepAndAngle)
{
    // The rows fit three fixed points plus two for each multiple of the step strictly below the
    // angle: 10 and 20 lie below 30, so 3 + 2 * 2 = 7, while a step of 30 leaves just the three.
    // Step 0 with angle 3 gives the count that step 1 would give.
    const struct {
        double step, angle;
        int points;
    } cases[] = {{10, 30, 7}, {30, 30, 3}, {40, 30, 3}, {0, 3, 7}, {1, 0, 3}};
    TEST_ADJUSTMENT_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    for (const auto& c : cases) {
        press(panel, c.step, c.angle);
        ASSERT_NE(defect(panel), nullptr);
        EXPECT_EQ(defect(panel)->pointCount(), c.points) << c.step << " " << c.angle;
    }
    // The three fixed points in the defect's own frame.
    int fixed = 0;
    // The last row, with angle 0, left the defect with three points, so each point still in it has
    // to be a fixed one.
    for (int i = 0; i < defect(panel)->pointCount(); ++i) {
        const DEVORU& p = defect(panel)->point(i);
        fixed += p.x == 0 && p.z == 0 && (p.y == 0 || p.y == 0.1 || p.y == -0.1);
    }
    EXPECT_EQ(fixed, 3);
}

TEST_F(TestAdjustment, SecondPressReplacesThePointsAndEmptyFieldsNumberNewDefects)
{
    TEST_ADJUSTMENT_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    press(panel, 10, 30);
    GROUP_DEFECT* first = defect(panel);
    ASSERT_NE(first, nullptr);
    const std::string name = first->getName();
    ASSERT_EQ(name.rfind("Defect ", 0), 0u);
    // Seven characters skip "Defect ". The number is read back instead of assumed, since the test
    // relies just on the next one being one higher.
    const int number = std::stoi(name.substr(7));
    EXPECT_EQ(FindOwnerFigure(first), model);
    press(panel, 10, 30);
    EXPECT_EQ(defect(panel), first);
    EXPECT_EQ(first->pointCount(), 7);

    // With no defect selected the next press has nothing to refill and must make another.
    panel->defectField()->select(nullptr, false, false);
    press(panel, 10, 30);
    GROUP_DEFECT* second = defect(panel);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(std::string(second->getName()), "Defect " + std::to_string(number + 1));
}

TEST_F(TestAdjustment, WithoutModel2NothingHappens)
{
    TEST_ADJUSTMENT_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    // The name goes away after the panel is open, so it is the lookup at the moment of making that
    // is tested.
    SetNamedObject("Model2", nullptr);
    EXPECT_EQ(MakeTestDefect(panel), nullptr);
    EXPECT_EQ(defect(panel), nullptr);
}

}  // namespace test_adjustment_panel_test
