#pragma once
// The engine stream over an open file descriptor, used by the project
// readers. Object references resolve through the directory table of the
// file being read or written. Reads of a regular file go through a
// read-ahead buffer; the descriptor is put back at the stream's position
// before a write, before handle() is given out and when the stream goes.

#include "mainlib/Stream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

class KAVEM_API FILE_STREAM : public STREAM {
public:
    // No directory table, entry count 0. The descriptor stays the caller's.
    explicit FILE_STREAM(int handle);
    ~FILE_STREAM() override;
    FILE_STREAM(const FILE_STREAM&) = delete;
    FILE_STREAM& operator=(const FILE_STREAM&) = delete;

    // The directory of the file (not owned; null for none). Its ids are
    // taken now; its objects when a reference is read.
    void setObjectTable(ObjectDirectoryEntry* table, int count);

    // Reads n bytes; fewer throws the stream error.
    int read(void* buffer, int n) override;
    // Without a table: the object is null and the answer 0. Otherwise the
    // first entry of the id gives its loaded object (null when there is
    // no such entry); answers the id.
    int readObjectRef(OBJECT*& object) override;
    // Writes n bytes; a failed or short write throws the stream error.
    int write(const void* data, int n) override;
    // 0 without a table or for null; else the id of the first entry
    // holding the object, 0 when none.
    int writeObjectRef(const OBJECT* object) override;
    // Moves the file position forward by n; past the end of the file, or
    // when the seek fails, throws the stream error.
    int skip(int n) override;

    // Seeks as on the descriptor: the new position, -1 on failure.
    int64_t seek(int64_t offset, int origin);
    int64_t tell();

    // The descriptor, at the stream's position.
    int handle();

protected:
    // For a regular file: its size less the position; otherwise -1.
    int64_t available() override;

private:
    bool buffered();
    // Gives back the read-ahead: the descriptor moves to the stream's position.
    void unread();

    int handle_;
    int entryCount_;
    ObjectDirectoryEntry* table_;
    std::unordered_map<uint32_t, int> entryOfId_;  // the first entry of each id
    std::unique_ptr<unsigned char[]> ahead_;
    size_t next_ = 0, end_ = 0;  // unread bytes ahead_[next_, end_)
    int64_t aheadAt_ = 0;        // file position of ahead_[0]
    int regular_ = -1;           // -1 not yet known
};
