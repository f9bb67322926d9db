#include "mainlib/Lines.h"

#include "mainlib/TerminalOutput.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

void SplitCommandLine(char* text, int& count, char**& words)
{
    count = 0;
    words = nullptr;
    if (!text) {
        return;
    }
    std::vector<char*> found;
    found.reserve(80);
    unsigned char* p = reinterpret_cast<unsigned char*>(text);
    while (*p) {
        if (*p <= 32) {
            ++p;
            continue;
        }
        unsigned char* word;
        unsigned char* end;
        if (*p == '"') {
            word = p + 1;
            end = word;
            while (*end && *end != '"' && *end >= 32) {
                ++end;
            }
        } else {
            word = p;
            end = p;
            while (*end > 32) {
                ++end;
            }
        }
        found.push_back(reinterpret_cast<char*>(word));
        if (*end) {
            *end = 0;
            p = end + 1;
        } else {
            p = end;
        }
    }
    if (found.empty()) {
        return;
    }
    count = static_cast<int>(found.size());
    words = new char*[found.size()];
    std::memcpy(words, found.data(), found.size() * sizeof(char*));
}

bool IsCommentOrBlankLine(const char* text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    if (*p == ';') {
        return true;
    }
    for (; *p; ++p) {
        if (*p > 32) {
            return false;
        }
    }
    return true;
}

bool ReadFilePhysicalLine(char* buffer, int capacity, int* length, void* source)
{
    FILE* file = static_cast<FILE*>(source);
    int n = 0;
    bool complete = false;
    flockfile(file);
    while (n < capacity - 1) {
        int c = getc_unlocked(file);
        if (c == EOF) {
            break;
        }
        if (c == '\r') {
            int next = getc_unlocked(file);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                ungetc(next, file);
            }
        }
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') {
            complete = true;
            break;
        }
    }
    funlockfile(file);
    buffer[n] = 0;
    *length = n;
    return complete;
}

bool FileAtEnd(void* source)
{
    FILE* file = static_cast<FILE*>(source);
    return feof(file) || ferror(file);
}

namespace {

// Grows buffer (2 x capacity + 1 each time) until it holds at least
// `needed` bytes, keeping its first `used` bytes.
void growLineBuffer(char*& buffer, int& capacity, int used, int needed)
{
    if (needed > MAX_LOGICAL_LINE) {
        throw std::length_error("a line longer than " + std::to_string(MAX_LOGICAL_LINE) + " bytes");
    }
    long long size = capacity;
    while (size < needed) {
        size = 2 * size + 1;
    }
    size = std::min<long long>(size, MAX_LOGICAL_LINE);
    char* grown = new char[size];
    if (used > 0) {
        std::memcpy(grown, buffer, static_cast<size_t>(used));
    }
    delete[] buffer;
    buffer = grown;
    capacity = static_cast<int>(size);
}

// Position of a continuation backslash in the physical line
// buffer[start..end), which ends with "\n"; -1 when there is none.
int continuationAt(const char* buffer, int start, int end, bool blanksAllowed)
{
    int k = end - 2;
    if (blanksAllowed) {
        while (k >= start && (buffer[k] == ' ' || buffer[k] == '\r')) {
            --k;
        }
    }
    return k >= start && buffer[k] == '\\' ? k : -1;
}

int readLogicalLine(char*& buffer, int& capacity, PhysicalLineReader readPhysical, LineSourceAtEnd atEnd,
                    void* source, bool blanksAfterBackslash)
{
    if (!buffer) {
        capacity = 0;
    }
    int length = 0;
    int lineStart = 0;  // where the current physical line begins
    for (;;) {
        if (capacity - length < 2) {
            growLineBuffer(buffer, capacity, length, length + 2);
        }
        int got = 0;
        bool complete = readPhysical(buffer + length, capacity - length, &got, source);
        length += got;
        if (!complete) {
            if (!atEnd(source)) {
                continue;  // the line did not fit
            }
            if (length == 0) {
                buffer[0] = 0;
                return 0;
            }
            // A last line without a line end.
            if (capacity - length < 2) {
                growLineBuffer(buffer, capacity, length, length + 2);
            }
            buffer[length++] = '\n';
            buffer[length] = 0;
        } else {
            int backslash = continuationAt(buffer, lineStart, length, blanksAfterBackslash);
            if (backslash >= 0) {
                length = backslash;
                buffer[length] = 0;
                lineStart = length;
                continue;
            }
        }
        if (IsCommentOrBlankLine(buffer)) {
            length = 0;
            lineStart = 0;
            buffer[0] = 0;
            continue;
        }
        debug_printf("Read %s", buffer);
        return 1;
    }
}

}  // namespace

int ReadLogicalLine(char*& buffer, int& capacity, FILE* file)
{
    return readLogicalLine(buffer, capacity, ReadFilePhysicalLine, FileAtEnd, file, false);
}

int ReadLogicalLineFrom(char*& buffer, int& capacity, PhysicalLineReader readPhysical, LineSourceAtEnd atEnd,
                        void* source)
{
    return readLogicalLine(buffer, capacity, readPhysical, atEnd, source, true);
}
