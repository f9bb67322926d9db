#pragma once

#include <cstdlib>
#include <cstring>

// True when the environment variable is set to anything but "" or "0".
inline bool EnvSet(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v && std::strcmp(v, "0") != 0;
}

// A display to show windows and boxes on.
inline bool HaveDisplay()
{
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
}

// Batch runs never ask the user.
inline bool BatchRun()
{
    return EnvSet("VT_BATCH");
}
