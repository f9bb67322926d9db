// Reports of caught engine errors and the message language.

#include "../LoopTestSupport.h"

#include "mainlib/Console.h"
#include "mainlib/EngineError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using loop_test::EngineTest;
using loop_test::TerminalLines;
using loop_test::TerminalTexts;
using Texts = std::vector<std::string>;

namespace {

// Through the console; without a name the handler itself is called (the
// console refuses the command without its argument).
void Language(const char* name)
{
    // A named language takes the way through the dispatcher, a null one goes straight to the
    // handler.
    if (name) {
        RunCommandLine((std::string("SetLanguage ") + name).c_str(), 0);
        return;
    }
    // Writable arrays, because the handler takes char** and a string literal is const.
    char command[] = "SetLanguage";
    char* argv[] = {command, nullptr};
    SetLanguage(1, argv);
}

class ReportTest : public EngineTest {
protected:
    // The language outlasts a test, so it is set back to English before the base class cleans up;
    // otherwise later tests would meet the other texts.
    void TearDown() override
    {
        Language("English");
        EngineTest::TearDown();
    }

    // Reports and answers the result with the lines printed.
    int report(uint32_t code, const void* details, Texts* lines)
    {
        // Leaves only the lines of this report on the terminal.
        ClearTerminal();
        // Only the pointer to the details is handed over, so the caller's block has to live until
        // the report returns.
        const int r = ReportException(_ErrorState(code, details));
        *lines = TerminalTexts();
        return r;
    }
};

FLOATING_POINT_STATE SampleFloatState()
{
    FLOATING_POINT_STATE s{};
    s.controlWord = 0xFFFF037F;  // only the low 16 bits are shown
    s.statusWord = 0x0004;
    s.tagWord = 0xFFFF;
    // One word with two halves: the upper one is shown as CODE = 05DC, the lower one as the
    // selector in INSTR 001B:00401234.
    s.errorSelector = (0x05DCu << 16) | 0x001B;
    s.errorOffset = 0x00401234;
    s.dataSelector = 0x0023;
    s.dataOffset = 0x00405678;
    return s;
}

TEST_F(ReportTest, FloatingPointFaultsNameTheFault)
{
    const FLOATING_POINT_STATE s = SampleFloatState();
    const char* names[] = {"Invalid operand", "Denormal", "Divide by zero", "Overflow", "Underflow", "Inexact"};
    // The names follow the codes without a gap: 0x100003 takes names[2], "Divide by zero".
    for (uint32_t code = 0x100001; code <= 0x100006; ++code) {
        SCOPED_TRACE(code);
        Texts lines;
        EXPECT_EQ(report(code, &s, &lines), 1);
        // The English report is this single line even though a state block was passed.
        EXPECT_EQ(lines, (Texts{std::string("Coprocessor error: ") + names[code - 0x100001]}));
    }
    Texts lines;
    // The fault name comes from the code alone, so a null block does no harm here.
    EXPECT_EQ(report(0x100003, nullptr, &lines), 1);  // no detail block
    EXPECT_EQ(lines, (Texts{"Coprocessor error: Divide by zero"}));
}

TEST_F(ReportTest, RussianReportShowsTheFloatingPointState)
{
    // A name other than English selects the Russian texts, and these add the state lines.
    Language("German");
    const FLOATING_POINT_STATE s = SampleFloatState();
    Texts lines;
    EXPECT_EQ(report(0x100003, &s, &lines), 1);
    EXPECT_EQ(lines, (Texts{"Ошибка сопроцессора: Деление на ноль", "CW = 037F SW = 0004", "TAGS = FFFF CODE = 05DC",
                            "INSTR 001B:00401234", "DATA 0023:00405678"}));
}

TEST_F(ReportTest, ProcessorFaults)
{
    // Known faults have a text, number 15 included; others are printed in hexadecimal, so 16 gives
    // 0x10. The sentence about memory wipe control depends on eax alone and follows a known and an
    // unknown fault alike.
    struct Case {
        uint32_t fault;
        uint32_t eax;
        const char* line;
    } cases[] = {
        {0, 0, "Divide by zero."},
        {13, 0, "General protection fault."},
        {13, 0xF0ABCDEF, "General protection fault. Memory wipe control (value 0xF0ABCDEF)."},
        {15, 0, "Reserved."},
        {16, 0, "Exception 0x10."},
        {0x1234, 0xF0ABCDEF, "Exception 0x1234. Memory wipe control (value 0xF0ABCDEF)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        PROCESSOR_STATE s{};
        s.code = 0x100100;
        s.faultNumber = c.fault;
        s.eax = c.eax;
        Texts lines;
        EXPECT_EQ(report(0x100100, &s, &lines), 1);
        EXPECT_EQ(lines, (Texts{c.line}));
    }
}

TEST_F(ReportTest, LanguageSelectsTheFaultTexts)
{
    PROCESSOR_STATE s{};
    s.faultNumber = 13;
    Texts lines;
    // The language name is matched without regard to case; the last switch below uses small
    // letters.
    Language("ENGLISH");
    report(0x100100, &s, &lines);
    EXPECT_EQ(lines, (Texts{"General protection fault."}));
    Language("German");
    report(0x100100, &s, &lines);
    EXPECT_EQ(lines, (Texts{"Общее нарушение защиты."}));
    // Goes straight to the handler, which must keep the language chosen before.
    Language(nullptr);  // no argument: unchanged
    report(0x100100, &s, &lines);
    EXPECT_EQ(lines, (Texts{"Общее нарушение защиты."}));
    Language("english");
    report(0x100100, &s, &lines);
    EXPECT_EQ(lines, (Texts{"General protection fault."}));
}

TEST_F(ReportTest, LibraryLoadFailuresAreErrorLines)
{
    // Whole terminal records are compared, the number beside the text included. Errors 126 and 127
    // each have a message with the library name; error 5 prints nothing, yet the report still
    // answers 1.
    struct Case {
        uint32_t error;
        std::vector<loop_test::Line> lines;
    } cases[] = {
        {126, {{"A required library or one of its components failed to load: <Pomarel.so>", 228}}},
        {127, {{"A DLL is damaged or should be replaced by a newer version: <Pomarel.so>", 228}}},
        {5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        LIBRARY_LOAD_FAILURE f{"Pomarel.so", c.error};
        ClearTerminal();
        EXPECT_EQ(ReportException(_ErrorState(0x100600, &f)), 1);
        EXPECT_EQ(TerminalLines(), c.lines);
    }
    ClearTerminal();
    // A null details pointer is accepted too: handled, but with nothing to print.
    EXPECT_EQ(ReportException(_ErrorState(0x100600, nullptr)), 1);
    EXPECT_TRUE(TerminalLines().empty());
}

TEST_F(ReportTest, CodesWithoutReportAnswerZeroAndPrintNothing)
{
    // 0x100000 and 0x100007 lie just outside the floating-point codes 0x100001 to 0x100006, so
    // they guard both ends of that range.
    for (uint32_t code : {0x100300u, 0x100500u, 0x100000u, 0x100007u, 0x200001u, 0u}) {
        SCOPED_TRACE(code);
        Texts lines;
        EXPECT_EQ(report(code, nullptr, &lines), 0);
        EXPECT_TRUE(lines.empty());
    }
    Texts lines;
    // The contrast: this code prints its line and answers 1 without any details.
    EXPECT_EQ(report(0x100202, nullptr, &lines), 1);
    EXPECT_EQ(lines, (Texts{"Unspecified operator free."}));
}

TEST(ErrorStateTest, RecordHoldsCodeAndDetailsWithReservedWordsZero)
{
    // Only the address of this variable matters; its value is never read.
    int block = 0;
    const _ErrorState e(0x123456, &block);
    EXPECT_EQ(e.code, 0x123456u);
    EXPECT_EQ(e.details, &block);
    for (uint32_t w : e.reserved)
        EXPECT_EQ(w, 0u);
    // The class keeps bits 20 to 27. 0x123456 loses its low 20 bits and gives 0x100000; 0x3FF00001
    // loses its top four bits as well and gives 0x0FF00000.
    EXPECT_EQ(ErrorClass(0x123456), 0x100000u);
    EXPECT_EQ(ErrorClass(0x3FF00001), 0x0FF00000u);
}

}  // namespace
