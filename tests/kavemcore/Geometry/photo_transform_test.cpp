// Photo points corrected through the camera's distortion map.
#include "scan/PhotoTransformRef.h"

#include <gtest/gtest.h>

namespace photo_transform_test {

// x doubled, y shifted by 3.
class STRETCH final : public DISTORTION_MAP {
public:
    // The stubs do nothing, so a correction routed through them would leave the point unmoved and
    // miss the expected values.
    void mapPoints(int, DEVORU2*) override {}
    void mapPixels(int, int32_t*) override {}
    void map(double x, double y, double* outX, double* outY) override
    {
        *outX = 2 * x;
        *outY = y + 3;
    }
    void unmap(double x, double y, double* outX, double* outY) override
    {
        *outX = x / 2;
        *outY = y - 3;
    }
    void getParameters(double*) override {}
    bool setParameters(const double*) override { return false; }
    int parameterSize() override { return 0; }
};

TEST(PhotoTransformRef, CorrectsThroughTheMapOrLeavesThePoint)
{
    double x = 1.5, y = -2;
    // Built without a map, the transform leaves both coordinates exactly as they are.
    PhotoTransformRef().transformPoint(x, y);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, -2);
    // The forward map takes (1.5, -2) to (3, 1); unmap would give (0.75, -5), so the direction is
    // checked too.
    STRETCH stretch;
    PhotoTransformRef(&stretch).transformPoint(x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 1);
}

}  // namespace photo_transform_test
