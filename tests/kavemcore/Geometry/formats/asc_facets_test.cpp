// ASC facet files: the records read, their clamps and refusals, and the
// stone cut from them; the box maker they start from.
#include "Geometry/formats/AscFacets.h"
#include "Geometry/formats/AscRecords.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"

#include "../BodyTestSupport.h"
#include "Geometry/polyhedron/Polyhedron.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace asc_facets_test {

using body_test::PrintCapture;

std::vector<double> Positions(const ASC_FACETS& facets, int tier)
{
    const ASC_TIER* t = facets.tier(tier);
    return t ? t->positions : std::vector<double>{};
}


TEST(AscRecords, LinesTokensAndNumbers)
{
    EXPECT_EQ(AscLines("a\r\nb\n\nc"), (std::vector<std::string_view>{"a", "b", "", "c"}));
    EXPECT_EQ(AscTokens(" a\t1.5  G x\r"), (std::vector<std::string_view>{"a", "1.5", "G", "x"}));
    const struct {
        const char* text;
        size_t used;
        double value;
    } numbers[] = {{"12.5x", 4, 12.5}, {"+3", 2, 3},   {"-.5", 3, -0.5}, {"1e3,", 3, 1000},
                   {"x1", 0, 0},       {"--1", 0, 0}, {"+-1", 0, 0},   {"inf", 0, 0},
                   {"nan", 0, 0},      {"1e999", 0, 0}};
    for (const auto& n : numbers) {
        double v = 0;
        EXPECT_EQ(AscScanDouble(n.text, v), n.used) << n.text;
        if (n.used) {
            EXPECT_EQ(v, n.value) << n.text;
        }
    }
    int i = 0;
    EXPECT_EQ(AscScanInt("96abc", i), 2u);
    EXPECT_EQ(i, 96);
    EXPECT_EQ(AscScanInt("99999999999", i), 0u);
    float f = 0;
    EXPECT_EQ(AscScanFloat("0.1", f), 3u);
    EXPECT_EQ(f, 0.1f);
}

TEST(AscFacets, GearRecords)
{
    const struct {
        const char* text;
        int teeth;
        double g;
    } cases[] = {
        {"g 96 0.0\n", 96, 0.0},   {"g 0 1.0\n", 64, 1.0}, {"g 2000000 0\n", 64, 0.0},
        {"g x 5\n", 64, 0.0},      {"g 80\n", 80, 0.0},    {"g 96 2.5\ng -3 0.5\n", 96, 0.5},
        {"g 999999 x\n", 999999, 0.0},
    };
    for (const auto& c : cases) {
        ASC_FACETS facets;
        EXPECT_TRUE(facets.loadText(c.text)) << c.text;
        EXPECT_EQ(facets.gearTeeth(), c.teeth) << c.text;
        EXPECT_EQ(facets.gValue(), c.g) << c.text;
    }
}

TEST(AscFacets, TierRecords)
{
    ASC_FACETS facets;
    ASSERT_TRUE(facets.loadText("GemCad-like header\ng 96 0\n"
                                "a 90.00 1.0 0 24 48 72\n"
                                "a 41.5 0.75 100 -5 3.25 n Crown G 7 8\n"
                                "\ta 30 1 12\n"
                                " 6 n x 18\n"
                                "a 500 2000\n"));
    ASSERT_EQ(facets.tierCount(), 3);
    EXPECT_EQ(facets.girdleDiameter(), 2.0);
    EXPECT_EQ(Positions(facets, 0), (std::vector<double>{0, 24, 48, 72}));
    // Positions clamp to 0..teeth; names and instructions are passed over;
    // the TAB line is ignored; a blank line continues the last tier.
    EXPECT_EQ(Positions(facets, 1), (std::vector<double>{96, 0, 3.25, 6, 18}));
    EXPECT_EQ(facets.tier(1)->angle, static_cast<double>(41.5f));
    EXPECT_EQ(facets.tier(1)->distance, static_cast<double>(0.75f));
    EXPECT_EQ(facets.tier(2)->angle, 180.0);
    EXPECT_EQ(facets.tier(2)->distance, 1000.0);
    EXPECT_EQ(facets.tier(3), nullptr);
    EXPECT_EQ(facets.tier(-1), nullptr);

    ASC_FACETS plain;
    ASSERT_TRUE(plain.loadText("a 90 1.0 0 24 48 72\n"));
    EXPECT_EQ(plain.girdleDiameter(), -1.0);
    ASSERT_TRUE(plain.loadText("a -90.00 1.5 0\na 90.00 2\n"));
    EXPECT_EQ(plain.girdleDiameter(), 4.0) << "the last girdle tier wins";
}

// A file with a number that does not read is refused whole: the facets
// read before stay as they were.
TEST(AscFacets, NumberErrorsFailAndKeepTheFacetsAsTheyWere)
{
    ASC_FACETS facets;
    ASSERT_TRUE(facets.loadText("g 48 0.5\na 30 1 12 24\n"));
    for (const char* bad : {"g 96 0\na 40 1 x 12\na y 2 6\n", "a -90.00 1.5 0\na 90.00 x\n", "a 40 1 0\n 3 q\n"}) {
        EXPECT_FALSE(facets.loadText(bad)) << bad;
        ASSERT_EQ(facets.tierCount(), 1) << bad;
        EXPECT_EQ(Positions(facets, 0), (std::vector<double>{12, 24})) << bad;
        EXPECT_EQ(facets.gearTeeth(), 48) << bad;
        EXPECT_EQ(facets.gValue(), 0.5) << bad;
        EXPECT_EQ(facets.girdleDiameter(), -1.0) << bad;
    }
    EXPECT_FALSE(facets.load("/nonexistent/facets.asc"));
    EXPECT_EQ(facets.tierCount(), 1);
    // A new load starts from no tiers.
    EXPECT_TRUE(facets.loadText("# nothing\n"));
    EXPECT_EQ(facets.tierCount(), 0);
}

// A long line is one line: an instruction text of many words after G never
// becomes facet positions, and CR LF lines read like LF lines.
TEST(AscFacets, LongAndCrLfLines)
{
    std::string text = "g 96 0\r\na 40 1 0 12 G";
    for (int i = 0; i < 400; ++i)
        text += " 7";
    text += "\r\n a 30 1 24\r\n";
    ASC_FACETS facets;
    ASSERT_TRUE(facets.loadText(text));
    EXPECT_EQ(facets.gearTeeth(), 96);
    ASSERT_EQ(facets.tierCount(), 2);
    EXPECT_EQ(Positions(facets, 0), (std::vector<double>{0, 12}));
    EXPECT_EQ(Positions(facets, 1), (std::vector<double>{24}));
}

TEST(AscFacets, FilesAndAMissingFile)
{
    const std::string path = ::testing::TempDir() + "asc-" + std::to_string(::getpid()) + ".asc";
    std::ofstream(path) << "g 8 0\na 0 1 0\n";
    ASC_FACETS facets;
    ASSERT_TRUE(facets.load(path.c_str()));
    EXPECT_EQ(facets.tierCount(), 1);
    std::filesystem::remove(path);
    ASC_FACETS fresh;
    EXPECT_FALSE(fresh.load(path.c_str()));
    EXPECT_EQ(fresh.tierCount(), 0);
    // A file that cannot be read leaves loaded facets as they were.
    EXPECT_FALSE(facets.load(path.c_str()));
    EXPECT_EQ(facets.tierCount(), 1);
}

TEST(AscFacets, AngleToElevation)
{
    EXPECT_DOUBLE_EQ(AscAngleToElevation(0), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(AscAngleToElevation(90), 0);
    EXPECT_DOUBLE_EQ(AscAngleToElevation(180), -std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(AscAngleToElevation(-45), -std::numbers::pi / 4);
}

TEST(AscFacets, PolyhedronCutFromTheBox)
{
    // A table at z = -1, four girdle facets at distance 1 and a cap at
    // z = 1 (angle 180) leave the cube of side 2; the table comes last in
    // the file and is cut first.
    ASC_FACETS facets;
    ASSERT_TRUE(facets.loadText("g 96 0\na 90.00 1 0 24 48 72\na 180 1 0\na 0 1 0\n"));
    std::unique_ptr<POLYHEDRON> cube(facets.makePolyhedron());
    ASSERT_TRUE(cube);
    EXPECT_NEAR(cube->volume(), 8, 1e-9);
    EXPECT_EQ(cube->sideCount, 6);

    // An octagonal prism: eight girdle facets at distance 1.
    ASSERT_TRUE(facets.loadText("g 96 0\na 0 0.5 0\na 90.00 1 0 12 24 36 48 60 72 84\na 180 0.5 0\n"));
    std::unique_ptr<POLYHEDRON> prism(facets.makePolyhedron());
    EXPECT_NEAR(prism->volume(), 8 * std::tan(std::numbers::pi / 8), 1e-9);

    // No teeth: the uncut box and a message.
    facets.setGearTeeth(0);
    PrintCapture capture;
    std::unique_ptr<POLYHEDRON> box(facets.makePolyhedron());
    EXPECT_NEAR(box->volume(), 8e9, 1e-3);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"Cannot construct facets with 0-teeth Gear \n"});
}

TEST(BoxPolyhedron, CornerAndHalfSizeForms)
{
    std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(1, 2, 3));
    EXPECT_NEAR(box->volume(), 48, 1e-12);
    EXPECT_EQ(box->vertexCount, 8);
    EXPECT_EQ(box->boneCount, 12);
    EXPECT_EQ(box->sideCount, 6);

    const DEVORU a(-1, 0, 2), b(3, 1, 5);
    std::unique_ptr<POLYHEDRON> corners(MakeBoxPolyhedron(a, b));
    const DEVORU expected[8] = {{-1, 0, 2}, {3, 0, 2}, {3, 1, 2}, {-1, 1, 2},
                                {-1, 0, 5}, {3, 0, 5}, {3, 1, 5}, {-1, 1, 5}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(corners->vertices[i].x, expected[i].x) << i;
        EXPECT_EQ(corners->vertices[i].y, expected[i].y) << i;
        EXPECT_EQ(corners->vertices[i].z, expected[i].z) << i;
    }
    // Sides bottom, front, right, back, left, top, with outward normals.
    const DEVORU normals[6] = {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    const uint16_t firsts[6] = {0, 0, 1, 2, 3, 4};
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(corners->sides[s].loop[0], firsts[s]) << s;
        EXPECT_NEAR(corners->sides[s].plane.normal.x, normals[s].x, 1e-12) << s;
        EXPECT_NEAR(corners->sides[s].plane.normal.y, normals[s].y, 1e-12) << s;
        EXPECT_NEAR(corners->sides[s].plane.normal.z, normals[s].z, 1e-12) << s;
    }
    EXPECT_NEAR(corners->volume(), 12, 1e-12);
}

}  // namespace asc_facets_test
