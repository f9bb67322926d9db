/*
 * Samples curves with known coefficients, fits them again and compares the result, first for X cos
 * + Y sin and then for a sine with amplitude, phase and offset. Exact samples must give the
 * coefficients back almost to rounding. The singular cases load the outputs with marker values
 * first, since a refused fit must leave them as they were.
 */
#include "Geometry/numeric/fits/Sinusoid.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(FitCosSin, RecoversAnExactSample)
{
    const double X = 2.5, Y = -1.25;
    double values[7], angles[7];
    for (int i = 0; i < 7; ++i) {
        angles[i] = 0.3 + 0.9 * i;
        values[i] = X * std::cos(angles[i]) + Y * std::sin(angles[i]);
    }
    double x = 0, y = 0;
    ASSERT_TRUE(FitCosSin(7, values, angles, x, y));
    EXPECT_NEAR(x, X, 1e-12);
    EXPECT_NEAR(y, Y, 1e-12);

    // Angles near a quarter turn: the second equation is the pivot.
    const double a2[2] = {1.2, 1.4};
    const double v2[2] = {3.0 * std::cos(1.2) + 4.0 * std::sin(1.2), 3.0 * std::cos(1.4) + 4.0 * std::sin(1.4)};
    ASSERT_TRUE(FitCosSin(2, v2, a2, x, y));
    EXPECT_NEAR(x, 3.0, 1e-12);
    EXPECT_NEAR(y, 4.0, 1e-12);
}

TEST(FitCosSin, LeastSquaresOfNoisySamples)
{
    // Symmetric noise around an exact curve cancels in the sums.
    double values[8], angles[8];
    for (int i = 0; i < 8; ++i) {
        angles[i] = i * M_PI / 4;
        // The alternating error is orthogonal to both cosine and sine only because the eight
        // angles are evenly spaced over a full turn.
        values[i] = 1.5 * std::cos(angles[i]) + 0.5 * std::sin(angles[i]) + (i % 2 ? 0.1 : -0.1);
    }
    double x = 0, y = 0;
    ASSERT_TRUE(FitCosSin(8, values, angles, x, y));
    EXPECT_NEAR(x, 1.5, 1e-12);
    EXPECT_NEAR(y, 0.5, 1e-12);
}

TEST(FitCosSin, SingularSystemsLeaveTheOutputs)
{
    double x = 7, y = 8;
    EXPECT_FALSE(FitCosSin(0, nullptr, nullptr, x, y));
    const double zero[1] = {0.0};
    const double value[1] = {2.0};
    // At angle 0 the sine is 0, so y has no influence on the single equation and cannot be found.
    EXPECT_FALSE(FitCosSin(1, value, zero, x, y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}


TEST(FitSinusoid, RecoversAmplitudePhaseAndOffset)
{
    struct Case {
        double a, p, c;
    };
    // The phase is compared without wrapping, so the fit must return a positive amplitude and a
    // phase between -pi and pi. A negative amplitude with the phase half a turn away would
    // describe the same curve but fail here.
    for (const Case k : {Case{1.5, 0.3, 2.0}, Case{0.02, -2.5, -7.0}, Case{3.0, 3.0, 0.0}}) {
        double x[9], y[9];
        for (int i = 0; i < 9; ++i) {
            x[i] = i * 0.7;
            y[i] = k.a * std::sin(k.p + x[i]) + k.c;
        }
        double a = 0, p = 0, c = 0;
        ASSERT_TRUE(FitSinusoid(a, p, c, x, y, 9));
        EXPECT_NEAR(k.a, a, 1e-9);
        EXPECT_NEAR(k.p, p, 1e-9);
        EXPECT_NEAR(k.c, c, 1e-9);
    }
}

TEST(FitSinusoid, SingularSystemsLeaveTheOutputs)
{
    double a = 7, p = 7, c = 7;
    EXPECT_FALSE(FitSinusoid(a, p, c, nullptr, nullptr, 0));
    // Equal x values make the sine and cosine columns multiples of the constant one, so three
    // samples count as one equation.
    const double x[3] = {0.5, 0.5, 0.5}, y[3] = {1, 2, 3};
    EXPECT_FALSE(FitSinusoid(a, p, c, x, y, 3));
    EXPECT_EQ(7, a);
    EXPECT_EQ(7, p);
    EXPECT_EQ(7, c);
}
