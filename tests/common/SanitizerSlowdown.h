#pragma once
// How many times slower a sanitizer build runs than a release build: the
// time bounds of tests, written for a release build, are scaled by it.

namespace test_support {

#if defined(__SANITIZE_THREAD__)
// Some twenty times where a test is all computing, a few where it waits.
inline constexpr double kSanitizerSlowdown = 10.0;
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr double kSanitizerSlowdown = 3.0;
#else
inline constexpr double kSanitizerSlowdown = 1.0;
#endif

}  // namespace test_support
