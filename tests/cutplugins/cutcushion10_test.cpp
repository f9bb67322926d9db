// cutcushion10 through its exports, and its pavilion solvers.

#include "CutModelTest.h"

#include "cutplugins/cushion/common/Cushion10Cut.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace cutcheck;
namespace cushion10 {

namespace {

class Cushion10 : public CutModelTest {
protected:
    Cushion10() : CutModelTest("cutcushion10") {}
};

constexpr double kDegree = M_PI / 180;

TEST_F(Cushion10, IdentityAndParameters)
{
    const CuttingClassInfo& info = model.info();
    EXPECT_EQ(info.parameterBlockBytes, 176);
    const GUID id{0x7647CD32, 0x8758, 0x44AE, {0x89, 0xD8, 0xC8, 0xA4, 0x1D, 0x3E, 0x7F, 0x7E}};
    EXPECT_TRUE(info.classId == id);
    EXPECT_STREQ(info.name, "cutcushion10");
    EXPECT_EQ(ListedIds(module),
              (std::vector<int32_t>{1,    4136, 10,   4137, 19,   4138, 4148, 38,   43,   7,
                                    48,   4,    37,   4107, 4108, 4109, 4106, 4147, 4116, 4118,
                                    4117, 4112, 4113, 4114, 4110, 4115, 4146, 4111}));
    const char* preset = "engine";
    const struct {
        int32_t id;
        const char* name;
        intptr_t kind;
    } names[] = {
        {4119, "Pav. angle A", -5},   {4115, "Pav. cut depth", -5}, {19, "Total Height %", -2},
        {4148, "TotalHeightFix mm", -2}, {4146, "Star facets", -2}, {4117, "Pav. flank angle", -5},
        {48, preset, -5},             {4, preset, -5},              {4120, preset, -5},
    };
    for (const auto& n : names) {
        CuttingParameterInfo record{n.id, preset, -5, -1};
        ASSERT_EQ(module.getCuttingInfo(&record, 1, DC_ParameterInfo), 1) << n.id;
        EXPECT_STREQ(record.displayName, n.name) << n.id;
        EXPECT_EQ(record.valueKind, n.kind) << n.id;
    }
}

TEST_F(Cushion10, DefaultReads)
{
    const struct {
        int32_t id;
        double value;
    } reads[] = {
        {48, 0.48341072240472877}, {4, 0.76794487087736},  {4119, 0.76794487087736}, {38, 0.14004150764190756},
        {19, 0.74345223},          {4137, 4.46071338},     {4138, 4.46071338},       {4146, 0.49965990},
        {4136, 6.0},               {4147, 0.16},           {4115, 0.02},
    };
    for (const auto& r : reads) {
        EXPECT_NEAR(model.get(r.id), r.value, 1e-8) << r.id;
    }
    for (int32_t id : {2, 3, 5, 4120, 4139}) {
        EXPECT_TRUE(std::isnan(model.get(id))) << id;
        EXPECT_EQ(model.set(id, 0.5), 0) << id;
    }
}

TEST_F(Cushion10, DefaultVertices)
{
    ASSERT_EQ(model.initVertex(), 1);
    ExpectVertex(0, 0, 1.8, 1.200249046);
    ExpectVertex(1, 1.465828432, 1.465828432, 1.200249046);
    ExpectVertex(8, 1.366030676, 2.172792206, 0.939217133);
    ExpectVertex(16, 0, 3, 0.36);
    ExpectVertex(17, 0.383994505, 2.988836884, 0.330783506);
    ExpectVertex(20, 1.523034319, 2.822143225, 0.36);
    ExpectVertex(80, 0, 3, -0.025500056);
    ExpectVertex(84, 1.523034319, 2.822143225, -0.36);
    ExpectVertex(88, 2.443047387, 2.443047387, 0.252105941);
    ExpectVertex(144, 0, 2.630727829, -0.72);
    ExpectVertex(145, 1.480795605, 2.758338093, -0.48);
    ExpectVertex(146, 2.066544926, 2.066544926, -0.6);
    ExpectVertex(147, 2.758338093, 1.480795605, -0.48);
    ExpectVertex(148, 2.630727829, 0, -0.72);
    ExpectVertex(160, 0.337778678, 0.675261931, -2.608371468);
    ExpectVertex(161, 0.675261931, 0.337778678, -2.608371468);
    ExpectVertex(168, 0, 0, -3.260464334);
    EXPECT_TRUE(model.canariesIntact());
}

// Which vertices a word moves (beyond rounding).
TEST_F(Cushion10, WordsMoveTheirOwnVertices)
{
    ASSERT_EQ(model.initVertex(), 1);
    const std::vector<double> before = model.vertexCopy();
    const auto moved = [&](int changed, double value) {
        std::vector<int> out;
        model.initDiamond();
        slot(changed) = value;
        if (model.initVertex() != 1) {
            return std::vector<int>{-1};
        }
        for (int v = 0; v < kVertices; ++v) {
            for (int c = 0; c < 3; ++c) {
                if (std::fabs(before[3 * v + c] - model.vertices()[3 * v + c]) > 1e-12) {
                    out.push_back(v);
                    break;
                }
            }
        }
        return out;
    };
    EXPECT_EQ(moved(kLowerFacetsDepth, 0.7), (std::vector<int>{160, 161, 162, 163, 164, 165, 166, 167}));
    EXPECT_EQ(moved(kPavCutDepth, 0.03), (std::vector<int>{145, 147, 149, 151, 153, 155, 157, 159}));
    EXPECT_EQ(moved(kPavFlankFacHt, 0.07), (std::vector<int>{148, 156, 161, 162, 165, 166}));
    EXPECT_EQ(moved(kStoredPavilionDepth, 0.6), std::vector<int>{});
    const std::vector<int> front = moved(kPavFrontFacHt, 0.07);
    EXPECT_NE(std::find(front.begin(), front.end(), 168), front.end());
}

TEST_F(Cushion10, PavilionSolvers)
{
    const CuttingInstance& instance = model.instance();
    const std::vector<double> defaults(model.slots(), model.slots() + kSlots);
    ASSERT_EQ(ScalePavilionHeights(1, instance), 1);
    for (int s = 1; s < kSlots; ++s) {
        EXPECT_NEAR(slot(s), defaults[s], 1e-12) << s;
    }
    ASSERT_EQ(model.initVertex(), 1);
    const std::vector<double> before = model.vertexCopy();
    ASSERT_EQ(ScalePavilionHeights(1.1, instance), 1);
    EXPECT_NEAR(slot(kPavFrontAngle), 1.1205392, 1e-7);
    EXPECT_NEAR(slot(kPavFlankAngle), 1.1205392, 1e-7);
    EXPECT_NEAR(slot(kPavCornerAngle), 1.0541910, 1e-7);
    EXPECT_NEAR(slot(kPavilionAngle), 0.8155781, 1e-7);
    EXPECT_NEAR(slot(kPavFrontFacHt), 0.066, 1e-15);
    EXPECT_NEAR(slot(kPavCornerFacHt), 0.044, 1e-15);
    EXPECT_NEAR(slot(kPavFlankFacHt), 0.066, 1e-15);
    EXPECT_NEAR(slot(kPavCutDepth), 0.022, 1e-15);
    EXPECT_NEAR(slot(kStoredPavilionDepth), 0.517, 1e-15);
    EXPECT_EQ(slot(kLowerFacetsDepth), 0.8);
    EXPECT_NEAR(ComputePavilionDepth(instance), 1.1 * 0.48341072240472877, 1e-12);
    // The pavilion stretched about z = -0.36 mm, but for the lower tips,
    // which follow the new culet.
    ASSERT_EQ(model.initVertex(), 1);
    for (int v = 80; v < kVertices; ++v) {
        const double z = before[3 * v + 2];
        const double expected = (v >= 160 && v < 168) ? -2.84041 : -0.36 + 1.1 * (z + 0.36);
        const double tolerance = (v >= 160 && v < 168) ? 1e-5 : 1e-9;
        if (v >= 144 || z < -0.36 + 1e-9) {
            EXPECT_NEAR(model.vertices()[3 * v + 2], expected, tolerance) << v;
        }
    }
}

TEST_F(Cushion10, Writes)
{
    ASSERT_EQ(model.set(48, 0.5), 1);
    EXPECT_NEAR(slot(kGirdleThicknessBezel), 0.12414732, 1e-8);
    EXPECT_NEAR(slot(kPavFrontFacHt), 0.06205903, 1e-8);
    EXPECT_NEAR(slot(kPavFrontAngle), 62.7938 * kDegree, 1e-5);
    EXPECT_NEAR(slot(kPavCornerAngle), 58.8623 * kDegree, 1e-5);
    EXPECT_NEAR(slot(kPavilionAngle), 44.9664 * kDegree, 1e-5);
    EXPECT_NEAR(model.get(48), 0.5, 1e-12);

    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(10, 0.5), 1);
    EXPECT_NEAR(slot(kGirdleThicknessBezel), 0.12 - 0.5 / 3, 1e-15);
    EXPECT_EQ(model.isCorrect(), 0);
    slot(kGirdleRatio) = 1.0;
    EXPECT_EQ(model.isCorrect(), 0);  // the girdle alone is refused too

    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(4136, 6.6), 1);
    EXPECT_NEAR(slot(kGirdleRatio), 1.1, 1e-15);
    EXPECT_NEAR(slot(kGirdleThicknessBezel), 0.12 + 0.1 / 3, 1e-15);

    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(43, 40 * kDegree), 1);
    EXPECT_NEAR(slot(kTableDiameter), 0.66621006, 1e-8);
    EXPECT_EQ(model.set(7, 1.5), 0);  // refused: the table stays
    EXPECT_NEAR(slot(kTableDiameter), 0.66621006, 1e-8);

    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(4146, 0.6), 1);
    EXPECT_NEAR(slot(kSquareTable), 0.14528, 1e-4);

    ASSERT_EQ(model.initDiamond(), 1);
    const std::vector<double> defaults(model.slots(), model.slots() + kSlots);
    ASSERT_EQ(model.set(4138, 2 * model.get(4138)), 1);
    EXPECT_NEAR(slot(kDiameter), 12, 1e-12);
    for (int s = 2; s < kSlots; ++s) {
        EXPECT_EQ(slot(s), defaults[s]) << s;
    }

    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(19, 0.8), 1);
    EXPECT_NEAR(model.get(19), 0.8, 1e-9);
    ASSERT_EQ(model.initDiamond(), 1);
    const double millimetres = model.get(4137);
    ASSERT_EQ(model.set(4148, 0.8), 1);
    EXPECT_NEAR(model.get(4148), 0.8, 1e-9);
    EXPECT_NEAR(model.get(4137), millimetres, 1e-9);
    ASSERT_EQ(model.set(4119, 0.7), 1);
    EXPECT_EQ(model.get(4), 0.7);

    // A zero depth or height divides by zero: refused, nothing changes.
    ASSERT_EQ(model.initDiamond(), 1);
    slot(kPavFrontFacHt) = 0;
    slot(kPavilionAngle) = 0;
    ASSERT_EQ(model.get(48), 0);
    const std::vector<unsigned char> flat = model.blockBytes();
    EXPECT_EQ(model.set(48, 0.5), 0);
    EXPECT_EQ(model.blockBytes(), flat);
}

class Cushion10Judged : public Cushion10, public ::testing::WithParamInterface<JudgedBlock> {};

TEST_P(Cushion10Judged, IsCorrect)
{
    WriteWords(model, GetParam().words);
    EXPECT_EQ(model.isCorrect(), GetParam().correct);
}

INSTANTIATE_TEST_SUITE_P(
    RangeChecks, Cushion10Judged,
    ::testing::Values(JudgedBlock{{{kGirdleRatio, 0.79}}, 0}, JudgedBlock{{{kGirdleRatio, 1.31}}, 0},
                      JudgedBlock{{{kStoredPavilionDepth, 0}}, 0}, JudgedBlock{{{kPavCutDepth, -0.01}}, 0},
                      JudgedBlock{{{kRoundSecondDir, 0.09}}, 0}, JudgedBlock{{{kGirdleFacetPar2, -0.1}}, 0},
                      JudgedBlock{{{kBlockVersion, 2}}, 0}, JudgedBlock{{{kSquareTable, -1}}, 0},
                      JudgedBlock{{{kStoredPavilionDepth, NAN}}, 0}, JudgedBlock{{{kPavilionAngle, INFINITY}}, 0}));

INSTANTIATE_TEST_SUITE_P(
    ModelCheck, Cushion10Judged,
    ::testing::Values(JudgedBlock{{}, 1}, JudgedBlock{{{kSquareTable, 0.5}}, 1},
                      JudgedBlock{{{kTableDiameter, 0.3}}, 1}, JudgedBlock{{{kLowerFacetsDepth, 0.95}}, 1},
                      JudgedBlock{{{kPavFrontFacHt, 0.3}}, 1}, JudgedBlock{{{kPavCornerFacHt, 0.2}}, 1},
                      JudgedBlock{{{kPavCutDepth, 0}}, 1}, JudgedBlock{{{kPavilionAngle, 0.3}}, 1},
                      JudgedBlock{{{kPavilionAngle, 1.0}}, 1}, JudgedBlock{{{kSquareTable, 1.0}}, 0},
                      JudgedBlock{{{kTableDiameter, 0.8}}, 0}, JudgedBlock{{{kGirdleThicknessBezel, 0}}, 0},
                      JudgedBlock{{{kPavFrontAngle, 0.6}}, 0}, JudgedBlock{{{kPavilionAngle, 1.2}}, 0},
                      JudgedBlock{{{kLowerFacetsDepth, 0.2}}, 0}, JudgedBlock{{{kPavFrontFacHt, 0}}, 0},
                      JudgedBlock{{{kPavCutDepth, 0.1}}, 0}, JudgedBlock{{{kGirdleFacetPar2, 0}}, 0},
                      JudgedBlock{{{kPavCornerAngle, 0.6}}, 0}, JudgedBlock{{{kPavCornerFacHt, 0}}, 0},
                      JudgedBlock{{{kGirdleRatio, 0.8}}, 0}, JudgedBlock{{{kPavFlankFacHt, 0.3}}, 0},
                      JudgedBlock{{{kPavFlankAngle, 0.5}}, 0}, JudgedBlock{{{kGirdleFacetPar1, 0.1}}, 0},
                      JudgedBlock{{{kCornerRoundness, 0.4}}, 0}, JudgedBlock{{{kGirdleThicknessBezel, 0.03}}, 0},
                      JudgedBlock{{{kGirdleRatio, 1.2}}, 0}, JudgedBlock{{{kPavFrontAngle, 1.4}}, 0}));

}  // namespace

}  // namespace cushion10
