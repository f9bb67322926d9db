// cutcushion05 through its exports, its pavilion solver and the girdle
// thickness its model check asks for.

#include "CutModelTest.h"

#include "cutplugins/cushion/cutcushion05/Cushion05Geometry.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace cutcheck;
namespace c5 = cushion05;

namespace {

// Checks cutcushion05 by writing parameters or raw words and comparing the resulting block,
// vertices and verdict with fixed numbers. It also builds cutcushion01 from the same words, so
// that the geometry the two cuts share is compared directly. The girdle thickness test stands
// apart from the fixture and feeds a hand-made outline to GirdleHasThickness. Tests that try
// several writes call initDiamond between them where the results must not build on each other.
class Cushion05 : public CutModelTest {
protected:
    Cushion05() : CutModelTest("cutcushion05") {}
};

TEST_F(Cushion05, IdentityAndParameters)
{
    const CuttingClassInfo& info = model.info();
    EXPECT_EQ(info.parameterBlockBytes, 168);
    const GUID id{0x7FF06F7B, 0x8C8B, 0x40E3, {0x89, 0x27, 0x4E, 0x7B, 0x23, 0x29, 0x8F, 0x33}};
    EXPECT_TRUE(info.classId == id);
    EXPECT_STREQ(info.name, "cutcushion05");
    EXPECT_EQ(ListedIds(module).size(), 28u);
    for (int32_t absent : {4149, 4150}) {
        EXPECT_TRUE(std::isnan(model.get(absent))) << absent;
        EXPECT_EQ(model.set(absent, 0.1), 0) << absent;
        // The last two fields start at odd values; the query must still return 1 for an absent id
        // and leave the name null.
        CuttingParameterInfo record{absent, nullptr, -5, -1};
        ASSERT_EQ(module.getCuttingInfo(&record, 1, DC_ParameterInfo), 1);
        EXPECT_EQ(record.displayName, nullptr);
    }
    CuttingParameterInfo record{4115, nullptr, -5, -1};
    ASSERT_EQ(module.getCuttingInfo(&record, 1, DC_ParameterInfo), 1);
    EXPECT_STREQ(record.displayName, "Pav. corn. facet h2");
    EXPECT_NEAR(model.get(4136), 6.6, 1e-14);
    EXPECT_NEAR(model.get(4), std::atan(0.94), 1e-15);
    EXPECT_NEAR(model.get(4146), 0.49852, 1e-5);
    EXPECT_EQ(model.get(4115), 0.1);

    // No pair rule: the front h0 is stored alone, at byte 136.
    ASSERT_EQ(model.set(4112, 0.25), 1);
    double stored;
    std::memcpy(&stored, model.blockBytes().data() + 136, 8);
    EXPECT_EQ(stored, 0.25);
    // Expected block: the defaults with one word changed. The exact comparison over the slots from
    // 1 up shows that the write moved none of the others.
    std::vector<double> defaults(c5::kDefaultBlock, c5::kDefaultBlock + c5::kSlots);
    defaults[c5::kPavFrontFacetH0] = 0.25;
    for (int s = 1; s < c5::kSlots; ++s) {
        EXPECT_EQ(slot(s), defaults[s]) << s;
    }
}

TEST_F(Cushion05, DefaultVertices)
{
    ASSERT_EQ(model.initVertex(), 1);
    // The front facet drops at 52 degrees from y = 3: 1.2 below the plane at -0.21 it has come in
    // by 1.2 / tan(52°) = 0.937543, leaving 2.062457.
    ExpectVertex(144, 0, 2.062457248, -1.41);
    ExpectVertex(145, 1.993403587, 2.531228624, -0.81);
    ExpectVertex(146, 2.065131421, 1.815437367, -1.41);
    ExpectVertex(147, 2.831228624, 1.733028369, -0.81);
    // The same slope and drop on the longer axis, from x = 3.3: 3.3 - 0.937543 = 2.362457.
    ExpectVertex(148, 2.362457248, 0, -1.41);
    ExpectVertex(160, 0, 0.771391065, -2.6916);
    ExpectVertex(161, 0.848530172, 0, -2.6916);
    ExpectVertex(164, 0, 0, -3.03);
    ExpectVertex(86, 2.35108769, 2.697623798, 0.00930921);
    EXPECT_TRUE(model.canariesIntact());

    // cutcushion01 with the same words builds the same crown and ring.
    CutModel master(LoadedModule("cutcushion01"));
    // The defaults go in first because the copy below skips words 20 and 21, which this cut has no
    // counterpart for.
    ASSERT_EQ(master.initDiamond(), 1);
    // The front h0 is slot 17 here (byte 136), so this copies slots 1 to 19, which sit at the same
    // place in both blocks.
    for (int s = 1; s <= c5::kPavFrontFacetH0 + 2; ++s) {
        master.slots()[s] = slot(s);
    }
    // The corner h2 needs its own line, as it sits at slot 22 in cutcushion01 but right after slot
    // 19 in this block.
    master.slots()[22] = slot(c5::kPavCornFacetH2);
    ASSERT_EQ(master.initVertex(), 1);
    // Stops at 160, where this cut's pavilion tips begin; the culet is vertex 164.
    for (int v = 0; v < 160; ++v) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(master.vertices()[3 * v + c], model.vertices()[3 * v + c], 1e-12) << v;
        }
    }
}

TEST_F(Cushion05, PavilionDepthWritesAndTheCornerRule)
{
    const struct {
        double depth, frontAndFlank, corner;
    } cases[] = {
        {0.4, 0.828119, 0.803825},                // shrinking past the margin: θ + 5°
        {0.3, 0.685012, 0.90757121103688},        // θ within the margin: kept
        {0.6, 1.021595, 0.90757121103688},        // stretching with θ below the margin: kept
    };
    for (const auto& c : cases) {
        ASSERT_EQ(model.initDiamond(), 1);
        ASSERT_EQ(model.set(48, c.depth), 1);
        // The tangent scales with the depth: for 0.4, tan(52°) * 0.4 / 0.47 = 1.0893, whose angle
        // is 0.828119.
        EXPECT_NEAR(slot(c5::kPavFrontAngle), c.frontAndFlank, 1e-6) << c.depth;
        EXPECT_NEAR(slot(c5::kPavFlankAngle), c.frontAndFlank, 1e-6) << c.depth;
        // The corner angle does not scale with the others: it stays at 52 degrees unless it ends
        // up too far from θ.
        EXPECT_NEAR(slot(c5::kPavCornerAngle), c.corner, 1e-6) << c.depth;
        EXPECT_NEAR(slot(c5::kPavCornFacetH2), 0.1 * c.depth / 0.47, 1e-15) << c.depth;
        EXPECT_NEAR(model.get(48), c.depth, 1e-15);
    }
    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(4146, 0.45), 1);
    EXPECT_NEAR(slot(kSquareTable), -0.06047, 1e-4);
    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(4, 0.8), 1);
    EXPECT_NEAR(model.get(4), 0.8, 1e-14);
    // Starts from the block that the write of 4 left, not from the defaults; the value must still
    // read back.
    ASSERT_EQ(model.set(19, 0.75), 1);
    EXPECT_NEAR(model.get(19), 0.75, 1e-12);
}

// The girdle's least thickness: exactly 0.002 passes.
TEST(CushionGirdleThickness, TakesItsLeastThicknessInclusively)
{
    GirdleOutline outline;
    // Seventeen points with the same gap of 0.002, so that changing one point decides the verdict.
    for (int i = 0; i < 17; ++i) {
        outline.upper(i) = {0.1 * i, 0.5, 0.25};
        outline.lower(i) = {0.1 * i, 0.5, 0.248};
    }
    EXPECT_TRUE(GirdleHasThickness(outline, 0.002));
    outline.lower(6).z = 0.2481;
    // One point at 0.0019 is enough to fail, so the minimum holds at every point and not on
    // average.
    EXPECT_FALSE(GirdleHasThickness(outline, 0.002));
    // Without an argument the least thickness is smaller: the same 0.0019 passes.
    EXPECT_TRUE(GirdleHasThickness(outline));
    outline.lower(6).z = NAN;
    // NaN must fail even against the smaller default.
    EXPECT_FALSE(GirdleHasThickness(outline));
}

class Cushion05Judged : public Cushion05, public ::testing::WithParamInterface<JudgedBlock> {};

TEST_P(Cushion05Judged, IsCorrect)
{
    WriteWords(model, GetParam().words);
    EXPECT_EQ(model.isCorrect(), GetParam().correct);
}

// 1.31 and 0.79 lie just outside the allowed girdle ratios, while the other refused blocks keep
// the default ratio and spoil one word.
INSTANTIATE_TEST_SUITE_P(
    Checks, Cushion05Judged,
    ::testing::Values(JudgedBlock{{}, 1}, JudgedBlock{{{kGirdleRatio, 1.31}}, 0}, JudgedBlock{{{kGirdleRatio, 0.79}}, 0},
                      JudgedBlock{{{c5::kPavCornFacetH2, NAN}}, 0}, JudgedBlock{{{kGirdleThicknessBezel, 0.01}}, 0},
                      JudgedBlock{{{kSquareTable, 0.9}}, 0}, JudgedBlock{{{c5::kPavFrontAngle, 0.5}}, 0},
                      JudgedBlock{{{c5::kPavFlankFacetH0, 0.05}}, 0}, JudgedBlock{{{kCornerRoundness, 0.4}}, 0}));

// girdleRatio 1.25 passes the range checks: IsCorrect then answers as the
// model check does.
TEST_F(Cushion05, LongerRatiosPassTheRangeChecks)
{
    slot(kGirdleRatio) = 1.25;
    // Compared with CheckModel rather than with a fixed verdict, so the test fixes who decides and
    // not what the decision is.
    EXPECT_EQ(model.isCorrect(), c5::CheckModel(model.instance()));
    slot(kGirdleRatio) = 1.3;
    EXPECT_EQ(model.isCorrect(), c5::CheckModel(model.instance()));
}

}  // namespace
