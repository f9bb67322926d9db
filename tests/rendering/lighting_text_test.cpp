/*
 * Checks the text form of a lighting scene by passing texts through the reader and writer and
 * comparing fields or written lines. Texts come from a small version-4 builder, from literals or
 * from the built-in preset table; readText turns them into a scene, or null when refused, and
 * writeText turns a scene back into text. Later tests use the presets as samples for round trips,
 * locale independence and derived geometry. The last two tests leave the text aside and check a
 * distance table and the background light setter. The locale test changes process-wide state and
 * puts it back before it ends.
 */
#include "gemrender/LightingPresets.h"
#include "gemrender/lighting/LightingText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using gemrender::Archive;
using gemrender::TestLight;
using rendering::ReadLightingText;
using rendering::WriteLightingText;

namespace {

// Gives null when the reader refuses the text, so callers assert on the pointer before using the
// scene.
std::unique_ptr<TestLight> readText(const std::string& text)
{
    Archive a = Archive::Loading(text);
    return ReadLightingText(a);
}

// The writer's return value must equal the number of bytes stored. A mismatch is reported without
// stopping, so the caller still gets the text to compare.
std::string writeText(const TestLight& scene)
{
    Archive a = Archive::Storing();
    const int count = WriteLightingText(scene, a);
    EXPECT_EQ(count, int(a.Bytes().size()));
    return a.Bytes();
}

// Splits at line feeds. A last line without a line feed still counts, while a final line feed adds
// no empty line, so "a\nb" and "a\nb\n" both give two entries.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    if (start < text.size())
        out.push_back(text.substr(start));
    return out;
}

// A version-4 text: header, `count` source lines at the given distances,
// and the flare line.
std::string v4Text(const std::string& header, const std::vector<double>& distances, bool flare = true)
{
    // The header is passed in whole, its source count included, so a test can declare a count that
    // disagrees with the number of distances.
    std::string t = "lighting 4\n" + header + "\n";
    for (double d : distances)
        t += "1 0 1.000000 0.000000 0.000000 0.000000 " + std::to_string(d) + " 10.000000\n";
    // Left out, the text ends straight after the sources, which version 4 refuses.
    if (flare)
        t += "0 0 1 1.000000 0.000000 -90.000000 1000.000000 10.000000\n";
    return t;
}

// One version-3 source: switched on, intensity 0.7, azimuth -15, elevation 35 and an angular size
// of 26 degrees.
const char* const kOfficeV3Light = "1 0.700000 0.000000 -15.000000 35.000000 26.000000 0";

}  // namespace

TEST(LightingTextTest, VersionFourHeaderKeepsTheObserverAndWritesItsAngleBack)
{
    // Preset 2 is a version-4 text that names the observer's radius 75 and distance 605 itself.
    // The angle written back comes from these two: asin(75 / 605) is 7.121102 degrees.
    const char* disco = gemrender::FindLightingPreset(2);
    ASSERT_NE(disco, nullptr);
    auto scene = readText(disco);
    ASSERT_NE(scene, nullptr);
    EXPECT_DOUBLE_EQ(scene->GetFlaggedLightValue(), 75.0);
    EXPECT_DOUBLE_EQ(scene->ObserverDistance(), 605.0);
    EXPECT_NEAR(scene->EdgeWidth(), 0.34761, 1e-12);
    EXPECT_EQ(scene->GetFlare().count, 91);
    EXPECT_DOUBLE_EQ(scene->GetFlare().distance, 446.080308);
    EXPECT_DOUBLE_EQ(scene->GetFlare().radius, 15.0);
    // Every line but the header is written back as it stands; the header
    // gives the edge slope ln(97/3) / 0.34761 truncated.
    const std::vector<std::string> back = lines(writeText(*scene)), text = lines(disco);
    // ln(97/3) is about 3.476099, and divided by 0.34761 it falls just short of 10, so truncation
    // writes 9 where rounding would write 10. The loop below starts at 2 to pass over the version
    // line and this header.
    ASSERT_EQ(back.size(), text.size());
    EXPECT_EQ(back[1], "8 0.000000 7.121102 0.000000 2.720000 9 75.000000 605.000000 0.347610");
    for (size_t i = 2; i < back.size(); ++i)
        EXPECT_EQ(back[i], text[i]) << i;
}

TEST(LightingTextTest, VersionThreeSourcesStandAtOneHundredPlusIndex)
{
    // The header declares one source, yet the scene holds eight. Source 0 stands at distance 100,
    // so its angular size of 26 degrees gives the radius 100 * tan(26°) = 48.773259.
    auto scene = readText(std::string("lighting 3\n1 0 7 0 1.6 10\n") + kOfficeV3Light +
                          "\n0 0 1.000000 0.000000 -90.000000 5.000000 0\n");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->LightCount(), 8);
    EXPECT_DOUBLE_EQ(scene->GetLight(0).distance, 100.0);
    EXPECT_NEAR(scene->GetLight(0).radius, 48.773259, 5e-7);
    EXPECT_DOUBLE_EQ(scene->GetLight(0).intensity, 0.7);
    EXPECT_DOUBLE_EQ(scene->GetLight(0).azimuth, -15.0);
    EXPECT_DOUBLE_EQ(scene->GetLight(0).elevation, 35.0);
    // The version-3 flare: radius 100 at 100 / tan(angle).
    EXPECT_DOUBLE_EQ(scene->GetFlare().radius, 100.0);
    EXPECT_NEAR(scene->GetFlare().distance, 1143.005230, 5e-7);
    EXPECT_EQ(scene->GetFlare().flags, 0);
}

TEST(LightingTextTest, AngularSizeAbove89IsTaken89)
{
    // The source asks for 120 degrees, whose tangent is negative and would give a radius near
    // -173. Held at 89 degrees, the radius is about 5729.
    auto scene = readText("lighting 3\n1 0 7 0 1 10\n1 1 0 0 0 120 0\n0 0 1 0 -90 5 0\n");
    ASSERT_NE(scene, nullptr);
    EXPECT_NEAR(scene->GetLight(0).radius, 100.0 * std::tan(89.0 * std::acos(-1.0) / 180.0), 1e-9);
}

TEST(LightingTextTest, FewerDeclaredSourcesGiveEightWithTheRestOff)
{
    // Three sources are declared and three given; the scene is filled up to eight, and the added
    // ones have flags 0.
    auto scene = readText(v4Text("3 0 7 0 1 10 5 500 0.35", {100, 120, 140}));
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->LightCount(), 8);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(scene->GetLight(i).flags, 1) << i;
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(scene->GetLight(i).flags, 0) << i;
    // Version line, header, eight sources and flare make eleven lines. The header must count the
    // eight sources written, not the three first read, or the text would not read back.
    const std::vector<std::string> written = lines(writeText(*scene));
    ASSERT_EQ(written.size(), 1u + 1u + 8u + 1u);
    EXPECT_EQ(written[1].substr(0, 2), "8 ");
}

TEST(LightingTextTest, ShortHeaderDerivesTheObserverFromTheNearestSource)
{
    // Each case gives the source distances and the observer distance expected from them. In the
    // first the nearest source is second in the list, so taking the first one would fail.
    struct Case {
        std::vector<double> distances;
        double observerDistance;
    };
    // A nearest source at 100 or 600 puts the observer at nine tenths of that, 90 and 540. At 601
    // the result is 600 instead of 540.9, so the last two cases stand on both sides of the change.
    const Case cases[] = {
        {{300, 100, 200}, 90.0},
        {{600, 700}, 540.0},
        {{601, 900}, 600.0},
    };
    for (const Case& c : cases) {
        // Six header fields leave out the observer's radius and distance, which makes the reader
        // derive them. The angle is 30 degrees, whose sine of 0.5 makes the radius half the
        // distance.
        auto scene = readText(v4Text(std::to_string(c.distances.size()) + " 0 30 0 1 10", c.distances));
        ASSERT_NE(scene, nullptr);
        EXPECT_DOUBLE_EQ(scene->ObserverDistance(), c.observerDistance) << c.distances[0];
        EXPECT_NEAR(scene->ObserverRadius(), 0.5 * c.observerDistance, 1e-9) << c.distances[0];
    }
}

TEST(LightingTextTest, EdgeSlopeAndWidthDeriveEachOther)
{
    // Slope 0 with no width after it: dividing by the slope is impossible, and the width comes out
    // as 2.
    auto slopeOnly = readText(v4Text("1 0 7 0 1 0 5 500", {100}));
    ASSERT_NE(slopeOnly, nullptr);
    EXPECT_DOUBLE_EQ(slopeOnly->EdgeWidth(), 2.0);
    // Here the width is given as 0, and the slope becomes 100 although the header says 10: a width
    // that is present decides the slope.
    auto widthZero = readText(v4Text("1 0 7 0 1 10 5 500 0", {100}));
    ASSERT_NE(widthZero, nullptr);
    EXPECT_DOUBLE_EQ(widthZero->EdgeSlope(), 100.0);
    // Four fields: scale 1 and slope 10 by default, observer distance 1000
    // only with the radius given.
    auto four = readText(v4Text("1 0.5 0 0.25", {2000}));
    ASSERT_NE(four, nullptr);
    EXPECT_DOUBLE_EQ(four->Scale(), 1.0);
    EXPECT_DOUBLE_EQ(four->EdgeSlope(), 10.0);
    EXPECT_DOUBLE_EQ(four->GetOffset(), 0.5);
    EXPECT_DOUBLE_EQ(four->Background(), 0.25);
    // Seven fields end with the radius 5. The distance then takes its default of 1000 and is not
    // derived from the source at 100, as it is when the radius is missing too.
    auto seven = readText(v4Text("1 0 7 0 1 10 5", {100}));
    ASSERT_NE(seven, nullptr);
    EXPECT_DOUBLE_EQ(seven->ObserverDistance(), 1000.0);
    EXPECT_DOUBLE_EQ(seven->ObserverRadius(), 5.0);
}

TEST(LightingTextTest, SpectrumKindOutsideOneToFifteenReadsAsZero)
{
    // 15 is the highest kind kept, and 16 and -1 lie just outside the range. The same kind goes
    // into the source and the flare, since both must follow the rule.
    for (const char* kind : {"16", "-1", "15"}) {
        std::string t = "lighting 4\n1 0 7 0 1 10 5 500 0.35\n1 " + std::string(kind) +
                        " 1 0 0 0 100 10\n0 " + kind + " 1 1 0 -90 1000 10\n";
        auto scene = readText(t);
        ASSERT_NE(scene, nullptr) << kind;
        const int expected = std::string(kind) == "15" ? 15 : 0;
        EXPECT_EQ(scene->GetLight(0).type, expected) << kind;
        EXPECT_EQ(scene->GetFlare().type, expected) << kind;
    }
}

TEST(LightingTextTest, OldVersionsHaveNoFlareLine)
{
    // The version-2 text ends after its source and still reads, with the flare off. The same
    // omission in a version-4 text is refused.
    auto v2 = readText(std::string("lighting 2\n1 0 7 0 1 10\n") + kOfficeV3Light + "\n");
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(v2->GetFlare().flags, 0);
    EXPECT_EQ(readText(v4Text("1 0 7 0 1 10 5 500 0.35", {100}, false)), nullptr);
}

TEST(LightingTextTest, BadTextsAreRefused)
{
    // The sound text must read first; otherwise the refusals below could come from a fault in the
    // builder and prove nothing.
    const std::string good = v4Text("2 0 7 0 1 10 5 500 0.35", {100, 200});
    ASSERT_NE(readText(good), nullptr);
    // The version numbers 0 and 5 are refused, as is a misspelt first word. Where a source line is
    // missing the flare is left out as well, because it also has eight numbers and could be taken
    // for the source. The text with 1025 sources has all its lines, so its count alone refuses it.
    // The last text fails by the flare's count of 2000000000.
    const std::vector<std::string> bad = {
        "",
        "lightning 4\n",
        "lighting 0\n1 0 7 0\n1 1 0 0 0 10 0\n",
        "lighting 5\n1 0 7 0\n1 1 0 0 0 10 0\n",
        v4Text("2 0 7", {100, 200}),                        // three header fields
        v4Text("3 0 7 0 1 10 5 500 0.35", {100, 200}, false),  // a source line missing
        "lighting 4\n1 0 7 0 1 10 5 500 0.35\n1 0 1 0 0 0 100\n0 0 1 1 0 -90 1000 10\n",  // short source
        "lighting 4\n1 0 7 0 1 10 5 500 0.35\n1 0 1 0 0 0 100 10\n0 0 1 1 0 -90 1000\n",  // short flare
        "lighting 3\n1 0 7 0 1 10\n1 1 0 0 0\n0 0 1 0 -90 5 0\n",  // short version-3 source
        "lighting 4\n99999999 0 7 0 1 10 5 500 0.35\n",  // more sources than allowed
        v4Text("1025 0 7 0 1 10 5 500 0.35", std::vector<double>(1025, 100.0)),
        "lighting4\n1 0 7 0\n1 1 0 0 0 10 0\n",  // the version line shorter than ten characters
        "lighting 4\n1 0 7 0 1 10 5 500 0.35\n1 0 1 0 0 0 100 10\n0 0 2000000000 1 0 -90 1000 10\n",
    };
    for (const std::string& t : bad)
        EXPECT_EQ(readText(t), nullptr) << t;
}

TEST(LightingTextTest, ThousandAndTwentyFourSourcesAreTheMost)
{
    // The upper limit itself is accepted, the other side of the 1025 refused above. Counts beyond
    // eight are kept as given.
    auto scene = readText(v4Text("1024 0 7 0 1 10 5 500 0.35", std::vector<double>(1024, 100.0)));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->LightCount(), 1024);
}

// Numbers are read and written in the C form whatever the user's locale:
// every preset read, written, read again and written gives under a decimal
// comma what it gives in the C locale.
TEST(LightingTextTest, PresetsReadAndWriteAlikeUnderADecimalCommaLocale)
{
    // Two full round trips in one string. A refusal at either reading gives "refused", so a text
    // that reads in one locale but not in the other shows up as a mismatch.
    auto cycle = [](const std::string& text) {
        auto first = readText(text);
        auto second = first ? readText(writeText(*first)) : nullptr;
        return second ? writeText(*second) : std::string("refused");
    };
    // These results must be taken before the locale changes, as they are what the comma locale is
    // measured against.
    std::vector<std::string> plain;
    for (const auto& [key, text] : gemrender::GetLightingPresets())
        plain.push_back(cycle(text));
    // Copied into a string because a later setlocale call may overwrite the text its returned
    // pointer refers to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale leaves the locale as it was, so skipping here needs no restoring.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale (scripts/install-deps makes it)";
    // Proves that the C library now prints a comma. Without this check a locale that kept the
    // point would let the comparison pass without testing anything.
    char number[16];
    std::snprintf(number, sizeof number, "%.1f", 0.5);
    EXPECT_STREQ(number, "0,5") << "the locale is in force";
    // Follows the order in which the results were collected, so both loops must walk the same
    // table.
    size_t i = 0;
    for (const auto& [key, text] : gemrender::GetLightingPresets())
        EXPECT_EQ(cycle(text), plain[i++]) << key;
    // The locale belongs to the whole process; left in place, it would change how later tests
    // format numbers. The checks above don't leave the test early, so this line is reached.
    std::setlocale(LC_ALL, before.c_str());
}

TEST(LightingTextTest, CarriageReturnsBeforeLineFeedsAreAccepted)
{
    // Makes a CRLF copy of preset 2. A carriage return left in a line's last number or in the
    // version line would spoil the reading.
    std::string crlf;
    for (char c : std::string(gemrender::FindLightingPreset(2))) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    auto scene = readText(crlf);
    auto plain = readText(gemrender::FindLightingPreset(2));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(writeText(*scene), writeText(*plain));
}

// --- Built-in presets ----------------------------------------------------

TEST(LightingPresetTest, KeysOneToTenOnly)
{
    // 0 and 11 are the keys just outside the range and give null, not a nearby preset.
    EXPECT_EQ(gemrender::FindLightingPreset(0), nullptr);
    EXPECT_EQ(gemrender::FindLightingPreset(11), nullptr);
    EXPECT_EQ(gemrender::GetLightingPresets().size(), 10u);
    // Preset 1 has no final line feed, which is what makes the comparisons below meaningful: 10 is
    // the same text, while 8 and 9 add one line feed.
    const std::string office = gemrender::FindLightingPreset(1);
    EXPECT_EQ(office.substr(0, 11), "lighting 3\n");
    EXPECT_NE(office.back(), '\n');
    EXPECT_EQ(std::string(gemrender::FindLightingPreset(10)), office);
    EXPECT_EQ(std::string(gemrender::FindLightingPreset(8)), office + "\n");
    EXPECT_EQ(std::string(gemrender::FindLightingPreset(9)), office + "\n");
    // The same table every time.
    EXPECT_EQ(gemrender::FindLightingPreset(3), gemrender::FindLightingPreset(3));
}

TEST(LightingPresetTest, EveryPresetReadsAndItsWrittenFormIsStable)
{
    // Each preset goes through three readings and three writings. The first writing may still
    // differ from the second in its header; the third must equal the second to the byte.
    for (const auto& [key, text] : gemrender::GetLightingPresets()) {
        auto scene = readText(text);
        ASSERT_NE(scene, nullptr) << key;
        EXPECT_EQ(scene->LightCount(), 8) << key;
        // What the writer makes of a scene reads back to the same sources
        // and flare; the header settles after the slope's truncation.
        const std::string once = writeText(*scene);
        auto again = readText(once);
        ASSERT_NE(again, nullptr) << key;
        const std::string twice = writeText(*again);
        const std::vector<std::string> a = lines(once), b = lines(twice);
        ASSERT_EQ(a.size(), b.size()) << key;
        // Starts after the version line and the header, since the header's slope may still change
        // between these two writings.
        for (size_t i = 2; i < a.size(); ++i)
            EXPECT_EQ(a[i], b[i]) << key << " line " << i;
        auto third = readText(twice);
        ASSERT_NE(third, nullptr) << key;
        EXPECT_EQ(writeText(*third), twice) << key;
        // The truncated slope is read only without the width that follows
        // it, so the lighting itself does not change.
        EXPECT_EQ(third->EdgeWidth(), again->EdgeWidth()) << key;
        EXPECT_EQ(third->EdgeSlope(), again->EdgeSlope()) << key;
    }
}

TEST(LightingPresetTest, OfficeSourcesAndObserver)
{
    auto office = readText(gemrender::FindLightingPreset(1));
    auto officeNl = readText(gemrender::FindLightingPreset(8));
    ASSERT_NE(office, nullptr);
    ASSERT_NE(officeNl, nullptr);
    // The two presets differ only in the final line feed, so equal output shows that the last line
    // is read in full without one.
    EXPECT_EQ(writeText(*office), writeText(*officeNl));
    // Only the lowest flag bit is compared, the one that says a source is on: sources 0, 2 and 3
    // are on, the other five off.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(office->GetLight(i).flags & 1, i == 0 || i == 2 || i == 3 ? 1 : 0) << i;
    EXPECT_DOUBLE_EQ(office->GetLight(0).distance, 100.0);
    EXPECT_NEAR(office->GetLight(0).radius, 48.773259, 5e-7);
    // Index 3 gives 100 + 3. Source 1 is off but still takes up its place at 101, so distances
    // follow the index and not the number of lit sources.
    EXPECT_DOUBLE_EQ(office->GetLight(3).distance, 103.0);
    EXPECT_DOUBLE_EQ(office->Scale(), 1.6);
    // Nearest source at 100: the observer at 90, seen under 7 degrees.
    EXPECT_DOUBLE_EQ(office->ObserverDistance(), 90.0);
    // The radius uses the sine, 90 * sin(7°), about 10.97, whereas a version-3 source's radius
    // uses the tangent.
    EXPECT_NEAR(office->ObserverRadius(), 90.0 * std::sin(7.0 * std::acos(-1.0) / 180.0), 1e-12);
    EXPECT_EQ(office->GetFlare().flags, 0);
}

TEST(LightingPresetTest, SpecialScenes)
{
    auto aset = readText(gemrender::FindLightingPreset(4));
    ASSERT_NE(aset, nullptr);
    // Three sources at one distance, told apart by radius and spectrum. Flags are compared whole
    // here: 5 is the on bit together with the bit of value 4.
    const double radii[] = {34.5, 127.5, 2000};
    const int spectra[] = {6, 1, 4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(aset->GetLight(i).flags, 5) << i;
        EXPECT_EQ(aset->GetLight(i).type, spectra[i]) << i;
        EXPECT_DOUBLE_EQ(aset->GetLight(i).radius, radii[i]) << i;
        EXPECT_DOUBLE_EQ(aset->GetLight(i).distance, 127.276259) << i;
    }
    EXPECT_DOUBLE_EQ(aset->ObserverDistance(), 250.0);
    auto white = readText(gemrender::FindLightingPreset(6));
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->GetLight(3).type, 5);
    // Source 3 stands at 103 and its angular size is held at 89 degrees, so the radius is 103 *
    // tan(89°), about 5901.
    EXPECT_NEAR(white->GetLight(3).radius, 103.0 * std::tan(89.0 * std::acos(-1.0) / 180.0), 1e-6);
    auto dark = readText(gemrender::FindLightingPreset(7));
    ASSERT_NE(dark, nullptr);
    EXPECT_DOUBLE_EQ(dark->GetOffset(), 0.02);
    EXPECT_DOUBLE_EQ(dark->GetLight(1).intensity, 2.32);
}

TEST(LightingPresetTest, HdrDistanceForEachMode)
{
    // Pairs of mode and distance, in no special order. The last four expect 0, a negative mode
    // among them, so an unlisted mode needs no check by the caller.
    const std::pair<int, double> table[] = {
        {2, 446},  {3, 127},  {18, 127}, {4, 24.095}, {5, 125},     {7, 102}, {8, 100}, {9, 103},
        {10, 103}, {11, 400}, {12, 20},  {14, 127.276}, {6, 0},     {15, 0},  {0, 0},   {-1, 0},
    };
    for (const auto& [mode, value] : table)
        EXPECT_EQ(gemrender::HdrDistanceForMode(mode), value) << mode;
}

// The background light: which source, its strength, direction and switch.
TEST(BackgroundLight, SetsTheChosenSourceAndLeavesTheOthers)
{
    // The expected index is for a scene of ten sources: 8 when the second to last is chosen, 9 for
    // the last.
    struct Case {
        bool secondToLast;
        uint32_t grey;
        int attribute;
        int index;
        double intensity, elevation;
        int flags;
    };
    // The strength is the low byte of the grey over 255, so 0x1FF gives 1.0 and 0x100 gives 0. The
    // switch looks at the whole value, which is why 0x100 is on at zero strength. The elevation
    // depends on the source: 0 for the second to last, 90 for the last.
    const Case cases[] = {
        {true, 128, 0, 8, 128 / 255.0, 0, gemrender::LIGHT_ON},
        {false, 0, 0, 9, 0, 90, 0},
        {true, 0x1FF, 3, 8, 1.0, 0, gemrender::LIGHT_ON},  // only the low byte counts
        {false, 0x100, 2, 9, 0, 90, gemrender::LIGHT_ON},   // on for any grey but 0
    };
    for (const Case& c : cases) {
        TestLight lighting(10);
        for (int i = 0; i < 10; ++i) {
            // Starting values differ from the expected ones, so a setting that is not overwritten
            // shows. The soft edge bit must go as well, since the expected flags are LIGHT_ON
            // alone or 0.
            lighting.SetLightFlags(i, gemrender::LIGHT_ON | gemrender::LIGHT_SOFT_EDGE);
            lighting.SetLightAngles(i, 10, 20);
            lighting.SetLightIntensity(i, 0.5);
        }
        rendering::SetBackgroundLight(&lighting, c.secondToLast, c.grey, c.attribute);
        const gemrender::Light& l = lighting.GetLight(c.index);
        EXPECT_DOUBLE_EQ(l.intensity, c.intensity) << c.grey;
        EXPECT_EQ(l.azimuth, 180);
        EXPECT_EQ(l.elevation, c.elevation);
        EXPECT_EQ(l.flags, c.flags);
        EXPECT_EQ(l.type, c.attribute);
        // The other one of the last two sources, the likeliest to be hit by a wrong index, must
        // keep its starting values.
        const gemrender::Light& other = lighting.GetLight(c.secondToLast ? 9 : 8);
        EXPECT_EQ(other.azimuth, 10);
        EXPECT_EQ(other.intensity, 0.5);
    }
    rendering::SetBackgroundLight(nullptr, true, 128, 0);  // nothing to change
}
