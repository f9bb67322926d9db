// Test entry point: points HOME, the XDG folders and TMPDIR into a folder
// of this process's own in the build tree, so tests never touch the real
// user's files nor another test process's, then runs the tests. The folder
// goes when the tests pass; a failed run keeps it (the pictures and files
// its tests judged) and says where. A run this program starts of itself (a
// test in a fresh process) works in its parent's folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <system_error>

// The program's own KEY=VALUE pairs, separated by '|' (vt_gtest).
extern const char* const kVtTestEnv;

namespace {

// test-home/tmp/<program>-XXXXXX, made now; empty when it cannot be made.
std::string MakeProcessHome(const char* program)
{
    const std::filesystem::path runs = std::filesystem::path(VT_TEST_HOME) / "tmp";
    std::error_code error;
    std::filesystem::create_directories(runs, error);
    std::string pattern = (runs / (std::filesystem::path(program).filename().string() + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        return {};
    for (const char* sub : {"data", "config", "tmp"})
        std::filesystem::create_directory(std::filesystem::path(pattern) / sub, error);
    return pattern;
}

}  // namespace

int main(int argc, char** argv) {
    // A preload (scripts/leak-smoke's LeakSanitizer) checks this program,
    // not the outside programs its tests start.
    ::unsetenv("LD_PRELOAD");
    if (const char* parent = std::getenv("VT_TEST_RUN_HOME"); parent && *parent) {
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    const std::string home = MakeProcessHome(argc > 0 ? argv[0] : "test");
    if (home.empty()) {
        std::fprintf(stderr, "cannot make the test folder under %s/tmp\n", VT_TEST_HOME);
        return 1;
    }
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
        {"VT_TEST_RUN_HOME", home},
    };
    for (const auto& e : env)
        ::setenv(e.name, e.value.c_str(), 1);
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
    const int result = RUN_ALL_TESTS();
    if (result == 0) {
        std::error_code error;
        std::filesystem::remove_all(home, error);
    } else {
        std::fprintf(stderr, "the tests' files are kept in %s\n", home.c_str());
    }
    return result;
}
