// Zone calculation: zone models in a reference frame, cells around the
// places where a diamond comes near its rough, the side tests and cuts,
// and the box and edge-sample routines.
#include "viewer/scene/ZoneCalc.h"

#include "../../common/CubePolyhedron.h"
#include "api/ModelFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace ZoneCalc;

namespace {

// The octahedron |x| + |y| + |z| <= r around c.
POLYHEDRON* MakeOctahedron(double r, const DEVORU& c)
{
    // Each facet is a closed run that repeats its first vertex, such as 0, 2, 4, 0, and 0xFFFF
    // ends the list: eight triangles, the four around vertex 4 (top) first, then the four around
    // vertex 5. The order turns counterclockwise seen from outside: +x, +y, +z gives a normal
    // along (1, 1, 1).
    static const uint16_t loops[] = {0, 2, 4, 0, 2, 1, 4, 2, 1, 3, 4, 1, 3, 0, 4, 3,
                                     2, 0, 5, 2, 1, 2, 5, 1, 3, 1, 5, 3, 0, 3, 5, 0, 0xFFFF};
    auto* o = new POLYHEDRON(loops);
    const DEVORU v[6] = {{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}};
    for (int i = 0; i < 6; ++i)
        o->vertices[i] = v[i] + c;
    // The side planes are worked out from the vertex positions, so this has to come after the loop
    // that places them.
    o->computeSidePlanes();
    return o;
}

// Takes ownership of the polyhedron and destroys it on return, so callers pass a freshly made one
// and keep only the model. Without a placement the model stays where it was built, at scale 1.
Kavem::GeometricModel Model(POLYHEDRON* polyhedron, const CONFORM& placement = CONFORM(getIdentitySpin(),
                                                                                         DEVORU(0, 0, 0), 1))
{
    std::unique_ptr<POLYHEDRON> owned(polyhedron);
    Kavem::GeometricModel model;
    Kavem::FillModelGeometry(model, *owned);
    Kavem::SetModelPlacement(model, placement);
    return model;
}

// Runs the calculation with the bound of 0.03 that the expected values below rely on. A failure is
// only recorded here and may leave the result null, so callers assert the pointer before they use
// it.
std::unique_ptr<ZoneModel> Zones(const Kavem::GeometricModel& rough, const Kavem::GeometricModel& diamond)
{
    ZoneModel* out = nullptr;
    EXPECT_TRUE(ComputeZones(rough, diamond, &out, 0.03));
    return std::unique_ptr<ZoneModel>(out);
}

// A square side of the given half size in the plane z = 0 (vertices 0-3).
void SquareModel(ZoneModel& m, double h)
{
    m.vertices = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    ZoneSide side;
    side.plane = PLANE(DEVORU(0, 0, 1), 0);
    side.vertices = {0, 1, 2, 3};
    m.sides.push_back(side);
}

// Signed area of a planar loop: half the sum of the cross products (&) of successive vertices,
// each projected (\|) on the side's normal. It is positive when the loop runs counterclockwise
// about the normal. For the square of half size 1 each edge adds 2, so 8 / 2 = 4.
double LoopArea(const ZoneModel& m, const ZoneSide& side)
{
    double area = 0;
    const size_t n = side.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const DEVORU& a = m.vertices[side.vertices[i]];
        const DEVORU& b = m.vertices[side.vertices[(i + 1) % n]];
        area += (a & b) | side.plane.normal;
    }
    return area / 2;
}

}  // namespace

TEST(ZoneModel, MapsVerticesAndPlanesIntoTheReferenceFrame)
{
    // The two placements differ in rotation, offset and scale (2 against 0.5), so leaving out a
    // part of either one, or applying them in the wrong order, moves the vertices away from the
    // expected places.
    const CONFORM roughPlace(SPIN(DEVORU(0, 0, 1), 0.7), DEVORU(1, -2, 3), 2.0);
    const CONFORM diamondPlace(SPIN(DEVORU(1, 1, 0), 0.3), DEVORU(0.5, 0.25, -1), 0.5);
    const Kavem::GeometricModel rough = Model(vt_test::MakeCube(1), roughPlace);
    const Kavem::GeometricModel diamond = Model(MakeOctahedron(1, DEVORU(0, 0, 0)), diamondPlace);
    std::unique_ptr<ZoneModel> zones(BuildZoneModel(diamond, ModelPlacement(rough)));
    ASSERT_TRUE(zones);
    ASSERT_EQ(zones->vertices.size(), diamond.vertices.size());
    const CONFORM toRough = (~roughPlace);
    for (size_t i = 0; i < zones->vertices.size(); ++i) {
        // A vertex goes from the diamond's own frame to the common one by the diamond's placement,
        // then into the rough's frame by the inverse of the rough's.
        const DEVORU expected = toRough(diamondPlace(diamond.vertices[i]));
        EXPECT_NEAR(abs(zones->vertices[i] - expected), 0, 1e-12) << i;
    }
    for (const ZoneSide& side : zones->sides) {
        // The scales combine to 0.5 / 2 = 0.25, yet the normal must have length 1 again, or the
        // plane equation would no longer give true distances.
        EXPECT_NEAR(abs(side.plane.normal), 1, 1e-12);
        for (int32_t v : side.vertices)
            EXPECT_NEAR((side.plane.normal | zones->vertices[v]) + side.plane.d, 0, 1e-12);
        // Outward still: the octahedron's centre is on the negative side.
        EXPECT_LT((side.plane.normal | toRough(diamondPlace(DEVORU(0, 0, 0)))) + side.plane.d, 0);
        // 1e20 is the distance a side holds as long as nothing near it has been found; building
        // the model alone must leave it so.
        EXPECT_EQ(side.distance, 1e20);
    }
    EXPECT_EQ(zones->bones.size(), diamond.bones.size());
}

TEST(ZoneModel, SingularReferencePlacementBuildsNothing)
{
    Kavem::GeometricModel rough = Model(vt_test::MakeCube(1));
    // A matrix that flattens z to zero has no inverse, so nothing can be mapped into the rough's
    // frame.
    rough.transform = MATRIX(1, 0, 0, 0, 1, 0, 0, 0, 0);
    const Kavem::GeometricModel diamond = Model(vt_test::MakeCube(0.5));
    // The pointer starts out as a non-null dummy that is never dereferenced: the null found
    // afterwards must therefore have been written by the failing call itself.
    ZoneModel* out = reinterpret_cast<ZoneModel*>(1);
    EXPECT_FALSE(ComputeZones(rough, diamond, &out, 0.03));
    EXPECT_EQ(out, nullptr);
    int result = 0;
    EXPECT_FALSE(ModelsIntersect(rough, diamond, &result));
}

TEST(ComputeZones, DiamondWellInsideKeepsEveryDistanceAndMakesNoCell)
{
    const Kavem::GeometricModel rough = Model(vt_test::MakeCube(1));
    // The apexes lie 0.1 from the cube's faces, more than the bound of 0.03, so the octahedron
    // must come through with its 8 facets and 6 vertices uncut.
    const Kavem::GeometricModel diamond = Model(MakeOctahedron(0.9, DEVORU(0, 0, 0)));
    auto zones = Zones(rough, diamond);
    ASSERT_TRUE(zones);
    EXPECT_EQ(zones->sides.size(), 8u);
    EXPECT_EQ(zones->vertices.size(), 6u);
    for (const ZoneSide& side : zones->sides)
        EXPECT_EQ(side.distance, 1e20);
}

TEST(ComputeZones, TouchingFacetsGetCellsOfDistanceZeroAtTheTouchingPoint)
{
    // The apex (0, 0, 1) touches the rough's top; the rest is 0.5 away.
    const Kavem::GeometricModel rough = Model(vt_test::MakeCube(1));
    const Kavem::GeometricModel diamond = Model(MakeOctahedron(0.5, DEVORU(0, 0, 0.5)));
    auto zones = Zones(rough, diamond);
    ASSERT_TRUE(zones);
    ASSERT_GT(zones->sides.size(), 8u);
    int touching = 0;
    double area[8] = {};
    for (size_t i = 0; i < zones->sides.size(); ++i) {
        const ZoneSide& side = zones->sides[i];
        // A cell is either untouched by the search or holds a distance within the bound; a value
        // in between would mean that a distance too large to count was stored.
        EXPECT_TRUE(side.distance == 1e20 || side.distance <= 0.03) << side.distance;
        // Each cell keeps its facet's plane; the areas add up per facet.
        for (int f = 0; f < 8; ++f)
            if (std::fabs((side.plane.normal | diamond.sides[f].plane.normal) - 1) < 1e-9)
                area[f] += LoopArea(*zones, side);
        double radius;
        const DEVORU c = SideCentre(side, zones->vertices, &radius);
        if (side.distance < 1e-5) {
            ++touching;
            EXPECT_LT(abs(c - DEVORU(0, 0, 1)), 0.1);
        }
        // A lower facet has vertices at z 0.5, 0.5 and 0, so its centre falls below 0.4, while the
        // upper facets lie wholly at z 0.5 and above.
        if (c.z < 0.4) {
            EXPECT_EQ(side.distance, 1e20);  // the lower facets are far away
        }
        if (side.distance < 0.03) {
            // Only the rough's top is near: the distance is that of the
            // cell's highest vertex below it.
            double top = -1;
            for (int32_t v : side.vertices)
                top = std::max(top, zones->vertices[v].z);
            EXPECT_NEAR(1 - top, side.distance, 1e-9);
        }
    }
    EXPECT_GE(touching, 4);  // around the apex on each of the four upper facets
    // An equilateral triangle of side a has the area sqrt(3) / 4 * a * a; with a * a = 0.5 that is
    // about 0.2165. Cells that overlap or leave a gap would change the sum for their facet.
    const double facetArea = std::sqrt(3.0) / 2 * 0.5 * 0.5;  // equilateral, side 0.5 sqrt 2
    for (double a : area)
        EXPECT_NEAR(a, facetArea, 1e-9);
}

// The answer has two parts: the return value says whether the test could be made, and the result
// is -1 when the surfaces meet or coincide, 1 when they don't. A model wholly inside the other
// counts as 1, the same as one far away, so 1 alone doesn't mean that the bodies are apart.
TEST(ModelsIntersect, IdenticalCrossingAndSeparateModels)
{
    const Kavem::GeometricModel cube = Model(vt_test::MakeCube(1));
    struct Case {
        const char* name;
        Kavem::GeometricModel other;
        int expected;
    } cases[] = {
        {"identical", Model(vt_test::MakeCube(1)), -1},
        {"crossing", Model(vt_test::MakeCube(1), CONFORM(getIdentitySpin(), DEVORU(1, 0.3, 0.2), 1)), -1},
        {"inside", Model(MakeOctahedron(0.5, DEVORU(0, 0, 0))), 1},
        {"apart", Model(vt_test::MakeCube(1), CONFORM(getIdentitySpin(), DEVORU(5, 0, 0), 1)), 1},
    };
    for (const Case& c : cases) {
        // Zero is neither of the expected answers, so a result that was never written shows up as
        // a failure.
        int result = 0;
        EXPECT_TRUE(ModelsIntersect(cube, c.other, &result)) << c.name;
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

TEST(SplitSideBySegment, CutsThroughEdgesCornersOrNothing)
{
    // A cut adds a vertex only where it crosses the inside of an edge and reuses a corner it
    // passes through: the middle cut adds two (6), the diagonal none (4), and the one from a
    // corner to the midpoint of the right edge adds one (5). A segment that only touches a corner,
    // misses the square or ends inside it changes nothing.
    struct Case {
        const char* name;
        DEVORU s, e;
        int sides;     // afterwards
        int vertices;  // afterwards
    } cases[] = {
        {"middle", {0, -5, 0}, {0, 5, 0}, 2, 6},
        {"through two corners", {-5, -5, 0}, {5, 5, 0}, 2, 4},
        {"through a corner and an edge", {-1, -1, 0}, {1, 0, 0}, 2, 5},
        {"touching one corner", {2, 0, 0}, {0, 2, 0}, 1, 4},
        {"missing", {0, 2, 0}, {1, 2, 0}, 1, 4},
        {"ending inside", {0, -5, 0}, {0, 0, 0}, 1, 4},
    };
    for (const Case& c : cases) {
        ZoneModel m;
    SquareModel(m, 1);
        const int added = SplitSideBySegment(m, 0, c.s, c.e);
        EXPECT_EQ(static_cast<int>(m.sides.size()), c.sides) << c.name;
        EXPECT_EQ(static_cast<int>(m.vertices.size()), c.vertices) << c.name;
        EXPECT_EQ(added, c.sides == 2 ? 1 : 0) << c.name;
        if (c.sides == 2) {
            EXPECT_NEAR(LoopArea(m, m.sides[0]) + LoopArea(m, m.sides[1]), 4, 1e-12) << c.name;
            // The new side lies on the positive side of the cut.
            for (int32_t v : m.sides[1].vertices)
                EXPECT_GE(m.sides[0].plane.normal | ((m.vertices[v] - c.s) & (c.e - c.s)), -1e-9) << c.name;
        }
    }
}

TEST(SplitSideAroundPoint, GridOfCellsAroundThePoint)
{
    ZoneModel m;
    SquareModel(m, 1);
    // An arbitrary mark: each piece must inherit the distance of the side it was cut from.
    m.sides[0].distance = 7;
    std::vector<int> cells;
    // The grid reaches 0.5 from the point along its axes and about 0.71 to its corners, while the
    // nearest edge is 0.8 away. It fits whole, so each grid cell keeps its full 0.0625; together
    // they cover 1 and the outer pieces the remaining 3.
    ASSERT_TRUE(SplitSideAroundPoint(m, 0, DEVORU(0.1, 0.2, 0), 0.25, 2, true, &cells));
    // Within 0.5 of the point: (2n)^2 = 16 cells of 0.25, all refined; the
    // rest of the square in up to four outer pieces, not refined.
    int grid = 0, outer = 0;
    double total = 0;
    for (int i : cells) {
        const ZoneSide& s = m.sides[i];
        const double a = LoopArea(m, s);
        total += a;
        EXPECT_EQ(s.distance, 7);
        if (s.refined) {
            ++grid;
            EXPECT_NEAR(a, 0.0625, 1e-12);
        } else {
            ++outer;
        }
    }
    EXPECT_EQ(grid, 16);
    EXPECT_LE(outer, 4);
    EXPECT_EQ(cells.size(), m.sides.size());  // the side itself is listed too
    EXPECT_NEAR(total, 4, 1e-12);

    ZoneModel point;
    // With half size 0 all four corners coincide, and the side has no extent to lay a grid over.
    // It must be refused, as must a negative cell count.
    SquareModel(point, 0);
    EXPECT_FALSE(SplitSideAroundPoint(point, 0, DEVORU(0, 0, 0), 0.25, 2, true, &cells));
    EXPECT_FALSE(SplitSideAroundPoint(m, 0, DEVORU(0, 0, 0), 0.25, -1, true, &cells));
}

TEST(PointInSide, InsideOutsideEdgesAndNoUsableRay)
{
    ZoneModel m;
    SquareModel(m, 1);
    const SideBox box = MakeSideBox(m.sides[0], m.vertices);
    EXPECT_TRUE(PointInSide(m.sides[0], m.vertices, box, DEVORU(0.3, -0.2, 0)));
    EXPECT_TRUE(PointInSide(m.sides[0], m.vertices, box, DEVORU(0, -1, 0)));  // an edge's midpoint
    EXPECT_FALSE(PointInSide(m.sides[0], m.vertices, box, DEVORU(1.5, 0, 0)));
    EXPECT_FALSE(PointInSide(m.sides[0], m.vertices, box, DEVORU(0, 0, 0.1)));  // off the box

    // Three vertices on a line: every ray runs along an edge.
    ZoneModel flat;
    flat.vertices = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    ZoneSide side;
    side.plane = PLANE(DEVORU(0, 0, 1), 0);
    side.vertices = {0, 1, 2};
    // The point lies on the line and within the box, so the box test can't settle the matter
    // first. With no ray to decide by, the routine throws instead of answering.
    EXPECT_THROW(PointInSide(side, flat.vertices, MakeSideBox(side, flat.vertices), DEVORU(0.25, 0, 0)), ZoneError);
}

TEST(SideDistance, ParallelSquaresNearAndFar)
{
    ZoneModel z, g;
    SquareModel(z, 1);
    SquareModel(g, 0.5);
    for (DEVORU& v : g.vertices)
        v.z = 0.02;
    // The plane holds normal \| p + d = 0: with the normal pointing down and the vertices at z =
    // 0.02, d is 0.02. It has to be set by hand to agree with the moved vertices.
    g.sides[0].plane = PLANE(DEVORU(0, 0, -1), 0.02);
    const SideBox zb = MakeSideBox(z.sides[0], z.vertices), gb = MakeSideBox(g.sides[0], g.vertices);
    // The bound goes both ways: on entry it is the largest distance that counts, and on success it
    // becomes the distance found. It must therefore be set again before the next call, where 0.01
    // is less than the gap of 0.02 and the answer is false.
    double bound = 0.03;
    DEVORU zp, gp;
    ASSERT_TRUE(SideDistance(z.sides[0], z.vertices, zb, g.sides[0], g.vertices, gb, &bound, &zp, &gp));
    EXPECT_NEAR(bound, 0.02, 1e-12);
    EXPECT_NEAR(abs(zp - gp), 0.02, 1e-12);
    EXPECT_EQ(z.sides[0].clear, 1);
    bound = 0.01;
    EXPECT_FALSE(SideDistance(z.sides[0], z.vertices, zb, g.sides[0], g.vertices, gb, &bound, &zp, &gp));
}

TEST(SampleEdgePoints, InteriorPointsOnLongBones)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1));
    std::vector<DEVORU> points;
    ASSERT_TRUE(SampleEdgePoints(cube.get(), &points, 0.3));
    EXPECT_EQ(points.size(), 12u * 6);  // floor(2 / 0.3) on each of 12 bones
    for (const DEVORU& p : points) {
        EXPECT_NEAR(std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}), 1, 1e-12);
        // Counts the coordinates at +-1: a point inside an edge has two, a corner would have
        // three.
        int onEdge = (std::fabs(std::fabs(p.x) - 1) < 1e-12) + (std::fabs(std::fabs(p.y) - 1) < 1e-12) +
                     (std::fabs(std::fabs(p.z) - 1) < 1e-12);
        EXPECT_EQ(onEdge, 2);  // never an end point
    }
    points.clear();
    // A step longer than the edges (floor(2 / 2.5) = 0) is a success without points, unlike a null
    // or empty polyhedron, which is a failure.
    EXPECT_TRUE(SampleEdgePoints(cube.get(), &points, 2.5));
    EXPECT_TRUE(points.empty());
    EXPECT_FALSE(SampleEdgePoints(nullptr, &points, 0.05));
    POLYHEDRON empty;
    EXPECT_FALSE(SampleEdgePoints(&empty, &points, 0.05));
}

TEST(Bounds, PolyhedronBoxAndBoxTests)
{
    std::unique_ptr<POLYHEDRON> o(MakeOctahedron(2, DEVORU(1, 0, 0)));
    PolyhedronBoundsRecord b;
    ASSERT_TRUE(PolyhedronBounds(o.get(), &b));
    // Radius 2 around x = 1 spans -1 to 3, with the mean at 1. These small whole numbers are exact
    // in floating point, so they can be compared without a tolerance.
    EXPECT_EQ(b.min[0], -1);
    EXPECT_EQ(b.max[0], 3);
    EXPECT_EQ(b.size[2], 4);
    EXPECT_EQ(b.mean[0], 1);
    EXPECT_EQ(b.largest, 4);
    EXPECT_FALSE(PolyhedronBounds(static_cast<POLYHEDRON*>(nullptr), &b));
    POLYHEDRON empty;
    EXPECT_FALSE(PolyhedronBounds(&empty, &b));

    const SideBox a{{0, 0, 0}, {1, 1, 1}}, c{{1.5, 0, 0}, {2, 1, 1}};
    // The gap along x is 1.5 - 1 = 0.5. Boxes are apart only if the gap exceeds the margin, so a
    // margin of exactly 0.5 still counts as near.
    EXPECT_TRUE(BoxesApart(a, c, 0.4));
    EXPECT_FALSE(BoxesApart(a, c, 0.5));
    EXPECT_TRUE(PointOutsideBox(a, DEVORU(0.5, 1.01, 0.5)));
    // The box includes its boundary, so a point on its edge is not outside.
    EXPECT_FALSE(PointOutsideBox(a, DEVORU(1, 1, 0)));
}
