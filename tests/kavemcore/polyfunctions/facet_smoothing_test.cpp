// Support planes of bodies, the cut by them deepest first, and the facet
// smoothing of scanned bodies inside the repair and the mesh intersection.

#include "../scan/ScanBodies.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/FaceMesh.h"
#include "Geometry/polyhedron/FacetSmoothing.h"
#include "Geometry/polyhedron/MeshIntersection.h"
#include "Geometry/polyhedron/PolyhedronRepair.h"
#include "Geometry/polyhedron/SideLoops.h"
#include "Geometry/polyhedron/SupportPlanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using scanbodies::RoofBox;

namespace facet_smoothing_test {

// Sides facing up within acos 0.9, and of them those flat within 1e-9.
void CountTops(const BODY& body, int& up, int& flat)
{
    up = flat = 0;
    for (const LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr) {
        const double z = static_cast<const BODY_SIDE*>(p)->plane.normal.z;
        up += z >= 0.9;
        flat += z > 1 - 1e-9;
    }
}

BODY_VERTEX* VertexAt(BODY& body, const DEVORU& at)
{
    for (LIST_ITEM* p = body.vertices.fPtr; p; p = p->nextPtr) {
        BODY_VERTEX* v = static_cast<BODY_VERTEX*>(p);
        const DEVORU d = v->position - at;
        if ((d | d) < 1e-18)
            return v;
    }
    return nullptr;
}

TEST(SupportPlanes, ASideWithinTheToleranceIsKeptAndOneVertexBeyondRejectsIt)
{
    struct Case {
        double lift;
        uint32_t planes;
    };
    for (const Case& c : {Case{0, 6}, Case{0.5e-3, 6}, Case{2e-3, 5}}) {
        BODY body;
        MakeCubeBody(body, 1);
        // One corner moves out beyond the top plane only.
        VertexAt(body, DEVORU(1, 1, 1))->position.z += c.lift;
        LIST planes;
        CollectSupportPlanes(body, 1e-3, planes);
        EXPECT_EQ(planes.listSize, c.planes) << c.lift;
        // The walk sorted the vertices farthest first.
        const BODY_VERTEX* first = static_cast<const BODY_VERTEX*>(body.vertices.fPtr);
        EXPECT_NEAR(first->planeValue, 3 + (c.lift ? 2 * c.lift + c.lift * c.lift : 0), 1e-12);
    }
}

TEST(SupportPlanes, ThePolyhedronCollectorMatchesTheBodyOne)
{
    LIST planes;
    CollectPolyhedronSupportPlanes(*RoofBox(0.2), 1e-9, planes);
    EXPECT_EQ(planes.listSize, 9u);
    CollectPolyhedronSupportPlanes(*RoofBox(-0.2), 1e-9, planes);
    EXPECT_EQ(planes.listSize, 5u);
}

TEST(SupportPlanes, FromAPointSeeOnlySidesFacingIt)
{
    BODY body;
    MakeCubeBody(body, 1);
    LIST planes;
    CollectSupportPlanesFrom(body, DEVORU(0, 0, 0.5), 1e-9, planes);
    EXPECT_EQ(planes.listSize, 6u);
    // Outside the top: the top turns its outer side to the point.
    CollectSupportPlanesFrom(body, DEVORU(0, 0, 3), 1e-9, planes);
    EXPECT_EQ(planes.listSize, 5u);
    BODY three;
    MakeTetrahedronBody(three, 1);
    three.sides.deleteItem(three.sides.fPtr);
    ASSERT_EQ(three.sides.listSize, 3u);
    CollectSupportPlanesFrom(three, DEVORU(0, 0, 0), 1e-9, planes);
    EXPECT_EQ(planes.listSize, 0u);
}

TEST(SupportPlanes, TheCutTakesPlanesAtTheThresholdAndLeavesShallowerOnes)
{
    struct Case {
        double threshold;
        double volume;
        uint32_t left;
    };
    // Planes z <= 0.5 (depth 0.5), x <= 0.75 (depth 0.25) and z <= 2 (depth 0).
    for (const Case& c : {Case{0.5, 8 * 0.75, 2}, Case{0.50001, 8, 3}, Case{0.25, 8 * 0.75 * 0.875, 1},
                          Case{0, 8 * 0.75 * 0.875, 0}, Case{-1, 8 * 0.75 * 0.875, 0}}) {
        BODY body;
        MakeCubeBody(body, 1);
        LIST planes;
        planes.addLast(new PLANE_ITEM(PLANE(DEVORU(1, 0, 0), -0.75)));
        planes.addLast(new PLANE_ITEM(PLANE(DEVORU(0, 0, 1), -2)));
        planes.addLast(new PLANE_ITEM(PLANE(DEVORU(0, 0, 1), -0.5)));
        CutBodyBySupportPlanes(body, c.threshold, planes, 0);
        EXPECT_NEAR(body.volume(), c.volume, 1e-9) << c.threshold;
        EXPECT_EQ(planes.listSize, c.left) << c.threshold;
    }
    BODY body;
    MakeCubeBody(body, 1);
    LIST none;
    CutBodyBySupportPlanes(body, 0, none, 0);
    EXPECT_EQ(body.sides.listSize, 6u);
    EXPECT_NEAR(body.volume(), 8, 1e-12);
}

TEST(SupportPlanes, ScalingInsideTheHullKeepsAConvexBody)
{
    for (double factor : {1.0, 1.01}) {
        BODY body;
        PolyhedronToBody(*RoofBox(0.3), body);
        const double volume = body.volume();
        ScaleBodyInsideSupportHull(body, 1e-5, 0.005, factor);
        EXPECT_EQ(body.sides.listSize, 9u) << factor;
        EXPECT_NEAR(body.volume(), volume, 1e-9) << factor;
        EXPECT_LT(MaxPlaneDeviation(body.sides), 1e-9);
    }
    BODY body;
    PolyhedronToBody(*RoofBox(0.3), body);
    ScaleBodyInsideSupportHull(body, 1e-5, 0.005, 0.5);
    EXPECT_NEAR(body.volume(), (8 + 4 * 0.3 / 3) / 8, 1e-9);
}

// A box whose top is four triangles dented by the rise: within p2 they
// become one flat top, beyond it they stay.
TEST(FacetSmoothing, ADentedTopWithinTheSpreadBecomesOneFlatSide)
{
    struct Case {
        double rise;
        int up;
        int flat;
    };
    for (const Case& c : {Case{-0.005, 1, 1}, Case{-0.05, 4, 0}}) {
        BODY body;
        PolyhedronToBody(*RoofBox(c.rise), body);
        body.sides.setAllKeys(0);
        SmoothBodyFacets(body, 0.01, 0.02, 0.005, 1.002);
        int up = 0, flat = 0;
        CountTops(body, up, flat);
        EXPECT_EQ(up, c.up) << c.rise;
        EXPECT_EQ(flat, c.flat) << c.rise;
        EXPECT_LT(MaxPlaneDeviation(body.sides), 1e-9);
    }
}

// Without a side facing up the body is only scaled into its hull; with a
// scale of 1 a convex body keeps its shape.
TEST(FacetSmoothing, WithoutAnUpwardSideOnlyTheTrimRuns)
{
    for (double scale : {1.0, 1.002}) {
        const std::unique_ptr<POLYHEDRON> roof = RoofBox(0.3);
        const CONFORM tilt(SPIN(DEVORU(1, 0, 0), 0.9), DEVORU(0, 0, 0), 1.0);
        const std::unique_ptr<POLYHEDRON> tilted(TransformPolyhedron(*roof, tilt));
        BODY smoothed, trimmed;
        PolyhedronToBody(*tilted, smoothed);
        PolyhedronToBody(*tilted, trimmed);
        smoothed.sides.setAllKeys(0);
        SmoothBodyFacets(smoothed, 0.01, 0.02, 0.005, scale);
        ScaleBodyInsideSupportHull(trimmed, 1e-5, 0.005, scale, -1);
        EXPECT_EQ(smoothed.sides.listSize, trimmed.sides.listSize) << scale;
        EXPECT_NEAR(smoothed.volume(), trimmed.volume(), 1e-12) << scale;
        if (scale == 1.0) {
            EXPECT_EQ(smoothed.sides.listSize, 9u);
        }
    }
}

// The dented box through the repair's close-and-clean and through an
// intersection with a larger box: flattened only when values are given.
TEST(FacetSmoothing, RepairAndIntersectionSmoothWhenGivenTheValues)
{
    const std::unique_ptr<POLYHEDRON> dented = RoofBox(-0.005);
    const double values[4] = {0.01, 0.02, 0.005, 1.002};
    const double off[4] = {0, 0, 0.005, 1.002};
    struct Case {
        const double* smoothing;
        int sides;
    };
    for (const Case& c : {Case{nullptr, 9}, Case{off, 9}, Case{values, 6}}) {
        std::unique_ptr<FaceMesh> mesh(MakeFaceMesh(*dented));
        OPEN_EDGE_TABLE table(mesh->nv);
        for (int s = 0; s < mesh->ns; ++s)
            PairSideEdges(*mesh, table, s);
        ASSERT_TRUE(PairSideEdges(*mesh, table, mesh->ns, c.smoothing));
        EXPECT_EQ(mesh->ns, c.sides);
    }

    class Values final : public MESH_TASK_SETTINGS {
    public:
        int getValue(int id, int type, void* out) override
        {
            if (type != 4)
                return 1;
            const double v = id == 2 ? 0.01 : id == 1 ? 0.02 : id == 10 ? 0.005 : id == 11 ? 1.002 : 0;
            *static_cast<double*>(out) = v;
            return v == 0;
        }
    } settings;
    const std::unique_ptr<POLYHEDRON> big = scanbodies::GridCube(4, 1, 1, 1);
    std::unique_ptr<FaceMesh> a(MakeFaceMesh(*dented)), b(MakeFaceMesh(*big));
    for (MESH_TASK_SETTINGS* given : {static_cast<MESH_TASK_SETTINGS*>(nullptr), static_cast<MESH_TASK_SETTINGS*>(&settings)}) {
        FaceMesh* result = nullptr;
        std::unique_ptr<MESH_INTERSECTION_TASK> task(StartMeshIntersection(*a, *b, &result, given));
        while (task->step() != 1) {
        }
        task.reset();
        std::unique_ptr<FaceMesh> owned(result);
        EXPECT_EQ(owned->ns, given ? 6 : 9);
    }
}

}  // namespace facet_smoothing_test

namespace facet_smoothing_test {

// A jittered grid cube: patches of its top are cut flat or, where a vertex
// beside them stands higher, replaced by a facet with walls; a pass whose
// replacement ends with more sides is undone. The body stays closed and
// consistent, and never gains sides.
TEST(FacetSmoothing, ReplacedPatchesKeepTheBodyClosed)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        const std::unique_ptr<POLYHEDRON> cube = scanbodies::GridCube(2, 6, 6, 6, 0.02, seed);
        BODY trimmed, body;
        PolyhedronToBody(*cube, trimmed);
        PolyhedronToBody(*cube, body);
        ScaleBodyInsideSupportHull(trimmed, 1e-5, 0.005, 1.002, -1);
        body.sides.setAllKeys(0);
        SmoothBodyFacets(body, 0.01, 0.02, 0.005, 1.002);
        EXPECT_LE(body.sides.listSize, trimmed.sides.listSize) << seed;
        BODY_TEST test(1e300, 0);
        body.test(test);
        EXPECT_EQ(test.nullBoneCount + test.nullSideCount + test.equalSidesCount + test.notOrderCount +
                      test.notBoneCount + test.notInBoneCount + test.outVertCount,
                  0u)
            << seed;
        EXPECT_EQ(test.sideListError, nullptr);
        EXPECT_EQ(test.boneListError, nullptr);
        EXPECT_NEAR(body.volume(), trimmed.volume(), 0.1) << seed;
    }
}

}  // namespace facet_smoothing_test
