// Weighted quantiles by randomised selection.
#include "Geometry/numeric/Selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace selection_test {

// Negative, so it can never pass for an index; still finding it after a refusal proves that
// nothing was written.
constexpr int UNTOUCHED = -77;

// Supplies the scratch the function asks of its caller, two ints for each value. With empty
// vectors the data pointers may be null, so a count of zero has to be refused before anything is
// read.
bool quantile(const std::vector<double>& values, const std::vector<double>& weights, double fraction, int& index)
{
    std::vector<int> scratch(2 * values.size());
    return WeightedQuantileIndex(static_cast<int>(values.size()), values.data(), weights.data(), fraction,
                                 scratch.data(), index);
}

TEST(WeightedQuantileIndex, SmallCases)
{
    struct Case {
        std::vector<double> values, weights;
        double fraction;
        int expected;
    };
    // The expected number is a position in the input, not a rank: for 3, 1, 2 the median 2 stands
    // at index 2. In the row with weight 5 the total is 8 and the target 4; the values up to 3
    // carry only 3, so the answer is the value 4 at index 3.
    const Case cases[] = {
        {{1, 2, 3}, {1, 1, 1}, 0.5, 1},
        {{1, 2, 3}, {1, 1, 1}, 0, 0},
        {{1, 2, 3}, {1, 1, 1}, 1, 2},
        {{3, 1, 2}, {1, 1, 1}, 0.5, 2},
        {{1, 2, 3}, {0, 2, 0}, 0, 1},
        {{1, 2, 3}, {0, 2, 0}, 0.5, 1},
        {{1, 2, 3}, {0, 2, 0}, 1, 1},
        {{10, 1, 2}, {1, 1, 1}, 0.5, 2},       // the median whatever the outlier
        {{1, 2, 3, 4}, {1, 1, 1, 5}, 0.5, 3},  // weight decides
        {{5, 4, 3}, {0, 1, 0}, 0.25, 1},
        {{7}, {3}, 0.9, 0},
    };
    for (const Case& c : cases) {
        int index = UNTOUCHED;
        ASSERT_TRUE(quantile(c.values, c.weights, c.fraction, index));
        EXPECT_EQ(index, c.expected) << "fraction " << c.fraction << " first value " << c.values[0];
    }
}

TEST(WeightedQuantileIndex, Refusals)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> values, weights;
        double fraction;
    };
    // The negative weight is refused although the weights still add up to 1, so a check of the
    // total alone would not do.
    const Case cases[] = {
        {{1, 2, 3}, {1, -1, 1}, 0.5},
        {{1, 2, 3}, {0, 0, 0}, 0.5},
        {{1, 2, 3}, {1, 1, 1}, 1.5},
        {{1, 2, 3}, {1, 1, 1}, -0.1},
        {{1, 2, 3}, {1, 1, 1}, nan},
        {{}, {}, 0.5},
    };
    for (const Case& c : cases) {
        int index = UNTOUCHED;
        EXPECT_FALSE(quantile(c.values, c.weights, c.fraction, index));
        EXPECT_EQ(index, UNTOUCHED);
    }
    int index = UNTOUCHED;
    const double v = 1, w = 1;
    // Called directly because the helper can't produce a negative count. The scratch is null, so
    // the refusal must come before it is used.
    EXPECT_FALSE(WeightedQuantileIndex(-1, &v, &w, 0.5, nullptr, index));
    EXPECT_EQ(index, UNTOUCHED);
}

// W(< v_i) <= f S <= W(<= v_i) for the answer i, with small integer weights
// so that the sums are exact.
TEST(WeightedQuantileIndex, AnswerSplitsTheWeightAtTheFraction)
{
    std::mt19937 random(3);
    // At most 21 different values in up to 120 places make ties common, and the weights include
    // zeros. The size starts at 1 because an empty set is refused.
    std::uniform_int_distribution<int> value(0, 20), weight(0, 4), size(1, 120);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = size(random);
        std::vector<double> values(static_cast<size_t>(n)), weights(static_cast<size_t>(n));
        double total = 0;
        for (int i = 0; i < n; ++i) {
            values[i] = value(random);
            weights[i] = weight(random);
            total += weights[i];
        }
        // A total of zero is refused too, and small sets draw it easily: one item has weight 0 one
        // time in five.
        if (total == 0)
            weights[0] = total = 1;
        for (double fraction : {0.0, 0.1, 0.5, 0.75, 1.0}) {
            int index = UNTOUCHED;
            ASSERT_TRUE(quantile(values, weights, fraction, index));
            ASSERT_GE(index, 0);
            ASSERT_LT(index, n);
            // At fraction 0 the two sums would also accept an item of weight zero, so this has to
            // be checked apart.
            EXPECT_GT(weights[index], 0);
            double below = 0, upTo = 0;
            for (int i = 0; i < n; ++i) {
                if (weights[i] <= 0)
                    continue;
                if (values[i] < values[index])
                    below += weights[i];
                if (values[i] <= values[index])
                    upTo += weights[i];
            }
            const double target = fraction * total;
            EXPECT_LE(below, target) << trial;
            EXPECT_GE(upTo, target) << trial;
        }
    }
}

// 200 items modulo 7 give 29 copies each of 0 to 3. Weight 87 lies below the value 3 and 116 up to
// it, around the target of 100, so the value must be 3.
TEST(WeightedQuantileIndex, SameInputSameIndexAndInputsUnchanged)
{
    std::vector<double> values(200, 1.0);
    const std::vector<double> weights(200, 1.0);
    for (int i = 0; i < 200; ++i)
        values[i] = i % 7;
    const std::vector<double> before = values;
    int first = UNTOUCHED, second = UNTOUCHED;
    ASSERT_TRUE(quantile(values, weights, 0.5, first));
    ASSERT_TRUE(quantile(values, weights, 0.5, second));
    // Any of the 29 copies of 3 would be a correct median. Random choices that carried over from
    // one call to the next could name another copy, so equal indices show that a call depends on
    // its input alone.
    EXPECT_EQ(first, second);
    EXPECT_EQ(values, before);
    EXPECT_EQ(values[first], 3);
}

}  // namespace
