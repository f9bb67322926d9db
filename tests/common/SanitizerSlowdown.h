#pragma once
// How many times slower a sanitizer build runs than a release build: the
// time bounds of tests, written for a release build, are scaled by it.

namespace test_support {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr double kSanitizerSlowdown = 3.0;
#else
inline constexpr double kSanitizerSlowdown = 1.0;
#endif

}  // namespace test_support
