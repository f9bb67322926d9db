#pragma once
// Files and folder search through the C run-time, in the engine's terms.
//
// Names come in their stored form ("Data\\a.mmd"): backslashes become
// slashes at the call into the system, and a name whose exact case is
// missing is found without regard to case. Names with a drive letter are
// refused with a message. Results are the run-time's (a descriptor, or -1
// with errno set).

#include "KavemApi.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

// Open read-only, read and write, or write-only (or read and write)
// created and truncated with permission 0600; every handle is binary and
// closed on exec.
KAVEM_API int OpenFileRead(const char* path);
KAVEM_API int OpenFileReadWrite(const char* path);
KAVEM_API int CreateFileWrite(const char* path);
KAVEM_API int CreateFileReadWrite(const char* path);
// origin 0 the start, 1 the current position, 2 the end; the new position.
KAVEM_API int64_t SeekFile(int handle, int64_t offset, int origin);
KAVEM_API int64_t GetFileLength(int handle);
KAVEM_API int RemoveFile(const char* path);
// Fails (EEXIST) when to exists: a rename never replaces a file.
KAVEM_API int RenameFile(const char* from, const char* to);
// Writes size bytes as the whole file through a temporary file and a
// rename, so that a failed write leaves the old file; false on failure.
KAVEM_API bool ReplaceFileContents(const char* path, const char* data, size_t size);
// Reads the whole file into out when it has at most limit bytes; false
// (out untouched) when it cannot be read or is longer.
KAVEM_API bool ReadFileContents(const char* path, size_t limit, std::string& out);

enum { CURRENT_DIR_SIZE = PATH_MAX };
// The current folder into buffer (CURRENT_DIR_SIZE bytes); buffer, or null
// when it cannot be read or does not fit (nothing is cut).
KAVEM_API char* GetCurrentDir(char* buffer);

// Attribute bits of the run-time's find data.
enum : uint32_t {
    RT_ATTR_READONLY = 0x01,
    RT_ATTR_HIDDEN = 0x02,
    RT_ATTR_SYSTEM = 0x04,
    RT_ATTR_SUBDIR = 0x10,
    RT_ATTR_ARCHIVE = 0x20,
};

// The engine's attribute bits. Here a name beginning with a dot is hidden
// and a file without write permission read-only; no entry is a system or
// archive entry.
enum : uint32_t {
    FILE_ATTR_SYSTEM = 0x01,
    FILE_ATTR_HIDDEN = 0x02,
    FILE_ATTR_READONLY = 0x04,
    FILE_ATTR_VOLUME = 0x08,  // not supported
    FILE_ATTR_DIRECTORY = 0x10,
    FILE_ATTR_ARCHIVE = 0x20,
};

enum { FIND_NAME_SIZE = 260 };

// The run-time's data of one entry (times in seconds since 1970).
struct FIND_DATA {
    uint32_t attrib;  // between calls: the wanted mask
    int64_t timeCreate;
    int64_t timeAccess;
    int64_t timeWrite;
    uint64_t size;
    char name[FIND_NAME_SIZE];
};

// Filled by the search; owned by the caller.
struct FIND_RECORD {
    FIND_DATA data;
    uint32_t attributes;  // the entry's engine attributes
    int handle;           // -1 when no search is open
};

// Starts a search for pattern (a folder and a name with the wildcards *
// and ?, matched without regard to case; "*.*" matches every name, "." and
// ".." included). Entries come in name order. An entry with the system bit
// is skipped unless wantedMask has bit 1; all others are accepted. Fills
// the record with the first accepted entry and returns 0, or returns 1 when
// none matches (the record keeps its handle for FindClose). A wantedMask
// with bit 8 asserts (glue_vc, 225) and matches nothing.
KAVEM_API int FindFirst(FIND_RECORD* record, const char* pattern, uint32_t wantedMask);
// The next accepted entry: 0, or 1 at the end.
KAVEM_API int FindNext(FIND_RECORD* record);
// Ends the search when one is open.
KAVEM_API void FindClose(FIND_RECORD* record);

// The creation time of the record's entry as the C library's ctime text
// ("Wed Jun 30 21:49:08 1993") without its line feed; text holds 26 bytes.
KAVEM_API void FileTimeText(char* text, const FIND_RECORD* record);
