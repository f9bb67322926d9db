/*
 * Builds polyhedra from size parameters, point clouds, face sets and STL data, and checks them by
 * counts, planes, volumes and side loops. The makers and loaders return raw pointers, which the
 * tests take into Owned at once; a null pointer is how they refuse an input. The small helpers
 * read a side's closed index loop, and the bone check built on them shows that neighbouring sides
 * agree on the direction of a shared edge. The STL tests write into a temporary folder, read the
 * files back and compare both the bytes and the bodies. Closed bodies are also held to vertices -
 * bones + sides = 2, while a torus gives 0.
 */
#include "../../../common/TempFolder.h"
#include "../../../common/TorusMesh.h"
#include "../PolyhedronTestSupport.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/base/Face.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Geometry/formats/StlFiles.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Geometry/polyhedron/SideTriangulation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The default deleter frees the body, so a test that stops at a failed ASSERT still releases it.
typedef std::unique_ptr<POLYHEDRON> Owned;

// Copies a side's loop with the closing index included: a side of four corners gives five entries,
// the last equal to the first.
std::vector<uint16_t> Loop(const POLYHEDRON& p, int side)
{
    // Only a pointer is stored, so the length has to be found from the indices themselves.
    const uint16_t* loop = p.sides[side].loop;
    return std::vector<uint16_t>(loop, loop + SideLoopLength(loop));
}

// Mean of a side's corners, used as a point on the side when the direction of its normal is
// tested.
DEVORU SideCentre(const POLYHEDRON& p, int side)
{
    const std::vector<uint16_t> loop = Loop(p, side);
    DEVORU c(0, 0, 0);
    // Stops before the closing entry; otherwise the first corner would count twice. A triangle has
    // four entries, so three points are summed and divided by 3.
    for (size_t k = 0; k + 1 < loop.size(); ++k)
        c = c + p.vertices[loop[k]];
    return c / double(loop.size() - 1);
}

// Every bone joins two sides whose loops run it in opposite directions.
void ExpectClosedBones(const POLYHEDRON& p)
{
    for (int b = 0; b < p.boneCount; ++b) {
        const POLY_BONE& bone = p.bones[b];
        EXPECT_NE(bone.firstSide, bone.secondSide) << b;
        // Looks for one directed step, from followed at once by to. Since the loop repeats its
        // first index at the end, the last edge needs no wrap-around: in 0 1 2 0 the step 2 to 0
        // is found at k = 2.
        auto runs = [&](int side, int from, int to) {
            const std::vector<uint16_t> loop = Loop(p, side);
            for (size_t k = 0; k + 1 < loop.size(); ++k)
                if (loop[k] == from && loop[k + 1] == to)
                    return true;
            return false;
        };
        // The first side has to run the bone as stored and the second side backwards. Two sides
        // with opposite winding would both run it the same way, and one of these lines would fail.
        EXPECT_TRUE(runs(bone.firstSide, bone.first, bone.second)) << b;
        EXPECT_TRUE(runs(bone.secondSide, bone.second, bone.first)) << b;
    }
}

// Reads the file in binary mode, so that line ends stay as written and the size of the string is
// the size of the file. A file that cannot be opened reads as an empty string, which the size and
// text comparisons then show.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// The three arguments are the half axes: vertex 3 sits at 1 on the x axis and vertex 5 at 3 on the
// z axis.
TEST(PolyhedronMakers, Octahedron)
{
    Owned p(MakeOctahedronPolyhedron(1, 2, 3));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->vertexCount, 6);
    EXPECT_EQ(p->boneCount, 12);
    EXPECT_EQ(p->sideCount, 8);
    EXPECT_EQ(p->vertices[3].x, 1);
    EXPECT_EQ(p->vertices[3].y, 0);
    EXPECT_EQ(p->vertices[3].z, 0);
    EXPECT_EQ(p->vertices[5].x, 0);
    EXPECT_EQ(p->vertices[5].z, 3);
    for (int s = 0; s < 8; ++s) {
        // The body is centred on the origin, so the centre of a side is also the vector from the
        // middle to that side. A positive dot product with the normal means that the side faces
        // outward.
        EXPECT_GT(p->sides[s].plane.normal | SideCentre(*p, s), 0) << s;
        EXPECT_NEAR(abs(p->sides[s].plane.normal), 1, 1e-12);
    }
    ExpectClosedBones(*p);
    // Eight tetrahedra, one per octant, of 1 * 2 * 3 / 6 = 1 each: the volume is 8.
    EXPECT_NEAR(p->volume(), 4.0 / 3 * 1 * 2 * 3, 1e-12);
}

TEST(PolyhedronMakers, Pyramid)
{
    Owned p(MakePyramidPolyhedron(1, 1, 2));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->vertexCount, 5);
    EXPECT_EQ(p->boneCount, 8);
    EXPECT_EQ(p->sideCount, 5);
    // Side 0 is the base with four corners and the closing index; sides 1 to 4 are triangles, so
    // their loops have four entries.
    EXPECT_EQ(Loop(*p, 0).size(), 5u);
    for (int s = 1; s < 5; ++s) {
        EXPECT_EQ(Loop(*p, s).size(), 4u);
        // The slanted sides are tested against the point (0, 0, -1) instead of the origin: each
        // has to face away from it.
        EXPECT_GT(p->sides[s].plane.normal | (SideCentre(*p, s) - DEVORU(0, 0, -1)), 0) << s;
    }
    EXPECT_NEAR(p->sides[0].plane.normal.z, -1, 1e-15);
    ExpectClosedBones(*p);
}

// A hull needs volume. Three points, or four in the plane z = 0, give null rather than a flat
// body.
TEST(PolyhedronMakers, ConvexHullOfPoints)
{
    const DEVORU three[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_EQ(ConvexHullOfPoints(3, three), nullptr);
    const DEVORU flat[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    EXPECT_EQ(ConvexHullOfPoints(4, flat), nullptr);

    const std::vector<DEVORU> cube = polytest::CubePoints();
    std::vector<DEVORU> cloud = cube;
    cloud.push_back(DEVORU(0.5, 0.5, 0.5));  // inside: not a hull vertex
    Owned p(ConvexHullOfPoints(static_cast<int>(cloud.size()), cloud.data()));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->vertexCount, 8);
    // The hull is left in triangles: each of the 6 cube faces gives two, and 12 triangles with 3
    // edges, each edge shared by two, make 18 bones (12 cube edges and 6 diagonals).
    EXPECT_EQ(p->sideCount, 12);
    EXPECT_EQ(p->boneCount, 18);
    EXPECT_NEAR(p->volume(), 1, 1e-12);
    ExpectClosedBones(*p);
}

TEST(PolyhedronMakers, EllipsoidIsRepeatable)
{
    Owned a(MakeEllipsoidPolyhedron(1, 2, 3, 200));
    Owned b(MakeEllipsoidPolyhedron(1, 2, 3, 200));
    ASSERT_TRUE(a && b);
    // The counts are asserted first, as the loops below index both bodies by the counts of the
    // first.
    ASSERT_EQ(a->vertexCount, b->vertexCount);
    ASSERT_EQ(a->sideCount, b->sideCount);
    // The requested 200 is not taken as an exact vertex count; the test only needs a body large
    // enough to show differences.
    EXPECT_GT(a->vertexCount, 100);
    for (int v = 0; v < a->vertexCount; ++v)
        EXPECT_EQ(std::bit_cast<uint64_t>(a->vertices[v].z), std::bit_cast<uint64_t>(b->vertices[v].z));
    // Sides must match in their order and in the index each loop starts with, not just as sets of
    // corners.
    for (int s = 0; s < a->sideCount; ++s)
        EXPECT_EQ(Loop(*a, s), Loop(*b, s));
    ExpectClosedBones(*a);
    EXPECT_EQ(a->vertexCount - a->boneCount + a->sideCount, 2);
}

TEST(FaceSetToPolyhedron, BoxKeepsFacesAndLinks)
{
    FACE_SET box;
    box.makeBox(1, 2, 3);
    Owned p(FaceSetToPolyhedron(box));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->vertexCount, 8);
    EXPECT_EQ(p->sideCount, 6);
    EXPECT_EQ(p->boneCount, 12);
    for (int s = 0; s < 6; ++s) {
        // Compared exactly, without a tolerance: side s takes over the plane of face s unchanged,
        // and the sides keep the order of the faces.
        EXPECT_EQ(p->sides[s].plane.normal.x, box.faces.data[s].plane.normal.x);
        EXPECT_EQ(p->sides[s].plane.d, box.faces.data[s].plane.d);
    }
    ExpectClosedBones(*p);
}

TEST(FaceSetToPolyhedron, ZeroNormalTakesTheFirstNeighboursPlane)
{
    FACE_SET box;
    box.makeBox(1, 1, 1);
    // The distance 5 is there to be replaced too. A zero normal makes the conversion take the
    // neighbour's whole plane, so d must no longer be 5 afterwards.
    box.faces.data[0].plane = PLANE(DEVORU(0, 0, 0), 5);
    const int neighbour = box.faces.data[0].neighbours()[0];
    Owned p(FaceSetToPolyhedron(box));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->sides[0].plane.normal.x, box.faces.data[neighbour].plane.normal.x);
    EXPECT_EQ(p->sides[0].plane.normal.y, box.faces.data[neighbour].plane.normal.y);
    EXPECT_EQ(p->sides[0].plane.normal.z, box.faces.data[neighbour].plane.normal.z);
    EXPECT_EQ(p->sides[0].plane.d, box.faces.data[neighbour].plane.d);
}

TEST(FaceSetToPolyhedron, RefusesEmptyFacesAndStartsLoopsAtSingleVertices)
{
    FACE_SET box;
    box.makeBox(1, 1, 1);
    // One face without corners is enough to refuse the whole set; the other five do not become an
    // open body.
    box.faces.data[2].setCount(0);
    EXPECT_EQ(FaceSetToPolyhedron(box), nullptr);

    // One open face that passes vertex 0 twice: its loop starts at 1, and
    // every edge without a neighbour makes a bone of its own.
    FACE_SET pinched;
    // The points lie on the parabola y = x * x, so no three of them are in line.
    pinched.points.resize(5);
    for (int i = 0; i < 5; ++i)
        pinched.points.data[i] = DEVORU(i, i * i, 0);
    pinched.faces.resize(1);
    FACE& face = pinched.faces.data[0];
    // The count is 6 corners, while the ring written below has 7 entries because it repeats the
    // first one.
    face.setCount(6);
    const int ring[] = {0, 1, 2, 0, 3, 4, 0};
    std::copy(ring, ring + 7, face.ring());
    // -1 stands for no neighbour across an edge, and it is set in both arrays, the neighbouring
    // face and its edge.
    for (int j = 0; j < 6; ++j)
        face.neighbours()[j] = face.neighbourEdges()[j] = -1;
    face.plane = PLANE(DEVORU(0, 0, 1), 0);
    Owned p(FaceSetToPolyhedron(pinched));
    ASSERT_TRUE(p);
    // A loop ends where its first index comes back. Started at 0, this one would read as the
    // triangle 0 1 2 0 and lose corners 3 and 4; index 1 occurs once, so the ring is turned to
    // begin there.
    EXPECT_EQ(Loop(*p, 0), (std::vector<uint16_t>{1, 2, 0, 3, 4, 0, 1}));
    EXPECT_EQ(p->boneCount, 6);
}

TEST(SideTriangulation, PolygonsAndSides)
{
    TRIPLE_BUFFER t;
    const DEVORU2 tri[] = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(0, 1)};
    // The same buffer is handed to both calls: the count of 2 after the second shows that the
    // earlier triangle is replaced, not added to.
    TriangulatePolygonQuality(tri, 3, t);
    ASSERT_EQ(t.count, 1u);
    EXPECT_EQ(t.data[0].index[0], 0);
    EXPECT_EQ(t.data[0].index[2], 2);
    // A long thin quadrilateral is cut along its short diagonal.
    const DEVORU2 quad[] = {DEVORU2(0, 0), DEVORU2(10, -1), DEVORU2(20, 0), DEVORU2(10, 1)};
    TriangulatePolygonQuality(quad, 4, t);
    ASSERT_EQ(t.count, 2u);
    for (uint32_t k = 0; k < 2; ++k) {
        const std::set<int> corners(t.data[k].index, t.data[k].index + 3);
        // Corners 1 and 3 lie 2 apart and corners 0 and 2 lie 20 apart, so both triangles have to
        // hold 1 and 3.
        EXPECT_TRUE(corners.count(1) && corners.count(3)) << k;
    }

    Owned cube = polytest::Cube();
    LIST triangles;
    TriangulateSides(*cube, triangles);
    int count = 0;
    // The list links base items, hence the cast to the triangle item. Its key is the side number,
    // and each square side yields two items in a row, so items 0 and 1 have key 0, items 2 and 3
    // key 1.
    for (LIST_ITEM* item = triangles.fPtr; item; item = item->nextPtr, ++count) {
        const auto* tr = static_cast<const SIDE_TRIANGLE_ITEM*>(item);
        EXPECT_EQ(tr->key, count / 2);
        const DEVORU &a = cube->vertices[tr->corner[0]], &b = cube->vertices[tr->corner[1]],
                     &c = cube->vertices[tr->corner[2]];
        // The cross product of two edges of half a unit square has length 1. Its dot product with
        // the unit normal is 1 only if the triangle has that area and keeps the winding of its
        // side.
        EXPECT_NEAR(((b - a) & (c - a)) | cube->sides[tr->key].plane.normal, 1, 1e-12);
    }
    EXPECT_EQ(count, 12);
}

TEST(MeshConversions, PolyhedronToStlMeshReusesArrays)
{
    Owned cube = polytest::Cube();
    STL_MESH mesh;
    PolyhedronToStlMesh(*cube, mesh);
    EXPECT_EQ(mesh.vertexCount, 8u);
    ASSERT_EQ(mesh.facetCount, 12u);
    for (uint32_t f = 0; f < 12; ++f) {
        const DEVORU a(mesh.vertices[mesh.facets[f].corner[0]].x, mesh.vertices[mesh.facets[f].corner[0]].y,
                       mesh.vertices[mesh.facets[f].corner[0]].z);
        const DEVORU n(mesh.facets[f].normal[0], mesh.facets[f].normal[1], mesh.facets[f].normal[2]);
        EXPECT_NEAR(abs(n), 1, 1e-7);
        // Each face of the unit cube is 0.5 from the centre, so this checks in one step that the
        // normal belongs to the facet and points outward. The tolerances allow for values stored
        // as floats.
        EXPECT_NEAR(n | (a - DEVORU(0.5, 0.5, 0.5)), 0.5, 1e-7) << f;
    }
    const auto* vertices = mesh.vertices;
    const auto* facets = mesh.facets;
    // A second conversion with the same counts has to fill the arrays it finds, so pointers taken
    // before it stay valid.
    PolyhedronToStlMesh(*cube, mesh);
    EXPECT_EQ(mesh.vertices, vertices);
    EXPECT_EQ(mesh.facets, facets);
}

TEST(MeshConversions, LoadedMeshLimitsNormalsAndIndices)
{
    STL_MESH mesh;
    // 65534 vertices is the largest count accepted here; the mesh called over has one more and is
    // refused, though its facet names only vertices 0 to 2.
    mesh.resize(65534, 1);
    for (uint32_t v = 0; v < mesh.vertexCount; ++v)
        mesh.vertices[v] = STL_VERTEX_T<float>{float(v), 0, 0};
    // With vertex 0 at the origin, the facet now lies in the plane x = 0: (0, 0, 1) x (0, 1, 3) =
    // (-1, 0, 0), at right angles to the stored (0, 0, 2).
    mesh.vertices[1] = STL_VERTEX_T<float>{0, 0, 1};
    mesh.vertices[2] = STL_VERTEX_T<float>{0, 1, 3};
    mesh.facets[0] = STL_FACET_T<float>{{0, 1, 2}, {0, 0, 2}};
    Owned p(LoadedMeshToPolyhedron(mesh));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->sideCount, 1);
    EXPECT_EQ(p->boneCount, 3);
    // The plane through the corners, not the stored normal.
    EXPECT_TRUE(polytest::Near(p->sides[0].plane.normal, DEVORU(-1, 0, 0)));
    EXPECT_EQ(p->sides[0].plane.d, 0);

    // The vertices are numbered 0 to 65533, so this is the first number that names none.
    mesh.facets[0].corner[2] = 65534;
    EXPECT_EQ(LoadedMeshToPolyhedron(mesh), nullptr);

    STL_MESH over;
    over.resize(65535, 1);
    over.facets[0] = STL_FACET_T<float>{{0, 1, 2}, {0, 0, 1}};
    for (uint32_t v = 0; v < over.vertexCount; ++v)
        over.vertices[v] = STL_VERTEX_T<float>{float(v), 0, 0};
    EXPECT_EQ(LoadedMeshToPolyhedron(over), nullptr);
}

TEST(StlFiles, CubeRoundTripsAsTextAndBinary)
{
    vt_test::TempFolder folder;
    Owned cube = polytest::Cube(-1, 1);
    const std::string text = folder.file("cube.stl");
    const std::string binary = folder.file("cube.bin.stl");
    // The last argument is the number of decimals: 5 gives the -1.00000 looked for below.
    ASSERT_TRUE(SavePolyhedronStlText(text.c_str(), 4, "cube", cube.get(), 5));
    ASSERT_TRUE(SavePolyhedronStlBinary(binary.c_str(), 4, "cube", cube.get()));
    EXPECT_EQ(ReadAll(text).substr(0, 11), "solid cube\n");
    EXPECT_NE(ReadAll(text).find("vertex -1.00000 -1.00000 -1.00000\n"), std::string::npos);
    // A binary STL file has an 80 byte header, a 4 byte facet count and 50 bytes per facet: 684
    // bytes for 12 facets.
    EXPECT_EQ(ReadAll(binary).size(), 84u + 12 * 50);

    for (const auto& [path, isText] : {std::pair{text, true}, std::pair{binary, false}}) {
        char name[80];
        uint32_t length = 0;
        Owned back(isText ? LoadStlText(path.c_str(), &length, name) : LoadStlBinary(path.c_str(), &length, name));
        ASSERT_TRUE(back) << path;
        EXPECT_EQ(back->sideCount, 12);
        // STL stores three corners for each facet, 36 in all, and the loader has to merge equal
        // ones back into 8 vertices.
        EXPECT_EQ(back->vertexCount, 8);
        EXPECT_EQ(back->boneCount, 18);
        EXPECT_NEAR(back->volume(), 8, 1e-9);
        // Only four characters are compared, since the binary loader answers the full 80 byte
        // header as the name and the text loader the 4 characters written.
        EXPECT_EQ(std::string(name, 4), "cube");
        EXPECT_EQ(length, isText ? 4u : 80u);
    }
}

TEST(StlFiles, FailedSavesLeaveNoFileAndKeepTheOldOne)
{
    vt_test::TempFolder folder;
    Owned cube = polytest::Cube();
    const std::string missing = folder.file("no/such/folder/cube.stl");
    EXPECT_FALSE(SavePolyhedronStlText(missing.c_str(), 4, "cube", cube.get(), 5));
    EXPECT_FALSE(SavePolyhedronStlBinary(missing.c_str(), 4, "cube", cube.get()));
    EXPECT_FALSE(std::filesystem::exists(missing));

    const std::string old = folder.write("old.stl", "previous contents");
    STL_MESH broken;
    broken.resize(3, 1);
    // Corner 7 does not exist among 3 vertices, which makes the save fail while a good file
    // already stands under that name.
    broken.facets[0] = STL_FACET_T<float>{{0, 1, 7}, {0, 0, 1}};
    EXPECT_FALSE(SaveStlText(old.c_str(), 1, "b", &broken, 3));
    EXPECT_FALSE(SaveStlBinary(old.c_str(), 1, "b", &broken));
    EXPECT_EQ(ReadAll(old), "previous contents");
    // The folder holds just the old file, so a failed save leaves no partial or temporary file
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

    // A good save replaces it.
    ASSERT_TRUE(SavePolyhedronStlBinary(old.c_str(), 0, nullptr, cube.get()));
    EXPECT_EQ(ReadAll(old).size(), 84u + 12 * 50);
}

TEST(StlFiles, LoadingRefusesBadFilesAndOversizedMeshes)
{
    vt_test::TempFolder folder;
    EXPECT_EQ(LoadStlText(folder.file("missing.stl").c_str(), nullptr, nullptr), nullptr);
    // The text breaks off inside the first facet, before any vertex, so neither loader can make a
    // body of it.
    const std::string junk = folder.write("junk.stl", "solid x\nfacet normal 0 0 1\n");
    EXPECT_EQ(LoadStlText(junk.c_str(), nullptr, nullptr), nullptr);
    EXPECT_EQ(LoadStlBinary(junk.c_str(), nullptr, nullptr), nullptr);

    // Separate triangles of new corners: n facets give 3n vertices, so
    // 16384 facets reach 65536 and 16383 stay below it.
    auto separate = [&](uint32_t n) {
        STL_MESH mesh;
        mesh.resize(3 * n, n);
        for (uint32_t f = 0; f < n; ++f) {
            // Triangle f lies in the plane x = f, so no two triangles share a position and the
            // loader has no corners to merge.
            for (uint32_t k = 0; k < 3; ++k)
                mesh.vertices[3 * f + k] = STL_VERTEX_T<float>{float(f), float(k == 1), float(k == 2)};
            mesh.facets[f] = STL_FACET_T<float>{{3 * f, 3 * f + 1, 3 * f + 2}, {1, 0, 0}};
        }
        const std::string path = folder.file("separate" + std::to_string(n) + ".stl");
        EXPECT_TRUE(SaveStlBinary(path.c_str(), 0, nullptr, &mesh));
        return Owned(LoadStlBinary(path.c_str(), nullptr, nullptr));
    };
    // 49152 vertices and 16384 facets add up to 65536; with one facet fewer the sum is 49149 +
    // 16383 = 65532. The file stays in the folder and is read again below for the reason.
    EXPECT_EQ(separate(16384), nullptr);
    std::string reason;
    EXPECT_EQ(LoadStlBinary(folder.file("separate16384.stl").c_str(), nullptr, nullptr, &reason), nullptr);
    EXPECT_NE(reason.find("limit of 65535"), std::string::npos) << reason;
    // The same string is passed to each call and compared as a whole, so a new reason has to
    // replace the old one.
    EXPECT_EQ(LoadStlBinary(junk.c_str(), nullptr, nullptr, &reason), nullptr);
    EXPECT_EQ(reason, "the file is not a valid STL file");
    EXPECT_EQ(LoadStlText(folder.file("missing.stl").c_str(), nullptr, nullptr, &reason), nullptr);
    EXPECT_EQ(reason, "the file cannot be opened");
    // A file of zeros (a header counting no facets) is no model.
    const std::string zeros = folder.write("zeros.stl", std::string(84, '\0'));
    EXPECT_EQ(LoadStlBinary(zeros.c_str(), nullptr, nullptr, &reason), nullptr);
    EXPECT_EQ(reason, "the file holds no facets");
    Owned below = separate(16383);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->vertexCount, 49149);
    EXPECT_EQ(below->sideCount, 16383);
}

// Saves stream through a buffer many times over: a file of some megabytes
// in both forms reads back whole.
TEST(StlFiles, LargeSavesReadBackWhole)
{
    // 5000 vertices and 10000 facets; the binary form alone takes 84 + 10000 * 50 = 500084 bytes.
    const uint32_t m = 100, n = 50;
    STL_MESH mesh;
    vt_test::MakeTorusMesh(mesh, m, n);
    vt_test::TempFolder folder;
    const std::string text = folder.file("torus.stl"), binary = folder.file("torus.bin.stl");
    ASSERT_TRUE(SaveStlText(text.c_str(), 5, "torus", &mesh, 6));
    ASSERT_TRUE(SaveStlBinary(binary.c_str(), 5, "torus", &mesh));
    // Both files are loaded before the first pass. The list's elements are const, and a unique_ptr
    // cannot be copied, so the loop takes them by reference.
    for (const Owned& torus : {Owned(LoadStlText(text.c_str(), nullptr, nullptr)),
                               Owned(LoadStlBinary(binary.c_str(), nullptr, nullptr))}) {
        ASSERT_TRUE(torus);
        EXPECT_EQ(torus->vertexCount, m * n);
        EXPECT_EQ(torus->sideCount, 2 * m * n);
    }
}

TEST(StlFiles, ClosedMeshesOfAnyGenusLoad)
{
    // A torus of 100 x 50 quads split in two: genus 1, so its edges number
    // vertices + facets rather than vertices + facets - 2.
    const uint32_t m = 100, n = 50;
    STL_MESH mesh;
    vt_test::MakeTorusMesh(mesh, m, n);
    vt_test::TempFolder folder;
    const std::string path = folder.file("torus.stl");
    ASSERT_TRUE(SaveStlBinary(path.c_str(), 0, nullptr, &mesh));
    std::string reason;
    Owned torus(LoadStlBinary(path.c_str(), nullptr, nullptr, &reason));
    ASSERT_TRUE(torus) << reason;
    EXPECT_EQ(torus->vertexCount, m * n);
    EXPECT_EQ(torus->sideCount, 2 * m * n);
    // 10000 triangles with 3 edges, each edge shared by two, give 15000 bones; the count for a
    // sphere, 5000 + 10000 - 2, would be two short.
    EXPECT_EQ(torus->boneCount, 3 * m * n);
    for (int b = 0; b < torus->boneCount; ++b)
        ASSERT_NE(torus->bones[b].firstSide, torus->bones[b].secondSide) << b;
}
