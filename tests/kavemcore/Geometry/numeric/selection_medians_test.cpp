// The k-th smallest by median of medians, the median networks and the
// weighted-quantile forms with their own scratch.
#include "Geometry/numeric/Selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace selection_medians_test {

// Ranks count from zero and a refusal shows in the valid flag. Sorted, the array is 1, 2, 3, so
// rank k holds k + 1.
TEST(SelectKth, SmallArrayAndRanksOutside)
{
    const double values[3] = {3, 1, 2};
    for (int k = 0; k < 3; ++k) {
        const VALUE_RESULT r = SelectKth(values, 3, k);
        ASSERT_TRUE(r.valid);
        EXPECT_EQ(r.value, k + 1);
    }
    // The count itself is the first rank past the end, and an empty array has no rank at all, not
    // even 0.
    EXPECT_FALSE(SelectKth(values, 3, 3).valid);
    EXPECT_FALSE(SelectKth(values, 3, -1).valid);
    EXPECT_FALSE(SelectKth(values, 0, 0).valid);
}

// Holds both selections to a full sort at each rank. The draws are whole numbers times 0.25, which
// doubles store exactly, so the comparisons need no tolerance.
TEST(SelectKth, AgreesWithQuickselectOnEveryRank)
{
    std::mt19937 random(11);
    // With range 5 only six values can occur among 1000 items, about 167 copies of each, so
    // partitioning has to cope with long runs of equal keys.
    for (int range : {5, 50, 100000}) {  // heavy, some and few repeats
        std::uniform_int_distribution<int> draw(0, range);
        std::vector<double> values(1000);
        for (double& v : values)
            v = draw(random) * 0.25;
        const std::vector<double> before = values;
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        for (int k = 0; k < 1000; ++k) {
            const VALUE_RESULT a = SelectKth(values.data(), 1000, k);
            const VALUE_RESULT b = SelectKthRandom(values.data(), 1000, k);
            ASSERT_TRUE(a.valid && b.valid);
            ASSERT_EQ(a.value, sorted[k]) << range << " " << k;
            ASSERT_EQ(b.value, a.value);
        }
        // The rank checks cannot notice a reordered input, because the k-th smallest does not
        // depend on order. Only this comparison shows that 2000 calls left the array alone.
        EXPECT_EQ(values, before);
    }
}

TEST(SelectKth, MedianOfMedians)
{
    const double eight[8] = {8, 3, 6, 1, 7, 2, 5, 4};
    // An even count has two middle items, here 4 and 5, and the upper one is expected: rank 8 / 2
    // = 4, counted from zero.
    EXPECT_EQ(MedianOfMedians(8, eight), 5);
    const double one = 9;
    EXPECT_EQ(MedianOfMedians(1, &one), 9);
    // An empty set gives NaN rather than a flag. NaN equals nothing, itself included, so the check
    // has to use isnan.
    EXPECT_TRUE(std::isnan(MedianOfMedians(0, eight)));
    // Sorted and reversed inputs past the stack scratch.
    std::vector<double> rising(101), falling(101);
    // Both arrays hold 0 to 100, so the middle rank 50 holds the value 50 in either order.
    for (int i = 0; i < 101; ++i) {
        rising[i] = i;
        falling[i] = 100 - i;
    }
    EXPECT_EQ(MedianOfMedians(101, rising.data()), 50);
    EXPECT_EQ(MedianOfMedians(101, falling.data()), 50);
}

// The networks return the position of a median in the unsorted input, not its value. In the five
// below, the median 3 stands at index 4.
TEST(MedianIndex, NetworksNameAMedian)
{
    const double five[5] = {5, 1, 4, 2, 3};
    EXPECT_EQ(MedianIndex5(five), 4);
    EXPECT_EQ(MedianIndex5Alt(five), 4);
    const double seven[7] = {3, 3, 1, 2, 5, 4, 3};
    // Sorted, the seven are 1, 2, 3, 3, 3, 4, 5. Indices 0, 1 and 6 all hold the median, so the
    // value is compared and not the index.
    EXPECT_EQ(seven[MedianIndex7(seven)], 3);

    typedef int (*NETWORK)(const double*);
    // A network takes no count, so the table pairs it with the number of values it reads.
    struct Network {
        NETWORK network;
        int m;
    };
    const Network networks[] = {{MedianIndex5, 5},   {MedianIndex5Alt, 5},   {MedianIndex7, 7},
                                {MedianIndex9, 9},   {MedianIndex9Alt, 9},   {MedianIndex11, 11},
                                {MedianIndex11Alt, 11}, {MedianIndex13, 13}, {MedianIndex13Alt, 13}};
    std::mt19937 random(5);
    // Only five distinct values are drawn, so sets of seven or more are sure to contain repeats.
    std::uniform_int_distribution<int> draw(0, 4);
    for (const Network& n : networks)
        for (int trial = 0; trial < 200; ++trial) {
            // Sized for the largest network; the smaller ones get just their first m entries
            // filled.
            double values[13];
            for (int i = 0; i < n.m; ++i)
                values[i] = draw(random);
            std::vector<double> sorted(values, values + n.m);
            std::sort(sorted.begin(), sorted.end());
            const int index = n.network(values);
            ASSERT_GE(index, 0);
            ASSERT_LT(index, n.m);
            ASSERT_EQ(values[index], sorted[(n.m - 1) / 2]) << n.m;
        }

    // With repeats the two networks for five may name different copies.
    const double repeats[5] = {2, 2, 1, 1, 3};
    // The median 2 stands at indices 0 and 1, and the networks pick different ones. Code that
    // needs a reproducible index must stay with one network.
    EXPECT_NE(MedianIndex5(repeats), MedianIndex5Alt(repeats));
}

TEST(WeightedQuantileForms, AgreeAndRefuse)
{
    const double values[3] = {1, 2, 3};
    const double ones[3] = {1, 1, 1};
    const double middle[3] = {0, 2, 0};
    const double negative[3] = {1, -1, 1};
    const double zeros[3] = {0, 0, 0};
    struct Case {
        const double* weights;
        double fraction;
        int expected;  // -1: refused
    };
    // With equal weights and fraction 0.5 the target is 1.5: weight 1 lies below the value 2 and
    // weight 2 up to it, so index 1. In the middle rows a zero weight item is never the answer,
    // even at fractions 0 and 1.
    const Case cases[] = {{ones, 0.5, 1},    {ones, 0, 0},         {ones, 1, 2},        {middle, 0, 1},
                          {middle, 0.5, 1},  {middle, 1, 1},       {negative, 0.5, -1}, {zeros, 0.5, -1},
                          {ones, 1.5, -1},   {ones, -0.1, -1},     {ones, NAN, -1}};
    for (const Case& c : cases) {
        // Neither an index nor the -1 marker, so a refused call that wrote anything would show.
        int index = -5;
        const bool heap = WeightedQuantile(3, values, c.weights, c.fraction, index);
        const INDEX_RESULT local = WeightedQuantileLocal(values, 3, c.weights, 3, c.fraction);
        // The scratch holds two ints for each value, 6 for three values; one fewer is refused
        // below.
        int scratch[6];
        const INDEX_RESULT checked = WeightedQuantileChecked(values, 3, c.weights, 3, c.fraction, scratch, 6);
        if (c.expected < 0) {
            EXPECT_FALSE(heap);
            EXPECT_EQ(index, -5);
            EXPECT_FALSE(local.valid);
            EXPECT_FALSE(checked.valid);
        } else {
            EXPECT_TRUE(heap);
            EXPECT_EQ(index, c.expected);
            EXPECT_TRUE(local.valid);
            EXPECT_EQ(local.index, c.expected);
            EXPECT_TRUE(checked.valid);
            EXPECT_EQ(checked.index, c.expected);
        }
    }
    int scratch[6];
    EXPECT_FALSE(WeightedQuantileChecked(values, 3, ones, 2, 0.5, scratch, 6).valid);  // too few weights
    EXPECT_FALSE(WeightedQuantileChecked(values, 3, ones, 3, 0.5, scratch, 5).valid);  // scratch too small
    int index = -5;
    EXPECT_FALSE(WeightedQuantile(0, values, ones, 0.5, index));
    EXPECT_FALSE(WeightedQuantileLocal(values, 0, ones, 0, 0.5).valid);
}

TEST(WeightedQuantileForms, LocalBeyondTheStackAndInputsUnchanged)
{
    std::mt19937 random(2);
    std::uniform_real_distribution<double> draw(0, 1);
    std::vector<double> values(97), weights(97);
    for (int i = 0; i < 97; ++i) {
        values[i] = draw(random);
        weights[i] = draw(random);
    }
    const std::vector<double> before = values, weightsBefore = weights;
    const INDEX_RESULT r = WeightedQuantileLocal(values.data(), 97, weights.data(), 97, 0.3);
    ASSERT_TRUE(r.valid);
    // The answer is checked from its definition, without sorting: the weight strictly below it may
    // not exceed the target, and the weight up to it must reach the target.
    double below = 0, upTo = 0, total = 0;
    for (int i = 0; i < 97; ++i) {
        total += weights[i];
        if (values[i] < values[r.index])
            below += weights[i];
        if (values[i] <= values[r.index])
            upTo += weights[i];
    }
    // These weights are not exact sums, and adding them in another order can change the last
    // digits, hence the small slack.
    EXPECT_LE(below, 0.3 * total + 1e-12);
    EXPECT_GE(upTo, 0.3 * total - 1e-12);
    EXPECT_EQ(values, before);
    EXPECT_EQ(weights, weightsBefore);
}

}  // namespace selection_medians_test
