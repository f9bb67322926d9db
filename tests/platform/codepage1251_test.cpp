// Windows-1251 bytes of UTF-8 texts.

#include "platform/CodePage1251.h"

#include <gtest/gtest.h>

#include <string>

namespace codepage1251_test {

TEST(CodePage1251, ValidUtf8BecomesItsBytes)
{
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"", ""},
        {"abc 1.5", "abc 1.5"},
        {"\xD1\x88\xD0\xB0\xD1\x80", "\xF8\xE0\xF0"},               // "шар"
        {"\xD0\x90\xD0\xAF\xD0\xB0\xD1\x8F", "\xC0\xDF\xE0\xFF"},   // А Я а я
        {"5\xC2\xB0", "5\xB0"},                                      // the degree sign
        {"\xD0\x81\xD1\x91\xE2\x84\x96", "\xA8\xB8\xB9"},            // Ё ё №
        {"\xE4\xB8\xAD", "?"},                                       // no byte for it
        {"x \xD1\x88 y", "x \xF8 y"},                               // ASCII on both sides
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::utf8ToCp1251(c.text), c.bytes) << c.text;
    EXPECT_EQ(platform::utf8ToCp1251(nullptr), "");
}

TEST(CodePage1251, OtherTextsStayAsTheyAre)
{
    for (const char* text : {"\xF8\xE0\xF0", "5\xB0", "\xD1", "\xC0\x80", "\xED\xA0\x80", "ab \xD1"})
        EXPECT_EQ(platform::utf8ToCp1251(text), std::string(text));
}

TEST(CodePage1251, CharactersAndBytes)
{
    EXPECT_EQ(platform::cp1251FromUnicode(U'A'), 'A');
    EXPECT_EQ(platform::cp1251FromUnicode(U'\u0430'), 0xE0);
    EXPECT_EQ(platform::cp1251FromUnicode(U'\u00B0'), 0xB0);
    EXPECT_EQ(platform::cp1251FromUnicode(U'\u20AC'), 0x88);
    EXPECT_EQ(platform::cp1251FromUnicode(U'\u00E9'), -1);
}

}  // namespace codepage1251_test
