// The pair searches: the revolved pair and its shaped form, the turned
// pair with its symmetry wedges, the slab-cell oracle, the pair point
// evaluators and the records' clean-up.

#include "../PairFixtures.h"
#include "optimise/pair/PairSearches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace pair_searches_test {

using pair_fixtures::BoxRough;
using pair_fixtures::CollectingSink;
using pair_fixtures::LinearPairInfo;

template <class T>
T* NewCopy(const std::vector<T>& values)
{
    // The caller owns this array. The fixtures place such arrays in their problem and leave them
    // to the Free function called in the destructor.
    T* out = new T[values.size()];
    for (size_t k = 0; k < values.size(); ++k)
        out[k] = values[k];
    return out;
}

// Pairs of radius and height: (0,0), (1,0), (1,1), (0,1). Turned about z, the three segments are
// the bottom, the side and the top of the cylinder.
const std::vector<double> kSquareProfile = {0, 0, 1, 0, 1, 1, 0, 1};

// A revolved-pair problem of two unit cylinders (radius and height 1) in
// the box [-a, a]^3, slab along z.
struct RevolvedProblem {
    // The profile is a flat list of pairs; an odd last number would be ignored by the count below.
    explicit RevolvedProblem(double a = 5, const std::vector<double>& profile = kSquareProfile) : box(a)
    {
        problem.planes = box.pointerArray();
        problem.planeCount = 6;
        problem.slabWidth = 0.5;
        problem.startSize = 20;
        problem.budget = 5000;
        problem.tolerance = 1e-6;
        // Two numbers make a point, so the eight of the square profile give 4.
        const int count = static_cast<int>(profile.size() / 2);
        // Each model gets its own arrays even though the profiles are equal, so the clean-up never
        // meets the same pointer twice.
        for (int i = 0; i < 2; ++i) {
            int lineCount = 0;
            double* lines = nullptr;
            ProfileSegmentLines(count, profile.data(), lineCount, lines);
            (i == 0 ? problem.lines.profile1 : problem.lines.profile2) = NewCopy(profile);
            (i == 0 ? problem.lines.lines1 : problem.lines.lines2) = lines;
            (i == 0 ? problem.lines.count1 : problem.lines.count2) = count;
            (i == 0 ? problem.lines.lineCount1 : problem.lines.lineCount2) = lineCount;
        }
        // The evaluator is a member of this struct, so the problem points back into its own
        // holder.
        problem.pointEvaluator8 = &value;
    }
    ~RevolvedProblem() { FreeRevolvedPairProblem(problem); }

    // The box comes first because the constructor takes plane pointers from it. As problem and
    // value hold addresses of members, a copy of this struct would still point into the source.
    BoxRough box;
    PAIR_PROBLEM problem;
    LinearPairInfo info;
    PairValue value{&problem, &info};
};

// The largest n.x + d over the placed square profile of a model (its
// corners on four turns of the axis suffice for a cylinder about z).
double WorstRoughValue(const BoxRough& box, const CONFORM& placement)
{
    // Starts below any real value. A result of 0 or less means that every sampled point lies
    // inside all planes.
    double worst = -1e300;
    for (const PLANE& plane : box.planes)
        for (double h : {0.0, 1.0})
            for (int k = 0; k < 16; ++k) {
                // Steps of 22.5 degrees include 0, 90, 180 and 270 (k = 0, 4, 8, 12), where an
                // upright cylinder reaches furthest in x and y, so the samples are exact for the
                // box.
                const double a = k * std::numbers::pi / 8;
                const DEVORU p = placement.shift + DEVORU(std::cos(a), std::sin(a), h) * placement.scale;
                worst = std::fmax(worst, (plane.normal | p) + plane.d);
            }
    return worst;
}

TEST(RevolvedPairTest, PlacesBothCylindersInTheRoughOnTheTwoSidesOfTheSlab)
{
    RevolvedProblem r;
    CollectingSink sink;
    placeRevolvedPair(r.problem, sink);
    ASSERT_EQ(sink.placements.size(), 1u);
    const PAIR_PLACEMENT& p = sink.placements[0];
    const double s1 = p.placement1.scale, s2 = p.placement2.scale;
    EXPECT_GT(s1, 0);
    EXPECT_GT(s2, 0);
    // Heights s1 + 0.5 + s2 fill the box's 10 along z.
    EXPECT_NEAR(s1 + s2, 9.5, 1e-4);
    // The checks allow 1e-5, ten times the search's own tolerance of 1e-6.
    EXPECT_LE(WorstRoughValue(r.box, p.placement1), 1e-5);
    EXPECT_LE(WorstRoughValue(r.box, p.placement2), 1e-5);
    // Both models have height 1 and their base at the origin, so model 1 ends one scale above its
    // shift and model 2 starts at its shift.
    const double top1 = p.placement1.shift.z + s1, bottom2 = p.placement2.shift.z;
    EXPECT_GE(bottom2 - top1, 0.5 - 1e-5);
    // The slab position is the middle of the gap between the models, not the face of either one.
    EXPECT_NEAR(p.slabPosition, (top1 + bottom2) / 2, 1e-12);
    EXPECT_EQ(p.parameter1, 0.0);
    EXPECT_GT(r.info.calls, 0);
}

TEST(RevolvedPairTest, KeepsDefectPointsOutOfBothModels)
{
    RevolvedProblem r;
    const DEVORU defects[2] = {{0, 0, 0}, {0.5, -0.5, 2}};
    // The problem holds a pointer to the local array, which therefore has to outlive the search.
    r.problem.defects = defects;
    r.problem.defectCount = 2;
    CollectingSink sink;
    placeRevolvedPair(r.problem, sink);
    ASSERT_EQ(sink.placements.size(), 1u);
    const PAIR_PLACEMENT& p = sink.placements[0];
    for (const CONFORM* c : {&p.placement1, &p.placement2}) {
        EXPECT_LE(WorstRoughValue(r.box, *c), 1e-5);
        for (const DEVORU& d : defects) {
            // Takes the defect back into model coordinates by undoing shift and scale. No turn is
            // undone, which is enough for a cylinder about z.
            const DEVORU q = (d - c->shift) * (1 / c->scale);
            // The least distance to bottom, top and side, positive inside: a point at (0, 0, 0.5)
            // gives min(0.5, 0.5, 1) = 0.5. The check multiplies by the scale to get a depth in
            // the rough.
            const double inside = std::fmin(std::fmin(q.z, 1 - q.z), 1 - std::hypot(q.x, q.y));
            EXPECT_LE(inside * c->scale, 1e-4) << d.x << " " << d.y << " " << d.z;
        }
    }
    // Vanishing models would also avoid the defects, so the search must still reach a useful total
    // size.
    EXPECT_GT(p.placement1.scale + p.placement2.scale, 1.0);
}

TEST(RevolvedPairTest, RevolvedPlanesOnlyWithDefectsSixteenPerLineLessFifteen)
{
    RevolvedProblem plain;
    RevolvedPairOracle none(plain.problem);
    // Without defects no revolved planes are built. The oracles below are constructed after the
    // defects are set, so their counts include them.
    EXPECT_EQ(none.revolvedCount[0], 0);
    const DEVORU defect(0, 0, 0);
    plain.problem.defects = &defect;
    plain.problem.defectCount = 1;
    RevolvedPairOracle three(plain.problem);
    EXPECT_EQ(three.revolvedCount[0], 16 * 3 - 15);
    EXPECT_EQ(three.revolvedCount[1], 33);
    // Two points make a single line, hence 16 * 1 - 15 = 1.
    RevolvedProblem cone(5, {0, 0, 1, 1});
    cone.problem.defects = &defect;
    cone.problem.defectCount = 1;
    RevolvedPairOracle one(cone.problem);
    EXPECT_EQ(one.revolvedCount[0], 1);
}

TEST(RevolvedPairTest, AViolationOfEpsGivesAPlaneADepthOfEpsNoRegion)
{
    RevolvedProblem r;
    // 0.5 and the coordinates used here are exact in binary, so the comparisons at exactly eps do
    // not depend on rounding.
    r.problem.tolerance = 0.5;
    const DEVORU defect(0, 0, 0.5);
    r.problem.defects = &defect;
    r.problem.defectCount = 1;
    RevolvedPairOracle oracle(r.problem);
    // Model 1's top at 1 + 4.5 is 0.5 above the box.
    DEVORU_D<8> point(1, 0, 0, 4.5, 1, 0, 0, -4);
    HALF_SPACE_ITEM<8> plane;
    ASSERT_TRUE(oracle.violatedPlane(point, plane));
    // The variables are scale and shift of model 1, then of model 2. The violated plane reads s1 +
    // t1z - 5, which is 1 + 4.5 - 5 = 0.5 at this point.
    EXPECT_EQ(plane.normal.v[0], 1.0);
    EXPECT_EQ(plane.normal.v[3], 1.0);
    EXPECT_EQ(plane.normal.v[4], 0.0);
    EXPECT_EQ(plane.offset, -5.0);
    EXPECT_EQ(plane.valueAt(point), 0.5);
    // Leaves 1 + 4.25 - 5 = 0.25, below eps. Model 2 lies under model 1 here and still no plane
    // comes back: this oracle's planes do not cover the order along the slab.
    point.v[3] = 4.25;
    EXPECT_FALSE(oracle.violatedPlane(point, plane));

    // The defect lies 0.5 deep in model 1 at the origin: no region at eps,
    // a region below it, whose planes all hold the point.
    const DEVORU_D<8> atOrigin(1, 0, 0, 0, 1, 3, 3, 3);
    // The defect is 0.5 from bottom and top and 1 from the side, so its depth is exactly 0.5.
    FORBIDDEN_REGION<8> region;
    EXPECT_FALSE(oracle.violatedRegion(atOrigin, region));
    EXPECT_EQ(region.listSize, 0u);
    // Changed on the problem after the oracle was built, and it takes effect: the oracle reads the
    // tolerance at each call.
    r.problem.tolerance = 0.25;
    ASSERT_TRUE(oracle.violatedRegion(atOrigin, region));
    // One plane for each of the 33 revolved planes of the model.
    EXPECT_EQ(region.listSize, 33u);
    EXPECT_TRUE(insideAllPlanes<8>(region, atOrigin, 0.25));

    // A model of scale 0 holds no point.
    const DEVORU_D<8> empty(0, 0, 0, 0, 0, 3, 3, 3);
    FORBIDDEN_REGION<8> none;
    EXPECT_EQ(oracle.regionFromPoints(empty, none), 0.0);
    // The stop flag is also read at call time. It silences both queries, even for the point below,
    // which is 1 + 9 - 5 = 5 outside.
    r.problem.stop = 1;
    EXPECT_FALSE(oracle.violatedRegion(atOrigin, region));
    point.v[3] = 9;
    EXPECT_FALSE(oracle.violatedPlane(point, plane));
}

TEST(RevolvedPairTest, AStoppedProblemReportsNothing)
{
    RevolvedProblem r;
    // Bits are set above the low byte as well, yet the problem's flag must end up as exactly 1.
    r.info.stopAnswer = 0x101;  // the low byte stops
    CollectingSink sink;
    placeRevolvedPair(r.problem, sink);
    EXPECT_EQ(r.problem.stop, 1);
    EXPECT_TRUE(sink.placements.empty());
}

// ---------------------------------------------------------------------------

// Two shaped cylinders: radius and height 1 at parameter 0, 2 at 1.
struct ShapeProblem {
    ShapeProblem() : box(5)
    {
        problem.planes = box.pointerArray();
        problem.planeCount = 6;
        problem.slabWidth = 0.5;
        problem.startSize = 20;
        problem.budget = 5000;
        problem.tolerance = 1e-6;
        // A profile at position t is the base plus t times the change. With both equal to the
        // square, every coordinate is scaled by 1 + t, so t = 0.5 gives radius and height 1.5.
        problem.profiles.count1 = problem.profiles.count2 = 4;
        problem.profiles.profile1 = NewCopy(kSquareProfile);
        problem.profiles.profile2 = NewCopy(kSquareProfile);
        problem.profiles.change1 = NewCopy(kSquareProfile);
        problem.profiles.change2 = NewCopy(kSquareProfile);
        problem.pointEvaluator10 = &value;
    }
    ~ShapeProblem() { FreeShapePairProblem(problem); }

    BoxRough box;
    PAIR_PROBLEM problem;
    LinearPairInfo info;
    PairShapeValue value{&problem, &info};
};

TEST(RevolvedPairShapeTest, TheSlabPlaneComesFirstAndNeedsMoreThanEps)
{
    ShapeProblem s;
    s.problem.tolerance = 0.5;
    RevolvedPairShapeOracle oracle(s.problem);
    HALF_SPACE_ITEM<10> plane;
    // Slab violation 1 + 0 + 0.5 - t2z; model 1 reaches x = 1 + t1x.
    DEVORU_D<10> point(1, 6, 0, 0, 1, -2, 0, 0.9, 0, 0);
    // The smaller slab violation wins over the larger rough one, so the choice is by order and not
    // by size.
    ASSERT_TRUE(oracle.violatedPlane(point, plane));  // slab 0.6, the rough 2
    // The slab plane reads s1 + t1z + u1 - t2z + 0.5, where u1 is the scale times the shape
    // position; its offset is the slab width.
    EXPECT_EQ(plane.offset, 0.5);
    EXPECT_EQ(plane.normal.v[3], 1.0);
    EXPECT_EQ(plane.normal.v[7], -1.0);
    EXPECT_EQ(plane.normal.v[8], 1.0);  // the top grows by 1 per unit u1
    EXPECT_NEAR(plane.valueAt(point), 0.6, 1e-12);

    // 1 + 0 + 0.5 - 1.0 = 0.5 is not more than eps, so the slab is passed over, whereas the rough
    // plane is reported at exactly eps.
    point.v[7] = 1.0;  // slab exactly at eps: the rough plane
    point.v[1] = 4.5;  // model 1 0.5 outside x = 5
    ASSERT_TRUE(oracle.violatedPlane(point, plane));
    EXPECT_EQ(plane.offset, -5.0);
    EXPECT_EQ(plane.normal.v[1], 1.0);
    EXPECT_EQ(plane.normal.v[0], 1.0);
    // The radius grows with u1 just as the height does, so the term appears in the side plane too.
    EXPECT_EQ(plane.normal.v[8], 1.0);
    EXPECT_EQ(plane.valueAt(point), 0.5);
    // 1 + 4.25 - 5 = 0.25 is below eps and the slab is still at eps, so neither plane is reported.
    point.v[1] = 4.25;
    EXPECT_FALSE(oracle.violatedPlane(point, plane));
}

TEST(RevolvedPairShapeTest, CurrentProfilesAndTheNearestProfilePoint)
{
    ShapeProblem s;
    RevolvedPairShapeOracle oracle(s.problem);
    HALF_SPACE_ITEM<10> plane;
    // Called for its side effect: it fills current with the profiles at this point's positions,
    // and its answer is ignored. Model 2 has u2 / s2 = 1 / 2 = 0.5, which turns radius 1 into 1.5.
    oracle.violatedPlane(DEVORU_D<10>(0, 0, 0, -3, 2, 0, 0, 1, 0.7, 1), plane);
    EXPECT_EQ(oracle.current[0], kSquareProfile);  // s1 = 0: lambda 0
    EXPECT_EQ(oracle.current[1][4], 1.5);          // lambda 0.5
    // Must follow the call above, since the lines belong to the profiles just computed.
    oracle.buildCurrentLines();

    const DEVORU axis(0, 0, 1);
    DEVORU B, C;
    // A point on the axis has no radial direction of its own; both answers are expected on the
    // axis.
    RevolvedPairShapeOracle::nearestProfilePoint(DEVORU(0, 0, 0.5), axis, oracle.current[0].data(),
                                                 kSquareProfile.data(), kSquareProfile.data(), 3,
                                                 oracle.currentLines[0].data(), B, C);
    EXPECT_EQ(B.x, 0.0);
    EXPECT_EQ(B.y, 0.0);
    EXPECT_EQ(C.x, 0.0);
    EXPECT_EQ(C.y, 0.0);
    // The side is 0.1 away while bottom and top are 0.5 away, so the side line is chosen.
    RevolvedPairShapeOracle::nearestProfilePoint(DEVORU(0, 0.9, 0.5), axis, oracle.current[0].data(),
                                                 kSquareProfile.data(), kSquareProfile.data(), 3,
                                                 oracle.currentLines[0].data(), B, C);
    EXPECT_NEAR(B.y, 1.0, 1e-12);  // on the side line at the point's height
    EXPECT_NEAR(B.z, 0.5, 1e-12);

    // A repeated point gives a segment of length 0, answered by its start.
    const double repeated[] = {0, 0, 1, 0, 1, 0, 0, 1};
    // Three numbers per segment. The middle row is all zero because its two end points coincide,
    // so dividing by that segment's length would show as a value that is not finite.
    const double lines[] = {0, -1, 0, 0, 0, 0, 0.7071, 0.7071, -0.7071};
    RevolvedPairShapeOracle::nearestProfilePoint(DEVORU(1, 0, 0.3), axis, repeated, repeated, repeated, 3, lines, B,
                                                 C);
    EXPECT_TRUE(std::isfinite(B.x));
    EXPECT_NEAR(B.x, 1.0, 1e-12);
}

TEST(RevolvedPairShapeTest, PiecesAreTestedOnlyAboveAScaleOf1e9)
{
    ShapeProblem s;
    const PLANE wall(DEVORU(1, 0, 0), 0.5);  // x >= -0.5
    const PLANE* piece[] = {&wall, nullptr};
    // The outer array comes from new[], like the problem's other arrays, while the inner list
    // stays on the stack and is ended by a null pointer.
    s.problem.pieces = new const PLANE* const*[1]{piece};
    s.problem.pieceCount = 1;
    RevolvedPairShapeOracle oracle(s.problem);
    HALF_SPACE_ITEM<10> plane;
    FORBIDDEN_REGION<10> region;
    // Model 1 has scale 1, model 2 exactly 1e-9, which does not count as above the limit, so the
    // region comes from model 1.
    const DEVORU_D<10> grown(1, 0, 0, -3, 1e-9, -4, 0, 2, 0, 0);
    // Run first because it sets the current profiles for this point, as the profile test above
    // shows; the answer itself is not needed.
    oracle.violatedPlane(grown, plane);
    EXPECT_GT(oracle.regionFromGroups(grown, region), 0.4);
    ASSERT_GT(region.listSize, 0u);
    const auto* item = static_cast<const HALF_SPACE_ITEM<10>*>(region.fPtr);
    EXPECT_EQ(item->normal.v[1], 1.0);  // model 1's shift
    // Emptied so that the list size checked after the next call is that call's own.
    region.deleteAll();
    // Now both scales sit exactly at 1e-9, so no model is tested against the piece.
    const DEVORU_D<10> tiny(1e-9, 0, 0, -3, 1e-9, 0, 0, 2, 0, 0);
    oracle.violatedPlane(tiny, plane);
    EXPECT_EQ(oracle.regionFromGroups(tiny, region), 0.0);
    EXPECT_EQ(region.listSize, 0u);
}

TEST(RevolvedPairShapeTest, PlacesShapedCylindersWithPositionsInRange)
{
    ShapeProblem s;
    CollectingSink sink;
    placeRevolvedPairShapes(s.problem, sink);
    ASSERT_EQ(sink.placements.size(), 1u);
    const PAIR_PLACEMENT& p = sink.placements[0];
    // The reported parameters are positions u / s, not the raw search variables, so they must lie
    // in 0 to 1.
    for (double t : {p.parameter1, p.parameter2}) {
        EXPECT_GE(t, 0.0);
        EXPECT_LE(t, 1.0);
    }
    // Model i reaches (1 + t_i) s_i up from its base.
    const double top1 = p.placement1.shift.z + p.placement1.scale * (1 + p.parameter1);
    EXPECT_GE(p.placement2.shift.z - top1, 0.5 - 1e-5);
    EXPECT_LE(p.placement2.shift.z + p.placement2.scale * (1 + p.parameter2), 5 + 1e-5);
    EXPECT_GE(p.placement1.shift.z, -5 - 1e-5);
    EXPECT_NEAR(p.slabPosition, (top1 + p.placement2.shift.z) / 2, 1e-9);
}

// ---------------------------------------------------------------------------

// A turned-pair problem over hand-made vertices and side planes.
struct TurnedProblem {
    TurnedProblem(const std::vector<DEVORU>& vertices1, const std::vector<DEVORU>& vertices2,
                  const std::vector<double>& sides1 = {}, const std::vector<double>& sides2 = {})
        : box(5)
    {
        problem.planes = box.pointerArray();
        problem.planeCount = 6;
        problem.slabWidth = 0.5;
        problem.startSize = 20;
        problem.budget = 2000;
        problem.tolerance = 1e-6;
        TWO_DIAMONDS_GEOMETRY& g = problem.geometry;
        // Order 1 means no symmetry, for which no wedge is cut; the prism test raises it to 8.
        g.symmetry1 = g.symmetry2 = 1;
        g.vertexCount1 = static_cast<intptr_t>(vertices1.size());
        g.vertexCount2 = static_cast<intptr_t>(vertices2.size());
        g.vertices1 = NewCopy(vertices1);
        g.vertices2 = NewCopy(vertices2);
        // A side plane takes four numbers, the normal and the offset.
        g.sideCount1 = static_cast<intptr_t>(sides1.size() / 4);
        g.sideCount2 = static_cast<intptr_t>(sides2.size() / 4);
        // With no sides given the array still has one element, but the count stays 0.
        g.sidePlanes1 = NewCopy(sides1.empty() ? std::vector<double>{0} : sides1);
        g.sidePlanes2 = NewCopy(sides2.empty() ? std::vector<double>{0} : sides2);
        // Both evaluators are set, so one fixture serves the oracle in ten variables and the slab
        // oracle in nine.
        problem.pointEvaluator10 = &value;
        problem.pointEvaluator9 = &slabValue;
    }
    ~TurnedProblem() { FreeTurnedPairProblem(problem); }

    BoxRough box;
    PAIR_PROBLEM problem;
    LinearPairInfo info;
    PairTurnValue<10> value{&problem, &info};
    PairTurnValue<9> slabValue{&problem, &info};
};

TEST(TurnedPairTest, TheSlabPlaneOnlyWhenStrictlyWorseThanTheRough)
{
    TurnedProblem t({{0, 0, 1}}, {{0, 0, 0}});
    t.problem.tolerance = 0.25;
    // The ten variables are a, b and the three shifts of model 1, then the same for model 2; a and
    // b are the scale times cosine and sine of the turn.
    TurnedPairOracle oracle(t.problem);
    HALF_SPACE_ITEM<10> plane;
    // Slab violation 1 + 0.5 - 1 = 0.5; model 1 0.5 outside x = 5: a tie.
    DEVORU_D<10> point(1, 0, 5.5, 0, 0, 1, 0, 0, 0, 1);
    ASSERT_TRUE(oracle.violatedPlane(point, plane));
    EXPECT_EQ(plane.normal.v[2], 1.0);
    EXPECT_EQ(plane.normal.v[9], 0.0);
    EXPECT_EQ(plane.offset, -5.0);
    // The rough violation drops to 0.25 while the slab's stays 0.5, so now the slab is strictly
    // worse and is returned.
    point.v[2] = 5.25;
    ASSERT_TRUE(oracle.violatedPlane(point, plane));
    EXPECT_EQ(plane.normal.v[4], 1.0);
    EXPECT_EQ(plane.normal.v[9], -1.0);
    EXPECT_EQ(plane.normal.v[0], 1.0);  // the axial term of the top vertex
    EXPECT_EQ(plane.offset, 0.5);
    EXPECT_DOUBLE_EQ(plane.valueAt(point), 0.5);
    // Exactly eps: no plane.
    t.problem.tolerance = 0.5;
    // Model 1 is back inside the box, which leaves the slab's 0.5, exactly eps and not enough.
    point.v[2] = 0;
    EXPECT_FALSE(oracle.violatedPlane(point, plane));
    t.problem.stop = 1;
    // The slab would now be violated by 1 + 0.5 + 3 = 4.5, but the stop flag comes first.
    point.v[9] = -3;
    EXPECT_FALSE(oracle.violatedPlane(point, plane));
}

TEST(TurnedPairTest, LaterPlanesAndVerticesWinTiesAndScaleZeroHasNoAxialTerm)
{
    TurnedProblem t({{1, 1, 0}, {1, -1, 0}}, {{0, 0, 0}});
    TurnedPairOracle oracle(t.problem);
    HALF_SPACE_ITEM<10> plane;
    // Both vertices 0.75 outside x = 5 (plane 0) and vertex 0 0.75 outside
    // y = 5 (plane 2): plane 2 and, on plane 0, vertex 1 are visited first.
    DEVORU_D<10> point(1, 0, 4.75, 4.75, -3, 0.1, 0, 0, 0, 3);
    ASSERT_TRUE(oracle.violatedPlane(point, plane));
    EXPECT_EQ(plane.normal.v[3], 1.0);
    // Plane 2 now allows y up to 9, so 5.75 is inside and plane 0 decides. The oracle sees the
    // change because the problem points at the box's planes.
    t.box.planes[2] = PLANE(DEVORU(0, 1, 0), -9);
    ASSERT_TRUE(oracle.violatedPlane(point, plane));
    EXPECT_EQ(plane.normal.v[2], 1.0);
    // 1 * 0 - (-1) * 1 = 1; vertex 0 would give -1, so the sign shows which vertex was kept.
    EXPECT_EQ(plane.normal.v[1], 1.0);  // b coefficient x (v.n) - y (u.n) of vertex (1, -1)

    TurnedProblem z({{0, 0, 1}}, {{0, 0, 0}});
    TurnedPairOracle zero(z.problem);
    // Model 1 at scale 0 one below the box.
    DEVORU_D<10> lifted(0, 0, 0, 0, -6, 0.1, 0, 0, 0, 0);
    // The violation is 6 - 5 = 1 from the shift alone. With a and b both 0 the turn has no
    // direction, so the vertex's height adds nothing to their coefficients.
    ASSERT_TRUE(zero.violatedPlane(lifted, plane));
    EXPECT_EQ(plane.normal.v[4], -1.0);
    EXPECT_EQ(plane.normal.v[0], 0.0);
    EXPECT_EQ(plane.normal.v[1], 0.0);
    // A scale of 0.001 gives the direction (1, 0) again, and the vertex at height 1 now
    // contributes -1 to the coefficient of a.
    lifted.v[0] = 1e-3;
    ASSERT_TRUE(zero.violatedPlane(lifted, plane));
    EXPECT_NEAR(plane.normal.v[0], -1.0, 1e-12);
}

// The cube [-1, 1]^3: vertices and side planes.
std::vector<DEVORU> CubeVertices()
{
    std::vector<DEVORU> v;
    // Bits 0, 1 and 2 of k pick the signs of x, y and z: k = 5 gives (1, -1, 1).
    for (int k = 0; k < 8; ++k)
        v.emplace_back(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
    return v;
}
// Six planes of four numbers, written so that n.x + d is at most 0 inside; the first one is x - 1.
const std::vector<double> kCubeSides = {1, 0, 0, -1, -1, 0, 0, -1, 0, 1, 0, -1, 0, -1, 0, -1, 0, 0, 1, -1, 0, 0, -1, -1};

TEST(TurnedPairTest, ModelTwoOnlyWhenStrictlyDeeperInAPiece)
{
    TurnedProblem t(CubeVertices(), CubeVertices(), kCubeSides, kCubeSides);
    // The cube at the origin reaches x = 1, which is 0.5 past the wall; the bound of 0.4 below
    // leaves some room.
    const PLANE wall(DEVORU(1, 0, 0), -0.5);  // x >= 0.5
    const PLANE* piece[] = {&wall, nullptr};
    t.problem.pieces = new const PLANE* const*[1]{piece};
    t.problem.pieceCount = 1;
    TurnedPairOracle oracle(t.problem);
    FORBIDDEN_REGION<10> region;
    // Both cubes lie at the same place and are equally deep; the tie goes to model 1, whose x
    // shift is variable 2.
    DEVORU_D<10> same(1, 0, 0, 0, 0, 1, 0, 0, 0, 0);
    const double depth = oracle.regionFromGroups(same, region);
    EXPECT_GT(depth, 0.4);
    ASSERT_EQ(region.listSize, 1u);
    const auto* item = static_cast<const HALF_SPACE_ITEM<10>*>(region.fPtr);
    EXPECT_EQ(item->normal.v[2], 1.0);  // model 1 on a tie
    EXPECT_EQ(item->normal.v[7], 0.0);
    region.deleteAll();
    // Model 2 moved by 0.5 reaches x = 1.5 and is 1 deep, so the plane switches to its x shift,
    // variable 7.
    DEVORU_D<10> deeper(1, 0, 0, 0, 0, 1, 0, 0.5, 0, 0);
    EXPECT_GT(oracle.regionFromGroups(deeper, region), depth);
    item = static_cast<const HALF_SPACE_ITEM<10>*>(region.fPtr);
    EXPECT_EQ(item->normal.v[7], 1.0);
    EXPECT_EQ(item->normal.v[2], 0.0);
    FORBIDDEN_REGION<10> taken;
    EXPECT_TRUE(oracle.violatedRegion(deeper, taken));
    EXPECT_EQ(taken.listSize, 1u);
}

TEST(TurnedPairTest, SymmetryWedgesByOrder)
{
    struct Case {
        int n1, n2;
        unsigned planesAdded;
    };
    // An order below 2 adds no plane, order 2 adds one and a higher order two, summed over both
    // models: orders 8 and 0 give 2, orders 8 and 8 give 4.
    for (const Case c : {Case{0, 1, 0}, Case{1, 0, 0}, Case{2, 0, 1}, Case{2, 2, 2}, Case{8, 8, 4}, Case{8, 0, 2}}) {
        const double h = 1;
        VERTEX_LIST<10> vertices, pool;
        FORBIDDEN_REGION<10> planes;
        REGION_LIST regions;
        ConstantEvaluator<10> constant;
        initSimplex(vertices, planes, h, constant);
        // Taken after initSimplex, whose own planes must not count as wedge planes.
        const unsigned before = planes.listSize, count = vertices.listSize;
        cutPairSymmetryWedges(vertices, pool, planes, regions, c.n1, c.n2, h, constant);
        EXPECT_EQ(planes.listSize - before, c.planesAdded) << c.n1 << " " << c.n2;
        if (c.planesAdded == 0) {
            EXPECT_EQ(vertices.listSize, count);
        }
        const int orders[2] = {c.n1, c.n2};
        for (LIST_ITEM* q = vertices.fPtr; q; q = q->nextPtr) {
            const DEVORU_D<10>& x = static_cast<CONE_VERTEX<10>*>(q)->apex;
            for (int i = 0; i < 2; ++i) {
                // Each model owns five variables, so its a and b stand at 0 and 1 or at 5 and 6.
                const double a = x.v[5 * i], b = x.v[5 * i + 1];
                if (orders[i] >= 2) {
                    // The wedge side is b >= 0; a remaining apex may lie outside it, but by less
                    // than h.
                    EXPECT_LT(-b, h);
                }
                if (orders[i] >= 3) {
                    // For order 8 this is 45 degrees, so the second side keeps turns up to 45
                    // degrees, again within h.
                    const double angle = 2 * std::numbers::pi / orders[i];
                    EXPECT_LT(-std::sin(angle) * a + std::cos(angle) * b, h);
                }
            }
        }
    }
}

TEST(TurnedPairTest, PlacesTwoOctagonalPrismsOnTheTwoSidesOfTheSlab)
{
    pair_fixtures::PrismCut prism;
    int n = 0, sides = 0;
    DEVORU* vertices = nullptr;
    double* planes = nullptr;
    ScaledModelGeometry(prism, n, vertices, sides, planes, -1.0);
    // Copied out and deleted before the next call, because that call overwrites the same two
    // pointers.
    std::vector<DEVORU> v1(vertices, vertices + n);
    std::vector<double> p1(planes, planes + 4 * sides);
    delete[] vertices;
    delete[] planes;
    ScaledModelGeometry(prism, n, vertices, sides, planes, 1.0);
    std::vector<DEVORU> v2(vertices, vertices + n);
    std::vector<double> p2(planes, planes + 4 * sides);
    delete[] vertices;
    delete[] planes;
    TurnedProblem t(v1, v2, p1, p2);
    t.problem.geometry.symmetry1 = t.problem.geometry.symmetry2 = 8;
    CollectingSink sink;
    placeTurnedPair(t.problem, sink);
    ASSERT_EQ(sink.placements.size(), 1u);
    const PAIR_PLACEMENT& p = sink.placements[0];
    // The extremes come from the placed vertices themselves, so the gap is checked without relying
    // on the reported slab position.
    double top1 = -1e300, bottom2 = 1e300;
    for (int i = 0; i < 2; ++i) {
        const CONFORM& c = i == 0 ? p.placement1 : p.placement2;
        EXPECT_GT(c.scale, 0.5);
        for (const DEVORU& q : i == 0 ? v1 : v2) {
            // Applies the whole placement including the turn, unlike the cylinder checks, which
            // can ignore it.
            const DEVORU w = c(q);
            for (const PLANE& plane : t.box.planes)
                EXPECT_LE((plane.normal | w) + plane.d, 1e-5);
            if (i == 0)
                top1 = std::fmax(top1, w.z);
            else
                bottom2 = std::fmin(bottom2, w.z);
        }
    }
    EXPECT_GE(bottom2 - top1, 0.5 - 1e-5);
    EXPECT_NEAR(p.slabPosition, (top1 + bottom2) / 2, 1e-9);
    // The box is 10 high and the slab takes 0.5, which leaves 9.5 for the two scales.
    EXPECT_NEAR(p.placement1.scale + p.placement2.scale, 9.5, 1e-3);
}

// ---------------------------------------------------------------------------

TEST(TwoModelSlabTest, ReportsAViolationOfEpsAndTheLaterOfEqualVertices)
{
    TurnedProblem t({{0, 0, 0}}, {{0, 0, 0}});
    t.problem.tolerance = 0.5;
    TwoModelSlabOracle oracle(t.problem);
    // The ninth variable e is the slab's middle on the axis. Here model 1's plane reads -(e -
    // 0.25) - 5, so the offset is -4.75.
    HALF_SPACE_ITEM<9> plane;
    // Model 1's origin at e - 0.25 = -5.5: 0.5 below the box.
    const DEVORU_D<9> low(1, 0, 0, 0, 1, 0, 0, 0, -5.25);
    ASSERT_TRUE(oracle.violatedPlane(low, plane));
    EXPECT_EQ(plane.valueAt(low), 0.5);
    EXPECT_EQ(plane.normal.v[8], -1.0);
    EXPECT_EQ(plane.offset, -4.75);
    // At e = -5 the origin is at -5.25, just 0.25 below the box and under eps.
    EXPECT_FALSE(oracle.violatedPlane(DEVORU_D<9>(1, 0, 0, 0, 1, 0, 0, 0, -5), plane));

    TurnedProblem ties({{1, 0, 0}, {0, 1, 0}}, {{0, 0, 0}});
    // e1 and e2 span the plane across the axis; the sideways shifts of this oracle are measured
    // along them, not along x and y.
    const DEVORU e1 = DEVORU(0, 0, 1).orthogonal(), e2 = DEVORU(0, 0, 1) & e1;
    ties.box.planes = {PLANE(e1 + e2, -3)};
    // Must match the single plane just set, so that the other box planes are not visited.
    ties.problem.planeCount = 1;
    TwoModelSlabOracle tied(ties.problem);
    // Both vertices at 1 + 3 along e1 + e2 (value 1): vertex 1 is kept.
    ASSERT_TRUE(tied.violatedPlane(DEVORU_D<9>(1, 0, 1.5, 1.5, 1, 0, 0, 0, 0), plane));
    // Vertex 0 would give 1 here and vertex 1 gives -1, so the sign shows which of the equal
    // vertices was kept.
    EXPECT_EQ(plane.normal.v[1], -1.0);
    EXPECT_EQ(plane.normal.v[2], 1.0);
}

TEST(TwoModelSlabTest, FlatModelsSitOnTheSlabFacesAndScaleZeroHasNoAxialTerm)
{
    TurnedProblem t({{1, 0, 0}, {0, 1, 0}}, {{0, 0, 0}});
    TwoModelSlabOracle oracle(t.problem);
    PAIR_PLACEMENT placement;
    // 0.6 and 0.8 make a scale of 1. With the middle at 1.5 and half the width 0.25, the faces are
    // at 1.25 and 1.75, where models without height have their origins.
    oracle.writePlacements(DEVORU_D<9>(0.6, 0.8, 1, 2, 2, 0, 0, 0, 1.5), placement);
    EXPECT_NEAR(placement.placement1.shift.z, 1.25, 1e-12);
    EXPECT_NEAR(placement.placement2.shift.z, 1.75, 1e-12);
    EXPECT_NEAR(placement.placement1.scale, 1.0, 1e-12);
    EXPECT_EQ(placement.slabPosition, 1.5);

    // The vertex stands at height 3 so that an axial term, if one were added at scale 0, would
    // show up in the coefficients.
    TurnedProblem z({{0, 0, 3}}, {{0, 0, 0}});
    TwoModelSlabOracle zero(z.problem);
    HALF_SPACE_ITEM<9> plane;
    // Model 1 at scale 0 with its origin 1 below the box.
    ASSERT_TRUE(zero.violatedPlane(DEVORU_D<9>(0, 0, 0, 0, 1, 0, 0, 0, -5.75), plane));
    EXPECT_EQ(plane.normal.v[0], 0.0);
    EXPECT_EQ(plane.normal.v[1], 0.0);
    z.problem.stop = 1;
    EXPECT_FALSE(zero.violatedPlane(DEVORU_D<9>(0, 0, 0, 0, 1, 0, 0, 0, -9), plane));
}

// ---------------------------------------------------------------------------

TEST(PairPointValueTest, StoppedEvaluatorsDoNotAskAndPositionsAreClamped)
{
    // No planes or geometry are needed, since the evaluators read just the point, the stop flag
    // and the info object.
    PAIR_PROBLEM problem;
    LinearPairInfo info;
    PairValue pair(&problem, &info);
    PairShapeValue shape(&problem, &info);
    PairTurnValue<9> slab(&problem, &info);
    PairTurnValue<10> turned(&problem, &info);
    const double x8[8] = {2, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(pair.value(x8), 5.0);
    // Model 2 has x9 / x4 = 1 / 2 = 0.5; for model 1 a scale of 0 gives position 0 instead of a
    // division by zero.
    double x10[10] = {0, 0, 0, 0, 2, 0, 0, 0, 0.5, 1};
    shape.value(x10);
    EXPECT_EQ(info.lastT1, 0.0);  // x0 = 0
    EXPECT_EQ(info.lastT2, 0.5);
    // The quotient 0.75 / 0.5 = 1.5 is cut to 1.
    x10[0] = 0.5;
    x10[8] = 0.75;
    shape.value(x10);
    EXPECT_EQ(info.lastT1, 1.0);  // x8 > x0 > 0

    const double turnA[10] = {3, 4, 0, 0, 0, 1, 0, 0, 0, 0};
    const double angle = 0.7;
    // Same scales 5 and 1, other turns and shifts: the value is the sum of the two scales, 6, and
    // depends on nothing else.
    const double turnB[10] = {5 * std::cos(angle), 5 * std::sin(angle), 1, 2, 3, std::cos(2.0), std::sin(2.0), 0, 0, 0};
    EXPECT_DOUBLE_EQ(turned.value(turnA), 6.0);
    EXPECT_DOUBLE_EQ(turned.value(turnB), turned.value(turnA));
    // The scales are 2 and 1; the slab position 7 does not enter the value.
    const double x9[9] = {0, 2, 0, 0, 1, 0, 0, 0, 7};
    EXPECT_DOUBLE_EQ(slab.value(x9), 3.0);

    problem.stop = 1;
    // Kept to show that the four stopped calls below answer 0 without reaching the info object.
    const int calls = info.calls;
    EXPECT_EQ(pair.value(x8), 0.0);
    EXPECT_EQ(shape.value(x10), 0.0);
    EXPECT_EQ(turned.value(turnA), 0.0);
    EXPECT_EQ(slab.value(x9), 0.0);
    EXPECT_EQ(info.calls, calls);
    // The arguments are u and the scale: 2 / 1 is cut to 1, -1 / 1 to 0, and scale 0 answers 0.
    EXPECT_EQ(PairShapePosition(2, 1), 1.0);
    EXPECT_EQ(PairShapePosition(-1, 1), 0.0);
    EXPECT_EQ(PairShapePosition(1, 0), 0.0);
}

TEST(PairPointValueTest, PlacementsOfScaleZeroAreNotReported)
{
    PAIR_PROBLEM problem;
    CollectingSink sink;
    PAIR_PLACEMENT placement;
    // A default placement passes, so its scales are not zero to begin with.
    EXPECT_TRUE(ReportPairPlacement(problem, placement, sink));
    // A zero scale in one model is enough to refuse the pair, and the sink keeps the single
    // earlier entry.
    placement.placement2.scale = 0;
    EXPECT_FALSE(ReportPairPlacement(problem, placement, sink));
    EXPECT_EQ(sink.placements.size(), 1u);
}

}  // namespace pair_searches_test
