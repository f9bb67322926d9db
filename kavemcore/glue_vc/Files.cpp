#include "glue_vc/Files.h"

#include "glue_vc/Assert.h"
#include "glue_vc/Print.h"
#include "glue_vc/Text.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The system's name for a stored one; false (errno ENOENT) for a name that
// the system cannot have.
bool OsPath(const char* name, std::string& path)
{
    if (!name || !name[0]) {
        errno = ENOENT;
        return false;
    }
    if (platform::hasDriveLetter(name)) {
        GetErrorPrintFunction()("Drive letters have no meaning here: %s\n", name);
        errno = ENOENT;
        return false;
    }
    path = platform::toNativePath(name);
    if (auto found = platform::findExisting(path)) {
        path = *found;
        return true;
    }
    // A new entry: its folder may still be found without regard to case.
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        if (auto folder = platform::findExisting(path.substr(0, slash))) {
            path = *folder + path.substr(slash);
        }
    }
    return true;
}

int Open(const char* name, int flags, mode_t mode = 0)
{
    std::string path;
    if (!OsPath(name, path)) {
        return -1;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// ---- Folder search --------------------------------------------------------

// * any run of characters, ? one character; letters match either case
// (the engine's case table).
bool WildMatch(const char* pattern, const char* name)
{
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && FoldCase(static_cast<unsigned char>(*pattern)) ==
                                                       FoldCase(static_cast<unsigned char>(*name)))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') {
        ++pattern;
    }
    return *pattern == '\0';
}

// As the system the engine was written for: a pattern ending in ".*" also
// matches the names without that extension ("*.*" matches every name).
bool NameMatches(const std::string& pattern, const char* name)
{
    if (WildMatch(pattern.c_str(), name)) {
        return true;
    }
    const std::size_t n = pattern.size();
    return n >= 2 && pattern.compare(n - 2, 2, ".*") == 0 && WildMatch(pattern.substr(0, n - 2).c_str(), name);
}

bool NameBefore(const std::string& a, const std::string& b)
{
    const auto rank = [](const std::string& s) { return s == "." ? 0 : (s == ".." ? 1 : 2); };
    if (rank(a) != rank(b)) {
        return rank(a) < rank(b);
    }
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ca = FoldCase(static_cast<unsigned char>(a[i]));
        const unsigned char cb = FoldCase(static_cast<unsigned char>(b[i]));
        if (ca != cb) {
            return ca < cb;
        }
    }
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

struct Search {
    std::string folder;
    std::vector<std::string> names;
    std::size_t next = 0;
};

std::mutex gSearchMutex;
std::map<int, std::unique_ptr<Search>> gSearches;
int gLastHandle = 0;

int AddSearch(std::unique_ptr<Search> search)
{
    std::lock_guard<std::mutex> hold(gSearchMutex);
    do {
        gLastHandle = gLastHandle == INT_MAX ? 1 : gLastHandle + 1;
    } while (gSearches.count(gLastHandle));
    gSearches.emplace(gLastHandle, std::move(search));
    return gLastHandle;
}

// The run-time's data of one entry; false when it is gone.
bool ReadEntry(const std::string& folder, const std::string& name, FIND_DATA& data)
{
    const std::string path = folder + "/" + name;
    struct statx info;
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0 &&
        ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        return false;
    }
    const bool folderEntry = S_ISDIR(info.stx_mode);
    uint32_t attrib = 0;
    if (folderEntry) {
        attrib |= RT_ATTR_SUBDIR;
    }
    if (name[0] == '.' && name != "." && name != "..") {
        attrib |= RT_ATTR_HIDDEN;
    }
    if (!folderEntry && (!(info.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) || ::access(path.c_str(), W_OK) != 0)) {
        attrib |= RT_ATTR_READONLY;
    }
    data.attrib = attrib;
    // Without a birth time the last change of the contents stands in.
    data.timeCreate = (info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec : info.stx_mtime.tv_sec;
    data.timeAccess = info.stx_atime.tv_sec;
    data.timeWrite = info.stx_mtime.tv_sec;
    data.size = folderEntry ? 0 : info.stx_size;
    std::snprintf(data.name, sizeof data.name, "%s", name.c_str());
    return true;
}

uint32_t EngineAttributes(uint32_t attrib)
{
    uint32_t a = 0;
    if (attrib & RT_ATTR_SYSTEM) a |= FILE_ATTR_SYSTEM;
    if (attrib & RT_ATTR_HIDDEN) a |= FILE_ATTR_HIDDEN;
    if (attrib & RT_ATTR_READONLY) a |= FILE_ATTR_READONLY;
    if (attrib & RT_ATTR_SUBDIR) a |= FILE_ATTR_DIRECTORY;
    if (attrib & RT_ATTR_ARCHIVE) a |= FILE_ATTR_ARCHIVE;
    return a;
}

// The next accepted entry of the search into the record: 0, or 1 at the end.
int NextAccepted(FIND_RECORD* record, uint32_t wantedMask)
{
    std::string folder;
    for (;;) {
        std::string name;
        {
            std::lock_guard<std::mutex> hold(gSearchMutex);
            auto it = gSearches.find(record->handle);
            if (it == gSearches.end() || it->second->next >= it->second->names.size()) {
                return 1;
            }
            Search& search = *it->second;
            folder = search.folder;
            name = search.names[search.next++];
        }
        FIND_DATA data{};
        if (!ReadEntry(folder, name, data)) {
            continue;
        }
        const uint32_t attributes = EngineAttributes(data.attrib);
        if ((attributes & FILE_ATTR_SYSTEM) && !(wantedMask & FILE_ATTR_SYSTEM)) {
            continue;
        }
        record->data = data;
        record->attributes = attributes;
        record->data.attrib = wantedMask;
        return 0;
    }
}

}  // namespace

int OpenFileRead(const char* path)
{
    return Open(path, O_RDONLY);
}

int OpenFileReadWrite(const char* path)
{
    return Open(path, O_RDWR);
}

int CreateFileWrite(const char* path)
{
    return Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
}

int CreateFileReadWrite(const char* path)
{
    return Open(path, O_RDWR | O_CREAT | O_TRUNC, 0600);
}

int64_t SeekFile(int handle, int64_t offset, int origin)
{
    return ::lseek(handle, offset, origin);
}

int64_t GetFileLength(int handle)
{
    struct stat info;
    return ::fstat(handle, &info) == 0 ? info.st_size : -1;
}

int RemoveFile(const char* path)
{
    std::string name;
    return OsPath(path, name) ? ::unlink(name.c_str()) : -1;
}

int RenameFile(const char* from, const char* to)
{
    std::string source, target;
    if (!OsPath(from, source) || !OsPath(to, target)) {
        return -1;
    }
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return -1;
    }
    // A file system without the no-replace rename.
    struct stat info;
    if (::lstat(target.c_str(), &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(source.c_str(), target.c_str());
}

bool ReplaceFileContents(const char* path, const char* data, size_t size)
{
    std::string name;
    return OsPath(path, name) && platform::writeFileAtomic(name, std::string_view(data, size));
}

bool ReadFileContents(const char* path, size_t limit, std::string& out)
{
    const int fd = OpenFileRead(path);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    std::string text;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= limit;
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0 || text.size() + static_cast<size_t>(n) > limit) {
            ok = n == 0;
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (ok) {
        out = std::move(text);
    }
    return ok;
}

char* GetCurrentDir(char* buffer)
{
    return ::getcwd(buffer, CURRENT_DIR_SIZE);
}

int FindFirst(FIND_RECORD* record, const char* pattern, uint32_t wantedMask)
{
    record->handle = -1;
    if (wantedMask & FILE_ATTR_VOLUME) {
        AssertFail("glue_vc", 225);
        return 1;
    }
    if (!pattern) {
        return 1;
    }
    // Split into the folder and the name pattern.
    const std::string text = pattern;
    const std::size_t cut = text.find_last_of("\\/");
    const std::string namePattern = cut == std::string::npos ? text : text.substr(cut + 1);
    std::string folder = ".";
    if (cut == 0) {
        folder = "/";
    } else if (cut != std::string::npos && !OsPath(text.substr(0, cut).c_str(), folder)) {
        return 1;
    }

    auto search = std::make_unique<Search>();
    search->folder = folder;
    if (!namePattern.empty()) {
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (dirent* entry = ::readdir(dir)) {
                if (NameMatches(namePattern, entry->d_name)) {
                    search->names.emplace_back(entry->d_name);
                }
            }
            ::closedir(dir);
        } else {
            return 1;
        }
    }
    std::sort(search->names.begin(), search->names.end(), NameBefore);
    record->handle = AddSearch(std::move(search));
    return NextAccepted(record, wantedMask);
}

int FindNext(FIND_RECORD* record)
{
    if (record->handle == -1) {
        return 1;
    }
    return NextAccepted(record, record->data.attrib);
}

void FindClose(FIND_RECORD* record)
{
    if (record->handle == -1) {
        return;
    }
    std::lock_guard<std::mutex> hold(gSearchMutex);
    gSearches.erase(record->handle);
    record->handle = -1;
}

void FileTimeText(char* text, const FIND_RECORD* record)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const time_t t = static_cast<time_t>(record->data.timeCreate);
    struct tm local;
    if (!::localtime_r(&t, &local) || local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 ||
        local.tm_mon > 11) {
        text[0] = '\0';
        return;
    }
    char full[64];
    std::snprintf(full, sizeof full, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[local.tm_wday],
                  kMonths[local.tm_mon], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
    const std::size_t n = std::min<std::size_t>(std::strlen(full), 25);
    std::memcpy(text, full, n);
    text[n] = '\0';
}
