/*
 * Tests the steps that lay one polyhedron on another and the parts they are built from. An index
 * groups the sides of a source and an import figure and pairs groups by area; a triple search
 * turns three such pairs into a rotation; results are named, compared and ordered; a pattern
 * search then refines a placement by comparing ray distances. The tests mostly compare a body with
 * a copy whose placement is known, so the expected answer follows from the setup. Index tests must
 * set the grouping before they pair or read groups. Tests that run a fit first declare their own
 * thread the main one, because the fit places its figure there.
 */
#include "scan/SideMatching.h"

#include "Device/ShapeFit.h"
#include "Geometry/base/Face.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Geometry/polyhedron/PolyhedronConvexity.h"
#include "appraise/VornMethod.h"
#include "document/Figures.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Bitmap8.h"
#include "optimise/MoveCodes.h"
#include "optimise/PolyhedronRays.h"
#include "scan/RecognitionParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace side_matching_test {

constexpr double kPi = 3.141592653589793;

// An irregular rough of about 10 x 7 x 5.
POLYHEDRON_ENTRY* Rough(const BASIS& placement = BASIS(), int n = 40)
{
    // The three lengths are half-axes, which gives the 10 x 7 x 5 size. A larger n gives more side
    // groups, which the cap test relies on.
    FACE_SET set;
    set.makeEllipsoid(n, 5.0, 3.5, 2.5);
    auto* entry = new POLYHEDRON_ENTRY(FaceSetToPolyhedron(set));
    entry->placed->placement = placement;
    // Ownership passes to the caller, which deletes the entry itself or hands it to IndexOver.
    return entry;
}

// The arguments of makeBox are half sizes, so this box is 8 x 6 x 4. Its six sides are either
// opposite or at right angles, which the angle table test counts on. The caller owns the entry.
POLYHEDRON_ENTRY* Box()
{
    FACE_SET set;
    set.makeBox(4, 3, 2);
    return new POLYHEDRON_ENTRY(FaceSetToPolyhedron(set));
}

// Largest distance between a vertex placed by a and by b.
double MaxVertexGap(const POLYHEDRON& poly, const CONFORM& a, const CONFORM& b)
{
    // Comparing moved vertices instead of the numbers in the placements makes a spin and its
    // negated quaternion count as equal, since both move a point alike.
    double worst = 0;
    for (int i = 0; i < poly.vertexCount; ++i)
        worst = std::max(worst, abs(a(poly.vertices[i]) - b(poly.vertices[i])));
    return worst;
}

// Compares a packed colour whose lowest byte is r. The limit applies to the sum of the three
// differences, not to each one: channels off by 2, 2 and 1 pass, while 2, 2 and 2 add up to 6 and
// fail.
bool Near(int c, int r, int g, int b)
{
    return std::abs((c & 0xFF) - r) + std::abs(((c >> 8) & 0xFF) - g) + std::abs(((c >> 16) & 0xFF) - b) <= 5;
}

// The first palette entry that is black, or (black false) neither white nor
// black.
int PaletteIndex(bool black)
{
    // Yields -1 if no entry fits, so callers assert a result of at least 0 before they use it as a
    // colour.
    for (int i = 0; i < 256; ++i) {
        const int c = PaletteColor(i);
        const bool isBlack = Near(c, 0, 0, 0);
        if (black ? isBlack : !isBlack && !Near(c, 255, 255, 255))
            return i;
    }
    return -1;
}

// Owns its figures and keeps an index set to them. Without a second figure the import is the
// source itself, so both sides of the index see the same body.
struct IndexOver {
    explicit IndexOver(POLYHEDRON_ENTRY* s, POLYHEDRON_ENTRY* i = nullptr) : source(s), import(i ? i : s)
    {
        index.setSource(source);
        index.setImport(import);
    }
    ~IndexOver()
    {
        // The index member is destroyed only after this body has run, when the figures are already
        // gone. It must therefore let go of them before the deletes.
        index.setSource(nullptr);
        index.setImport(nullptr);
        // With one figure in both roles a second delete would free it twice.
        if (import != source)
            delete import;
        delete source;
    }
    POLYHEDRON_ENTRY* source;
    POLYHEDRON_ENTRY* import;
    SIDE_MATCH_INDEX index;
};

// ---- the index ----

TEST(SideMatchIndex, GroupsAtOrBelowMinAreaPairNothing)
{
    IndexOver f(Rough());
    ASSERT_EQ(f.index.setGrouping(0.04, 0.005, 0), 1);
    const SIDE_GROUP_LIST* groups = f.index.getGroups(0);
    ASSERT_NE(groups, nullptr);
    double largest = 0;
    // The largest weight becomes the minimum area below. A group of exactly that area must still
    // be left out, so the limit itself does not qualify.
    for (int g = 0; g < groups->count; ++g)
        largest = std::max(largest, groups->weight[g]);
    // Guards against an empty pass: with no area in any group the selections below would be zero
    // for the wrong reason.
    ASSERT_GT(largest, 0);
    ASSERT_EQ(f.index.setPairing(largest, 0.5, 2.0), 1);
    EXPECT_EQ(f.index.pairing().selectedSourceCount, 0);
    EXPECT_EQ(f.index.pairing().selectedImportCount, 0);
}

TEST(SideMatchIndex, ColourModesDropGroupsButKeepTheirPlace)
{
    const int grey = PaletteIndex(false);
    const int black = PaletteIndex(true);
    ASSERT_GE(grey, 0);
    ASSERT_GE(black, 0);
    IndexOver f(Rough());
    // One colour that is neither white nor black on every side gives both colour modes a known
    // start; the black side added later is then the only exception.
    for (int s = 0; s < f.source->placed->polyhedron->sideCount; ++s)
        f.source->placed->setSideColour(s, grey);
    f.index.setGrouping(0.04, 0.005, 0);
    const int count = f.index.getGroups(0)->count;
    ASSERT_EQ(f.index.setPairing(0.1, 0.3, 3.0), 1);
    ASSERT_GT(f.index.pairing().selectedSourceCount, 2);

    // Mode 2 drops only the group with a black side.
    const SIDE_GROUP_LIST* groups = f.index.getGroups(0);
    // Entries of sides[g] are side numbers of the polyhedron, so the first side of group 0 can be
    // coloured directly.
    f.source->placed->setSideColour(groups->sides[0][0], black);
    f.index.filterByColour(0, 2);
    EXPECT_EQ(groups->weight[0], 0);
    EXPECT_EQ(groups->sideCount[0], 0);
    EXPECT_GT(groups->weight[1], 0);
    // The pairing was built from the old weights, so filtering has to mark it as no longer valid.
    EXPECT_EQ(f.index.validFlags() & SIDE_MATCH_PAIRING, 0);

    // Mode 1 without a white side drops every group.
    EXPECT_EQ(f.index.filterByColour(0, 1), 1);
    // A dropped group keeps its slot with weight 0 and no sides. Group numbers stored elsewhere
    // thus still point at the same groups.
    EXPECT_EQ(groups->count, count);
    for (int g = 0; g < groups->count; ++g) {
        EXPECT_EQ(groups->weight[g], 0) << g;
        EXPECT_EQ(groups->sideCount[g], 0) << g;
    }
    // Weight 0 lies below the minimum area of 0.1, so dropped groups fall out of the pairing
    // without a test of their own.
    f.index.setPairing(0.1, 0.3, 3.0);
    EXPECT_EQ(f.index.pairing().selectedSourceCount, 0);
}

TEST(SideMatchIndex, GroupingAndPairingRebuildOnlyOnChange)
{
    IndexOver f(Rough());
    ASSERT_EQ(f.index.setGrouping(0.04, 0.005, 0), 1);
    const SIDE_GROUP_LIST* groups = f.index.getGroups(0);
    // The address is kept so that the test can tell a list left alone from one rebuilt in new
    // memory with equal values.
    const double* weights = groups->weight;
    ASSERT_EQ(f.index.setPairing(0.1, 0.3, 3.0), 1);
    // A return of 0 means nothing was rebuilt. Changes of 5e-7 count as no change, so rounding in
    // a caller's settings costs no new pairing.
    EXPECT_EQ(f.index.setPairing(0.1 + 5e-7, 0.3, 3.0 - 5e-7), 0);

    EXPECT_EQ(f.index.setGrouping(0.04 + 5e-7, 0.005 - 5e-7, 0), 0);
    EXPECT_EQ(groups->weight, weights);
    EXPECT_EQ(f.index.validFlags(), 7);

    // The colour mode alone rebuilds the lists and the pairing.
    EXPECT_EQ(f.index.setGrouping(0.04, 0.005, 1), 1);
    // Going from 7 to 3 clears bit 4, the pairing's, while the lists are valid again at once. The
    // next setPairing brings the bit back.
    EXPECT_EQ(f.index.validFlags(), 3);
    EXPECT_EQ(f.index.setPairing(0.1, 0.3, 3.0), 1);
    EXPECT_EQ(f.index.validFlags(), 7);
}

TEST(SideMatchIndex, RatioWindowAndCaps)
{
    // 120 instead of 40 gives more groups than the pairing can select, so that the cap takes
    // effect.
    IndexOver f(Rough(BASIS(), 120));
    f.index.setGrouping(0.04, 0.005, 0);
    ASSERT_GT(f.index.getGroups(0)->count, SIDE_MATCH_MAX_GROUPS);
    // A window from 2.0 to 1.0 admits no ratio. The groups are still selected by area up to the
    // cap, but their candidate lists stay empty.
    f.index.setPairing(0.0, 2.0, 1.0);
    // This refers to the index's own pairing, so after the next setPairing it shows the new
    // contents.
    const AREA_PAIRING& p = f.index.pairing();
    EXPECT_EQ(p.selectedSourceCount, SIDE_MATCH_MAX_GROUPS);
    EXPECT_EQ(p.selectedImportCount, SIDE_MATCH_MAX_GROUPS);
    for (int a = 0; a < p.selectedSourceCount; ++a)
        EXPECT_TRUE(p.candidates[a].empty());

    f.index.setPairing(0.0, 0.5, 2.0);
    const SIDE_GROUP_LIST& im = f.index.importGroups();
    for (int a = 0; a < p.selectedSourceCount; ++a) {
        const double as = f.index.sourceGroups().weight[p.selectedSource[a]];
        // A candidate is a position in selectedImport, not a group number, hence the double
        // lookup. Neighbours in the list are compared to show that the closest area comes first;
        // starting at 1 skips lists with fewer than two entries.
        for (size_t c = 1; c < p.candidates[a].size(); ++c)
            EXPECT_LE(std::fabs(im.weight[p.selectedImport[p.candidates[a][c - 1]]] - as),
                      std::fabs(im.weight[p.selectedImport[p.candidates[a][c]]] - as));
    }
}

TEST(SideMatchIndex, AngleTablesAreSymmetricWithClamps)
{
    IndexOver f(Box());
    f.index.setGrouping(0.04, 0.005, 0);
    f.index.setPairing(0.5, 0.1, 10.0);
    const AREA_PAIRING& p = f.index.pairing();
    ASSERT_EQ(p.selectedSourceCount, 6);
    int opposite = 0;
    for (int a = 0; a < 6; ++a) {
        // Rows are SIDE_MATCH_MAX_GROUPS apart however few groups are selected, so with six groups
        // the entry for (1, 0) is not at 6.
        EXPECT_EQ(p.sourceAngles[a * SIDE_MATCH_MAX_GROUPS + a], 0);
        for (int b = 0; b < 6; ++b) {
            const double v = p.sourceAngles[a * SIDE_MATCH_MAX_GROUPS + b];
            EXPECT_EQ(v, p.sourceAngles[b * SIDE_MATCH_MAX_GROUPS + a]);
            // Source and import are the same box here, so the two tables have to agree bit for
            // bit.
            EXPECT_EQ(v, p.importAngles[a * SIDE_MATCH_MAX_GROUPS + b]);
            // The exact comparison is deliberate: opposite sides must give kPi itself, not a value
            // that rounding has left nearby.
            opposite += v == kPi;
            if (a != b && v != kPi) {
                EXPECT_NEAR(v, kPi / 2, 1e-9);
            }
        }
    }
    // Three pairs of opposite sides, each met as (a, b) and as (b, a).
    EXPECT_EQ(opposite, 6);
}

TEST(SideMatchIndex, HoldsSidePolygonsExactlyWhileAFigureIsSet)
{
    POLYHEDRON_ENTRY* rough = Rough();
    POLYHEDRON* poly = rough->placed->polyhedron;
    // This reference of the test's own keeps the table alive, so its count can still be read after
    // the index is gone.
    SIDE_CROSSING_TABLE* mine = AcquireSidePolygons(poly);
    // Counting from base rather than from 1 keeps the checks valid whatever other references
    // exist.
    const int base = mine->references.load();
    {
        SIDE_MATCH_INDEX index;
        index.setSource(rough);
        EXPECT_EQ(mine->references.load(), base + 1);
        index.setImport(rough);
        EXPECT_EQ(mine->references.load(), base + 2);
        // Setting the same figure again must leave the count unchanged, neither leaking a
        // reference nor dropping one.
        index.setSource(rough);
        EXPECT_EQ(mine->references.load(), base + 2);
        index.setImport(nullptr);
        EXPECT_EQ(mine->references.load(), base + 1);
    }
    // The destructor at the end of the block gave back the source's reference; the import's had
    // gone with setImport(nullptr).
    EXPECT_EQ(mine->references.load(), base);
    // The polygons belong to a polyhedron owned by rough, so the reference is returned before
    // rough is deleted.
    ReleaseSidePolygons(poly, mine);
    delete rough;
}

TEST(SideMatchIndex, WorkerRebuildsBesideMainThreadReads)
{
    IndexOver f(Rough());
    f.index.setGrouping(0.04, 0.005, 0);
    std::thread worker([&] {
        for (int round = 0; round < 20; ++round) {
            // Switching between 0.04 and 0.05 changes the grouping from one round to the next, so
            // setGrouping cannot return early as unchanged.
            f.index.setGrouping(round % 2 ? 0.05 : 0.04, 0.005, 0);
            f.index.filterByColour(1, 0);
            f.index.setPairing(0.1 + round * 0.01, 0.3, 3.0);
        }
    });
    int seen = 0;
    // The main thread asks for the import list while the worker rebuilds it. Only the pointer is
    // tested; the contents may be changing and are not read.
    for (int i = 0; i < 2000; ++i)
        seen += f.index.getGroups(1) != nullptr;
    // The worker uses f by reference, so it has to end before f is destroyed.
    worker.join();
    EXPECT_EQ(seen, 2000);
}

TEST(SideMatchIndex, FiguresWaitForARunningSearch)
{
    IndexOver f(Rough());
    f.index.setGrouping(0.04, 0.005, 0);
    const int count = f.index.importGroups().count;
    // An open read stands for a running search. Until endRead, a change of figure on another
    // thread has to wait.
    f.index.beginRead();
    std::atomic<bool> done{false};
    std::thread main([&] {
        f.index.setImport(nullptr);
        done = true;
    });
    // Gives the other thread time to reach setImport and block there, so that a call that did not
    // wait would have set done by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(done.load());
    EXPECT_EQ(f.index.importGroups().count, count);
    f.index.endRead();
    // Must come after endRead: setImport cannot return while the read is open, so joining earlier
    // would wait for ever.
    main.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(f.index.getGroups(1), nullptr);
}

// ---- the triple search ----

int Record(TRIPLE_ENUMERATOR* e, void* data)
{
    // data is the vector handed to the enumeration; e holds the triple now being visited.
    static_cast<std::vector<std::vector<int>>*>(data)->push_back({e->i, e->j, e->k});
    return 1;
}

TEST(SideTripleSearch, EnumerationOrderAndResume)
{
    // Triples come in order of their index sum, from 0 + 1 + 2 = 3 up to 2 + 3 + 4 = 9, and in
    // dictionary order within a sum: {0, 1, 4} before {0, 2, 3}, both with 5. The ten rows are the
    // whole choice of 3 out of 5.
    const std::vector<std::vector<int>> expected = {{0, 1, 2}, {0, 1, 3}, {0, 1, 4}, {0, 2, 3}, {0, 2, 4},
                                                    {1, 2, 3}, {0, 3, 4}, {1, 2, 4}, {1, 3, 4}, {2, 3, 4}};
    std::vector<std::vector<int>> seen;
    TRIPLE_ENUMERATOR e;
    // The position is kept in e, so a call goes on where the last one stopped, until 0 reports the
    // end.
    while (EnumerateSideTriples(&e, 5, 15, &Record, &seen) != 0) {
    }
    EXPECT_EQ(seen, expected);
    // A finished enumerator stays finished: one more call returns 0 and visits no triple.
    EXPECT_EQ(EnumerateSideTriples(&e, 5, 15, &Record, &seen), 0);
    EXPECT_EQ(seen.size(), expected.size());

    // Fewer than three groups cannot form a triple, so the first call already reports the end.
    for (int n : {0, 1, 2}) {
        TRIPLE_ENUMERATOR none;
        EXPECT_EQ(EnumerateSideTriples(&none, n, 3 * n, &Record, &seen), 0);
    }
    EXPECT_EQ(seen.size(), expected.size());
}

// Three source and three import groups of unit area with the given
// normals (planes through the origin shifted by offsets).
struct HandTriple {
    // Stands in for the index by filling the lists, the pairing and the angle tables by hand, so
    // the triple matcher can be tested on chosen normals alone.
    HandTriple(const DEVORU (&s)[3], const DEVORU (&i)[3])
    {
        Fill(source, s);
        Fill(import, i);
        p.selectedSourceCount = p.selectedImportCount = 3;
        for (int a = 0; a < 3; ++a) {
            p.selectedSource[a] = p.selectedImport[a] = a;
            // Every import group is a candidate for every source group, so areas rule out nothing
            // and the geometry alone decides.
            p.candidates[a] = {0, 1, 2};
            for (int b = 0; b < 3; ++b) {
                // The vectors are used as given, not at unit length. (0.2, 0.1, 1) with itself
                // gives 1.05, for which acos would be NaN without the clamp.
                p.sourceAngles[a * SIDE_MATCH_MAX_GROUPS + b] = std::acos(std::clamp(s[a] | s[b], -1.0, 1.0));
                p.importAngles[a * SIDE_MATCH_MAX_GROUPS + b] = std::acos(std::clamp(i[a] | i[b], -1.0, 1.0));
            }
        }
        // The context points at members of this object, so a HandTriple must not be copied or
        // moved while it is in use.
        c.pairing = &p;
        c.sourceGroups = &source;
        c.importGroups = &import;
    }
    ~HandTriple()
    {
        FreeFacetTable(source);
        FreeFacetTable(import);
    }
    static void Fill(SIDE_GROUP_LIST& list, const DEVORU (&n)[3])
    {
        list.count = 3;
        // The empty parentheses set the pointers to null and the counts to 0, so the groups have
        // an area and a plane but no sides.
        list.sides = new int*[3]();
        list.sideCount = new int[3]();
        list.weight = new double[3]{1, 1, 1};
        list.plane = new PLANE[3];
        // Normals are brought to unit length here. The offsets -1, -2 and -3 put the planes at
        // distances 1, 2 and 3 from the origin.
        for (int g = 0; g < 3; ++g)
            list.plane[g] = PLANE(n[g] / abs(n[g]), -1.0 - g);
    }
    // With three groups 0, 1, 2 is the only triple, so it is set by hand instead of enumerated. A
    // result other than 0 means that a candidate was added to c.
    int run()
    {
        TRIPLE_ENUMERATOR e;
        e.i = 0;
        e.j = 1;
        e.k = 2;
        return MatchSideTriple(&e, &c);
    }
    SIDE_GROUP_LIST source, import;
    AREA_PAIRING p;
    TRIPLE_SEARCH_CONTEXT c;
};

TEST(SideTripleSearch, FindsTheTurnOfAnImportTriple)
{
    // The three products are 0, 0.2 and 0.1, or about 90, 78.5 and 84.3 degrees. As they all
    // differ, a wrong order of the import groups cannot fit.
    const DEVORU s[3] = {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0.2, 0.1, 1)};
    const SPIN turn(DEVORU(1, 2, 3), 0.7);
    const DEVORU i[3] = {turn(s[0]), turn(s[1]), turn(s[2])};
    HandTriple h(s, i);
    ASSERT_NE(h.run(), 0);
    // Only the matching order of the import groups passes the angle tests.
    ASSERT_EQ(h.c.candidates.size(), 1u);
    const TRIPLE_CANDIDATE& cand = h.c.candidates[0];
    EXPECT_EQ(cand.importGroup[0], 0);
    EXPECT_EQ(cand.importGroup[2], 2);
    // The relative spin leads from import to source, so it has to undo the turn for all three
    // normals, not just two.
    for (int g = 0; g < 3; ++g)
        EXPECT_LT(abs(cand.relative.spin(h.import.plane[g].normal) - h.source.plane[g].normal), 1e-9);
    EXPECT_EQ(cand.meanDeviation, 0);
}

TEST(SideTripleSearch, RejectsParallelMirroredAndFlatTriples)
{
    {  // two source sides 4 degrees apart
        const double a = 4 * kPi / 180;
        const DEVORU s[3] = {DEVORU(1, 0, 0), DEVORU(std::cos(a), std::sin(a), 0), DEVORU(0, 0, 1)};
        // Source and import are the same, so the angles match perfectly and the refusal can only
        // come from the two nearly parallel sides.
        HandTriple h(s, s);
        EXPECT_EQ(h.run(), 0);
        EXPECT_TRUE(h.c.candidates.empty());
    }
    {  // the import triple mirrored
        const DEVORU s[3] = {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0.2, 0.1, 1)};
        const DEVORU m[3] = {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0.2, 0.1, -1)};
        // Mirroring keeps the products 0, 0.2 and 0.1, so the angle tests pass. Only the
        // handedness of the triple gives it away.
        HandTriple h(s, m);
        EXPECT_EQ(h.run(), 0);
    }
    {  // nearly coplanar source normals, flat import normals
        const DEVORU s[3] = {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(-0.7, -0.7, 0.005)};
        const DEVORU flat[3] = {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(-0.7, -0.7, 0)};
        HandTriple h(s, flat);
        // A tolerance of kPi lets any angle difference through, which leaves flatness as the only
        // ground for refusal.
        h.c.angleTolerance = kPi;
        EXPECT_EQ(h.run(), 0);
        // The counterpart: the same nearly flat normals on both sides are accepted. Their triple
        // product is 0.005, small but not 0 as for the flat import.
        HandTriple same(s, s);
        same.c.angleTolerance = kPi;
        EXPECT_NE(same.run(), 0);
    }
}

TEST(SideTripleSearch, PlanesMeetingPoint)
{
    const DEVORU p(1.5, -2, 0.25);
    const DEVORU n[3] = {DEVORU(1, 0, 0), DEVORU(0.6, 0.8, 0), DEVORU(0.1, 0.2, 1)};
    PLANE pl[3];
    // A plane holds the points where normal times x plus offset is 0, so this offset puts it
    // through p. For the second normal the product is 0.9 - 1.6 = -0.7 and the offset 0.7. The
    // third normal is not of unit length, which does not move the meeting point.
    for (int k = 0; k < 3; ++k)
        pl[k] = PLANE(n[k], -(n[k] | p));
    EXPECT_LT(abs(PlanesMeetingPoint(pl[0], pl[1], pl[2]) - p), 1e-12);
}

TEST(RecognitionResults, NamesWithoutRays)
{
    RECOGNITION_RESULT r;
    // Without rays there is nothing to measure and the share is given as 0.0%. The limit 0.02
    // appears in the name as 20, a thousand times larger.
    DescribeRayFit(0.02, nullptr, &r, "");
    EXPECT_STREQ(r.getName(), "0 (0.0% less 20), 0");
    DescribeRayFit(0.02, nullptr, &r, "Result:");
    // rfind from position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the name open.
    EXPECT_EQ(std::string(r.getName()).rfind("Result:0 (", 0), 0u);
}

TEST(RecognitionResults, NamesAnExactFit)
{
    POLYHEDRON_ENTRY* rough = Rough();
    // The figure is compared with itself, so at its own placement no ray differs and the share
    // under the limit is 100%.
    DIRECTION_PROFILE* rays = MakeDirectionProfile(rough, rough, 25 * kPi / 180);
    RECOGNITION_RESULT r;
    r.placement = rough->placed->placement;
    DescribeRayFit(0.02, rays, &r, "");
    EXPECT_STREQ(r.getName(), "0 (100.0% less 20), 0");
    // A shift of 0.5 is 25 times the limit of 0.02, so some rays must now miss it and change the
    // name.
    r.placement.shift.x += 0.5;
    DescribeRayFit(0.02, rays, &r, "");
    EXPECT_STRNE(r.getName(), "0 (100.0% less 20), 0");
    FreeDirectionProfile(rays);
    delete rough;
}

TEST(RecognitionResults, DuplicateRule)
{
    struct Case {
        double degrees, shift;
        bool negate;
        bool duplicate;
    };
    // The cases close in on the limits: the turn limit lies between 0.9 and 1.5 degrees, the shift
    // limit between 0.009 and 0.02. The last row comes near both at once and is still a duplicate,
    // so the two are not added up.
    const Case cases[] = {{0.5, 0.0, false, true},   {1.5, 0.0, false, false}, {0.0, 0.005, false, true},
                          {0.0, 0.02, false, false}, {0.5, 0.005, true, true}, {0.9, 0.009, false, true}};
    RECOGNITION_RESULT y;
    y.placement = BASIS(SPIN(DEVORU(1, 1, 0), 0.3), DEVORU(1, 2, 3), 1.0, 1);
    for (const Case& c : cases) {
        RECOGNITION_RESULT x;
        const CONFORM move(SPIN(DEVORU(0, 1, 2), c.degrees * kPi / 180), DEVORU(c.shift, 0, 0), 1.0);
        x.placement = BASIS(move >> static_cast<const CONFORM&>(y.placement), 1);
        // Negating all four components gives the same rotation, so the result must not depend on
        // the sign of the quaternion.
        if (c.negate) {
            SPIN& q = x.placement.spin;
            q.w = -q.w;
            q.x = -q.x;
            q.y = -q.y;
            q.z = -q.z;
        }
        EXPECT_EQ(IsDuplicateResult(x, y), c.duplicate) << c.degrees << " " << c.shift;
    }
    DEVORU axis;
    // Starting at 1 shows that the 0 below was really written. An identity spin has no axis of its
    // own, and z is given as a fixed choice.
    double angle = 1;
    SpinToAxisAngle(getIdentitySpin(), axis, angle);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(axis.z, 1);
}

TEST(RecognitionResults, OrderNaNLastAndTiesKeepTheEarlier)
{
    RECOGNITION_RESULT a, b, c, d;
    a.measure1 = 0.1;
    b.measure1 = std::nan("");
    c.measure1 = 0.1;
    c.measure2 = -1;
    d.measure1 = 0.05;
    std::vector<RECOGNITION_RESULT*> list = {&b, &a, &d, &c};
    // std::sort needs a consistent order, which plain < on a NaN does not give. CompareResults
    // puts NaN last and settles equal measure1 by measure2, so c with -1 comes before a.
    std::sort(list.begin(), list.end(),
              [](const RECOGNITION_RESULT* x, const RECOGNITION_RESULT* y) { return CompareResults(x, y) < 0; });
    EXPECT_EQ(list, (std::vector<RECOGNITION_RESULT*>{&d, &c, &a, &b}));
    EXPECT_EQ(CompareResults(&a, &a), 0);

    RECOGNITION_RESULT* best = nullptr;
    // Unlike the sort, this keeps a when c ties on measure1, although c has the lower measure2. A
    // null best takes the first result it is offered.
    KeepBetterResult(&best, &a);
    KeepBetterResult(&best, &c);
    EXPECT_EQ(best, &a);
    KeepBetterResult(&best, &d);
    EXPECT_EQ(best, &d);
}

// ---- direct matching ----

// The shape fit places its figure on the main thread: this one.
void ServeOnThisThread()
{
    SetEngineMainThread();
    RegisterRunOnMainThreadHandler();
}

// Recognition parameters are shared by the whole process. They are saved before each test and put
// back after it, so a changed value cannot reach the next test.
class DirectMatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServeOnThisThread();
        saved_ = GetRecognitionParameters();
    }
    void TearDown() override { SetRecognitionParameters(saved_); }
    RECOGNITION_PARAMETERS saved_;
};

TEST_F(DirectMatch, IdenticalModelsStay)
{
    const BASIS at(SPIN(DEVORU(0, 0, 1), 0.2), DEVORU(1, 0, 0), 1.0, 3);
    POLYHEDRON_ENTRY* source = Rough(at);
    POLYHEDRON_ENTRY* import = Rough(at);
    // 1 reports a match even though nothing had to move; the check below makes sure the import was
    // not disturbed.
    EXPECT_EQ(MatchModelsDirect(source, import), 1);
    EXPECT_LT(MaxVertexGap(*import->placed->polyhedron, import->placed->placement, at), 1e-6);
    delete import;
    delete source;
}

TEST_F(DirectMatch, TooFewLargeGroupsLeaveTheImport)
{
    RECOGNITION_PARAMETERS p = saved_;
    // A body within 10 x 7 x 5 has a surface below 310, so a limit of 1e6 leaves no group large
    // enough to match.
    p.square = 1e6;
    SetRecognitionParameters(p);
    POLYHEDRON_ENTRY* source = Rough();
    const BASIS away(SPIN(DEVORU(1, 0, 0), 0.5), DEVORU(3, 0, 0), 1.0, 3);
    POLYHEDRON_ENTRY* import = Rough(away);
    EXPECT_EQ(MatchModelsDirect(source, import), 0);
    // Compared exactly: a failed match must leave the import's placement untouched, not merely
    // close to where it was.
    EXPECT_EQ(import->placed->placement.shift.x, 3);
    EXPECT_EQ(import->placed->placement.spin.w, away.spin.w);
    delete import;
    delete source;
}

TEST_F(DirectMatch, LaysATurnedAndShiftedRoughBack)
{
    POLYHEDRON_ENTRY* source = Rough();
    const BASIS moved(SPIN(DEVORU(1, 2, 3), 40 * kPi / 180), DEVORU(0.7, -1.2, 0.4), 1.0, 3);
    POLYHEDRON_ENTRY* import = Rough(moved);
    ASSERT_EQ(MatchModelsDirect(source, import), 1);
    // The source lies at the identity placement, so that is where the import has to end. The bound
    // is a thousandth of the length of 10.
    EXPECT_LT(MaxVertexGap(*import->placed->polyhedron, import->placed->placement, BASIS()), 1e-3 * 10);
    delete import;
    delete source;
}

// ---- shape fit pieces ----

TEST(ValueDevoru, CopyAddScale)
{
    const double v[3] = {1, 2, 3};
    VALUE_DEVORU* a = CreateValueDevoru(3, v);
    VALUE_DEVORU* b = CreateValueDevoru(5);
    // The target has room for 5 but takes over the count of 3, which is also what copyTo returns.
    EXPECT_EQ(a->copyTo(b), 3);
    EXPECT_EQ(b->count, 3);
    EXPECT_EQ(*b->at(2), 3);
    a->addScaled(b, 0);
    EXPECT_EQ(*a->at(1), 2);
    // b still holds the original values, so the second entry becomes 2 + 2 * 2 = 6. The factor 0
    // before it had to leave a unchanged.
    a->addScaled(b, 2);
    EXPECT_EQ(*a->at(1), 6);
    a->scale(0);
    EXPECT_EQ(*a->at(0), 0);
    DestroyValueDevoru(a);
    DestroyValueDevoru(b);
    // Destroying null and destroying a vector made without a size both have to be harmless.
    DestroyValueDevoru(nullptr);
    DestroyValueDevoru(CreateValueDevoru());
}

// Objective with a single peak of 0 at centre, falling off with the squared distance. It writes
// its value at once and returns no task, and it counts its calls so that tests can see how often
// the search asked.
struct Quadratic {
    int calls = 0;
    double centre[2] = {0.3, -0.2};
    static TASK* value(double* out, void* data, VALUE_DEVORU* p, double)
    {
        auto* q = static_cast<Quadratic*>(data);
        ++q->calls;
        double s = 0;
        for (int i = 0; i < p->count; ++i)
            s += (*p->at(i) - q->centre[i]) * (*p->at(i) - q->centre[i]);
        *out = -s;
        return nullptr;
    }
};

using SearchPtr = std::unique_ptr<PATTERN_SEARCH>;

// Sets one level of the search. The factor must be above 1 for the step to shrink towards the
// minimum: halving 0.1 takes ten reductions to get below 1e-4.
void Level(PATTERN_SEARCH& s, int level, double step, double minimum)
{
    *s.stepSize->at(level) = step;
    *s.minStep->at(level) = minimum;
    *s.factor->at(level) = 2;
    *s.weight->at(level) = 0.5;
}

TEST(PatternSearchTask, FindsTheMaximumAndHandlesEmptyOrPinnedParameters)
{
    {
        SearchPtr made(PATTERN_SEARCH::make(2, 1));
        PATTERN_SEARCH& s = *made;
        Quadratic q;
        for (int i = 0; i < 2; ++i) {
            *s.lo->at(i) = -1;
            *s.hi->at(i) = 1;
        }
        Level(s, 0, 0.1, 1e-4);
        // The search owns its move array, so the old one is freed before a new one takes its
        // place.
        delete[] s.moves;
        s.moves = new int[13];
        // The inner call runs first, writes the single moves and returns their number, so the pair
        // moves are appended right behind them.
        BuildPairDirectionCodes(s.moves + BuildDirectionCodes(s.moves, 3), 3);
        s.objective = &Quadratic::value;
        s.data = &q;
        RunTask(nullptr, &s);
        EXPECT_NEAR(*s.x->at(0), 0.3, 1e-3);
        EXPECT_NEAR(*s.x->at(1), -0.2, 1e-3);
        EXPECT_GT(q.calls, 10);
    }
    {  // no parameters: the start once
        SearchPtr made(PATTERN_SEARCH::make(0, 2));
        PATTERN_SEARCH& s = *made;
        Quadratic q;
        Level(s, 0, 1, 0.01);
        Level(s, 1, 1, 0.01);
        s.objective = &Quadratic::value;
        s.data = &q;
        RunTask(nullptr, &s);
        // With nothing to vary, both levels together still evaluate just the start, and its empty
        // sum gives a best value of 0.
        EXPECT_EQ(q.calls, 1);
        EXPECT_EQ(s.best, 0);
    }
    {  // bounds at the start: every move clamps to nothing
        SearchPtr made(PATTERN_SEARCH::make(1, 1));
        PATTERN_SEARCH& s = *made;
        Quadratic q;
        Level(s, 0, 1, 0.01);
        delete[] s.moves;
        s.moves = new int[3];
        BuildDirectionCodes(s.moves, 1);
        s.objective = &Quadratic::value;
        s.data = &q;
        RunTask(nullptr, &s);
        // lo and hi were left as made, so a clamped move ends where it began. Such moves are
        // skipped without a call, and only the start is counted.
        EXPECT_EQ(q.calls, 1);
    }
}

// Single moves of the parameters in mask, then their pair moves.
void Moves(PATTERN_SEARCH& s, int mask)
{
    int n = 0;
    for (int i = 0; i < 16; ++i)
        n += (mask >> i) & 1;
    delete[] s.moves;
    // n parameters give 2n single moves and 2n(n - 1) pair moves, together 2n * n, plus one
    // closing entry. For n = 2 that is 4 + 4 + 1 = 9.
    s.moves = new int[2 * n * n + 1];
    BuildPairDirectionCodes(s.moves + BuildDirectionCodes(s.moves, mask), mask);
}

TEST(PatternSearchTask, EndsWithinTheMinimalStepOfTheMaximum)
{
    for (double minimum : {1e-2, 1e-3, 1e-5}) {
        SearchPtr made(PATTERN_SEARCH::make(2, 1));
        PATTERN_SEARCH& s = *made;
        Quadratic q;
        q.centre[0] = 1.3;
        q.centre[1] = -0.7;
        for (int i = 0; i < 2; ++i) {
            *s.lo->at(i) = -5;
            *s.hi->at(i) = 5;
        }
        Level(s, 0, 0.5, minimum);
        Moves(s, 3);
        s.objective = &Quadratic::value;
        s.data = &q;
        RunTask(nullptr, &s);
        // The promise holds for each coordinate by itself: neither may be further from the peak
        // than the minimal step, however small that is.
        EXPECT_LE(std::fabs(*s.x->at(0) - 1.3), minimum) << minimum;
        EXPECT_LE(std::fabs(*s.x->at(1) + 0.7), minimum) << minimum;
    }
}

// The last parameter's value.
TASK* LastValue(double* out, void*, VALUE_DEVORU* p, double)
{
    *out = *p->at(p->count - 1);
    return nullptr;
}

TEST(PatternSearchTask, RefusesMoreThanSixteenParametersAndMovesTheSixteenth)
{
    // make answers a count above sixteen with null, so callers have to check what they get.
    EXPECT_EQ(PATTERN_SEARCH::make(17, 1), nullptr);
    SearchPtr made(PATTERN_SEARCH::make(16, 1));
    ASSERT_NE(made, nullptr);
    PATTERN_SEARCH& s = *made;
    *s.hi->at(15) = 1;
    Level(s, 0, 0.25, 0.1);
    // Only the highest allowed bit is set, so the search moves the last parameter alone, from 0 up
    // to its bound of 1.
    Moves(s, 1 << 15);
    s.objective = &LastValue;
    RunTask(nullptr, &s);
    EXPECT_EQ(*s.x->at(15), 1);
    EXPECT_EQ(s.best, 1);
}

TEST(PatternSearchTask, LevelsThatCouldNeverEndAreLeftOut)
{
    struct Case {
        double step, minimum, factor;
    };
    // In none of these can the step fall below the minimum: a factor of 1 or less never shrinks
    // it, a minimum of 0 or less is never passed, half of infinity is still infinity, and
    // comparisons with NaN are false.
    const Case cases[] = {{0.1, 0.01, 1},  {0.1, 0.01, 0},  {0.1, 0.01, 0.5}, {0.1, 0, 2},
                          {0.1, -1, 2},    {HUGE_VAL, 0.01, 2}, {0.1, 0.01, NAN}, {0.1, NAN, 2}};
    for (const Case& c : cases) {
        SearchPtr made(PATTERN_SEARCH::make(1, 2));
        PATTERN_SEARCH& s = *made;
        Quadratic q;
        *s.lo->at(0) = -1;
        *s.hi->at(0) = 1;
        Level(s, 0, c.step, c.minimum);
        *s.factor->at(0) = c.factor;
        Level(s, 1, 0.1, 0.001);
        Moves(s, 1);
        s.objective = &Quadratic::value;
        s.data = &q;
        RunTask(nullptr, &s);
        // The sound level after it still runs.
        EXPECT_NEAR(*s.x->at(0), 0.3, 0.001) << c.step << " " << c.minimum << " " << c.factor;
    }
}

// Objective that rises without end and notes the largest step in use. It reads the step from the
// search itself, hence the pointer back to it.
struct Climb {
    PATTERN_SEARCH* search;
    double largestStep = 0;
    static TASK* value(double* out, void* data, VALUE_DEVORU* p, double)
    {
        auto* c = static_cast<Climb*>(data);
        c->largestStep = std::max(c->largestStep, *c->search->stepSize->at(0));
        *out = *p->at(0);
        return nullptr;
    }
};

TEST(PatternSearchTask, StepGrowsAfterRunsOfSuccesses)
{
    SearchPtr made(PATTERN_SEARCH::make(1, 1));
    PATTERN_SEARCH& s = *made;
    Climb c{&s};
    *s.hi->at(0) = 1e5;
    // At a fixed step of 1 the bound of 1e5 would take 100000 moves. The search has to lengthen
    // its step after successes, well past 1000, to get there sooner.
    Level(s, 0, 1, 0.5);
    delete[] s.moves;
    s.moves = new int[3];
    BuildDirectionCodes(s.moves, 1);
    s.objective = &Climb::value;
    s.data = &c;
    RunTask(nullptr, &s);
    // Exact, because the last long step is clamped to the bound.
    EXPECT_EQ(*s.x->at(0), 1e5);
    EXPECT_EQ(s.best, 1e5);
    EXPECT_GT(c.largestStep, 1000);
}

// The objective as a sub-task that writes the value when stepped.
struct LaterValue : TASK {
    LaterValue(double* out, double value, int* deleted) : out(out), value(value), deleted(deleted) {}
    // Counts deletions, so the test can show that the search frees the tasks it is given.
    ~LaterValue() override { ++*deleted; }
    int step() override
    {
        *out = value;
        return 1;
    }
    double* out;
    double value;
    int* deleted;
};

// Objective that returns a task instead of a finished value. The value is written only when the
// task is stepped, so the search must run it before it reads the result. The peak is at 0.25.
struct Later {
    int made = 0, deleted = 0;
    std::vector<int> kinds;
    static TASK* value(double* out, void* data, VALUE_DEVORU* p, double)
    {
        auto* l = static_cast<Later*>(data);
        ++l->made;
        return new LaterValue(out, -std::fabs(*p->at(0) - 0.25), &l->deleted);
    }
    static void progress(void* data, VALUE_DEVORU*, double, int kind)
    {
        static_cast<Later*>(data)->kinds.push_back(kind);
    }
};

TEST(PatternSearchTask, SubTaskValuesAndProgress)
{
    SearchPtr made(PATTERN_SEARCH::make(1, 1));
    PATTERN_SEARCH& s = *made;
    Later l;
    *s.lo->at(0) = -1;
    *s.hi->at(0) = 1;
    Level(s, 0, 0.1, 0.01);
    delete[] s.moves;
    s.moves = new int[3];
    BuildDirectionCodes(s.moves, 1);
    s.objective = &Later::value;
    s.progress = &Later::progress;
    s.data = &l;
    RunTask(nullptr, &s);
    EXPECT_NEAR(*s.x->at(0), 0.25, 0.01);
    EXPECT_GT(l.made, 3);
    // Each task made was also deleted once the run was over, so ownership passes to the search.
    EXPECT_EQ(l.deleted, l.made);
    // Has to be an ASSERT: the lookups below would read outside the vector if it were shorter.
    // Progress begins with kind 3 and closes with 2 and then 1.
    ASSERT_GE(l.kinds.size(), 3u);
    EXPECT_EQ(l.kinds.front(), 3);
    EXPECT_EQ(l.kinds[l.kinds.size() - 2], 2);
    EXPECT_EQ(l.kinds.back(), 1);
}

class ShapeFit : public ::testing::Test {
protected:
    void SetUp() override { ServeOnThisThread(); }
};

TEST_F(ShapeFit, DirectionsAndProfiles)
{
    POLYHEDRON_ENTRY* rough = Rough();
    const POLYHEDRON& poly = *rough->placed->polyhedron;
    int count = 0;
    DEVORU* all = ExtendedRayDirections(poly, 0, &count);
    // At an angle of 0 nothing is thinned out: 14 fixed directions and one for each vertex.
    EXPECT_EQ(count, 14 + poly.vertexCount);
    delete[] all;
    // At 25 degrees some vertex directions are dropped, but not all of them. The array again
    // belongs to the caller.
    DEVORU* some = ExtendedRayDirections(poly, 25 * kPi / 180, &count);
    EXPECT_GT(count, 14);
    EXPECT_LT(count, 14 + poly.vertexCount);
    delete[] some;

    DIRECTION_PROFILE* profile = MakeDirectionProfile(rough, rough, 25 * kPi / 180);
    ASSERT_NE(profile, nullptr);
    double *a = nullptr, *b = nullptr;
    // Both figures are the same body at the same placement, so the two rows of distances have to
    // agree ray by ray.
    ComputeDirectionProfile(&count, &a, &b, rough->placed->placement, profile);
    for (int i = 0; i < count; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-9);
    FreeDirectionProfile(profile);
    delete rough;
}

TEST_F(ShapeFit, IdenticalBodiesFitWithZeroForEveryNorm)
{
    for (int norm : {0, 1, 2, 3, -1}) {
        const BASIS at(SPIN(DEVORU(0, 1, 0), 0.3), DEVORU(0, 1, 0), 1.0, 3);
        POLYHEDRON_ENTRY* target = Rough(at);
        POLYHEDRON_ENTRY* moved = Rough(at);
        VornSettings settings = DefaultFindDiamondSettings();
        // Starting at -1 shows that the fit really wrote its results, as a perfect fit gives 0.
        double mean = -1, value = -1;
        TASK* task = MakeShapeFitTask(target, moved, &mean, &value, &settings, 25, norm);
        ASSERT_NE(task, nullptr);
        RunTask(nullptr, task);
        delete task;
        EXPECT_NEAR(value, 0, 1e-9) << norm;
        EXPECT_NEAR(mean, 0, 1e-9) << norm;
        EXPECT_LT(MaxVertexGap(*moved->placed->polyhedron, moved->placed->placement, at), 1e-9);
        delete moved;
        delete target;
    }
}

TEST_F(ShapeFit, RefinesASmallShiftAndKeepsAnEmptyMaskStill)
{
    POLYHEDRON_ENTRY* target = Rough();
    const BASIS off(getIdentitySpin(), DEVORU(0.05, 0, 0), 1.0, 3);
    VornSettings settings = DefaultFindDiamondSettings();
    double mean = -1, value = -1;
    {
        POLYHEDRON_ENTRY* moved = Rough(off);
        TASK* task = MakeShapeFitTask(target, moved, &mean, &value, &settings, 25, 1);
        RunTask(nullptr, task);
        delete task;
        EXPECT_LT(MaxVertexGap(*moved->placed->polyhedron, moved->placed->placement, BASIS()), 0.01);
        delete moved;
    }
    {
        // Without directions the pass has no moves, so the figure stays put and the mean tells how
        // far off the start was. The change remains in settings, so this block has to follow the
        // one that needs the default mask.
        settings.passes[0].directionMask = 0;
        POLYHEDRON_ENTRY* moved = Rough(off);
        TASK* task = MakeShapeFitTask(target, moved, &mean, &value, &settings, 25, 1);
        RunTask(nullptr, task);
        delete task;
        EXPECT_LT(MaxVertexGap(*moved->placed->polyhedron, moved->placed->placement, off), 1e-9);
        EXPECT_GT(mean, 0);
        delete moved;
    }
    delete target;
}

// The largest shift (at the body's vertices) and turn in degrees between
// two placements.
struct Gap {
    double shift, degrees;
};
Gap PlacementGap(const POLYHEDRON& poly, const CONFORM& a, const CONFORM& b)
{
    const CONFORM d = a >> ~b;
    // w is the cosine of half the angle: a turn of 5 degrees has w = cos 2.5, or 0.99905. The
    // absolute value makes q and -q equal, and min keeps a w rounded above 1 from turning acos
    // into NaN.
    return Gap{MaxVertexGap(poly, a, b), 2 * std::acos(std::min(1.0, std::fabs(d.spin.w))) * 180 / kPi};
}

// Three levels, each finer than the last. The common centre comes back
// within two minimal steps of the last level; the turn, which moves the
// profile less (a degree moves the tips by 0.09), within 0.01 degrees.
TEST_F(ShapeFit, LaysAShiftedAndTurnedStoneBackWithinTwoMinimalSteps)
{
    POLYHEDRON_ENTRY* target = Rough();
    const BASIS off(SPIN(DEVORU(0, 0, 1), 5 * kPi / 180), DEVORU(0.3, -0.2, 0.1), 1.0, 3);
    POLYHEDRON_ENTRY* moved = Rough(off);
    VornSettings settings = DefaultFindDiamondSettings();
    // Six bits set, so all three shifts and all three turns are free.
    settings.passes[0].directionMask = 0x3F;
    // Initial and minimal step of each level. A level starts at five times the last minimum, 0.05
    // after 0.01, which leaves it room to correct what the coarser one left over.
    const double steps[3][2] = {{0.5, 0.01}, {0.05, 0.001}, {0.005, 0.0001}};
    for (int i = 0; i < 3; ++i) {
        settings.passes[i].initialStep = steps[i][0];
        settings.passes[i].minimumStep = steps[i][1];
        settings.passes[i].reduction = 2;
        settings.passes[i].enabled = 1;
    }
    double mean = -1, value = -1;
    TASK* task = MakeShapeFitTask(target, moved, &mean, &value, &settings, 25, 1);
    ASSERT_NE(task, nullptr);
    RunTask(nullptr, task);
    delete task;
    const CONFORM& placed = moved->placed->placement;
    const DEVORU centre = target->placed->polyhedron->vertexCentre();
    // The target is not displaced, so the fitted placement should leave its centre where it is.
    EXPECT_LT(abs(placed(centre) - centre), 2 * 0.0001);
    const Gap gap = PlacementGap(*moved->placed->polyhedron, placed, BASIS());
    EXPECT_LT(gap.degrees, 0.01);
    EXPECT_LT(gap.shift, 0.001);
    EXPECT_LT(mean, 0.0001);
    EXPECT_NEAR(value, mean, 1e-12);  // norm 1
    delete moved;
    delete target;
}

// With no moves the mean difference is the one of the two profiles from
// the common centre: the target's when it lies inside the moved body.
TEST_F(ShapeFit, TheCentreIsTheTargetsWhenItLiesInsideTheMovedBodyElseTheMoveds)
{
    struct Case {
        DEVORU at;
        bool targetsCentre;
    };
    // A cube of side 2 inside the rough: about its middle, or off it.
    for (const Case& c : {Case{DEVORU(0.5, 0.2, 0), true}, Case{DEVORU(2.5, 0, 0), false}}) {
        // The rough's middle is near the origin. The cube at x = 0.5 spans -0.5 to 1.5 and
        // contains it; at x = 2.5 it spans 1.5 to 3.5 and does not.
        POLYHEDRON_ENTRY* target = Rough();
        FACE_SET cube;
        cube.makeBox(1, 1, 1);
        auto* moved = new POLYHEDRON_ENTRY(FaceSetToPolyhedron(cube));
        moved->placed->placement = BASIS(getIdentitySpin(), c.at, 1.0, 3);
        POLYHEDRON& t = *target->placed->polyhedron;
        POLYHEDRON& m = *moved->placed->polyhedron;
        VornSettings settings = DefaultFindDiamondSettings();
        settings.passes[0].directionMask = 0;
        double mean = -1, value = -1;
        TASK* task = MakeShapeFitTask(target, moved, &mean, &value, &settings, 25, 1);
        RunTask(nullptr, task);
        delete task;

        int count = 0;
        DEVORU* directions = ExtendedRayDirections(m, 25 * kPi / 180, &count);
        // Adding c.at is enough to place the cube's centre, because its placement has no turn.
        const DEVORU centres[2] = {t.vertexCentre(), m.vertexCentre() + c.at};
        double means[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            std::vector<double> inT(count), inM(count);
            std::vector<int> orderT(t.sideCount), orderM(m.sideCount);
            for (int i = 0; i < t.sideCount; ++i)
                orderT[i] = i;
            for (int i = 0; i < m.sideCount; ++i)
                orderM[i] = i;
            ShootRaysOut(inT.data(), &t, orderT.data(), directions, count, centres[k]);
            // The cube's planes are in its own frame, so the start of the rays is moved back by
            // c.at. The directions need no change without a turn.
            ShootRaysOut(inM.data(), &m, orderM.data(), directions, count, centres[k] - c.at);
            // A negative distance to the target counts as 100. Dividing each term by count builds
            // the mean as the sum goes along.
            for (int i = 0; i < count; ++i)
                means[k] += std::fabs((inT[i] < 0 ? 100 : inT[i]) - inM[i]) / count;
        }
        delete[] directions;
        const int chosen = c.targetsCentre ? 0 : 1;
        EXPECT_NEAR(mean, means[chosen], 1e-9) << c.targetsCentre;
        // The two centres must give clearly different means; otherwise agreement with the chosen
        // one would prove nothing.
        EXPECT_GT(std::fabs(mean - means[1 - chosen]), 1e-3) << c.targetsCentre;
        EXPECT_LT(MaxVertexGap(m, moved->placed->placement, BASIS(getIdentitySpin(), c.at, 1.0, 3)), 1e-9);
        delete moved;
        delete target;
    }
}

// Stepped off the main thread, the fit places the figure and reports it
// there.
OBJECT* gMovedFigure = nullptr;
// -1 means the hook was not called, so the test can tell that from a call on the wrong thread,
// which gives 0.
int gMovedOnMain = -1;
void RecordMoved(OBJECT* figure)
{
    gMovedFigure = figure;
    gMovedOnMain = IsMainThread();
}

TEST_F(ShapeFit, AFitSteppedOnAWorkerPlacesTheFigureOnTheMainThread)
{
    POLYHEDRON_ENTRY* target = Rough();
    POLYHEDRON_ENTRY* moved = Rough(BASIS(getIdentitySpin(), DEVORU(0.05, 0, 0), 1.0, 3));
    VornSettings settings = DefaultFindDiamondSettings();
    double mean = -1, value = -1;
    TASK* task = MakeShapeFitTask(target, moved, &mean, &value, &settings, 25, 1);
    ASSERT_NE(task, nullptr);
    gMovedFigure = nullptr;
    gMovedOnMain = -1;
    // The hook is shared by the process, so the previous one is kept and put back at the end.
    const SHAPE_FIT_MOVED_HOOK previous = SetShapeFitMovedHook(&RecordMoved);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        RunTask(nullptr, task);
        done = true;
    });
    // The worker waits while its call to place the figure is carried out here. Joining at once,
    // without serving such calls, would leave both threads waiting for each other.
    while (!done)
        RunMarshalledCall();
    worker.join();
    SetShapeFitMovedHook(previous);
    delete task;
    EXPECT_EQ(gMovedFigure, moved);
    // The figure was placed and reported on the main thread, although the worker stepped the task.
    EXPECT_EQ(gMovedOnMain, 1);
    EXPECT_LT(MaxVertexGap(*moved->placed->polyhedron, moved->placed->placement, BASIS()), 0.01);
    delete moved;
    delete target;
}

}  // namespace side_matching_test
