// Polyhedron helpers, planar polygons and the crystal constants.

#include "CubePolyhedron.h"
#include "viewer/gem/PlanarPolygons.h"
#include "viewer/gem/PolyhedronHelpers.h"
#include "viewer/gem/SimpleCrystal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace geometry_test {

using Poly = std::unique_ptr<POLYHEDRON>;

// The cube side whose outward normal is closest to n.
int SideFacing(const POLYHEDRON& p, const DEVORU& n)
{
    // The operator | is the dot product, which for unit normals is the cosine of the angle. For n
    // = (-1, 0, 0) the facing side of a cube scores 1, the opposite one -1 and the rest 0. On a
    // tie the lower index stays.
    int best = 0;
    for (int i = 1; i < p.sideCount; ++i)
        if ((p.sides[i].plane.normal | n) > (p.sides[best].plane.normal | n))
            best = i;
    return best;
}

// The mean of the vertices, which is the middle of a box. The polyhedron needs at least one
// vertex, because the sum is divided by their count.
DEVORU Centre(const POLYHEDRON& p)
{
    DEVORU c(0, 0, 0);
    for (int i = 0; i < p.vertexCount; ++i)
        c = c + p.vertices[i];
    return c / p.vertexCount;
}

TEST(PolyhedronFromSide, BoxOnASideFacingMinusXIsUnturnedAtTheSideCentre)
{
    Poly cube(vt_test::MakeCube(1));
    const int side = SideFacing(*cube, DEVORU(-1, 0, 0));
    // The last argument is the depth of the box. The cube side measures 2 by 2, so a depth of 1
    // gives the volume 2 * 2 * 1 = 4.
    Poly box(PolyhedronFromSide(cube.get(), side, 1));
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->volume(), 4, 1e-9);
    // The box reaches from the side plane x = -1 into the cube, to x = 0.
    const DEVORU c = Centre(*box);
    EXPECT_NEAR(c.x, -0.5, 1e-12);
    EXPECT_NEAR(c.y, 0, 1e-12);
    EXPECT_NEAR(c.z, 0, 1e-12);
    // Side 3 of the box is its base: it lies in the chosen cube side and faces the same way,
    // outwards.
    EXPECT_NEAR(box->sides[3].plane.normal.x, -1, 1e-12);
    EXPECT_NEAR(box->sides[3].plane.distance(DEVORU(-1, 0.3, 0.2)), 0, 1e-12);
}

TEST(PolyhedronFromSide, EverySideOfACubeGetsAFiniteBoxInsideTheStone)
{
    // (1, 0, 0) is opposite (-1, 0, 0): the half turn needs an axis of
    // its own.
    Poly cube(vt_test::MakeCube(1));
    for (int side = 0; side < cube->sideCount; ++side) {
        SCOPED_TRACE(side);
        Poly box(PolyhedronFromSide(cube.get(), side, 1));
        ASSERT_TRUE(box);
        EXPECT_NEAR(box->volume(), 4, 1e-9);
        for (int i = 0; i < box->vertexCount; ++i) {
            EXPECT_TRUE(std::isfinite(box->vertices[i].x) && std::isfinite(box->vertices[i].y) &&
                        std::isfinite(box->vertices[i].z));
            // The base vertices lie exactly on the cube's surface, where rounding could decide the
            // answer. Shrinking them towards the origin, the cube's centre, moves them clearly
            // inside.
            EXPECT_EQ(cube->containsPoint(box->vertices[i] * 0.999), 1);
        }
        const PLANE& base = box->sides[3].plane;
        // The dot product of two unit normals is 1 when they point the same way.
        EXPECT_NEAR(base.normal | cube->sides[side].plane.normal, 1, 1e-9);
    }
}

TEST(PolyhedronFromSide, RefusesNullAndSideIndexOutOfRange)
{
    Poly cube(vt_test::MakeCube(1));
    // sideCount is the first index past the end, since sides are counted from 0.
    EXPECT_EQ(PolyhedronFromSide(cube.get(), cube->sideCount, 1), nullptr);
    EXPECT_EQ(PolyhedronFromSide(cube.get(), -1, 1), nullptr);
    EXPECT_EQ(PolyhedronFromSide(nullptr, 0, 1), nullptr);
}

TEST(SideArea, UnitSquareSideHasAreaOne)
{
    // Half an edge of 0.5 makes an edge of 1. A side index past the end answers the area 0.
    Poly cube(vt_test::MakeCube(0.5));
    for (int side = 0; side < cube->sideCount; ++side)
        EXPECT_NEAR(SideArea(cube.get(), side), 1, 1e-12);
    EXPECT_EQ(SideArea(cube.get(), cube->sideCount), 0);
}

TEST(FlippedPolyhedron, NegatesEveryPlaneAndTwiceRestoresThem)
{
    Poly cube(vt_test::MakeCube(2));
    Poly once(FlippedPolyhedron(cube.get()));
    ASSERT_TRUE(once);
    // Flipping returns a new polyhedron and leaves its source alone, so cube can still be compared
    // with the result of the second flip.
    Poly twice(FlippedPolyhedron(once.get()));
    ASSERT_TRUE(twice);
    for (int i = 0; i < cube->sideCount; ++i) {
        // Inward: the centre lies on the positive side.
        EXPECT_GT(once->sides[i].plane.distance(DEVORU(0, 0, 0)), 0);
        EXPECT_DOUBLE_EQ(twice->sides[i].plane.d, cube->sides[i].plane.d);
        EXPECT_DOUBLE_EQ(twice->sides[i].plane.normal.x, cube->sides[i].plane.normal.x);
        EXPECT_DOUBLE_EQ(twice->sides[i].plane.normal.z, cube->sides[i].plane.normal.z);
    }
    // A default polyhedron has no sides, and like null it yields no result.
    POLYHEDRON empty;
    EXPECT_EQ(FlippedPolyhedron(&empty), nullptr);
    EXPECT_EQ(FlippedPolyhedron(nullptr), nullptr);
}

TEST(TransformPolyhedron, ScaledTurnKeepsUnitNormalsAndVerticesOnTheirPlanes)
{
    Poly cube(vt_test::MakeCube(1));
    // A turn, a shift and a scale together: the scale of 2.5 must reach the plane distances but
    // not the length of the normals.
    const CONFORM move(SPIN(DEVORU(1, 2, 3), 0.7), DEVORU(5, -2, 1), 2.5);
    // Works in place, so the cube itself is changed.
    TransformPolyhedron(cube.get(), move);
    for (int i = 0; i < cube->sideCount; ++i) {
        const POLY_SIDE& side = cube->sides[i];
        EXPECT_NEAR(abs(side.plane.normal), 1, 1e-12);
        // The bound leaves out the last entry of the loop: k stops at the length minus 2.
        for (int k = 0; k + 1 < SideLoopLength(side.loop); ++k)
            EXPECT_NEAR(side.plane.distance(cube->vertices[side.loop[k]]), 0, 1e-9);
    }
    // Lengths grow by 2.5, so the volume grows by 2.5 cubed: 8 * 15.625 = 125.
    EXPECT_NEAR(cube->volume(), 8 * 2.5 * 2.5 * 2.5, 1e-9);
}

TEST(IntersectPolyhedra, OverlapGivesAnEngineOwnedHandleAndMissingSidesGiveNone)
{
    Poly a(vt_test::MakeCube(1));
    Poly b(vt_test::MakeCube(1));
    // Moves b to span x from 0 to 2, while a spans -1 to 1. They share 1 * 2 * 2 = 4.
    TransformPolyhedron(b.get(), CONFORM(getIdentitySpin(), DEVORU(1, 0, 0), 1));
    PolyhedronPtr* common = IntersectPolyhedra(a.get(), b.get());
    ASSERT_TRUE(common);
    ASSERT_TRUE(common->Get());
    EXPECT_EQ(common->Get(), common->GetPolyhedron());
    EXPECT_NEAR(common->Get()->volume(), 4, 1e-6);
    // The handle is given back through Destroy, not delete, and the polyhedron borrowed from it is
    // not used after that.
    common->Destroy();
    POLYHEDRON empty;
    EXPECT_EQ(IntersectPolyhedra(a.get(), &empty), nullptr);
    EXPECT_EQ(IntersectPolyhedra(nullptr, b.get()), nullptr);
    EXPECT_EQ(RefractPolyhedron(&empty, a.get(), 0, DEVORU(0, 0, 1), 0, 2.42), nullptr);
}

TEST(SimpleCrystal, IgnoresValuesNotAboveZero)
{
    CSimpleCrystal crystal;
    for (double bad : {0.0, -1.0}) {
        crystal.SetRefractiveIndex(bad);
        crystal.SetDensity(bad);
    }
    // The refused values leave the initial ones in place, which the valid 1.5 below then replaces.
    EXPECT_EQ(crystal.GetRefractiveIndex(), 2.42);
    EXPECT_EQ(crystal.GetDensity(), 3.51524);
    crystal.SetRefractiveIndex(1.5);
    EXPECT_EQ(crystal.GetRefractiveIndex(), 1.5);
}

// ---- Planar polygons ------------------------------------------------------------------------------

struct AreaCase {
    const char* name;
    std::vector<gpc_vertex> points;
    // The answer expected from ContourHasArea.
    bool area;
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of the bytes
// of the struct.
void PrintTo(const AreaCase& c, std::ostream* os)
{
    *os << c.name;
}

class ContourArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(ContourArea, TwiceTheSignedAreaAboveTheThreshold)
{
    const std::vector<gpc_vertex>& points = GetParam().points;
    // ContourHasArea takes a list that owns its vertices, so the shared test parameter is copied
    // into a fresh array.
    gpc_vertex_list list{static_cast<int>(points.size()), ArrayOwner<gpc_vertex>(new gpc_vertex[points.size()])};
    std::copy(points.begin(), points.end(), list.vertex.get());
    EXPECT_EQ(ContourHasArea(&list), GetParam().area);
}

// Twice the signed area is 1 for Triangle and -1 for Clockwise, so the sign must not matter. It is
// 0 for Collinear and 0.001 * 0.001 = 0.000001 for Tiny, which is below the threshold.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContourArea,
    ::testing::Values(AreaCase{"Triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
                      AreaCase{"Clockwise", {{0, 0}, {0, 1}, {1, 0}}, true},
                      AreaCase{"Collinear", {{0, 0}, {1, 1}, {2, 2}}, false},
                      AreaCase{"TwoPoints", {{0, 0}, {5, 5}}, false},
                      AreaCase{"Tiny", {{0, 0}, {0.001, 0}, {0, 0.001}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A polygon of contours given as point lists; freed with the fixture.
class Contours : public ::testing::Test {
protected:
    void Make(const std::vector<std::vector<gpc_vertex>>& contours)
    {
        polygon_.num_contours = static_cast<int>(contours.size());
        // The trailing parentheses zero the array, so no contour is marked as a hole.
        polygon_.hole.reset(new int[contours.size()]());
        polygon_.contour.reset(new gpc_vertex_list[contours.size()]);
        for (size_t i = 0; i < contours.size(); ++i) {
            polygon_.contour[i].num_vertices = static_cast<int>(contours[i].size());
            polygon_.contour[i].vertex.reset(new gpc_vertex[contours[i].size()]);
            std::copy(contours[i].begin(), contours[i].end(), polygon_.contour[i].vertex.get());
        }
    }
    // Runs after each test, whether the polygon still has its contours, has lost some or was never
    // filled.
    void TearDown() override { FreeGpcPolygon(&polygon_); }
    // A contour whose vertices lie at distances summing to d from its last.
    static std::vector<gpc_vertex> Sum(double d) { return {{d, 0}, {0, 0}}; }

    // The braces zero the struct, so a test that has not called Make works on a polygon without
    // contours.
    gpc_polygon polygon_{};
};

TEST_F(Contours, TheOneLargeContourAmongSmallOnesIsKept)
{
    Make({Sum(5), Sum(500), Sum(3)});
    // With the limit 10, just the contour measuring 500 is large; it moves to index 0 as the
    // others go.
    ASSERT_TRUE(KeepSingleLargeContour(&polygon_, 10));
    ASSERT_EQ(polygon_.num_contours, 1);
    EXPECT_EQ(polygon_.contour[0].vertex[0].x, 500);
}

TEST_F(Contours, TwoLargeContoursStayAndAnswerFalse)
{
    Make({Sum(50), Sum(500)});
    // With two contours above the limit there is no single one to keep, so the polygon is left as
    // it was.
    EXPECT_FALSE(KeepSingleLargeContour(&polygon_, 10));
    ASSERT_EQ(polygon_.num_contours, 2);
    EXPECT_EQ(polygon_.contour[0].vertex[0].x, 50);
}

TEST_F(Contours, AllSmallKeepsTheLastUnmeasured)
{
    Make({Sum(1), Sum(2), Sum(3)});
    // Once the first two have been dropped as too small, the last one stays without being
    // measured, although 3 is below 10 too.
    ASSERT_TRUE(KeepSingleLargeContour(&polygon_, 10));
    ASSERT_EQ(polygon_.num_contours, 1);
    EXPECT_EQ(polygon_.contour[0].vertex[0].x, 3);
}

TEST_F(Contours, OneContourIsKeptAndNoneRefused)
{
    EXPECT_FALSE(KeepSingleLargeContour(&polygon_, 10));
    Make({Sum(1)});
    // A single contour is kept at once, even though its 1 is below the limit.
    EXPECT_TRUE(KeepSingleLargeContour(&polygon_, 10));
    EXPECT_EQ(polygon_.num_contours, 1);
}

TEST(PlanarPolygons, LengthScalingAndThePolygonObject)
{
    DEVORU2 v(3, 4);
    // (3, 4) has length 5, so reaching 10 doubles both parts.
    SetDevoru2Length(v, 10);
    EXPECT_DOUBLE_EQ(v.x, 6);
    EXPECT_DOUBLE_EQ(v.y, 8);
    DEVORU2 zero(0, 0);
    // A zero vector has no direction and stays zero; dividing by its length would give NaN.
    SetDevoru2Length(zero, 10);
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);

    auto* polygon = new CPolygon2d(3);
    ASSERT_EQ(polygon->GetCount(), 3);
    EXPECT_EQ(polygon->GetPoint(2)[0], 0);
    // Point gives a writable pointer into the polygon, so the change is seen through GetPointAt.
    polygon->Point(1)->y = 7;
    EXPECT_EQ(polygon->GetPointAt(1)[1], 7);
    // The polygon is given back through Release, not delete.
    polygon->Release();
}

}  // namespace
