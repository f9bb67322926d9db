/*
 * Checks which file names count as absolute and where relative ones are placed: beside the
 * program, or beside a reference file. Relative wraps each call so that a refusal shows as
 * "(false)", and checks that a refused call leaves the output buffer untouched. Expected texts are
 * built from platform::programDir(), so they hold wherever the program folder lies.
 */
#include "platform/Paths.h"
#include "mainlib/EngineServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(IsAbsolutePath, NetworkDriveAndLinuxNames)
{
    EXPECT_TRUE(IsAbsolutePath("\\\\srv\\share\\a.ini"));
    EXPECT_TRUE(IsAbsolutePath("C:\\x\\a.ini"));
    // A drive letter and colon are enough; no backslash has to follow.
    EXPECT_TRUE(IsAbsolutePath("c:a.ini"));
    EXPECT_TRUE(IsAbsolutePath("/home/a.ini"));
    EXPECT_FALSE(IsAbsolutePath("\\a.ini"));
    EXPECT_FALSE(IsAbsolutePath("a.ini"));
    EXPECT_FALSE(IsAbsolutePath("System\\a.ini"));
    EXPECT_FALSE(IsAbsolutePath(""));
    EXPECT_FALSE(IsAbsolutePath(nullptr));
}

std::string Relative(const char* reference, const char* name, int capacity = 1024)
{
    char out[1024];
    std::strcpy(out, "untouched");
    if (!MakeModuleRelativePath(out, reference, name, capacity)) {
        EXPECT_STREQ(out, "untouched");
        return "(false)";
    }
    return out;
}

TEST(MakeModuleRelativePath, PlacesNamesBesideTheProgramOrTheReference)
{
    const std::string program = platform::programDir();
    EXPECT_EQ(Relative(nullptr, "C:\\x\\a.ini"), "C:\\x\\a.ini");
    EXPECT_EQ(Relative(nullptr, "\\\\srv\\a.ini"), "\\\\srv\\a.ini");
    EXPECT_EQ(Relative(nullptr, "/etc/a.ini"), "/etc/a.ini");
    EXPECT_EQ(Relative(nullptr, "a.ini"), program + "\\a.ini");
    // A single backslash is not absolute.
    EXPECT_EQ(Relative(nullptr, "\\a.ini"), program + "\\\\a.ini");
    // The relative reference is itself placed under the program folder, then its file name gives
    // way to the new one.
    EXPECT_EQ(Relative("Sub\\b.ini", "a.ini"), program + "\\Sub\\a.ini");
    EXPECT_EQ(Relative("C:\\R\\def.ini", "T\\a.rtf"), "C:\\R\\T\\a.rtf");
    // The reference's folder keeps its slashes, but the joining separator is a backslash.
    EXPECT_EQ(Relative("/data/defs/r.ini", "a.rtf"), "/data/defs\\a.rtf");
    EXPECT_EQ(Relative(nullptr, nullptr), "(false)");
    EXPECT_EQ(Relative("C:b.ini", "a.ini"), "(false)");  // no folder to take
}

TEST(MakeModuleRelativePath, FailsWhenOneCharacterTooLong)
{
    const std::string program = platform::programDir();
    const std::string expected = program + "\\a.ini";
    const int fits = static_cast<int>(expected.size()) + 1;
    EXPECT_EQ(Relative(nullptr, "a.ini", fits), expected);
    EXPECT_EQ(Relative(nullptr, "a.ini", fits - 1), "(false)");
    // The capacity includes the terminating zero: this name has five characters, so 6 fits and 5
    // fails.
    EXPECT_EQ(Relative(nullptr, "C:\\ab", 6), "C:\\ab");
    EXPECT_EQ(Relative(nullptr, "C:\\ab", 5), "(false)");
    EXPECT_EQ(Relative(nullptr, "C:\\ab", 0), "(false)");
}

}  // namespace
