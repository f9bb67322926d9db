// Side clusters with their fitted planes, and the simple and clustered
// models built from a scanned body.

#include "../Geometry/BodyTestSupport.h"
#include "ScanBodies.h"
#include "Geometry/base/Moments.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "scan/ScanModels.h"
#include "scan/SideClusters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

using scanbodies::GridCube;
using scanbodies::RoofBox;

namespace scan_models_test {

// A placed model and its polyhedron, deleted together.
struct Model {
    // Declared before placed, since members are initialised in this order and placed is built from
    // polyhedron.get(). Destruction runs in reverse, so the placed model goes while its polyhedron
    // still exists.
    std::unique_ptr<POLYHEDRON> polyhedron;
    std::unique_ptr<PLACED_POLYHEDRON> placed;

    explicit Model(std::unique_ptr<POLYHEDRON> p, const BASIS& placement = BASIS())
        : polyhedron(std::move(p)), placed(std::make_unique<PLACED_POLYHEDRON>(polyhedron.get(), placement))
    {
    }
    // Takes over a builder's result. A null result leaves both pointers null, which is why the
    // tests ask for result.polyhedron before they read anything.
    explicit Model(PLACED_POLYHEDRON* result) : polyhedron(result ? result->polyhedron : nullptr), placed(result) {}
};

// With the defaults the thicknesses run from 0.001 to 0.003 in steps of 0.001. Only the maximum
// and the end can be chosen here; a test that needs another begin overwrites it with setValue.
std::unique_ptr<PROPERTY_SET> ClusterParameters(double epsMaximum = 0.01, double epsEnd = 0.003)
{
    auto set = std::make_unique<PROPERTY_SET>();
    set->addDouble(MODEL_EPS_MAXIMUM, "epsMaximum", 4, epsMaximum);
    set->addDouble(MODEL_EPS_VOLUME, "epsVolume", 4, 0.01);
    set->addDouble(MODEL_EPS_BEGIN, "epsBegin", 4, 0.001);
    set->addDouble(MODEL_EPS_STEP, "epsStep", 4, 0.001);
    set->addDouble(MODEL_EPS_END, "epsEnd", 4, epsEnd);
    return set;
}

// The raw bytes of the vertices, then of each side's plane. Two models compare equal only if these
// numbers agree bit for bit and in the same order, which is stricter than any tolerance. The loops
// of the sides are not part of it.
std::string ModelBytes(const POLYHEDRON& p)
{
    std::string bytes(reinterpret_cast<const char*>(p.vertices), sizeof(DEVORU) * p.vertexCount);
    for (int s = 0; s < p.sideCount; ++s)
        bytes.append(reinterpret_cast<const char*>(&p.sides[s].plane), sizeof(PLANE));
    return bytes;
}

// Counts places in the list as it stands now, so the same index names another side once one has
// been unlinked or moved to the end. There is no bounds check: the index must be below the list's
// size.
BODY_SIDE* SideAt(BODY& body, int index)
{
    LIST_ITEM* p = body.sides.fPtr;
    for (int k = 0; k < index; ++k)
        p = p->nextPtr;
    return static_cast<BODY_SIDE*>(p);
}

TEST(Eigenvalues3x3, AgreeWithTheJacobiFrameLargestFirst)
{
    double l[3];
    // The arguments are the upper triangle by rows. The block with 2 on the diagonal and 1 beside
    // it has the roots 2 + 1 and 2 - 1, and the 5 stands alone, which gives 5, 3, 1.
    Eigenvalues3x3(2, 1, 0, 2, 0, 5, l);
    EXPECT_NEAR(l[0], 5, 1e-12);
    EXPECT_NEAR(l[1], 3, 1e-12);
    EXPECT_NEAR(l[2], 1, 1e-12);
    // A double root, where the cubic may lose two roots to rounding.
    Eigenvalues3x3(1, 0, 0, 1, 0, 0, l);
    EXPECT_NEAR(l[0], 1, 1e-9);
    EXPECT_NEAR(l[1], 1, 1e-9);
    EXPECT_NEAR(l[2], 0, 1e-9);
}

TEST(SideClusters, RecordsAreIndexedAndTheLargestFreeSideSkipsUsedOnes)
{
    BODY body;
    PolyhedronToBody(*RoofBox(0.1), body);
    std::vector<SIDE_INFO> infos = MakeSideInfos(body.sides);
    // The sides come as the bottom (0), the four roof triangles (1 to 4) and the four walls (5 to
    // 8). The tests below pick their seeds by these places.
    ASSERT_EQ(infos.size(), 9u);
    // The key is the index of a side's record, so the record is still found after the side has
    // moved to another list.
    EXPECT_EQ(SideAt(body, 3)->key, 3);
    // A facet of -1 means that the side belongs to no facet yet and is free to join a cluster.
    EXPECT_EQ(infos[3].facet, -1);
    EXPECT_NEAR(infos[0].area, 4, 1e-12);
    // Bottom and walls tie at area 4: the first wins, and a used one is
    // passed over.
    EXPECT_EQ(LargestFreeSide(body.sides, infos), SideAt(body, 0));
    // The mark replaces the record index in the key, so a used side no longer leads to its record.
    SideAt(body, 0)->key = SIDE_USED;
    // The roof triangles at 1 to 4 are passed over because their area is only about 1, against 4
    // for a wall.
    EXPECT_EQ(LargestFreeSide(body.sides, infos), SideAt(body, 5));
}

TEST(SideClusters, ASeedWithoutFreeNeighboursStaysAlone)
{
    BODY body;
    PolyhedronToBody(*RoofBox(0), body);
    std::vector<SIDE_INFO> infos = MakeSideInfos(body.sides);
    // Every side but the bottom and the seed now belongs to facet 0. The bottom does not touch the
    // roof, so the seed has no free neighbour. The roof is flat and the thickness is 1, so only
    // the facet numbers can keep the other three triangles out.
    for (int k = 2; k < 9; ++k)
        infos[static_cast<size_t>(k)].facet = 0;
    BODY_SIDE* seed = SideAt(body, 1);
    REF_LIST cluster;
    GrowSideCluster(body.sides, infos, seed, seed->plane, 1, 1, cluster);
    EXPECT_EQ(cluster.listSize, 1u);
    EXPECT_EQ(cluster.fPtr, seed);
    // Growing moves sides instead of copying them: the seed has left the body's list, and 9 - 1 =
    // 8 remain.
    EXPECT_EQ(body.sides.listSize, 8u);
    // Hands the sides back, so that the body holds all of them again when it is destroyed. They go
    // to the end, so the order of the list has changed.
    cluster.moveAllToEnd(body.sides);
}

// The roof's four triangles spread along their mean normal by about the
// rise: they join at a thickness above it, first passes or after the raise,
// and stay apart below it.
TEST(SideClusters, ACandidateOfFullThicknessJoinsAfterTheRaise)
{
    const double rise = 0.01;
    struct Case {
        double thickness;
        uint32_t expected;
    };
    // The roof spreads over 0.01. The thicknesses 0.1 and 0.015 lie above that and take all four
    // triangles; 0.005 lies below and leaves the seed alone.
    for (const Case& c : {Case{10 * rise, 4u}, Case{1.5 * rise, 4u}, Case{0.5 * rise, 1u}}) {
        // Each case needs a new body: the sides handed back at the end of a round stand last in
        // the list, and SideAt(body, 1) would then find a different seed.
        BODY body;
        PolyhedronToBody(*RoofBox(rise), body);
        std::vector<SIDE_INFO> infos = MakeSideInfos(body.sides);
        BODY_SIDE* seed = SideAt(body, 1);
        REF_LIST cluster;
        GrowSideCluster(body.sides, infos, seed, seed->plane, -1, c.thickness, cluster);
        EXPECT_EQ(cluster.listSize, c.expected) << c.thickness;
        // No side may be lost or counted twice while it changes lists, whatever the size of the
        // cluster.
        EXPECT_EQ(cluster.listSize + body.sides.listSize, 9u);
        cluster.moveAllToEnd(body.sides);
    }
}

TEST(SideClusters, GrowthStopsAtTwoHundredSides)
{
    BODY body;
    PolyhedronToBody(*GridCube(4, 20, 21, 21), body);
    std::vector<SIDE_INFO> infos = MakeSideInfos(body.sides);
    BODY_SIDE* seed = static_cast<BODY_SIDE*>(body.sides.fPtr);
    REF_LIST cluster;
    // The seed's face has 21 x 21 cells of two triangles, 882 coplanar sides in all. Thickness
    // therefore never ends the growth here, only the limit of 200 does.
    GrowSideCluster(body.sides, infos, seed, seed->plane, 0.01, 0.01, cluster);
    EXPECT_EQ(cluster.listSize, 200u);
    for (const LIST_ITEM* p = cluster.fPtr; p; p = p->nextPtr)
        EXPECT_NEAR(static_cast<const BODY_SIDE*>(p)->plane.normal | seed->plane.normal, 1, 1e-12);
    // The full-face walk takes every coplanar side of the face.
    PLANE plane = seed->plane;
    // The sides must be back in the body before the second growth, which starts from the same seed
    // and searches the body's list again.
    cluster.moveAllToEnd(body.sides);
    GrowAndFitCluster(body.sides, infos, seed, seed->plane, cluster, plane, 0.01, 0.01, PLANE_POSITION_AUTOMATIC, 1);
    EXPECT_EQ(cluster.listSize, 2u * 21 * 21);
    // The face lies half an edge, 2, from the origin. The absolute value leaves the direction of
    // the normal open.
    EXPECT_NEAR(std::fabs(plane.d), 2, 1e-9);
    cluster.moveAllToEnd(body.sides);
}

TEST(SideClusters, TheAutomaticPlaneOfOneTriangleRunsThroughItsCentroid)
{
    BODY body;
    PolyhedronToBody(*RoofBox(0.3), body);
    BODY_SIDE* triangle = SideAt(body, 2);
    REF_LIST cluster;
    // A side is linked through its own nextPtr and can be in one list only, so it has to leave the
    // body's list before it is added to the cluster.
    UnlinkItem(body.sides, triangle);
    cluster.addLast(triangle);
    // Starts from a zero plane, so a fit that wrote nothing could not pass the checks below.
    PLANE plane(DEVORU(0, 0, 0), 0);
    ASSERT_TRUE(FitBoundaryPlane(cluster, plane));
    DEVORU centre(0, 0, 0);
    // The triangle's references form a list of three, one for each corner. Adding a third of each
    // start position gives the centroid.
    for (const LIST_ITEM* r = triangle->fPtr; r; r = r->nextPtr)
        centre = centre + RefStart(r)->position / 3;
    EXPECT_NEAR(plane.normal | triangle->plane.normal, 1, 1e-12);
    // A point lies on a plane when normal | point + d is 0.
    EXPECT_NEAR((plane.normal | centre) + plane.d, 0, 1e-12);
    // The automatic position (kind 4) is that fit.
    const std::vector<SIDE_INFO> infos = MakeSideInfos(cluster);
    PLANE automatic(DEVORU(0, 0, 0), 0);
    ASSERT_TRUE(FitClusterPlane(cluster, infos, automatic, PLANE_POSITION_AUTOMATIC, 1));
    EXPECT_NEAR(automatic.normal | plane.normal, 1, 1e-12);
    EXPECT_NEAR(automatic.d, plane.d, 1e-12);
    cluster.moveAllToEnd(body.sides);
}

TEST(SideClusters, PlanePositionsPutThePlaneAtTheirLevels)
{
    BODY body;
    PolyhedronToBody(*RoofBox(0.05), body);
    std::vector<SIDE_INFO> infos = MakeSideInfos(body.sides);
    REF_LIST cluster;
    // Index 1 is right in every round: once a side is unlinked, the next roof triangle moves up to
    // that place. Four rounds collect the whole roof.
    for (int k = 0; k < 4; ++k) {
        BODY_SIDE* side = SideAt(body, 1);
        UnlinkItem(body.sides, side);
        cluster.addLast(side);
    }
    const DEVORU n = ClusterAreaNormal(cluster, infos);
    // The four slopes are equal and face four ways, so their horizontal parts cancel and the area
    // normal points straight up.
    EXPECT_NEAR(n.z, 1, 1e-12);
    // For the Up position, mix leads from the innermost level to the outermost one: 0 gives 1, 0.5
    // gives 1.025 and 1 gives 1.05. The average is (4 x 1.05 + 8 x 1) / 12 = 1 + 0.05 / 3.
    struct Case {
        int kind;
        double mix;
        double level;
    };
    // Innermost z = 1, outermost 1.05; Average weights every corner by its
    // side's area (four at the apex, two at each outer corner).
    for (const Case& c : {Case{PLANE_POSITION_DOWN, 1, 1}, Case{PLANE_POSITION_UP, 1, 1.05},
                          Case{PLANE_POSITION_MEDIUM, 1, 1.025}, Case{PLANE_POSITION_UP, 0, 1},
                          Case{PLANE_POSITION_UP, 0.5, 1.025}, Case{PLANE_POSITION_AVERAGE, 1, 1 + 0.05 / 3}}) {
        PLANE plane(DEVORU(0, 0, 0), 0);
        ASSERT_TRUE(FitClusterPlane(cluster, infos, plane, c.kind, c.mix));
        // With the normal along +z, the plane equation z + d = 0 puts the plane at height -d.
        EXPECT_NEAR(-plane.d, c.level, 1e-12) << c.kind << " " << c.mix;
    }
    REF_LIST empty;
    PLANE untouched(DEVORU(0, 0, 1), 7);
    EXPECT_FALSE(FitClusterPlane(empty, infos, untouched, PLANE_POSITION_DOWN, 1));
    EXPECT_FALSE(FitClusterPlane(empty, infos, untouched, PLANE_POSITION_AUTOMATIC, 1));
    // A failed fit returns false and leaves the caller's plane as it was; the 7 set above is still
    // there.
    EXPECT_EQ(untouched.d, 7);
    cluster.moveAllToEnd(body.sides);
}

// One thickness, whether epsEnd equals epsBegin or the step is 0, gives
// the cluster and plane of that thickness alone.
TEST(SideClusters, ASweepOfOneThicknessIsItsGrowAndFit)
{
    // Builds its own body on every call, so that no run sees the list order left by another.
    // Inside it only EXPECT macros will do: a failing ASSERT returns without a value, and this
    // lambda has to return a plane.
    auto run = [](bool sweep, double end, double step, uint32_t& size) {
        BODY body;
        PolyhedronToBody(*GridCube(2, 4, 4, 4, 0.002, 3), body);
        std::vector<SIDE_INFO> infos = MakeSideInfos(body.sides);
        BODY_SIDE* seed = SideAt(body, 5);
        REF_LIST cluster;
        PLANE plane = seed->plane;
        if (sweep)
            EXPECT_TRUE(SweepClusterPlane(body.sides, infos, seed, PLANE_POSITION_AVERAGE, 1, cluster, 0.001, 0.004,
                                          end, step, seed->plane, plane));
        else
            GrowAndFitCluster(body.sides, infos, seed, seed->plane, cluster, plane, 0.001, 0.004,
                              PLANE_POSITION_AVERAGE, 1);
        // Read before the next line, which empties the cluster.
        size = cluster.listSize;
        cluster.moveAllToEnd(body.sides);
        return plane;
    };
    uint32_t alone = 0, equalEnds = 0, zeroStep = 0;
    // Without the sweep, end and step are not used, so zeros will do.
    const PLANE p = run(false, 0, 0, alone);
    const PLANE a = run(true, 0.004, 0.001, equalEnds);
    // The end of 0.01 lies above the begin of 0.004, but a step of 0 could never reach it. The
    // sweep has to stop after its first thickness instead of looping on.
    const PLANE b = run(true, 0.01, 0, zeroStep);
    // If the seed had stayed alone, the comparisons below would agree without testing the growth.
    EXPECT_GT(alone, 1u);
    EXPECT_EQ(equalEnds, alone);
    EXPECT_EQ(zeroStep, alone);
    for (const PLANE& q : {a, b}) {
        EXPECT_NEAR(q.normal | p.normal, 1, 1e-12);
        EXPECT_NEAR(q.d, p.d, 1e-12);
    }
}

TEST(ClusteredModel, AGridCubeInsideALargerBoxGivesTheCube)
{
    Model complex(GridCube(4, 20, 21, 21));
    // Two triangles for each grid cell on three pairs of faces: 2 x 2 x (20 x 21 + 20 x 21 + 21 x
    // 21) = 5124.
    ASSERT_EQ(complex.polyhedron->sideCount, 5124);
    Model simple(GridCube(5, 1, 1, 1));
    const auto parameters = ClusterParameters();
    Model result(BuildClusteredModel(complex.placed.get(), simple.placed.get(), parameters.get()));
    ASSERT_TRUE(result.polyhedron);
    ASSERT_EQ(result.polyhedron->sideCount, 6);
    EXPECT_EQ(result.polyhedron->vertexCount, 8);
    for (int s = 0; s < 6; ++s) {
        const PLANE& plane = result.polyhedron->sides[s].plane;
        // For a unit normal the absolute components add up to 1 only if it runs along an axis; a
        // tilted one gives more.
        EXPECT_NEAR(std::fabs(plane.normal.x) + std::fabs(plane.normal.y) + std::fabs(plane.normal.z), 1, 1e-9);
        EXPECT_NEAR(plane.d, -2, 0.01);
    }
    EXPECT_NEAR(result.polyhedron->volume(), 64, 0.5);
    // The result is already in world coordinates, so its placement is the neutral one.
    EXPECT_EQ(result.placed->placement.scale, 1.0);
    EXPECT_EQ(result.placed->placement.flags, 0);
}

TEST(ClusteredModel, AMissingParameterIsNamedAndGivesNull)
{
    Model complex(GridCube(2, 2, 2, 2));
    Model simple(GridCube(3, 1, 1, 1));
    for (int id : {MODEL_EPS_MAXIMUM, MODEL_EPS_VOLUME, MODEL_EPS_BEGIN, MODEL_EPS_STEP, MODEL_EPS_END}) {
        PROPERTY_SET parameters;
        for (int other : {MODEL_EPS_MAXIMUM, MODEL_EPS_VOLUME, MODEL_EPS_BEGIN, MODEL_EPS_STEP, MODEL_EPS_END})
            if (other != id)
                parameters.addDouble(other, "value", 4, 0.01);
        body_test::PrintCapture capture;
        EXPECT_EQ(BuildClusteredModel(complex.placed.get(), simple.placed.get(), &parameters), nullptr) << id;
        std::string printed;
        for (const std::string& line : capture.texts())
            printed += line;
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the output begins with the message. Empty output fails too.
        EXPECT_EQ(printed.rfind("One or more parameter is not available.", 0), 0u) << id << printed;
    }
    const auto parameters = ClusterParameters();
    EXPECT_EQ(BuildClusteredModel(static_cast<const PLACED_POLYHEDRON*>(nullptr), simple.placed.get(),
                                  parameters.get()),
              nullptr);
    EXPECT_EQ(BuildSimpleModel(complex.placed.get(), static_cast<const PLACED_POLYHEDRON*>(nullptr), 0.01, 0.1),
              nullptr);
}

// With a tolerance of -1 every cluster plane has a vertex beyond it: no
// plane is kept, and the result is the simple model carried into world
// coordinates.
TEST(ClusteredModel, WhenEveryClusterFailsTheResultIsTheSimpleModelInTheWorld)
{
    const BASIS placement(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(10, 0, 0), 2.0, 7);
    Model simple(GridCube(3, 1, 1, 1), placement);
    Model offset(GridCube(2, 3, 3, 3, 0.05, 11), placement);
    // Both values have to be -1: a maximum below the end is raised to the end, so the default end
    // of 0.003 would undo a maximum of -1 on its own.
    const auto parameters = ClusterParameters(-1, -1);
    const double zero = 0;
    parameters->setValue(MODEL_EPS_BEGIN, PROPERTY_DOUBLE, &zero);
    Model result(BuildClusteredModel(offset.placed.get(), simple.placed.get(), parameters.get()));
    ASSERT_TRUE(result.polyhedron);
    // The simple model's twelve triangles, uncut.
    EXPECT_EQ(result.polyhedron->sideCount, 12);
    // The edge of 3 gives 27, and the placement's scale of 2 multiplies volume by 2 cubed, 8.
    EXPECT_NEAR(result.polyhedron->volume(), 27 * 8, 1e-6);
    const DEVORU centre = result.polyhedron->vertexCentre();
    // The cube is centred on the origin and spun about z through it, so only the shift of 10 moves
    // its centre.
    EXPECT_NEAR(centre.x, 10, 1e-9);
    EXPECT_EQ(result.placed->placement.flags, 0);
    EXPECT_EQ(result.placed->placement.shift.x, 0);
}

// epsMaximum below epsEnd is raised to it.
TEST(ClusteredModel, EpsMaximumBelowEpsEndActsAsEpsEnd)
{
    Model complex(GridCube(4, 6, 6, 6, 0.004, 5));
    Model simple(GridCube(5, 1, 1, 1));
    const auto low = ClusterParameters(0, 0.01);
    const auto equal = ClusterParameters(0.01, 0.01);
    Model a(BuildClusteredModel(complex.placed.get(), simple.placed.get(), low.get()));
    Model b(BuildClusteredModel(complex.placed.get(), simple.placed.get(), equal.get()));
    ASSERT_TRUE(a.polyhedron && b.polyhedron);
    // Two models without sides could have equal bytes as well; this rules that out.
    EXPECT_GT(a.polyhedron->sideCount, 0);
    EXPECT_EQ(ModelBytes(*a.polyhedron), ModelBytes(*b.polyhedron));
}

TEST(SimpleModel, SupportPlanesOfTheComplexModelCutTheSimpleOne)
{
    Model complex(RoofBox(0.2), BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0.5), 1.0, 2));
    // This cube reaches from -2 to 2 on each axis and so encloses the shifted roof box, whose z
    // runs from -0.5 to 1.7. Every side of the result therefore comes from a cut.
    Model simple(GridCube(4, 1, 1, 1));
    Model result(BuildSimpleModel(complex.placed.get(), simple.placed.get(), 1e-9, 0.001));
    ASSERT_TRUE(result.polyhedron);
    // The roof with the walls and bottom, moved up by a half.
    EXPECT_EQ(result.polyhedron->sideCount, 9);
    // The box of edge 2 holds 8, and the roof is a pyramid on a base of 4 with height 0.2, which
    // adds 4 x 0.2 / 3.
    EXPECT_NEAR(result.polyhedron->volume(), 8 + 4 * 0.2 / 3, 1e-9);
    double top = -1e300;
    for (int v = 0; v < result.polyhedron->vertexCount; ++v)
        top = std::max(top, result.polyhedron->vertices[v].z);
    EXPECT_NEAR(top, 1.7, 1e-9);
}

// Two models built at once on two threads agree with those built alone.
TEST(ClusteredModel, TwoThreadsAgreeWithOne)
{
    Model first(GridCube(4, 8, 8, 8, 0.004, 1));
    Model second(GridCube(3, 6, 7, 7, 0.003, 2));
    Model simple(GridCube(5, 1, 1, 1));
    const auto parameters = ClusterParameters();
    // A failed build gives an empty string. The assertions after the runs alone reject that, so
    // two failures cannot pass as agreement.
    auto build = [&](const Model& complex) {
        Model result(BuildClusteredModel(complex.placed.get(), simple.placed.get(), parameters.get()));
        return result.polyhedron ? ModelBytes(*result.polyhedron) : std::string();
    };
    const std::string a = build(first), b = build(second);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    std::string ta, tb;
    // Each thread writes a string of its own, read only after the joins. The simple model and the
    // parameters are shared by both builds, which must not change them.
    std::thread one([&] { ta = build(first); });
    std::thread two([&] { tb = build(second); });
    one.join();
    two.join();
    EXPECT_EQ(ta, a);
    EXPECT_EQ(tb, b);
}

// The dented roof box: its top becomes one side within the default
// thickness or the one of id 14, and stays four triangles below the dent.
TEST(ModelSmoothing, AFigureIsSmoothedWithItsValuesOrTheDefaults)
{
    struct Case {
        double thickness;  // 0: no value object
        bool flattened;
    };
    // The dent is 0.005 deep: 0.02 exceeds it and flattens the top, 0.001 does not. With 0, values
    // stays null and the defaults apply.
    for (const Case& c : {Case{0, true}, Case{0.02, true}, Case{0.001, false}}) {
        POLYHEDRON_ENTRY figure(RoofBox(-0.005).release());
        figure.placed->defaultColour = 5;
        std::unique_ptr<PROPERTY_SET> values;
        if (c.thickness > 0) {
            values = std::make_unique<PROPERTY_SET>();
            values->addDouble(14, "thickness", 4, c.thickness);
        }
        PLACED_POLYHEDRON* out = nullptr;
        // The return value is null even on success. The model comes back through out, and the
        // caller has to delete it.
        EXPECT_EQ(SmoothModelFacets(&out, &figure, values.get()), nullptr);
        Model result(out);
        ASSERT_TRUE(result.polyhedron) << c.thickness;
        int up = 0;
        // Counts the sides that face up. The dented triangles tilt so little that all four pass
        // 0.9, so the count is 4 unless they were joined into one.
        for (int s = 0; s < result.polyhedron->sideCount; ++s)
            up += result.polyhedron->sides[s].plane.normal.z >= 0.9;
        EXPECT_EQ(up == 1, c.flattened) << c.thickness;
        EXPECT_EQ(result.placed->placement.scale, 1.0);
        EXPECT_EQ(result.placed->defaultColour, 5);
    }
    PLACED_POLYHEDRON* out = nullptr;
    EXPECT_EQ(SmoothModelFacets(&out, nullptr, nullptr), nullptr);
    EXPECT_EQ(out, nullptr);
}

TEST(ModelSmoothing, AFragmentGetsANewNumberedFigure)
{
    POLYHEDRON_ENTRY source(RoofBox(-0.005).release());
    const FRAGMENT_SMOOTHING parameters{0.01, 0.02, 0.005, {0, 0}, 1.002};
    std::unique_ptr<POLYHEDRON_ENTRY> a(SmoothFragmentFacets(source.placed, parameters));
    std::unique_ptr<POLYHEDRON_ENTRY> b(SmoothFragmentFacets(source.placed, parameters));
    ASSERT_TRUE(a && b);
    int na = -1, nb = -1;
    ASSERT_EQ(std::sscanf(a->getName(), "Fragment %i", &na), 1);
    ASSERT_EQ(std::sscanf(b->getName(), "Fragment %i", &nb), 1);
    // Only the difference is checked, because the number runs on from call to call and its start
    // depends on what ran before.
    EXPECT_EQ(nb, na + 1);
    ASSERT_TRUE(a->placed && a->placed->polyhedron);
    // The four dented triangles have become one top, which makes six sides with the bottom and the
    // four walls.
    EXPECT_EQ(a->placed->polyhedron->sideCount, 6);
    EXPECT_EQ(SmoothFragmentFacets(nullptr, parameters), nullptr);
}

}  // namespace scan_models_test
