// The settings-file reader: strings, integers and paths beside the file.

#include "../../common/TempFolder.h"
#include "report/SettingsFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

using Settings = std::unique_ptr<SETTINGS_FILE, void (*)(SETTINGS_FILE*)>;

// The returned pointer owns the reader and closes it with CloseSettingsFile, even when a failed
// ASSERT leaves the test early.
Settings Open(const std::string& path)
{
    return Settings(OpenSettingsFile(path.c_str()), &CloseSettingsFile);
}

TEST(SettingsFile, IntegersTellAMissingKeyFromZero)
{
    vt_test::TempFolder dir;
    auto ini = Open(dir.write("x.ini", "[General]\nZero=0\nWord=yes\nSeven=7 days\nEmpty=\n"));
    struct Case {
        const char* key;
        bool found;
        int value;
    };
    // Text that is no number still counts as found and gives 0, and "7 days" gives its leading 7.
    // Only the return value tells Zero from Missing, whose -5 is the starting value left
    // untouched.
    for (const Case& c : {Case{"Zero", true, 0}, Case{"Word", true, 0}, Case{"Seven", true, 7}, Case{"Empty", true, 0},
                          Case{"Missing", false, -5}}) {
        int value = -5;
        EXPECT_EQ(ini->readInt(&value, "General", c.key), c.found) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
}

TEST(SettingsFile, StringsAndPaths)
{
    vt_test::TempFolder dir;
    // The subfolder makes the base of a joined path distinct from the temporary root.
    const std::string path = dir.write("Defs/x.ini", "[S]\nName=Heart\nEmpty=\nImg=Img\\a.bmp\nAbs=/tmp/b.bmp\n"
                                                     "Drive=D:\\a.bmp\nNet=\\\\srv\\a.bmp\n");
    auto ini = Open(path);
    char buffer[64];
    EXPECT_TRUE(ini->readString(buffer, "S", "Name", sizeof buffer));
    EXPECT_STREQ(buffer, "Heart");
    // The size counts the terminator, so 3 leaves room for "He"; a shortened string still returns
    // true.
    EXPECT_TRUE(ini->readString(buffer, "S", "Name", 3));
    EXPECT_STREQ(buffer, "He");
    // An empty value fails here just like a missing key, whereas readInt reports it as found.
    EXPECT_FALSE(ini->readString(buffer, "S", "Empty", sizeof buffer));
    EXPECT_FALSE(ini->readString(buffer, "S", "None", sizeof buffer));

    char full[1024];
    ASSERT_TRUE(ini->readPath(full, "S", "Img", sizeof full));
    EXPECT_EQ(std::string(full), dir.file("Defs") + "/Img\\a.bmp");
    // A leading slash, a drive letter or a double backslash marks a full path, which comes back
    // unchanged.
    for (const char* key : {"Abs", "Drive", "Net"}) {
        ASSERT_TRUE(ini->readPath(full, "S", key, sizeof full)) << key;
        EXPECT_EQ(std::string(full), ini->readString(buffer, "S", key, sizeof buffer) ? buffer : "") << key;
    }
    // A joined path or a value that does not fit is refused.
    EXPECT_FALSE(ini->readPath(full, "S", "Img", 12));
    // "/tmp/b.bmp" needs 11 bytes with its terminator, so 8 fails instead of cutting it as
    // readString would.
    EXPECT_FALSE(ini->readPath(full, "S", "Abs", 8));
    EXPECT_FALSE(ini->readPath(full, "S", "Empty", sizeof full));
}

TEST(SettingsFile, ColoursFollowTheRgbWord)
{
    vt_test::TempFolder dir;
    auto ini = Open(dir.write("c.ini", "[C]\nSky=a /rgb 30 40 50 b\nShort=/RGB 10 20\nPlain=30 40 50\n"
                                       "Wide=/rgb 256 -1 7\nEmpty=\n"));
    struct Case {
        const char* key;
        bool found;
        uint8_t bytes[4];
    };
    // Bytes are stored blue, green, red, zero: 30 40 50 becomes 50, 40, 30, 0. A missing number
    // gives 0, and larger or negative ones keep their low byte (256 is 0, -1 is 255). Without the
    // /rgb word the 9s stay.
    for (const Case& c : {Case{"Sky", true, {50, 40, 30, 0}}, Case{"Short", true, {0, 20, 10, 0}},
                          Case{"Wide", true, {7, 255, 0, 0}}, Case{"Plain", false, {9, 9, 9, 9}},
                          Case{"Empty", false, {9, 9, 9, 9}}, Case{"None", false, {9, 9, 9, 9}}}) {
        uint8_t colour[4] = {9, 9, 9, 9};
        EXPECT_EQ(ini->readColour(colour, "C", c.key), c.found) << c.key;
        EXPECT_EQ(std::memcmp(colour, c.bytes, 4), 0) << c.key;
    }
}

TEST(SettingsFile, AMissingFileReadsAsEmpty)
{
    vt_test::TempFolder dir;
    auto ini = Open(dir.file("none.ini"));
    char buffer[16];
    int value = 3;
    EXPECT_FALSE(ini->readString(buffer, "S", "K", sizeof buffer));
    EXPECT_FALSE(ini->readInt(&value, "S", "K"));
    EXPECT_EQ(value, 3);
    // A unique_ptr skips its deleter for null, so this case needs a direct call.
    CloseSettingsFile(nullptr);
}

}  // namespace
