// Burn lines, their sets and set lists with the list copies, and the
// draw-line options read from the marking panel's settings.

#include "Marking/lines/LineSets.h"
#include "Marking/lines/MarkingOptions.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/process/ProcessValues.h"
#include "mainlib/Desktop.h"
#include "crystal/QueuedLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace line_sets_test {

// The caller owns the new line until it is handed to a set. Each line runs from (x, 0, 0) to (x,
// 1, 0), so start.x alone identifies it in later checks.
BURN_LINE* Line(double x, uint32_t flags = 0)
{
    auto* line = new BURN_LINE(DEVORU(x, 0, 0), DEVORU(x, 1, 0), DEVORU(0, 0, 1), DEVORU(0, 0, -1));
    line->flags = flags;
    return line;
}

using queued_lines::QueueThisThread;

// A list of sets with the style indexes, set i holding i + 1 lines at
// x = 10 i + j.
void Fill(LINE_SET_LIST& list, const std::vector<int>& styles)
{
    // Sets are appended behind those already in the list, and i counts from zero in each call. The
    // styles {-1, 0, 3} give sets of 1, 2 and 3 lines, the last at x = 20, 21 and 22. The top flag
    // bit goes in beside the line number so that a copy dropping high bits is noticed.
    for (size_t i = 0; i < styles.size(); ++i) {
        auto* set = new LINE_SET(styles[i]);
        for (size_t j = 0; j <= i; ++j)
            set->lines.add(Line(10.0 * i + j, static_cast<uint32_t>(j) | 0x80000000u));
        list.add(set);
    }
}

const BURN_LINE& At(const LINE_SET_LIST& list, int set, int line)
{
    // The line container hands back untyped pointers. The cast is unchecked and holds because
    // these tests put nothing but BURN_LINE objects into the sets.
    return *static_cast<const BURN_LINE*>(list.set(set)->lines.get(line));
}

TEST(BurnLine, FourVectorsInOrderWithNoFlagsAndACopyKeepsEveryBit)
{
    const BURN_LINE line(DEVORU(1, 2, 3), DEVORU(4, 5, 6), DEVORU(7, 8, 9), DEVORU(0, 0, 1));
    EXPECT_EQ(line.flags, 0u);
    EXPECT_EQ(line.end.y, 5);
    EXPECT_EQ(line.beamDirection.z, 9);
    EXPECT_EQ(line.surfaceNormal.z, 1);

    // The copy starts out equal to the first line and must be overwritten: start.x goes from 1 to
    // 3 and surfaceNormal.z from 1 to -1. Flag bits at both ends of the word show that the flags
    // are carried whole.
    std::unique_ptr<BURN_LINE> marked(Line(3, 0xA5000001u));
    BURN_LINE copy(line);
    copy.copy(*marked);
    EXPECT_EQ(copy.flags, 0xA5000001u);
    EXPECT_EQ(copy.start.x, 3);
    EXPECT_EQ(copy.surfaceNormal.z, -1);
}

TEST(LineSet, StyleIndexAndTheMessageWhenNoneWasGiven)
{
    QueueThisThread queue;
    LINE_SET none;
    EXPECT_EQ(none.lines.getCount(), 0);
    EXPECT_EQ(none.totals[0] + none.totals[1] + none.totals[2], 0);
    // Only -1 counts as not given. Reading it still answers -1 but also queues the message, while
    // -2 below is read back silently.
    EXPECT_EQ(none.styleIndex(), -1);
    EXPECT_EQ(QueueThisThread::Take(), (std::vector<std::string>{"Line speed is not initial\n"}));
    none.setStyleIndex(-2);
    EXPECT_EQ(none.styleIndex(), -2);
    EXPECT_EQ(LINE_SET(3).styleIndex(), 3);
    // Take removes what it returns, so an empty answer here covers just the reads of -2 and 3.
    EXPECT_TRUE(QueueThisThread::Take().empty());
}

TEST(LineSetList, AppendCopiesAreDeepAndKeepOrTakeTheStyleIndex)
{
    LINE_SET_LIST source;
    Fill(source, {-1, 0, 3});
    QueueThisThread queue;

    LINE_SET_LIST kept;
    Fill(kept, {7});
    // One set is already present, so source set i lands at index i + 1 and the count becomes 1 + 3
    // = 4.
    kept.appendCopiesKeepingIds(source);
    // Copying reads the index without complaining of -1.
    EXPECT_TRUE(QueueThisThread::Take().empty());
    ASSERT_EQ(kept.count(), 4);
    LINE_SET_LIST given;
    given.appendCopiesWithId(source, -2);
    ASSERT_EQ(given.count(), 3);
    for (int i = 0; i < 3; ++i) {
        // The first source set holds -1, so the stored index is compared; styleIndex() would queue
        // its message for that set.
        EXPECT_EQ(kept.set(i + 1)->storedStyleIndex(), source.set(i)->storedStyleIndex());
        EXPECT_EQ(given.set(i)->storedStyleIndex(), -2);
        ASSERT_EQ(kept.set(i + 1)->lines.getCount(), i + 1);
        ASSERT_EQ(given.set(i)->lines.getCount(), i + 1);
        for (int j = 0; j <= i; ++j) {
            for (const LINE_SET_LIST* copy : {&kept, &given}) {
                const BURN_LINE& line = At(*copy, copy == &kept ? i + 1 : i, j);
                // Equal values at a different address are what tells a deep copy from a shared
                // line.
                EXPECT_NE(&line, &At(source, i, j));
                EXPECT_EQ(line.start.x, 10.0 * i + j);
                EXPECT_EQ(line.flags, static_cast<uint32_t>(j) | 0x80000000u);
            }
        }
    }
    // Changing the source leaves the copies alone.
    static_cast<BURN_LINE*>(source.set(2)->lines.get(0))->start.x = -1;
    EXPECT_EQ(At(kept, 3, 0).start.x, 20);
    EXPECT_EQ(At(given, 2, 0).start.x, 20);

    // A list appended to itself doubles.
    given.appendCopiesKeepingIds(given);
    EXPECT_EQ(given.count(), 6);
    EXPECT_EQ(At(given, 5, 2).start.x, 22);
}

// Whether every line and set went is for the leak check of the
// sanitizer build; here the list is empty and stays usable.
TEST(LineSetList, FreeingEmptiesTheListEmptySetsToo)
{
    LINE_SET_LIST list;
    list.add(new LINE_SET());
    Fill(list, {1, 2});
    list.add(new LINE_SET(2));
    list.freeAll();
    EXPECT_EQ(list.count(), 0);
    Fill(list, {0});
    EXPECT_EQ(At(list, 0, 0).start.x, 0);
}

TEST(MarkingOption, DefaultsWithoutAPanelAndThePanelsValueWithOne)
{
    // A panel left over from another test would hide the defaults, so the test stops here if there
    // is one.
    ASSERT_EQ(GetMarkingPanel(), nullptr);
    struct Case {
        int id;
        double expected;
    };
    for (const Case& c : {Case{34, 20.0}, Case{35, 0.01}, Case{36, 0.0}, Case{45, 2}, Case{41, -1.0},
                          Case{43, 0.05}, Case{46, 0.7}, Case{47, 1}, Case{48, 0}, Case{lmDiamond_Culet, 0}})
        EXPECT_EQ(MarkingOption(c.id), c.expected) << c.id;

    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    LinkObjects(&PanelList, panel.get());
    PROCESS_VALUES* values = panel->processValues();
    const double angle = 35.5, tolerance = 0.02;
    // These settings are stored as integers and the two above as doubles; MarkingOption has to
    // answer both kinds as plain numbers.
    const int one = 1, darkness = 3;
    ASSERT_EQ(values->setValue(34, PROPERTY_DOUBLE, &angle), 0);
    ASSERT_EQ(values->setValue(35, PROPERTY_DOUBLE, &tolerance), 0);
    ASSERT_EQ(values->setValue(lmDiamond_Culet, PROPERTY_INT, &one), 0);
    ASSERT_EQ(values->setValue(45, PROPERTY_INT, &darkness), 0);
    EXPECT_EQ(MarkingOption(34), 35.5);
    EXPECT_EQ(MarkingOption(35), 0.02);
    // Nothing was set for 36, so the linked panel gives the same 0.0 as the table above.
    EXPECT_EQ(MarkingOption(36), 0.0);
    EXPECT_EQ(MarkingOption(lmDiamond_Culet), 1);
    EXPECT_EQ(MarkingOption(45), 3);
    // An id the panel does not keep answers the default.
    EXPECT_EQ(MarkingOption(100000), 0);
    // Destroying the panel must also end its use by MarkingOption: 34 falls from 35.5 back to its
    // default of 20.
    panel.reset();
    EXPECT_EQ(MarkingOption(34), 20.0);
}

}  // namespace line_sets_test
