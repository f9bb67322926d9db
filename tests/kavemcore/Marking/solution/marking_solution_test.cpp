// Solutions handed to the marking panel: copies of the caller's markings.

#include "Diamond/BrilliantCut2.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "document/DiamondStorage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace marking_solution_test {

// Checks that the panel files markings and single diamonds as its own copies and lists them by
// price. StoredDiamond makes a diamond that is either handed over to a marking through addDiamond
// or held by the test itself. The panel is found through PanelList, so it has to be linked there
// before a solution is added.
DIAMOND_STORAGE* StoredDiamond(double price)
{
    auto* diamond = new DIAMOND_STORAGE(new BRILLIANT_CUT2());
    diamond->price = price;
    return diamond;
}

TEST(AddSolutionToMarkingPanel, NothingWithoutAPanelOrAMarking)
{
    MARKING marking;
    marking.addDiamond(StoredDiamond(1.0));
    // No panel is linked yet, so both calls return 0.
    EXPECT_EQ(AddSolutionToMarkingPanel(&marking, 0, 0), 0);
    // AddFigureAsSolution leaves the diamond with the caller, who frees it here.
    std::unique_ptr<DIAMOND_STORAGE> diamond(StoredDiamond(1.0));
    EXPECT_EQ(AddFigureAsSolution(diamond.get(), 0, 0), 0);

    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    LinkObjects(&PanelList, panel.get());
    EXPECT_EQ(AddSolutionToMarkingPanel(nullptr, 0, 0), 0);
    EXPECT_EQ(AddFigureAsSolution(nullptr, 0, 0), 0);
    EXPECT_EQ(panel->solutionCount(), 0);
}

TEST(AddSolutionToMarkingPanel, ThePanelFilesACopyWithTheFlagsInOrder)
{
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    LinkObjects(&PanelList, panel.get());
    auto* marking = new MARKING;
    marking->addDiamond(StoredDiamond(1.25));
    marking->addDiamond(StoredDiamond(0.5));
    marking->flags = 0x55;
    marking->setNumber(4);
    EXPECT_EQ(AddSolutionToMarkingPanel(marking, 7312, 0), 1);
    EXPECT_EQ(AddSolutionToMarkingPanel(marking, 0, 12), 1);
    delete marking;  // the caller's: the panel's copies stay

    std::vector<MARKING*> solutions;
    panel->getSolutions(solutions);
    ASSERT_EQ(solutions.size(), 2u);
    // The copies take their flags from the second argument, 7312 and then 0, and not from the
    // marking's own 0x55.
    EXPECT_EQ(solutions[0]->flags, 7312u);
    EXPECT_EQ(solutions[1]->flags, 0u);
    EXPECT_EQ(solutions[1]->getNumber(), 4) << "the offset counts only with numbered solutions";
    for (MARKING* s : solutions) {
        ASSERT_EQ(s->diamondCount(), 2);
        EXPECT_EQ(s->getDiamond(0)->price, 1.25);
        EXPECT_EQ(s->getDiamond(1)->price, 0.5);
    }
    // Even two copies of one marking share no diamond.
    EXPECT_NE(solutions[0]->getDiamond(0), solutions[1]->getDiamond(0));

    std::unique_ptr<DIAMOND_STORAGE> diamond(StoredDiamond(2.0));
    EXPECT_EQ(AddFigureAsSolution(diamond.get(), 3, 0), 1);
    solutions.clear();
    panel->getSolutions(solutions);
    // By total price the new 2.0 comes before the two at 1.25 + 0.5 = 1.75.
    ASSERT_EQ(solutions.size(), 3u);
    ASSERT_EQ(solutions[0]->diamondCount(), 1) << "the dearest first";
    EXPECT_NE(solutions[0]->getDiamond(0), diamond.get()) << "a copy of the figure's diamond";
    EXPECT_EQ(solutions[0]->flags, 3u);
    EXPECT_NE(solutions[0]->getName(), nullptr) << "named after its contents";
}

}  // namespace marking_solution_test
