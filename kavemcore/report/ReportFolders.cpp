/*
 * Hands out temporary folders for reports and remembers their paths in one process-wide set,
 * guarded by one mutex. A folder enters the set when it is made and leaves it when it is removed,
 * either singly or by the exit handler that the first successful call registers. Kept reports take
 * another path: they are moved into the data folder under a name that was free.
 */
#include "report/ReportFolders.h"

#include "platform/Paths.h"
#include "report/MoveFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

namespace {

std::mutex& FoldersLock()
{
    static std::mutex lock;
    return lock;
}

std::set<std::string>& Folders()
{
    static std::set<std::string> folders;
    return folders;
}

}  // namespace

std::string MakeReportFolder()
{
    const std::string temp = platform::tempDir();
    if (temp.empty())
        return std::string();
    std::string pattern = platform::joinPath(temp, "report-XXXXXX");
    if (!::mkdtemp(pattern.data()))
        return std::string();
    std::lock_guard<std::mutex> hold(FoldersLock());
    // The set is made before the exit call is registered, so that it is
    // still there when that call runs.
    std::set<std::string>& folders = Folders();
    // The static initialiser runs once, so however many folders are made, the exit handler is
    // registered a single time.
    static const bool kRemovedAtExit = std::atexit(&RemoveReportFolders) == 0;
    (void)kRemovedAtExit;
    folders.insert(pattern);
    return pattern;
}

bool IsInReportFolder(const std::string& file)
{
    // Only files directly inside a folder match, and the path must be spelt as it was made:
    // report-abc/a.pdf counts, report-abc/sub/a.pdf does not.
    const std::string folder = std::filesystem::path(file).parent_path().string();
    std::lock_guard<std::mutex> hold(FoldersLock());
    return Folders().count(folder) != 0;
}

void RemoveReportFolder(const std::string& folder)
{
    if (folder.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::lock_guard<std::mutex> hold(FoldersLock());
    Folders().erase(folder);
}

void RemoveReportFolders()
{
    std::set<std::string> folders;
    {
        std::lock_guard<std::mutex> hold(FoldersLock());
        // Swapping empties the shared set under the lock, so the slow disk work below runs without
        // holding it.
        folders.swap(Folders());
    }
    std::error_code ignored;
    for (const std::string& folder : folders)
        std::filesystem::remove_all(folder, ignored);
}

std::string SavedReportsFolder()
{
    return platform::joinPath(platform::dataDir(), "Reports");
}

std::string KeepReportFile(const std::string& file)
{
    namespace fs = std::filesystem;
    const std::string folder = SavedReportsFolder();
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error))
        return std::string();
    const fs::path name = fs::path(file).filename();
    const std::string stem = name.stem().string(), extension = name.extension().string();
    for (int n = 0; n < 1000; ++n) {
        // For a.pdf the names tried are a.pdf, a-1.pdf, a-2.pdf and so on up to a-999.pdf.
        const std::string path =
            platform::joinPath(folder, n == 0 ? name.string() : stem + "-" + std::to_string(n) + extension);
        // The name is taken first, so that no other report lands on it.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            continue;
        ::close(fd);
        if (MoveFileTo(file.c_str(), path.c_str()))
            return path;
        ::unlink(path.c_str());
        return std::string();
    }
    return std::string();
}
