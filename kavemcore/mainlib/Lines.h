#pragma once
// Words and logical lines of the engine's ini-like text files (device
// descriptions, project ini, appraiser and price files, console scripts).

#include <cstdio>

// Splits text in place into words. Bytes 1-32 separate words; bytes
// 128-255 belong to words. A word that begins with a double quote runs,
// without the quotes, to the next double quote (blanks inside belong to
// it; "" is an empty word; an unclosed quote runs to the end); any other
// word runs to the next blank. A control byte below 32 ends any word. The
// byte after each word is overwritten with a terminator. On return words
// is a new[] array of count pointers into text (null when count is 0);
// the caller deletes the array, not the words. A null text gives no words.
void SplitCommandLine(char* text, int& count, char**& words);

// True for a line to skip: one that begins with ';', or one made only of
// bytes 1-32 (an empty line included).
bool IsCommentOrBlankLine(const char* text);

// A source of physical lines. The reader stores at most capacity - 1 bytes
// of the current physical line into buffer and terminates them; *length
// gets the count. It returns true when the stored bytes end with the line
// end "\n", false when the line goes on (buffer full) or nothing is left.
typedef bool (*PhysicalLineReader)(char* buffer, int capacity, int* length, void* source);
// True once the source has nothing more to give.
typedef bool (*LineSourceAtEnd)(void* source);

// The longest logical line a reader takes, its terminator included.
constexpr int MAX_LOGICAL_LINE = 1 << 20;

// Reads the next logical line of file into buffer (a new[] text of
// capacity bytes, replaced by one of 2 x capacity + 1 bytes while a line
// does not fit, at most MAX_LOGICAL_LINE; a null buffer is allocated). A
// longer line throws std::length_error. Line ends may be LF or CRLF
// and come back as "\n". A line whose backslash stands right before the
// line end is joined with the next one (backslash and line end removed).
// Comment and blank lines are skipped. A last line without a line end is
// returned with "\n" added. Every line returned is traced as "Read <line>"
// through debug_printf. Returns 1 with a line, 0 at the end (buffer then
// empty).
int ReadLogicalLine(char*& buffer, int& capacity, FILE* file);

// The same over any line source, except that the continuation backslash
// may be followed by blanks and carriage returns before the line end.
int ReadLogicalLineFrom(char*& buffer, int& capacity, PhysicalLineReader readPhysical,
                        LineSourceAtEnd atEnd, void* source);

// The physical-line reader and end test over a C stream, for the two
// routines above. CRLF is read as "\n".
bool ReadFilePhysicalLine(char* buffer, int capacity, int* length, void* file);
bool FileAtEnd(void* file);
