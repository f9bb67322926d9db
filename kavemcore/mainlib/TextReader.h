#pragma once
// Line readers of the engine's table and ini files: one through a C
// stream, one over the whole file loaded into memory; typed lookups on a
// line whose first word is a key.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

class HashTable;

// A whole file's bytes (LoadBinaryFile).
class ByteBlock {
public:
    explicit ByteBlock(size_t count) : size(count), bytes(new char[count ? count : 1]) {}
    virtual ~ByteBlock() { delete[] bytes; }
    ByteBlock(const ByteBlock&) = delete;
    ByteBlock& operator=(const ByteBlock&) = delete;

    size_t size;
    char* bytes;
};

// The bytes of a regular file (a stored name, found in any case); null
// when there is none or it cannot be read.
ByteBlock* LoadBinaryFile(const char* path);

// A reader of logical lines; the last line read stays as the current line.
// Lookups (getInt ... getDoubles) match a current line of at least two
// words whose first word is the key (case-sensitive); without a match they
// trace "Not found value ..." through debug_printf, answer 0 and leave
// their outputs untouched.
class TextReader {
public:
    TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // A reader of the same kind on a file named relative to this reader's
    // file (a rooted name as it stands); null when it cannot be opened. A
    // full name of 1024 characters or more prints "Could not convert file
    // path from <name>" and gives null.
    virtual TextReader* openRelative(const char* path) const = 0;
    // Reads the next logical line into the current line: 1, or 0 at the end.
    virtual int readLine() = 0;
    // Word 2 as an integer (ParseInteger) or a number (ParseNumber): 1.
    virtual int getInt(int* out, const char* key);
    virtual int getDouble(double* out, const char* key);
    // *holder (a new[] text or null) is freed and becomes a copy of word 2.
    virtual int getString(char** holder, const char* key);
    // Copies of words 2, 3, ... into out, at most max: the number stored.
    virtual int getStrings(char** out, int max, const char* key);
    // Words 2, 3, ... as numbers into out, at most max: the number stored.
    virtual int getDoubles(double* out, int max, const char* key);
    // The text of the last line read (empty before the first and at the end).
    virtual const char* currentLine();
    virtual ~TextReader();
    // The bytes of a file named relative to this reader's file; null when
    // there is none (no message).
    virtual ByteBlock* openBinaryRelative(const char* path) const;

    // The file's name as it was opened.
    const char* path() const { return path_; }

protected:
    // The relative name placed in this reader's folder; empty (and the
    // message printed when loud) when it does not fit 1024 characters.
    std::string relativePath(const char* name, bool loud) const;

    char* line_;
    int capacity_;
    char* path_ = nullptr;
};

// Reads through the C stream of an open text file. Lines are logical lines
// as ReadLogicalLineFrom gives them (blanks may follow the continuation
// backslash).
class FileReader : public TextReader {
public:
    FileReader* openRelative(const char* path) const override;
    int readLine() override;
    // Closes the file.
    ~FileReader() override;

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
    // How many logical lines were read so far.
    int linesRead() const { return lines_; }

private:
    friend FileReader* OpenFileReader(const char* path);
    // Token 1 of the current line when token 0 is the key.
    bool keyValue(const char* key, std::string* value);
    FileReader() = default;

    FILE* file_ = nullptr;
    int lines_ = 0;
};

// Sees the bytes a MemoryReader loads: the header, then every block in
// the order read.
class ReaderObserver {
public:
    virtual void observe(const char* bytes, size_t count) = 0;

protected:
    ~ReaderObserver() = default;
};

// Supplies the observer of the files a MemoryReader opens relative to its
// own.
class ReaderObserverSource {
public:
    virtual ReaderObserver* observer() = 0;

protected:
    ~ReaderObserverSource() = default;
};

// Reads a file loaded whole into memory. Observer and source are optional
// and not owned.
class MemoryReader : public TextReader {
public:
    MemoryReader* openRelative(const char* path) const override;
    int readLine() override;
    ~MemoryReader() override;

    // The text after the header.
    const char* bytes() const { return bytes_; }
    size_t size() const { return size_; }

private:
    friend MemoryReader* OpenMemoryReader(const char*, ReaderObserver*, ReaderObserverSource*, size_t);
    MemoryReader() = default;
    bool load(FILE* file);
    static bool physicalLine(char* buffer, int capacity, int* length, void* reader);
    static bool atEnd(void* reader);

    char* bytes_ = nullptr;
    size_t size_ = 0;
    size_t position_ = 0;
    ReaderObserver* observer_ = nullptr;
    ReaderObserverSource* source_ = nullptr;
    size_t header_ = 0;
};

// A FileReader on the file (found as platform names are: backslashes, any
// case), or null when it cannot be opened. Delete it to close it.
FileReader* OpenFileReader(const char* path);
// A MemoryReader on the regular file: header bytes are handed to the
// observer and are not part of the text; null when it cannot be read.
MemoryReader* OpenMemoryReader(const char* path, ReaderObserver* observer, ReaderObserverSource* source,
                               size_t header);
// Deletes a reader; null is accepted.
void CloseReader(TextReader* reader);

// The lookups of TextReader on an explicit line text.
int ScanLineInt(int* out, const char* line, const char* key);
int ScanLineDouble(double* out, const char* line, const char* key);
int ScanLineString(char** holder, const char* line, const char* key);
int ScanLineStrings(char** out, int max, const char* line, const char* key);
int ScanLineDoubles(double* out, int max, const char* line, const char* key);
int ScanLineInts(int* out, int max, const char* line, const char* key);
