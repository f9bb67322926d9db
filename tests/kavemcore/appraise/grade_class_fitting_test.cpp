#include "appraise/GradeClassFitting.h"
#include "scan/PlacementContext.h"

#include "../Diamond/DiamondTestSupport.h"
#include "appraise/QualityBoundsTable.h"
#include "../../common/GradingStub.h"
#include "appraise/VariantSources.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace grade_class_fitting_test {

// An interval appraiser over one bounds table: ids map through commands
// 11 (read) and 10 (write), command 34 grades by a test's rule and keeps
// one parameter's value ("Table" unless told) of every model it graded.
class RecordingAppraiser : public vt_test::GradingStub {
public:
    int query(int& inout, int kind, DIAMOND_PRICE* diamond) override
    {
        if (kind == KIND_PRIMARY || kind == KIND_SECONDARY) {
            auto& map = kind == KIND_PRIMARY ? readIds : writeIds;
            if (auto it = map.find(inout); it != map.end())
                inout = it->second;
            return 1;
        }
        if (kind != KIND_GRADE_ALL)
            return 0;
        double value = 0;
        diamond->getValue(recordId, &value);
        graded.push_back(value);
        inout = grade(diamond);
        return 1;
    }
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE*) override { return &bounds; }

    QUALITY_BOUNDS_TABLE bounds;
    std::map<int, int> readIds, writeIds;
    std::function<int(DIAMOND_PRICE*)> grade = [](DIAMOND_PRICE*) { return 9; };
    std::vector<double> graded;
    int recordId = 7;
};

class OneVariant : public VariantSource {
public:
    int32_t count() override { return 1; }
    bool apply(DIAMOND_PRICE*, int) override { return false; }
    int32_t kind() override { return 1; }
    VariantSource* active(int) override { return this; }
};

double ValueOf(DIAMOND_PRICE& d, int id)
{
    double v = -1;
    d.getValue(id, &v);
    return v;
}

// Table ranges [lo, hi] of "Table" in class 1 (code 1) per level.
void SetTableRanges(QUALITY_BOUNDS_TABLE& t, const std::vector<MASS_RANGE>& levels,
                    const std::vector<BOUND_PAIR>& ranges, const std::vector<int>& ids = {7})
{
    std::vector<double> values;
    for (const BOUND_PAIR& r : ranges)
        for (size_t i = 0; i < ids.size(); ++i) {
            values.push_back(r.min);
            values.push_back(r.max);
        }
    const int code = 1;
    SetBoundsTable(t, static_cast<int>(ids.size()), ids.data(), static_cast<int>(levels.size()), levels.data(), 1,
                   &code, values.data(), nullptr);
}

}  // namespace grade_class_fitting_test

using namespace grade_class_fitting_test;

TEST(GradeClassClamp, ValuesStayTheToleranceInside)
{
    struct Case {
        double x, t, lo, hi, want;
    };
    const Case cases[] = {
        {0.5, 1e-6, 0.4, 0.4000005, 0.40000025},  // narrower than the tolerance: the middle
        {0.5, 0.0005, 0.4, 0.4004, 0.4002},
        {0.1, 1e-6, 0.2, 0.3, 0.200001},
        {0.9, 1e-6, 0.2, 0.3, 0.299999},
        {0.25, 1e-6, 0.2, 0.3, 0.25},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ClampIntoRange(c.x, c.t, c.lo, c.hi), c.want, 1e-12) << c.x << " in " << c.lo << ".." << c.hi;
}

TEST(GradeClassClamp, GirdleRuleAppliesToBothGirdleIds)
{
    for (bool rule : {true, false}) {
        dtest::CubeModel cube;
        cube.parameters = {{2, 0}, {37, 0}, {7, 0}};
        ParameterIdList list;
        for (int id : {2, 37, 7})
            list.add(id, id);
        const double base[3] = {0.1, 0.1, 0.1}, offsets[3] = {0, 0, 0};
        const double lo[3] = {0.1, 0.1, 0.1}, hi[3] = {0.2, 0.2, 0.2};
        EXPECT_TRUE(ClampAndSetParameters(&cube, base, offsets, lo, hi, &list, rule));
        const double girdle = rule ? 0.1005 : 0.100001;
        EXPECT_NEAR(ValueOf(cube, 2), girdle, 1e-12);
        EXPECT_NEAR(ValueOf(cube, 37), girdle, 1e-12);
        EXPECT_NEAR(ValueOf(cube, 7), 0.100001, 1e-12);
    }
    ParameterIdList empty;
    dtest::CubeModel cube;
    EXPECT_FALSE(ClampAndSetParameters(&cube, nullptr, nullptr, nullptr, nullptr, &empty, true));
    EXPECT_FALSE(ClampAndSetParameters(&cube, nullptr, nullptr, nullptr, nullptr, nullptr, true));
}

TEST(GradeClassRangeLookUp, SizeLevelFromRoughAndDiamondMass)
{
    struct Case {
        std::vector<MASS_RANGE> levels;
        double roughMass, diamondMass;
        double wantLower;  // level k has the range [k, k + 0.5]
    };
    const Case cases[] = {
        {{{5, 6}}, 5.5, 10, 0},                  // one level: always level 0
        {{{0, 1}, {1, 2}, {2, 3}}, 2.5, 10, 2},
        {{{0, 1}, {1, 2}, {2, 3}}, 9.0, 1, 1},   // 1.2 x diamond mass is below the rough's
        {{{0, 1}, {5, 6}, {7, 8}}, 3.0, 1, 0},   // none holds 1.2: level 0
        {{{0, 9}, {1, 2}, {1, 3}}, 1.5, 10, 2},  // the last level that holds it
    };
    for (const Case& c : cases) {
        RecordingAppraiser appraiser;
        std::vector<BOUND_PAIR> ranges;
        for (size_t k = 0; k < c.levels.size(); ++k)
            ranges.push_back({double(k), k + 0.5});
        SetTableRanges(appraiser.bounds, c.levels, ranges);
        dtest::CubeModel cube;
        cube.parameters = {{7, 0.3}};
        cube.setMassForTest(c.diamondMass);
        std::unique_ptr<ParameterIdList> list;
        std::vector<double> lower{-7}, upper;
        ASSERT_TRUE(GradeClassParameterRanges(list, lower, upper, &cube, 1, &appraiser, 3, c.roughMass));
        ASSERT_EQ(list->count(), 1);
        ASSERT_EQ(lower.size(), 2u);  // appended
        EXPECT_EQ(lower[1], c.wantLower) << c.roughMass;
        EXPECT_EQ(upper[0], c.wantLower + 0.5);
    }
}

TEST(GradeClassRangeLookUp, LeavesOutDerivedMissingAndUnreadable)
{
    RecordingAppraiser appraiser;
    SetTableRanges(appraiser.bounds, {{0, 10}}, {{0.2, 0.8}}, {7, 3, 45, 2});
    appraiser.writeIds[3] = 19;   // crown angle written as the total depth
    appraiser.readIds[4] = 45;    // pavilion angle read as 45, which the diamond lacks
    dtest::CubeModel cube;
    cube.parameters = {{7, 0.5}, {3, 0.6}, {2, 0.03}, {10, 1.0}};  // 10 has no row
    std::unique_ptr<ParameterIdList> list;
    std::vector<double> lower, upper;
    ASSERT_TRUE(GradeClassParameterRanges(list, lower, upper, &cube, 0x1F, &appraiser, 1, 1.0));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->readId(0), 7);
    EXPECT_EQ(list->readId(1), 2);
    // No class threshold at or below the target: no ranges.
    std::unique_ptr<ParameterIdList> none;
    EXPECT_FALSE(GradeClassParameterRanges(none, lower, upper, &cube, 0x1F, &appraiser, 0, 1.0));
    EXPECT_FALSE(none);
    EXPECT_EQ(lower.size(), 2u);
}

TEST(GradeCheckers, AskEachAppraiserOnce)
{
    struct Case {
        int first, second;  // grades answered; 0 for the same object as the first
        bool passes;
        size_t firstCalls, secondCalls;
    };
    const Case cases[] = {
        {2, 0, true, 1, 0}, {2, 3, true, 1, 1}, {2, 4, false, 1, 1}, {4, 2, false, 1, 0}, {0, 0, false, 1, 0},
    };
    for (const Case& c : cases) {
        RecordingAppraiser p, i;
        p.grade = [&](DIAMOND_PRICE*) { return c.first; };
        i.grade = [&](DIAMOND_PRICE*) { return c.second; };
        dtest::CubeModel cube;
        const GradeChecker checker(3, &p, c.second ? &i : &p);
        EXPECT_EQ(checker.passes(&cube), c.passes) << c.first << "/" << c.second;
        EXPECT_EQ(p.graded.size(), c.firstCalls);
        EXPECT_EQ(i.graded.size(), c.secondCalls);
    }
}

class GradeClassFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTableRanges(appraiser.bounds, {{0, 100}}, {{0.0, 1.0}});
        auto* cube = new dtest::CubeModel;
        cube->parameters = {{7, 0.3}};
        context.diamond = cube;
    }
    RecordingAppraiser appraiser;
    PlacementContext context;
};

TEST_F(GradeClassFit, BisectionTriesEachFractionOnce)
{
    appraiser.grade = [](DIAMOND_PRICE*) { return 5; };
    context.fitGradeClass(1, false, 3, 4.0, nullptr, &appraiser, &appraiser);
    // Two clamped trials and the diamond itself, then the fractions.
    std::vector<double> want = {0.3, 0.3, 0.3};
    for (int level = 1; level <= 4; ++level)
        for (int u = 1; u < (1 << level); u += 2)
            want.push_back(double(u) / (1 << level));
    ASSERT_EQ(appraiser.graded.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k)
        EXPECT_NEAR(appraiser.graded[k], want[k], 1e-12) << k;
    EXPECT_EQ(ValueOf(*context.diamond, 7), 0.3);  // nothing passed: kept
    ASSERT_TRUE(context.gradeChecker);
    EXPECT_EQ(context.directions.size(), 2u);
}

TEST_F(GradeClassFit, FirstPassingFractionIsTaken)
{
    appraiser.grade = [](DIAMOND_PRICE* d) { return ValueOf(*d, 7) > 0.6 ? 1 : 5; };
    context.fitGradeClass(1, false, 3, 4.0, nullptr, &appraiser, &appraiser);
    EXPECT_NEAR(ValueOf(*context.diamond, 7), 0.75, 1e-12);
    EXPECT_NEAR(appraiser.graded.back(), 0.75, 1e-12);
}

TEST_F(GradeClassFit, GradeCheckerNeedsRangesOrVariants)
{
    struct Case {
        int mask;
        bool noAppraisal, withVariants, checker;
    };
    const Case cases[] = {{0, false, true, true}, {0, false, false, false}, {1, true, true, false}};
    for (const Case& c : cases) {
        PlacementContext fresh;
        auto* cube = new dtest::CubeModel;
        cube->parameters = {{7, 0.3}};
        fresh.diamond = cube;
        OneVariant variants;
        fresh.fitGradeClass(c.mask, c.noAppraisal, 3, 4.0, c.withVariants ? &variants : nullptr, &appraiser,
                            &appraiser);
        EXPECT_EQ(fresh.gradeChecker != nullptr, c.checker) << c.mask << c.noAppraisal << c.withVariants;
        EXPECT_EQ(fresh.variantSource != nullptr, c.withVariants && !c.noAppraisal);
    }
    EXPECT_TRUE(appraiser.graded.empty());
}

TEST(GradeClassFitGirdle, BisectionKeepsTheGirdleFurtherInside)
{
    // "Girdle (valley)" in [0.02, 0.0216]: the fractions near the ends fall
    // within the girdle tolerance of them but not within the plain one.
    RecordingAppraiser appraiser;
    SetTableRanges(appraiser.bounds, {{0, 100}}, {{0.02, 0.0216}}, {2});
    appraiser.recordId = 2;
    appraiser.grade = [](DIAMOND_PRICE*) { return 5; };
    PlacementContext context;
    auto* cube = new dtest::CubeModel;
    cube->parameters = {{2, 0.0208}};
    context.diamond = cube;
    context.fitGradeClass(2, false, 3, 4.0, nullptr, &appraiser, &appraiser);
    // Clamped twice, the diamond, then 1/2 (no change: skipped), 1/4, 3/4,
    // 1/8 ... 15/16.
    ASSERT_EQ(appraiser.graded.size(), 3u + 14u);
    EXPECT_NEAR(appraiser.graded[3], 0.0205, 1e-12);      // 1/4 (0.0204) held 0.0005 inside
    EXPECT_NEAR(appraiser.graded[4], 0.0211, 1e-12);      // 3/4 (0.0212)
    EXPECT_NEAR(appraiser.graded[5], 0.0205, 1e-12);      // 1/8
    EXPECT_NEAR(appraiser.graded.back(), 0.0211, 1e-12);  // 15/16
}
