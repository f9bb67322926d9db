// The model matching solver: helpers, preparation, recovery of a known
// motion and the run protocol.

#include "crystal/ModelMatch.h"
#include "document/Octahedron.h"
#include "GeometryModels/BrilliantCut.h"
#include "CubePolyhedron.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace model_match_test {

// The eight values all differ, so the octahedron lacks the symmetry of a regular one.
// FindsTheMotionOfAGenericOctahedron compares the found rotation with one known answer, which a
// shape that maps onto itself would not fix.
constexpr double kDistances[8] = {1.0, 1.12, 0.91, 1.21, 0.96, 1.07, 1.16, 0.87};

// Holds plain pointers and owns nothing: the models, and the Pair whose address is handed to the
// solver, have to outlive the calls. Entry 0 is the source, entry 1 the model to be laid onto it.
struct Pair {
    POLYHEDRON* models[2];
};

// The solver hands its last argument back as user. The index is not checked, so which has to be 0
// or 1.
POLYHEDRON* Provide(int which, void* user) { return static_cast<Pair*>(user)->models[which]; }

MATRIX Turn(const DEVORU& axis, double angle)
{
    MATRIX r;
    // Brings the axis to unit length, so callers may pass any non-zero vector: (1, 1, 0) becomes
    // about (0.707, 0.707, 0). A zero axis would divide by zero. The angle is in radians.
    const DEVORU a = axis / abs(axis);
    AxisRotation(a, std::cos(angle), std::sin(angle), r);
    return r;
}

// A copy of source turned by q and shifted by s.
void MovedCopy(POLYHEDRON& source, const MATRIX& q, const DEVORU& s, POLYHEDRON& out)
{
    source.copyTo(out);
    for (int i = 0; i < out.vertexCount; ++i)
        out.vertices[i] = (q | out.vertices[i]) + s;
    // Only the vertices were overwritten, so the planes taken over from the source still describe
    // its old position until this call.
    out.computeSidePlanes();
}

// Returns a copy, so a list taken before a run can be compared with the vertices after it.
std::vector<DEVORU> Vertices(const POLYHEDRON& p) { return {p.vertices, p.vertices + p.vertexCount}; }

// Bundles what one match needs. The parameters point into the dirs of the same object, so a copied
// Solver would still refer to the directions of the one it was copied from.
struct Solver {
    std::vector<DEVORU> dirs = std::vector<DEVORU>(26);
    MatchParameters par;
    MatchResult result;
    MatchState state;
    Solver(int mode, int refine)
    {
        MatchInitConstants();
        MatchInitLimit();
        // An argument of 8 fills 26 entries, as SphereDirectionsHoldEachPoleOnce checks, so dirs
        // must have at least that size.
        SampleSphereDirections(dirs.data(), 8);
        par.directions = dirs.data();
        par.directionCount = int(dirs.size());
        par.mode = mode;
        par.refine = refine;
    }
    // Runs on every way out of a test, a failed ASSERT included. The state may already be released
    // by then; StopStagesAndRelease covers a second release.
    ~Solver() { MatchRelease(state); }
};

TEST(ModelMatchHelpers, SphereDirectionsHoldEachPoleOnce)
{
    std::vector<DEVORU> d(26);
    ASSERT_EQ(SampleSphereDirections(d.data(), 8), 26);
    int south = 0, north = 0;
    for (const DEVORU& v : d) {
        EXPECT_NEAR(abs(v), 1.0, 1e-12);
        // Each comparison adds 0 or 1, so a pole repeated for several meridians would give a count
        // above 1.
        south += std::fabs(v.z + 1) < 1e-12;
        north += std::fabs(v.z - 1) < 1e-12;
    }
    EXPECT_EQ(south, 1);
    EXPECT_EQ(north, 1);
}

TEST(ModelMatchHelpers, DefaultScoreDropsTheLargestTenth)
{
    MatchInitConstants();
    MatchInitLimit();
    const double a[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Of ten differences one is dropped, which leaves (1 + ... + 9) / 9 = 5. The first nine alone
    // also give 45 / 9 = 5, this time with nothing dropped.
    const double b[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 50};
    EXPECT_DOUBLE_EQ(DefaultMatchScore(10, a, b), 5.0);  // 50 dropped
    EXPECT_DOUBLE_EQ(DefaultMatchScore(9, a, b), 5.0);   // nothing dropped
    double c[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    // This element counts as 1e8 itself, not as the difference 1e8 - 5. The other eight add 45 - 5
    // = 40, and either argument order must give the same mean.
    c[4] = 1e8;  // no value on one side
    EXPECT_DOUBLE_EQ(DefaultMatchScore(9, c, b), (1e8 + 45 - 5) / 9);
    EXPECT_DOUBLE_EQ(DefaultMatchScore(9, b, c), (1e8 + 45 - 5) / 9);
}

TEST(ModelMatchHelpers, AxisRotationEnds)
{
    const DEVORU axis(0, 0.6, 0.8);
    MATRIX r;
    AxisRotation(axis, 1, 0, r);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(r.m[i][j], i == j ? 1.0 : 0.0);
    // Cosine -1 and sine 0 make a half turn: the axis stays where it is, and (1, 0, 0), which is
    // perpendicular to it, changes sign.
    AxisRotation(axis, -1, 0, r);
    const DEVORU onAxis = r | axis;
    EXPECT_NEAR(abs(onAxis - axis), 0, 1e-12);
    const DEVORU across = r | DEVORU(1, 0, 0);
    EXPECT_NEAR(abs(across - DEVORU(-1, 0, 0)), 0, 1e-12);
    DEVORU found;
    // The same rotation could also be described by the opposite axis and -0.3; the two checks
    // require the positive angle with the original axis.
    EXPECT_NEAR(MatrixAxisAngle(Turn(axis, 0.3), found), 0.3, 1e-12);
    EXPECT_NEAR(abs(found - axis), 0, 1e-12);
}

TEST(ModelMatchHelpers, SideAreaOfAUnitSquare)
{
    // The loop visits corners 0 to 3 and comes back to 0, so all four edges of the square are
    // listed.
    static const uint16_t loops[] = {0, 1, 2, 3, 0, 0xFFFF};
    POLYHEDRON p(loops);
    p.vertices[0] = DEVORU(2, 3, 1);
    p.vertices[1] = DEVORU(3, 3, 1);
    p.vertices[2] = DEVORU(3, 4, 1);
    p.vertices[3] = DEVORU(2, 4, 1);
    p.computeSidePlanes();
    DEVORU mean;
    SideCentre(0, mean, p);
    EXPECT_NEAR(abs(mean - DEVORU(2.5, 3.5, 1)), 0, 1e-12);
    // This argument works both ways: it goes in as a point of the side's plane and comes back as
    // the centroid.
    DEVORU centre(2.1, 3.2, 1);  // any point of the plane
    EXPECT_NEAR(SideArea(0, centre, p), 1.0, 1e-12);
    EXPECT_NEAR(abs(centre - DEVORU(2.5, 3.5, 1)), 0, 1e-12);
}

TEST(ModelMatchPrepare, RefusesModelsOfDifferentSize)
{
    OCTAHEDRON source(kDistances);
    OCTAHEDRON larger(kDistances);
    // A turn by 0 with no shift gives a plain copy, so the scaling by 1.5 below is the only
    // difference between the models, well beyond the tolerance of 0.1.
    MovedCopy(source, Turn(DEVORU(1, 0, 0), 0) , DEVORU(0, 0, 0), larger);
    for (int i = 0; i < larger.vertexCount; ++i)
        larger.vertices[i] = 1.5 * larger.vertices[i];
    larger.computeSidePlanes();
    Pair pair{{&source, &larger}};
    Solver s(0, 0);
    s.par.sizeTolerance = 0.1;
    EXPECT_EQ(MatchPrepare(s.par, s.result, s.state, Provide, &pair), -1);
    // A refused preparation must leave nothing held: the state counts as released and the model
    // pointer is null.
    EXPECT_TRUE(s.state.released);
    EXPECT_FALSE(s.state.models[0].polyhedron);
}

TEST(ModelMatchPrepare, RefusesADegenerateDirection)
{
    OCTAHEDRON source(kDistances);
    // Both entries are the same model, so a difference in size cannot be the reason for the
    // refusal; only the direction of length 1e-5 set below can.
    Pair pair{{&source, &source}};
    Solver s(0, 0);
    s.dirs[5] = DEVORU(1e-5, 0, 0);
    EXPECT_EQ(MatchPrepare(s.par, s.result, s.state, Provide, &pair), -1);
    EXPECT_TRUE(s.state.released);
}

struct Case {
    int mode;
    int refine;
};

class ModelMatchRecovery : public ::testing::TestWithParam<Case> {};

TEST_P(ModelMatchRecovery, FindsTheMotionOfAGenericOctahedron)
{
    // One small and one large turn, about 9 and 63 degrees.
    for (const double angle : {0.15, 1.1}) {
        SCOPED_TRACE(angle);
        OCTAHEDRON source(kDistances);
        const MATRIX q = Turn(DEVORU(0.3, -0.5, 0.8), angle);
        const DEVORU shift(0.4, -0.2, 0.7);
        OCTAHEDRON moved(kDistances);
        MovedCopy(source, q, shift, moved);
        const std::vector<DEVORU> before = Vertices(moved);
        const std::vector<DEVORU> sourceBefore = Vertices(source);
        Pair pair{{&source, &moved}};
        Solver s(GetParam().mode, GetParam().refine);
        ASSERT_EQ(MatchPrepare(s.par, s.result, s.state, Provide, &pair), 0);
        ASSERT_EQ(MatchRun(0, s.par, s.result, s.state, Provide, nullptr, &pair), 0);
        EXPECT_NEAR(s.result.score, 0, 1e-6);
        // The found rotation undoes q; the shift undoes the motion.
        DEVORU axis;
        // If the found rotation is the inverse of q, the product is close to the identity and its
        // angle close to 0, whatever axis is reported.
        EXPECT_LT(MatrixAxisAngle(s.result.rotation | q, axis), 1e-4);
        // A moved vertex is q | v + shift. Turning it back by the transpose gives v plus the
        // turned shift, so the solver's shift has to be the negative of that.
        const DEVORU expected = -(TransposeMatrix(q) | shift);
        EXPECT_LT(abs(s.result.shift - expected), 1e-4 * s.result.sourceSize);
        // The caller's models did not move.
        const std::vector<DEVORU> after = Vertices(moved);
        const std::vector<DEVORU> sourceAfter = Vertices(source);
        // The comparison is exact: moving a model away and back would fail here through rounding
        // alone.
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(abs(after[i] - before[i]), 0.0);
        for (size_t i = 0; i < sourceBefore.size(); ++i)
            EXPECT_EQ(abs(sourceAfter[i] - sourceBefore[i]), 0.0);
    }
}

// A brilliant can be laid onto itself by several rotations, so the found one need not be the
// inverse of q. The test therefore asks only that each moved vertex lands on some source vertex.
TEST_P(ModelMatchRecovery, LaysABrilliantOntoItself)
{
    BRILLIANT_CUT source(BRILLIANT_CUT().parameterBlock());
    source.recalculate();
    const double angle = 0.9;
    const MATRIX q = Turn(DEVORU(0.7, 0.2, -0.4), angle);
    POLYHEDRON moved;
    MovedCopy(source, q, DEVORU(1.5, 0.3, -0.8), moved);
    Pair pair{{&source, &moved}};
    Solver s(GetParam().mode, GetParam().refine);
    ASSERT_EQ(MatchPrepare(s.par, s.result, s.state, Provide, &pair), 0);
    ASSERT_EQ(MatchRun(0, s.par, s.result, s.state, Provide, nullptr, &pair), 0);
    EXPECT_NEAR(s.result.score, 0, 1e-6);
    const double reach = 1e-4 * s.result.sourceSize;
    for (int i = 0; i < moved.vertexCount; ++i) {
        const DEVORU laid = (s.result.rotation | moved.vertices[i]) + s.result.shift;
        // Starts above any distance that can occur, so the first source vertex always replaces it.
        double nearest = 1e9;
        for (int k = 0; k < source.vertexCount; ++k)
            nearest = std::min(nearest, abs(laid - source.vertices[k]));
        EXPECT_LT(nearest, reach) << "vertex " << i;
    }
}

// Runs each TEST_P of the fixture with all four combinations. googletest pairs tests and values at
// start-up, so the test defined further down is included.
INSTANTIATE_TEST_SUITE_P(Modes, ModelMatchRecovery,
                         ::testing::Values(Case{0, 0}, Case{0, 1}, Case{1, 0}, Case{1, 1}));

// A non-zero answer from the progress hook stops the run, which MatchRun reports as 1, distinct
// from -1 for no result.
int StopAtOnce(int, void*) { return -1; }

// Lets the stage start, then stops at the first second feature.
int StopSecondCall(int, void* value)
{
    int& calls = *static_cast<int*>(value);
    return ++calls >= 2 ? -1 : 0;
}

TEST(ModelMatchProtocol, StopStagesAndRelease)
{
    OCTAHEDRON source(kDistances);
    OCTAHEDRON moved(kDistances);
    MovedCopy(source, Turn(DEVORU(0, 1, 0), 0.5), DEVORU(0.1, 0, 0), moved);
    Pair pair{{&source, &moved}};
    Solver s(0, 0);
    ASSERT_EQ(MatchPrepare(s.par, s.result, s.state, Provide, &pair), 0);
    // Eight features give seven stages.
    EXPECT_EQ(MatchRun(8, s.par, s.result, s.state, Provide, nullptr, &pair), -1);
    // The refused stage 8 must not spoil the prepared state: a valid stage still runs on it.
    EXPECT_EQ(MatchRun(1, s.par, s.result, s.state, Provide, nullptr, &pair), 0);
    int calls = 0;
    s.state.progress = StopSecondCall;
    s.state.progressValue = &calls;
    EXPECT_EQ(MatchRun(1, s.par, s.result, s.state, Provide, nullptr, &pair), 1);
    // Exactly two calls: the hook is not asked again once it has answered with a stop.
    EXPECT_EQ(calls, 2);
    s.state.progress = StopAtOnce;
    EXPECT_EQ(MatchRun(0, s.par, s.result, s.state, Provide, nullptr, &pair), 1);
    MatchRelease(s.state);
    MatchRelease(s.state);
    EXPECT_TRUE(s.state.released);
    // A released state cannot be run; it needs a new preparation, and the call answers -1.
    EXPECT_EQ(MatchRun(0, s.par, s.result, s.state, Provide, nullptr, &pair), -1);
}

// An exact match scores 0, so a -1 taken as an ordinary score would look better than a perfect
// fit. It has to end as no result, even for a model matched with itself.
double FailingScore(int, const double*, const double*) { return -1; }

TEST(ModelMatchProtocol, AFailedScoreIsNoResult)
{
    OCTAHEDRON source(kDistances);
    Pair pair{{&source, &source}};
    Solver s(0, 0);
    ASSERT_EQ(MatchPrepare(s.par, s.result, s.state, Provide, &pair), 0);
    EXPECT_EQ(MatchRun(0, s.par, s.result, s.state, Provide, FailingScore, &pair), -1);
}

// The box [-a, a + longer] x [-b, b] x [-c, c].
std::unique_ptr<POLYHEDRON> Box(double longer)
{
    std::unique_ptr<POLYHEDRON> box(vt_test::MakeCube(1));
    for (int i = 0; i < box->vertexCount; ++i) {
        DEVORU& v = box->vertices[i];
        // Only the face at positive x moves. Box(0.02) reaches from -1 to 1.02, so its middle lies
        // at 0.01. The half lengths 1, 0.8 and 0.6 differ, so exchanging two axes cannot give a
        // fit.
        v = DEVORU(v.x > 0 ? 1 + longer : -1, 0.8 * v.y, 0.6 * v.z);
    }
    box->computeSidePlanes();
    return box;
}

TEST_P(ModelMatchRecovery, ALongerCopyIsLaidCentredOnTheSource)
{
    // A copy longer by 0.02 along x is no exact copy (score above 0): it
    // is laid onto the source overhanging it by half the difference at
    // each end, its other faces on the source's.
    const std::unique_ptr<POLYHEDRON> source = Box(0);
    const std::unique_ptr<POLYHEDRON> longer = Box(0.02);
    const MATRIX q = Turn(DEVORU(0.2, 0.9, -0.3), 0.8);
    POLYHEDRON moved;
    MovedCopy(*longer, q, DEVORU(0.3, -0.6, 0.2), moved);
    Pair pair{{source.get(), &moved}};
    Solver s(GetParam().mode, GetParam().refine);
    ASSERT_EQ(MatchPrepare(s.par, s.result, s.state, Provide, &pair), 0);
    ASSERT_EQ(MatchRun(0, s.par, s.result, s.state, Provide, nullptr, &pair), 0);
    EXPECT_GT(s.result.score, 0);
    EXPECT_LT(s.result.score, 0.02);
    // The box maps onto itself under half turns, so the test checks the extent of the laid copy
    // and not its rotation. Both corners start inverted so that the first vertex sets them.
    DEVORU lo(1e9, 1e9, 1e9), hi(-1e9, -1e9, -1e9);
    for (int i = 0; i < moved.vertexCount; ++i) {
        const DEVORU p = (s.result.rotation | moved.vertices[i]) + s.result.shift;
        lo = DEVORU(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = DEVORU(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    // The copy is 2.02 long; centred on the source it reaches 1.01 to each side, 0.01 beyond the
    // source's faces.
    EXPECT_NEAR(lo.x, -1.01, 1e-6);
    EXPECT_NEAR(hi.x, 1.01, 1e-6);
    EXPECT_NEAR(lo.y, -0.8, 1e-6);
    EXPECT_NEAR(hi.y, 0.8, 1e-6);
    EXPECT_NEAR(lo.z, -0.6, 1e-6);
    EXPECT_NEAR(hi.z, 0.6, 1e-6);
}

TEST(ModelMatchProtocol, ModelsWithoutPairingFeaturesGiveNoMatch)
{
    // A cube of the octahedron's size measure: its square sides pair with
    // none of the octahedron's triangles.
    OCTAHEDRON source(kDistances);
    Pair probe{{&source, &source}};
    // This solver is prepared only to learn the source's size, from which the cube is made.
    // Without an equal size the preparation could refuse the pair before any pairing is tried.
    Solver first(0, 0);
    ASSERT_EQ(MatchPrepare(first.par, first.result, first.state, Provide, &probe), 0);
    const std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(first.result.sourceSize));
    Pair pair{{&source, cube.get()}};
    for (const int refine : {0, 1}) {
        Solver s(0, refine);
        ASSERT_EQ(MatchPrepare(s.par, s.result, s.state, Provide, &pair), 0);
        // The preparation succeeds, so the failure belongs to the run, for stage 0 as well as for
        // a single stage.
        EXPECT_EQ(MatchRun(0, s.par, s.result, s.state, Provide, nullptr, &pair), -1);
        EXPECT_EQ(MatchRun(1, s.par, s.result, s.state, Provide, nullptr, &pair), -1);
    }
}

// Shared by both hooks below, which receive its address as their user value.
struct Heard {
    int notified[2] = {0, 0};
    int trials = 0;
};

void Notify(int model, int code, void* user, POLYHEDRON* polyhedron, double size)
{
    // The test on model also keeps the index inside notified, which has two entries.
    if (code == 8 && polyhedron && size > 0 && (model == 0 || model == 1))
        ++static_cast<Heard*>(user)->notified[model];
}

int StopRefinement(void* value, int, int, double, double)
{
    ++static_cast<Heard*>(value)->trials;
    return -1;
}

TEST(ModelMatchProtocol, FeatureNoticesAndARefinementStop)
{
    OCTAHEDRON source(kDistances);
    OCTAHEDRON moved(kDistances);
    MovedCopy(source, Turn(DEVORU(1, 1, 0), 0.7), DEVORU(0, 0.3, 0), moved);
    Pair pair{{&source, &moved}};
    Heard heard;
    // Refinement is switched on here, since the hook that stops the run belongs to it.
    Solver s(0, 1);
    ASSERT_EQ(MatchPrepare(s.par, s.result, s.state, Provide, &pair), 0);
    s.state.notify = Notify;
    s.state.notifyValue = &heard;
    s.state.refineHook = StopRefinement;
    s.state.refineValue = &heard;
    EXPECT_EQ(MatchRun(0, s.par, s.result, s.state, Provide, nullptr, &pair), 1);
    // The first -1 ends the run, so no second trial may be heard.
    EXPECT_EQ(heard.trials, 1);
    EXPECT_GE(heard.notified[0], 1);
    // Features are announced in pairs, one for each model, so the two counts agree even though the
    // run was stopped.
    EXPECT_EQ(heard.notified[0], heard.notified[1]);
}

}  // namespace model_match_test
