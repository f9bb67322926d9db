// Region growing over an integer image.

#include "Photo/RegionGrowing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

struct REGION {
    std::vector<std::pair<int, int>> pixels;  // (x, y) in the order taken
    double mean;
    int border;
};

// An image given as rows of levels; the regions found, in callback order.
class RegionGrowingTest : public ::testing::Test {
protected:
    void image(std::vector<std::vector<int>> rows) { rows_ = std::move(rows); }
    int width() const { return static_cast<int>(rows_[0].size()); }
    int height() const { return static_cast<int>(rows_.size()); }

    std::vector<REGION> grow(double tolerance, int lo, int hi, double weight, REGION_RECT rect)
    {
        reads_ = 0;
        found_.clear();
        GrowRegions(rect, &Read, &Found, this, {tolerance, lo, hi, weight}, nullptr, 0);
        return found_;
    }
    std::vector<REGION> grow(double tolerance, int lo, int hi, double weight = 1.0)
    {
        return grow(tolerance, lo, hi, weight, {0, 0, width() - 1, height() - 1});
    }

    static int Read(void* data, int x, int y)
    {
        auto* self = static_cast<RegionGrowingTest*>(data);
        ++self->reads_;
        return self->rows_[static_cast<size_t>(y)][static_cast<size_t>(x)];
    }
    static void Found(void* data, const int* xs, const int* ys, int n, double mean, int border)
    {
        REGION r{{}, mean, border};
        for (int i = 0; i < n; ++i)
            r.pixels.emplace_back(xs[i], ys[i]);
        static_cast<RegionGrowingTest*>(data)->found_.push_back(std::move(r));
    }

    std::vector<std::vector<int>> rows_;
    std::vector<REGION> found_;
    int reads_ = 0;
};

TEST_F(RegionGrowingTest, NothingInTheWindowCallsNothing)
{
    image({{1, 2, 3}, {4, 5, 6}});
    EXPECT_TRUE(grow(100, 10, 20).empty());
    EXPECT_EQ(reads_, 6);  // each pixel read once
}

TEST_F(RegionGrowingTest, BlobsTouchingAtACornerAreOneRegion)
{
    image({{9, 9, 0, 0},  //
           {9, 9, 0, 0},
           {0, 0, 9, 9},
           {0, 0, 9, 9}});
    const auto regions = grow(0, 5, 20);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].pixels.size(), 8u);
    EXPECT_DOUBLE_EQ(regions[0].mean, 9.0);  // in the caller's levels
}

TEST_F(RegionGrowingTest, ZeroToleranceKeepsTheSeedLevel)
{
    image({{5, 5, 6, 5},  //
           {5, 7, 5, 5}});
    const auto regions = grow(0, 0, 100);
    // Seeds in row-major order: the 5s (one region through the diagonals),
    // then the 6, then the 7.
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[0].pixels.size(), 6u);
    EXPECT_EQ(regions[1].pixels, (std::vector<std::pair<int, int>>{{2, 0}}));
    EXPECT_EQ(regions[2].pixels, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_DOUBLE_EQ(regions[1].mean, 6.0);
    // The first region's pixels: the seed, then the first ring in the
    // neighbour order (left, right, below-left, below, below-right...).
    EXPECT_EQ(regions[0].pixels[0], (std::pair<int, int>{0, 0}));
    EXPECT_EQ(regions[0].pixels[1], (std::pair<int, int>{1, 0}));
    EXPECT_EQ(regions[0].pixels[2], (std::pair<int, int>{0, 1}));
}

TEST_F(RegionGrowingTest, RunningMeanWeighsTheEarlierRings)
{
    // A ramp 10, 11, 12, 13, 14 from the seed: with tolerance 1.5 each ring
    // is compared with the running mean of the rings before it.
    image({{10, 11, 12, 13, 14}});
    // Weight 1: means 10, 10.5, 11 (ring means averaged) - 13 is 2 away.
    auto regions = grow(1.5, 0, 100, 1.0);
    ASSERT_GE(regions.size(), 2u);
    EXPECT_EQ(regions[0].pixels.size(), 3u);
    EXPECT_DOUBLE_EQ(regions[0].mean, 11.0);
    // Weight 3 keeps the mean near the seed: after 11 it is
    // (11 + 3 * 10) / 4 = 10.25, so 12 is 1.75 away and left out.
    regions = grow(1.5, 0, 100, 3.0);
    ASSERT_GE(regions.size(), 2u);
    EXPECT_EQ(regions[0].pixels.size(), 2u);
    EXPECT_DOUBLE_EQ(regions[0].mean, 10.25);
}

TEST_F(RegionGrowingTest, BorderFlagAndTheRectangle)
{
    image({{0, 0, 0, 0, 0},  //
           {0, 8, 8, 0, 0},
           {0, 8, 0, 0, 9},
           {0, 0, 0, 0, 0}});
    // Inside the full image the 8s touch no border; the 9 is on it.
    auto regions = grow(0, 1, 100);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].border, 0);
    EXPECT_EQ(regions[1].border, 1);
    EXPECT_EQ(regions[1].pixels.size(), 1u);  // the seed alone on the border
    // A rectangle starting at (1, 1): the 8s lie on its top-left corner and
    // the 9 is outside it.
    regions = grow(0, 1, 100, 1.0, {1, 1, 3, 3});
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].border, 1);
    EXPECT_EQ(regions[0].pixels.size(), 3u);
}

TEST_F(RegionGrowingTest, CallersLabelBufferHoldsTheRegions)
{
    image({{3, 0, 3}, {3, 0, 50}});
    std::vector<int32_t> labels(3 * 2, -99);
    GrowRegions({0, 0, 2, 1}, &Read, nullptr, this, {0, 1, 40, 1.0}, labels.data(), 3);
    // Two regions of level 3; the 0s and the 50 lie outside the window.
    EXPECT_EQ(labels, (std::vector<int32_t>{1, 0, 2, 1, 0, 0}));
}

TEST_F(RegionGrowingTest, ShortOrNegativeRowLengthOfTheCallersLabelsIsRefused)
{
    image({{3, 3, 3}, {3, 3, 3}});
    for (const int rowLength : {2, 0, -1, -3}) {
        std::vector<int32_t> labels(3 * 2 + 4, -99);
        found_.clear();
        reads_ = 0;
        GrowRegions({0, 0, 2, 1}, &Read, &Found, this, {0, 1, 40, 1.0}, labels.data(), rowLength);
        EXPECT_EQ(labels, std::vector<int32_t>(10, -99)) << rowLength;
        EXPECT_TRUE(found_.empty()) << rowLength;
        EXPECT_EQ(reads_, 0) << rowLength;
    }
    // A longer row than the rectangle is fine: the tail of each row stays.
    std::vector<int32_t> labels(4 * 2, -99);
    GrowRegions({0, 0, 2, 1}, &Read, &Found, this, {0, 1, 40, 1.0}, labels.data(), 4);
    EXPECT_EQ(labels, (std::vector<int32_t>{1, 1, 1, -99, 1, 1, 1, -99}));
    EXPECT_EQ(found_.size(), 1u);
}

TEST_F(RegionGrowingTest, EmptyOrNegativeRectanglesDoNothing)
{
    image({{1}});
    EXPECT_TRUE(grow(0, 0, 10, 1.0, {0, 0, -1, 0}).empty());
    EXPECT_TRUE(grow(0, 0, 10, 1.0, {-1, 0, 0, 0}).empty());
    EXPECT_EQ(reads_, 0);
}

}  // namespace
