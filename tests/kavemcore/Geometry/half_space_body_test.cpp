#include "Geometry/BodyConversions.h"
#include "Geometry/BodyHelpers.h"
#include "Geometry/base/Face.h"
#include "Geometry/numeric/hull/HullFaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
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


// Planes of offsets within 1e-4 and normals within 0.01 degrees match.
bool HalfSpaceBodyPlanesMatch(const PLANE& a, const PLANE& b)
{
    return std::fabs(a.d - b.d) <= 1e-4 && (a.normal | b.normal) >= std::cos(0.01 * M_PI / 180);
}

// Of every group of matching triangle planes, the last is kept.
std::vector<char> KeepLastOfMatching(const std::vector<PLANE>& planes)
{
    std::vector<char> keep(planes.size(), 1);
    for (size_t i = 0; i < planes.size(); ++i)
        for (size_t j = i + 1; j < planes.size() && keep[i]; ++j)
            keep[i] = !HalfSpaceBodyPlanesMatch(planes[i], planes[j]);
    return keep;
}

std::vector<PLANE> KeptOnly(const std::vector<PLANE>& planes, const std::vector<char>& keep)
{
    std::vector<PLANE> out;
    for (size_t i = 0; i < planes.size(); ++i)
        if (keep[i])
            out.push_back(planes[i]);
    return out;
}

// The body read off the hull of the points against the cube cut by the
// kept planes through their dual hull and, for few planes, one by one.
void ExpectHullLikeCuts(const std::vector<DEVORU>& points, const std::string& what)
{
    FACE_SET hull;
    ConvexHullFaces(points.data(), static_cast<int>(points.size()), hull);
    ASSERT_GT(hull.faces.count, 0) << what;
    const std::vector<PLANE> planes = FacePlanes(hull);
    const std::vector<char> keep = KeepLastOfMatching(planes);
    const std::vector<PLANE> kept = KeptOnly(planes, keep);
    BODY fast, dual;
    ASSERT_TRUE(BodyOfPointHull(hull, keep, HalfSpaceBodyPlanesMatch, 1000, fast)) << what;
    EXPECT_EQ(TestBody(fast, 1e-9, -1), 0) << what;
    CutCubeByPlanes(dual, 1000, kept, points.data(), static_cast<int>(points.size()));
    ExpectSameShape(fast, dual, 1e-9, what + " against the dual hull");
    if (kept.size() <= 200) {
        BODY cut;
        CutCubeByPlanesInOrder(cut, 1000, kept);
        MergeCoincidentCorners(cut);
        ExpectSameShape(fast, cut, 1e-9, what + " against the cuts");
    }
}

std::vector<DEVORU> SetPoints(const FACE_SET& set)
{
    return std::vector<DEVORU>(set.points.data, set.points.data + set.points.count);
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

TEST(HalfSpaceBody, PointHullInsideTheCubeGivesTheBodyOfTheCuts)
{
    // Corners of three sides (a box), of four (an octahedron), of many
    // triangles (an ellipsoid cloud), and a box whose sides and
    // edges carry more points: joined coplanar triangles, points on edges
    // and inside sides that make no corner.
    FACE_SET box, octahedron, ellipsoid;
    box.makeBox(1, 2, 3);
    octahedron.makeOctahedron(2);
    ellipsoid.makeEllipsoid(400, 1, 0.7, 0.5);
    std::mt19937 random(5);
    std::vector<DEVORU> studded = SetPoints(box);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 60; ++i) {
        studded.emplace_back(unit(random), 2 * unit(random), i % 2 ? 3 : -3);
        studded.emplace_back(i % 2 ? 1 : -1, 2 * unit(random), 3 * unit(random));
        studded.emplace_back(unit(random), i % 2 ? 2 : -2, i % 3 ? 3 : -3);
    }
    ExpectHullLikeCuts(SetPoints(box), "box");
    ExpectHullLikeCuts(SetPoints(octahedron), "octahedron");
    ExpectHullLikeCuts(SetPoints(ellipsoid), "ellipsoid");
    ExpectHullLikeCuts(studded, "studded box");
}

TEST(HalfSpaceBody, PointHullDeclinesWhatItCannotReadOff)
{
    FACE_SET box;
    box.makeBox(1, 2, 3);
    const std::vector<DEVORU> points = SetPoints(box);
    FACE_SET hull;
    ConvexHullFaces(points.data(), static_cast<int>(points.size()), hull);
    const std::vector<PLANE> planes = FacePlanes(hull);
    const std::vector<char> keep = KeepLastOfMatching(planes);
    struct Case {
        const char* what;
        std::vector<char> keep;
        double halfSize;
    };
    const Case cases[] = {
        {"a corner on the cube", keep, 3},
        {"a corner outside the cube", keep, 2.5},
        {"both triangles of a side kept", std::vector<char>(planes.size(), 1), 1000},
        {"no triangle of a side kept", std::vector<char>(planes.size(), 0), 1000},
        {"flags of other triangles", std::vector<char>(3, 1), 1000},
    };
    for (const Case& c : cases) {
        BODY body;
        MakeCubeBody(body, 9);
        EXPECT_FALSE(BodyOfPointHull(hull, c.keep, HalfSpaceBodyPlanesMatch, c.halfSize, body)) << c.what;
        EXPECT_EQ(body.sides.listSize, 6u) << c.what;
    }
    // The same hull well inside the cube is read off.
    BODY body;
    EXPECT_TRUE(BodyOfPointHull(hull, keep, HalfSpaceBodyPlanesMatch, 3.01, body));
    EXPECT_EQ(body.sides.listSize, 6u);
    EXPECT_EQ(body.vertices.listSize, 8u);
}
