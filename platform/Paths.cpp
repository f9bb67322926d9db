#include "platform/Paths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

std::string toNativePath(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

bool hasDriveLetter(std::string_view name) {
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

bool isRootedPath(std::string_view name) {
    return !name.empty() && (name[0] == '/' || name[0] == '\\');
}

std::string joinPath(std::string_view dir, std::string_view name) {
    std::string d = toNativePath(dir);
    std::string n = toNativePath(name);
    if (d.empty()) return n;
    if (n.empty()) return d;
    if (d.back() == '/') d.pop_back();
    if (n.front() == '/') n.erase(0, 1);
    return d + "/" + n;
}

static bool exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

std::optional<std::string> findExisting(std::string_view path) {
    std::string p = toNativePath(path);
    if (p.empty()) return std::nullopt;
    if (exists(p)) return p;

    // Walk component by component, matching each case-insensitively.
    const bool rooted = p[0] == '/';
    std::string built = rooted ? "/" : "";
    size_t pos = 0;
    while (pos < p.size()) {
        size_t next = p.find('/', pos);
        if (next == std::string::npos) next = p.size();
        std::string part = p.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty() || part == ".") continue;
        std::string prefix = built.empty() || built.back() == '/' ? built : built + "/";
        std::string candidate = prefix + part;
        if (part == ".." || exists(candidate)) {
            built = candidate;
            continue;
        }
        DIR* d = ::opendir(built.empty() ? "." : built.c_str());
        if (!d) return std::nullopt;
        std::string found;
        while (dirent* e = ::readdir(d)) {
            if (::strcasecmp(e->d_name, part.c_str()) == 0) {
                found = e->d_name;
                break;
            }
        }
        ::closedir(d);
        if (found.empty()) return std::nullopt;
        built = prefix + found;
    }
    if (built.empty() || !exists(built)) return std::nullopt;
    return built;
}

std::string shownPath(std::string_view name) {
    std::string p = toNativePath(name);
    if (!p.empty())
        if (std::optional<std::string> real = findExisting(p)) p = *real;
    while (p.size() > 2 && p[0] == '.' && p[1] == '/') p.erase(0, 2);
    return p;
}

std::optional<std::string> resolveFile(std::string_view name, std::string_view baseDir) {
    if (name.empty()) return std::nullopt;
    if (isRootedPath(name) || baseDir.empty()) return findExisting(name);
    return findExisting(joinPath(baseDir, name));
}

std::string programPath() {
    // The running program's file does not change: read once per process.
    static const std::string path = [] {
        char buf[4096];
        ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0) return std::string();
        buf[n] = 0;
        return std::string(buf);
    }();
    return path;
}

std::string programDir() {
    if (const char* e = std::getenv("VT_PROGRAM_DIR"); e && *e) return e;
    std::string p = programPath();
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

bool makeDirs(const std::string& dir) {
    if (dir.empty()) return false;
    std::string cur;
    size_t pos = 0;
    while (pos <= dir.size()) {
        size_t next = dir.find('/', pos);
        if (next == std::string::npos) next = dir.size();
        cur = dir.substr(0, next);
        if (!cur.empty() && !exists(cur)) {
            if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        pos = next + 1;
    }
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static std::string envOr(const char* a, const char* b, const std::string& fallback) {
    if (const char* e = std::getenv(a); e && *e) return e;
    if (b)
        if (const char* e = std::getenv(b); e && *e) return std::string(e) + "/Vitrel";
    return fallback;
}

static std::string home() {
    const char* h = std::getenv("HOME");
    return h && *h ? h : "/tmp";
}

static std::string ensured(std::string d) {
    makeDirs(d);
    return d;
}

std::string dataDir() {
    return ensured(envOr("VT_DATA_HOME", "XDG_DATA_HOME", home() + "/.local/share/Vitrel"));
}

std::string configDir() {
    return ensured(envOr("VT_CONFIG_HOME", "XDG_CONFIG_HOME", home() + "/.config/Vitrel"));
}

std::string documentsDir() {
    return ensured(envOr("VT_DOCUMENTS_DIR", nullptr, home() + "/Documents"));
}

std::string tempDir() {
    const char* t = std::getenv("TMPDIR");
    return ensured(t && *t ? t : "/tmp");
}

std::optional<std::string> findDataFile(std::string_view name) {
    if (auto p = resolveFile(name, dataDir())) return p;
    return resolveFile(name, programDir());
}

std::string dataFilePath(std::string_view name) {
    std::string p = joinPath(dataDir(), name);
    size_t slash = p.rfind('/');
    if (slash != std::string::npos) makeDirs(p.substr(0, slash));
    return p;
}

std::string outputFilePath(std::string_view name) {
    std::string p = toNativePath(name);
    if (!isRootedPath(p)) return dataFilePath(p);
    size_t slash = p.rfind('/');
    if (slash != std::string::npos && slash > 0) makeDirs(p.substr(0, slash));
    return p;
}

namespace {

thread_local std::string tLastWriteError;

// Why nothing may be written in place of path (empty when it may), with
// errno set; a symbolic link to a regular file turns path into its target.
std::string refusedTarget(std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) return {};  // a new file
    const bool linked = S_ISLNK(link.st_mode);
    struct stat target = link;
    if (linked && ::stat(path.c_str(), &target) != 0) {
        errno = ENOENT;
        return "it is a symbolic link to nothing";
    }
    const char* prefix = linked ? "it is a symbolic link to " : "it is ";
    if (S_ISDIR(target.st_mode)) {
        errno = EISDIR;
        return std::string(prefix) + "a folder";
    }
    if (!S_ISREG(target.st_mode)) {
        errno = EINVAL;
        return std::string(prefix) + "a device or other special file, not a regular file";
    }
    if (linked) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (!real) return std::error_code(errno, std::generic_category()).message();
        path = real;
        std::free(real);
    }
    return {};
}

}  // namespace

const std::string& lastWriteError() { return tLastWriteError; }

void AtomicFileWriter::fail(const char* why) {
    const int saved = errno;
    error_ = why ? why : std::error_code(saved, std::generic_category()).message();
    tLastWriteError = error_;
    errno = saved;
}

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {
    const std::string refused = refusedTarget(path_);
    if (!refused.empty()) {
        fail(refused.c_str());
        return;
    }
    // The temporary file is made with 0666 less the umask, as any new
    // file; when path exists it takes that file's mode instead.
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = path_ + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) fail();
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) {
        const int saved = errno;
        discard();
        errno = saved;
    }
}

void AtomicFileWriter::discard() {
    ::close(fd_);
    ::unlink(temporary_.c_str());
    fd_ = -1;
}

bool AtomicFileWriter::write(const void* data, size_t size) {
    if (fd_ < 0) {
        tLastWriteError = error_;
        return false;
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t w = ::write(fd_, p, size);
        if (w < 0) {
            if (errno == EINTR) continue;
            const int saved = errno;
            discard();
            errno = saved;
            fail();
            return false;
        }
        p += w;
        size -= size_t(w);
    }
    return true;
}

bool AtomicFileWriter::commit() {
    if (fd_ < 0) {
        if (error_.empty()) {
            errno = EBADF;
            fail("the file was already written");
        }
        tLastWriteError = error_;
        return false;
    }
    struct stat old;
    bool ok = !(::stat(path_.c_str(), &old) == 0 && ::fchmod(fd_, old.st_mode & 07777) != 0);
    if (ok && ::fsync(fd_) != 0) ok = false;
    int saved = errno;
    if (::close(fd_) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    fd_ = -1;
    if (ok && ::rename(temporary_.c_str(), path_.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(temporary_.c_str());
        errno = saved;
        fail();
    }
    return ok;
}

bool writeFileAtomic(const std::string& path, std::string_view data) {
    AtomicFileWriter file(path);
    return file.write(data.data(), data.size()) && file.commit();
}

std::optional<std::string> readFile(const std::string& path, std::uintmax_t limit) {
    // Opened first and checked on the open file, so what is read is what
    // was checked; a pipe or device never blocks the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || std::uintmax_t(info.st_size) > limit) {
        ::close(fd);
        return std::nullopt;
    }
    std::string data;
    data.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    bool ok = true;
    for (;;) {
        if (done == data.size()) {
            // A file that grew since: read on, within the limit.
            if (data.size() >= limit) {
                char probe;
                const ssize_t more = ::read(fd, &probe, 1);
                ok = more == 0;
                break;
            }
            data.resize(std::min<std::uintmax_t>(limit, std::max<std::uintmax_t>(4096, data.size() * 2)));
        }
        const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    data.resize(done);
    return data;
}

}  // namespace platform
