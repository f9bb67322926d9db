// Joining collinear lines into strokes and repeating sets as passes, the
// external head's Rx choice, the stone-position check, and the burns by
// drawing mode on the simulated station.

#include "Marking/lines/BurnPreview.h"
#include "Marking/lines/LineListBurn.h"

#include "StationTestSupport.h"
#include "Device/EngineDevice.h"
#include "Device/MarkingPanelView.h"
#include "Device/StationOutputs.h"
#include "Marking/lines/BurnLine.h"
#include "Marking/lines/ExternalDrawLine.h"
#include "Marking/lines/LaserHead.h"
#include "Marking/lines/LaserReady.h"
#include "Marking/lines/LineSets.h"
#include "Marking/lines/MotionProgram.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/Object.h"
#include "mainlib/StationSettings.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "document/SystemRegistry.h"
#include "scan/StoneCheck.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace line_list_burn_test {

// Checks the way from a list of lines to a finished burn: touching collinear lines become strokes,
// sets are repeated as passes, and the result is burned on a simulated engine whose gate intervals
// are counted. Station tests run the burn on another thread and pump the main loop until a flag or
// counter changes, because the run's calls are served there. Joined sets and passes share line
// pointers, so their sets are freed apart from the lines. Outputs, drawing mode and hooks outlive
// a test, so the fixtures save them and put them back.
BURN_LINE* Line(const DEVORU& a, const DEVORU& b, uint32_t flags = 0)
{
    auto* line = new BURN_LINE(a, b, DEVORU(0, 0, 1), DEVORU(0, 1, 0));
    line->flags = flags;
    return line;
}

// The cast is unchecked: the index must be in range and the array must hold BURN_LINE objects, as
// the sets built here do.
const BURN_LINE& At(const LINE_SET& set, int i) { return *static_cast<const BURN_LINE*>(set.lines.get(i)); }

struct Joined {
    // Holds just the lines newly made for merged strokes. A line that joined nothing sits in the
    // set as the caller's own pointer and is not listed here.
    PtrArray copies;
    std::unique_ptr<LINE_SET> set;
    // Frees the merged strokes and leaves the caller's lines alone; the tests free those
    // themselves through the source set.
    ~Joined() { FreeLines(copies); }
};

TEST(JoinCollinearLines, JoinsTouchingContinuationsAndLeavesTheCallersLines)
{
    LINE_SET set;  // a-b, b-c, c-d collinear, then d-e at a right angle
    const DEVORU a(0, 0, 0), b(1, 0, 0), c(2, 0, 0), d(3, 0, 0), e(3, 1, 0);
    for (BURN_LINE* line : {Line(a, b), Line(b, c), Line(c, d), Line(d, e)})
        set.lines.add(line);
    {
        // The inner scope frees the merged stroke before the source set is looked at again, so the
        // later check also shows that freeing the copies did not touch the caller's lines.
        Joined j;
        j.set.reset(JoinCollinearLines(set, j.copies));
        // a-b, b-c and c-d become one stroke from x = 0 to x = 3, and d-e stays apart because it
        // turns by 90 degrees.
        ASSERT_EQ(j.set->lines.getCount(), 2);
        EXPECT_EQ(j.set->storedStyleIndex(), -1);
        EXPECT_EQ(At(*j.set, 0).start.x, 0);
        EXPECT_EQ(At(*j.set, 0).end.x, 3);
        EXPECT_EQ(j.set->lines.get(1), set.lines.get(3)) << "an unjoined line is the caller's own";
        EXPECT_EQ(j.copies.getCount(), 1);
    }
    // Extending the stroke to x = 3 must happen on a copy; done in place, this end would have
    // moved from 1 to 3.
    EXPECT_EQ(At(set, 0).end.x, 1) << "the caller's line is unchanged";
    FreeLines(set.lines);
}

TEST(JoinCollinearLines, CasesThatStayApartOrJoin)
{
    struct Case {
        const char* name;
        BURN_LINE* first;
        BURN_LINE* second;
        int strokes;
    };
    // The lines are allocated while the table is built and freed one case at a time in the loop.
    // The checks there are EXPECT, not ASSERT, so a failing case does not leave the loop and the
    // later lines are still freed.
    const DEVORU o(0, 0, 0), x(1, 0, 0), x2(2, 0, 0);
    BURN_LINE* otherBeam = Line(x, x2);
    // The ends touch and the direction is the same, so the tilted beam alone keeps this pair
    // apart.
    otherBeam->beamDirection = DEVORU(0, 0.1, 1);
    const Case cases[] = {
        {"other flags", Line(o, x, 1), Line(x, x2, 0), 2},
        {"a gap", Line(o, x), Line(DEVORU(1.001, 0, 0), x2), 2},
        {"another beam", Line(o, x), otherBeam, 2},
        {"a bend", Line(o, x), Line(x, DEVORU(2, 0.01, 0)), 2},
        {"zero length first", Line(o, o), Line(o, DEVORU(0, 2, 0)), 1},
    };
    for (const Case& c : cases) {
        LINE_SET set;
        set.lines.add(c.first);
        set.lines.add(c.second);
        Joined j;
        j.set.reset(JoinCollinearLines(set, j.copies));
        EXPECT_EQ(j.set->lines.getCount(), c.strokes) << c.name;
        // The zero-length line has no direction to disagree with, so the pair joins and the stroke
        // runs on to y = 2.
        if (c.strokes == 1) {
            EXPECT_EQ(At(*j.set, 0).end.y, 2) << c.name;
        }
        // In the cases that stay apart the joined set still points at these lines, so nothing may
        // be read through it after this call.
        FreeLines(set.lines);
    }
}

TEST(JoinCollinearLines, AZeroLengthStrokeTakesTheNextDirectionThenKeepsIt)
{
    LINE_SET set;
    const DEVORU o(0, 0, 0), y(0, 1, 0);
    // The first line has no direction, so the stroke takes +y from the second, accepts the third,
    // and must then refuse the fourth, which runs along x. Had the direction stayed open, the
    // fourth could have joined as well.
    for (BURN_LINE* line : {Line(o, o), Line(o, y), Line(y, DEVORU(0, 2, 0)), Line(DEVORU(0, 2, 0), DEVORU(1, 2, 0))})
        set.lines.add(line);
    Joined j;
    j.set.reset(JoinCollinearLines(set, j.copies));
    ASSERT_EQ(j.set->lines.getCount(), 2);
    EXPECT_EQ(At(*j.set, 0).end.y, 2);
    FreeLines(set.lines);
}

TEST(AppendPasses, AnExtraPassAndTwoPassesOnTwoSets)
{
    LINE_SET_LIST joined, runs;
    for (int i = 0; i < 2; ++i) {
        auto* set = new LINE_SET();
        set->lines.add(Line(DEVORU(i, 0, 0), DEVORU(i, 1, 0)));
        joined.add(set);
    }
    // The flag asks for the extra pass, 3 is the style of the ordinary passes and 2 is their
    // number. Each set so gives three runs, the extra one first with style -2.
    AppendPasses(runs, joined, true, 3, 2);
    std::vector<int> styles;
    for (int i = 0; i < runs.count(); ++i) {
        styles.push_back(runs.set(i)->storedStyleIndex());
        // Three runs per set make i / 3 the source set: runs 0 to 2 come from set 0 and runs 3 to
        // 5 from set 1. The pointers are equal because the passes share the lines instead of
        // copying them.
        EXPECT_EQ(runs.set(i)->lines.get(0), joined.set(i / 3)->lines.get(0)) << "shared lines";
    }
    EXPECT_EQ(styles, (std::vector<int>{-2, 3, 3, -2, 3, 3}));
    // The runs hold the same line pointers as the joined sets, some of them three times over, so
    // just the sets may be freed here.
    FreeSetsOnly(runs);
    EXPECT_EQ(runs.count(), 0);
}

// ---- the external head's Rx ---------------------------------------------------------------

TEST(ExternalSolve, TheFirstRxLandsNearTheLastOneUnlessTheRangeForbidsIt)
{
    LASER_HEAD_GEOMETRY g;
    MotorTarget base[3];
    int count = 0;
    ASSERT_EQ(SolveExternalHead(base, &count, 3, DEVORU(0, 1, 0), DEVORU(10, 0, 0), g), 1);
    // The Rx found without any history. The expected values below are this angle plus whole turns,
    // which put the head in the same place.
    const double rx0 = base[0].position;
    struct Case {
        double last;
        bool range;
        double low, high;
        double expected;
    };
    // The turn nearest the last Rx wins: after rx0 + 100 that is rx0, 100 away, not rx0 + 360, 260
    // away. A range then moves the result back by whole turns: rx0 + 720 lies above the limit rx0
    // + 400, so one turn less, rx0 + 360, is taken. The lower limit works the same way upward.
    const Case cases[] = {
        {rx0 + 100, false, 0, 0, rx0},
        {rx0 + 720, false, 0, 0, rx0 + 720},
        {rx0 - 720, false, 0, 0, rx0 - 720},
        {rx0 + 720, true, -1e9, rx0 + 400, rx0 + 360},  // the upper limit wins
        {rx0 - 720, true, rx0 - 500, 1e9, rx0 - 360},   // the lower limit wins
    };
    for (const Case& c : cases) {
        // A new process for each case, so the last Rx is the one set here and not one left by the
        // previous solve.
        EXTERNAL_DRAW_LINE_PROCESS process(nullptr);
        process.lastRxKnown = true;
        process.lastRx = c.last;
        process.rxRangeKnown = c.range;
        process.rxLow = c.low;
        process.rxHigh = c.high;
        MotorTarget out[3];
        ASSERT_EQ(process.solve(out, &count, 3, DEVORU(), DEVORU(0, 1, 0), DEVORU(10, 0, 0), BASIS(), true), 1);
        EXPECT_NEAR(out[0].position, c.expected, 1e-9) << c.last;
        // Choosing another turn of Rx must leave the other motors as the plain solution gave them.
        EXPECT_EQ(out[1].position, base[1].position);
    }
}

// ---- the stone-position check -------------------------------------------------------------

struct Asked {
    // Texts and buttons grow together, so the same index in both belongs to one question.
    std::vector<std::string> texts;
    std::vector<std::vector<std::string>> buttons;
    // Index of the button to press, counted from 0 in the order the buttons are offered.
    int answer = 0;
};

// Matches the callback the position check takes; the untyped argument carries the Asked record.
// The title is checked here, so each question asked in these tests must carry it.
int Ask(void* argument, const char* title, const char* text, int count, const char* const* buttons)
{
    auto* asked = static_cast<Asked*>(argument);
    EXPECT_STREQ(title, "Warning !");
    asked->texts.push_back(text);
    asked->buttons.emplace_back(buttons, buttons + count);
    return asked->answer;
}

// A global, because the hooks are plain function pointers with no argument through which a fixture
// could be reached.
std::unique_ptr<OBJECT> gReference;
OBJECT* Reference() { return gReference.get(); }
// Takes ownership: the previous reference is deleted, so a pointer to it must not be used
// afterwards.
void SetReference(OBJECT* object) { gReference.reset(object); }

class StoneCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = MarkingPanelHooks();
        // Starts from a copy of the current hooks, so the two for the reference change and the
        // others stay as they were.
        MARKING_PANEL_HOOKS hooks = saved_;
        hooks.stoneReference = &Reference;
        hooks.setStoneReference = &SetReference;
        SetMarkingPanelHooks(hooks);
    }
    void TearDown() override
    {
        SetMarkingPanelHooks(saved_);
        gReference.reset();
    }
    MARKING_PANEL_HOOKS saved_;
};

TEST_F(StoneCheck, NoSnapshotOnThisStationAndNoQuestionWithoutAReference)
{
    EXPECT_EQ(TakeStoneSnapshot(), nullptr);
    Asked asked;
    EXPECT_TRUE(CheckStonePosition(nullptr, nullptr, &Ask, &asked));
    auto* snapshot = new OBJECT();
    // With no reference to compare with there is nothing to ask. The snapshot passes to gReference
    // through the hook, which is why the test does not delete it.
    EXPECT_TRUE(CheckStonePosition(snapshot, nullptr, &Ask, &asked));
    EXPECT_EQ(gReference.get(), snapshot) << "the first snapshot becomes the reference";
    EXPECT_TRUE(asked.texts.empty());
}

TEST_F(StoneCheck, WithAReferenceTheOperatorDecides)
{
    gReference = std::make_unique<OBJECT>();
    Asked asked;
    asked.answer = 1;  // Cancel
    EXPECT_FALSE(CheckStonePosition(nullptr, nullptr, &Ask, &asked));
    asked.answer = 0;  // Continue
    EXPECT_TRUE(CheckStonePosition(nullptr, nullptr, &Ask, &asked));
    // A given text is shown in place of the standard question, with OK as its one button. The
    // result is false although button 0 was pressed, the same answer that meant Continue a line
    // earlier.
    EXPECT_FALSE(CheckStonePosition(nullptr, "shifted\n", &Ask, &asked));
    ASSERT_EQ(asked.texts.size(), 3u);
    // rfind with position 0 can match at the start alone, so this tests a prefix and lets the rest
    // of the text vary.
    EXPECT_EQ(asked.texts[0].rfind("The system observed change of stone or stone position.", 0), 0u);
    EXPECT_EQ(asked.buttons[0], (std::vector<std::string>{"Continue", "Cancel"}));
    EXPECT_EQ(asked.texts[2], "shifted\n");
    EXPECT_EQ(asked.buttons[2], (std::vector<std::string>{"OK"}));
    EXPECT_NE(gReference, nullptr) << "a null snapshot leaves the reference";
}

}  // namespace line_list_burn_test

// ---- the burns on the simulated station ---------------------------------------------------

namespace line_list_burn_test {

using line_test::Printed;

// Sets the mode through the registry command, with arguments laid out as for a command line: the
// count of 3 includes the command's name.
void SetDrawingMode(int mode)
{
    // Writable arrays, because argv takes char* and a string literal cannot be passed as one.
    char name[] = "SetIntegerToRegistry", key[] = "Laser Drawing Mode";
    std::string value = std::to_string(mode);
    char* argv[] = {name, key, value.data()};
    SetIntegerToRegistryCommand(3, argv);
}

// Two lines the external head reaches (stone frame, mm).
void SampleMarking(LINE_SET_LIST& list)
{
    auto* set = new LINE_SET(0);
    set->lines.add(Line(DEVORU(10, 0, 0), DEVORU(10, 0, 0.5)));
    set->lines.add(Line(DEVORU(11, 0, 2), DEVORU(11, 0, 2.5)));
    list.add(set);
}

// Loads an engine with ranges the sample lines fit into and restores the outputs and the drawing
// mode afterwards. Tests that must catch a burn in progress load again with a smaller TimeScale.
class Burning : public line_test::SimStation {
protected:
    void SetUp() override
    {
        SimStation::SetUp();
        auto* mode = static_cast<int32_t*>(RegistryValueByName("Laser Drawing Mode"));
        ASSERT_NE(mode, nullptr);
        // The value is copied because the pointer leads to the registry's own storage, which
        // SetDrawingMode changes.
        savedMode_ = *mode;
        for (int item = 1; item <= 6; ++item)
            EngineGetValues(item, &savedOutputs_[item - 1]);
        load("TimeScale= 50\nRx.Converter= 0 0.01 0\nRx.WorkArea= -720 720\nRx.Speed= 50\n"
             "Hx.Converter= 0 0.0001 0\nHx.WorkArea= -20 20\nHx.Speed= 5\n"
             "Hz.Converter= 0 0.0001 0\nHz.WorkArea= -20 20\nHz.Speed= 5\n"
             "Ox.Converter= 0 0.0001 0\nOy.Converter= 0 0.0001 0\nOz.Converter= 0 0.0001 0\n");
    }
    void TearDown() override
    {
        // The ended burns' threads are joined: no worker outlives the test.
        EndBurnThreads();
        // Done after the burn threads have ended, since a running burn could write the outputs
        // again.
        for (int item = 1; item <= 6; ++item)
            EngineSetValue(item, savedOutputs_[item - 1]);
        SetDrawingMode(savedMode_);
        SimStation::TearDown();
    }
    // The counter is atomic because the burn may report from its own thread while the test polls
    // it; counting rather than setting a flag lets a test notice a second report.
    static void Completed(void* argument) { ++*static_cast<std::atomic<int>*>(argument); }
    int savedMode_ = 0;
    int savedOutputs_[6] = {0, 0, 0, 0, 0, 0};
};

TEST_F(Burning, ModeThreeLeavesAGateIntervalPerBurnCommandAndCompletesOnce)
{
    SetDrawingMode(3);
    // Gives outputs 1 to 3 the distinct values 301, 302 and 303, so a value restored to the wrong
    // output would show.
    for (int item : {1, 2, 3})
        EngineSetValue(item, 300 + item);
    LINE_SET_LIST list;
    SampleMarking(list);
    std::atomic<int> completed{0};
    // The count of gate intervals runs on, so the tests compare it before and after a burn.
    const int before = Gates();
    BurnLineSetList(list, nullptr, &Completed, &completed);
    ASSERT_TRUE(loop_test::PumpUntil([&] { return completed.load() > 0; }, 60));
    // Gives a second, unwanted completion the chance to arrive before the counter is read.
    RunUntilIdle();
    EXPECT_EQ(completed.load(), 1);
    EXPECT_EQ(Gates() - before, 2) << "one interval per line";
    EXPECT_EQ(list.set(0)->lines.getCount(), 2) << "the caller's list stays";
    for (int item : {1, 2, 3})
        EXPECT_EQ(Output(item), 300 + item) << "restored";
    // Starts at -1 so that a position which was never written cannot pass for the expected 0.
    double rx = -1;
    EXPECT_TRUE(EngineGetPosition(1, &rx));
    EXPECT_NEAR(rx, 0, 1e-6) << "Rx back at its start";
}

TEST_F(Burning, TheMarkRunJoinsPassesAndEndsWithTheFinisher)
{
    LINE_SET_LIST list;
    SampleMarking(list);
    const int before = Gates();
    std::atomic<bool> done{false};
    auto* process = new EXTERNAL_DRAW_LINE_PROCESS(nullptr);
    // The run needs its own thread: the main loop has to be pumped while it works, and a direct
    // call would keep this thread from doing so.
    std::thread run([&] {
        MarkLineSets(list, process, new MARK_RUN_FINISHER(), new MESSAGE_HOST(), true, 0, 2);
        done = true;
    });
    const bool ended = loop_test::PumpUntil([&] { return done.load(); }, 120);
    // Joined before the ASSERT, which leaves the function on failure; destroying a std::thread
    // that is still joinable ends the whole program.
    run.join();
    ASSERT_TRUE(ended);
    RunUntilIdle();
    EXPECT_TRUE(Printed("Finish Marking"));
    EXPECT_EQ(Output(5), 1);
    // One extra pass and two ordinary ones over two lines give 3 * 2 = 6 intervals.
    EXPECT_EQ(Gates() - before, 6) << "two lines, three passes";
    EXPECT_EQ(list.set(0)->lines.getCount(), 2);
}

}  // namespace line_list_burn_test

// ---- the stone-shift check of a run -------------------------------------------------------

namespace line_list_burn_test {

// Answers every question with the button given, noting the texts.
class AnsweringHost : public MESSAGE_HOST {
public:
    AnsweringHost(std::vector<std::string>* texts, int answer) : texts_(texts), answer_(answer) {}
    int ask(const char* /*title*/, const char* text, int count, const char* const* /*buttons*/) override
    {
        texts_->push_back(text);
        // A message with a single button can only be acknowledged, so it gets 0 whatever answer
        // was chosen.
        return count > 1 ? answer_ : 0;
    }

private:
    // Borrowed: the vector must outlive the host. The run's thread fills it and the test reads it
    // after joining that thread.
    std::vector<std::string>* texts_;
    int answer_;
};

class ShiftCheck : public Burning {
protected:
    void SetUp() override
    {
        Burning::SetUp();
        // Remembers whether the zoom system was made here, so that TearDown does not remove one
        // that already existed.
        madeZoom_ = GetZoomSystem() == nullptr;
        if (madeZoom_)
            CreateZoomSystem();
        savedHooks_ = MarkingPanelHooks();
        MARKING_PANEL_HOOKS hooks = savedHooks_;
        hooks.stoneReference = &Reference;
        hooks.setStoneReference = &SetReference;
        SetMarkingPanelHooks(hooks);
        // A reference has to exist, since without one the position check passes and asks nothing.
        gReference = std::make_unique<OBJECT>();
    }
    void TearDown() override
    {
        // Must come before the zoom system may be removed, because SetCheck writes through
        // GetZoomSystem().
        SetCheck(0);
        SetMarkingPanelHooks(savedHooks_);
        gReference.reset();
        if (madeZoom_)
            SetZoomSystem(nullptr);
        Burning::TearDown();
    }
    static void SetCheck(int on) { ASSERT_EQ(GetZoomSystem()->setValue(138, PROPERTY_INT, &on), 0); }
    // The mark run of the sample marking, the host answering so; the gate
    // intervals it made.
    int Mark(std::vector<std::string>& texts, int answer)
    {
        LINE_SET_LIST list;
        SampleMarking(list);
        const int before = Gates();
        std::atomic<bool> done{false};
        auto* process = new EXTERNAL_DRAW_LINE_PROCESS(nullptr);
        std::thread run([&] {
            // No extra pass and one ordinary pass, so an uninterrupted run gives two intervals,
            // one for each line.
            MarkLineSets(list, process, new MARK_RUN_FINISHER(), new AnsweringHost(&texts, answer), false, 0, 1);
            done = true;
        });
        const bool ended = loop_test::PumpUntil([&] { return done.load(); }, 120);
        run.join();
        EXPECT_TRUE(ended);
        RunUntilIdle();
        return Gates() - before;
    }
    bool madeZoom_ = false;
    MARKING_PANEL_HOOKS savedHooks_;
};

TEST_F(ShiftCheck, ClearAsksNothing)
{
    SetCheck(0);
    std::vector<std::string> texts;
    // The host would answer Cancel here, so two intervals also prove that no question was asked.
    EXPECT_EQ(Mark(texts, 1), 2);
    EXPECT_TRUE(texts.empty());
}

TEST_F(ShiftCheck, ContinueBurnsAndWarnsOfTheShiftAtTheEnd)
{
    SetCheck(1);
    std::vector<std::string> texts;
    EXPECT_EQ(Mark(texts, 0), 2);
    // One question before the burn and one warning after it; the answer 0 lets the run go on from
    // the first.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("The system observed change of stone", 0), 0u);
    EXPECT_EQ(texts[1].rfind("The system observed shift of stone during marking.", 0), 0u);
}

TEST_F(ShiftCheck, CancelBurnsNothingRestoresTheOutputsAndFinishesOnce)
{
    SetCheck(1);
    for (int item : {1, 2, 3})
        EngineSetValue(item, 290 + item);
    std::vector<std::string> texts;
    // Answer 1 is Cancel. No interval is made and the warning at the end is left out too, so a
    // single text remains.
    EXPECT_EQ(Mark(texts, 1), 0);
    EXPECT_EQ(texts.size(), 1u);
    for (int item : {1, 2, 3})
        EXPECT_EQ(Output(item), 290 + item);
    // Counts the lines that begin with the message instead of looking for one, so a run finishing
    // twice would fail.
    int finished = 0;
    for (const std::string& text : loop_test::TerminalTexts())
        finished += text.rfind("Finish Marking", 0) == 0;
    EXPECT_EQ(finished, 1);
}

}  // namespace line_list_burn_test

namespace line_list_burn_test {

TEST_F(Burning, ModeTwoPausesWhileTheCoverIsOpenAndResumes)
{
    // The same motors with a TimeScale of 4 instead of 50, so that the cover can be opened while a
    // line is still burning.
    load("TimeScale= 4\nRx.Converter= 0 0.01 0\nRx.WorkArea= -720 720\nRx.Speed= 50\n"
         "Hx.Converter= 0 0.0001 0\nHx.WorkArea= -20 20\nHx.Speed= 5\n"
         "Hz.Converter= 0 0.0001 0\nHz.WorkArea= -20 20\nHz.Speed= 5\n");
    SetDrawingMode(2);
    LINE_SET_LIST list;
    SampleMarking(list);
    std::atomic<int> completed{0};
    BurnLineSetList(list, nullptr, &Completed, &completed);
    // Output 6 reads 511 while the gate is open for a burn and 255 once it is closed; waiting for
    // 511 makes sure the cover opens in the middle of a burn.
    ASSERT_TRUE(loop_test::PumpUntil([&] { return Output(6) == 511; }, 30)) << "a burn began";
    ASSERT_TRUE(EngineSetValue(12, 1));
    ASSERT_TRUE(loop_test::PumpUntil([&] { return Output(6) == 255; }, 5)) << "the gate closed at once";
    // Leaves a run that ignored the cover time to reopen the gate or complete, which the two
    // checks below would then catch.
    Settle(300);
    EXPECT_EQ(Output(6), 255) << "paused";
    EXPECT_EQ(completed.load(), 0);
    ASSERT_TRUE(EngineSetValue(12, 0));
    ASSERT_TRUE(loop_test::PumpUntil([&] { return completed.load() > 0; }, 60));
    RunUntilIdle();
    EXPECT_EQ(completed.load(), 1);
    double rx = -1;
    EXPECT_TRUE(EngineGetPosition(1, &rx));
    EXPECT_NEAR(rx, 0, 1e-6);
}

}  // namespace line_list_burn_test

namespace line_list_burn_test {

TEST(FormLineRuns, ThreeCollinearPiecesMergeAndTwoAtARightAngleStayTwo)
{
    LINE_SET_LIST sets, joined, runs;
    auto* first = new LINE_SET();
    for (int i = 0; i < 3; ++i)
        first->lines.add(Line(DEVORU(i, 0, 0), DEVORU(i + 1, 0, 0)));
    auto* second = new LINE_SET();
    second->lines.add(Line(DEVORU(0, 0, 0), DEVORU(1, 0, 0)));
    second->lines.add(Line(DEVORU(1, 0, 0), DEVORU(1, 1, 0)));
    sets.add(first);
    sets.add(second);
    PtrArray copies;
    // The copies of both sets go into one array, so a single FreeLines at the end releases all
    // merged strokes.
    for (int i = 0; i < sets.count(); ++i)
        joined.add(JoinCollinearLines(*sets.set(i), copies));
    AppendPasses(runs, joined, true, 2, 2);
    std::vector<std::pair<int, int>> order;  // style, lines
    for (int i = 0; i < runs.count(); ++i)
        order.emplace_back(runs.set(i)->storedStyleIndex(), runs.set(i)->lines.getCount());
    // The three pieces count as one line in each of the first three runs, and the right angle
    // keeps two lines in the last three. The passes of one set stay together before the next set
    // begins.
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{-2, 1}, {2, 1}, {2, 1}, {-2, 2}, {2, 2}, {2, 2}}));
    EXPECT_EQ(At(*runs.set(0), 0).end.x, 3);
    // The runs share their lines with the joined sets, and those mix merged copies with lines of
    // the source sets. Freeing the sets alone and then the copies releases each merged stroke
    // once.
    FreeSetsOnly(runs);
    FreeSetsOnly(joined);
    FreeLines(copies);
}

}  // namespace line_list_burn_test

namespace line_list_burn_test {

TEST_F(Burning, TemplateLinesWithoutAPanelGiveTheErrorLinesAndNoSets)
{
    LINE_SET_LIST list;
    StringArray names;
    // With no panel the three error lines are printed and the list stays empty; the call must not
    // fail on the null pointer.
    CollectTemplateLines(list, names, nullptr);
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(Printed("System could not find 'Draw line template'."));
    EXPECT_TRUE(Printed("System could not find model for burning line."));
    EXPECT_TRUE(Printed("System could not find marking for burning line."));
}

}  // namespace line_list_burn_test

namespace line_list_burn_test {

TEST_F(Burning, AtShutDownARunningBurnStopsWithTheGateClosedAndItsThreadEnds)
{
    // A TimeScale of 1 leaves the burn still running when the shutdown begins.
    load("TimeScale= 1\nRx.Converter= 0 0.01 0\nRx.WorkArea= -720 720\nRx.Speed= 50\n"
         "Hx.Converter= 0 0.0001 0\nHx.WorkArea= -20 20\nHx.Speed= 5\n"
         "Hz.Converter= 0 0.0001 0\nHz.WorkArea= -20 20\nHz.Speed= 5\n");
    SetDrawingMode(3);
    LINE_SET_LIST list;
    SampleMarking(list);
    std::atomic<int> completed{0};
    BurnLineSetList(list, nullptr, &Completed, &completed);
    ASSERT_TRUE(loop_test::PumpUntil([&] { return Output(6) == 511; }, 30)) << "a burn began";
    // The main loop keeps serving the run's calls meanwhile.
    std::atomic<bool> ended{false};
    // EndBurnThreads waits for the burn to end, and the burn waits for calls served by the main
    // loop. Called from this thread it would block the pumping and neither could finish.
    std::thread end([&] {
        EndBurnThreads();
        ended = true;
    });
    const bool stopped = loop_test::PumpUntil([&] { return ended.load(); }, 30);
    end.join();
    ASSERT_TRUE(stopped);
    RunUntilIdle();
    EXPECT_NE(Output(6), 511) << "the gate closed";
    // A burn that is stopped still reports completion, and just once.
    EXPECT_EQ(completed.load(), 1);
}

}  // namespace line_list_burn_test

namespace line_list_burn_test {

// The preview's "Draw": its sets burned as form lines, a piece the operator
// switched off kept but not burned.
TEST_F(Burning, PreviewDrawSetsBurnWithoutTheSwitchedOffPiece)
{
    SetDrawingMode(3);
    LINE_SET_LIST sample;
    SampleMarking(sample);
    PREVIEW_LINE_SET row("Diamond 1");
    row.addLines(sample.set(0)->lines, {});
    row.state = 1;
    const std::vector<PREVIEW_LINE_SET*> rows = {&row};
    const struct {
        uint32_t secondFlags;
        int gates;
    } cases[] = {{0, 2}, {BURN_LINE_OPERATOR_OFF, 1}};
    for (const auto& c : cases) {
        // Changes the second piece in the row itself; the draw sets are built anew from the row in
        // each case and so pick the flag up.
        row.piece(1)->flags = c.secondFlags;
        LINE_SET_LIST draw;
        AppendDrawSets(rows, draw);
        std::atomic<int> completed{0};
        const int before = Gates();
        BurnFormLines(draw, nullptr, &Completed, &completed);
        // Frees the sets while the burn may still be running, so BurnFormLines has to have taken
        // what it needs by the time it returns.
        draw.freeAll();
        ASSERT_TRUE(loop_test::PumpUntil([&] { return completed.load() > 0; }, 60));
        RunUntilIdle();
        // Two pieces give two intervals; with the second switched off just the first opens the
        // gate.
        EXPECT_EQ(Gates() - before, c.gates) << c.secondFlags;
    }
}

}  // namespace line_list_burn_test
