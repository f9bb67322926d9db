/*
 * Draws small marker images as text, labels them in place and checks the label values and the
 * component count. The helper picture turns rows of characters into 16-bit markers, and label
 * sizes the work buffer, runs the labelling and hands back the result. The norm chooses the
 * connectivity: ippiNormInf joins diagonal neighbours, ippiNormL1 does not.
 */
#include "pixbridge/primitives/Labelling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rows of '#' (marker) and '.' into a marker image.
std::vector<Ipp16u> picture(const std::vector<std::string>& rows)
{
    std::vector<Ipp16u> out;
    for (const std::string& r : rows)
        for (char c : r)
            out.push_back(c == '#' ? 65000 : 0);
    return out;
}

// The image is taken by value because labelling overwrites it, so the caller's markers survive.
// The step is in bytes, hence w * 2.
std::vector<Ipp16u> label(std::vector<Ipp16u> image, int w, int h, IppiNorm norm, int& count, int maxLabel = 65000)
{
    int size = 0;
    EXPECT_EQ(ippiLabelMarkersGetBufferSize_16u_C1R({w, h}, &size), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size));
    EXPECT_EQ(ippiLabelMarkers_16u_C1IR(image.data(), w * 2, {w, h}, 1, maxLabel, norm, &count, buffer.data()),
              ippStsNoErr);
    return image;
}

TEST(LabelMarkers, ComponentsNumberedInRasterOrder)
{
    const std::vector<std::string> rows = {
        "##..#",
        "#...#",
        "..#..",
        ".#..#",
    };
    int count = 0;
    const auto eight = label(picture(rows), 5, 4, ippiNormInf, count);
    EXPECT_EQ(count, 4);
    // Diagonal neighbours join under 8-connectivity.
    EXPECT_EQ(eight, (std::vector<Ipp16u>{1, 1, 0, 0, 2, 1, 0, 0, 0, 2, 0, 0, 3, 0, 0, 0, 3, 0, 0, 4}));
    const auto four = label(picture(rows), 5, 4, ippiNormL1, count);
    EXPECT_EQ(count, 5);
    // Without diagonals, the markers at (2, 2) and (1, 3) separate into 3 and 4, which pushes the
    // last one to 5.
    EXPECT_EQ(four[2 * 5 + 2], 3);
    EXPECT_EQ(four[3 * 5 + 1], 4);
    EXPECT_EQ(four[3 * 5 + 4], 5);
}

TEST(LabelMarkers, SpiralIsOneComponentAndEmptyIsNone)
{
    // In raster order the inner arm of row 2 appears before anything links it to the outer ring;
    // they meet only through the bottom row, so early labels must be merged.
    const std::vector<std::string> rows = {
        "#######",
        "......#",
        "#####.#",
        "#...#.#",
        "#.###.#",
        "#.....#",
        "#######",
    };
    int count = 0;
    const auto out = label(picture(rows), 7, 7, ippiNormL1, count);
    EXPECT_EQ(count, 1);
    label(std::vector<Ipp16u>(12, 0), 4, 3, ippiNormInf, count);
    EXPECT_EQ(count, 0);
}

TEST(LabelMarkers, MoreComponentsThanLabelsShareTheLast)
{
    std::vector<Ipp16u> dots(20, 0);
    for (int i = 0; i < 20; i += 2)
        dots[size_t(i)] = 1;
    int count = 0;
    // With labels 1 to 3 for ten dots, the third and later dots all get 3, while the count still
    // reports 10.
    const auto out = label(dots, 20, 1, ippiNormInf, count, 3);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[4], 3);
    EXPECT_EQ(out[18], 3);
}

TEST(LabelMarkers, BadArguments)
{
    std::vector<Ipp16u> image(4, 1);
    std::vector<Ipp8u> buffer(64);
    int count = 0;
    int size = 0;
    EXPECT_EQ(ippiLabelMarkersGetBufferSize_16u_C1R({0, 2}, &size), ippStsSizeErr);
    // 50000 x 50000 is 2.5e9 pixels, more than an int can count.
    EXPECT_EQ(ippiLabelMarkersGetBufferSize_16u_C1R({50000, 50000}, &size), ippStsSizeErr);
    EXPECT_EQ(ippiLabelMarkers_16u_C1IR(nullptr, 4, {2, 2}, 1, 10, ippiNormInf, &count, buffer.data()),
              ippStsNullPtrErr);
    EXPECT_EQ(ippiLabelMarkers_16u_C1IR(image.data(), 2, {2, 2}, 1, 10, ippiNormInf, &count, buffer.data()),
              ippStsStepErr);
    EXPECT_EQ(ippiLabelMarkers_16u_C1IR(image.data(), 4, {2, 2}, 0, 10, ippiNormInf, &count, buffer.data()),
              ippStsBadArgErr);
}

}  // namespace
