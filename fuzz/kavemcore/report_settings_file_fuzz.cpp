// The report settings-file reader: the input read as an ini file, every
// key of every section looked up as a text, a number, a path and a colour.
#include "FuzzSeeds.h"

#include "platform/Ini.h"
#include "report/SettingsFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The process id in the name keeps fuzzers running side by side from overwriting each other's
// file. An unset or empty TMPDIR falls back to /tmp.
std::string ReportSettingsScratch()
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/report_settings_fuzz_" + std::to_string(::getpid()) + ".ini";
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    platform::IniFile ini;
    // The values cover the lookups made on each key: a colour text, plain numbers, and both a
    // relative path with a backslash and an absolute one.
    ini.set("DefaultPictureParameters", "RoughVisibleEdgesColor", "/rgb 200 200 200");
    ini.set("DefaultPictureParameters", "InclusionColorR", "255");
    ini.set("DefaultPictureParameters", "RoughOutline", "1");
    ini.set("Picture1", "PictureID", "ROUGH_REPORT_MODEL");
    ini.set("Picture1", "Template", "Img\\rough.bmp");
    ini.set("Picture1", "Path", "/tmp/a.bmp");
    VtFuzzWriteSeed(dir, "report_definition", ini.text());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Worked out once per process; each input then truncates and rewrites the same file.
    static const std::string path = ReportSettingsScratch();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    platform::IniFile keys;
    // The same bytes are parsed a second time in memory, just to learn which sections and keys to
    // ask for. The settings reader is therefore queried with names that platform::IniFile finds,
    // whatever type the value has.
    keys.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    // The deleter closes the settings file when the function returns, which is after the remove
    // below; POSIX allows removing a file that is still open.
    std::unique_ptr<SETTINGS_FILE, void (*)(SETTINGS_FILE*)> file(OpenSettingsFile(path.c_str()), &CloseSettingsFile);
    for (const std::string& section : keys.sections()) {
        for (const std::string& key : keys.keys(section)) {
            // Shared by readString and readPath, which are given different limits: the full 256
            // bytes and 64.
            char text[256];
            int number = 0;
            uint8_t colour[4];
            file->readString(text, section.c_str(), key.c_str(), sizeof text);
            file->readInt(&number, section.c_str(), key.c_str());
            file->readPath(text, section.c_str(), key.c_str(), 64);
            file->readColour(colour, section.c_str(), key.c_str());
        }
    }
    std::remove(path.c_str());
    return 0;
}
