#include "report/SettingsFile.h"

#include "glue_vc/Files.h"
#include "mainlib/Text.h"
#include "platform/Ini.h"
#include "mainlib/EngineServices.h"

#include <climits>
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
    std::string text;
    if (!path_.empty() && ReadFileContents(path_.c_str(), kMostIniBytes, text)) {
        ini_->parse(text);
    }
}

SETTINGS_FILE::~SETTINGS_FILE() = default;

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
