// Support planes of bodies, the cut by them deepest first, and the facet
// smoothing of scanned bodies inside the repair and the mesh intersection.

#include "../../scan/ScanBodies.h"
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

// The prism over the L of the arms [0, 4] x [0, 1] and [0, 1] x [0, 4],
// z in [0, 1], moved by shift: six support sides (its two notch sides are
// passed by the other arm by 3).
std::unique_ptr<POLYHEDRON> LPrism(const DEVORU& shift)
{
    std::vector<DEVORU> points;
    for (double z : {0.0, 1.0})
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {4.0, 0.0}, {4.0, 1.0}, {1.0, 1.0}, {1.0, 4.0}, {0.0, 4.0}})
            points.push_back(DEVORU(x, y, z) + shift);
    std::vector<uint16_t> loops = {6, 7, 8, 9, 6, 6, 9, 10, 11, 6, 0, 3, 2, 1, 0, 0, 5, 4, 3, 0};
    for (uint16_t i = 0; i < 6; ++i) {
        const uint16_t j = (i + 1) % 6;
        loops.insert(loops.end(), {i, j, uint16_t(j + 6), uint16_t(i + 6), i});
    }
    loops.push_back(0xFFFF);
    return scanbodies::FromLoops(loops, points);
}

TEST(SupportPlanes, WhereverTheOriginLiesTheNotchSidesAreRejected)
{
    // Inside; just outside the corner (1, 4, 0), nearer to the passing arm's
    // end than the notch side y = 1 is; far away.
    for (const DEVORU& shift : {DEVORU(-0.5, -0.5, -0.5), DEVORU(-1.01, -4.01, 0.01), DEVORU(100, 100, 100)}) {
        BODY body;
        PolyhedronToBody(*LPrism(shift), body);
        LIST planes;
        CollectSupportPlanes(body, 1e-3, planes);
        EXPECT_EQ(planes.listSize, 8u) << shift.x;  // two sides on each of the top and bottom planes
        for (const LIST_ITEM* p = planes.fPtr; p; p = p->nextPtr) {
            const PLANE& plane = static_cast<const SUPPORT_PLANE_ITEM*>(p)->plane;
            EXPECT_FALSE(std::abs(plane.normal.y - 1) < 1e-9 && std::abs(plane.d + 1 + shift.y) < 1e-9) << shift.x;
        }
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
        planes.addLast(new SUPPORT_PLANE_ITEM(PLANE(DEVORU(1, 0, 0), -0.75)));
        planes.addLast(new SUPPORT_PLANE_ITEM(PLANE(DEVORU(0, 0, 1), -2)));
        planes.addLast(new SUPPORT_PLANE_ITEM(PLANE(DEVORU(0, 0, 1), -0.5)));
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

namespace facet_smoothing_test {

struct StepShape {
    double rise = 0.005;  // the low top's centre, above z = 1
    bool fan = true;      // four triangles about the centre, else two
    double lift0 = 0, lift1 = 0, lift2 = 0;  // raised corners of the low top
    double dent = 0;      // a vertex dented into the low top's front edge
};

// The box [-1, 1]^3 with a tower [0.5, 1] x [-1, 1] x [1, 2] on it: the low
// top beside the tower is a fan of triangles. A plane cut of the low top
// would cut the tower away, so only the facet replacement can flatten it.
std::unique_ptr<POLYHEDRON> StepBox(const StepShape& s)
{
    std::vector<DEVORU> points = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                  {-1, -1, 1 + s.lift0}, {0.5, -1, 1 + s.lift1}, {0.5, 1, 1 + s.lift2}, {-1, 1, 1},
                                  {0.5, -1, 2}, {1, -1, 2}, {1, 1, 2}, {0.5, 1, 2}};
    std::vector<uint16_t> loops = {0, 3, 2, 1, 0, 2, 3, 7, 6, 11, 10, 2, 0, 4, 7, 3, 0, 1, 2, 10, 9, 1,
                                   8, 9, 10, 11, 8, 5, 8, 11, 6, 5};
    const uint16_t c = 12, m = s.dent ? 13 : 0;
    if (s.fan)
        points.push_back({-0.25, 0, 1 + s.rise});
    if (s.dent)
        points.push_back({-0.25, -1, 1 - s.dent});
    if (m)
        loops.insert(loops.end(), {0, 1, 9, 8, 5, m, 4, 0, 4, m, c, 4, m, 5, c, m});
    else
        loops.insert(loops.end(), {0, 1, 9, 8, 5, 4, 0});
    if (s.fan && !m)
        loops.insert(loops.end(), {4, 5, c, 4});
    if (s.fan)
        loops.insert(loops.end(), {5, 6, c, 5, 6, 7, c, 6, 7, 4, c, 7});
    else
        loops.insert(loops.end(), {4, 5, 6, 4, 4, 6, 7, 4});
    loops.push_back(0xFFFF);
    return scanbodies::FromLoops(loops, points);
}

uint32_t BodyFaults(const BODY& body)
{
    BODY_TEST test(1e300, 0);
    body.test(test);
    return test.nullBoneCount + test.nullSideCount + test.equalSidesCount + test.notOrderCount +
           test.notBoneCount + test.notInBoneCount + test.outVertCount + (test.sideListError != nullptr) +
           (test.boneListError != nullptr) + (test.vertListError != nullptr);
}

// The low top becomes one flat side at z = 1 through the facet
// replacement: a raised centre or a dented one, a raised corner sliding
// down the box's edge while the corner by the tower gets walls that lie in
// the tower's and the back's planes, a dented vertex of the front edge
// folded away. Each ends as the plain step box with the tower intact.
TEST(FacetSmoothing, TheReplacementFlattensALowTopBesideATower)
{
    const StepShape plain, dented{-0.005}, corners{0.005, true, 0.004, 0, 0.004}, fold{0.005, true, 0, 0, 0, 0.004};
    for (const StepShape& shape : {plain, dented, corners, fold}) {
        const std::unique_ptr<POLYHEDRON> step = StepBox(shape);
        BODY body, trimmed;
        PolyhedronToBody(*step, body);
        PolyhedronToBody(*step, trimmed);
        ScaleBodyInsideSupportHull(trimmed, 1e-5, 0.005, 1, -1);
        ASSERT_EQ(trimmed.sides.listSize, static_cast<uint32_t>(step->sideCount)) << "the trim alone keeps the fan";
        body.sides.setAllKeys(0);
        SmoothBodyFacets(body, 0.01, 0.02, 0.005, 1);
        EXPECT_EQ(BodyFaults(body), 0u);
        EXPECT_EQ(body.sides.listSize, 8u) << shape.rise;
        EXPECT_EQ(body.vertices.listSize, 12u) << shape.rise;
        EXPECT_NEAR(body.volume(), 9, 1e-9) << shape.rise;
        int up = 0, flat = 0;
        CountTops(body, up, flat);
        EXPECT_EQ(up, 2) << shape.rise;
        EXPECT_EQ(flat, 2) << shape.rise;
        EXPECT_LT(MaxPlaneDeviation(body.sides), 1e-9);
        EXPECT_NE(VertexAt(body, DEVORU(-1, -1, 1)), nullptr);
        EXPECT_NE(VertexAt(body, DEVORU(0.5, 1, 1)), nullptr);
        EXPECT_NE(VertexAt(body, DEVORU(1, 1, 2)), nullptr);
    }
    // With the default scale and trim the low top still ends as one side.
    const std::unique_ptr<POLYHEDRON> step = StepBox(corners);
    BODY body;
    PolyhedronToBody(*step, body);
    body.sides.setAllKeys(0);
    SmoothBodyFacets(body, 0.01, 0.02, 0.005, 1.002);
    EXPECT_EQ(BodyFaults(body), 0u);
    int up = 0, flat = 0;
    CountTops(body, up, flat);
    EXPECT_EQ(up, 2);
    EXPECT_LT(MaxPlaneDeviation(body.sides), 1e-9);
}

// A corner by the tower raised out of the facet plane keeps walls to it:
// four fan triangles become a facet and two walls and the pass is kept;
// two triangles would become three sides and the pass is undone.
TEST(FacetSmoothing, WallsAreKeptOnlyWhenTheSideCountFalls)
{
    struct Case {
        bool fan;
        uint32_t sides;
    };
    for (const Case& c : {Case{true, 10}, Case{false, 9}}) {
        const std::unique_ptr<POLYHEDRON> step = StepBox(StepShape{0.005, c.fan, 0, 0.004});
        BODY body, before;
        PolyhedronToBody(*step, body);
        PolyhedronToBody(*step, before);
        body.sides.setAllKeys(0);
        SmoothBodyFacets(body, 0.01, 0.02, 0.005, 1);
        EXPECT_EQ(BodyFaults(body), 0u) << c.fan;
        EXPECT_EQ(body.sides.listSize, c.sides) << c.fan;
        EXPECT_LT(MaxPlaneDeviation(body.sides), 1e-9) << c.fan;
        int up = 0, flat = 0;
        CountTops(body, up, flat);
        EXPECT_EQ(up, c.fan ? 2 : 3) << c.fan;
        if (c.fan) {
            // The raised corner stays; the facet meets it by walls.
            EXPECT_NE(VertexAt(body, DEVORU(0.5, -1, 1.004)), nullptr);
            EXPECT_NEAR(body.volume(), before.volume(), 0.01);
        } else {
            EXPECT_NEAR(body.volume(), before.volume(), 1e-12);
            EXPECT_EQ(body.vertices.listSize, before.vertices.listSize);
        }
    }
}

}  // namespace facet_smoothing_test

namespace facet_smoothing_test {

// The box [-1, 1]^3 whose top is a ring of four sides around a block
// [-0.25, 0.25]^2 x [1, 2]: the ring is bounded by two loops, and capping
// each would part the block from the box, so the ring is left as it is.
TEST(FacetSmoothing, APatchBoundedByTwoLoopsIsNotReplaced)
{
    const std::vector<uint16_t> loops = {0, 3, 2, 1, 0, 0, 1, 5, 4, 0, 1, 2, 6, 5, 1, 2, 3, 7, 6, 2, 3, 0, 4, 7, 3,
                                         8, 9, 13, 12, 8, 9, 10, 14, 13, 9, 10, 11, 15, 14, 10, 11, 8, 12, 15, 11,
                                         12, 13, 14, 15, 12, 4, 5, 9, 8, 4, 5, 6, 10, 9, 5, 6, 7, 11, 10, 6, 7, 4, 8,
                                         11, 7, 0xFFFF};
    std::vector<DEVORU> points = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                  {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (double z : {1.0, 2.0})
        for (const DEVORU& corner : {DEVORU(-0.25, -0.25, 0), DEVORU(0.25, -0.25, 0), DEVORU(0.25, 0.25, 0),
                                     DEVORU(-0.25, 0.25, 0)})
            points.push_back(DEVORU(corner.x, corner.y, z));
    const std::unique_ptr<POLYHEDRON> ringed = scanbodies::FromLoops(loops, points);
    BODY body;
    PolyhedronToBody(*ringed, body);
    ASSERT_EQ(body.sides.listSize, 14u);
    body.sides.setAllKeys(0);
    SmoothBodyFacets(body, 0.01, 0.02, 0.005, 1);
    EXPECT_EQ(BodyFaults(body), 0u);
    EXPECT_EQ(body.sides.listSize, 14u);
    EXPECT_NEAR(body.volume(), 8 + 0.25, 1e-12);
    EXPECT_EQ(body.countPieces(), 1);
}

}  // namespace facet_smoothing_test
