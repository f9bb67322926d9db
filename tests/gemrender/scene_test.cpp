/*
 * Checks a scene's settings and the values derived from them: wavelength tables, white, adaptation
 * matrix, output transform and display colour. A test makes its own scene, changes settings and
 * reads the derived values back, so the order of calls matters, above all that the illuminant is
 * set after the resolution, output mode or lighting it should work with. Lighting, camera,
 * perspective and a borrowed appearance model stay with the test, which changes some of them later
 * and expects the scene to notice. Free functions for spectra, output curves and projection are
 * checked against numbers worked by hand.
 */
#include "gemrender/Cie1931.h"
#include "gemrender/Lighting.h"
#include "gemrender/colour/Ciecam97s.h"
#include "gemrender/colour/Colour.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/scene/SceneTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace gemrender;

namespace {

// CreateScene returns a raw pointer. The wrapper takes ownership, so a test that returns early at
// a failed ASSERT still frees the scene.
std::unique_ptr<Scene> newScene() { return std::unique_ptr<Scene>(CreateScene()); }

}  // namespace

TEST(SceneTest, NewSceneDefaults)
{
    auto scene = newScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetDisplayFlags(), 7u);
    EXPECT_EQ(scene->GetRenderMode(), 4);
    EXPECT_EQ(scene->GetSpectralResolution(), 2u);
    ASSERT_EQ(scene->GetWavelengthCount(), 20u);
    EXPECT_EQ(scene->GetWavelengths()[0], 380);
    EXPECT_EQ(scene->GetWavelengths()[19], 760);
    EXPECT_EQ(scene->GetGamma(), 0.454545);
    EXPECT_EQ(scene->GetEtasMeasure(), -1);
    // Starts at a value that is not the expected one, so the call has to write it.
    int32_t preset = -1;
    scene->GetOutputMatrixPreset(preset);
    EXPECT_EQ(preset, 2);
    double m[9];
    scene->GetOutputMatrix(m);
    EXPECT_TRUE(MatricesEqual(m, XYZ_TO_RGB_INITIAL));
    EXPECT_EQ(scene->GetObjective()->second, 20.68965517241379);
    EXPECT_EQ(scene->GetOutputMode(), 2);
    EXPECT_EQ(scene->GetTransformKind(), 1u);
}

TEST(SceneTest, SpectralResolutionSelectsTablesAndFallsBackToTwenty)
{
    auto scene = newScene();
    struct Case {
        uint32_t mode, stored, count;
        int last;
    } cases[] = {{1, 1, 3, 700}, {3, 3, 39, 760}, {4, 4, 77, 760}, {7, 2, 20, 760}, {0, 2, 20, 760}};
    for (const auto& c : cases) {
        // Modes 0 and 7 lie outside 1 to 4. The stored mode becomes 2 along with the tables, so a
        // caller reads back 2 and not the number it passed.
        scene->SetSpectralResolution(c.mode);
        EXPECT_EQ(scene->GetSpectralResolution(), c.stored) << c.mode;
        ASSERT_EQ(scene->GetWavelengthCount(), c.count) << c.mode;
        EXPECT_EQ(scene->GetWavelengths()[c.count - 1], c.last);
        // The white sums are the column sums of the matching table.
        for (int col = 0; col < 3; ++col) {
            // The table has one row of three weights for each wavelength, so index 3 * i + col
            // runs down one column. Shading divides by these sums, so they must change together
            // with the table.
            double sum = 0;
            for (uint32_t i = 0; i < c.count; ++i)
                sum += scene->GetMatchingTable()[3 * i + col];
            EXPECT_NEAR(sum, scene->GetWhiteSums()[col], 1e-9) << c.mode << " column " << col;
        }
    }
}

TEST(SceneTest, EqualEnergyIlluminantGivesEqualWhiteAndIdentityAdaptation)
{
    Scene1 scene;
    for (uint32_t mode : {1u, 2u, 3u, 4u}) {
        scene.SetSpectralResolution(mode);
        // Set after the resolution, so that white is summed over the tables now in use. Equal
        // energy gives 100 in all three parts, and the adaptation then has nothing to change.
        scene.SetIlluminant(3);
        const auto white = scene.GetAppearanceModel()->whiteXYZ;
        for (double v : white)
            EXPECT_NEAR(v, 100, 1e-4) << mode;
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(scene.AdaptationMatrix()[k], IDENTITY3[k], 1e-5) << mode;
    }
    double out[3];
    scene.AdaptColour(out, 10, 20, 30, 0);
    EXPECT_NEAR(out[0], 10, 1e-3);
    EXPECT_NEAR(out[2], 30, 1e-3);
}

TEST(SceneTest, WarmIlluminantAdaptsItsWhiteToEqualEnergy)
{
    Scene1 scene;
    scene.SetIlluminant(8);  // the incandescent distribution
    // This is a copy, so the later calls on the scene cannot alter the numbers used for
    // comparison.
    const auto W = scene.GetAppearanceModel()->whiteXYZ;
    EXPECT_GT(W[0], W[2]);
    double out[3];
    // Adapting the white itself must land on 100 in each part, whatever its tint was.
    scene.AdaptColour(out, W[0], W[1], W[2], 0);
    for (double v : out)
        EXPECT_NEAR(v, 100, 1e-9);
    // Output mode 0 adapts in the other cone space: its own diagonal.
    scene.SetOutputMode(0);
    // Setting the illuminant again works out the adaptation under the new mode. Entry 8 then
    // scales the white's Z to 100, while entry 0 is exactly 1.
    scene.SetIlluminant(8);
    EXPECT_EQ(scene.AdaptationMatrix()[0], 1);
    EXPECT_NEAR(scene.AdaptationMatrix()[8], 100 / W[2], 1e-12);
}

TEST(SceneTest, IlluminantSpectraStartAtTheirFirstValues)
{
    // For illuminants 8 to 15, index - 7 runs from 1 to 8, so entry 0, the flat value, is not used
    // by the loop.
    const double first[] = {1.0, 0.105895, 0.265113, 0.387821, 0.353987, 0.52441, 0.682832, 0.042518877, 0.00802161};
    for (uint32_t index = 8; index <= 15; ++index)
        EXPECT_NEAR(IlluminantSpectrum(index, 2)[0], first[index - 7], 1e-15) << index;
    // These indexes lie outside 8 to 15, some far beyond, and each gives the flat spectrum of 1.0
    // instead of failing.
    for (uint32_t index : {0u, 1u, 7u, 16u, 1000u})
        EXPECT_EQ(IlluminantSpectrum(index, 4)[40], 1.0) << index;
    EXPECT_NEAR(IlluminantSpectrum(8, 2)[19], 2.27811, 1e-9);  // rising to the red end
}

TEST(SceneTest, DisplayModesRewriteTheirBits)
{
    // Starting from all ones shows which bits a mode clears, starting from 0 which it sets. Mode 6
    // does both: from bit 5 alone it ends with bits 1, 2 and 11. Mode 9 adds bit 1 and keeps the
    // rest, so 32 becomes 34.
    struct Case {
        int mode;
        uint32_t from, expected;
    } cases[] = {
        {1, 0xFFFFFFFF, ~((1u << 3) | (1u << 4) | (1u << 11))},
        {4, 0xFFFFFFFF, ~((1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 11))},
        {5, 0, (1u << 1) | (1u << 5)},
        {6, 1u << 5, (1u << 1) | (1u << 2) | (1u << 11)},
        {9, 0, 2u},
        {9, 1u << 5, (1u << 5) | 2u},
    };
    for (const auto& c : cases) {
        Scene1 scene;
        scene.SetDisplayFlags(c.from);
        scene.SetDisplayMode(c.mode);
        EXPECT_EQ(scene.GetDisplayFlags(), c.expected) << c.mode;
    }
}

TEST(SceneTest, MarkingSettersSetTheChangedBitOthersDoNot)
{
    Scene1 scene;
    // Cleared first, because a scene can start with bit 1 already set, as in the default flags of
    // 7, and the change made by SetGamma would not show.
    scene.SetDisplayFlags(0);
    scene.SetScale(2);
    scene.SetSmoothing(1, 2, 3);
    scene.SetReflectionDepth(4);
    EXPECT_EQ(scene.GetDisplayFlags(), 0u);
    scene.SetGamma(1.0);
    EXPECT_EQ(scene.GetDisplayFlags(), 2u);
}

TEST(SceneTest, OutputMatrixPresets)
{
    Scene1 scene;
    int32_t preset;
    for (int32_t index : {0, 1, 3, 7}) {
        scene.SetOutputMatrixPreset(index);
        scene.GetOutputMatrixPreset(preset);
        EXPECT_EQ(preset, index);
    }
    // Index 2 is tried beside the two invalid ones because they fall back to its matrix, so all
    // three must give the same numbers.
    for (int32_t index : {-1, 2, 8}) {
        scene.SetOutputMatrixPreset(index);
        double m[9];
        scene.GetOutputMatrix(m);
        EXPECT_TRUE(MatricesEqual(m, DISPLAY_PRIMARIES(2))) << index;
    }
}

TEST(SceneTest, DisplayColourScalesOrGreys)
{
    Scene1 scene;
    // A gamma of 1 and an identity transform leave just the scaling or greying to be seen in the
    // result.
    scene.SetGamma(1.0);
    NLT_xx_xx_xx identity(IDENTITY3);
    const double xyz[3] = {2, 1, 0.5};
    double out[3];
    // With flag 32 the colour is kept and scaled until its largest part is 1: (2, 1, 0.5) is
    // divided by 2.
    scene.SetDisplayFlags(32);
    scene.ToDisplayColour(out, &identity, xyz);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0.5);
    EXPECT_EQ(out[2], 0.25);
    // Without the flag all three parts become the mean, 3.5 / 3. That is about 1.17, so the grey
    // is not brought down to 1.
    scene.SetDisplayFlags(0);
    scene.ToDisplayColour(out, &identity, xyz);
    EXPECT_EQ(out[0], out[1]);
    EXPECT_EQ(out[1], out[2]);
    EXPECT_NEAR(out[0], 3.5 / 3, 1e-15);
}

TEST(SceneTest, OutputTransformFollowsModeAndKind)
{
    Scene1 scene;
    scene.SetTransformKind(0);
    NonLinTrans3d* t = scene.GetOutputTransform();
    ASSERT_NE(dynamic_cast<NLT_xx_xx_xx*>(t), nullptr);
    // The first cast would also succeed for a derived class, so this one makes sure that kind 0
    // did not produce the other type.
    EXPECT_EQ(dynamic_cast<NLT_15_02_02*>(t), nullptr);
    // Illuminant 0: the plain output matrix.
    EXPECT_TRUE(MatricesEqual(static_cast<NLT_xx_xx_xx*>(t)->Matrix(), XYZ_TO_RGB_INITIAL));
    scene.SetTransformKind(5);
    NonLinTrans3d* kept = scene.GetOutputTransform();
    EXPECT_NE(dynamic_cast<NLT_15_02_02*>(kept), nullptr);

    scene.SetOutputMode(1);
    scene.SetOutputMatrixPreset(3);
    // Mode 1 passes over the stored transform and returns the scene's own object, filled with the
    // matrix of the preset chosen just before.
    NonLinTrans3d* cat = scene.GetOutputTransform();
    EXPECT_EQ(cat, scene.Cat97());
    EXPECT_TRUE(MatricesEqual(scene.Cat97()->Matrix(), DISPLAY_PRIMARIES(3)));

    scene.SetOutputMode(7);  // unknown: the stored transform, unchanged
    // The address is the one seen before mode 1 was tried, so switching modes neither replaced nor
    // rebuilt the stored transform.
    EXPECT_EQ(scene.GetOutputTransform(), kept);
}

TEST(SceneTest, OutputCurves)
{
    // The threshold value itself still belongs to the straight part of the curve, so it can be
    // compared exactly.
    EXPECT_EQ(SrgbEncode(0.0031308), 12.92 * 0.0031308);
    EXPECT_NEAR(SrgbEncode(1.0), 1.0, 1e-15);
    Scene1 scene;
    double out[3];
    scene.SetOutputMode(1);
    ApplyOutputCurve(scene, 0.5, 0.001, 1, out);
    EXPECT_NEAR(out[0], 0.7353569830524495, 1e-12);
    EXPECT_EQ(out[1], 12.92 * 0.001);
    scene.SetOutputMode(2);
    scene.SetGamma(0.5);
    // In mode 2 the gamma is the exponent: 0.25 to the power 0.5 is 0.5. The negative input
    // becomes 0, as a fractional power of it would not be a number.
    ApplyOutputCurve(scene, 0.25, 0, -1, out);
    EXPECT_EQ(out[0], 0.5);
    EXPECT_EQ(out[2], 0);
}

TEST(SceneTest, ViewPairNeedsACamera)
{
    Scene1 scene;
    // A caller has to fill the pair beforehand, since with no camera nothing is written to it.
    double pair[2] = {-7, -7};
    scene.GetViewPair(pair);
    EXPECT_EQ(pair[0], -7);  // untouched

    // With distance 500 and a tangent of 0.01 the camera shift is 10, so the second value of the
    // pair is -5.
    Camera camera{500, std::atan(0.01), 1};
    scene.SetCamera(&camera);
    scene.GetViewPair(pair);
    EXPECT_EQ(pair[0], 500);
    EXPECT_NEAR(pair[1], -0.5 * CameraShift(camera), 0);
    EXPECT_NEAR(CameraShift(camera), 10.0, 1e-12);
    double perspective[2] = {30, 0};
    scene.SetPerspective(perspective);
    scene.GetViewPair(pair);
    EXPECT_EQ(pair[0], 1000000);
    // The perspective now overrides the camera. Changing the array takes effect without another
    // SetPerspective, so the scene reads the caller's array on each call and the array must stay
    // alive.
    perspective[1] = -3;
    scene.GetViewPair(pair);
    EXPECT_EQ(pair[0], 300);
}

TEST(SceneTest, ProjectPoint)
{
    const double plain[2] = {100, 0};
    // The point lies halfway to the eye, so it is enlarged by 100 / (100 - 50) = 2.
    DEVORU p = ProjectPoint(DEVORU{1, 2, 50}, plain);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 4);
    // Here the divisor 100 - 100 would be 0. The result stays finite, with x enlarged 1000 times.
    p = ProjectPoint(DEVORU{1, 2, 100}, plain);  // at the eye
    EXPECT_EQ(p.x, 1000);
    const double shifted[2] = {100, 4};
    // With a shift, x is measured from half of it and put back afterwards: 4 * (1 - 2) / 130 + 2
    // is about 1.969.
    p = ProjectPoint(DEVORU{1, 0, 50}, shifted);
    EXPECT_NEAR(p.x, 4 * (1 - 2.0) / (128 + 2) + 2, 1e-15);
}

TEST(SceneTest, ModifiedFlagFollowsTheLighting)
{
    Scene1 scene;
    TestLight light(8);
    scene.SetLighting(&light);
    scene.SetModified(0);
    EXPECT_FALSE(scene.IsModified());
    EXPECT_FALSE(light.IsModified());
    // The light is changed behind the scene's back. The scene must still report it, which means
    // that it asks the lighting and does not rely on its own flag alone.
    light.SetLightIntensity(0, 0.5);
    EXPECT_TRUE(scene.IsModified());
    scene.SetModified(0);
    EXPECT_FALSE(scene.IsModified());
}

TEST(SceneTest, BackgroundComesFromTheSeventhLight)
{
    Scene1 scene;
    TestLight light(8);
    scene.SetLighting(&light);
    // Called after the lighting is attached, so that the background is worked out from that
    // lighting.
    scene.SetIlluminant(0);
    double X, Y, Z;
    light.GetLight(6).GetXYZ(X, Y, Z);
    const double b = light.GetBrightness();
    const auto& bg = scene.GetAppearanceModel()->backgroundXYZ;
    const double sum = (X + Y + Z) * b;
    // If the light is almost dark, with a sum below 0.00001 after brightness, that small amount is
    // added, which keeps the background above 0.
    const double add = sum < 0.00001 ? 0.00001 : 0;
    EXPECT_NEAR(bg[1], (Y * b + add) * 100, 1e-9);
}

TEST(SceneTest, BorrowedAppearanceModelIsNotDestroyed)
{
    CIECAM97s borrowed;
    {
        // The inner block ends the scene's life while the model lives on. Within it the scene
        // writes its white straight into the caller's model.
        Scene1 scene;
        scene.SetAppearanceModel(&borrowed);
        scene.SetIlluminant(3);
        EXPECT_NEAR(borrowed.whiteXYZ[1], 100, 1e-4);
    }
    borrowed.SetSample(1, 1, 1);  // still alive
    EXPECT_EQ(borrowed.sampleXYZ[0], 1);
}
