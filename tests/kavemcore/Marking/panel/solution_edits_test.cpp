// Deleting solutions through the panel's "Delete" and bringing them back
// through the undo and redo histories.

#include "PricedMarking.h"
#include "Diamond/BrilliantCut2.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "crystal/UndoHistory.h"
#include "document/DiamondStorage.h"
#include "ui/desktop/UndoHistories.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace solution_edits_test {

// The tests here hand the returned marking straight to addSolutionRow and do not delete it
// themselves.
MARKING* Priced(double price, int number)
{
    MARKING* m = marking_test::Priced(price);
    m->setNumber(number);
    return m;
}

// Reads the entry at cursor 0. An empty history and an entry with no text both give an empty
// string, so a text check then fails with a readable message and no null text is turned into a
// string.
std::string Newest(UNDO_HISTORY* history)
{
    UNDO_ENTRY e{};
    int cursor = 0;
    return history->peek(e, cursor) && e.text ? e.text : "";
}

class SolutionEdits : public ::testing::Test {
protected:
    // The undo and redo histories outlive a test, so both are emptied before the panel exists. The
    // four rows have prices 100 to 400 and numbers 1 to 4, and they are named before a test
    // compares names.
    void SetUp() override
    {
        ClearUndoHistory();
        ClearRedoHistory();
        panel.reset(NewMarkingOutPanel());
        for (int i = 1; i <= 4; ++i)
            panel->addSolutionRow(Priced(100.0 * i, i));
        panel->renameSolutions();
    }
    // This runs while the panel is still alive, because the fixture's members are destroyed after
    // TearDown.
    void TearDown() override
    {
        ClearUndoHistory();
        ClearRedoHistory();
    }
    std::vector<MARKING*> listed(bool selectedOnly) const
    {
        std::vector<MARKING*> out;
        panel->collectSolutions(out, selectedOnly);
        return out;
    }
    // Rows are counted from 0 along the panel's linked list. An index beyond the end marks
    // nothing, and an empty list leaves no row selected.
    void select(const std::vector<int>& rows)
    {
        panel->selectAllSolutions(true, true);  // none
        int i = 0;
        for (LIST_NODE* n = panel->solutions.first(); n; n = n->next, ++i)
            for (int r : rows)
                if (r == i)
                    n->selected = 1;
    }
    // Uses the button's own click, so its wiring to the delete is tested too.
    void pressDelete() { static_cast<WIDGET*>(panel->findControl("#stripDelete"))->click(); }

    std::unique_ptr<MarkingOutPanel> panel;
};

TEST_F(SolutionEdits, DeletingOneRecoversItsCopyWithFlagsAndNameAndRedoDeletesItAgain)
{
    MARKING* x = listed(false)[1];
    // A value other than zero, so the later comparison shows that the flags were copied.
    x->flags = 0x13;
    const std::string name = x->getName();
    const int number = x->getNumber();
    select({1});
    pressDelete();
    ASSERT_EQ(panel->solutionCount(), 3);
    EXPECT_EQ(Newest(GetUndoHistory()), "Recover solution: " + name);
    EXPECT_EQ(GetRedoHistory()->count(), 0);

    ASSERT_EQ(GetUndoHistory()->undoLast(), 1);
    ASSERT_EQ(panel->solutionCount(), 4);
    // The recovered solution is a new object that comes back selected. The selection finds it, and
    // x is not used after the delete.
    const auto selected = listed(true);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0]->flags, 0x13u);
    EXPECT_EQ(std::string(selected[0]->getName()), name);
    EXPECT_EQ(selected[0]->getNumber(), number) << "a copy, no new number";
    EXPECT_EQ(GetUndoHistory()->count(), 0);
    EXPECT_EQ(Newest(GetRedoHistory()), "Delete solution: " + name);

    // A redo is also an undoLast, called on the redo history. Performing it puts the opposite
    // entry back on the undo history.
    ASSERT_EQ(GetRedoHistory()->undoLast(), 1);
    EXPECT_EQ(panel->solutionCount(), 3);
    EXPECT_EQ(Newest(GetUndoHistory()), "Recover solution: " + name);
}

TEST_F(SolutionEdits, ThreeAreCountedAndANewDeleteClearsTheRedoHistory)
{
    select({0, 2, 3});
    pressDelete();
    EXPECT_EQ(panel->solutionCount(), 1);
    EXPECT_EQ(Newest(GetUndoHistory()), "Recover 3 solutions");
    GetUndoHistory()->undoLast();
    EXPECT_EQ(panel->solutionCount(), 4);
    EXPECT_EQ(listed(true).size(), 3u);
    EXPECT_EQ(Newest(GetRedoHistory()), "Delete 3 solutions");

    select({0});
    pressDelete();
    EXPECT_EQ(GetRedoHistory()->count(), 0);
    // The undo took the first delete's entry away, so this one belongs to the second delete alone.
    EXPECT_EQ(GetUndoHistory()->count(), 1);
}

TEST_F(SolutionEdits, NothingSelectedChangesNoHistory)
{
    select({0});
    pressDelete();
    GetUndoHistory()->undoLast();  // one entry on the redo history
    select({});
    // A delete that recorded something would have emptied the redo history, so the entry still
    // there shows that this press did nothing.
    pressDelete();
    EXPECT_EQ(GetUndoHistory()->count(), 0);
    EXPECT_EQ(GetRedoHistory()->count(), 1);
    EXPECT_EQ(panel->solutionCount(), 4);
}

TEST_F(SolutionEdits, HistoryKeepsAHundredAndAnEntryOfAClosedPanelDoesNothing)
{
    // Each round appends one row, selects it by the last index and deletes it. The panel stays at
    // four rows while 110 entries are offered to the history.
    for (int i = 0; i < 110; ++i) {
        panel->addSolutionRow(Priced(1, 10 + i));
        select({panel->solutionCount() - 1});
        pressDelete();
    }
    EXPECT_EQ(GetUndoHistory()->count(), UNDO_HISTORY::MAX_ENTRIES);
    panel.reset();
    // The result 1 says that an entry was taken, not that a solution came back.
    EXPECT_EQ(GetUndoHistory()->undoLast(), 1) << "the entry is taken and released";
    EXPECT_EQ(GetRedoHistory()->count(), 0) << "nothing performed";
    EXPECT_EQ(PerformSolutionEdit(nullptr, GetUndoHistory(), nullptr), 0);
}

TEST_F(SolutionEdits, AMarkingDeletedMeanwhileIsSkippedAndNothingLeftIsNamedNotApplicable)
{
    select({0});
    pressDelete();
    GetUndoHistory()->undoLast();  // the redo entry deletes the recovered copy
    MARKING* copy = listed(true)[0];
    // Deleting the marking also removes its row, so the redo entry now refers to a solution that
    // is gone.
    delete copy;
    ASSERT_EQ(panel->solutionCount(), 3);
    ASSERT_EQ(GetRedoHistory()->undoLast(), 1);
    EXPECT_EQ(Newest(GetUndoHistory()), "n/a");
    EXPECT_EQ(panel->solutionCount(), 3);
}

}  // namespace solution_edits_test
