#pragma once
// The terminal: the engine's text console, a panel "DISPLAY" on the engine
// desktop. Printed characters are assembled into lines; a line feed
// commits the line in the current output colour. Typed commands are
// echoed, kept in a history and run on a later turn of the main loop. The
// terminal can write its lines to a file, mail them, and log every line to
// "PROJECT.LOG" while logging is on.
//
// The panel itself is the desktop's (ui/desktop/Terminal.h). The history, the
// colour and the log switch live as long as the library.
//
// Main thread only: other threads print through the queue of
// TerminalOutput.h. Files go to the engine's data folder
// (platform::dataFilePath).

#include "KavemApi.h"

#include <string>

enum : int {
    // Colours of terminal text (display palette indexes).
    TERMINAL_COLOUR_TEXT = 187,
    TERMINAL_COLOUR_MESSAGE = 219,
    TERMINAL_COLOUR_ERROR = 228,
    TERMINAL_COLOUR_REPORT = 139,  // the "NO MESSAGE IN REPORT" line
    TERMINAL_ROW_COLOUR = 180,
    TERMINAL_TYPE = 1073,
    TERMINAL_INPUT_TYPE = 2306,
    TERMINAL_INPUT_LENGTH = 120,
    TERMINAL_HEIGHT = 256,
};

// Sets the output colour and answers the previous one (187 at start).
KAVEM_API int SetTerminalColour(int colour);
// Passes one character to the terminal (Terminal::putChar), opening one
// when there is none.
KAVEM_API void TerminalPutChar(int character);

// The panel that shows the terminal's lines (the desktop's, installed at
// load). Without one, text goes nowhere and the file is not written.
class KAVEM_API TerminalView {
public:
    // Into the open panel, opening one when there is none; false when
    // none could be had.
    virtual bool putChar(int character) = 0;
    virtual bool addLine(const char* text, int scroll, int colour) = 0;
    // The open panel only.
    virtual void clear() = 0;
    // Every line of the open panel, each with a line feed; false without one.
    virtual bool text(std::string& out) = 0;

protected:
    ~TerminalView() = default;
};

// Null uninstalls.
KAVEM_API void InstallTerminalView(TerminalView* view);
// The view installed; null when none is.
KAVEM_API TerminalView* InstalledTerminalView();

// The colour putChar commits lines in.
KAVEM_API int GetTerminalColour();
// Appends a typed command to the history.
KAVEM_API void AddHistoryCommand(const char* command);
// Appends the line to the log file while logging is on.
KAVEM_API void LogTerminalLine(const char* text);

// A whole line in colour 187 with scrolling; nothing for null.
KAVEM_API void TerminalWriteLine(const char* text);
// A whole line in a caller's colour; a null text is the line "NO MESSAGE
// IN REPORT" in colour 139.
KAVEM_API void TerminalWriteLine(const char* text, int scroll, int colour);
// Removes all lines of the open terminal.
KAVEM_API void ClearTerminal();
// Writes every line, each with a line feed, to "CurrentTerminal.txt" in
// the data folder, replacing the file only once the new one is complete.
// False when there is no terminal or the file cannot be written.
KAVEM_API bool WriteTerminalFile();
// Where WriteTerminalFile writes.
KAVEM_API std::string GetTerminalFilePath();
// WriteTerminalFile, then mails the file through the command `Mail`.
KAVEM_API void MailTerminal();

// The log file name becomes "PROJECT.LOG" (done at load).
KAVEM_API void SetTerminalLogFile();
// The log file in the data folder.
KAVEM_API std::string GetTerminalLogPath();
KAVEM_API void SetTerminalLogging(int on);
KAVEM_API int IsTerminalLogging();

// The number of commands typed (never decreases).
KAVEM_API int GetCommandHistoryCount();
// Typed command n counted from the newest (1); null outside the history.
KAVEM_API const char* GetHistoryCommand(int n);

// Runs the mail program "Set/Mail" of the program folder with the
// arguments as they are ("-showwindow" is dropped) and waits until it has
// ended. Without the program nothing is run and a message is printed.
KAVEM_API void RunMailProgram(int argc, const char* const* argv);
