// The yield and price lines of a marking for a scene's hover sink.

#include "../PricedMarking.h"

#include "Diamond/CuttingFigures.h"
#include "Marking/solution/YieldReadOut.h"
#include "appraise/AppraiserRegistry.h"
#include "document/Figures.h"
#include "Photo/SceneObjects.h"
#include "document/PricePanels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace yield_readout_test {

// Runs one line function into a fresh list, with no stone, and returns its text. "?" stands for no
// label or several, so a function that adds the wrong number of lines fails the comparison too.
std::string Line(void (*add)(LINE_LABEL_SINK&, const FIGURE_ENTRY*, const MARKING*), const MARKING* marking)
{
    LINE_LABEL_LIST sink;
    add(sink, nullptr, marking);
    return sink.labels.size() == 1 ? sink.labels[0].text : std::string("?");
}

TEST(YieldReadOut, TheDiamondCountTakesAnSOnlyAboveOne)
{
    // A null marking counts as zero diamonds, and zero takes the singular form.
    EXPECT_EQ("0 diamond: 0.00", Line(&AddDiamondsPriceLine, nullptr));
    std::unique_ptr<MARKING> one(marking_test::Priced(120.5));
    EXPECT_EQ("1 diamond: 120.50", Line(&AddDiamondsPriceLine, one.get()));
    std::unique_ptr<MARKING> two(marking_test::Priced(100));
    // A clone is added, so the first marking keeps its own diamond.
    two->addDiamond(one->getDiamond(0)->clone());
    // rfind with position 0 matches only at the start of the text, so this checks the prefix and
    // leaves the total price open.
    EXPECT_EQ(0u, Line(&AddDiamondsPriceLine, two.get()).rfind("2 diamonds: ", 0));
    std::unique_ptr<MARKING> huge(marking_test::Priced(1e31));
    EXPECT_EQ("1 diamond: ***", Line(&AddDiamondsPriceLine, huge.get())) << "no price beyond 1e30";
}

TEST(YieldReadOut, AStoneWithoutAFigureHasNoYield)
{
    std::unique_ptr<MARKING> one(marking_test::Priced(1));
    EXPECT_EQ("Stone: 0.00 ct (0.0%)", Line(&AddStoneYieldLine, one.get()));
}

// A diamond's two lines in its colour: cut name, mass and yield over the
// stone, then its price and grades ("n/a" without an appraiser); nothing
// for an index without a diamond.
TEST(YieldReadOut, ADiamondsLinesGiveItsYieldOverTheStoneAndItsPrice)
{
    std::unique_ptr<MARKING> one(marking_test::Priced(120.5));
    DIAMOND_STORAGE* d = one->getDiamond(0);
    d->setCutName("Brilliant");
    // The printed mass is twice this value (0.5 gives 1.00 ct), while the yield divides the two
    // stored masses: 0.5 / 4 = 12.5%.
    d->roundedMass = 0.5;
    d->colour = 7;
    std::unique_ptr<FIGURE_ENTRY> stone(MakeDefaultBrilliantFigure());
    stone->placed->mass = 4;
    LINE_LABEL_LIST sink;
    ASSERT_EQ(1, AddDiamondLines(sink, stone.get(), one.get(), 0));
    ASSERT_EQ(2u, sink.labels.size());
    EXPECT_EQ("Brilliant: 1.00 ct (12.5%)", sink.labels[0].text);
    // The grades are known only when no appraiser is registered; otherwise just the price prefix
    // below is checked.
    if (!CurrentDiamondAppraiser()) {
        EXPECT_EQ("Price 120.50 (n/a, n/a)", sink.labels[1].text);
    }
    EXPECT_EQ(0u, sink.labels[1].text.rfind("Price 120.50 (", 0));
    EXPECT_EQ(7, sink.labels[0].colour & 0xFF);
    EXPECT_EQ(7, sink.labels[1].colour & 0xFF);
    // Index 1 lies past the single diamond. This call and the one without a marking return 0 and
    // must leave the two labels as they are.
    EXPECT_EQ(0, AddDiamondLines(sink, stone.get(), one.get(), 1));
    EXPECT_EQ(0, AddDiamondLines(sink, stone.get(), nullptr, 0));
    EXPECT_EQ(2u, sink.labels.size());
    LINE_LABEL_LIST noStone;
    // Without a stone the diamond still gets its lines; only the yield falls to 0.0%.
    ASSERT_EQ(1, AddDiamondLines(noStone, nullptr, one.get(), 0));
    EXPECT_EQ("Brilliant: 1.00 ct (0.0%)", noStone.labels[0].text);
}

}  // namespace yield_readout_test
