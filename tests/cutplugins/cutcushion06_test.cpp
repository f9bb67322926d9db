// cutcushion06 through its exports and its own pavilion solver.

#include "CutModelTest.h"

#include "cutplugins/cushion/cutcushion06/Cushion06Geometry.h"

#include <cmath>
#include <vector>

using namespace cutcheck;
namespace c6 = cushion06;

namespace {

// Checks cutcushion06, which lists the same parameters as cutcushion05 but has its own defaults
// and pavilion solver. The solver is called directly on model.instance() and its effect read back
// through slot, then once more through set(48) to show that the setter reaches it. The verdict
// tests overwrite words of the default block and ask isCorrect, and the last test separates the
// range checks from the model check.
class Cushion06 : public CutModelTest {
protected:
    Cushion06() : CutModelTest("cutcushion06") {}
};

TEST_F(Cushion06, IdentityAndDefaults)
{
    const CuttingClassInfo& info = model.info();
    EXPECT_EQ(info.parameterBlockBytes, 168);
    const GUID id{0x1C0059B2, 0xA630, 0x42AF, {0xA2, 0x04, 0x94, 0xA3, 0x07, 0x9C, 0xB9, 0x63}};
    EXPECT_TRUE(info.classId == id);
    EXPECT_STREQ(info.name, "cutcushion06");
    EXPECT_EQ(ListedIds(module), ListedIds(LoadedModule("cutcushion05")));
    EXPECT_EQ(model.get(37), 0.09);
    // 60 degrees for the front and 56 for the corner, held in radians.
    EXPECT_NEAR(model.get(4116), M_PI / 3, 1e-12);
    EXPECT_NEAR(model.get(4118), 56 * M_PI / 180, 1e-12);
    EXPECT_TRUE(std::isnan(model.get(4149)));
}

TEST_F(Cushion06, DefaultVertices)
{
    ASSERT_EQ(model.initVertex(), 1);
    ExpectVertex(0, 0, 1.8, 1.110249046);
    ExpectVertex(1, 1.663223832, 1.462124233, 1.110249046);
    ExpectVertex(16, 0, 3, 0.27);
    // The front facet meets the girdle's lower plane at vertex 84, y = 2.809007, and not at the
    // axis. At 60 degrees it climbs 0.190993 * 1.73205 = 0.330810 on the way out to y = 3, from
    // -0.27 to 0.060810.
    ExpectVertex(80, 0, 3, 0.060809712);
    ExpectVertex(81, 0.473701285, 2.988024730, 0.040067936);
    ExpectVertex(84, 1.882721919, 2.809006924, -0.27);
    ExpectVertex(88, 2.772039720, 2.436873721, 0.205299734);
    // The same facet going down: 1.2 below the plane it has moved in by 1.2 / 1.73205 = 0.692820,
    // so y = 2.809007 - 0.692820 = 2.116187.
    ExpectVertex(144, 0, 2.116186601, -1.47);
    ExpectVertex(145, 1.662393714, 2.462596762, -0.87);
    ExpectVertex(146, 1.917769948, 1.685893299, -1.47);
    ExpectVertex(148, 2.420609907, 0, -1.47);
    ExpectVertex(160, 0, 0.716346954, -2.7516);
    ExpectVertex(161, 0.787981649, 0, -2.7516);
    // The depth of 0.47 times the width of 6 is 2.82, taken from the lower plane at -0.27.
    ExpectVertex(164, 0, 0, -3.09);
    EXPECT_TRUE(model.canariesIntact());
}

TEST_F(Cushion06, PavilionSolver)
{
    const CuttingInstance& instance = model.instance();
    const double corner = slot(c6::kPavCornerAngle);
    // Depth and facet heights are multiplied by the factor, the front and flank angles go by their
    // tangents: atan(1.1 * tan(60°)) = 1.087456.
    ASSERT_EQ(c6::ScalePavilionHeights(1.1, instance), 1);
    EXPECT_NEAR(slot(c6::kPavilionDepth), 0.517, 1e-15);
    EXPECT_NEAR(slot(c6::kPavCornFacetH0), 0.22, 1e-15);
    EXPECT_NEAR(slot(c6::kPavCornFacetH2), 0.11, 1e-15);
    EXPECT_NEAR(slot(c6::kPavFrontAngle), 1.087456039, 1e-9);
    EXPECT_NEAR(slot(c6::kPavFlankAngle), 1.087456039, 1e-9);
    // An exact comparison: at 1.1 the corner angle is not written with a new value.
    EXPECT_EQ(slot(c6::kPavCornerAngle), corner);

    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(c6::ScalePavilionHeights(0.9, instance), 1);
    EXPECT_NEAR(slot(c6::kPavFrontAngle), 1.000419517, 1e-9);
    // Shrinking does move the corner angle, from 56 degrees (0.977384) to 0.806649.
    EXPECT_NEAR(slot(c6::kPavCornerAngle), 0.8066489079873553, 1e-12);

    ASSERT_EQ(model.initDiamond(), 1);
    slot(c6::kPavCornerAngle) = 0.7;
    ASSERT_EQ(c6::ScalePavilionHeights(1.2, instance), 1);
    // A corner set too flat for the deeper pavilion is raised, here from 0.7 by 4 degrees
    // (0.069813).
    EXPECT_NEAR(slot(c6::kPavCornerAngle), 0.7698131700797599, 1e-15);

    // The shared setter runs this cut's solver.
    ASSERT_EQ(model.initDiamond(), 1);
    // The setter passes on the ratio of new depth to old, 0.9, so the corner must match the direct
    // call above.
    ASSERT_EQ(model.set(48, 0.47 * 0.9), 1);
    EXPECT_NEAR(slot(c6::kPavCornerAngle), 0.8066489079873553, 1e-12);
}

class Cushion06Judged : public Cushion06, public ::testing::WithParamInterface<JudgedBlock> {};

TEST_P(Cushion06Judged, IsCorrect)
{
    WriteWords(model, GetParam().words);
    EXPECT_EQ(model.isCorrect(), GetParam().correct);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, Cushion06Judged,
    ::testing::Values(JudgedBlock{{}, 1}, JudgedBlock{{{kGirdleRatio, 0.9}}, 1}, JudgedBlock{{{kGirdleRatio, 1.0}}, 1},
                      JudgedBlock{{{c6::kPavCornerAngle, 0.8}}, 1}, JudgedBlock{{{c6::kPavCornFacetH0, 0.35}}, 1},
                      JudgedBlock{{{c6::kPavilionDepth, 0.6}}, 1}, JudgedBlock{{{kGirdleThicknessBezel, 0.15}}, 1},
                      JudgedBlock{{{kGirdleRatio, 0.79}}, 0}, JudgedBlock{{{kGirdleRatio, 1.21}}, 0},
                      JudgedBlock{{{c6::kPavCornFacetH2, 0}}, 0}, JudgedBlock{{{kSquareTable, 0.9}}, 0},
                      JudgedBlock{{{kSquareTable, 0.5}}, 0}, JudgedBlock{{{c6::kPavCornerAngle, 1.2}}, 0},
                      JudgedBlock{{{kGirdleThicknessBezel, 0.05}}, 0}, JudgedBlock{{{c6::kPavFrontAngle, 0.8}}, 0},
                      JudgedBlock{{{c6::kPavFrontFacetH0, 0.05}}, 0}, JudgedBlock{{{c6::kPavFrontAngle, 1.2}}, 0},
                      JudgedBlock{{{c6::kPavFrontFacetH0, 0.4}}, 0}, JudgedBlock{{{c6::kPavCornFacetH0, 0.1}}, 0},
                      JudgedBlock{{{c6::kPavFlankFacetH0, 0.35}}, 0}, JudgedBlock{{{c6::kLowerFacetsDepth, 0.3}}, 0},
                      JudgedBlock{{{c6::kLowerFacetsDepth, 0.95}}, 0}, JudgedBlock{{{c6::kPavFlankAngle, 0.8}}, 0},
                      JudgedBlock{{{kCornerRoundness, 0.4}}, 0}, JudgedBlock{{{c6::kPavilionDepth, NAN}}, 0}));

// 0.8, 0.85 and 1.2 pass the range checks; the model check refuses them.
TEST_F(Cushion06, RatiosThatPassTheRangeChecksMeetTheModelCheck)
{
    for (double ratio : {0.8, 0.85, 1.2}) {
        slot(kGirdleRatio) = ratio;
        // Asking the model check by itself shows which stage refuses; isCorrect alone would give 0
        // for either.
        EXPECT_EQ(c6::CheckModel(model.instance()), 0) << ratio;
        EXPECT_EQ(model.isCorrect(), 0) << ratio;
    }
}

}  // namespace
