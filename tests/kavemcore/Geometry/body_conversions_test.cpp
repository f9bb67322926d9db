/*
 * Checks the conversions between linked-list bodies, face sets, index meshes, flat ring arrays and
 * triangle lists, plus the simple solids, the body copies and the flat interface. A typical test
 * builds a small solid whose counts and volume are known by hand, sends it through one or two
 * conversions and compares the result with the source or with a second route. Helpers flatten a
 * body into plain vectors for exact comparison, walk side boundaries, and make open or sample
 * shapes. Refusal tests fill the target with a valid solid first, so that an empty or untouched
 * result can be told from a call that did nothing. Several tests compare item addresses as well,
 * because which list items get reused is part of the tested behaviour.
 */
#include "BodyTestSupport.h"

#include "Geometry/BodyConversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace body_conversions_test {

using body_test::AddBox;
using body_test::AddPolyhedron;
using body_test::PrintCapture;
using body_test::SideAt;
using body_test::Items;
using body_test::Report;
using body_test::kClean;

namespace {

// Exact comparison without tolerance: it suits values that are copied through a conversion, not
// ones that are recomputed with rounding.
bool Same(const DEVORU& a, const DEVORU& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// What two equal bodies share: vertex positions and keys in order, and per
// side its plane, key and boundary of start positions.
struct SideShape {
    // The defaulted comparison goes member by member, so one differing bit in a plane coefficient,
    // other than the sign of a zero, makes two sides unequal.
    double nx, ny, nz, d;
    int key;
    std::vector<std::vector<double>> ring;
    bool operator==(const SideShape&) const = default;
};

// Bones enter by number alone and vertex keys not at all. A test that cares about either has to
// check it separately.
struct BodyShape {
    std::vector<std::vector<double>> vertices;
    std::vector<SideShape> sides;
    size_t bones;
    bool operator==(const BodyShape&) const = default;
};

BodyShape Shape(const BODY& body)
{
    BodyShape shape;
    for (const LIST_ITEM* p = body.vertices.fPtr; p; p = p->nextPtr) {
        const DEVORU& q = static_cast<const BODY_VERTEX*>(p)->position;
        shape.vertices.push_back({q.x, q.y, q.z});
    }
    for (const LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE* s = static_cast<const BODY_SIDE*>(p);
        SideShape side{s->plane.normal.x, s->plane.normal.y, s->plane.normal.z, s->plane.d, s->key, {}};
        // The ring is recorded from the side's first reference on, so the same polygon started at
        // another corner compares as different.
        for (const LIST_ITEM* r = s->fPtr; r; r = r->nextPtr) {
            const DEVORU& q = RefStart(r)->position;
            side.ring.push_back({q.x, q.y, q.z});
        }
        shape.sides.push_back(side);
    }
    shape.bones = body.bones.listSize;
    return shape;
}

// A body with some variety: a box with a corner cut off, keyed sides.
void MakeSample(BODY& body)
{
    // The sides are keyed 10 to 15 in list order before the cut, so a copy that mixes up sides or
    // loses keys shows in SideShape::key.
    AddBox(body, DEVORU(-1, -2, -3), DEVORU(1, 2, 3));
    int key = 10;
    for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr)
        p->key = key++;
    BODY spare;
    const double s = 1 / std::sqrt(3.0);
    // The part with x + y + z <= 2 stays. Corners (1, 2, 3) and (-1, 2, 3), with sums 6 and 4,
    // fall away, while (1, -2, 3) with sum 2 lies on the plane itself. The result has sides with
    // different numbers of corners.
    body.cutByPlane(PLANE(DEVORU(s, s, s), -2 * s), spare, 77);
}

// Every side's references chain end to start and carry keys 0, 1, ...
void ExpectRingOrder(const BODY& body)
{
    for (const LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE* s = static_cast<const BODY_SIDE*>(p);
        int k = 0;
        for (const LIST_ITEM* r = s->fPtr; r; r = r->nextPtr, ++k) {
            EXPECT_EQ(r->key, k);
            // The last reference has no successor, so its end is compared with the start of the
            // first one. That closes the ring: with four corners, reference 3 must end where
            // reference 0 starts.
            EXPECT_EQ(RefEnd(r), RefStart(r->nextPtr ? r->nextPtr : s->fPtr));
        }
    }
}

// The cube face set without its last face.
void MakeOpenBox(FACE_SET& open)
{
    // The result has 8 points and 5 faces, and the four edges that bordered the dropped face have
    // no partner.
    FACE_SET box;
    box.makeBox(1, 1, 1);
    open.points.resize(box.points.count);
    for (int i = 0; i < box.points.count; ++i)
        open.points.data[i] = box.points.data[i];
    open.faces.resize(box.faces.count - 1);
    for (int i = 0; i < open.faces.count; ++i)
        open.faces.data[i] = box.faces.data[i];
    // Linking has to follow the copying of the faces, because the neighbour data must describe the
    // five faces present here and not the six of the full box.
    open.linkNeighbours();
}

} // namespace

// ---------------------------------------------------------------------------
// Simple solids.

TEST(BodyBuilders, CubeBody)
{
    BODY cube;
    // The argument is half the edge length: the cube spans -1 to 1, which gives the volume 2 * 2 *
    // 2 = 8 expected below.
    MakeCubeBody(cube, 1);
    EXPECT_EQ(cube.vertices.listSize, 8u);
    EXPECT_EQ(cube.bones.listSize, 12u);
    ASSERT_EQ(cube.sides.listSize, 6u);
    for (const LIST_ITEM* p = cube.sides.fPtr; p; p = p->nextPtr)
        EXPECT_EQ(static_cast<const BODY_SIDE*>(p)->listSize, 4u);
    ExpectRingOrder(cube);
    EXPECT_EQ(cube.volume(), 8);
    EXPECT_EQ(Report(cube), kClean);
}

// Each row names a builder and the counts and volume it must give. Sizes that are zero or
// negative, and a sphere of three points, must give an empty body instead of a flat or inverted
// one.
TEST(BodyBuilders, SolidsAndEmptyCases)
{
    struct Case {
        const char* name;
        void (*build)(BODY&);
        uint32_t vertices, bones, sides;
        // Sizes are half extents, so the box 1, 2, 3 has volume 2 * 4 * 6 = 48. An octahedron
        // reaching 1 along the axes has 4/3, and 8/3 is the volume of a tetrahedron on alternate
        // corners of a cube of edge 2.
        double volume;
    };
    const Case cases[] = {
        {"box", [](BODY& b) { MakeBoxBody(b, 1, 2, 3); }, 8, 12, 6, 48},
        {"octahedron", [](BODY& b) { MakeOctahedronBody(b, 1); }, 6, 12, 8, 4.0 / 3},
        {"tetrahedron", [](BODY& b) { MakeTetrahedronBody(b, 1); }, 4, 6, 4, 8.0 / 3},
        {"tetrahedron 0", [](BODY& b) { MakeTetrahedronBody(b, 0); }, 0, 0, 0, 0},
        {"cube -1", [](BODY& b) { MakeCubeBody(b, -1); }, 0, 0, 0, 0},
        {"box with a zero side", [](BODY& b) { MakeBoxBody(b, 1, 0, 1); }, 0, 0, 0, 0},
        {"octahedron -2", [](BODY& b) { MakeOctahedronBody(b, -2); }, 0, 0, 0, 0},
        {"sphere of 3 points", [](BODY& b) { MakeSphereBody(b, 1, 3); }, 0, 0, 0, 0},
        {"ellipsoid with a negative axis", [](BODY& b) { MakeEllipsoidBody(b, 40, 1, -1, 1); }, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BODY body;
        // Without this box a builder that returns early on a bad size would leave an empty body
        // and pass; with it, the old 8 vertices would show.
        AddBox(body, DEVORU(0, 0, 0), DEVORU(1, 1, 1));  // replaced
        c.build(body);
        EXPECT_EQ(body.vertices.listSize, c.vertices);
        EXPECT_EQ(body.bones.listSize, c.bones);
        EXPECT_EQ(body.sides.listSize, c.sides);
        EXPECT_NEAR(body.volume(), c.volume, 1e-12);
        // The report is compared for solids alone; the rows with no sides are settled by their
        // zero counts.
        if (c.sides) {
            EXPECT_EQ(Report(body), kClean);
        }
    }
}

TEST(BodyBuilders, SphereAndEllipsoid)
{
    BODY sphere, ellipsoid;
    MakeSphereBody(sphere, 2, 60);
    // The axes multiply to 2 * 1 * 0.5 = 1 against 2 * 2 * 2 = 8 for the sphere, hence the factor
    // 8 in the volume check. This relies on the ellipsoid being the same polyhedron stretched
    // along the axes.
    MakeEllipsoidBody(ellipsoid, 60, 2, 1, 0.5);
    EXPECT_EQ(sphere.vertices.listSize, 60u);
    EXPECT_EQ(ellipsoid.vertices.listSize, 60u);
    // A closed triangulated surface: 2V - 4 triangles, 3V - 6 bones.
    EXPECT_EQ(sphere.sides.listSize, 116u);
    // Both counts follow from Euler's formula with triangles throughout: 60 - 174 + 116 = 2.
    EXPECT_EQ(sphere.bones.listSize, 174u);
    for (const LIST_ITEM* p = sphere.vertices.fPtr; p; p = p->nextPtr)
        EXPECT_NEAR(abs(static_cast<const BODY_VERTEX*>(p)->position), 2, 1e-12);
    // The vertices lie on the sphere, so the polyhedron is inside the ball and must have less
    // volume. The lower bound of 0.8 catches missing or badly spread faces.
    const double ball = 4.0 / 3 * std::numbers::pi * 8;
    EXPECT_LT(sphere.volume(), ball);
    EXPECT_GT(sphere.volume(), 0.8 * ball);
    // Scaling the axes scales the volume.
    EXPECT_NEAR(ellipsoid.volume(), sphere.volume() / 8, 1e-9);
    EXPECT_EQ(Report(sphere), kClean);
}

// ---------------------------------------------------------------------------
// Bodies and face sets.

TEST(BodyFaces, FacesFromCubeBody)
{
    BODY cube;
    MakeCubeBody(cube, 1);
    FACE_SET faces;
    MakeFacesFromBody(cube, faces);
    ASSERT_EQ(faces.points.count, 8);
    ASSERT_EQ(faces.faces.count, 6);
    int i = 0;
    for (const LIST_ITEM* p = cube.vertices.fPtr; p; p = p->nextPtr, ++i) {
        // After MakeFacesFromBody a vertex's key is its index in the point array.
        // CopyFacesFromBody, tested further down, must leave the keys as they were.
        EXPECT_EQ(p->key, i);
        EXPECT_TRUE(Same(faces.points.data[i], static_cast<const BODY_VERTEX*>(p)->position));
    }
    for (int f = 0; f < 6; ++f) {
        const FACE& face = faces.faces.data[f];
        EXPECT_EQ(face.count, 4);
        // A ring stores count + 1 indices, the last repeating the first, so that edge k runs from
        // ring()[k] to ring()[k + 1] without a wrap-around.
        EXPECT_EQ(face.ring()[4], face.ring()[0]);
        for (int k = 0; k < 4; ++k) {
            // The cube is closed, so no edge may carry -1 for its neighbouring face or for the
            // matching edge in that face.
            EXPECT_NE(face.neighbours()[k], -1);
            EXPECT_NE(face.neighbourEdges()[k], -1);
        }
        EXPECT_TRUE(Same(face.plane.normal, SideAt(cube, f)->plane.normal));
    }
    EXPECT_DOUBLE_EQ(faces.volume(), 8);
}

// Bodies made from face sets need a closed, consistent set. One missing partner or one index out
// of range must empty the whole target, not leave a partial body.
TEST(BodyFaces, OpenOrBrokenFaceSetGivesAnEmptyBody)
{
    struct Case {
        const char* name;
        void (*make)(FACE_SET&);
    };
    const Case cases[] = {
        {"open box", MakeOpenBox},
        {"ring names a missing point",
         [](FACE_SET& f) {
             f.makeBox(1, 1, 1);
             // The box has points 0 to 7, so 8 is the first index past the end.
             f.faces.data[2].ring()[1] = 8;
         }},
        {"neighbour edge beyond the neighbour's ring",
         [](FACE_SET& f) {
             f.makeBox(1, 1, 1);
             // Rings here have four edges, numbered 0 to 3, so 4 is just beyond the neighbour's
             // ring.
             f.faces.data[0].neighbourEdges()[0] = 4;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FACE_SET faces;
        c.make(faces);
        BODY body;
        // The target starts as a valid cube, which shows that a refusal also clears what the body
        // held before.
        MakeCubeBody(body, 2);
        MakeBodyFromFaces(faces, body);
        EXPECT_EQ(body.vertices.listSize + body.bones.listSize + body.sides.listSize, 0u);
    }
}

// Face i must become side i with its key, plane normal and starting corner unchanged. The keys 40
// to 47 differ from the indices, so a key overwritten by a position would be noticed.
TEST(BodyFaces, BodyFromFacesKeepsKeysAndPlanes)
{
    FACE_SET faces;
    faces.makeOctahedron(1);
    for (int i = 0; i < faces.faces.count; ++i)
        faces.faces.data[i].key = 40 + i;
    BODY body;
    MakeBodyFromFaces(faces, body);
    ASSERT_EQ(body.sides.listSize, 8u);
    for (int i = 0; i < 8; ++i) {
        const BODY_SIDE* s = SideAt(body, i);
        EXPECT_EQ(s->key, 40 + i);
        EXPECT_TRUE(Same(s->plane.normal, faces.faces.data[i].plane.normal));
        int k = 0;
        for (const LIST_ITEM* r = s->fPtr; r; r = r->nextPtr, ++k)
            EXPECT_TRUE(Same(RefStart(r)->position, faces.points.data[faces.faces.data[i].ring()[k]]));
    }
    ExpectRingOrder(body);
    EXPECT_EQ(Report(body), kClean);
}

TEST(BodyFaces, StockItemsAreReused)
{
    FACE_SET box;
    box.makeBox(1, 2, 3);

    // The body's own items.
    BODY body;
    MakeCubeBody(body, 5);
    // These are item addresses, not values. Cube and box both have 8 vertices and 6 sides, so the
    // rebuild can use the same items in the same order and needs no others.
    const auto vertices = Items(body.vertices), sides = Items(body.sides);
    MakeBodyFromFaces(box, body);
    EXPECT_EQ(Items(body.vertices), vertices);
    EXPECT_EQ(Items(body.sides), sides);
    EXPECT_DOUBLE_EQ(body.volume(), 48);

    // A stock's items: the target's own go to the end of the stock, the
    // stock's first vertices and sides and its last bones are taken.
    BODY stock, target;
    AddBox(stock, DEVORU(0, 0, 0), DEVORU(1, 1, 1));
    MakeOctahedronBody(target, 1);  // 6 vertices, 12 bones, 8 sides
    const auto targetVertices = Items(target.vertices), targetBones = Items(target.bones);
    const auto stockVertices = Items(stock.vertices), stockSides = Items(stock.sides);
    // Once the target's items are appended, the stock holds 14 vertices, 24 bones and 14 sides.
    // The box takes 8, 12 and 6 of them, leaving 6 vertices, 12 bones and 8 sides, as checked
    // below.
    BuildBodyFromFaces(box, stock, target);
    EXPECT_EQ(Items(target.vertices), stockVertices);
    EXPECT_EQ(Items(target.sides), stockSides);
    // The last 12 bones in the stock are the ones the target just gave up, so it gets its own
    // bones back. Sets are compared because their order may change on the way.
    EXPECT_EQ(std::set<const LIST_ITEM*>(targetBones.begin(), targetBones.end()),
              [&] {
                  const auto built = Items(target.bones);
                  return std::set<const LIST_ITEM*>(built.begin(), built.end());
              }());
    EXPECT_EQ(Items(stock.vertices), targetVertices);
    EXPECT_EQ(stock.sides.listSize, 8u);
    EXPECT_EQ(stock.bones.listSize, 12u);
    EXPECT_EQ(Report(target), kClean);
}

// A side still refers to the vertex that was taken out of the list, so no index exists for it. The
// copy must report failure and leave the target exactly as it was, including its memory blocks.
TEST(BodyFaces, CopyFacesFromBodyWithAVertexOutsideTheList)
{
    BODY cube;
    MakeCubeBody(cube, 1);
    FACE_SET faces;
    faces.makeTetrahedron(1);
    // The block addresses are kept so that a failed call which frees and reallocates is caught
    // even if the contents come out equal.
    const DEVORU* points = faces.points.data;
    const FACE* faceBlock = faces.faces.data;

    // The pointer has to be saved before the removal, since the list no longer leads to the item
    // afterwards and it is needed again to repair the body.
    LIST_ITEM* removed = cube.vertices.lPtr;
    cube.vertices.removeLast();
    EXPECT_FALSE(CopyFacesFromBody(cube, faces));
    EXPECT_EQ(faces.points.data, points);
    EXPECT_EQ(faces.points.count, 4);
    EXPECT_EQ(faces.faces.data, faceBlock);
    EXPECT_EQ(faces.faces.count, 4);

    // The same promise is checked for index meshes, down to the index array of the first face.
    INDEX_MESH mesh;
    MakeMeshFromFaces(faces, mesh);
    const DEVORU* meshVertices = mesh.vertices;
    const MESH_FACE* meshFaces = mesh.faces;
    const int* firstRing = mesh.faces[0].indices;
    EXPECT_FALSE(MakeMeshFromBody(cube, mesh));
    EXPECT_EQ(mesh.vertexCount, 4u);
    EXPECT_EQ(mesh.faceCount, 4u);
    EXPECT_EQ(mesh.vertices, meshVertices);
    EXPECT_EQ(mesh.faces, meshFaces);
    EXPECT_EQ(mesh.faces[0].indices, firstRing);

    // With the vertex back in the list the very same call succeeds, so the earlier refusal came
    // from the missing vertex and nothing else.
    cube.vertices.addLast(removed);
    EXPECT_TRUE(CopyFacesFromBody(cube, faces));
    EXPECT_EQ(faces.points.count, 8);
    EXPECT_EQ(faces.faces.count, 6);
}

TEST(BodyFaces, CopyFacesFromBodyLeavesTheBodyAlone)
{
    BODY body;
    MakeSample(body);
    for (LIST_ITEM* p = body.vertices.fPtr; p; p = p->nextPtr)
        p->key = -5;
    // The key -5 and this cPtr position are marks that Shape does not record. A copy that numbered
    // the vertices through their keys or moved cPtr without restoring it would change them.
    body.vertices.cPtr = body.vertices.lPtr;
    const BodyShape before = Shape(body);
    FACE_SET faces;
    ASSERT_TRUE(CopyFacesFromBody(body, faces));
    EXPECT_EQ(Shape(body), before);
    EXPECT_EQ(body.vertices.cPtr, body.vertices.lPtr);
    for (const LIST_ITEM* p = body.vertices.fPtr; p; p = p->nextPtr)
        EXPECT_EQ(p->key, -5);
    int open = 0, linked = 0;
    faces.countEdges(linked, open);
    EXPECT_EQ(open, 0);
    // An edge shared by two faces counts once as linked, so for a closed body the number equals
    // that of the bones.
    EXPECT_EQ(linked, static_cast<int>(body.bones.listSize));
}

// ---------------------------------------------------------------------------
// Copies.

TEST(BodyCopies, CopiesEqualTheSource)
{
    BODY source;
    MakeSample(source);
    ASSERT_EQ(Report(source), kClean);
    const BodyShape shape = Shape(source);

    BODY stock, target;
    MakeOctahedronBody(target, 1);
    AddBox(stock, DEVORU(0, 0, 0), DEVORU(1, 1, 1));
    // The addresses are gathered before the copy, because afterwards the items may sit in another
    // list. Octahedron and box offer 6 + 12 + 8 and 8 + 12 + 6 items, 52 together.
    std::set<const LIST_ITEM*> offered;
    for (const LIST* l : {&target.vertices, &target.bones, &target.sides, &stock.vertices, &stock.bones, &stock.sides})
        for (const LIST_ITEM* p : Items(*l))
            offered.insert(p);
    EXPECT_EQ(&CopyBody(source, stock, target), &target);
    EXPECT_EQ(Shape(target), shape);
    EXPECT_EQ(Report(target), kClean);
    // Every item of the copy came from the target or the stock while they
    // lasted: only as many new ones as were missing.
    size_t reused = 0, total = 0;
    for (const LIST* l : {&target.vertices, &target.bones, &target.sides})
        for (const LIST_ITEM* p : Items(*l)) {
            ++total;
            reused += offered.count(p);
        }
    EXPECT_EQ(reused, std::min(total, offered.size()));
    // A balance of items: what remains in the stock plus what the target holds must equal what was
    // offered plus what was newly made. An item that was dropped or linked into two lists would
    // upset it.
    EXPECT_EQ(stock.vertices.listSize + stock.bones.listSize + stock.sides.listSize + total,
              offered.size() + (total - reused));

    // Source and target are the same body here, so a copy that cleared its target first would lose
    // the data it is about to read.
    EXPECT_EQ(&CopyBody(target, stock, target), &target);
    EXPECT_EQ(Shape(target), shape);

    // This copy is returned as a pointer that the caller must release with DeleteBody, which also
    // accepts null.
    BODY* viaFaces = CopyBodyViaFaces(source);
    EXPECT_EQ(Shape(*viaFaces), shape);
    EXPECT_EQ(Report(*viaFaces), kClean);
    DeleteBody(viaFaces);
    DeleteBody(nullptr);
}

// ---------------------------------------------------------------------------
// Index meshes.

namespace {

void SetMeshFace(MESH_FACE& face, std::vector<int> ring, int key = KEY_UNSET)
{
    // The old array is released first, so indices must be null or come from new[]. An empty ring
    // still gets a non-null array of length zero, with count 0.
    delete[] face.indices;
    face.count = static_cast<int>(ring.size());
    face.indices = new int[ring.size()];
    for (size_t k = 0; k < ring.size(); ++k)
        face.indices[k] = ring[k];
    face.key = key;
}

// Two triangles sharing the edge 0-2 of a unit square.
void MakeOpenMesh(INDEX_MESH& mesh)
{
    // The arrays come from new[], which the spoiling cases below rely on when they release them
    // with delete[].
    mesh.vertexCount = 4;
    mesh.vertices = new DEVORU[4]{DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(1, 1, 0), DEVORU(0, 1, 0)};
    mesh.faceCount = 2;
    mesh.faces = new MESH_FACE[2];
    SetMeshFace(mesh.faces[0], {0, 1, 2}, 1);
    // This triangle runs along the shared edge from 0 to 2 and the first one from 2 to 0.
    // Neighbours with the same orientation pass a common edge in opposite directions.
    SetMeshFace(mesh.faces[1], {0, 2, 3}, 2);
}

} // namespace

// Unlike a face set, an index mesh with open edges is accepted. Two triangles have 3 + 3 edges,
// one of them shared, which leaves 5 bones; the shared one comes first and the other four have no
// second side.
TEST(BodyMesh, OpenMeshKeepsUnmatchedBonesLast)
{
    INDEX_MESH mesh;
    MakeOpenMesh(mesh);
    BODY body;
    MakeBodyFromMesh(mesh, body);
    EXPECT_EQ(body.vertices.listSize, 4u);
    ASSERT_EQ(body.sides.listSize, 2u);
    EXPECT_EQ(SideAt(body, 0)->key, 1);
    EXPECT_EQ(SideAt(body, 1)->key, 2);
    ASSERT_EQ(body.bones.listSize, 5u);
    const auto bones = Items(body.bones);
    const BODY_BONE* shared = static_cast<const BODY_BONE*>(bones[0]);
    EXPECT_EQ(shared->side0, SideAt(body, 0));
    EXPECT_EQ(shared->side1, SideAt(body, 1));
    for (size_t i = 1; i < bones.size(); ++i)
        EXPECT_EQ(static_cast<const BODY_BONE*>(bones[i])->side1, nullptr);
    for (int s = 0; s < 2; ++s) {
        const BODY_SIDE* side = SideAt(body, s);
        // The boundary of a side must still close on itself although most of its bones have one
        // side only.
        for (const LIST_ITEM* r = side->fPtr; r; r = r->nextPtr)
            EXPECT_EQ(RefEnd(r), RefStart(r->nextPtr ? r->nextPtr : side->fPtr));
    }
}

TEST(BodyMesh, InvalidMeshGivesAnEmptyBody)
{
    // Each case damages one thing in an otherwise valid mesh of 4 vertices. The ring of five
    // corners uses valid indices throughout, so it is the length alone that must be refused.
    struct Case {
        const char* name;
        void (*spoil)(INDEX_MESH&);
    };
    const Case cases[] = {
        {"null vertices", [](INDEX_MESH& m) { delete[] m.vertices; m.vertices = nullptr; }},
        {"null faces", [](INDEX_MESH& m) { delete[] m.faces; m.faces = nullptr; }},
        {"index out of range", [](INDEX_MESH& m) { m.faces[1].indices[2] = 4; }},
        {"negative index", [](INDEX_MESH& m) { m.faces[0].indices[0] = -1; }},
        {"more corners than vertices", [](INDEX_MESH& m) { SetMeshFace(m.faces[1], {0, 1, 2, 3, 0}); }},
        {"corners without indices",
         [](INDEX_MESH& m) {
             delete[] m.faces[0].indices;
             // The face keeps its count of 3, so the null array is an error here and not an empty
             // ring.
             m.faces[0].indices = nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INDEX_MESH mesh;
        MakeOpenMesh(mesh);
        c.spoil(mesh);
        BODY body;
        MakeCubeBody(body, 1);
        MakeBodyFromMesh(mesh, body);
        EXPECT_EQ(body.vertices.listSize + body.bones.listSize + body.sides.listSize, 0u);
        FACE_SET faces;
        faces.makeBox(1, 1, 1);
        // The conversion to faces has to refuse the same meshes, and it too must clear a target
        // that was filled before.
        MakeFacesFromMesh(mesh, faces);
        EXPECT_EQ(faces.points.count + faces.faces.count, 0);
    }
}

// Flat rings give the body the index mesh gives, and are refused as it is.
TEST(BodyMesh, RingsInFlatArrays)
{
    const std::vector<DEVORU> points = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)};
    // One plane is given to all four faces although just the first ring lies in it. The planes are
    // input that is not derived from the points, and this test compares positions, keys and links
    // instead.
    const std::vector<PLANE> planes(4, PLANE{DEVORU(0, 0, 1), 0});
    const std::vector<int> keys = {5, 6, 7, 8};
    const std::vector<int> rings = {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2};
    // There is one entry more than there are faces: ring f covers rings[starts[f]] up to, but not
    // including, rings[starts[f + 1]]. Face 1 takes entries 3 to 5, the corners 0, 1, 3.
    const std::vector<uint32_t> starts = {0, 3, 6, 9, 12};
    // The structure holds pointers into the vectors above, so these must stay alive and unresized
    // while it is used.
    MESH_RINGS flat{4, 4, points.data(), planes.data(), keys.data(), starts.data(), rings.data()};
    BODY body, reference;
    ASSERT_TRUE(MakeBodyFromRings(flat, body));
    INDEX_MESH mesh;
    mesh.vertexCount = 4;
    mesh.vertices = new DEVORU[4];
    std::copy(points.begin(), points.end(), mesh.vertices);
    mesh.faceCount = 4;
    mesh.faces = new MESH_FACE[4];
    for (size_t f = 0; f < 4; ++f) {
        SetMeshFace(mesh.faces[f], std::vector<int>(rings.begin() + starts[f], rings.begin() + starts[f + 1]), keys[f]);
        mesh.faces[f].plane = planes[f];
    }
    MakeBodyFromMesh(mesh, reference);
    // A closed tetrahedron: six bones of two sides each.
    ASSERT_EQ(body.bones.listSize, 6u);
    ASSERT_EQ(reference.bones.listSize, 6u);
    // Walking both lists in step demands the same bones in the same order and direction, not just
    // the same set of edges.
    for (const LIST_ITEM *p = body.bones.fPtr, *q = reference.bones.fPtr; p && q; p = p->nextPtr, q = q->nextPtr) {
        const BODY_BONE* a = static_cast<const BODY_BONE*>(p);
        const BODY_BONE* b = static_cast<const BODY_BONE*>(q);
        EXPECT_NE(a->side1, nullptr);
        for (const auto& [u, v] : {std::pair{a->vertex0, b->vertex0}, std::pair{a->vertex1, b->vertex1}}) {
            EXPECT_EQ(u->position.x, v->position.x);
            EXPECT_EQ(u->position.y, v->position.y);
            EXPECT_EQ(u->position.z, v->position.z);
        }
    }
    ASSERT_EQ(body.sides.listSize, 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SideAt(body, i)->key, keys[static_cast<size_t>(i)]);
        const LIST_ITEM* r = SideAt(body, i)->fPtr;
        const LIST_ITEM* q = SideAt(reference, i)->fPtr;
        // The weighted sum x + 2y + 4z gives 0, 1, 2 and 4 for the four points, so equal sums mean
        // equal corners. Both pointers must be null after the loop, otherwise one ring is longer.
        for (; r && q; r = r->nextPtr, q = q->nextPtr)
            EXPECT_EQ(RefStart(r)->position.x + 2 * RefStart(r)->position.y + 4 * RefStart(r)->position.z,
                      RefStart(q)->position.x + 2 * RefStart(q)->position.y + 4 * RefStart(q)->position.z);
        EXPECT_EQ(r, nullptr);
        EXPECT_EQ(q, nullptr);
    }

    // Three separate faults: an index 4 with points 0 to 3, a start that falls from 3 to 2, and a
    // first ring of 5 corners over 4 points.
    const std::vector<int> outside = {0, 2, 4, 0, 1, 3, 1, 2, 3, 0, 3, 2};
    const std::vector<uint32_t> falling = {0, 3, 2, 9, 12};
    const std::vector<uint32_t> tooLong = {0, 5, 6, 9, 12};
    for (const auto& [r, s] : {std::pair{&outside, &starts}, std::pair{&rings, &falling}, std::pair{&rings, &tooLong}}) {
        MESH_RINGS bad{4, 4, points.data(), planes.data(), keys.data(), s->data(), r->data()};
        BODY spoilt;
        MakeCubeBody(spoilt, 1);
        EXPECT_FALSE(MakeBodyFromRings(bad, spoilt));
        EXPECT_EQ(spoilt.vertices.listSize + spoilt.bones.listSize + spoilt.sides.listSize, 0u);
    }
}

// Faces whose rings are all empty need no ring array, as with the index
// mesh.
TEST(BodyMesh, FacesWithEmptyRingsOnly)
{
    const std::vector<DEVORU> points = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0)};
    const std::vector<PLANE> planes(2, PLANE{DEVORU(0, 0, 1), 0});
    const std::vector<int> keys = {1, 2};
    const std::vector<uint32_t> starts = {0, 0, 0};
    // The starts are all 0, so no ring entry is ever needed and the null pointer is valid input,
    // unlike a null array for a ring that has corners.
    const MESH_RINGS flat{3, 2, points.data(), planes.data(), keys.data(), starts.data(), nullptr};
    BODY body, reference;
    EXPECT_TRUE(MakeBodyFromRings(flat, body));
    INDEX_MESH mesh;
    mesh.vertexCount = 3;
    mesh.vertices = new DEVORU[3];
    std::copy(points.begin(), points.end(), mesh.vertices);
    mesh.faceCount = 2;
    mesh.faces = new MESH_FACE[2];
    for (size_t f = 0; f < 2; ++f) {
        // The reference mesh has count 0 with an allocated array. The counts are compared between
        // the two routes, so no fixed numbers are written down for this odd input.
        SetMeshFace(mesh.faces[f], std::vector<int>(), keys[f]);
        mesh.faces[f].plane = planes[f];
    }
    MakeBodyFromMesh(mesh, reference);
    EXPECT_EQ(body.vertices.listSize, reference.vertices.listSize);
    EXPECT_EQ(body.bones.listSize, reference.bones.listSize);
    EXPECT_EQ(body.sides.listSize, reference.sides.listSize);
}

TEST(BodyMesh, RoundTrips)
{
    FACE_SET box;
    box.makeBox(1, 2, 3);
    for (int i = 0; i < box.faces.count; ++i)
        box.faces.data[i].key = i * 3;
    INDEX_MESH mesh;
    MakeMeshFromFaces(box, mesh);
    ASSERT_EQ(mesh.vertexCount, 8u);
    ASSERT_EQ(mesh.faceCount, 6u);

    FACE_SET again;
    MakeFacesFromMesh(mesh, again);
    ASSERT_EQ(again.faces.count, 6);
    for (int i = 0; i < 6; ++i) {
        const FACE& a = box.faces.data[i];
        const FACE& b = again.faces.data[i];
        EXPECT_EQ(b.key, a.key);
        EXPECT_TRUE(Same(b.plane.normal, a.plane.normal));
        // The whole index block is compared, not just the ring, so the neighbour data rebuilt from
        // the mesh must match the original as well.
        EXPECT_EQ(std::vector<int>(b.indices.data, b.indices.data + b.indices.count),
                  std::vector<int>(a.indices.data, a.indices.data + a.indices.count));
    }

    BODY body;
    MakeBodyFromMesh(mesh, body);
    EXPECT_EQ(body.bones.listSize, 12u);
    EXPECT_DOUBLE_EQ(body.volume(), 48);
    EXPECT_EQ(Report(body), kClean);

    // Back into the same mesh; a body with a different count of sides
    // replaces the face block.
    BODY sample;
    MakeSample(sample);
    // The mesh still holds the box with its 6 faces, so this call has to replace old contents and
    // not merely fill an empty mesh.
    ASSERT_TRUE(MakeMeshFromBody(sample, mesh));
    EXPECT_EQ(mesh.vertexCount, sample.vertices.listSize);
    EXPECT_EQ(mesh.faceCount, sample.sides.listSize);
    BODY rebuilt;
    MakeBodyFromMesh(mesh, rebuilt);
    // Comparing the sides covers planes, keys and corner positions; the bones are compared by
    // number.
    EXPECT_EQ(Shape(rebuilt).sides, Shape(sample).sides);
    EXPECT_EQ(rebuilt.bones.listSize, sample.bones.listSize);
}

// ---------------------------------------------------------------------------
// Triangle lists.

TEST(BodyTriangles, TrianglesToFaces)
{
    NORMAL_TRIANGLE_LIST list;
    list.vertexCount = 4;
    list.vertices = new DEVORU[4]{DEVORU(0, 0, 1), DEVORU(1, 0, 1), DEVORU(0, 1, 3), DEVORU(5, 5, 5)};
    list.triangleCount = 2;
    // The first normal has length 2 on purpose, to show that it is taken over unscaled. The second
    // triangle names vertex 4, one past the end.
    list.triangles = new NORMAL_TRIANGLE[2]{{{0, 1, 2}, DEVORU(0, 0, 2)}, {{0, 1, 4}, DEVORU(0, 0, 1)}};
    FACE_SET faces;
    FacesFromTriangleNormals(list, faces);
    ASSERT_EQ(faces.points.count, 4);
    ASSERT_EQ(faces.faces.count, 2);
    EXPECT_TRUE(Same(faces.faces.data[0].plane.normal, DEVORU(0, 0, 2)));
    // Along the normal (0, 0, 2) the corners lie at 2, 2 and 6. The expected d is minus the
    // midpoint of 2 and 6, which is -4; a plane through the first corner would give -2.
    EXPECT_EQ(faces.faces.data[0].plane.d, -4);
    EXPECT_EQ(faces.faces.data[0].count, 3);
    // For a triangle this fits 4 ring entries with the repeated first one, 3 neighbours and 3
    // neighbour edges.
    EXPECT_EQ(faces.faces.data[0].indices.count, 10);
    // The bad triangle stays as a face without corners, so face numbers keep matching triangle
    // numbers.
    EXPECT_EQ(faces.faces.data[1].count, 0);  // names vertex 4

    FLOAT_NORMAL_TRIANGLE_LIST floats;
    floats.vertexCount = 3;
    floats.vertices = new FLOAT_POINT[3]{{0, 0, 1}, {1, 0, 1}, {0, 1, 3}};
    floats.triangleCount = 1;
    floats.triangles = new FLOAT_NORMAL_TRIANGLE[1]{{{0, 1, 2}, {0, 0, 2}}};
    // The face set still holds the result of the previous conversion, so going down to one face
    // also tests refilling.
    FacesFromFloatTriangleNormals(floats, faces);
    ASSERT_EQ(faces.faces.count, 1);
    EXPECT_EQ(faces.faces.data[0].plane.d, -4);

    FLOAT_TRIANGLE_LIST plain;
    plain.vertexCount = 3;
    plain.vertices = new FLOAT_POINT[3]{{0, 0, 2}, {1, 0, 2}, {0, 1, 2}};
    plain.triangleCount = 1;
    plain.triangles = new INDEX_TRIPLE[1]{{{0, 1, 2}}};
    FacesFromFloatTriangles(plain, faces);
    ASSERT_EQ(faces.faces.count, 1);
    // No normal is supplied in this list, so it must come from the corner order: (1, 0, 0) cross
    // (0, 1, 0) is (0, 0, 1). With z = 2 throughout, d is -2.
    EXPECT_TRUE(Same(faces.faces.data[0].plane.normal, DEVORU(0, 0, 1)));
    EXPECT_EQ(faces.faces.data[0].plane.d, -2);
}

TEST(BodyTriangles, FacesToTrianglesCarryTheFaceNormals)
{
    FACE_SET box;
    box.makeBox(1, 2, 3);
    NORMAL_TRIANGLE_LIST list;
    FacesToTriangleNormals(box, list);
    ASSERT_EQ(list.vertexCount, 8u);
    ASSERT_EQ(list.triangleCount, 12u);
    std::vector<int> perFace(6, 0);
    for (unsigned t = 0; t < 12; ++t) {
        const NORMAL_TRIANGLE& tri = list.triangles[t];
        // The six normals of a box differ, so an exact match identifies the face a triangle came
        // from; -1 means that its normal belongs to none.
        int face = -1;
        for (int f = 0; f < 6; ++f)
            if (Same(box.faces.data[f].plane.normal, tri.normal))
                face = f;
        ASSERT_NE(face, -1);
        ++perFace[static_cast<size_t>(face)];
        const DEVORU& a = list.vertices[tri.index[0]];
        const DEVORU& b = list.vertices[tri.index[1]];
        const DEVORU& c = list.vertices[tri.index[2]];
        // Here & is the cross product and | the dot product. A positive value means the corners
        // run counter-clockwise about the stored normal, so the split kept the orientation of the
        // face.
        EXPECT_GT(((b - a) & (c - a)) | tri.normal, 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(box.faces.data[face].plane.distance(list.vertices[tri.index[k]]), 0);
    }
    EXPECT_EQ(perFace, std::vector<int>(6, 2));

    // A second fill into the same list, from a set of fewer faces.
    FACE_SET tetrahedron;
    tetrahedron.makeTetrahedron(1);
    // The list still has room for 8 vertices and 12 triangles; the counts must drop to the new
    // contents instead of keeping the old sizes.
    FacesToTriangleNormals(tetrahedron, list);
    EXPECT_EQ(list.vertexCount, 4u);
    EXPECT_EQ(list.triangleCount, 4u);

    FLOAT_NORMAL_TRIANGLE_LIST floats;
    FacesToFloatTriangleNormals(box, floats);
    ASSERT_EQ(floats.triangleCount, 12u);
    EXPECT_EQ(floats.vertices[7].z, 3.0f);
    const FLOAT_POINT n = floats.triangles[0].normal;
    // A unit vector has absolute components adding up to 1 just when it lies along an axis, so
    // this accepts any of the six box normals without fixing which triangle comes first.
    EXPECT_EQ(std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z), 1.0f);
}

// ---------------------------------------------------------------------------
// The flat interface.

TEST(BodyInterface, ForwardsToTheBody)
{
    BODY body;
    MakeCubeBody(body, 1);
    EXPECT_EQ(BodyVertexCount(body), 8);
    EXPECT_EQ(BodySideCount(body), 6);
    EXPECT_EQ(BodyVolume(body), 8);
    FACE_CENTROID centre;
    // The functions of this interface return the object they were given, which is why addresses
    // are compared here and below.
    EXPECT_EQ(&BodyCentroid(centre, body), &centre);
    EXPECT_EQ(centre.valid, 1);
    EXPECT_NEAR(abs(centre.point), 0, 1e-15);

    // The part with y <= 0.5 remains, so the volume is 2 * 2 * 1.5 = 6. The top side is lost and
    // the cut adds one, which keeps the count at 6.
    EXPECT_EQ(&CutBodyByPlane(body, PLANE(DEVORU(0, 1, 0), -0.5), 3), &body);
    EXPECT_DOUBLE_EQ(BodyVolume(body), 6);
    EXPECT_EQ(BodySideCount(body), 6);

    BODY dest;
    // The returned reference is the emptied source, not the destination; the 8 vertices are then
    // found in dest.
    EXPECT_EQ(&MoveBodyItems(body, dest), &body);
    EXPECT_EQ(BodyVertexCount(body), 0);
    EXPECT_EQ(BodyVertexCount(dest), 8);
    EXPECT_EQ(&ClearBody(dest), &dest);
    EXPECT_EQ(BodyVertexCount(dest) + BodySideCount(dest), 0);
}

}  // namespace body_conversions_test
