// The two-diamond evaluator: the one-parameter diamond, value curves, the
// variant list and its price-step stop rule, and the profile, geometry and
// profile-line answers.

#include "../PairFixtures.h"
#include "optimise/AppraisalBySize.h"
#include "optimise/pair/TwoDiamonds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace two_diamonds_test {

using pair_fixtures::BandAppraiser;
using pair_fixtures::PrismCut;

struct PricedPrism {
    explicit PricedPrism(DiamondAppraiser& appraiser, double radius = 1.0)
    {
        cut.radius = radius;
        cut.setPriceSource(&appraiser);
        cut.recalculate();
    }
    PrismCut cut;
};

// Reads the mass at another radius, then puts the old radius back and rebuilds again. Without the
// second rebuild the cut would hold its own radius but the geometry of the other one, and later
// checks on the same prism would fail.
double MassAtRadius(PrismCut& cut, double radius)
{
    const double keep = cut.radius;
    cut.radius = radius;
    cut.recalculate();
    const double m = cut.mass();
    cut.radius = keep;
    cut.recalculate();
    return m;
}

TEST(OneParameterDiamondTest, MassesAtBothEndsAndLinearInBetween)
{
    BandAppraiser flat({{0, 1000}});
    PricedPrism prism(flat);
    const double m1 = MassAtRadius(prism.cut, 1.0), m2 = MassAtRadius(prism.cut, 2.0);
    ONE_PARAMETER_DIAMOND diamond(&prism.cut, 7, 1.0, 2.0);
    EXPECT_NEAR(diamond.mass0, m1, 1e-12);
    EXPECT_NEAR(diamond.mass1, m2, 1e-12);
    // The height of this cut follows its radius, so doubling the radius gives 2 * 2 * 2 = 8 times
    // the mass.
    EXPECT_NEAR(m2 / m1, 8.0, 1e-9);
    EXPECT_EQ(prism.cut.radius, 2.0);  // left at value 1
    EXPECT_EQ(diamond.parameterCount(), 1);
    // The mass is a straight line in t, also beyond the two ends, times the cube of the scale.
    // With m2 = 8 * m1, t = 0.25 gives 2.75 * m1 and t = 1.5 gives 11.5 * m1.
    for (double t : {0.0, 0.25, 1.0, 1.5})
        for (double s : {0.5, 2.0})
            EXPECT_NEAR(diamond.evaluateMass(&t, s), (m1 + (m2 - m1) * t) * s * s * s, 1e-12) << t << " " << s;
    const double t = 0.5;
    EXPECT_NEAR(diamond.evaluate(&t, 1.0), 1000 * diamond.evaluateMass(&t, 1.0), 1e-6);

    // Position 0.5 puts the real cut at radius 1.5, where its mass is 3.375 * m1; the linear
    // estimate for the same position is 4.5 * m1.
    EXPECT_EQ(diamond.setParameters(&t), 1);
    EXPECT_DOUBLE_EQ(prism.cut.radius, 1.5);
    EXPECT_NEAR(prism.cut.mass(), MassAtRadius(prism.cut, 1.5), 1e-12);
    const double refused = -2.0;  // radius -1, which the cut refuses
    EXPECT_EQ(diamond.setParametersAgain(&refused), 0);
    EXPECT_DOUBLE_EQ(prism.cut.radius, 1.5);
}

TEST(OneParameterDiamondTest, WithoutAParameterRefusesPositionsAndKeepsItsMass)
{
    BandAppraiser flat({{0, 1000}});
    PricedPrism prism(flat, 1.5);
    // Parameter id 0 makes a diamond without a parameter. The range 1.0 to 2.0 then has no effect:
    // the cut stays at 1.5 and the position does not change the mass.
    ONE_PARAMETER_DIAMOND diamond(&prism.cut, 0, 1.0, 2.0);
    EXPECT_EQ(diamond.parameterCount(), 0);
    const double t0 = 0.0, t1 = 1.0;
    EXPECT_EQ(diamond.setParameters(&t1), 0);
    EXPECT_EQ(prism.cut.radius, 1.5);
    EXPECT_EQ(diamond.evaluateMass(&t0, 2.0), diamond.evaluateMass(&t1, 2.0));
    EXPECT_NEAR(diamond.evaluateMass(&t1, 2.0), prism.cut.mass() * 8, 1e-12);
}

TEST(DiamondValueCurveTest, ExactAtThreePositionsAndCloseBetween)
{
    BandAppraiser flat({{0, 1000}});
    PricedPrism prism(flat);
    ONE_PARAMETER_DIAMOND diamond(&prism.cut, 7, 1.0, 2.0);
    const double scale = 2.0, k = scale * scale * scale;
    DIAMOND_VALUE_CURVE curve(diamond, scale);
    EXPECT_EQ(curve.hasParameter, 1);
    EXPECT_EQ(prism.cut.radius, 2.0);  // left at position 1
    for (double t : {0.0, 0.5, 1.0})
        EXPECT_NEAR(curve.massAt(1.0, t), k * MassAtRadius(prism.cut, 1.0 + t), 1e-12) << t;
    // The true mass here is 1.25 cubed = 1.953 times that at radius 1. A parabola through the
    // three exact points would give 1.906, 2.4 % less, so the 3 % limit leaves room for an error
    // of that size.
    const double real = k * MassAtRadius(prism.cut, 1.25);
    EXPECT_NEAR(curve.massAt(1.0, 0.25), real, 0.03 * real);
    EXPECT_NE(curve.massAt(1.0, 0.25), real);
    EXPECT_NEAR(curve.massAt(0.5, 1.0), curve.massAt(1.0, 1.0) / 8, 1e-12);
    EXPECT_NEAR(curve.priceAt(0.3), 300, 1e-9);
    EXPECT_NEAR(curve.priceByModel(0.3), 300, 1e-9);

    ONE_PARAMETER_DIAMOND fixed(&prism.cut, 0, 0, 0);
    DIAMOND_VALUE_CURVE flatCurve(fixed, 1.0);
    EXPECT_EQ(flatCurve.hasParameter, 0);
    EXPECT_EQ(flatCurve.massAt(1.0, 0.0), flatCurve.massAt(1.0, 0.7));
}

// Two prisms priced by the same bands, with scales that give masses m1, m2.
struct PricedPair {
    PricedPair(std::vector<std::pair<double, double>> bands1, std::vector<std::pair<double, double>> bands2)
        : appraiser1(std::move(bands1)), appraiser2(std::move(bands2)), prism1(appraiser1), prism2(appraiser2),
          diamond1(&prism1.cut, 0, 0, 0), diamond2(&prism2.cut, 0, 0, 0),
          evaluator(1.0, &diamond1, &diamond2, 1, 0)
    {
    }
    // Mass grows with the cube of the scale, so the scale for a wanted mass is the cube root of
    // its ratio to the mass at scale 1; 8 times the mass needs scale 2.
    double scaleFor(const DIAMOND_VALUE_CURVE& curve, double m) const { return std::cbrt(m / curve.massAt(1, 0)); }
    int goodEnough(double m1, double m2)
    {
        return evaluator.isGoodEnough(scaleFor(*evaluator.curve1, m1), scaleFor(*evaluator.curve2, m2), nullptr,
                                      nullptr);
    }
    // The order of declaration matters: members are built in this order, and each group takes the
    // addresses of the one before it. The evaluator comes last and is destroyed first.
    BandAppraiser appraiser1, appraiser2;
    PricedPrism prism1, prism2;
    ONE_PARAMETER_DIAMOND diamond1, diamond2;
    TWO_DIAMONDS_EVALUATOR evaluator;
};

TEST(TwoDiamondsEvaluatorTest, StopsUnlessMovingMassOntoThePriceStepGains)
{
    // A step from 1000 to 2000 per carat at 1 ct.
    PricedPair steep({{0, 1000}, {1.0, 2000}}, {{0, 1000}, {1.0, 2000}});
    ASSERT_EQ(steep.evaluator.sizeTable1->count(), 2);
    // Priced as they stand, 0.95 ct and 2 ct are worth 950 + 4000 = 4950. With 0.05 ct moved
    // across, 1 ct and 1.95 ct are worth 2000 + 3900 = 5900, so the search must go on.
    EXPECT_EQ(steep.goodEnough(0.95, 2.0), 0);  // just below the step: worth searching
    EXPECT_EQ(steep.goodEnough(2.0, 0.95), 0);  // the smaller may be either
    EXPECT_EQ(steep.goodEnough(0.80, 2.0), 1);  // too far below
    EXPECT_EQ(steep.goodEnough(0.999, 2.0), 1); // already at it
    // A step of 8 %: moving 0.05 ct onto it gains less than 1.5 %.
    PricedPair shallow({{0, 1000}, {1.0, 1080}}, {{0, 1000}, {1.0, 1080}});
    // Before the move the pair is worth 950 + 5400 = 6350, after it 1080 + 5346 = 6426, a gain of
    // 1.2 %.
    EXPECT_EQ(shallow.goodEnough(0.95, 5.0), 1);
    // A rise of less than 1 / 0.93 is no step at all.
    PricedPair small({{0, 1000}, {1.0, 1070}}, {{0, 1000}, {1.0, 1070}});
    // The ratio 1.07 lies under 1 / 0.93 = 1.075, while the 1.08 above lies over it. The gain here
    // would be 2.1 %, enough to go on, so it is the ratio that ends the search.
    EXPECT_EQ(small.goodEnough(0.95, 2.0), 1);
}

TEST(TwoDiamondsEvaluatorTest, TheStepIsSearchedInTheSmallerStonesTable)
{
    // Diamond 1 has no step; diamond 2, the smaller, has one at 1 ct.
    PricedPair mixed({{0, 1000}}, {{0, 1000}, {1.0, 2000}});
    EXPECT_EQ(mixed.goodEnough(3.0, 0.95), 0);
    PricedPair other({{0, 1000}, {1.0, 2000}}, {{0, 1000}});
    // The step belongs to diamond 1, which is the larger stone here, so it does not count.
    EXPECT_EQ(other.goodEnough(3.0, 0.95), 1);
}

TEST(TwoDiamondsEvaluatorTest, VariantsKeepTheScaleFloorAndTheTenthStops)
{
    PricedPair steep({{0, 1000}, {1.0, 2000}}, {{0, 1000}, {1.0, 2000}});
    TWO_DIAMONDS_EVALUATOR& e = steep.evaluator;
    BASIS p1, p2;
    p1.scale = 0;
    p2.scale = steep.scaleFor(*e.curve2, 2.0);
    p1.shift = DEVORU(1, 2, 3);
    EXPECT_EQ(e.addVariant(&p1, &p2, 4.5, nullptr, nullptr), 1);  // a 0 ct stone is not below the step
    ASSERT_EQ(e.variants.listSize, 1u);
    const auto* v = static_cast<const TWO_DIAMONDS_VARIANT*>(e.variants.fPtr);
    // The stored scale is raised to a floor of 1e-10, but the mass stays exactly 0, as the scale
    // that was passed in gives it.
    EXPECT_EQ(v->placement1.scale, 1e-10);
    EXPECT_EQ(v->mass1, 0.0);
    EXPECT_NEAR(v->mass2, 2.0, 1e-12);
    EXPECT_NEAR(v->price2, 4000, 1e-6);
    EXPECT_EQ(v->slabPosition, 4.5);
    EXPECT_EQ(v->placement1.shift.y, 2.0);
    EXPECT_EQ(e.stopRequested(), 1);

    p1.scale = steep.scaleFor(*e.curve1, 0.95);
    // A pair just below the step answers 0, and stopRequested follows the latest answer: the 1
    // left by the first variant is gone after these calls. The same pair answers 1 as the tenth
    // variant, because the count alone then ends the search.
    for (int k = 2; k <= 9; ++k)
        EXPECT_EQ(e.addVariant(&p1, &p2, 0, nullptr, nullptr), 0) << k;
    EXPECT_EQ(e.stopRequested(), 0);
    EXPECT_EQ(e.addVariant(&p1, &p2, 0, nullptr, nullptr), 1);
    EXPECT_EQ(e.variants.listSize, 10u);
    const double s1 = p1.scale, s2 = p2.scale;
    EXPECT_NEAR(e.variantValue(&s1, &s2, nullptr, nullptr), e.curve1->priceAt(0.95) + 4000, 1e-6);
}

TEST(ModelProfileTest, RingsByHeightWithEndsOnTheAxis)
{
    BandAppraiser flat({{0, 1000}});
    PricedPrism prism(flat, 2.0);
    int count = 0;
    double* pairs = nullptr;
    ASSERT_EQ(ModelProfile(&prism.cut, count, pairs), 1);
    std::unique_ptr<double[]> owned(pairs);
    const std::vector<double> prismProfile = {0, 0, 2, 0, 2, 2, 0, 2};
    ASSERT_EQ(count, 4);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(pairs[i], prismProfile[i], 1e-12) << i;

    // Equal keys keep their order; a ring already on the axis gets no end.
    static const uint16_t rings[] = {0, 0xFFFF, 1, 0xFFFF, 2, 0xFFFF, 0xFFFF};
    prism.cut.rings = rings;
    // This height and the next differ by 4e-10 and count as equal, so ring 0 stays before ring 1
    // although it is slightly higher. The added axis point takes the height of the first ring, and
    // the last ring, on the axis itself, closes the profile.
    prism.cut.vertices[0] = DEVORU(0, 2, 0.5000000004);
    prism.cut.vertices[1] = DEVORU(1, 0, 0.5);
    prism.cut.vertices[2] = DEVORU(0, 0, 0.75);
    ASSERT_EQ(ModelProfile(&prism.cut, count, pairs), 1);
    owned.reset(pairs);
    const std::vector<double> expected = {0, 0.5000000004, 2, 0.5000000004, 1, 0.5, 0, 0.75};
    ASSERT_EQ(count, 4);
    EXPECT_EQ(std::vector<double>(pairs, pairs + 8), expected);
    prism.cut.vertices[2] = DEVORU(1e-7, 0, 0.75);
    ASSERT_EQ(ModelProfile(&prism.cut, count, pairs), 1);
    owned.reset(pairs);
    EXPECT_EQ(count, 4);  // 1e-7 counts as on the axis
    EXPECT_EQ(pairs[6], 1e-7);

    static const uint16_t empty[] = {0xFFFF, 0xFFFF};
    prism.cut.rings = empty;
    EXPECT_EQ(ModelProfile(&prism.cut, count, pairs), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pairs, nullptr);
    prism.cut.answersInfo = false;
    EXPECT_EQ(ModelProfile(&prism.cut, count, pairs), 0);
    EXPECT_EQ(ModelSymmetryOrder(&prism.cut), 1);
    prism.cut.answersInfo = true;
    EXPECT_EQ(ModelSymmetryOrder(&prism.cut), 8);
}

TEST(ModelProfileTest, SegmentLinesAreUnitAndDropRepeatedPoints)
{
    // Points 1 and 2 coincide and have no direction between them, so five points give three lines
    // instead of four.
    const double pairs[] = {0, 0, 2, 0, 2, 0, 2, 1, 0, 3};
    int lineCount = 0;
    double* lines = nullptr;
    ProfileSegmentLines(5, pairs, lineCount, lines);
    std::unique_ptr<double[]> owned(lines);
    ASSERT_EQ(lineCount, 3);
    // Each line is 0 at both ends of its segment and negative at (0.5, 0.5).
    const int ends[3][2] = {{0, 1}, {2, 3}, {3, 4}};
    for (int j = 0; j < 3; ++j) {
        const double* L = lines + 3 * j;
        EXPECT_NEAR(std::hypot(L[0], L[1]), 1.0, 1e-12);
        for (int e : ends[j])
            EXPECT_NEAR(L[0] * pairs[2 * e] + L[1] * pairs[2 * e + 1] + L[2], 0.0, 1e-12) << j;
        // The sign fixes the direction of each normal, away from the inside of the profile. The
        // first line must be (0, -1, 0), which gives -0.5 at this point.
        EXPECT_LT(L[0] * 0.5 + L[1] * 0.5 + L[2], 0) << j;
    }
}

TEST(TwoDiamondsEvaluatorTest, AnswersProfilesGeometryAndLines)
{
    BandAppraiser flat({{0, 1000}});
    PricedPrism prism1(flat), prism2(flat, 1.5);
    ONE_PARAMETER_DIAMOND moving(&prism1.cut, 7, 1.0, 2.0);
    ONE_PARAMETER_DIAMOND fixed(&prism2.cut, 0, 0, 0);
    TWO_DIAMONDS_EVALUATOR evaluator(1.0, &moving, &fixed, 1, 1);
    EXPECT_EQ(evaluator.hasParameter(), 1);
    EXPECT_EQ(evaluator.getKind(), 1);

    TWO_DIAMONDS_PROFILES profiles{};
    ASSERT_TRUE(evaluator.getProfiles(&profiles));
    EXPECT_EQ(prism1.cut.radius, 1.0);  // left at position 0
    ASSERT_EQ(profiles.count1, 4);
    ASSERT_EQ(profiles.count2, 4);
    EXPECT_NEAR(profiles.profile1[2], 1.0, 1e-12);
    // The change is the profile at position 1 minus that at position 0. Index 2 is the distance of
    // the second point from the axis, index 5 the height of the third.
    EXPECT_NEAR(profiles.change1[2], 1.0, 1e-12);  // radius 1 -> 2
    EXPECT_NEAR(profiles.change1[5], 1.0, 1e-12);  // height 1 -> 2
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(profiles.change2[i], 0.0);
    EXPECT_NEAR(profiles.profile2[2], 1.5, 1e-12);
    FreeTwoDiamondsBlock(profiles);

    TWO_DIAMONDS_GEOMETRY geometry{};
    ASSERT_TRUE(evaluator.getGeometry(&geometry));
    EXPECT_EQ(geometry.symmetry1, 8);
    ASSERT_EQ(geometry.vertexCount1, 16);
    ASSERT_EQ(geometry.sideCount2, 10);
    // The first diamond comes out reflected through the origin, the second as it stands.
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(geometry.vertices1[k].x, -prism1.cut.vertices[k].x);
        EXPECT_EQ(geometry.vertices1[k].z, -prism1.cut.vertices[k].z);
        EXPECT_EQ(geometry.vertices2[k].z, prism2.cut.vertices[k].z);
    }
    // The reflected sides still hold the reflected vertices.
    for (int s = 0; s < 10; ++s)
        for (int k = 0; k < 16; ++k) {
            // Each side is four numbers, a normal and an offset, with the inside at or below 0. If
            // only the vertices were reflected, the bottom side, z >= 0, would have the whole
            // reflected prism on its wrong side.
            const double* p = geometry.sidePlanes1 + 4 * s;
            const DEVORU& v = geometry.vertices1[k];
            EXPECT_LE(p[0] * v.x + p[1] * v.y + p[2] * v.z + p[3], 1e-9);
        }
    FreeTwoDiamondsBlock(geometry);

    TWO_DIAMONDS_PROFILE_LINES lines{};
    ASSERT_TRUE(evaluator.getProfileLines(&lines));
    EXPECT_EQ(lines.count1, 4);
    EXPECT_EQ(lines.lineCount1, 3);
    EXPECT_EQ(lines.lineCount2, 3);
    FreeTwoDiamondsBlock(lines);

    // A model without vertices has no geometry.
    const uint16_t vertices = prism2.cut.vertexCount;
    prism2.cut.vertexCount = 0;
    EXPECT_FALSE(evaluator.getGeometry(&geometry));
    EXPECT_EQ(geometry.vertices1, nullptr);
    prism2.cut.vertexCount = vertices;

    prism2.cut.answersInfo = false;
    // One model that gives no information fails the whole answer: the arrays of the first diamond
    // are null too, though its own profile could be made.
    EXPECT_FALSE(evaluator.getProfileLines(&lines));
    EXPECT_EQ(lines.profile1, nullptr);
    EXPECT_FALSE(evaluator.getProfiles(&profiles));
    EXPECT_EQ(profiles.profile1, nullptr);
}

}  // namespace two_diamonds_test
