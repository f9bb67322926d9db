/*
 * Opens a command's input text file through a chain of checks, each of which prints one line under
 * the command's name and returns null, so the caller needs no message of its own.
 */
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
    std::string tried;
    const std::string shown = name ? platform::toNativePath(name) : std::string();
    // An empty path means nothing was found; tried then supplies the place named in the message,
    // and when it is empty the " in " is dropped too.
    const std::string path = FindCommandInput(name, GetPushedPath(), &tried);
    const std::optional<std::string> found = path.empty() ? std::nullopt : std::optional<std::string>(path);
    if (!found) {
        GetPrintFunction()("%s: cannot open %s: there is no such file%s%s\n", command, shown.c_str(),
                           tried.empty() ? "" : " in ", tried.c_str());
        return nullptr;
    }
    // The error_code overload does not throw: a status query that fails answers false and ends in
    // the same message as a directory.
    std::error_code error;
    if (!std::filesystem::is_regular_file(*found, error)) {
        GetPrintFunction()("%s: cannot open %s: it is not a file\n", command, shown.c_str());
        return nullptr;
    }
    // Far above any appraiser's file; a larger one would be read for long.
    constexpr uintmax_t kMostAppraiserFileBytes = uintmax_t(64) << 20;
    const std::string problem = FileReadProblem(found->c_str(), kMostAppraiserFileBytes, true);
    if (!problem.empty()) {
        GetPrintFunction()("%s: cannot open %s: %s\n", command, shown.c_str(), problem.c_str());
        return nullptr;
    }
    // Opening can still fail after the checks, so a null reader is reported here as well.
    std::unique_ptr<FileReader> reader(OpenFileReader(found->c_str()));
    if (!reader)
        GetPrintFunction()("%s: cannot open %s: it cannot be read\n", command, shown.c_str());
    return reader;
}

}  // namespace appraiser_file
