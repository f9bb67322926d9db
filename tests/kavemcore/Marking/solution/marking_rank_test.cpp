// Ranking of solutions: total price first, then total exact mass.

#include "Marking/solution/Marking.h"

#include "Diamond/CuttingRegistry.h"
#include "document/DiamondStorage.h"

#include <gtest/gtest.h>

#include <memory>

namespace marking_rank_test {

// A marking of one stored diamond with that price and exact mass.
std::unique_ptr<MARKING> Solution(double price, double mass)
{
    auto marking = std::make_unique<MARKING>();
    auto* storage = new DIAMOND_STORAGE(MakeDefaultBrilliantModel());
    storage->price = price;
    storage->mass = mass;
    storage->roundedMass = 9;  // not a ranking key
    marking->addDiamond(storage);
    return marking;
}

TEST(CompareMarkings, PriceThenExactMass)
{
    const struct {
        double priceA, massA, priceB, massB;
        int expected;
    } cases[] = {
        {200, 1, 100, 2, 1},           // price decides
        {100, 2, 200, 1, -1},
        {100, 1, 100 + 5e-7, 2, -1},   // prices within 1e-6: mass decides
        {100, 2, 100 - 5e-7, 1, 1},
        {100, 1, 100, 1 + 5e-7, 0},    // both within 1e-6
        {100, 1, 100 + 2e-6, 1, -1},   // just beyond
    };
    for (const auto& c : cases) {
        const auto a = Solution(c.priceA, c.massA);
        const auto b = Solution(c.priceB, c.massB);
        EXPECT_EQ(CompareMarkings(a.get(), b.get()), c.expected) << c.priceA << " " << c.priceB;
        EXPECT_EQ(CompareMarkings(b.get(), a.get()), -c.expected) << c.priceA << " " << c.priceB;
    }
}

TEST(CompareMarkings, MissingMarkingCountsAsZero)
{
    const auto some = Solution(10, 0.5);
    const auto free = Solution(0, 0.5);
    const MARKING empty;
    EXPECT_EQ(CompareMarkings(some.get(), nullptr), 1);
    EXPECT_EQ(CompareMarkings(nullptr, some.get()), -1);
    EXPECT_EQ(CompareMarkings(free.get(), nullptr), 1);  // no price, but mass
    EXPECT_EQ(CompareMarkings(&empty, nullptr), 0);
    EXPECT_EQ(CompareMarkings(nullptr, nullptr), 0);
    EXPECT_DOUBLE_EQ(some->totalThirdValue(), 0.5);
}

}  // namespace marking_rank_test
