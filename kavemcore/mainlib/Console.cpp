#include "mainlib/Console.h"

#include "mainlib/Lines.h"
#include "mainlib/TextReader.h"
#include "mainlib/NamedGroup.h"
#include "mainlib/EngineError.h"
#include "mainlib/MainLoop.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Text.h"
#include "mainlib/TextFiles.h"
#include "mainlib/ValueLists.h"
#include "platform/Paths.h"
#include "mainlib/EngineServices.h"
#include "glue_vc/Print.h"

#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <memory>
#include <vector>

namespace {

// ---- Nesting of lines run at once ---------------------------------------------

thread_local int tNesting = 0;
// Set when a line went too deep; every line run at once is skipped until
// the outermost one has returned.
thread_local bool tNestingAborted = false;

// Far above any batch file a user writes; a larger file is no batch.
constexpr uintmax_t kMostScriptBytes = uintmax_t(1) << 20;

class NestingLevel {
public:
    NestingLevel() { ++tNesting; }
    ~NestingLevel()
    {
        if (--tNesting == 0)
            tNestingAborted = false;
    }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
};

// ---- Script path stack ---------------------------------------------------------

class PathStack {
public:
    PathStack() = default;
    PathStack(const PathStack&) = delete;
    PathStack& operator=(const PathStack&) = delete;
    ~PathStack()
    {
        while (entries_.getCount() > 0)
            pop();
    }

    void push(const char* text)
    {
        std::unique_ptr<NAMED_GROUP> entry(new NAMED_GROUP(text));
        entries_.add(entry.get());
        entry.release();
    }

    void pop()
    {
        const int n = entries_.getCount();
        if (n == 0)
            return;
        NAMED_GROUP* top = static_cast<NAMED_GROUP*>(entries_.get(n - 1));
        entries_.removeLast();
        delete top;
    }

    const char* top() const
    {
        const int n = entries_.getCount();
        return n > 0 ? static_cast<NAMED_GROUP*>(entries_.get(n - 1))->getName() : nullptr;
    }

private:
    PtrArray entries_;
};

PathStack gScriptPaths;

// Pops on leaving the scope, so a handler's error never leaves a pushed path.
class PushedPath {
public:
    explicit PushedPath(const char* text) { PushScriptPath(text); }
    ~PushedPath() { PopScriptPath(); }
    PushedPath(const PushedPath&) = delete;
    PushedPath& operator=(const PushedPath&) = delete;
};

// ---- Batch files ---------------------------------------------------------------

// Control characters of a line (its line end among them) become blanks.
void BlankControls(char* line)
{
    for (unsigned char* p = reinterpret_cast<unsigned char*>(line); *p; ++p)
        if (*p < 32)
            *p = ' ';
}

std::unique_ptr<char[]> BlankedCopy(const char* line)
{
    std::unique_ptr<char[]> copy(StrDup(line));
    if (copy)
        BlankControls(copy.get());
    return copy;
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Opens a script by name (backslashes and any case allowed); null when it
// cannot be opened.
FilePtr OpenScript(const char* name)
{
    if (!name || !*name || platform::hasDriveLetter(name))
        return nullptr;
    auto found = platform::findExisting(name);
    if (!found)
        return nullptr;
    return FilePtr(std::fopen(found->c_str(), "r"));
}

// Runs each logical line of the file (named name) at once.
void RunLinesOf(FILE* file, const char* name)
{
    struct Buffer {
        char* text = new char[10];
        int capacity = 10;
        ~Buffer() { delete[] text; }
    } line;
    for (;;) {
        try {
            if (tNestingAborted || !ReadLogicalLine(line.text, line.capacity, file))
                return;
        } catch (const std::length_error& e) {
            throw std::length_error(std::string(name) + ": " + e.what());
        }
        BlankControls(line.text);
        RunCommandLine(line.text, 0);
    }
}

// The file name of `run` and `RunEx`: the first word, or with "-p" the
// current value of the list named by the second; null when there is none.
const char* ScriptName(int argc, char** argv)
{
    if (argc >= 3 && EqualsNoCase(argv[1], "-p"))
        return GetScriptValue(argv[2]);
    return argv[1];
}

OBJECT* AsObject(void* data)
{
    return static_cast<OBJECT*>(data);
}

void ExecuteDeferred(void* data)
{
    ExecuteCommandRecord(static_cast<NAMED_GROUP*>(AsObject(data)));
}

// The depth of the `call` whose lines run now: 0 outside any, 1 for the
// lines of a call typed or run at once, and one more for each call made
// by such lines (each runs on later turns, so no stack holds it).
thread_local int tCallDepth = 0;

// The queued push of a called file's path, with the depth its lines run at.
class CallFrame : public NAMED_GROUP {
public:
    CallFrame(const char* path, int frameDepth) : NAMED_GROUP(path), depth(frameDepth) {}
    const int depth;
};

void PushDeferred(void* data)
{
    CallFrame* frame = static_cast<CallFrame*>(static_cast<NAMED_GROUP*>(AsObject(data)));
    tCallDepth = frame->depth;
    PushScriptPath(frame->getName());
}

void PopDeferred(void*)
{
    tCallDepth = 0;
    PopScriptPath();
}

// The batch a command names as CheckCommandTextFile lets it through: its
// path in *path; otherwise false, the one line saying why printed.
bool ScriptReadable(const char* command, const char* name, std::string* path)
{
    return CheckCommandTextFile(command, name, kMostScriptBytes, true, path);
}

// ---- Commands of the interpreter -----------------------------------------------

int CallCommand(int, char** argv)
{
    std::string path;
    if (ScriptReadable("call", argv[1], &path))
        CallScriptFile(path.c_str());
    return 0;
}

int RunCommand(int argc, char** argv)
{
    std::string path;
    if (!ScriptReadable("run", ScriptName(argc, argv), &path))
        return 0;
    if (FilePtr file = OpenScript(path.c_str()))
        RunLinesOf(file.get(), path.c_str());
    return 0;
}

int RunExCommand(int argc, char** argv)
{
    std::string path;
    if (!ScriptReadable("RunEx", ScriptName(argc, argv), &path))
        return 0;
    FilePtr file = OpenScript(path.c_str());
    if (!file)
        return 0;
    PushedPath pushed(path.c_str());
    RunLinesOf(file.get(), path.c_str());
    return 0;
}

int PushPathCommand(int argc, char** argv)
{
    if (argc >= 2) {
        PushScriptPath(argv[1]);
    } else if (const char* top = GetPushedPath()) {
        PushScriptPath(top);
    } else {
        char name[SCRIPT_PATH_SIZE];
        const int n = GetProgramFileName(name, sizeof name);
        if (n > 0 && n < static_cast<int>(sizeof name))
            PushScriptPath(name);
    }
    return 0;
}

int PopPathCommand(int, char**)
{
    PopScriptPath();
    return 0;
}

int CommentCommand(int, char**)
{
    return 0;
}

int HelpCommand(int argc, char** argv)
{
    const char* prefix = "";
    const char* option = nullptr;
    bool havePrefix = false;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '/') {
            if (!option)
                option = argv[i];
        } else if (!havePrefix) {
            prefix = argv[i];
            havePrefix = true;
        }
    }
    const bool all = option && StrStartsWithNoCase(option, "/a");
    PRINT_FUNCTION print = GetPrintFunction();
    for (const CONSOLE_COMMAND* c = GetCommandTable(); c->name; ++c) {
        if (!StrStartsWithNoCase(c->name, prefix))
            continue;
        if (all || (c->flags & COMMAND_LISTED))
            print("%s %s\n", c->name, c->usage ? c->usage : "");
    }
    return 0;
}

CommandBinding gConsoleBindings[] = {
    {"call", &CallCommand},
    {"run", &RunCommand},
    {"RunEx", &RunExCommand},
    {"PushPath", &PushPathCommand},
    {"PopPath", &PopPathCommand},
    {";", &CommentCommand},
    {"?", &HelpCommand},
};

}  // namespace

// ---- Dispatch --------------------------------------------------------------------

void DispatchCommand(int argc, char** argv)
{
    if (argc <= 0 || !argv)
        return;
    const CONSOLE_COMMAND* command = FindConsoleCommand(argv[0]);
    if (!command) {
        GetPrintFunction()("Command %s not found.\n", argv[0]);
        return;
    }

    // Substituted words are copies owned here: a list's value may change
    // while the handler runs.
    std::vector<std::unique_ptr<char[]>> substituted;
    auto removeWords = [&](int at, int n) {
        for (int k = at; k + n < argc; ++k)
            argv[k] = argv[k + n];
        argc -= n;
    };
    for (int i = 1; i < argc - 1; ++i) {
        if (!EqualsNoCase(argv[i], "/def"))
            continue;
        const char* value = EqualsNoCase(argv[i + 1], "/def") ? "/def" : GetScriptValue(argv[i + 1]);
        if (!value) {
            removeWords(i, 2);
            continue;
        }
        substituted.emplace_back(StrDup(value));
        argv[i] = substituted.back().get();
        removeWords(i + 1, 1);
    }

    if (argc < command->minimumArgs) {
        GetPrintFunction()("Invalid parameters\n");
        return;
    }
    if (!command->handler) {
        GetPrintFunction()("Command %s not found.\n", argv[0]);
        return;
    }
    // The engine's own errors go on to the loops that handle them; any
    // other exception ends only this command, with an error line.
    const std::string name = argv[0];
    try {
        command->handler(argc, argv);
    } catch (const _ErrorState&) {
        throw;
    } catch (const std::bad_alloc&) {
        error_printf("Command %s failed: not enough memory\n", name.c_str());
    } catch (const std::exception& e) {
        error_printf("Command %s failed: %s\n", name.c_str(), e.what());
    } catch (...) {
        error_printf("Command %s failed\n", name.c_str());
    }
}

void ExecuteCommandRecord(NAMED_GROUP* record)
{
    if (!record || tNestingAborted)
        return;
    if (tNesting >= MAX_COMMAND_NESTING) {
        const char* text = record->getName();
        error_printf("Command nesting deeper than %i levels: \"%s\" and the rest of its batch not run.\n",
                     MAX_COMMAND_NESTING, text ? text : "");
        tNestingAborted = true;
        return;
    }
    NestingLevel level;
    std::unique_ptr<char[]> copy(StrDup(record->getName()));
    int argc = 0;
    char** words = nullptr;
    SplitCommandLine(copy.get(), argc, words);
    std::unique_ptr<char*[]> held(words);
    DispatchCommand(argc, words);
}

void RunCommandLine(const char* text, int deferred)
{
    if (deferred) {
        PostCall(&ExecuteDeferred, nullptr, new NAMED_GROUP(text));
        return;
    }
    NAMED_GROUP record(text);
    ExecuteCommandRecord(&record);
}

// ---- Batch files -------------------------------------------------------------------

void RunScriptFile(const char* path)
{
    std::unique_ptr<FileReader> reader(OpenFileReader(path));
    if (!reader)
        return;
    while (!tNestingAborted && reader->readLine()) {
        NAMED_GROUP record(BlankedCopy(reader->currentLine()).get());
        ExecuteCommandRecord(&record);
    }
}

void CallScriptFile(const char* path)
{
    std::unique_ptr<FileReader> reader(OpenFileReader(path));
    if (!reader)
        return;
    if (tCallDepth >= MAX_COMMAND_NESTING) {
        error_printf("Batch calls nested deeper than %i levels: \"%s\" not called.\n", MAX_COMMAND_NESTING, path);
        return;
    }
    PostCall(&PushDeferred, nullptr, new CallFrame(path, tCallDepth + 1));
    while (reader->readLine()) {
        PostCall(&ExecuteDeferred, nullptr, new NAMED_GROUP(BlankedCopy(reader->currentLine()).get()));
    }
    PostCall(&PopDeferred, nullptr, nullptr);
}

// ---- Script path stack ---------------------------------------------------------------

void PushScriptPath(const char* text)
{
    gScriptPaths.push(text);
}

void PopScriptPath()
{
    gScriptPaths.pop();
}

const char* GetPushedPath()
{
    return gScriptPaths.top();
}
