#include "BodyTestSupport.h"

#include "Geometry/Body.h"
#include "Geometry/numeric/SpacePrimitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

using body_test::AddBox;
using body_test::AddPolyhedron;
using body_test::ExpectUnitCube;
using body_test::HasVertexNear;
using body_test::kUnitCubeCorners;
using body_test::kUnitCubeFaces;
using body_test::Report;
using body_test::SideAt;
using body_test::kClean;

namespace {


// The unit cube with its top split into two halves by a bone between
// (0.5, 0, 1) and (0.5, 1, 1).
void MakeSplitTopCube(BODY& body)
{
    std::vector<DEVORU> points = kUnitCubeCorners;
    points.push_back(DEVORU(0.5, 0, 1));
    points.push_back(DEVORU(0.5, 1, 1));
    AddPolyhedron(body, points,
                  {{0, 3, 2, 1}, {4, 8, 9, 7}, {8, 5, 6, 9}, {0, 1, 5, 8, 4}, {2, 3, 7, 9, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}});
}

// A tetrahedron whose edge (0,0,0)-(1,0,0) joins the side y = 0 and a side
// tilted so that their outward normals make the given angle in degrees;
// its other edges are all steeper than 90 degrees.
void MakeWedge(BODY& body, double degrees)
{
    const double t = std::tan((degrees - 90) * M_PI / 180);
    const std::vector<DEVORU> points = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0.5, 0, 1), DEVORU(0.5, 1, t)};
    AddPolyhedron(body, points, {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}});
}

// The unit cube with corner (1, 1, 1) cut off by the triangle through the
// points at depth off that corner along its three edges.
void MakeCutCorner(BODY& body, double depth)
{
    std::vector<DEVORU> points = kUnitCubeCorners;
    points.push_back(DEVORU(1 - depth, 1, 1));
    points.push_back(DEVORU(1, 1 - depth, 1));
    points.push_back(DEVORU(1, 1, 1 - depth));
    AddPolyhedron(body, points,
                  {{0, 3, 2, 1}, {4, 5, 9, 8, 7}, {0, 1, 5, 4}, {2, 3, 7, 8, 10}, {1, 2, 10, 9, 5}, {0, 4, 7, 3}, {8, 9, 10}});
}

} // namespace

TEST(MergeCoplanarSides, HalvesOfABoxFaceBecomeOneSide)
{
    BODY body;
    MakeSplitTopCube(body);
    ASSERT_EQ(body.sides.listSize, 7u);

    MergeCoplanarSides(body, 1e-9);

    ExpectUnitCube(body);
    // Bone keys: the cosine between their sides' normals times 1e9; side
    // keys: the sides' first numbers, all different.
    std::set<int> keys;
    for (const LIST_ITEM* p = body.bones.fPtr; p; p = p->nextPtr) {
        const BODY_BONE* b = static_cast<const BODY_BONE*>(p);
        EXPECT_EQ(p->key, static_cast<int>(1e9 * (b->side0->plane.normal | b->side1->plane.normal)));
    }
    for (const LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr) {
        EXPECT_GE(p->key, 0);
        EXPECT_LT(p->key, 7);
        keys.insert(p->key);
    }
    EXPECT_EQ(keys.size(), 6u);
}

TEST(MergeCoplanarSides, SidesBeyondTheSlabStay)
{
    // The top's right half raised by 1e-6: too far for 1e-9, near enough
    // for 1e-6.
    const struct {
        double tolerance;
        uint32_t sides;
    } cases[] = {{1e-9, 7}, {1e-6, 6}};
    for (const auto& c : cases) {
        std::vector<DEVORU> points = kUnitCubeCorners;
        points[5].z += 1e-6;
        points[6].z += 1e-6;
        points.push_back(DEVORU(0.5, 0, 1));
        points.push_back(DEVORU(0.5, 1, 1));
        BODY body;
        AddPolyhedron(body, points,
                      {{0, 3, 2, 1}, {4, 8, 9, 7}, {8, 5, 6, 9}, {0, 1, 5, 8, 4}, {2, 3, 7, 9, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}});
        MergeCoplanarSides(body, c.tolerance);
        EXPECT_EQ(body.sides.listSize, c.sides) << c.tolerance;
    }
}

TEST(MergeCoplanarSides, RightAngleIsExaminedAndAWiderOneIsNot)
{
    // With a tolerance wide enough for any pair, only the key decides.
    BODY right, wider;
    MakeWedge(right, 90);
    MakeWedge(wider, 91);
    ASSERT_EQ(Report(right), kClean);
    ASSERT_EQ(Report(wider), kClean);
    MergeCoplanarSides(right, 10);
    MergeCoplanarSides(wider, 10);
    EXPECT_LT(right.sides.listSize, 4u);
    EXPECT_EQ(wider.sides.listSize, 4u);
    EXPECT_EQ(wider.bones.listSize, 6u);
    EXPECT_TRUE(HasVertexNear(wider, DEVORU(0.5, 1, std::tan(M_PI / 180)), 1e-12));
}

TEST(BodyTriangleApexes, ShallowCornerCutIsRestored)
{
    const struct {
        double depth;  // along the edges; the apex lies depth / sqrt(3) off the triangle
        bool restored;
    } cases[] = {{0.0015, true}, {0.0017, true}, {0.0018, false}, {0.01, false}};
    for (const auto& c : cases) {
        BODY body;
        MakeCutCorner(body, c.depth);
        ASSERT_EQ(Report(body), kClean);
        body.collectTriangleApexes(0.001);
        EXPECT_EQ(Report(body), kClean) << c.depth;
        if (!c.restored) {
            EXPECT_EQ(body.sides.listSize, 7u) << c.depth;
            continue;
        }
        EXPECT_EQ(body.sides.listSize, 6u) << c.depth;
        EXPECT_NEAR(body.volume(), 1, 1e-12);
        body.removeTwoBoneVertices();
        ExpectUnitCube(body);
    }
}

// Corner cuts of unequal depths, turned and moved far from the origin,
// around the tolerance: the triangle goes exactly when the point where its
// neighbours' planes meet lies within the tolerance of its own plane.
TEST(BodyTriangleApexes, RaisedExactlyWhenTheMeetingPointIsWithinTolerance)
{
    std::mt19937 rng(471);
    std::uniform_real_distribution<double> unit(-1, 1), depth(0.0008, 0.0035);
    int raised = 0, kept = 0;
    for (int trial = 0; trial < 200; ++trial) {
        // A random turn from a random unit quaternion, and a shift.
        double q[4];
        double norm = 0;
        for (double& x : q) {
            x = unit(rng);
            norm += x * x;
        }
        for (double& x : q)
            x /= std::sqrt(norm);
        const double w = q[0], x = q[1], y = q[2], z = q[3];
        const DEVORU shift(50 * unit(rng), 50 * unit(rng), 50 * unit(rng));
        auto place = [&](const DEVORU& p) {
            return DEVORU((1 - 2 * (y * y + z * z)) * p.x + 2 * (x * y - w * z) * p.y + 2 * (x * z + w * y) * p.z,
                          2 * (x * y + w * z) * p.x + (1 - 2 * (x * x + z * z)) * p.y + 2 * (y * z - w * x) * p.z,
                          2 * (x * z - w * y) * p.x + 2 * (y * z + w * x) * p.y + (1 - 2 * (x * x + y * y)) * p.z) +
                   shift;
        };
        std::vector<DEVORU> points = kUnitCubeCorners;
        points.push_back(DEVORU(1 - depth(rng), 1, 1));
        points.push_back(DEVORU(1, 1 - depth(rng), 1));
        points.push_back(DEVORU(1, 1, 1 - depth(rng)));
        for (DEVORU& p : points)
            p = place(p);
        BODY body;
        AddPolyhedron(body, points,
                      {{0, 3, 2, 1}, {4, 5, 9, 8, 7}, {0, 1, 5, 4}, {2, 3, 7, 8, 10}, {1, 2, 10, 9, 5}, {0, 4, 7, 3},
                       {8, 9, 10}});
        const BODY_SIDE* triangle = static_cast<BODY_SIDE*>(body.sides.lPtr);
        const LIST_ITEM* r = triangle->fPtr;
        const POINT_RESULT meet = PlanesIntersectionPoint(RefNeighbour(r)->plane, RefNeighbour(r->nextPtr)->plane,
                                                          RefNeighbour(triangle->lPtr)->plane);
        ASSERT_TRUE(meet.valid);
        const bool within = std::fabs((triangle->plane.normal | meet.point) + triangle->plane.d) <= 0.001;
        body.collectTriangleApexes(0.001);
        EXPECT_EQ(body.sides.listSize, within ? 6u : 7u) << "trial " << trial;
        (within ? raised : kept) += 1;
    }
    // Both outcomes are met.
    EXPECT_GT(raised, 20);
    EXPECT_GT(kept, 20);
}

TEST(BodyTriangleApexes, RaiseThatWouldTurnANeighbourOverIsRefused)
{
    BODY body;
    MakeCutCorner(body, 0.01);
    BODY_SIDE* triangle = static_cast<BODY_SIDE*>(body.sides.lPtr);
    // An apex below the triangle, inside the cube.
    body.raiseTriangleToApex(*triangle, DEVORU(0.9, 0.9, 0.9));
    EXPECT_EQ(body.sides.listSize, 7u);
    EXPECT_EQ(body.vertices.listSize, 11u);
    EXPECT_EQ(Report(body), kClean);
}

// The cube [-1, 1]^3 with its edge x = y = 1 bevelled by a plane whose
// distance from that edge is depth.
void MakeBevelledCube(BODY& body, double depth)
{
    BODY spare;
    AddBox(body, DEVORU(-1, -1, -1), DEVORU(1, 1, 1));
    body.cutByPlane(PLANE(DEVORU(1, 1, 0) / std::sqrt(2.0), depth - std::sqrt(2.0)), spare, 0);
}

TEST(BodySmallQuads, ShallowBevelBecomesTheEdgeAgain)
{
    const struct {
        double depth;
        bool restored;
    } cases[] = {{0.0005, true}, {0.00099, true}, {0.0011, false}, {0.05, false}};
    for (const auto& c : cases) {
        BODY body;
        MakeBevelledCube(body, c.depth);
        ASSERT_EQ(body.sides.listSize, 7u);
        ASSERT_EQ(Report(body), kClean);
        body.collapseSmallQuads(0.001);
        EXPECT_EQ(Report(body), kClean) << c.depth;
        if (!c.restored) {
            EXPECT_EQ(body.sides.listSize, 7u) << c.depth;
            continue;
        }
        EXPECT_EQ(body.sides.listSize, 6u) << c.depth;
        EXPECT_NEAR(body.volume(), 8, 1e-12);
        EXPECT_TRUE(HasVertexNear(body, DEVORU(1, 1, 1), 1e-12));
        EXPECT_TRUE(HasVertexNear(body, DEVORU(1, 1, -1), 1e-12));
        body.removeTwoBoneVertices();
        EXPECT_EQ(body.vertices.listSize, 8u);
        EXPECT_EQ(body.bones.listSize, 12u);
        EXPECT_EQ(Report(body), kClean);
    }
}

TEST(BodySmallQuads, QuadsWithoutAnEdgeToBecomeStay)
{
    // A cube face: the neighbours of each pairing are parallel.
    BODY cube;
    AddBox(cube, DEVORU(-1, -1, -1), DEVORU(1, 1, 1));
    cube.collapseSmallQuads(1e9);
    EXPECT_EQ(cube.sides.listSize, 6u);
    EXPECT_EQ(cube.vertices.listSize, 8u);
    for (int pair = 0; pair < 2; ++pair)
        EXPECT_FALSE(cube.collapseQuadToEdge(*SideAt(cube, 0), pair));
    EXPECT_EQ(Report(cube), kClean);

    // The bevel collapses only along the bevelled edge: its end faces are
    // parallel, so the other pairing is refused.
    int collapsed = 0;
    for (int pair = 0; pair < 2; ++pair) {
        BODY body;
        MakeBevelledCube(body, 0.01);
        BODY_SIDE* bevel = static_cast<BODY_SIDE*>(body.sides.lPtr);
        ASSERT_EQ(bevel->listSize, 4u);
        if (!body.collapseQuadToEdge(*bevel, pair)) {
            EXPECT_EQ(body.sides.listSize, 7u);
            continue;
        }
        ++collapsed;
        EXPECT_EQ(body.sides.listSize, 6u);
        EXPECT_NEAR(body.volume(), 8, 1e-12);
        EXPECT_EQ(Report(body), kClean);
    }
    EXPECT_EQ(collapsed, 1);
}

TEST(BodySmallQuads, EveryEdgeBevelledComesOutSound)
{
    // All twelve edges bevelled, then the corners cut: quads along the
    // edges meet the corner sides and one another.
    for (const double depth : {0.0005, 0.002}) {
        BODY body, spare;
        AddBox(body, DEVORU(-1, -1, -1), DEVORU(1, 1, 1));
        for (int a = 0; a < 3; ++a)
            for (const double s : {1.0, -1.0})
                for (const double t : {1.0, -1.0}) {
                    DEVORU n(0, 0, 0);
                    (a == 0 ? n.y : n.x) = s;
                    (a == 2 ? n.y : n.z) = t;
                    body.cutByPlane(PLANE(n / std::sqrt(2.0), depth - std::sqrt(2.0)), spare, 0);
                }
        for (const double x : {1.0, -1.0})
            for (const double y : {1.0, -1.0})
                for (const double z : {1.0, -1.0})
                    body.cutByPlane(PLANE(DEVORU(x, y, z) / std::sqrt(3.0), 2 * depth - std::sqrt(3.0)), spare, 0);
        ASSERT_EQ(Report(body), kClean);
        ASSERT_EQ(body.sides.listSize, 26u);
        // Only the shallow bevels go at 0.001; the corners then follow as
        // triangles, the deeper bevels as quads at 0.01.
        body.collapseSmallQuads(0.001);
        EXPECT_EQ(Report(body), kClean) << depth;
        EXPECT_EQ(body.sides.listSize, depth < 0.001 ? 14u : 26u);
        body.collapseSmallQuads(0.01);
        body.removeTwoBoneVertices();
        EXPECT_EQ(body.sides.listSize, 14u);
        body.collectTriangleApexes(0.01);
        body.removeTwoBoneVertices();
        EXPECT_EQ(body.vertices.listSize, 8u);
        EXPECT_EQ(body.bones.listSize, 12u);
        EXPECT_EQ(body.sides.listSize, 6u);
        EXPECT_TRUE(HasVertexNear(body, DEVORU(-1, 1, -1), 1e-12));
        EXPECT_NEAR(body.volume(), 8, 1e-12);
        EXPECT_EQ(Report(body), kClean);
    }
}

TEST(BodyOppositeTriangles, BackToBackPairDisappears)
{
    // Two pyramids on the triangle a, b, c: the lower one's top and the
    // upper one's bottom share all three vertices and the bone a-b.
    const std::vector<DEVORU> points = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0.2, 0.2, 1),
                                        DEVORU(0.2, 0.2, -1)};
    enum { a, b, c, top, bottom };
    BODY body;
    AddPolyhedron(body, points,
                  {{a, b, c}, {c, b, bottom}, {a, c, bottom}, {a, c, b}, {b, a, bottom}, {c, a, top}, {b, c, top}, {a, b, top}});
    ASSERT_EQ(body.bones.listSize, 12u);
    ASSERT_EQ(Report(body), kClean);
    const double volume = body.volume();

    body.foldOppositeTriangles(1e-9);

    EXPECT_EQ(body.sides.listSize, 6u);
    EXPECT_EQ(body.bones.listSize, 9u);
    EXPECT_EQ(body.vertices.listSize, 5u);
    EXPECT_NEAR(body.volume(), volume, 1e-12);
    EXPECT_EQ(Report(body), kClean);
}

TEST(BodyOppositeTriangles, TriangleLyingOnALargerSideIsFoldedIntoIt)
{
    // A square facing +z and a triangle facing -z on it, sharing the
    // square's edge (0,0)-(2,0); the triangle's other edges are open. The
    // fold leaves the square with a notch to (1, 0.5).
    const std::vector<DEVORU> points = {DEVORU(0, 0, 0), DEVORU(2, 0, 0), DEVORU(2, 2, 0), DEVORU(0, 2, 0),
                                        DEVORU(1, 0.5, 0)};
    BODY body;
    AddPolyhedron(body, points, {{0, 1, 2, 3}, {1, 0, 4}});
    BODY_SIDE* square = SideAt(body, 0);
    ASSERT_EQ(body.bones.listSize, 6u);

    body.foldOppositeTriangles(1e-9);

    ASSERT_EQ(body.sides.listSize, 1u);
    EXPECT_EQ(body.bones.listSize, 5u);
    ASSERT_EQ(square->listSize, 5u);
    for (const LIST_ITEM* r = square->fPtr; r; r = r->nextPtr) {
        EXPECT_EQ(IsRef0(r) ? RefBone(r)->side0 : RefBone(r)->side1, square);
        EXPECT_EQ(RefEnd(r), RefStart(r->nextPtr ? r->nextPtr : square->fPtr));
    }
    EXPECT_NEAR(SideArea(*square), 4 - 0.5, 1e-12);

    // The triangle first in the side list: the walk goes on from the list's
    // start.
    BODY first;
    AddPolyhedron(first, points, {{1, 0, 4}, {0, 1, 2, 3}});
    first.foldOppositeTriangles(1e-9);
    ASSERT_EQ(first.sides.listSize, 1u);
    EXPECT_EQ(first.bones.listSize, 5u);
    EXPECT_NEAR(SideArea(*SideAt(first, 0)), 4 - 0.5, 1e-12);

    // Tilted by 1e-6 the triangle is no longer back to back.
    std::vector<DEVORU> tilted = points;
    tilted[4].z = 1e-6;
    BODY other;
    AddPolyhedron(other, tilted, {{0, 1, 2, 3}, {1, 0, 4}});
    other.foldOppositeTriangles(1e-9);
    EXPECT_EQ(other.sides.listSize, 2u);
    EXPECT_EQ(other.bones.listSize, 6u);
}

TEST(BodyOppositeSides, SideWithinToleranceOfItsOppositeNeighbourIsMerged)
{
    // A prism over the knife-thin triangle (0,0), (1,0), (1,e) in x, y:
    // the sides y = 0 and the slope meet at the edge x = y = 0 with
    // normals summing to about e.
    const double e = 1e-6;
    const std::vector<DEVORU> points = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(1, e, 0),
                                        DEVORU(0, 0, 1), DEVORU(1, 0, 1), DEVORU(1, e, 1)};
    const std::vector<std::vector<int>> faces = {{0, 2, 1}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};
    const struct {
        double tolerance;
        uint32_t sides;
    } cases[] = {{1e-7, 5}, {2e-6, 4}};
    for (const auto& c : cases) {
        BODY body;
        AddPolyhedron(body, points, faces);
        {
            // Its sides are too small for the usual area limit.
            body_test::PrintCapture capture;
            ::TestBody(body, 1e-9, -1);
            ASSERT_EQ(capture.texts(), kClean);
        }
        body.mergeOppositeSides(c.tolerance);
        EXPECT_EQ(body.sides.listSize, c.sides) << c.tolerance;
        if (c.sides == 4) {
            EXPECT_EQ(body.bones.listSize, 8u);
            // The merged side walks both former sides; its area stays
            // positive.
            const BODY_SIDE* merged = nullptr;
            for (const LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr)
                if (static_cast<const BODY_SIDE*>(p)->listSize == 6)
                    merged = static_cast<const BODY_SIDE*>(p);
            ASSERT_NE(merged, nullptr);
            EXPECT_GT(SideArea(*merged), 0);
        }
    }
}

TEST(BodyCleanupSequence, CutCubesComeOutSound)
{
    // The model builders' order after cutting.
    const PLANE cuts[] = {
        PLANE(DEVORU(1, 1, 1) / std::sqrt(3.0), -1.5),
        PLANE(DEVORU(1, 1, 1) / std::sqrt(3.0), -std::sqrt(3.0) + 1e-4),
        PLANE(DEVORU(0, 0, 1), -0.5),
        PLANE(DEVORU(1, 2, 0) / std::sqrt(5.0), -0.3),
    };
    for (const PLANE& cut : cuts) {
        BODY body, spare;
        AddBox(body, DEVORU(-1, -1, -1), DEVORU(1, 1, 1));
        body.cutByPlane(cut, spare, 7);
        body_test::CleanUp(body);
        EXPECT_EQ(Report(body), kClean) << cut.d;
        spare.deleteAll();
    }
}
