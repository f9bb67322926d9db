#include "mainlib/TextFiles.h"

#include "glue_vc/Files.h"
#include "mainlib/Console.h"
#include "mainlib/EngineServices.h"
#include "mainlib/Lines.h"
#include "glue_vc/Text.h"
#include "platform/Paths.h"

#include "glue_vc/Print.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// ---- Project list -------------------------------------------------------------------------

PROJECT_LIST_PAIR* gProjectList = nullptr;

void FreeProjectList(PROJECT_LIST_PAIR* list)
{
    if (!list)
        return;
    for (PROJECT_LIST_PAIR* p = list; p->first; ++p) {
        delete[] p->first;
        delete[] p->second;
    }
    delete[] list;
}

// Frees the list when the library goes.
struct ProjectListOwner {
    ~ProjectListOwner()
    {
        FreeProjectList(gProjectList);
        gProjectList = nullptr;
    }
} gProjectListOwner;

// A name as a message shows it: with slashes (a name with a drive, which
// names nothing here, as it was given).
std::string ShownName(const char* name)
{
    if (!name)
        return {};
    return platform::hasDriveLetter(name) ? std::string(name) : platform::toNativePath(name);
}

}  // namespace

FILE* OpenTextFile(const char* path)
{
    if (!path || platform::hasDriveLetter(path))
        return nullptr;
    const int fd = OpenFileRead(path);
    if (fd < 0)
        return nullptr;
    // A folder opens here but is no file to read.
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "r");
    if (!file)
        ::close(fd);
    return file;
}

std::string FileReadProblem(const char* name, uintmax_t limit, bool allowEmpty, std::string* found)
{
    if (!name || !name[0])
        return "no file is named";
    if (platform::hasDriveLetter(name))
        return "drive letters have no meaning here";
    const std::optional<std::string> path = platform::findExisting(platform::toNativePath(name));
    if (!path)
        return "there is no such file";
    // Checked on the open file; a pipe does not block the open.
    const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::strerror(errno);
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    ::close(fd);
    if (!known || S_ISDIR(info.st_mode))
        return known ? "it is a folder" : std::strerror(errno);
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    if (static_cast<uintmax_t>(info.st_size) > limit)
        return "it is larger than " + std::to_string(limit) + " bytes";
    if (info.st_size == 0 && !allowEmpty)
        return "it is empty";
    if (found)
        *found = *path;
    return {};
}

bool CheckCommandFile(const char* command, const char* name, uintmax_t limit, bool allowEmpty, std::string* found)
{
    std::string tried;
    const std::string path = FindCommandInput(name, GetPushedPath(), &tried);
    std::string problem;
    if (path.empty() && !tried.empty())
        problem = "there is no such file in " + tried;
    else
        problem = FileReadProblem(path.empty() ? name : path.c_str(), limit, allowEmpty, found);
    if (problem.empty())
        return true;
    GetPrintFunction()("%s: cannot read %s: %s\n", command, ShownName(name).c_str(), problem.c_str());
    return false;
}

bool LooksLikeText(const std::string& bytes)
{
    for (const char c : bytes) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 && u != '\t' && u != '\r' && u != '\n' && u != '\f')
            return false;
    }
    return true;
}

namespace {

// CheckCommandFile, then the whole file read and judged as text.
std::optional<std::string> ReadCheckedText(const char* command, const char* name, uintmax_t limit, bool allowEmpty,
                                           std::string* found)
{
    std::string path;
    if (!CheckCommandFile(command, name, limit, allowEmpty, &path))
        return std::nullopt;
    std::optional<std::string> bytes = platform::readFile(path, limit);
    const char* problem = !bytes ? "it cannot be read" : !LooksLikeText(*bytes) ? "it is not a text file" : nullptr;
    if (problem) {
        GetPrintFunction()("%s: cannot read %s: %s\n", command, ShownName(name).c_str(), problem);
        return std::nullopt;
    }
    if (found)
        *found = path;
    return bytes;
}

}  // namespace

bool CheckCommandTextFile(const char* command, const char* name, uintmax_t limit, bool allowEmpty, std::string* found)
{
    return ReadCheckedText(command, name, limit, allowEmpty, found).has_value();
}

bool ReadCommandTextFile(const char* command, const char* name, uintmax_t limit, std::string* text)
{
    std::optional<std::string> bytes = ReadCheckedText(command, name, limit, false, nullptr);
    if (bytes && text)
        *text = std::move(*bytes);
    return bytes.has_value();
}

FILE* OpenCommandTextFile(const char* command, const char* name, uintmax_t limit, bool allowEmpty)
{
    std::string path;
    if (!CheckCommandFile(command, name, limit, allowEmpty, &path))
        return nullptr;
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        GetPrintFunction()("%s: cannot read %s: %s\n", command, ShownName(name).c_str(), std::strerror(errno));
    return file;
}

// ---- Project list -------------------------------------------------------------------------

namespace {

// A list of project names and paths: far below this.
constexpr off_t kMostListBytes = off_t(16) << 20;

// The pairs of the list file; false when it cannot be opened or is too
// large, and with text false when it holds a byte no text has.
bool ReadProjectPairs(const char* path, std::vector<PROJECT_LIST_PAIR>& pairs, bool& text)
{
    text = true;
    FILE* file = OpenTextFile(path);
    if (!file)
        return false;
    struct stat info;
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMostListBytes) {
        std::fclose(file);
        return false;
    }
    char* buffer = nullptr;
    int capacity = 0;
    while (ReadLogicalLine(buffer, capacity, file)) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(buffer); *p; ++p)
            if (*p < 32 && *p != '\t' && *p != '\r' && *p != '\n')
                text = false;
        int count = 0;
        char** words = nullptr;
        SplitCommandLine(buffer, count, words);
        if (count >= 2)
            pairs.push_back(PROJECT_LIST_PAIR{StrDup(words[0]), StrDup(words[1])});
        delete[] words;
    }
    // A NUL byte ends a line's text early: the file's length tells.
    if (std::ftell(file) != info.st_size)
        text = false;
    delete[] buffer;
    std::fclose(file);
    return true;
}

void InstallProjectPairs(const std::vector<PROJECT_LIST_PAIR>& pairs)
{
    PROJECT_LIST_PAIR* list = nullptr;
    if (!pairs.empty()) {
        list = new PROJECT_LIST_PAIR[pairs.size() + 1];
        std::copy(pairs.begin(), pairs.end(), list);
        list[pairs.size()] = PROJECT_LIST_PAIR{nullptr, nullptr};
    }
    FreeProjectList(gProjectList);
    gProjectList = list;
}

void FreePairs(std::vector<PROJECT_LIST_PAIR>& pairs)
{
    for (PROJECT_LIST_PAIR& p : pairs) {
        delete[] p.first;
        delete[] p.second;
    }
    pairs.clear();
}

}  // namespace

int LoadProjectListFile(const char* path)
{
    std::vector<PROJECT_LIST_PAIR> pairs;
    bool text = true;
    if (!ReadProjectPairs(path, pairs, text))
        return 0;
    InstallProjectPairs(pairs);
    return 1;
}

int LoadProjectListChecked(const char* command, const char* path)
{
    std::string found;
    if (!CheckCommandFile(command, path, kMostListBytes, false, &found))
        return 0;
    std::vector<PROJECT_LIST_PAIR> pairs;
    bool text = true;
    const char* problem = nullptr;
    if (!ReadProjectPairs(found.c_str(), pairs, text))
        problem = "it cannot be read";
    else if (!text)
        problem = "it is not a text file";
    else if (pairs.empty())
        problem = "it holds no project name and path";
    if (problem) {
        FreePairs(pairs);
        GetPrintFunction()("%s: cannot read %s: %s\n", command, ShownName(path).c_str(), problem);
        return 0;
    }
    InstallProjectPairs(pairs);
    return 1;
}

const PROJECT_LIST_PAIR* GetProjectList()
{
    return gProjectList;
}
