/*
 * Builds and searches file names for the rest of the engine, accepting both slash and backslash as
 * separators, and answers a few system queries with fixed values. One group of functions works on
 * the stored spelling of a name and joins it to the program folder or a reference file's folder
 * without asking whether the file exists. The other group, FindCommandInput, CommandOutputPath and
 * DeletePath, first refuses names with a drive letter and converts the rest to native form. The
 * program folder comes from the platform layer, so it does not depend on the working folder.
 */
#include "mainlib/EngineServices.h"

#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

bool IsAbsolutePath(const char* name)
{
    if (!name || !name[0]) {
        return false;
    }
    // Reading the second character is within bounds because the first is known not to be the
    // terminator.
    return (name[0] == '\\' && name[1] == '\\') || name[1] == ':' || name[0] == '/';
}

// With program folder /opt/app, reference "System\Project.ini" and name "a.txt", the reference
// becomes "/opt/app/System\Project.ini", is cut to "/opt/app/System", and the result is
// "/opt/app/System/a.txt".
bool MakeModuleRelativePath(char* destination, const char* reference, const char* name, int capacity)
{
    if (!name) {
        return false;
    }
    const std::size_t nameLength = std::strlen(name);
    if (IsAbsolutePath(name)) {
        if (capacity <= 0 || nameLength >= static_cast<std::size_t>(capacity)) {
            return false;
        }
        std::memcpy(destination, name, nameLength + 1);
        return true;
    }

    std::string base;
    if (reference) {
        // The reference's own full name, cut at its last separator.
        char full[PATH_MAX];
        // Passing no reference limits the recursion to one level: the inner call can only copy an
        // absolute name or use the program folder.
        if (!MakeModuleRelativePath(full, nullptr, reference, sizeof full)) {
            return false;
        }
        char* cut = std::strrchr(full, '\\');
        // A full name can mix both separators, so the later of the two last ones marks the end of
        // the folder.
        if (char* slash = std::strrchr(full, '/'); slash && (!cut || slash > cut)) {
            cut = slash;
        }
        // A drive name without a separator, such as "C:x", has no folder to cut out and is
        // refused.
        if (!cut) {
            return false;
        }
        *cut = '\0';
        base = full;
    } else {
        base = platform::programDir();
    }

    // Counts the joining slash, and >= leaves room for the terminator: a base of 8 and a name of 5
    // make 14 characters and need a capacity of 15. Checked before the first write, so a refusal
    // leaves destination untouched.
    if (capacity <= 0 || base.size() + nameLength + 1 >= static_cast<std::size_t>(capacity)) {
        return false;
    }
    std::memcpy(destination, base.data(), base.size());
    destination[base.size()] = base.size() > 1 && base[1] == ':' ? '\\' : '/';
    std::memcpy(destination + base.size() + 1, name, nameLength + 1);
    return true;
}

namespace {

bool EngineServicesIsSeparator(char c) { return c == '\\' || c == '/'; }

// The program's file name: its folder, a slash and its name; empty when
// the name cannot be read.
std::string EngineServicesProgramFile()
{
    const std::string path = platform::programPath();
    const size_t slash = path.rfind('/');
    if (path.empty() || slash == std::string::npos)
        return {};
    return platform::programDir() + "/" + path.substr(slash + 1);
}

std::string EngineServicesWorkingFolder()
{
    char buffer[PATH_MAX];
    // When the working folder cannot be read, "." stands in for it, so names built on it stay
    // relative.
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

// The folder of a file name (slashes), made full from the working folder;
// empty for a name without a folder of its own or with a drive.
std::string EngineServicesFolderOf(const char* file)
{
    if (!file || !*file || platform::hasDriveLetter(file))
        return {};
    std::string full = platform::toNativePath(file);
    // A relative name is put under the working folder first: a bare "x.ini" with working folder /w
    // becomes "/w/x.ini" and gives "/w".
    if (full[0] != '/')
        full = EngineServicesWorkingFolder() + "/" + full;
    const size_t slash = full.rfind('/');
    // For a file directly in the root, cutting at the slash would leave an empty text, which
    // callers take as no folder; hence the "/".
    return slash == 0 ? std::string("/") : full.substr(0, slash);
}

// Drive, folder (with its last separator) and the rest of a name.
struct EngineServicesSplit {
    std::string drive, folder, file;
};

// The three parts joined in order give the path back: "C:\R\def.ini" splits into "C:", "\R\" and
// "def.ini". The folder keeps its last separator, so ResolvePathBeside can join parts without
// adding one.
EngineServicesSplit EngineServicesSplitPath(const std::string& path)
{
    EngineServicesSplit split;
    size_t at = 0;
    if (path.size() >= 2 && path[1] == ':') {
        split.drive = path.substr(0, 2);
        at = 2;
    }
    const size_t last = path.find_last_of("\\/");
    if (last != std::string::npos && last >= at) {
        split.folder = path.substr(at, last + 1 - at);
        at = last + 1;
    }
    split.file = path.substr(at);
    return split;
}

}  // namespace

int GetExeFolder(char* destination, int capacity)
{
    const std::string folder = platform::programDir();
    // Success answers a length below capacity, so an answer equal to capacity marks failure.
    if (!destination || capacity <= 0 || folder.size() >= static_cast<size_t>(capacity))
        return capacity;
    std::memcpy(destination, folder.c_str(), folder.size() + 1);
    return static_cast<int>(folder.size());
}

int MakeExeRelativePath(char* destination, int capacity, const char* name)
{
    if (!destination || capacity <= 0)
        return capacity;
    const std::string given = name ? name : "";
    std::string full;
    // A single leading separator is enough here, whereas IsAbsolutePath asks for two backslashes.
    // A null or empty name gives the program folder with a slash at its end.
    if (!given.empty() && (EngineServicesIsSeparator(given[0]) || (given.size() > 1 && given[1] == ':')))
        full = given;
    else
        full = platform::programDir() + "/" + given;
    // One byte is held back for the terminator: a text of 10 characters with capacity 8 stores 7
    // and answers 8.
    const size_t kept = std::min(full.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(destination, full.data(), kept);
    destination[kept] = '\0';
    return full.size() < static_cast<size_t>(capacity) ? static_cast<int>(full.size()) : capacity;
}

std::string FindCommandInput(const char* name, const char* reference, std::string* tried)
{
    // Cleared before any return, so an empty, drive or rooted name leaves no folders from an
    // earlier call.
    if (tried)
        tried->clear();
    if (!name || !*name || platform::hasDriveLetter(name))
        return {};
    const std::string native = platform::toNativePath(name);
    std::vector<std::string> folders;
    if (native[0] == '/') {
        // The name itself says where it was looked for.
        std::optional<std::string> found = platform::findExisting(native);
        return found ? *found : std::string();
    } else {
        // The push order is the search order, and the first folder holding the file wins: working
        // folder, reference's folder, data folder, program folder.
        folders.push_back(EngineServicesWorkingFolder());
        if (std::string beside = EngineServicesFolderOf(reference); !beside.empty())
            folders.push_back(beside);
        folders.push_back(platform::dataDir());
        folders.push_back(platform::programDir());
        for (size_t i = 0; i < folders.size(); ++i) {
            // Looks for the same folder among the earlier entries, so folders that coincide are
            // searched once.
            if (std::find(folders.begin(), folders.begin() + static_cast<long>(i), folders[i]) !=
                folders.begin() + static_cast<long>(i))
                continue;
            if (std::optional<std::string> found = platform::findExisting(folders[i] + "/" + native))
                return *found;
        }
    }
    if (tried) {
        std::vector<std::string> unique;
        for (const std::string& f : folders)
            if (std::find(unique.begin(), unique.end(), f) == unique.end())
                unique.push_back(f);
        // The first folder is tested for before the last, so a single one gets no "and"; two read
        // "/w and /d".
        for (size_t i = 0; i < unique.size(); ++i)
            *tried += (i == 0 ? "" : i + 1 == unique.size() ? " and " : ", ") + unique[i];
    }
    return {};
}

std::string CommandOutputPath(const char* name, const char* reference)
{
    if (!name || !*name || platform::hasDriveLetter(name))
        return {};
    const std::string native = platform::toNativePath(name);
    if (native[0] == '/')
        return native;
    std::string folder = EngineServicesFolderOf(reference);
    if (folder.empty())
        folder = EngineServicesWorkingFolder();
    // The root folder already ends in a slash, and joining it the usual way would give "//name".
    // Nothing is created or checked here.
    return folder == "/" ? "/" + native : folder + "/" + native;
}

void ResolvePathBeside(std::string& path, const char* reference)
{
    if (path.empty() || !reference)
        return;
    const EngineServicesSplit own = EngineServicesSplitPath(path);
    if (!own.drive.empty() || path[0] == '/' ||
        (own.folder.size() >= 2 && EngineServicesIsSeparator(own.folder[0]) &&
         EngineServicesIsSeparator(own.folder[1])))
        return;
    const EngineServicesSplit beside = EngineServicesSplitPath(reference);
    // Parts are joined as they are; ".." is not resolved and separators are not unified. A
    // reference without a folder adds nothing beyond its drive.
    path = beside.drive + beside.folder + own.folder + own.file;
}

void MakeProgramRelative(std::string& path)
{
    const std::string program = EngineServicesProgramFile();
    // If the program's name cannot be read, the path stays as it was.
    if (!program.empty())
        ResolvePathBeside(path, program.c_str());
}

void ResolveReportPath(std::string& path, const char* definition)
{
    // Upper-casing comes first so that the prefix test below matches any spelling. The cast keeps
    // bytes above 127 from reaching toupper as negative values, which it does not accept.
    for (char& c : path)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The length test guards path[6], and the separator there keeps a folder like "REPORTS" out:
    // "report/x.rtf" goes to the program folder, "reports/x.rtf" beside the definition.
    if (path.size() >= 7 && path.compare(0, 6, "REPORT") == 0 && EngineServicesIsSeparator(path[6]))
        MakeProgramRelative(path);
    else
        ResolvePathBeside(path, definition);
}

bool DeletePath(const char* name)
{
    if (!name || !*name || platform::hasDriveLetter(name))
        return false;
    const std::string native = platform::toNativePath(name);
    struct stat info;
    // lstat looks at a link itself, not its target, so a link to a folder counts as a file here
    // and unlink removes just the link.
    if (::lstat(native.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    return ::unlink(native.c_str()) == 0;
}

int StartOle() { return 0; }

int StopOle() { return 0; }

uint32_t GetDriveMask() { return 0; }

bool IsWindows9x() { return false; }
