/*
 * Checks the light model from single sources up to a whole scene. The single-source tests fix the
 * lobe, the disc edges and the spectra; the scene tests then combine sources with the flare, the
 * observer disc, occlusion and transforms, and read the result mostly through GetRadiance. Most
 * scene tests start from a fresh TestLight, whose first source shines with radiance 1 along +z, so
 * expected values are often just the cosine of the viewing angle. The last test renders the
 * environment into a float image that accumulates over calls.
 */
#include "gemrender/colour/Colour.h"
#include "gemrender/Lighting.h"
#include "gemrender/LightColours.h"

#include "RenderTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace gemrender;

namespace {

constexpr double kDeg = std::numbers::pi / 180;

// Gives a unit vector in the xz plane at the given angle from +z. Positive angles lean towards +x
// and negative ones towards -x, and anything beyond 90 degrees points below the horizon.
DEVORU towards(double degreesFromZ)
{
    return DEVORU(std::sin(degreesFromZ * kDeg), 0, std::cos(degreesFromZ * kDeg));
}

const DEVORU kOrigin(0, 0, 0);

}  // namespace

TEST(SafePowTest, Cases)
{
    EXPECT_EQ(SafePow(0.3, 1), 0.3);
    // An exponent of 0 gives 1 even for a negative base. With a positive exponent other than 1, a
    // base that is zero or negative gives 0, so (-2)^3 is 0 here and not -8.
    EXPECT_EQ(SafePow(-2, 0), 1.0);
    EXPECT_EQ(SafePow(-2, 3), 0.0);
    EXPECT_EQ(SafePow(0, 2), 0.0);
    // The true value, 1e-400, is below the smallest double, so the result has to be a plain 0.
    EXPECT_EQ(SafePow(1e-200, 2), 0.0);
    EXPECT_NEAR(SafePow(0.5, 3.4), std::pow(0.5, 3.4), 1e-15);
}

TEST(TestLightTest, FreshSceneSeesItsFirstSource)
{
    TestLight scene(8);
    EXPECT_EQ(scene.Kind(), 2);
    EXPECT_EQ(scene.LightCount(), 8);
    EXPECT_NEAR(scene.GetBrightness(), 1.0, 1e-15);
    EXPECT_NEAR(scene.GetRadiance(0, 0, kOrigin, DEVORU(0, 0, 1)), 1.0, 1e-15);
    // The default lobe follows the cosine of the angle, 0.866 at 30 degrees, and the flat default
    // spectrum leaves that unchanged at 560 nm.
    EXPECT_NEAR(scene.GetRadiance(SPECTRAL_5NM, 560, kOrigin, towards(30)), std::cos(30 * kDeg), 1e-12);
    EXPECT_EQ(scene.GetRadiance(0, 0, kOrigin, DEVORU(0, 0, -1)), 0.0);
    // Asking for 3 sources still yields 8.
    EXPECT_EQ(TestLight(3).LightCount(), 8);
    EXPECT_TRUE(scene.IsModified());
    scene.SetModified(false);
    EXPECT_FALSE(scene.IsModified());
    scene.SetLightIntensity(1, 2);
    EXPECT_TRUE(scene.IsModified());
    // Valid indices run from 0 to 7. A setter given an index outside them reports false.
    EXPECT_FALSE(scene.SetLightIntensity(8, 2));
    EXPECT_FALSE(scene.SetLightFlags(-1, 1));
}

TEST(LightTest, LobeAndHemisphere)
{
    Light light;
    light.flags = LIGHT_ON;
    light.intensity = 2;
    light.exponent = 3.4;
    // The lobe is intensity times cosine to the power of the exponent: 2 * 0.5^3.4, about 0.19.
    EXPECT_NEAR(light.GetRadiance(0, 0, kOrigin, towards(60)), 2 * std::pow(0.5, 3.4), 1e-12);
    light.exponent = 0;
    // With exponent 0 the lobe is flat, so 60 degrees gives the full intensity. The cut at the
    // horizon still holds, and 91 degrees gives 0.
    EXPECT_EQ(light.GetRadiance(0, 0, kOrigin, towards(60)), 2.0);
    EXPECT_EQ(light.GetRadiance(0, 0, kOrigin, towards(91)), 0.0);

    light.flags = LIGHT_ON | LIGHT_HEMISPHERE;
    const DEVORU above(0, 0.5, 0.5), below(0.3, 0.2, -0.1);
    // The hemisphere flag replaces the flat lobe: cos 30° to the fourth power is 0.5625, so the
    // result is 1.125 although the exponent is still 0.
    EXPECT_NEAR(light.GetRadiance(0, 0, above, towards(60)), 2 * std::pow(std::cos(30 * kDeg), 4), 1e-12);
    EXPECT_EQ(light.GetRadiance(0, 0, below, towards(60)), 0.0);
    // For a hemisphere the transmission depends on where the point lies and not on the direction:
    // below the ground everything is blocked, above it nothing is.
    for (const DEVORU& d : {towards(0), towards(120), DEVORU(1, 0, 0)}) {
        EXPECT_EQ(light.GetTransmission(below, d, 10), 0.0);
        EXPECT_EQ(light.GetTransmission(above, d, 10), 1.0);
    }
}

TEST(LightTest, DiscEdges)
{
    Light light;
    light.flags = LIGHT_ON;
    light.distance = 1000;
    light.radius = 100;
    // The fields are written directly, so the squared radius has to be kept in step with the
    // radius by hand: 100 * 100 = 1e4.
    light.radius2 = 1e4;
    // The rim of the disc is seen at atan(0.1), about 5.71 degrees. Without the soft edge flag the
    // transmission jumps from 0 to 1 there.
    const double alpha = std::atan2(100, 1000) / kDeg;
    EXPECT_EQ(light.GetTransmission(kOrigin, towards(alpha - 0.01), 1), 0.0);
    EXPECT_EQ(light.GetTransmission(kOrigin, towards(alpha + 0.01), 1), 1.0);
    EXPECT_EQ(light.GetTransmission(kOrigin, towards(-95), 1), 1.0);

    TestLight scene(8);
    light.flags = LIGHT_ON | LIGHT_SOFT_EDGE;
    const double k = scene.EdgeSlope();
    // The soft edge is a logistic curve in degrees. With this slope, about 9.93, the transmission
    // climbs from 3% to 97% between 0.35 degrees inside the rim and 0.35 degrees outside it.
    EXPECT_NEAR(k, std::log(97.0 / 3) / 0.35, 1e-12);
    EXPECT_NEAR(light.GetTransmission(kOrigin, towards(alpha), k), 0.5, 1e-9);
    EXPECT_NEAR(light.GetTransmission(kOrigin, towards(alpha + 0.35), k), 0.97, 1e-9);
    EXPECT_NEAR(light.GetTransmission(kOrigin, towards(alpha - 0.35), k), 0.03, 1e-9);

    scene.SetEdgeWidth(0);
    EXPECT_EQ(scene.EdgeSlope(), 100.0);
    // A width of 0.01 would need a slope of about 348, so the limit of 100 applies. Zero width
    // ends at the same limit instead of dividing by zero.
    scene.SetEdgeWidth(0.01);
    EXPECT_EQ(scene.EdgeSlope(), 100.0);
    // Slope 1 would mean a width of about 3.48, which is held at 2. Slope 0 has no finite width
    // and gives the same limit.
    scene.SetEdgeSlope(1);
    EXPECT_EQ(scene.EdgeWidth(), 2.0);
    scene.SetEdgeSlope(0);
    EXPECT_EQ(scene.EdgeWidth(), 2.0);
    scene.SetEdgeSlope(10);
    EXPECT_NEAR(scene.EdgeWidth(), std::log(97.0 / 3) / 10, 1e-15);
}

TEST(LightTest, FlatSpectrumColourAndBrightness)
{
    Light light;
    light.intensity = 2.5;
    double X, Y, Z;
    // A flat spectrum has equal X, Y and Z, and the weights are normalised so that each of them
    // equals the intensity.
    light.GetXYZ(X, Y, Z);
    EXPECT_NEAR(X, 2.5, 1e-12);
    EXPECT_NEAR(Y, 2.5, 1e-12);
    EXPECT_NEAR(Z, 2.5, 1e-12);
    EXPECT_NEAR(light.GetBrightness(), 2.5, 1e-12);
}

TEST(SpectraTest, FactorsBanksAndFixedSets)
{
    const SpectrumSet& white = WhiteSpectrum();
    EXPECT_EQ(SpectralFactor(white, 4, 500), 1.0);

    // Every line of the line bank has unit luminance.
    for (int type = 1; type <= 7; ++type) {
        double y = 0;
        for (int i = 0; i < kSamples20; ++i)
            y += BankSpectrum(1, type).t20[i] * kCieY20[i];
        EXPECT_NEAR(y, 1.0, 1e-4) << type;
    }
    const SpectrumSet& red = BankSpectrum(0, 1);
    EXPECT_EQ(SpectralFactor(red, SPECTRAL_20NM, 600), 0.0);
    EXPECT_EQ(SpectralFactor(red, SPECTRAL_10NM, 610), 1.4);
    EXPECT_EQ(SpectralFactor(red, SPECTRAL_5NM, 610), 1.4);
    EXPECT_EQ(SpectralFactor(red, SPECTRAL_BANDS, 700), 0.7969);
    // Mode 0 and wavelength 0 both bypass the tables and give the neutral factor 1.
    EXPECT_EQ(SpectralFactor(red, 0, 700), 1.0);
    EXPECT_EQ(SpectralFactor(red, SPECTRAL_20NM, 0), 1.0);

    const SpectrumSet& warm = FixedSpectrum(8);
    EXPECT_EQ(SpectralFactor(warm, SPECTRAL_20NM, 400), 0.146);
    // The table has a step of 20 nm, so 410 lies halfway between the entries for 400 and 420 and
    // gives 0.1775. By the same rule 405 lies a quarter of the way and gives 0.16175.
    EXPECT_NEAR(SpectralFactor(warm, SPECTRAL_10NM, 410), (0.146 + 0.209) / 2, 1e-15);
    EXPECT_NEAR(SpectralFactor(warm, SPECTRAL_5NM, 405), 0.146 + (0.209 - 0.146) / 4, 1e-15);
    // Outside the tables the end entries hold.
    EXPECT_EQ(SpectralFactor(warm, SPECTRAL_20NM, 300), 0.106);
    EXPECT_EQ(SpectralFactor(warm, SPECTRAL_5NM, 900), 2.278);
    EXPECT_EQ(SpectralFactor(warm, SPECTRAL_BANDS, 100), 0.3504);

    EXPECT_EQ(ClampSpectrumType(15), 15);
    // Types outside the valid range fall back to 0 and are not moved to the nearest valid type.
    EXPECT_EQ(ClampSpectrumType(16), 0);
    EXPECT_EQ(ClampSpectrumType(-1), 0);
}

TEST(TestLightTest, SpectrumBanksFollowTheSelector)
{
    TestLight scene(8);
    scene.SetLightSpectrum(0, 1);
    EXPECT_EQ(scene.GetRadiance(SPECTRAL_20NM, 620, kOrigin, DEVORU(0, 0, 1)), 2.6247);
    // Switching banks also affects a source whose type was set earlier: type 1 now reads 1.4 at
    // 620 nm instead of 2.6247.
    scene.UseBandSpectra();
    EXPECT_EQ(scene.GetRadiance(SPECTRAL_20NM, 620, kOrigin, DEVORU(0, 0, 1)), 1.4);
    // Type 20 is out of range and falls back to type 0, whose factor is 1.
    scene.SetLightSpectrum(0, 20);
    EXPECT_EQ(scene.GetRadiance(SPECTRAL_20NM, 620, kOrigin, DEVORU(0, 0, 1)), 1.0);
    scene.SetFlareSpectrum(9);
    EXPECT_EQ(scene.GetFlare().spectrum, &FixedSpectrum(9));
}

TEST(FlareTest, DirectionsAreRepeatableAndWithinTheCone)
{
    Flare flare;
    flare.SetCount(91);
    // This must be a copy, because the next SetCount writes the directions again.
    const std::vector<DEVORU> first = flare.directions;
    flare.SetCount(91);
    ASSERT_EQ(flare.directions.size(), 91u);
    for (int i = 0; i < 91; ++i) {
        // A tolerance of 0 demands identical values, so the directions may not depend on any state
        // left from an earlier call.
        expectNear(flare.directions[i], first[i], 0);
        EXPECT_NEAR(abs(first[i]), 1, 1e-12);
        // The cone opens around -y. A dot product of at least 0.1 keeps each direction within
        // about 84 degrees of that axis.
        EXPECT_GE(first[i] | DEVORU(0, -1, 0), 0.1 - 1e-12);
    }
    flare.SetCount(10);
    EXPECT_EQ(flare.count, 10);
    expectNear(flare.directions[9], first[9], 0);
    // Growing again from 10 to 50 must give the same directions as making 91 at once, so a
    // direction depends on its index and not on the count.
    flare.SetCount(50);
    expectNear(flare.directions[49], first[49], 0);
}

TEST(FlareTest, DiscsRadianceTransmissionAndBrightness)
{
    Flare flare;
    flare.flags = LIGHT_ON;
    flare.SetCount(5);
    const DEVORU d = flare.directions[2];
    EXPECT_NEAR(flare.GetRadiance(0, 0, kOrigin, d), 1.0, 1e-12);
    EXPECT_EQ(flare.GetTransmission(d), 0.0);
    EXPECT_EQ(flare.GetTransmission(DEVORU(0, 1, 0)), 1.0);
    // Each disc contributes 0.0875, which makes 0.4375 for five.
    EXPECT_NEAR(flare.GetBrightness(), 875.0 / 10000 * 5, 1e-12);

    // A disc as large as its distance covers the half-space round it.
    flare.SetRadius(20000);
    EXPECT_EQ(flare.GetTransmission(DEVORU(0, -0.2, 1) / abs(DEVORU(0, -0.2, 1))), 0.0);
    // With no distance there is no ratio to form. Each disc then counts as 1, which gives 5 for
    // five discs.
    flare.distance = 0;
    EXPECT_NEAR(flare.GetBrightness(), 5.0, 1e-12);
}

TEST(TestLightTest, HemisphereSourceBlocksBelowTheGround)
{
    TestLight scene(8);
    scene.SetLightFlags(1, LIGHT_ON | LIGHT_HEMISPHERE);
    // With zero intensity the hemisphere adds no light of its own, so the readings below show only
    // how it blocks source 0.
    scene.SetLightIntensity(1, 0);
    scene.SetLightAngles(1, 0, 90);
    for (const DEVORU& P : {DEVORU(0, 0, -0.01), DEVORU(1, 2, -3)})
        EXPECT_EQ(scene.GetRadiance(0, 0, P, DEVORU(0, 0, 1)), 0.0);
    EXPECT_NEAR(scene.GetRadiance(0, 0, DEVORU(0, 0, 0.5), DEVORU(0, 0, 1)), 1.0, 1e-12);
}

TEST(TestLightTest, SortingPutsHemispheresFirstThenNearest)
{
    TestLight scene(8);
    for (int i = 0; i < 8; ++i)
        scene.SetLightDistance(i, 1000 - 100 * i);
    // Source 3 is not switched on and, at distance 700, is not the nearest either. It still comes
    // first, and the others follow from 300 for source 7 up to 1000 for source 0.
    scene.SetLightFlags(3, LIGHT_HEMISPHERE);
    scene.SortLights();
    const std::vector<int> expected = {3, 7, 6, 5, 4, 2, 1, 0};
    EXPECT_EQ(scene.DrawingOrder(), expected);
}

TEST(TestLightTest, OccludingSourceHidesWhatLiesBehind)
{
    TestLight scene(8);
    scene.SetLightFlags(0, LIGHT_ON);  // hard edge
    scene.SetLightFlags(1, LIGHT_ON | LIGHT_OCCLUDES);
    scene.SetLightDistance(1, 500);
    // Radius 50 at distance 500 covers about 5.7 degrees. Straight ahead the value is 0.25 and not
    // 1.25, because the source behind is hidden; at 10 degrees the ray misses the disc.
    scene.SetLightRadius(1, 50);
    scene.SetLightIntensity(1, 0.25);
    EXPECT_NEAR(scene.GetRadiance(0, 0, kOrigin, DEVORU(0, 0, 1)), 0.25, 1e-12);
    EXPECT_NEAR(scene.GetRadiance(0, 0, kOrigin, towards(10)), std::cos(10 * kDeg), 1e-12);
}

TEST(TestLightTest, ObserverDiscShowsTheBackground)
{
    TestLight scene(8);
    scene.GetFlare().flags = 0;  // hard observer edge
    scene.SetBackground(0.25);
    scene.SetScale(2);
    EXPECT_EQ(scene.GetFlaggedLightValue(), 0.0);
    scene.SetObserverRadius(10);
    EXPECT_EQ(scene.GetFlaggedLightValue(), 10.0);
    // Inside the disc the background replaces the source, and the scale applies to it as well:
    // 0.25 * 2 = 0.5.
    EXPECT_EQ(scene.GetRadiance(0, 0, kOrigin, DEVORU(0, 0, 1)), 0.5);
    EXPECT_NEAR(scene.GetRadiance(0, 0, kOrigin, towards(5)), 2 * std::cos(5 * kDeg), 1e-12);

    // With the soft observer edge the disc fades over the edge width.
    scene.GetFlare().flags = LIGHT_SOFT_EDGE;
    // The rim is at about 0.57 degrees. Exactly there the soft edge mixes background and source
    // half and half, giving about 2 * (0.125 + 0.5) = 1.25.
    const double edge = std::asin(10.0 / 1000) / kDeg;
    EXPECT_NEAR(scene.GetRadiance(0, 0, kOrigin, towards(edge)), 2 * (0.5 * 0.25 + 0.5 * std::cos(edge * kDeg)), 1e-9);

    // From here on the observer radius is stored in source 2, and the scene's own observer radius
    // reads 0, so the disc is not counted twice.
    scene.SetObserverDiscSource(1);
    scene.SetObserverRadius(7);
    EXPECT_EQ(scene.ObserverRadius(), 0.0);
    EXPECT_EQ(scene.GetLight(2).radius, 7.0);
    EXPECT_EQ(scene.GetFlaggedLightValue(), 7.0);
}

TEST(TestLightTest, ObserverDistanceScalesAttachedSources)
{
    TestLight scene(8);
    scene.SetObserverAngleSource(4, 1);
    scene.SetLightAngles(4, 10, 0);
    scene.SetLightDistance(4, 900);
    scene.SetObserverDiscSource(1);
    // Halving the distance from 1000 to 500 scales the attached source 4: its distance goes from
    // 900 to 450 and its azimuth doubles from 10 to 20. Source 2, the disc source, takes the new
    // distance itself.
    scene.SetObserverDistance(500);
    EXPECT_NEAR(scene.GetLight(4).azimuth, 20, 1e-9);
    EXPECT_NEAR(scene.GetLight(4).elevation, 0, 1e-9);
    EXPECT_NEAR(scene.GetLight(4).distance, 450, 1e-9);
    EXPECT_EQ(scene.GetLight(2).distance, 500.0);

    // No ratio from or to a zero distance: attached sources stay.
    scene.SetObserverDistance(0);
    scene.SetObserverDistance(800);
    // Had the step from 500 to 800 been applied as a ratio, azimuth 20 would have become 12.5 and
    // distance 450 would have become 720.
    EXPECT_NEAR(scene.GetLight(4).azimuth, 20, 1e-9);
    EXPECT_NEAR(scene.GetLight(4).distance, 450, 1e-9);
    EXPECT_EQ(scene.ObserverDistance(), 800.0);
    EXPECT_EQ(scene.GetLight(2).distance, 800.0);
}

TEST(TestLightTest, TransformsTurnSourcesAndResetBringsThemBack)
{
    TestLight scene(8);
    // This matrix is a quarter turn about y that takes +z to +x, so source 0 is afterwards seen
    // along +x.
    const LightTransform quarter{MATRIX(0, 0, 1, 0, 1, 0, -1, 0, 0), DEVORU(0, 0, 0)};
    scene.SetModified(false);
    scene.Transform(quarter);
    EXPECT_TRUE(scene.IsModified());
    EXPECT_NEAR(scene.GetRadiance(0, 0, kOrigin, DEVORU(1, 0, 0)), 1.0, 1e-12);
    EXPECT_EQ(scene.GetRadiance(0, 0, kOrigin, DEVORU(0, 0, 1)), 0.0);
    scene.ResetTransform();
    EXPECT_NEAR(scene.GetRadiance(0, 0, kOrigin, DEVORU(0, 0, 1)), 1.0, 1e-12);

    // Only sources attached to the observer follow the observer.
    scene.SetObserverAngleSource(0, 1);
    scene.SetLightFlags(1, LIGHT_ON | LIGHT_SOFT_EDGE);
    scene.TransformAttached(quarter);
    expectNear(scene.GetLight(0).direction, DEVORU(1, 0, 0));
    expectNear(scene.GetLight(1).direction, DEVORU(0, 0, 1));
}

namespace {

// Passes the three values through unchanged, so the rendered pixels hold the plain XYZ sums and
// can be compared with numbers worked out by hand.
class CopyXyz : public NonLinTrans3d {
public:
    double* Transform(double out[3], const double xyz[3]) const override
    {
        for (int i = 0; i < 3; ++i)
            out[i] = xyz[i];
        return out;
    }
    double* TransformLinear(double out[3], const double xyz[3]) const override { return Transform(out, xyz); }
    double* MapToGamut(double out[3], const double rgb[3]) const override { return Transform(out, rgb); }
};

}  // namespace

TEST(LightingTest, RenderEnvironmentAccumulates)
{
    TestLight scene(8);
    scene.SetOffset(0.5);
    const int W = 8, H = 4;
    std::vector<float> pixels(W * H * 4, 0.0f);
    std::vector<float*> rows(H);
    for (int i = 0; i < H; ++i)
        rows[i] = pixels.data() + i * W * 4;
    const CopyXyz copy;
    // A call without rows or without a colour transform must return without drawing. The buffer
    // still being zero afterwards shows this.
    scene.RenderEnvironment(scene, nullptr, W, H, &copy);
    scene.RenderEnvironment(scene, rows.data(), W, H, nullptr);
    EXPECT_EQ(pixels[0], 0.0f);

    // The three weights below add up to 1, so the pixel comes to 1.5: radiance 1 plus the offset
    // 0.5.
    scene.RenderEnvironment(scene, rows.data(), W, H, &copy);
    // Row 0 looks along +z into source 0: radiance 1 plus the offset at
    // every band.
    EXPECT_NEAR(pixels[1], 1.5 * (0.01063 + 0.81237 + 0.177), 1e-6);
    EXPECT_EQ(pixels[3], 0.0f);
    // Row 3 looks away from it: the offset alone.
    EXPECT_NEAR(rows[3][0], 0.5 * (0.2 + 0.31 + 0.49), 1e-6);
    const float once = pixels[1];
    // Rendering adds to what the buffer holds, so a caller who wants a single image has to clear
    // it first.
    scene.RenderEnvironment(scene, rows.data(), W, H, &copy);
    EXPECT_NEAR(pixels[1], 2 * once, 1e-6);
}
