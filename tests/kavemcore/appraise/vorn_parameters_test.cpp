// Parameter lists, vectors and moves of the vorn search, the class limit
// check, the bisection into a class's ranges and the variant sources.

#include "../Diamond/DiamondTestSupport.h"
#include "appraise/QualityBoundsTable.h"
#include "appraise/VariantSources.h"
#include "appraise/VornParameters.h"
#include "mainlib/StationSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vorn_parameters_test {

// Answers query 34 with `grade` (or refuses), optionally from the cube's
// size; records the set queries and the sizes it graded.
class ClassGrading : public dtest::TestGrading {
public:
    ClassGrading() : dtest::TestGrading("classes") {}
    int query(int& inout, int kind, DIAMOND_PRICE* diamond) override
    {
        if (kind != KIND_GRADE_ALL || !answers)
            return 0;
        double size = 0;
        // Only diamonds that have parameter 1 are logged, in the order they were graded. The
        // bisection tests read the order of trial points from this list.
        if (diamond && diamond->getValue(1, &size))
            sizes.push_back(size);
        // A positive passSize takes over from grade and makes the answer depend on the diamond.
        inout = passSize > 0 ? (size >= passSize ? 1 : 0) : grade;
        return 1;
    }
    int queryExtra(void* record, int kind, DIAMOND_PRICE*) override
    {
        auto* q = static_cast<FIXED_CUT_QUERY*>(record);
        // Logged before the kind is looked at, so a refused begin appears in the list as well.
        kinds.push_back(kind);
        if (kind == KIND_SET_VORN) {
            groupAsked = q->group;
            if (!acceptBegin)
                return 0;
            // The begin announces three variants, and the apply below accepts 0, 1 and 2 to match.
            q->matchCount = 3;
            return 1;
        }
        if (kind == KIND_SET_APPLY) {
            applied.push_back(q->chosen);
            return q->chosen < 3 ? 1 : 0;
        }
        return kind == KIND_SET_RELEASE ? 1 : 0;
    }
    bool answers = true;
    int grade = 1;
    double passSize = 0;  // > 0: class 1 from this size on, else 0
    bool acceptBegin = true;
    int groupAsked = -1;
    std::vector<int> kinds;
    std::vector<int> applied;
    std::vector<double> sizes;
};

class FormsList final : public VariantSource {
public:
    // The count of 5 and the kind of 2 differ from the 3 and 0 that come with the appraiser, so a
    // test can tell who answered.
    int32_t count() override { return 5; }
    bool apply(DIAMOND_PRICE*, int index) override
    {
        lastIndex = index;
        return true;
    }
    int32_t kind() override { return 2; }
    VariantSource* active(int limit) override
    {
        lastLimit = limit;
        return this;
    }
    int lastIndex = -1;
    int lastLimit = -1;
};

// Two ids (1 and 2) over one mass group and two grades.
void BuildRanges(QUALITY_BOUNDS_TABLE& table, double lo1, double hi1, double lo2, double hi2)
{
    const int ids[] = {1, 2};
    const MASS_RANGE groups[] = {{0, 100}};
    const int qualities[] = {10, 20};
    // [group][quality][parameter] pairs: grade 0, then grade 1.
    const double values[] = {lo1, hi1, lo2, hi2, 0, 1000, 0, 1000};
    // Grade 1 gets 0 to 1000 for both ids, so picking the wrong grade by mistake would leave
    // values unclamped and show up in the tests.
    SetBoundsTable(table, 2, ids, 1, groups, 2, qualities, values, nullptr);
}

}  // namespace vorn_parameters_test

using namespace vorn_parameters_test;

TEST(ParameterIdList, AddGrowsAndRefusesPresentPairs)
{
    ParameterIdList list;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list.add(100 + i, 200 + i), i);
    // A pair already present gives -1 and the count stays. Both ids must match: 105 with 206 is
    // new and goes to index 10.
    EXPECT_EQ(list.add(105, 205), -1);
    EXPECT_EQ(list.count(), 10);
    EXPECT_EQ(list.add(105, 206), 10);  // another pair
    EXPECT_EQ(list.readId(3), 103);
    EXPECT_EQ(list.writeId(3), 203);
    EXPECT_EQ(list.writeId(10), 206);
    // The last valid index is 10. One past it and a negative one both read as id 0 and do no harm.
    EXPECT_EQ(list.readId(11), 0);
    EXPECT_EQ(list.readId(-1), 0);
}

TEST(ParameterMoves, DeltasAndPlacements)
{
    SingleParameterMove single(1, 0.5);
    SecondListMove second(2, -1);
    TwoParameterMove two(0, 2, 3, 4);
    UnitMove unit;
    // The first argument picks the index served by the first move; the other indices go to the
    // second. So delta(1) is the 7 of the single move, and deltas 0 and 2 are the -3 and -4 of the
    // pair.
    PairMove pair(1, new SingleParameterMove(1, 7), new TwoParameterMove(0, 2, -3, -4));
    struct Case {
        const ParameterMove* move;
        double d0, d1, d2;
        int second;
    };
    const Case cases[] = {
        {&single, 0, 0.5, 0, 0}, {&second, 0, 0, -1, 1}, {&two, 3, 0, 4, 0}, {&unit, 1, 1, 1, 0}, {&pair, -3, 7, -4, 0},
    };
    const BASIS in(SPIN(DEVORU(0, 1, 0), 0.4), DEVORU(1, 2, 3), 1.5, 6);
    for (const Case& k : cases) {
        EXPECT_EQ(k.move->delta(0), k.d0);
        EXPECT_EQ(k.move->delta(1), k.d1);
        EXPECT_EQ(k.move->delta(2), k.d2);
        EXPECT_EQ(k.move->usesSecondList(), k.second);
        BASIS out;
        // None of these moves touches the placement, whatever the factor: scale, flags and shift
        // come out as they went in. Only the compensated move in the next test changes it.
        k.move->placement(out, in, 2.0);
        EXPECT_EQ(out.scale, 1.5);
        EXPECT_EQ(out.flags, 6);
        EXPECT_EQ(out.shift.z, 3);
    }
}

TEST(ParameterMoves, CompensatedMoveShiftsAlongTheDiamondsAxis)
{
    const BASIS base(SPIN(DEVORU(1, 0, 0), 3.14159265358979323846 / 2), DEVORU(0, 0, 1), 1.0, 0);
    const DEVORU d(0, 0, -1.001919 * 2.0);
    // The move is given the step for parameter 1 together with the shift that goes with it, in the
    // diamond's own axes, and the base placement that relates those axes to the search.
    CompensatedParameterMove move(1, 0.1, d, base);
    const BASIS in(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(1, 0, 0), 2.0, 0);
    BASIS out;
    move.placement(out, in, 0.25);
    // out composed with base is in composed with base shifted by
    // scale * R(in) R(base) (factor d).
    const DEVORU p(0.3, -0.2, 0.7);
    const DEVORU before = in(base(p));
    const DEVORU after = out(base(p));
    // Only the rotations are applied, since a difference of two positions has no shift in it. They
    // keep lengths, so the point moves by 2.0 x 0.25 x 2.003838 = 1.001919, the first factor being
    // the scale of the placement.
    const DEVORU expected = 2.0 * in.spin(base.spin(0.25 * d));
    EXPECT_NEAR(after.x - before.x, expected.x, 1e-12);
    EXPECT_NEAR(after.y - before.y, expected.y, 1e-12);
    EXPECT_NEAR(after.z - before.z, expected.z, 1e-12);
    // The input had flags 0, so the move itself sets this bit.
    EXPECT_EQ(out.flags & 1, 1);
}

TEST(ParameterDevoruOps, FromMoveCopyAndAdd)
{
    const double v[] = {1, 2, 3};
    ParameterDevoru vector(3, v);
    // A stale bit outside the three entries; it must be gone afterwards, as fromMove builds the
    // mask anew.
    vector.mask = 0x40;
    // The mask follows the move's own deltas and not the scaled values: with factor 0 all values
    // are 0, yet all three bits are set.
    ParameterDevoru::fromMove(vector, UnitMove(), 0.0);
    EXPECT_EQ(vector.mask, 0x7);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(vector.values[i], 0.0);
    ParameterDevoru::fromMove(vector, TwoParameterMove(0, 2, 1e-9, 2), 0.5);
    EXPECT_EQ(vector.mask, 0x4);  // 1e-9 is not a change
    // The tiny delta is still scaled and stored, 1e-9 x 0.5; it merely gets no bit in the mask.
    EXPECT_EQ(vector.values[0], 5e-10);
    EXPECT_EQ(vector.values[2], 1.0);

    // The target has room for one value only, so the copy has to grow it to three.
    ParameterDevoru a(3, v), other(1, v);
    a.mask = 0x5;
    a.copyTo(other);
    ASSERT_EQ(other.count, 3);
    EXPECT_EQ(other.values[2], 3);
    EXPECT_EQ(other.mask, 0x5);
    ParameterDevoru b(3, v);
    b.mask = 0x2;
    // Values are added and masks are joined: 2 + 1.0 x 2 = 4, and 0x2 with 0x5 gives 0x7.
    b.addScaled(a, 1.0);
    EXPECT_EQ(b.values[1], 4);
    EXPECT_EQ(b.mask, 0x7);
}

TEST(ParameterDevoruOps, ClampToRanges)
{
    QUALITY_BOUNDS_TABLE table;
    // Id 1 in [1, 2]; id 2 in [0.5, 0.5003], narrower than its h-Delta
    // margin (0.0005) but wider than 1e-6.
    BuildRanges(table, 1, 2, 0.5, 0.5003);
    const auto* hDelta = static_cast<const double*>(RegistryValueByName("h-Delta"));
    ASSERT_NE(hDelta, nullptr);
    // The expected steps below depend on this setting, so the test stops here if its default
    // changes.
    ASSERT_EQ(*hDelta, 0.05);
    ParameterIdList list;
    list.add(1, 1);
    list.add(2, 2);
    list.add(77, 77);  // unknown to the table
    const double now[] = {1.5, 0.4, 9};
    const ParameterDevoru current(3, now);
    struct Case {
        const char* name;
        double s0, s1, s2;
        bool force;
        double e0, e1, e2;
        int mask;
    };
    // Steps are relative to the current values. From 1.5 a step of 1.0 would reach 2.5, so it is
    // cut to end at 2 - 1e-6. The second range is too narrow for its margins, so the value goes to
    // the middle: 0.50015 - 0.4 = 0.10015. When forced, it goes 1e-6 inside the minimum instead,
    // 0.100001. The id unknown to the table keeps its step. A step of 0 loses its bit, hence 0x6.
    const Case cases[] = {
        {"inside", 0.2, 0, 1, false, 0.2, 0.10015, 1, 0x7},
        {"above", 1.0, 0, 1, false, 2 - 1e-6 - 1.5, 0.10015, 1, 0x7},
        {"below", -1.0, 0, 1, false, 1 + 1e-6 - 1.5, 0.10015, 1, 0x7},
        {"forced margin", 0, 0, 1, true, 0, 0.100001, 1, 0x6},
    };
    for (const Case& k : cases) {
        const double s[] = {k.s0, k.s1, k.s2};
        ParameterDevoru steps(3, s);
        steps.mask = 0x7;
        ParameterDevoru::clampToRanges(steps, current, list, 0, 0, table, k.force);
        EXPECT_NEAR(steps.values[0], k.e0, 1e-12) << k.name;
        EXPECT_NEAR(steps.values[1], k.e1, 1e-12) << k.name;
        EXPECT_EQ(steps.values[2], k.e2) << k.name;
        EXPECT_EQ(steps.mask, k.mask) << k.name;
    }
    // An unmasked entry keeps its step; a step pushed against the bound
    // leaves the mask.
    const double atBound[] = {2 - 1e-6, 0.4, 9};
    const ParameterDevoru there(3, atBound);
    const double s[] = {0.5, 3, 0};
    ParameterDevoru steps(3, s);
    steps.mask = 0x1;
    ParameterDevoru::clampToRanges(steps, there, list, 0, 0, table, false);
    EXPECT_EQ(steps.values[0], 0.0);
    EXPECT_EQ(steps.mask, 0);
    // This step would lead far outside the range from 0.4, but its bit was not set, so it was not
    // looked at.
    EXPECT_EQ(steps.values[1], 3);
}

TEST(ParameterDevoruOps, WriteAndReadTheDiamond)
{
    dtest::CubeModel cube;
    cube.parameters = {{10, 0.0}, {11, 0.0}};
    ParameterIdList list;
    // The ids are crossed, so mixing up the reading and writing side would be noticed.
    list.add(10, 11);  // read 10, write 11
    list.add(11, 10);
    const double v[] = {3, 4};
    ParameterDevoru vector(2, v);
    // Without the last argument only masked entries are written, and the new vector has none; with
    // it the mask is ignored.
    ParameterDevoru::writeToDiamond(vector, &cube, list, false);  // mask 0
    EXPECT_EQ(cube.parameters[11], 0.0);
    ParameterDevoru::writeToDiamond(vector, &cube, list, true);
    EXPECT_EQ(cube.parameters[11], 3.0);
    EXPECT_EQ(cube.parameters[10], 4.0);
    ParameterDevoru back(2, v);
    EXPECT_EQ(ParameterDevoru::readFromDiamond(back, &cube, list), 2);
    // Entry 0 was written to id 11 but is read from id 10, so the two values come back exchanged.
    EXPECT_EQ(back.values[0], 4.0);
    EXPECT_EQ(back.values[1], 3.0);
}

TEST(ClassLimit, Cases)
{
    dtest::CubeModel cube;
    ClassGrading optimisation, current;
    struct Case {
        const char* name;
        bool answers;
        int grade;
        bool sameAppraiser;
        int currentGrade;
        bool expected;
    };
    // A grade passes from 1 up to the limit of 3; 0 and negative ones fail although they are below
    // it. Where the two appraisers differ, both must accept the diamond, which the last two cases
    // show.
    const Case cases[] = {
        {"within", true, 2, true, 0, true},      {"at the limit", true, 3, true, 0, true},
        {"above", true, 4, true, 0, false},      {"class 0", true, 0, true, 0, false},
        {"negative", true, -1, true, 0, false},  {"refused", false, 1, true, 0, false},
        {"current agrees", true, 1, false, 2, true}, {"current fails", true, 1, false, 0, false},
    };
    for (const Case& k : cases) {
        optimisation.answers = k.answers;
        optimisation.grade = k.grade;
        current.grade = k.currentGrade;
        ClassLimitCheck check;
        check.limit = 3;
        check.optimisationAppraiser = &optimisation;
        check.parameterAppraiser = k.sameAppraiser ? &optimisation : &current;
        EXPECT_EQ(check.test(&cube), k.expected) << k.name;
    }
    ClassLimitCheck none;
    none.limit = 3;
    // A check without appraisers refuses; a limit alone is not enough to accept anything.
    EXPECT_FALSE(none.test(&cube));
}

TEST(ClassLimit, InitTakesTheRegisteredAppraisers)
{
    ClassGrading appraiser;
    AddParameterAppraiser(&appraiser, nullptr, nullptr);
    ClassLimitCheck check;
    check.init(4, 1, 2);
    EXPECT_EQ(check.optimisationAppraiser, &appraiser);
    EXPECT_EQ(check.parameterAppraiser, &appraiser);
    EXPECT_EQ(check.limit, 4);
    EXPECT_EQ(check.classIndex, 1);
    EXPECT_EQ(check.sizeIndex, 2);
    RemoveParameterAppraiser(&appraiser);
}

TEST(Bisect, LevelsTryOnlyNewPoints)
{
    dtest::CubeModel cube;
    ClassGrading appraiser;
    appraiser.grade = 0;  // nothing passes
    ClassLimitCheck check;
    check.limit = 1;
    // The same appraiser serves both roles, so a trial point is graded once and the recorded sizes
    // contain no repeats.
    check.optimisationAppraiser = check.parameterAppraiser = &appraiser;
    ParameterIdList list;
    list.add(1, 1);  // the size
    const double lo[] = {2}, sp[] = {4};
    ParameterDevoru low(1, lo), span(1, sp), work;
    // The two numbers are the level already done, -1 for none, and the level to go to. Level 0
    // tries both ends, 2 and 2 + 4 = 6; level 1 adds the middle, 4; level 2 adds the quarter
    // points, 3 and 5.
    EXPECT_FALSE(BisectParameters(&cube, check, low, span, work, -1, 0, list));
    EXPECT_EQ(appraiser.sizes, (std::vector<double>{2, 6}));
    appraiser.sizes.clear();
    EXPECT_FALSE(BisectParameters(&cube, check, low, span, work, 0, 1, list));
    EXPECT_EQ(appraiser.sizes, (std::vector<double>{4}));  // the middle only
    appraiser.sizes.clear();
    EXPECT_FALSE(BisectParameters(&cube, check, low, span, work, 1, 2, list));
    EXPECT_EQ(appraiser.sizes, (std::vector<double>{3, 5}));
    // A failed search leaves low as it was, so the next level can start from the same range.
    EXPECT_EQ(low.values[0], 2);

    // The first passing point is read back into low.
    appraiser.passSize = 4.5;
    appraiser.sizes.clear();
    EXPECT_TRUE(BisectParameters(&cube, check, low, span, work, -1, 2, list));
    EXPECT_EQ(low.values[0], 5);
    // Going through all levels in one call, the points come in rising order, and the search stops
    // at 5, the first one to reach 4.5; 6 is never tried.
    EXPECT_EQ(appraiser.sizes, (std::vector<double>{2, 3, 4, 5}));
    // An invalid diamond (size 0) is not graded.
    const double zero[] = {0}, none[] = {0};
    ParameterDevoru low0(1, zero), span0(1, none);
    appraiser.sizes.clear();
    EXPECT_FALSE(BisectParameters(&cube, check, low0, span0, work, -1, 0, list));
    EXPECT_TRUE(appraiser.sizes.empty());
}

TEST(VariantSources, AppraiserEnumeration)
{
    dtest::CubeModel cube;
    ClassGrading appraiser;
    {
        // The constructor sends the begin and the destructor the release, so the block has to
        // close before the list of kinds is compared.
        AppraiserVariantSource source(nullptr, &appraiser, &cube, 2);
        EXPECT_TRUE(source.began());
        EXPECT_EQ(appraiser.groupAsked, 2);
        EXPECT_EQ(source.count(), 3);
        EXPECT_TRUE(source.apply(&cube, 1));
        // The source does not check the index itself: 3 is passed on, logged, and refused by the
        // appraiser.
        EXPECT_FALSE(source.apply(&cube, 3));
        EXPECT_EQ(appraiser.applied, (std::vector<int>{1, 3}));
        EXPECT_EQ(source.kind(), 0);
        EXPECT_EQ(source.active(2), &source);
        // The source is active for the limit it was made with, 2, and for 3 it gives null.
        EXPECT_EQ(source.active(3), nullptr);
    }
    EXPECT_EQ(appraiser.kinds, (std::vector<int>{KIND_SET_VORN, KIND_SET_APPLY, KIND_SET_APPLY, KIND_SET_RELEASE}));
}

TEST(VariantSources, ARefusedBeginGivesNothingAndNoEnd)
{
    dtest::CubeModel cube;
    ClassGrading appraiser;
    appraiser.acceptBegin = false;
    {
        AppraiserVariantSource source(nullptr, &appraiser, &cube, 2);
        EXPECT_FALSE(source.began());
        EXPECT_EQ(source.count(), 0);
        // Refused without asking the appraiser: the list below holds the begin alone. With nothing
        // begun, the destructor sends no release either.
        EXPECT_FALSE(source.apply(&cube, 0));
        EXPECT_EQ(source.active(2), nullptr);
    }
    EXPECT_EQ(appraiser.kinds, (std::vector<int>{KIND_SET_VORN}));
}

TEST(VariantSources, AFormsListTakesEveryQuestion)
{
    dtest::CubeModel cube;
    ClassGrading appraiser;
    FormsList forms;
    {
        // With a list of forms the source only passes questions on. Even active hands out the
        // forms object and not the source, and the appraiser gets neither a begin nor a release.
        AppraiserVariantSource source(&forms, &appraiser, &cube, 2);
        EXPECT_EQ(source.count(), 5);
        EXPECT_TRUE(source.apply(&cube, 4));
        EXPECT_EQ(forms.lastIndex, 4);
        EXPECT_EQ(source.kind(), 2);
        EXPECT_EQ(source.active(7), &forms);
        EXPECT_EQ(forms.lastLimit, 7);
    }
    EXPECT_TRUE(appraiser.kinds.empty());
}
