// The intersection of two closed polyhedra through the mesh intersection
// task.

#include "../Geometry/PolyhedronTestSupport.h"
#include "ClosedSurface.h"
#include "document/PolyhedronTools.h"
#include "Geometry/polyhedron/MeshIntersection.h"

#include <gtest/gtest.h>

#include <memory>

using namespace polytest;

namespace {

std::unique_ptr<POLYHEDRON> Box(const DEVORU& lo, const DEVORU& hi)
{
    return Make(CubeLoops(), {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                              {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}});
}


}  // namespace

TEST(IntersectPolyhedra, OverlapsOfBoxes)
{
    const auto unit = Cube();
    const struct {
        const char* what;
        std::unique_ptr<POLYHEDRON> other;
        double volume;
        int sides;
    } cases[] = {
        {"offset by half an edge", Box({0.5, 0, 0}, {1.5, 1, 1}), 0.5, 6},
        {"offset along a diagonal", Box({0.5, 0.5, 0.5}, {1.5, 1.5, 1.5}), 0.125, 6},
        {"identical", Cube(), 1, 6},
        {"small box inside", Box({0.25, 0.25, 0.25}, {0.75, 0.5, 0.5}), 0.5 * 0.25 * 0.25, 6},
        {"a pyramid through the top", Make({0, 3, 2, 1, 0, 0, 1, 4, 0, 1, 2, 4, 1, 2, 3, 4, 2, 3, 0, 4, 3, END},
                                           {{0, 0, 0.5}, {1, 0, 0.5}, {1, 1, 0.5}, {0, 1, 0.5}, {0.5, 0.5, 2}}),
         // the pyramid less its top of height 1 (scale 2/3) above the cube
         0.5 * (1 - 8.0 / 27), 6},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<POLYHEDRON> common(IntersectPolyhedra(*unit, *c.other));
        ASSERT_TRUE(common) << c.what;
        EXPECT_NEAR(common->volume(), c.volume, 1e-9) << c.what;
        EXPECT_EQ(common->sideCount, c.sides) << c.what;
        ExpectClosedLoops(*common, c.what);
        // Either order gives the same part.
        const std::unique_ptr<POLYHEDRON> swapped(IntersectPolyhedra(*c.other, *unit));
        EXPECT_NEAR(swapped->volume(), c.volume, 1e-9) << c.what;
    }
}

TEST(IntersectPolyhedra, NothingInCommon)
{
    const auto unit = Cube();
    const auto apart = Box({2, 0, 0}, {3, 1, 1});
    const std::unique_ptr<POLYHEDRON> none(IntersectPolyhedra(*unit, *apart));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->sideCount, 0);
    const std::unique_ptr<FaceMesh> a(MakeFaceMesh(*unit)), b(MakeFaceMesh(*apart)), c(MakeFaceMesh(*Cube(0.5, 2)));
    EXPECT_FALSE(MeshesIntersect(*a, *b));
    EXPECT_TRUE(MeshesIntersect(*a, *c));
    FaceMesh empty;
    EXPECT_FALSE(MeshesIntersect(*a, empty));

    // A task over a mesh without sides ends at its first step; its result
    // outlives it.
    FaceMesh* result = nullptr;
    auto* task = StartMeshIntersection(*a, empty, &result);
    EXPECT_EQ(task->step(), 1);
    delete task;
    ASSERT_TRUE(result);
    EXPECT_EQ(result->ns, 0);
    DeleteFaceMesh(result);

    // Touching along a face only: the task ends and nothing is enclosed.
    const std::unique_ptr<POLYHEDRON> touching(IntersectPolyhedra(*unit, *Box({1, 0, 0}, {2, 1, 1})));
    ASSERT_TRUE(touching);
    EXPECT_NEAR(touching->volume(), 0, 1e-12);
}

TEST(IntersectPolyhedra, NonConvexBodies)
{
    // A notched prism (the notch corner at (2, 1)) against a box over its
    // notch: the common part keeps the notch.
    const auto notched = Prism({{0, 0}, {4, 0}, {4, 2}, {2, 1}, {0, 2}}, 0, 1);
    const auto box = Box({1, -1, -1}, {3, 3, 2});
    const std::unique_ptr<POLYHEDRON> common(IntersectPolyhedra(*notched, *box));
    ASSERT_TRUE(common);
    // x from 1 to 3 under the notch edges y = 2 - x / 2 and y = x / 2:
    // 1.25 + 1.25.
    EXPECT_NEAR(common->volume(), 2.5, 1e-9);
    EXPECT_EQ(common->sideCount, 7);
    ExpectClosedLoops(*common, "notched");
}
