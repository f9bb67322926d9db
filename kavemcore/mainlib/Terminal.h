#pragma once
// The terminal: the engine's text console, a panel "DISPLAY" on the engine
// desktop. Printed characters are assembled into lines; a line feed
// commits the line in the current output colour. Typed commands are
// echoed, kept in a history and run on a later turn of the main loop. The
// terminal can write its lines to a file, mail them, and log every line to
// "PROJECT.LOG" while logging is on.
//
// There is one terminal at a time, made by the first output; closing its
// panel destroys its lines, and the next output opens a new one. The
// history, the colour and the log switch live as long as the library.
//
// Main thread only: other threads print through the queue of
// TerminalOutput.h. Files go to the engine's data folder
// (platform::dataFilePath).

#include "KavemApi.h"
#include "ui/Edit.h"

#include <string>

class DROP_AREA;
class LIST_CONTROL;
class LIST_MODEL;
class MENU;
class TOGGLE_BUTTON;
class Terminal;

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

// The terminal's input line: Enter hands the typed line to the terminal.
class KAVEM_API TERMINAL_INPUT : public EDIT {
public:
    TERMINAL_INPUT(Terminal* terminal, int x, int y, int width);

    int getType() const override;
    void fireCallback() override;

    Terminal* terminal;
};

class KAVEM_API Terminal : public EDIT_PANEL {
public:
    // At (x, y) of the screen, linked to the desktop object.
    Terminal(int x, int y, int width, int height);
    // Destroys its lines; the history stays.
    ~Terminal() override;

    int getType() const override;
    // Up and Down walk the history into the input line; every key then
    // goes on to the edit panel.
    void onKey(int key) override;
    // Clear, write, the two command lines, the panel's own items and mail.
    void fillSystemMenu(MENU* menu) override;

    // A line feed commits the assembled text as a line in the current
    // colour; a tab adds blanks up to the next multiple of 8 characters;
    // any other character is appended (the buffer doubles as needed).
    void putChar(int character);
    void putString(const char* text);
    // Appends a line in the colour; nothing for a null text. With scroll
    // set, a view that showed the last line moves down with it. While
    // logging is on the line is appended to the log file.
    void addLine(const char* text, int scroll, int colour);
    // Removes every line; the line count becomes 0.
    void clear();
    // The input line's Enter: the text goes into the history, is echoed in
    // colour 187 and posted to the interpreter; the input line empties.
    void enterCommand();
    // Selects every line, or deselects them; inverts with Alt (key flags
    // 0x30).
    void selectLines(bool all, int keyFlags);

    // Lines added since the last clear.
    int getLineCount() const { return lineCount_; }
    // Line i; null (and colour 0) outside the range.
    const char* getLineText(int i) const;
    int getLineColour(int i) const;
    // Text assembled since the last line feed, and the buffer's capacity.
    std::string pendingText() const;
    int getAssemblyCapacity() const { return capacity_; }
    int getHistoryPosition() const { return historyPosition_; }
    int getVisibleRows() const { return visibleRows_; }

    LIST_MODEL* getLines() const { return lines_; }
    LIST_CONTROL* getList() const { return list_; }
    TERMINAL_INPUT* getInput() const { return input_; }
    DROP_AREA* getDropArea() const { return dropArea_; }
    TOGGLE_BUTTON* getSelectButton() const { return selectButton_; }

private:
    void appendChar(char c);
    const void* nodeAt(int i) const;

    LIST_MODEL* lines_;
    LIST_CONTROL* list_;
    int lineCount_;
    int visibleRows_;
    char* assembly_;
    int length_;
    int capacity_;
    int historyPosition_;
    TERMINAL_INPUT* input_;
    DROP_AREA* dropArea_;
    TOGGLE_BUTTON* selectButton_;
    // Speeds up reading the lines in order.
    mutable int cachedIndex_;
    mutable const void* cachedNode_;
};

// Opens a terminal at the mouse: 224 pixels wide, 512 with Alt, 768 with
// Alt and Ctrl; 256 high; its corner 128 pixels left of and 8 above the
// pointer. Text printed while it is being made is dropped.
KAVEM_API void OpenTerminal();
// The open terminal; null when there is none.
KAVEM_API Terminal* GetOpenTerminal();
// The open terminal, opening one when there is none.
KAVEM_API Terminal* FindTerminal();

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
