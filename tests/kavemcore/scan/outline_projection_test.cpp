// Outlines of polyhedra on a plane, point thinning and the polygon arrays.

#include "../Geometry/PolyhedronTestSupport.h"
#include "scan/OutlineProjection.h"
#include "scan/Silhouettes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace polytest;

namespace {

// The array is released through its own free() and not by delete. unique_ptr does not call the
// deleter on null, so a missing outline needs no special care.
struct ArrayFree {
    void operator()(IPolygonArray* a) const { a->free(); }
};
using Array = std::unique_ptr<IPolygonArray, ArrayFree>;

// A cube [0,1]^3 and a tetrahedron beside it in one polyhedron.
std::unique_ptr<POLYHEDRON> CubeAndTetrahedron()
{
    // Leaves off the closing END so that more loops can follow. The begin and end come from two
    // calls, which works only while CubeLoops() returns the same container each time.
    std::vector<uint16_t> loops(CubeLoops().begin(), CubeLoops().end() - 1);
    // Four triangles of four entries, each ending with its first index again. The shift by 8 skips
    // the cube's vertices 0 to 7.
    for (uint16_t i : {0, 2, 1, 0, 0, 1, 3, 0, 1, 2, 3, 1, 2, 0, 3, 2})
        loops.push_back(static_cast<uint16_t>(i + 8));
    // The terminator goes back once, after the last loop of both bodies.
    loops.push_back(END);
    std::vector<DEVORU> points = CubePoints();
    // The tetrahedron starts at x = 3, clear of the cube, which ends at x = 1, so their outlines
    // along z cannot touch.
    for (const DEVORU& p : {DEVORU(3, 0, 0), DEVORU(4, 0, 0), DEVORU(3, 1, 0), DEVORU(3, 0, 1)})
        points.push_back(p);
    return Make(loops, points);
}

}  // namespace

TEST(OutlineProjection, CubeAlongAFaceNormalIsOneSquareOnThePlane)
{
    const auto cube = Cube();
    const PLANE plane(DEVORU(0, 0, 1), -5);  // z = 5
    Array outline(ProjectPolyhedronOutline(*cube, plane, DEVORU(0, 0, 1)));
    ASSERT_TRUE(outline);
    ASSERT_EQ(outline->getCount(), 1);
    IPolygon3D* square = outline->getPolygon(0);
    ASSERT_EQ(square->getCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const DEVORU& p = *square->getPoint(i);
        EXPECT_NEAR(p.z, 5, 1e-12);
        // Each corner must have x = 0 or x = 1; a point left in the middle of an edge along x
        // would fail.
        EXPECT_TRUE(std::fabs(p.x) < 1e-12 || std::fabs(p.x - 1) < 1e-12);
    }
    // Out of range: null, not a stray address.
    EXPECT_EQ(outline->getPolygon(1), nullptr);
    EXPECT_EQ(outline->getPolygon(-1), nullptr);
    // An index equal to the count is already out of range.
    EXPECT_EQ(square->getPoint(4), nullptr);
}

TEST(OutlineProjection, ShapesOfOutlines)
{
    const auto cube = Cube();
    const auto pair = CubeAndTetrahedron();
    const DEVORU diagonal = DEVORU(1, 1, 1) / std::sqrt(3.0);
    // Along the diagonal two cube corners fall inside the outline and six remain. On the oblique
    // plane the square is stretched but keeps four corners. Normal times direction is 0 in the
    // third case, so no projection exists. The tetrahedron's apex (3, 0, 1) drops onto its corner
    // (3, 0, 0), which leaves a triangle, listed before the square.
    const struct {
        const char* what;
        const POLYHEDRON* body;
        PLANE plane;
        DEVORU direction;
        std::vector<int> counts;  // null outline when empty
    } cases[] = {
        {"cube along its diagonal", cube.get(), PLANE(diagonal, 2), diagonal, {6}},
        {"oblique plane", cube.get(), PLANE(DEVORU(0, 0.6, 0.8), 0), DEVORU(0, 0, 1), {4}},
        {"direction along the plane", cube.get(), PLANE(DEVORU(0, 0, 1), 0), DEVORU(1, 0, 0), {}},
        {"two bodies: fewer edges first", pair.get(), PLANE(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 1), {3, 4}},
    };
    for (const auto& c : cases) {
        Array outline(ProjectPolyhedronOutline(*c.body, c.plane, c.direction));
        // An empty list stands for a null outline; the case ends here, before the pointer is used.
        if (c.counts.empty()) {
            EXPECT_FALSE(outline) << c.what;
            continue;
        }
        ASSERT_TRUE(outline) << c.what;
        std::vector<int> counts;
        for (int i = 0; i < outline->getCount(); ++i) {
            IPolygon3D* polygon = outline->getPolygon(i);
            counts.push_back(polygon->getCount());
            for (int k = 0; k < polygon->getCount(); ++k) {
                const DEVORU& p = *polygon->getPoint(k);
                EXPECT_NEAR((c.plane.normal | p) + c.plane.d, 0, 1e-12) << c.what;
            }
        }
        EXPECT_EQ(counts, c.counts) << c.what;
    }
}

TEST(OutlineProjection, LoopsStartAtTheirLowestPoint)
{
    const auto cube = Cube(-1, 1);
    LIST loops;
    ASSERT_TRUE(ProjectOutlineLoops(*cube, PLANE(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 1), loops));
    ASSERT_EQ(loops.listSize, 1u);
    // The list links its items through a base type, so the cast is needed to reach the points of
    // the loop.
    const auto& points = static_cast<OUTLINE_LOOP*>(loops.fPtr)->points;
    ASSERT_EQ(points.size(), 4u);
    // Two corners share y = -1, and the test accepts either as the start.
    EXPECT_EQ(points[0].y, -1);
    // Counter-clockwise seen from the normal's side.
    double area = 0;
    // The cross products of successive points add up to twice the signed area, for this 2 by 2
    // square 4 * 2 = 8. A clockwise loop would give a negative sum.
    for (size_t i = 0; i < 4; ++i)
        area += points[i] & points[(i + 1) % 4];
    EXPECT_GT(area, 0);
}

TEST(ThinPolygonPoints, ClustersSpikesAndCrossings)
{
    // Close points merge into their mean: y = 0 and 0.00001 give 0.000005. In the crossing case
    // the edge from (1, 2) to (1, -1) cuts the first edge at (1, 0); that point replaces (2, 0),
    // (2, 2) and (1, 2). The last case keeps points only 1e-9 apart, since a polygon needs three.
    const struct {
        const char* what;
        std::vector<DEVORU2> in;
        std::vector<DEVORU2> out;
    } cases[] = {
        {"two close points merge",
         {{0, 0}, {1, 0}, {1, 0.00001}, {1, 1}, {0, 1}},
         {{0, 0}, {1, 0.000005}, {1, 1}, {0, 1}}},
        {"a point on an edge stays", {{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"a spike back along the path goes",
         {{0, 0}, {1, 0}, {2, 0}, {1.5, 0.00001}, {2, 1}, {0, 1}},
         {{0, 0}, {1, 0}, {1.5, 0.00001}, {2, 1}, {0, 1}}},
        {"a loop crossing itself is cut at the crossing",
         {{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, -1}, {0, -1}},
         {{0, 0}, {1, 0}, {1, -1}, {0, -1}}},
        {"three points are left alone", {{0, 0}, {1e-9, 0}, {0, 1}}, {{0, 0}, {1e-9, 0}, {0, 1}}},
    };
    for (const auto& c : cases) {
        std::vector<DEVORU2> points = c.in;
        int count = static_cast<int>(points.size());
        // Works in place: count is lowered and the kept points move to the front, while the vector
        // keeps its size. The result is the net loss, 2 for the crossing, where three points go
        // and one comes in.
        const int removed = ThinPolygonPoints(count, points.data(), 1e-4);
        EXPECT_EQ(removed, static_cast<int>(c.in.size() - c.out.size())) << c.what;
        ASSERT_EQ(count, static_cast<int>(c.out.size())) << c.what;
        for (int i = 0; i < count; ++i) {
            EXPECT_NEAR(points[i].x, c.out[i].x, 1e-12) << c.what << " " << i;
            EXPECT_NEAR(points[i].y, c.out[i].y, 1e-12) << c.what << " " << i;
        }
    }
}
