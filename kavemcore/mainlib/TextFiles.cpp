#include "mainlib/TextFiles.h"

#include "glue_vc/Files.h"
#include "mainlib/Lines.h"
#include "mainlib/Text.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstdio>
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

// ---- Project list -------------------------------------------------------------------------

int LoadProjectListFile(const char* path)
{
    // A list of project names and paths: far below this.
    constexpr off_t kMostListBytes = off_t(16) << 20;
    FILE* file = OpenTextFile(path);
    if (!file)
        return 0;
    struct stat info;
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMostListBytes) {
        std::fclose(file);
        return 0;
    }
    std::vector<PROJECT_LIST_PAIR> pairs;
    char* buffer = nullptr;
    int capacity = 0;
    while (ReadLogicalLine(buffer, capacity, file)) {
        int count = 0;
        char** words = nullptr;
        SplitCommandLine(buffer, count, words);
        if (count >= 2)
            pairs.push_back(PROJECT_LIST_PAIR{StrDup(words[0]), StrDup(words[1])});
        delete[] words;
    }
    delete[] buffer;
    std::fclose(file);

    PROJECT_LIST_PAIR* list = nullptr;
    if (!pairs.empty()) {
        list = new PROJECT_LIST_PAIR[pairs.size() + 1];
        std::copy(pairs.begin(), pairs.end(), list);
        list[pairs.size()] = PROJECT_LIST_PAIR{nullptr, nullptr};
    }
    FreeProjectList(gProjectList);
    gProjectList = list;
    return 1;
}

const PROJECT_LIST_PAIR* GetProjectList()
{
    return gProjectList;
}
