// Script value lists and their commands, and the common commands.

#include "ConsoleTestSupport.h"

#include "mainlib/ProcessTexts.h"
#include "mainlib/Timers.h"


using console_test::Calls;
using console_test::ConsoleTest;
using console_test::Words;

namespace {

// Drives the script value lists and common commands through console lines passed to Run, then
// checks the values, echo calls and terminal lines that result. A list is a row of texts with a
// cursor: Value reads the text at the cursor, and Rest walks a scratch copy from there to the end,
// so the tested list and its cursor stay put. Echoed shows which commands a list or a choice has
// run. The ValueMake tests compare fixed texts exactly, and date, time and memory figures by their
// Shape.
class ValueListTest : public ConsoleTest {
protected:
    // The values of a list from its cursor on; the list is left as it is.
    static std::vector<std::string> Rest(const std::string& name)
    {
        // The scratch list has to be emptied first: -copy from a missing list leaves its target as
        // it was, so the values of an earlier call would be returned for a list that does not
        // exist.
        Run("ValueSet RestCopy");
        Run("ValueSet RestCopy -copy " + name);
        std::vector<std::string> values;
        // A null pointer marks the end of the list. An empty text is still a value and is
        // collected.
        while (const char* v = GetScriptValue("RestCopy")) {
            values.emplace_back(v);
            Run("ValueNext RestCopy");
        }
        return values;
    }

    // The second word of each recorded call, or an empty text for a call of one word. The record
    // is not cleared here, so a second use within a test returns the earlier calls as well.
    static std::vector<std::string> Echoed()
    {
        std::vector<std::string> out;
        for (const Words& w : Calls())
            out.push_back(w.size() > 1 ? w[1] : "");
        return out;
    }
};

using Values = std::vector<std::string>;

// The text with each digit as '9', each capital as 'A' and each small
// letter as 'a'.
std::string Shape(const std::string& text)
{
    // The length and all other characters stay, so "2001.02.03 4:05" becomes "9999.99.99 9:99" and
    // the width of each number can still be checked.
    std::string shape = text;
    for (char& c : shape) {
        if (c >= '0' && c <= '9')
            c = '9';
        else if (c >= 'A' && c <= 'Z')
            c = 'A';
        else if (c >= 'a' && c <= 'z')
            c = 'a';
    }
    return shape;
}

TEST_F(ValueListTest, NextStepsTheCursorUntilTheListIsExhausted)
{
    Run("ValueSet StepL a b c");
    EXPECT_EQ("a", Value("StepL"));
    Run("ValueNext StepL");
    // Command and list names match in any case, so this is the second step and moves the cursor
    // from b to c.
    Run("VALUENEXT stepl");
    EXPECT_EQ("c", Value("StepL"));
    Run("ValueNext StepL");
    EXPECT_EQ("<none>", Value("StepL"));
    // A step past the end has no effect, so the cursor cannot run further out.
    Run("ValueNext StepL");
    EXPECT_EQ("<none>", Value("StepL"));
    // On an exhausted list /def yields no word at all, not an empty one: echo receives just x.
    Run("echo /def StepL x");
    EXPECT_EQ((Words{"echo", "x"}), Calls().back());

    // A missing list stays missing.
    Run("ValueNext StepMissing");
    EXPECT_EQ("<none>", Value("StepMissing"));
    EXPECT_EQ(nullptr, GetScriptValue(nullptr));
    EXPECT_TRUE(Output().empty());
}

TEST_F(ValueListTest, SetCopiesFromTheCursorOfAnotherList)
{
    Run("ValueSet CopyL a b c");
    Run("ValueNext CopyL");
    Run("ValueNext CopyL");
    // Two steps leave c as the rest of CopyL, so that is the whole copy. The cursor of the source
    // does not move.
    Run("ValueSet CopyM -copy CopyL");
    EXPECT_EQ((Values{"c"}), Rest("CopyM"));
    EXPECT_EQ("c", Value("CopyL"));

    // A missing source leaves the target alone, whereas an existing but exhausted source, as
    // below, empties it.
    Run("ValueSet CopyM -COPY CopyMissing");
    EXPECT_EQ((Values{"c"}), Rest("CopyM"));
    Run("ValueNext CopyL");
    Run("ValueSet CopyM -copy CopyL");
    EXPECT_EQ((Values{}), Rest("CopyM"));

    // Copying a list onto itself keeps the values from its cursor.
    Run("ValueSet CopySelf a b");
    Run("ValueNext CopySelf");
    // The values have to be taken before the target is emptied; otherwise a list copied onto
    // itself would lose them.
    Run("ValueSet CopySelf -copy CopySelf");
    EXPECT_EQ((Values{"b"}), Rest("CopySelf"));
}

TEST_F(ValueListTest, SetWithPSplitsTheValueAgain)
{
    // The inner quotes make "x  y" one value with two blanks. With -p it is split into words
    // again, and the double blank gives no empty value between x and y.
    Run("ValueSet PSrc \"x  y\"");
    Run("ValueSet PDst -p PSrc");
    EXPECT_EQ((Values{"x", "y"}), Rest("PDst"));
    // Unlike -copy, -p with a missing source empties the target.
    Run("ValueSet PDst -p PMissing");
    EXPECT_EQ((Values{}), Rest("PDst"));
}

TEST_F(ValueListTest, OptionsAsTheLastWordAreValues)
{
    // An option needs a list name after it. With none following, the word is stored as it stands,
    // also behind other values as in LitC.
    Run("ValueSet LitA -p");
    Run("ValueSet LitB -copy");
    Run("ValueSet LitC a -p");
    Run("ValueSet LitD");
    EXPECT_EQ((Values{"-p"}), Rest("LitA"));
    EXPECT_EQ((Values{"-copy"}), Rest("LitB"));
    EXPECT_EQ((Values{"a", "-p"}), Rest("LitC"));
    EXPECT_EQ((Values{}), Rest("LitD"));
}

TEST_F(ValueListTest, AddCreatesOrAppendsAndKeepsTheCursor)
{
    Run("ValueAdd AddL a");
    EXPECT_EQ((Values{"a"}), Rest("AddL"));
    Run("ValueAdd AddL b c");
    Run("ValueNext AddL");
    Run("ValueAdd AddL d");
    // With no values given nothing is appended, not even an empty text.
    Run("ValueAdd AddL");
    EXPECT_EQ((Values{"b", "c", "d"}), Rest("AddL"));
    // /def is replaced by the current value before the command runs. The cursor stands on b, so b
    // is appended, and a stays hidden before the cursor.
    Run("ValueAdd AddL /def AddL");
    EXPECT_EQ((Values{"b", "c", "d", "b"}), Rest("AddL"));
}

TEST_F(ValueListTest, ExistChoosesTheFirstOrSecondCommand)
{
    Run("ValueSet ExL v");
    Run("ValueExist ExL \"echo yes\" \"echo no\"");
    Run("ValueNext ExL");
    Run("ValueExist ExL \"echo yes\" \"echo no\"");
    Run("ValueExist ExMissing \"echo yes\" \"echo no\"");
    // Without a second command a missing list runs nothing. This call and the next, which has no
    // command at all, echo nothing and print one line between them.
    Run("ValueExist ExMissing \"echo yes\"");
    Run("ValueExist ExL");
    EXPECT_EQ((Values{"yes", "no", "no"}), Echoed());
    EXPECT_EQ((std::vector<std::string>{"Invalid parameters"}), Output());
}

TEST_F(ValueListTest, AddIfExistNeedsACurrentValue)
{
    Run("ValueAddIfExist IfMissing IfTarget a");
    EXPECT_EQ((Values{}), Rest("IfTarget"));
    Run("ValueSet IfGate open");
    Run("ValueAddIfExist IfGate IfTarget a b");
    Run("ValueAddIfExist IfGate IfTarget c");
    EXPECT_EQ((Values{"a", "b", "c"}), Rest("IfTarget"));
    // The gate still exists but has no current value, which counts the same as a missing gate: d
    // is not added.
    Run("ValueNext IfGate");
    Run("ValueAddIfExist IfGate IfTarget d");
    EXPECT_EQ((Values{"a", "b", "c"}), Rest("IfTarget"));
}

// One range in the form FROM TO [STEP] and the values it gives. A refused range adds no values and
// prints one line.
struct ForCase {
    const char* arguments;
    std::vector<std::string> values;
    bool refused;
};

class ValueAddForTest : public ValueListTest, public ::testing::WithParamInterface<ForCase> {};

TEST_P(ValueAddForTest, AppendsFromUpToButNotIncludingTo)
{
    // The counter outlives the single cases, so every case works on a list name of its own.
    static int n = 0;
    const std::string name = "ForList" + std::to_string(++n);
    Run("ValueSet " + name);
    Run("ValueAddFor " + name + " " + GetParam().arguments);
    EXPECT_EQ(GetParam().values, Rest(name));
    EXPECT_EQ(GetParam().refused ? 1u : 0u, Output().size());
}

// TO is excluded: "0 10 5" gives 0 and 5, and "2 2 1" gives an empty range that is not refused. A
// step that is left out or 0 counts as 1. Text is read as far as it is a number, so "x 2y" runs
// from 0 to 2. "0 1000001 1" asks for one value more than the limit of 1000000.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ValueAddForTest,
    ::testing::Values(ForCase{"0 10 5", {"0", "5"}, false}, ForCase{"3 0 -1", {"3", "2", "1"}, false},
                      ForCase{"0 3", {"0", "1", "2"}, false}, ForCase{"0 3 0", {"0", "1", "2"}, false},
                      ForCase{"2 2 1", {}, false}, ForCase{"-2 +1 1", {"-2", "-1", "0"}, false},
                      ForCase{"x 2y", {"0", "1"}, false},
                      // A step that does not land on TO stops once it is passed.
                      ForCase{"0 5 2", {"0", "2", "4"}, false}, ForCase{"5 0 -3", {"5", "2"}, false},
                      // Numbers beyond int and lists beyond the limit are refused.
                      ForCase{"2147483640 99999999999 5", {}, true}, ForCase{"0 2000000000 1", {}, true},
                      ForCase{"-2147483648 2147483647 2", {}, true}, ForCase{"0 1000001 1", {}, true},
                      // A step that leads away from TO is refused.
                      ForCase{"5 0", {}, true}, ForCase{"0 5 -1", {}, true}));

TEST_F(ValueListTest, AddForRefusesToGrowAListBeyondTheLimit)
{
    Run("ValueSet ForBig");
    Run("ValueAddFor ForBig 0 600000");
    // Each call alone is within the limit, but 600000 + 600000 = 1200000 is above it. The values
    // already in the list count too, while the message names the number this call wanted to add.
    Run("ValueAddFor ForBig 0 600000");
    EXPECT_EQ((std::vector<std::string>{"ValueAddFor: 600000 values are more than a list holds (1000000)"}), Output());
    EXPECT_EQ("0", Value("ForBig"));
}

TEST_F(ValueListTest, AddForAppendsToAnExistingList)
{
    Run("ValueSet ForOld a");
    Run("ValueAddFor ForOld 1 3");
    // ForNew was not set before; the command creates the list itself.
    Run("ValueAddFor ForNew 1 3");
    EXPECT_EQ((Values{"a", "1", "2"}), Rest("ForOld"));
    EXPECT_EQ((Values{"1", "2"}), Rest("ForNew"));
}

TEST_F(ValueListTest, RunCommandsRunsFromTheCursorAndLeavesIt)
{
    Run("ValueSet RunL \"echo 1\" \"echo 2\" \"echo 3\"");
    Run("ValueNext RunL");
    Run("RunCommands RunL");
    // The second run repeats 2 and 3 because running does not move the cursor.
    Run("RunCommands RunL");
    Run("RunCommands RunMissing");
    EXPECT_EQ((Values{"2", "3", "2", "3"}), Echoed());
    EXPECT_EQ("echo 2", Value("RunL"));
}

TEST_F(ValueListTest, RunCommandsRunsTheListAsItWasBeforeTheFirstCommand)
{
    // The first value appends a bare echo to the list being run. Had that run reached it, Echoed
    // would hold an empty text after "once".
    const char* values[] = {"ValueAdd RunSelf echo", "echo once"};
    SetValueList("RunSelf", 2, values);
    Run("RunCommands RunSelf");
    EXPECT_EQ((Values{"once"}), Echoed());
    EXPECT_EQ((Values{"ValueAdd RunSelf echo", "echo once", "echo"}), Rest("RunSelf"));

    // Here the first command replaces the whole list. "echo original" must still run from the old
    // values, and "echo swapped" must wait for a later run.
    const char* replace[] = {"ValueSet RunSwap \"echo swapped\"", "echo original"};
    SetValueList("RunSwap", 2, replace);
    Run("RunCommands RunSwap");
    EXPECT_EQ((Values{"once", "original"}), Echoed());
}

TEST_F(ValueListTest, CommonCommandsArePrintedAndRun)
{
    Run("CommonCommand clear");
    Run("CommonCommand add \"echo one\"");
    // An add without a command stores nothing, so the runs below find two commands, not three.
    Run("CommonCommand add");
    Run("CommonCommand ADD \"echo two\"");
    Run("CommonCommand");
    Run("CommonCommand run");
    Run("CommonCommand other");
    EXPECT_EQ((Values{"one", "two", "one", "two"}), Echoed());
    EXPECT_EQ((std::vector<std::string>{"Common: <echo one>", "Common: <echo two>", "Common: <echo one>",
                                        "Common: <echo two>"}),
              Output());

    // A common command that adds another runs once per run; the one it adds
    // runs from the next run on.
    ClearTerminal();
    Calls().clear();
    Run("CommonCommand clear");
    // The stored command adds ";" each time it runs. The first run prints one line; the second
    // prints that command and the ";" of the first run, which makes three lines since the terminal
    // is not cleared in between.
    Run("CommonCommand add \"CommonCommand add ;\"");
    Run("CommonCommand");
    EXPECT_EQ((std::vector<std::string>{"Common: <CommonCommand add ;>"}), Output());
    Run("CommonCommand");
    EXPECT_EQ((std::vector<std::string>{"Common: <CommonCommand add ;>", "Common: <CommonCommand add ;>",
                                        "Common: <;>"}),
              Output());
    Run("CommonCommand clear");
    Run("CommonCommand");
    EXPECT_EQ(3u, Output().size());
}

// ---- ValueMake ------------------------------------------------------------------

TEST_F(ValueListTest, MakeDateAndTime)
{
    Run("ValueMake MakeStamp -date -space -TIME");
    const std::string shape = Shape(Value("MakeStamp"));
    // The hour has no leading zero, so both one and two digits are accepted.
    EXPECT_TRUE(shape == "9999.99.99 9:99" || shape == "9999.99.99 99:99") << Value("MakeStamp");
}

TEST_F(ValueListTest, MakeQuotedFileFragment)
{
    // -b and -e put the quotes around the name, and they are part of the value. The colon and both
    // backslashes each become an underscore, and .mmd is cut.
    Run("ValueSet MakePath \"C:\\Data\\x.mmd\"");
    Run("ValueMake MakeFile -b -p_file MakePath -e");
    EXPECT_EQ((Values{"\"C__Data_x\""}), Rest("MakeFile"));
}

struct FragmentCase {
    const char* value;
    const char* fragment;
};

class FileFragmentTest : public ValueListTest, public ::testing::WithParamInterface<FragmentCase> {};

// The last dot within the final four characters starts the cut, so "a.b.c" loses ".c" and then
// becomes "a_b". In "name.longext" the dot lies too far back and is just replaced. A dot at the
// very start is not cut: ".mmd" gives "_mmd". Folder names are not told apart, so "D:\a.b\c" is
// cut at the dot to "D:\a" and ends as "D__a".
TEST_P(FileFragmentTest, CutsTheExtensionAndReplacesSeparators)
{
    // Stored directly rather than by a command line, so a name with a blank stays one value.
    const char* values[] = {GetParam().value};
    SetValueList("FragmentSource", 1, values);
    Run("ValueMake Fragment -p_file FragmentSource");
    EXPECT_EQ(GetParam().fragment, Value("Fragment"));
}

// The extension is looked for among the last four characters only.
INSTANTIATE_TEST_SUITE_P(Names, FileFragmentTest,
                         ::testing::Values(FragmentCase{"x.mmd", "x"}, FragmentCase{"a.b.c", "a_b"},
                                           FragmentCase{".mmd", "_mmd"}, FragmentCase{"name.longext", "name_longext"},
                                           FragmentCase{"dir-1/file 2.pyh", "dir_1_file_2"},
                                           FragmentCase{"a.", "a"}, FragmentCase{"D:\\a.b\\c", "D__a"}));

TEST_F(ValueListTest, MakeItems)
{
    Run("ValueSet MakeL a b c");
    Run("ValueNext MakeL");
    // Static, so the timer is created once and outlives the test.
    static NAMED_TIMER* timer = new NAMED_TIMER("ConsoleTestTimer");
    timer->startCount = 3;
    SetNamedText("ConsoleTestStat", "42.5");
    SetNamedText("ConsoleTestEmpty", nullptr);
    // Items are joined without blanks unless -space or quoted text brings one. -i counts from the
    // cursor: b and c give 2. Missing lists and unknown or empty statistics add nothing, but an
    // unknown timer adds "n/a". An option that lacks its argument is taken as plain text.
    struct Case {
        const char* items;
        const char* value;
    } cases[] = {
        {"-p MakeL -p MakeMissing", "b"},
        {"-text \"two words\" -word w", "two words w"},
        {"-i MakeL -space -I MakeMissing", "2 "},
        {"-counter consoletesttimer -counter NoSuchTimer", "3n/a"},
        {"-statvalue ConsoleTestStat -statvalue NoSuchStat -statvalue ConsoleTestEmpty", "42.5"},
        {"-version", "Version 5.7.471.0"},
        {"plain -b word -E", "plain\"word\""},
        {"a -p", "a-p"},
        {"-text", "-text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        Run(std::string("ValueMake MakeOut ") + c.items);
        EXPECT_EQ((Values{c.value}), Rest("MakeOut"));
    }

    // When the items give no text the list ends up empty, rather than holding one empty value; the
    // leftover of the last case is gone too.
    Run("ValueMake MakeOut");
    EXPECT_EQ((Values{}), Rest("MakeOut"));
    Run("ValueMake MakeOut -p MakeMissing");
    EXPECT_EQ((Values{}), Rest("MakeOut"));
    Run("ValueMake MakeOut -program");
    const std::string shape = Shape(Value("MakeOut"));
    // Month, day and year as the __DATE__ macro writes them: a day below 10 has a blank in place
    // of its first digit.
    EXPECT_TRUE(shape == "Aaa 99 9999" || shape == "Aaa  9 9999") << Value("MakeOut");
}

TEST_F(ValueListTest, MakeMemoryInfoGivesTwoMegabyteNumbers)
{
    Run("ValueMake MakeMem -memoryinfo");
    const std::string text = Value("MakeMem");
    // Addresses of 64 bits divided by 1 MB: wider than an int may hold.
    const std::string shape = Shape(text);
    const size_t dash = shape.find('-');
    ASSERT_NE(std::string::npos, dash) << text;
    EXPECT_EQ(std::string(dash, '9') + "-" + std::string(shape.size() - dash - 1, '9'), shape) << text;
    // The comparison above would also hold for a lone dash, so each side is checked for at least
    // one digit.
    EXPECT_GT(dash, 0u);
    EXPECT_LT(dash + 1, shape.size());
    // From the lower block's start to the higher block's end: at least the
    // two 10 MB blocks lie between.
    const unsigned long long low = std::stoull(text.substr(0, dash));
    const unsigned long long high = std::stoull(text.substr(dash + 1));
    EXPECT_GE(high, low + 19) << text;
}

TEST_F(ValueListTest, SetValueListReplacesTheValues)
{
    const char* first[] = {"a", "b"};
    SetValueList("Direct", 2, first);
    Run("ValueNext Direct");
    const char* second[] = {"c"};
    // The cursor had moved to b. Replacing the values sets it back to the start, or c would not be
    // seen.
    SetValueList("DIRECT", 1, second);
    EXPECT_EQ((Values{"c"}), Rest("direct"));
    // With a count of 0 the array may be null, and the list becomes empty.
    SetValueList("Direct", 0, nullptr);
    EXPECT_EQ((Values{}), Rest("Direct"));
    SetValueList(nullptr, 1, second);
}

}  // namespace
