// "LogConfig.xml", read as the viewer's logger reads it.
#include "FuzzSeeds.h"

#include "viewer/automation/LogConfig.h"

#include <pugixml.hpp>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Gives the same bytes to two parsers, one for the whole configuration and one for a single
// setting looked up among the level names. The seeds are small XML documents with a LogLevel and a
// Verbosity under one LogConfig root.
void VtFuzzWriteSeeds(const std::string& dir)
{
    // One pair in capitals, one in numbers and one in small letters, written as config-0 to
    // config-2.
    const std::pair<const char*, const char*> settings[] = {{"INFO", "VERBOSE"}, {"35", "20"}, {"trace", "extreme"}};
    int n = 0;
    for (const auto& [level, verbosity] : settings) {
        pugi::xml_document document;
        pugi::xml_node config = document.append_child("LogConfig");
        config.append_child("LogLevel").text().set(level);
        config.append_child("Verbosity").text().set(verbosity);
        std::ostringstream text;
        document.save(text);
        const std::string bytes = text.str();
        VtFuzzWriteSeed(dir, "config-" + std::to_string(n++), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int level = 0, verbosity = 20;
    ParseLogConfig(std::string_view(reinterpret_cast<const char*>(data), size), level, verbosity);
    ParseLogSetting(std::string_view(reinterpret_cast<const char*>(data), size), LogLevelNames());
    return 0;
}
