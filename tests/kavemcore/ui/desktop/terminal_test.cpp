// The terminal: line assembly, colours, the log, typed commands and their
// history, the commands cls, write, setLog and Mail, the context menu, the
// selection button and the drop area.

#include "TerminalTestSupport.h"

#include "mainlib/TerminalOutput.h"
#include "ui/desktop/Terminal.h"
#include "mainlib/ValueLists.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace terminal_test_local {

using namespace terminal_test;
using loop_test::Line;

// ---- Line assembly ------------------------------------------------------------------------------

struct TabCase {
    // The printed text carries its own line feed, as without one the line would stay pending and
    // not show.
    const char* printed;
    const char* line;
};

class TerminalTabs : public TerminalTest, public ::testing::WithParamInterface<TabCase> {};

// The text goes through "%s", so a percent sign in a case would be printed and not read as a
// format. A tab after "a" adds 7 blanks to reach column 8; one that already stands at column 8
// adds a full 8.
TEST_P(TerminalTabs, ATabFillsUpToTheNextMultipleOfEight)
{
    terminal_printf("%s", GetParam().printed);
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetParam().line}));
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalTabs,
                         ::testing::Values(TabCase{"a\tb\n", "a       b"}, TabCase{"\tx\n", "        x"},
                                           TabCase{"abcdefgh\tx\n", "abcdefgh        x"},
                                           TabCase{"ab\t\tc\n", "ab              c"}, TabCase{"\n", ""}));

TEST_F(TerminalTest, ALongTextGrowsTheBufferAndShowsOnlyAtTheLineFeed)
{
    Terminal* t = FindTerminal();
    EXPECT_EQ(t->getAssemblyCapacity(), 8);
    std::vector<int> capacities;
    for (int i = 0; i < 20; ++i) {
        t->putChar('a' + i);
        capacities.push_back(t->getAssemblyCapacity());
    }
    // The buffer keeps one place beyond the characters and doubles when that is gone. Seven
    // characters fit into 8, the eighth makes it 16, and the sixteenth makes it 32.
    EXPECT_EQ(capacities, (std::vector<int>{8, 8, 8, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 32, 32, 32, 32, 32}));
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(t->pendingText(), "abcdefghijklmnopqrst");
    t->putChar('\n');
    EXPECT_EQ(Texts(), (std::vector<std::string>{"abcdefghijklmnopqrst"}));
    EXPECT_EQ(t->pendingText(), "");
}

TEST_F(TerminalTest, LinesKeepTheirColours)
{
    terminal_printf("plain\n");
    message_printf("message\n");
    // Two calls without a line feed between them build one line, so "err" and "or" come out as
    // "error".
    error_printf("err");
    error_printf("or\n");
    TerminalWriteLine("echoed");
    TerminalWriteLine("mine", 1, 42);
    // The two calls with a null text add one line between them, the fixed message in colour 139;
    // the 42 passed along is not used for it.
    TerminalWriteLine(nullptr, 1, 42);
    TerminalWriteLine(nullptr);
    EXPECT_EQ(loop_test::TerminalLines(),
              (std::vector<Line>{{"plain", 187},
                                 {"message", 219},
                                 {"error", 228},
                                 {"echoed", 187},
                                 {"mine", 42},
                                 {"NO MESSAGE IN REPORT", 139}}));
    Terminal* t = FindTerminal();
    EXPECT_EQ(t->getLineCount(), 6);
    // Indexes run from 0 to 5 here. Outside that range the text is null and the colour 0, so a
    // caller has to check the text before using it.
    EXPECT_EQ(t->getLineText(6), nullptr);
    EXPECT_EQ(t->getLineColour(-1), 0);
    EXPECT_EQ(t->getLines()->first()->backgroundColour, TERMINAL_ROW_COLOUR);
}

TEST_F(TerminalTest, TheTerminalIsAnEditPanelOnTheDesktop)
{
    Terminal* t = FindTerminal();
    EXPECT_EQ(t->getType(), TERMINAL_TYPE);
    EXPECT_STREQ(t->getTitle(), "DISPLAY");
    EXPECT_EQ(GetOpenTerminal(), t);
    // The terminal has to be linked into both lists, the desktop's objects and the panels.
    EXPECT_NE(FindLinkTo(&DesktopObject, t), nullptr);
    EXPECT_NE(FindLinkTo(&PanelList, t), nullptr);
    EXPECT_EQ(t->getWindow()->width, 224);
    EXPECT_EQ(t->getWindow()->height, 256);
    EXPECT_EQ(t->getVisibleRows(), 12);
    EXPECT_EQ(t->getList()->getRows(), 12);
    EXPECT_EQ(t->getInput()->getType(), TERMINAL_INPUT_TYPE);
    EXPECT_EQ(t->getInput()->maxLength, 120);
    EXPECT_EQ(t->getRingHead(), t->getInput());
}

TEST_F(TerminalTest, TheViewFollowsTheEndOfTheTextUnlessItWasScrolledBack)
{
    Terminal* t = FindTerminal();
    // Twelve lines just fill the twelve rows, so the top line, counted from 1, stays 1. The
    // thirteenth moves it to 2.
    for (int i = 1; i <= 12; ++i)
        terminal_printf("%d\n", i);
    EXPECT_EQ(t->getList()->getTop(), 1);
    terminal_printf("13\n");
    EXPECT_EQ(t->getList()->getTop(), 2);
    // With 13 lines the end of the text is at top 2, so a top of 1 means the user has scrolled
    // back and new output must not move the view.
    t->getList()->setTop(1);
    terminal_printf("14\n");
    EXPECT_EQ(t->getList()->getTop(), 1);
    // Lines added without scrolling leave the view.
    t->getList()->setTop(3);
    t->addLine("15", 0, 187);
    EXPECT_EQ(t->getList()->getTop(), 3);
}

TEST_F(TerminalTest, ClosingTheTerminalDestroysItsLinesAndTheNextOutputOpensANewOne)
{
    terminal_printf("first\n");
    // GetOpenTerminal only looks and may answer null, while FindTerminal opens a terminal when
    // there is none. After the close only the former can show that it is gone.
    Terminal* t = GetOpenTerminal();
    ASSERT_NE(t, nullptr);
    PANEL::close(t);
    EXPECT_EQ(GetOpenTerminal(), nullptr);
    ClearTerminal();  // nothing to clear: no terminal is made
    EXPECT_EQ(GetOpenTerminal(), nullptr);
    terminal_printf("second\n");
    EXPECT_NE(GetOpenTerminal(), nullptr);
    // The new terminal holds only its own output, as the lines of the closed one went with it.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"second"}));
}

// ---- The log -------------------------------------------------------------------------------------

TEST_F(TerminalTest, WithLoggingOnEveryLineIsAppendedToTheLog)
{
    const std::string log = data_.file("PROJECT.LOG");
    EXPECT_EQ(GetTerminalLogPath(), log);
    terminal_printf("before\n");
    // Only lines completed while logging is on reach the file, so "before" and "after" are
    // missing. Tabs are stored as the blanks shown on the screen, and switching logging on again
    // appends to what is there.
    Run("setLog");
    terminal_printf("one\n");
    error_printf("two\tx\n");
    Run("setLog No");
    terminal_printf("after\n");
    EXPECT_EQ(ReadWhole(log).value_or("<none>"), "one\ntwo     x\n");
    Run("setLog");
    terminal_printf("again\n");
    EXPECT_EQ(ReadWhole(log).value_or("<none>"), "one\ntwo     x\nagain\n");
}

struct LogSwitch {
    const char* line;
    // The logging state expected after the command has run.
    int logging;
};

class SetLogCommand : public TerminalTest, public ::testing::WithParamInterface<LogSwitch> {};

TEST_P(SetLogCommand, OnlyACapitalNSwitchesItOff)
{
    // Logging starts in the opposite state, so a command that does nothing cannot pass.
    SetTerminalLogging(GetParam().logging ? 0 : 1);
    Run(GetParam().line);
    EXPECT_EQ(IsTerminalLogging(), GetParam().logging);
}

// The first letter of the argument decides: "No", "N" and "NEVER" switch logging off, while "no",
// "yes" and a missing argument switch it on. The command name itself matches in either case.
INSTANTIATE_TEST_SUITE_P(Arguments, SetLogCommand,
                         ::testing::Values(LogSwitch{"setLog", 1}, LogSwitch{"setLog no", 1},
                                           LogSwitch{"setLog yes", 1}, LogSwitch{"setLog No", 0},
                                           LogSwitch{"setLog N", 0}, LogSwitch{"SETLOG NEVER", 0}));

// ---- Typed commands -----------------------------------------------------------------------------------

void Type(const std::string& text)
{
    // The cast keeps characters above 127 from becoming negative key codes where char is signed.
    for (char c : text)
        EditHandleKey(static_cast<unsigned char>(c));
}

// Types into an emptied input line and presses Enter.
void TypeCommand(Terminal* t, const std::string& text)
{
    // The field is emptied first because Enter leaves a blank in it, which would otherwise stand
    // before the next command. The focus has to be set before the keys are sent, since Enter takes
    // it away.
    t->getInput()->setText("");
    SetEditFocus(t->getInput());
    Type(text);
    EditHandleKey(KEY_ENTER);
}

TEST_F(TerminalTest, ATypedLineIsEchoedAndRunsOnALaterTurnAfterWhatWasQueuedBefore)
{
    Terminal* t = FindTerminal();
    RunCommandLine("echo queued", 1);
    const int before = GetCommandHistoryCount();
    TypeCommand(t, "echo typed");
    // Enter only echoes the line and queues it: no command has been called yet, not even the one
    // queued before. RunUntilIdle then runs both in the order in which they were queued.
    EXPECT_EQ(loop_test::TerminalLines(), (std::vector<Line>{{"echo typed", 187}}));
    EXPECT_TRUE(Calls().empty());
    // After Enter the field holds a single blank, not an empty text.
    EXPECT_STREQ(t->getInput()->getText(), " ");
    EXPECT_EQ(GetCommandHistoryCount(), before + 1);
    // History entries count from 1, the newest first.
    EXPECT_STREQ(GetHistoryCommand(1), "echo typed");
    EXPECT_EQ(GetFocusedEdit(), nullptr);
    RunUntilIdle();
    EXPECT_EQ(CalledWords(), (Words{"echo queued", "echo typed"}));
}

TEST_F(TerminalTest, AnEmptyInputIsPostedAndDoesNothing)
{
    Terminal* t = FindTerminal();
    TypeCommand(t, "");
    // The empty line is still echoed, so one empty line shows. Running it later adds nothing.
    EXPECT_EQ(Texts(), (std::vector<std::string>{""}));
    RunUntilIdle();
    EXPECT_EQ(Texts(), (std::vector<std::string>{""}));
}

// The history is process-wide: the walk is checked in a process of its own.
void HistoryChild()
{
    // The threadsafe style starts the test program anew for the child, and no fixture runs in it,
    // so the threads and the print function are set up by hand.
    SetEngineMainThread();
    SetMainThreadForOutput();
    SetPrintFunction(&terminal_printf);
    Terminal* t = FindTerminal();
    CHILD_CHECK(GetCommandHistoryCount() == 0);
    for (const char* c : {"; one", "; two", "; three"})
        TypeCommand(t, c);
    CHILD_CHECK(GetCommandHistoryCount() == 3);
    CHILD_CHECK(GetFocusedEdit() == nullptr);
    // The terminal pointer is captured by reference because it is replaced further down, and the
    // lambda must then read the new terminal's field.
    auto input = [&t] { return t->getInput()->getValue(); };
    // No field has the focus at this point, yet the arrow keys must still reach the terminal's
    // input.
    EditHandleKey(KEY_UP);
    CHILD_CHECK(input() == "; three");
    EditHandleKey(KEY_UP);
    EditHandleKey(KEY_UP);
    CHILD_CHECK(input() == "; one");
    CHILD_CHECK(t->getHistoryPosition() == 3);
    // The position is already 3, the oldest of three entries, so a further Up changes neither the
    // position nor the text.
    EditHandleKey(KEY_UP);
    CHILD_CHECK(t->getHistoryPosition() == 3);
    CHILD_CHECK(input() == "; one");
    EditHandleKey(KEY_DOWN);
    CHILD_CHECK(input() == "; two");
    EditHandleKey(KEY_DOWN);
    // From 3 the first Down goes to 2 and the second to 1, the newest entry. The third finds
    // nothing newer and stays.
    EditHandleKey(KEY_DOWN);
    CHILD_CHECK(t->getHistoryPosition() == 1);
    CHILD_CHECK(input() == "; three");
    // The position stays: Up after a new command shows one older.
    TypeCommand(t, "; four");
    // The position was 1 and Up moves it to 2. "; four" has become entry 1, so entry 2 is ";
    // three".
    EditHandleKey(KEY_UP);
    CHILD_CHECK(t->getHistoryPosition() == 2);
    CHILD_CHECK(input() == "; three");
    // Closing the terminal keeps the history; a new terminal starts at 0.
    PANEL::close(t);
    t = FindTerminal();
    // The position belongs to the terminal and the history does not: the first Up in the new
    // terminal moves from 0 to 1 and shows the newest command.
    CHILD_CHECK(t->getHistoryPosition() == 0);
    EditHandleKey(KEY_UP);
    CHILD_CHECK(input() == "; four");
    // The parent expects exit code 0, so the child must end here and not return into the test.
    std::exit(0);
}

TEST(TerminalDeathTest, UpAndDownWalkTheHistoryWithinItsEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child gets a history that no other test has written to, so its count can be checked from
    // 0.
    EXPECT_EXIT(HistoryChild(), ::testing::ExitedWithCode(0), "");
}

// ---- cls and write -------------------------------------------------------------------------------------

TEST_F(TerminalTest, ClsEmptiesTheTerminal)
{
    terminal_printf("a\nb\n");
    Run("cls");
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(FindTerminal()->getLineCount(), 0);
    terminal_printf("c\n");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"c"}));
}

TEST_F(TerminalTest, WriteWithoutASelectionSaysSoAndWritesNothing)
{
    terminal_printf("a\n");
    Run("write out.txt");
    EXPECT_EQ(loop_test::TerminalLines().back(),
              (Line{"Not found searched string. Select something and retry.", TERMINAL_COLOUR_MESSAGE}));
    // The file is made although nothing is selected: an empty text is expected here, not the
    // missing value that an absent file would give.
    EXPECT_EQ(ReadWhole(data_.file("out.txt")), std::optional<std::string>(""));
}

TEST_F(TerminalTest, WriteAppendsTheSelectedLines)
{
    terminal_printf("one\ntwo\nthree\n");
    Terminal* t = FindTerminal();
    LIST_NODE* first = t->getLines()->first();
    // click(0) selects the first line and click(1) adds the third to it. The second line stays
    // out, so the file must get "one" and "three" only.
    first->click(0);
    first->next->next->click(1);
    Run("write sub/out.txt");
    Run("write sub/out.txt");
    // The command runs twice, and the second run appends to the file of the first.
    EXPECT_EQ(ReadWhole(data_.file("sub/out.txt")).value_or("<none>"), "one\nthree\none\nthree\n");
    // A rooted name is used as it is.
    const std::string rooted = data_.file("rooted.txt");
    Run("write " + rooted);
    EXPECT_EQ(ReadWhole(rooted).value_or("<none>"), "one\nthree\n");
}

TEST_F(TerminalTest, WriteWithoutATerminalOrWithADriveLetterWritesNothing)
{
    // With no terminal open the file is not even created, unlike the case of a terminal without a
    // selection.
    Run("write none.txt");
    EXPECT_FALSE(std::filesystem::exists(data_.file("none.txt")));
    terminal_printf("x\n");
    FindTerminal()->getLines()->first()->click(0);
    // A line is selected, so only the drive letter can be what stops the write.
    Run("write C:\\x.txt");
    EXPECT_EQ(Texts().back(), "Drive letters have no meaning here: C:\\x.txt");
}

// ---- The selection button and the drop area ---------------------------------------------------------------

TEST_F(TerminalTest, TheSelectionButtonSelectsAndDeselectsEveryLineAndAltInverts)
{
    terminal_printf("a\nb\nc\n");
    Terminal* t = FindTerminal();
    LIST_MODEL* lines = t->getLines();
    // Builds one digit for each line in list order, 1 for selected: "011" means that all but the
    // first of three are.
    auto selected = [lines] {
        std::string s;
        for (LIST_NODE* n = lines->first(); n; n = n->next)
            s += n->selected ? '1' : '0';
        return s;
    };
    // The button switches between the two states: the first click selects all the lines, the next
    // one deselects them.
    t->getSelectButton()->click();
    EXPECT_EQ(selected(), "111");
    t->getSelectButton()->click();
    EXPECT_EQ(selected(), "000");
    lines->first()->click(0);
    // With 0x20 the first argument no longer matters. Both true and false invert each line, so 100
    // becomes 011 and then 100 again.
    t->selectLines(true, 0x20);
    EXPECT_EQ(selected(), "011");
    t->selectLines(false, 0x20);
    EXPECT_EQ(selected(), "100");
}

TEST_F(TerminalTest, OnlyAListsSelectionIsTakenByTheDropArea)
{
    Terminal* t = FindTerminal();
    // A plain object and null are refused with 0, while a list is taken with 1. This list is
    // empty, so taking it adds no line to the terminal.
    OBJECT plain;
    LIST_MODEL list;
    EXPECT_EQ(t->getDropArea()->drop(&plain, 0), 0);
    EXPECT_EQ(t->getDropArea()->drop(nullptr, 0), 0);
    EXPECT_EQ(t->getDropArea()->drop(&list, 4), 1);
    EXPECT_EQ(t->getDropArea()->drop(&list, 0x400), 1);
    EXPECT_TRUE(Texts().empty());
}

// ---- The context menu ----------------------------------------------------------------------------------------

std::vector<std::string> ItemTexts(const MENU* menu)
{
    std::vector<std::string> texts;
    for (int i = 0; i < menu->getItemCount(); ++i) {
        const char* t = menu->getItem(i)->getText();
        // A separator has no text, and building a string from a null pointer is not allowed, so it
        // is shown as "-" in the comparison.
        texts.emplace_back(t ? t : "-");
    }
    return texts;
}

class TerminalMenu : public TerminalTest {
protected:
    void TearDown() override
    {
        // Menus are closed before the base fixture takes the desktop down. The value list is
        // cleared because it outlives the test and would leave the report item enabled for the
        // next one.
        CloseAllPopupMenus();
        SetValueList("ShortReport", 0, nullptr);
        TerminalTest::TearDown();
    }
};

TEST_F(TerminalMenu, ItemsComeInTheirOrderAndTheReportNeedsAValue)
{
    Terminal* t = FindTerminal();
    SetValueList("ShortReport", 0, nullptr);
    MENU* menu = t->openSystemMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ItemTexts(menu),
              (std::vector<std::string>{"Clear", "Write terminal to file CurrentTerminal.txt", "-",
                                        "Start optimization test (set\\start)", "Make short report", "-", "Close",
                                        "Minimize", "-", "Send terminal by mail"}));
    EXPECT_FALSE(menu->findItem("Make short report")->isEnabled());
    EXPECT_TRUE(menu->findItem("Clear")->isEnabled());
    CloseAllPopupMenus();

    const char* report[] = {"echo report"};
    SetValueList("ShortReport", 1, report);
    // Whether the report item is enabled is checked on a newly opened menu, so the first one is
    // closed and a second opened after the value is set.
    menu = t->openSystemMenu();
    EXPECT_TRUE(menu->findItem("Make short report")->isEnabled());
}

TEST_F(TerminalMenu, TheStartItemRunsItsCommandLine)
{
    // The real handler is kept and replaced by the recorder, so the click starts no program. It
    // goes back before the checks, so a failed check cannot leave the recorder bound.
    const COMMAND_HANDLER run = FindConsoleCommand("run")->handler;
    BindCommandHandler("run", &Record);
    Terminal* t = FindTerminal();
    t->openSystemMenu()->findItem("Start optimization test (set\\start)")->click();
    BindCommandHandler("run", run);
    // The item's text shows set\start, but the command line it runs is spelled Run Set\start.
    EXPECT_EQ(CalledWords(), (Words{"Run Set\\start"}));
    EXPECT_EQ(GetPopupMenuCount(), 0);
}

TEST_F(TerminalMenu, WriteTerminalWritesEveryLineAndClearEmptiesIt)
{
    terminal_printf("one\n\ttwo\n");
    Terminal* t = FindTerminal();
    // One line is selected on purpose: this item writes all the lines, unlike the write command,
    // which takes only the selected ones.
    t->getLines()->first()->selected = 1;
    t->openSystemMenu()->findItem("Write terminal to file CurrentTerminal.txt")->click();
    EXPECT_EQ(GetTerminalFilePath(), data_.file("CurrentTerminal.txt"));
    EXPECT_EQ(ReadWhole(GetTerminalFilePath()).value_or("<none>"), "one\n        two\n");
    // A later write replaces the file.
    terminal_printf("three\n");
    EXPECT_TRUE(WriteTerminalFile());
    // Appending would have repeated the first two lines; each stands here once.
    EXPECT_EQ(ReadWhole(GetTerminalFilePath()).value_or("<none>"), "one\n        two\nthree\n");
    t->openSystemMenu()->findItem("Clear")->click();
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(GetPopupMenuCount(), 0);
}

// ---- Mail ------------------------------------------------------------------------------------------------------

// A program folder with an executable Set/Mail that writes its arguments,
// one a line, and then, a little later, "done".
class MailTest : public TerminalTest {
protected:
    void SetUp() override
    {
        TerminalTest::SetUp();
        // The script writes one argument a line, which shows where each one begins and ends. It
        // writes done.txt only after a pause, so that file tells whether the caller waited.
        const std::string script = program_.write("Set/Mail",
                                                  "#!/bin/sh\n"
                                                  "dir=$(dirname \"$0\")\n"
                                                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$dir/args.txt\"\n"
                                                  "sleep 0.2\n"
                                                  "echo done > \"$dir/done.txt\"\n");
        // Without the execute permission the script could not be started as a program.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    std::string args() const { return ReadWhole(program_.file("Set/args.txt")).value_or("<none>"); }

    // The folder is declared before the variable that takes its path, since members are
    // initialised in the order of their declaration.
    TempFolder program_;
    ScopedEnv programDir_{"VT_PROGRAM_DIR", program_.path()};
};

TEST_F(MailTest, ArgumentsGoAsTheyAreAndTheCommandWaitsForTheProgram)
{
    // No shell sees the arguments.
    Run("Mail -subject \"two words\" x -ShowWindow \"a&b;$(id)\"");
    // Read straight after the command, done.txt can only be there if the command waited through
    // the script's pause.
    EXPECT_EQ(ReadWhole(program_.file("Set/done.txt")).value_or("<none>"), "done\n");
    EXPECT_EQ(args(), "-subject\ntwo words\nx\na&b;$(id)\n");
}

TEST_F(MailTest, TheTerminalMailsItsFileByItsFullPath)
{
    terminal_printf("mailed line\n");
    // The click writes the terminal's file itself, so the test need not write it first. The path
    // passed is the full one, so the mail program does not depend on its current folder.
    FindTerminal()->openSystemMenu()->findItem("Send terminal by mail")->click();
    EXPECT_EQ(args(), "-subject\nCurrent terminal\n-attach\n" + GetTerminalFilePath() +
                          "\n-body\nAutomatic sended by Kavem program\n");
    EXPECT_EQ(ReadWhole(GetTerminalFilePath()).value_or("<none>"), "mailed line\n");
    CloseAllPopupMenus();
}

TEST_F(TerminalTest, WithoutTheMailProgramNothingRunsAndTheUserIsTold)
{
    // An empty program folder stands for a missing mail program. The variable is declared after
    // the folder and so is put back before the folder goes.
    TempFolder empty;
    ScopedEnv programDir("VT_PROGRAM_DIR", empty.path());
    Run("Mail -subject x");
    EXPECT_EQ(loop_test::TerminalLines(),
              (std::vector<Line>{{"The mail program Set/Mail is missing: nothing was mailed.", TERMINAL_COLOUR_ERROR}}));
}

}  // namespace
