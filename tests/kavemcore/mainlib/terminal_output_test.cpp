// The terminal's printers, the queue of other threads' text, the debug
// printers and the terminal's line assembly.

#include "../LoopTestSupport.h"

#include "mainlib/Format.h"
#include "ui/desktop/Terminal.h"
#include "mainlib/TerminalOutput.h"
#include "sysdeck/Assert.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using loop_test::EngineTest;
using loop_test::Line;
using loop_test::TerminalLines;
using loop_test::TerminalTexts;
using Texts = std::vector<std::string>;

namespace {

TEST_F(EngineTest, WorkerTextFollowsTheMainThreadsTextInItsOwnColour)
{
    SetTerminalColour(42);
    int lengths[2] = {};
    std::thread worker([&] {
        lengths[0] = error_printf("a\n");
        lengths[1] = error_printf("b%s\n", "b");
    });
    worker.join();
    EXPECT_EQ(lengths[0], 2);
    EXPECT_EQ(lengths[1], 3);
    EXPECT_TRUE(TerminalLines().empty());  // queued until the next turn
    EXPECT_EQ(WAKEUP_EVENTS[WAKE_INPUT].GetState(), 1);
    terminal_printf("c\n");
    RunTurns(1);
    EXPECT_EQ(TerminalLines(), (std::vector<Line>{{"c", 187}, {"a", 228}, {"bb", 228}}));
    EXPECT_EQ(SetTerminalColour(TERMINAL_COLOUR_TEXT), 42);
}

TEST_F(EngineTest, EmptyTextFromAWorkerIsNotQueuedAndWakesNothing)
{
    WAKEUP_EVENTS[WAKE_INPUT].ResetEvent();
    int length = -1;
    std::thread worker([&] { length = error_printf("%s", ""); });
    worker.join();
    EXPECT_EQ(length, 0);
    EXPECT_EQ(WAKEUP_EVENTS[WAKE_INPUT].GetState(), 0);
    int colour = 0;
    std::string text;
    EXPECT_EQ(GetTerminalQueue().pop(&colour, &text), 0);
}

TEST_F(EngineTest, ManyWorkersKeepTheOrderOfEachThread)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 50;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                message_printf("%d %d\n", t, i);
        });
    for (std::thread& w : workers)
        w.join();
    RunUntilIdle();
    int next[kThreads] = {};
    const std::vector<Line> lines = TerminalLines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
    for (const Line& l : lines) {
        int t = -1;
        int i = -1;
        ASSERT_EQ(std::sscanf(l.text.c_str(), "%d %d", &t, &i), 2);
        EXPECT_EQ(i, next[t]++);
        EXPECT_EQ(l.colour, TERMINAL_COLOUR_MESSAGE);
    }
}

TEST_F(EngineTest, PrintersOnTheMainThreadPrintAtOnceInTheirColours)
{
    struct Case {
        int (*printer)(const char*, ...);
        int colour;
    } cases[] = {
        {&terminal_printf, TERMINAL_COLOUR_TEXT},
        {&error_printf, TERMINAL_COLOUR_ERROR},
        {&message_printf, TERMINAL_COLOUR_MESSAGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        ClearTerminal();
        SetTerminalColour(5);
        EXPECT_EQ(c.printer("x=%.2f\n", 1.5), 7);
        EXPECT_EQ(TerminalLines(), (std::vector<Line>{{"x=1.50", c.colour}}));
        EXPECT_EQ(SetTerminalColour(TERMINAL_COLOUR_TEXT), 5);
    }
}

// Records what the assertion box was asked, with the terminal's lines at
// that moment.
class BoxRecorder {
public:
    BoxRecorder() { SetAssertBoxAsker(&BoxRecorder::ask, this); }
    ~BoxRecorder() { SetAssertBoxAsker(nullptr, nullptr); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<std::string> messages;
    std::vector<Texts> linesSeen;

private:
    static AssertButton ask(const char*, const char* message, void* context)
    {
        auto* self = static_cast<BoxRecorder*>(context);
        self->messages.emplace_back(message);
        self->linesSeen.push_back(TerminalTexts());
        return AssertButton::No;
    }
};

class DebugPrintTest : public EngineTest {
protected:
    void TearDown() override
    {
        DebugOutputSwitch = 0;
        DebugNoBreakSwitch = 0;
        DebugLevelMask = 0;
        EngineTest::TearDown();
    }
};

TEST_F(DebugPrintTest, DebugPrintfPrintsOnlyWhenOnAndBreaksAfterPrinting)
{
    BoxRecorder box;
    EXPECT_EQ(debug_printf("off\n"), 0);
    EXPECT_TRUE(TerminalLines().empty());
    EXPECT_TRUE(box.messages.empty());

    DebugOutputSwitch = 1;
    DebugNoBreakSwitch = 1;
    EXPECT_EQ(debug_printf("quiet\n"), 6);
    EXPECT_TRUE(box.messages.empty());

    DebugNoBreakSwitch = 0;
    EXPECT_EQ(debug_printf("loud\n"), 5);
    ASSERT_EQ(box.messages.size(), 1u);
    EXPECT_NE(box.messages[0].find("debug_printf() caused a break\n"), std::string::npos);
    EXPECT_EQ(box.linesSeen[0], (Texts{"quiet", "loud"}));
    EXPECT_EQ(TerminalLines().back().colour, TERMINAL_COLOUR_TEXT);
}

TEST_F(DebugPrintTest, APauseSilencesTheThreadsDebugLinesAndBoxes)
{
    BoxRecorder box;
    DebugOutputSwitch = 1;
    DebugLevelMask = 0xFFFFFFFFu;
    {
        DebugOutputPause quiet;
        EXPECT_EQ(debug_printf("hidden\n"), 0);
        EXPECT_EQ(debug_printf_level(3, "hidden\n"), 0);
    }
    EXPECT_TRUE(TerminalLines().empty());
    EXPECT_TRUE(box.messages.empty());
    EXPECT_EQ(debug_printf("shown\n"), 6);
    EXPECT_EQ(box.messages.size(), 1u);
}

TEST_F(DebugPrintTest, DebugPrintfLevelTestsTheLevelsBitOfTheMask)
{
    struct Case {
        int on;
        uint32_t mask;
        int level;
        bool prints;
    } cases[] = {
        {1, 0x2, 33, true},  {1, 0x2, 1, true},   {1, 0x1, 33, false}, {1, 0x8, 3, true},
        {1, 0x37, 3, false}, {1, 0x80000000u, 31, true}, {0, 0xFFFFFFFFu, 3, false},
    };
    BoxRecorder box;
    DebugNoBreakSwitch = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mask << " level " << c.level);
        ClearTerminal();
        box.messages.clear();
        DebugOutputSwitch = c.on;
        DebugLevelMask = c.mask;
        EXPECT_EQ(debug_printf_level(c.level, "L\n"), c.prints ? 2 : 0);
        EXPECT_EQ(TerminalLines().size(), c.prints ? 1u : 0u);
        ASSERT_EQ(box.messages.size(), c.prints ? 1u : 0u);
        if (c.prints) {
            EXPECT_NE(box.messages[0].find("debug_printf_level() caused a break\n"), std::string::npos);
        }
    }
}

TEST_F(EngineTest, CrashBoxShowsTheTextInTheBoxNotOnTheTerminal)
{
    BoxRecorder box;
    EXPECT_EQ(CrashBox("fault at %d", 7), 10);
    ASSERT_EQ(box.messages.size(), 1u);
    EXPECT_NE(box.messages[0].find("fault at 7"), std::string::npos);
    EXPECT_TRUE(TerminalLines().empty());
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    std::string text = "stale";
    va_list arguments;
    va_start(arguments, format);
    const int n = FormatToString(text, format, arguments);
    va_end(arguments);
    EXPECT_EQ(n, static_cast<int>(text.size()));
    return text;
}

TEST(FormatToStringTest, FormatsAnyLengthAndEmptiesOnEmptyResult)
{
    EXPECT_EQ(Format("%s", ""), "");
    EXPECT_EQ(Format("%d-%s", 12, "x"), "12-x");
    EXPECT_EQ(Format("%.3f", 0.25), "0.250");
    const std::string big(3000, 'q');
    EXPECT_EQ(Format("<%s>", big.c_str()), "<" + big + ">");
    std::string text = "stale";
    va_list none{};
    EXPECT_EQ(FormatToString(text, nullptr, none), 0);
    EXPECT_EQ(text, "");
}

// ---- Line assembly -----------------------------------------------------------

TEST_F(EngineTest, TabsPadToTheNextMultipleOfEight)
{
    struct Case {
        const char* input;
        const char* line;
    } cases[] = {
        {"a\tb\n", "a       b"},
        {"\tx\n", "        x"},
        {"12345678\tx\n", "12345678        x"},
        {"1234567\t\tx\n", "1234567         x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ClearTerminal();
        terminal_printf("%s", c.input);
        EXPECT_EQ(TerminalTexts(), (Texts{c.line}));
    }
}

TEST_F(EngineTest, TextWithoutLineFeedWaitsInTheAssembly)
{
    const std::string longText(100, 'z');
    terminal_printf("%s", longText.c_str());
    error_printf("!");
    EXPECT_TRUE(TerminalLines().empty());
    EXPECT_EQ(FindTerminal()->pendingText(), longText + "!");
    message_printf("\n\n");
    EXPECT_EQ(TerminalLines(), (std::vector<Line>{{longText + "!", 219}, {"", 219}}));
    EXPECT_EQ(FindTerminal()->pendingText(), "");
}

}  // namespace
