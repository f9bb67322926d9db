/*
 * Implements the scoped helpers that glue tests hold as objects: temporary folders, the switched
 * program folder and the recorder of assertion boxes. It also registers a global environment that
 * gives the test process its own registry folder before the first test runs.
 */
#include "GlueTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Each test process keeps its registry files in a folder of its own, so
// that test processes running side by side never share a store.
class RegistryFolder : public ::testing::Environment {
public:
    void SetUp() override
    {
        dir_ = TempDirPath("registry");
        ::setenv("VT_REGISTRY_DIR", dir_.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    static std::string TempDirPath(const char* what)
    {
        // mkdtemp overwrites the six X characters in place, so the pattern holds the real folder
        // name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string("glue_") + what + "_XXXXXX"));
        if (!::mkdtemp(pattern.data())) {
            ADD_FAILURE() << "cannot make a temporary folder";
        }
        return pattern;
    }

private:
    std::string dir_;
};

// Initialising this variable does the registration, ahead of the test run. GoogleTest takes
// ownership of the object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const gRegistryFolder =
    ::testing::AddGlobalTestEnvironment(new RegistryFolder);

}  // namespace

TempDir::TempDir()
{
    std::filesystem::create_directories(std::filesystem::temp_directory_path());
    std::string pattern = (std::filesystem::temp_directory_path() / "glue_XXXXXX");
    if (!::mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot make a temporary folder";
    }
    path_ = pattern;
}

TempDir::~TempDir()
{
    // Failures land in this variable instead of being thrown out of the destructor.
    std::error_code ignored;
    // Read-only entries do not stop the removal of their folder.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const
{
    const std::filesystem::path file = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(file.parent_path());
    // The stream closes on return, so callers can open the file or change its mode at once.
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
}

ModuleFolder::ModuleFolder()
{
    // The value is copied because the following setenv may invalidate the pointer from getenv.
    if (const char* saved = std::getenv("VT_PROGRAM_DIR")) {
        saved_ = saved;
    }
    ::setenv("VT_PROGRAM_DIR", path().c_str(), 1);
}

ModuleFolder::~ModuleFolder()
{
    ::setenv("VT_PROGRAM_DIR", saved_.c_str(), 1);
}

std::string ModuleFolder::path()
{
    const char* dir = std::getenv("GLUE_MODULE_DIR");
    return dir ? dir : "";
}

AssertRecorder::AssertRecorder()
{
    SetAssertBoxAsker(&AssertRecorder::Ask, this);
}

AssertRecorder::~AssertRecorder()
{
    // This clears the asker and does not bring back an earlier one, so let only one recorder live
    // at a time.
    SetAssertBoxAsker(nullptr, nullptr);
}

AssertButton AssertRecorder::Ask(const char*, const char* message, void* context)
{
    // The message is copied into a string, so it outlives the caller's buffer.
    static_cast<AssertRecorder*>(context)->messages_.emplace_back(message);
    return AssertButton::No;
}
