// cutcushion03 through its exports, and its pavilion solvers.

#include "CutModelTest.h"

#include "cutplugins/cushion/common/Cushion01Parameters.h"
#include "cutplugins/cushion/cutcushion03/Cushion03Geometry.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace cutcheck;
namespace cushion03 {

namespace {

// Checks cutcushion03 through its exports and its pavilion solvers, with cutcushion01 as the
// reference for the crown. Both cuts are given the same slot changes and their first 80 vertices
// must match byte for byte. The pavilion has its own vertex order and its own corner angle rule,
// so those are tested with separate numbers. Each test starts from the default block, and
// initDiamond restores it between cases.
class Cushion03 : public CutModelTest {
protected:
    Cushion03() : CutModelTest("cutcushion03") {}
};

TEST_F(Cushion03, IdentityAndParameters)
{
    const CuttingClassInfo& info = model.info();
    EXPECT_EQ(info.parameterBlockBytes, 184);
    const GUID id{0x950FB640, 0xEE0F, 0x4836, {0x9A, 0xAF, 0x2B, 0x6F, 0xDC, 0x31, 0x89, 0xAA}};
    EXPECT_TRUE(info.classId == id);
    EXPECT_STREQ(info.name, "cutcushion03");
    const FacetTable table = ReadFacetTable(info.facetTable);
    EXPECT_EQ(table.loops.size(), 133u);
    EXPECT_EQ(table.vertexCount, 173);
    EXPECT_EQ(table.entries, 741);

    int32_t items[40];
    CuttingIdList list{40, 0, 1, items};
    ASSERT_EQ(module.getCuttingInfo(&list, 1, DC_ParameterList), 1);
    EXPECT_EQ(list.count, 30);
    // Here 4115 has a name and a value, unlike in cutcushion02, where the getter and setter refuse
    // it.
    CuttingParameterInfo name{4115, nullptr, -1, -1};
    ASSERT_EQ(module.getCuttingInfo(&name, 1, DC_ParameterInfo), 1);
    EXPECT_STREQ(name.displayName, "Pav. corn. facet ht");
    EXPECT_EQ(model.get(4149), 0.17);
    EXPECT_NEAR(model.get(4137), 4.0802490458514455, 1e-12);
    unsigned char record[48];
    std::memset(record, 0xAB, sizeof record);
    EXPECT_EQ(module.getCuttingInfo(record, 2, DC_ClassInfo), 0);
    EXPECT_EQ(record[0], 0xAB);
}

// The heights 0.2, 0.17 and 0.1 alternate around the ring from vertex 144: -1.41, -1.23, -0.81,
// then -1.41 again. In cutcushion01 the points at -1.23 come later, from vertex 160, so vertex
// numbers of the pavilion cannot be carried over.
TEST_F(Cushion03, DefaultVertices)
{
    ASSERT_EQ(model.initVertex(), 1);
    ExpectVertex(0, 0, 1.8, 1.050249046);
    ExpectVertex(16, 0, 3, 0.21);
    ExpectVertex(80, 0, 3, 0.080592342);
    ExpectVertex(84, 1.868210507, 2.772964380, -0.21);
    ExpectVertex(144, 0, 1.835421628, -1.41);
    ExpectVertex(145, 0.545982, 1.976053, -1.23, 1e-6);
    ExpectVertex(146, 1.674039045, 2.304193004, -0.81);
    ExpectVertex(147, 1.657644606, 1.657644606, -1.41);
    ExpectVertex(149, 1.976053041, 0.545981823, -1.23);
    ExpectVertex(168, 0, 0.692527080, -2.6916);
    ExpectVertex(172, 0, 0, -3.03);
    EXPECT_TRUE(model.canariesIntact());
}

TEST_F(Cushion03, CrownIsCutcushion01s)
{
    CutModel master(LoadedModule("cutcushion01"));
    ASSERT_TRUE(master.valid());
    const std::vector<std::pair<int, double>> blocks[] = {
        {}, {{kGirdleRatio, 1.2}, {kSquareTable, 0.3}}, {{kCrownAngle, 0.7}, {kTableDiameter, 0.5}}};
    for (const auto& words : blocks) {
        ASSERT_EQ(model.initDiamond(), 1);
        ASSERT_EQ(master.initDiamond(), 1);
        WriteWords(model, words);
        WriteWords(master, words);
        ASSERT_EQ(model.initVertex(), 1);
        ASSERT_EQ(master.initVertex(), 1);
        // 80 vertices of 24 bytes cover the table, the star tips and the upper girdle ring. The
        // match is exact, so a change to the crown arithmetic of one cut alone can fail here even
        // if it only affects rounding.
        EXPECT_EQ(std::memcmp(model.vertices(), master.vertices(), 80 * 24), 0) << JudgedBlock{words, 1};
    }
    ASSERT_EQ(model.initDiamond(), 1);
    slot(kGirdleRatio) = 1.2;
    ASSERT_EQ(model.initVertex(), 1);
    ExpectVertex(32, 3.6, 0, 0.21);
}

TEST_F(Cushion03, PavilionSolvers)
{
    const CuttingInstance& instance = model.instance();
    // Front and flank are judged separately: raising h1 or lowering h0 on one side folds that side
    // and leaves the other at 0.
    const struct {
        std::vector<std::pair<int, double>> words;
        int front, flank;
    } folds[] = {
        {{}, 0, 0},
        {{{kPavFrontFacetH1, 0.25}}, 1, 0},
        {{{kPavFrontFacetH0, 0.1}}, 1, 0},
        {{{kPavFlankFacetH1, 0.25}}, 0, 1},
        {{{kPavFlankFacetH0, 0.1}}, 0, 1},
    };
    for (const auto& f : folds) {
        ASSERT_EQ(model.initDiamond(), 1);
        WriteWords(model, f.words);
        EXPECT_EQ(TestHalfFacetFold(1, instance), f.front) << JudgedBlock{f.words, f.front};
        EXPECT_EQ(TestHalfFacetFold(2, instance), f.flank) << JudgedBlock{f.words, f.flank};
        EXPECT_EQ(TestHalfFacetFold(3, instance), 0);
    }

    ASSERT_EQ(model.initDiamond(), 1);
    const std::vector<double> defaults(model.slots(), model.slots() + 23);
    ASSERT_EQ(ScalePavilionHeights(1, instance), 1);
    // A factor of 1 must change nothing beyond rounding. The comparison starts at slot 1.
    for (int s = 1; s < 23; ++s) {
        EXPECT_NEAR(slot(s), defaults[s], 1e-12) << s;
    }
    ASSERT_EQ(ScalePavilionHeights(1.1, instance), 1);
    EXPECT_NEAR(slot(kPavilionDepth), 0.517, 1e-12);
    EXPECT_NEAR(slot(kPavCornFacetHt), 0.11, 1e-12);
    EXPECT_NEAR(slot(kPavFlankFacetH1), 0.187, 1e-12);
    EXPECT_EQ(slot(kPavCornerAngle), defaults[kPavCornerAngle]);

    // Its own corner rule: a 2° step against a 4° margin.
    ASSERT_EQ(model.initDiamond(), 1);
    // The result is 1.0 less one step of 2 degrees, 0.0349066 radians, which gives 0.9650934. The
    // corner angle is not scaled by its tangent like a main angle.
    slot(kPavCornerAngle) = 1.0;
    ASSERT_EQ(ScalePavilionHeights(0.8, instance), 1);
    EXPECT_NEAR(slot(kPavCornerAngle), 0.96509341496012, 1e-14);
    // The setter runs this cut's solver, not cutcushion01's.
    ASSERT_EQ(model.initDiamond(), 1);
    slot(kPavCornerAngle) = 1.0;
    // Writing 0.47 * 0.8 as the depth gives the factor 0.8, so the expected angle is the same as
    // for the direct call.
    ASSERT_EQ(model.set(48, 0.47 * 0.8), 1);
    EXPECT_NEAR(slot(kPavCornerAngle), 0.96509341496012, 1e-14);
    ASSERT_EQ(model.initDiamond(), 1);
    slot(kPavFrontFacetH1) = 0.25;
    ASSERT_EQ(model.set(4112, 0.15), 1);  // folded on the way down: only h1 moves
    EXPECT_EQ(slot(kPavFrontFacetH0), 0.2);
    EXPECT_NEAR(slot(kPavFrontFacetH1), 0.2, 1e-15);
}

// Runs one verdict per row of slot changes, each on a new fixture.
class Cushion03Judged : public Cushion03, public ::testing::WithParamInterface<JudgedBlock> {};

TEST_P(Cushion03Judged, IsCorrect)
{
    WriteWords(model, GetParam().words);
    EXPECT_EQ(model.isCorrect(), GetParam().correct);
    // The second call must give the same verdict, so judging a block may not affect the next
    // judgement.
    EXPECT_EQ(model.isCorrect(), GetParam().correct);
}

// Several rows bracket a limit: corner facet height 0 is refused and 0.01 passes, and corner angle
// 0.75 passes while 0.6 and 1.1 do not. Front h1 is refused on both sides of its default 0.17, at
// 0.1 and at 0.22, although 0.22 passes nowhere else in this table.
INSTANTIATE_TEST_SUITE_P(
    Checks, Cushion03Judged,
    ::testing::Values(JudgedBlock{{}, 1}, JudgedBlock{{{kGirdleRatio, 0.85}}, 0},
                      JudgedBlock{{{kPavCornFacetHt, 0}}, 0}, JudgedBlock{{{kPavCornFacetHt, 0.01}}, 1},
                      JudgedBlock{{{kPavCornerAngle, 1.1}}, 0}, JudgedBlock{{{kPavCornerAngle, 0.75}}, 1},
                      JudgedBlock{{{kPavCornerAngle, 0.6}}, 0}, JudgedBlock{{{kPavFrontFacetH1, 0.22}}, 0},
                      JudgedBlock{{{kPavFrontFacetH1, 0.1}}, 0}, JudgedBlock{{{kGirdleRatio, 0.9}}, 0},
                      JudgedBlock{{{kGirdleRatio, 1.2}}, 0}, JudgedBlock{{{kPavFlankAngle, NAN}}, 0}));

}  // namespace

}  // namespace cushion03
