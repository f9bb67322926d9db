// The k-th smallest value by randomised quickselect.
#include "Geometry/numeric/Selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace selection_kth_test {

TEST(SelectKthRandom, AgreesWithSorting)
{
    std::mt19937 random(3);
    // Ten distinct values, so in the longer arrays many neighbouring ranks share one value. Halves
    // from 0 to 4.5 are exact in binary, and the results can be compared with ==.
    std::uniform_int_distribution<int> small(0, 9);  // many repeats
    for (int n : {1, 2, 7, 40, 41, 300}) {
        std::vector<double> values(n);
        for (double& v : values)
            v = small(random) * 0.5;
        const std::vector<double> before = values;
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        for (int k = 0; k < n; ++k) {
            // Ranks count from 0, so k = 0 is the minimum and k = n - 1 the maximum. Every rank is
            // asked of the same array.
            const VALUE_RESULT r = SelectKthRandom(values.data(), n, k);
            ASSERT_TRUE(r.valid);
            EXPECT_EQ(r.value, sorted[k]) << n << " " << k;
        }
        EXPECT_EQ(values, before);  // the input is not reordered
    }
}

TEST(SelectKthRandom, RefusesRanksOutside)
{
    const double values[3] = {1, 2, 3};
    // Rank 3 of three values is one past the last, and an empty range has no rank at all.
    EXPECT_FALSE(SelectKthRandom(values, 3, 3).valid);
    EXPECT_FALSE(SelectKthRandom(values, 3, -1).valid);
    EXPECT_FALSE(SelectKthRandom(values, 0, 0).valid);
}

}  // namespace selection_kth_test
