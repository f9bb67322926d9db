#pragma once
// How many times slower a sanitizer build runs than a release build: the
// time bounds of tests, written for a release build, are scaled by it.

#include <cstdio>
#include <string>

namespace test_support {

#if defined(__SANITIZE_THREAD__)
// Some twenty times where a test is all computing, a few where it waits.
inline constexpr double kSanitizerSlowdown = 10.0;
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr double kSanitizerSlowdown = 3.0;
#else
inline constexpr double kSanitizerSlowdown = 1.0;
#endif

// The simulated station's "TimeScale=" line for the engine seconds per
// real second a test was written with: the station's time limits count in
// engine seconds, and its photos take longer in a sanitizer build.
inline std::string SimTimeScaleLine(double release)
{
    char line[48];
    std::snprintf(line, sizeof line, "TimeScale= %g\n", release / kSanitizerSlowdown);
    return line;
}

}  // namespace test_support
