#pragma once
// Line readers of the engine's table and ini files.

#include <cstdio>

// A reader of logical lines; the last line read stays as the current line.
class TextReader {
public:
    TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Reads the next logical line into the current line: 1, or 0 at the end.
    virtual int readLine() = 0;
    // The text of the last line read (empty before the first and at the end).
    virtual const char* currentLine();
    virtual ~TextReader();

protected:
    char* line_;
    int capacity_;
};

// Reads through the C stream of an open text file. Lines are logical lines
// as ReadLogicalLineFrom gives them (blanks may follow the continuation
// backslash).
class FileReader : public TextReader {
public:
    int readLine() override;
    // Closes the file.
    ~FileReader() override;

private:
    friend FileReader* OpenFileReader(const char* path);
    FileReader() = default;

    FILE* file_ = nullptr;
    char* path_ = nullptr;
};

// A FileReader on the file (found as platform names are: backslashes, any
// case), or null when it cannot be opened. Delete it to close it.
FileReader* OpenFileReader(const char* path);
