#pragma once
// A stream over a stdio file. The name is given in its stored form
// ("Data\\model.pyh"): backslashes become slashes and a name whose exact
// case is missing is found without regard to case. The modes are "r" and
// "rb" (read), "w" and "wb" (write, the file created or emptied), "r+",
// "rb+", "r+b" (read and write an existing file) and "w+", "wb+", "w+b"
// (read and write, the file created or emptied); text and binary modes are
// the same here. Reads and writes may follow each other in any order. A failed open leaves a usable stream
// without a file, on which every operation fails.
//
// The file stays open until the stream is destroyed; there is no separate
// close. Replacing a saved file goes through a temporary file and a rename,
// done by the caller that picks the path.

#include "Geometry/numeric/streams/Streams.h"

#include <cstdio>

class STDIO_STREAM final : public READ_WRITE_STREAM {
public:
    STDIO_STREAM(const char* path, const char* mode);
    STDIO_STREAM(const STDIO_STREAM&) = delete;
    STDIO_STREAM& operator=(const STDIO_STREAM&) = delete;
    ~STDIO_STREAM() override;

    bool isOpen() const { return file_ != nullptr; }

    uint32_t read(void* data, uint32_t size, uint32_t count) override;
    bool getChar(char* c) override;
    // Of a regular file: its size less the position; otherwise -1.
    int64_t available() override;

    uint32_t write(const void* data, uint32_t size, uint32_t count) override;
    bool putChar(const char* c) override;
    void flush() override;

    bool seekSet(int32_t offset) override;
    bool seekEnd(int32_t offset) override;
    bool seekCur(int32_t offset) override;
    void rewind() override;
    // -1 without a file, or past the reach of a 32-bit position.
    int32_t tell() override;

private:
    bool seek(int32_t offset, int origin);
    // Before a read after a write and a write after a read, as stdio needs.
    bool toReading();
    bool toWriting();

    FILE* file_ = nullptr;
    enum { kIdle, kReading, kWriting } last_ = kIdle;
};
