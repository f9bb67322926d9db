// The calculator, the accuracy probe, the memory commands, the engine
// values and the character chart of the console.

#include "DiagnosticsTestSupport.h"
#include "Photo/PhotoTestSupport.h"

#include "Device/ShapeFit.h"
#include "optimise/MoveCodes.h"
#include "sysdeck/Assert.h"
#include "mainlib/ScreenOutput.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using diagnostics_test::CommandTest;
using diagnostics_test::Texts;

// One command line as typed at the console and the single line it must print.
struct CalculatorCase {
    const char* line;
    const char* printed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CalculatorCase. Failures then name the command instead of dumping the bytes of the struct.
void PrintTo(const CalculatorCase& c, std::ostream* os)
{
    *os << c.line;
}

class CalculatorTest : public CommandTest, public ::testing::WithParamInterface<CalculatorCase> {};

TEST_P(CalculatorTest, PrintsTheResultWithFourDecimals)
{
    Run(GetParam().line);
    // Compares the whole output, so an extra line or another colour fails as well as a wrong
    // number.
    EXPECT_EQ((std::vector<loop_test::Line>{{GetParam().printed, TERMINAL_COLOUR_TEXT}}), Lines());
}

// The two words of atan2 are x and then y, the reverse of the C function: "atan2 0 1" gives a
// quarter turn, 1.5708, where C's atan2(0, 1) would give 0. "SUM" shows that the case of a
// command's name does not matter.
INSTANTIATE_TEST_SUITE_P(
    Commands, CalculatorTest,
    ::testing::Values(CalculatorCase{"sum 0.1 0.2", "0.3000"}, CalculatorCase{"SUM 1 2", "3.0000"},
                      CalculatorCase{"mul -2 3", "-6.0000"}, CalculatorCase{"divf 7 2", "3.5000"},
                      CalculatorCase{"div 1 3", "0.3333"},
                      // An infinity is written as the C library writes it.
                      CalculatorCase{"div 1 0", "inf"}, CalculatorCase{"div -1 0", "-inf"}, CalculatorCase{"pow 2 10", "1024.0000"},
                      // The angle of the point (0, 1).
                      CalculatorCase{"atan2 0 1", "1.5708"}, CalculatorCase{"atan2 -1 0", "3.1416"},
                      CalculatorCase{"sin 0", "0.0000"}, CalculatorCase{"cos 0", "1.0000"},
                      CalculatorCase{"tan 0.7853981633974483", "1.0000"}, CalculatorCase{"exp 1", "2.7182"},  // cut, not rounded,
                      CalculatorCase{"log 1", "0.0000"},
                      // A word without digits reads as 0.
                      CalculatorCase{"sum x 2", "2.0000"}, CalculatorCase{"sum -.5 0", "-0.5000"}));

TEST_F(CommandTest, SetdigitChangesTheDecimalsOfLaterResults)
{
    Run("setdigit 2");
    Run("sum 1 1");
    Run("setdigit 0");
    Run("div 7 2");
    // Four commands leave two lines, as setdigit itself prints nothing. With 0 decimals 3.5 is
    // shown as "3", without a point.
    EXPECT_EQ((Texts{"2.00", "3"}), Output());
    EXPECT_EQ(GetNumberDecimals(), 0);
}

TEST_F(CommandTest, NumbersBeyondIntAreRefusedAndHugeDecimalsStayQuick)
{
    // Sets a known value first, so that the refused one can be seen to leave it at 3.
    Run("setdigit 3");
    Run("setdigit 99999999999");  // beyond int: refused
    EXPECT_EQ(GetNumberDecimals(), 3);
    // This still fits an int, so it is accepted. Only the start of the sum, "2.", is checked
    // below, not the number of zeros.
    Run("setdigit 2000000000");  // as many as the field shows
    Run("sum 1 1");
    Run("setdigit 4");
    Run("alloc 99999999999");
    const Texts out = Output();
    // The refused setdigit prints nothing, so the two lines are the sum and the refusal of alloc.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].substr(0, 2), "2.");
    EXPECT_EQ(out[1], "alloc: bad size 99999999999");
}

TEST_F(CommandTest, EpsReportsTheHalvingsOfDoublePrecision)
{
    Run("eps");
    // The probe halves s until adding it to 1 changes nothing. 1 + 2**(-52) is still a different
    // double, but 1 + 2**(-53) lies halfway and rounds back to 1.
    EXPECT_EQ((Texts{"Floating Point Accuracy (1+s)=s is 2**(-53). 1.110223e-16"}), Output());
}

TEST_F(CommandTest, EchoPrintsEachWordFollowedByABlank)
{
    Run("echo");
    EXPECT_TRUE(Output().empty());
    Run("echo one  two");
    // The two blanks typed between the words become one, and the last word has its blank too.
    // Without words no line is printed at all.
    EXPECT_EQ((Texts{"one two "}), Output());
}

TEST_F(CommandTest, RefractShowsSetsAndRefusesTheIndex)
{
    // The index outlives a command, so the test starts from the default, which is shown as 2.423.
    SetRefractiveIndex(DEFAULT_REFRACTIVE_INDEX);
    Run("refract");
    Run("refract 0");
    EXPECT_EQ(GetRefractiveIndex(), DEFAULT_REFRACTIVE_INDEX);
    Run("refract 1.5");
    EXPECT_EQ(GetRefractiveIndex(), 1.5);
    Run("refract 0.000001");
    EXPECT_EQ((std::vector<loop_test::Line>{{"Refract value is 2.423.", TERMINAL_COLOUR_TEXT},
                                            {"Could not set 0 refract value.", TERMINAL_COLOUR_ERROR},
                                            {"Set refract value 1.5.", TERMINAL_COLOUR_TEXT},
                                            {"Could not set 0.000001 refract value.", TERMINAL_COLOUR_ERROR}}),
              Lines());
    // The refused 0.000001 leaves the 1.5 set before it, just as the refused 0 left the default.
    EXPECT_EQ(GetRefractiveIndex(), 1.5);
}

TEST_F(CommandTest, AllocKeepsTheBytesAndRefusesABadSize)
{
    // The bytes stay allocated after the command, so the total is compared with its value before
    // the test and not with 0.
    const long long before = GetKeptAllocationBytes();
    Run("alloc 1000");
    EXPECT_TRUE(Output().empty());
    EXPECT_EQ(GetKeptAllocationBytes(), before + 1000);

    Run("alloc -5");
    Run("alloc many");
    const std::vector<loop_test::Line> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const loop_test::Line& l : lines)
        EXPECT_EQ(l.colour, TERMINAL_COLOUR_ERROR) << l.text;
    // Neither the negative size nor the word changed the total; each printed one error line
    // instead.
    EXPECT_EQ(GetKeptAllocationBytes(), before + 1000);
}

TEST_F(CommandTest, MemSaysMemoryIsNotControlled)
{
    Run("mem");
    EXPECT_EQ((Texts{"Alloc memory is not controlled"}), Output());
}

TEST_F(CommandTest, AcceptedCommandsDoNothing)
{
    for (const char* line : {"ReservedMemory 10", "FreeMemory 10", "OutPort 1 2", "InPort 1", "InPortB 1",
                             "OutComPort 1 2", "InComPort 1", "bmplib", "CallDeveloperFunc"})
        Run(line);
    EXPECT_TRUE(Output().empty());
}

TEST_F(CommandTest, SetMaxCountStoresAndReportsTheLimit)
{
    Run("SetMaxCount 7");
    EXPECT_EQ(GetMaxCount(), 7);
    // A word that is no number keeps the old limit and reports it again, whereas leaving the value
    // out resets it.
    Run("SetMaxCount none");
    EXPECT_EQ(GetMaxCount(), 7);
    // Without a value the count goes back to 3.
    Run("SetMaxCount");
    EXPECT_EQ(GetMaxCount(), 3);
    EXPECT_EQ((Texts{"MaxCount is 7", "MaxCount is 7", "MaxCount is 3"}), Output());
}

// The step of each new best of a climb along one parameter: the step
// grows after a run of MaxCount successes.
std::vector<double> StepsAtEachBest()
{
    struct Record {
        PATTERN_SEARCH* search;
        std::vector<double> steps;
    };
    std::unique_ptr<PATTERN_SEARCH> s(PATTERN_SEARCH::make(1, 1));
    // The search gets only a pointer to this record, so it has to outlive the run below.
    Record record{s.get(), {}};
    *s->hi->at(0) = 100;
    *s->stepSize->at(0) = 1;
    *s->minStep->at(0) = 0.5;
    *s->factor->at(0) = 2;
    // The array that make() allocated is freed before its replacement goes in, or it would leak.
    delete[] s->moves;
    s->moves = new int[3];
    BuildDirectionCodes(s->moves, 1);
    // The value is the parameter itself, so each step up is a new best. It is written at once and
    // no further task is returned. Both callbacks are lambdas without captures, which is why the
    // record travels through data.
    s->objective = [](double* out, void*, VALUE_DEVORU* p, double) -> TASK* {
        *out = *p->at(0);
        return nullptr;
    };
    // Only reports of kind 3 are recorded. The step is read at that moment, so a step that has
    // just grown already shows its new size.
    s->progress = [](void* data, VALUE_DEVORU*, double, int kind) {
        auto* r = static_cast<Record*>(data);
        if (kind == 3)
            r->steps.push_back(*r->search->stepSize->at(0));
    };
    s->data = &record;
    RunTask(nullptr, s.get());
    return record.steps;
}

TEST_F(CommandTest, SetMaxCountSetsTheSuccessesBeforeTheNextSearchGrowsItsStep)
{
    Run("SetMaxCount 5");
    std::vector<double> steps = StepsAtEachBest();
    // Protects the iterator range below, which needs seven entries. Later steps are not compared.
    ASSERT_GE(steps.size(), 7u);
    // The start, then five successes at step 1; the fifth doubles it.
    EXPECT_EQ((std::vector<double>(steps.begin(), steps.begin() + 7)), (std::vector<double>{1, 1, 1, 1, 1, 2, 2}));
    Run("SetMaxCount");
    steps = StepsAtEachBest();
    ASSERT_GE(steps.size(), 5u);
    // With a limit of 3 the start and two successes show step 1, and the third success already
    // shows 2.
    EXPECT_EQ((std::vector<double>(steps.begin(), steps.begin() + 5)), (std::vector<double>{1, 1, 1, 2, 2}));
    EXPECT_EQ((Texts{"MaxCount is 5", "MaxCount is 3"}), Output());
}

// The refusals of the pattern search say why on the terminal.
TEST_F(CommandTest, PatternSearchRefusalsPrintAnErrorLine)
{
    // One parameter above the limit of 16: nothing is made, and the reason is printed.
    EXPECT_EQ(PATTERN_SEARCH::make(17, 1), nullptr);
    std::unique_ptr<PATTERN_SEARCH> s(PATTERN_SEARCH::make(0, 1));
    *s->stepSize->at(0) = 1;
    *s->minStep->at(0) = 0.1;
    *s->factor->at(0) = 1;
    // With a factor of 1 the step would stay at 1 and never fall below the minimal 0.1. The run
    // has to leave the level out and return.
    RunTask(nullptr, s.get());
    const std::vector<loop_test::Line> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Pattern search: 17 parameters, at most 16");
    EXPECT_EQ(lines[1].text, "Pattern search: level 0 (step 1, minimal step 0.1, factor 1) never ends; left out");
    for (const loop_test::Line& l : lines)
        EXPECT_EQ(l.colour, TERMINAL_COLOUR_ERROR);
}

TEST_F(CommandTest, LeftSideSwitchIsOnOnlyForYes)
{
    Run("SetLoadLeftSideModelBuilding YES");
    EXPECT_EQ(GetLoadLeftSideModelBuilding(), 1);
    // The whole word has to match, in either case, so "yesno" switches off.
    Run("SetLoadLeftSideModelBuilding yesno");
    EXPECT_EQ(GetLoadLeftSideModelBuilding(), 0);
    // Switched on again first, so that the 0 below can only come from "no".
    Run("SetLoadLeftSideModelBuilding yes");
    Run("SetLoadLeftSideModelBuilding no");
    EXPECT_EQ(GetLoadLeftSideModelBuilding(), 0);
}

TEST_F(CommandTest, TestPciRaisesTheAssertionReportAndGoesOn)
{
    // Static, because the asker is a lambda without captures and could not reach a local variable.
    // It is cleared since it keeps its text between runs.
    static std::string asked;
    asked.clear();
    SetAssertBoxAsker(
        [](const char*, const char* message, void*) {
            asked = message;
            return AssertButton::No;
        },
        nullptr);
    Run("testPCI");
    // Takes the asker out again, so that later assertions do not end up here.
    SetAssertBoxAsker(nullptr, nullptr);
    EXPECT_NE(asked.find("assertion failed: file mainlib\\TERMINAL, line 1852"), std::string::npos) << asked;
}

TEST_F(CommandTest, MousegotoKeepsThePointerInsideTheScreen)
{
    // On an 800 x 600 screen the pointer can be at 0 to 799 and 0 to 599, so 5000 becomes 799 and
    // -3 becomes 0.
    SetScreenSize(800, 600);
    Run("mousegoto 5000 -3");
    int x = -1, y = -1;
    GetMousePosition(&x, &y);
    EXPECT_EQ(x, 799);
    EXPECT_EQ(y, 0);
    Run("mousegoto 10 20");
    GetMousePosition(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    // The screen size is shared state and would otherwise stay at 800 x 600 for later tests.
    ResetScreenOutputForTest();
}

TEST(CharacterChart, PrintsEveryCodeWithItsCodePage866Character)
{
    GetNumberDecimals();  // the commands of this area are bound
    photo_test::PrintCapture capture;
    RunCommandLine("MotorTimeTest", 0);
    const std::string text = capture.printed();

    // The caller passes the start of the entry, such as "41 (65, A", and this adds the closing
    // bracket. The character then follows once more in the symbol font.
    auto entry = [](const std::string& code, const std::string& c) {
        return "[font]:font=font_system\n" + code + ")=\n[font]:font=font_symbol\n" + c + "\n[paragraph]\n";
    };
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the chart begins with code 1.
    EXPECT_EQ(text.rfind(entry("01 (1, \x01", "\x01"), 0), 0u);
    EXPECT_NE(text.find(entry("41 (65, A", "A")), std::string::npos);
    EXPECT_NE(text.find(entry("80 (128, \xD0\x90", "\xD0\x90")), std::string::npos);  // capital A
    EXPECT_NE(text.find(entry("F0 (240, \xD0\x81", "\xD0\x81")), std::string::npos);  // capital Yo
    const std::string last = entry("FF (255, \xC2\xA0", "\xC2\xA0");                    // no-break space
    // A shorter text would make the subtraction below wrap round.
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);

    size_t paragraphs = 0;
    for (size_t at = text.find("[paragraph]\n"); at != std::string::npos; at = text.find("[paragraph]\n", at + 1))
        ++paragraphs;
    // One paragraph for each code from 1 to 255; code 0 is not printed.
    EXPECT_EQ(paragraphs, 255u);
}

}  // namespace

namespace {

using diagnostics_test::CommandTest;

TEST_F(CommandTest, PhtransWithoutATransformationMapsToZero)
{
    Run("phtrans 3 -4.5");
    // The point maps to (0, 0), and abs holds the distance on each axis: 3 from 3 to 0, and 4.5
    // from -4.5 to 0.
    EXPECT_EQ((std::vector<loop_test::Line>{
                  {"Transformation: (0.000 0.000) -> 3.000 -4.500 -> (0.000 0.000); abs (3.000 4.500)",
                   TERMINAL_COLOUR_TEXT}}),
              Lines());
}

}  // namespace
