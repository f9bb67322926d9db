#include "Geometry/BodyHelpers.h"
#include "Geometry/Face.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// Vertex rings of the sides, each as positions from the ring's start.
struct SIDE_SHAPE {
    PLANE plane;
    int key;
    std::vector<DEVORU> ring;
};

std::vector<SIDE_SHAPE> Shape(const BODY& body)
{
    std::vector<SIDE_SHAPE> out;
    for (const LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr) {
        const BODY_SIDE* side = static_cast<const BODY_SIDE*>(s);
        SIDE_SHAPE shape{side->plane, side->key, {}};
        for (const LIST_ITEM* r = side->fPtr; r; r = r->nextPtr)
            shape.ring.push_back(RefStart(r)->position);
        out.push_back(shape);
    }
    return out;
}

// Vertices some bone uses: a series of cuts can leave a vertex of none.
size_t UsedVertices(const BODY& body)
{
    std::set<const LIST_ITEM*> used;
    for (const LIST_ITEM* p = body.bones.fPtr; p; p = p->nextPtr) {
        used.insert(static_cast<const BODY_BONE*>(p)->vertex0);
        used.insert(static_cast<const BODY_BONE*>(p)->vertex1);
    }
    return used.size();
}

bool Near(const DEVORU& a, const DEVORU& b, double tolerance)
{
    return abs(a - b) <= tolerance;
}

// The same sides in the same order with the same planes and keys, and each
// ring the same cycle of corners within tolerance.
void ExpectSameShape(const BODY& fast, const BODY& cut, double tolerance, const std::string& what)
{
    const std::vector<SIDE_SHAPE> a = Shape(fast), b = Shape(cut);
    ASSERT_EQ(a.size(), b.size()) << what;
    EXPECT_EQ(fast.vertices.listSize, UsedVertices(fast)) << what;
    EXPECT_EQ(UsedVertices(fast), UsedVertices(cut)) << what;
    EXPECT_EQ(fast.bones.listSize, cut.bones.listSize) << what;
    for (size_t s = 0; s < a.size(); ++s) {
        EXPECT_EQ(a[s].plane.d, b[s].plane.d) << what << " side " << s;
        EXPECT_TRUE(Near(a[s].plane.normal, b[s].plane.normal, 0)) << what << " side " << s;
        EXPECT_EQ(a[s].key, b[s].key) << what << " side " << s;
        ASSERT_EQ(a[s].ring.size(), b[s].ring.size()) << what << " side " << s;
        const size_t m = a[s].ring.size();
        size_t shift = 0;
        while (shift < m && !Near(a[s].ring[0], b[s].ring[shift], tolerance))
            ++shift;
        ASSERT_LT(shift, m) << what << " side " << s;
        for (size_t k = 0; k < m; ++k)
            EXPECT_TRUE(Near(a[s].ring[k], b[s].ring[(k + shift) % m], tolerance)) << what << " side " << s;
    }
}

std::vector<PLANE> FacePlanes(const FACE_SET& set)
{
    std::vector<PLANE> planes;
    for (int i = 0; i < set.faces.count; ++i)
        planes.push_back(set.faces.data[i].plane);
    return planes;
}

void ExpectLikeCuts(const std::vector<PLANE>& planes, const std::vector<DEVORU>& points, const std::string& what)
{
    BODY fast, cut;
    CutCubeByPlanes(fast, 1000, planes, points.data(), static_cast<int>(points.size()));
    MergeCoincidentCorners(fast);
    CutCubeByPlanesInOrder(cut, 1000, planes);
    MergeCoincidentCorners(cut);
    ExpectSameShape(fast, cut, 1e-9, what);
}

}  // namespace

TEST(HalfSpaceBody, MatchesTheSeriesOfCuts)
{
    // Three planes at a corner (a box), four (an octahedron), many (an
    // ellipsoid's triangles, where six or more planes meet at a corner).
    FACE_SET box, octahedron, ellipsoid, fine;
    box.makeBox(1, 2, 3);
    octahedron.makeOctahedron(2);
    ellipsoid.makeEllipsoid(60, 3, 2, 1);
    fine.makeEllipsoid(400, 1, 0.7, 0.5);
    const FACE_SET* sets[] = {&box, &octahedron, &ellipsoid, &fine};
    const char* names[] = {"box", "octahedron", "ellipsoid", "fine ellipsoid"};
    for (int i = 0; i < 4; ++i) {
        const FACE_SET& set = *sets[i];
        ASSERT_GT(set.faces.count, 0) << names[i];
        std::vector<DEVORU> points(set.points.data, set.points.data + set.points.count);
        ExpectLikeCuts(FacePlanes(set), points, names[i]);
    }
}

TEST(HalfSpaceBody, RedundantAndUnboundedPlanesAsTheCutsLeaveThem)
{
    // A plane that misses the box, one that touches it at a corner, and an
    // open wedge of three planes that keeps cube sides.
    FACE_SET box;
    box.makeBox(1, 1, 1);
    std::vector<PLANE> planes = FacePlanes(box);
    planes.push_back(PLANE(DEVORU(0, 0, 1), -5));
    const DEVORU diagonal = DEVORU(1, 1, 1) / std::sqrt(3.0);
    planes.push_back(PLANE(diagonal, -std::sqrt(3.0)));
    std::vector<DEVORU> points(box.points.data, box.points.data + box.points.count);
    ExpectLikeCuts(planes, points, "box with extra planes");

    const std::vector<PLANE> wedge = {PLANE(DEVORU(1, 0, 0), -1), PLANE(DEVORU(0, 1, 0), -1),
                                      PLANE(DEVORU(-1, -1, 0) / std::sqrt(2.0), -1)};
    ExpectLikeCuts(wedge, {DEVORU(0, 0, 0)}, "wedge");
}

TEST(HalfSpaceBody, DeclinesAnOutsidePointAndTheCutsTakeOver)
{
    FACE_SET box;
    box.makeBox(1, 1, 1);
    const std::vector<PLANE> planes = FacePlanes(box);
    std::vector<int> keys(planes.size(), 0);
    BODY body;
    EXPECT_FALSE(IntersectHalfSpaces(planes, keys, DEVORU(5, 0, 0), body));
    EXPECT_EQ(body.sides.listSize, 0u);
    // A point on a side is not clearly inside either.
    EXPECT_FALSE(IntersectHalfSpaces(planes, keys, DEVORU(1, 0, 0), body));
    ExpectLikeCuts(planes, {DEVORU(5, 0, 0)}, "outside point");
}
