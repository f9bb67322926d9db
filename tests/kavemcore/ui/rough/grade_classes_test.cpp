// The grade class value, the per-appraiser class sets, the selection for
// the optimiser, the SetGradeClass command and the appraiser options.

#include "../../../common/GradingStub.h"
#include "../../../common/PrintCapture.h"
#include "Diamond/RoughGroup.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/ParameterDiscount.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "mainlib/Events.h"
#include "ui/rough/GradeClasses.h"
#include "ui/rough/RoughClassification.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace grade_classes_test {

// An appraiser of n classes named "VS1", "VS2", ... (1 .. n-2), keeping
// the options it is given.
class ClassAppraiser : public vt_test::GradingStub {
public:
    // Builds names for the classes between the first and the last: n = 5 gives VS1, VS2 and VS3.
    // With n of 2 or less, including the -1 that the tests use for an appraiser without a count,
    // the loop does not run and the list stays empty.
    ClassAppraiser(const char* name, int n) : name_(name), n_(n)
    {
        for (int i = 1; i <= n - 2; ++i) {
            names_.push_back("VS" + std::to_string(i));
        }
    }
    // Answers only kind 3, and only when the count is not negative. Otherwise it returns 0 and
    // leaves inout as it was, which is how a test plays an appraiser that can't tell its number of
    // classes.
    int query(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind != 3 || n_ < 0) {
            return 0;
        }
        inout = n_;
        return 1;
    }
    // Class values start at 1 here while names_ starts at 0, so value 1 gives names_[0]. With n =
    // 5, values 0 and 4 have no name and return 0. The pointer handed out belongs to a string in
    // names_, so it holds only until that string is changed.
    int text(const char*& out, int kind, double, int value) override
    {
        if (kind != 12 || value < 1 || value > static_cast<int>(names_.size())) {
            return 0;
        }
        out = names_[static_cast<size_t>(value - 1)].c_str();
        return 1;
    }
    const char* title() override { return name_.c_str(); }
    // Keeps the last value sent for each code, so a test can read back what reached this
    // appraiser.
    bool setOption(intptr_t value, int code) override
    {
        options[code] = static_cast<int>(value);
        return true;
    }
    std::map<int, int> options;
    std::vector<std::string> names_;

private:
    std::string name_;
    int n_;
};

// The counter's address doubles as the listener's key: the same &gEvents is given when the
// listener is added and when it is removed.
int gEvents = 0;
void CountEvent(void*, void*)
{
    ++gEvents;
}

// The appraisers, class sets, grade class value and print function are shared by the whole
// program, so they are reset both before and after each test. Without this, a class set or value
// left by one test would change the result of the next.
class GradeClassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DestroyAllParameterAppraisers();
        ClearGradeClassSets();
        SetGradeClassValue(2);
        previous_ = GetPrintFunction();
        SetPrintFunction(&vt_test::CapturePrint);
        vt_test::CapturedPrint().clear();
    }
    void TearDown() override
    {
        SetPrintFunction(previous_);
        DestroyAllParameterAppraisers();
        ClearGradeClassSets();
        SetGradeClassValue(2);
        SetParameterDiscountSwitch(false);
    }
    // Takes the words by value because the command wants writable char pointers. They point into
    // these copies, which live until the call returns. The first word stands for the command's own
    // name, as in argv.
    static int Command(std::vector<std::string> words)
    {
        std::vector<char*> argv;
        for (std::string& w : words) {
            argv.push_back(w.data());
        }
        return SetGradeClassCommand(static_cast<int>(argv.size()), argv.data());
    }
    PRINT_FUNCTION previous_ = nullptr;
};

TEST_F(GradeClassTest, ANewSetHasEntryTwoForBothDiamondsAndSelectedGivesIt)
{
    ClassAppraiser appraiser("Grid", 5);
    AddParameterAppraiser(&appraiser, nullptr, nullptr);
    GRADE_FLAG_TABLE* set = GetGradeClassSet(&appraiser);
    ASSERT_NE(set, nullptr);
    // Each entry is a bit mask of diamonds, and 3 has the bits of both. The five entries match the
    // appraiser's count of 5, and only entry 2 starts out selected.
    EXPECT_EQ(set->flags, (std::vector<int>{0, 0, 3, 0, 0}));
    ClassAppraiser sameName("GRID", 3);
    EXPECT_EQ(GetGradeClassSet(&sameName), set);  // found without case

    // With the selected value in force, the classes come from the flags of the set, so each
    // diamond gets the single class 2.
    SetGradeClassValue(GRADE_CLASS_SELECTED);
    std::unique_ptr<GradeClassSelection> selection(MakeGradeClassSelection());
    ASSERT_NE(selection, nullptr);
    for (int diamond : {1, 2}) {
        ASSERT_EQ(selection->count(diamond), 1) << diamond;
        EXPECT_EQ(selection->at(diamond, 0), 2) << diamond;
    }
    // Flags are checked against the set's size.
    EXPECT_TRUE(SetGradeClassFlag(set, 4, GRADE_FIRST_DIAMOND));
    EXPECT_FALSE(SetGradeClassFlag(set, 5, 3));
    EXPECT_FALSE(SetGradeClassFlag(set, -1, 3));
    EXPECT_EQ(GradeClassFlag(set, 7), 0);
    // The selection is made again to take in the new flag. The first diamond now has classes 2 and
    // 4, so index 1 gives 4, while the second still has only class 2.
    selection.reset(MakeGradeClassSelection());
    EXPECT_EQ(selection->count(1), 2);
    EXPECT_EQ(selection->at(1, 1), 4);
    EXPECT_EQ(selection->count(2), 1);

    // A plain class value bypasses the flags: class 3 is not flagged in the set, yet it is the one
    // class returned.
    SetGradeClassValue(3);
    selection.reset(MakeGradeClassSelection());
    EXPECT_EQ(selection->count(2), 1);
    EXPECT_EQ(selection->at(2, 0), 3);
}

TEST_F(GradeClassTest, SelectedWithoutClassesGivesNoSelection)
{
    SetGradeClassValue(GRADE_CLASS_SELECTED);
    EXPECT_EQ(MakeGradeClassSelection(), nullptr);  // no interval appraiser
    // A count of -1 leaves the set without entries, so there is nothing to select even though an
    // appraiser is loaded.
    ClassAppraiser none("None", -1);
    AddParameterAppraiser(&none, nullptr, nullptr);
    EXPECT_EQ(MakeGradeClassSelection(), nullptr);
    EXPECT_EQ(GetGradeClassSet(&none)->classCount(), 0);
    EXPECT_EQ(GetGradeClassSet(nullptr), nullptr);
}

TEST_F(GradeClassTest, TheCommandSetsNamedAndAppraiserClassesAndKeepsTheValueOtherwise)
{
    ClassAppraiser appraiser("Grid", 5);
    AddParameterAppraiser(&appraiser, nullptr, nullptr);
    AddEventListener(EVENT_GRADE_CLASS_CHANGED, &gEvents, &CountEvent);
    gEvents = 0;
    struct Case {
        const char* word;
        int value;
    };
    // Values 0 and 1 belong to the fixed and automatic choices, so a named class lies one above
    // its number in the appraiser: VS1 is 1 there and becomes 2, vs3 becomes 4. Words are matched
    // without case.
    const Case cases[] = {{"fixed", 0}, {"SELECTED", -1}, {"Fixed parameters", 0}, {"auto", 1},
                          {"VS1", 2},   {"vs3", 4},       {"Fixed", 0}};
    for (const Case& c : cases) {
        // 99 is no expected result, so a command that left the value alone would fail the check.
        SetGradeClassValue(99);
        Command({"SetGradeClass", c.word});
        EXPECT_EQ(GradeClassValue(), c.value) << c.word;
    }
    // Seven cases give seven events: one for each pass, although each pass also sets the value to
    // 99 directly.
    EXPECT_EQ(gEvents, 7);
    EXPECT_TRUE(vt_test::CapturedPrint().empty());

    // An unknown name must leave the value, print the message and raise no event, so the count
    // stays at 7.
    SetGradeClassValue(3);
    Command({"SetGradeClass", "VS9"});
    EXPECT_EQ(GradeClassValue(), 3);
    EXPECT_EQ(vt_test::CapturedPrint(), "Grade class 'VS9' could not be set\n");
    EXPECT_EQ(gEvents, 7);
    RemoveEventListener(EVENT_GRADE_CLASS_CHANGED, &gEvents);

    vt_test::CapturedPrint().clear();
    // VS1 was accepted above, but its name came from the appraiser. With none loaded the same word
    // fails and the value stays at 3.
    DestroyAllParameterAppraisers();
    Command({"SetGradeClass", "VS1"});
    EXPECT_EQ(GradeClassValue(), 3);
    EXPECT_EQ(vt_test::CapturedPrint(), "Grade class 'VS1' could not be set\n");
}

TEST_F(GradeClassTest, TheCommandIsBoundInTheTable)
{
    const CONSOLE_COMMAND* command = FindConsoleCommand("SetGradeClass");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->handler, &SetGradeClassCommand);
}

TEST_F(GradeClassTest, SameClassesNeedEqualCountsAndNames)
{
    ClassAppraiser a("A", 5), b("B", 5), c("C", 4), noCount("D", -1), renamed("E", 5), two("F", 2), twoToo("G", 2);
    // Differs from VS3 only in case, which still counts as the same class. SI1 below does not.
    renamed.names_[2] = "vs3";
    EXPECT_TRUE(SameGradeClasses(&a, &b));
    EXPECT_TRUE(SameGradeClasses(&a, &renamed));
    renamed.names_[2] = "SI1";
    EXPECT_FALSE(SameGradeClasses(&a, &renamed));
    EXPECT_FALSE(SameGradeClasses(&a, &c));
    EXPECT_FALSE(SameGradeClasses(&a, &noCount));
    // A count of 2 leaves no names to compare, so the equal counts decide.
    EXPECT_TRUE(SameGradeClasses(&two, &twoToo));
}

TEST_F(GradeClassTest, OptionsReachEveryLoadedAppraiser)
{
    ClassAppraiser a("A", 5), b("B", 5);
    AddParameterAppraiser(&a, nullptr, nullptr);
    AddParameterAppraiser(&b, nullptr, nullptr);
    SetExternalSpread(true);
    EXPECT_TRUE(ParameterDiscountSwitch());
    // Option 33 carries the opposite of the switch: turning the external spread on sends 0,
    // turning it off sends 1. Option 36 below follows its switch directly.
    EXPECT_EQ(a.options[33], 0);
    EXPECT_EQ(b.options[33], 0);
    SetExternalSpread(false);
    EXPECT_FALSE(ParameterDiscountSwitch());
    EXPECT_EQ(a.options[33], 1);
    SetSafeZone(true);
    EXPECT_EQ(a.options[36], 1);
    EXPECT_EQ(b.options[36], 1);
}

TEST_F(GradeClassTest, TheClassRangeFollowsTheIntervalAppraiser)
{
    for (int v : {-5, -1, 0, 3}) {
        EXPECT_EQ(ClampGradeClassValue(v), -1) << v;  // no appraiser: only "Selected"
    }
    ClassAppraiser appraiser("Grid", 5);
    AddParameterAppraiser(&appraiser, nullptr, nullptr);
    // Five classes allow -1 to 4, so 5 and 100 both come down to 4 and -2 goes up to -1.
    const int cases[][2] = {{-2, -1}, {-1, -1}, {0, 0}, {4, 4}, {5, 4}, {100, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(ClampGradeClassValue(c[0]), c[1]) << c[0];
    }
}

TEST_F(GradeClassTest, TheAppraiserChoiceTakesOnlyAppraisersOfTheSameClasses)
{
    ClassAppraiser a("A", 5), other("B", 4), same("C", 5);
    AddParameterAppraiser(&a, nullptr, nullptr);
    EXPECT_FALSE(OptimizationAppraiserChoosable());  // one appraiser: the spin is disabled
    AddParameterAppraiser(&other, nullptr, nullptr);
    EXPECT_FALSE(OptimizationAppraiserChoosable());
    AddParameterAppraiser(&same, nullptr, nullptr);
    EXPECT_TRUE(OptimizationAppraiserChoosable());
    // Nothing has been chosen yet, so the first loaded appraiser is the current one.
    ASSERT_EQ(OptimizationAppraiser(), &a);

    // Up from index 1 (B, other classes) to C; down from 1 back to A.
    EXPECT_TRUE(StepOptimizationAppraiser(1));
    EXPECT_EQ(OptimizationAppraiser(), &same);
    // The argument is the index asked for, not a distance. C is at index 2, so asking for 1 means
    // going down, and B is passed over because it has four classes instead of five.
    EXPECT_TRUE(StepOptimizationAppraiser(1));
    EXPECT_EQ(OptimizationAppraiser(), &a);
    // Past the end wraps to the start.
    SetOptimizationAppraiserValue(&same);
    // C is the last, at index 2, so 3 is one past the end and the search goes on from index 0,
    // where A has the same classes.
    EXPECT_TRUE(StepOptimizationAppraiser(3));
    EXPECT_EQ(OptimizationAppraiser(), &a);
}

}  // namespace grade_classes_test
