// Block-wise reading of text: the buffered reader gives back what it read
// ahead, the text STL reader leaves the stream where a reader of single
// characters would, and numbers parse to the same bits through any buffer.
#include "../../StlTestSupport.h"

#include "Geometry/formats/StlText.h"
#include "Geometry/numeric/streams/BufferedReader.h"
#include "Geometry/numeric/streams/NumberParsers.h"
#include "Geometry/numeric/streams/NumberScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using stl_test::StringSource;

namespace {

// Bytes from failAt on cannot be read (a read error, not an end): reads
// stop there, and seeks answer as the plain source does.
class FailingSource final : public SEEKABLE_READ_STREAM {
public:
    FailingSource(std::string bytes, int32_t failAt) : source_(std::move(bytes)), failAt_(failAt) {}

    uint32_t read(void* data, uint32_t size, uint32_t count) override
    {
        if (!size)
            return 0;
        const int32_t left = failAt_ - source_.tell();
        const uint32_t items = left > 0 ? static_cast<uint32_t>(left) / size : 0;
        return source_.read(data, size, count < items ? count : items);
    }
    bool getChar(char* c) override { return source_.tell() < failAt_ && source_.getChar(c); }
    bool seekSet(int32_t offset) override { return source_.seekSet(offset); }
    bool seekEnd(int32_t offset) override { return source_.seekEnd(offset); }
    bool seekCur(int32_t offset) override { return source_.seekCur(offset); }
    void rewind() override { source_.rewind(); }
    int32_t tell() override { return source_.tell(); }

private:
    StringSource source_;
    int32_t failAt_;
};

// A source that refuses every seek.
class UnseekableSource final : public SEEKABLE_READ_STREAM {
public:
    explicit UnseekableSource(std::string bytes) : source_(std::move(bytes)) {}
    uint32_t read(void* data, uint32_t size, uint32_t count) override { return source_.read(data, size, count); }
    bool getChar(char* c) override { return source_.getChar(c); }
    bool seekSet(int32_t) override { return false; }
    bool seekEnd(int32_t) override { return false; }
    bool seekCur(int32_t) override { return false; }
    void rewind() override {}
    int32_t tell() override { return source_.tell(); }

private:
    StringSource source_;
};

std::string Text(size_t n)
{
    std::string text(n, ' ');
    for (size_t i = 0; i < n; ++i)
        text[i] = static_cast<char>('a' + i * 7 % 26);
    return text;
}

std::string FacetText(int i)
{
    char corner[64];
    std::string text = "facet normal 0 0 1\nouter loop\n";
    for (int k = 0; k < 3; ++k) {
        std::snprintf(corner, sizeof corner, "vertex %d.%03d %d 0.5\n", i, k * 111, k);
        text += corner;
    }
    return text + "endloop\nendfacet\n";
}

}  // namespace

TEST(BufferedReader, GivesBackWhatItReadAhead)
{
    const std::string text = Text(1000);
    for (const uint32_t block : {1u, 5u, 64u, 999u, 1000u, 4096u}) {
        for (const size_t taken : {size_t(0), size_t(1), size_t(4), size_t(5), size_t(6), size_t(637), size_t(1000)}) {
            StringSource source(text);
            {
                BufferedReader reader(source, block);
                for (size_t i = 0; i < taken; ++i) {
                    char c;
                    ASSERT_TRUE(reader.getChar(&c));
                    ASSERT_EQ(c, text[i]) << block << ' ' << i;
                }
            }
            EXPECT_EQ(source.tell(), static_cast<int32_t>(taken)) << block << ' ' << taken;
        }
    }
}

TEST(BufferedReader, EndAndFailureLeaveTheStreamAsSingleCharactersWould)
{
    const std::string text = Text(300);
    for (const uint32_t block : {1u, 7u, 128u, 65536u}) {
        // At the end: every further call fails and the stream is at its end.
        StringSource whole(text);
        {
            BufferedReader reader(whole, block);
            char c = '?';
            for (size_t i = 0; i < text.size(); ++i)
                ASSERT_TRUE(reader.getChar(&c));
            EXPECT_FALSE(reader.getChar(&c));
            EXPECT_FALSE(reader.getChar(&c));
            EXPECT_EQ(c, text.back());
        }
        EXPECT_EQ(whole.tell(), 300);
        // A read error at byte 200: the reader fails there, as getChar does.
        FailingSource failing(text, 200);
        {
            BufferedReader reader(failing, block);
            char c;
            for (int i = 0; i < 200; ++i)
                ASSERT_TRUE(reader.getChar(&c)) << block << ' ' << i;
            EXPECT_FALSE(reader.getChar(&c));
        }
        EXPECT_EQ(failing.tell(), 200);
        char c;
        EXPECT_FALSE(failing.getChar(&c));
    }
}

TEST(BufferedReader, ItemsAcrossBlocksAndARefusedGiveBack)
{
    const std::string text = Text(100);
    StringSource source(text);
    {
        BufferedReader reader(source, 7);
        char items[40];
        EXPECT_EQ(reader.read(items, 4, 10), 10u);
        EXPECT_EQ(std::string(items, 40), text.substr(0, 40));
        char c;
        ASSERT_TRUE(reader.getChar(&c));
        EXPECT_EQ(c, text[40]);
        // 59 bytes left: 5 whole items of 11, the part item's bytes stay read.
        char rest[110];
        EXPECT_EQ(reader.read(rest, 11, 10), 5u);
        EXPECT_EQ(std::string(rest, 55), text.substr(41, 55));
        EXPECT_EQ(reader.read(nullptr, 1, 1), 0u);
        EXPECT_EQ(reader.read(rest, 0, 1), 0u);
    }
    EXPECT_EQ(source.tell(), 100);

    UnseekableSource unseekable(text);
    BufferedReader reader(unseekable, 64);
    char c;
    ASSERT_TRUE(reader.getChar(&c));
    EXPECT_FALSE(reader.release());
    // Nothing is held back after a release; reading on reads the stream.
    ASSERT_TRUE(reader.getChar(&c));
    EXPECT_EQ(c, text[64]);
    while (reader.getChar(&c)) {
    }
    EXPECT_EQ(c, text.back());
    EXPECT_TRUE(reader.release());
}

// Where the text STL reader stops: after the first character that breaks
// the text ('#' here), after the end, and after a read error, whether the
// break lies in the first block or far beyond it.
TEST(StlTextRead, LeavesTheStreamAfterTheLastCharacterTaken)
{
    std::string many;
    for (int i = 0; i < 3000; ++i)
        many += FacetText(i);
    ASSERT_GT(many.size(), 3u * BufferedReader::kBlock);
    const std::string one = FacetText(0);
    const std::string cases[] = {
        "solid a\n" + one + "endsolid\n#",
        "solid a\n" + one + "endsol#d\n",
        "solid a\nfacet normal 0 # 1\n",
        "solid a\nfacet normal 0 0 1\nouter lo#p\n",
        "solid a\n" + many + "facet normal 0 0 1\nouter loop\nvertex 1 2 #\n",
        "solid a\n" + many + "endsolid\nsolid b\n" + one + "#",
        "  #solid",
    };
    for (const std::string& text : cases) {
        StringSource source(text);
        STL_MESH mesh;
        uint32_t length;
        EXPECT_FALSE(ReadStl(source, &length, nullptr, &mesh)) << text.size();
        EXPECT_EQ(source.tell(), static_cast<int32_t>(text.find('#') + 1)) << text.size();
        StringSource again(text);
        STL_MESH_D meshD;
        EXPECT_FALSE(ReadStlTextDouble(again, &length, nullptr, &meshD));
        EXPECT_EQ(again.tell(), static_cast<int32_t>(text.find('#') + 1)) << text.size();
    }
    for (const std::string& text : {"solid a\n" + many + "endsolid x\n", "solid a\n" + one + "endsolid \n  \t"}) {
        StringSource source(text);
        STL_MESH mesh;
        uint32_t length;
        EXPECT_TRUE(ReadStl(source, &length, nullptr, &mesh));
        EXPECT_EQ(source.tell(), static_cast<int32_t>(text.size()));
    }
    const std::string whole = "solid a\n" + many + "endsolid\n";
    for (const size_t failAt : {size_t(5), size_t(70000), whole.size() / 2, whole.size() - 3}) {
        FailingSource source(whole, static_cast<int32_t>(failAt));
        STL_MESH mesh;
        uint32_t length;
        EXPECT_FALSE(ReadStl(source, &length, nullptr, &mesh)) << failAt;
        EXPECT_EQ(source.tell(), static_cast<int32_t>(failAt));
    }
}

namespace {

// Each number of text parsed through a reader with a 5-byte block and by
// the stream parsers, against strtod and strtof.
void ExpectSameAsStrtod(const std::vector<std::string>& numbers)
{
    std::string joined;
    for (const std::string& n : numbers)
        joined += n + " ";
    StringSource tiny(joined);
    BufferedReader reader(tiny, 5);
    StringSource tinyF(joined);
    BufferedReader readerF(tinyF, 5);
    for (const std::string& n : numbers) {
        const double d = std::strtod(n.c_str(), nullptr);
        const float f = std::strtof(n.c_str(), nullptr);
        char c;
        double v;
        float w;
        // Outside the normal range (every mantissa here is non-zero) the
        // parse fails.
        const bool normalD = std::isnormal(d);
        ASSERT_EQ(number_scan::Real<double>(reader, &c, &v), normalD) << n;
        if (normalD) {
            ASSERT_EQ(std::memcmp(&v, &d, sizeof d), 0) << n;
        }
        StringSource one(n);
        ASSERT_EQ(ParseDouble(one, &c, &v), normalD) << n;
        if (normalD) {
            ASSERT_EQ(std::memcmp(&v, &d, sizeof d), 0) << n;
        }
        const bool normal = std::isnormal(f);
        ASSERT_EQ(number_scan::Real<float>(readerF, &c, &w), normal) << n;
        if (normal) {
            ASSERT_EQ(std::memcmp(&w, &f, sizeof f), 0) << n;
        }
        StringSource oneF(n);
        ASSERT_EQ(ParseFloat(oneF, &c, &w), normal) << n;
        if (normal) {
            ASSERT_EQ(std::memcmp(&w, &f, sizeof f), 0) << n;
        }
    }
}

}  // namespace

// The limits of exact single operations: mantissas about 2^53 and 2^24,
// powers about 10^22 and 10^10, 19 and 20 digits, zeros that count or not.
TEST(NumberParsers, ShortDecimalsAtTheLimitsOfExactOperations)
{
    ExpectSameAsStrtod({
        "9007199254740992",      "9007199254740993",      "9007199254740991",     "9007199254740993e-22",
        "9007199254740992e22",   "9007199254740992e23",   "9007199254740993e-1",  "900719925474099.3",
        "1e22",                  "1e23",                  "1e-22",                "1e-23",
        "123456789e-22",         "-123456789e22",         "0.1",                  "-0.3",
        "16777216",              "16777217",              "16777215",             "16777217e10",
        "16777216e-10",          "16777215e-11",          "16777215e11",          "3.4028234e38",
        "1e10",                  "1e11",                  "1e-10",                "1e-11",
        "9999999999999999999",   "9999999999999999999e-5", "99999999999999999999", "1.0000000000000000000000",
        "0.000000000000000000001", "00000000000000000000012.5", "1234567890123456789e3", "4.35",
        "2.675",                 "0.30000000000000004",   "5e-324",               "1.5e-45",
        "7.0e-1",                "1.7976931348623157e308", "123.456000",          "-0.000001",
    });
}

TEST(NumberParsers, SeededShortDecimalsAgreeWithStrtodThroughATinyBuffer)
{
    std::mt19937_64 random(55);
    std::vector<std::string> numbers;
    char text[80];
    for (int i = 0; i < 20000; ++i) {
        // 1 to 20 digits with the point anywhere, or a drawn exponent.
        const int digits = 1 + static_cast<int>(random() % 20);
        std::string n = random() % 2 ? "-" : "";
        for (int k = 0; k < digits; ++k)
            n += static_cast<char>('0' + random() % 10);
        const int point = static_cast<int>(random() % (digits + 1));
        if (point > 0 && point < digits)
            n.insert(n.size() - static_cast<size_t>(digits - point), ".");
        if (random() % 3 == 0) {
            std::snprintf(text, sizeof text, "e%d", static_cast<int>(random() % 61) - 30);
            n += text;
        }
        // A zero mantissa is zero in both and tells nothing here.
        if (n.find_first_of("123456789") == std::string::npos ||
            n.find_first_of("123456789") > n.find_first_of("eE"))
            continue;
        numbers.push_back(n);
    }
    ASSERT_GT(numbers.size(), 15000u);
    ExpectSameAsStrtod(numbers);
}
