// Conversions, colour, gamma, tone mapping and look-up tables.
#include "Images.h"

#include <cmath>

namespace {

// S and D are named by the caller and the function type is deduced, so one body covers each pair
// of types. The ASSERT macros return only from this helper, so after a failure the calling test
// still goes on to its next conversion.
template <class S, class D, class Call>
void checkWidening(Call call, int channels = 1)
{
    Image<S> s(5, 3, channels);
    Image<D> d(5, 3, channels, 2);
    s.fill([](int x, int y, int c) { return sample<S>(x, y, c, 8); });
    ASSERT_EQ(call(s.data(), s.step, d.data(), d.step, s.roi()), ippStsNoErr);
    // The expected value is what the C++ cast gives. That matters from Ipp32s to Ipp32f, where a
    // float cannot hold every integer beyond 2^24 and the cast rounds.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < channels; ++c)
                ASSERT_EQ(d.at(x, y, c), D(s.at(x, y, c)));
    EXPECT_TRUE(d.guardsIntact());
}

}  // namespace

TEST(Convert, WideningIsExact)
{
    checkWidening<Ipp8u, Ipp16s>(ippiConvert_8u16s_C1R);
    checkWidening<Ipp8u, Ipp16u>(ippiConvert_8u16u_C1R);
    checkWidening<Ipp8u, Ipp32f>(ippiConvert_8u32f_C1R);
    // The channel count must match the C3 form, since the helper sizes its images and its inner
    // loop by it.
    checkWidening<Ipp8u, Ipp32f>(ippiConvert_8u32f_C3R, 3);
    checkWidening<Ipp16s, Ipp32f>(ippiConvert_16s32f_C1R);
    checkWidening<Ipp16u, Ipp32f>(ippiConvert_16u32f_C1R);
    checkWidening<Ipp32s, Ipp32f>(ippiConvert_32s32f_C1R);
}

TEST(Convert, NarrowingRoundsAsAskedAndSaturates)
{
    // 256 is the telling input: saturation gives 255, while keeping the low byte would give 0. For
    // 65535 both would give 255.
    const Ipp16u wide[5] = {0, 1, 255, 256, 65535};
    Ipp8u narrow[5];
    ASSERT_EQ(ippiConvert_16u8u_C1R(wide, 10, narrow, 5, {5, 1}), ippStsNoErr);
    // The extra parentheses keep the commas inside the braces from being read as macro argument
    // separators.
    EXPECT_EQ((std::vector<int>(narrow, narrow + 5)), (std::vector<int>{0, 1, 255, 255, 255}));

    // The halves separate the rounding modes, the values of 1e9 go past both ends of each target
    // type, and NAN is expected to become 0.
    const Ipp32f in[9] = {2.5f, 3.5f, -2.5f, 1.7f, -1.7f, 1e9f, -1e9f, 254.5f, NAN};
    struct Case {
        IppRoundMode mode;
        int s16[9];
        int u8[9];
    };
    // ippRndZero drops the fraction, ippRndNear sends halves to the even neighbour, and
    // ippRndFinancial sends them away from zero. So 2.5 becomes 2, 2 and 3, while 3.5 becomes 3, 4
    // and 4. In the byte column negative results end at 0.
    const Case cases[] = {
        {ippRndZero, {2, 3, -2, 1, -1, 32767, -32768, 254, 0}, {2, 3, 0, 1, 0, 255, 0, 254, 0}},
        {ippRndNear, {2, 4, -2, 2, -2, 32767, -32768, 254, 0}, {2, 4, 0, 2, 0, 255, 0, 254, 0}},
        {ippRndFinancial, {3, 4, -3, 2, -2, 32767, -32768, 255, 0}, {3, 4, 0, 2, 0, 255, 0, 255, 0}},
    };
    for (const Case& c : cases) {
        Ipp16s s[9];
        Ipp8u u[9];
        // Steps are in bytes: nine floats take 36, nine shorts 18 and nine bytes 9.
        ASSERT_EQ(ippiConvert_32f16s_C1R(in, 36, s, 18, {9, 1}, c.mode), ippStsNoErr);
        ASSERT_EQ(ippiConvert_32f8u_C1RSfs(in, 36, u, 9, {9, 1}, c.mode, 0), ippStsNoErr);
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(s[k], c.s16[k]) << "mode " << c.mode << " value " << in[k];
            EXPECT_EQ(u[k], c.u8[k]) << "mode " << c.mode << " value " << in[k];
        }
        // Three channels: the same rounding for every channel.
        Ipp8u u3[9];
        // The same nine floats are read as three pixels of three channels, so the steps and the
        // expected row carry over unchanged.
        ASSERT_EQ(ippiConvert_32f8u_C3R(in, 36, u3, 9, {3, 1}, c.mode), ippStsNoErr);
        EXPECT_EQ(std::vector<int>(u3, u3 + 9), std::vector<int>(c.u8, c.u8 + 9));
    }
    // The scale factor divides before rounding: 10 * 2^-2 = 2.5 -> 2; 10 * 2 = 20.
    const Ipp32f ten = 10.0f;
    Ipp8u u = 0;
    ASSERT_EQ(ippiConvert_32f8u_C1RSfs(&ten, 4, &u, 1, {1, 1}, ippRndNear, 2), ippStsNoErr);
    EXPECT_EQ(u, 2);
    ASSERT_EQ(ippiConvert_32f8u_C1RSfs(&ten, 4, &u, 1, {1, 1}, ippRndNear, -1), ippStsNoErr);
    EXPECT_EQ(u, 20);
    // A width of 0 is reported as an error and not accepted as an empty image.
    EXPECT_EQ(ippiConvert_32f8u_C3R(in, 36, &u, 3, {0, 1}, ippRndNear), ippStsSizeErr);
}

TEST(Colour, RgbToGrayWeightsTheChannels)
{
    Image<Ipp8u> c8(4, 3, 3);
    Image<Ipp16s> c16(4, 3, 3);
    Image<Ipp16u> c16u(4, 3, 3);
    Image<Ipp32f> c32(4, 3, 3);
    c8.fill([](int x, int y, int c) { return sample<Ipp8u>(x, y, c, 2); });
    c16.fill([](int x, int y, int c) { return sample<Ipp16s>(x, y, c, 2); });
    c16u.fill([](int x, int y, int c) { return sample<Ipp16u>(x, y, c, 2); });
    c32.fill([](int x, int y, int c) { return sample<Ipp32f>(x, y, c, 2); });
    Image<Ipp8u> g8(4, 3);
    Image<Ipp16s> g16(4, 3);
    Image<Ipp16u> g16u(4, 3);
    Image<Ipp32f> g32(4, 3);
    ASSERT_EQ(ippiRGBToGray_8u_C3C1R(c8.data(), c8.step, g8.data(), g8.step, c8.roi()), 0);
    ASSERT_EQ(ippiRGBToGray_16s_C3C1R(c16.data(), c16.step, g16.data(), g16.step, c8.roi()), 0);
    ASSERT_EQ(ippiRGBToGray_16u_C3C1R(c16u.data(), c16u.step, g16u.data(), g16u.step, c8.roi()), 0);
    ASSERT_EQ(ippiRGBToGray_32f_C3C1R(c32.data(), c32.step, g32.data(), g32.step, c8.roi()), 0);
    // Channel 0 is red, 1 green and 2 blue. The weights add up to 1, so equal channels keep their
    // value.
    const auto grey = [](double r, double g, double b) { return 0.299 * r + 0.587 * g + 0.114 * b; };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // A tolerance of 0.5 accepts rounding to the nearest integer whichever way a half
            // goes. The float form has no such rounding and gets a much tighter bound.
            EXPECT_NEAR(g8.at(x, y), grey(c8.at(x, y, 0), c8.at(x, y, 1), c8.at(x, y, 2)), 0.5);
            EXPECT_NEAR(g16.at(x, y), grey(c16.at(x, y, 0), c16.at(x, y, 1), c16.at(x, y, 2)), 0.5);
            EXPECT_NEAR(g16u.at(x, y), grey(c16u.at(x, y, 0), c16u.at(x, y, 1), c16u.at(x, y, 2)), 0.5);
            EXPECT_NEAR(g32.at(x, y), grey(c32.at(x, y, 0), c32.at(x, y, 1), c32.at(x, y, 2)), 1e-3);
        }
    EXPECT_TRUE(g8.guardsIntact() && g16.guardsIntact() && g16u.guardsIntact() && g32.guardsIntact());
    // White has to stay 255. Cutting off a weighted sum that lands just under 255 would give 254.
    const Ipp8u white[3] = {255, 255, 255};
    Ipp8u w = 0;
    ASSERT_EQ(ippiRGBToGray_8u_C3C1R(white, 3, &w, 1, {1, 1}), 0);
    EXPECT_EQ(w, 255);
}

TEST(Colour, GammaFollowsTheTwoPiecesOverTheRange)
{
    Image<Ipp32f> img(3, 2, 3);
    img.fill([](int x, int y, int c) { return 10.0f + Ipp32f(x * 6 + y * 3 + c) * 5.0f; });  // 10 .. 110
    const Image<Ipp32f> before = img;
    ASSERT_EQ(ippiGammaFwd_32f_C3IR(img.data(), img.step, img.roi(), 10.0f, 110.0f), ippStsNoErr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 3; ++c) {
                // The pixel is first mapped from 10..110 to 0..1, then curved, then mapped back.
                // At x = 1, y = 1, c = 1 the input 60 becomes 0.5, the power piece gives about
                // 0.7055, and the result is about 80.55. The pixel at 10 takes the linear piece.
                const double v = (before.at(x, y, c) - 10.0) / 100.0;
                const double g = v < 0.018 ? 4.5 * v : 1.099 * std::pow(v, 0.45) - 0.099;
                EXPECT_NEAR(img.at(x, y, c), g * 100.0 + 10.0, 1e-4);
            }
    EXPECT_FLOAT_EQ(img.at(0, 0, 0), 10.0f);
    EXPECT_TRUE(img.guardsIntact());
    // Equal limits leave a range of zero width, which the normalising division could not handle,
    // so they are refused.
    EXPECT_EQ(ippiGammaFwd_32f_C3IR(img.data(), img.step, img.roi(), 1.0f, 1.0f), ippStsGammaRangeErr);
}

TEST(Colour, ToneMapScalesTheMaximumTo255)
{
    Image<Ipp32f> hdr(4, 2, 1, 3);
    hdr.fill([](int x, int y, int) { return Ipp32f(x + 4 * y) * 0.5f; });  // max 3.5
    Image<Ipp8u> ldr(4, 2, 1, 2);
    ASSERT_EQ(ippiToneMapLinear_32f8u_C1R(hdr.data(), hdr.step, ldr.data(), ldr.step, hdr.roi()), ippStsNoErr);
    // The expected values are multiples of 255 / 7, so none falls on a half and the rounding of
    // ties plays no part. An input of 1.0 gives 72.86 and so 73.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(ldr.at(x, y), Ipp8u(std::nearbyint(hdr.at(x, y) * 255.0 / 3.5)));
    EXPECT_EQ(ldr.at(3, 1), 255);
    EXPECT_TRUE(ldr.guardsIntact());
    // With a maximum of 0 there is nothing to scale by, and both pixels must come out 0. The 9s
    // placed in out beforehand show that the zeros were really written.
    const Ipp32f dark[2] = {0.0f, -1.0f};
    Ipp8u out[2] = {9, 9};
    ASSERT_EQ(ippiToneMapLinear_32f8u_C1R(dark, 8, out, 2, {2, 1}), ippStsNoErr);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
}

TEST(LookUp, FloatTablesStepAndInterpolate)
{
    // Neighbouring levels bound an interval that includes its lower end and excludes its upper
    // one. Input below the first level, or at or above the last, is left unchanged, which is why
    // -1 and 4 expect themselves.
    const Ipp32f levels[4] = {0.0f, 1.0f, 2.0f, 4.0f};
    const Ipp32f values[4] = {10.0f, 20.0f, 40.0f, 80.0f};
    const Ipp32f in[7] = {-1.0f, 0.0f, 0.5f, 1.0f, 3.0f, 3.999f, 4.0f};
    // The stepped form returns the value of the lower level, so 3.0, lying between 2 and 4, gives
    // 40. The last value, 80, is never returned.
    const Ipp32f stepped[7] = {-1.0f, 10.0f, 10.0f, 20.0f, 40.0f, 40.0f, 4.0f};
    // The linear form uses 80 as the end point of the last interval, where the slope is (80 - 40)
    // / (4 - 2) = 20. So 3.0 gives 40 + 1 * 20 = 60.
    const Ipp32f linear[7] = {-1.0f, 10.0f, 15.0f, 20.0f, 60.0f, 40.0f + 1.999f * 20.0f, 4.0f};
    Ipp32f a[7], b[7];
    // Both calls work in place, so each gets its own copy of the input.
    std::copy(in, in + 7, a);
    std::copy(in, in + 7, b);
    ASSERT_EQ(ippiLUT_32f_C1IR(a, 28, {7, 1}, values, levels, 4), ippStsNoErr);
    ASSERT_EQ(ippiLUT_Linear_32f_C1IR(b, 28, {7, 1}, values, levels, 4), ippStsNoErr);
    for (int k = 0; k < 7; ++k) {
        // Stepped results are table entries copied as they are and can be compared exactly, while
        // interpolated ones are computed and get a few units of rounding slack.
        EXPECT_EQ(a[k], stepped[k]) << in[k];
        EXPECT_FLOAT_EQ(b[k], linear[k]) << in[k];
    }
    // Levels must rise. The next call also shows that a single level is refused, since it bounds
    // no interval.
    const Ipp32f falling[2] = {1.0f, 0.0f};
    EXPECT_EQ(ippiLUT_32f_C1IR(a, 28, {7, 1}, values, falling, 2), ippStsLUTNofLevelsErr);
    EXPECT_EQ(ippiLUT_Linear_32f_C1IR(a, 28, {7, 1}, values, levels, 1), ippStsLUTNofLevelsErr);
    EXPECT_EQ(ippiLUT_32f_C1IR(a, 28, {7, 1}, nullptr, levels, 4), ippStsNullPtrErr);
}

TEST(LookUp, PaletteTakesTheLowBits)
{
    Ipp8u table8[256];
    Ipp8u tableG[256];
    std::vector<Ipp16u> table16(65536);
    for (int k = 0; k < 256; ++k) {
        table8[k] = Ipp8u(255 - k);
        // The product wraps modulo 256, so index 100 holds 44. Because 3 is odd the 256 entries
        // still differ, and a wrong index shows up as a wrong value.
        tableG[k] = Ipp8u(k * 3);
    }
    for (int k = 0; k < 65536; ++k)
        table16[size_t(k)] = Ipp16u(k ^ 0x5A5A);
    // The table keeps its 256 entries for each width, but only the first 2^bits of them can be
    // reached.
    for (int bits : {1, 3, 8}) {
        Image<Ipp8u> s(5, 2), d(5, 2, 1, 2), s3(5, 2, 3), d3(5, 2, 3, 1);
        s.fill([](int x, int y, int c) { return sample<Ipp8u>(x, y, c, 4); });
        s3.fill([](int x, int y, int c) { return sample<Ipp8u>(x, y, c, 5); });
        ASSERT_EQ(ippiLUTPalette_8u_C1R(s.data(), s.step, d.data(), d.step, s.roi(), table8, bits), 0);
        // There is one table per channel. The middle one differs, so reading channel 1 through a
        // neighbour's table would be noticed.
        const Ipp8u* const tables[3] = {table8, tableG, table8};
        // The region counts pixels and not samples, so the one from s also fits the three-channel
        // images.
        ASSERT_EQ(ippiLUTPalette_8u_C3R(s3.data(), s3.step, d3.data(), d3.step, s.roi(), tables, bits), 0);
        // For 3 bits the mask is 7: a pixel of 13 becomes index 5, and table8 gives 250.
        const int mask = (1 << bits) - 1;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 5; ++x) {
                EXPECT_EQ(d.at(x, y), table8[s.at(x, y) & mask]);
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(d3.at(x, y, c), tables[c][s3.at(x, y, c) & mask]);
            }
        EXPECT_TRUE(d.guardsIntact() && d3.guardsIntact());
    }
    // The 16-bit form accepts widths up to 16, where the mask keeps the whole pixel and the table
    // needs its full 65536 entries.
    for (int bits : {1, 12, 16}) {
        Image<Ipp16u> s(4, 2), d(4, 2, 1, 1);
        s.fill([](int x, int y, int c) { return sample<Ipp16u>(x, y, c, 6); });
        ASSERT_EQ(ippiLUTPalette_16u_C1R(s.data(), s.step, d.data(), d.step, s.roi(), table16.data(), bits), 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(d.at(x, y), table16[size_t(s.at(x, y) & ((1 << bits) - 1))]);
    }
    Ipp8u p = 1, q = 0;
    // Widths 0 and 9 lie just outside the 1 to 8 bits that an 8-bit pixel can supply.
    EXPECT_EQ(ippiLUTPalette_8u_C1R(&p, 1, &q, 1, {1, 1}, table8, 0), ippStsOutOfRangeErr);
    EXPECT_EQ(ippiLUTPalette_8u_C1R(&p, 1, &q, 1, {1, 1}, table8, 9), ippStsOutOfRangeErr);
    EXPECT_EQ(ippiLUTPalette_8u_C1R(&p, 1, &q, 1, {1, 1}, nullptr, 8), ippStsNullPtrErr);
    // Index 1 of table8 holds 254, so the 0 left in q shows that the refused calls wrote no
    // looked-up value.
    EXPECT_EQ(q, 0);
}
