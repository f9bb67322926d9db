// Canonical poses by volume moments and the alignment of two polyhedra.
#include "../Geometry/PolyhedronTestSupport.h"

#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "GeometryModels/PolyhedronPose.h"
#include "optimise/PolyhedronTriangulation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace polyhedron_pose_test {

using namespace polytest;

constexpr double PI = 3.14159265358979323846;

// The cube's edges have length 1, so the box has the edges a, b and c and the volume a * b * c.
// The factors must be positive: a negative one would mirror the points and turn the loops inside
// out.
std::unique_ptr<POLYHEDRON> Box(double a, double b, double c)
{
    std::vector<DEVORU> points = CubePoints();
    for (DEVORU& p : points)
        p = DEVORU(a * p.x, b * p.y, c * p.z);
    return Make(CubeLoops(), points);
}

// A copy of poly moved by the map (planes recomputed).
std::unique_ptr<POLYHEDRON> Moved(const POLYHEDRON& poly, const CONFORM& map)
{
    auto copy = std::make_unique<POLYHEDRON>();
    poly.copyTo(*copy);
    // Moving the vertices leaves the copied planes at the old place; until computeSidePlanes runs,
    // the copy contradicts itself.
    for (int i = 0; i < copy->vertexCount; ++i)
        copy->vertices[i] = map(copy->vertices[i]);
    copy->computeSidePlanes();
    return copy;
}

// Every vertex of first, mapped, lies on a vertex of second.
void ExpectMapsOnto(const POLYHEDRON& first, const POLYHEDRON& second, const CONFORM& map, const char* name)
{
    // Vertices are matched by distance and not by index, because a symmetric shape has several
    // right answers: a box also fits its copy after a half turn about one of its axes.
    for (int i = 0; i < first.vertexCount; ++i) {
        const DEVORU p = map(first.vertices[i]);
        double nearest = 1e300;
        for (int j = 0; j < second.vertexCount; ++j)
            nearest = std::min(nearest, abs(p - second.vertices[j]));
        EXPECT_LT(nearest, 1e-6) << name << " vertex " << i;
    }
}

TEST(AlignPolyhedra, TurnedCopiesAlign)
{
    // Three distinct moments, two equal ones settled by the fourth-order
    // turn (a square prism), by the third-order one (a triangular prism).
    struct Case {
        const char* name;
        std::unique_ptr<POLYHEDRON> shape;
        CONFORM move;
    };
    // The moves have scale 1. A square of radius 1 has edges of 1.414, so the heights 0.7 and 2.5
    // make the prism's axis once its short and once its long direction, and the single moment
    // falls on either side of the equal pair.
    Case cases[] = {
        {"box quarter turn", Box(1, 2, 3), CONFORM(SPIN(DEVORU(0, 0, 1), PI / 2), DEVORU(5, -2, 1), 1)},
        {"box any turn", Box(1, 2, 3), CONFORM(SPIN(DEVORU(1, 2, -0.5), 2.2), DEVORU(0, 3, 0), 1)},
        {"square prism", Prism(RegularPolygon(4, 1), 0, 0.7),
         CONFORM(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(1, 1, 1), 1)},
        {"square prism tilted", Prism(RegularPolygon(4, 1), 0, 2.5),
         CONFORM(SPIN(DEVORU(0.3, -1, 0.2), 1.1), DEVORU(-4, 0, 2), 1)},
        {"triangular prism", Prism(RegularPolygon(3, 1), 0, 0.6),
         CONFORM(SPIN(DEVORU(0.2, 0.1, 1), 0.7), DEVORU(0, -1, 3), 1)},
    };
    for (Case& c : cases) {
        const auto copy = Moved(*c.shape, c.move);
        BASIS result;
        // The result is only meaningful with code 0, so a failure ends the test before the map is
        // used.
        ASSERT_EQ(AlignPolyhedra(*c.shape, *copy, result), 0) << c.name;
        ExpectMapsOnto(*c.shape, *copy, result, c.name);
    }
}

// A cube has three equal moments and so no preferred axes: 13 when it comes first, 23 when it
// comes second. The octagon has two equal moments, and its eightfold symmetry leaves the third and
// fourth orders nothing to settle the turn by.
TEST(AlignPolyhedra, FailuresAreCodes)
{
    const auto cube = Cube();
    const auto box = Box(1, 2, 3);
    POLYHEDRON empty;
    const auto octagon = Prism(RegularPolygon(8, 1), 0, 0.5);
    // The shift of 7 is a marker that shows whether a failing call has written to the result.
    BASIS result(getIdentitySpin(), DEVORU(7, 7, 7), 1, 0);
    EXPECT_EQ(AlignPolyhedra(*cube, *box, result), 13);
    EXPECT_EQ(AlignPolyhedra(*box, *cube, result), 23);
    EXPECT_EQ(AlignPolyhedra(empty, *box, result), 14);
    const int code = AlignPolyhedra(*octagon, *box, result);
    EXPECT_TRUE(code == 15 || code == 16) << code;
    EXPECT_EQ(result.shift.x, 7);  // untouched on failure
}

// The index of the least sum wins, and equal sums are settled in the order 1, 2, 3, 0. So {0.5, 2,
// 3, 0.5} gives 3 although index 0 is just as small, and 0 wins only when strictly least, as with
// 0.25.
TEST(HalfTurnOfSums, TiesGoXYZNone)
{
    struct Case {
        double sums[4];
        int turn;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 1}, {{1, 0.5, 0.5, 0.5}, 1}, {{1, 2, 0.5, 0.5}, 2}, {{1, 2, 3, 0.5}, 3},
        {{0.5, 2, 3, 0.5}, 3}, {{0.25, 2, 3, 0.5}, 0}, {{0.5, 0.5, 3, 4}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HalfTurnOfSums(c.sums), c.turn) << c.sums[0] << " " << c.sums[1] << " " << c.sums[2];
}

TEST(CanonicalPose, NormalisesCentreVolumeAndAxes)
{
    const auto box = Box(1, 2, 3);
    // CanonicalPose writes one point per vertex through the bare pointer, so the room must be
    // there before the call.
    std::vector<DEVORU> normalised(box->vertexCount);
    BASIS pose;
    ASSERT_EQ(CanonicalPose(*box, normalised.data(), pose), POSE_DISTINCT);
    for (int i = 0; i < box->vertexCount; ++i) {
        // The pose and the normalised points are two forms of one result: mapping the original
        // vertices must give the same points.
        const DEVORU p = pose(box->vertices[i]);
        EXPECT_LT(abs(p - normalised[i]), 1e-12);
    }
    // Volume 1 about the origin, the longest side along z.
    auto moved = Moved(*box, pose);
    DEVORU centre;
    PolyhedronCentroid(*moved, centre);
    EXPECT_LT(abs(centre), 1e-12);
    TRIANGLE_PAGES pages;
    const int count = TriangulatePolyhedron(*moved, pages);
    EXPECT_NEAR(VolumeAndCentroid(count, pages, moved->vertices, moved->vertexCount, centre), 1, 1e-12);
    double zMax = 0;
    for (const DEVORU& v : normalised)
        zMax = std::max(zMax, std::fabs(v.z));
    // The box has the volume 6, so volume 1 takes a scale of 1 / cbrt(6). Half the longest edge,
    // 1.5, becomes about 0.8255.
    EXPECT_NEAR(zMax, 1.5 / std::cbrt(6.0), 1e-7);
}

TEST(PrincipalAxes, Codes)
{
    DEVORU e1, e2, e3;
    // The six numbers are the upper triangle of a symmetric matrix row by row, so the diagonal
    // stands at the first, fourth and sixth place.
    EXPECT_EQ(PrincipalAxes(2, 0, 0, 2, 0, 2, e1, e2, e3), POSE_ALL_EQUAL);
    EXPECT_EQ(PrincipalAxes(3, 0, 0, 3, 0, 1, e1, e2, e3), POSE_LARGEST_EQUAL);
    // With two equal moments e1 is the axis of the single one, here z with 1 against 3 and 3. Its
    // sign is free, hence the fabs.
    EXPECT_NEAR(std::fabs(e1.z), 1, 1e-12);
    EXPECT_EQ(PrincipalAxes(1, 0, 0, 3, 0, 1, e1, e2, e3), POSE_SMALLEST_EQUAL);
    EXPECT_NEAR(std::fabs(e1.y), 1, 1e-12);
    EXPECT_EQ(PrincipalAxes(1, 0, 0, 2, 0, 3, e1, e2, e3), POSE_DISTINCT);
    // With distinct moments the axes go from the largest to the smallest: 3 on z, then 2 on y.
    EXPECT_NEAR(std::fabs(e1.z), 1, 1e-12);
    EXPECT_NEAR(std::fabs(e2.y), 1, 1e-12);
    // The triple product of 1 means the axes are right-handed, so they form a turn and not a
    // mirroring.
    EXPECT_NEAR(((e1 & e2) | e3), 1, 1e-12);
}

TEST(SupportValues, NeverBelowZero)
{
    const DEVORU vertices[2] = {{1, 2, 3}, {-1, 0, 0.5}};
    const DEVORU directions[3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    double values[3];
    SupportValues(2, vertices, 3, directions, values);
    EXPECT_EQ(values[0], 1);
    // Along -z the vertices give -3 and -0.5; the larger is still negative, so the value is held
    // at 0.
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], 2);
}

}  // namespace polyhedron_pose_test
