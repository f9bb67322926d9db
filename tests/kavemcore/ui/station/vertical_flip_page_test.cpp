// The vertical flip page in the wizard frame: the mean offset of loaded
// caliber contours from the axis column at the guide-line rows, what Next
// applies to the zoom's vertical flip, the page's controls, and its guide
// lines on the camera scene.
#include "ContourShapes.h"
#include "TuneStepSupport.h"

#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "ui/station/VerticalFlipPage.h"
#include "ui/station/WizardPages.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/TextLabel.h"

#include <string>
#include <vector>

namespace vertical_flip_page_test {
namespace {

using tune_test::TuneStepTest;

// A standing strip 40 pixels wide whose middle lies at the column.
CONTOUR* Strip(double middle)
{
    auto* c = new CONTOUR();
    contour_shapes::StandingStrip(*c, 40, 0, middle);
    return c;
}

class VerticalFlip : public TuneStepTest {
protected:
    void SetUp() override
    {
        TuneStepTest::SetUp();
        frame = Frame(CreateWizardFrame("Tune"));
        page = new VERTICAL_FLIP_PAGE();
        after = new TEXT_PAGE("Wizard\\TuneIcon.bmp", nullptr);
        frame->addPage(page);
        frame->addPage(after);
        frame->selectPage(frame->findPage(page));
        RunUntilIdle();
        page->source.setMode(CONTOUR_SOURCE_FILE);
    }
    void load(int count, double middle)
    {
        std::vector<OBJECT*> contours;
        for (int i = 0; i < count; ++i)
            contours.push_back(Strip(middle));
        page->source.setContours(contours);
    }
    void measure()
    {
        ASSERT_EQ(page->RunProcess(), 1);
        page->waitForRun();
        RunUntilIdle();
    }
    static double flip()
    {
        double v = 0;
        EXPECT_TRUE(GetZoomOpticsValue(&v, 3));
        return v;
    }
    std::string lastLine() const { return page->lines.back()->getText(); }

    WIZARD_FRAME* frame = nullptr;
    VERTICAL_FLIP_PAGE* page = nullptr;
    TEXT_PAGE* after = nullptr;
};

TEST_F(VerticalFlip, ControlsAndLabels)
{
    EXPECT_EQ(page->box->box.left, 52);
    EXPECT_EQ(page->box->box.top, 288);
    EXPECT_TRUE(page->box->isChecked());
    EXPECT_EQ(page->buttonFlags() & 1, 1);
    EXPECT_STREQ(page->finishText(), "Retry");
    EXPECT_STREQ(page->nextText(), "Set");
    page->box->click();
    EXPECT_STREQ(page->nextText(), "Skip");
    EXPECT_EQ(page->lineCount, 5);
}

TEST_F(VerticalFlip, FindsTheFlipAndNextAddsItToTheZoomsVerticalFlip)
{
    ASSERT_TRUE(SetZoomRecordValue(3, 3));
    // No placement: the axis column is 0, the reference 255.5. 1.25 is
    // exact at 1/256 pixel.
    load(100, 255.5 + 1.25);
    measure();
    ASSERT_TRUE(page->found.load());
    EXPECT_NEAR(page->correction, 1.25, 0.05);
    EXPECT_EQ(lastLine(), "Find flip value 1.250");
    EXPECT_EQ(page->runStep(), nullptr);  // the frame goes on
    EXPECT_NEAR(flip(), 3 + page->correction, 1e-9);
    EXPECT_EQ(page->resultText(), "Set Flip value 1.2500\n");
}

TEST_F(VerticalFlip, NothingIsAppliedWithoutSamplesOrWithTheBoxCleared)
{
    ASSERT_TRUE(SetZoomRecordValue(3, 3));
    // No contours: the empty mean, no result, "Set" still shown.
    load(0, 0);
    measure();
    EXPECT_FALSE(page->found.load());
    EXPECT_EQ(lastLine(), "Find flip value 0.000");
    EXPECT_STREQ(page->nextText(), "Set");
    page->runStep();
    EXPECT_DOUBLE_EQ(flip(), 3);
    EXPECT_EQ(page->resultText(), "");
    // Contours missing both guide-line bands give no sample either.
    page->guides.set(3.0, 0.02, 3.0, 0.98);
    load(3, 260);
    measure();
    EXPECT_FALSE(page->found.load());
    // A result, the box cleared: "Skip", nothing written.
    page->guides.set(3.0, 0.3, 3.0, 0.7);
    measure();
    ASSERT_TRUE(page->found.load());
    page->box->click();
    EXPECT_STREQ(page->nextText(), "Skip");
    page->runStep();
    EXPECT_DOUBLE_EQ(flip(), 3);
    EXPECT_EQ(page->resultText(), "");
}

TEST_F(VerticalFlip, TheGuideLinesShowOnTheCameraSceneJustWhileThePageIsCurrent)
{
    tune_test::RecordingScene scene;
    SetCurrentObject(&scene);
    frame->selectPage(frame->findPage(after));
    frame->selectPage(frame->findPage(page));
    RunUntilIdle();
    for (int id : {SCENE_VALUE_FRAME1, SCENE_VALUE_FRAME2})
        EXPECT_EQ(scene.values[id], 1) << id;
    EXPECT_DOUBLE_EQ(GetPhotoFrameSettings()->frame2.top, 0.3);
    EXPECT_DOUBLE_EQ(GetPhotoFrameSettings()->frame2.bottom, 0.7);
    frame->selectPage(frame->findPage(after));
    RunUntilIdle();
    for (int id : {SCENE_VALUE_FRAME1, SCENE_VALUE_FRAME2})
        EXPECT_EQ(scene.values[id], 0) << id;
    SetCurrentObject(nullptr);
}

TEST(EdgeMeans, TrimmedEdgesInTheBandOrFalseOutsideIt)
{
    CONTOUR c;
    contour_shapes::StandingStrip(c, 40, 0, 300);
    double left = 0, right = 0;
    ASSERT_TRUE(EdgeMeans(&c, 256, left, right));
    EXPECT_NEAR(left, 280, 1e-2);
    EXPECT_NEAR(right, 320, 1e-2);
    // Rows 40-472 only: a band round row 20 still reaches row 30, not 40.
    EXPECT_FALSE(EdgeMeans(&c, 20, left, right));
    EXPECT_TRUE(EdgeMeans(&c, 35, left, right));
    EXPECT_FALSE(EdgeMeans(nullptr, 256, left, right));
}

}  // namespace
}  // namespace vertical_flip_page_test
