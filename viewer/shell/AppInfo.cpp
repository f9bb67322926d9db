/*
 * Turns the command line into the members of CVitrelAppInfo. Parse decides for each argument
 * whether it is a flag or a path, strips the switch character and passes it to ParseParam, which
 * sets a member or keeps the text.
 */
#include "viewer/shell/AppInfo.h"

#include <strings.h>

#include <filesystem>
#include <iterator>

namespace {

constexpr const char* STEREO_NAMES[] = {"mono", "anaglyph", "shader", "interlaced", "nvidia"};
// Same order as the pointer array in ParseParam: a name's index picks the member it sets.
constexpr const char* BYTE_SWITCHES[] = {"GLStereo", "NoGLStereo", "InitZManual", "AlignPolish",
                                         "AlignmentMenu", "batch", "BenchPanel"};

}  // namespace

int CVitrelAppInfo::StereoModeOf(const std::string& name)
{
    for (int i = 0; i < 5; ++i)
        if (::strcasecmp(name.c_str(), STEREO_NAMES[i]) == 0)
            return i;
    return -1;
}

void CVitrelAppInfo::ParseParam(const std::string& text, bool isFlag, bool isLast)
{
    (void)isLast;
    if (isFlag) {
        if (::strcasecmp(text.c_str(), "nologo") == 0) {
            showSplash = false;
            return;
        }
        uint8_t* bytes[] = {&GLStereo, &NoGLStereo, &InitZManual, &AlignPolish, &AlignmentMenu, &batch, &BenchPanel};
        for (size_t i = 0; i < std::size(BYTE_SWITCHES); ++i)
            if (::strcasecmp(text.c_str(), BYTE_SWITCHES[i]) == 0) {
                *bytes[i] = 1;
                return;
            }
        if (text.size() >= 4 && ::strncasecmp(text.c_str(), "Ster", 4) == 0) {
            // The search starts after "Ster", so any spelling of the rest is accepted:
            // "Stereo=shader" finds '=' at 6 and yields mode 2. Without a separator or a known
            // name stereoMode keeps its value, and the flag is still consumed.
            const size_t separator = text.find_first_of("=:", 4);
            if (separator != std::string::npos) {
                const size_t start = text.find_first_not_of(" \t", separator + 1);
                if (start != std::string::npos) {
                    const int mode = StereoModeOf(text.substr(start));
                    if (mode >= 0)
                        stereoMode = mode;
                }
            }
            return;
        }
        otherFlags.push_back(text);
        return;
    }
    // Only the first plain argument is kept; later ones are dropped.
    if (fileName.empty())
        fileName = text;
}

void CVitrelAppInfo::Parse(const std::vector<std::string>& arguments)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // '/' also begins absolute paths here: an argument naming an
        // existing file, or with a second '/', is a path.
        bool isFlag = argument.size() > 1 && argument[0] == '-';
        if (argument.size() > 1 && argument[0] == '/' && argument.find('/', 1) == std::string::npos) {
            // The error_code overload doesn't throw; a failed lookup counts as not existing, so
            // the argument stays a flag.
            std::error_code error;
            isFlag = !std::filesystem::exists(argument, error);
        }
        // Only one switch character is removed: "--batch" arrives as "-batch" and ends up in
        // otherFlags.
        ParseParam(isFlag ? argument.substr(1) : argument, isFlag, i + 1 == arguments.size());
    }
}
