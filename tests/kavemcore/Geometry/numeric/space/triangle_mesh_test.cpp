/*
 * Exercises an indexed triangle mesh: cancelling of opposite triangles, edge collapse, counting of
 * parts, conversion to and from face sets, link checking, edge flips, and repair of flat triangles
 * and doubled edges. Helpers load points and triangles by hand or from a generated face set; after
 * that linkNeighbours has to run before the operations that follow links from triangle to
 * triangle. Several tests damage one link or index on purpose, and the flip tests make sure that
 * the links left behind still agree with the corners. A counting reporter turns the mesh check
 * into numbers that can be compared.
 */
#include "Geometry/numeric/space/TriangleMesh.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

void SetPoints(TRIANGLE_MESH& mesh, std::initializer_list<DEVORU> pts)
{
    mesh.points.resize(static_cast<int>(pts.size()));
    int i = 0;
    for (const DEVORU& p : pts)
        mesh.points.data[i++] = p;
}

// Appends a triangle with its first corner repeated in corners[3], so edge j runs from corners[j]
// to corners[j + 1] for j = 0, 1, 2 without a modulo. Links and plane are not worked out here; the
// caller does that once the last triangle is in.
void AddTriangle(TRIANGLE_MESH& mesh, int a, int b, int c, int group = 0)
{
    MESH_TRIANGLE* t = mesh.triangles.addNew();
    *t = MESH_TRIANGLE();
    t->corners[0] = a;
    t->corners[1] = b;
    t->corners[2] = c;
    t->corners[3] = a;
    t->group = group;
}

// The mesh of a face set built by the face-set makers.
void MeshOf(TRIANGLE_MESH& mesh, const FACE_SET& set, const DEVORU& shift = DEVORU(0, 0, 0))
{
    mesh.points.resize(set.points.count);
    for (int i = 0; i < set.points.count; ++i)
        mesh.points.data[i] = set.points.data[i] + shift;
    mesh.triangles.setCount(0);
    for (int i = 0; i < set.faces.count; ++i) {
        // Reads three indices of each face, so the set must consist of triangles. The face number
        // becomes the group.
        const int* r = set.faces.data[i].indices.data;
        AddTriangle(mesh, r[0], r[1], r[2], i);
    }
    mesh.linkNeighbours().computePlanes();
}

} // namespace

TEST(TriangleMesh, AnnihilatesReversedPairsOnly)
{
    struct Case {
        int a, b, c;
        int removed;
    };
    // The first three are the rotations of the reversed triangle and cancel against 0-1-2, both
    // going. A rotated or exact copy with the same orientation stays, so plain duplicates are not
    // removed.
    const Case cases[] = {{0, 2, 1, 2}, {1, 0, 2, 2}, {2, 1, 0, 2}, {1, 2, 0, 0}, {0, 1, 2, 0}};
    for (const Case& c : cases) {
        TRIANGLE_MESH mesh;
        SetPoints(mesh, {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0)});
        AddTriangle(mesh, 0, 1, 2);
        AddTriangle(mesh, c.a, c.b, c.c);
        EXPECT_EQ(mesh.annihilate(), c.removed) << c.a << c.b << c.c;
        EXPECT_EQ(mesh.triangles.count, 2u - static_cast<uint32_t>(c.removed));
    }
}

TEST(TriangleMesh, MergeCollapsesShortEdge)
{
    FACE_SET octa;
    octa.makeOctahedron(1);
    TRIANGLE_MESH mesh;
    MeshOf(mesh, octa);
    // Pull point 5 next to point 4: edge 4-5 becomes short.
    mesh.points.data[5] = DEVORU(1e-6, 1, 0);
    EXPECT_EQ(mesh.mergeVertices(1e-5), 1);
    // The points array is not compacted: point 5 stays in it, merely unused. The triangles drop
    // from 8 to 6 because the two on the collapsed edge vanish.
    EXPECT_EQ(mesh.points.count, 6);
    EXPECT_EQ(mesh.triangles.count, 6u);
    // Runs to corner 3, as the repeated first corner has to be renumbered together with
    // corners[0].
    for (uint32_t i = 0; i < mesh.triangles.count; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NE(mesh.triangles.data[i].corners[j], 5);
    EXPECT_EQ(mesh.mergeVertices(1e-5), 0);
    EXPECT_EQ(mesh.triangles.count, 6u);

    // Coincident points that no edge joins stay apart.
    TRIANGLE_MESH twin;
    SetPoints(twin, {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 0), DEVORU(-1, 0, 0),
                     DEVORU(0, -1, 0)});
    AddTriangle(twin, 0, 1, 2);
    AddTriangle(twin, 3, 4, 5);
    twin.linkNeighbours().computePlanes();
    // Points 0 and 3 coincide, but the edges present have length 1 or sqrt 2, all above the limit
    // of 0.5.
    EXPECT_EQ(twin.mergeVertices(0.5), 0);
    EXPECT_EQ(twin.triangles.count, 2u);
}

TEST(TriangleMesh, CountPartsKeepsLargest)
{
    FACE_SET tetra, octa;
    tetra.makeTetrahedron(1);
    octa.makeOctahedron(1);
    TRIANGLE_MESH mesh;
    mesh.points.resize(10);
    for (int i = 0; i < 4; ++i)
        mesh.points.data[i] = tetra.points.data[i];
    // The octahedron takes points 4 to 9, moved 5 along x, so its corner indices below are raised
    // by 4. No triangle uses points of both bodies, which makes them two parts.
    for (int i = 0; i < 6; ++i)
        mesh.points.data[4 + i] = octa.points.data[i] + DEVORU(5, 0, 0);
    for (int i = 0; i < 4; ++i) {
        const int* r = tetra.faces.data[i].indices.data;
        AddTriangle(mesh, r[0], r[1], r[2], i);
    }
    for (int i = 0; i < 8; ++i) {
        const int* r = octa.faces.data[i].indices.data;
        AddTriangle(mesh, r[0] + 4, r[1] + 4, r[2] + 4, 4 + i);
    }
    mesh.linkNeighbours();
    // The result is the number of parts found, 2, yet the call also drops the smaller one: the 8
    // octahedron triangles remain, and this time the points are compacted, from 10 to 6.
    EXPECT_EQ(mesh.countParts(), 2);
    EXPECT_EQ(mesh.triangles.count, 8u);
    ASSERT_EQ(mesh.points.count, 6);
    // Point 0 is now the octahedron's first point, shown by the shift of 5.
    EXPECT_EQ(mesh.points.data[0].x, 5);
    EXPECT_EQ(mesh.countParts(), 1);
    LIST list;
    mesh.splitComponents(list);
    // With a single part left, nothing is put into the list.
    EXPECT_EQ(list.listSize, 0u);
}

TEST(TriangleMesh, BoxRoundTrip)
{
    FACE_SET box;
    box.makeBox(1, 2, 3);
    TRIANGLE_MESH mesh;
    mesh.fromFaces(box);
    EXPECT_EQ(mesh.points.count, 8);
    ASSERT_EQ(mesh.triangles.count, 12u);
    for (uint32_t i = 0; i < mesh.triangles.count; ++i) {
        const MESH_TRIANGLE& t = mesh.triangles.data[i];
        // The group holds the number of the face a triangle came from; a rectangle is cut into two
        // halves of equal area.
        EXPECT_NEAR(t.area(mesh.points.data), box.faces.data[t.group].area(box.points.data) / 2, 1e-12);
        // The box is closed, so each edge must have found a neighbour.
        for (int j = 0; j < 3; ++j)
            EXPECT_GE(t.neighbours[j], 0);
    }
    FACE_SET back;
    ASSERT_TRUE(mesh.toFaces(back));
    ASSERT_EQ(back.faces.count, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(back.faces.data[i].count, 4);
    // makeBox takes half sizes: 2 * 4 * 6 = 48.
    EXPECT_NEAR(back.volume(), 48, 1e-12);
    int linked = 0, open = 0;
    back.countEdges(linked, open);
    // A box has 12 edges, so an edge shared by two faces counts once.
    EXPECT_EQ(linked, 12);
    EXPECT_EQ(open, 0);
}

TEST(TriangleMesh, OpenGroupBoundaryFails)
{
    TRIANGLE_MESH mesh;
    SetPoints(mesh, {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(1, 1, 0)});
    AddTriangle(mesh, 0, 1, 2);
    AddTriangle(mesh, 1, 3, 2);
    mesh.linkNeighbours().computePlanes();
    FACE_SET set;
    // Both triangles are in the default group 0 and merge into one face; the shared edge 1-2
    // disappears and a ring of four corners remains.
    ASSERT_TRUE(mesh.toFaces(set));
    ASSERT_EQ(set.faces.count, 1);
    EXPECT_EQ(set.faces.data[0].count, 4);
    // A one-sided link leaves the edge 2 -> 1 without a successor.
    mesh.triangles.data[1].neighbours[2] = -1;
    // The target already holds a box, whose six faces must survive the failed call.
    FACE_SET kept;
    kept.makeBox(1, 1, 1);
    EXPECT_FALSE(mesh.toFaces(kept));
    EXPECT_EQ(kept.faces.count, 6);
}

namespace {

// Counts the callbacks of a mesh check: defects grows with each complaint, while tooBig, bad and
// undef single out kinds of link error. Facet and edge numbers out of range both go to tooBig.
class CountingReporter : public FACE_SET_REPORTER {
public:
    int defects = 0;
    int tooBig = 0, bad = 0, undef = 0;
    void begin(int, int) override {}
    double planeTolerance() override { return 1e-9; }
    double minArea() override { return 0; }
    void smallArea(int, double) override { ++defects; }
    void vertexOffPlane(int, int, double) override { ++defects; }
    void vertexNumIsTooSmall(int, int) override { ++defects; }
    void vertexIndexIsTooBig(int, int) override { ++defects; }
    void vertexIndexIsEqual(int, int) override { ++defects; }
    void vertexIndexIsDiffer(int, int, int) override { ++defects; }
    void facetIndexIsUndef(int, int) override { ++defects, ++undef; }
    void facetIndexIsTooBig(int, int, int) override { ++defects, ++tooBig; }
    void indexIndexIsUndef(int, int) override { ++defects; }
    void indexIndexIsTooBig(int, int, int, int) override { ++defects, ++tooBig; }
    void neighbourIsBad(int, int, int) override { ++defects, ++bad; }
    void trianTestBad(int) override { ++defects; }
    void volumeNegative(double) override { ++defects; }
    void end() override {}
};

} // namespace

TEST(TriangleMesh, CheckReportsCorruptLinks)
{
    FACE_SET octa;
    octa.makeOctahedron(1);
    TRIANGLE_MESH mesh;
    MeshOf(mesh, octa);
    // An intact mesh must give no complaint at all, so what the damaged copies report below comes
    // from the one changed link.
    CountingReporter clean;
    mesh.check(clean);
    EXPECT_EQ(clean.defects, 0);
    struct Case {
        int neighbour, edge;
        int tooBig, bad, undef;
    };
    // The octahedron has triangles 0 to 7, so 8 is the first number past the end. Exactly -1 means
    // no neighbour and counts as undefined; other negative numbers are reported as out of range.
    const Case cases[] = {{-1, 0, 0, 0, 1}, {-4, 0, 1, 0, 0}, {8, 0, 1, 0, 0}, {-1000, 0, 1, 0, 0}};
    for (const Case& c : cases) {
        TRIANGLE_MESH m;
        MeshOf(m, octa);
        m.triangles.data[2].neighbours[1] = c.neighbour;
        CountingReporter r;
        m.check(r);
        EXPECT_EQ(r.tooBig, c.tooBig) << c.neighbour;
        EXPECT_EQ(r.undef, c.undef) << c.neighbour;
    }
    // Edge numbers run from 0 to 2; one below and one above that range must both be caught.
    for (int edge : {-2, 3}) {
        TRIANGLE_MESH m;
        MeshOf(m, octa);
        m.triangles.data[2].neighbourEdges[1] = edge;
        CountingReporter r;
        m.check(r);
        EXPECT_EQ(r.tooBig, 1) << edge;
    }
    TRIANGLE_MESH m;
    MeshOf(m, octa);
    int& e = m.triangles.data[2].neighbourEdges[1];
    // The link still names an existing edge of the right neighbour, but the wrong one. Both
    // numbers are in range, so the error shows only when the link is compared with the one coming
    // back.
    e = (e + 1) % 3;
    CountingReporter r;
    m.check(r);
    EXPECT_EQ(r.bad, 1);
}

TEST(TriangleMesh, FlipEdgeKeepsLinks)
{
    // A unit square split along 0-2 with a triangle outside each of the
    // edges 1-2 and 3-0; the flip turns the diagonal into 1-3.
    TRIANGLE_MESH mesh;
    SetPoints(mesh, {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(1, 1, 0), DEVORU(0, 1, 0), DEVORU(2, 0.5, 0),
                     DEVORU(-1, 0.5, 0)});
    AddTriangle(mesh, 0, 1, 2, 0);
    AddTriangle(mesh, 0, 2, 3, 1);
    AddTriangle(mesh, 1, 4, 2, 2);
    AddTriangle(mesh, 3, 5, 0, 3);
    mesh.linkNeighbours().computePlanes();
    EXPECT_DOUBLE_EQ(mesh.flipQuality(0, 2), 1);
    mesh.flipEdge(0, 2);  // edge 2 -> 0 of triangle 0
    const MESH_TRIANGLE& a = mesh.triangles.data[0];
    const MESH_TRIANGLE& b = mesh.triangles.data[1];
    // Triangle 0 began in group 0 and takes over the group of its partner across the flipped edge.
    EXPECT_EQ(a.group, 1);
    // The new shared edge joins 1 and 3.
    int shared = 0;
    // Neighbours run their shared edge in opposite directions, so the start in one is compared
    // with the end in the other. Exactly one match means the two triangles meet in a single edge.
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
            shared += a.corners[j] == b.corners[k + 1] && a.corners[j + 1] == b.corners[k];
    EXPECT_EQ(shared, 1);
    // The same corners linked from scratch must give the links that the flip updated by itself,
    // including those of the outer triangles 2 and 3 back to the pair.
    TRIANGLE_MESH relinked;
    relinked.points.resize(6);
    for (int i = 0; i < 6; ++i)
        relinked.points.data[i] = mesh.points.data[i];
    for (uint32_t i = 0; i < 4; ++i)
        *relinked.triangles.addNew() = mesh.triangles.data[i];
    relinked.linkNeighbours();
    for (uint32_t i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(mesh.triangles.data[i].neighbours[j], relinked.triangles.data[i].neighbours[j]) << i << j;
            EXPECT_EQ(mesh.triangles.data[i].neighbourEdges[j], relinked.triangles.data[i].neighbourEdges[j]);
        }
    // The pair still covers the unit square, so neither triangle has collapsed or folded over the
    // other.
    EXPECT_NEAR(a.area(mesh.points.data) + b.area(mesh.points.data), 1, 1e-12);
}

TEST(TriangleMesh, AssignTriangleToFace)
{
    MESH_TRIANGLE t;
    t.corners[0] = 4;
    t.corners[1] = 7;
    t.corners[2] = 9;
    t.corners[3] = 4;
    t.neighbours[0] = 1;
    t.neighbours[1] = 2;
    t.neighbours[2] = 3;
    t.neighbourEdges[0] = 0;
    t.neighbourEdges[1] = 2;
    t.neighbourEdges[2] = 1;
    t.plane = PLANE(DEVORU(0, 0, 1), -2);
    t.group = 12;
    FACE f;
    // Starts from another size, so that the change to 3 corners is visible.
    f.setCount(5);
    f.assignTriangle(t);
    EXPECT_EQ(f.count, 3);
    ASSERT_EQ(f.indices.count, 10);
    // The index array holds the closed ring 4 7 9 4, then the three neighbours, then the three
    // neighbour edges: 3n + 1 entries, 10 for n = 3.
    const int expected[10] = {4, 7, 9, 4, 1, 2, 3, 0, 2, 1};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(f.indices.data[k], expected[k]) << k;
    EXPECT_EQ(f.key, 12);
    EXPECT_EQ(f.plane.d, -2);
}

TEST(TriangleMesh, FlatTriangleIsFlipped)
{
    TRIANGLE_MESH mesh;
    SetPoints(mesh, {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(2, 0, 0), DEVORU(1, 1, 0)});
    AddTriangle(mesh, 0, 1, 2);  // corner 1 lies on the edge 2 -> 0
    AddTriangle(mesh, 0, 2, 3);
    mesh.linkNeighbours();
    // The corners of triangle 0 lie on one line and define no normal, so the planes are set by
    // hand instead of being computed.
    for (uint32_t i = 0; i < 2; ++i)
        mesh.triangles.data[i].plane = PLANE(DEVORU(0, 0, 1), 0);
    // The flip swaps the long edge 0-2 for 1-3. The new triangles 0-1-3 and 1-2-3 each have base 1
    // and height 1, hence area 0.5, and a second call finds nothing left to do.
    EXPECT_EQ(mesh.correctNullFacets(1e-10, 1e-18), 1);
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_NEAR(mesh.triangles.data[i].area(mesh.points.data), 0.5, 1e-12) << i;
    EXPECT_EQ(mesh.correctNullFacets(1e-10, 1e-18), 0);

    // Without a neighbour nothing can be flipped.
    TRIANGLE_MESH alone;
    SetPoints(alone, {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(2, 0, 0)});
    AddTriangle(alone, 0, 1, 2);
    alone.linkNeighbours();
    EXPECT_EQ(alone.correctNullFacets(1e-10, 1e-18), 0);
}

namespace {

// How many directed edges are used by more than one triangle.
int DoubledEdgeCount(const TRIANGLE_MESH& mesh)
{
    std::vector<std::pair<int, int>> edges;
    for (uint32_t i = 0; i < mesh.triangles.count; ++i)
        for (int j = 0; j < 3; ++j)
            edges.emplace_back(mesh.triangles.data[i].corners[j], mesh.triangles.data[i].corners[j + 1]);
    // Sorting brings equal directed edges together, and each repeat after the first adds one, so
    // an edge used three times adds 2. Direction matters: 0 -> 1 and 1 -> 0 are different edges.
    std::sort(edges.begin(), edges.end());
    int n = 0;
    for (size_t k = 1; k < edges.size(); ++k)
        n += edges[k] == edges[k - 1];
    return n;
}

// Compares from the first corner on, so a rotated copy of the same triangle counts as different.
bool SameCorners(const MESH_TRIANGLE& t, int a, int b, int c)
{
    return t.corners[0] == a && t.corners[1] == b && t.corners[2] == c;
}

} // namespace

TEST(TriangleMesh, FixDoubledEdgesFlipsTheBetterSide)
{
    // Edge 0 -> 1 is used by triangles 0 and 1, edge 1 -> 0 by 2 and 3:
    // one flip settles both.
    TRIANGLE_MESH mesh;
    SetPoints(mesh, {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0.5, 1, 0), DEVORU(0.5, 0.3, 0.8),
                     DEVORU(0.5, -1, 0), DEVORU(0.4, -0.2, -0.5)});
    AddTriangle(mesh, 0, 1, 2);
    AddTriangle(mesh, 0, 1, 3);
    AddTriangle(mesh, 1, 0, 4);
    AddTriangle(mesh, 1, 0, 5);
    mesh.linkNeighbours().computePlanes();
    ASSERT_EQ(DoubledEdgeCount(mesh), 2);
    // The last doubled edge is 1 -> 0; the flip goes to the one of
    // triangles 2 and 3 whose flip leaves the fatter pair.
    const double q2 = mesh.flipQuality(2, 0), q3 = mesh.flipQuality(3, 0);
    ASSERT_NE(q2, q3);
    const int flipped = q2 > q3 ? 2 : 3;
    // The candidates are 2 and 3, which add up to 5, so this gives the other one.
    const int kept = 5 - flipped;
    // Triangle 2 or 3 is flipped together with its partner among 0 and 1, which takes away one use
    // of 1 -> 0 and one of 0 -> 1 at the same time.
    EXPECT_EQ(mesh.fixDoubledEdges(), 1);
    EXPECT_EQ(DoubledEdgeCount(mesh), 0);
    EXPECT_TRUE(SameCorners(mesh.triangles.data[kept], 1, 0, kept == 2 ? 4 : 5));
    EXPECT_FALSE(SameCorners(mesh.triangles.data[flipped], 1, 0, flipped == 2 ? 4 : 5));
    // Links still agree with a fresh linking.
    CountingReporter r;
    mesh.check(r);
    // The total of defects is not compared, because the mesh is open and its outer edges have no
    // neighbour.
    EXPECT_EQ(r.bad, 0);
    EXPECT_EQ(r.tooBig, 0);
}

TEST(TriangleMesh, FromFacesRefusesMissingPoints)
{
    TRIANGLE_MESH mesh;
    FACE_SET box;
    box.makeBox(1, 2, 3);
    ASSERT_TRUE(mesh.fromFaces(box));
    // The box has points 0 to 7: one index below the range, the first one past it and one far
    // beyond.
    for (int bad : {-1, 8, 1 << 30}) {
        SCOPED_TRACE(bad);
        FACE_SET broken;
        broken.makeBox(1, 1, 1);
        // One face names a point the set does not have.
        broken.faces.data[2].ring()[1] = bad;
        EXPECT_FALSE(mesh.fromFaces(broken));
        // A refused set must leave the mesh as it was. The 12 triangles and z = 3 belong to the
        // first box; the broken one has half size 1.
        EXPECT_EQ(mesh.triangles.count, 12u);
        EXPECT_EQ(mesh.points.data[7].z, 3);
    }
}

TEST(TriangleMesh, FixDoubledEdgesLeavesWhatCannotFlip)
{
    // A closed mesh has no doubled edge.
    FACE_SET box;
    box.makeBox(1, 2, 3);
    TRIANGLE_MESH closed;
    closed.fromFaces(box);
    EXPECT_EQ(closed.fixDoubledEdges(), 0);

    // A doubled edge with no triangle across it stays as it is.
    TRIANGLE_MESH open;
    SetPoints(open, {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0.5, 1, 0), DEVORU(0.5, 0.5, 1)});
    AddTriangle(open, 0, 1, 2);
    AddTriangle(open, 0, 1, 3);
    open.linkNeighbours().computePlanes();
    // A flip needs a second triangle on the other side of the edge, and nothing here runs 1 -> 0.
    EXPECT_EQ(open.fixDoubledEdges(), 0);
    EXPECT_TRUE(SameCorners(open.triangles.data[0], 0, 1, 2));
    EXPECT_TRUE(SameCorners(open.triangles.data[1], 0, 1, 3));

    // Only one of the two has a neighbour: that one is flipped.
    TRIANGLE_MESH half;
    SetPoints(half, {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0.5, 1, 0), DEVORU(0.5, 0.5, 1),
                     DEVORU(0.5, -1, 0)});
    AddTriangle(half, 0, 1, 2);
    AddTriangle(half, 0, 1, 3);
    AddTriangle(half, 1, 0, 4);
    half.linkNeighbours().computePlanes();
    // Edge 1 -> 0 of triangle 2 can pair with just one of triangles 0 and 1. Which one is left to
    // linkNeighbours, so the test looks it up at neighbours[0], the slot of edge 0 -> 1.
    const int linked = half.triangles.data[0].neighbours[0] == 2 ? 0 : 1;
    ASSERT_EQ(half.triangles.data[linked].neighbours[0], 2);
    EXPECT_EQ(half.fixDoubledEdges(), 1);
    // The triangle without a neighbour keeps its corners and becomes the sole user of 0 -> 1.
    EXPECT_TRUE(SameCorners(half.triangles.data[1 - linked], 0, 1, linked == 0 ? 3 : 2));
    EXPECT_EQ(DoubledEdgeCount(half), 0);
}
