// The ini reader: the input parsed as an ini file, every section and key
// looked up as text and as a number, one key set and the text made again.
#include "FuzzSeeds.h"

#include "platform/Ini.h"

#include <cstdint>
#include <string>

void VtFuzzWriteSeeds(const std::string& dir)
{
    platform::IniFile f;
    f.parse("; settings\r\n[Main]\r\nStartBatch=start.bat\r\nSpeed = -300\r\nQuoted=\"  spaced  \"\r\n"
            "[Second]\nKEY=v2\nNoNewline=last");
    f.set("Main", "Added", "9223372036854775807");
    f.set("Third", "Empty", "");
    VtFuzzWriteSeed(dir, "ini", f.text());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::IniFile f;
    f.parse(std::string(reinterpret_cast<const char*>(data), size));
    for (const std::string& section : f.sections())
        for (const std::string& key : f.keys(section)) {
            f.getString(section, key, "");
            f.getInt(section, key, 0);
        }
    f.set("Fuzz", "Key", "1");
    f.text();
    return 0;
}
