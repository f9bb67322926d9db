#pragma once
// The terminal's panel "DISPLAY" on the engine desktop, the view behind
// mainlib/Terminal.h. There is one at a time, made by the first output;
// closing it destroys its lines, and the next output opens a new one.

#include "KavemApi.h"
#include "mainlib/Terminal.h"
#include "ui/toolkit/Edit.h"

#include <string>

class DROP_AREA;
class LIST_CONTROL;
class LIST_MODEL;
class MENU;
class TOGGLE_BUTTON;
class Terminal;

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
