// The shared text forms: prefix tests, trimming, splitting, argument forms.

#include "glue_vc/TextForms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

TEST(TextForms, PrefixAndSuffix)
{
    EXPECT_TRUE(StartsWith("", ""));
    EXPECT_TRUE(StartsWith("abc", ""));
    EXPECT_FALSE(StartsWith("", "a"));
    EXPECT_FALSE(StartsWith("ab", "abc"));
    EXPECT_TRUE(StartsWith(std::string("abc"), "ab"));
    // Null starts with null, but null does not start with the empty text: the two are kept apart.
    EXPECT_TRUE(StartsWith(static_cast<const char*>(nullptr), static_cast<const char*>(nullptr)));
    EXPECT_FALSE(StartsWith(static_cast<const char*>(nullptr), ""));
    EXPECT_TRUE(EndsWith("x.ini", ".ini"));
    EXPECT_FALSE(EndsWith("ini", ".ini"));
    EXPECT_TRUE(EndsWith(std::string("a)"), ')'));
    EXPECT_FALSE(EndsWith(std::string(), ')'));
    std::string inside;
    EXPECT_TRUE(StripEnclosure(&inside, "(ab)", "(", ')'));
    EXPECT_EQ(inside, "ab");
    // The opening and closing marks must be separate characters; a lone "(" cannot serve as both.
    EXPECT_FALSE(StripEnclosure(&inside, "(", "(", '('));
}

TEST(TextForms, TrimAndRemoveBlanksTakeOnlyTheFourBlanks)
{
    EXPECT_EQ(TrimBlanks(" \t\r\n a b \n"), "a b");
    EXPECT_EQ(TrimBlanks(" \t "), "");
    // Vertical tab and form feed are not among the blanks, which are space, tab, carriage return
    // and line feed.
    EXPECT_EQ(TrimBlanks("\va\f"), "\va\f");
    EXPECT_EQ(RemoveBlanks(" a\tb\r\nc "), "abc");
}

TEST(TextForms, SplitText)
{
    struct Case {
        const char* text;
        const char* separator;
        Pieces pieces;
    };
    // Empty pieces at the front and in the middle are kept, one at the very end is dropped:
    // "a,,b," gives a, empty, b. An empty separator gives one empty piece and then each character.
    const Case cases[] = {
        {"a,,b,", ",", {"a", "", "b"}}, {",a", ",", {"", "a"}},  {"ab", "", {"", "a", "b"}},
        {"abc", ",", {"abc"}},          {"", ",", {}},           {"a::b", "::", {"a", "b"}},
    };
    for (const Case& c : cases) {
        // The pieces are appended, so what the list already held must stay in front.
        Pieces pieces{"kept"};
        SplitText(pieces, c.text, c.separator);
        Pieces expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(pieces, expected) << '"' << c.text << "\" by \"" << c.separator << '"';
    }
    Pieces trimmed;
    SplitTrimmed(trimmed, " a , b ,, ", ",");
    // The text splits into " a ", " b ", "" and " ". The last piece is a blank, not empty, so it
    // is not dropped, and trimming then turns it into the second empty text.
    EXPECT_EQ(trimmed, (Pieces{"a", "b", "", ""}));
}

TEST(TextForms, ArgumentForms)
{
    struct Case {
        const char* text;
        bool assignedCall;
        const char* value;
    };
    for (const Case& c : {Case{"= Step ( 12 )", true, "12"}, Case{"=Step(12)", true, "12"},
                          Case{" \t= Step ( 12 ) \n", true, "12"}, Case{"= Step ( 12 ", false, ""},
                          Case{"Step ( 12 )", false, ""}, Case{"= Stop ( 12 )", false, ""},
                          Case{"= Step 12 )", false, ""}}) {
        // A text that does not match must leave the output alone.
        std::string out = "untouched";
        EXPECT_EQ(ParseAssignedCall(&out, c.text, "Step"), c.assignedCall) << c.text;
        EXPECT_EQ(out, c.assignedCall ? c.value : "untouched") << c.text;
    }
    // A null output only asks whether the form matches.
    EXPECT_TRUE(ParseAssignedCall(nullptr, "= Step()", "Step"));

    std::string out;
    EXPECT_FALSE(ParseCall(&out, "Step 12", "Step"));
    EXPECT_TRUE(ParseCall(&out, " Step ( a b ) ", "Step"));
    EXPECT_EQ(out, "a b");
    EXPECT_TRUE(ParseAssigned(&out, " =  5 "));
    EXPECT_EQ(out, "5");
    EXPECT_FALSE(ParseAssigned(&out, "5 ="));
}

TEST(TextForms, UpperCaseTouchesOnlyAsciiAndEqualityIsByteWise)
{
    std::string text = "ab\xC3\xA9z1";  // é in UTF-8 keeps both bytes.
    UpperCaseText(text);
    EXPECT_EQ(text, "AB\xC3\xA9Z1");
    char buffer[] = "mIx";
    UpperCaseText(buffer);
    EXPECT_STREQ(buffer, "MIX");
    UpperCaseText(static_cast<char*>(nullptr));

    EXPECT_TRUE(TextEquals("\xC3\xA9", "\xC3\xA9"));
    // These are the lower and upper case forms of one letter; the comparison does not fold them
    // together.
    EXPECT_TRUE(TextDiffers("\xC3\xA9", "\xC3\x89"));
    // Null differs from any text and equals only null.
    EXPECT_TRUE(TextDiffers("a", nullptr));
    EXPECT_TRUE(TextEquals(nullptr, nullptr));
}

}  // namespace
