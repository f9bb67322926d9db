#include "appraise/AppraiserFileLines.h"

#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "platform/Paths.h"
#include "mainlib/TextFiles.h"
#include "mainlib/EngineServices.h"

#include <filesystem>
#include <system_error>

namespace appraiser_file {

std::unique_ptr<FileReader> OpenCommandFile(const char* command, const char* name)
{
    char path[1024];
    if (!MakeModuleRelativePath(path, GetPushedPath(), name, static_cast<int>(sizeof path))) {
        GetPrintFunction()("%s: cannot open %s: the name is too long\n", command, name);
        return nullptr;
    }
    const std::optional<std::string> found = platform::findExisting(path);
    if (!found) {
        GetPrintFunction()("%s: cannot open %s: there is no such file\n", command, name);
        return nullptr;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(*found, error)) {
        GetPrintFunction()("%s: cannot open %s: it is not a file\n", command, name);
        return nullptr;
    }
    // Far above any appraiser's file; a larger one would be read for long.
    constexpr uintmax_t kMostAppraiserFileBytes = uintmax_t(64) << 20;
    const std::string problem = FileReadProblem(found->c_str(), kMostAppraiserFileBytes, true);
    if (!problem.empty()) {
        GetPrintFunction()("%s: cannot open %s: %s\n", command, name, problem.c_str());
        return nullptr;
    }
    std::unique_ptr<FileReader> reader(OpenFileReader(path));
    if (!reader)
        GetPrintFunction()("%s: cannot open %s: it cannot be read\n", command, name);
    return reader;
}

}  // namespace appraiser_file
