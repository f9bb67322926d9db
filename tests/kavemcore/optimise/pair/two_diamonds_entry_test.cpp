// The two-diamond entry: the problem properties, the layouts, the cell
// drivers against the vertex drivers, the sink, the symmetry cuts and the
// frames of SolveTwoDiamonds.

#include "../PairFixtures.h"
#include "document/PropertySet.h"
#include "optimise/pair/TwoDiamondsEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace two_diamonds_entry_test {

using pair_fixtures::BoxRough;

// Two unit cylinders by their square profile; hasParameter and getKind as
// set; the value is s1 + s2; addVariant answers 1 from the stopAfter-th
// variant on (0: never).
class ScriptedInfo : public TWO_DIAMONDS_INFO {
public:
    int hasParameter() override { return parameter; }
    bool getProfiles(TWO_DIAMONDS_PROFILES* block) override
    {
        // The letter is recorded before anything is answered, so asked lists requests in order and
        // includes those that are then refused.
        asked.push_back('p');
        // Clearing first leaves every field not set below at zero.
        std::memset(block, 0, sizeof *block);
        block->count1 = block->count2 = 4;
        // Each array is a fresh new[] copy and this class keeps no pointer to it, so the receiver
        // of the block holds the only one.
        block->profile1 = Copy(kSquare, 8);
        block->profile2 = Copy(kSquare, 8);
        block->change1 = Copy(kZero, 8);
        block->change2 = Copy(kZero, 8);
        return true;
    }
    bool getGeometry(TWO_DIAMONDS_GEOMETRY* block) override
    {
        asked.push_back('g');
        // A refusal returns with the block zeroed and before any allocation, so there is nothing
        // to release.
        std::memset(block, 0, sizeof *block);
        if (!answerGeometry)
            return false;
        // Flat triangles, model 1 point-reflected; no side planes.
        for (int i = 0; i < 2; ++i) {
            auto* vertices = new DEVORU[3];
            // The sign flips model 1 only: its vertex (1, 0, 0) goes out as (-1, 0, 0). A check on
            // the placed vertices has to apply the same sign.
            const double f = i == 0 ? -1.0 : 1.0;
            for (int k = 0; k < 3; ++k)
                vertices[k] = kTriangle[k] * f;
            (i == 0 ? block->vertices1 : block->vertices2) = vertices;
            (i == 0 ? block->vertexCount1 : block->vertexCount2) = 3;
            (i == 0 ? block->symmetry1 : block->symmetry2) = 1;
        }
        return true;
    }
    bool getProfileLines(TWO_DIAMONDS_PROFILE_LINES* block) override
    {
        asked.push_back('l');
        std::memset(block, 0, sizeof *block);
        for (int i = 0; i < 2; ++i) {
            // ProfileSegmentLines delivers the line array, which goes into the block as it is,
            // while the static square has to be copied.
            int lineCount = 0;
            double* lines = nullptr;
            ProfileSegmentLines(4, kSquare, lineCount, lines);
            (i == 0 ? block->profile1 : block->profile2) = Copy(kSquare, 8);
            (i == 0 ? block->lines1 : block->lines2) = lines;
            (i == 0 ? block->count1 : block->count2) = 4;
            (i == 0 ? block->lineCount1 : block->lineCount2) = lineCount;
        }
        return true;
    }
    uint8_t addVariant(const BASIS* b1, const BASIS* b2, double slab, const double*, const double*) override
    {
        first.push_back(*b1);
        second.push_back(*b2);
        slabs.push_back(slab);
        // The variant is stored before this test, so the one that stops the run is recorded too.
        // With stopAfter 1 the first call makes the size 1 and answers 1; with stopAfter 0 the
        // size is never looked at.
        stopped = stopAfter > 0 && static_cast<int>(first.size()) >= stopAfter;
        return stopped ? 1 : 0;
    }
    double variantValue(const double* s1, const double* s2, const double*, const double*) override
    {
        ++values;
        return *s1 + *s2;
    }
    // Repeats the last answer of addVariant, so a driver that polls sees the same decision as one
    // that reads the return value.
    uint8_t stopRequested() override { return stopped ? 1 : 0; }
    uint8_t getKind() override { return kind; }

    static double* Copy(const double* v, int n)
    {
        auto* out = new double[n];
        std::copy(v, v + n, out);
        return out;
    }
    // Four corners as pairs: (0,0), (1,0), (1,1), (0,1). Radius and height are both 1, which lets
    // ExpectPlacedPair use scale for either.
    static constexpr double kSquare[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    static constexpr double kZero[8] = {};
    // An equilateral triangle in the plane z = 0 with its corners at distance 1 from the origin.
    static constexpr DEVORU kTriangle[3] = {{1, 0, 0}, {-0.5, 0.8660254037844386, 0}, {-0.5, -0.8660254037844386, 0}};

    // The defaults, parameter 0 with kind 1, lead to the profile line request.
    int parameter = 0;
    uint8_t kind = 1;
    bool answerGeometry = false;
    int stopAfter = 0;
    bool stopped = false;
    int values = 0;
    std::string asked;
    std::vector<BASIS> first, second;
    std::vector<double> slabs;
};

// The box [-5, 5]^3 as a side array (one plane per side), slab along z.
struct EntryProblem {
    // Every property but skip.
    explicit EntryProblem(int skip = 0) : box(5)
    {
        // Each side is a list of planes closed by a null pointer; here every list holds one plane.
        for (PLANE& p : box.planes)
            entries.push_back({&p, nullptr});
        // The side array points into the lists in entries, so those must not grow or go away while
        // the set is in use.
        for (auto& e : entries)
            sides.push_back(e.data());
        // The set receives addresses of members of this struct, so the problem must stay in place
        // and outlive every call that reads the set.
        auto pointer = [&](int id, const char* name, void* p) {
            if (id != skip)
                set.addPointer(id, name, p);
        };
        pointer(PAIR_INFO, "two diamonds info", &info);
        // The plane count and the slice width are not pointers and bypass the helper, so they test
        // skip themselves. Bound, eps and bufsize are added whatever skip is.
        if (skip != PAIR_MODEL_PLANES_N)
            set.addInt(PAIR_MODEL_PLANES_N, "model planes N", 6);
        pointer(PAIR_MODEL_PLANES, "model planes", sides.data());
        set.addFloat(PAIR_BOUND, "model bound", 9, 20.0f);
        set.addFloat(PAIR_EPS, "model eps", 9, 1e-6f);
        if (skip != PAIR_SLICE_WIDTH)
            set.addFloat(PAIR_SLICE_WIDTH, "slice width", 9, 0.5f);
        pointer(PAIR_SLICE_DIRECTION, "slice direct", &direction);
        pointer(PAIR_AXIS1, "diam1 axis", frame);
        pointer(PAIR_AXIS2, "diam2 axis", frame);
        set.addInt(PAIR_BUFSIZE, "bufsize", 5000);
    }
    BoxRough box;
    std::vector<std::vector<PLANE*>> entries;
    std::vector<SIDE_ENTRY> sides;
    DEVORU direction{0, 0, 1};
    DEVORU frame[3]{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    ScriptedInfo info;
    PROPERTY_SET set;
};

TEST(TwoDiamondsEntryTest, AMissingRequiredPropertyRunsNothing)
{
    // These are exactly the ids that EntryProblem can leave out.
    for (int id : {PAIR_INFO, PAIR_MODEL_PLANES, PAIR_MODEL_PLANES_N, PAIR_SLICE_WIDTH, PAIR_SLICE_DIRECTION, PAIR_AXIS1,
                   PAIR_AXIS2}) {
        SCOPED_TRACE(id);
        EntryProblem e(id);
        EXPECT_EQ(optimizeTwoDiamonds(&e.set), 0);
        // An empty record shows that the properties are checked before the interface is asked for
        // any block.
        EXPECT_EQ(e.info.asked, "");
        EXPECT_EQ(e.info.values, 0);
        EXPECT_TRUE(e.info.first.empty());
    }
}

TEST(TwoDiamondsEntryTest, TheLayoutFollowsTheInterfacesAnswers)
{
    struct Case {
        int parameter;
        uint8_t kind;
        const char* asked;
    };
    // With kind 1, parameter 0 asks for lines, 1 for profiles and 2 for nothing. With kind 0,
    // parameter 0 asks for geometry and 1 for nothing.
    for (const Case& c : {Case{0, 1, "l"}, Case{1, 1, "p"}, Case{0, 0, "g"}, Case{1, 0, ""}, Case{2, 1, ""}}) {
        SCOPED_TRACE(c.asked);
        EntryProblem e;
        e.info.parameter = c.parameter;
        e.info.kind = c.kind;
        // Stopping at once keeps the run short and fixes the expected variant count at 1.
        e.info.stopAfter = 1;
        optimizeTwoDiamonds(&e.set);
        EXPECT_EQ(e.info.asked, c.asked);
        // A refused geometry block runs no driver.
        if (std::strcmp(c.asked, "l") != 0 && std::strcmp(c.asked, "p") != 0)
            EXPECT_TRUE(e.info.first.empty());
        else
            EXPECT_EQ(e.info.first.size(), 1u);
    }
}

// Both cylinders inside the box, model 2 at least the slab width above
// model 1; spins of unit length.
void ExpectPlacedPair(const BASIS& b1, const BASIS& b2)
{
    for (const BASIS* b : {&b1, &b2}) {
        EXPECT_GT(b->scale, 0);
        EXPECT_NEAR(b->spin.w * b->spin.w + b->spin.x * b->spin.x + b->spin.y * b->spin.y + b->spin.z * b->spin.z,
                    1.0, 1e-12);
        EXPECT_EQ(b->flags, 0);
        // The cylinder starts at shift.z and rises by scale, its height being 1 before scaling.
        EXPECT_GE(b->shift.z, -5 - 1e-4);
        EXPECT_LE(b->shift.z + b->scale, 5 + 1e-4);
        // The farthest point of a disc inside the square lies no farther from the z axis than a
        // corner, 5 * sqrt(2) or about 7.07. This is a necessary condition, not a full containment
        // test.
        EXPECT_LE(std::hypot(b->shift.x, b->shift.y) + b->scale, 5 * std::sqrt(2.0) + 1e-4);
    }
    EXPECT_GE(b2.shift.z - (b1.shift.z + b1.scale), 0.5 - 1e-3);
}

TEST(TwoDiamondsEntryTest, WithoutMethodTheVertexDriverRunsWithMethod2TheCells)
{
    EntryProblem vertex;
    optimizeTwoDiamonds(&vertex.set);
    ASSERT_EQ(vertex.info.first.size(), 1u);
    ExpectPlacedPair(vertex.info.first[0], vertex.info.second[0]);
    // The box is 10 high and the slab takes 0.5, leaving 9.5 for the two heights. Radii do not
    // prevent this: two scales of 4.75 fit within the half width 5.
    EXPECT_NEAR(vertex.info.first[0].scale + vertex.info.second[0].scale, 9.5, 1e-3);

    EntryProblem cells;
    cells.set.addInt(PAIR_METHOD, "method", 2);
    optimizeTwoDiamonds(&cells.set);
    // stopAfter is 0 here, so the interface never ends the search and the cell driver can report
    // several variants.
    ASSERT_GT(cells.info.first.size(), 1u);
    for (size_t k = 0; k < cells.info.first.size(); ++k)
        ExpectPlacedPair(cells.info.first[k], cells.info.second[k]);
}

TEST(TwoDiamondsEntryTest, AnInterfaceStoppingAfterTheFirstVariantGetsOnePlacement)
{
    // Parameter 0 covers the line layout and 1 the profile layout.
    for (int parameter : {0, 1}) {
        EntryProblem e;
        e.info.parameter = parameter;
        e.info.stopAfter = 1;
        e.set.addInt(PAIR_METHOD, "method", 2);
        optimizeTwoDiamonds(&e.set);
        ASSERT_EQ(e.info.first.size(), 1u) << parameter;
        ExpectPlacedPair(e.info.first[0], e.info.second[0]);
    }
}

TEST(TwoDiamondsEntryTest, TheSlabCellsPlaceTwoTrianglesOnTheTwoSidesOfTheSlab)
{
    EntryProblem e;
    e.info.kind = 0;
    e.info.answerGeometry = true;
    e.set.addInt(PAIR_METHOD, "method", 2);
    optimizeTwoDiamonds(&e.set);
    EXPECT_EQ(e.info.asked, "g");
    EXPECT_GT(e.info.values, 0);
    // One placement, inside the box and apart by the slab.
    ASSERT_EQ(e.info.first.size(), 1u);
    // Extreme starting values make the first vertex of each model replace them.
    double top1 = -1e300, bottom2 = 1e300;
    for (int i = 0; i < 2; ++i) {
        const BASIS& b = i == 0 ? e.info.first[0] : e.info.second[0];
        for (const DEVORU& v : ScriptedInfo::kTriangle) {
            // Model 1 is negated before its basis is applied, matching the vertices that
            // getGeometry handed out.
            const DEVORU w = b(v * (i == 0 ? -1.0 : 1.0));
            // Normals point outwards, so a point is inside when the dot product plus d is not
            // positive.
            for (const PLANE& plane : e.box.planes)
                EXPECT_LE((plane.normal | w) + plane.d, 1e-4);
            if (i == 0)
                top1 = std::fmax(top1, w.z);
            else
                bottom2 = std::fmin(bottom2, w.z);
        }
    }
    EXPECT_GE(bottom2 - top1, 0.5 - 1e-4);
}

TEST(TwoDiamondsEntryTest, ReadPairProblemDefectsAndSides)
{
    EntryProblem e;
    const DEVORU defects[2] = {{0, 0, 0}, {1, 1, 1}};
    // The pointer is set without a count, and the first read must then report no defects at all.
    e.set.addPointer(PAIR_DEFECTS, "defect point    ", const_cast<DEVORU*>(defects));
    PAIR_PROBLEM without;
    ASSERT_TRUE(readPairProblem(without, e.set));
    EXPECT_EQ(without.defects, nullptr);
    EXPECT_EQ(without.defectCount, 0);
    // Six sides of one plane each count as six planes and no pieces.
    EXPECT_EQ(without.planeCount, 6);
    EXPECT_EQ(without.pieceCount, 0);
    EXPECT_NEAR(without.slabWidth, 0.5, 1e-7);
    EXPECT_NEAR(without.tolerance, 1e-6, 1e-12);
    EXPECT_EQ(without.budget, 5000);
    FreeRevolvedPairProblem(without);

    e.set.addInt(PAIR_DEFECT_COUNT, "defect point cnt", 2);
    PAIR_PROBLEM with;
    ASSERT_TRUE(readPairProblem(with, e.set));
    // The same address comes back, so the problem refers to the caller's array, which has to
    // outlive it.
    EXPECT_EQ(with.defects, defects);
    EXPECT_EQ(with.defectCount, 2);
    FreeRevolvedPairProblem(with);
}

TEST(TwoDiamondsEntryTest, SplitRoughSidesSeparatesPlanesAndPieces)
{
    PLANE a({1, 0, 0}, -1), b({0, 1, 0}, -1), c({0, 0, 1}, 0), d({0, 0, -1}, 0.5), env({-1, 0, 0}, -1);
    PLANE* one[] = {&a, nullptr};
    PLANE* two[] = {&b, nullptr};
    PLANE* piece[] = {&c, &d, nullptr};
    // The null entry is a side without planes and must be skipped. One-plane sides become planes,
    // and the two-plane side becomes a piece.
    SIDE_ENTRY sides[] = {one, nullptr, piece, two};
    PLANE* environment[] = {&env, nullptr};
    int planeCount = 0, pieceCount = 0;
    const PLANE* const* planes = nullptr;
    const PLANE* const* const* pieces = nullptr;
    splitRoughSides(4, sides, environment, planeCount, planes, pieceCount, pieces);
    ASSERT_EQ(planeCount, 3);
    EXPECT_EQ(planes[0], &a);
    EXPECT_EQ(planes[1], &b);
    // Environment planes follow those of the sides.
    EXPECT_EQ(planes[2], &env);
    ASSERT_EQ(pieceCount, 1);
    // The piece is the caller's own list, not a copy, so only the two outer arrays are deleted
    // below.
    EXPECT_EQ(pieces[0], piece);
    delete[] planes;
    delete[] pieces;
}

// A constant value is enough where only the shape of the cell is examined.
class ZeroValue final : public PointEvaluator<9> {
public:
    double value(const double*) override { return 0; }
};

TEST(TwoDiamondsEntryTest, SymmetryCutsOfOrders1And8CutOnlyModel2)
{
    ZeroValue zero;
    CellSearch<9> search(1e-6, 100);
    search.start(18 * 5);
    double shift[9];
    for (double& s : shift)
        s = 5;
    search.translateAll(shift, zero);
    addPairSymmetryCuts(search, 1, 8, zero);
    // Order 8 leaves model 2 a sector of 45 degrees.
    const double angle = 2 * std::numbers::pi / 8;
    double leastB1 = 1e300;
    // The bounds are linear, so checking the vertices covers the whole convex cell.
    for (CELL_VERTEX<9>* v = search.firstCell()->firstVertex(); v; v = static_cast<CELL_VERTEX<9>*>(v->nextPtr)) {
        const double a2 = v->point.v[4], b2 = v->point.v[5];
        EXPECT_GE(b2, -1e-9);
        // Together with b2 >= 0 this keeps (a2, b2) between 0 and 45 degrees. The point (1, 0.5)
        // gives about -0.35 and stays; (0.5, 1) gives about +0.35 and is cut off.
        EXPECT_LE(-std::sin(angle) * a2 + std::cos(angle) * b2, 1e-9);
        leastB1 = std::fmin(leastB1, v->point.v[1]);
    }
    EXPECT_LT(leastB1, -1);  // model 1 keeps its whole turn
}

TEST(TwoDiamondsEntryTest, FramesForTheLayerNormalZ)
{
    DEVORU f1[3], f2[3];
    TwoDiamondsFrames(DEVORU(0, 0, 1), f1, f2);
    // Both frames share their first vector, while the second and third are opposite.
    const DEVORU expected1[3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
    const DEVORU expected2[3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(abs(f1[k] - expected1[k]), 0, 1e-15) << k;
        EXPECT_NEAR(abs(f2[k] - expected2[k]), 0, 1e-15) << k;
    }
    // Tilted normals keep right-handed unit frames along -n and n.
    for (const DEVORU& n : {DEVORU(0.6, 0.8, 0), DEVORU(-0.8, 0, 0.6), DEVORU(0, -1, 0)}) {
        TwoDiamondsFrames(n, f1, f2);
        EXPECT_NEAR(abs(f1[2] + n), 0, 1e-15);
        EXPECT_NEAR(abs(f2[2] - n), 0, 1e-15);
        EXPECT_NEAR(abs(f1[0] - f2[0]), 0, 1e-15);
        for (const DEVORU* f : {f1, f2}) {
            EXPECT_NEAR(abs(f[0]), 1, 1e-12);
            // The cross product of two unit vectors has length 1 only if they are perpendicular,
            // so this checks right angles as well as handedness.
            EXPECT_NEAR(abs((f[0] & f[1]) - f[2]), 0, 1e-12);
        }
    }
}

}  // namespace two_diamonds_entry_test
