// cutcushion11 through its exports, its model check's refusal codes and its
// pavilion solver.

#include "CutModelTest.h"

#include "cutplugins/cushion/cutcushion11/Cushion11Geometry.h"

#include <cmath>
#include <vector>

using namespace cutcheck;
namespace c11 = cushion11;

namespace {

constexpr double kDegree = M_PI / 180;

class Cushion11 : public CutModelTest {
protected:
    Cushion11() : CutModelTest("cutcushion11") {}
};

TEST_F(Cushion11, IdentityAndParameters)
{
    const CuttingClassInfo& info = model.info();
    EXPECT_EQ(info.parameterBlockBytes, 176);
    const GUID id{0xD8C1536E, 0x1DA6, 0x4797, {0xB0, 0xB6, 0xB6, 0x7C, 0x0D, 0x57, 0x12, 0x56}};
    EXPECT_TRUE(info.classId == id);
    EXPECT_STREQ(info.name, "cutcushion11");
    const std::vector<int32_t> ids = ListedIds(module);
    ASSERT_EQ(ids.size(), 28u);
    EXPECT_EQ(ids.back(), 4119);
    CuttingParameterInfo record{4119, nullptr, -5, -1};
    ASSERT_EQ(module.getCuttingInfo(&record, 1, DC_ParameterInfo), 1);
    EXPECT_STREQ(record.displayName, "Del. pav. angle");
    slot(c11::kDelPavAngle) = 0.05;
    EXPECT_EQ(model.get(4119), 0.05);
    for (int32_t unknown : {2, 3, 5, 4115, 4120, 4139}) {
        EXPECT_TRUE(std::isnan(model.get(unknown))) << unknown;
        EXPECT_EQ(model.set(unknown, 0.1), 0) << unknown;
    }
    EXPECT_NEAR(model.get(4146), 0.49464318, 1e-8);
    EXPECT_NEAR(model.get(4137), 4.08024905, 1e-8);
    EXPECT_EQ(model.get(48), 0.47);
    EXPECT_EQ(model.get(4), 0.6661921754861098);
}

TEST_F(Cushion11, DefaultVertices)
{
    ASSERT_EQ(model.initVertex(), 1);
    ExpectVertex(0, 0, 1.8, 1.050249046);
    ExpectVertex(1, 1.508551760, 1.508551760, 1.050249046);
    ExpectVertex(8, 1.469173912, 2.172792206, 0.789217133);
    ExpectVertex(17, 0.498449577, 2.984057298, 0.166299656);
    ExpectVertex(20, 1.973472267, 2.746218073, 0.21);
    ExpectVertex(80, 0, 3, -0.21);
    ExpectVertex(82, 0.994861555, 2.936294364, -0.090187124);
    ExpectVertex(84, 1.973472267, 2.746218073, -0.21);
    ExpectVertex(88, 2.514252933, 2.514252933, 0.113740244);
    ExpectVertex(144, 0, 2.356694556, -1.41);
    ExpectVertex(145, 1.772807039, 2.547662022, -0.628515210);
    ExpectVertex(146, 2.585671059, 1.811219829, -0.5484);
    ExpectVertex(147, 2.356694556, 0, -1.41);
    ExpectVertex(156, 0, 1.014682484, -2.466);
    ExpectVertex(157, 1.014682484, 0, -2.466);
    ExpectVertex(160, 0, 0, -3.03);
    EXPECT_TRUE(model.canariesIntact());
}

TEST_F(Cushion11, SolverAndWrites)
{
    const CuttingInstance& instance = model.instance();
    ASSERT_EQ(c11::ScalePavilionHeights(1.1, instance), 1);
    EXPECT_NEAR(slot(c11::kPavFrontAngle), 1.1205392, 1e-7);
    EXPECT_NEAR(slot(c11::kPavFlankAngle), 1.1205392, 1e-7);
    EXPECT_NEAR(slot(c11::kPavCornerAngle), 1.0207350, 1e-7);
    EXPECT_NEAR(slot(c11::kPavilionAngle), 0.7129564, 1e-7);
    EXPECT_NEAR(slot(c11::kPavilionDepth), 0.517, 1e-15);
    EXPECT_NEAR(slot(c11::kPavFrontFacetH0), 0.22, 1e-15);
    EXPECT_NEAR(slot(c11::kPavCutDepth), 0.132, 1e-15);
    ASSERT_EQ(model.initVertex(), 1);
    ExpectVertex(146, 2.56962, 1.79499, -0.61946, 1e-5);

    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(48, 0.5), 1);
    EXPECT_NEAR(slot(kGirdleThicknessBezel), 0.07428571, 1e-8);
    EXPECT_NEAR(slot(c11::kPavFrontAngle), 63.4438 * kDegree, 1e-5);
    EXPECT_NEAR(slot(c11::kPavCornerAngle), 57.6237 * kDegree, 1e-5);
    EXPECT_NEAR(slot(c11::kPavFlankAngle), 63.4438 * kDegree, 1e-5);
    EXPECT_NEAR(slot(c11::kPavilionAngle), 39.9041 * kDegree, 1e-5);
    EXPECT_NEAR(slot(c11::kPavCutDepth), 0.12 * 0.5 / 0.47, 1e-12);
    EXPECT_EQ(slot(c11::kLowerFacetsDepth), 0.8);

    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(10, 0.5), 1);
    EXPECT_NEAR(slot(kGirdleThicknessBezel), -0.055, 1e-15);
    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(43, 40 * kDegree), 1);
    EXPECT_NEAR(slot(kTableDiameter), 0.66621006, 1e-8);
    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(4146, 0.6), 1);
    EXPECT_NEAR(slot(kSquareTable), 0.14954, 1e-4);
    // A pavilion angle write stores alone.
    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(4, 0.7), 1);
    EXPECT_EQ(slot(c11::kPavilionAngle), 0.7);
    EXPECT_EQ(slot(c11::kPavilionDepth), 0.47);
}

// The girdle-thickness refusal is a 2 from the model check, and IsCorrect
// answers only 0 or 1.
TEST_F(Cushion11, ThicknessRefusalIsZeroFromIsCorrect)
{
    slot(c11::kPavFrontAngle) = 1.4;
    EXPECT_EQ(c11::CheckModel(model.instance()), 2);
    EXPECT_EQ(model.isCorrect(), 0);
    slot(c11::kPavFrontAngle) = 0.6;
    EXPECT_EQ(c11::CheckModel(model.instance()), 0);
    EXPECT_EQ(model.isCorrect(), 0);
}

class Cushion11Judged : public Cushion11, public ::testing::WithParamInterface<JudgedBlock> {};

TEST_P(Cushion11Judged, IsCorrect)
{
    WriteWords(model, GetParam().words);
    EXPECT_EQ(model.isCorrect(), GetParam().correct);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, Cushion11Judged,
    ::testing::Values(
        JudgedBlock{{}, 1}, JudgedBlock{{{kSquareTable, 0.5}}, 1}, JudgedBlock{{{c11::kLowerFacetsDepth, 0.95}}, 1},
        JudgedBlock{{{c11::kPavFrontFacetH0, 0}}, 1}, JudgedBlock{{{c11::kPavCutDepth, 0.01}}, 1},
        JudgedBlock{{{c11::kDelPavAngle, 0.1}}, 1},
        // pavCutDepth shapes the cut points only, yet the ranges bound it
        // by lowerFacetsDepth.
        JudgedBlock{{{c11::kPavCutDepth, 0.8}}, 0}, JudgedBlock{{{c11::kPavCutDepth, 0}}, 0},
        JudgedBlock{{{kSquareTable, 1.0}}, 0}, JudgedBlock{{{kTableDiameter, 0.8}}, 0},
        JudgedBlock{{{c11::kPavFrontFacetH0, -0.05}}, 0}, JudgedBlock{{{c11::kPavFlankFacetH0, -0.05}}, 0},
        JudgedBlock{{{c11::kPavilionAngle, 1.2}}, 0}, JudgedBlock{{{c11::kPavilionAngle, 0.3}}, 0},
        JudgedBlock{{{c11::kPavilionDepth, 0.8}}, 0}, JudgedBlock{{{kGirdleRatio, 0.8}}, 0},
        JudgedBlock{{{c11::kLowerFacetsDepth, 0.2}}, 0}, JudgedBlock{{{c11::kDelPavAngle, 0.3}}, 0},
        JudgedBlock{{{c11::kPavilionDepth, 0.3}}, 0}, JudgedBlock{{{kGirdleFacetPar1, 0.1}}, 0},
        JudgedBlock{{{c11::kPavCornerAngle, 0.6}}, 0}, JudgedBlock{{{kGirdleRatio, 1.2}}, 0},
        JudgedBlock{{{c11::kPavCornerAngle, 1.4}}, 0}, JudgedBlock{{{c11::kPavCutDepth, 0.5}}, 0},
        JudgedBlock{{{kGirdleFacetPar2, 0}}, 0}, JudgedBlock{{{c11::kDelPavAngle, -0.3}}, 0},
        JudgedBlock{{{c11::kPavFlankAngle, 0.5}}, 0}, JudgedBlock{{{kCornerRoundness, 0.4}}, 0},
        JudgedBlock{{{kGirdleThicknessBezel, 0}}, 0}, JudgedBlock{{{kGirdleThicknessBezel, 0.01}}, 0},
        JudgedBlock{{{c11::kDelPavAngle, NAN}}, 0}));

}  // namespace
