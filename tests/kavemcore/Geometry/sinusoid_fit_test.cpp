#include "Geometry/numeric/fits/Sinusoid.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(FitSinusoid, RecoversAnExactSample)
{
    const double X = 2.5, Y = -1.25;
    double values[7], angles[7];
    for (int i = 0; i < 7; ++i) {
        angles[i] = 0.3 + 0.9 * i;
        values[i] = X * std::cos(angles[i]) + Y * std::sin(angles[i]);
    }
    double x = 0, y = 0;
    ASSERT_TRUE(FitSinusoid(7, values, angles, x, y));
    EXPECT_NEAR(x, X, 1e-12);
    EXPECT_NEAR(y, Y, 1e-12);

    // Angles near a quarter turn: the second equation is the pivot.
    const double a2[2] = {1.2, 1.4};
    const double v2[2] = {3.0 * std::cos(1.2) + 4.0 * std::sin(1.2), 3.0 * std::cos(1.4) + 4.0 * std::sin(1.4)};
    ASSERT_TRUE(FitSinusoid(2, v2, a2, x, y));
    EXPECT_NEAR(x, 3.0, 1e-12);
    EXPECT_NEAR(y, 4.0, 1e-12);
}

TEST(FitSinusoid, LeastSquaresOfNoisySamples)
{
    // Symmetric noise around an exact curve cancels in the sums.
    double values[8], angles[8];
    for (int i = 0; i < 8; ++i) {
        angles[i] = i * M_PI / 4;
        values[i] = 1.5 * std::cos(angles[i]) + 0.5 * std::sin(angles[i]) + (i % 2 ? 0.1 : -0.1);
    }
    double x = 0, y = 0;
    ASSERT_TRUE(FitSinusoid(8, values, angles, x, y));
    EXPECT_NEAR(x, 1.5, 1e-12);
    EXPECT_NEAR(y, 0.5, 1e-12);
}

TEST(FitSinusoid, SingularSystemsLeaveTheOutputs)
{
    double x = 7, y = 8;
    EXPECT_FALSE(FitSinusoid(0, nullptr, nullptr, x, y));
    const double zero[1] = {0.0};
    const double value[1] = {2.0};
    EXPECT_FALSE(FitSinusoid(1, value, zero, x, y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

