// The renderer's log lines (standard error), for failures that are not
// shown to the user.
#pragma once

#include <cstdio>
#include <string>

namespace radiel {

inline void Report(const std::string& text) { std::fprintf(stderr, "Radiel: %s\n", text.c_str()); }

}  // namespace radiel
