// The yield and price lines of a marking for a scene's hover sink.

#include "../PricedMarking.h"

#include "Marking/solution/YieldReadOut.h"
#include "Photo/SceneObjects.h"
#include "document/PricePanels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace yield_readout_test {

std::string Line(void (*add)(LINE_LABEL_SINK&, const FIGURE_ENTRY*, const MARKING*), const MARKING* marking)
{
    LINE_LABEL_LIST sink;
    add(sink, nullptr, marking);
    return sink.labels.size() == 1 ? sink.labels[0].text : std::string("?");
}

TEST(YieldReadOut, TheDiamondCountTakesAnSOnlyAboveOne)
{
    EXPECT_EQ("0 diamond: 0.00", Line(&AddDiamondsPriceLine, nullptr));
    std::unique_ptr<MARKING> one(marking_test::Priced(120.5));
    EXPECT_EQ("1 diamond: 120.50", Line(&AddDiamondsPriceLine, one.get()));
    std::unique_ptr<MARKING> two(marking_test::Priced(100));
    two->addDiamond(one->getDiamond(0)->clone());
    EXPECT_EQ(0u, Line(&AddDiamondsPriceLine, two.get()).rfind("2 diamonds: ", 0));
    std::unique_ptr<MARKING> huge(marking_test::Priced(1e31));
    EXPECT_EQ("1 diamond: ***", Line(&AddDiamondsPriceLine, huge.get())) << "no price beyond 1e30";
}

TEST(YieldReadOut, AStoneWithoutAFigureHasNoYield)
{
    std::unique_ptr<MARKING> one(marking_test::Priced(1));
    EXPECT_EQ("Stone: 0.00 ct (0.0%)", Line(&AddStoneYieldLine, one.get()));
}

}  // namespace yield_readout_test
