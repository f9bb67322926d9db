// The "Scene" panel's Frame, Auto-photo and Auto-motor buttons.

#include "FigurePanelsSupport.h"

#include "Photo/PhotoFrameSettings.h"
#include "Photo/ScenePanels.h"
#include "document/PropertySet.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

namespace scene_tool_bar_test {

class SceneToolBarTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        panel = new SCENE_HOST_PANEL(0, 0);
    }
    void TearDown() override
    {
        SetSceneAutomaticMode(0);
        PanelTest::TearDown();
    }
    int flag(int id) { return ReadSceneFlag(panel->scene(), id); }
    SCENE_HOST_PANEL* panel = nullptr;
};

TEST_F(SceneToolBarTest, FrameOffHidesFourFramesOnShowsTwo)
{
    for (int id : {10, 26, 27, 45})
        WriteSceneFlag(panel->scene(), id, 1);
    auto* frame = static_cast<TOGGLE_BUTTON*>(panel->toolButton(3));
    frame->flags |= WIDGET_PRESSED;
    frame->click();  // off
    for (int id : {10, 26, 27, 45})
        EXPECT_EQ(0, flag(id)) << id;
    frame->click();  // on
    EXPECT_EQ(1, flag(10));
    EXPECT_EQ(1, flag(27));
    EXPECT_EQ(0, flag(26));
    EXPECT_EQ(0, flag(45));
}

TEST_F(SceneToolBarTest, FramePerSceneCentresTheFramesOnTheCapture)
{
    PhotoFrameSettings* settings = GetPhotoFrameSettings();
    const PhotoFrameSettings kept = *settings;
    settings->captureWidth = 768;
    settings->captureHeight = 576;
    SetFramePerScene(panel);
    const PhotoFrameSettings now = *settings;
    *settings = kept;
    EXPECT_EQ(-123 / 512.0, now.frame1.left);
    EXPECT_EQ(-27 / 512.0, now.frame1.top);
    EXPECT_EQ(635 / 512.0, now.frame1.right);
    EXPECT_EQ(539 / 512.0, now.frame1.bottom);
    EXPECT_EQ(534 / 512.0, now.frame3.bottom);
    EXPECT_EQ(1, flag(10));
    EXPECT_EQ(1, flag(27));
}

TEST_F(SceneToolBarTest, AutoButtonsSetTheModeAndFollowInEveryPanel)
{
    auto* other = new SCENE_HOST_PANEL(300, 0);
    struct Case {
        int id, mode;
    };
    for (const Case& c : {Case{15, 1}, Case{14, 2}}) {
        auto* b = static_cast<TOGGLE_BUTTON*>(panel->toolButton(c.id));
        ASSERT_NE(nullptr, b);
        b->click();
        int mode = -1;
        panel->scene()->getValue(SCENE_VALUE_DRAW_FIELD, PROPERTY_INT, &mode);
        EXPECT_EQ(c.mode, mode) << c.id;
        EXPECT_TRUE(static_cast<TOGGLE_BUTTON*>(other->toolButton(c.id))->isChecked()) << c.id;
        if (b->isChecked())
            b->click();
        panel->scene()->getValue(SCENE_VALUE_DRAW_FIELD, PROPERTY_INT, &mode);
        EXPECT_EQ(0, mode) << c.id;
    }
}

}  // namespace scene_tool_bar_test
