/*
 * Turns the text of a settings document into two numeric thresholds for the log. ParseLogConfig
 * loads the XML and hands each setting, with its own name table, to ParseLogSetting, which tries a
 * number first and a name second. An answer of -1 means "not valid" and leaves the caller's value
 * untouched.
 */
#include "viewer/automation/LogConfig.h"

#include <pugixml.hpp>

#include <strings.h>

#include <charconv>
#include <string>

namespace {

std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

const LogNameTable& LogLevelNames()
{
    static const LogNameTable names = {{0, "NONE"}, {10, "CRITICAL"}, {20, "ERROR"}, {30, "WARNING"},
                                       {40, "INFO"}, {50, "DEBUG"},    {60, "TRACE"}};
    return names;
}

const LogNameTable& VerbosityNames()
{
    static const LogNameTable names = {{0, "NONE"}, {10, "MINIMUM"}, {20, "MEDIUM"}, {30, "VERBOSE"}, {40, "EXTREME"}};
    return names;
}

int ParseLogSetting(std::string_view text, const LogNameTable& table)
{
    if (text.empty())
        return -1;
    const std::string_view number = Trimmed(text);
    int value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The whole trimmed text must be consumed: "40" gives 40, while "40x" stops early, "-5" fails
    // the range test and an overflowing number sets error, so all three go on to the names.
    if (!number.empty() && error == std::errc() && end == number.data() + number.size() && value >= 0)
        return value;
    // strcasecmp needs a terminated string, which a string_view does not promise.
    const std::string word(text);
    for (const auto& [key, name] : table)
        if (strcasecmp(word.c_str(), name) == 0)
            return key;
    return -1;
}

bool ParseLogConfig(std::string_view xml, int& level, int& verbosity)
{
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size()))
        return false;
    const pugi::xml_node config = document.child("LogConfig");
    if (!config)
        return false;
    // A missing element reads as empty text in pugixml, hence -1 here.
    const int newLevel = ParseLogSetting(config.child("LogLevel").text().as_string(), LogLevelNames());
    if (newLevel >= 0)
        level = newLevel;
    const int newVerbosity = ParseLogSetting(config.child("Verbosity").text().as_string(), VerbosityNames());
    if (newVerbosity >= 0)
        verbosity = newVerbosity;
    return true;
}

