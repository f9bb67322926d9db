// The photo transformation from a grid photo: its parameter set, its
// printout and what it leaves without a photo or without the marking panel.

#include "Marking/GridPhotoMeasure.h"
#include "PrintCapture.h"

#include "Geometry/DistortionMap.h"
#include "Photo/CurrentPhotoTransform.h"
#include "Photo/PhotoImage.h"
#include "Photo/ScenePanels.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "scan/GridPhotoTransform.h"
#include "ui/ObjectEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace grid_photo_measure_test {

class PhotoScene : public SCENE_PANEL {
public:
    OBJECT* getPicture() override { return picture; }
    OBJECT* picture = nullptr;
};

class GridMeasure : public ::testing::Test {
protected:
    void SetUp() override
    {
        vt_test::CapturedPrint().clear();
        // Saved before the replacement, since TearDown has to restore this one.
        previous_ = GetPrintFunction();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    void TearDown() override
    {
        // The scenes are locals of the test bodies and are gone by now, so none may stay current
        // for the next test.
        SetCurrentObject(nullptr);
        SetPrintFunction(previous_);
    }
    PRINT_FUNCTION previous_ = nullptr;
};

TEST_F(GridMeasure, StepOfTenPixelsPrintsAngleZeroAndMagnifiers)
{
    // The steps (10, 0) and (0, 10) are both 10 long and square to the axes, hence angle 0.
    // Halving the grid width doubles the magnifier: 10, 20, 40.
    PROPERTY_SET set;
    set.addDouble(GRID_FIRST_STEP_X, "Hx Step", 9, 10.0);
    set.addDouble(GRID_FIRST_STEP_X + 1, "Hy Step", 9, 0.0);
    set.addDouble(GRID_SECOND_STEP_X, "Vx Step", 9, 0.0);
    set.addDouble(GRID_SECOND_STEP_X + 1, "Vy Step", 9, 10.0);
    PrintPhotoTransformationResults(set);
    const std::string& out = vt_test::CapturedPrint();
    EXPECT_NE(out.find("Steps (10.000, 10.000). Angle 0.000.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\tMagnifier: 10.000000 (1mm grid) divided on (C.Zoom * Grid.Step). 20.000000 (0.5mm grid) "
                       "40.000000 (0.25mm grid) \n"),
              std::string::npos)
        << out;
}

TEST_F(GridMeasure, ParametersInOrderWithoutMarkingPanel)
{
    PHOTO_IMAGE photo;
    ASSERT_TRUE(photo.resize(64, 48));
    photo.offsetX = 10;
    photo.offsetY = 4;
    PhotoScene scene;
    scene.picture = &photo;
    PROPERTY_SET set;
    FillPhotoTransformationParameters(set, &scene, &photo);
    int ids[64];
    // Goes in as the room in ids and comes back as the number of ids listed.
    int count = 64;
    set.listIds(ids, &count);
    const std::vector<int> order(ids, ids + count);
    // The order is part of the check, and it is not sorted: 29 and 30 stand between 9 and 10.
    EXPECT_EQ(order, (std::vector<int>{1,  2,  3,  4,  5,  6,  7,  8,  9,  29, 30, 10,
                                       11, 12, 24, 25, 26, 27, 28, 15, 16, 17, 18, 31}));
    // Starts as a non-null pointer, so the null found below must have been written by getValue.
    void* level = &photo;
    ASSERT_EQ(set.getValue(GRID_LEVELS, PROPERTY_POINTER, &level), 0);
    EXPECT_EQ(level, nullptr);
    int startX = 0, startY = 0, method = 0;
    set.getValue(GRID_START_X, PROPERTY_INT, &startX);
    set.getValue(GRID_START_Y, PROPERTY_INT, &startY);
    set.getValue(GRID_METHOD, PROPERTY_INT, &method);
    // The start point is the middle of the photo less its offset: 64 / 2 - 10 = 22 and 48 / 2 - 4
    // = 20.
    EXPECT_EQ(startX, 32 - 10);
    EXPECT_EQ(startY, 24 - 4);
    EXPECT_EQ(method, 2);
}

TEST_F(GridMeasure, NoPhotoPrintsNothingAndKeepsTheTransformation)
{
    CreateZoomSystem();
    DISTORTION_MAP* before = GetCurrentPhotoTransform();
    PhotoScene scene;
    SetCurrentObject(&scene);
    // First a scene whose picture is null, then no current object at all; both end before anything
    // is printed.
    EXPECT_EQ(MeasurePhotoTransformation(nullptr), 0);
    SetCurrentObject(nullptr);
    EXPECT_EQ(MeasurePhotoTransformation(nullptr), 0);
    EXPECT_EQ(vt_test::CapturedPrint(), "");
    EXPECT_EQ(GetCurrentPhotoTransform(), before);
    SetZoomSystem(nullptr);
}

TEST_F(GridMeasure, WithoutMarkingPanelTheMeasurementFailsAndPrints)
{
    PHOTO_IMAGE photo;
    ASSERT_TRUE(photo.resize(64, 48));
    photo.clear();
    PhotoScene scene;
    scene.picture = &photo;
    SetCurrentObject(&scene);
    // The result is 0 as without a photo, but here the results are still printed, with an angle of
    // 0.
    EXPECT_EQ(MeasurePhotoTransformation(nullptr), 0);
    const std::string& out = vt_test::CapturedPrint();
    EXPECT_NE(out.find("Transformations results\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Angle 0.000."), std::string::npos) << out;
}

}  // namespace grid_photo_measure_test
