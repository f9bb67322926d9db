// Polyhedra triangulated and exchanged as triangle meshes of every kind and
// as face sets.

#include "Geometry/base/Face.h"
#include "Geometry/numeric/space/TriangleMesh.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "../PolyhedronTestSupport.h"
#include "optimise/PolyhedronTriangulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <utility>

using namespace polytest;

namespace mesh_conversions_test {

using Owned = std::unique_ptr<POLYHEDRON, void (*)(POLYHEDRON*)>;

// The deleter is a function pointer and has to be given with each body. A null result may be
// wrapped as well, since unique_ptr does not call its deleter for null.
Owned Own(POLYHEDRON* p)
{
    return Owned(p, DeletePolyhedron);
}

// A ring of n x n planar quadrilaterals round the z axis.
std::unique_ptr<POLYHEDRON> Torus(int n)
{
    // The counts are vertices, bones, sides: for n = 4 they are 16, 32 and 16, and 16 - 32 + 16 =
    // 0 as on any torus.
    auto torus = std::make_unique<POLYHEDRON>(n * n, 2 * n * n, n * n);
    // Wraps both indices, so i + 1 and j + 1 lead back to 0 at the seams: for n = 4, at(4, 1) is
    // at(0, 1) = 1.
    auto at = [n](int i, int j) { return static_cast<uint16_t>(((i + n) % n) * n + (j + n) % n); };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double u = 2 * std::numbers::pi * i / n, v = 2 * std::numbers::pi * j / n;
            const double r = 3 + std::cos(v);
            torus->vertices[at(i, j)] = DEVORU(r * std::cos(u), r * std::sin(u), std::sin(v));
            // The loop goes round the axis first and then round the tube, which turns the normals
            // out of the tube. It has five entries because the first corner closes it.
            torus->sides[at(i, j)].loop =
                new uint16_t[5]{at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), at(i, j)};
        }
    }
    // The loops have to be complete by now, as the bones are found from them. A negative answer
    // would mean failure.
    EXPECT_GE(torus->makeBones(), 0);
    torus->computeSidePlanes();
    return torus;
}

// Compares normal and distance with their signs, so the same plane facing the other way does not
// count as equal.
bool SamePlane(const PLANE& a, const PLANE& b)
{
    return Near(a.normal, b.normal, 1e-12) && std::fabs(a.d - b.d) < 1e-12;
}

}  // namespace mesh_conversions_test

using namespace mesh_conversions_test;

TEST(MeshConversions, TriangulatedCopiesCountTheBonesMade)
{
    const auto cube = Cube(-1, 1);
    const Owned triangles = Own(TriangulatePolyhedron(*cube));
    ASSERT_TRUE(triangles);
    EXPECT_EQ(triangles->sideCount, 12);
    EXPECT_EQ(triangles->boneCount, 18);
    // Triangles 2s and 2s + 1 come from side s and keep its plane.
    for (int t = 0; t < 12; ++t)
        EXPECT_TRUE(SamePlane(triangles->sides[t].plane, cube->sides[t / 2].plane)) << t;

    // Two separate cubes: two edges fewer than a closed surface of genus 0.
    std::vector<uint16_t> loops = CubeLoops();
    // Takes off the END mark, so that the loops of the second cube can follow those of the first
    // in one list.
    loops.pop_back();
    // The length is fixed in n before the loop, as the list grows while it is read. The second
    // cube's corners follow the first eight, hence + 8.
    for (size_t k = 0, n = loops.size(); k < n; ++k)
        loops.push_back(static_cast<uint16_t>(loops[k] + 8));
    loops.push_back(END);
    std::vector<DEVORU> points = CubePoints(0, 1);
    for (const DEVORU& p : CubePoints(3, 4))
        points.push_back(p);
    const Owned pair = Own(TriangulatePolyhedron(*Make(loops, points)));
    ASSERT_TRUE(pair);
    // Each cube has 18 bones. Reckoned as one closed surface, 16 vertices and 24 triangles would
    // give 16 + 24 - 2 = 38, so the count must come from the bones really made.
    EXPECT_EQ(pair->boneCount, 36);

    // A torus needs nv + t bones, two more than a sphere of t triangles.
    const auto torus = Torus(4);
    const Owned ring = Own(TriangulatePolyhedron(*torus));
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->sideCount, 32);
    // 32 triangles with 3 edges, each edge shared by two, make 48 bones.
    EXPECT_EQ(ring->boneCount, 16 + 32);
}

TEST(MeshConversions, StlMeshCountsAgainstTheLimit)
{
    for (const uint32_t vertices : {65534u, 65535u}) {
        STL_MESH mesh;
        mesh.resize(vertices, 1);
        // Only the three corners of the one facet are placed; it is the vertex count alone that
        // decides between the two passes.
        for (uint32_t v = 0; v < 3; ++v)
            mesh.vertices[v] = {static_cast<float>(v == 1), static_cast<float>(v == 2), 0};
        mesh.facets[0] = {{0, 1, 2}, {0, 0, 1}};
        const Owned p = Own(LoadedMeshToPolyhedron(mesh));
        EXPECT_EQ(p != nullptr, vertices == 65534u) << vertices;
    }
}

TEST(MeshConversions, StlPlanesThroughTheCornersStoredNormalOnlyWithoutArea)
{
    STL_MESH_D mesh;
    mesh.resize(4, 2);
    mesh.vertices[0] = {0, 0, 1};
    mesh.vertices[1] = {1, 0, 1};
    mesh.vertices[2] = {0, 1, 1.5};
    mesh.vertices[3] = {2, 0, 1};
    mesh.facets[0] = {{0, 1, 2}, {0, 0, 2}};
    // All three corners on one line: the stored normal stands, unnormalised,
    // with the plane through the middle of the facet's extent along it.
    mesh.facets[1] = {{0, 1, 3}, {0, 0, 2}};
    const Owned p = Own(DoubleStlMeshToPolyhedron(mesh));
    ASSERT_TRUE(p);
    // (1, 0, 0) x (0, 1, 0.5) = (0, -0.5, 1).
    const DEVORU n = DEVORU(0, -0.5, 1) / std::sqrt(1.25);
    EXPECT_TRUE(Near(p->sides[0].plane.normal, n));
    // A plane holds the points p with n | p + d = 0, so d follows from any corner; (0, 0, 1) is
    // corner 0.
    EXPECT_NEAR(p->sides[0].plane.d, -(n | DEVORU(0, 0, 1)), 1e-15);
    EXPECT_TRUE(Near(p->sides[1].plane.normal, DEVORU(0, 0, 2)));
    // The normal keeps its length 2, so d is scaled with it: at z = 1 it is -(2 * 1) = -2.
    EXPECT_DOUBLE_EQ(p->sides[1].plane.d, -2);

    // The facet has area and valid corners, so its being alone is what gets it refused. The loader
    // for float meshes takes a single facet, as the limit test above shows.
    mesh.resize(4, 1);
    mesh.facets[0] = {{0, 1, 2}, {0, 0, 1}};
    EXPECT_EQ(DoubleStlMeshToPolyhedron(mesh), nullptr);  // one facet is too few
}

TEST(MeshConversions, StlVolumeFromTheCornersWhateverTheStoredNormals)
{
    // A tetrahedron with corners (0,0,0), (3,0,0), (0,2,0), (0,0,1):
    // volume 3 * 2 * 1 / 6 = 1. Its stored normals are rounded the way a
    // writer with few digits leaves them, or point the wrong way.
    STL_MESH mesh;
    mesh.resize(4, 4);
    mesh.vertices[0] = {0, 0, 0};
    mesh.vertices[1] = {3, 0, 0};
    mesh.vertices[2] = {0, 2, 0};
    mesh.vertices[3] = {0, 0, 1};
    mesh.facets[0] = {{0, 2, 1}, {0, 0, -1}};
    // The corners give (3, 0, 0) x (0, 0, 1) = (0, -3, 0), so the stored normal points into the
    // body.
    mesh.facets[1] = {{0, 1, 3}, {0, 1, 0}};
    mesh.facets[2] = {{0, 3, 2}, {-1, 0, 0}};
    // The exact normal is (2, 3, 6) / 7. Three digits of it would miss the tolerance of 1e-14
    // below if the volume were reckoned from the stored value.
    mesh.facets[3] = {{1, 2, 3}, {0.286f, 0.429f, 0.857f}};
    const Owned p = Own(LoadedMeshToPolyhedron(mesh));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->volume(), 1, 1e-14);
}

TEST(MeshConversions, FacetNamingAMissingVertexGivesNull)
{
    const auto cube = Cube(-1, 1);
    STL_MESH stl;
    STL_MESH_D stlDouble;
    P3G_MESH flat;
    MARKED_TRIANGLE_MESH marked;
    PolyhedronToStlMesh(*cube, stl);
    PolyhedronToDoubleStlMesh(*cube, stlDouble);
    PolyhedronToTriangleMesh(*cube, flat);
    PolyhedronToMarkedTriangleMesh(*cube, marked);
    // All four meshes load before they are changed, so the nulls below come from the bad corner
    // and nothing else.
    ASSERT_TRUE(Own(LoadedMeshToPolyhedron(stl)));
    ASSERT_TRUE(Own(DoubleStlMeshToPolyhedron(stlDouble)));
    ASSERT_TRUE(Own(TriangleMeshToPolyhedron(flat)));
    ASSERT_TRUE(Own(MarkedTriangleMeshToPolyhedron(marked)));

    // 65536 + 3 keeps 3 in its low 16 bits: never taken as vertex 3.
    for (const uint32_t bad : {8u, 65539u}) {
        // 8 is the first number past the vertices 0 to 7.
        stl.facets[5].corner[1] = bad;
        stlDouble.facets[5].corner[1] = bad;
        // The flat mesh keeps its corners in one array: corner 1 of facet 5 is entry 3 * 5 + 1 =
        // 16.
        flat.facets[16] = bad;
        marked.facets[5].corner[1] = bad;
        std::string reason;
        EXPECT_EQ(LoadedMeshToPolyhedron(stl, &reason), nullptr);
        EXPECT_NE(reason.find("names vertex"), std::string::npos) << reason;
        EXPECT_EQ(DoubleStlMeshToPolyhedron(stlDouble), nullptr);
        EXPECT_EQ(TriangleMeshToPolyhedron(flat), nullptr);
        EXPECT_EQ(MarkedTriangleMeshToPolyhedron(marked), nullptr);
    }
    // Arrays shorter than the counts they claim.
    flat.facets[16] = 0;
    // Entry 16 names a vertex again, so the one fault left is the length: 35 entries where 12
    // facets need 36.
    flat.facets.pop_back();
    EXPECT_EQ(TriangleMeshToPolyhedron(flat), nullptr);
    DeletePolyhedron(nullptr);
}

TEST(MeshConversions, MeshesRoundTripAndReuseTheirArrays)
{
    const auto cube = Cube(-1, 1);
    P3G_MESH flat;
    MARKED_TRIANGLE_MESH marked;
    STL_MESH_D stl;
    PolyhedronToTriangleMesh(*cube, flat);
    PolyhedronToMarkedTriangleMesh(*cube, marked);
    PolyhedronToDoubleStlMesh(*cube, stl);
    ASSERT_EQ(flat.facetCount, 12u);
    ASSERT_EQ(marked.facetCount, 12u);
    ASSERT_EQ(stl.facetCount, 12u);
    EXPECT_EQ(marked.facets[7].mark, MARKED_TRIANGLE_MESH::MARK);
    // Facet 7 is the second triangle of side 7 / 2 = 3. The double mesh has to hold the normal
    // exactly, without rounding to float.
    EXPECT_EQ(stl.facets[7].normal[2], cube->sides[3].plane.normal.z);
    const float* flatVertices = flat.vertices.data();
    const uint32_t* flatFacets = flat.facets.data();
    const MARKED_TRIANGLE* markedFacets = marked.facets.data();
    const STL_VERTEX_T<double>* stlVertices = stl.vertices;
    const STL_FACET_T<double>* stlFacets = stl.facets;
    // The counts are the same as before, so each conversion has to write into the arrays already
    // there; the addresses taken above show it.
    PolyhedronToTriangleMesh(*cube, flat);
    PolyhedronToMarkedTriangleMesh(*cube, marked);
    PolyhedronToDoubleStlMesh(*cube, stl);
    EXPECT_EQ(flat.vertices.data(), flatVertices);
    EXPECT_EQ(flat.facets.data(), flatFacets);
    EXPECT_EQ(marked.facets.data(), markedFacets);
    EXPECT_EQ(stl.vertices, stlVertices);
    EXPECT_EQ(stl.facets, stlFacets);

    for (POLYHEDRON* made : {TriangleMeshToPolyhedron(flat), MarkedTriangleMeshToPolyhedron(marked)}) {
        const Owned back = Own(made);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->vertexCount, 8);
        EXPECT_EQ(back->sideCount, 12);
        EXPECT_EQ(back->boneCount, 18);
        // The cube reaches from -1 to 1, so its volume is 2 * 2 * 2.
        EXPECT_NEAR(back->volume(), 8, 1e-9);
    }
}

TEST(MeshConversions, BonesPastTheLimitKeepOnlyTheMarkedMesh)
{
    // 25000 scattered triangles over 1000 vertices: more edges than 65535.
    P3G_MESH flat;
    MARKED_TRIANGLE_MESH marked;
    flat.vertexCount = marked.vertexCount = 1000;
    flat.vertices.assign(3000, 0.0f);
    marked.vertices.assign(3000, 0.0f);
    for (uint32_t v = 0; v < 1000; ++v)
        flat.vertices[3 * v] = marked.vertices[3 * v] = static_cast<float>(v);
    // A fixed seed makes the same triangles in each run, so the edge count asserted below does not
    // vary.
    std::mt19937 draw(292);
    auto pick = [&draw] { return static_cast<uint32_t>(draw() % 1000); };
    std::set<std::pair<uint32_t, uint32_t>> edges;
    while (marked.facets.size() < 25000) {
        const uint32_t c[3] = {pick(), pick(), pick()};
        // Triangles that name a vertex twice are dropped and drawn again; the loop therefore
        // counts the facets kept, not the draws.
        if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0])
            continue;
        // An edge is stored with its smaller vertex first, so both directions count as one.
        for (int k = 0; k < 3; ++k)
            edges.insert(std::minmax(c[k], c[(k + 1) % 3]));
        marked.facets.push_back({{c[0], c[1], c[2]}, MARKED_TRIANGLE_MESH::MARK});
        flat.facets.insert(flat.facets.end(), c, c + 3);
    }
    flat.facetCount = marked.facetCount = 25000;
    // Must hold for the test to mean anything. The 75000 edges are drawn from 1000 * 999 / 2 =
    // 499500 possible pairs, so repeats are few enough to stay above the limit.
    ASSERT_GT(edges.size(), 65535u);
    // The two meshes hold the same triangles but differ in outcome: the flat one is refused, the
    // marked one keeps all its sides while its bone count stops at 65535.
    EXPECT_EQ(TriangleMeshToPolyhedron(flat), nullptr);
    const Owned kept = Own(MarkedTriangleMeshToPolyhedron(marked));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->boneCount, 65535);
    EXPECT_EQ(kept->sideCount, 25000);
}

TEST(MeshConversions, FaceSets)
{
    FACE_SET box;
    box.makeBox(1, 2, 3);
    box.linkNeighbours();
    const int neighbour = box.faces.data[0].neighbours()[0];
    // A negative number means no neighbour and must not be used as an index below.
    ASSERT_GE(neighbour, 0);
    box.faces.data[0].plane = PLANE{DEVORU(0, 0, 0), 0};
    const Owned p = Own(FaceSetToPolyhedron(box));
    ASSERT_TRUE(p);
    EXPECT_TRUE(SamePlane(p->sides[0].plane, box.faces.data[neighbour].plane));
    EXPECT_EQ(p->boneCount, 12);

    // Valid corners end at count - 1, so this is the first one outside.
    box.faces.data[2].ring()[1] = box.points.count;  // a corner beyond the points
    EXPECT_EQ(FaceSetToPolyhedron(box), nullptr);

    const auto cube = Cube(-1, 1);
    TRIANGLE_MESH triangles;
    PolyhedronToTriangleFaceSet(*cube, triangles);
    ASSERT_EQ(triangles.triangles.count, 12u);
    for (uint32_t t = 0; t < triangles.triangles.count; ++t) {
        const MESH_TRIANGLE& triangle = triangles.triangles.data[t];
        // The group names the side a triangle was cut from, and the triangle carries that side's
        // plane.
        EXPECT_TRUE(SamePlane(triangle.plane, cube->sides[triangle.group].plane)) << t;
        // The cube is closed, so each triangle has another across all three of its edges, the
        // diagonal within a side included.
        for (const int across : triangle.neighbours)
            EXPECT_GE(across, 0) << t;
    }
}
