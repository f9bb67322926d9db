/*
 * Builds polyhedra as points plus faces that index them, then checks their measures, planes, edge
 * links and projections against values worked out by hand. Solids come either from the make
 * functions or from faces filled in by SetFace, which sets neither planes nor links; those tests
 * call computePlanes or linkNeighbours or assign a plane themselves. ExpectOutward ties planes to
 * the centroid, and countEdges sums up what the links say. The expected sign of volumes and planes
 * rests on rings running counter-clockwise seen from outside.
 */
#include "Geometry/base/Face.h"
#include "Geometry/base/RandomDraws.h"

#include <gtest/gtest.h>

#include <cmath>

namespace face_set_test {

namespace {

// Stores the corners and repeats the first one after the last, so {0, 1, 2} becomes 0, 1, 2, 0.
// Edge j then runs from entry j to entry j + 1 without a wrap at the last edge.
void SetFace(FACE& f, std::initializer_list<int> ring)
{
    f.setCount(static_cast<int>(ring.size()));
    int j = 0;
    for (int v : ring)
        f.indices.data[j++] = v;
    f.indices.data[j] = f.indices.data[0];
}

// A tolerance of 0 demands equal coordinates.
void ExpectNear(const DEVORU& a, const DEVORU& b, double tol = 1e-12)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Every face's normal points away from the centroid of the set.
void ExpectOutward(const FACE_SET& set)
{
    const FACE_CENTROID c = set.centroid();
    // A fatal check leaves only this helper; the calling test goes on.
    ASSERT_EQ(c.valid, 1);
    for (int i = 0; i < set.faces.count; ++i) {
        const PLANE& p = set.faces.data[i].plane;
        EXPECT_NEAR(p.normal | p.normal, 1.0, 1e-12) << i;
        // The expression is the signed distance of the centroid from the plane. It is negative
        // when the normal points away from the centroid.
        EXPECT_LT((p.normal | c.point) + p.d, 0) << i;
    }
}

} // namespace

TEST(FaceSet, BoxMeasuresAndLinks)
{
    FACE_SET set;
    // The arguments are half sizes: the sides are 2, 4 and 6, giving volume 48 and area 2 * (8 +
    // 12 + 24) = 88.
    set.makeBox(1, 2, 3);
    ASSERT_EQ(set.points.count, 8);
    ASSERT_EQ(set.faces.count, 6);
    EXPECT_DOUBLE_EQ(set.volume(), 48);
    EXPECT_DOUBLE_EQ(set.area(), 88);
    const FACE_CENTROID c = set.centroid();
    EXPECT_EQ(c.valid, 1);
    ExpectNear(c.point, DEVORU(0, 0, 0));
    int linked = -1, open = -1;
    set.countEdges(linked, open);
    EXPECT_EQ(linked, 12);
    EXPECT_EQ(open, 0);
    // Every neighbour entry names the same edge reversed.
    for (int i = 0; i < 6; ++i) {
        const FACE& f = set.faces.data[i];
        for (int j = 0; j < 4; ++j) {
            const FACE& g = set.faces.data[f.neighbours()[j]];
            // m is the position of the shared edge in the neighbour's ring. The neighbour runs
            // through it the other way, so its start is this face's end.
            const int m = f.neighbourEdges()[j];
            EXPECT_EQ(f.ring()[j], g.ring()[m + 1]);
            EXPECT_EQ(f.ring()[j + 1], g.ring()[m]);
        }
    }
    // The planes set directly agree with the computed ones.
    for (int i = 0; i < 6; ++i) {
        FACE copy;
        // The plane is recomputed on a copy, so the stored one remains for comparison.
        copy = set.faces.data[i];
        copy.computePlane(set.points.data);
        ExpectNear(copy.plane.normal, set.faces.data[i].plane.normal);
        EXPECT_NEAR(copy.plane.d, set.faces.data[i].plane.d, 1e-12);
        EXPECT_TRUE(set.faces.data[i].isConvex(set.points.data));
    }
}

TEST(FaceSet, NonPositiveSizesGiveEmptySets)
{
    FACE_SET set;
    // The set is filled first, so the empty result shows that a refused size clears old contents
    // rather than leaving them.
    set.makeBox(1, 1, 1);
    set.makeBox(1, 0, 1);
    EXPECT_EQ(set.points.count, 0);
    EXPECT_EQ(set.faces.count, 0);
    set.makeOctahedron(0);
    EXPECT_EQ(set.faces.count, 0);
    set.makeTetrahedron(-1);
    EXPECT_EQ(set.faces.count, 0);
    EXPECT_EQ(set.volume(), 0);
    EXPECT_EQ(set.centroid().valid, 0);
}

TEST(FaceSet, RegularSolids)
{
    FACE_SET tetra;
    tetra.makeTetrahedron(1);
    // This is the tetrahedron on four corners of a cube of side 2, a third of the cube's volume of
    // 8.
    EXPECT_NEAR(tetra.volume(), 8.0 / 3.0, 1e-12);
    ExpectOutward(tetra);
    FACE_SET octa;
    octa.makeOctahedron(1);
    EXPECT_NEAR(octa.volume(), 4.0 / 3.0, 1e-12);
    ExpectOutward(octa);
    int linked = 0, open = 0;
    octa.countEdges(linked, open);
    // Eight triangles have 24 sides, and each edge takes two of them.
    EXPECT_EQ(linked, 12);
    EXPECT_EQ(open, 0);
}

TEST(FaceSet, OrientedBoxKeepsMeasures)
{
    // The half sizes come first and the centre last, as the expected volume 8 * 1 * 2 * 3 = 48 and
    // the centroid check show.
    ORIENTED_BOX box{DEVORU(1, 2, 3), SPIN(), DEVORU(5, -1, 2)};
    box.rotation.setAxisAngle(DEVORU(1, 1, 0), 0.7);
    FACE_SET set;
    set.makeOrientedBox(box);
    EXPECT_NEAR(set.volume(), 48, 1e-9);
    const FACE_CENTROID c = set.centroid();
    ExpectNear(c.point, box.centre, 1e-12);
    // Every corner lies on the planes of its faces.
    for (int i = 0; i < set.faces.count; ++i) {
        const FACE& f = set.faces.data[i];
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(f.plane.distance(set.points.data[f.ring()[j]]), 0, 1e-12);
    }
    ExpectOutward(set);
}

TEST(FaceSet, DegenerateFacesGetZeroPlanes)
{
    FACE_SET set;
    set.points.resize(4);
    // The four points lie on one line, so the ring of the first face encloses no area and has no
    // normal direction.
    set.points.data[0] = DEVORU(0, 0, 0);
    set.points.data[1] = DEVORU(1, 1, 1);
    set.points.data[2] = DEVORU(3, 3, 3);
    set.points.data[3] = DEVORU(2, 2, 2);
    set.faces.resize(2);
    SetFace(set.faces.data[0], {0, 1, 2, 3});
    SetFace(set.faces.data[1], {0, 1});
    // The second face starts with a nonzero plane, so the zeros below prove that computePlanes
    // overwrites it.
    set.faces.data[1].plane = PLANE(DEVORU(1, 0, 0), 4);
    set.computePlanes();
    for (int i = 0; i < 2; ++i) {
        const PLANE& p = set.faces.data[i].plane;
        EXPECT_EQ(p.normal.x, 0);
        EXPECT_EQ(p.normal.y, 0);
        EXPECT_EQ(p.normal.z, 0);
        EXPECT_EQ(p.d, 0);
        EXPECT_EQ(set.faces.data[i].area(set.points.data), 0);
    }
}

TEST(FaceSet, SliverTakesBoundaryCentroid)
{
    struct Case {
        double height;
        DEVORU expected;
    };
    // Base 1 and apex above its midpoint: the area centroid sits at a third
    // of the height, the boundary centroid at about a quarter of it.
    const Case cases[] = {{1e-9, DEVORU(0.5, 1e-9 / 4, 0)}, {1e-3, DEVORU(0.5, 1e-3 / 3, 0)}};
    for (const Case& c : cases) {
        FACE_SET set;
        set.points.resize(3);
        set.points.data[0] = DEVORU(0, 0, 0);
        set.points.data[1] = DEVORU(1, 0, 0);
        set.points.data[2] = DEVORU(0.5, c.height, 0);
        set.faces.resize(1);
        SetFace(set.faces.data[0], {0, 1, 2});
        // The plane is given directly, so the case does not depend on computing a normal from a
        // nearly flat triangle.
        set.faces.data[0].plane = PLANE(DEVORU(0, 0, 1), 0);
        const FACE_CENTROID g = set.faces.data[0].centroid(set.points.data);
        EXPECT_EQ(g.valid, 1);
        EXPECT_NEAR(g.point.x, c.expected.x, 1e-12);
        // The bound scales with the height. A fixed 1e-12 would be too coarse to check the 1e-9
        // case to the same relative precision.
        EXPECT_NEAR(g.point.y, c.expected.y, c.height * 1e-6) << c.height;
    }
}

TEST(FaceSet, SameDirectionEdgesStayOpen)
{
    FACE_SET set;
    set.points.resize(4);
    set.points.data[0] = DEVORU(0, 0, 0);
    set.points.data[1] = DEVORU(1, 0, 0);
    set.points.data[2] = DEVORU(0, 1, 0);
    set.points.data[3] = DEVORU(0, -1, 0);
    set.faces.resize(2);
    // Both rings run along 0 -> 1 in the same direction. Linking needs opposite directions, so
    // this side stays open in both faces and is counted twice: 3 + 3 = 6.
    SetFace(set.faces.data[0], {0, 1, 2});
    SetFace(set.faces.data[1], {0, 1, 3});
    set.linkNeighbours();
    EXPECT_EQ(set.faces.data[0].neighbours()[0], -1);
    EXPECT_EQ(set.faces.data[1].neighbours()[0], -1);
    int linked = 0, open = 0;
    set.countEdges(linked, open);
    EXPECT_EQ(linked, 0);
    EXPECT_EQ(open, 6);
    // Reversing the second face links the shared edge.
    SetFace(set.faces.data[1], {1, 0, 3});
    // Changing a ring does not update the links, so they are built again. The shared edge now
    // counts once as linked and leaves 2 + 2 open sides.
    set.linkNeighbours();
    set.countEdges(linked, open);
    EXPECT_EQ(linked, 1);
    EXPECT_EQ(open, 4);
    EXPECT_EQ(set.faces.data[0].neighbours()[0], 1);
    EXPECT_EQ(set.faces.data[0].neighbourEdges()[0], 0);
}

TEST(FaceSet, Projections)
{
    FACE_SET set;
    set.makeBox(1, 2, 3);
    const FACE& bottom = set.faces.data[2];  // normal -z
    DEVORU2_ARRAY out;
    bottom.projectAxis2D(set.points.data, out);
    ASSERT_EQ(out.count, 4);
    // Dropping z with normal -z gives (y, x): the ring stays
    // counter-clockwise.
    EXPECT_EQ(out.data[0].x, set.points.data[4].y);
    EXPECT_EQ(out.data[0].y, set.points.data[4].x);
    double twiceArea = 0;
    // The cross products of successive corners add up to twice the signed area, positive for a
    // counter-clockwise ring. The bottom measures 2 by 4, hence 2 * 8.
    for (int j = 0; j < 4; ++j)
        twiceArea += out.data[j] & out.data[(j + 1) % 4];
    EXPECT_NEAR(twiceArea, 2 * 8, 1e-12);
    // The directions of the axes within the plane are not fixed here, so only area and orientation
    // are checked.
    bottom.projectToPlane2D(set.points.data, out);
    twiceArea = 0;
    for (int j = 0; j < 4; ++j)
        twiceArea += out.data[j] & out.data[(j + 1) % 4];
    EXPECT_NEAR(twiceArea, 2 * 8, 1e-12);
}

TEST(FaceSet, EllipsoidIsRepeatableAndConvex)
{
    FACE_SET a, b;
    a.makeEllipsoid(200, 1, 2, 3);
    b.makeEllipsoid(200, 1, 2, 3);
    ASSERT_GT(a.faces.count, 0);
    ASSERT_EQ(a.points.count, b.points.count);
    ASSERT_EQ(a.faces.count, b.faces.count);
    // Tolerance 0 makes this a test of exact repetition: two builds with the same arguments must
    // give the same points.
    for (int i = 0; i < a.points.count; ++i)
        ExpectNear(a.points.data[i], b.points.data[i], 0);
    for (int i = 0; i < a.faces.count; ++i)
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(a.faces.data[i].indices.data[k], b.faces.data[i].indices.data[k]);
    // The solid is inscribed, so its volume stays below 4/3 pi * 1 * 2 * 3, about 25.1, yet 200
    // requested points should fill more than 90 percent, about 22.6.
    const double ellipsoid = 4.0 / 3.0 * M_PI * 6;
    EXPECT_LT(a.volume(), ellipsoid);
    EXPECT_GT(a.volume(), 0.9 * ellipsoid);
    int linked = 0, open = 0;
    a.countEdges(linked, open);
    EXPECT_EQ(open, 0);
    // In a closed surface of triangles each face has 3 sides and each edge joins two of them.
    EXPECT_EQ(linked, 3 * a.faces.count / 2);
}

}  // namespace face_set_test
