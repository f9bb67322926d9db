// The camera rotation from opposite photos' edges: a turned image gives
// its angle; rows without samples stay out of the fit; the camera rotation
// value in radians over the engine's degrees.
#include "Device/EngineDevice.h"
#include "Device/RecordingEngine.h"
#include "Device/StationBases.h"
#include "Device/StationState.h"
#include "ui/station/CameraRotationPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace camera_rotation_test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// n photos of a caliber of half width 40 whose centre swings by 30 pixels
// round an axis leaning by angle degrees through (256, 256).
struct Series {
    Series(int n, double angle, const double* rows)
            : left(n * ROTATION_ROWS), right(n * ROTATION_ROWS), valid(n * ROTATION_ROWS, 3)
    {
        for (int c = 0; c < n; ++c)
            for (int j = 0; j < ROTATION_ROWS; ++j) {
                const double axis = 256 + std::tan(angle * kPi / 180) * (rows[j] - 256);
                const double centre = axis + 30 * std::sin(2 * kPi * c / n);
                left[c * ROTATION_ROWS + j] = centre - 40;
                right[c * ROTATION_ROWS + j] = centre + 40;
            }
    }
    std::vector<double> left, right;
    std::vector<int> valid;
};

const double kRows[ROTATION_ROWS] = {150, 250, 350};

TEST(CameraRotation, ATurnedImageGivesItsAngle)
{
    for (double angle : {0.7, -0.4, 0.0}) {
        Series s(20, angle, kRows);
        CAMERA_ROTATION_FIT fit;
        ASSERT_TRUE(CameraRotationFromEdges(20, s.left.data(), s.right.data(), s.valid.data(), kRows, fit));
        EXPECT_NEAR(fit.angle, angle, 0.02) << angle;
        for (int j = 0; j < ROTATION_ROWS; ++j)
            EXPECT_TRUE(fit.rowFound[j]);
    }
}

TEST(CameraRotation, RowsWithoutSamplesStayOutOfTheFit)
{
    Series s(20, 0.7, kRows);
    // Row 1 has no valid edge on any photo: the two others still give the angle.
    for (int c = 0; c < 20; ++c)
        s.valid[c * ROTATION_ROWS + 1] = 0;
    CAMERA_ROTATION_FIT fit;
    ASSERT_TRUE(CameraRotationFromEdges(20, s.left.data(), s.right.data(), s.valid.data(), kRows, fit));
    EXPECT_FALSE(fit.rowFound[1]);
    EXPECT_EQ(fit.columns[1], 0);
    EXPECT_NEAR(fit.angle, 0.7, 0.02);
    // One row left: no angle.
    for (int c = 0; c < 20; ++c)
        s.valid[c * ROTATION_ROWS + 2] = ROTATION_LEFT_VALID;  // never paired with a right edge
    for (int c = 0; c < 20; c += 2)
        s.valid[c * ROTATION_ROWS + 2] = 0;
    EXPECT_FALSE(CameraRotationFromEdges(20, s.left.data(), s.right.data(), s.valid.data(), kRows, fit));
    // An odd count or no photos: nothing.
    EXPECT_FALSE(CameraRotationFromEdges(0, s.left.data(), s.right.data(), s.valid.data(), kRows, fit));
    EXPECT_FALSE(CameraRotationFromEdges(3, s.left.data(), s.right.data(), s.valid.data(), kRows, fit));
}

// An engine that keeps value 16 as a whole number only.
class WholeNumberEngine : public vt_test::RecordingEngine {
public:
    int getValue(int id, int* value) override
    {
        if (id != ENGINE_VALUE_CAMERA_ROTATION)
            return 1;
        *value = rotation;
        return 0;
    }
    int setValue(int id, int value) override
    {
        if (id != ENGINE_VALUE_CAMERA_ROTATION)
            return 1;
        rotation = value;
        return 0;
    }
    int rotation = 0;
};

TEST(CameraRotationValue, RadiansOverTheEnginesDegreesAndNoneRoundedAway)
{
    SetEngineSystem(nullptr);
    EXPECT_EQ(GetCameraRotation(), 0);
    EXPECT_FALSE(SetCameraRotation(0.01));
    WholeNumberEngine engine;
    SetEngineSystem(&engine);
    engine.rotation = 3;
    EXPECT_NEAR(GetCameraRotation(), 3 * kPi / 180, 1e-12);
    // Whole degrees are taken; 0.7 degrees would be rounded, so refused.
    EXPECT_TRUE(SetCameraRotation(-2 * kPi / 180));
    EXPECT_EQ(engine.rotation, -2);
    EXPECT_FALSE(SetCameraRotation(0.7 * kPi / 180));
    EXPECT_EQ(engine.rotation, -2);
    EXPECT_FALSE(SetCameraRotation(std::nan("")));
    EXPECT_DOUBLE_EQ(GetStationBasisAngle(0), -2);
    SetEngineSystem(nullptr);
}

}  // namespace
}  // namespace camera_rotation_test
