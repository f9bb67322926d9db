// Report picture colour lookups, the inclusion colour set and the traced
// outline of a rough.

#include "CubePolyhedron.h"
#include "TempFolder.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/RoughReport.h"
#include "report/ReportPicture.h"
#include "ui/report/PictureColours.h"
#include "ui/report/TracedOutline.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::array<uint8_t, 4>;

// Picture colours lie as blue, green, red and a zero fourth byte, so Bgr(1, 2, 3) is {3, 2, 1, 0};
// expected values are written red first and reordered here.
Bytes Bgr(uint8_t red, uint8_t green, uint8_t blue)
{
    return {blue, green, red, 0};
}

Bytes Lookup(PICTURE_COLOUR_LOOKUP& lookup, const char* key, bool* found)
{
    // The nines mark bytes the lookup left alone: a miss must hand them back unchanged, while a
    // hit overwrites all four, the absent components with 0.
    Bytes out{9, 9, 9, 9};
    *found = lookup.getColour(out.data(), key);
    return out;
}

// The report has an empty list of parameter bags, because these tests read nothing but the
// settings file named as its template.
std::unique_ptr<ROUGH_REPORT> ReportWithTemplate(const std::string& path)
{
    auto report = std::make_unique<ROUGH_REPORT>(std::vector<PARAMETER_BAG*>{}, vt_test::MakeCube(1), BASIS(),
                                                 PLANE(DEVORU(0, 0, 1), 0));
    report->setTemplateName(path.c_str());
    return report;
}

TEST(PictureColours, ValueFirstThenComponentsInPictureAndReport)
{
    vt_test::TempFolder dir;
    // The same keys stand under both sections, so a lookup through the picture and one through the
    // report must give equal answers and one loop can check both.
    const std::string text = "OnlyR=/x\nOnlyRR=200\nBoth=/rgb 1 2 3\nBothR=200\nBothG=5\nG=0\nNoneX=1\n";
    const std::string path = dir.write("def.ini", "[Picture1]\n" + text + "[DefaultPictureParameters]\n" + text);
    SECTION_SETTINGS settings(path.c_str(), "Picture1");
    auto report = ReportWithTemplate(path);
    PICTURE_COLOUR_LOOKUP fromPicture(nullptr, &settings);
    PICTURE_COLOUR_LOOKUP fromReport(report.get(), &settings);
    for (PICTURE_COLOUR_LOOKUP* lookup : {&fromPicture, &fromReport}) {
        bool found = false;
        // "/x" is no colour, so the lookup goes on to the key with R, G and B appended: OnlyRR=200
        // fills the red byte, the third, and the absent OnlyRG and OnlyRB give 0.
        EXPECT_EQ(Lookup(*lookup, "OnlyR", &found), (Bytes{0, 0, 200, 0}));
        EXPECT_TRUE(found);
        // The value /rgb 1 2 3 is tried first and wins, so BothR=200 and BothG=5 are not looked at
        // here.
        EXPECT_EQ(Lookup(*lookup, "Both", &found), Bgr(1, 2, 3));
        EXPECT_TRUE(found);
        EXPECT_EQ(Lookup(*lookup, "", &found), (Bytes{0, 0, 0, 0}));  // "G" = 0 is found
        EXPECT_TRUE(found);
        // NoneX does not end in a component letter, so neither a value nor a component exists and
        // the bytes keep their nines.
        EXPECT_EQ(Lookup(*lookup, "None", &found), (Bytes{9, 9, 9, 9}));
        EXPECT_FALSE(found);
        Bytes components{9, 9, 9, 9};
        // Reading the components directly skips the /rgb value of the same key: BothR=200 and
        // BothG=5 count, and the absent BothB turns the preset 9 into 0.
        EXPECT_TRUE(ReadComponentColour(*lookup, components.data(), "Both"));
        EXPECT_EQ(components, Bgr(200, 5, 0));
    }
    // The report asks only its own template, never the picture.
    auto elsewhere = ReportWithTemplate(dir.file("missing.ini"));
    PICTURE_COLOUR_LOOKUP missing(elsewhere.get(), &settings);
    // It starts as true so that the expectation below shows the lookup writing false on a miss,
    // not merely leaving the flag alone.
    bool found = true;
    Lookup(missing, "Both", &found);
    EXPECT_FALSE(found);
    // A failed read must leave the caller's number as it was, which lets callers set their default
    // first.
    int value = 4;
    EXPECT_FALSE(elsewhere->readDefaultPictureInt(&value, "OnlyRR"));
    EXPECT_EQ(value, 4);
}

TEST(PictureColours, DefaultPictureIntsAreOneLeadingNumber)
{
    vt_test::TempFolder dir;
    // B has a leading blank and trailing text around its number, C starts with a letter, D has no
    // text, and E stands in a section that is not read for defaults.
    auto report = ReportWithTemplate(
        dir.write("def.ini", "[DefaultPictureParameters]\nA=12\nB= -3 x\nC=x3\nD=\n[Other]\nE=1\n"));
    struct Case {
        const char* key;
        bool found;
        int value;
    };
    for (const Case& c : {Case{"A", true, 12}, Case{"B", true, -3}, Case{"C", false, 7}, Case{"D", false, 7},
                          Case{"E", false, 7}}) {
        // The preset 7 is also the expected value of each case that is not found, so a failed read
        // that wrote 0 would show.
        int value = 7;
        EXPECT_EQ(report->readDefaultPictureInt(&value, c.key), c.found) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
}

TEST(PictureColours, InclusionColourSet)
{
    struct Case {
        const char* name;
        const char* section;
        Bytes inside, outside, partInside, partOutside;
    };
    const Bytes red = Bgr(255, 0, 0);
    // One step of blue is enough to make the colour not pure red, so it is used as it stands for
    // all four places instead of being split up.
    const Bytes odd = Bgr(255, 0, 1);
    const Bytes white = Bgr(255, 255, 255);
    // A pure red of strength v is spread as blue v inside, green v outside, red v part inside and
    // red plus green v part outside; InclusionColorR=128 thus gives 128 in each. The inside and
    // outside keys then set their part colour too, and the two part keys come last: inside 1 1 1
    // followed by part inside 2 2 2 leaves 1 and 2.
    const Case cases[] = {
        {"pure red", "InclusionColor=/rgb 255 0 0\n", Bgr(0, 0, 255), Bgr(0, 255, 0), red, Bgr(255, 255, 0)},
        {"pure red, outside", "InclusionColor=/rgb 255 0 0\nInclusionOutsideColor=/rgb 255 255 255\n",
         Bgr(0, 0, 255), white, red, white},
        {"red as component", "InclusionColorR=128\n", Bgr(0, 0, 128), Bgr(0, 128, 0), Bgr(128, 0, 0),
         Bgr(128, 128, 0)},
        {"not pure", "InclusionColor=/rgb 255 0 1\n", odd, odd, odd, odd},
        {"inside, then part inside", "InclusionInsideColor=/rgb 1 1 1\nInclusionPartInsideColor=/rgb 2 2 2\n",
         Bgr(1, 1, 1), Bgr(0, 0, 0), Bgr(2, 2, 2), Bgr(0, 0, 0)},
        {"part outside alone", "InclusionPartOutsideColor=/rgb 3 3 3\n", Bgr(0, 0, 0), Bgr(0, 0, 0),
         Bgr(0, 0, 0), Bgr(3, 3, 3)},
    };
    vt_test::TempFolder dir;
    for (const Case& c : cases) {
        // Each case overwrites the same file, so the settings are built after the write and anew
        // in each pass.
        const std::string path = dir.write("c.ini", std::string("[P]\n") + c.section);
        SECTION_SETTINGS settings(path.c_str(), "P");
        PICTURE_COLOUR_LOOKUP lookup(nullptr, &settings);
        INCLUSION_COLOURS colours;
        // With a null base the colours start from those of a new INCLUSION_COLOURS, which is why
        // places no key reaches are expected to be black.
        ResolveInclusionColours(colours, lookup, nullptr);
        // The bytes are copied into an array because comparing the raw pointers would compare
        // addresses, not colours.
        auto bytes = [](const uint8_t* p) { return Bytes{p[0], p[1], p[2], p[3]}; };
        EXPECT_EQ(bytes(colours.inside), c.inside) << c.name;
        EXPECT_EQ(bytes(colours.outside), c.outside) << c.name;
        EXPECT_EQ(bytes(colours.partInside), c.partInside) << c.name;
        EXPECT_EQ(bytes(colours.partOutside), c.partOutside) << c.name;
    }
    // A picture starts from its base; what it lacks stays.
    INCLUSION_COLOURS base;
    base.outside[1] = 77;
    PICTURE_COLOUR_LOOKUP none(nullptr, NoPictureSettings());
    INCLUSION_COLOURS picture;
    ResolveInclusionColours(picture, none, &base);
    EXPECT_EQ(picture.outside[1], 77);
    // b differs from a in the fourth byte, which is no colour component and is ignored; c differs
    // in the third, the red one.
    const uint8_t a[4] = {1, 2, 3, 4}, b[4] = {1, 2, 3, 5}, c[4] = {1, 2, 4, 4};
    EXPECT_FALSE(ColoursDiffer(a, b));
    EXPECT_TRUE(ColoursDiffer(a, c));
}

// The lines a traced outline draws.
struct LinePicture final : METAFILE_PICTURE {
    LinePicture() : METAFILE_PICTURE(3200, 2400) {}
    // The base method is not called: the line is kept in drawing order, which the connection check
    // below relies on.
    void drawLine(double x1, double y1, double x2, double y2) override
    {
        lines.push_back({x1, y1, x2, y2});
    }
    std::vector<std::array<double, 4>> lines;
};

TEST(TracedOutline, CentreAndVertexCentreStarts)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1));
    // A grid of 40 x 30 cells, 5 cells a unit, centred: the cube covers the centre.
    OUTLINE_GRID centred(40, 30, 20, 15, 5, 5, *cube, BASIS());
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The start step is a pair of neighbouring cells across the outline, the first covered by the
    // body and the second not. The cube's half side of 1 is 5 cells, so it spans columns 15 to 25
    // and the step crosses an edge in the centre row, 15.
    ASSERT_TRUE(centred.getStartStep(x1, y1, x2, y2));
    EXPECT_TRUE(centred.covers(x1, y1));
    EXPECT_FALSE(centred.covers(x2, y2));
    EXPECT_EQ(x2 - x1, 1);
    EXPECT_EQ(y1, 15);

    // The cube moved off the centre: its vertex centre's row is searched.
    BASIS moved;
    // The cube now spans y 2 to 4 and z 1 to 3, that is columns 30 to 40 and rows 20 to 30, which
    // leaves out the centre cell (20, 15). Its own centre, z = 2, lies in row 15 + 2 * 5 = 25.
    moved.shift = DEVORU(0, 3, 2);
    OUTLINE_GRID offCentre(40, 30, 20, 15, 5, 5, *cube, moved);
    EXPECT_FALSE(offCentre.covers(20, 15));
    ASSERT_TRUE(offCentre.getStartStep(x1, y1, x2, y2));
    EXPECT_EQ(y1, 25);
    EXPECT_NEAR(x1, 40, 1);  // y = 4, the cube's edge, is cell 20 + 4 * 5

    // A body that covers the centre, the cell at 2.1 widths and the cell two
    // widths right of its vertex centre gives no start.
    BASIS huge;
    // The half side becomes 100 units or 500 cells, far more than the 40 x 30 grid, so no
    // uncovered neighbour exists there to step to.
    huge.scale = 100;
    OUTLINE_GRID none(40, 30, 20, 15, 5, 5, *cube, huge);
    EXPECT_FALSE(none.found());
    EXPECT_FALSE(none.getStartStep(x1, y1, x2, y2));

    LinePicture picture;
    DrawTracedOutline(&picture, 3200, 2400, 1600, 1200, 400, 400, *cube, moved);
    // The checks below use the first and last line, so an empty list must stop the test; more than
    // four lines also shows that the sides are traced in short steps.
    ASSERT_GT(picture.lines.size(), 4u);
    // Connected, back within a cell of its start, around the square y in [2, 4], z in [1, 3].
    for (size_t i = 1; i < picture.lines.size(); ++i) {
        EXPECT_DOUBLE_EQ(picture.lines[i][0], picture.lines[i - 1][2]);
        EXPECT_DOUBLE_EQ(picture.lines[i][1], picture.lines[i - 1][3]);
    }
    EXPECT_NEAR(picture.lines.back()[2], picture.lines.front()[0], 16);
    EXPECT_NEAR(picture.lines.back()[3], picture.lines.front()[1], 16);
    // Checking start points is enough: each end is the next line's start, and the last end was
    // tied to the first start above. With 400 per unit the square runs from 2400 to 3200 across
    // and from 1600 to 2400 down, with 24 of tolerance.
    for (const auto& line : picture.lines) {
        EXPECT_GE(line[0], 1600 + 2 * 400 - 24);
        EXPECT_LE(line[0], 1600 + 4 * 400 + 24);
        EXPECT_GE(line[1], 1200 + 1 * 400 - 24);
        EXPECT_LE(line[1], 1200 + 3 * 400 + 24);
    }
}

}  // namespace
