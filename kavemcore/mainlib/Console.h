#pragma once
// The console language: one command per line, a command name followed by
// blank-separated words, looked up in one table of commands.
//
// Lines reach the dispatcher at once (RunCommandLine with the deferred flag
// 0, the batch runners) or through the deferred-call queue (RunCommandLine
// with the flag set, `call`). Relative file names of scripts resolve
// against the top of the script path stack. Main thread only, or the
// thread that runs a line at once; nothing here is locked.

#include "KavemApi.h"

class NAMED_GROUP;

// A command's handler: the word count and the words (word 0 is the name as
// typed). The words belong to the caller and live until the handler
// returns; a handler that keeps one copies it. The result is not read.
typedef int (*COMMAND_HANDLER)(int argc, char** argv);

// One record of the command table.
struct CONSOLE_COMMAND {
    const char* name;      // null in the closing record
    const char* usage;     // argument help for `?`; may be null
    COMMAND_HANDLER handler;  // null until its subsystem binds it
    int minimumArgs;       // counting the name itself
    int flags;             // bit 0: listed by `?` without "/a"
};

enum : int {
    CONSOLE_COMMAND_COUNT = 179,
    COMMAND_LISTED = 1,
    // Lines run at once inside lines run at once (`run`, `RunEx`, value
    // lists, start batch) nest at most this deep.
    MAX_COMMAND_NESTING = 32,
    SCRIPT_PATH_SIZE = 1024,
};

// The table: CONSOLE_COMMAND_COUNT records in their fixed order, then a
// record of zeros.
KAVEM_API const CONSOLE_COMMAND* GetCommandTable();
// The first record whose name equals name ignoring case; null when none.
KAVEM_API const CONSOLE_COMMAND* FindConsoleCommand(const char* name);
// Binds handler to the record of that name (null unbinds it): 1, or 0 when
// the table has no such record. Subsystems bind their commands while the
// library loads (CommandBinding).
KAVEM_API int BindCommandHandler(const char* name, COMMAND_HANDLER handler);

// Binds a handler from a static object of the handler's own folder.
struct KAVEM_API CommandBinding {
    CommandBinding(const char* name, COMMAND_HANDLER handler);
};

// Looks word 0 up, replaces each "/def LIST" pair by LIST's current value
// (both words go when it has none; "/def /def" leaves one "/def"), then
// calls the handler when enough words are left. Prints "Command %s not
// found.\n" (also for a record not bound yet) or "Invalid parameters\n"
// through the print routine. argv is rearranged in place.
KAVEM_API void DispatchCommand(int argc, char** argv);

// Splits a copy of the record's text and dispatches it; the record stays
// the caller's. A line nested deeper than MAX_COMMAND_NESTING is refused
// with an error line, and every line run at once around it is skipped
// until the outermost one returns.
KAVEM_API void ExecuteCommandRecord(NAMED_GROUP* record);

// deferred 0: runs text at once on the calling thread. Otherwise posts it
// to the deferred-call queue and returns at once.
KAVEM_API void RunCommandLine(const char* text, int deferred);

// Runs every logical line of the file at once, in order; no path is
// pushed. A file that cannot be opened runs nothing and prints nothing.
KAVEM_API void RunScriptFile(const char* path);
// The `call` command: queues a push of the path, one call per line of the
// file and a pop, to run on later turns of the main loop.
KAVEM_API void CallScriptFile(const char* path);

// The stack of script paths. GetPushedPath answers the top entry's text,
// null when the stack is empty.
KAVEM_API void PushScriptPath(const char* text);
KAVEM_API void PopScriptPath();
KAVEM_API const char* GetPushedPath();
