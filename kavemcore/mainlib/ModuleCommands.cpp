#include "mainlib/ModuleCommands.h"

#include "mainlib/Console.h"
#include "mainlib/FolderObjects.h"
#include "glue_vc/PtrArray.h"
#include "glue_vc/Text.h"
#include "mainlib/ValueLists.h"
#include "platform/Paths.h"
#include "mainlib/EngineServices.h"
#include "mainlib/FileLists.h"
#include "mainlib/NumberText.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

bool IsOption(const char* word, const char* option)
{
    return StrCompareNoCase(word, option) == 0;
}

int FilesOnly(FIND_RECORD* record)
{
    return (record->attributes & FILE_ATTR_DIRECTORY) ? 0 : 1;
}

// The full names of the files of the folder that match the pattern, in the
// order of the listing.
std::vector<std::string> MatchingFiles(const Directory& folder, const char* pattern)
{
    const std::string mask = std::string(folder.getPath()) + "\\" + pattern;
    PtrArray found;
    CollectFiles(&found, &FilesOnly, mask.c_str(), &folder);
    std::vector<std::string> names;
    for (int i = 0; i < found.getCount(); ++i) {
        std::unique_ptr<Directory> entry(static_cast<Directory*>(found.get(i)));
        // Shown in messages: one separator throughout.
        names.emplace_back(platform::toNativePath(entry->getPath()));
    }
    return names;
}

// Hands every file of the folder that matches the pattern to the loader,
// in the order of the listing.
int LoadMatchingFiles(const Directory& folder, const char* pattern, CUTTING_FILE_LOADER loader)
{
    if (!loader)
        return 0;
    const std::vector<std::string> names = MatchingFiles(folder, pattern);
    for (const std::string& name : names)
        loader(name.c_str());
    return static_cast<int>(names.size());
}

}  // namespace

int LoadCuttingFolder(const char* folder, CUTTING_FILE_LOADER pluginLoader, CUTTING_FILE_LOADER iniLoader)
{
    if (!folder || !*folder)
        return 0;
    Directory directory;
    directory.setPath(folder);
    const int plugins = LoadMatchingFiles(directory, "*.so", pluginLoader);
    return plugins + LoadMatchingFiles(directory, "*.ini", iniLoader);
}

std::vector<std::string> ModuleFilesOfFolder(const char* folder)
{
    if (!folder || !*folder)
        return {};
    Directory directory;
    directory.setPath(folder);
    return MatchingFiles(directory, "*.so");
}

std::string FindModuleFile(const char* name, const char* reference, std::string* tried)
{
    if (tried)
        tried->clear();
    char full[4096];
    if (!name || !MakeModuleRelativePath(full, reference, name, sizeof full))
        return {};
    const std::string beside = full;
    if (IsAbsolutePath(name))
        return beside;
    std::error_code error;
    const std::string working = std::filesystem::current_path(error).string();
    const std::string here =
        error ? std::string() : std::filesystem::path(platform::joinPath(working, name)).lexically_normal().string();
    if (!here.empty() && platform::findExisting(here))
        return here;
    if (tried && !platform::findExisting(beside)) {
        const std::string folder = beside.substr(0, beside.size() - std::strlen(name) - 1);
        *tried = (error ? std::string() : "'" + working + "', ") + "'" + folder + "'";
    }
    return beside;
}

bool ReadModuleFileArgument(int argc, char** argv, char* path, int size, std::string* tried)
{
    if (argc < 2 || !argv[1])
        return false;
    const std::string found = FindModuleFile(argv[1], GetPushedPath(), tried);
    if (found.empty() || found.size() >= static_cast<size_t>(std::max(size, 0)))
        return false;
    std::memcpy(path, found.c_str(), found.size() + 1);
    return true;
}

MODULE_SOURCES ReadModuleSources(int argc, char** argv)
{
    MODULE_SOURCES sources;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (IsOption(word, "/update")) {
            sources.update = true;
        } else if (i + 1 < argc && IsOption(word, "/folder")) {
            sources.folders.push_back(argv[++i]);
        } else if (i + 1 < argc && IsOption(word, "/file")) {
            sources.files.push_back(argv[++i]);
        }
    }
    if (sources.files.empty() && sources.folders.empty())
        sources.folders.push_back(DEFAULT_APPRAISER_FOLDER);
    return sources;
}

const char* ReadNameArgument(int argc, char** argv, int at, int* next)
{
    if (at >= argc) {
        *next = at;
        return nullptr;
    }
    if (at + 1 < argc && IsOption(argv[at], "-p")) {
        *next = at + 2;
        return GetScriptValue(argv[at + 1]);
    }
    *next = at + 1;
    return argv[at];
}

bool ReadDefaultDiamondArguments(int argc, char** argv, const char** name, int* id)
{
    int next = 0;
    const char* found = ReadNameArgument(argc, argv, 1, &next);
    if (!found)
        return false;
    int value = 1;
    if (const char* idText = ReadNameArgument(argc, argv, next, &next))
        ParseInteger(&value, idText);
    *name = found;
    *id = value;
    return true;
}


