// The version byte file.

#include "viewer/shell/Version.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

class VersionFileTest : public ::testing::TestWithParam<std::pair<const char*, const char*>> {
protected:
    void SetUp() override
    {
        SetViewerVersion(VIEWER_VERSION_DEFAULT);
        previous_ = std::filesystem::current_path();
        folder_ = std::filesystem::temp_directory_path() / "version-file-test";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
        SetViewerVersion(VIEWER_VERSION_DEFAULT);
    }
    std::filesystem::path previous_, folder_;
};

TEST_P(VersionFileTest, PatchByteComesFromTheFile)
{
    const char* content = GetParam().first;
    if (content) {
        std::FILE* file = std::fopen("Vitrel.pvn", "wb");
        std::fwrite(content, 1, std::char_traits<char>::length(content), file);
        std::fclose(file);
    }
    ReadVersionPatch();
    EXPECT_EQ(VersionText(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Files, VersionFileTest,
                         ::testing::Values(std::make_pair("\x07", "Version 1.8.7 build 1341 (Oct 26 2016)"),
                                           std::make_pair("", "Version 1.8.2 build 1341 (Oct 26 2016)"),
                                           std::make_pair(nullptr, "Version 1.8.2 build 1341 (Oct 26 2016)")));

}  // namespace
