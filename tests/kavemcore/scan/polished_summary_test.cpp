// Polished model summaries: filling from a model, comparison with a
// reference through the log and statistics receivers, and their file.

#include "PrintCapture.h"
#include "ScanBodies.h"
#include "TempFolder.h"

#include "Geometry/numeric/streams/TextStream.h"
#include "document/ParameterBag.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "mainlib/ProcessTexts.h"
#include "scan/PolishedSummary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace polished_summary_test {

// Runs summaries of polished models through comparison, filling and storage. Hand-built pairs go
// through CompareSummaries into one of three receivers: a log whose text ends up in this sink's
// string, a statistics object whose results are read back as named process texts, or a recorder
// that lists calls for exact counting. Other cases fill a summary from a roof box with facet class
// codes, and pass one through its byte form and a reference file. The named texts outlive a single
// comparison, so the fixture clears them around each test, and they are read after the statistics
// object has gone out of scope.
class StringSink : public WRITE_STREAM {
public:
    // Widens size before multiplying, so the byte count can't wrap at 32 bits. The result is the
    // number of items, not bytes, in the manner of fwrite.
    uint32_t write(const void* data, uint32_t size, uint32_t count) override
    {
        text.append(static_cast<const char*>(data), static_cast<size_t>(size) * count);
        return count;
    }
    bool putChar(const char* c) override
    {
        // The pointer stands for one character, not a terminated string, so a single char is
        // taken.
        text += *c;
        return true;
    }
    void flush() override {}
    std::string text;
};

// One recorded callback: kind tells which one, name holds the message, the pair of type names or
// the plane class, and delta stays 0 for calls that carry no deviation.
struct CALL {
    std::string kind, name;
    double delta;
};

// Records the plane calls and the messages.
class Recorder : public SummaryDiffReceiver {
public:
    void message(const char* text) override { calls.push_back({"message", text, 0}); }
    void cuttingTypeDiffers(const char* b, const char* n) override
    {
        // The first name becomes a std::string because two plain char pointers can't be added;
        // types 1 and 4 would give "CR57/Oval".
        calls.push_back({"type", std::string(b) + "/" + n, 0});
    }
    // Value, pair and facet class differences are dropped, so the size of calls counts messages,
    // type differences and plane differences alone.
    void floatDiffers(int, const POLISHED_SUMMARY::VALUE*, const POLISHED_SUMMARY::VALUE*, double, int,
                      const char*) override
    {
    }
    void doublePair(double, double, const char*) override {}
    void intDiffers(int, const POLISHED_SUMMARY::VALUE*, const POLISHED_SUMMARY::VALUE*, int, const char*) override {}
    void planeSlopeDiffers(double d, double, double, const char* c) override { calls.push_back({"slope", c, d}); }
    void planeAzimuthDiffers(double d, double, double, const char* c) override { calls.push_back({"azimuth", c, d}); }
    void planeDistanceDiffers(double d, const char* c) override { calls.push_back({"distance", c, d}); }
    void facetClassDiffers(int, int) override {}
    std::vector<CALL> calls;
};

constexpr double kRad = 3.14159265358979323846 / 180;

// A unit normal of the slope and azimuth (degrees) with the offset.
PLANE Facet(double slope, double azimuth, double d = -1)
{
    // Slope is measured from +z: 0 gives (0, 0, 1) and 90 a horizontal normal. The length is 1 for
    // any pair of angles, and +z is also the direction these tests hand to CompareSummaries.
    return PLANE(DEVORU(std::sin(slope * kRad) * std::cos(azimuth * kRad),
                        std::sin(slope * kRad) * std::sin(azimuth * kRad), std::cos(slope * kRad)),
                 d);
}

// Type 1 with 8 Pavilion, 2 Lower and 3 Star planes, a few values, two
// profiles and facet classes.
POLISHED_SUMMARY Sample(int type = 1)
{
    POLISHED_SUMMARY s;
    // Matches the count FillSummaryFromModel sets, and the 42 four-byte values that the file test
    // steps over.
    s.valueCount = 42;
    s.values[0].i = type;
    // The counts in slots 4, 5 and 8 must agree with the planes pushed below, since the list has
    // no class marks of its own. Here 8 + 2 + 3 = 13, so Pavilion is at 0 to 7, Lower at 8 and 9,
    // Star at 10 to 12. Tests that change a plane by index rely on this layout.
    s.values[4].i = 8;
    s.values[5].i = 2;
    s.values[8].i = 3;
    // A slot is read as an integer or as a float depending on its index; this one comes out as
    // Mass.
    s.values[16].f = 1.25f;
    s.values[28].f = 6.5f;
    for (int i = 0; i < 8; ++i)
        s.planes.push_back(Facet(41, 22.5 + 45 * i));
    s.planes.push_back(Facet(43, 0));
    s.planes.push_back(Facet(43, 180));
    // The star azimuths rise, so this is already the sorted order that the Pear test compares a
    // shuffled list with.
    for (const double a : {10.0, 100.0, 200.0})
        s.planes.push_back(Facet(70, a));
    // Entries 0 and 13 are the profiles the log calls crnHeightsBezel and girAzimuthValley. Their
    // lengths differ from each other, as each is paired just with the same entry of the other
    // summary.
    s.arrays[0] = {0.1, 0.2};
    s.arrays[13] = {3};
    s.facetClasses = {1, 1, 3, 5, 6};
    return s;
}

// What the log receiver writes for the comparison.
std::string Logged(const POLISHED_SUMMARY& before, const POLISHED_SUMMARY& now, int flags)
{
    // The log gets 0 for its significant-only switch, so small deviations are written too. The
    // text is read while the stream still exists, which relies on the stream having handed
    // everything to the sink by then.
    StringSink sink;
    TEXT_STREAM out(&sink);
    SummaryDiffLog log(0, out);
    CompareSummaries(before, now, DEVORU(0, 0, 1), flags, log);
    return sink.text;
}

class PolishedSummaryTest : public ::testing::Test {
protected:
    // Clearing beforehand removes texts left by whatever ran earlier in the process; clearing
    // again in TearDown leaves none for the next test.
    void SetUp() override { RunCommandLine("ClearStatisticHeader", 0); }
    void TearDown() override { RunCommandLine("ClearStatisticHeader", 0); }

    static std::string Text(const char* name)
    {
        const char* t = nullptr;
        return GetNamedText(name, &t) && t ? t : "<none>";
    }
    // The names of the process texts in order.
    static std::vector<std::string> Names(const vt_test::TempFolder& dir)
    {
        // Gives each call its own file name, so a second call in one test can't read the list an
        // earlier call wrote.
        static int calls = 0;
        const std::string file = dir.file("stat" + std::to_string(++calls) + ".txt");
        const std::string line = "OutStatistic " + file + " noprint";
        RunCommandLine(line.c_str(), 0);
        std::ifstream in(file);
        std::string range;
        std::getline(in, range);
        // If the file is missing or empty, getline leaves range empty and the prefix test fails as
        // well. An empty result therefore means that no statistics header was written.
        if (range.rfind("Range:", 0) != 0)
            return {};
        std::vector<std::string> names;
        // Each name runs from three characters after one separator to the next separator, and the
        // last to the end of the line. With "Range: # A # B", p is 6 and q is 10, giving "A"; then
        // p is 10 and no further separator is found, giving "B".
        for (size_t p = range.find(" # "); p != std::string::npos;) {
            const size_t q = range.find(" # ", p + 3);
            names.push_back(range.substr(p + 3, q == std::string::npos ? std::string::npos : q - p - 3));
            p = q;
        }
        return names;
    }
};

TEST_F(PolishedSummaryTest, EqualSummariesAreSilentAndStatisticsReadZero)
{
    const POLISHED_SUMMARY a = Sample(), b = Sample();
    EXPECT_EQ(Logged(a, b, 1), "");
    {
        // The block ends the life of the statistics object before the texts are read below.
        SummaryDiffStatistics statistics;
        CompareSummaries(a, b, DEVORU(0, 0, 1), 1, statistics);
        EXPECT_EQ(statistics.maxSlope, 0);
        EXPECT_EQ(statistics.maxAzimuth, 0);
        EXPECT_EQ(statistics.maxDistance, 0);
    }
    // Count differences are written as plain integers, measured values with six decimals, so equal
    // summaries give two spellings of zero.
    for (const char* key : {"...Pavilion", "...Lower", "...Unknown", "...CrnCorner", "...DispersionAvgStatus"})
        EXPECT_EQ(Text(key), "0") << key;
    for (const char* key : {"...Mass", "...Height", "...LengthMM", "...WidthAzRad"})
        EXPECT_EQ(Text(key), "0.000000") << key;
    EXPECT_EQ(Text("max Slope deviation"), "0.000000");
    for (const char* key : {"Slope err", "Azimuth err", "Distance err"})
        EXPECT_EQ(Text(key), "0") << key;
}

TEST_F(PolishedSummaryTest, DifferencesAreLoggedOnTheirLines)
{
    POLISHED_SUMMARY a = Sample(), b = Sample(4);
    b.values[16].f = 1.5f;
    // b now claims a Bezel plane it doesn't hold: its counts add up to 14 for 13 planes. The text
    // expected below has the count difference but no lines for the Star planes that follow.
    b.values[6].i = 1;
    // Index 8 is the first Lower plane, and the offsets -1 and -1.5 give the 0.500 in the log.
    b.planes[8].d = -1.5;
    b.facetClasses[1] = 10;
    // Classes are logged as hexadecimal digits with the earlier summary first, so 13 and 10 appear
    // as "D A".
    a.facetClasses[1] = 13;
    EXPECT_EQ(Logged(a, b, 1),
              "...Cutting type difference: CR57 and Oval \n"
              "...Bezel 0 before 1 now \n"
              "...Mass 1.250 before 1.500 now \n"
              "...Dif plane dist = 0.500 Lower \n"
              "...Dif facet classes = D A \n");
}

TEST_F(PolishedSummaryTest, SmallPlaneDifferencesAndTheLargestDeviations)
{
    POLISHED_SUMMARY a = Sample(), b = Sample();
    b.planes[0] = Facet(41.05, 22.5);  // slope 0.05 off
    // An offset difference of 0.005 is small enough for the log to change to exponent form,
    // 5.000e-003.
    b.planes[1].d = -1.005;
    b.values[16].f = 1.5f;
    const auto logged = [&](int significantOnly) {
        StringSink sink;
        TEXT_STREAM out(&sink);
        SummaryDiffLog log(significantOnly, out);
        CompareSummaries(a, b, DEVORU(0, 0, 1), 0, log);
        return sink.text;
    };
    // With the switch on, both plane lines go but the Mass line stays, so the filter doesn't
    // silence changed values.
    EXPECT_EQ(logged(1), "...Mass 1.250 before 1.500 now \n");
    EXPECT_EQ(logged(0),
              "...Mass 1.250 before 1.500 now \n"
              "...Dif plane slope = 0.050 ( 41.000 , 41.050 ) Pavilion \n"
              "...Dif plane dist = 5.000e-003 Pavilion \n");
    {
        SummaryDiffStatistics statistics;
        CompareSummaries(a, b, DEVORU(0, 0, 1), 0, statistics);
        EXPECT_NEAR(statistics.maxSlope, 0.05, 1e-9);
        EXPECT_NEAR(statistics.maxDistance, 0.005, 1e-12);
    }
    // The statistics keep the difference alone, 1.5 - 1.25, where the log shows both values.
    EXPECT_EQ(Text("...Mass"), "0.250000");
    // The error texts count deviating planes: one is off in slope, one in distance, none in
    // azimuth.
    EXPECT_EQ(Text("Slope err"), "1");
    EXPECT_EQ(Text("Azimuth err"), "0");
    EXPECT_EQ(Text("Distance err"), "1");
    EXPECT_EQ(Text("max Distance deviation"), "0.005000");
}

TEST_F(PolishedSummaryTest, SlopeLimitAndAzimuthWrap)
{
    // A slope difference that comes out at 0.01 or below is silent.
    const auto slope = [](const PLANE& p) { return std::acos(std::fabs(p.normal.z)) / kRad; };
    // Going through cosine and arccosine, a nominal step of 0.01 may come out slightly above 0.01.
    // The loop moves the base until the computed step is at or below the limit, so the silent case
    // below doesn't hang on rounding.
    double base = 20;
    while (std::fabs(slope(Facet(base + 0.01, 0)) - slope(Facet(base, 0))) > 0.01)
        base += 0.001;
    for (const auto& [step, reported] : {std::pair{0.01, false}, std::pair{0.0101, true}}) {
        POLISHED_SUMMARY a = Sample(), b = Sample();
        a.planes[0] = Facet(base, 0);
        b.planes[0] = Facet(base + step, 0);
        Recorder r;
        CompareSummaries(a, b, DEVORU(0, 0, 1), 0, r);
        EXPECT_EQ(r.calls.size(), reported ? 1u : 0u) << step;
    }
    POLISHED_SUMMARY a = Sample(), b = Sample();
    // The plain difference is 359 degrees, but the two directions lie 1 degree apart across north,
    // and that shorter way round is expected.
    a.planes[0] = Facet(41, 359.5);
    b.planes[0] = Facet(41, 0.5);
    Recorder r;
    CompareSummaries(a, b, DEVORU(0, 0, 1), 0, r);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].kind, "azimuth");
    EXPECT_NEAR(r.calls[0].delta, 1, 1e-9);
}

TEST_F(PolishedSummaryTest, UnequalCountsSkipTheClassAndPositionsAdvance)
{
    POLISHED_SUMMARY a = Sample(), b = Sample();
    // Seven Pavilion planes in b, all different; the Lower planes follow.
    b.values[4].i = 7;
    // b's Lower planes now start at 7 while a's start at 8. The comparison has to move each side
    // on by its own count, even for a class it skips; otherwise Lower would be paired with the
    // wrong planes and give calls.
    b.planes.erase(b.planes.begin());
    for (int i = 0; i < 7; ++i)
        b.planes[i] = Facet(30, 5 * i);
    Recorder same;
    CompareSummaries(a, b, DEVORU(0, 0, 1), 0, same);
    EXPECT_TRUE(same.calls.empty());
    // Paired with a's plane 8 of slope 43 and the same azimuth and offset, this gives a single
    // slope call.
    b.planes[7] = Facet(44, 0);  // b's first Lower plane
    Recorder lower;
    CompareSummaries(a, b, DEVORU(0, 0, 1), 0, lower);
    ASSERT_EQ(lower.calls.size(), 1u);
    EXPECT_EQ(lower.calls[0].name, "Lower");
}

TEST_F(PolishedSummaryTest, CountsPastThePlanesEndThePairing)
{
    POLISHED_SUMMARY a = Sample(), b = Sample();
    a.values[5].i = b.values[5].i = 1000;  // more Lower planes than either holds
    // Makes the first Lower pair differ, so pairing even one plane of the oversized class would be
    // recorded.
    a.planes[8] = Facet(10, 0);
    Recorder r;
    CompareSummaries(a, b, DEVORU(0, 0, 1), 0, r);
    EXPECT_TRUE(r.calls.empty());
    // Negative counts, though equal on both sides, must pair nothing either. The recorder can be
    // used again because it was just found empty.
    a.values[5].i = b.values[5].i = -3;
    CompareSummaries(a, b, DEVORU(0, 0, 1), 0, r);
    EXPECT_TRUE(r.calls.empty());
}

TEST_F(PolishedSummaryTest, CuttingTypeNames)
{
    EXPECT_STREQ(CuttingTypeName(0), "Unknown");
    EXPECT_STREQ(CuttingTypeName(6), "Pear");
    EXPECT_STREQ(CuttingTypeName(12), "AsianRound");
    // Names cover 0 to 12; values on either side give "..." instead of reading past the table.
    EXPECT_STREQ(CuttingTypeName(13), "...");
    EXPECT_STREQ(CuttingTypeName(-1), "...");
    Recorder r;
    CompareSummaries(Sample(13), Sample(-1), DEVORU(0, 0, 1), 0, r);
    ASSERT_FALSE(r.calls.empty());
    EXPECT_EQ(r.calls[0].name, ".../...");
}

TEST_F(PolishedSummaryTest, PearStarsCompareInAzimuthOrder)
{
    for (const int type : {6, 1}) {
        POLISHED_SUMMARY a = Sample(type), b = Sample(type);
        // a holds its stars in another order.
        a.planes[10] = Facet(70, 200);
        a.planes[11] = Facet(70, 10);
        a.planes[12] = Facet(70, 100);
        Recorder r;
        CompareSummaries(a, b, DEVORU(0, 0, 1), 0, r);
        // Paired by position, 200 meets 10, 10 meets 100 and 100 meets 200, so type 1 reports all
        // three stars. For type 6 the order within the class doesn't count, and the same planes
        // compare as equal.
        if (type == 6) {
            EXPECT_TRUE(r.calls.empty());
        } else {
            ASSERT_EQ(r.calls.size(), 3u);
            EXPECT_EQ(r.calls[0].name, "Star");
        }
    }
}

TEST_F(PolishedSummaryTest, ProfilesAndMissingPlanes)
{
    POLISHED_SUMMARY a = Sample(), b = Sample();
    // Profiles of unequal length get one message in place of a comparison by element.
    b.arrays[13] = {3, 4};
    // Element 0 is equal, so just element 1 is logged, with its index ahead of the two values.
    b.arrays[0] = {0.1, 0.3};
    // The counts in values still agree here; it is the shorter plane list that leads to the
    // message.
    b.planes.clear();
    b.facetClasses.pop_back();
    EXPECT_EQ(Logged(a, b, 1),
              "...Not compare planes \n"
              "...Not compare facet classes \n"
              "-> crnHeightsBezel 1 0.200 before 0.300 now \n"
              "...Not compare -> girAzimuthValley \n");
    // Flag 0: no profiles.
    EXPECT_EQ(Logged(a, b, 0), "...Not compare planes \n...Not compare facet classes \n");
}

// The roof box's nine sides: bottom, four roof triangles, four walls.
struct MODEL {
    std::unique_ptr<POLYHEDRON> polyhedron = scanbodies::RoofBox(0.5);
    PARAMETER_BAG bag;

    void setClasses(std::vector<int32_t> codes)
    {
        // The array is registered under its id first. The value is then set through the redirect
        // id, with a descriptor that names the target array again and gives its data and length.
        bag.addIntArray(4671);
        PARAMETER_ARRAY a;
        a.id = 4671;
        a.data = codes.data();
        a.count = static_cast<int32_t>(codes.size());
        bag.setValue(ARRAY_REDIRECT_ID, 5, &a);
    }
};

TEST_F(PolishedSummaryTest, FillCountsClassesAndOrdersPlanes)
{
    MODEL m;
    // One code per side, in side order.
    m.setClasses({6, 5, 1, 5, 2, 3, 3, 13, 99});
    const int type = 6;
    // The second argument goes with the pointer's type: 2 with an int here, 4 with a double and 5
    // with an array descriptor elsewhere in these tests.
    m.bag.setValue(4531, 2, &type);
    POLISHED_SUMMARY s;
    ASSERT_TRUE(FillSummaryFromModel(*m.polyhedron, m.bag, s));
    EXPECT_EQ(s.valueCount, 42);
    EXPECT_EQ(s.values[0].i, 6);
    EXPECT_EQ(s.values[4].i, 1);   // Pavilion
    EXPECT_EQ(s.values[5].i, 2);   // Lower
    EXPECT_EQ(s.values[6].i, 1);   // Bezel
    EXPECT_EQ(s.values[8].i, 2);   // Star
    EXPECT_EQ(s.values[10].i, 1);  // Table
    EXPECT_EQ(s.values[25].i, 1);  // CrnCorner
    // Nine sides give seven planes: sides 7 and 8, with codes 13 and 99, add none to the list.
    ASSERT_EQ(s.planes.size(), 7u);
    // Within a class the sides keep the model's order: 5 before 6 for class 3, and 1 before 3 for
    // class 5.
    const int order[] = {2, 5, 6, 4, 1, 3, 0};  // classes 1, 3, 2, 4, 5, 9, 6
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(s.planes[i].d, m.polyhedron->sides[order[i]].plane.d) << i;
}

TEST_F(PolishedSummaryTest, WrongClassArrayGivesFalseAndAnEmptySummary)
{
    MODEL m;
    // Three codes for nine sides can't be matched up, so the fill is refused as a whole rather
    // than done in part.
    m.setClasses({1, 1, 1});
    POLISHED_SUMMARY s;
    EXPECT_FALSE(FillSummaryFromModel(*m.polyhedron, m.bag, s));
    EXPECT_EQ(s.valueCount, 0);
    EXPECT_TRUE(s.planes.empty());
    EXPECT_EQ(s.values[0].i, 0);
    MODEL none;
    EXPECT_FALSE(FillSummaryFromModel(*none.polyhedron, none.bag, s));
}

TEST_F(PolishedSummaryTest, FileRoundTripAndBadFiles)
{
    const POLISHED_SUMMARY s = Sample(5);
    const std::vector<uint8_t> bytes = SerializePolishedSummary(s);
    POLISHED_SUMMARY read;
    std::string error;
    ASSERT_TRUE(ParsePolishedSummary(bytes.data(), bytes.size(), read, &error)) << error;
    // Comparing the bytes written again covers every stored field at once, without naming them.
    EXPECT_EQ(SerializePolishedSummary(read), bytes);

    // Type 7 marks the target, so the last check can tell whether a refused parse wrote to it.
    POLISHED_SUMMARY target = Sample(7);
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        EXPECT_FALSE(ParsePolishedSummary(bytes.data(), cut, target, &error)) << cut;
        EXPECT_FALSE(error.empty());
    }
    std::vector<uint8_t> hostile = bytes;
    // The offset is 8 + 4 + 42 * 4 = 180. Setting the lowest and highest byte of the little-endian
    // count 5 gives 0x7F0000FF, which is still positive as a signed number, so a test for negative
    // counts alone wouldn't catch it.
    hostile[8 + 4 + 42 * 4] = 0xFF;  // a facet class count far beyond the file
    hostile[8 + 4 + 42 * 4 + 3] = 0x7F;
    EXPECT_FALSE(ParsePolishedSummary(hostile.data(), hostile.size(), target, &error));
    std::vector<uint8_t> longer = bytes;
    // One surplus byte is refused too: the content must end exactly where the data ends.
    longer.push_back(0);
    EXPECT_FALSE(ParsePolishedSummary(longer.data(), longer.size(), target, &error));
    EXPECT_EQ(target.values[0].i, 7);  // untouched by every refusal
}

TEST_F(PolishedSummaryTest, CompareWithSavedSummaryWritesThenCompares)
{
    vt_test::TempFolder dir;
    const std::string path = dir.file("ref.sum");
    MODEL m;
    m.setClasses({6, 5, 1, 5, 2, 3, 3, 13, 99});
    std::string error;
    // No reference exists yet, so the first call writes one, and the next line shows that saving
    // leaves no statistics.
    ASSERT_EQ(CompareWithSavedSummary(*m.polyhedron, m.bag, path, &error), SUMMARY_SAVED) << error;
    EXPECT_TRUE(Names(dir).empty());
    const double time = 12.5;
    // Set after the reference was saved; the time still shows up among the statistics of the
    // comparison.
    m.bag.setValue(4510, 4, &time);
    ASSERT_EQ(CompareWithSavedSummary(*m.polyhedron, m.bag, path, &error), SUMMARY_COMPARED) << error;
    const std::vector<std::string> names = Names(dir);
    // The names come in four groups of 18, 14, 1 and 6. The indexes 0, 18 and 32 below are the
    // starts of the first three, and tail is the fourth.
    ASSERT_EQ(names.size(), 18u + 14u + 1u + 6u);
    EXPECT_EQ(names[0], "...Pavilion");
    EXPECT_EQ(names[18], "...Mass");
    EXPECT_EQ(names[32], "ModelBuildingTime");
    EXPECT_EQ(Text("ModelBuildingTime"), "12.500000");
    const std::vector<std::string> tail(names.end() - 6, names.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"max Slope deviation", "Slope err", "max Azimuth deviation", "Azimuth err",
                                        "max Distance deviation", "Distance err"}));

    // A damaged reference is refused and kept.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "PSUM\x01";
    EXPECT_EQ(CompareWithSavedSummary(*m.polyhedron, m.bag, path, &error), SUMMARY_FAILED);
    // The message has to name the file that was refused.
    EXPECT_NE(error.find("ref.sum"), std::string::npos);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "PSUM\x01");
}

}  // namespace polished_summary_test
