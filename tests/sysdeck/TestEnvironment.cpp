// Every test process keeps its settings store in a folder of its own, so
// that tests running side by side do not see one another's "TraceEnabled".

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

class RegistryFolder : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        // Made by the store when a test first uses it.
        folder_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/sysdeck-registry-" + std::to_string(::getpid());
        ::setenv("VT_REGISTRY_DIR", folder_.c_str(), 1);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::string folder_;
};

const auto* const kRegistryFolder = ::testing::AddGlobalTestEnvironment(new RegistryFolder);

}  // namespace
