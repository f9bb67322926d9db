/*
 * Carries out a set of console commands and holds the few engine-wide values they change. The
 * binding table near the end ties each command name to a handler, which gets the typed words in
 * argv with the command's own name in argv[0]. The calculator commands share two handlers that
 * look that name up again in an operation table and print through PrintNumber. The decimals, the
 * count and the left-side switch are written both by commands and by the exported setters at the
 * end, so either route sees the other's change. Handlers answer 0 for refused input too, so the
 * answer does not tell success from refusal.
 */
#include "mainlib/DiagnosticCommands.h"

#include "glue_vc/Assert.h"
#include "mainlib/CodePage866.h"
#include "mainlib/Console.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Text.h"
#include "mainlib/NumberText.h"
#include "glue_vc/Print.h"
#include "mainlib/ScreenOutput.h"
#include "mainlib/SymbolMap.h"
#include "mainlib/Workspace.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

int gDecimals = 4;
constexpr int kDefaultMaxCount = 3;
// Read by pattern searches on worker threads.
std::atomic<int> gMaxCount{kDefaultMaxCount};
int gLoadLeftSide = 0;

// The blocks kept by alloc; they live as long as the process.
struct KeptBlocks {
    std::vector<std::unique_ptr<char[]>> blocks;
    // Wider than the int sizes added to it, so many large blocks can be summed without overflow.
    long long bytes = 0;
};

// Made on first use and never deleted, so no destructor frees the blocks while the process is
// shutting down.
KeptBlocks& Kept()
{
    static KeptBlocks* kept = new KeptBlocks;
    return *kept;
}

// Below this a refractive index is refused.
constexpr double kSmallestIndex = 1e-6;
// The halvings eps tries at most.
constexpr int kMaxHalvings = 1000;
// The source and line of testPCI's assertion report.
constexpr char kTerminalSource[] = "mainlib\\TERMINAL";
constexpr int kTestPciLine = 1852;

// The calculator's lenient reading: the parse count is ignored, and a word from which nothing is
// stored counts as 0. WholeNumber is the strict counterpart.
double Number(const char* word)
{
    double value = 0;
    ParseNumber(&value, word);
    return value;
}

// The word as one finite number, all of it; false for any other word.
bool WholeNumber(const char* word, double& value)
{
    const int used = word ? ParseNumber(&value, word) : 0;
    // The parse must have used the word up to its terminator, so "1.5x" is refused although it
    // starts with a number. Callers use value only after a true answer.
    return used > 0 && word[used] == '\0' && std::isfinite(value);
}

void PrintNumber(double value)
{
    if (!std::isfinite(value)) {
        GetPrintFunction()("%g\n", value);  // inf, -inf or nan
        return;
    }
    char text[FORMAT_NUMBER_SIZE];
    FormatNumber(text, value, gDecimals);
    GetPrintFunction()("%s\n", text);
}

// ---- Calculator --------------------------------------------------------------------------

using UnaryOperation = double (*)(double);
using BinaryOperation = double (*)(double, double);

struct UnaryCommand {
    const char* name;
    UnaryOperation operation;
};

struct BinaryCommand {
    const char* name;
    BinaryOperation operation;
};

double Sine(double x) { return std::sin(x); }
double Cosine(double x) { return std::cos(x); }
double Tangent(double x) { return std::tan(x); }
double Exponent(double x) { return std::exp(x); }
double Logarithm(double x) { return std::log(x); }

double Add(double x, double y) { return x + y; }
double Multiply(double x, double y) { return x * y; }
double Divide(double x, double y) { return x / y; }
double Power(double x, double y) { return std::pow(x, y); }
// The angle of the point (x, y).
double Angle(double x, double y) { return std::atan2(y, x); }

// A calculator command needs an entry here or in kBinary and one in the binding table under the
// same name; bound without an entry here, it would print nothing.
constexpr UnaryCommand kUnary[] = {
    {"sin", &Sine}, {"cos", &Cosine}, {"tan", &Tangent}, {"exp", &Exponent}, {"log", &Logarithm},
};

// Operands are passed in typed order, and Angle swaps them for std::atan2: "atan2 0 1" is the
// point (0, 1), which prints 1.5708 with 4 decimals.
constexpr BinaryCommand kBinary[] = {
    {"sum", &Add}, {"mul", &Multiply}, {"div", &Divide}, {"divf", &Divide}, {"pow", &Power}, {"atan2", &Angle},
};

// The handlers find their operation by the command's name as typed.
int UnaryCalculator(int, char** argv)
{
    for (const UnaryCommand& c : kUnary)
        if (StrCompareNoCase(argv[0], c.name) == 0) {
            PrintNumber(c.operation(Number(argv[1])));
            break;
        }
    return 0;
}

int BinaryCalculator(int, char** argv)
{
    for (const BinaryCommand& c : kBinary)
        if (StrCompareNoCase(argv[0], c.name) == 0) {
            PrintNumber(c.operation(Number(argv[1]), Number(argv[2])));
            break;
        }
    return 0;
}

// Halves s from 1 until adding it to 1 changes nothing. With IEEE doubles that is after 53
// halvings: 1 + 2**-53 lies midway between two doubles and rounds to the even one, 1, so the line
// shows 2**(-53) and about 1.11e-16.
int EpsCommand(int, char**)
{
    // Volatile makes both s and the sum go through memory as doubles; a sum kept in a wider
    // register would need more halvings before it equals 1.
    volatile double s = 1.0;
    int halvings = 0;
    while (halvings < kMaxHalvings) {
        volatile double sum = 1.0 + s;
        if (sum == 1.0)
            break;
        s = s / 2;
        ++halvings;
    }
    GetPrintFunction()("Floating Point Accuracy (1+s)=s is 2**(-%i). %e\n", halvings, static_cast<double>(s));
    return 0;
}

int SetDigitCommand(int, char** argv)
{
    // Starts from the current setting, so a word from which the parser stores nothing leaves the
    // decimals as they were.
    int decimals = gDecimals;
    ParseInteger(&decimals, argv[1]);
    gDecimals = decimals;
    return 0;
}

int EchoCommand(int argc, char** argv)
{
    if (argc < 2)
        return 0;
    // Each word gets a space after it, the last one included: "echo a b" prints "a b " and a line
    // end. Runs of blanks between the typed words are not kept.
    std::string line;
    for (int i = 1; i < argc; ++i) {
        line += argv[i];
        line += ' ';
    }
    // The line goes in as an argument, not as the format, so a percent sign in the typed text is
    // printed as it stands.
    GetPrintFunction()("%s\n", line.c_str());
    return 0;
}

// ---- Memory and stubs --------------------------------------------------------------------

int MemCommand(int, char**)
{
    GetPrintFunction()("Alloc memory is not controlled\n");
    return 0;
}

// Keeps size bytes for the rest of the run; a size that is negative or
// cannot be had is refused with an error line.
int AllocCommand(int, char** argv)
{
    int size = 0;
    if (!ParseInteger(&size, argv[1]) || size < 0) {
        error_printf("alloc: bad size %s\n", argv[1]);
        return 0;
    }
    // Zero bytes is accepted quietly and leaves neither a block nor a change in the total.
    if (size == 0)
        return 0;
    // The nothrow form answers null when memory runs out, which lets the command print its refusal
    // instead of throwing out of the handler.
    char* block = new (std::nothrow) char[size];
    if (!block) {
        error_printf("alloc: cannot allocate %i bytes\n", size);
        return 0;
    }
    Kept().blocks.emplace_back(block);
    Kept().bytes += size;
    return 0;
}

// Probes no hardware; it raises the assertion report directly with the fixed source and line.
int TestPciCommand(int, char**)
{
    AssertFail(kTerminalSource, kTestPciLine);
    return 0;
}

// ---- Engine values -----------------------------------------------------------------------

// Without a value the count goes back to 3.
int SetMaxCountCommand(int argc, char** argv)
{
    int value = kDefaultMaxCount;
    if (argc >= 2) {
        // With an argument the current count is the starting value, so a word that stores nothing
        // keeps it; the default applies only when no argument is given. The resulting value is
        // stored and printed in either case.
        value = gMaxCount.load();
        ParseInteger(&value, argv[1]);
    }
    gMaxCount = value;
    GetPrintFunction()("MaxCount is %i\n", value);
    return 0;
}

int SetLoadLeftSideCommand(int, char** argv)
{
    // Only "yes", in any case, switches it on; any other word, "1" or "on" included, switches it
    // off.
    gLoadLeftSide = StrCompareNoCase(argv[1], "yes") == 0 ? 1 : 0;
    return 0;
}

int RefractCommand(int argc, char** argv)
{
    if (argc < 2) {
        GetPrintFunction()("Refract value is %g.\n", GetRefractiveIndex());
        return 0;
    }
    double value = 0;
    // The bound is exclusive, so zero, negative values and 1e-6 itself are refused and the index
    // stays unchanged.
    if (WholeNumber(argv[1], value) && value > kSmallestIndex) {
        SetRefractiveIndex(value);
        // Reads the index back through the getter, so the line shows what the engine now holds
        // rather than what was typed.
        GetPrintFunction()("Set refract value %g.\n", GetRefractiveIndex());
    } else {
        error_printf("Could not set %s refract value.\n", argv[1]);
    }
    return 0;
}

// Memory is not reserved here; a size that is no number is told.
int ReservedMemoryCommand(int, char** argv)
{
    double megabytes = 0;
    if (!WholeNumber(argv[1], megabytes) || megabytes < 0)
        error_printf("ReservedMemory: %s is no number of megabytes.\n", argv[1]);
    return 0;
}

int MouseGotoCommand(int, char** argv)
{
    // A coordinate from which nothing is parsed stays 0, and the pointer is still moved.
    int x = 0, y = 0;
    ParseInteger(&x, argv[1]);
    ParseInteger(&y, argv[2]);
    SetMousePosition(x, y);
    return 0;
}

// ---- Character chart and symbol lookup ---------------------------------------------------

// Every code 1 to 255 in the text panels' markup; the engine's 8-bit codes
// are code page 866, printed as UTF-8.
int MotorTimeTestCommand(int, char**)
{
    PRINT_FUNCTION print = GetPrintFunction();
    // Starts at 1 because code 0 would be the string terminator. Each code is printed in hex and
    // decimal, then its character twice: once in the system font and once in the symbol font.
    for (int code = 1; code < 256; ++code) {
        const char* c = Cp866ToUtf8(static_cast<unsigned char>(code));
        print("[font]:font=font_system\n%02X (%i, %s)=\n[font]:font=font_symbol\n%s\n[paragraph]\n", code, code, c,
              c);
    }
    return 0;
}

// Prints the symbol's start, the distance into it, its name and its object text. With a symbol
// starting at 00401000, "shu2 401010" shows 00401000 (00000010). An address that is not found
// prints nothing.
int Shu2Command(int, char** argv)
{
    int address = 0;
    ParseHex32(&address, argv[1]);
    SymbolMapCursor* cursor = GetProgramSymbolMap()->borrowCursor();
    if (!cursor)
        return 0;
    const uint32_t wanted = static_cast<uint32_t>(address);
    if (cursor->lookup(wanted))
        GetPrintFunction()("%08X (%08X): %s   %s\n", cursor->start(), wanted - cursor->start(), cursor->name(),
                           cursor->objectText());
    // Every path that got a cursor reaches this release, found or not. It comes after the print
    // because the name and object text are asked from the cursor; a return added above must
    // release it too.
    cursor->release();
    return 0;
}

// The calculator names must also stand in kUnary or kBinary, since the shared handlers pick the
// operation by name.
CommandBinding gDiagnosticCommandsBindings[] = {
    {"echo", &EchoCommand},
    {"sum", &BinaryCalculator},
    {"mul", &BinaryCalculator},
    {"div", &BinaryCalculator},
    {"divf", &BinaryCalculator},
    {"pow", &BinaryCalculator},
    {"atan2", &BinaryCalculator},
    {"sin", &UnaryCalculator},
    {"cos", &UnaryCalculator},
    {"tan", &UnaryCalculator},
    {"exp", &UnaryCalculator},
    {"log", &UnaryCalculator},
    {"eps", &EpsCommand},
    {"setdigit", &SetDigitCommand},
    {"mem", &MemCommand},
    {"alloc", &AllocCommand},
    {"ReservedMemory", &ReservedMemoryCommand},
    {"FreeMemory", &IgnoredCommand},
    {"OutPort", &IgnoredCommand},
    {"InPort", &IgnoredCommand},
    {"InPortB", &IgnoredCommand},
    {"OutComPort", &IgnoredCommand},
    {"InComPort", &IgnoredCommand},
    {"bmplib", &IgnoredCommand},
    {"CallDeveloperFunc", &IgnoredCommand},
    {"testPCI", &TestPciCommand},
    {"SetMaxCount", &SetMaxCountCommand},
    {"SetLoadLeftSideModelBuilding", &SetLoadLeftSideCommand},
    {"refract", &RefractCommand},
    {"mousegoto", &MouseGotoCommand},
    {"MotorTimeTest", &MotorTimeTestCommand},
    {"shu2", &Shu2Command},
};

}  // namespace

int IgnoredCommand(int, char**)
{
    return 0;
}

int GetNumberDecimals()
{
    return gDecimals;
}

void SetNumberDecimals(int decimals)
{
    gDecimals = decimals;
}

int GetMaxCount()
{
    return gMaxCount.load();
}

void SetMaxCount(int value)
{
    gMaxCount = value;
}

int GetLoadLeftSideModelBuilding()
{
    return gLoadLeftSide;
}

void SetLoadLeftSideModelBuilding(int on)
{
    gLoadLeftSide = on;
}

long long GetKeptAllocationBytes()
{
    return Kept().bytes;
}
