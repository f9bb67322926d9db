// The fuzz targets one replay program holds.  Each target's source is
// compiled with its entry points renamed after the target (cmake/Fuzz.cmake);
// the build writes the table beside the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct VtFuzzTarget {
    const char* name;         // the target's name, as fuzz/<folder>/<name>_fuzz.cpp
    const char* regressions;  // its folder of kept inputs
    int (*input)(const uint8_t* data, size_t size);
    void (*writeSeeds)(const std::string& dir);
    int (*initialize)(int* argc, char*** argv);  // null when the target has none
};

extern const VtFuzzTarget kVtFuzzTargets[];
extern const size_t kVtFuzzTargetCount;
