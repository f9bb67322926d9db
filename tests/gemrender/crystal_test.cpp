/*
 * Tests the optical model of an isotropic crystal. Refraction and absorption are kept as sorted
 * samples, from which lookup tables, a mean and band averages are derived; a wavelength of 0
 * addresses the mean, and setting a sample must refresh all that depends on it. Further tests send
 * rays through that data: attenuation along a path, splitting at a surface into an outside and an
 * inside ray, and shifting points by the index. Values are stored as float, which explains the
 * tolerances near 1e-6 and constants such as 2.4f.
 */
#include "gemrender/Crystal.h"

#include "RenderTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gemrender;

namespace {

// The wavelengths of the default samples, 20 nm apart. Setting a sample at an existing wavelength
// replaces it, so writing to all of them leaves no old value to interpolate with.
const int kDefaultWavelengths[] = {380, 400, 420, 440, 460, 480, 500, 520, 540, 560,
                                   580, 600, 620, 640, 660, 680, 700, 720, 740, 760};

// Every default sample set to one index, so that every wavelength sees it.
CIsotropicCrystal crystalOfIndex(double n)
{
    CIsotropicCrystal c;
    for (int w : kDefaultWavelengths)
        c.SetRefractiveIndex(w, n);
    return c;
}

}  // namespace

TEST(CrystalTest, DefaultIsClearNaturalDiamond)
{
    const CIsotropicCrystal c;
    EXPECT_EQ(c.GetKind(), 0);
    EXPECT_STREQ(c.GetName(), "Natural diamond");
    EXPECT_EQ(c.GetDensity(), 3.522);
    EXPECT_DOUBLE_EQ(c.MeanIndex(), 2.422);
    EXPECT_NEAR(c.GetIndex589(), 2.41825, 1e-6);
    EXPECT_NEAR(c.GetDispersion(), -0.04825, 1e-6);
    EXPECT_EQ(c.MeanAbsorption(), 0.0);
    EXPECT_TRUE(c.IsClear());
    EXPECT_EQ(c.RefractionSamples().size(), 20u);

    CRay r(DEVORU(0, 0, 1), 470, 0.64);
    c.AttenuateRay(&r, 100, SPECTRAL_20NM);
    EXPECT_EQ(r.intensity, 0.64);
    // The amplitude is the square root of the intensity, here sqrt(0.64) = 0.8, and an absorption
    // of zero leaves both exactly unchanged even over a length of 100.
    EXPECT_EQ(r.amplitude, 0.8);
}

TEST(CrystalTest, IndexLookupsClampAndIgnoreDispersionWhenAsked)
{
    const CIsotropicCrystal c;
    // Wavelength 0 and the flag for ignoring dispersion both lead to the mean index. Outside the
    // samples the nearest end value holds, so 300 reads the one at 380 and 900 the one at 760.
    EXPECT_EQ(c.GetRefractiveIndex(0, false), c.MeanIndex());
    EXPECT_EQ(c.GetRefractiveIndex(430, true), c.MeanIndex());
    EXPECT_NEAR(c.GetRefractiveIndex(300, false), 2.475, 1e-6);
    EXPECT_NEAR(c.GetRefractiveIndex(900, false), 2.392, 1e-6);
    // Between samples the table is interpolated; 589 reads the 585 entry.
    EXPECT_NEAR(c.GetRefractiveIndex(510, false), 2.4305, 1e-6);
    EXPECT_EQ(c.GetRefractiveIndex(589, false), c.GetRefractiveIndex(585, false));
}

TEST(CrystalTest, SettingTheMeanIndexShiftsEverySample)
{
    CIsotropicCrystal c;
    const auto before = c.RefractionSamples();
    // The mean moves from 2.422 to 2.5, so each sample is raised by the same 0.078. The shape of
    // the dispersion curve is kept, unlike with absorption, where setting the mean scales the
    // samples.
    c.SetRefractiveIndex(0, 2.5);
    EXPECT_DOUBLE_EQ(c.MeanIndex(), 2.5);
    ASSERT_EQ(c.RefractionSamples().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(c.RefractionSamples()[i].value - before[i].value, 0.078, 1e-6);
}

TEST(CrystalTest, SamplesAreClampedReplacedOrAddedAndKeptSorted)
{
    CIsotropicCrystal c;
    // Of these three calls two add a sample, which takes the count from 20 to 22: 800 is clamped
    // to 780 and appended, 390 is inserted in order, and 380 replaces the sample already there.
    c.SetRefractiveIndex(800, 2.3);
    c.SetRefractiveIndex(390, 2.47);
    c.SetRefractiveIndex(380, 2.5);
    const auto& s = c.RefractionSamples();
    ASSERT_EQ(s.size(), 22u);
    EXPECT_EQ(s[0].wavelength, 380);
    EXPECT_EQ(s[0].value, 2.5f);
    EXPECT_EQ(s[1].wavelength, 390);
    EXPECT_EQ(s.back().wavelength, 780);
    EXPECT_EQ(s.back().value, 2.3f);

    c.SetAbsorption(0, 0.5);  // a clear stone has no mean to scale
    EXPECT_TRUE(c.IsClear());
    c.SetAbsorption(800, 0.25);
    ASSERT_EQ(c.AbsorptionSamples().size(), 1u);
    EXPECT_EQ(c.AbsorptionSamples()[0].wavelength, 780);
    EXPECT_FALSE(c.IsClear());
}

TEST(CrystalTest, AbsorptionTablesBandsAndMean)
{
    CIsotropicCrystal c;
    // Two samples make a straight line from 0 to 2, so 500 gives 1.0 and 505 gives 1.05. Only the
    // 5-nm table has an entry for 505; the coarser ones answer with their value at 500.
    c.SetAbsorption(400, 0);
    c.SetAbsorption(600, 2);
    EXPECT_NEAR(c.GetAbsorption(500, SPECTRAL_20NM), 1.0, 1e-6);
    EXPECT_NEAR(c.GetAbsorption(505, SPECTRAL_10NM), 1.0, 1e-6);
    EXPECT_NEAR(c.GetAbsorption(505, SPECTRAL_5NM), 1.05, 1e-6);
    EXPECT_NEAR(c.GetAbsorption(505, 9), 1.0, 1e-6);  // any other resolution: 20 nm
    EXPECT_EQ(c.GetAbsorption(300, SPECTRAL_20NM), 0.0);
    EXPECT_NEAR(c.GetAbsorption(2000, SPECTRAL_5NM), 2.0, 1e-6);
    // Bands average the nearest samples; ties go to the shorter wavelength.
    EXPECT_EQ(c.GetAbsorption(450, SPECTRAL_BANDS), 0.0);
    EXPECT_NEAR(c.GetAbsorption(700, SPECTRAL_BANDS), 2.0, 1e-6);
    // Of the 133 wavelengths in this band, 11 are nearest to the sample at 400 and 122 to the one
    // at 600. The tie at 500 goes to the shorter side, so the band runs from 490 to 622 and
    // averages about 1.83.
    EXPECT_NEAR(c.GetAbsorption(550, SPECTRAL_BANDS), (0 * 11 + 2 * 122) / 133.0, 1e-6);

    // The mean is the luminance-weighted mean, cut to three decimals, and
    // scaling it scales every sample.
    const double mean = c.MeanAbsorption();
    EXPECT_GT(mean, 1.5);
    EXPECT_EQ(mean, std::floor(mean * 1000 + 0.5) / 1000);
    c.SetAbsorption(0, mean / 2);
    // Halving the mean takes the sample at 600 from 2 to about 1. The wide tolerance allows for
    // the mean being rounded to three decimals before it is used as the scale.
    EXPECT_NEAR(c.AbsorptionSamples()[1].value, 1.0, 2e-3);
    EXPECT_EQ(c.GetAbsorption(0, SPECTRAL_20NM), c.MeanAbsorption());
}

TEST(CrystalTest, DenseSamplesAreAveragedOverEachTableCell)
{
    CIsotropicCrystal c;
    for (int w = 380; w <= 760; w += 5)
        c.SetAbsorption(w, w == 400 ? 21.0 : 0.0);
    // The 5-nm table takes the samples as they are; the 20-nm cell at 400
    // averages the nearest samples over 390..410, where 400 is nearest to
    // the five wavelengths 398..402.
    EXPECT_EQ(c.GetAbsorption(400, SPECTRAL_5NM), 21.0);
    // The range 390..410 has 21 wavelengths and five of them take the value 21, so the average is
    // 21 * 5 / 21 = 5.
    EXPECT_NEAR(c.GetAbsorption(400, SPECTRAL_20NM), 5.0, 1e-6);
}

TEST(CrystalTest, AttenuationFollowsBeerLambert)
{
    CIsotropicCrystal c;
    // A single sample holds for all wavelengths. Over a length of 2 the exponent is 0.5 * 2 = 1
    // for the intensity and half of that for the amplitude, so amplitude squared still equals
    // intensity.
    c.SetAbsorption(560, 0.5);
    CRay r(DEVORU(1, 0, 0), 560, 1.0);
    c.AttenuateRay(&r, 2.0, SPECTRAL_5NM);
    EXPECT_NEAR(r.intensity, std::exp(-1.0), 1e-7);
    EXPECT_NEAR(r.amplitude, std::exp(-0.5), 1e-7);
}

TEST(SplitRayTest, NormalIncidenceEntering)
{
    const CIsotropicCrystal c = crystalOfIndex(2.4);
    CRay outside, inside, second;
    // The third ray is given live values on purpose: an isotropic crystal has no second refracted
    // ray, and SplitRay must switch this one off and not leave old data in it.
    second.state = RAY_LIVE;
    second.intensity = 3;
    c.SplitRay(CRay(DEVORU(0, 0, -1), 550, 1.0), outside, inside, second, DEVORU(0, 0, 1), false);
    // At normal incidence the reflected share is ((2.4 - 1) / (2.4 + 1))^2 = 0.16955. The normal
    // points out of the crystal, so a ray going against it enters, and its reflection belongs to
    // the outside ray.
    EXPECT_NEAR(outside.intensity, 0.16955, 1e-5);
    EXPECT_NEAR(inside.intensity, 0.83045, 1e-5);
    EXPECT_NEAR(outside.intensity + inside.intensity, 1, 1e-15);
    expectNear(outside.direction, DEVORU(0, 0, 1));
    expectNear(inside.direction, DEVORU(0, 0, -1));
    EXPECT_EQ(outside.state, RAY_LIVE);
    EXPECT_EQ(inside.state, RAY_LIVE);
    EXPECT_EQ(inside.wavelength, 550);
    EXPECT_EQ(second.state, RAY_TERMINATED);
    EXPECT_EQ(second.intensity, 0.0);
}

TEST(SplitRayTest, ObliqueRaysFollowSnell)
{
    const double n = 2.4f;  // the index the crystal stores
    const CIsotropicCrystal c = crystalOfIndex(2.4);
    const DEVORU N(0, 0, 1);
    struct Case {
        double sinIn;
        bool leaving;
    } cases[] = {{0.5, false}, {0.95, false}, {0.2, true}, {0.4, true}};
    for (const Case& k : cases) {
        const double cosIn = std::sqrt(1 - k.sinIn * k.sinIn);
        const DEVORU d(k.sinIn, 0, k.leaving ? cosIn : -cosIn);
        CRay outside, inside, second;
        c.SplitRay(CRay(d, 500, 2.0), outside, inside, second, N, false);
        // The outputs are named by the side of the surface, not by their role. Which one is
        // refracted therefore depends on whether the ray enters or leaves.
        const CRay& refracted = k.leaving ? outside : inside;
        const CRay& reflected = k.leaving ? inside : outside;
        const double sinOut = k.leaving ? k.sinIn * n : k.sinIn / n;
        EXPECT_NEAR(refracted.direction.x, sinOut, 1e-12) << k.sinIn;
        EXPECT_NEAR(refracted.direction | refracted.direction, 1, 1e-12);
        EXPECT_EQ(refracted.direction.z > 0, k.leaving);
        expectNear(reflected.direction, DEVORU(d.x, 0, -d.z));
        EXPECT_NEAR(refracted.intensity + reflected.intensity, 2.0, 1e-12);
        if (!k.leaving) {
            EXPECT_GT(refracted.intensity, reflected.intensity);
        }
    }
}

TEST(SplitRayTest, BeyondTheCriticalAngleEverythingStaysInside)
{
    const CIsotropicCrystal c;
    CRay outside(DEVORU(1, 0, 0), 7.0), inside, second;
    // The sine of 1 radian is 0.84, about twice the critical value 1 / 2.422 = 0.41. All the
    // intensity goes into the inside ray, and the 7.0 preset in the outside ray must be cleared.
    const DEVORU d(std::sin(1.0), 0, std::cos(1.0));
    c.SplitRay(CRay(d, 1.5), outside, inside, second, DEVORU(0, 0, 1), true);
    EXPECT_EQ(outside.state, RAY_TERMINATED);
    EXPECT_EQ(outside.intensity, 0.0);
    EXPECT_EQ(inside.state, RAY_LIVE);
    EXPECT_EQ(inside.intensity, 1.5);
    expectNear(inside.direction, DEVORU(d.x, 0, -d.z));
}

TEST(SplitRayTest, UnsetWavelengthLeavesTheOutputsOwn)
{
    const CIsotropicCrystal c;
    CRay ray(DEVORU(0, 0, -1), 1.0);
    // With a negative wavelength there is nothing to hand on, so each output ray keeps the one it
    // was given.
    ray.wavelength = -1;
    CRay outside(DEVORU(1, 0, 0), 430, 0), inside(DEVORU(1, 0, 0), 610, 0), second;
    c.SplitRay(ray, outside, inside, second, DEVORU(0, 0, 1), false);
    EXPECT_EQ(outside.wavelength, 430);
    EXPECT_EQ(inside.wavelength, 610);

    CRay a(DEVORU(1, 0, 0), 1.0), b = a, d = a;
    EXPECT_EQ(c.SplitRayEx(ray, &a, &b, &d, 0, 0, 0), RAY_TERMINATED);
    EXPECT_EQ(a.state, RAY_TERMINATED);
    EXPECT_EQ(d.state, RAY_TERMINATED);
    EXPECT_FALSE(c.CheckPath(0, 0, 0, 0, 0));
}

TEST(ShiftByIndexTest, MovesToTheScaledDistance)
{
    const CIsotropicCrystal c = crystalOfIndex(2.4);
    const double n = 2.4f;
    const DEVORU q[] = {DEVORU(0, 0, 0)};
    DEVORU ahead(0, 0, 1);
    ASSERT_TRUE(c.ShiftByIndex(q, DEVORU(0, 0, 1), ahead, 500, false));
    // A point ahead of the reference moves from distance 1 to n, while one behind it moves to 1 /
    // n. The direction passed in decides which side counts as ahead.
    expectNear(ahead, DEVORU(0, 0, n));

    DEVORU behind(0, 0, -1);
    ASSERT_TRUE(c.ShiftByIndex(q, DEVORU(0, 0, 1), behind, 500, false));
    expectNear(behind, DEVORU(0, 0, -1 / n));

    // Behind the first point, a point beside the second one cannot reach
    // 1/n of its distance along d.
    const DEVORU two[] = {DEVORU(0, 0, 0), DEVORU(5, 0, -1)};
    DEVORU p(0, 0, -1);
    EXPECT_FALSE(c.ShiftByIndex(two, DEVORU(0, 0, 1), p, 500, false));
    // The zero tolerance demands that a refused shift leaves the point exactly as it was, and an
    // empty point list is refused in the same way.
    expectNear(p, DEVORU(0, 0, -1), 0);

    DEVORU untouched(1, 2, 3);
    EXPECT_FALSE(c.ShiftByIndex({}, DEVORU(0, 0, 1), untouched, 500, false));
}

TEST(CrystalTest, CloneCopiesSamplesAndSettingsNotTheObject)
{
    CIsotropicCrystal c;
    c.SetName("Test");
    c.SetDensity(4.0);
    // A negative density and a null name are ignored, so the clone is expected to show the 4.0 and
    // "Test" set before them.
    c.SetDensity(-1);
    c.SetName(nullptr);
    c.blendFactor = 0.25;
    c.coefficient = 3;
    c.SetAbsorption(500, 0.5);
    const auto copy = c.Clone();
    auto& clone = dynamic_cast<CIsotropicCrystal&>(*copy);
    EXPECT_STREQ(clone.GetName(), "Test");
    EXPECT_EQ(clone.GetDensity(), 4.0);
    EXPECT_EQ(clone.blendFactor, 0.25);
    EXPECT_EQ(clone.coefficient, 3.0);
    EXPECT_EQ(clone.GetAbsorption(500, SPECTRAL_5NM), 0.5);
    EXPECT_EQ(clone.MeanIndex(), c.MeanIndex());
    // Changing the clone's mean shifts its samples and must not reach the original, so the two
    // can't share their sample storage.
    clone.SetRefractiveIndex(0, 2.0);
    EXPECT_DOUBLE_EQ(c.MeanIndex(), 2.422);
}

TEST(InclusionMediumTest, ResetRestoresTheOpticalDefaultsOnly)
{
    InclusionMedium m;
    m.display[0] = 5;
    m.mask = 3;
    m.refractiveIndex = 1.5;
    m.splitFactor = 0;
    m.lastWord = 9;
    // Reset goes back to the built-in colour of 1.0, not to the colour set here. The display
    // values and the mask are outside its reach and keep what the test wrote.
    m.SetDefaults(0.2, 0.3, 0.4);
    EXPECT_EQ(m.colour[2], 0.4);
    m.Reset();
    EXPECT_EQ(m.display[0], 5.0);
    EXPECT_EQ(m.mask, 3u);
    EXPECT_EQ(m.colour[0], 1.0);
    EXPECT_EQ(m.refractiveIndex, 1.000293);
    EXPECT_EQ(m.splitFactor, 1.0);
    EXPECT_EQ(m.lastWord, 0);
}
