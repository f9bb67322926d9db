// The console: command lines through the dispatcher (words, quotes, "/def"
// substitution, value lists, the calculator, help) and batch files through
// the batch reader. The first byte picks lines or a batch file. Commands
// that touch files, devices, the screen or the process are unbound, so
// that no input can change anything outside the engine's memory.
#include "FuzzSeeds.h"

#include "mainlib/Console.h"
#include "mainlib/EngineError.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Terminal.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/ValueLists.h"
#include "glue_vc/Print.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace {

enum Mode : uint8_t { kLines, kBatch };

// Commands that only read and change the engine's own memory.
const char* const kKept[] = {
    "ValueSet", "ValueAdd", "ValueExist", "ValueAddIfExist", "ValueAddFor", "ValueNext", "ValueMake",
    "RunCommands", "CommonCommand", "sum", "mul", "div", "divf", "pow", "atan2", "sin", "cos", "tan",
    "exp", "log", "setdigit", "echo", "eps", ";", "?", "PushPath", "PopPath",
};

bool Kept(const char* name)
{
    for (const char* k : kKept)
        if (::strcasecmp(k, name) == 0)
            return true;
    return false;
}

std::string ConsoleScratch()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-console-" + std::to_string(getpid()) + ".bat";
}

std::string Tagged(Mode mode, const std::string& text)
{
    return std::string(1, char(mode)) + text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetEngineMainThread();
    SetMainThreadForOutput();
    SetPrintFunction(nullptr);
    const CONSOLE_COMMAND* table = GetCommandTable();
    for (int i = 0; table[i].name; ++i)
        if (!Kept(table[i].name))
            BindCommandHandler(table[i].name, nullptr);
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    const std::string lines =
        "ValueSet L a b \"c d\"\n"
        "ValueAdd L e\n"
        "ValueNext L\n"
        "ValueMake M -text \"x \" -p L -memoryinfo\n"
        "ValueAddFor N 0 10 3\n"
        "ValueAddFor N 5 -5 -2\n"
        "CommonCommand add ? sum\n"
        "CommonCommand\n"
        "ValueExist L \"echo /def L\" \"echo none\"\n"
        "RunCommands N\n"
        "setdigit 2\n"
        "div 1 0\n"
        "pow 2 -3\n"
        "? Value /a\n";
    VtFuzzWriteSeed(dir, "lines", Tagged(kLines, lines));
    VtFuzzWriteSeed(dir, "batch", Tagged(kBatch, "; a batch file\r\n" + lines + "echo joined \\\n line\n"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        if (data[0] % 2 == kLines) {
            std::istringstream in(text);
            for (std::string line; std::getline(in, line);)
                RunCommandLine(line.c_str(), 0);
        } else {
            static const std::string path = ConsoleScratch();
            if (FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fwrite(text.data(), 1, text.size(), f);
                std::fclose(f);
                RunScriptFile(path.c_str());
            }
        }
    } catch (const _ErrorState&) {
        // The engine's own errors end a line as they end it in the host.
    }
    while (GetPushedPath())
        PopScriptPath();
    ClearValueLists();
    ClearTerminal();
    return 0;
}
