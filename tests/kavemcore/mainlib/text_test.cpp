#include "glue_vc/Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(Text, StrConcat)
{
    struct Case {
        const char* a;
        const char* b;
        const char* result;  // null: no text
    } cases[] = {
        {nullptr, "", nullptr}, {nullptr, nullptr, nullptr}, {"", "", nullptr}, {"a", nullptr, "a"},
        {nullptr, "b", "b"},    {"", "b", "b"},             {"ab", "cd", "abcd"},
    };
    for (const Case& c : cases) {
        char* r = StrConcat(c.a, c.b);
        if (!c.result) {
            EXPECT_EQ(r, nullptr);
        } else {
            ASSERT_NE(r, nullptr);
            EXPECT_STREQ(r, c.result);
            EXPECT_NE(r, c.a);
            EXPECT_NE(r, c.b);
        }
        delete[] r;
    }
}

TEST(Text, StrDupCopiesAndKeepsNull)
{
    EXPECT_EQ(StrDup(nullptr), nullptr);
    const char* text = "copy me";
    char* copy = StrDup(text);
    EXPECT_STREQ(copy, text);
    EXPECT_NE(copy, text);
    delete[] copy;
}

TEST(Text, StrCopyNTruncatesAndTerminates)
{
    struct Case {
        int size;
        const char* source;
        const char* buffer;  // the whole 6-byte buffer afterwards, '#' for untouched
    } cases[] = {
        {0, "hello", "######"},  // no room even for the terminator
        {1, "hello", "\0#####"},
        {3, "hello", "he\0###"},
        {6, "hello", "hello\0"},
        {6, "hi", "hi\0###"},
        {6, "", "\0#####"},
    };
    for (const Case& c : cases) {
        char buffer[6];
        std::memset(buffer, '#', sizeof buffer);
        StrCopyN(buffer, c.size, c.source);
        EXPECT_EQ(std::string(buffer, 6), std::string(c.buffer, 6)) << "size " << c.size;
    }
}

TEST(Text, StrAppendReturnsPositionAfterTerminator)
{
    char buffer[16] = "abc";
    char* end = StrAppend(buffer, "de");
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(end, buffer + 6);
    end = StrAppend(buffer, "");
    EXPECT_EQ(end, buffer + 6);
}

TEST(Text, StartsWith)
{
    struct Case {
        const char* text;
        const char* prefix;
        int exact;
        int noCase;
    } cases[] = {
        {"photo", "pho", 1, 1},
        {"photo", "PHO", 0, 1},
        {"PHOTO", "pHo", 0, 1},
        {"ph", "pho", 0, 0},
        {"", "", 1, 1},
        {"abc", "", 1, 1},
        {"", "a", 0, 0},
        {"[x", "{", 0, 0},             // not letters: no folding
        {"\xA0\xE5z", "\x80\x95", 0, 1},  // code-page-866 small letters fold to capitals
        {"\x80", "\xA0", 0, 1},
        {"\xF1", "\xF0", 0, 0},        // outside the folded ranges
        {"\xB0", "\x90", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrStartsWith(c.text, c.prefix), c.exact) << c.text << " / " << c.prefix;
        EXPECT_EQ(StrStartsWithNoCase(c.text, c.prefix), c.noCase) << c.text << " / " << c.prefix;
    }
}

TEST(Text, CaseTable)
{
    for (int c = 0; c < 256; ++c) {
        int expected = c;
        if (c >= 'a' && c <= 'z') {
            expected = c - 32;
        } else if (c >= 0xA0 && c <= 0xAF) {
            expected = c - 0x20;
        } else if (c >= 0xE0 && c <= 0xEF) {
            expected = c - 0x50;
        }
        EXPECT_EQ(FoldCase(static_cast<unsigned char>(c)), expected) << c;
    }
}

TEST(Text, SkipSpacesSkipsOnlySpaces)
{
    const char* text = "  \tx";
    EXPECT_EQ(SkipSpaces(text), text + 2);
    EXPECT_EQ(SkipSpaces("   "), std::string(""));
    EXPECT_EQ(SkipSpaces(static_cast<const char*>(nullptr)), nullptr);
}
