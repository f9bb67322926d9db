// The axis panels: the placement's origin edited in three fields and
// reset by the two buttons, the line's angle and position, and the scene
// update the edits post.

#include "DesktopTestSupport.h"
#include "TypingSupport.h"

#include "Photo/SceneAxes.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/MainLoop.h"
#include "ui/scene/AxisPanels.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

namespace axis_panels_test {

using desktop_test::DesktopTest;
using typing_support::Type;

class AxisPanels : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        GetSceneAxisPlacement()->reset();
        *GetSceneAxisLine() = SCENE_AXIS_LINE{0, -256, 0, 256};
    }
    void TearDown() override
    {
        ClearEditFocus();
        DesktopTest::TearDown();
    }
};

TEST_F(AxisPanels, EditingTheOriginStoresItAndPostsOneSceneUpdate)
{
    EDIT_PANEL* opened = OpenAxisPanel(GetSceneAxisPlacement());
    auto* panel = dynamic_cast<AXIS_PANEL*>(opened);
    ASSERT_NE(panel, nullptr);
    const int before = GetSceneUpdateCount();
    Type(panel->fields[1], "2.5");
    Type(panel->fields[2], "-1");
    const SCENE_AXIS_PLACEMENT* axis = GetSceneAxisPlacement();
    EXPECT_EQ(axis->origin[1], 2.5);
    EXPECT_EQ(axis->origin[2], -1);
    host_.runOnce();
    EXPECT_EQ(GetSceneUpdateCount(), before + 1);  // the two posts merged

    // "Rotate" keeps the origin, "Trans" resets everything.
    GetSceneAxisPlacement()->rotation[0] = 0;
    GetSceneAxisPlacement()->rotation[3] = 1;
    panel->rotate->click();
    EXPECT_EQ(axis->rotation[0], 1);
    EXPECT_EQ(axis->rotation[3], 0);
    EXPECT_EQ(axis->origin[1], 2.5);
    GetSceneAxisPlacement()->scale = 3;
    panel->trans->click();
    EXPECT_EQ(axis->origin[1], 0);
    EXPECT_EQ(axis->scale, 1.0);
    EXPECT_EQ(panel->fields[1]->getValue(), 0);  // the fields follow
    PANEL::destroy(panel);
}

TEST_F(AxisPanels, TheLinePanelShowsTheAngleAndThePositionAtItsRow)
{
    auto* panel = dynamic_cast<AXIS_LINE_PANEL*>(OpenAxisLinePanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->angle->getValue(), 0);  // vertical
    // Leaning right by 45 degrees through (0, 0).
    *GetSceneAxisLine() = SCENE_AXIS_LINE{-10, -10, 10, 10};
    panel->row->setValue(4);
    RefreshAllPanels();
    EXPECT_NEAR(panel->angle->getValue(), -45, 1e-9);
    EXPECT_NEAR(panel->position->getValue(), 4, 1e-9);
    EXPECT_EQ(panel->angle->EDIT::getValue(), "-45.000\xB0");
    // A level line: its second point's x.
    *GetSceneAxisLine() = SCENE_AXIS_LINE{1, 5, 7, 5};
    RefreshAllPanels();
    EXPECT_EQ(panel->position->getValue(), 7);
    PANEL::destroy(panel);
    const int other = 0;
    EXPECT_EQ(OpenAxisPanel(&other), nullptr);  // not an axis object
}

}  // namespace axis_panels_test
