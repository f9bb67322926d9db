#pragma once
// The terminal: the engine's text console. Printed characters are
// assembled into lines; a line feed commits the line in the current
// output colour. Main thread only: other threads print through the queue
// of TerminalOutput.h.

#include "KavemApi.h"

#include <string>
#include <vector>

// Colours of terminal text (display palette indexes).
enum : int {
    TERMINAL_COLOUR_TEXT = 187,
    TERMINAL_COLOUR_MESSAGE = 219,
    TERMINAL_COLOUR_ERROR = 228,
};

// Sets the output colour and answers the previous one (187 at start).
KAVEM_API int SetTerminalColour(int colour);
// Passes one character to the terminal (Terminal::putChar).
KAVEM_API void TerminalPutChar(int character);

class KAVEM_API Terminal {
public:
    Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // A line feed commits the assembled text as a line in the current
    // colour and empties it; a tab adds blanks up to the next multiple of 8
    // characters of the assembled text; any other character is appended.
    void putChar(int character);
    void putString(const char* text);
    // Appends a line of text in colour; nothing for a null text. No limit
    // on the number of lines or their length.
    void addLine(const char* text, int scroll, int colour);
    // Removes every line; the line count becomes 0.
    void clear();

    // Lines added since the last clear.
    int getLineCount() const { return lineCount_; }
    // Line i; null (and colour 0) outside the range.
    const char* getLineText(int i) const;
    int getLineColour(int i) const;
    // Text assembled since the last line feed.
    const std::string& pendingText() const { return assembly_; }

private:
    struct Line {
        std::string text;
        int colour;
    };

    std::vector<Line> lines_;
    int lineCount_;
    std::string assembly_;
};

// The terminal, made on the first output.
KAVEM_API Terminal* FindTerminal();
// Removes all lines of the terminal.
KAVEM_API void ClearTerminal();
