// cutcushion07 and cutcushion08 through their exports: the shared block and
// parameter code, each cut's vertices, model check and pavilion solver.

#include "CutModelTest.h"

#include "cutplugins/cushion/cutcushion07/Cushion07Geometry.h"
#include "cutplugins/cushion/cutcushion08/Cushion08Geometry.h"

#include <cmath>
#include <vector>

using namespace cutcheck;
namespace c7 = cushion07;
namespace c8 = cushion08;

namespace {

// Checks two cuts that list the same parameters and use blocks of the same size but build
// different pavilions. Cushion07 and Cushion08 differ only in the module name they load; each test
// then reads or writes the block and compares vertices, solver results or verdicts. Both solvers
// take a depth factor. The one of cutcushion07 rescales angles and facet heights, while the one of
// cutcushion08 keeps the heights and nudges the angles by a fixed step.
class Cushion07 : public CutModelTest {
protected:
    Cushion07() : CutModelTest("cutcushion07") {}
};

class Cushion08 : public CutModelTest {
protected:
    Cushion08() : CutModelTest("cutcushion08") {}
};

TEST_F(Cushion07, IdentityAndReads)
{
    const CuttingClassInfo& info = model.info();
    // 144 bytes are 18 words of 8, three fewer than in cutcushion05.
    EXPECT_EQ(info.parameterBlockBytes, 144);
    const GUID id{0xE7337F56, 0x97C3, 0x4520, {0x87, 0x2D, 0xEF, 0x6E, 0x22, 0x48, 0x08, 0xAD}};
    EXPECT_TRUE(info.classId == id);
    EXPECT_STREQ(info.name, "cutcushion07");
    EXPECT_EQ(ListedIds(module).size(), 25u);
    int32_t items[3];
    // Room for three of the 25 ids: the call fills three and reports three, so it must not write
    // past items.
    CuttingIdList list{3, 0, 1, items};
    ASSERT_EQ(module.getCuttingInfo(&list, 1, DC_ParameterList), 1);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(std::vector<int32_t>(items, items + 3), (std::vector<int32_t>{1, 4136, 10}));

    // The values agree with one another: crown 0.140042 + girdle 0.09 + pavilion 0.47 = 0.700042,
    // and times the width of 6 that is 4.200249.
    const struct {
        int32_t id;
        double value;
    } reads[] = {{4, 0.754480184}, {38, 0.140041508}, {19, 0.700041508},  {4148, 0.700041508},
                 {4136, 7.2},      {4137, 4.200249046}, {4138, 4.200249046}, {4146, 0.522155954}};
    for (const auto& r : reads) {
        EXPECT_NEAR(model.get(r.id), r.value, 1e-9) << r.id;
    }
    for (int32_t absent : {4114, 4115, 4118, 4149, 4150}) {
        EXPECT_TRUE(std::isnan(model.get(absent))) << absent;
        EXPECT_EQ(model.set(absent, 0.1), 0) << absent;
    }
}

TEST_F(Cushion07, DefaultVertices)
{
    ASSERT_EQ(model.initVertex(), 1);
    ExpectVertex(0, 0, 1.8, 1.110249046);
    ExpectVertex(16, 0, 3, 0.27);
    ExpectVertex(32, 3.6, 0, 0.27);
    // The front facet rises at 62 degrees from vertex 84 to the axis: -0.27 + 0.191527 * 1.880726
    // = 0.090210.
    ExpectVertex(80, 0, 3, 0.090210005);
    ExpectVertex(84, 1.883800386, 2.808472943, -0.27);
    ExpectVertex(88, 3.137563986, 2.379600819, -0.27);
    ExpectVertex(96, 3.6, 0, -0.008382732);
    ExpectVertex(144, 0, 2.361837020, -1.11);
    ExpectVertex(145, 3.141869972, 0, -0.87);
    // The tips lie at 0.64 of the pavilion depth: -0.27 - 0.64 * 2.82 = -2.0748.
    ExpectVertex(148, 0.704336684, 1.210978254, -2.0748);
    ExpectVertex(149, 1.436768647, 0.600618285, -2.0748);
    ExpectVertex(156, 0, 0, -3.09);
    // Half and corner points of the lower girdle stay on its lower plane;
    // every other lower point lies higher.
    for (int i = 0; i < 64; ++i) {
        const double z = model.vertices()[3 * (80 + i) + 2];
        // The 64 lower points come 16 to a quarter. Offsets 4, 8 and 12 within a quarter pass this
        // test; offset 0 is an axis point, where a facet has risen above the plane.
        if (i % 4 == 0 && i % 16 != 0) {
            EXPECT_NEAR(z, -0.27, 1e-12) << i;
        } else {
            // The margin of 1e-9 keeps a point that merely rounds above the plane from counting as
            // higher.
            EXPECT_GT(z, -0.27 + 1e-9) << i;
        }
    }
    EXPECT_TRUE(model.canariesIntact());
}

TEST_F(Cushion07, SolverAndWrites)
{
    const CuttingInstance& instance = model.instance();
    // Both angles start at 62 degrees, so one expected angle serves for both: atan(1.1 * 1.880726)
    // = 1.120539. The heights start at 0.14 and 0.1.
    const struct {
        double factor, angle, depth, front, flank;
    } scales[] = {{1.1, 1.120539, 0.517, 0.154, 0.11}, {0.9, 1.037178, 0.423, 0.126, 0.09}};
    for (const auto& s : scales) {
        ASSERT_EQ(model.initDiamond(), 1);
        ASSERT_EQ(c7::ScalePavilionHeights(s.factor, instance), 1);
        EXPECT_NEAR(slot(c7::kPavFrontAngle), s.angle, 1e-6) << s.factor;
        EXPECT_NEAR(slot(c7::kPavFlankAngle), s.angle, 1e-6) << s.factor;
        EXPECT_NEAR(slot(c7::kPavilionDepth), s.depth, 1e-15) << s.factor;
        EXPECT_NEAR(slot(c7::kPavFrontFacetH0), s.front, 1e-15) << s.factor;
        EXPECT_NEAR(slot(c7::kPavFlankFacetH0), s.flank, 1e-15) << s.factor;
        // The lower facets' depth is a fraction of the pavilion depth, so it must not scale along
        // with it.
        EXPECT_EQ(slot(c7::kLowerFacetsDepth), 0.64);
    }
    // Each angle from its own facet.
    ASSERT_EQ(model.initDiamond(), 1);
    // Unequal angles tell the facets apart: 0.95 * tan(1.0) gives 0.976438 for the front, and 0.95
    // * tan(62°) gives 1.060541 for the flank.
    slot(kGirdleRatio) = 1.05;
    slot(c7::kPavFrontAngle) = 1.0;
    ASSERT_EQ(c7::ScalePavilionHeights(0.95, instance), 1);
    EXPECT_NEAR(slot(c7::kPavFrontAngle), 0.976438, 1e-6);
    EXPECT_NEAR(slot(c7::kPavFlankAngle), 1.060541, 1e-6);

    // Each id is solved for one word. A crown height of 0.15 at the 35 degree crown gives a table
    // of 1 - 2 * 0.15 / tan(35°) = 0.571556; a total height of 3.0 gives a diameter of 3 /
    // 0.700042 = 4.285460; an angle of 0.8 gives a depth of tan(0.8) / 2 = 0.514819.
    const struct {
        int32_t id;
        double value;
        int slot;
        double expected;
    } writes[] = {{43, 0.7, kTableDiameter, 0.667473728}, {38, 0.15, kTableDiameter, 0.571555598},
                  {4138, 3.0, kDiameter, 4.285460172},     {4, 0.8, c7::kPavilionDepth, 0.514819279},
                  {7, 1.0, kTableDiameter, 0.6},           {43, 0, kTableDiameter, 0.6}};
    for (const auto& w : writes) {
        ASSERT_EQ(model.initDiamond(), 1);
        // What the formulas cannot take (the table stays) is refused.
        const bool taken = w.expected != 0.6;
        ASSERT_EQ(model.set(w.id, w.value), taken ? 1 : 0) << w.id;
        EXPECT_NEAR(slot(w.slot), w.expected, 1e-9) << w.id;
    }
    // The h0 writes store alone.
    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(4112, 0.2), 1);
    EXPECT_EQ(slot(c7::kPavFrontFacetH0), 0.2);
    // The front and flank heights are independent here: writing one leaves the other at its
    // default.
    EXPECT_EQ(slot(c7::kPavFlankFacetH0), 0.1);
}

class Cushion07Judged : public Cushion07, public ::testing::WithParamInterface<JudgedBlock> {};

TEST_P(Cushion07Judged, IsCorrect)
{
    WriteWords(model, GetParam().words);
    EXPECT_EQ(model.isCorrect(), GetParam().correct);
}

// The crown angle 1.5708 is just above pi/2, where the tangent turns negative. The ratio 1.31 lies
// outside the range checks, whereas 1.3 gets through them and is refused later.
INSTANTIATE_TEST_SUITE_P(
    Checks, Cushion07Judged,
    ::testing::Values(JudgedBlock{{}, 1}, JudgedBlock{{{kGirdleRatio, 0.9}}, 1}, JudgedBlock{{{kGirdleRatio, 1.0}}, 1},
                      JudgedBlock{{{kGirdleRatio, 1.1}}, 1}, JudgedBlock{{{c7::kPavFrontAngle, 0.9}}, 1},
                      JudgedBlock{{{c7::kPavFlankAngle, 0.8}}, 1}, JudgedBlock{{{c7::kPavilionDepth, 0.7}}, 1},
                      JudgedBlock{{{c7::kLowerFacetsDepth, 0.3}}, 1}, JudgedBlock{{{c7::kLowerFacetsDepth, 0.9}}, 1},
                      JudgedBlock{{{c7::kPavFrontAngle, 0.7}}, 0}, JudgedBlock{{{c7::kPavFrontAngle, 1.3}}, 0},
                      JudgedBlock{{{c7::kPavFrontFacetH0, 0.3}}, 0}, JudgedBlock{{{c7::kPavFlankFacetH0, 0.3}}, 0},
                      JudgedBlock{{{c7::kPavFlankAngle, 1.3}}, 0}, JudgedBlock{{{kGirdleRatio, 1.3}}, 0},
                      JudgedBlock{{{c7::kPavilionDepth, 0.3}}, 0}, JudgedBlock{{{kSquareTable, 0.9}}, 0},
                      JudgedBlock{{{kRoundSecondDir, 0.09}}, 0}, JudgedBlock{{{kSquareTable, -0.5}}, 0},
                      JudgedBlock{{{kTableDiameter, 0.009}}, 0}, JudgedBlock{{{kCrownAngle, 1.5708}}, 0},
                      JudgedBlock{{{kGirdleRatio, 1.31}}, 0}, JudgedBlock{{{c7::kPavFlankFacetH0, NAN}}, 0}));

TEST_F(Cushion07, RatioAtTheBoundPassesTheRangeChecksOnly)
{
    slot(kGirdleRatio) = 1.3;
    // Called directly to show that the model check is what turns the bound itself down.
    EXPECT_EQ(c7::CheckModel(model.instance()), 0);
    EXPECT_EQ(model.isCorrect(), 0);
}

// The girdle's lower plane is at -0.21 here and the pavilion facets slope at 52 degrees. The axis
// point 80 follows from vertex 84: -0.21 + 0.190993 * 1.279942 = 0.034460.
TEST_F(Cushion08, IdentityDefaultsAndVertices)
{
    const CuttingClassInfo& info = model.info();
    EXPECT_EQ(info.parameterBlockBytes, 144);
    const GUID id{0xC283D6AF, 0x026E, 0x456B, {0x84, 0xEE, 0x74, 0x95, 0x93, 0x5A, 0xD2, 0x41}};
    EXPECT_TRUE(info.classId == id);
    EXPECT_STREQ(info.name, "cutcushion08");
    EXPECT_EQ(ListedIds(module), ListedIds(LoadedModule("cutcushion07")));

    ASSERT_EQ(model.initVertex(), 1);
    ExpectVertex(0, 0, 1.8, 1.050249046);
    ExpectVertex(1, 1.663223832, 1.462124233, 1.050249046);
    ExpectVertex(8, 1.579589773, 2.172792206, 0.789217133);
    ExpectVertex(17, 0.473701285, 2.988024730, 0.178667320);
    ExpectVertex(80, 0, 3, 0.034459990);
    ExpectVertex(84, 1.882721919, 2.809006924, -0.21);
    ExpectVertex(85, 2.117601105, 2.757709924, -0.171157645);
    ExpectVertex(144, 0, 1.871464172, -1.41);
    ExpectVertex(145, 2.175887478, 0, -1.41);
    ExpectVertex(148, 0, 0.594829180, -2.6916);
    ExpectVertex(149, 0.654312098, 0, -2.6916);
    ExpectVertex(152, 0, 0, -3.03);
    EXPECT_TRUE(model.canariesIntact());
}

TEST_F(Cushion08, SolverNudgesTheAxisFacets)
{
    const CuttingInstance& instance = model.instance();
    // 52 degrees in radians, the default of both angles.
    constexpr double k52 = 0.90757121103688;
    const struct {
        double factor, front, flank;
    } cases[] = {{1.2, 0.9337511498, k52}, {0.8, 0.8813912723, 0.8813912723}, {1.1, k52, k52}, {1.0, k52, k52}};
    for (const auto& c : cases) {
        ASSERT_EQ(model.initDiamond(), 1);
        ASSERT_EQ(c8::ScalePavilionHeights(c.factor, instance), 1);
        EXPECT_NEAR(slot(c8::kPavFrontAngle), c.front, 1e-9) << c.factor;
        EXPECT_NEAR(slot(c8::kPavFlankAngle), c.flank, 1e-9) << c.factor;
        EXPECT_NEAR(slot(c8::kPavilionDepth), 0.47 * c.factor, 1e-15) << c.factor;
        // Compared with a tolerance because the fraction may be recomputed; the front height below
        // must stay exactly as it was.
        EXPECT_NEAR(slot(c8::kLowerFacetsDepth), 0.88, 1e-12) << c.factor;
        EXPECT_EQ(slot(c8::kPavFrontFacetH0), 0.2);
    }
    // The shared setter runs this cut's solver; a factor of 0 would leave
    // the tips' fraction undefined: refused, changing nothing.
    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(48, 0.47 * 0.8), 1);
    EXPECT_NEAR(slot(c8::kPavFrontAngle), 0.8813912723, 1e-9);
    ASSERT_EQ(model.initDiamond(), 1);
    // A copy of the whole block, so the comparisons below also catch a partial write made before
    // the refusal.
    const std::vector<unsigned char> defaults = model.blockBytes();
    // Four ids that lead to the pavilion depth by different routes: the depth itself, the angle,
    // and the total height as a fraction and as a length. The block is not reset between them,
    // since a refusal must leave nothing to undo.
    for (int32_t id : {48, 4, 19, 4137}) {
        EXPECT_EQ(model.set(id, 0), 0) << id;
        EXPECT_EQ(model.blockBytes(), defaults) << id;
    }
}

class Cushion08Judged : public Cushion08, public ::testing::WithParamInterface<JudgedBlock> {};

TEST_P(Cushion08Judged, IsCorrect)
{
    WriteWords(model, GetParam().words);
    EXPECT_EQ(model.isCorrect(), GetParam().correct);
}

// One case replaces three words at once, a flatter front with a deeper pavilion and shorter lower
// facets, to judge them in combination. A square table of 0.5 is accepted here, although
// cutcushion06 refuses it.
INSTANTIATE_TEST_SUITE_P(
    Checks, Cushion08Judged,
    ::testing::Values(JudgedBlock{{}, 1}, JudgedBlock{{{kSquareTable, 0.5}}, 1}, JudgedBlock{{{kGirdleRatio, 0.9}}, 1},
                      JudgedBlock{{{kSquareTable, 1}}, 0}, JudgedBlock{{{kGirdleThicknessBezel, 0.01}}, 0},
                      JudgedBlock{{{c8::kLowerFacetsDepth, 0.3}}, 0}, JudgedBlock{{{c8::kLowerFacetsDepth, 0.1}}, 0},
                      JudgedBlock{{{c8::kPavFrontAngle, 0.6}}, 0},
                      JudgedBlock{{{c8::kPavFrontAngle, 0.8}, {c8::kPavilionDepth, 0.6}, {c8::kLowerFacetsDepth, 0.5}}, 0},
                      JudgedBlock{{{c8::kPavFlankFacetH0, 0.3}}, 0}, JudgedBlock{{{c8::kPavFlankAngle, 0.7}}, 0},
                      JudgedBlock{{{kCornerRoundness, 0.3}}, 0}, JudgedBlock{{{kGirdleRatio, 1.2}}, 0},
                      JudgedBlock{{{kGirdleRatio, 1.26}}, 0}, JudgedBlock{{{kSquareTable, -0.5}}, 0}));

TEST_F(Cushion08, RangeBoundOnTheRatio)
{
    slot(kGirdleRatio) = 1.25;
    // At the bound of 1.25 the verdict must be the model check's own, whichever way it goes.
    EXPECT_EQ(model.isCorrect(), c8::CheckModel(model.instance()));
    slot(kGirdleRatio) = 1.2;
    // 1.2 lies inside the range, so its refusal comes from the model check.
    EXPECT_EQ(c8::CheckModel(model.instance()), 0);
}

}  // namespace
