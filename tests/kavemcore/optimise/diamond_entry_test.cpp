// The single-diamond entry: its refusals, the driver it chooses for every
// kind of problem, the fixed-shift placements, and whole placements of a
// brilliant in a cube and in a notched rough with defect points.

#include "AxisTurnFixtures.h"
#include "PairFixtures.h"
#include "Diamond/BrilliantCut2.h"
#include "document/PropertySet.h"
#include "mainlib/StationSettings.h"
#include "optimise/CutPlanOptimizer.h"
#include "optimise/ParametricModel.h"
#include "optimise/single/FixedShiftSearch.h"
#include "optimise/single/RotationSearch.h"
#include "optimise/single/TiltedSearch.h"
#include "optimise/single/WorkbenchPlacements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

namespace diamond_entry_test {

using axis_turn_fixtures::CubeProblem;
using axis_turn_fixtures::TestZones;

// A cut as the entry's diamond: without a parameter, or with one that
// changes nothing of the cut; mass s^3 times a curve peaking at t = 0.5.
class TestDiamond final : public PARAMETRIC_DIAMOND {
public:
    // The cut is borrowed: it must live as long as the diamond, and the tests therefore declare it
    // first.
    TestDiamond(DIAMOND_PRICE* cut, int parameters) : count(parameters) { parametricCut_ = cut; }
    int setParameters(const double* values) override
    {
        // Keeps a log over all calls, so a test can read back which values the entry tried and in
        // which order; now holds the latest one.
        for (int k = 0; k < count; ++k)
            set.push_back(values[k]);
        if (count > 0)
            now = values[0];
        return 1;
    }
    int setParametersAgain(const double* values) override { return setParameters(values); }
    int parameterCount() const override { return count; }
    double evaluate(const double* values, double size) override { return evaluateMass(values, size); }
    double evaluateMass(const double* values, double size) override
    {
        // The factor is 1 at t = 0 and t = 1 and peaks with 1.25 at 0.5; at 0.625 it is down to
        // about 1.234. Without a parameter it is 1 and the mass is just the cube of the size.
        const double t = count > 0 ? values[0] : 0;
        return size * size * size * (1 + t - t * t);
    }
    // Lets the entry read the value that was set before it started, which it needs to put the
    // parameter back after a refusal.
    int getParameters(double* values) const override
    {
        if (count > 0)
            values[0] = now;
        return 1;
    }

    int count;
    // Differs from 0 and 1, the values set while the sections are built, so a test can tell a
    // restored parameter from one left at either end.
    double now = 0.25;
    std::vector<double> set;
};

// The side array of a rough: ordinary sides, excluded regions (every plane
// value 0 or more is forbidden), then the six box sides +x, -x, +y, -y,
// +z, -z of extent box.
class Rough {
public:
    // A plane n with -half is at most 0 where n | x <= half, so the six sides bound the cube of
    // that half width. Without a positive box the extent box is the same cube.
    explicit Rough(double half, double box = -1)
    {
        const DEVORU normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const DEVORU& n : normals)
            sides.push_back({PLANE(n, -half)});
        for (const DEVORU& n : normals)
            boxSides.push_back({PLANE(n, -(box > 0 ? box : half))});
    }
    // Has to come before a Problem or Workbench is built on the rough, since those take the side
    // array and the count in their constructors.
    void addRegion(std::vector<PLANE> planes) { sides.push_back(std::move(planes)); }
    // Leaves out the six box sides. They stand in the array directly behind the counted ones,
    // where a reader finds them from this count.
    int count() const { return static_cast<int>(sides.size()); }
    // Turns each entry into a null-terminated list of plane pointers. Every call rebuilds the
    // storage, so an array handed out earlier is no longer valid; the planes themselves stay owned
    // by sides and boxSides.
    SIDE_ENTRY* array()
    {
        pointers.clear();
        entries.clear();
        for (auto* group : {&sides, &boxSides})
            for (auto& entry : *group) {
                pointers.emplace_back();
                for (PLANE& p : entry)
                    pointers.back().push_back(&p);
                pointers.back().push_back(nullptr);
            }
        // Done in a second pass, when the inner lists have their full length: a vector that grows
        // moves its storage, and an address taken too early would dangle.
        for (auto& p : pointers)
            entries.push_back(p.data());
        return entries.data();
    }
    // Every ordinary side at the point is at most eps.
    bool holds(const DEVORU& x, double eps) const
    {
        for (const auto& entry : sides)
            if (entry.size() == 1 && (entry[0].normal | x) + entry[0].d > eps)
                return false;
        return true;
    }
    std::vector<std::vector<PLANE>> sides, boxSides;
    std::vector<std::vector<PLANE*>> pointers;
    std::vector<SIDE_ENTRY> entries;
};

// The brilliant of girdle size 1.
std::unique_ptr<DIAMOND_PRICE> MakeBrilliant()
{
    BRILLIANT_CUT2 prototype;
    std::unique_ptr<DIAMOND_PRICE> model(prototype.cloneSelf());
    // At size 1 the length of the answer (a, b) is the size of the placed stone itself, so the
    // bounds in the tests can be read directly.
    model->scale(1.0 / model->size());
    model->recalculate();
    return model;
}

// One problem over a rough, a diamond and the identity frame.
struct Problem {
    // Every required property but skip; the form only when it is not 0.
    Problem(Rough& rough_, PARAMETRIC_DIAMOND& diamond_, int searchKind = 2, int form = 5, int skip = 0)
        : rough(rough_), diamond(diamond_)
    {
        // The property set keeps the addresses of flags and frame, so a test may still change the
        // tolerance after construction, but a Problem must not be copied or moved.
        flags.searchKind = searchKind;
        flags.startSize = 4;
        flags.tolerance = 1e-4;
        if (skip != PROBLEM_DIAMOND_FLAGS)
            set.addPointer(PROBLEM_DIAMOND_FLAGS, "flags         ", &flags);
        if (skip != PROBLEM_MODEL)
            set.addPointer(PROBLEM_MODEL, "model planes  ", rough.array());
        if (skip != PROBLEM_SIDE_COUNT)
            set.addInt(PROBLEM_SIDE_COUNT, "model planes N", rough.count());
        if (skip != PROBLEM_MAIN_AXIS)
            set.addPointer(PROBLEM_MAIN_AXIS, "main axis     ", frame);
        if (skip != PROBLEM_DIAMOND)
            set.addPointer(PROBLEM_DIAMOND, "diamond object", &diamond);
        if (form)
            set.addInt(PROBLEM_DIAMOND_FORM, "diamond index ", form);
    }
    void defects(std::vector<DEVORU> points)
    {
        // Moved into the member first, because the set stores the address of the data and the
        // points must outlive the run.
        defectPoints = std::move(points);
        set.addPointer(PROBLEM_DEFECT, "defect point  ", defectPoints.data());
        set.addInt(PROBLEM_DEFECT_COUNT, "defect point cnt", static_cast<int>(defectPoints.size()));
    }
    int run()
    {
        // shift, a and b go in as well as out: the fixed shift drivers start from the shift, and a
        // refused run must leave all three as they were.
        return optimizeDiamond(&set, &shift, &a, &b);
    }
    // A model point placed by the answer, grown by the factor.
    DEVORU place(const DEVORU& p, double grow = 1) const
    {
        // (a, b) is the size times cosine and sine of the turn about frame[2], so the size is
        // hypot(a, b). With a = 0 and b = 2 the model point (1, 0, 0) lands at shift + 2 frame[1].
        // Growing both keeps the turn and the shift and changes the size only.
        const double ga = grow * a, gb = grow * b, s = std::hypot(ga, gb);
        return shift + (ga * p.x - gb * p.y) * frame[0] + (gb * p.x + ga * p.y) * frame[1] + (s * p.z) * frame[2];
    }
    // The largest model side value of a world point, in world units.
    double sideValue(const DIAMOND_PRICE& cut, const DEVORU& world, double grow = 1) const
    {
        // Undoes place: the offset is split along the frame, turned back and divided by the size.
        // It needs a or b to be non-zero, or the divisions have no meaning.
        const double ga = grow * a, gb = grow * b, s2 = ga * ga + gb * gb, s = std::sqrt(s2);
        const DEVORU d = world - shift;
        const double f1 = d | frame[0], f2 = d | frame[1];
        const DEVORU p((ga * f1 + gb * f2) / s2, (ga * f2 - gb * f1) / s2, (d | frame[2]) / s);
        double most = -1e300;
        for (int j = 0; j < cut.sideCount; ++j)
            most = std::max(most, (cut.sides[j].plane.normal | p) + cut.sides[j].plane.d);
        // The model's side values are in units of size 1, so they are multiplied by the size to
        // compare with a tolerance in the rough's units.
        return most * s;
    }

    Rough& rough;
    PARAMETRIC_DIAMOND& diamond;
    DIAMOND_FLAGS flags{};
    DEVORU frame[3] = {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)};
    std::vector<DEVORU> defectPoints;
    std::vector<DEVORU> probes;  // points of excluded regions the model must not hold
    PROPERTY_SET set;
    // Start values that no placement is likely to produce. They can be compared exactly, so a
    // refusal that wrote anything is noticed.
    DEVORU shift{0.5, -0.25, 0.125};
    double a = 7, b = 8;
};

// Where the placed model (grown by the factor) breaks a rule: 0 inside
// the rough within eps, clear of its excluded regions and defect points.
int PlacementFault(const Problem& p, const DIAMOND_PRICE& cut, double eps, double grow = 1)
{
    for (int i = 0; i < cut.vertexCount; ++i) {
        // Corners are enough for the ordinary sides, since a convex model lies within a half space
        // when all its corners do.
        const DEVORU x = p.place(cut.vertices[i], grow);
        if (!p.rough.holds(x, eps))
            return 1;
        for (const auto& entry : p.rough.sides) {
            if (entry.size() < 2)
                continue;
            // A point is in a region when every plane value there is 0 or more, so the smallest
            // one is its depth; a depth below eps is tolerated.
            double least = 1e300;
            for (const PLANE& pl : entry)
                least = std::min(least, (pl.normal | x) + pl.d);
            if (least >= eps)
                return 2;
        }
    }
    for (const DEVORU& d : p.defectPoints)
        if (p.sideValue(cut, d, grow) < -eps)
            return 3;
    // Corner tests miss a region whose edge pierces a face between the model's corners. The probes
    // lie on such edges and must not be deeper than eps inside the model.
    for (const DEVORU& d : p.probes)
        if (p.sideValue(cut, d, grow) < -eps)
            return 4;
    return 0;
}

// --- Refusals

// Sets the option word for the test's life.
struct OptionWord {
    // Writes through the pointer the registry returned, so the word changes for all code that
    // reads it until this object goes.
    explicit OptionWord(int value) : row(static_cast<int32_t*>(RegistryValueByName("Corvane options")))
    {
        saved = *row;
        *row = value;
    }
    // Restores on every way out of the scope, also when an ASSERT leaves the test early, so that
    // later tests see the old option.
    ~OptionWord() { *row = saved; }
    int32_t* row;
    int32_t saved;
};

TEST(OptimizeDiamond, EachMissingRequiredPropertyIsRefusedWithNothingWritten)
{
    for (int id : {PROBLEM_DIAMOND_FLAGS, PROBLEM_MODEL, PROBLEM_SIDE_COUNT, PROBLEM_MAIN_AXIS, PROBLEM_DIAMOND}) {
        pair_fixtures::PrismCut cut;
        TestDiamond diamond(&cut, 0);
        Rough rough(2);
        // One property is left out per round, the rest are valid, so the refusal can only come
        // from the one that is missing.
        Problem p(rough, diamond, 2, 5, id);
        EXPECT_EQ(p.run(), 0) << id;
        EXPECT_EQ(p.a, 7) << id;
        EXPECT_EQ(p.b, 8) << id;
        EXPECT_EQ(p.shift.x, 0.5) << id;
        EXPECT_EQ(LastDiamondDriver(), 0) << id;
    }
    Rough rough(2);
    pair_fixtures::PrismCut cut;
    TestDiamond diamond(&cut, 0);
    Problem p(rough, diamond, 2, 5, PROBLEM_DIAMOND);
    // The property is present this time, but as a number; read as a pointer, 0 must be treated
    // like a diamond that is not there.
    p.set.addInt(PROBLEM_DIAMOND, "diamond object", 0);
    EXPECT_EQ(p.run(), 0) << "an int 0 is a null pointer";
    EXPECT_EQ(optimizeDiamond(nullptr, &p.shift, &p.a, &p.b), 0);
}

TEST(OptimizeDiamond, FixTypesThatNoDriverHonoursAreRefused)
{
    struct Case {
        // Form 5 knows the types 1 and 2 only, so 3 and -1 fail; form 1 has no fixed drivers; and
        // with a free parameter neither form takes them.
        int form, parameters, fixedType;
    } cases[] = {{5, 0, 3}, {5, 0, -1}, {1, 0, 1}, {1, 0, 2}, {5, 1, 1}, {1, 1, 2}};
    for (const Case& c : cases) {
        pair_fixtures::PrismCut cut;
        TestDiamond diamond(&cut, c.parameters);
        Rough rough(2);
        Problem p(rough, diamond, 2, c.form);
        p.set.addInt(PROBLEM_FIXED_TYPE, "fix type", c.fixedType);
        EXPECT_EQ(p.run(), 0) << c.form << " " << c.parameters << " " << c.fixedType;
        EXPECT_EQ(p.a, 7);
        EXPECT_EQ(p.shift.x, 0.5);
        EXPECT_EQ(LastDiamondDriver(), DRIVER_NONE);
        if (c.parameters) {
            // The refusal comes after the parameter may have been moved, so the old 0.25 has to be
            // set again before the entry returns.
            EXPECT_EQ(diamond.now, 0.25) << "the parameter is restored";
        }
    }
}

// --- The driver table

TEST(OptimizeDiamond, EveryRowOfTheDriverTableIsReached)
{
    // Search kind 2 picks the quick drivers and 1 the others; a context picks the cached one where
    // there is one. Form 5 with kind 1 has none, so its context changes nothing, and neither does
    // it for a fixed type or a scan.
    struct Case {
        int form, parameters, fixedType, searchKind;
        bool context;
        int driver;
    } cases[] = {
        {1, 0, 0, 2, false, DRIVER_REVOLUTION_QUICK},  {1, 0, 0, 2, true, DRIVER_REVOLUTION_QUICK_CACHED},
        {1, 0, 0, 1, false, DRIVER_REVOLUTION},        {1, 0, 0, 1, true, DRIVER_REVOLUTION_CACHED},
        {1, 1, 0, 2, false, DRIVER_PROFILE_QUICK},     {1, 1, 0, 2, true, DRIVER_PROFILE_QUICK_CACHED},
        {1, 1, 0, 1, false, DRIVER_PROFILE},           {1, 1, 0, 1, true, DRIVER_PROFILE_CACHED},
        {5, 0, 0, 2, false, DRIVER_AXIS_TURN_QUICK},   {5, 0, 0, 2, true, DRIVER_AXIS_TURN_CACHED},
        {5, 0, 0, 1, true, DRIVER_AXIS_TURN},          {5, 0, 1, 2, true, DRIVER_TURN_ONLY},
        {5, 0, 2, 1, false, DRIVER_TURN_AND_SLIDE},    {5, 0, 7, 2, false, DRIVER_NONE},
        {5, 1, 0, 2, true, DRIVER_AXIS_TURN_SCAN},
    };
    for (const Case& c : cases) {
        pair_fixtures::PrismCut cut;
        TestDiamond diamond(&cut, c.parameters);
        Rough rough(2);
        Problem p(rough, diamond, c.searchKind, c.form);
        // Matters for the two fixed type rows: their drivers keep the part of the shift along the
        // axis, so it must leave room for the prism at about size 2.
        p.shift = DEVORU(0, 0, -0.5);
        p.set.addInt(PROBLEM_FIXED_TYPE, "fix type", c.fixedType);
        // A fresh context per row, so that no driver meets the state another one left. It is made
        // even where it is not passed on, which keeps the release at the end the same for all
        // rows.
        SCAN_CONTEXT* context = MakeEmptyScanContext();
        if (c.context)
            p.set.addPointer(PROBLEM_SCAN_CONTEXT, "context", context);
        const int answer = p.run();
        EXPECT_EQ(LastDiamondDriver(), c.driver) << "row " << c.driver;
        EXPECT_EQ(answer, c.driver == DRIVER_NONE ? 0 : 1) << "row " << c.driver;
        if (answer) {
            // The prism of radius 1 and height 1 in the cube [-2, 2]^3.
            const double s = std::hypot(p.a, p.b);
            // The cube's half width 2 over the radius 1 gives about 2. A polygon can be turned so
            // that its corners miss the side directions and then fits slightly larger than its
            // circle, hence the room up to 2.2.
            EXPECT_GT(s, 1.9) << "row " << c.driver;
            EXPECT_LT(s, 2.2) << "row " << c.driver;
            EXPECT_EQ(PlacementFault(p, cut, 1e-3), 0) << "row " << c.driver;
        }
        FreeScanContext(context);
    }
}

TEST(OptimizeDiamond, GivenSectionsAreUsedAsTheyAreAndSurviveTheCall)
{
    pair_fixtures::PrismCut cut;
    TestDiamond diamond(&cut, 0);
    CUT_SECTIONS* sections = MakeCutSections(&diamond, 5);
    ASSERT_NE(sections, nullptr);
    Rough rough(2);
    Problem p(rough, diamond, 2, 1);  // rings, were the form read
    // The form says 1 and the sections were built for 5; the driver checked below shows that the
    // sections decide.
    p.set.addPointer(PROBLEM_SECTIONS, "inmodel", sections);
    EXPECT_EQ(p.run(), 1);
    EXPECT_EQ(LastDiamondDriver(), DRIVER_AXIS_TURN_QUICK);
    // Reading the sections after the run shows that the entry did not free them. They still belong
    // to the test, which gives them back once.
    EXPECT_EQ(sections->sectionCount, 16);
    EXPECT_EQ(sections->sections0[15].kind, CUT_SECTION_POINTS);
    FreeCutSections(sections);
}

TEST(OptimizeDiamond, AScanOfNoStepsRunsOneAndTheDiamondEndsAtTheFoundParameter)
{
    for (int steps : {0, -3, 9}) {
        pair_fixtures::PrismCut cut;
        TestDiamond diamond(&cut, 1);
        Rough rough(2);
        Problem p(rough, diamond);
        p.set.addInt(PROBLEM_SCAN_STEPS, "steps", steps);
        ASSERT_EQ(p.run(), 1) << steps;
        EXPECT_EQ(LastDiamondDriver(), DRIVER_AXIS_TURN_SCAN);
        // The sections set 0 and 1; the scan sets each step; the answer last.
        const std::vector<double> one = {0, 1, 0, 0};
        // Both 0 and -3 are raised to one step, at the parameter 0: the log then holds 0 and 1
        // from the sections, 0 from the step and 0 for the answer.
        if (steps < 1) {
            EXPECT_EQ(diamond.set, one) << steps;
        } else {
            // The fall after 0.5 ends the scan at 0.625.
            EXPECT_EQ(diamond.set.size(), 2u + 6u + 1u);
            EXPECT_DOUBLE_EQ(diamond.now, 0.5) << "the mass curve peaks there";
        }
    }
}

TEST(OptimizeDiamond, WithTheOptionBitClearOnlyTheRoughsOwnSidesConstrain)
{
    // The box entries claim [-1, 1]^3 of the rough [-2, 2]^3.
    for (int option : {0, 1}) {
        // Set before the problem runs and put back at the end of each round, so the second round
        // starts from the original word.
        OptionWord word(option);
        pair_fixtures::PrismCut cut;
        TestDiamond diamond(&cut, 0);
        Rough rough(2, 1);
        Problem p(rough, diamond, 1);
        // One environment plane: the box that follows the rough's sides
        // prunes them, whether or not the sides count it in.
        PLANE top(DEVORU(0, 0, 1), -1.9);
        PLANE* environment[2] = {&top, nullptr};
        p.set.addPointer(PROBLEM_PLANES, "environ planes", environment);
        ASSERT_EQ(p.run(), 1);
        const double s = std::hypot(p.a, p.b);
        // With the bit set the box sides count too and the prism of radius 1 stops near size 1;
        // without them it grows to nearly 2, the rough's own half width.
        if (option)
            EXPECT_LT(s, 1.1);
        else
            EXPECT_GT(s, 1.9);
    }
}

// --- Fixed shifts

TEST(FixedShiftOracles, APlaneIsReportedFromEpsAndHoldsTheViolation)
{
    CubeProblem problem;
    // A power of two, so that the violation at size 1 + eps is exactly eps and the test meets the
    // boundary itself: eps is reported, half of it is not.
    problem.solver.tolerance = std::ldexp(1.0, -20);  // 1 + eps is exact
    TurnOnlyOracle only(problem.solver, DEVORU(0, 0, 0));
    double plane[3];
    // The octahedron at size 1 + eps touches the cube by eps.
    const double eps = problem.solver.tolerance;
    const double x[2] = {1 + eps, 0};
    ASSERT_TRUE(only.findViolatedPlane(x, plane));
    // The plane is linear in (a, b) with the constant last, and its value at the point asked about
    // equals the violation there.
    EXPECT_NEAR(plane[0] * x[0] + plane[1] * x[1] + plane[2], eps, 1e-15);
    const double inside[2] = {1 + 0.5 * eps, 0};
    EXPECT_FALSE(only.findViolatedPlane(inside, plane));
    TurnAndSlideOracle slide(problem.solver, DEVORU(0, 0, 0));
    double row[5];
    // Size 0.5 slid by 0.75 along x: the point on the x axis reaches 1.25 and passes the side at 1
    // by 0.25. The slide moves it one to one against that side, hence the coefficient 1.
    const double moved[4] = {0.5, 0, 0.75, 0};
    ASSERT_TRUE(slide.findViolatedPlane(moved, row));
    EXPECT_NEAR(row[0] * 0.5 + row[2] * 0.75 + row[4], 0.25, 1e-12);
    EXPECT_EQ(row[2], 1);
}

TEST(FixedShiftOracles, SlidingDefectPlanesAtNoSlideAreTheTurnOnlyOnesPlusTheSlide)
{
    CubeProblem problem;
    problem.addDefects({DEVORU(0.1, 0.05, 0.2)});
    TurnOnlyOracle only(problem.solver, DEVORU(0, 0, 0));
    TurnAndSlideOracle slide(problem.solver, DEVORU(0, 0, 0));
    FORBIDDEN_REGION<2> a;
    FORBIDDEN_REGION<4> b;
    const double x2[2] = {0.6, 0.3}, x4[4] = {0.6, 0.3, 0, 0};
    const double q = only.regionFromPoints(x2, a);
    EXPECT_GT(q, 0);
    // Compared exactly, so both oracles must reach the violation by the same arithmetic when the
    // slide is 0.
    EXPECT_EQ(slide.regionFromPoints(x4, b), q);
    // One half space for each of the octahedron's eight sides.
    ASSERT_EQ(a.listSize, 8u);
    ASSERT_EQ(b.listSize, 8u);
    const LIST_ITEM* j = b.fPtr;
    // Walks the two lists in step, which works because both oracles add the sides in the same
    // order and the sizes were checked to be equal.
    for (const LIST_ITEM* i = a.fPtr; i; i = i->nextPtr, j = j->nextPtr) {
        const auto* u = static_cast<const HALF_SPACE_ITEM<2>*>(i);
        const auto* v = static_cast<const HALF_SPACE_ITEM<4>*>(j);
        EXPECT_EQ(u->normal.v[0], v->normal.v[0]);
        EXPECT_EQ(u->normal.v[1], v->normal.v[1]);
        EXPECT_EQ(u->offset, v->offset);
        EXPECT_NE(v->normal.v[2] * v->normal.v[2] + v->normal.v[3] * v->normal.v[3], 0);
    }
    // The regions are local to the test and their items are given back by hand once the comparison
    // is done.
    a.deleteAll();
    b.deleteAll();
}

TEST(FixedShiftDrivers, TheTurnKeepsTheShiftAndTheSlideStaysAcrossTheAxis)
{
    // Shifted by 0.5 along x the octahedron fits at 1 / sqrt 2 turned by
    // 45 degrees; sliding back it fits at 1. Along the axis nothing moves.
    CubeProblem problem;
    problem.solver.tolerance = 1e-4;
    DEVORU shift(0.5, 0, 0);
    double a = 0, b = 0;
    // Unturned, the point on the x axis reaches 0.5 + s, which allows only s = 0.5. Turned by 45
    // degrees two points share the reach, 0.5 + s / sqrt 2, and the size grows to about 0.707.
    ASSERT_TRUE(placeTurnOnly(problem.solver, shift, a, b));
    EXPECT_EQ(shift.x, 0.5);
    EXPECT_NEAR(std::hypot(a, b), 1 / std::sqrt(2.0), 2e-3);
    ASSERT_TRUE(placeTurnAndSlide(problem.solver, shift, a, b));
    EXPECT_NEAR(std::hypot(a, b), 1, 2e-3);
    EXPECT_EQ(shift.z, 0);
    // The top point reaches 0.5 + s along the axis. The slide works across the axis only, so no
    // move can win that back and 0.5 is the most.
    DEVORU high(0, 0, 0.5);
    ASSERT_TRUE(placeTurnAndSlide(problem.solver, high, a, b));
    EXPECT_NEAR(std::hypot(a, b), 0.5, 2e-3);
    EXPECT_EQ(high.z, 0.5);
    // From outside the rough nothing fits: nothing is written.
    DEVORU outside(3, 0, 0);
    a = 7;
    b = 8;
    EXPECT_FALSE(placeTurnOnly(problem.solver, outside, a, b));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
    problem.solver.symmetry = 1;
    DEVORU centre(0, 0, 0);
    ASSERT_TRUE(placeTurnOnly(problem.solver, centre, a, b));
    EXPECT_NEAR(std::hypot(a, b), 1, 2e-3) << "any turn without symmetry";
}

TEST(OptimizeDiamond, FixTypeTwoKeepsTheModelClearOfAZoneAndAFailureWritesNothing)
{
    const std::unique_ptr<DIAMOND_PRICE> cut = MakeBrilliant();
    TestDiamond diamond(cut.get(), 0);
    Rough rough(1);
    // A zone: the box [0.5, 1]^2 x [-1, 1] with margin 0 (inside where
    // every plane value is 0 or more).
    TestZones zones;
    zones.add({PLANE(DEVORU(1, 0, 0), -0.5), PLANE(DEVORU(0, 1, 0), -0.5), PLANE(DEVORU(-1, 0, 0), 1),
               PLANE(DEVORU(0, -1, 0), 1), PLANE(DEVORU(0, 0, 1), 1), PLANE(DEVORU(0, 0, -1), 1)},
              0);
    Problem p(rough, diamond);
    p.set.addInt(PROBLEM_FIXED_TYPE, "fix type", 2);
    p.set.addPointer(PROBLEM_ZONES, "nonconvex", &zones);
    p.shift = DEVORU(0, 0, 0);
    ASSERT_EQ(p.run(), 1);
    EXPECT_EQ(p.shift.z, 0);
    p.probes = {DEVORU(0.5, 0.5, 0), DEVORU(0.5, 0.5, 0.1), DEVORU(0.5, 0.5, -0.1), DEVORU(0.6, 0.5, 0),
                DEVORU(0.5, 0.6, 0)};
    EXPECT_EQ(PlacementFault(p, *cut, 2e-3), 0);
    // Building this second problem makes the rough rebuild its side array, so p must not be run
    // again after this line.
    Problem failing(rough, diamond);
    failing.set.addInt(PROBLEM_FIXED_TYPE, "fix type", 2);
    // Fixed type 2 leaves the height alone, and at z = 5 the model lies above the cube whatever
    // its size, so there is no answer to write.
    failing.shift = DEVORU(0, 0, 5);
    EXPECT_EQ(failing.run(), 0);
    EXPECT_EQ(failing.a, 7);
    EXPECT_EQ(failing.b, 8);
    EXPECT_EQ(failing.shift.z, 5);
}

// --- Whole placements

struct WholeCase {
    bool notched;
    int searchKind;
};

class WholePlacement : public testing::TestWithParam<WholeCase> {};

// The defects and the notch must stay outside the answer within twice the tolerance. Growing the
// model by 1 percent about the same shift and turn must break a rule, which shows that the answer
// is tight and not just permitted.
TEST_P(WholePlacement, TheBrilliantFitsClearOfDefectsAndOnePercentMoreDoesNot)
{
    const WholeCase c = GetParam();
    const std::unique_ptr<DIAMOND_PRICE> cut = MakeBrilliant();
    TestDiamond diamond(cut.get(), 0);
    Rough rough(1);
    // Takes away the part of the cube where both x and y are above 0.4. It is added before the
    // Problem reads the side array.
    if (c.notched)
        rough.addRegion({PLANE(DEVORU(1, 0, 0), -0.4), PLANE(DEVORU(0, 1, 0), -0.4)});
    Problem p(rough, diamond, c.searchKind);
    p.defects({DEVORU(0.1, -0.6, 0.05), DEVORU(-0.55, 0.3, -0.1), DEVORU(0.2, 0.1, 0.7)});
    if (c.notched)
        for (double z = -1; z <= 1; z += 0.05)
            p.probes.push_back(DEVORU(0.4, 0.4, z));
    ASSERT_EQ(p.run(), 1);
    // A size of 0 would satisfy the first placement check trivially, and the inverse in sideValue
    // would divide by it.
    EXPECT_GE(std::fabs(p.a) + std::fabs(p.b), 1e-8);
    const double eps = p.flags.tolerance;
    EXPECT_EQ(PlacementFault(p, *cut, 2 * eps), 0);
    EXPECT_NE(PlacementFault(p, *cut, 2 * eps, 1.01), 0);
    EXPECT_GT(std::hypot(p.a, p.b), 0.8);
}

INSTANTIATE_TEST_SUITE_P(CubeAndNotch, WholePlacement,
                         testing::Values(WholeCase{false, 1}, WholeCase{false, 2}, WholeCase{true, 1},
                                         WholeCase{true, 2}));

TEST(OptimizeDiamond, TwoThreadsOnTheirOwnProblemsGiveTheSequentialResults)
{
    struct Run {
        // The order of the members is the order in which they are built: the cut before the
        // diamond that borrows it, the rough before the problem that takes its array.
        std::unique_ptr<DIAMOND_PRICE> cut = MakeBrilliant();
        TestDiamond diamond{cut.get(), 0};
        Rough rough{1};
        std::unique_ptr<Problem> problem;
        int answer = -1;
        explicit Run(int kind)
        {
            rough.addRegion({PLANE(DEVORU(1, 0, 0), -0.4), PLANE(DEVORU(0, 1, 0), -0.4)});
            problem = std::make_unique<Problem>(rough, diamond, kind);
            problem->defects({DEVORU(0.1, -0.6, 0.05)});
        }
    };
    // Two separate objects for each search kind, so the threaded runs begin from untouched start
    // values and not from the answers of the sequential ones.
    Run first(1), second(2), again1(1), again2(2);
    first.answer = first.problem->run();
    second.answer = second.problem->run();
    std::thread t1([&] { again1.answer = again1.problem->run(); });
    std::thread t2([&] { again2.answer = again2.problem->run(); });
    t1.join();
    t2.join();
    for (auto [a, b] : {std::pair<Run*, Run*>{&first, &again1}, {&second, &again2}}) {
        EXPECT_EQ(a->answer, 1);
        EXPECT_EQ(b->answer, a->answer);
        // Exact equality: a value shared between the two threads, such as a common scratch buffer,
        // would be likely to show as a difference in the last digits.
        EXPECT_EQ(b->problem->a, a->problem->a);
        EXPECT_EQ(b->problem->b, a->problem->b);
        EXPECT_EQ(b->problem->shift.x, a->problem->shift.x);
        EXPECT_EQ(b->problem->shift.z, a->problem->shift.z);
    }
}

// --- Tilted and freely turned placements

// A workbench problem over a rough and a frame.
struct Workbench {
    explicit Workbench(Rough& rough_) : rough(rough_)
    {
        // The problem stores the addresses of flags and frame, so later changes to either reach
        // the solver, while sides added to the rough later do not.
        flags.searchKind = 1;
        flags.startSize = 4;
        flags.tolerance = 1e-3;
        problem.flags = &flags;
        problem.sides = rough.array();
        problem.sideCount = rough.count();
        problem.frame = frame;
    }
    // The turned frame: e3 along (1, 1, 1).
    void turnFrame()
    {
        // The cosine of the angle between an axis of the cube and its diagonal is 1 / sqrt 3, so
        // the turn is about 54.7 degrees. It writes into the array the problem already points to.
        const SPIN turn(DEVORU(1, -1, 0), std::acos(1 / std::sqrt(3.0)));
        for (int k = 0; k < 3; ++k)
            frame[k] = turn(k == 0 ? DEVORU(1, 0, 0) : k == 1 ? DEVORU(0, 1, 0) : DEVORU(0, 0, 1));
    }
    // The largest rough side value over the cut's vertices placed by out.
    double worst(const DIAMOND_PRICE& cut) const
    {
        double most = -1e300;
        for (int i = 0; i < cut.vertexCount; ++i) {
            // Applies the answer as an ordinary placement, without the search's own coordinates,
            // so a mistake in turning those into a basis would show up here.
            const DEVORU x = static_cast<const CONFORM&>(out)(cut.vertices[i]);
            for (const auto& entry : rough.sides)
                if (entry.size() == 1)
                    most = std::max(most, (entry[0].normal | x) + entry[0].d);
        }
        return most;
    }
    // The largest side value of the cut placed by out at a world point.
    double sideValueAt(const DIAMOND_PRICE& cut, const DEVORU& world) const
    {
        // Carries the world point back into the model by the inverse placement; the scale then
        // brings the side value back to world units.
        const DEVORU p = (~static_cast<const CONFORM&>(out))(world);
        double most = -1e300;
        for (int j = 0; j < cut.sideCount; ++j)
            most = std::max(most, (cut.sides[j].plane.normal | p) + cut.sides[j].plane.d);
        return most * out.scale;
    }

    Rough& rough;
    DIAMOND_FLAGS flags{};
    DEVORU frame[3] = {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)};
    WORKBENCH_PROBLEM problem;
    // Marks an untouched answer: a scale of 7 and flags of 3 have to survive a refusal, and a
    // success sets the flags to 0.
    BASIS out{SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(9, 9, 9), 7, 3};
};

// The vertex sections and side planes of a cut.
struct Sections {
    // The four members have their start values before this body runs, so BuildCutSections fills
    // defined variables. The object owns what it gets and must not be copied, or the arrays would
    // be freed twice.
    explicit Sections(DIAMOND_PRICE* cut, int form = 5) { BuildCutSections(cut, form, symmetry, count, sections, planes); }
    ~Sections()
    {
        FreeCutSectionArray(sections, count);
        FreeCutPlaneList(planes);
    }
    int symmetry = 1, count = 0;
    CUT_SECTION* sections = nullptr;
    CUT_PLANE_LIST* planes = nullptr;
};

TEST(TiltedRevolution, ARingTiltsOntoTheCubesDiagonalOnlyWithoutALimit)
{
    CUT_SECTION ring{CUT_SECTION_RING, 0, nullptr, 1.0, 0.0, std::numbers::pi};
    for (int limited : {0, 1}) {
        Rough rough(1);
        Workbench w(rough);
        w.flags.tiltLimited = limited;
        w.flags.tiltLimit = 0;
        ASSERT_TRUE(placeDiamondTilted(&ring, 1, nullptr, 1, w.problem, w.out)) << limited;
        const double eps = w.flags.tolerance;
        if (limited) {
            // With a tilt limit of 0 the ring stays level, and its radius 1 meets the sides at 1,
            // so the scale is 1.
            EXPECT_NEAR(w.out.scale, 1, 2 * eps);
        } else {
            // A circle with unit axis n reaches sqrt(1 - n_x^2) along x. On the diagonal that is
            // sqrt(2 / 3) for all three directions, so the scale can grow to sqrt(3 / 2) = sqrt 6
            // / 2, about 1.225.
            EXPECT_GE(w.out.scale, std::sqrt(6.0) / 2 - 1e-9);
            EXPECT_LE(w.out.scale, std::sqrt(6.0) / 2 + 2 * eps);
        }
        EXPECT_EQ(w.out.flags, 0);
    }
}

TEST(TiltedRevolution, TheTiltPlaneCutsBeyondTheLimitAndIsRaisedToTwiceEps)
{
    CubeProblem problem;
    // Without rough planes the tilt limit is the only thing left that can give a cut.
    problem.solver.planeCount = 0;
    problem.solver.tiltLimited = 1;
    problem.solver.tiltLimit = 0.5;
    problem.solver.tolerance = 1e-3;
    TiltedRevolutionOracle oracle(problem.solver);
    double plane[7];
    // Within 0.001 in cosine of the limit: no cut (and no rough plane).
    const double inside = std::acos(std::cos(0.5) - 0.0009);
    const double near[6] = {0, 0, 0, std::sin(inside), 0, std::cos(inside)};
    EXPECT_FALSE(oracle.findViolatedPlane(near, plane));
    // A small model tilted by 0.6: s sin(0.1) is below eps, raised to 2 eps.
    const double s = 1e-3, beyond[6] = {0, 0, 0, s * std::sin(0.6), 0, s * std::cos(0.6)};
    ASSERT_TRUE(oracle.findViolatedPlane(beyond, plane));
    // The tilt depends on the axis alone, so the position coefficients and the constant are 0.
    EXPECT_EQ(plane[0], 0);
    EXPECT_EQ(plane[6], 0);
    EXPECT_NEAR(plane[3] * beyond[3] + plane[5] * beyond[5], 2e-3, 1e-15);
}

TEST(TiltedRevolution, APlaneAlongTheAxisHasNoRadialTerm)
{
    CubeProblem problem;
    const CUT_SECTION ring{CUT_SECTION_RING, 0, nullptr, 0.1, 0.5, 0};
    problem.solver.setProfile(1, &ring);
    TiltedRevolutionOracle oracle(problem.solver);
    double plane[7];
    // Axis along +z at size 3: the ring at height 1.5 crosses z <= 1 only.
    const double x[6] = {0, 0, 0, 0, 0, 3};
    ASSERT_TRUE(oracle.findViolatedPlane(x, plane));
    EXPECT_EQ(plane[2], 1);
    EXPECT_EQ(plane[3], 0);
    EXPECT_EQ(plane[4], 0);
    // The side faces along the axis, so the ring's radius adds nothing to its reach; 0.1 would
    // otherwise appear in the coefficients.
    EXPECT_EQ(plane[5], 0.5) << "z_i n only";
}

TEST(TiltedModel, TheMatrixAndTheSampleTable)
{
    double M[3][3];
    const double along[3] = {0, 0, 2}, against[3] = {0, 0, -2};
    TiltedModelMatrix(along, M);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(M[i][j], i == j ? 2 : 0);
    // Exactly against the axis the shortest turn is not unique; the matrix settles it as a half
    // turn about the first axis, so x keeps its sign and y and z change theirs.
    TiltedModelMatrix(against, M);
    EXPECT_EQ(M[0][0], 2);
    EXPECT_EQ(M[1][1], -2);
    EXPECT_EQ(M[2][2], -2);
    const SphereSample* table = SphereSampleTable();
    // The first sample is the direction at 120 degrees in the xy plane: cosine -0.5, sine about
    // 0.866.
    EXPECT_NEAR(table[0].g.x, -0.5, 1e-12);
    EXPECT_NEAR(table[0].g.y, 0.8660254, 1e-7);
    EXPECT_NEAR(table[0].g.z, 0, 1e-12);
    for (int k = 0; k < SPHERE_SAMPLE_COUNT; ++k)
        EXPECT_GE(table[k].g.z, 0) << k;
}

TEST(TiltedModel, TheMarginNeverExceedsFivePercentOfTheViolation)
{
    CubeProblem problem;
    TiltedModelOracle oracle(problem.solver);
    int written = 0;
    for (double tilt : {0.0, 0.4, 1.2, 2.5})
        for (double size : {0.9, 1.3, 2.0}) {
            const double x[6] = {0.1, -0.2, 0.05, size * std::sin(tilt), 0.3 * size * std::sin(tilt),
                                 size * std::cos(tilt)};
            double plane[7];
            // At some small sizes the model fits and there is nothing to compare. The count at the
            // end makes sure that more than half of the twelve positions were really tested.
            if (!oracle.findViolatedPlane(x, plane))
                continue;
            ++written;
            double value = plane[6];
            for (int k = 0; k < 6; ++k)
                value += plane[k] * x[k];
            // The violation itself, recomputed.
            double M[3][3];
            TiltedModelMatrix(x + 3, M);
            double worst = 0;
            // Tries every model point against every rough plane, independently of how the oracle
            // picks its worst pair.
            for (int i = 0; i < problem.solver.pointCount; ++i) {
                const double p[3] = {problem.solver.xs[i], problem.solver.ys[i], problem.solver.zs[i]};
                DEVORU X(x[0], x[1], x[2]);
                for (int r = 0; r < 3; ++r)
                    CoordD(X, r) += M[r][0] * p[0] + M[r][1] * p[1] + M[r][2] * p[2];
                for (int j = 0; j < problem.solver.planeCount; ++j)
                    worst = std::max(worst, (problem.solver.planes[j]->normal | X) + problem.solver.planes[j]->d);
            }
            // The plane may give away up to 5 percent of the violation but must not claim more
            // than there is, or it would cut off placements that are allowed.
            EXPECT_GE(value, 0.95 * worst - 1e-12) << tilt << " " << size;
            EXPECT_LE(value, worst + 1e-12);
        }
    EXPECT_GT(written, 6);
}

TEST(ScaledRotation, AHalfTurnAndTheWrittenPlane)
{
    CubeProblem problem;
    problem.solver.tolerance = 1e-3;
    ScaledRotationOracle oracle(problem.solver);
    double M[3][3];
    // The rotation part is a signed size followed by a vector; -2 with a zero vector means size 2
    // against the axis, a half turn about x.
    const double half[4] = {-2, 0, 0, 0};
    EXPECT_TRUE(ScaledRotationOracle::matrix(half, M));
    EXPECT_EQ(M[0][0], 2);
    EXPECT_EQ(M[1][1], -2);
    EXPECT_EQ(M[2][2], -2);
    double plane[8];
    const double x[7] = {0, 0, 0, -2, 0, 0, 0};
    ASSERT_TRUE(oracle.findViolatedPlane(x, plane));
    EXPECT_EQ(plane[4], 0);
    EXPECT_EQ(plane[5], 0);
    EXPECT_EQ(plane[6], 0);
    // Violation 1 (the point at 2 against the side at 1): 0.95 at the point.
    double value = plane[7];
    // The plane has seven coefficients and a constant, so its value at x is the sum of the
    // products plus plane[7].
    for (int k = 0; k < 7; ++k)
        value += plane[k] * x[k];
    EXPECT_NEAR(value, 0.95, 1e-12);
    const double turned[7] = {0.1, 0, 0, 1.2, 0.3, -0.2, 0.5};
    ASSERT_TRUE(oracle.findViolatedPlane(turned, plane));
    double worst = 0;
    ScaledRotationOracle::matrix(turned + 3, M);
    for (int i = 0; i < problem.solver.pointCount; ++i) {
        const double p[3] = {problem.solver.xs[i], problem.solver.ys[i], problem.solver.zs[i]};
        DEVORU X(turned[0], turned[1], turned[2]);
        for (int r = 0; r < 3; ++r)
            CoordD(X, r) += M[r][0] * p[0] + M[r][1] * p[1] + M[r][2] * p[2];
        for (int j = 0; j < problem.solver.planeCount; ++j)
            worst = std::max(worst, (problem.solver.planes[j]->normal | X) + problem.solver.planes[j]->d);
    }
    value = plane[7];
    for (int k = 0; k < 7; ++k)
        value += plane[k] * turned[k];
    // Unlike the tilted model, which only keeps within 5 percent, this oracle reports exactly 0.95
    // of the worst violation, here at a general turn.
    EXPECT_NEAR(value, 0.95 * worst, 1e-12);
}

TEST(ScaledRotation, AViolationOfEpsIsLeftToTheQuaternionOracle)
{
    CubeProblem problem;
    const double eps = std::ldexp(1.0, -10);
    problem.solver.tolerance = eps;
    // The side stands at 1 - eps and the model's point at 1, so the violation is eps; the power of
    // two keeps it free of rounding. The scaled oracle wants more than eps, the quaternion one
    // reports from eps on.
    problem.setRough({PLANE(DEVORU(1, 0, 0), -1 + eps)});
    ScaledRotationOracle scaled(problem.solver);
    QuaternionRotationOracle quaternion(problem.solver);
    const double x[7] = {0, 0, 0, 1, 0, 0, 0};
    double plane[8];
    EXPECT_FALSE(scaled.findViolatedPlane(x, plane));
    ASSERT_TRUE(quaternion.findViolatedPlane(x, plane));
    double value = plane[7];
    for (int k = 0; k < 7; ++k)
        value += plane[k] * x[k];
    EXPECT_NEAR(value, 0.95 * eps, 1e-15);
    double R[3][3], S[3][3];
    // A quaternion and its negative are the same rotation. The entries are made of products of two
    // components, where the signs cancel, so the matrices agree exactly.
    const double q[4] = {0.3, -0.4, 0.5, 0.7}, minus[4] = {-0.3, 0.4, -0.5, -0.7};
    QuaternionRotationOracle::matrix(q, R);
    QuaternionRotationOracle::matrix(minus, S);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(R[i][j], S[i][j]);
}

TEST(WorkbenchPlacements, TheAnsweredBasisPlacesEveryModelInsideTheRough)
{
    pair_fixtures::PrismCut cut(0.5, 1.0);
    // Built once and used by all six runs, so the entries must leave the sections and planes as
    // they found them.
    Sections sections(&cut);
    for (int entry = 0; entry < 3; ++entry)
        for (bool turned : {false, true}) {
            Rough rough(1);
            Workbench w(rough);
            if (turned)
                w.turnFrame();
            bool placed = false;
            if (entry == 0)
                placed = placeDiamondTilted(sections.sections, sections.count, sections.planes, sections.symmetry,
                                            w.problem, w.out);
            else if (entry == 1)
                placed = placeDiamondFreeRotation(sections.sections, sections.count, sections.planes, w.problem, w.out);
            else
                placed = placeDiamondQuaternion(sections.sections, sections.count, sections.planes, w.problem, w.out);
            ASSERT_TRUE(placed) << entry << turned;
            EXPECT_LE(w.worst(cut), 2 * w.flags.tolerance) << entry << turned;
            // Rules out a tiny answer, which would lie inside the rough without proving anything.
            EXPECT_GT(w.out.scale, 1.5) << entry << turned;
        }
}

TEST(WorkbenchPlacements, WhatAnOracleCannotCheckIsRefusedAndATurnedFrameKeepsDefectsOut)
{
    pair_fixtures::PrismCut cut(0.5, 1.0);
    Sections sections(&cut);
    Rough rough(1);
    Workbench w(rough);
    const DEVORU defect(0.1, 0.1, 0.0);
    w.problem.defects = &defect;
    w.problem.defectCount = 1;
    // Neither of these two searches tests defect points, so they have to refuse the problem
    // instead of returning a model that may contain one. The tilted search refuses for a ring for
    // the same reason.
    EXPECT_FALSE(placeDiamondFreeRotation(sections.sections, sections.count, sections.planes, w.problem, w.out));
    EXPECT_FALSE(placeDiamondQuaternion(sections.sections, sections.count, sections.planes, w.problem, w.out));
    CUT_SECTION ring{CUT_SECTION_RING, 0, nullptr, 1.0, 0.0, std::numbers::pi};
    EXPECT_FALSE(placeDiamondTilted(&ring, 1, nullptr, 1, w.problem, w.out));
    EXPECT_EQ(w.out.scale, 7) << "nothing written";
    // The point model checks its defect points, in a turned frame too.
    w.turnFrame();
    ASSERT_TRUE(placeDiamondTilted(sections.sections, sections.count, sections.planes, sections.symmetry, w.problem,
                                   w.out));
    // In world units: the defect may lie at most twice the tolerance beneath the model's surface.
    EXPECT_GE(w.sideValueAt(cut, defect), -2 * w.flags.tolerance);
    EXPECT_LE(w.worst(cut), 2 * w.flags.tolerance);
    Rough notched(1);
    notched.addRegion({PLANE(DEVORU(1, 0, 0), -0.4), PLANE(DEVORU(0, 1, 0), -0.4)});
    Workbench n(notched);
    // An excluded region is refused too, here without any defect point.
    EXPECT_FALSE(placeDiamondQuaternion(sections.sections, sections.count, sections.planes, n.problem, n.out));
}

TEST(WorkbenchPlacements, TheTiltedEntryReadsItsProblemAndRefusesAFreeParameter)
{
    pair_fixtures::PrismCut cut(0.5, 1.0);
    for (int parameters : {0, 1}) {
        TestDiamond diamond(&cut, parameters);
        Rough rough(1);
        Problem p(rough, diamond, 1);
        // Takes effect although the problem is already built, because the property set holds the
        // address of the flags.
        p.flags.tolerance = 1e-3;
        BASIS out(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(9, 9, 9), 7, 3);
        EXPECT_EQ(optimizeDiamondTilted(&p.set, out), parameters == 0) << parameters;
        if (parameters)
            EXPECT_EQ(out.scale, 7);
        else
            EXPECT_GT(out.scale, 1.5);
        Problem missing(rough, diamond, 1, 5, PROBLEM_MAIN_AXIS);
        EXPECT_FALSE(optimizeDiamondTilted(&missing.set, out));
    }
    // A direction within 1e-12 of the axis turns by nothing or a half turn.
    const SPIN up = TiltTurn(DEVORU(1e-7, 0, 1)), down = TiltTurn(DEVORU(1e-7, 0, -1));
    EXPECT_EQ(up.w, 1);
    EXPECT_NEAR(abs(down(DEVORU(0, 0, 1)) - DEVORU(0, 0, -1)), 0, 1e-12);
    EXPECT_NEAR(abs(down(DEVORU(1, 0, 0)) - DEVORU(1, 0, 0)), 0, 1e-12) << "about the first axis";
    // A scaled rotation with |v| below 1e-6 turns about (0, 0, 1); against
    // the axis as the oracle's half turn does.
    const SPIN still = FreeRotationTurn(2, DEVORU(5e-7, 0, 0));
    EXPECT_NEAR(abs(still(DEVORU(1, 0, 0)) - DEVORU(1, 0, 0)), 0, 1e-6);
    EXPECT_NEAR(abs(still.axis() - DEVORU(0, 0, 1)), 0, 1e-12);
    double M[3][3];
    const double half[4] = {-2, 5e-7, 0, 0};
    ScaledRotationOracle::matrix(half, M);
    const SPIN flipped = FreeRotationTurn(-2, DEVORU(5e-7, 0, 0));
    // The spin carries no size, so the turned point is doubled to compare with the oracle's
    // matrix, which includes the size 2. Answer and search must flip the same way, or the returned
    // placement would not be the one that was checked.
    const DEVORU p(0.3, 0.4, 0.5), turned = flipped(p) * 2;
    EXPECT_NEAR(turned.x, M[0][0] * p.x, 1e-9);
    EXPECT_NEAR(turned.y, M[1][1] * p.y, 1e-9);
    EXPECT_NEAR(turned.z, M[2][2] * p.z, 1e-9);
}

}  // namespace diamond_entry_test
