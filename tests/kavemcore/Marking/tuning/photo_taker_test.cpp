// The tuning tasks' photo taker on the simulated station: a photo with
// the motor turned from its place at creation, the photo of a position
// asked again, a failed photo; the marking contours without a panel.

#include "../../ui/station/TuneTaskSupport.h"

#include "document/Contour.h"
#include "mainlib/Object.h"
#include "ui/contours/ContourList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tune_task_test {
namespace {

class PhotoTaker : public TuneTaskTest {
protected:
    // Asks and waits for the status; -1 when the ask was refused, pending
    // when the answer never came.
    int take(TUNE_PHOTO_TAKER* taker, double angle)
    {
        if (!taker->take(angle))
            return -1;
        pumpUntil([taker] { return taker->status() != TUNE_PHOTO_PENDING; });
        return taker->status();
    }
};

TEST_F(PhotoTaker, TurnsItsMotorFromWhereItStoodAndAnswersAnAskedPositionWithItsPhoto)
{
    load(TuneMotors(), "Pyramid= 8 6\nZoom= 16");
    const ENGINE_ITEM start{1, 10};
    ASSERT_TRUE(EngineMove(&start, 1, true, nullptr, nullptr, nullptr));
    TUNE_PHOTO_TAKER* taker = MakePhotoTaker(0, 1);
    ASSERT_NE(taker, nullptr);
    EXPECT_EQ(take(taker, M_PI / 2), TUNE_PHOTO_TAKEN);
    CONTOUR* first = taker->photo();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->getName(), "Contour.000");
    EXPECT_NEAR(at(1), 100, 1e-6);
    EXPECT_FALSE(first->points.empty());
    EXPECT_NE(FindLinkTo(&ContourList, first), nullptr);

    EXPECT_EQ(take(taker, M_PI / 2), TUNE_PHOTO_EXISTS);
    EXPECT_EQ(taker->photo(), first);

    EXPECT_EQ(take(taker, 0), TUNE_PHOTO_TAKEN);
    CONTOUR* second = taker->photo();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_STREQ(second->getName(), "Contour.001");
    EXPECT_NEAR(at(1), 10, 1e-6);
    taker->release();
    delete first;
    delete second;
}

TEST_F(PhotoTaker, WithoutACameraThePhotoFails)
{
    load(TuneMotors());
    TUNE_PHOTO_TAKER* taker = MakePhotoTaker(0, 2);
    ASSERT_NE(taker, nullptr);
    EXPECT_EQ(take(taker, 0.1), TUNE_PHOTO_FAILED);
    EXPECT_EQ(taker->photo(), nullptr);
    taker->release();
}

TEST_F(PhotoTaker, WithoutTheHooksThereIsNoTakerAndNoContour)
{
    SetTuneMarkingHooks(TUNE_MARKING_HOOKS());
    EXPECT_EQ(MakePhotoTaker(0, 1), nullptr);
    std::vector<OBJECT*> contours;
    CollectMarkingContours(contours);
    EXPECT_TRUE(contours.empty());
    InstallTunePhotoHooks();
    // No marking panel open: nothing collected.
    CollectMarkingContours(contours);
    EXPECT_TRUE(contours.empty());
}

}  // namespace
}  // namespace tune_task_test
