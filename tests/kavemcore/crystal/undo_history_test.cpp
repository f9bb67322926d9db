// The bounded undo history: order, overflow, undo and release.

#include "crystal/UndoHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace undo_history_test {

// What the entries' functions did, in order: "u<n>" undo, "r<n>" release.
std::vector<std::string> gCalls;

void Undo(void* data)
{
    // The pointer itself carries the number n; there is no memory behind it, so it must not be
    // dereferenced.
    gCalls.push_back("u" + std::to_string(reinterpret_cast<intptr_t>(data)));
}

void Release(void* data)
{
    gCalls.push_back("r" + std::to_string(reinterpret_cast<intptr_t>(data)));
}

UNDO_ENTRY Entry(intptr_t n)
{
    // Release stands before Undo in the entry. Both have the same signature, so swapping them
    // would still compile.
    return UNDO_ENTRY{&Release, &Undo, "step", reinterpret_cast<void*>(n)};
}

class UndoHistory : public ::testing::Test {
protected:
    // gCalls is shared by the tests, so each one has to start with an empty list.
    void SetUp() override { gCalls.clear(); }
};

}  // namespace undo_history_test

using namespace undo_history_test;

TEST_F(UndoHistory, UndoRunsTheNewestThenReleasesItAndAnEmptyHistoryCallsNothing)
{
    UNDO_HISTORY history;
    EXPECT_EQ(history.undoLast(), 0);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(history.push(Entry(1)), 1);
    EXPECT_EQ(history.push(Entry(2)), 2);
    EXPECT_EQ(history.undoLast(), 1);
    // The release comes after the undo, which still needs the data.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"u2", "r2"}));
    EXPECT_EQ(history.count(), 1);
    // Entries may lack both functions: this one is still removed and counted as undone, but adds
    // no call to the two already recorded.
    history.push(UNDO_ENTRY{nullptr, nullptr, "bare", nullptr});
    EXPECT_EQ(history.undoLast(), 1);
    EXPECT_EQ(gCalls.size(), 2u);
}

TEST_F(UndoHistory, PeekGivesTheNewestFirstAndStopsAtTheCount)
{
    UNDO_HISTORY history;
    for (intptr_t n = 1; n <= 3; ++n)
        history.push(Entry(n));
    std::vector<intptr_t> seen;
    UNDO_ENTRY out{};
    // peek moves the cursor on: 0 gives the newest entry and 3, the count, ends the loop. A
    // negative cursor is refused as well.
    int cursor = 0;
    while (history.peek(out, cursor))
        seen.push_back(reinterpret_cast<intptr_t>(out.data));
    EXPECT_EQ(seen, (std::vector<intptr_t>{3, 2, 1}));
    EXPECT_EQ(cursor, 3);
    cursor = -1;
    EXPECT_EQ(history.peek(out, cursor), 0);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(UndoHistory, TheHundredAndFirstEntryReleasesTheOldestAndClearReleasesTheRest)
{
    {
        UNDO_HISTORY history;
        for (intptr_t n = 1; n <= 100; ++n)
            EXPECT_EQ(history.push(Entry(n)), n);
        EXPECT_TRUE(gCalls.empty());
        // The history holds 100 entries, so the count stays there and entry 1 is released without
        // being undone.
        EXPECT_EQ(history.push(Entry(101)), 100);
        EXPECT_EQ(gCalls, (std::vector<std::string>{"r1"}));
        gCalls.clear();
        history.undoLast();
        EXPECT_EQ(gCalls, (std::vector<std::string>{"u101", "r101"}));
        gCalls.clear();
        // Entry 101 is gone already, which leaves 2 to 100, released oldest first.
        EXPECT_EQ(history.clear(), 99);
        ASSERT_EQ(gCalls.size(), 99u);
        EXPECT_EQ(gCalls.front(), "r2");
        EXPECT_EQ(gCalls.back(), "r100");
        gCalls.clear();
        history.push(Entry(7));
    }
    // The destructor releases what is left.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r7"}));
}

TEST_F(UndoHistory, PartnersAreStoredAndThePreviousOneAnswered)
{
    UNDO_HISTORY* undo = NewUndoHistory();
    UNDO_HISTORY* redo = NewUndoHistory();
    // The answer is the partner before the call: null at first, then redo. The test still deletes
    // both histories itself.
    EXPECT_EQ(undo->setLinked(redo), nullptr);
    EXPECT_EQ(undo->setLinked(nullptr), redo);
    EXPECT_EQ(undo->linked(), nullptr);
    delete undo;
    delete redo;
}
