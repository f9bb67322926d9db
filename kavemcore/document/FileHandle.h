#pragma once
// A file descriptor closed when the scope ends (-1: none).

#include <unistd.h>

struct FileHandle {
    explicit FileHandle(int fd) : fd(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};
