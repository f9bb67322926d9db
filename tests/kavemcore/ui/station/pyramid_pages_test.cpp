// The pyramid angles step in the wizard frame (page origin (4, 24)): its
// edits' places, the nominal and the stored angles, what leaving stores and
// where Next goes.

#include "TuneStepSupport.h"

#include "Device/StationState.h"
#include "Photo/ZoomSystem.h"
#include "devoru/Devoru.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "mainlib/StationState.h"
#include "ui/toolkit/Buttons.h"
#include "document/PropertySet.h"
#include "ui/station/PyramidPages.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TextLabel.h"

#include <cmath>
#include <memory>
#include <string>

namespace pyramid_pages_test {
namespace {

using tune_test::TuneStepTest;

// Tests the pages that keep the pyramid angles and those that derive the camera's vertical pixel
// size from a cylinder or a pyramid, along with two geometry functions. Most page tests show a
// step in a wizard frame, and the ratio pages get contours through their source, run their
// procedure, wait for it and then leave by runStep(). The angles and the flag confirming them live
// in the zoom system, so a test that needs the flag unset clears it first. The camera pixel size
// is global, and the tests that change it put it back.
class Starter : public Tune_Process {
public:
    int RunProcess() override
    {
        ++runs;
        return answer;
    }
    int answer = 1;
    int runs = 0;
};

class PyramidAngles : public TuneStepTest {
protected:
    void SetUp() override
    {
        TuneStepTest::SetUp();
        frame = Frame(CreateWizardFrame("Tune"));
    }
    // Selecting a step also leaves the one shown before it, which is how the tests make a step
    // store its edits.
    void show(WIZARD_STEP* step)
    {
        frame->selectPage(frame->findPage(step));
        RunUntilIdle();
    }
    static double zoomD(int id)
    {
        // Starts at -1, so a failed read, besides being reported, gives a value that none of the
        // expected angles has.
        double v = -1;
        EXPECT_EQ(GetZoomSystem()->getValue(id, PROPERTY_DOUBLE, &v), 0) << id;
        return v;
    }
    WIZARD_FRAME* frame = nullptr;
};

TEST_F(PyramidAngles, NominalAnglesUntilConfirmedThenTheStoredOnes)
{
    const int zero = 0;
    // With the flag at 0 the step must show its nominal angles, 54.74 for the first four edits and
    // twice that, 109.48, for the others, whatever is stored.
    ASSERT_EQ(GetZoomSystem()->setValue(PYRAMID_ANGLES_SET, PROPERTY_INT, &zero), 0);
    auto* step = new PYRAMID_ANGLES_STEP("Adjustment of the holder plane slope using pyramid.",
                                         "Check the pyramid angles.");
    auto* other = new TEXT_PAGE("Wizard\\TuneIcon.bmp", nullptr);
    frame->addPage(step);
    frame->addPage(other);
    show(step);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(step->edits[k]->textBox->box.left, 316) << k;
        // The first four edits stand at 108, 134, 160 and 186, and the second four start again at
        // 230 with the same step of 26.
        EXPECT_EQ(step->edits[k]->textBox->box.top, 82 + 26 * (k + 1)) << k;
        EXPECT_EQ(step->edits[4 + k]->textBox->box.left, 316) << k;
        EXPECT_EQ(step->edits[4 + k]->textBox->box.top, 230 + 26 * k) << k;
        EXPECT_DOUBLE_EQ(step->edits[k]->getValue(), 54.74) << k;
        EXPECT_DOUBLE_EQ(step->edits[4 + k]->getValue(), 109.48) << k;
    }
    EXPECT_EQ(step->picture->box, (Gr_box{4, 86, 185, 333}));
    EXPECT_STREQ(step->labels[5]->getText(), "Between 1 2");

    // Leaving stores the edits and confirms them.
    for (int i = 0; i < PYRAMID_ANGLE_COUNT; ++i)
        step->edits[i]->setValue(50 + i);
    show(other);
    for (int i = 0; i < PYRAMID_ANGLE_COUNT; ++i)
        EXPECT_DOUBLE_EQ(zoomD(PYRAMID_ANGLE_FIRST + i), 50 + i) << i;
    int confirmed = 0;
    ASSERT_EQ(GetZoomSystem()->getValue(PYRAMID_ANGLES_SET, PROPERTY_INT, &confirmed), 0);
    EXPECT_NE(confirmed, 0);

    // Confirmed: the stored values come back.
    const double stored = 33.25;
    // Changes one stored angle while the step is not shown. On return that edit must follow the
    // store, and the last one must still show 50 + 7 = 57.
    ASSERT_EQ(GetZoomSystem()->setValue(PYRAMID_ANGLE_FIRST + 1, PROPERTY_DOUBLE, &stored), 0);
    EXPECT_DOUBLE_EQ(zoomD(PYRAMID_ANGLE_FIRST + 1), 33.25);
    show(step);
    EXPECT_DOUBLE_EQ(step->edits[1]->getValue(), 33.25);
    EXPECT_DOUBLE_EQ(step->edits[7]->getValue(), 57);
}

TEST_F(PyramidAngles, NextGoesOnOnlyWhenTheFollowingProcessStarts)
{
    Starter starter;
    TEXT_PAGE next("Wizard\\TuneIcon.bmp", nullptr);
    PYRAMID_ANGLES_STEP step("Title", nullptr, &starter, &next);
    // The following process answers 1, so the step hands over to the next page. With 0 it returns
    // itself and the wizard stays where it is.
    EXPECT_EQ(step.runStep(), &next);
    starter.answer = 0;
    EXPECT_EQ(step.runStep(), &step);
    EXPECT_EQ(starter.runs, 2);
    // Without a following process and page there is nowhere to go, so the step returns itself.
    PYRAMID_ANGLES_STEP alone("Title", nullptr);
    EXPECT_EQ(alone.runStep(), &alone);
}

// A lying cylinder's photo: a band from row top to row bottom (tilted by
// rise rows over the picture), placed with the scale; none for scale 0.
CONTOUR* Band(double top, double bottom, double scale, double rise = 0)
{
    // The outline runs right along the top edge and back left along the bottom one, 1024 points in
    // a closed loop. Rows are rounded to whole pixels, so a tilted edge is a staircase. The caller
    // takes over the returned contour.
    auto* c = new CONTOUR();
    c->halfSize = 256;
    for (int x = 0; x <= 511; ++x)
        c->points.push_back({static_cast<int16_t>(x), static_cast<int16_t>(std::lround(top + rise * x / 511))});
    for (int x = 511; x >= 0; --x)
        c->points.push_back({static_cast<int16_t>(x), static_cast<int16_t>(std::lround(bottom + rise * x / 511))});
    if (scale > 0) {
        // Only a positive scale links a placement. The contour stays bare otherwise, which the "no
        // placement" case relies on.
        BASIS placement;
        placement.scale = scale;
        LinkObjects(c, new FULL_BASIS(placement));
    }
    return c;
}

TEST(CylinderPixelHeight, TheMeanInclinedHeightTimesTheScaleOverTheDiameter)
{
    struct Case {
        const char* what;
        double top, bottom, scale, rise, diameter;
        bool ok;
        double height;
    };
    // The level band is 100 rows high, so 100 * 0.02 / 2 = 1. Without a placement there is no
    // scale, and a diameter of 0 cannot divide, so both cases must answer false.
    for (const Case c : {Case{"level", 200, 300, 0.02, 0, 2, true, 100 * 0.02 / 2},
                         Case{"no placement", 200, 300, 0, 0, 2, false, 0},
                         Case{"diameter 0", 200, 300, 0.02, 0, 0, false, 0}}) {
        std::unique_ptr<CONTOUR> contour(Band(c.top, c.bottom, c.scale, c.rise));
        double height = -1, incline = -1;
        EXPECT_EQ(MeasureCylinderPixelHeight({contour.get()}, 100, 0.45, 0.55, c.diameter, height, incline), c.ok)
            << c.what;
        if (c.ok) {
            EXPECT_NEAR(height, c.height, c.height * 0.002) << c.what;
        }
    }
    // A band tilted 20 rows over the picture keeps its height across.
    std::unique_ptr<CONTOUR> tilted(Band(200, 300, 0.02, 20));
    double height = 0, incline = 0;
    ASSERT_TRUE(MeasureCylinderPixelHeight({tilted.get()}, 100, 0.45, 0.55, 2, height, incline));
    // The height is measured square to the tilted band: 100 rows times the cosine of about 2.24
    // degrees, times 0.02 / 2, or about 0.999.
    EXPECT_NEAR(height, 100 * std::cos(std::atan(20.0 / 511)) * 0.01, 0.01 * 0.5);
    EXPECT_NEAR(incline, std::atan(20.0 / 511) * 180 / M_PI, 0.5);
    // One line: the middle column alone; a contour the columns miss
    // counts for nothing.
    std::unique_ptr<CONTOUR> narrow(new CONTOUR());
    // A single column of points at x = 256, rows 100 to 150. With one line requested, halfway
    // between 0.45 and 0.55 of 512 columns, exactly this column is hit and the height is 50.
    for (int y = 100; y <= 150; ++y)
        narrow->points.push_back({256, static_cast<int16_t>(y)});
    LinkObjects(narrow.get(), new FULL_BASIS(BASIS()));
    ASSERT_TRUE(MeasureCylinderPixelHeight({narrow.get()}, 1, 0.45, 0.55, 1, height, incline));
    EXPECT_NEAR(height, 50, 1);
    std::unique_ptr<CONTOUR> missed(Band(200, 300, 0.02));
    // The placement stays and only the points go, so the answer is false because no column meets
    // the contour.
    missed->points.clear();
    EXPECT_FALSE(MeasureCylinderPixelHeight({missed.get()}, 100, 0.45, 0.55, 2, height, incline));
}

TEST_F(PyramidAngles, TheCylinderPageSetsTheVerticalPixelSizeOnlyLeavingForwardWithTheBoxChecked)
{
    auto* page = new CYLINDER_RATIO_PAGE();
    frame->addPage(page);
    show(page);
    EXPECT_EQ(page->box->box.left, 52);
    EXPECT_EQ(page->box->box.top, 288);
    const double diameter = 2;
    // The cylinder's diameter reaches the page through the zoom system, not through a field of the
    // page.
    ASSERT_EQ(GetZoomSystem()->setValue(38, PROPERTY_DOUBLE, &diameter), 0);
    double p0 = 0, r0 = 0;
    GetCameraPixelSize(&p0, &r0);
    SetCameraPixelSize(0.02, 1);
    // Contours are handed to the source directly, so the run needs no camera.
    page->source.setMode(CONTOUR_SOURCE_FILE);
    page->source.setContours({Band(200, 300, 0.02)});
    ASSERT_EQ(page->RunProcess(), 1);
    page->waitForRun();
    ASSERT_TRUE(page->found.load());
    // The band gives 100 rows * 0.02 / 2 = 1, with the 0.2 percent of slack that the rounded edges
    // need.
    EXPECT_NEAR(page->vertical, 1, 0.002);
    EXPECT_STREQ(page->nextText(), "Set");
    EXPECT_EQ(page->resultText(), "Dy/Dx ratio: 1.000.\n");
    // Box cleared: "Skip", nothing set.
    page->box->click();
    EXPECT_STREQ(page->nextText(), "Skip");
    page->runStep();
    double p = 0, r = 0;
    GetCameraPixelSize(&p, &r);
    // The box is cleared, so leaving forward keeps the ratio. Checked again, the next runStep()
    // sets it without another run.
    EXPECT_EQ(r, 1);
    page->box->click();
    page->runStep();
    GetCameraPixelSize(&p, &r);
    EXPECT_DOUBLE_EQ(p, 0.02);
    // The ratio is the measured height over the pixel width, here about 1 / 0.02 = 50, while the
    // width itself stays 0.02.
    EXPECT_NEAR(r, page->vertical / 0.02, 1e-12);

    // No contour: no result, nothing set.
    SetCameraPixelSize(0.02, 1);
    // The box is still checked, so only the missing result can keep the ratio at 1.
    page->source.setContours({});
    ASSERT_EQ(page->RunProcess(), 1);
    page->waitForRun();
    EXPECT_FALSE(page->found.load());
    page->runStep();
    GetCameraPixelSize(&p, &r);
    EXPECT_EQ(r, 1);
    SetCameraPixelSize(p0, r0);
}

TEST(DashedHolderPoint, TheHolderLineOnTheFirstContoursPlacement)
{
    std::unique_ptr<CONTOUR> bare(new CONTOUR());
    // Filled with 7 so that the failing calls can be seen to leave the point alone: neither an
    // empty list nor a first contour without a placement may write to it.
    DEVORU point(7, 7, 7);
    EXPECT_FALSE(DashedHolderPoint({}, 0.49, point));
    EXPECT_FALSE(DashedHolderPoint({bare.get()}, 0.49, point));
    EXPECT_EQ(point.z, 7);
    std::unique_ptr<CONTOUR> placed(Band(200, 300, 1));
    // With a half size of 256, zoom 1 and scale 1 the picture's centre row is at z = 0 and its top
    // edge at z = 1. The function adds 0.01 to the given fraction, so 0.49 reaches the centre and
    // -0.01 the top.
    placed->halfSize = 256;
    placed->zoom = 1;
    // 0.49 + 0.01 of the picture: the centre row.
    ASSERT_TRUE(DashedHolderPoint({placed.get()}, 0.49, point));
    EXPECT_NEAR(point.z, 0, 1e-12);
    ASSERT_TRUE(DashedHolderPoint({placed.get()}, -0.01, point));
    EXPECT_NEAR(point.z, 1, 1e-12);
}

TEST_F(PyramidAngles, APyramidPageWithoutConfirmedAnglesFindsNothingAndSetsNothing)
{
    const int zero = 0;
    ASSERT_EQ(GetZoomSystem()->setValue(PYRAMID_ANGLES_SET, PROPERTY_INT, &zero), 0);
    auto* page = new PYRAMID_RATIO_PAGE();
    frame->addPage(page);
    show(page);
    double p0 = 0, r0 = 0;
    GetCameraPixelSize(&p0, &r0);
    SetCameraPixelSize(0.02, 1);
    page->source.setMode(CONTOUR_SOURCE_FILE);
    // A contour is supplied, so the source is not empty when the run finds no pyramid.
    page->source.setContours({Band(200, 300, 0.02)});
    ASSERT_EQ(page->RunProcess(), 1);
    page->waitForRun();
    // The procedure has ended, but its texts are read only after the queued events have been
    // handled.
    RunUntilIdle();
    EXPECT_FALSE(page->found.load());
    EXPECT_STREQ(page->nextText(), "Revise");
    EXPECT_STREQ(page->lines[0]->getText(), "The program failed to build pyramid.");
    EXPECT_STREQ(page->lines[1]->getText(), "Check the position of the dotted line.");
    EXPECT_STREQ(page->lines[2]->getText(), "Check the correctness of the pyramid angles.");
    page->runStep();
    double p = 0, r = 0;
    GetCameraPixelSize(&p, &r);
    // Leaving without a result must not touch the ratio set above.
    EXPECT_EQ(r, 1);
    SetCameraPixelSize(p0, r0);
}

}  // namespace
}  // namespace pyramid_pages_test
