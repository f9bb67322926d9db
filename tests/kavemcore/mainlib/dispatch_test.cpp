// The command table, the dispatcher with its "/def" substitution, and the
// help command.

#include "ConsoleTestSupport.h"

#include <new>
#include <set>
#include <stdexcept>

using console_test::Calls;
using console_test::ConsoleTest;
using console_test::Words;

namespace {

// Shared by the tests that bind Counting; a test sets it to zero before use, because the count
// outlives a single test.
int gCalled = 0;

// Takes the place of a real handler, so that a test can tell whether the dispatcher got as far as
// calling one.
int Counting(int, char**)
{
    ++gCalled;
    return 0;
}

TEST(CommandTable, HoldsTheCommandsInOrderWithAClosingRecord)
{
    const CONSOLE_COMMAND* t = GetCommandTable();
    std::set<std::string> names;
    int n = 0;
    // The walk stops at the record whose name is null and leaves n as its index. The checks after
    // the loop therefore read the closing record, which must be null and zero throughout.
    for (; t[n].name; ++n) {
        // insert tells in second whether the name was new, so a repeated name fails here.
        EXPECT_TRUE(names.insert(t[n].name).second) << "twice: " << t[n].name;
        // The command name counts as a word itself, so no minimum can be below 1.
        EXPECT_GE(t[n].minimumArgs, 1) << t[n].name;
    }
    EXPECT_EQ(CONSOLE_COMMAND_COUNT, n);
    EXPECT_EQ(nullptr, t[n].usage);
    EXPECT_EQ(nullptr, t[n].handler);
    EXPECT_EQ(0, t[n].minimumArgs);
    EXPECT_EQ(0, t[n].flags);

    struct Expected {
        int index;
        const char* name;
        const char* usage;
        int minimum;
        int flags;
    };
    // Samples that pin a record to its index, so an insertion or a swap ahead of one of them
    // fails. The minimum includes the name: rename with old and new needs 3. Flags of 1, as for
    // cls, put a record into the short help; ChangeClassStatus with 2 and PushPath with 0 show up
    // only with "/a".
    const Expected records[] = {
        {0, "cls", nullptr, 1, 1},
        {5, "rename", "old  new", 3, 1},
        {10, "write", "name", 2, 0},
        {18, "PushPath", "name", 1, 0},
        {79, "CommonCommand", "[clear|add [command]]", 1, 1},
        {86, "ValueMake", "name [-p value] [-text text] [-p_file value]", 2, 1},
        {106, ";", nullptr, 1, 0},
        {107, "?", "[command] [/a]", 1, 1},
        {156, "AddDiamondReport", "FileName [/name DocName]", 2, 2},
        {160, "ChangeClassStatus", "Class [+|-]RWC", 3, 2},
        {162, "NorvetPolishHardwareControl", "[/source name] [/interval sec] [/extendedinterval sec]", 1, 1},
        {165, "SaveBestTSM", nullptr, 2, 1},
        {166, "ModelCutByContours", "figure [tolerance]", 2, 1},
        {171, "ScanContourChecks", nullptr, 1, 1},
        {172, "MarkContourFeatures", "[tolerance]", 1, 1},
        {173, "ReconHeights", "[holderHeight]", 1, 1},
        {174, "MarkContourProfile", "[breaks|defects|zones]", 1, 1},
        {175, "RegenerateContours", "figure", 2, 1},
        {176, "ReduceModelEdges", "figure [tolerance [degrees]]", 2, 1},
        {177, "FacetRingModel", "figure", 2, 1},
        {178, "MakePhotoTransformation", nullptr, 1, 1},
    };
    for (const Expected& e : records) {
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(e.name, t[e.index].name);
        // A record without usage holds a null pointer, not an empty text.
        if (e.usage)
            EXPECT_STREQ(e.usage, t[e.index].usage);
        else
            EXPECT_EQ(nullptr, t[e.index].usage);
        EXPECT_EQ(e.minimum, t[e.index].minimumArgs);
        EXPECT_EQ(e.flags, t[e.index].flags);
    }
}

TEST(CommandTable, HandlersOfThisLibrarysFoldersAreBoundAtLoad)
{
    for (const char* name : {"call", "run", "RunEx", "PushPath", "PopPath", ";", "?", "CommonCommand", "ValueSet",
                             "ValueAdd", "ValueExist", "ValueAddIfExist", "ValueAddFor", "ValueNext", "ValueMake",
                             "RunCommands", "SPDAction", "CreateSampleDiamond", "AddDiamondReport",
                             "AddDiamondReportExport", "AddDiamondReportExportCompare"}) {
        // An assertion that stops the test, because the next line reads through the pointer.
        ASSERT_NE(nullptr, FindConsoleCommand(name)) << name;
        EXPECT_NE(nullptr, FindConsoleCommand(name)->handler) << name;
    }
    // Every record of the table is found, bound or not.
    EXPECT_NE(nullptr, FindConsoleCommand("mkdir"));
}

TEST(CommandTable, BindingFindsRecordsIgnoringCase)
{
    // Compares the pointers: both spellings must lead to the very same record.
    EXPECT_EQ(FindConsoleCommand("valueset"), FindConsoleCommand("VALUESET"));
    // A mere beginning of a name finds nothing here, unlike the prefix of the help command.
    EXPECT_EQ(nullptr, FindConsoleCommand("ValueSe"));
    EXPECT_EQ(nullptr, FindConsoleCommand(nullptr));
    // The answer is 0 when no record has the name, and 1 after a successful binding.
    EXPECT_EQ(0, BindCommandHandler("NoSuchCommand", &Counting));
}

class DispatchTest : public ConsoleTest {};

TEST_F(DispatchTest, NamesMatchWholeIgnoringCase)
{
    Run("ECHO a");
    Run("EcHo b");
    Run("ech c");
    Run("echoo d");
    ASSERT_EQ(2u, Calls().size());
    // The handler gets the command word as it was typed, not as the table spells it.
    EXPECT_EQ((Words{"ECHO", "a"}), Calls()[0]);
    EXPECT_EQ((Words{"EcHo", "b"}), Calls()[1]);
    EXPECT_EQ((std::vector<std::string>{"Command ech not found.", "Command echoo not found."}), Output());
}

TEST_F(DispatchTest, TooFewWordsAreRefusedBeforeTheHandler)
{
    // The table is shared by the whole test program, so the handler found here is put back at the
    // end.
    const COMMAND_HANDLER saved = FindConsoleCommand("mousegoto")->handler;
    BindCommandHandler("mousegoto", &Counting);
    gCalled = 0;
    // Two words with the name, one short of what the record asks for; the next run has three and
    // reaches the handler.
    Run("mousegoto 1");
    EXPECT_EQ(0, gCalled);
    Run("mousegoto 1 2");
    EXPECT_EQ(1, gCalled);
    BindCommandHandler("mousegoto", saved);
    EXPECT_EQ((std::vector<std::string>{"Invalid parameters"}), Output());
}

TEST_F(DispatchTest, AnUnboundRecordIsNotFoundOnceItHasItsWords)
{
    const CONSOLE_COMMAND* record = FindConsoleCommand("mkdir");
    const COMMAND_HANDLER bound = record->handler;
    // A null handler is accepted and unbinds the record, which stays in the table.
    ASSERT_EQ(1, BindCommandHandler("mkdir", nullptr));
    // The word count is checked before the handler. The bare name gets "Invalid parameters"
    // although nothing is bound; with enough words the answer is the same as for an unknown name.
    Run("mkdir");
    Run("MkDir x");
    BindCommandHandler("mkdir", bound);
    EXPECT_EQ((std::vector<std::string>{"Invalid parameters", "Command MkDir not found."}), Output());
}

TEST_F(DispatchTest, EmptyLinesDoNothing)
{
    Run("");
    Run(" \t  ");
    // A null line is taken like an empty one.
    RunCommandLine(nullptr, 0);
    EXPECT_TRUE(Output().empty());
    EXPECT_TRUE(Calls().empty());
}

TEST_F(DispatchTest, WordsSplitAtBlanksAndKeepQuotedBlanks)
{
    // The quotes are dropped, the blank between them stays, and an empty pair still makes a word
    // of its own.
    Run("echo word \"two words\" \"\"");
    // A quote inside a word is an ordinary character, so a"b stays whole. One that opens a word
    // and is never closed takes the rest of the line.
    Run("  echo\ta\"b \"unclosed quote");
    ASSERT_EQ(2u, Calls().size());
    EXPECT_EQ((Words{"echo", "word", "two words", ""}), Calls()[0]);
    EXPECT_EQ((Words{"echo", "a\"b", "unclosed quote"}), Calls()[1]);
}

TEST_F(DispatchTest, DefSubstitutesTheCurrentValue)
{
    Run("ValueSet DefX 5");
    Run("ValueSet DefTwo \"a b\"");
    Run("ValueSet DefGone x");
    // Steps past the only value, so the list has no current value left.
    Run("ValueNext DefGone");
    // The words the handler must receive. A doubled "/def" gives one plain "/def" and the word
    // after it is not looked up; a "/def" at the end of the line stays as it is. Empty words mean
    // that the row only prepares a later one.
    struct Case {
        const char* line;
        Words words;
    } cases[] = {
        {"echo /def DefX", {"echo", "5"}},
        {"echo /DEF defx tail", {"echo", "5", "tail"}},
        {"echo /def DefTwo", {"echo", "a b"}},
        {"echo /def NoSuchList", {"echo"}},
        {"echo /def DefGone after", {"echo", "after"}},
        {"echo /def /def", {"echo", "/def"}},
        {"echo /def /def DefX", {"echo", "/def", "DefX"}},
        {"echo a /def", {"echo", "a", "/def"}},
        {"echo /def DefX /def DefX", {"echo", "5", "5"}},
        // A removed pair lets the next word move into the place already
        // looked at: it is not substituted.
        {"echo /def NoSuchList /def DefX", {"echo", "/def", "DefX"}},
        // A value that is itself "/def" is not looked at again.
        {"ValueSet DefSelf /def", {}},
        {"echo /def DefSelf DefX", {"echo", "/def", "DefX"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Drops the call of the previous row, since the size check below expects exactly one.
        Calls().clear();
        Run(c.line);
        if (c.words.empty())
            continue;
        ASSERT_EQ(1u, Calls().size());
        EXPECT_EQ(c.words, Calls()[0]);
    }
    // Unknown and used-up lists are dropped without a message.
    EXPECT_TRUE(Output().empty());
}

TEST_F(DispatchTest, DefThatEmptiesTheLineLeavesTooFewWords)
{
    // Substitution comes before the word count: the pair vanishes, cd stands alone and is refused.
    Run("cd /def UnknownList");
    // The first word is the command name and is not substituted, so "/def" is looked up as a
    // command.
    Run("/def DefX");
    EXPECT_EQ((std::vector<std::string>{"Invalid parameters", "Command /def not found."}), Output());
}

// A handler may change the list whose value it received.
TEST_F(DispatchTest, SubstitutedValuesOutliveChangesOfTheirList)
{
    Run("ValueSet DefOwn first");
    // Both pairs become "first" before ValueSet replaces the list they came from. The words must
    // not point into the old list; the ValueNext below reaches the second copy and proves it
    // intact too.
    Run("ValueSet DefOwn /def DefOwn /def DefOwn");
    EXPECT_EQ("first", Value("DefOwn"));
    Run("ValueNext DefOwn");
    EXPECT_EQ("first", Value("DefOwn"));
}

TEST_F(DispatchTest, CommentCommandDoesNothing)
{
    Run("; a comment");
    Run(";");
    // Without a blank this is a single word, so it names another command.
    Run(";text");
    EXPECT_EQ((std::vector<std::string>{"Command ;text not found."}), Output());
}

// A help line and the exact terminal lines it must print, in order.
struct HelpCase {
    const char* line;
    std::vector<std::string> lines;
};

class HelpTest : public ConsoleTest, public ::testing::WithParamInterface<HelpCase> {};

// Each line is the name, a blank and the usage; a record without usage keeps the trailing blank,
// as in "cls ".
const std::vector<std::string> kShortC = {
    "cls ",
    "cd path",
    "clean ",
    "call name",
    "copyfigurebasis src  dst",
    "CommonCommand [clear|add [command]]",
    "CallDeveloperFunc ",
    "CreateSampleDiamond name cut [s0 ...]",
    "ClearStatistic ",
    "ClearStatisticHeader ",
    "ClearMem ",
    "CopyCutting [SrcName | -uid ...] DstName UID",
    "CheckMotorPosition [/Zoom n]",
    "CollectDiamondForm ",
};

// The short list plus the records left out of it, such as cos and checkmouse, each at its place in
// the table.
const std::vector<std::string> kAllC = {
    "cls ",
    "cd path",
    "clean ",
    "call name",
    "copyfigurebasis src  dst",
    "cos x",
    "CommonCommand [clear|add [command]]",
    "CallDeveloperFunc ",
    "checkmouse ",
    "createSerialPort [COM2 [9600]]",
    "createParallelPort [LPTx]",
    "CreateSampleDiamond name cut [s0 ...]",
    "ClearStatistic ",
    "ClearStatisticHeader ",
    "ClearMem ",
    "CopyCutting [SrcName | -uid ...] DstName UID",
    "ChangeClassStatus Class [+|-]RWC",
    "CheckMotorPosition [/Zoom n]",
    "CollectDiamondForm ",
};

TEST_P(HelpTest, ListsTheMatchingRecordsInTableOrder)
{
    Run(GetParam().line);
    EXPECT_EQ(GetParam().lines, Output());
}

// Prefixes ignore case, and "/ALL" works like "/a". In "? c /b /a" the first option, "/b",
// decides, so the list stays short. The last case shows that an unknown list is removed before
// help reads its words, which makes valueaddf the prefix.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, HelpTest,
    ::testing::Values(HelpCase{"? c", kShortC}, HelpCase{"? C", kShortC}, HelpCase{"? c /a", kAllC},
                      HelpCase{"? /ALL c", kAllC}, HelpCase{"? c /x", kShortC},
                      // The leftmost option and the leftmost prefix count.
                      HelpCase{"? c /b /a", kShortC}, HelpCase{"? c x /a", kAllC},
                      HelpCase{"? PushP", {}}, HelpCase{"? pushp /a", {"PushPath name"}},
                      HelpCase{"? ValueAddF", {"ValueAddFor Name From To [Step]"}},
                      HelpCase{"? /def HelpNone valueaddf", {"ValueAddFor Name From To [Step]"}}));

TEST_F(ConsoleTest, HelpWithoutPrefixListsTheShortListOrEverything)
{
    size_t listed = 0;
    // Counted from the table itself, so the check holds when commands are added or their flags
    // change.
    for (const CONSOLE_COMMAND* c = GetCommandTable(); c->name; ++c)
        listed += (c->flags & COMMAND_LISTED) ? 1 : 0;
    Run("?");
    EXPECT_EQ(listed, Output().size());
    // Without this the second listing would be counted together with the first.
    ClearTerminal();
    Run("? /a");
    const std::vector<std::string> all = Output();
    // Stops the test on a wrong size, before all[107] is read.
    ASSERT_EQ(static_cast<size_t>(CONSOLE_COMMAND_COUNT), all.size());
    EXPECT_EQ("cls ", all.front());
    EXPECT_EQ("? [command] [/a]", all[107]);
    EXPECT_EQ("MakePhotoTransformation ", all.back());
}

}  // namespace

namespace {

int ThrowsOutOfMemory(int, char**)
{
    throw std::bad_alloc();
}

int ThrowsLogicError(int, char**)
{
    throw std::logic_error("broken rule");
}

int ThrowsAnything(int, char**)
{
    // An int carries no text of its own, so its error line ends without a reason.
    throw 7;
}

// Whatever a command throws, short of the engine's own errors, ends that
// command with one error line: the next line runs.
TEST_F(DispatchTest, AnyExceptionOfACommandBecomesAnErrorLine)
{
    const COMMAND_HANDLER saved = FindConsoleCommand("mkdir")->handler;
    const struct {
        COMMAND_HANDLER handler;
        const char* line;
    } cases[] = {
        {&ThrowsOutOfMemory, "Command mkdir failed: not enough memory"},
        {&ThrowsLogicError, "Command mkdir failed: broken rule"},
        {&ThrowsAnything, "Command mkdir failed"},
    };
    for (const auto& c : cases) {
        BindCommandHandler("mkdir", c.handler);
        // The extra word meets the minimum of mkdir; without it the line would be refused and
        // nothing thrown.
        EXPECT_NO_THROW(Run("mkdir x"));
    }
    BindCommandHandler("mkdir", saved);
    // Shows that the dispatcher still works after three failed commands; it is the one call
    // counted below.
    Run("echo next");
    EXPECT_EQ((std::vector<std::string>{cases[0].line, cases[1].line, cases[2].line}), Output());
    ASSERT_EQ(1u, Calls().size());
}

}  // namespace
