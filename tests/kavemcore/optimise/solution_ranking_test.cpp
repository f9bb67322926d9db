// Thinning results to mutually distinct diamonds.

#include "optimise/SolutionRanking.h"

#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "document/DiamondStorage.h"
#include "glue_vc/PtrArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace solution_ranking_test {

// Stored default brilliants, owned by the test.
class Candidates {
public:
    // A stored brilliant with that price, shifted along its axis by
    // `shift` measured at size 6.
    DIAMOND_STORAGE* add(double price, double shift = 0)
    {
        // The model passes straight into the storage, and the storage stays in `owned_` for the
        // whole test, so the raw pointer returned here stays valid even after the ranking takes it
        // out of `array`.
        auto storage = std::make_unique<DIAMOND_STORAGE>(MakeDefaultBrilliantModel());
        // The starting value 6 leaves the shift unscaled should getValue write nothing.
        double size = 6;
        storage->model->getValue(1, &size);
        // Scaling by size keeps the relative offset the same for any default model: at size 3 a
        // shift of 0.1 becomes 0.05.
        storage->placement.shift = DEVORU(0, 0, shift * size / 6);
        storage->price = price;
        storage->mass = 1;
        owned_.push_back(std::move(storage));
        array.add(owned_.back().get());
        return owned_.back().get();
    }
    std::vector<DIAMOND_STORAGE*> kept() const
    {
        std::vector<DIAMOND_STORAGE*> out;
        for (int i = 0; i < array.getCount(); ++i)
            out.push_back(static_cast<DIAMOND_STORAGE*>(array.get(i)));
        return out;
    }

    // Holds bare pointers in the order of the add calls; ownership stays with `owned_`.
    PtrArray array;

private:
    std::vector<std::unique_ptr<DIAMOND_STORAGE>> owned_;
};

TEST(SelectDistinctDiamonds, IdenticalCopiesKeepTheFirst)
{
    Candidates c;
    DIAMOND_STORAGE* first = c.add(100);
    DIAMOND_STORAGE* second = c.add(100);
    EXPECT_EQ(SelectDistinctDiamonds(c.array), 1);
    EXPECT_EQ(c.kept(), std::vector<DIAMOND_STORAGE*>{first});
    EXPECT_EQ(second->price, 100);  // removed, not destroyed
}

TEST(SelectDistinctDiamonds, CopiesCloserThanTheThresholdAreDropped)
{
    // The pairs bracket the threshold: 0.05 still counts as a copy, 0.1 no longer does.
    const struct {
        double shift;
        int kept;
    } cases[] = {{0.05, 1}, {0.1, 2}, {1.0, 2}};
    for (const auto& k : cases) {
        Candidates c;
        DIAMOND_STORAGE* base = c.add(200);
        DIAMOND_STORAGE* moved = c.add(150, k.shift);
        EXPECT_EQ(SelectDistinctDiamonds(c.array), k.kept) << k.shift;
        // The moved stone is the cheaper one, so `base` is the survivor when a single stone
        // remains.
        std::vector<DIAMOND_STORAGE*> expected{base};
        if (k.kept == 2)
            expected.push_back(moved);
        EXPECT_EQ(c.kept(), expected) << k.shift;
    }
}

TEST(SelectDistinctDiamonds, TheMostExpensiveIsAlwaysKept)
{
    // The dearest stone comes second and lies 0.02 from the first, so price has to win over
    // position here. The stone at 10 is the cheapest but stays, being 2 away from the others.
    Candidates c;
    c.add(50);
    DIAMOND_STORAGE* expensive = c.add(300, 0.02);
    DIAMOND_STORAGE* far = c.add(10, 2);
    EXPECT_EQ(SelectDistinctDiamonds(c.array), 2);
    EXPECT_EQ(c.kept(), (std::vector<DIAMOND_STORAGE*>{expensive, far}));
}

TEST(SelectDistinctDiamonds, OneDiamondIsLeftAlone)
{
    Candidates c;
    DIAMOND_STORAGE* only = c.add(1);
    EXPECT_EQ(SelectDistinctDiamonds(c.array), 1);
    EXPECT_EQ(c.kept(), std::vector<DIAMOND_STORAGE*>{only});
    PtrArray empty;
    EXPECT_EQ(SelectDistinctDiamonds(empty), 0);
}

}  // namespace solution_ranking_test
