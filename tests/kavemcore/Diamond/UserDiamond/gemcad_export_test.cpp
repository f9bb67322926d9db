// GemCad export: the extension data block and a user diamond's own design.

#include "../../../common/CubePolyhedron.h"
#include "../../../common/TempFolder.h"
#include "Diamond/BrilliantCut2.h"
#include "Diamond/ImportedCut.h"
#include "Diamond/UserDiamond/GemCadDesign.h"
#include "Diamond/UserDiamond/GemCadExport.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "ui/desktop/ProjectState.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The lines of a file that begin with the record letter and a blank.
std::vector<std::string> Records(const std::string& path, char letter)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.size() >= 2 && line[0] == letter && line[1] == ' ') {
            lines.push_back(line.substr(2));
        }
    }
    return lines;
}

class GemCadExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetStoneId(nullptr);
        SetScaleWeight(0.004);
    }
    void TearDown() override
    {
        SetStoneId(nullptr);
        SetScaleWeight(0);
    }
    vt_test::TempFolder folder_;
};

TEST_F(GemCadExport, BlockLinesWithoutStoneIdOrClassifier)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube());
    EXPECT_EQ(BldfBlockLines(cube.get(), 1.234567), (std::vector<std::string>{
                                                         "BLDF Brenlow Extension Data Format 1.0",
                                                         "BLDF StoneId=",
                                                         "BLDF BalanceWeight=0.00",
                                                         "BLDF CorrectedMass=1.23457",
                                                         "BLDF ShapeCategory=Unknown",
                                                         "BLDF Pavilion=0",
                                                         "BLDF Crown=0",
                                                     }));
}

TEST_F(GemCadExport, StoneIdStaysOnItsLine)
{
    SetStoneId("A-17\nH forged\t1");
    SetScaleWeight(1.005);
    const std::vector<std::string> lines = BldfBlockLines(nullptr, 0);
    EXPECT_EQ(lines[1], "BLDF StoneId=A-17 H forged 1");
    EXPECT_EQ(lines[2], "BLDF BalanceWeight=1.00");
}

TEST_F(GemCadExport, FileCarriesTheBlockAsItsOnlyHeadings)
{
    SetStoneId("S1");
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube());
    const std::string path = folder_.file("stone.asc");
    ASSERT_TRUE(FormatBldfBlock(path.c_str(), nullptr, cube.get(), 0.5));
    const std::vector<std::string> headings = Records(path, 'H');
    ASSERT_EQ(headings.size(), 7u);
    EXPECT_EQ(headings[1], "BLDF StoneId=S1");
    EXPECT_EQ(headings[3], "BLDF CorrectedMass=0.50000");
    EXPECT_FALSE(Records(path, 'a').empty());

    // The file reads back as a design with the cube's six facets.
    GEMCAD_DESIGN back;
    ASSERT_TRUE(back.read(path.c_str()));
    size_t facets = 0;
    for (const GEMCAD_TIER& t : back.tiers()) {
        facets += t.facets.size();
    }
    EXPECT_EQ(facets, 6u);
}

TEST_F(GemCadExport, WithoutAStoneTheBlockIsWrittenAlone)
{
    const std::string path = folder_.file("empty.asc");
    ASSERT_TRUE(FormatBldfBlock(path.c_str(), nullptr, nullptr, 0));
    EXPECT_EQ(Records(path, 'H').size(), 7u);
    EXPECT_TRUE(Records(path, 'a').empty());
    EXPECT_FALSE(FormatBldfBlock(folder_.file("missing/x.asc").c_str(), nullptr, nullptr, 0));
}

TEST_F(GemCadExport, UserDiamondWritesItsOwnDesign)
{
    GEMCAD_DESIGN design;
    ASSERT_TRUE(design.readText("GemCad 5.0\ng 96 0\ny 4 y\nH my cut\na 0 1 0 n T\na 0 -1 0\na 90 1 0 24 48 72\n"));
    std::unique_ptr<POLYHEDRON> polyhedron(design.makePolyhedron());
    USERDIAMOND stone;
    ASSERT_TRUE(stone.setFromPolyhedron(polyhedron.get(), &design, true, false, false));
    stone.recalculate();
    const std::string path = folder_.file("own.asc");
    ASSERT_TRUE(stone.writeGemCad(path.c_str(), nullptr));
    GEMCAD_DESIGN back;
    ASSERT_TRUE(back.read(path.c_str()));
    EXPECT_EQ(back.gear(), 96);
    EXPECT_EQ(back.symmetry(), 4);
    // The label heading is written as the stone's name, and an export read
    // and exported again is the same file.
    EXPECT_EQ(Records(path, 'H'), (std::vector<std::string>{"my cut", stone.cuttingName()}));
    const std::string again = folder_.file("again.asc");
    USERDIAMOND reread;
    {
        std::unique_ptr<POLYHEDRON> p(back.makePolyhedron());
        ASSERT_TRUE(reread.setFromPolyhedron(p.get(), &back, true, false, false));
        reread.setCuttingName(stone.cuttingName());
        reread.recalculate();
    }
    ASSERT_TRUE(reread.writeGemCad(again.c_str(), nullptr));
    EXPECT_EQ(Records(again, 'H'), Records(path, 'H'));
    size_t facets = 0;
    for (const GEMCAD_TIER& t : back.tiers()) {
        facets += t.facets.size();
    }
    EXPECT_EQ(facets, static_cast<size_t>(stone.sideCount));
    EXPECT_FALSE(stone.writeGemCad(folder_.file("missing/x.asc").c_str(), nullptr));
}

// ---- The export as another reader of the format takes it -------------------------------------

// Reads the design file as the format is read elsewhere (angles from the
// table's axis, negative angles the pavilion, a negative distance a culet)
// and writes its facets as the half-spaces n.p - d <= 0 that qhalf reads,
// the origin inside.
bool WriteHalfSpaces(const std::string& design, const std::string& halfSpaces)
{
    std::ifstream in(design);
    double gear = 360, offset = 0, turn = 1;
    std::vector<std::array<double, 4>> planes;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string record;
        words >> record;
        if (record == "g") {
            words >> gear >> offset;
            turn = gear < 0 ? -1 : 1;
            gear = std::fabs(gear);
        } else if (record == "a") {
            std::string angleText, distanceText;
            words >> angleText >> distanceText;
            const double angle = std::stod(angleText) * std::numbers::pi / 180;
            const double distance = std::stod(distanceText);
            for (std::string word; words >> word && word != "G";) {
                if (word == "n") {
                    words >> word;
                    continue;
                }
                const double phi = turn * 2 * std::numbers::pi * (std::stod(word) - offset) / gear;
                const double tilt = std::fabs(angle);
                std::array<double, 4> p = {std::sin(tilt) * std::cos(phi), std::sin(tilt) * std::sin(phi),
                                           angle < 0 ? -std::cos(tilt) : std::cos(tilt), -distance};
                if (distanceText[0] == '-')
                    p = {0, 0, -1, distance};
                planes.push_back(p);
            }
        }
    }
    std::ofstream out(halfSpaces);
    out << std::setprecision(17) << "3 1\n0 0 0\n4\n" << planes.size() << "\n";
    for (const auto& p : planes)
        out << p[0] << " " << p[1] << " " << p[2] << " " << p[3] << "\n";
    return !planes.empty() && static_cast<bool>(out);
}

struct OUTSIDE_STONE {
    std::vector<DEVORU> corners;
    double volume = 0;
};

// The stone bounded by the design file's facets, intersected by qhalf and
// measured by qconvex; false when a tool fails.
bool OutsideStone(const vt_test::TempFolder& folder, const std::string& design, OUTSIDE_STONE& stone)
{
    const std::string planes = folder.file("planes.txt"), corners = folder.file("corners.txt"),
                      measures = folder.file("measures.txt");
    if (!WriteHalfSpaces(design, planes))
        return false;
    if (std::system(("qhalf Fp < '" + planes + "' > '" + corners + "'").c_str()) != 0 ||
        std::system(("qconvex FA < '" + corners + "' > '" + measures + "' 2>&1").c_str()) != 0)
        return false;
    std::ifstream points(corners);
    int dimension = 0, count = 0;
    points >> dimension >> count;
    for (int i = 0; i < count; ++i) {
        DEVORU p;
        points >> p.x >> p.y >> p.z;
        stone.corners.push_back(p);
    }
    std::ifstream report(measures);
    for (std::string line; std::getline(report, line);) {
        const size_t at = line.find("volume:");
        if (at != std::string::npos)
            stone.volume = std::stod(line.substr(at + 7));
    }
    return dimension == 3 && count > 0 && static_cast<int>(stone.corners.size()) == count && stone.volume > 0;
}

double Highest(const std::vector<DEVORU>& points)
{
    double z = -1e300;
    for (const DEVORU& p : points)
        z = std::max(z, p.z);
    return z;
}

double Lowest(const std::vector<DEVORU>& points)
{
    double z = 1e300;
    for (const DEVORU& p : points)
        z = std::min(z, p.z);
    return z;
}

struct EXPORT_CASE {
    const char* what;
    bool table;
    POLYHEDRON* (*make)();
};

// A design with a pointed crown: no table; the crown shallower than the
// pavilion.
const char* const kNoTableDesign =
    "GemCad 5.0\ng 96 0\ny 8 y\nH pointed\na 30.0 0.55 0 12 24 36 48 60 72 84 G crown first\n"
    "a 90.0 1.0 6 18 30 42 54 66 78 90\na -42.0 1.0 0 24 48 72 G pavilion at 42\n";

USERDIAMOND* ImportedDesign(const GEMCAD_DESIGN& design)
{
    std::string why;
    std::unique_ptr<POLYHEDRON> polyhedron(design.makeStone(why));
    if (!polyhedron)
        return nullptr;
    auto stone = std::make_unique<USERDIAMOND>();
    if (!stone->setFromPolyhedron(polyhedron.get(), &design, true, false, false))
        return nullptr;
    stone->recalculate();
    return stone.release();
}

// A standard round brilliant and a design without a table, exported: the
// stone an outside tool intersects from the written planes has our volume
// and its table (or crown) up, every number is written without "-0", and
// our own reader takes the file back to the same stone.
TEST_F(GemCadExport, OutsideToolsReadTheExportTableUpWithOurVolume)
{
    const EXPORT_CASE cases[] = {
        {"brilliant", true,
         [] {
             BRILLIANT_CUT2 brilliant;
             std::unique_ptr<DIAMOND_PRICE> shown(brilliant.cloneSelf());
             auto* copy = new POLYHEDRON();
             shown->copyTo(*copy);
             return copy;
         }},
        {"design without a table", false,
         [] {
             GEMCAD_DESIGN design;
             design.readText(kNoTableDesign);
             std::unique_ptr<USERDIAMOND> stone(ImportedDesign(design));
             auto* copy = new POLYHEDRON();
             stone->copyTo(*copy);
             return copy;
         }},
    };
    for (const EXPORT_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<POLYHEDRON> ours(c.make());
        ASSERT_GT(ours->vertexCount, 0);
        const double volume = ours->volume();
        const std::string path = folder_.file("export.asc");
        ASSERT_TRUE(FormatBldfBlock(path.c_str(), nullptr, ours.get(), 1.0));

        OUTSIDE_STONE outside;
        ASSERT_TRUE(OutsideStone(folder_, path, outside));
        EXPECT_NEAR(outside.volume, volume, 1e-6 * volume);
        // Table (or crown) up: the top is the shallower side.
        const double top = Highest(outside.corners), bottom = Lowest(outside.corners);
        EXPECT_LT(top, -bottom);
        int onTop = 0;
        for (const DEVORU& p : outside.corners)
            onTop += std::fabs(p.z - top) < 1e-6 ? 1 : 0;
        EXPECT_EQ(onTop >= 3, c.table) << onTop << " corners on top";
        for (const std::string& tier : Records(path, 'a')) {
            EXPECT_EQ(tier.find("-0.000000 "), std::string::npos) << tier;
            EXPECT_EQ(tier.find(" -0.00000000"), std::string::npos) << tier;
        }

        GEMCAD_DESIGN back;
        ASSERT_TRUE(back.read(path.c_str()));
        std::string why;
        std::unique_ptr<POLYHEDRON> again(back.makeStone(why));
        ASSERT_NE(again, nullptr) << why;
        EXPECT_NEAR(again->volume(), volume, 1e-6 * volume);
        // Our reader turns the table to -z.
        const std::vector<DEVORU> read(again->vertices, again->vertices + again->vertexCount);
        EXPECT_NEAR(-Lowest(read), top, 1e-6);
        EXPECT_NEAR(-Highest(read), bottom, 1e-6);
    }
}

// A design without a table is imported the right way up, shows no table,
// and its export keeps the cutting instructions and reads back as itself.
TEST_F(GemCadExport, DesignWithoutATableKeepsItsWayUpAndItsInstructions)
{
    GEMCAD_DESIGN design;
    ASSERT_TRUE(design.readText(kNoTableDesign));
    std::unique_ptr<USERDIAMOND> stone(ImportedDesign(design));
    ASSERT_NE(stone, nullptr);
    // The crown of the design (its +z side) is the shallow one.
    const STORED_STONE& s = stone->stone();
    EXPECT_LT(s.relativeCrownHeight, s.relativePavilionDepth);
    double table = -1;
    ASSERT_EQ(stone->getValueById(179, &table), 1);
    EXPECT_EQ(table, 0);

    const std::string path = folder_.file("pointed.asc");
    ASSERT_TRUE(stone->writeGemCad(path.c_str(), nullptr));
    const std::vector<std::string> tiers = Records(path, 'a');
    ASSERT_EQ(tiers.size(), 3u);
    EXPECT_EQ(tiers[0].substr(0, 10), "30.000000 ");
    EXPECT_NE(tiers[0].find(" G crown first"), std::string::npos) << tiers[0];
    EXPECT_EQ(tiers[1].find(" G"), std::string::npos) << tiers[1];
    EXPECT_NE(tiers[2].find(" G pavilion at 42"), std::string::npos) << tiers[2];

    GEMCAD_DESIGN back;
    ASSERT_TRUE(back.read(path.c_str()));
    std::unique_ptr<USERDIAMOND> again(ImportedDesign(back));
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(again->stone().relativeCrownHeight, s.relativeCrownHeight, 1e-9);
    EXPECT_NEAR(again->stone().relativePavilionDepth, s.relativePavilionDepth, 1e-9);
    EXPECT_NEAR(again->volume(), stone->volume(), 1e-6 * stone->volume());
    // Written again, the file is the same.
    const std::string second = folder_.file("second.asc");
    ASSERT_TRUE(again->writeGemCad(second.c_str(), nullptr));
    EXPECT_EQ(back.text(), [&] {
        GEMCAD_DESIGN third;
        third.read(second.c_str());
        return third.text();
    }());
}

// A model's export: a user diamond inside an imported cut writes its own
// design (instructions kept), any other model its geometry with the block;
// a model without a stone writes nothing.
TEST_F(GemCadExport, ModelsWriteTheirOwnDesignOrTheirGeometry)
{
    GEMCAD_DESIGN design;
    ASSERT_TRUE(design.readText(kNoTableDesign));
    const std::unique_ptr<IMPORTED_CUT> imported(WrapAsImportedCut(ImportedDesign(design)));
    const std::unique_ptr<DIAMOND_PRICE> cut(imported->cloneSelf());
    const std::string path = folder_.file("imported.asc");
    ASSERT_TRUE(WriteModelGemCad(path.c_str(), cut.get()));
    // The label a read appended is written as the stone's name.
    EXPECT_EQ(Records(path, 'H'), (std::vector<std::string>{"pointed", cut->cuttingName()}));
    const std::vector<std::string> tiers = Records(path, 'a');
    ASSERT_EQ(tiers.size(), 3u);
    EXPECT_NE(tiers[0].find(" G crown first"), std::string::npos) << tiers[0];

    BRILLIANT_CUT2 brilliant;
    ASSERT_TRUE(WriteModelGemCad(path.c_str(), &brilliant));
    // The block tells the stone: a round brilliant, its crown and pavilion
    // facets counted.
    const std::vector<std::string> block = Records(path, 'H');
    ASSERT_EQ(block.size(), 7u);
    EXPECT_EQ(block[4], "BLDF ShapeCategory=RBC");
    EXPECT_EQ(block[5], "BLDF Pavilion=24");
    EXPECT_EQ(block[6], "BLDF Crown=33");
    EXPECT_FALSE(WriteModelGemCad(path.c_str(), nullptr));
    EXPECT_FALSE(WriteModelGemCad(folder_.file("missing/x.asc").c_str(), &brilliant));
}

}  // namespace
