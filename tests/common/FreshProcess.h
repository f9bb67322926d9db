#pragma once
// For a test that checks a state only a new process has (tables before
// their first build, the application just started): the statement runs in
// a new run of this program that runs only the current test, whatever the
// other tests of this process did before. Its failures are printed there
// and fail the test here.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#define VT_EXPECT_IN_FRESH_PROCESS(...)                                                             \
    do {                                                                                           \
        auto vt_fresh_body = [&] { __VA_ARGS__; };                                                 \
        const std::string vt_fresh_style = GTEST_FLAG_GET(death_test_style);                       \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                            \
        EXPECT_EXIT(                                                                               \
            {                                                                                      \
                vt_fresh_body();                                                                   \
                std::fflush(nullptr);                                                              \
                std::_Exit(::testing::Test::HasFailure() ? 1 : 0);                                 \
            },                                                                                     \
            ::testing::ExitedWithCode(0), "");                                                     \
        GTEST_FLAG_SET(death_test_style, vt_fresh_style);                                          \
    } while (0)
