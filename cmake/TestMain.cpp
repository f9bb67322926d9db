// Test entry point: points HOME, the XDG folders and TMPDIR into the build
// tree so tests never touch the real user's files, then runs the tests.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

// The program's own KEY=VALUE pairs, separated by '|' (vt_gtest).
extern const char* const kVtTestEnv;

int main(int argc, char** argv) {
    const std::string home = VT_TEST_HOME;
    const struct {
        const char* name;
        std::string value;
    } env[] = {
        {"HOME", home},
        {"XDG_DATA_HOME", home + "/data"},
        {"XDG_CONFIG_HOME", home + "/config"},
        {"TMPDIR", home + "/tmp"},
        {"VT_PROGRAM_DIR", VT_BIN_DIR},
        {"VT_BATCH", "1"},
    };
    for (const auto& e : env) {
        if (e.name != std::string("VT_PROGRAM_DIR") && e.name != std::string("VT_BATCH"))
            std::filesystem::create_directories(e.value);
        ::setenv(e.name, e.value.c_str(), 1);
    }
    std::string extra = kVtTestEnv;
    for (size_t pos = 0; pos < extra.size();) {
        size_t end = extra.find('|', pos);
        if (end == std::string::npos) end = extra.size();
        std::string pair = extra.substr(pos, end - pos);
        size_t eq = pair.find('=');
        if (eq != std::string::npos) ::setenv(pair.substr(0, eq).c_str(), pair.substr(eq + 1).c_str(), 1);
        pos = end + 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
