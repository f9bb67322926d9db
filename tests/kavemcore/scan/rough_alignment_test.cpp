/*
 * Checks the rough-model alignment at three levels: whole runs on face sets, the single stages
 * (side pairing, pruning, side triples, principal axes, silhouette overlap), and the wrapper that
 * moves a placed figure. The whole runs mostly share one scheme: an ellipsoid-like set A is
 * copied, the copy B is moved by a known transform, and the transform found must bring B back onto
 * A. MaxMotion turns that into one number, since the found transform composed with the known move
 * must leave A's points in place. The figure tests also share the global gUpdated, which a hook
 * fills and SetUp clears.
 */
#include "scan/RoughAlignment.h"

#include "Geometry/base/Face.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "document/Figures.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace rough_alignment_test {

constexpr double kPi = 3.141592653589793;

// Callers transform the copy afterwards and go on measuring with the points of the first set.
void CopyFaceSet(const FACE_SET& from, FACE_SET& to)
{
    to.setPoints(from.points);
    to.faces.assign(from.faces);
}

// An irregular rough: the hull of n scattered directions on an ellipsoid.
void MakeRough(FACE_SET& out, int n = 40, double a = 1.0, double b = 0.7, double c = 0.5)
{
    out.makeEllipsoid(n, a, b, c);
}

// The axis is oblique to the coordinate axes and the three shifts differ, so a swapped axis or a
// wrong sign shows up in MaxMotion. Scale 1 keeps the move rigid.
CONFORM ObliqueMove() { return CONFORM(SPIN(DEVORU(1, 2, 3), 30 * kPi / 180), DEVORU(0.3, -0.2, 0.15), 1.0); }

// The largest distance a point of the set moves under t.
double MaxMotion(const FACE_SET& set, const CONFORM& t)
{
    // The displacement t(p) - p is affine in p, so its largest length over the hull occurs at a
    // vertex and checking the points is enough. An empty set gives 0.
    double worst = 0;
    for (int i = 0; i < set.points.count; ++i)
        worst = std::max(worst, abs(t(set.points.data[i]) - set.points.data[i]));
    return worst;
}

// Stands in for the user's decision on the preliminary estimate: the answer given at construction
// is what report returns, and false ends the alignment with ALIGN_REFUSED.
class RecordingSink : public PRELIMINARY_ESTIMATE_SINK {
public:
    explicit RecordingSink(bool answer) : answer_(answer) {}
    bool report(double x1, double x2, double x3, bool pass) override
    {
        ++calls;
        x[0] = x1;
        x[1] = x2;
        x[2] = x3;
        passed = pass;
        return answer_;
    }
    int calls = 0;
    // -1 marks values that were not reported. It would also pass an upper bound such as x[0] <
    // 1e-9, so the test using that bound checks calls as well.
    double x[3] = {-1, -1, -1};
    bool passed = false;

private:
    bool answer_;
};

TEST(RoughAlignment, IdenticalModelsGiveTheIdentity)
{
    FACE_SET a, b;
    MakeRough(a);
    CopyFaceSet(a, b);
    RecordingSink sink(true);
    CONFORM t;
    ASSERT_EQ(AlignRoughModels(a, b, true, true, t, &sink), ALIGN_OK);
    EXPECT_LT(MaxMotion(a, t), 1e-9);
    EXPECT_EQ(sink.calls, 1);
    EXPECT_TRUE(sink.passed);
    EXPECT_LT(sink.x[0], 1e-9);
}

TEST(RoughAlignment, TurnedAndShiftedRoughComesBack)
{
    // The default rough has three different semi-axes, 1, 0.7 and 0.5, while the second has equal
    // ones and so no distinct principal axes. Together they take the preparatory stage through
    // both of its ways to a first placement.
    for (bool sphereLike : {false, true}) {
        FACE_SET a, b;
        if (sphereLike)
            MakeRough(a, 60, 1.0, 1.0, 1.0);
        else
            MakeRough(a);
        CopyFaceSet(a, b);
        const CONFORM moved = ObliqueMove();
        TransformFaceSet(moved, b);
        CONFORM t;
        ASSERT_EQ(AlignRoughModels(a, b, true, true, t, nullptr), ALIGN_OK) << sphereLike;
        // The transform takes B onto A, so it is the inverse of the move and the composition is
        // nearly the identity.
        EXPECT_LT(MaxMotion(a, t >> moved), 1e-6) << sphereLike;
    }
}

TEST(RoughAlignment, MainStageRefinesASmallMisalignment)
{
    FACE_SET a, b;
    MakeRough(a);
    CopyFaceSet(a, b);
    // Two degrees move a point at radius 1 by at most 0.035, and the shift adds about 0.024, so no
    // point is more than 0.06 off. That is near enough for the run without the preparatory stage.
    const CONFORM moved(SPIN(DEVORU(1, -1, 2), 2 * kPi / 180), DEVORU(0.01, 0.02, -0.01), 1.0);
    TransformFaceSet(moved, b);
    CONFORM t;
    ASSERT_EQ(AlignRoughModels(a, b, false, true, t, nullptr), ALIGN_OK);
    EXPECT_LT(MaxMotion(a, t >> moved), 1e-6);
}

TEST(RoughAlignment, FailureCodes)
{
    FACE_SET rough, empty, far;
    MakeRough(rough);
    CopyFaceSet(rough, far);
    // The rough reaches at most 1 from the origin, so a shift of 10 leaves the two models wholly
    // apart.
    TransformFaceSet(CONFORM(SPIN(DEVORU(0, 0, 1), 0), DEVORU(10, 0, 0), 1.0), far);
    CONFORM t;
    EXPECT_EQ(AlignRoughModels(empty, rough, true, true, t, nullptr), ALIGN_NO_VOLUME_A);
    EXPECT_EQ(AlignRoughModels(rough, empty, true, true, t, nullptr), ALIGN_NO_VOLUME_B);
    EXPECT_EQ(AlignRoughModels(rough, far, false, true, t, nullptr), ALIGN_MAIN_FAILED);
    // The same distant pair gets as far as the estimate once the preparatory stage runs. The sink
    // is asked once and its refusal decides the result.
    RecordingSink refuse(false);
    EXPECT_EQ(AlignRoughModels(rough, far, true, true, t, &refuse), ALIGN_REFUSED);
    EXPECT_EQ(refuse.calls, 1);
}

TEST(RoughAlignment, AlignFaceSetsWritesTheIdentityOnFailure)
{
    FACE_SET rough, empty, moved;
    MakeRough(rough);
    ALIGN_RESULT out;
    AlignFaceSets(empty, rough, out);
    // The rotation is stored with the scalar part first, so the identity reads 1, 0, 0, 0.
    EXPECT_EQ(out.rotation[0], 1.0);
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(out.rotation[k], 0.0);
    for (double s : out.shift)
        EXPECT_EQ(s, 0.0);

    CopyFaceSet(rough, moved);
    const CONFORM move = ObliqueMove();
    TransformFaceSet(move, moved);
    // The same result object is used again, so a successful run must overwrite the identity left
    // by the failed one.
    AlignFaceSets(rough, moved, out);
    SPIN spin;
    spin.setComponents(out.rotation[0], out.rotation[1], out.rotation[2], out.rotation[3]);
    const CONFORM found(spin, DEVORU(out.shift[0], out.shift[1], out.shift[2]), 1.0);
    EXPECT_LT(MaxMotion(rough, found >> move), 1e-6);
    EXPECT_EQ(moved.points.data[0].x, (move(rough.points.data[0])).x);  // B itself stays
}

// Sides on the plane x = 0 paired with sides shifted by e: squared
// residual 2 e^2 under the identity.
void OffsetPairs(const std::vector<double>& offsets, SIDE_LIST& a, SIDE_LIST& b, SIDE_PAIR_LIST& pairs)
{
    for (size_t i = 0; i < offsets.size(); ++i) {
        const double e = offsets[i];
        // With the plane written as n.p + d = 0, d = 0 is x = 0 and d = -e is x = e. Both the
        // plane offset and the point differ by e, which makes up the two halves of 2 e^2. The y
        // coordinate only keeps the sides apart.
        a.push_back({DEVORU(1, 0, 0), 0, DEVORU(0, double(i), 0), int(i)});
        b.push_back({DEVORU(1, 0, 0), -e, DEVORU(e, double(i), 0), int(i)});
        pairs.push_back({int(i), int(i)});
    }
}

TEST(RoughAlignment, PruneRemovesAtMostAQuarterOfTheWorst)
{
    struct Case {
        std::vector<double> offsets;
        std::vector<int> kept;
    };
    // A quarter of eight pairs is two. In the first case three pairs are bad, but only 0.3 and 0.2
    // go and 0.1 stays. The limit shows in the others: 0.007 gives 2 * 0.007^2 = 9.8e-5 and is
    // kept, 0.0071 gives 1.008e-4 and is dropped. With eight equal bad pairs, the first two go.
    const Case cases[] = {
        {{0.1, 0.2, 0.3, 0.001, 0.002, 0, 0.003, 0.004}, {0, 3, 4, 5, 6, 7}},
        {{0.001, 0.5, 0.002, 0.003, 0, 0.001, 0.002, 0.0065}, {0, 2, 3, 4, 5, 6, 7}},
        {{0.001, 0.5, 0.002, 0.003, 0, 0.001, 0.002, 0.0071}, {0, 2, 3, 4, 5, 6}},
        {{0.0071, 0.0071, 0.0071, 0.0071, 0.0071, 0.0071, 0.0071, 0.0071}, {2, 3, 4, 5, 6, 7}},
        {{0.007, 0.007, 0.007, 0.007, 0.007, 0.007, 0.007, 0.007}, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SIDE_LIST a, b;
        SIDE_PAIR_LIST pairs;
        OffsetPairs(c.offsets, a, b, pairs);
        PruneSidePairs(a, b, CONFORM(), pairs);
        std::vector<int> kept;
        for (const SIDE_PAIR& p : pairs)
            kept.push_back(p.a);
        // The test fixes which pairs remain, not the order pruning leaves them in.
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, c.kept) << c.offsets[7];
    }
}

// A tetrahedron matches in exactly four pairs: a prune would leave three,
// too few to fit, so the alignment succeeds only without one.
TEST(RoughAlignment, FourPairsAreNotPruned)
{
    FACE_SET a, b;
    a.makeTetrahedron(1.0);
    // Off the origin: face centroids on the origin's foot points leave the
    // rotation columns empty.
    TransformFaceSet(CONFORM(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(0.3, 0.2, 0.1), 1.0), a);
    CopyFaceSet(a, b);
    const CONFORM moved(SPIN(DEVORU(1, -1, 2), 1 * kPi / 180), DEVORU(0.01, 0.02, -0.01), 1.0);
    TransformFaceSet(moved, b);
    SIDE_LIST la, lb;
    BuildSideList(a, la);
    BuildSideList(b, lb);
    SIDE_PAIR_LIST pairs;
    CollectSidePairs(ALIGN_PARAMETERS(), la, lb, pairs);
    ASSERT_EQ(pairs.size(), 4u);
    SIDE_PAIR_LIST three(pairs.begin(), pairs.begin() + 3);
    CONFORM f;
    EXPECT_FALSE(FitTransformToPairs(la, lb, three, f));
    CONFORM t;
    ASSERT_EQ(AlignRoughModels(a, b, false, true, t, nullptr), ALIGN_OK);
    EXPECT_LT(MaxMotion(a, t >> moved), 0.01);  // four planes fit loosely

    // Four pairs, one far off: PruneSidePairs alone would drop it.
    SIDE_LIST sa, sb;
    SIDE_PAIR_LIST four;
    OffsetPairs({0.001, 0.5, 0.002, 0.003}, sa, sb, four);
    // A quarter of four is one pair, so the one offset by 0.5 goes and three are left, the number
    // that FitTransformToPairs refused above.
    PruneSidePairs(sa, sb, CONFORM(), four);
    EXPECT_EQ(four.size(), 3u);
}

TEST(RoughAlignment, MatchSidesTakesTheClosestWithinTolerance)
{
    const ALIGN_PARAMETERS p;
    // The side lies on z = 1. Candidates 1 and 2 tie at a gap of 0.01, and the earlier one wins.
    // Candidate 3 has exactly the same d, so only its normal rules it out.
    SIDE_LIST a = {{DEVORU(0, 0, 1), -1, DEVORU(0, 0, 1), 0}};
    SIDE_LIST b = {{DEVORU(0, 0, 1), -1.05, DEVORU(0, 0, 1.05), 0},
                   {DEVORU(0, 0, 1), -1.01, DEVORU(0, 0, 1.01), 1},
                   {DEVORU(0, 0, 1), -1.01, DEVORU(0, 0, 1.01), 2},
                   {DEVORU(0, 1, 0), -1.0, DEVORU(0, 1, 1), 3}};
    SIDE_PAIR_LIST out;
    MatchSides(p, 1, a, 4, b, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].b, 1);
    b.resize(1);
    b[0].d = -1.08;
    b[0].c = DEVORU(0, 0, 1.08);
    // A lone candidate 0.08 away is too far to match. The list still held the earlier pair, so
    // this also shows that MatchSides empties its output first.
    MatchSides(p, 1, a, 1, b, out);
    EXPECT_TRUE(out.empty());
}

// ---- preparatory stage ----

TEST(RoughAlignment, SphereLikeModelsSkipThePrincipalAxes)
{
    FACE_SET a, b;
    MakeRough(a, 60, 1.0, 1.0, 1.0);
    CopyFaceSet(a, b);
    const CONFORM move = ObliqueMove();
    TransformFaceSet(move, b);
    CONFORM t;
    double moments[6];
    // The moments are filled in even though the method answers false; the smallest being close to
    // the largest is what makes the axes unusable.
    EXPECT_FALSE(AlignByPrincipalAxes(a, b, t, moments));
    EXPECT_GT(moments[0], 0.8 * moments[2]);

    SIDE_LIST la, lb;
    BuildSideList(a, la);
    BuildSideList(b, lb);
    CONFORM first, second;
    ASSERT_TRUE(AlignBySideTriples(ALIGN_PARAMETERS(), la, lb, first));
    // The second run must equal the first to the last bit, so the choice of triples may not depend
    // on state left by an earlier call.
    ASSERT_TRUE(AlignBySideTriples(ALIGN_PARAMETERS(), la, lb, second));
    // A tolerance of 0.05 suffices here, since this is only the starting placement that the main
    // stage refines.
    EXPECT_LT(MaxMotion(a, first >> move), 0.05);
    EXPECT_EQ(first.spin.w, second.spin.w);
    EXPECT_EQ(first.spin.x, second.spin.x);
    EXPECT_EQ(first.shift.z, second.shift.z);

    // Two sides cannot supply a triple.
    lb.resize(2);
    EXPECT_FALSE(AlignBySideTriples(ALIGN_PARAMETERS(), la, lb, first));
}

TEST(RoughAlignment, MomentsApartSkipThePrincipalAxes)
{
    FACE_SET a;
    MakeRough(a);
    // The two scales bracket the permitted difference in moments; the 1.01 in the expectation
    // merely tells the cases apart.
    for (double scale : {1.008, 1.012}) {
        FACE_SET b;
        CopyFaceSet(a, b);
        TransformFaceSet(CONFORM(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(0, 0, 0), scale), b);
        CONFORM t;
        double moments[6];
        EXPECT_EQ(AlignByPrincipalAxes(a, b, t, moments), scale < 1.01) << scale;
    }
}

TEST(RoughAlignment, TurnAboutAnAxisReproducesTheScoredOverlap)
{
    FACE_SET a, b;
    MakeRough(a, 40, 1.0, 0.6, 0.4);
    CopyFaceSet(a, b);
    TransformFaceSet(CONFORM(SPIN(DEVORU(0, 0, 1), 40 * kPi / 180), DEVORU(0, 0, 0), 1.0), b);
    const DEVORU x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    SPIN turn;
    const double score = BestRotationAboutAxis(a, x, y, b, x, y, z, turn);
    EXPECT_GT(score, 0.99);
    FACE_SET turned;
    CopyFaceSet(b, turned);
    TransformFaceSet(CONFORM(turn, DEVORU(0, 0, 0), 1.0), turned);
    SILHOUETTE p, q;
    ProjectSilhouette(a, x, y, p);
    ProjectSilhouette(turned, x, y, q);
    // The returned turn and score must belong to the same angle, so the overlap is computed again
    // from the turned copy.
    EXPECT_NEAR(ConvexOverlapRatio(p, q), score, 1e-9);
}

TEST(RoughAlignment, ScoreThresholdAndOverlapRatio)
{
    EXPECT_TRUE(PrincipalScoreAccepted(0.95));
    EXPECT_FALSE(PrincipalScoreAccepted(0.9499));

    const SILHOUETTE square = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1)};
    const SILHOUETTE clockwise = {DEVORU2(0, 0), DEVORU2(0, 1), DEVORU2(1, 1), DEVORU2(1, 0)};
    const SILHOUETTE apart = {DEVORU2(3, 0), DEVORU2(4, 0), DEVORU2(4, 1), DEVORU2(3, 1)};
    const SILHOUETTE half = {DEVORU2(0.5, 0), DEVORU2(1.5, 0), DEVORU2(1.5, 1), DEVORU2(0.5, 1)};
    const SILHOUETTE big = {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 1), DEVORU2(0, 1)};
    // The ratio is the common area over the larger of the two areas. Square and half share 0.5 of
    // 1, and square and big share 1 of 2, so both give 0.5. Winding does not matter, and an empty
    // silhouette gives 0.
    EXPECT_NEAR(ConvexOverlapRatio(square, square), 1.0, 1e-12);
    EXPECT_NEAR(ConvexOverlapRatio(square, clockwise), 1.0, 1e-12);
    EXPECT_EQ(ConvexOverlapRatio(square, apart), 0.0);
    EXPECT_NEAR(ConvexOverlapRatio(square, half), 0.5, 1e-12);
    EXPECT_NEAR(ConvexOverlapRatio(square, big), 0.5, 1e-12);
    EXPECT_EQ(ConvexOverlapRatio(SILHOUETTE(), square), 0.0);
    EXPECT_NEAR(RotatedOverlap(square, square, kPi / 2),
                ConvexOverlapRatio(square, SILHOUETTE{DEVORU2(0, 0), DEVORU2(0, -1), DEVORU2(1, -1), DEVORU2(1, 0)}),
                1e-12);
}

TEST(RoughAlignment, TripleGeneratorStaysInRange)
{
    TRIPLE_RANDOM r;
    // The 32-bit state is multiplied by n and the upper half kept, so a state below 2^32 gives at
    // most n - 1 without a modulus. Here 12345 * 20 is far below 2^32 and the first result is 0.
    EXPECT_EQ(r.next(20), static_cast<int>((12345ull * 20) >> 32));
    EXPECT_EQ(r.g, 12345u);
    for (int i = 0; i < 10000; ++i) {
        const int k = r.next(20);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 20);
    }
}

TEST(RoughAlignment, PlanePairsGiveTheirRigidMove)
{
    const CONFORM move = ObliqueMove();
    // The three unit normals are linearly independent, which is what fixes both the rotation and
    // the shift.
    const PLANE a[3] = {PLANE(DEVORU(1, 0, 0), -1), PLANE(DEVORU(0, 1, 0), 0.5), PLANE(DEVORU(0, 0.6, 0.8), -2)};
    PLANE b[3];
    const CONFORM back = ~move;
    for (int i = 0; i < 3; ++i)
        b[i] = back(a[i]);
    CONFORM out;
    ASSERT_TRUE(TransformFromPlanePairs(a, b, 3, out));
    // Comparing images of points, not planes, checks rotation and shift together.
    for (const DEVORU& p : {DEVORU(0, 0, 0), DEVORU(1, 2, 3), DEVORU(-2, 1, 0.5)})
        EXPECT_LT(abs(out(p) - move(p)), 1e-9);
}

// ---- the figure wrapper ----

std::vector<OBJECT*> gUpdated;
void RecordUpdate(OBJECT* figure) { gUpdated.push_back(figure); }

class CompareFigures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The calling thread is declared the engine's main thread before the handler is
        // registered. The old hook is kept so TearDown can put it back and later tests do not
        // write into gUpdated.
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        previous_ = SetAlignedFigureUpdateHook(&RecordUpdate);
        gUpdated.clear();
    }
    void TearDown() override { SetAlignedFigureUpdateHook(previous_); }

    // The caller owns the figure and deletes it.
    static POLYHEDRON_ENTRY* Figure(const FACE_SET& set, const BASIS& placement)
    {
        auto* entry = new POLYHEDRON_ENTRY(FaceSetToPolyhedron(set));
        entry->placed->placement = placement;
        return entry;
    }
    FIGURE_UPDATE_HOOK previous_ = nullptr;
};

TEST_F(CompareFigures, MovesTheImportOnlyOnSuccess)
{
    FACE_SET rough;
    MakeRough(rough);
    POLYHEDRON_ENTRY* source = Figure(rough, BASIS());
    const CONFORM move = ObliqueMove();
    POLYHEDRON_ENTRY* import = Figure(rough, BASIS(move, 7));
    POLYHEDRON_ENTRY* far = Figure(rough, BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(10, 0, 0), 1.0, 0));

    EXPECT_EQ(CompareRoughModels(nullptr, import, true, true, nullptr), ALIGN_NO_FIGURE);
    EXPECT_EQ(CompareRoughModels(source, nullptr, true, true, nullptr), ALIGN_NO_FIGURE);

    // This is a copy, so it keeps the old placement whatever the comparison writes.
    const BASIS before = far->placed->placement;
    EXPECT_EQ(CompareRoughModels(source, far, false, true, nullptr), ALIGN_MAIN_FAILED);
    EXPECT_EQ(far->placed->placement.shift.x, before.shift.x);
    EXPECT_TRUE(gUpdated.empty());

    ASSERT_EQ(CompareRoughModels(source, import, true, true, nullptr), ALIGN_OK);
    // The source stands at the identity, so the aligned import's own placement must come out as
    // nearly the identity too.
    EXPECT_LT(MaxMotion(rough, import->placed->placement), 1e-6);
    EXPECT_EQ(import->placed->placement.scale, 1.0);
    EXPECT_EQ(gUpdated, std::vector<OBJECT*>{import});
    delete far;
    delete import;
    delete source;
}

}  // namespace rough_alignment_test
