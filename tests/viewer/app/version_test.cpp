// The version byte file.

#include "viewer/shell/Version.h"

#include "../../platform/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include <sys/stat.h>

namespace {

// Checks that the patch number in the version text follows the byte in a file named Vitrel.pvn in
// the current folder, and that an empty or absent file leaves the default. The fixture resets the
// version and moves the process into a temporary folder, the case writes its file there, and
// ReadVersionPatch is run before the text is compared. A second test puts a pipe or a folder under
// the same name. The version and the current folder belong to the whole process, so one test could
// disturb the next without these resets.
struct VersionCase {
    const char* content;  // null: no file
    const char* text;
};

void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << (c.content ? (*c.content ? "one byte" : "empty file") : "no file");
}

class VersionFileTest : public ::testing::TestWithParam<VersionCase> {
protected:
    void SetUp() override
    {
        SetViewerVersion(VIEWER_VERSION_DEFAULT);
        previous_ = std::filesystem::current_path();
        // A folder of its own: the cases run side by side under ctest.
        std::filesystem::current_path(folder_.path);
    }
    void TearDown() override
    {
        // folder_ is destroyed only after TearDown, so by then the process no longer stands in it.
        std::filesystem::current_path(previous_);
        SetViewerVersion(VIEWER_VERSION_DEFAULT);
    }
    std::filesystem::path previous_;
    TempDir folder_;
};

TEST_P(VersionFileTest, PatchByteComesFromTheFile)
{
    const char* content = GetParam().content;
    if (content) {
        std::FILE* file = std::fopen("Vitrel.pvn", "wb");
        // The length stops at the terminating zero: "" writes nothing but still leaves a file of
        // zero bytes, while "\x07" writes one byte and turns 1.8.2 into 1.8.7.
        std::fwrite(content, 1, std::char_traits<char>::length(content), file);
        std::fclose(file);
    }
    ReadVersionPatch();
    EXPECT_EQ(VersionText(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Files, VersionFileTest,
                         ::testing::Values(VersionCase{"\x07", "Version 1.8.7 build 1341 (Oct 26 2016)"},
                                           VersionCase{"", "Version 1.8.2 build 1341 (Oct 26 2016)"},
                                           VersionCase{nullptr, "Version 1.8.2 build 1341 (Oct 26 2016)"}));

// A pipe would block the start for ever; a folder is no file either.
TEST(VersionFile, AFolderOrAPipeChangesNothingAndDoesNotWait)
{
    SetViewerVersion(VIEWER_VERSION_DEFAULT);
    const std::filesystem::path previous = std::filesystem::current_path();
    TempDir folder;
    for (const char* kind : {"pipe", "folder"}) {
        SCOPED_TRACE(kind);
        // Both kinds use the name Vitrel.pvn, so each needs a folder of its own.
        const std::filesystem::path place = folder.path / kind;
        std::filesystem::create_directories(place);
        std::filesystem::current_path(place);
        if (std::string(kind) == "pipe")
            ASSERT_EQ(::mkfifo("Vitrel.pvn", 0600), 0);
        else
            std::filesystem::create_directory("Vitrel.pvn");
        EXPECT_FALSE(ReadVersionPatch());
        EXPECT_EQ(GetViewerVersion(), VIEWER_VERSION_DEFAULT);
        std::filesystem::current_path(previous);
    }
}

}  // namespace
