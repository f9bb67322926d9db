// cutcushion12 through its exports, its model check's refusal codes and its
// pavilion solver.

#include "CutModelTest.h"

#include "cutplugins/cushion/cutcushion12/Cushion12Geometry.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace cutcheck;
namespace c12 = cushion12;

namespace {

// Fixture that names the module to CutModelTest. The tests work on the base's model and module and
// reach block words through slot(). IdentityAndParameters reads parameter 4 before any initDiamond
// call, so it relies on the base handing over a block already filled with defaults.
class Cushion12 : public CutModelTest {
protected:
    Cushion12() : CutModelTest("cutcushion12") {}
};

TEST_F(Cushion12, IdentityAndParameters)
{
    const CuttingClassInfo& info = model.info();
    EXPECT_EQ(info.parameterBlockBytes, 176);
    const GUID id{0x33282C7C, 0x3589, 0x4A86, {0x9D, 0x2D, 0xBD, 0xC4, 0x21, 0xC7, 0xFB, 0x08}};
    EXPECT_TRUE(info.classId == id);
    EXPECT_STREQ(info.name, "cutcushion12");
    EXPECT_EQ(ListedIds(module).size(), 26u);
    EXPECT_EQ(model.get(4), 0.673697091269684);
    // An id the cut does not serve reads as NaN and refuses a write with 0, but the name query
    // still returns 1. The null the record went in with then stays, so a caller has to look at
    // displayName and not at the return value.
    for (int32_t unknown : {4113, 4115, 4119}) {
        EXPECT_TRUE(std::isnan(model.get(unknown))) << unknown;
        EXPECT_EQ(model.set(unknown, 0.1), 0) << unknown;
        CuttingParameterInfo record{unknown, nullptr, -5, -1};
        ASSERT_EQ(module.getCuttingInfo(&record, 1, DC_ParameterInfo), 1);
        EXPECT_EQ(record.displayName, nullptr) << unknown;
    }
    CuttingParameterInfo flank{4114, nullptr, -5, -1};
    ASSERT_EQ(module.getCuttingInfo(&flank, 1, DC_ParameterInfo), 1);
    EXPECT_STREQ(flank.displayName, "Pav. flank facet h0");
    EXPECT_NEAR(model.get(19), 0.6800415, 1e-7);
}

TEST_F(Cushion12, DefaultVertices)
{
    ASSERT_EQ(model.initVertex(), 1);
    ExpectVertex(0, 0, 1.8, 1.050249046);
    ExpectVertex(1, 1.508551760, 1.508551760, 1.050249046);
    ExpectVertex(8, 1.469173912, 2.172792206, 0.789217133);
    ExpectVertex(144, 0, 2.356694556, -1.41);
    ExpectVertex(145, 1.811572057, 2.586019584, -0.547665380);
    ExpectVertex(146, 2.586019584, 1.811572057, -0.547665380);
    ExpectVertex(147, 2.356694556, 0, -1.41);
    ExpectVertex(156, 0, 0.999156869, -2.466);
    ExpectVertex(157, 0.999156869, 0, -2.466);
    // Heights are shares of the width 6, counted from mid-girdle: -(0.47 + 0.07 / 2) * 6 = -3.03
    // here, and -(0.035 + 0.8 * 0.47) * 6 = -2.466 for vertices 156 and 157.
    ExpectVertex(160, 0, 0, -3.03);
    EXPECT_TRUE(model.canariesIntact());

    // The two words without an id move no vertex.
    const std::vector<double> before = model.vertexCopy();
    slot(c12::kPavCutDepth) = 0.3;
    slot(c12::kDelPavAngle) = 0.2;
    ASSERT_EQ(model.initVertex(), 1);
    EXPECT_EQ(model.vertexCopy(), before);

    ASSERT_EQ(model.initDiamond(), 1);
    // At ratio 1 vertices 145 and 146 are each other with x and y swapped. At 1.2 that no longer
    // holds, while 156 and 157 keep z = -2.466 because heights follow the width and not the
    // length.
    slot(kGirdleRatio) = 1.2;
    ASSERT_EQ(model.initVertex(), 1);
    ExpectVertex(145, 1.929284, 2.749777, -0.351233, 1e-6);
    ExpectVertex(146, 3.337503, 1.663361, -0.351233, 1e-6);
    ExpectVertex(156, 0, 0.892327, -2.466, 1e-6);
    ExpectVertex(157, 1.156640, 0, -2.466, 1e-6);
}

TEST_F(Cushion12, SolverAndWrites)
{
    const CuttingInstance& instance = model.instance();
    const struct {
        double factor, frontAndFlank, corner, pavilion;
    } cases[] = {{1.2, 1.1537025992, 1.0587180478, 0.7639235719}, {0.8, 0.9842003397, 0.8703008972, 0.5683418230}};
    for (const auto& c : cases) {
        ASSERT_EQ(model.initDiamond(), 1);
        // Depths scale by the factor itself, angles by their tangent: the default pavilion angle
        // 0.673697 has tangent 0.7983, times 1.2 is 0.9580, and the arctangent of that is 0.7639.
        ASSERT_EQ(c12::ScalePavilionHeights(c.factor, instance), 1);
        EXPECT_NEAR(slot(c12::kPavFrontAngle), c.frontAndFlank, 1e-9) << c.factor;
        EXPECT_NEAR(slot(c12::kPavFlankAngle), c.frontAndFlank, 1e-9) << c.factor;
        EXPECT_NEAR(slot(c12::kPavCornerAngle), c.corner, 1e-9) << c.factor;
        EXPECT_NEAR(slot(c12::kPavilionAngle), c.pavilion, 1e-9) << c.factor;
        EXPECT_NEAR(slot(c12::kPavilionDepth), 0.47 * c.factor, 1e-15);
        EXPECT_NEAR(slot(c12::kPavCutDepth), 0.12 * c.factor, 1e-15);
        EXPECT_NEAR(slot(c12::kDelPavAngle), 0.04 * c.factor, 1e-15);
        // This word is a fraction of the pavilion depth, so scaling it as well would count the
        // factor twice.
        EXPECT_EQ(slot(c12::kLowerFacetsDepth), 0.8);
    }

    ASSERT_EQ(model.initDiamond(), 1);
    // Id 10 also moves the girdle thickness, from 0.07 to 0.095. Id 4136 below takes a length, 6.6
    // / 6 = 1.1, and leaves the thickness at 0.07.
    ASSERT_EQ(model.set(10, 1.1), 1);
    EXPECT_NEAR(slot(kGirdleThicknessBezel), 0.095, 1e-15);
    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(4136, 6.6), 1);
    EXPECT_NEAR(slot(kGirdleRatio), 1.1, 1e-15);
    EXPECT_EQ(slot(kGirdleThicknessBezel), 0.07);

    ASSERT_EQ(model.initDiamond(), 1);
    // Going from the default depth 0.47 to 0.5 is a factor of 1.0638 on the tangents: 0.7983 *
    // 1.0638 = 0.8492, whose arctangent is 0.7041.
    ASSERT_EQ(model.set(48, 0.5), 1);
    EXPECT_NEAR(slot(kGirdleThicknessBezel), 0.0742857142857143, 1e-15);
    EXPECT_NEAR(slot(c12::kPavFrontAngle), 1.1073032371, 1e-9);
    EXPECT_NEAR(slot(c12::kPavCornerAngle), 1.0057241550, 1e-9);
    EXPECT_NEAR(slot(c12::kPavilionAngle), 0.7040550976, 1e-9);
    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(4146, 0.6), 1);
    EXPECT_NEAR(slot(kSquareTable), 0.14954, 1e-4);
}

TEST_F(Cushion12, ThicknessRefusalIsZeroFromIsCorrect)
{
    for (const auto& [s, value] : std::vector<std::pair<int, double>>{
             {kGirdleThicknessBezel, 0.01}, {kGirdleRatio, 1.3}, {c12::kPavCornerAngle, 1.3}}) {
        ASSERT_EQ(model.initDiamond(), 1);
        slot(s) = value;
        // CheckModel tells this refusal apart with code 2, and isCorrect has to turn it into 0.
        // Handed on as it is, 2 would look like a nonzero yes.
        EXPECT_EQ(c12::CheckModel(model.instance()), 2) << s;
        EXPECT_EQ(model.isCorrect(), 0) << s;
    }
}

class Cushion12Judged : public Cushion12, public ::testing::WithParamInterface<JudgedBlock> {};

TEST_P(Cushion12Judged, IsCorrect)
{
    // The words go over the default block, so an empty list judges the defaults themselves.
    WriteWords(model, GetParam().words);
    EXPECT_EQ(model.isCorrect(), GetParam().correct);
}

// The default lowerFacetsDepth is 0.8, so a pavCutDepth of 0.8 sits exactly on its bound and is
// refused: the bound is exclusive, as is the one at 0. For the flank angle the cases bracket the
// limit, with 0.8 refused and 0.85 accepted.
INSTANTIATE_TEST_SUITE_P(
    Checks, Cushion12Judged,
    ::testing::Values(
        JudgedBlock{{}, 1}, JudgedBlock{{{c12::kPavFlankAngle, 0.85}}, 1},
        // pavCutDepth shapes nothing, yet the ranges bound it by
        // lowerFacetsDepth.
        JudgedBlock{{{c12::kPavCutDepth, 0.8}}, 0}, JudgedBlock{{{c12::kPavCutDepth, 0}}, 0},
        JudgedBlock{{{c12::kPavilionAngle, 0.98}}, 0}, JudgedBlock{{{kSquareTable, 1}}, 0},
        JudgedBlock{{{c12::kPavilionDepth, 0.3}}, 0}, JudgedBlock{{{c12::kPavFrontFacetH0, -0.05}}, 0},
        JudgedBlock{{{c12::kPavFlankFacetH0, -0.05}}, 0}, JudgedBlock{{{c12::kPavFrontAngle, 0.75}}, 0},
        JudgedBlock{{{kGirdleRatio, 0.8}}, 0}, JudgedBlock{{{c12::kLowerFacetsDepth, 0.3}}, 0},
        JudgedBlock{{{c12::kPavFrontFacetH0, 0.4}}, 0}, JudgedBlock{{{c12::kPavFlankFacetH0, 0.4}}, 0},
        JudgedBlock{{{c12::kPavFlankAngle, 0.75}}, 0}, JudgedBlock{{{c12::kPavFlankAngle, 0.8}}, 0},
        JudgedBlock{{{kCornerRoundness, 0.3}}, 0}, JudgedBlock{{{c12::kDelPavAngle, INFINITY}}, 0}));

}  // namespace
