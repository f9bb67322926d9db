// Scratch files of the HDR library benchmarks.
#pragma once

#include "platform/Paths.h"

#include <filesystem>
#include <string>

inline std::string benchFile(const char* name)
{
    const std::string dir = platform::tempDir() + "/radiel-bench";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}
