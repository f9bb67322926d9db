// "Scene options" of a "Scene" panel: opening once per panel, the fields
// from the view, auto save against "Apply", the resolution list, the
// administrative mode and the pixel-length tolerance.

#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"

#include "Photo/ScenePanels.h"
#include "Photo/SceneView.h"
#include "document/PropertySet.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/scene/SceneOptionsPanel.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cstring>

namespace scene_options_panel_test {

// Fixture with a "Scene" panel and its options panel already open. The tests change the option
// fields, call the panel's handlers by hand, let the loop turn where the work is deferred, and
// then look at the host's view or scene.
class SceneOptionsTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        host = new SCENE_HOST_PANEL(0, 0);
        options = OpenSceneOptions(host);
    }
    // Reads the width from the view and not from the option field, so it shows what was really
    // applied.
    int pictureWidth()
    {
        int x, y, w, h;
        host->view()->viewTransform().getPictureRect(&x, &y, &w, &h);
        return w;
    }
    SCENE_HOST_PANEL* host = nullptr;
    SCENE_OPTIONS_PANEL* options = nullptr;
};

TEST_F(SceneOptionsTest, OpensOncePerPanelWithTheViewsValues)
{
    EXPECT_STREQ("Scene options", options->getTitle());
    EXPECT_EQ(256, options->getWindow()->width);
    EXPECT_EQ(256, options->getWindow()->height);
    // A second call for the same host gives back the panel that is already open.
    EXPECT_EQ(options, OpenSceneOptions(host));
    // scene[2] is the field for the picture width; the tests below change the width through it.
    EXPECT_EQ(pictureWidth(), options->scene[2]->getValue());
    EXPECT_EQ(Gr_box({218, 68, 247, 87}).left, options->photoColour->box.left);
    EXPECT_EQ(87, options->photoColour->box.bottom);
    EXPECT_EQ(host->view()->noPhotoColor, options->photoColour->getColor());
    EXPECT_TRUE(options->mode & SCENE_OPTIONS_AUTO_SAVE);
    // With auto save on there is nothing to apply by hand, so the button starts disabled.
    EXPECT_FALSE(options->applyButton->isEnabled());
}

TEST_F(SceneOptionsTest, AutoSaveAppliesNextTurnElseOnlyApply)
{
    options->scene[2]->setValue(300);
    // The handler only schedules the change; the width must still be the old one when it returns,
    // and RunTurns carries the change out.
    options->onChange();
    EXPECT_NE(300, pictureWidth()) << "not inside the callback";
    RunTurns(10);
    EXPECT_EQ(300, pictureWidth());

    options->mode &= ~SCENE_OPTIONS_AUTO_SAVE;
    // With auto save off the new 200 waits in the field: the turns leave the view at 300, and the
    // button becomes enabled until it is clicked.
    options->scene[2]->setValue(200);
    options->onChange();
    RunTurns(10);
    EXPECT_EQ(300, pictureWidth());
    ASSERT_TRUE(options->applyButton->isEnabled());
    options->applyButton->click();
    RunTurns(10);
    EXPECT_EQ(200, pictureWidth());
    EXPECT_FALSE(options->applyButton->isEnabled());
}

TEST_F(SceneOptionsTest, DoubleResolutionSetsSizesOffsetsScaleAndId)
{
    // An offset other than 0, so that the x of 0 found below shows that choosing a resolution
    // resets the offsets too.
    options->photo[0]->setValue(9);
    // The list counts from 0 and the ids from 1, so entry 4 is id 5.
    options->resolution->setValue(4);  // ids 1..7: "Double (1024)"
    options->onResolutionChosen();
    RunTurns(10);
    SCENE_VIEW_WINDOW* view = host->view();
    int x, y, w, h, mode;
    view->viewTransform().getCapture(&x, &y, &w, &h, &mode);
    EXPECT_EQ(0, x);
    EXPECT_EQ(1024, w);
    EXPECT_EQ(1024, h);
    EXPECT_EQ(1024, pictureWidth());
    EXPECT_EQ(2.0, view->pixelScale);
    EXPECT_EQ(5, view->resolutionId);
}

TEST_F(SceneOptionsTest, OutsideTheAdministrativeModeTheModesAreDisabled)
{
    // Captures nothing, so that it can serve as a plain callback; the panel arrives through the
    // untyped pointer.
    const auto fill = [](MENU* m, void* p) { static_cast<SCENE_OPTIONS_PANEL*>(p)->fillSystemMenu(m); };
    for (bool admin : {false, true}) {
        options->setAdministrativeMode(admin);
        MENU* menu = ShowPopupMenu(fill, options, 400, 300);
        ASSERT_NE(nullptr, menu);
        MENU_ITEM* item = menu->findItem("Set mode 768x576");
        ASSERT_NE(nullptr, item);
        // Both sides are reduced to the one flag, so other flags of the item do not matter: 0 in
        // administrative mode, the flag itself otherwise.
        EXPECT_EQ(admin ? 0 : MENU_ITEM_DISABLED, item->itemFlags & MENU_ITEM_DISABLED) << admin;
        EXPECT_NE(nullptr, menu->findItem(admin ? "Switch to normal mode" : "Switch to administrative mode"));
        EXPECT_STREQ("Auto save (on)", menu->getItem(0)->getText());
        // Closed before the next round, so that the menu looked at there is built anew for the
        // other mode.
        CloseAllPopupMenus();
        EXPECT_EQ(admin, options->toRegistry->isEnabled());
    }
}

TEST_F(SceneOptionsTest, APixelLengthWithinTheToleranceIsNotWritten)
{
    double set = 5;
    host->scene()->setValue(SCENE_VALUE_PIXEL_X, PROPERTY_DOUBLE, &set);
    options->fillFromScene();
    struct Case {
        double field, stored;
    };
    // 5.0000001 counts as unchanged and the scene keeps exactly 5; 5.5 is clearly beyond the
    // tolerance and is written. The comparison is exact, so even the tiny difference would be
    // noticed.
    for (const Case& c : {Case{5 + 1e-7, 5}, Case{5.5, 5.5}}) {
        options->lenX->setValue(c.field);
        options->applyToScene();
        double v = 0;
        host->scene()->getValue(SCENE_VALUE_PIXEL_X, PROPERTY_DOUBLE, &v);
        EXPECT_EQ(c.stored, v) << c.field;
    }
}

}  // namespace scene_options_panel_test
