/*
 * Writes crystals to a text record through an archive and reads them back, including damaged
 * input. A record has four lines: a version header, a line with kind, density and name, and the
 * lists of refraction and absorption samples. The sign of the result carries the outcome: positive
 * for the bytes of a complete record, negative for a failure, zero when nothing was attempted. A
 * negative result can still come with a crystal, since damage after the kind line keeps what was
 * read before it.
 */
#include "gemrender/Archive.h"
#include "gemrender/Crystal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace crystal_record_test {

using namespace gemrender;

namespace {

// Also checks, on each use, that the returned count equals the number of bytes stored.
std::string recordOf(const CIsotropicCrystal& c)
{
    Archive a = Archive::Storing();
    const int n = WriteCrystalRecord(a, &c);
    EXPECT_EQ(n, int(a.Bytes().size()));
    return a.Bytes();
}

int read(const std::string& bytes, std::unique_ptr<CCrystal>& out)
{
    Archive a = Archive::Loading(bytes);
    return ReadCrystalRecord(a, out);
}

// Dereferences the pointer without a test, so callers assert first that a crystal was read. A
// crystal of another kind makes the reference cast throw std::bad_cast, which fails the test.
const CIsotropicCrystal& isotropic(const std::unique_ptr<CCrystal>& c)
{
    return dynamic_cast<const CIsotropicCrystal&>(*c);
}

void expectSameSamples(const std::vector<SpectralSample>& a, const std::vector<SpectralSample>& b)
{
    // The values go through decimal text, hence the tolerance below, while wavelengths must match
    // exactly. A failed ASSERT here leaves only this helper; the calling test carries on.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].wavelength, b[i].wavelength);
        EXPECT_NEAR(a[i].value, b[i].value, 1e-6);
    }
}

}  // namespace

TEST(CrystalRecordTest, DefaultCrystalNamedNaturalIsFourCrLfLines)
{
    CIsotropicCrystal c;
    c.SetName("Natural");
    const std::string r = recordOf(c);
    // The four lines take 10 + 29 + 318 + 18 bytes, line ends included. The refraction line is 16
    // characters of tags plus 20 samples of 15 characters each and its line end.
    EXPECT_EQ(r.size(), 375u);
    std::string refract = "Refract SPCT01AS";
    for (const SpectralSample& s : c.RefractionSamples())
        refract += " " + std::to_string(s.wavelength) + ", " + std::to_string(s.value).substr(0, 8) + ";";
    EXPECT_EQ(r, "CRYST  1\r\n"
                 "isotropic     3.522 Natural\r\n" +
                     refract + "\r\n"
                     "Absorb  SPCT01AS\r\n");
    EXPECT_EQ(refract.substr(0, 46), "Refract SPCT01AS 380, 2.475000; 400, 2.465000;");
    EXPECT_EQ(refract.substr(refract.size() - 14), "760, 2.392000;");
}

TEST(CrystalRecordTest, RoundTripKeepsSamplesAndTheWholeName)
{
    CIsotropicCrystal c;
    std::unique_ptr<CCrystal> back;
    // The default name, "Natural diamond", is 8 characters longer than the "Natural" of the test
    // above.
    EXPECT_EQ(read(recordOf(c), back), 375 + 8);
    ASSERT_TRUE(back);
    EXPECT_STREQ(isotropic(back).GetName(), "Natural diamond");
    // The density comes back through a float, so the expected value is rounded the same way; plain
    // 3.522 would not compare equal.
    EXPECT_EQ(back->GetDensity(), double(3.522f));
    expectSameSamples(isotropic(back).RefractionSamples(), c.RefractionSamples());
    EXPECT_TRUE(back->IsClear());

    c.SetName("Yellow  rough stone");
    c.SetDensity(3.5e-5);
    c.SetAbsorption(450, 0.125);
    c.SetAbsorption(700, 3.5);
    c.SetRefractiveIndex(385, 2.5);
    std::string bytes = recordOf(c);
    // The density is right-aligned in ten columns after the kind, and the name is the whole rest
    // of the line, so its double space has to survive.
    EXPECT_NE(bytes.find("isotropic   3.5e-05 Yellow  rough stone\r\n"), std::string::npos);
    const int n = read(bytes, back);
    EXPECT_EQ(n, int(bytes.size()));
    ASSERT_TRUE(back);
    EXPECT_STREQ(isotropic(back).GetName(), "Yellow  rough stone");
    EXPECT_EQ(back->GetDensity(), double(3.5e-5f));
    expectSameSamples(isotropic(back).RefractionSamples(), c.RefractionSamples());
    expectSameSamples(isotropic(back).AbsorptionSamples(), c.AbsorptionSamples());
    EXPECT_EQ(back->GetAbsorption(0, SPECTRAL_20NM), c.MeanAbsorption());

    // Line ends of LF alone read the same.
    std::string lf;
    for (char ch : bytes)
        if (ch != '\r')
            lf += ch;
    ASSERT_GT(read(lf, back), 0);
    expectSameSamples(isotropic(back).AbsorptionSamples(), c.AbsorptionSamples());
}

TEST(CrystalRecordTest, DirectionAndNullCrystalWriteNothing)
{
    CIsotropicCrystal c;
    Archive loading = Archive::Loading("CRYST  1\r\n");
    // An archive used in the wrong direction and a null crystal both give 0, which keeps misuse
    // apart from the negative results of damaged data.
    EXPECT_EQ(WriteCrystalRecord(loading, &c), 0);
    Archive storing = Archive::Storing();
    EXPECT_EQ(WriteCrystalRecord(storing, nullptr), 0);
    EXPECT_TRUE(storing.Bytes().empty());
    std::unique_ptr<CCrystal> out;
    EXPECT_EQ(ReadCrystalRecord(storing, out), 0);
}

TEST(CrystalRecordTest, DamagedHeadersGiveNoCrystal)
{
    struct Case {
        const char* bytes;
        int result;  // 0: any negative value
    } cases[] = {
        {"CRYX", -4},
        {"CRY", -4},
        {"CRYST  2\r\n", -8},
        {"CRYST  1", -8},
        {"CRYST  1\r\n", 0},
        {"CRYST  1\r\nanisotropic 3.5 X\r\nRefract SPCT01AS\r\nAbsorb  SPCT01AS\r\n", 0},
        {"CRYST  1\r\nisotropic\r\nRefract SPCT01AS\r\nAbsorb  SPCT01AS\r\n", 0},
        {"CRYST  1\r\nisotropic x3.5 X\r\nRefract SPCT01AS\r\nAbsorb  SPCT01AS\r\n", 0},
    };
    for (const Case& k : cases) {
        // Starts with a crystal in place, so the last check shows that a failed header clears the
        // pointer and doesn't leave an older crystal behind.
        std::unique_ptr<CCrystal> out = std::make_unique<CIsotropicCrystal>();
        const int n = read(k.bytes, out);
        if (k.result)
            EXPECT_EQ(n, k.result) << k.bytes;
        else
            EXPECT_LT(n, 0) << k.bytes;
        EXPECT_FALSE(out) << k.bytes;
    }
}

TEST(CrystalRecordTest, DamagedBodyKeepsWhatWasRead)
{
    std::unique_ptr<CCrystal> out;
    // A bad piece stops the list; the samples before it stay.
    EXPECT_LT(read("CRYST  1\r\nisotropic 3.6 Test\r\n"
                   "Refract SPCT01AS 400, 2.5; 500, x; 600, 2.3;\r\n"
                   "Absorb  SPCT01AS 500, 0.5;\r\n",
                   out),
              0);
    ASSERT_TRUE(out);
    ASSERT_EQ(isotropic(out).RefractionSamples().size(), 1u);
    EXPECT_EQ(isotropic(out).RefractionSamples()[0].wavelength, 400);
    EXPECT_EQ(out->GetAbsorption(500, SPECTRAL_5NM), 0.5);
    EXPECT_EQ(out->GetDensity(), double(3.6f));

    // Only kind and density: the name "unknown"; a list that is not there
    // keeps the defaults; a missing absorption list fails the record.
    const std::string noName = "CRYST  1\r\nisotropic -2\r\nSomethin\r\n";
    const int n = read(noName, out);
    // All bytes were consumed, yet the record counts as failed. The density of -2 is not taken
    // over: the exact 3.522 checked below is the default, not a value read through a float.
    EXPECT_EQ(n, -int(noName.size()));
    ASSERT_TRUE(out);
    EXPECT_STREQ(isotropic(out).GetName(), "unknown");
    EXPECT_EQ(out->GetDensity(), 3.522);
    EXPECT_EQ(isotropic(out).RefractionSamples().size(), 20u);

    // Out-of-range wavelengths and the wrong list tags.
    for (const char* body : {"Refract SPCT01AS 70000, 2.5;\r\nAbsorb  SPCT01AS\r\n",
                             "Refract SPCT01AS -5, 2.5;\r\nAbsorb  SPCT01AS\r\n",
                             "Refract SPCX01AS\r\nAbsorb  SPCT01AS\r\n",
                             "Refract SPCT02AS\r\nAbsorb  SPCT01AS\r\n"}) {
        EXPECT_LT(read(std::string("CRYST  1\r\nisotropic 3.5 A\r\n") + body, out), 0) << body;
        // A bad list costs the sign of the result but not the crystal, because the kind line
        // before it was good.
        EXPECT_TRUE(out);
    }
}

TEST(CrystalRecordTest, TruncatedRandomAndHugeInputNeverCrash)
{
    CIsotropicCrystal c;
    c.SetAbsorption(500, 0.5);
    const std::string whole = recordOf(c);
    // Cut anywhere before the last list's samples the record fails; the
    // last line may end without its line end.
    const size_t lastSamples = whole.find("Absorb  SPCT01AS") + 16;
    for (size_t len = 0; len < whole.size(); ++len) {
        std::unique_ptr<CCrystal> out;
        const int n = read(whole.substr(0, len), out);
        if (len < lastSamples) {
            EXPECT_LT(n, 0) << len;
        }
    }

    uint32_t state = 12345;
    for (int round = 0; round < 300; ++round) {
        // Each round damages a new copy, so at most six bytes differ from the good record. Results
        // aren't checked, as a changed digit or name letter can still make a valid record.
        std::string bytes = whole;
        for (int k = 0; k < 6; ++k) {
            state = state * 1664525u + 1013904223u;
            bytes[(state >> 8) % bytes.size()] = char(state >> 24);
        }
        std::unique_ptr<CCrystal> out;
        read(bytes, out);
    }

    std::unique_ptr<CCrystal> out;
    const std::string longName(200000, 'n');
    // A name of 200000 characters must come back whole, which rules out a fixed-size line buffer.
    // It also shows that empty sample lists are accepted as a complete record.
    EXPECT_GT(read("CRYST  1\r\nisotropic 3.5 " + longName + "\r\nRefract SPCT01AS\r\nAbsorb  SPCT01AS\r\n", out), 0);
    ASSERT_TRUE(out);
    EXPECT_EQ(std::string(isotropic(out).GetName()), longName);
}

}  // namespace crystal_record_test
