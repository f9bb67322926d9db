#pragma once
// The settings of the viewer's log ("LogConfig.xml"): a level and a
// verbosity threshold, each a name of its table or a non-negative number.

#include <string_view>
#include <utility>
#include <vector>

using LogNameTable = std::vector<std::pair<int, const char*>>;
const LogNameTable& LogLevelNames();
const LogNameTable& VerbosityNames();

// A non-negative integer (white space around it allowed), else the key of
// the first name equal to text without regard to case, else -1.
int ParseLogSetting(std::string_view text, const LogNameTable& table);
// The LogLevel and Verbosity of a LogConfig document; a threshold keeps
// its value when its setting is missing or not valid. False when the text
// is no such document.
bool ParseLogConfig(std::string_view xml, int& level, int& verbosity);

