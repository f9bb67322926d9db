/*
 * Checks the path helpers, the string formatter and the library loader of the qvl runtime. The
 * path tests compare results as text with backslashes, the separator the helpers produce whichever
 * one they are given.
 */
#include "platform/Paths.h"
#include "radiel/qvl/Runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(QvlPathTest, PartsOfAPath)
{
    struct Case {
        const char* path;
        const char* directory;
        const char* name;
        const char* title;
        const char* extension;
    };
    // A file in a drive's root keeps the backslash in its directory part, since "C:" alone means
    // something else. Only a dot in the last part splits off an extension, and the last such dot
    // counts: "a.tar.gz" has the title "a.tar".
    const Case cases[] = {
        {"C:\\a\\b.jpg", "C:\\a", "b.jpg", "b", "jpg"},
        {"C:\\b.jpg", "C:\\", "b.jpg", "b", "jpg"},
        {"\\b.jpg", "\\", "b.jpg", "b", "jpg"},
        {"b.jpg", "", "b.jpg", "b", "jpg"},
        {"C:\\x.y\\name", "C:\\x.y", "name", "name", ""},
        {"a.tar.gz", "", "a.tar.gz", "a.tar", "gz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qvl::GetDirectoryPart(c.path), c.directory) << c.path;
        EXPECT_EQ(qvl::GetFileNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(qvl::GetFileTitle(c.path), c.title) << c.path;
        EXPECT_EQ(qvl::GetFileExtension(c.path), c.extension) << c.path;
    }
}

TEST(QvlPathTest, MakeFilePath)
{
    EXPECT_EQ(qvl::MakeFilePath("C:/dir", "pic", "jpg"), "C:\\dir\\pic.jpg");
    // An empty directory adds no separator, and a dot already in the extension isn't doubled.
    EXPECT_EQ(qvl::MakeFilePath("", "pic", ".jpg"), "pic.jpg");
    EXPECT_EQ(qvl::MakeFilePath("C:\\dir\\", "pic", ""), "C:\\dir\\pic");
    std::string p = "a/b/c";
    qvl::NormalizeSlashes(p);
    EXPECT_EQ(p, "a\\b\\c");
}

TEST(QvlPathTest, MakeAbsolutePathNeverMovesTheCurrentDirectory)
{
    std::string before;
    ASSERT_TRUE(qvl::GetCurrentDirectoryPath(before));
    std::string path = "x.png";
    // A base folder that doesn't exist makes the call fail and leaves the path untouched.
    EXPECT_FALSE(qvl::MakeAbsolutePath(path, "/no/such/folder/anywhere"));
    EXPECT_EQ(path, "x.png");
    const std::string base = platform::tempDir();
    EXPECT_TRUE(qvl::MakeAbsolutePath(path, base));
    std::string expected = (std::filesystem::absolute(base) / "x.png").lexically_normal().string();
    qvl::NormalizeSlashes(expected);
    EXPECT_EQ(path, expected);
    std::string relative = "sub/../y.png";
    // An empty base stands for the current directory. "sub/.." is removed from the text, so no
    // folder named sub is needed.
    EXPECT_TRUE(qvl::MakeAbsolutePath(relative, ""));
    std::string inCwd = (std::filesystem::current_path() / "y.png").string();
    qvl::NormalizeSlashes(inCwd);
    EXPECT_EQ(relative, inCwd);
    std::string after;
    ASSERT_TRUE(qvl::GetCurrentDirectoryPath(after));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(qvl::DirectoryExists(base));
    EXPECT_FALSE(qvl::FileExists(base));
    EXPECT_FALSE(qvl::DirectoryExists(""));
}

TEST(QvlRuntimeTest, FormatStringAndMissingLibraries)
{
    std::string s = "old";
    qvl::FormatString(s, "%s-%d-%.2f", "a", 7, 0.5);
    EXPECT_EQ(s, "a-7-0.50");
    // A result of 5000 characters must come through uncut.
    qvl::FormatString(s, "%s", std::string(5000, 'x').c_str());
    EXPECT_EQ(s.size(), 5000u);

    qvl::DLL missing("NoSuchCompanion.dll");
    try {
        missing.Load();
        // FAIL records the failure and returns from the test; it isn't caught below.
        FAIL() << "loaded";
    } catch (const qvl::Exception& e) {
        // The text is compared exactly, with its two spaces after "Can't" and the space before the
        // line break.
        EXPECT_EQ(e.GetMessage(), "Can't  find DLL 'NoSuchCompanion.dll'. \nTry reinstalling the application");
    }
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(missing.GetProcAddress("Radiel"), nullptr);
}
