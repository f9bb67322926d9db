/*
 * Reads strings, integers, colours and paths from one ini file, which the constructor parses once
 * into memory. Colours and paths go through readString first, so an empty value fails them as it
 * fails a string, while integers ask the parsed file directly. Relative paths are joined to the
 * path the constructor worked out.
 */
#include "report/SettingsFile.h"

#include "glue_vc/Files.h"
#include "glue_vc/Text.h"
#include "platform/Ini.h"
#include "mainlib/EngineServices.h"
#include "mainlib/Lines.h"

#include <climits>
#include <cstdlib>
#include <strings.h>
#include <cstring>

namespace {

// An ini file far larger than this is no settings file.
constexpr size_t kMostIniBytes = size_t(1) << 20;

}  // namespace

SETTINGS_FILE::SETTINGS_FILE(const char* fileName) : ini_(std::make_unique<platform::IniFile>())
{
    char full[PATH_MAX];
    if (fileName && MakeModuleRelativePath(full, nullptr, fileName, sizeof full)) {
        path_ = full;
    }
    // path_ stays set even when reading fails. ini_ then holds no keys but is never null, so the
    // reads need no check for it.
    std::string text;
    if (!path_.empty() && ReadFileContents(path_.c_str(), kMostIniBytes, text)) {
        ini_->parse(text);
    }
}

// Defined here because deleting ini_ needs the whole IniFile type, which the header only declares.
SETTINGS_FILE::~SETTINGS_FILE() = default;

bool ParseRgbColour(const char* text, uint8_t out[4])
{
    std::string words = text ? text : "";
    int count = 0;
    char** word = nullptr;
    SplitCommandLine(words.data(), count, word);
    int at = 0;
    while (at < count && strcasecmp(word[at], "/rgb") != 0) {
        ++at;
    }
    const bool found = at < count;
    if (found && out) {
        // Missing words keep their zero and larger numbers wrap to a byte: "/rgb 300 128" stores
        // 0, 128, 44, 0.
        uint8_t rgb[3] = {0, 0, 0};
        for (int i = 0; i < 3 && at + 1 + i < count; ++i) {
            rgb[i] = static_cast<uint8_t>(std::atoi(word[at + 1 + i]));
        }
        out[0] = rgb[2], out[1] = rgb[1], out[2] = rgb[0], out[3] = 0;
    }
    delete[] word;
    return found;
}

bool SETTINGS_FILE::readColour(uint8_t destination[4], const char* section, const char* key)
{
    char text[181];
    return readString(text, section, key, sizeof text) && ParseRgbColour(text, destination);
}

bool SETTINGS_FILE::readString(char* buffer, const char* section, const char* key, int capacity)
{
    if (!buffer || capacity <= 0 || !section || !key) {
        return false;
    }
    const std::string value = ini_->getString(section, key, "");
    StrCopyN(buffer, capacity, value.c_str());
    return buffer[0] != '\0';
}

bool SETTINGS_FILE::readInt(int* destination, const char* section, const char* key)
{
    // get tells a missing key from one whose value is 0.
    if (!destination || !section || !key || !ini_->get(section, key)) {
        return false;
    }
    const long value = ini_->getInt(section, key, 0);
    *destination = value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<int>(value));
    return true;
}

bool SETTINGS_FILE::readPath(char* buffer, const char* section, const char* key, int capacity)
{
    if (!readString(buffer, section, key, capacity)) {
        return false;
    }
    // A cut text would name another file.
    const std::string text = ini_->getString(section, key, "");
    // The uncut text is measured: with capacity 8, 7 bytes pass and 8 fail.
    return text.size() < static_cast<size_t>(capacity) &&
           MakeModuleRelativePath(buffer, path_.c_str(), text.c_str(), capacity);
}

SETTINGS_FILE* OpenSettingsFile(const char* fileName)
{
    return new SETTINGS_FILE(fileName);
}

void CloseSettingsFile(SETTINGS_FILE* file)
{
    delete file;
}
