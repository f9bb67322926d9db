// cutcushion02 through its exports, and its pavilion solvers.

#include "CutModelTest.h"

#include "cutplugins/cushion/common/Cushion01Parameters.h"
#include "cutplugins/cushion/cutcushion02/Cushion02Geometry.h"

#include <cmath>
#include <vector>

using namespace cutcheck;
namespace cushion02 {

namespace {

class Cushion02 : public CutModelTest {
protected:
    Cushion02() : CutModelTest("cutcushion02") {}
};

TEST_F(Cushion02, IdentityAndParameters)
{
    const CuttingClassInfo& info = model.info();
    EXPECT_EQ(info.parameterBlockBytes, 176);
    const GUID id{0xE699BD22, 0x2555, 0x46E7, {0x93, 0xC5, 0x4D, 0xA5, 0xD9, 0xDA, 0xE5, 0x24}};
    EXPECT_TRUE(info.classId == id);
    EXPECT_STREQ(info.name, "cutcushion02");
    EXPECT_STREQ(info.name2, "cutcushion02");
    const FacetTable table = ReadFacetTable(info.facetTable);
    EXPECT_EQ(table.loops.size(), 125u);
    EXPECT_EQ(table.vertexCount, 165);
    EXPECT_EQ(table.entries, 701);

    int32_t items[40];
    CuttingIdList list{40, 0, 1, items};
    ASSERT_EQ(module.getCuttingInfo(&list, 1, DC_ParameterList), 1);
    ASSERT_EQ(list.count, 29);
    EXPECT_EQ(std::vector<int32_t>(items + 26, items + 29), (std::vector<int32_t>{4114, 4146, 4111}));

    // The name query answers 1 for 4115 but leaves the preset name in place, so its answer alone
    // does not show that a parameter exists.
    CuttingParameterInfo name{4115, "engine", -2, -1};
    ASSERT_EQ(module.getCuttingInfo(&name, 1, DC_ParameterInfo), 1);
    EXPECT_STREQ(name.displayName, "engine");
    name = {4150, nullptr, -1, -1};
    ASSERT_EQ(module.getCuttingInfo(&name, 1, DC_ParameterInfo), 1);
    EXPECT_STREQ(name.displayName, "Pav. flank facet h1");
    EXPECT_EQ(name.valueKind, -2);

    // 4115 and 2 are unknown to the getter and the setter.
    const std::vector<double> before(model.slots(), model.slots() + 22);
    for (int32_t unknown : {4115, 2}) {
        EXPECT_TRUE(std::isnan(model.get(unknown)));
        EXPECT_EQ(model.set(unknown, 0.3), 0);
    }
    EXPECT_EQ(std::vector<double>(model.slots(), model.slots() + 22), before);
    // A tolerance of 0 makes these two reads exact.
    EXPECT_NEAR(model.get(4112), 0.16, 0);
    EXPECT_NEAR(model.get(4150), 0.12, 0);
    EXPECT_NEAR(model.get(19), 0.6800415076419075, 1e-15);
}

// At diameter 6 the heights 0.16 and 0.12 put vertices 144 and 145 at -(0.21 + 0.96) = -1.17 and
// -(0.21 + 0.72) = -0.93. The lower girdle is not level at its main points: vertex 80 lies at
// 0.080592, while vertex 84 reaches -0.21.
TEST_F(Cushion02, DefaultVertices)
{
    ASSERT_EQ(model.initVertex(), 1);
    const double mm = 1e-6;
    ExpectVertex(0, 0, 1.8, 1.050249, mm);
    ExpectVertex(8, 1.397536, 2.172792, 0.789217, mm);
    ExpectVertex(17, 0.471350, 2.985745, 0.172089, mm);
    ExpectVertex(80, 0, 3, 0.080592, mm);
    ExpectVertex(84, 1.868211, 2.772964, -0.21, mm);
    ExpectVertex(88, 2.464797, 2.464797, 0.051035, mm);
    ExpectVertex(144, 0, 2.022930, -1.17, mm);
    ExpectVertex(145, 1.115220, 2.210439, -0.93, mm);
    ExpectVertex(146, 1.790233, 1.790233, -1.17, mm);
    ExpectVertex(147, 2.210439, 1.115220, -0.93, mm);
    ExpectVertex(148, 2.022930, 0, -1.17, mm);
    ExpectVertex(160, 0, 0.651414, -2.6916, mm);
    ExpectVertex(161, 0.651414, 0, -2.6916, mm);
    ExpectVertex(164, 0, 0, -3.03, 1e-12);
    EXPECT_TRUE(model.canariesIntact());
}

// The outline has to be built first because BuildPavilion takes it as input. Angles are in
// radians, with the front plane at 0. The default stone is as long as it is wide, so the culet
// facet lies at a quarter of pi and the front and flank halves mirror each other: 0.246192 +
// 1.324604 is half of pi.
TEST_F(Cushion02, PavilionAzimuths)
{
    GirdleOutline outline;
    Pavilion p;
    ASSERT_EQ(BuildGirdleOutline(model.instance(), outline), 1);
    ASSERT_EQ(BuildPavilion(model.instance(), outline, p), 1);
    EXPECT_EQ(Azimuth(p.planes.front), 0);
    EXPECT_NEAR(Azimuth(PlaneOfPoints(p.at(160), p.at(144), p.at(145))), 0.025836, 1e-6);
    EXPECT_NEAR(Azimuth(p.frontHalf), 0.246192, 1e-6);
    EXPECT_NEAR(Azimuth(p.culetFacet), M_PI / 4, 1e-12);
    EXPECT_NEAR(Azimuth(p.flankHalf), 1.324604, 1e-6);
    EXPECT_NEAR(Slope(PlaneOfPoints(p.at(160), p.at(144), p.at(145))), 0.837394, 1e-6);
}

TEST_F(Cushion02, PavilionSolvers)
{
    // The const reference does not protect the slots: ScalePavilionHeights takes it and still
    // changes them.
    const CuttingInstance& instance = model.instance();
    ASSERT_EQ(ScalePavilionHeights(1.2, instance), 1);
    // All three angles end at the same value here, the corner included. In cutcushion01 the corner
    // angle stays put when the heights grow by 1.1.
    for (int s : {kPavFrontAngle, kPavCornerAngle, kPavFlankAngle}) {
        EXPECT_NEAR(slot(s), 0.9936683251859928, 1e-12) << s;
    }
    EXPECT_NEAR(slot(kPavilionDepth), 0.564, 1e-15);
    EXPECT_NEAR(slot(kPavFrontFacetH0), 0.192, 1e-15);
    EXPECT_NEAR(slot(kPavFlankFacetH1), 0.144, 1e-15);
    EXPECT_EQ(model.isCorrect(), 1);
    ASSERT_EQ(model.initDiamond(), 1);
    // The solver answers 1 for a factor of 1.5 although the model check then refuses the block, so
    // callers need isCorrect as well.
    ASSERT_EQ(ScalePavilionHeights(1.5, instance), 1);
    EXPECT_EQ(model.isCorrect(), 0);

    // (h1 equal to h0 puts the tested normal component at zero: a rounding
    // tie, not tested.)
    const struct {
        std::vector<std::pair<int, double>> words;
        int mode, folded;
    } folds[] = {
        {{}, 1, 0},
        {{}, 2, 0},
        {{}, 3, 0},
        {{{kPavFrontFacetH1, 0.2}, {kPavFlankFacetH1, 0.2}}, 1, 1},
        {{{kPavFrontFacetH1, 0.2}, {kPavFlankFacetH1, 0.2}}, 2, 1},
        {{{kPavFrontFacetH0, 0.1}}, 1, 1},
        {{{kPavFrontFacetH0, 0.05}}, 1, 1},
        {{{kPavFrontFacetH0, 0.2}}, 1, 0},
        {{{kPavFrontFacetH1, 0.2}, {kPavFlankFacetH1, 0.2}}, 3, 0},
    };
    for (const auto& f : folds) {
        ASSERT_EQ(model.initDiamond(), 1);
        WriteWords(model, f.words);
        // JudgedBlock is used only to print the case. The number shown in its verdict place is the
        // mode.
        EXPECT_EQ(TestHalfFacetFold(f.mode, instance), f.folded) << JudgedBlock{f.words, f.mode};
    }
}

TEST_F(Cushion02, Writes)
{
    // Both front heights move by the same step: 0.2 - 0.16 = 0.04 takes h1 from 0.12 to 0.16.
    // After the reset, a step of -0.06 takes it to 0.06.
    ASSERT_EQ(model.set(4112, 0.2), 1);
    EXPECT_NEAR(slot(kPavFrontFacetH0), 0.2, 1e-15);
    EXPECT_NEAR(slot(kPavFrontFacetH1), 0.16, 1e-15);
    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(4112, 0.1), 1);
    EXPECT_NEAR(slot(kPavFrontFacetH0), 0.1, 1e-15);
    EXPECT_NEAR(slot(kPavFrontFacetH1), 0.06, 1e-15);

    ASSERT_EQ(model.initDiamond(), 1);
    // The factor is 0.75 / 0.68004 = 1.10287. The diameter is divided by it, while the pavilion
    // depth and the tangent of the crown angle are multiplied by it.
    ASSERT_EQ(model.set(4148, 0.75), 1);
    EXPECT_NEAR(slot(kDiameter), 5.44033, 1e-5);
    EXPECT_NEAR(slot(kCrownAngle), 0.657584, 1e-6);
    EXPECT_NEAR(slot(kPavilionDepth), 0.47 * 1.10288, 1e-5);
    EXPECT_NEAR(model.get(4148), 0.75, 1e-12);

    ASSERT_EQ(model.initDiamond(), 1);
    // A request out of reach is answered 1 and the square table stops at 1.0, a value that the
    // ModelCheck suite below refuses.
    ASSERT_EQ(model.set(4146, 5.0), 1);
    EXPECT_EQ(slot(kSquareTable), 1.0);

    ASSERT_EQ(model.initDiamond(), 1);
    // 0.564 / 0.47 = 1.2, so the write must give the same corner angle as the direct solver call
    // with 1.2 above.
    ASSERT_EQ(model.set(48, 0.564), 1);
    EXPECT_NEAR(slot(kPavCornerAngle), 0.9936683251859928, 1e-12);
    EXPECT_NEAR(model.get(48), 0.564, 1e-15);

    ASSERT_EQ(model.initDiamond(), 1);
    // A crown height of 0 pushes the table to the full width of 1.0. The write succeeds, and only
    // isCorrect turns the block down.
    ASSERT_EQ(model.set(38, 0), 1);
    EXPECT_EQ(slot(kTableDiameter), 1.0);
    EXPECT_EQ(model.isCorrect(), 0);

    // Zero divisors change nothing and refuse the write.
    ASSERT_EQ(model.initDiamond(), 1);
    slot(kPavilionDepth) = 0;
    const std::vector<double> before(model.slots(), model.slots() + 22);
    EXPECT_EQ(model.set(48, 0.5), 0);
    EXPECT_EQ(model.set(4, 0.8), 0);
    EXPECT_EQ(std::vector<double>(model.slots(), model.slots() + 22), before);
}

// Runs one verdict per row, with the row's words written over the default block.
class Cushion02Judged : public Cushion02, public ::testing::WithParamInterface<JudgedBlock> {};

TEST_P(Cushion02Judged, IsCorrect)
{
    WriteWords(model, GetParam().words);
    EXPECT_EQ(model.isCorrect(), GetParam().correct);
}

// The empty row shows that the defaults pass, so the refusals come from the changed words. Ratio
// 0.85 is refused here although cutcushion01 accepts it.
INSTANTIATE_TEST_SUITE_P(
    RangeChecks, Cushion02Judged,
    ::testing::Values(JudgedBlock{{}, 1}, JudgedBlock{{{kGirdleRatio, 0.85}}, 0},
                      JudgedBlock{{{kSquareTable, -0.5}}, 0}, JudgedBlock{{{kSquareTable, -1}, {kTableDiameter, 0.5}}, 0},
                      JudgedBlock{{{kBlockVersion, 2}}, 0}, JudgedBlock{{{kCrownAngle, NAN}}, 0},
                      JudgedBlock{{{kPavFlankFacetH1, INFINITY}}, 0}));

INSTANTIATE_TEST_SUITE_P(
    ModelCheck, Cushion02Judged,
    ::testing::Values(JudgedBlock{{{kPavFrontFacetH1, 0}, {kPavFlankFacetH1, 0}}, 0},
                      JudgedBlock{{{kPavFrontFacetH1, 0.16}, {kPavFlankFacetH1, 0.16}}, 0},
                      JudgedBlock{{{kPavFrontFacetH1, 0.2}, {kPavFlankFacetH1, 0.2}}, 0},
                      JudgedBlock{{{kPavFrontFacetH0, 0.3}, {kPavFlankFacetH0, 0.3}}, 0},
                      JudgedBlock{{{kPavFrontFacetH0, 0.2}, {kPavFlankFacetH0, 0.2}}, 1},
                      JudgedBlock{{{kLowerFacetsDepth, 0.3}}, 0}, JudgedBlock{{{kLowerFacetsDepth, 0.95}}, 1},
                      JudgedBlock{{{kPavFrontAngle, 0.7}}, 0}, JudgedBlock{{{kPavFrontAngle, 1.2}}, 0},
                      JudgedBlock{{{kGirdleThicknessBezel, 0}}, 0}, JudgedBlock{{{kSquareTable, 1.0}}, 0},
                      JudgedBlock{{{kSquareTable, 0.5}}, 1}, JudgedBlock{{{kCornerRoundness, 0.5}}, 0},
                      JudgedBlock{{{kGirdleRatio, 1.2}}, 0}, JudgedBlock{{{kGirdleRatio, 0.9}}, 0}));

TEST_F(Cushion02, RangeChecksTakeTheGirdleRatioBounds)
{
    for (double ratio : {0.9, 1.2}) {
        slot(kGirdleRatio) = ratio;
        EXPECT_EQ(CheckCushionRanges(model.instance(), 0.9, 1.2, kSlots), 1) << ratio;
    }
    slot(kGirdleRatio) = 0.85;
    EXPECT_EQ(CheckCushionRanges(model.instance(), 0.9, 1.2, kSlots), 0);
    EXPECT_EQ(CheckCushionRanges(model.instance(), 0.8, 1.2, kSlots), 1);
}

}  // namespace

}  // namespace cushion02
