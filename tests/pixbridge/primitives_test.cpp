// The image-primitives layer: memory, channel copy, AND, even-bin
// histograms and linear lookup tables.
#include "pixbridge/primitives/Primitives.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

TEST(ImagePrimitives, AllocationAlignsRowsAndRefusesBadSizes)
{
    int step = -1;
    Ipp8u* p = ippiMalloc_8u_C3(11, 4, &step);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(step, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
    ippiFree(p);
    for (auto [w, h] : {std::pair{0, 4}, std::pair{4, -1}, std::pair{INT_MAX, 2}, std::pair{70000, 70000}}) {
        step = 5;
        EXPECT_EQ(ippiMalloc_8u_C1(w, h, &step), nullptr) << w << " x " << h;
        EXPECT_EQ(step, 0);
    }
    ippiFree(nullptr);
}

TEST(ImagePrimitives, ChannelCopyAndMaskAndKeepTheRegion)
{
    // 2 x 2 RGB source with a padded step of 8.
    const Ipp8u rgb[16] = {10, 1, 2, 20, 3, 4, 0xEE, 0xEE, 30, 5, 6, 40, 7, 8, 0xEE, 0xEE};
    Ipp8u grey[2 * 4];
    std::fill(grey, grey + 8, 0x77);
    ASSERT_EQ(ippiCopy_8u_C3C1R(rgb, 8, grey, 4, {2, 2}), ippStsNoErr);
    EXPECT_EQ((std::vector<Ipp8u>(grey, grey + 8)), (std::vector<Ipp8u>{10, 20, 0x77, 0x77, 30, 40, 0x77, 0x77}));

    const Ipp8u mask[4] = {0xFF, 0x00, 0x0F, 0xFF};
    Ipp8u values[4] = {0xAB, 0xAB, 0xAB, 0xAB};
    ASSERT_EQ(ippiAnd_8u_C1IR(mask, 2, values, 2, {2, 2}), ippStsNoErr);
    EXPECT_EQ((std::vector<Ipp8u>(values, values + 4)), (std::vector<Ipp8u>{0xAB, 0x00, 0x0B, 0xAB}));

    EXPECT_EQ(ippiAnd_8u_C1IR(nullptr, 2, values, 2, {2, 2}), ippStsNullPtrErr);
    EXPECT_EQ(ippiAnd_8u_C1IR(mask, 1, values, 2, {2, 2}), ippStsStepErr);
    EXPECT_EQ(ippiCopy_8u_C3C1R(rgb, 8, grey, 4, {0, 2}), ippStsSizeErr);
    EXPECT_EQ(ippiCopy_8u_C1R(rgb, 8, grey, 4, {2, 2}), ippStsNoErr);
    EXPECT_EQ(grey[4], 30);
}

TEST(ImagePrimitives, HistogramEvenCountsHalfOpenBins)
{
    const Ipp8u pixels[6] = {0, 0, 1, 255, 128, 127};
    Ipp32s one = -1, oneLevels[2];
    ASSERT_EQ(ippiHistogramEven_8u_C1R(pixels, 3, {3, 2}, &one, oneLevels, 2, 0, 1), ippStsNoErr);
    EXPECT_EQ(one, 2);  // only the zeros fall in [0, 1)
    EXPECT_EQ(oneLevels[1], 1);

    Ipp32s full[256], levels[257];
    ASSERT_EQ(ippiHistogramEven_8u_C1R(pixels, 3, {3, 2}, full, levels, 257, 0, 256), ippStsNoErr);
    EXPECT_EQ(full[0], 2);
    EXPECT_EQ(full[1], 1);
    EXPECT_EQ(full[127] + full[128] + full[255], 3);
    EXPECT_EQ(levels[256], 256);

    Ipp32s halves[2], halfLevels[3];
    ASSERT_EQ(ippiHistogramEven_8u_C1R(pixels, 3, {3, 2}, halves, halfLevels, 3, 0, 256), ippStsNoErr);
    EXPECT_EQ(halves[0], 4);
    EXPECT_EQ(halves[1], 2);
    EXPECT_EQ(ippiHistogramEven_8u_C1R(pixels, 3, {3, 2}, halves, halfLevels, 1, 0, 256), ippStsHistoNofLevelsErr);
}

TEST(ImagePrimitives, LinearLookupInterpolatesAndSaturates)
{
    const Ipp32s values[3] = {0, 165, 256};
    const Ipp32s levels[3] = {0, 159, 256};
    struct Case {
        Ipp8u in, out;
    };
    const Case cases[] = {{0, 0}, {159, 165}, {100, 103}, {160, 165}, {255, 255}, {254, 254}};
    for (const Case& c : cases) {
        Ipp8u p = c.in;
        ASSERT_EQ(ippiLUT_Linear_8u_C1IR(&p, 1, {1, 1}, values, levels, 3), ippStsNoErr);
        EXPECT_EQ(int(p), int(c.out)) << int(c.in);
    }
    // Three channels, each with its own table; a pad byte stays.
    Ipp8u rgb[4] = {159, 159, 159, 9};
    const Ipp32s identity[2] = {0, 256};
    const Ipp32s* v[3] = {values, identity, values};
    const Ipp32s* l[3] = {levels, identity, levels};
    int n[3] = {3, 2, 3};
    ASSERT_EQ(ippiLUT_Linear_8u_C3IR(rgb, 4, {1, 1}, v, l, n), ippStsNoErr);
    EXPECT_EQ((std::vector<Ipp8u>(rgb, rgb + 4)), (std::vector<Ipp8u>{165, 159, 165, 9}));
    // Levels that do not rise are refused with the pixels untouched.
    const Ipp32s flat[3] = {0, 0, 256};
    Ipp8u p = 50;
    EXPECT_EQ(ippiLUT_Linear_8u_C1IR(&p, 1, {1, 1}, values, flat, 3), ippStsLUTNofLevelsErr);
    const Ipp32s* badL[3] = {levels, levels, flat};
    int three[3] = {3, 3, 3};
    EXPECT_EQ(ippiLUT_Linear_8u_C3IR(rgb, 4, {1, 1}, v, badL, three), ippStsLUTNofLevelsErr);
    EXPECT_EQ(p, 50);
    EXPECT_EQ(rgb[0], 165);
}
