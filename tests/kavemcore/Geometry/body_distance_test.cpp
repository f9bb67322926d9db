// The signed distance from a point to a polyhedron and its body twin.
#include "BodyTestSupport.h"
#include "PolyhedronTestSupport.h"

#include "Geometry/Body.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "Geometry/polyhedron/BodyConversions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace body_distance_test {

using namespace polytest;
using body_test::AddPolyhedron;

// Since make is a plain function pointer, the lambdas in the table can't capture anything. Each
// call hands the caller a new polyhedron to own.
struct Shape {
    const char* name;
    std::unique_ptr<POLYHEDRON> (*make)();
};

const Shape SHAPES[] = {
    {"cube", [] { return Cube(-1, 1); }},
    {"tetrahedron", [] { return Tetrahedron(); }},
    {"pyramid", [] { return Pyramid(); }},
    {"octagonal prism", [] { return Prism(RegularPolygon(8, 1.5), -0.5, 2); }},
};

TEST(NearestBodyFeature, AgreesWithThePolyhedron)
{
    for (const Shape& shape : SHAPES) {
        const auto poly = shape.make();
        BODY body;
        PolyhedronToBody(*poly, body);
        int checked = 0;
        // A grid off every symmetry of the shapes, so that no point is within
        // rounding of two features.
        for (int i = 0; i < 15; ++i)
            for (int j = 0; j < 13; ++j)
                for (int k = 0; k < 10; ++k) {
                    // The grid runs from -2.043 to 2.157 in x, -2.061 to 2.139 in y and -1.037 to
                    // 2.563 in z, so it has points both inside and outside the shapes.
                    const double x = -2.043 + 0.3 * i, y = -2.061 + 0.35 * j, z = -1.037 + 0.4 * k;
                    const DEVORU p(x, y, z);
                    double s1 = 0, s2 = 0;
                    int index = 0;
                    const int k1 = NearestPolyhedronFeature(poly.get(), p, &s1, &index);
                    const int k2 = NearestBodyFeature(body, p, &s2);
                    // ASSERT ends the whole test at the first mismatch, because later points and
                    // shapes would mostly repeat the same failure.
                    ASSERT_EQ(k1, k2) << shape.name << " " << x << " " << y << " " << z;
                    // The tolerance grows with the value: at s1 = 3 it is 4e-12, and near zero it
                    // stays about 1e-12.
                    ASSERT_NEAR(s1, s2, 1e-12 * (1 + std::fabs(s1))) << shape.name << " " << x << " " << y << " " << z;
                    ++checked;
                }
        // The points of the hand-run check: vertices moved out and in.
        for (int i = 0; i < poly->vertexCount; ++i) {
            // Scaling is about the origin: even vertices move out to 1.5 times their position, odd
            // ones in to half. A halved cube corner is equally near three sides, which is harmless
            // because only the kind and value are compared, not the index.
            const DEVORU p = poly->vertices[i] * (i % 2 ? 0.5 : 1.5);
            double s1 = 0, s2 = 0;
            int index = 0;
            EXPECT_EQ(NearestPolyhedronFeature(poly.get(), p, &s1, &index), NearestBodyFeature(body, p, &s2));
            EXPECT_NEAR(s1, s2, 1e-14) << shape.name << " vertex " << i;
        }
        // Guards against a loop that checks nothing; the full grid gives 15 * 13 * 10 = 1950
        // points per shape.
        EXPECT_GT(checked, 1000);
    }
}

TEST(NearestBodyFeature, KindsAndSigns)
{
    const auto cube = Cube(0, 1);
    BODY body;
    PolyhedronToBody(*cube, body);
    struct Case {
        DEVORU point;
        int kind;
        double distance;
    };
    // The expected values are squared distances, negative inside. For (0.5, -1, -1) the nearest
    // bone lies at y = z = 0, giving 1 + 1 = 2.
    const Case cases[] = {
        {{1, 1, 1}, FEATURE_VERTEX, 0},
        {{0.5, 0.5, 0.75}, FEATURE_SIDE, -0.0625},  // inside, 0.25 below the top
        {{0.5, 0.5, 1.5}, FEATURE_SIDE, 0.25},
        {{0.5, -1, -1}, FEATURE_BONE, 2},
        {{2, 2, 2}, FEATURE_VERTEX, 3},
    };
    for (const Case& c : cases) {
        double d = 99;
        EXPECT_EQ(NearestBodyFeature(body, c.point, &d), c.kind);
        EXPECT_NEAR(d, c.distance, 1e-12);
    }
    BODY empty;
    // With FEATURE_NONE the output keeps its old value, here 99, so a caller must look at the
    // returned kind before using the distance.
    double d = 99;
    EXPECT_EQ(NearestBodyFeature(empty, DEVORU(0, 0, 0), &d), FEATURE_NONE);
    EXPECT_EQ(d, 99);
}

TEST(NearestBodyFeature, OpenBoneGivesTheUnsignedValue)
{
    // One square: its bones have no second side in the body, while the
    // polyhedron names the square on both sides of each bone.
    const std::vector<DEVORU> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const auto square = Make({0, 1, 2, 3, 0, END}, corners);
    BODY body;
    AddPolyhedron(body, corners, {{0, 1, 2, 3}});
    // The nearest point is (0.5, 0, 0), so the squared distance is 0.25 + 0.25 = 0.5, and only the
    // sign differs between the two results.
    const DEVORU below(0.5, -0.5, -0.5);  // nearest the bone 0-1, under the square
    double s1 = 0, s2 = 0;
    int index = 0;
    ASSERT_EQ(NearestPolyhedronFeature(square.get(), below, &s1, &index), FEATURE_BONE);
    ASSERT_EQ(NearestBodyFeature(body, below, &s2), FEATURE_BONE);
    EXPECT_DOUBLE_EQ(s1, -0.5);
    EXPECT_DOUBLE_EQ(s2, 0.5);
}

TEST(PointPolyhedronDistance, ForwardsEveryAnswer)
{
    const auto prism = Prism(RegularPolygon(6, 1), 0, 1);
    for (const DEVORU& p : {DEVORU(0, 0, 0.5), DEVORU(2, 0, 0.5), DEVORU(1, 0, 0), DEVORU(0.3, 0.2, 3)}) {
        double s1 = 0, s2 = 0;
        int i1 = -1, i2 = -1;
        EXPECT_EQ(PointPolyhedronDistance(prism.get(), p, &s1, &i1),
                  NearestPolyhedronFeature(prism.get(), p, &s2, &i2));
        // Exact equality is intended: both calls must give the same bits, not merely close values.
        EXPECT_EQ(s1, s2);
        EXPECT_EQ(i1, i2);
        EXPECT_EQ(PointDistanceToPolyhedron(prism.get(), p), s1);
    }
    // A null polyhedron yields 0, which a caller can't tell from a point on the surface.
    EXPECT_EQ(PointDistanceToPolyhedron(nullptr, DEVORU(0, 0, 0)), 0);
}

}  // namespace body_distance_test
