#include "mainlib/Terminal.h"

#include "mainlib/Console.h"
#include "mainlib/NamedGroup.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Text.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTerminalHistoryType = NAMED_GROUP_TYPE;
constexpr const char* kTerminalFile = "CurrentTerminal.txt";
constexpr const char* kTerminalNoMessage = "NO MESSAGE IN REPORT";

int gTerminalColour = TERMINAL_COLOUR_TEXT;
// The typed commands, newest link first; lives with the library.
constinit OBJECT gTerminalHistory;
int gTerminalHistoryCount = 0;
std::string gTerminalLogName;
int gTerminalLogging = 0;
TerminalView* gTerminalView = nullptr;

// The log's name is set once the library is loaded.
struct TerminalLogNameAtLoad {
    TerminalLogNameAtLoad() { SetTerminalLogFile(); }
} gTerminalLogNameAtLoad;

}  // namespace

void InstallTerminalView(TerminalView* view)
{
    gTerminalView = view;
}

TerminalView* InstalledTerminalView()
{
    return gTerminalView;
}

// ---- Colour and characters ------------------------------------------------------------------

int SetTerminalColour(int colour)
{
    const int previous = gTerminalColour;
    gTerminalColour = colour;
    return previous;
}

int GetTerminalColour()
{
    return gTerminalColour;
}

void TerminalPutChar(int character)
{
    if (gTerminalView)
        gTerminalView->putChar(character);
}

void TerminalWriteLine(const char* text)
{
    if (text && gTerminalView)
        gTerminalView->addLine(text, 1, TERMINAL_COLOUR_TEXT);
}

void TerminalWriteLine(const char* text, int scroll, int colour)
{
    if (!gTerminalView)
        return;
    if (text)
        gTerminalView->addLine(text, scroll, colour);
    else
        gTerminalView->addLine(kTerminalNoMessage, scroll, TERMINAL_COLOUR_REPORT);
}

void ClearTerminal()
{
    if (gTerminalView)
        gTerminalView->clear();
}

// ---- Files --------------------------------------------------------------------------------

std::string GetTerminalFilePath()
{
    return platform::dataFilePath(kTerminalFile);
}

bool WriteTerminalFile()
{
    std::string text;
    if (!gTerminalView || !gTerminalView->text(text))
        return false;
    return platform::writeFileAtomic(GetTerminalFilePath(), text);
}

void MailTerminal()
{
    WriteTerminalFile();
    // The attachment goes by its full path, as one word whatever it holds.
    const std::string path = GetTerminalFilePath();
    std::vector<std::string> words = {"Mail",    "-subject", "Current terminal", "-attach",
                                      path,      "-body",    "Automatic sended by Kavem program"};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    DispatchCommand(static_cast<int>(argv.size()), argv.data());
}

// ---- Log and history ---------------------------------------------------------------------------------

void SetTerminalLogFile()
{
    gTerminalLogName = "PROJECT.LOG";
}

std::string GetTerminalLogPath()
{
    return platform::dataFilePath(gTerminalLogName);
}

void SetTerminalLogging(int on)
{
    gTerminalLogging = on ? 1 : 0;
}

int IsTerminalLogging()
{
    return gTerminalLogging;
}

void LogTerminalLine(const char* text)
{
    if (!gTerminalLogging || !text)
        return;
    if (FILE* log = std::fopen(GetTerminalLogPath().c_str(), "a+")) {
        std::fprintf(log, "%s\n", text);
        std::fclose(log);
    }
}

void AddHistoryCommand(const char* command)
{
    LinkObjects(&gTerminalHistory, new NAMED_GROUP(command ? command : ""));
    ++gTerminalHistoryCount;
}

int GetCommandHistoryCount()
{
    return gTerminalHistoryCount;
}

const char* GetHistoryCommand(int n)
{
    if (n < 1)
        return nullptr;
    LINK_LOCK hold;
    OBJECT_LINK* link = gTerminalHistory.findLinkOfType(kTerminalHistoryType);
    for (int i = 1; link && i < n; ++i)
        link = gTerminalHistory.findNextLinkOfType(kTerminalHistoryType, link);
    return link ? link->target()->getName() : nullptr;
}

// ---- Mail ------------------------------------------------------------------------------------------------

void RunMailProgram(int argc, const char* const* argv)
{
    const auto program = platform::resolveFile("Set/Mail", platform::programDir());
    if (!program) {
        error_printf("The mail program Set/Mail is missing: nothing was mailed.\n");
        return;
    }
    std::vector<std::string> words = {*program};
    for (int i = 0; i < argc; ++i)
        if (argv[i] && StrCompareNoCase(argv[i], "-showwindow") != 0)
            words.emplace_back(argv[i]);
    // Callers rely on the mail being sent when the command returns.
    platform::runProcess(*program, words);
}
