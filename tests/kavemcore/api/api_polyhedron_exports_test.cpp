// The exported polyhedron functions.

#include "../Geometry/PolyhedronTestSupport.h"
#include "api/PolyhedronExports.h"

#include "TempFolder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace polytest;

// Runs the exported polyhedron functions on small solids whose volumes and face counts can be
// worked out by hand. Answers come back as raw pointers that the caller owns: polyhedra go back
// through FreePolyhedronDLL, which accepts null, and polygon arrays through their own free(). Null
// and empty answers differ: plane cuts that leave nothing give null, while two solids that do not
// meet give an empty polyhedron that still has to be freed. The last test reaches the same library
// through symbol names, as a separately built module would.
TEST(PolyhedronExports, FreeAndPlaneCuts)
{
    FreePolyhedronDLL(nullptr);
    const auto cube = Cube();
    // A plane keeps the points where normal · p + d <= 0. The second one gives -x + 0.75 <= 0, so
    // x >= 0.75, which contradicts the first; with both nothing is left, and with only the first
    // the half x <= 0.5 of the unit cube remains.
    const PLANE away[2] = {PLANE(DEVORU(1, 0, 0), -0.5), PLANE(DEVORU(-1, 0, 0), 0.75)};  // x <= 0.5, x >= 0.75
    EXPECT_EQ(IntersectPolyhedronDLL(*cube, away, 2), nullptr);
    POLYHEDRON* slab = IntersectPolyhedronDLL(*cube, away, 1);
    ASSERT_TRUE(slab);
    EXPECT_NEAR(slab->volume(), 0.5, 1e-12);
    FreePolyhedronDLL(slab);
}

TEST(PolyhedronExports, Convexity)
{
    EXPECT_TRUE(IsPolyhedronConvexDLL(*Cube()));
    // A polyhedron without any faces counts as convex.
    EXPECT_TRUE(IsPolyhedronConvexDLL(POLYHEDRON()));

    // The cube with the three faces at corner 6 cut into triangles: the
    // diagonals lie between parallel side normals and stay convex; with
    // corner 6 pushed inwards past the plane of its neighbours 2, 5 and 7
    // (x + y + z = 2) they turn concave.
    const std::vector<uint16_t> loops = {0, 3, 2, 1, 0, 0, 1, 5, 4, 0, 0, 4, 7, 3, 0, 4, 5, 7, 4, 5, 6, 7, 5,
                                         2, 3, 7, 2, 2, 7, 6, 2, 1, 2, 5, 1, 2, 6, 5, 2, END};
    // The loops above refer to these corners by index. Each loop closes by repeating its first
    // index, and END ends the list, so moving a corner changes the shape while the faces keep
    // their connections.
    std::vector<DEVORU> corners = CubePoints();
    EXPECT_TRUE(IsPolyhedronConvexDLL(*Make(loops, corners)));
    // The sum is 1.8, below the 2 of the neighbours' plane, so the corner becomes a dent; 0.7
    // three times gives 2.1, which is still outside.
    corners[6] = DEVORU(0.6, 0.6, 0.6);
    EXPECT_FALSE(IsPolyhedronConvexDLL(*Make(loops, corners)));
    corners[6] = DEVORU(0.7, 0.7, 0.7);  // still outside that plane
    EXPECT_TRUE(IsPolyhedronConvexDLL(*Make(loops, corners)));
}

TEST(PolyhedronExports, ProjectionOfACube)
{
    const auto cube = Cube();
    IPolygonArray* outline = ProjectPolyhedronDLL(*cube, PLANE(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 1));
    ASSERT_TRUE(outline);
    ASSERT_EQ(outline->getCount(), 1);
    // Seen along z the four upright faces collapse into the edges of a single square. An index
    // past the last polygon answers null.
    EXPECT_EQ(outline->getPolygon(0)->getCount(), 4);
    EXPECT_EQ(outline->getPolygon(1), nullptr);
    outline->free();
    // The direction is at right angles to the plane's normal, so it runs along the plane and never
    // meets it: no projection, hence null.
    EXPECT_EQ(ProjectPolyhedronDLL(*cube, PLANE(DEVORU(0, 0, 1), 0), DEVORU(0, 1, 0)), nullptr);
}

TEST(PolyhedronExports, ObsoleteTriangulation)
{
    // A simple polygon of n corners splits into n - 2 triangles, whichever way round it is given:
    // 3 corners give 1, 4 give 2, and the notched one with 5 gives 3. Two points enclose nothing
    // and give 0.
    const struct {
        std::vector<DEVORU2> polygon;
        int triangles;
    } cases[] = {
        {{{0, 0}, {1, 0}, {0, 1}}, 1},
        {{{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 2},
        {{{0, 0}, {0, 1}, {2, 1}, {2, 0}}, 2},  // clockwise
        {{{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, 3},
        {{{0, 0}, {1, 0}}, 0},
    };
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.polygon.size());
        // For two points n - 2 is 0; the minimum of one keeps data() pointing at real storage.
        std::vector<TRIANGLE2> out(static_cast<size_t>(std::max(n - 2, 1)));
        EXPECT_EQ(obsolette::MakeThreeangulation(out.data(), c.polygon.data(), n), c.triangles) << n;
    }
}

TEST(PolyhedronExports, ConvexHullOfANotchedBox)
{
    // The notch at (2, 1) takes a triangle of area 2 from the 4 by 2 outline, so the solid has
    // volume 6 and seven faces. The hull drops that corner, which merges the two slanted faces
    // into one: six faces and volume 8.
    const auto notched = Prism({{0, 0}, {4, 0}, {4, 2}, {2, 1}, {0, 2}}, 0, 1);
    EXPECT_FALSE(IsPolyhedronConvexDLL(*notched));
    POLYHEDRON* box = ConvexPolyhedronDLL(*notched);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->sideCount, 6);
    EXPECT_NEAR(box->volume(), 8, 1e-9);
    EXPECT_TRUE(IsPolyhedronConvexDLL(*box));
    FreePolyhedronDLL(box);
}

TEST(PolyhedronExports, RepairClosesTJunctions)
{
    // The front of the cube in two halves split at (0.5, 0, 0) and
    // (0.5, 0, 1), points that the bottom and the top do not name.
    auto points = CubePoints();
    // The cube has corners 0 to 7, so the two added points are 8 and 9 in the loops below.
    points.push_back(DEVORU(0.5, 0, 0));
    points.push_back(DEVORU(0.5, 0, 1));
    const auto split = Make({0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 8, 9, 4, 0, 8, 1, 5, 9, 8, 2, 3, 7, 6, 2,
                             0, 4, 7, 3, 0, 1, 2, 6, 5, 1, END},
                            points);
    POLYHEDRON* repaired = RepairPolyhedronDLL(*split);
    ASSERT_TRUE(repaired);
    // The cube's 12 edges, plus one each for the split bottom and top edges, plus the new edge
    // from 8 to 9, make 15. This fits Euler's formula with 10 vertices and 7 faces: 10 - 15 + 7 =
    // 2.
    EXPECT_EQ(repaired->boneCount, 15);
    // In a closed solid an edge lies between two different faces; the same side on both ends of
    // this pair would mean the seam is still open.
    for (int i = 0; i < repaired->boneCount; ++i)
        EXPECT_NE(repaired->bones[i].firstSide, repaired->bones[i].secondSide) << i;
    EXPECT_NEAR(repaired->volume(), 1, 1e-12);
    FreePolyhedronDLL(repaired);

    POLYHEDRON* empty = RepairPolyhedronDLL(POLYHEDRON());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->vertexCount, 0);
    FreePolyhedronDLL(empty);
}

TEST(PolyhedronExports, RepairAndIntersectionCloseAnOpenBox)
{
    // The cube without its top: repair closes it, and the intersection
    // repairs it before cutting it with the slab z <= 0.5.
    const auto open = Make({0, 3, 2, 1, 0, 0, 1, 5, 4, 0, 2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, END}, CubePoints());
    // The loop over corners 4 to 7 is left out, so the input has five faces and the sixth must
    // come from the repair.
    POLYHEDRON* closed = RepairPolyhedronDLL(*open);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->sideCount, 6);
    EXPECT_NEAR(closed->volume(), 1, 1e-12);
    FreePolyhedronDLL(closed);
    const auto slab = Make(CubeLoops(), {{-1, -1, -1}, {2, -1, -1}, {2, 2, -1}, {-1, 2, -1},
                                         {-1, -1, 0.5}, {2, -1, 0.5}, {2, 2, 0.5}, {-1, 2, 0.5}});
    // The slab reaches from -1 to 2 in x and y and down to z = -1, beyond the cube, so only its
    // top at 0.5 cuts: 1 × 1 × 0.5.
    POLYHEDRON* half = IntersectPolyhedronDLL(*open, *slab);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->sideCount, 6);
    EXPECT_NEAR(half->volume(), 0.5, 1e-9);
    FreePolyhedronDLL(half);
}

TEST(PolyhedronExports, OverlappingCubesIntersectToTheirOverlapBox)
{
    const auto a = Cube();
    // The cubes share the range 0.5 to 1 on each axis, which gives 0.5³ = 0.125 and corners whose
    // coordinates are either 0.5 or 1. The variants with and without repair must agree, as both
    // inputs are already closed.
    const auto b = Cube(0.5, 1.5);
    POLYHEDRON* repaired = IntersectPolyhedronDLL(*a, *b);
    POLYHEDRON* plain = IntersectPolyhedronWithoutRepairDLL(*a, *b);
    for (POLYHEDRON* common : {repaired, plain}) {
        ASSERT_TRUE(common);
        EXPECT_NEAR(common->volume(), 0.125, 1e-9);
        EXPECT_EQ(common->vertexCount, 8);
        for (int i = 0; i < common->vertexCount; ++i) {
            const DEVORU& v = common->vertices[i];
            for (double c : {v.x, v.y, v.z})
                EXPECT_TRUE(std::fabs(c - 0.5) < 1e-12 || std::fabs(c - 1) < 1e-12);
        }
        FreePolyhedronDLL(common);
    }
    // Apart: an empty polyhedron, not null.
    POLYHEDRON* none = IntersectPolyhedronWithoutRepairDLL(*a, *Cube(2, 3));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->vertexCount, 0);
    FreePolyhedronDLL(none);
}

TEST(PolyhedronExports, RefractedViews)
{
    const auto stone = Cube(-1, 1);
    // A bare point set: one single-point polygon per image.
    POLYHEDRON points(2, 0, 0);
    points.vertices[0] = DEVORU(0.2, 0.1, 0);
    points.vertices[1] = DEVORU(-0.3, 0.4, 0.5);
    IPolygonArray* images = RefractPolyhedronDLL(points, *stone, 1, DEVORU(0, 0, 1), 0, 2.42);
    ASSERT_TRUE(images);
    ASSERT_EQ(images->getCount(), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(images->getPolygon(i)->getCount(), 1);
        // The points lie at z = 0 and 0.5 but their images lie in the facet they are seen through,
        // the stone's face at z = 1.
        EXPECT_NEAR(images->getPolygon(i)->getPoint(0)->z, 1, 1e-12);
    }
    EXPECT_EQ(images->getPolygon(2), nullptr);
    images->free();

    // A body: the region of the facet it is seen through.
    IPolygonArray* seen = RefractPolyhedronDLL(*Cube(-0.25, 0.25), *stone, 1, DEVORU(0, 0, 1), 0, 2.42);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->getCount(), 1);
    seen->free();

    // Nothing to see, or no such facet: null.
    EXPECT_EQ(RefractPolyhedronDLL(POLYHEDRON(), *stone, 1, DEVORU(0, 0, 1), 0, 2.42), nullptr);
    // The stone has facets 0 to 5, so -1 and 6 are the nearest indices outside the range and 1000
    // is far beyond it.
    for (int facet : {-1, 6, 1000})
        EXPECT_EQ(RefractPolyhedronDLL(points, *stone, facet, DEVORU(0, 0, 1), 0, 2.42), nullptr) << facet;
}

TEST(PolyhedronExports, StlFilesAndMakersThroughDlopen)
{
    // A module outside the engine finds the entry points by name and frees
    // what they answer through the library.
    Dl_info info{};
    // Asks the loader which file the linked function came from, so the test opens that very
    // library wherever it is installed. dladdr returns 0 on failure.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&FreePolyhedronDLL), &info), 0);
    const std::string path = info.dli_fname;
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "KavemCore.so");
    // The library is already loaded, so this gives another handle to the same copy, and dlclose at
    // the end only drops that handle's reference.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    // A missing symbol is recorded but does not stop the test, since a fatal assertion cannot be
    // used in a lambda that returns a value. Nothing found may be called before the HasFailure
    // check below.
    auto find = [lib](const char* name) {
        void* f = dlsym(lib, name);
        EXPECT_NE(f, nullptr) << name;
        return f;
    };
    using Maker = POLYHEDRON* (*)(double, double, double);
    using SaveText = bool (*)(const char*, int, const char*, const POLYHEDRON*, int);
    using SaveBinary = bool (*)(const char*, int, const char*, const POLYHEDRON*);
    using Load = POLYHEDRON* (*)(const char*, uint32_t*, char*);
    using Free = void (*)(POLYHEDRON*);
    // These mangled names encode the parameter types, such as ddd for three doubles, so changing a
    // signature changes the symbol and the lookup fails. The casts are unchecked, so the aliases
    // above must match the real signatures.
    const auto octahedron = reinterpret_cast<Maker>(find("_Z24MakeOctahedronPolyhedronddd"));
    const auto saveText = reinterpret_cast<SaveText>(find("_Z21SavePolyhedronStlTextPKciS0_PK10POLYHEDRONi"));
    const auto saveBinary = reinterpret_cast<SaveBinary>(find("_Z23SavePolyhedronStlBinaryPKciS0_PK10POLYHEDRON"));
    const auto loadText = reinterpret_cast<Load>(find("_Z11LoadStlTextPKcPjPc"));
    const auto loadBinary = reinterpret_cast<Load>(find("_Z13LoadStlBinaryPKcPjPc"));
    // Within this test the name free hides the C library's function: polyhedra must go back to the
    // library that made them.
    const auto free = reinterpret_cast<Free>(find("_Z17FreePolyhedronDLLP10POLYHEDRON"));
    for (const char* name : {"_Z21MakePyramidPolyhedronddd", "_Z18ConvexHullOfPointsiPK6DEVORU",
                             "_Z23MakeEllipsoidPolyhedrondddi", "_Z11SaveStlTextPKciS0_PK10STL_MESH_TIfEi",
                             "_Z13SaveStlBinaryPKciS0_PK10STL_MESH_TIfE",
                             "_Z17SaveStlTextDoublePKciS0_PK10STL_MESH_TIdEi"})
        find(name);
    // Stops here if any lookup failed, before a null function pointer is called.
    ASSERT_FALSE(::testing::Test::HasFailure());

    vt_test::TempFolder folder;
    POLYHEDRON* made = octahedron(1, 2, 3);
    ASSERT_TRUE(made);
    const std::string text = folder.file("o.stl"), binary = folder.file("o.bin.stl");
    EXPECT_TRUE(saveText(text.c_str(), 1, "o", made, 6));
    EXPECT_TRUE(saveBinary(binary.c_str(), 1, "o", made));
    for (const auto& [file, load] : {std::pair{text, loadText}, std::pair{binary, loadBinary}}) {
        char name[80];
        uint32_t length = 0;
        POLYHEDRON* back = load(file.c_str(), &length, name);
        ASSERT_TRUE(back) << file;
        EXPECT_EQ(back->sideCount, 8);
        // Looser than the other volume checks because binary STL stores its coordinates as 32-bit
        // floats.
        EXPECT_NEAR(back->volume(), made->volume(), 1e-5);
        EXPECT_EQ(name[0], 'o');
        free(back);
    }
    free(made);
    free(nullptr);
    // The function pointers came from this handle, so made is freed through them before it is
    // closed.
    dlclose(lib);
}
