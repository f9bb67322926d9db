/*
 * Checks the colour code numerically: small matrix helpers and constants first, then the
 * transforms that take XYZ to display RGB, then the CIECAM97s appearance model. Results are
 * compared with hand-worked numbers, with properties such as unchanged luminance, or with a second
 * object that must agree. A transform first applies its linear part, which may give negative
 * components, and MapToGamut then removes them; the tests run both steps together and apart. The
 * model tests call setters and read the public fields straight afterwards, so each setter has to
 * leave the derived values up to date.
 */
#include "gemrender/colour/Ciecam97s.h"
#include "gemrender/colour/Colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace gemrender;

namespace {

void expectNear3(const double* a, const double* b, double tol)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

}  // namespace

TEST(SafePowTest, GuardsInOrder)
{
    // The exponent is tested before the base: 0^0 gives 1 and (-2)^1 gives -2, although a zero
    // base otherwise gives 0 and a negative base with exponent 0.5 gives 0 instead of NaN.
    // Swapping the guards would break the first two cases.
    struct Case {
        double x, y, expected;
    } cases[] = {{0, 0, 1}, {-2, 1, -2}, {1e-200, 2, 0}, {4, 0.5, 2}, {-3, 0.5, 0}, {0, 2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SafePow(c.x, c.y), c.expected) << c.x << "^" << c.y;
}

TEST(ColourMatrixTest, MultiplyPutsSecondOperandLeftAndMayAlias)
{
    // The two orders give different products, so the operand order is really tested: b * a starts
    // with the row 0, 1, 0, whereas a * b would start with 2, 1, 0.
    const double a[9] = {1, 2, 0, 0, 1, 0, 0, 0, 1};
    double b[9] = {0, 1, 0, 1, 0, 0, 0, 0, 3};
    double expected[9];  // b * a by hand
    const double ba[9] = {0, 1, 0, 1, 2, 0, 0, 0, 3};
    for (int k = 0; k < 9; ++k)
        expected[k] = ba[k];
    // The output is also the second operand, so the product has to be complete, or the input
    // copied, before any element of b is overwritten.
    Matrix3Multiply(a, b, b);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(b[k], expected[k]);
}

TEST(ColourMatrixTest, InverseOfSingularIsIdentity)
{
    // The second row is twice the first, so the determinant is zero. The caller gets the identity
    // back and no error, which means a failed inversion can't be told from a real identity by the
    // result alone.
    const double singular[9] = {1, 2, 3, 2, 4, 6, 0, 0, 1};
    double out[9];
    Matrix3Inverse(singular, out);
    EXPECT_TRUE(MatricesEqual(out, IDENTITY3));
}

TEST(ColourConstantsTest, DerivedInversesAndPrimaries)
{
    const double expectedUcsInv[9] = {1.5, 0, 0, 0, 1, 0, 1.5, -3, 2};
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(XYZ_FROM_UCS()[k], expectedUcsInv[k], 1e-15);

    double S[3];
    PrimaryWhiteScales(1, S);
    // The three scales add up to 1 (0.3109 + 0.5839 + 0.1051), the luminance of the equal-energy
    // white that they split among the primaries.
    EXPECT_NEAR(S[0], 0.31093725927036064, 1e-15);
    EXPECT_NEAR(S[1], 0.5839258364171627, 1e-15);
    EXPECT_NEAR(S[2], 0.10513690431247677, 1e-15);

    // Every set maps the equal-energy white (1, 1, 1) to RGB (1, 1, 1).
    for (int k = 1; k < kDisplayPrimarySets; ++k) {
        const double white[3] = {1, 1, 1};
        double rgb[3];
        Matrix3Apply(rgb, DISPLAY_PRIMARIES(k), white);
        expectNear3(rgb, white, 1e-12);
    }
    // Set 0 is left out of the white test above and only has its first element compared. Index 8
    // yields a null pointer, so a caller with an unchecked index must test the result before using
    // it.
    EXPECT_EQ(DISPLAY_PRIMARIES(0)[0], 1.76469);
    EXPECT_EQ(DISPLAY_PRIMARIES(8), nullptr);
}

class TransformsTest : public ::testing::Test {
protected:
    // Takes XYZ to RGB; tests that need to get back to XYZ invert it themselves. GoogleTest builds
    // a new fixture for each test, so nothing carries over between them.
    const double* M = DISPLAY_PRIMARIES(1);
    const double equalWhite[3] = {100, 100, 100};
};

TEST_F(TransformsTest, InGamutColourComesBackBitIdentical)
{
    const double warm[3] = {90, 100, 80};
    std::unique_ptr<NonLinTrans3d> transforms[] = {
        std::make_unique<NLT_xx_xx_xx>(M), std::make_unique<NLT_14_02_02>(M), std::make_unique<NLT_15_02_02>(M),
        std::make_unique<NLT_CAT97>(warm, equalWhite, 0.95, M)};
    // Only negative components count as outside. Zero, the tiny 1e-300 and the value 3, well above
    // 1, must pass unchanged, and exact comparison rules out a detour through XYZ and back, which
    // would round.
    const double inside[][3] = {{0, 0, 0}, {0.25, 0.5, 0.75}, {3, 0, 1e-300}};
    for (const auto& t : transforms)
        for (const auto& rgb : inside) {
            double out[3];
            t->MapToGamut(out, rgb);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(out[i], rgb[i]);
        }
}

TEST_F(TransformsTest, GreyFillKeepsGreen)
{
    NLT_xx_xx_xx t(M);
    // Adding grey until the lowest component is zero gives (0, 0.7, 0.5). Scaling by 0.5 / 0.7
    // then restores green to 0.5 and brings blue to 0.357142857.
    const double rgb[3] = {-0.2, 0.5, 0.3};
    double out[3];
    t.MapToGamut(out, rgb);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0.5);
    EXPECT_NEAR(out[2], 0.357142857142857, 1e-15);

    // With green lowest, the grey fill leaves it at 0, and no scale can bring it back to its old
    // value, so the result is black.
    const double greenLowest[3] = {0.2, -0.5, 0.3};
    t.MapToGamut(out, greenLowest);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
}

TEST_F(TransformsTest, LuminanceKeepingMapLandsOnGamutWithSameY)
{
    NLT_15_02_02 t(M);
    double Mi[9];
    Matrix3Inverse(M, Mi);
    // Each colour has a different negative component, so each of the three gamut edges gets its
    // turn. Luminance is the second XYZ component, hence the comparison of index 1 below.
    const double outside[][3] = {{-0.3, 0.6, 0.2}, {0.8, -0.1, 0.4}, {0.5, 0.7, -0.2}};
    for (const auto& rgb : outside) {
        double out[3], xyzIn[3], xyzOut[3];
        t.MapToGamut(out, rgb);
        Matrix3Apply(xyzIn, Mi, rgb);
        Matrix3Apply(xyzOut, Mi, out);
        EXPECT_NEAR(xyzOut[1], xyzIn[1], 1e-12);
        for (int i = 0; i < 3; ++i)
            EXPECT_GE(out[i], -1e-12);
        // One component sits on the gamut boundary.
        EXPECT_NEAR(std::fmin(out[0], std::fmin(out[1], out[2])), 0, 1e-12);
    }
    // No colour inside the gamut has negative luminance, so there is nothing to keep and the map
    // returns black. The ASSERT confirms that the chosen input really has this property under the
    // current matrix.
    const double noLight[3] = {-1, 0, 0};  // Y of M^-1 rgb is negative
    double out[3];
    double xyz[3];
    Matrix3Apply(xyz, Mi, noLight);
    ASSERT_LE(xyz[1], 0);
    t.MapToGamut(out, noLight);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
}

TEST_F(TransformsTest, ChromaticityBeyondEdgeLandsOnPrimary)
{
    // Far outside past a corner: the edge parameter is clamped and the
    // result is a pure primary, two components zero.
    NLT_15_02_02 t(M);
    const double corners[][3] = {{-1, 0.001, 10}, {-10, 10, -9}, {10, -1, 0.001}};
    for (const auto& rgb : corners) {
        double out[3];
        t.MapToGamut(out, rgb);
        int zeros = 0;
        // A component counts as zero relative to the sum of the magnitudes. The comparison is
        // strict, so an all-black result counts no zeros at all and fails instead of passing as a
        // primary.
        for (double v : out)
            zeros += std::fabs(v) < 1e-9 * (std::fabs(out[0]) + std::fabs(out[1]) + std::fabs(out[2]));
        EXPECT_EQ(zeros, 2) << out[0] << " " << out[1] << " " << out[2];
    }
}

TEST_F(TransformsTest, OrthogonalProjectionStaysInGamut)
{
    NLT_14_02_02 t(M);
    // Same colours as in the luminance test, but only the signs are checked here, and with a
    // looser tolerance. This transform isn't held to keeping the luminance.
    const double outside[][3] = {{-0.3, 0.6, 0.2}, {0.8, -0.1, 0.4}, {0.5, 0.7, -0.2}};
    for (const auto& rgb : outside) {
        double out[3];
        t.MapToGamut(out, rgb);
        for (int i = 0; i < 3; ++i)
            EXPECT_GE(out[i], -1e-9);
    }
}

TEST_F(TransformsTest, AdaptationWithEqualWhitesIsTheLuminanceRule)
{
    // A degree of 1.0 is requested, yet equal whites leave nothing to adapt and Degree() reports
    // 0. From then on the object has to behave like the plain luminance rule.
    NLT_CAT97 cat(equalWhite, equalWhite, 1.0, M);
    NLT_15_02_02 plain(M);
    EXPECT_EQ(cat.Degree(), 0);
    const double colours[][3] = {{30, 20, 80}, {60, 20, 1}, {5, 40, 2}, {50, 50, 50}};
    for (const auto& xyz : colours) {
        double a[3], b[3];
        cat.Transform(a, xyz);
        plain.Transform(b, xyz);
        expectNear3(a, b, 1e-9);
        double rgb[3];
        // Repeats the comparison with the linear step and the gamut step called apart. Both maps
        // get the same linear RGB, so a difference here would come from MapToGamut alone.
        cat.TransformLinear(rgb, xyz);
        cat.MapToGamut(a, rgb);
        plain.MapToGamut(b, rgb);
        expectNear3(a, b, 1e-9);
    }
}

TEST_F(TransformsTest, AdaptationRoundTripsAndMapsSourceWhiteToReference)
{
    const double warm[3] = {110, 100, 60};
    NLT_CAT97 cat(warm, equalWhite, 1.0, M);
    const double xyz[3] = {40, 30, 20};
    double fwd[3], back[3];
    cat.AdaptForward(fwd, xyz);
    cat.AdaptInverse(back, fwd);
    expectNear3(back, xyz, 1e-4);  // the model's inverse is approximate in blue
    cat.AdaptForward(fwd, warm);
    expectNear3(fwd, equalWhite, 1e-6);

    // Whites without luminance switch adaptation off instead of dividing.
    const double dark[3] = {0, 0, 0};
    NLT_CAT97 off(dark, equalWhite, 1.0, M);
    EXPECT_EQ(off.Degree(), 0);
    double out[3];
    off.Transform(out, xyz);
    for (double v : out)
        EXPECT_TRUE(std::isfinite(v));
}

TEST_F(TransformsTest, SetDisplayMatrixKeepsAdaptation)
{
    const double warm[3] = {110, 100, 60};
    NLT_CAT97 a(warm, equalWhite, 0.8, M);
    // The object is built with one matrix and then switched to another, while b gets the second
    // matrix from the start. Exact equality demands that everything derived from the display
    // matrix is rebuilt and that whites and degree stay as given.
    a.SetDisplayMatrix(DISPLAY_PRIMARIES(3));
    NLT_CAT97 b(warm, equalWhite, 0.8, DISPLAY_PRIMARIES(3));
    const double xyz[3] = {-5, 30, 80};
    double ra[3], rb[3];
    a.Transform(ra, xyz);
    b.Transform(rb, xyz);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ra[i], rb[i]);
}

TEST(AppearanceModelTest, EqualWhitesFullAdaptationGiveSampleBack)
{
    CIECAM97s m;
    m.Set(95, 100, 108, 95, 100, 108, 1.0, 30, 20, 10, 20, 20, 20, 7);
    EXPECT_NEAR(m.gR, 1, 1e-15);
    EXPECT_NEAR(m.gG, 1, 1e-15);
    EXPECT_NEAR(m.gB, 1, 1e-15);
    const auto c = m.GetCorrespondingColour();
    EXPECT_NEAR(c[0], 30, 1e-12);
    EXPECT_NEAR(c[1], 20, 1e-12);
    EXPECT_NEAR(c[2], 10, 1e-12);
    // Ties J to the model's own A, Aw, c and z, not to a fixed number, so the check holds the
    // relation between the fields and not their values.
    EXPECT_NEAR(m.J, 100 * SafePow(m.A / m.Aw, m.c * m.z), 1e-12);
}

TEST(AppearanceModelTest, BackgroundWithoutLuminanceUsesTenthOfWhite)
{
    CIECAM97s m;
    m.SetBackground(0, 0, 0);
    // A background of zero luminance is replaced by 0.1 before the division. With a white of
    // luminance 100, n would be 0.001 instead of 0.
    EXPECT_NEAR(m.n, 0.1 / m.adaptedWhiteXYZ[1], 1e-15);
    EXPECT_TRUE(std::isfinite(m.J));
    EXPECT_TRUE(std::isfinite(m.C));

    m.SetWhites(0, 0, 0, 100, 100, 100, 1.0);  // zero white: defined, not NaN
    for (double v : {m.n, m.J, m.Q, m.s, m.C, m.M, m.H})
        EXPECT_TRUE(std::isfinite(v));
}

TEST(AppearanceModelTest, NegativeBlueKeepsItsSignThroughAdaptation)
{
    CIECAM97s m;
    m.SetWhites(110, 100, 60, 100, 100, 100, 1.0);
    m.SetSample(-20, 10, 80);  // far blue-violet: Bradford blue stays positive, red negative
    // Replaces the sample set just before, so the checks below see only this one. Its negative Z
    // drives the blue response below zero, where SafePow with a fractional exponent would return
    // 0; the sign therefore has to be handled apart from the power.
    m.SetSample(60, 10, -30);
    ASSERT_LT(m.sampleRGB[2], 0);
    EXPECT_LT(m.adaptedSampleRGB[2], 0);
}

TEST(AppearanceModelTest, HueQuadrants)
{
    // An H of -1 marks a case where only the range 300 to 400 is checked. Hues 10 and 359 both
    // fall in quadrant 3, which wraps through 0 degrees up to 20.14; a boundary hue belongs to the
    // quadrant it starts.
    struct Case {
        double h;
        int quadrant;
        double H;
    } cases[] = {{20.14, 0, 0}, {10, 3, -1}, {90, 1, 100}, {237.53, 3, 300}, {359, 3, -1}};
    for (const auto& c : cases) {
        int32_t q;
        double e, H;
        CIECAM97s::HueQuadrature(c.h, q, e, H);
        EXPECT_EQ(q, c.quadrant) << c.h;
        if (c.H >= 0)
            EXPECT_NEAR(H, c.H, 1e-12) << c.h;
        else
            EXPECT_TRUE(H > 300 && H < 400) << c.h;
    }
}

TEST(AppearanceModelTest, HueTextFormats)
{
    CIECAM97s m;
    std::string text;
    // The fields are set by hand, so HueText works from quadrant and H alone. H minus 100 times
    // the quadrant is the share of the next hue, printed first: 250 in quadrant 2 gives 50 Blue,
    // and the remaining 50 is Green.
    m.quadrant = 0;
    m.H = 30;
    m.HueText(text);
    EXPECT_EQ(text, "30.0 Yellow : 70.0 Red");
    m.quadrant = 2;
    m.H = 250;
    m.HueText(text);
    EXPECT_EQ(text, "50.0 Blue : 50.0 Green");
    text = "kept";
    // Quadrants run from 0 to 3; any text the caller already had must survive an index outside
    // them.
    m.quadrant = 4;
    m.HueText(text);
    EXPECT_EQ(text, "kept");
}
