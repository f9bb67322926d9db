// The four-model holder plane page in a wizard frame, on figures of the
// octagonal calibration pyramid scanned at the four holder turns about a
// tilted axis; and the zoom caliber page's Next.

#include "TuneStepSupport.h"
#include "scan/CalibrationBodies.h"

#include "document/Figures.h"
#include "ui/station/FourModelsPage.h"
#include "ui/station/WizardTexts.h"
#include "ui/station/ZoomCaliberPage.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ObjectCombo.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace four_models_page_test {
namespace {

using tune_test::Starter;
using tune_test::TuneStepTest;

// 2 degrees off z, towards azimuth 20 degrees (the body's corner bevels
// keep their normals inside the fit's band of bottom facets).
const double kTilt = 2 * std::numbers::pi / 180, kAzimuth = 20 * std::numbers::pi / 180;
const DEVORU kAxis(std::sin(kTilt) * std::cos(kAzimuth), std::sin(kTilt) * std::sin(kAzimuth), std::cos(kTilt));
const DEVORU kShift(0.3, -0.2, 5);

class Filler : public HEADER_PAGE {
public:
    Filler() : HEADER_PAGE(nullptr) {}
};

class FourModels : public TuneStepTest {
protected:
    void SetUp() override
    {
        TuneStepTest::SetUp();
        frame = Frame(CreateWizardFrame("Tune"));
        for (int k = 0; k < 4; ++k) {
            auto* figure = new POLYHEDRON_ENTRY(calibration_bodies::CalibrationBody(true).release());
            figure->placed->placement = BASIS(SPIN(kAxis, k * std::numbers::pi / 2), kShift, 1, 3);
            figures.emplace_back(figure);
        }
        record.setPlane(kStart, 9);
        page = new FOUR_MODELS_PAGE(&record);
        after = new Filler;
        page->nextPage = after;
        frame->addPage(page);
        frame->addPage(after);
        frame->selectPage(frame->findPage(page));
    }
    void TearDown() override
    {
        figures.clear();
        TuneStepTest::TearDown();
    }
    OBJECT_COMBO* field(int k) { return static_cast<OBJECT_COMBO*>(page->items[k]->second); }
    CHECK_BOX* box(int i) { return static_cast<CHECK_BOX*>(page->items[4 + i]->first); }
    // The boxes and the first n figures chosen as the user does.
    void choose(bool slope, bool distance, int n)
    {
        if (box(0)->isChecked() != slope)
            box(0)->click();
        if (box(1)->isChecked() != distance)
            box(1)->click();
        for (int k = 0; k < n; ++k)
            field(k)->selectByUser(figures[k].get(), 0);
    }
    bool nextEnabled() { return frame->nextButton->isEnabled(); }

    const double kStart[3] = {0, 0, 1};
    WIZARD_FRAME* frame = nullptr;
    std::vector<std::unique_ptr<POLYHEDRON_ENTRY>> figures;
    PLANE_RESULT_RECORD record;
    FOUR_MODELS_PAGE* page = nullptr;
    Filler* after = nullptr;
};

TEST_F(FourModels, TheHeaderPictureAndFieldsAreThePagesOwn)
{
    EXPECT_EQ(page->header.picture, "Wizard\\TuneIcon.bmp");
    EXPECT_EQ(page->header.title, "Adjustment of the holder plane.");
    EXPECT_EQ(page->header.subtitle, "Put from 1 to 4 scanned models from Figures panel.");
    EXPECT_EQ(page->picture, "Wizard\\I4Models.bmp");
    ASSERT_EQ(page->items.size(), 6u);
    EXPECT_EQ(page->items[3]->text, "Model at 270:");
    EXPECT_EQ(page->items[5]->text, "Find distanse");
    EXPECT_TRUE(box(0)->isChecked());
    EXPECT_TRUE(box(1)->isChecked());
    // The model fields take figures only.
    OBJECT plain;
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(field(k)->accepts(&plain)) << k;
        EXPECT_TRUE(field(k)->accepts(figures[0].get())) << k;
    }
}

TEST_F(FourModels, NextFollowsTheBoxesAndTheNumberOfFigures)
{
    const struct {
        bool slope, distance;
        int figures;
        bool next;
    } cases[] = {
        {true, false, 1, false}, {true, false, 2, true}, {true, true, 1, false}, {true, true, 0, false},
        {false, true, 1, true},  {false, true, 0, false}, {false, false, 0, true},
    };
    for (const auto& c : cases) {
        for (int k = 0; k < 4; ++k)
            field(k)->selectByUser(nullptr, 0);
        choose(c.slope, c.distance, c.figures);
        EXPECT_EQ(nextEnabled(), c.next) << c.slope << c.distance << c.figures;
    }
}

TEST_F(FourModels, BothBoxesClearedMoveOnWithNothingFound)
{
    record.update(3, 0);
    choose(false, false, 2);
    EXPECT_EQ(page->runStep(), after);
    EXPECT_EQ(record.getFlags(), 0);
    EXPECT_EQ(record.distance, 9);
}

TEST_F(FourModels, TheDistanceAloneComesFromOneFigureAtAnyTurn)
{
    const double axis[3] = {kAxis.x, kAxis.y, kAxis.z};
    record.setNormal(axis);
    choose(false, true, 0);
    field(2)->selectByUser(figures[2].get(), 0);
    EXPECT_TRUE(nextEnabled());
    EXPECT_EQ(page->runStep(), after);
    EXPECT_EQ(record.getFlags(), PLANE_DISTANCE_SET);
    EXPECT_NEAR(record.distance, -(kAxis | kShift), 1e-9);
}

TEST_F(FourModels, FourTurnedPyramidsGiveTheTurningAxisAndTheDistance)
{
    choose(true, true, 4);
    ASSERT_TRUE(nextEnabled());
    frame->advance();
    EXPECT_EQ(frame->currentPage(), after);
    EXPECT_EQ(record.getFlags(), PLANE_NORMAL_SET | PLANE_DISTANCE_SET);
    const DEVORU n(record.normal[0], record.normal[1], record.normal[2]);
    const double sign = (n | kAxis) < 0 ? -1 : 1;
    EXPECT_NEAR(abs(sign * n - kAxis), 0, 1e-6);
    EXPECT_NEAR(std::fabs(record.distance), std::fabs(kAxis | kShift), 1e-6);
}

TEST_F(FourModels, TheSlopeAloneKeepsTheDistanceAndAFailedFitLeavesTheMarksCleared)
{
    choose(true, false, 3);
    EXPECT_EQ(page->runStep(), after);
    EXPECT_EQ(record.getFlags(), PLANE_NORMAL_SET);
    EXPECT_EQ(record.distance, 9);
    EXPECT_NEAR(std::fabs(record.normal[0] * kAxis.x + record.normal[1] * kAxis.y + record.normal[2] * kAxis.z), 1,
                1e-9);
    // A figure that is gone leaves one model: nothing is found.
    figures[1].reset();
    figures[2].reset();
    EXPECT_EQ(page->runStep(), after);
    EXPECT_EQ(record.getFlags(), 0);
}

TEST_F(FourModels, TheCaliberPageJumpsOnItsFlagElseTheValidatorDecides)
{
    INT_HOLDER use(1), flag(0);
    DOUBLE_HOLDER diameter(2.5);
    Filler next, jump;
    ZOOM_CALIBER_PAGE caliber("Zoom", "2nd", &use, &diameter);
    EXPECT_EQ(caliber.header.subtitle, "Insert 2nd caliber into scanner.");
    EXPECT_EQ(caliber.picture, "Wizard\\ZoomCaliberImage.bmp");
    ASSERT_EQ(caliber.items.size(), 1u);
    EXPECT_EQ(caliber.items[0]->text, "Use 2nd diameter:");
    EXPECT_EQ(caliber.items[0]->kind, FORM_OPTIONAL_NUMBER);
    caliber.nextPage = &next;
    caliber.jumpPage = &jump;
    Starter validator;
    caliber.starter = &validator;
    EXPECT_EQ(caliber.runStep(), &next);  // no flag
    caliber.flag = &flag;
    validator.answer = 0;
    EXPECT_EQ(caliber.runStep(), &caliber);
    flag.set(1);
    EXPECT_EQ(caliber.runStep(), &jump);
    EXPECT_EQ(validator.calls, 2);
}

}  // namespace
}  // namespace four_models_page_test
