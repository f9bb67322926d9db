// GemCad export: the extension data block and a user diamond's own design.

#include "../../../common/CubePolyhedron.h"
#include "../../../common/TempFolder.h"
#include "Diamond/UserDiamond/GemCadDesign.h"
#include "Diamond/UserDiamond/GemCadExport.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "ui/desktop/ProjectState.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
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
    ASSERT_FALSE(back.headings().empty());
    EXPECT_EQ(back.headings()[0], "my cut");
    size_t facets = 0;
    for (const GEMCAD_TIER& t : back.tiers()) {
        facets += t.facets.size();
    }
    EXPECT_EQ(facets, static_cast<size_t>(stone.sideCount));
    EXPECT_FALSE(stone.writeGemCad(folder_.file("missing/x.asc").c_str(), nullptr));
}

}  // namespace
