#include "../../BodyTestSupport.h"

#include "Geometry/numeric/streams/NumberWriters.h"
#include "Geometry/numeric/streams/TextStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using body_test::PrintCapture;

namespace {

// Collects into a string; after `budget` successful calls every write and
// put fails.
class StringSink : public WRITE_STREAM {
public:
    std::string text;
    int budget = 1 << 30;
    int flushes = 0;

    uint32_t write(const void* data, uint32_t size, uint32_t count) override
    {
        if (budget-- <= 0 || size == 0 || count == 0)
            return 0;
        text.append(static_cast<const char*>(data), static_cast<size_t>(size) * count);
        return count;
    }
    bool putChar(const char* c) override
    {
        if (budget-- <= 0)
            return false;
        text.push_back(*c);
        return true;
    }
    void flush() override { ++flushes; }
};

double Bits(uint64_t bits)
{
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

std::string Written(const std::function<bool(WRITE_STREAM&)>& writer)
{
    StringSink sink;
    EXPECT_TRUE(writer(sink));
    return sink.text;
}

} // namespace

TEST(NumberWriters, Integers)
{
    struct Case {
        int32_t v;
        int32_t digits;
        bool plus;
        const char* text;
    };
    const Case ints[] = {
        {INT32_MIN, 1, false, "-2147483648"}, {INT32_MIN, 12, true, "-2147483648"}, {5, 3, true, "+005"},
        {-42, 1, false, "-42"},               {0, 1, false, "0"},                   {7, 0, false, "7"},
        {-7, 4, true, "-0007"},               {INT32_MAX, 1, false, "2147483647"},  {0, 0, true, "+0"},
    };
    for (const Case& c : ints)
        EXPECT_EQ(Written([&](WRITE_STREAM& s) { return WriteInt(s, c.v, c.digits, c.plus); }), c.text) << c.v;

    struct UCase {
        uint32_t v;
        int32_t digits;
        bool plus;
        const char* text;
    };
    const UCase unsigneds[] = {
        {0, 1, false, "0"}, {7, 12, false, "0000000007"}, {4294967295u, 1, true, "+4294967295"}, {123, -3, false, "123"},
    };
    for (const UCase& c : unsigneds)
        EXPECT_EQ(Written([&](WRITE_STREAM& s) { return WriteUnsigned(s, c.v, c.digits, c.plus); }), c.text) << c.v;
}

TEST(NumberWriters, FixedAndExponent)
{
    struct Case {
        const char* name;
        std::function<bool(WRITE_STREAM&)> writer;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"2.5/0", [](WRITE_STREAM& s) { return WriteFixed(s, 2.5, 0, false); }, "3."},
        {"-0.0004/3", [](WRITE_STREAM& s) { return WriteFixed(s, -0.0004, 3, false); }, "-0.000"},
        {"12.3456/3", [](WRITE_STREAM& s) { return WriteFixed(s, 12.3456, 3, false); }, "12.346"},
        {"-0.0/2", [](WRITE_STREAM& s) { return WriteFixed(s, -0.0, 2, false); }, "0.00"},
        {"+1.5/1", [](WRITE_STREAM& s) { return WriteFixed(s, 1.5, 1, true); }, "+1.5"},
        {"1e20/2", [](WRITE_STREAM& s) { return WriteFixed(s, 1e20, 2, false); }, "100000000000000000000.00"},
        {"5e9/1", [](WRITE_STREAM& s) { return WriteFixed(s, 5e9 + 0.25, 1, false); }, "5000000000.3"},
        {"2.5/0 truncated", [](WRITE_STREAM& s) { return WriteFixedDigits(s, 2.5, 0, false, false); }, "2."},
        {"0.129/2 truncated", [](WRITE_STREAM& s) { return WriteFixedDigits(s, 0.129, 2, false, false); }, "0.12"},
        {"9.9996/3", [](WRITE_STREAM& s) { return WriteExponent(s, 9.9996, 3, false); }, "1.000e+001"},
        {"0/2+", [](WRITE_STREAM& s) { return WriteExponent(s, 0, 2, true); }, "+0.00e+000"},
        {"12345.678/3", [](WRITE_STREAM& s) { return WriteExponent(s, 12345.678, 3, false); }, "1.235e+004"},
        {"-0.00012/3", [](WRITE_STREAM& s) { return WriteExponent(s, -0.00012, 3, false); }, "-1.200e-004"},
        {"1e-300/1", [](WRITE_STREAM& s) { return WriteExponent(s, 1e-300, 1, false); }, "1.0e-300"},
        {"+nan", [&](WRITE_STREAM& s) { return WriteFixed(s, nan, 3, true); }, "+1.#QNAN"},
        {"-nan", [&](WRITE_STREAM& s) { return WriteFixed(s, -nan, 3, false); }, "-1.#IND"},
        {"+inf", [&](WRITE_STREAM& s) { return WriteExponent(s, inf, 3, false); }, "+1.#INF"},
        {"-inf", [&](WRITE_STREAM& s) { return WriteExponent(s, -inf, 3, false); }, "-1.#INF"},
        {"payload", [](WRITE_STREAM& s) { return WriteFixed(s, Bits(0xFFF0000000000001ull), 3, false); }, "-1.#QNAN"},
        {"inf digits", [&](WRITE_STREAM& s) { return WriteFixedDigits(s, inf, 3, false, true); }, "+1.#INF"},
        {"text", [](WRITE_STREAM& s) { return WriteText(s, "abc"); }, "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.writer), c.text) << c.name;
}

TEST(NumberWriters, ClassifyDouble)
{
    struct Case {
        uint64_t bits;
        DOUBLE_CLASS kind;
    };
    const Case cases[] = {
        {0xFFF0000000000000ull, DOUBLE_NEGATIVE_INFINITY}, {0x7FF0000000000000ull, DOUBLE_POSITIVE_INFINITY},
        {0xFFF8000000000000ull, DOUBLE_NEGATIVE_DEFAULT_NAN}, {0xFFF8000000000001ull, DOUBLE_NEGATIVE_NAN},
        {0xFFF4000000000000ull, DOUBLE_NEGATIVE_NAN},        {0x7FF8000000000000ull, DOUBLE_POSITIVE_NAN},
        {0x7FF0000000000001ull, DOUBLE_POSITIVE_NAN},        {0x7FEFFFFFFFFFFFFFull, DOUBLE_FINITE},
        {0x8000000000000000ull, DOUBLE_FINITE},              {0x0000000000000001ull, DOUBLE_FINITE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyDouble(Bits(c.bits)), c.kind) << std::hex << c.bits;
}

TEST(NumberWriters, StopAtTheFirstFailedWrite)
{
    struct Case {
        const char* name;
        int budget;
        std::function<bool(WRITE_STREAM&)> writer;
        const char* written;
    };
    const Case cases[] = {
        {"sign", 0, [](WRITE_STREAM& s) { return WriteInt(s, -5, 1, false); }, ""},
        {"digits", 1, [](WRITE_STREAM& s) { return WriteInt(s, -5, 1, false); }, "-"},
        {"point", 1, [](WRITE_STREAM& s) { return WriteFixed(s, 1.5, 2, false); }, "1"},
        {"exponent letter", 3, [](WRITE_STREAM& s) { return WriteExponent(s, 12345.678, 3, false); }, "1.235"},
        {"exponent digits", 5, [](WRITE_STREAM& s) { return WriteExponent(s, 12345.678, 3, false); }, "1.235e+"},
        {"null text", 10, [](WRITE_STREAM& s) { return WriteText(s, nullptr); }, ""},
    };
    for (const Case& c : cases) {
        StringSink sink;
        sink.budget = c.budget;
        EXPECT_FALSE(c.writer(sink)) << c.name;
        EXPECT_EQ(sink.text, c.written) << c.name;
    }
}

TEST(TextStream, ItemsAndBlanks)
{
    struct Case {
        const char* name;
        std::function<void(TEXT_STREAM&)> write;
        const char* text;
    };
    const Case cases[] = {
        {"zeros", [](TEXT_STREAM& t) { t << 0.0 << -0.0; }, "0 0 "},
        {"small", [](TEXT_STREAM& t) { t << 0.005; }, "5.000e-003 "},
        {"just below", [](TEXT_STREAM& t) { t << -0.0099; }, "-9.900e-003 "},
        {"lower bound", [](TEXT_STREAM& t) { t << 0.01; }, "0.010 "},
        {"upper bound", [](TEXT_STREAM& t) { t << 1e10; }, "10000000000.000 "},
        {"above", [](TEXT_STREAM& t) { t << 1.0000001e10; }, "1.000e+010 "},
        {"fixed", [](TEXT_STREAM& t) { t << "volume =" << 12.3456; }, "volume = 12.346 "},
        {"not a number", [](TEXT_STREAM& t) { t << -std::numeric_limits<double>::quiet_NaN(); }, "-1.#IND "},
        {"integers", [](TEXT_STREAM& t) { t << -5 << 4000000000u << 0; }, "-5 4000000000 0 "},
        {"null text", [](TEXT_STREAM& t) { t << "a" << static_cast<const char*>(nullptr) << "b"; }, "a b "},
        {"line", [](TEXT_STREAM& t) { t << "end test" << endl; }, "end test \n"},
    };
    for (const Case& c : cases) {
        StringSink sink;
        TEXT_STREAM t(&sink);
        c.write(t);
        EXPECT_EQ(sink.text, c.text) << c.name;
    }
    StringSink sink;
    TEXT_STREAM t(&sink);
    TEXT_STREAM copy = t;
    t << "x";
    copy << 1 << endl;
    EXPECT_EQ(sink.text, "x 1 \n");
    EXPECT_EQ(sink.flushes, 1);
}

TEST(TerminalTextOut, PrintsWholeLinesAtEndl)
{
    PrintCapture capture;
    TerminalTextOut << "volume =" << 12.3456;
    EXPECT_TRUE(capture.texts().empty());
    TerminalTextOut << endl;
    TerminalTextOut << "end test" << endl;
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"volume = 12.346 \n", "end test \n"}));
}

TEST(TerminalTextOut, WordAndLineEndAreOnePrintCall)
{
    PrintCapture capture;
    TerminalTextOut << "abc" << endl;
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"abc \n"});
}

TEST(TerminalTextOut, ThreadsKeepTheirLinesWhole)
{
    PrintCapture capture;
    constexpr int kLines = 300;
    auto writer = [](const char* name) {
        for (int i = 0; i < kLines; ++i)
            TerminalTextOut << name << i << "of" << kLines << endl;
    };
    std::thread a(writer, "alpha"), b(writer, "beta");
    a.join();
    b.join();
    const std::vector<std::string> texts = capture.texts();
    ASSERT_EQ(texts.size(), 2u * kLines);
    int next[2] = {0, 0};
    for (const std::string& line : texts) {
        const int who = line.rfind("alpha ", 0) == 0 ? 0 : 1;
        const std::string expected =
            std::string(who ? "beta " : "alpha ") + std::to_string(next[who]++) + " of " + std::to_string(kLines) + " \n";
        ASSERT_EQ(line, expected);
    }
}
