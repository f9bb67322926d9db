#include "mainlib/DeviceData.h"
#include "mainlib/Lines.h"
#include "TempFile.h"
#include "mainlib/HashTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Reads one block from a file of the given bytes; keeps the table and the
// logical line that follows the block.
class DataBlock : public ::testing::Test {
protected:
    void read(const std::string& bytes)
    {
        file_.reset();  // its folder goes with it
        file_ = std::make_unique<TempFile>("Drivers.ini", bytes);
        FILE* f = file_->open();
        ASSERT_NE(f, nullptr);
        FreeDeviceDataTable(table);
        table = reinterpret_cast<HashTable*>(1);
        result = ReadDeviceDataBlock(table, buffer_, capacity_, f);
        next = ReadLogicalLine(buffer_, capacity_, f) ? buffer_ : "(end)";
        std::fclose(f);
    }
    void TearDown() override
    {
        FreeDeviceDataTable(table);
        delete[] buffer_;
    }
    // The stored value of key, or "(none)".
    std::string value(const char* key) const
    {
        const char* v = reinterpret_cast<const char*>(table->lookup(reinterpret_cast<uintptr_t>(key)));
        return v ? v : "(none)";
    }

    HashTable* table = nullptr;
    int result = -1;
    std::string next;

private:
    std::unique_ptr<TempFile> file_;
    int capacity_ = 10;
    char* buffer_ = new char[10];
};

}  // namespace

TEST_F(DataBlock, ReadsKeysAndValues)
{
    read("BeginData\n"
         "  Version=   3 \\\n"
         "    4\n"
         "; a comment\n"
         "  ;Semi= is a key\n"
         "  Path= \"C:\\Some Folder\\x\" tail\n"
         "  Only=\n"
         "  Debug=1\n"
         "  Twice= first\n"
         "  TWICE= second\n"
         "\"Quoted key\" v\n"
         "EndData\n"
         "EndDevice\n");
    ASSERT_EQ(result, 1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getCount(), 7);
    EXPECT_EQ(value("Version="), "3     4\n");
    EXPECT_EQ(value(";Semi="), "is a key\n");
    // The opening quote stays in the stored value.
    EXPECT_EQ(value("Path="), "\"C:\\Some Folder\\x\" tail\n");
    // A key alone on its line has no value.
    EXPECT_TRUE(table->contains(reinterpret_cast<uintptr_t>("Only=")));
    EXPECT_EQ(value("Only="), "(none)");
    // A key joined to its value is one word.
    EXPECT_FALSE(table->contains(reinterpret_cast<uintptr_t>("Debug=")));
    EXPECT_TRUE(table->contains(reinterpret_cast<uintptr_t>("Debug=1")));
    // Keys are found in any case; a later line replaces the value.
    EXPECT_EQ(value("twice="), "second\n");
    EXPECT_EQ(value("Quoted key"), "v\n");
    EXPECT_EQ(next, "EndDevice\n");
}

TEST_F(DataBlock, BlockWordsInAnyCase)
{
    read("  begindata  extra\nKey= 1\n  enddata\nafter\n");
    ASSERT_EQ(result, 1);
    EXPECT_EQ(value("KEY="), "1\n");
    EXPECT_EQ(next, "after\n");
}

TEST_F(DataBlock, FirstLineNotBeginDataIsConsumed)
{
    read("; comment\nEndDevice\nBeginData\nEndData\n");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(next, "BeginData\n");
}

TEST_F(DataBlock, EmptyFile)
{
    read("");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(next, "(end)");
}

TEST_F(DataBlock, MissingEndDataKeepsWhatWasRead)
{
    read("BeginData\nA= 1\nB= 2\n");
    EXPECT_EQ(result, 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getCount(), 2);
    EXPECT_EQ(value("B="), "2\n");
}

TEST_F(DataBlock, CrlfFileGivesLfValues)
{
    read("BeginData\r\nA= 1 2\r\nEndData\r\n");
    ASSERT_EQ(result, 1);
    EXPECT_EQ(value("A="), "1 2\n");
}

TEST_F(DataBlock, ScanTableValue)
{
    read("BeginData\nSize= 12 34\nName= \"two words\"\nBare=\nDebug=1\nEndData\n");
    ASSERT_EQ(result, 1);
    int a = -1, b = -1, c = -1;
    EXPECT_EQ(ScanTableValue(table, "size=", "%i %i %i", &a, &b, &c), 2);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 34);
    EXPECT_EQ(c, -1);

    char name[320] = "unchanged";
    EXPECT_EQ(ScanTableValue(table, "Name=", "%s", static_cast<int>(sizeof name), name), 1);
    EXPECT_STREQ(name, "two words");

    EXPECT_EQ(ScanTableValue(table, "Missing=", "%i", &a), -1);
    EXPECT_EQ(ScanTableValue(table, "Bare=", "%i", &a), -1);   // no value
    EXPECT_EQ(ScanTableValue(table, "Debug=", "%i", &a), -1);  // joined key
    EXPECT_EQ(ScanTableValue(nullptr, "Size=", "%i", &a), -1);
    EXPECT_EQ(ScanTableValue(table, nullptr, "%i", &a), -1);
    EXPECT_EQ(a, 12);
}

TEST(FreeDeviceDataTable, AcceptsNullAndClearsTheHolder)
{
    HashTable* table = nullptr;
    FreeDeviceDataTable(table);
    EXPECT_EQ(table, nullptr);
}

TEST(ScanValueText, Integers)
{
    struct Case {
        const char* word;
        int value;  // expected, starting from 99
    } cases[] = {
        {"42", 42},          {"-7", -7},          {"+8", 8},
        {"\" - 12 \"", -12},  // blanks around the sign inside a quoted word
        {"12abc", 12},       {"abc", 99},         {"-", 99},
        {"4294967297", 1},   // wraps as 32-bit arithmetic
    };
    for (const Case& c : cases) {
        int v = 99;
        EXPECT_EQ(ScanValueText(c.word, "%d", &v), 1) << c.word;
        EXPECT_EQ(v, c.value) << c.word;
        v = 99;
        EXPECT_EQ(ScanValueText(c.word, "%I", &v), 1) << c.word;
        EXPECT_EQ(v, c.value) << c.word;
    }
}

TEST(ScanValueText, Numbers)
{
    struct Case {
        const char* word;
        double value;
    } cases[] = {
        {"1.5", 1.5},  {"-2", -2.0}, {".25", 0.25}, {"+0.1", 0.1}, {"3.", 3.0},
        {"1e5", 1.0},  // no exponent
        {"abc", 0.0},  {"-", 0.0},   {"1.2.3", 1.2}, {"2,5", 2.0},
        {"123456789.123456789", 123456789.123456789},
    };
    for (const char* format : {"%e", "%F", "%g"}) {
        for (const Case& c : cases) {
            double v = 99.0;
            EXPECT_EQ(ScanValueText(c.word, format, &v), 1) << c.word;
            EXPECT_EQ(v, c.value) << format << " " << c.word;
        }
    }
    std::string huge(400, '9');
    double v = 0.0;
    ScanValueText(huge.c_str(), "%f", &v);
    EXPECT_TRUE(std::isinf(v));
    std::string tiny = "0." + std::string(400, '0') + "1";
    v = 5.0;
    ScanValueText(tiny.c_str(), "%f", &v);
    EXPECT_EQ(v, 0.0);
}

TEST(ScanValueText, Hexadecimal)
{
    struct Case {
        const char* word;
        int value;
    } cases[] = {
        {"ff", 0xff},
        {"7FfF", 0x7fff},
        {"0x1F", 0x1f},                  // the 'x' counts as 0
        {"123456789", 0x12345678},       // only 8 digits
        {"zz", 0},
        {"ffffffff", -1},
    };
    for (const Case& c : cases) {
        int v = 99;
        EXPECT_EQ(ScanValueText(c.word, "%X", &v), 1) << c.word;
        EXPECT_EQ(v, c.value) << c.word;
    }
}

TEST(ScanValueText, WordsIntoBoundedBuffers)
{
    char a[8] = "-", b[8] = "-";
    int n = 0;
    // A word that fits with its terminator.
    EXPECT_EQ(ScanValueText("seven77 x", "%s %s", 8, a, 8, b), 2);
    EXPECT_STREQ(a, "seven77");
    EXPECT_STREQ(b, "x");

    // A word too long for the buffer is refused and ends the scan.
    std::strcpy(a, "-");
    std::strcpy(b, "-");
    EXPECT_EQ(ScanValueText("ok eight888 3", "%s %s %i", 8, a, 8, b, &n), 1);
    EXPECT_STREQ(a, "ok");
    EXPECT_STREQ(b, "-");
    EXPECT_EQ(n, 0);

    // The start-up buffer of 320 bytes.
    char text[320];
    std::string fits(319, 'f');
    std::string tooLong(320, 'g');
    EXPECT_EQ(ScanValueText(fits.c_str(), "%s", 320, text), 1);
    EXPECT_EQ(std::string(text), fits);
    EXPECT_EQ(ScanValueText(tooLong.c_str(), "%s", 320, text), 0);
    EXPECT_EQ(std::string(text), fits);

    // Quoted words keep their blanks; %S is not a conversion.
    EXPECT_EQ(ScanValueText("\"a b\" 5\n", "%S%s%i", 8, a, &n), 2);
    EXPECT_STREQ(a, "a b");
    EXPECT_EQ(n, 5);
}

TEST(ScanValueText, RawText)
{
    char raw[8];
    // Takes no word: the result counts only the words used.
    EXPECT_EQ(ScanValueText("abcdefghij\n", "%t", 8, raw), 0);
    EXPECT_STREQ(raw, "abcdefg");

    char whole[32];
    int v = 0;
    EXPECT_EQ(ScanValueText(" 4  \"q r\"\n", "%t%i", 32, whole, &v), 1);
    EXPECT_STREQ(whole, " 4  \"q r\"\n");
    EXPECT_EQ(v, 4);

    std::strcpy(raw, "keep");
    ScanValueText("abc\n", "%t", 0, raw);
    EXPECT_STREQ(raw, "keep");
    ScanValueText("abc\n", "%t", 1, raw);
    EXPECT_STREQ(raw, "");
}

TEST(ScanValueText, NumberArrays)
{
    double values[5] = {};
    int count = -1;
    int after = 0;
    EXPECT_EQ(ScanValueText("1 2.5 -3 4 5", "%af %i", values, &count, 3, &after), 4);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(values[0], 1.0);
    EXPECT_EQ(values[1], 2.5);
    EXPECT_EQ(values[2], -3.0);
    EXPECT_EQ(values[3], 0.0);
    EXPECT_EQ(after, 4);

    // Fewer words than the maximum; the count pointer may be null.
    double two[4] = {9, 9, 9, 9};
    EXPECT_EQ(ScanValueText("7 8", "%AF", two, nullptr, 4), 2);
    EXPECT_EQ(two[0], 7.0);
    EXPECT_EQ(two[1], 8.0);
    EXPECT_EQ(two[2], 9.0);

    // "%a" without 'f' is no conversion.
    int n = 0;
    EXPECT_EQ(ScanValueText("6", "%ax%i", &n), 1);
    EXPECT_EQ(n, 6);
}

TEST(ScanValueText, OtherCharactersAndEnds)
{
    int a = 0, b = 0;
    // Characters outside conversions and unknown conversions take nothing.
    EXPECT_EQ(ScanValueText("1 2", "x%q%%y%i,%i", &a, &b), 2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // No words: nothing is filled.
    a = 5;
    EXPECT_EQ(ScanValueText("  \n", "%i", &a), 0);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(ScanValueText(nullptr, "%i", &a), 0);
    EXPECT_EQ(ScanValueText("3", "%", &a), 0);
    EXPECT_EQ(a, 5);
}

TEST_F(DataBlock, EndDeviceEndsABlockWithoutEndData)
{
    read("BeginData\n Gain= 1\nEndDevice\nDevice= Next\n");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(value("Gain="), "1\n");
    EXPECT_EQ(value("EndDevice"), "(none)");
    EXPECT_EQ(next, "Device= Next\n");
}

namespace {

int AppendText(void* target, const char* text)
{
    *static_cast<std::string*>(target) += text;
    return 0;
}

std::string WrittenBlock(const HashTable* table, const char* indent)
{
    std::string out;
    WriteDeviceDataBlock(table, indent, &AppendText, &out);
    return out;
}

}  // namespace

TEST_F(DataBlock, WrittenBlockReadsBackAsTheSameTable)
{
    read("BeginData\n"
         "  Version= 3   4\n"
         "\tName= \"two words\" x\n"
         "; a comment\n"
         "  ;x data\n"
         "  Alone\n"
         "EndData\n");
    ASSERT_EQ(result, 1);
    ASSERT_EQ(SetTableText(table, "Added=", "S", "7 8"), 1);
    for (const char* key : {"__internal_HWMessage_Interface", "__GLOBAL_HWMessage_Interface",
                            "__global_HWTimestamp_Interface"})
        SetTableText(table, key, "s", "7ffe12345678");
    const std::string written = WrittenBlock(table, "\t");
    EXPECT_EQ(written,
              "\tBeginData\n"
              "\t  ;x data\n"
              "\t  Added= 7 8\n"
              "\t  Alone\n"
              "\t  Name= \"two words\" x\n"
              "\t  Version= 3   4\n"
              "\tEndData\n");
    // Read back: the same entries, written again the same bytes.
    read(written);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(value("name="), "\"two words\" x\n");
    EXPECT_EQ(value(";x"), "data\n");
    EXPECT_EQ(value("Alone"), "(none)");
    EXPECT_EQ(value("__global_HWMessage_Interface"), "(none)");
    EXPECT_EQ(WrittenBlock(table, "\t"), written);
    EXPECT_EQ(WrittenBlock(nullptr, ""), "");
}

TEST_F(DataBlock, GetTableText)
{
    read("BeginData\nName= abc\nAlone\nEndData\n");
    char text[8] = "keep";
    const struct {
        const HashTable* table;
        const char* key;
        int capacity;
        int result;
        const char* text;
    } cases[] = {
        {nullptr, "Name=", 8, -1, "keep"},  {table, nullptr, 8, -1, "keep"},  {table, "Missing=", 8, -1, "keep"},
        {table, "Alone", 8, -1, "keep"},    {table, "name=", 4, -2, "keep"},  {table, "name=", 5, 4, "abc\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetTableText(text, c.capacity, c.table, c.key), c.result) << (c.key ? c.key : "(null)");
        EXPECT_STREQ(text, c.text);
    }
    EXPECT_EQ(GetTableText(nullptr, 0, table, "Name="), 4);
}

TEST_F(DataBlock, SetTableTextTakesOnlyTheTextFormat)
{
    read("BeginData\nName= abc\nEndData\n");
    EXPECT_EQ(SetTableText(table, "name=", "d", "1"), -1);
    EXPECT_EQ(SetTableText(nullptr, "Name=", "s", "1"), -1);
    EXPECT_EQ(value("Name="), "abc\n");
    EXPECT_EQ(SetTableText(table, "NAME=", "S", "x y"), 1);
    EXPECT_EQ(value("Name="), "x y\n");
    EXPECT_EQ(SetTableText(table, "New=", "s", ""), 1);
    EXPECT_EQ(value("new="), "\n");
}
