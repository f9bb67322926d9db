#pragma once
// Line readers of the engine's table and ini files.

#include <cstdio>
#include <optional>
#include <string>

class HashTable;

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

    // A reader on a file named relative to this reader's file (a rooted
    // name as it stands); null when it cannot be opened.
    FileReader* openRelative(const char* name) const;
    // 1 when token 0 of the current line is the key (case-sensitive) and
    // token 1 reads as an integer (ParseInteger); else 0, out untouched.
    int integerOf(int* out, const char* key);
    // 1 with token 1 when token 0 of the current line is the key (an empty
    // text when there is no token 1); else 0, out untouched.
    int stringOf(std::string& out, const char* key);
    // The bytes of a regular file named relative to this reader's file;
    // empty when there is none or it cannot be read.
    std::optional<std::string> relativeFileImage(const char* name) const;
    // The key/value block that follows (ReadDeviceDataBlock): 1 after its
    // "EndData", 0 otherwise; table is the caller's (FreeDeviceDataTable).
    int readDataBlock(HashTable*& table);
    // The file's name as it was opened.
    const char* path() const { return path_; }
    // How many logical lines were read so far.
    int linesRead() const { return lines_; }

private:
    friend FileReader* OpenFileReader(const char* path);
    // The relative name placed in this reader's folder.
    std::string relativePath(const char* name) const;
    // Token 1 of the current line when token 0 is the key.
    bool keyValue(const char* key, std::string* value);
    FileReader() = default;

    FILE* file_ = nullptr;
    char* path_ = nullptr;
    int lines_ = 0;
};

// A FileReader on the file (found as platform names are: backslashes, any
// case), or null when it cannot be opened. Delete it to close it.
FileReader* OpenFileReader(const char* path);
