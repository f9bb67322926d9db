#pragma once
// Bringing outside modules into the engine and choosing appraisers by
// name: the walk of a cuttings folder, the argument conventions of the
// module-loading commands and the appraiser selection commands
// `SetPriceList`, `SetParsAppraiser` and `SetOptimizationAppraiser`.
//
// The loaders themselves (cut-shape plug-ins, ini cuttings, price-list
// and grading modules) belong to their own subsystems; the commands that
// call them are bound where those loaders live, with the readers below.
//
// Main thread only.

#include "KavemApi.h"

#include <string>
#include <vector>

// Raised when the current appraiser changed (argument null).
enum : int { EVENT_APPRAISER_CHANGED = 0x1F0B };

// The folder of price-list and grading modules when a command names none.
inline constexpr const char* DEFAULT_APPRAISER_FOLDER = "Appraisers and Price lists";

// Loads one cutting file by full name; its failures are its own business.
typedef void (*CUTTING_FILE_LOADER)(const char* path);

// For every file (not folder) of the folder matching "*.so" (a module
// named "*.dll" elsewhere), in the order of the listing, pluginLoader with
// its full name; then the same for "*.ini" with iniLoader. A null loader
// skips its kind. A missing or empty folder loads nothing. Answers how
// many files were handed to a loader.
KAVEM_API int LoadCuttingFolder(const char* folder, CUTTING_FILE_LOADER pluginLoader,
                                CUTTING_FILE_LOADER iniLoader);

// The full names of the module files (not folders) of the folder matching
// "*.so" (a module named "*.dll" elsewhere), in the order of the listing;
// none for a missing folder.
KAVEM_API std::vector<std::string> ModuleFilesOfFolder(const char* folder);

// A module file or folder a command names: a relative name in the working
// folder when it is there, else made full against the reference's folder
// (null: the program's folder); an absolute name as it is. When neither
// holds it, the second is answered and tried (when given) names both
// folders ("'/work', '/opt/prog'"); else tried is emptied. Empty when the
// name is null or too long.
KAVEM_API std::string FindModuleFile(const char* name, const char* reference, std::string* tried);

// `LoadCutting` and `LoadINICutting`: the file name (word 1) found as
// FindModuleFile finds it, against the top of the script path stack (or
// the program's folder), into path (size bytes); tried as there. False
// when there is no name or it does not fit.
KAVEM_API bool ReadModuleFileArgument(int argc, char** argv, char* path, int size, std::string* tried = nullptr);

// The words of `LoadExternalPriceList` and `LoadExternalGrading`
// ("[/file ...] [/folder...] [/update]"), read left to right: "/folder"
// and the next word add a folder, "/file" and the next word a file,
// "/update" sets the flag (options in any case); every other word, and
// "/file" or "/folder" as the last word, is ignored. With neither a file
// nor a folder the folder is DEFAULT_APPRAISER_FOLDER. The texts point
// into argv (or at the default).
struct MODULE_SOURCES {
    std::vector<const char*> files;
    std::vector<const char*> folders;
    bool update = false;
};
KAVEM_API MODULE_SOURCES ReadModuleSources(int argc, char** argv);

// A name given as word `at`, or as "-p" and a value list whose current
// value is the name. Sets *next to the index of the word after it; null
// when the words run out or the list has no current value.
KAVEM_API const char* ReadNameArgument(int argc, char** argv, int at, int* next);

// `setDefaultDiamond` ("name [id]"): the name (ReadNameArgument from word
// 1) and the id read as an integer from the next word or list value, 1
// when absent or not a number. False, with nothing set, without a name.
KAVEM_API bool ReadDefaultDiamondArguments(int argc, char** argv, const char** name, int* id);
