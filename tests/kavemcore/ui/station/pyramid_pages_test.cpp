// The pyramid angles step in the wizard frame (page origin (4, 24)): its
// edits' places, the nominal and the stored angles, what leaving stores and
// where Next goes.

#include "TuneStepSupport.h"

#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "ui/station/PyramidPages.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TextLabel.h"

#include <string>

namespace pyramid_pages_test {
namespace {

using tune_test::TuneStepTest;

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
    void show(WIZARD_STEP* step)
    {
        frame->selectPage(frame->findPage(step));
        RunUntilIdle();
    }
    static double zoomD(int id)
    {
        double v = -1;
        EXPECT_EQ(GetZoomSystem()->getValue(id, PROPERTY_DOUBLE, &v), 0) << id;
        return v;
    }
    WIZARD_FRAME* frame = nullptr;
};

TEST_F(PyramidAngles, NominalAnglesUntilConfirmedThenTheStoredOnes)
{
    const int zero = 0;
    ASSERT_EQ(GetZoomSystem()->setValue(PYRAMID_ANGLES_SET, PROPERTY_INT, &zero), 0);
    auto* step = new PYRAMID_ANGLES_STEP("Adjustment of the holder plane slope using pyramid.",
                                         "Check the pyramid angles.");
    auto* other = new TEXT_PAGE("Wizard\\TuneIcon.bmp", nullptr);
    frame->addPage(step);
    frame->addPage(other);
    show(step);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(step->edits[k]->textBox->box.left, 316) << k;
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
    EXPECT_EQ(step.runStep(), &next);
    starter.answer = 0;
    EXPECT_EQ(step.runStep(), &step);
    EXPECT_EQ(starter.runs, 2);
    PYRAMID_ANGLES_STEP alone("Title", nullptr);
    EXPECT_EQ(alone.runStep(), &alone);
}

}  // namespace
}  // namespace pyramid_pages_test
