// The offset and zoom page in the wizard frame: the offset and the zoom
// factor of loaded cylinder contours, the warnings, and what Next applies
// for each choice.
#include "ContourShapes.h"
#include "TuneStepSupport.h"

#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/StationSettings.h"
#include "ui/station/OffsetZoomPage.h"
#include "ui/station/WizardPages.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/TextLabel.h"

#include <string>
#include <vector>

namespace offset_zoom_page_test {
namespace {

using tune_test::TuneStepTest;

constexpr double kMMPerPixel = 0.02;

// A standing cylinder of the diameter (mm) whose middle lies offset pixels
// right of the axis column, placed at 0.02 mm a pixel.
CONTOUR* Cylinder(double diameter, double offset)
{
    auto* c = new CONTOUR();
    contour_shapes::StandingStrip(*c, diameter / kMMPerPixel, 0, 255.5 + offset);
    BASIS placement;
    placement.scale = kMMPerPixel * 256;
    LinkObjects(c, new FULL_BASIS(placement));
    return c;
}

class OffsetZoom : public TuneStepTest {
protected:
    void SetUp() override
    {
        TuneStepTest::SetUp();
        GetZoomFactor(&savedZoom_);
        SetZoomFactor(1 / (kMMPerPixel * 256));
        const double diameter = 5;
        ASSERT_EQ(GetZoomSystem()->setValue(OFFSET_ZOOM_DIAMETER, PROPERTY_DOUBLE, &diameter), 0);
        frame = Frame(CreateWizardFrame("Tune"));
        page = new OFFSET_ZOOM_PAGE();
        frame->addPage(page);
        frame->addPage(new TEXT_PAGE("Wizard\\TuneIcon.bmp", nullptr));
        frame->selectPage(frame->findPage(page));
        RunUntilIdle();
        page->source.setMode(CONTOUR_SOURCE_FILE);
    }
    void TearDown() override
    {
        SetZoomFactor(savedZoom_);
        TuneStepTest::TearDown();
    }
    void measure(double offsetMM, int count = 20)
    {
        std::vector<OBJECT*> contours;
        for (int i = 0; i < count; ++i)
            contours.push_back(Cylinder(5, -offsetMM / kMMPerPixel));
        page->source.setContours(contours);
        ASSERT_EQ(page->RunProcess(), 1);
        page->waitForRun();
        RunUntilIdle();
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (TEXT_LABEL* l : page->lines)
            out.push_back(l->getText());
        return out;
    }
    bool shows(const std::string& text) const
    {
        for (const std::string& t : texts())
            if (t == text)
                return true;
        return false;
    }

    WIZARD_FRAME* frame = nullptr;
    OFFSET_ZOOM_PAGE* page = nullptr;

private:
    double savedZoom_ = 0;
};

TEST_F(OffsetZoom, ControlsInTheirPlaces)
{
    const int tops[3] = {248, 268, 288};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(page->radios[i]->box.left, 52) << i;
        EXPECT_EQ(page->radios[i]->box.top, tops[i]) << i;
        EXPECT_EQ(page->radios[i]->isChecked(), i == OFFSET_CHOICE_FLIP) << i;
    }
    EXPECT_EQ(page->zoomBox->box.top, 308);
    EXPECT_FALSE(page->zoomBox->isChecked());
    EXPECT_EQ(page->choice, OFFSET_CHOICE_OY);
    EXPECT_EQ(page->buttonFlags() & 1, 1);
    EXPECT_STREQ(page->nextText(), "Skip");  // no result yet
}

TEST_F(OffsetZoom, FindsTheCylinderAndTheZoomFactorAndWarnsOnlyOnAGreatPositiveOffset)
{
    page->choose(OFFSET_CHOICE_IGNORE);
    measure(-0.2);
    ASSERT_TRUE(page->found.load());
    EXPECT_NEAR(page->offsetMM, -0.2, 1e-3);
    EXPECT_TRUE(shows("Find cylinder size 250.000 pixels (5.000 mm)")) << testing::PrintToString(texts());
    EXPECT_NEAR(page->zoomFactor, 1 / (kMMPerPixel * 256), 1e-6);
    EXPECT_TRUE(shows("Zoom-factor was changed to 20.0000 (1.0000000)"));
    EXPECT_FALSE(shows("Great horisontal offset. Tune laser or(and) microscope required."));
    // Ignore, box cleared: "Skip", nothing applied.
    EXPECT_STREQ(page->nextText(), "Skip");
    measure(0.1);
    EXPECT_NEAR(page->offsetMM, 0.1, 1e-3);
    EXPECT_TRUE(shows("Great horisontal offset. Tune laser or(and) microscope required."));
    EXPECT_EQ(page->lines.back()->textColour, NearestPaletteIndex(255, 0, 0));
}

TEST_F(OffsetZoom, AFarZoomIsShownInRedAndTheZoomBoxSetsIt)
{
    SetZoomFactor(2 / (kMMPerPixel * 256));
    page->choose(OFFSET_CHOICE_IGNORE);
    measure(0);
    ASSERT_TRUE(page->found.load());
    EXPECT_TRUE(shows("Big difference between current and previous magnifier. Check caliber size."));
    page->zoomBox->click();
    EXPECT_STREQ(page->nextText(), "Set");
    page->runStep();
    double z = 0;
    GetZoomFactor(&z);
    EXPECT_NEAR(z, 1 / (kMMPerPixel * 256), 1e-6);
    EXPECT_EQ(page->resultText(), "Set Zoom-factor 20.0000.\n");
}

TEST_F(OffsetZoom, TheFlipChoiceShiftsThePictureButKeepsTheStoredFlip)
{
    ASSERT_TRUE(SetZoomRecordValue(3, 3));
    page->choose(OFFSET_CHOICE_FLIP);
    measure(-0.1);
    EXPECT_STREQ(page->nextText(), "Set");
    page->runStep();
    double flip = 0;
    ASSERT_TRUE(GetZoomOpticsValue(&flip, 3));
    EXPECT_DOUBLE_EQ(flip, 3);
    EXPECT_EQ(page->resultText(), "Set Flip value 5.0000.\n");
}

TEST_F(OffsetZoom, NoContoursNothingToApply)
{
    measure(0, 0);
    EXPECT_FALSE(page->found.load());
    EXPECT_EQ(page->lines.back()->getText(), std::string("System could not find horisontal offset."));
    EXPECT_STREQ(page->nextText(), "Skip");
    page->runStep();
    EXPECT_EQ(page->resultText(), "");
}

}  // namespace
}  // namespace offset_zoom_page_test
