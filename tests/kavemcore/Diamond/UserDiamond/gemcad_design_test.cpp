// GemCad ASCII designs: reading, writing, the polyhedron of a design and
// the tiers of a polyhedron.

#include "../../../common/CubePolyhedron.h"
#include "../../../common/TempFolder.h"
#include "Diamond/UserDiamond/GemCadDesign.h"
#include "Geometry/polyhedron/Polyhedron.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kDegree = std::numbers::pi / 180;
const std::string kLabel = "IDS_BRENLOW_ASCII_LABEL";

GEMCAD_DESIGN Read(const std::string& text, bool expected = true)
{
    GEMCAD_DESIGN design;
    EXPECT_EQ(design.readText(text), expected) << text;
    return design;
}

TEST(GemCadRead, HeaderDecidesWhetherTheFileIsADesign)
{
    struct Case {
        const char* text;
        bool read;
    };
    for (const Case& c : {Case{"gemcad 5.0\n", true}, Case{"GemCad 4\n", true}, Case{"GemCad 3.5\n", false},
                          Case{"GemCadX 5.0\n", false}, Case{"GemCad five\n", false}, Case{"", false}}) {
        GEMCAD_DESIGN design;
        design.setGear(96);
        EXPECT_EQ(design.readText(c.text), c.read) << c.text;
        EXPECT_EQ(design.gear(), 96);
        EXPECT_EQ(design.headings().size(), c.read ? 1u : 0u) << c.text;
    }
    GEMCAD_DESIGN design;
    vt_test::TempFolder folder;
    EXPECT_FALSE(design.read(folder.file("missing.asc").c_str()));
    EXPECT_TRUE(design.read(folder.write("cut.asc", "GemCad 5.0\nI 1.76\n").c_str()));
    EXPECT_DOUBLE_EQ(design.refractiveIndex(), 1.76);
    EXPECT_FALSE(design.read(folder.path().c_str()));  // a folder
}

TEST(GemCadRead, GearRecords)
{
    struct Case {
        const char* line;
        int gear;
        bool reverse;
        double offset;
    };
    for (const Case& c : {Case{"g 96 0.0", 96, false, 0}, Case{"g -96 0.0", 96, true, 0}, Case{"g 0 0.0", 360, false, 0},
                          Case{"g 64 1.5", 64, false, 1.5}, Case{"g96 0.0", 96, false, 0},
                          Case{"g-96 48.0", 96, true, 48}, Case{"g+64 1.5", 64, false, 1.5}, Case{"g0 0", 360, false, 0},
                          Case{"gear 64 1.5", 64, false, 1.5}}) {
        const GEMCAD_DESIGN d = Read(std::string("GemCad 5.0\n") + c.line + "\n");
        EXPECT_EQ(d.gear(), c.gear) << c.line;
        EXPECT_EQ(d.reverse(), c.reverse) << c.line;
        EXPECT_DOUBLE_EQ(d.indexOffset(), c.offset) << c.line;
    }
    const GEMCAD_DESIGN d = Read("GemCad 5.0\ng 96 0.0\n");
    EXPECT_NEAR(d.indexToAzimuth(24), std::numbers::pi / 2, 1e-15);

    // Teeth joined to the letter must be a whole number.
    for (const char* bad : {"g96x 0.0", "g9.6 0.0", "g-96"}) {
        const GEMCAD_DESIGN stopped = Read(std::string("GemCad 5.0\n") + bad + "\n");
        EXPECT_EQ(stopped.gear(), 360) << bad;
        EXPECT_EQ(stopped.readStop().rfind("line 2: ", 0), 0u) << bad << ": " << stopped.readStop();
    }
}

// A regular octagonal prism of apothem 1 between a table at 1 and a culet
// at -1, in the forms other tools write: its volume from the half spaces
// is the octagon's area 8 tan(22.5 degrees) times the height 2.
TEST(GemCadRead, DesignsAsOtherToolsWriteThemMakeTheirStone)
{
    const double volume = 16 * std::tan(std::numbers::pi / 8);
    const std::string girdle = "a 90 1 0 12 24 36 48 60 72 84\n";
    const char* bom = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"blank after the gear letter", "GemCad 5.0\ng 96 0.0\na 0 1 0\na 0 -1 0\n" + girdle},
        {"gear joined to its letter", "GemCad 5.0\ng96 0.0\na 0 1 0\na 180 1 0\n" + girdle},
        {"reverse gear joined, offset", "GemCad 5.0\ng-96 48.0\na 0 1 48\na 180 1 48\n" + girdle},
        {"byte order mark", bom + std::string("GemCad 5.0\r\ng 96 0.0\r\na 0 1 0\r\na 0 -1 0\r\n") + girdle},
        {"table and culet without an index",
         "GemCad 5.0\ng 96 0.0\na 0 1 n T G table first\na 180 1\n" + girdle},
    };
    for (const Case& c : cases) {
        const GEMCAD_DESIGN d = Read(c.text);
        EXPECT_EQ(d.gear(), 96) << c.what;
        std::string why;
        std::unique_ptr<POLYHEDRON> stone(d.makeStone(why));
        ASSERT_NE(stone, nullptr) << c.what << ": " << why;
        EXPECT_EQ(stone->sideCount, 10) << c.what;
        EXPECT_NEAR(stone->volume(), volume, 1e-9) << c.what;
    }
    const GEMCAD_DESIGN table = Read(cases[4].text);
    ASSERT_EQ(table.tiers().size(), 3u);
    ASSERT_EQ(table.tiers()[0].facets.size(), 1u);
    EXPECT_EQ(table.tiers()[0].facets[0].index, 0);
    EXPECT_EQ(table.tiers()[0].facets[0].name, "T");
    EXPECT_EQ(table.tiers()[0].instructions, " table first");
    ASSERT_EQ(table.tiers()[1].facets.size(), 1u);
    EXPECT_EQ(table.tiers()[1].facets[0].index, 0);
    EXPECT_EQ(table.readStop(), "");

    // A mark anywhere but the start is no GemCad header.
    EXPECT_FALSE(GEMCAD_DESIGN().readText(std::string(" ") + bom + "GemCad 5.0\n"));
}

TEST(GemCadRead, TierRecords)
{
    struct Case {
        const char* line;
        double elevationDegrees;
        double distance;
        std::vector<double> indices;
    };
    const Case cases[] = {
        {"a 0 0.5 96 n T", 90, 0.5, {96}},
        {"a 41.0 1.0 3 9 15", 49, 1.0, {3, 9, 15}},
        {"a -41.0 1.0 3 9", -49, 1.0, {3, 9}},
        {"a 0 -0.1 96", -90, 0.1, {96}},
        {"a 60 -0.2 5", -90, 0.2, {5}},
        {"a 45 1 1 n A 2.5\n+3 n C -4\n.5", 45, 1, {1, 2.5, 3, -4, 0.5}},
    };
    for (const Case& c : cases) {
        const GEMCAD_DESIGN d = Read(std::string("GemCad 5.0\n") + c.line + "\nI 1.5\n");
        ASSERT_EQ(d.tiers().size(), 1u) << c.line;
        const GEMCAD_TIER& tier = d.tiers()[0];
        EXPECT_NEAR(tier.elevation, c.elevationDegrees * kDegree, 1e-15) << c.line;
        EXPECT_DOUBLE_EQ(tier.distance, c.distance) << c.line;
        std::vector<double> indices;
        for (const GEMCAD_FACET& f : tier.facets) {
            indices.push_back(f.index);
        }
        EXPECT_EQ(indices, c.indices) << c.line;
        EXPECT_DOUBLE_EQ(d.refractiveIndex(), 1.5) << c.line;  // the record after the tier is read
    }
    const GEMCAD_DESIGN named = Read("GemCad 5.0\na 45 1 1 n A 2 n B G cut first\n");
    ASSERT_EQ(named.tiers().size(), 1u);
    EXPECT_EQ(named.tiers()[0].facets[0].name, "A");
    EXPECT_EQ(named.tiers()[0].facets[1].name, "B");
    EXPECT_EQ(named.tiers()[0].instructions, " cut first");
}

TEST(GemCadRead, OtherRecords)
{
    const GEMCAD_DESIGN d = Read("GemCad 5.0\ny 8 y\nI 2.42\nH first line\nF foot note\nx skipped 1 2\nH\n");
    EXPECT_EQ(d.symmetry(), 8);
    EXPECT_TRUE(d.mirror());
    EXPECT_DOUBLE_EQ(d.refractiveIndex(), 2.42);
    EXPECT_EQ(d.headings(), (std::vector<std::string>{"first line", "", kLabel}));
    EXPECT_EQ(d.footnotes(), (std::vector<std::string>{"foot note"}));

    // A mirror word other than y or n leaves the mirror and the line.
    GEMCAD_DESIGN m;
    m.setMirror(true);
    ASSERT_TRUE(m.readText("GemCad 5.0\ny 4 q 7\nI 1.9\n"));
    EXPECT_EQ(m.symmetry(), 4);
    EXPECT_TRUE(m.mirror());
    EXPECT_DOUBLE_EQ(m.refractiveIndex(), 1.9);
}

TEST(GemCadRead, MalformedNumberEndsReadingKeepingWhatWasRead)
{
    for (const char* bad : {"g x 0", "g 96", "I ?", "y q", "a 40", "a 40 1", "a 40 1 n", "a 40 1 nan", "I inf"}) {
        const GEMCAD_DESIGN d = Read(std::string("GemCad 5.0\nI 2.0\na 40 1 3\n") + bad + "\nI 3.0\na 20 1 1\n");
        EXPECT_DOUBLE_EQ(d.refractiveIndex(), 2.0) << bad;
        EXPECT_EQ(d.tiers().size(), 1u) << bad;
        EXPECT_EQ(d.gear(), 360) << bad;
        EXPECT_EQ(d.headings(), (std::vector<std::string>{kLabel})) << bad;
        // The read says where it stopped.
        EXPECT_EQ(d.readStop().rfind("line 4: ", 0), 0u) << d.readStop();
    }
    EXPECT_EQ(Read("GemCad 5.0\na 40 1 3\n").readStop(), "");
}

TEST(GemCadRead, DesignsBeyondWhatTheFormatHoldsAreRefusedWithTheirReason)
{
    std::string headings = "GemCad 5.0\n";
    for (int i = 0; i <= GEMCAD_DESIGN::MOST_LINES; ++i)
        headings += "H tier heading\n";
    std::string facets = "GemCad 5.0\na 40 1";
    for (int i = 0; i <= GEMCAD_DESIGN::MOST_FACETS; ++i)
        facets += " " + std::to_string(i % 96);
    struct Case {
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"GemCad 5.0\ng -2147483648 0\na 0 1 0\n", "gear -2147483648 is outside 1..65535"},
        {"GemCad 5.0\ng 65536 0\n", "gear 65536 is outside 1..65535"},
        {headings, "more than 4096 heading lines"},
        {facets + "\n", "more than 1024 facets"},
        {"GemCad 3.5\n", "GemCad version below 4"},
        {"junk\n", "not a GemCad design"},
    };
    for (const Case& c : cases) {
        GEMCAD_DESIGN design;
        design.setGear(96);
        EXPECT_FALSE(design.readText(c.text)) << c.reason;
        EXPECT_EQ(design.readError(), c.reason);
        EXPECT_EQ(design.gear(), 96) << c.reason;
        EXPECT_TRUE(design.tiers().empty()) << c.reason;
    }
    // The largest gear of the format reads, both ways round.
    EXPECT_EQ(Read("GemCad 5.0\ng -65535 0\n").gear(), 65535);
    GEMCAD_DESIGN design;
    EXPECT_FALSE(design.read(vt_test::TempFolder().file("missing.asc").c_str()));
    EXPECT_EQ(design.readError(), "the file cannot be read");
    EXPECT_TRUE(design.readText("GemCad 5.0\n"));
    EXPECT_EQ(design.readError(), "");
}

TEST(GemCadRead, ReadingTwiceAppendsAndLabelsOncePerRead)
{
    GEMCAD_DESIGN d;
    const std::string text = "GemCad 5.0\nH test\na 0 1 0\n";
    ASSERT_TRUE(d.readText(text));
    ASSERT_TRUE(d.readText(text));
    EXPECT_EQ(d.headings(), (std::vector<std::string>{"test", kLabel, "test", kLabel}));
    EXPECT_EQ(d.tiers().size(), 2u);
    // A file that ends its headings with the label gets no second one.
    const GEMCAD_DESIGN labelled = Read("GemCad 5.0\nH " + kLabel + "\n");
    EXPECT_EQ(labelled.headings(), (std::vector<std::string>{kLabel}));
}

TEST(GemCadWrite, WritesTheRecordsBackInFixedNotation)
{
    const GEMCAD_DESIGN d =
        Read("GemCad 5.0\ng -96 0.0\ny 8 y\nI 2.42\nH test\na 0 0.5 96 n T\na 41.0 1.0 3 9 15\nF end\n");
    EXPECT_EQ(d.text(), "GemCad 5.00\n"
                        "g -96 0.0\n"
                        "y 8 y\n"
                        "I 2.42\n"
                        "H test\n"
                        "H IDS_BRENLOW_ASCII_LABEL\n"
                        "a 0.000000 0.50000000 96.00000000 n T\n"
                        "a 41.000000 1.00000000 3.00000000 9.00000000 15.00000000\n"
                        "F end\n");
}

TEST(GemCadWrite, LinesOfAnyLengthReadBack)
{
    // The offset's 201 digits stay on the gear line; the line after it is
    // whole, and the text reads back to itself.
    const GEMCAD_DESIGN d = Read("GemCad 5.0\ng 96 1e200\ny -2147483648 y\n");
    const std::string text = d.text();
    char offset[256];
    std::snprintf(offset, sizeof offset, "%.1f", 1e200);
    EXPECT_NE(text.find("\ng 96 " + std::string(offset) + "\ny -2147483648 y\nI 2.42\n"), std::string::npos) << text;
    EXPECT_EQ(Read(text).text(), text);
}

TEST(GemCadWrite, FlatCuletWritesItsHalfTurnAndReadsBack)
{
    // One form for every culet: a half turn from the table's axis and the
    // distance, which any reader takes as a plane facing down.
    GEMCAD_DESIGN d;
    GEMCAD_TIER culet;
    culet.elevation = -std::numbers::pi / 2;
    culet.facets.push_back({0, ""});
    d.tiers().push_back(culet);
    vt_test::TempFolder folder;
    const std::string path = folder.file("culet.asc");
    for (const double distance : {0.1, 0.0, -1e-12}) {
        d.tiers()[0].distance = distance;
        const std::string expected =
            distance == 0.1 ? "\na 180.000000 0.10000000 0.00000000\n" : "\na 180.000000 0.00000000 0.00000000\n";
        EXPECT_NE(d.text().find(expected), std::string::npos) << d.text();
        ASSERT_TRUE(d.write(path.c_str()));
        GEMCAD_DESIGN back;
        ASSERT_TRUE(back.read(path.c_str()));
        ASSERT_EQ(back.tiers().size(), 1u);
        EXPECT_NEAR(back.tiers()[0].elevation, -std::numbers::pi / 2, 1e-15);
        EXPECT_NEAR(back.tiers()[0].distance, distance, 1e-11);
    }
    // The older form still reads as a culet.
    const GEMCAD_DESIGN old = Read("GemCad 5.0\na 0 -0.1 0\n");
    EXPECT_NE(old.text().find("\na 180.000000 0.10000000 0.00000000\n"), std::string::npos) << old.text();

    // Writing replaces a file; a folder that does not exist refuses.
    GEMCAD_DESIGN other;
    ASSERT_TRUE(other.write(path.c_str()));
    GEMCAD_DESIGN empty;
    ASSERT_TRUE(empty.read(path.c_str()));
    EXPECT_TRUE(empty.tiers().empty());
    EXPECT_FALSE(other.write(folder.file("no/such/folder.asc").c_str()));
}

// A cube of half size 1 as a design: table, culet and four girdle facets,
// one of them given twice.
GEMCAD_DESIGN CubeDesign()
{
    return Read("GemCad 5.0\ng 96 0\na 0 1 0\na 0 -1 0\na 90 1 0 24 48 72 96\n");
}

TEST(GemCadPolyhedron, CubeDesignIsTheCube)
{
    const GEMCAD_DESIGN d = CubeDesign();
    std::unique_ptr<POLYHEDRON> p(d.makePolyhedron());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->vertexCount, 8);
    EXPECT_EQ(p->sideCount, 6);
    EXPECT_NEAR(p->volume(), 8, 1e-9);
    for (int i = 0; i < p->vertexCount; ++i) {
        EXPECT_NEAR(std::fabs(p->vertices[i].x), 1, 1e-9);
        EXPECT_NEAR(std::fabs(p->vertices[i].y), 1, 1e-9);
        EXPECT_NEAR(std::fabs(p->vertices[i].z), 1, 1e-9);
    }
}

// Only a design whose facets close a body is a stone: one read to its end,
// of finite planes, that the planes bound inside the box they cut.
TEST(GemCadPolyhedron, AStoneIsAWholeClosedDesign)
{
    std::string why;
    std::unique_ptr<POLYHEDRON> cube(CubeDesign().makeStone(why));
    ASSERT_NE(cube, nullptr) << why;
    EXPECT_NEAR(cube->volume(), 8, 1e-9);

    GEMCAD_DESIGN notANumber = CubeDesign();
    notANumber.tiers()[2].elevation = std::nan("");
    const struct {
        GEMCAD_DESIGN design;
        const char* why;
    } cases[] = {
        {Read("GemCad 5.0\ng 96 0\na 0 1 0\na nan 1 0\na 0 -1 0\na 90 1 0 24 48 72\n"),
         "its reading stopped at line 4: a tier without its angle, distance and a facet"},
        {Read("GemCad 5.0\ng 96 0\na 0 1 0\na 0 -1e999 0\na 90 1 0 24 48 72\n"),
         "its reading stopped at line 4: a tier without its angle, distance and a facet"},
        // Past a half turn an angle is no tier's: it would not read back.
        {Read("GemCad 5.0\ng 96 0\na 0 1 0\na 0 -1 0\na 900 1 0 24 48 72\n"),
         "its reading stopped at line 5: a tier angle beyond 180 degrees"},
        {notANumber, "tier 3 has an angle, distance or index that is no number"},
        // Cut in half: no culet; a culet too far for the box.
        {Read("GemCad 5.0\ng 96 0\na 0 1 0\na 90 1 0 24 48 72\n"), "its facets do not close a stone"},
        {Read("GemCad 5.0\ng 96 0\na 0 1 0\na 0 -1e300 0\na 90 1 0 24 48 72\n"), "its facets do not close a stone"},
        {Read("GemCad 5.0\n"), "its facets do not close a stone"},
    };
    for (const auto& c : cases) {
        why.clear();
        EXPECT_EQ(std::unique_ptr<POLYHEDRON>(c.design.makeStone(why)), nullptr) << c.why;
        EXPECT_EQ(why, c.why);
    }
}

TEST(GemCadPolyhedron, TableFacesNegativeZ)
{
    // A table at distance 0.5 and a culet at 2: the table side is at z = -0.5.
    const GEMCAD_DESIGN d = Read("GemCad 5.0\ng 96 0\na 0 0.5 0\na 0 -2 0\na 90 1 0 24 48 72\n");
    std::unique_ptr<POLYHEDRON> p(d.makePolyhedron());
    double lowest = 1e9, highest = -1e9;
    for (int i = 0; i < p->vertexCount; ++i) {
        lowest = std::min(lowest, p->vertices[i].z);
        highest = std::max(highest, p->vertices[i].z);
    }
    EXPECT_NEAR(lowest, -0.5, 1e-9);
    EXPECT_NEAR(highest, 2, 1e-9);
}

TEST(GemCadTiers, FromPolyhedronByFallingElevationAndRisingIndex)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1.0));
    GEMCAD_DESIGN d;
    d.tiers().push_back(GEMCAD_TIER{});  // replaced
    const std::vector<std::string> names = {"bottom side", "top", "front"};
    d.setTiersFromPolyhedron(cube.get(), &names, nullptr);
    ASSERT_EQ(d.tiers().size(), 3u);
    EXPECT_NEAR(d.tiers()[0].elevation, std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(d.tiers()[1].elevation, 0, 1e-12);
    EXPECT_NEAR(d.tiers()[2].elevation, -std::numbers::pi / 2, 1e-12);
    for (const GEMCAD_TIER& t : d.tiers()) {
        EXPECT_NEAR(t.distance, 1, 1e-12);
    }
    std::vector<double> indices;
    for (const GEMCAD_FACET& f : d.tiers()[1].facets) {
        indices.push_back(std::round(f.index * 1e9) / 1e9);
    }
    EXPECT_EQ(indices, (std::vector<double>{0, 90, 180, 270}));
    // Sides 0 and 1 face -z and +z: the table and the culet of the
    // design's frame. Names stop at a blank.
    EXPECT_EQ(d.tiers()[0].facets[0].name, "bottom");
    EXPECT_EQ(d.tiers()[2].facets[0].name, "top");
    // A polar facet lies at the index of azimuth 0.
    EXPECT_DOUBLE_EQ(d.tiers()[0].facets[0].index, 0);

    // The placement's scale reaches the distances; a polar facet follows
    // the index offset.
    GEMCAD_DESIGN scaled;
    scaled.setIndexOffset(5);
    const CONFORM twice(SPIN(DEVORU(1, 0, 0), 0), DEVORU(0, 0, 0), 2.0);
    scaled.setTiersFromPolyhedron(cube.get(), nullptr, &twice);
    ASSERT_EQ(scaled.tiers().size(), 3u);
    EXPECT_NEAR(scaled.tiers()[0].distance, 2, 1e-12);
    EXPECT_DOUBLE_EQ(scaled.tiers()[0].facets[0].index, 5);
    EXPECT_TRUE(scaled.tiers()[0].facets[0].name.empty());

    GEMCAD_DESIGN none;
    none.tiers().push_back(GEMCAD_TIER{});
    none.setTiersFromPolyhedron(nullptr, nullptr, nullptr);
    EXPECT_TRUE(none.tiers().empty());
}

TEST(GemCadTiers, InstructionsStayWithTheirTierWhereverItsIndicesStandOnTheGear)
{
    // The crown's indices written a turn on or back (96 for 0, -12 for 84)
    // are the positions the polyhedron gives again.
    const GEMCAD_DESIGN d = Read("GemCad 5.0\ng 96 0\na 0 0.6 0 G table\n"
                                 "a 40 0.9 96 12 24 36 48 60 72 -12 G crown first\n"
                                 "a 90 1 6 18 30 42 54 66 78 90\na -42 1 192 24 48 72 G pavilion\n");
    std::unique_ptr<POLYHEDRON> p(d.makePolyhedron());
    ASSERT_NE(p, nullptr);
    GEMCAD_DESIGN back = d;
    back.setTiersFromPolyhedron(p.get(), nullptr, nullptr);
    ASSERT_EQ(back.tiers().size(), 4u);
    EXPECT_EQ(back.tiers()[0].instructions, " table");
    EXPECT_EQ(back.tiers()[1].instructions, " crown first");
    EXPECT_EQ(back.tiers()[2].instructions, "");
    EXPECT_EQ(back.tiers()[3].instructions, " pavilion");
}

TEST(GemCadTiers, DesignPolyhedronAndTiersAgree)
{
    // Tiers of a design's own polyhedron are the design's tiers: the table
    // comes back up.
    const GEMCAD_DESIGN d = Read("GemCad 5.0\ng 96 0\na 0 0.6 0\na 40 0.9 0 12 24 36 48 60 72 84\n"
                                 "a 90 1 6 18 30 42 54 66 78 90\na -42 1 0 24 48 72\n");
    std::unique_ptr<POLYHEDRON> p(d.makePolyhedron());
    ASSERT_NE(p, nullptr);
    GEMCAD_DESIGN back;
    back.setGear(96);
    back.setTiersFromPolyhedron(p.get(), nullptr, nullptr);
    ASSERT_EQ(back.tiers().size(), d.tiers().size());
    for (size_t t = 0; t < d.tiers().size(); ++t) {
        EXPECT_NEAR(back.tiers()[t].elevation, d.tiers()[t].elevation, 1e-9) << t;
        EXPECT_NEAR(back.tiers()[t].distance, d.tiers()[t].distance, 1e-9) << t;
        ASSERT_EQ(back.tiers()[t].facets.size(), d.tiers()[t].facets.size()) << t;
        for (size_t f = 0; f < d.tiers()[t].facets.size(); ++f) {
            EXPECT_NEAR(back.tiers()[t].facets[f].index, d.tiers()[t].facets[f].index, 1e-6) << t << " " << f;
        }
    }
}

}  // namespace
