/*
 * Runs the consistency check, the split into components and the signed distance of FACE_SET on
 * boxes whose numbers are easy to work out. For the check, a test spoils a sound box, lets
 * RecordingReporter collect the reports as strings and compares them with strings built by Call.
 * Links between faces are part of a set's state, so a test that reverses or renumbers rings calls
 * linkNeighbours before it goes on.
 */
#include "../../FaceCheckReporter.h"
#include "Geometry/numeric/space/FaceChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Must give the same text as RecordingReporter, as reports are compared as strings. std::to_string
// writes six decimals, so Call("smallArea", 2) is "smallArea 2.000000 0.000000".
std::string Call(const std::string& name, double a, double b = 0)
{
    return name + " " + std::to_string(a) + " " + std::to_string(b);
}

} // namespace

TEST(FaceChecks, BoxPassesClean)
{
    FACE_SET set;
    set.makeBox(1, 2, 3);
    RecordingReporter r;
    set.check(r);
    EXPECT_TRUE(r.begun);
    EXPECT_TRUE(r.ended);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(r.calls.empty()) << r.calls.front();
}

TEST(FaceChecks, DefectsAreReported)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*spoil)(FACE_SET&);
        std::string expected;
    };
    // A box has points 0 to 7, faces 0 to 5 and edges 0 to 3 in each face, so 8, 6 and 4 are the
    // first values out of range. For links, -1 means undefined, while other negative values are
    // reported as too big. The second numbers fit a list of 5 ring entries, 4 neighbours and 4
    // neighbour edges: neighbours()[1] stands at 6 and neighbourEdges()[0] at 9.
    const Case cases[] = {
        {"two corners", [](FACE_SET& s) {
             // With fewer than three corners the face is reported for its count, face 2 with 2
             // corners, and its indices must be left alone. No point has the number 99.
             s.faces.data[2].setCount(2);
             for (int k = 0; k < 7; ++k)
                 s.faces.data[2].indices.data[k] = 99;  // never read
         },
         Call("vertexNumIsTooSmall", 2, 2)},
        {"point too big", [](FACE_SET& s) { s.faces.data[1].ring()[2] = 8; }, Call("vertexIndexIsTooBig", 1, 2)},
        {"negative point", [](FACE_SET& s) { s.faces.data[1].ring()[2] = -5; }, Call("vertexIndexIsTooBig", 1, 2)},
        {"missing neighbour", [](FACE_SET& s) { s.faces.data[3].neighbours()[1] = -1; },
         Call("facetIndexIsUndef", 3, 6)},
        {"corrupt neighbour", [](FACE_SET& s) { s.faces.data[3].neighbours()[1] = -9; },
         Call("facetIndexIsTooBig", 3, 6)},
        {"neighbour too big", [](FACE_SET& s) { s.faces.data[3].neighbours()[1] = 6; },
         Call("facetIndexIsTooBig", 3, 6)},
        {"missing edge", [](FACE_SET& s) { s.faces.data[3].neighbourEdges()[0] = -1; },
         Call("indexIndexIsUndef", 3, 5)},
        {"corrupt edge", [](FACE_SET& s) { s.faces.data[3].neighbourEdges()[0] = -3; },
         Call("indexIndexIsTooBig", 3, 9)},
        {"edge too big", [](FACE_SET& s) { s.faces.data[3].neighbourEdges()[0] = 4; },
         Call("indexIndexIsTooBig", 3, 9)},
        {"wrong neighbour", [](FACE_SET& s) {
             // The edge number moves on by one and wraps, 3 becoming 0. It stays in range, so only
             // a comparison with the neighbour's own edge can find the defect.
             int& e = s.faces.data[3].neighbourEdges()[0];
             e = (e + 1) % 4;
         },
         Call("neighbourIsBad", 3, 5)},
    };
    for (const Case& c : cases) {
        // Each case starts from a new box, so defects do not add up from case to case.
        FACE_SET set;
        set.makeBox(1, 2, 3);
        c.spoil(set);
        RecordingReporter r;
        set.check(r);
        // The expected report must come exactly once. Other reports that follow from the same
        // defect are allowed.
        int hits = 0;
        for (const std::string& call : r.calls)
            hits += call == c.expected;
        EXPECT_EQ(hits, 1) << c.what;
        EXPECT_TRUE(r.ended) << c.what;
    }
}

TEST(FaceChecks, TwoCornerFaceSkipsOtherTests)
{
    FACE_SET set;
    set.makeBox(1, 1, 1);
    set.faces.data[0].setCount(2);
    set.faces.data[0].ring()[0] = 0;
    set.faces.data[0].ring()[1] = 1;
    set.faces.data[0].ring()[2] = 5;  // closing entry wrong too
    // The box's planes lie 1 from the origin, so this one fits none of its faces. A plane test on
    // face 0 would add a second report.
    set.faces.data[0].plane = PLANE(DEVORU(0, 0, 1), 7);
    RecordingReporter r;
    set.check(r);
    // The spaces on both sides let only the first number match, the face: "x 0.000000 2.000000"
    // counts, but "x 3.000000 0.000000" does not, as nothing follows its last number.
    int onFace0 = 0;
    for (const std::string& call : r.calls)
        onFace0 += call.find(" 0.000000 ") != std::string::npos;
    EXPECT_EQ(onFace0, 1);
    EXPECT_EQ(r.calls.front(), Call("vertexNumIsTooSmall", 0, 2));
}

TEST(FaceChecks, GeometryDefects)
{
    FACE_SET set;
    set.makeBox(1, 1, 1);
    // Inward faces: negative volume.
    for (int i = 0; i < set.faces.count; ++i) {
        // Swapping corners 1 and 3 turns the ring 0 1 2 3 into 0 3 2 1. The plane has to be
        // negated along with it, or ring and normal would disagree.
        FACE& f = set.faces.data[i];
        std::swap(f.ring()[1], f.ring()[3]);
        f.plane = -f.plane;
    }
    // The edges now run the other way and have new positions in their rings, so the old links no
    // longer fit.
    set.linkNeighbours();
    RecordingReporter r;
    r.smallest = 5;  // every face (area 4) is too small
    set.check(r);
    int small = 0, negative = 0;
    for (const std::string& call : r.calls) {
        // rfind with position 0 can match only at the start, which makes this a test for the
        // prefix.
        small += call.rfind("smallArea", 0) == 0;
        negative += call.rfind("volumeNegative", 0) == 0;
    }
    EXPECT_EQ(small, 6);
    EXPECT_EQ(negative, 1);

    FACE_SET moved;
    moved.makeBox(1, 1, 1);
    // Corner 7 moves out from (1, 1, 1) while the planes stay. It leaves the +x, +y and +z planes
    // at once, hence three reports.
    moved.points.data[7] = DEVORU(1.5, 1.5, 1.5);
    RecordingReporter r2;
    moved.check(r2);
    int off = 0;
    for (const std::string& call : r2.calls)
        off += call.rfind("vertexOffPlane", 0) == 0;
    EXPECT_EQ(off, 3);
}

TEST(FaceChecks, SplitComponents)
{
    FACE_SET one;
    one.makeBox(1, 1, 1);
    LIST list;
    // The leftover item shows that the list is cleared. A set in one piece leaves it empty instead
    // of returning a copy of itself.
    list.addLast(new LIST_ITEM);
    one.splitComponents(list);
    EXPECT_EQ(list.listSize, 0u);

    FACE_SET a, b;
    a.makeBox(1, 1, 1);
    b.makeBox(2, 2, 2);
    FACE_SET both;
    // The big box takes points 0 to 7 and the small one 8 to 15, while their faces alternate with
    // the small box first. Order by points and order by faces thus give different answers.
    both.points.resize(16);
    both.faces.resize(12);
    for (int i = 0; i < 8; ++i) {
        both.points.data[i] = b.points.data[i] + DEVORU(10, 0, 0);
        both.points.data[8 + i] = a.points.data[i];
    }
    for (int i = 0; i < 6; ++i) {
        both.faces.data[2 * i] = a.faces.data[i];
        both.faces.data[2 * i + 1] = b.faces.data[i];
        for (int j = 0; j < 4; ++j)
            both.faces.data[2 * i].ring()[j] += 8;
    }
    // The copied faces still name neighbours by their numbers in the separate boxes, so the links
    // must be rebuilt before the split can follow them.
    both.linkNeighbours();
    both.splitComponents(list);
    ASSERT_EQ(list.listSize, 2u);
    double volumes[2];
    int k = 0;
    for (LIST_ITEM* item = list.fPtr; item; item = item->nextPtr, ++k) {
        const FACE_SET& part = static_cast<FACE_SET_ITEM*>(item)->faceSet;
        EXPECT_EQ(part.points.count, 8);
        EXPECT_EQ(part.faces.count, 6);
        int linked = 0, open = 0;
        // Each of the 12 edges of a box must be linked on both sides, which shows that the parts
        // were renumbered properly.
        part.countEdges(linked, open);
        EXPECT_EQ(linked, 12);
        EXPECT_EQ(open, 0);
        volumes[k] = part.volume();
    }
    EXPECT_DOUBLE_EQ(volumes[0], 8);  // the component of face 0 comes first
    EXPECT_DOUBLE_EQ(volumes[1], 64);
}

TEST(FaceChecks, SignedDistanceToBox)
{
    FACE_SET set;
    set.makeBox(0.5, 0.5, 0.5);
    struct Case {
        DEVORU x;
        double distance;
        const char* kind;
    };
    const Case cases[] = {
        {DEVORU(0, 0, 0), -0.5, "face"},
        {DEVORU(2, 0, 0), 1.5, "face"},
        {DEVORU(2, 2, 0), std::sqrt(4.5), "edge"},
        {DEVORU(2, 2, 2), std::sqrt(6.75), "vertex"},
        {DEVORU(0.1, 0.2, 0.5), 0, "face"},
        {DEVORU(0.3, 0.2, 0.45), -0.05, "face"},
    };
    for (const Case& c : cases) {
        // The value 99 shows whether an output was written: those that do not apply must come back
        // as -1.
        double d = 99;
        int vertex = 99, edge = 99, face = 99;
        ASSERT_TRUE(set.signedDistance(c.x, d, vertex, edge, face));
        EXPECT_NEAR(d, c.distance, 1e-12) << c.kind << " " << c.x.x;
        const std::string kind(c.kind);
        if (kind == "face") {
            EXPECT_EQ(vertex, -1);
            EXPECT_EQ(edge, -1);
            EXPECT_GE(face, 0);
        } else if (kind == "edge") {
            // An edge is named by a face and its number within that face, so both are set here,
            // while a nearest vertex leaves both at -1.
            EXPECT_EQ(vertex, -1);
            EXPECT_GE(edge, 0);
            EXPECT_GE(face, 0);
        } else {
            EXPECT_EQ(vertex, 7);
            EXPECT_EQ(edge, -1);
            EXPECT_EQ(face, -1);
        }
    }
    // The on-face point names the top face.
    double d;
    int vertex, edge, face;
    set.signedDistance(DEVORU(0.1, 0.2, 0.5), d, vertex, edge, face);
    EXPECT_EQ(face, 5);
    // Without faces there is no distance, and the call says so by returning false.
    FACE_SET empty;
    EXPECT_FALSE(empty.signedDistance(DEVORU(0, 0, 0), d, vertex, edge, face));
}

TEST(FaceChecks, OpenEdgeDistanceIsPositive)
{
    FACE_SET set;
    set.makeBox(0.5, 0.5, 0.5);
    // Cut the links of the edge between faces +x (3) and +y (4).
    set.faces.data[3].neighbours()[1] = -1;
    // Both faces must lose their link, as each keeps its own record of the shared edge. The query
    // point (2, 2, 0) is nearest to this very edge, at x = y = 0.5, and must still count as
    // outside.
    set.faces.data[4].neighbours()[3] = -1;
    double d;
    int vertex, edge, face;
    ASSERT_TRUE(set.signedDistance(DEVORU(2, 2, 0), d, vertex, edge, face));
    EXPECT_NEAR(d, std::sqrt(4.5), 1e-12);
    EXPECT_GE(edge, 0);
}
