#include "platform/Ini.h"
#include "platform/Paths.h"
#include "TempDir.h"

#include <climits>
#include <gtest/gtest.h>

using namespace platform;

static const char* kText =
    "; comment\r\n"
    "[Main]\r\n"
    "  StartBatch = start.bat  \r\n"
    "Speed=-300x\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Empty=\r\n"
    "speed=999\r\n"
    "\r\n"
    "[ Second ]\r\n"
    "Key=v2\n"
    "NoNewline=last";

TEST(Ini, LookupRules) {
    IniFile f;
    f.parse(kText);
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"Main", "StartBatch", "start.bat"}, {"MAIN", "startbatch", "start.bat"},
        {"Main", "Quoted", "  spaced  "},    {"Main", "Empty", ""},
        {"second", "KEY", "v2"},             {"Second", "NoNewline", "last"},
        {"Main", "Missing", "<def>"},        {"Nope", "Key", "<def>"},
    };
    for (auto& c : cases) EXPECT_EQ(f.getString(c.section, c.key, "<def>"), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(f.getInt("Main", "Speed", 7), -300);  // first of repeated keys wins
    EXPECT_EQ(f.getInt("Main", "StartBatch", 7), 0);
    EXPECT_EQ(f.getInt("Main", "Missing", 7), 7);
    EXPECT_EQ(f.sections(), (std::vector<std::string>{"Main", "Second"}));
    EXPECT_EQ(f.keys("main").size(), 5u);
}

TEST(Ini, WritingKeepsTheRestOfTheFile) {
    TempDir dir;
    std::string path = dir / "a.ini";
    ASSERT_TRUE(writeFileAtomic(path, kText));
    ASSERT_TRUE(iniSetString(path, "main", "speed", "5"));
    ASSERT_TRUE(iniSetString(path, "Main", "Added", "x"));
    ASSERT_TRUE(iniSetString(path, "Third", "K", "y"));
    IniFile f;
    ASSERT_TRUE(f.load(path));
    EXPECT_EQ(f.getInt("Main", "Speed", 0), 5);
    EXPECT_EQ(f.getString("Main", "Added", ""), "x");
    EXPECT_EQ(f.getString("Third", "K", ""), "y");
    EXPECT_EQ(f.getString("Second", "Key", ""), "v2");
    std::string text = readFile(path).value();
    EXPECT_EQ(text.rfind("; comment\r\n[Main]\r\n", 0), 0u);
    EXPECT_NE(text.find("Added=x\r\n\r\n[ Second ]"), std::string::npos);

    EXPECT_TRUE(f.removeKey("main", "added"));
    EXPECT_FALSE(f.removeKey("main", "added"));
    EXPECT_TRUE(f.removeSection("SECOND"));
    EXPECT_FALSE(f.hasSection("Second"));
    EXPECT_EQ(f.getString("Third", "K", ""), "y");
}

TEST(Ini, MissingFileGivesDefaults) {
    EXPECT_EQ(iniGetString("/nonexistent/x.ini", "a", "b", "d"), "d");
    EXPECT_EQ(iniGetInt("/nonexistent/x.ini", "a", "b", 42), 42);
    IniFile f;
    EXPECT_FALSE(f.load("/nonexistent/x.ini"));
}

TEST(Ini, IntegersBeyondLongGiveTheDefault) {
    IniFile f;
    f.parse("[N]\nmax=9223372036854775807\nmin=-9223372036854775808\nover=9223372036854775808\n"
            "long=123456789012345678901234567890\nunder=-9223372036854775809\nlead=42abc\n");
    EXPECT_EQ(f.getInt("N", "max", 7), LONG_MAX);
    EXPECT_EQ(f.getInt("N", "min", 7), LONG_MIN);
    EXPECT_EQ(f.getInt("N", "over", 7), 7);
    EXPECT_EQ(f.getInt("N", "long", 7), 7);
    EXPECT_EQ(f.getInt("N", "under", 7), 7);
    EXPECT_EQ(f.getInt("N", "lead", 7), 42);
}
