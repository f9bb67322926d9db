// Plane sections of a polyhedron: points, segments, chaining into contours,
// and the contour measures.
#include "Geometry/polyhedron/PlaneSection.h"

#include "../PolyhedronTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace polytest;

namespace {

// Contours of a section, copied out.
std::vector<std::vector<DEVORU>> Contours(PLANE_SECTION& section)
{
    // The section hands out a new array that the caller owns and frees with delete[], so the
    // points are copied into plain vectors before it goes away.
    SECTION_CONTOUR* all = nullptr;
    const int n = section.contours(all);
    std::vector<std::vector<DEVORU>> result;
    for (int i = 0; i < n; ++i) {
        result.push_back(all[i].points());
    }
    // A section without contours has to leave the pointer null, and one with contours must set it.
    // Checking both directions catches an array allocated for a count of zero.
    EXPECT_EQ(all == nullptr, n == 0);
    delete[] all;
    return result;
}

// Compares each point with a tolerance of 1e-12, because crossing points are computed and need not
// match exactly.
bool HasPoint(const std::vector<DEVORU>& ring, const DEVORU& p)
{
    for (const DEVORU& q : ring) {
        if (Near(p, q, 1e-12)) {
            return true;
        }
    }
    return false;
}

// The area of a closed ring and that every point is distinct.
void ExpectSimpleRing(const std::vector<DEVORU>& ring, size_t points, double area, const char* what)
{
    // These checks do not stop the test, so a wrong count is still followed by the duplicate and
    // area checks. The text in what tells apart several rings tested in one test.
    EXPECT_EQ(ring.size(), points) << what;
    for (size_t i = 0; i < ring.size(); ++i) {
        for (size_t j = i + 1; j < ring.size(); ++j) {
            EXPECT_FALSE(Near(ring[i], ring[j], 1e-12)) << what << ": point " << i << " twice";
        }
    }
    // The ring is fed into a fresh contour, so the area comes from the contour class itself and
    // depends on the order in which the points were chained.
    SECTION_CONTOUR c;
    for (const DEVORU& p : ring) {
        c.addPoint(p);
    }
    EXPECT_NEAR(c.area(), area, 1e-12) << what;
}

// Two cubes in one polyhedron: [0,1]^3 and [3,5]^3.
std::unique_ptr<POLYHEDRON> TwoCubes()
{
    // Each loop is closed by repeating its first index, and a single END finishes the whole list.
    // That END is left out here so that the loops of the second cube can follow.
    std::vector<uint16_t> loops(CubeLoops().begin(), CubeLoops().end() - 1);
    for (size_t i = 0; i + 1 < CubeLoops().size(); ++i) {
        // The first cube holds vertices 0 to 7, so each index of the second is shifted by 8: its
        // vertex 3 becomes 11.
        loops.push_back(static_cast<uint16_t>(CubeLoops()[i] + 8));
    }
    loops.push_back(END);
    std::vector<DEVORU> points = CubePoints(0, 1);
    for (const DEVORU& p : CubePoints(3, 5)) {
        points.push_back(p);
    }
    return Make(loops, points);
}

// The outline of an L made of three unit squares, so its area is 3. The corner at (1, 1) is the
// reflex one, and extruding the outline turns it into a reflex bone.
const std::vector<std::pair<double, double>> kL = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

}  // namespace

// A plane holds the points where normal | p + d is zero, so with a unit normal d is the negated
// distance from the origin. Here d = -5 means z = 5, well above a cube that ends at z = 1.
TEST(PlaneSection, PlaneMissingTheBodyGivesNothing)
{
    auto cube = Cube();
    PLANE_SECTION section(*cube, PLANE(DEVORU(0, 0, 1), -5));
    EXPECT_TRUE(section.sectionPoints().empty());
    EXPECT_TRUE(Contours(section).empty());
    EXPECT_EQ(section.largestContour(), nullptr);
    EXPECT_EQ(section.isSection(), 1);

    // A polyhedron without any vertices must go through the same path and give no contours.
    POLYHEDRON empty;
    PLANE_SECTION none(empty, PLANE(DEVORU(0, 0, 1), 0));
    EXPECT_TRUE(Contours(none).empty());
}

TEST(PlaneSection, HorizontalPlaneThroughAPrism)
{
    // A regular hexagon of radius 1 has the area 3 * sqrt(3) / 2, about 2.598, and a horizontal
    // cut keeps that shape at any height between 0 and 2.
    auto prism = Prism(RegularPolygon(6, 1), 0, 2);
    PLANE_SECTION section(*prism, PLANE(DEVORU(0, 0, 1), -0.75));
    const auto contours = Contours(section);
    ASSERT_EQ(contours.size(), 1u);
    ExpectSimpleRing(contours[0], 6, 1.5 * std::sqrt(3.0), "hexagon");
    for (const DEVORU& p : contours[0]) {
        EXPECT_DOUBLE_EQ(p.z, 0.75);
        EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-12);
    }
    EXPECT_EQ(section.segments().size(), 6u);
    // The plane crosses the vertical bones between their ends, so no point carries a vertex or
    // in-plane flag. Each point joins two segments, one from each wall beside its bone, which is
    // what closes the ring.
    for (const SECTION_POINT& p : section.sectionPoints()) {
        EXPECT_EQ(p.flags, 0u);
        EXPECT_EQ(p.uses, 2u);
    }

    // The caller owns the returned contour, hence the unique_ptr. It is a plain contour and
    // answers 0 to isSection(), where the section itself answers 1.
    std::unique_ptr<SECTION_CONTOUR> largest(section.largestContour());
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(largest->isSection(), 0);
    EXPECT_NEAR(largest->area(), 1.5 * std::sqrt(3.0), 1e-12);
    EXPECT_TRUE(Near(largest->centroid(), {0, 0, 0.75}, 1e-12));
    // Asking again gives the same contours.
    EXPECT_EQ(Contours(section).size(), 1u);
}

// With d = -1 the plane is z = 1 and holds the whole top face. The segments then come from the
// bones around that face instead of from crossings.
TEST(PlaneSection, PlaneContainingAFaceAddsItsBonesOnTheirFirstSides)
{
    auto cube = Cube();
    PLANE_SECTION section(*cube, PLANE(DEVORU(0, 0, 1), -1));
    ASSERT_EQ(section.segments().size(), 4u);
    std::set<int> bonesSeen;
    for (const SECTION_SEGMENT& s : section.segments()) {
        const SECTION_POINT& a = section.sectionPoints()[s.first];
        const SECTION_POINT& b = section.sectionPoints()[s.second];
        EXPECT_EQ(a.flags, SECTION_VERTEX | SECTION_IN_PLANE);
        int bone = -1;
        // For a point that is a vertex, source is the vertex index, so the two ends of a segment
        // are enough to look up the bone it came from.
        ASSERT_EQ(FindBone(&bone, cube->bones, a.source, b.source, cube->boneCount), 1);
        EXPECT_EQ(s.side, cube->bones[bone].firstSide);
        EXPECT_TRUE(Near(s.from, a.position));
        EXPECT_TRUE(Near(s.to, b.position));
        // A set is used so that one bone reported four times could not pass for four different
        // bones.
        bonesSeen.insert(bone);
    }
    EXPECT_EQ(bonesSeen.size(), 4u);
    const auto contours = Contours(section);
    ASSERT_EQ(contours.size(), 1u);
    ExpectSimpleRing(contours[0], 4, 1, "top face");

    // A non-convex face in the plane: the L-shaped top of an L prism.
    auto l = Prism(kL, 0, 1);
    PLANE_SECTION top(*l, PLANE(DEVORU(0, 0, 1), -1));
    const auto lContours = Contours(top);
    ASSERT_EQ(lContours.size(), 1u);
    ExpectSimpleRing(lContours[0], 6, 3, "L top");

    // The cube's top split in two by a bone: the bone lies inside the
    // section and is no segment.
    std::vector<DEVORU> points = CubePoints();
    // The new vertices 8 and 9 are the midpoints of two opposite top edges. The loops below divide
    // the top into 4-8-9-7 and 8-5-6-9, and the two walls under those edges take the extra vertex
    // as well.
    points.push_back({0.5, 0, 1});
    points.push_back({0.5, 1, 1});
    auto split = Make({0, 3, 2, 1, 0, 4, 8, 9, 7, 4, 8, 5, 6, 9, 8, 0, 1, 5, 8, 4, 0,
                       2, 3, 7, 9, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, END},
                      points);
    PLANE_SECTION splitTop(*split, PLANE(DEVORU(0, 0, -1), 1));
    // The outline has the six bones 4-8, 8-5, 5-6, 6-9, 9-7 and 7-4, while 8-9 is left out. The
    // plane is again z = 1, this time with its normal pointing down, so the result must not depend
    // on the normal's direction.
    EXPECT_EQ(splitTop.segments().size(), 6u);
    const auto splitContours = Contours(splitTop);
    ASSERT_EQ(splitContours.size(), 1u);
    ExpectSimpleRing(splitContours[0], 6, 1, "split top");

    // A plane touching the body along one bone only.
    PLANE_SECTION ridge(*Cube(), PLANE(DEVORU(1, 1, 0), -2));
    // The plane is x + y = 2, which the cube reaches only at x = y = 1. Both ends of that vertical
    // bone are points of the section, but the bone encloses no area and so gives no segment.
    EXPECT_EQ(ridge.sectionPoints().size(), 2u);
    EXPECT_TRUE(ridge.segments().empty());
    EXPECT_EQ(ridge.largestContour(), nullptr);
}

TEST(PlaneSection, VertexOnThePlaneAppearsOnce)
{
    // A vertical plane through the apex of a square pyramid: a triangle.
    auto pyramid = Pyramid();
    PLANE_SECTION section(*pyramid, PLANE(DEVORU(1, 0, 0), 0));
    // Four slanted bones meet at the apex. It must still be a single point, or the contour could
    // not be chained through it.
    int vertexPoints = 0;
    for (const SECTION_POINT& p : section.sectionPoints()) {
        vertexPoints += (p.flags & SECTION_VERTEX) ? 1 : 0;
    }
    EXPECT_EQ(vertexPoints, 1);
    // The apex and the two crossings of the base make three points.
    EXPECT_EQ(section.sectionPoints().size(), 3u);
    auto contours = Contours(section);
    ASSERT_EQ(contours.size(), 1u);
    ExpectSimpleRing(contours[0], 3, 1, "pyramid");
    EXPECT_TRUE(HasPoint(contours[0], {0, 0, 1}));

    // The plane x + y + z = 1 meets the cube in three vertices only.
    auto cube = Cube();
    // The normal and d are both divided by sqrt(3) to get a unit normal. The vertices met are (1,
    // 0, 0), (0, 1, 0) and (0, 0, 1), at a distance of sqrt(2) from each other, so the triangle
    // has the area sqrt(3) / 4 * 2 = sqrt(3) / 2.
    const double r = 1 / std::sqrt(3.0);
    PLANE_SECTION corner(*cube, PLANE(DEVORU(r, r, r), -r));
    EXPECT_EQ(corner.sectionPoints().size(), 3u);
    contours = Contours(corner);
    ASSERT_EQ(contours.size(), 1u);
    ExpectSimpleRing(contours[0], 3, std::sqrt(3.0) / 2, "cube corner");

    // A vertical plane through two opposite vertical bones: a rectangle.
    const double s = 1 / std::sqrt(2.0);
    PLANE_SECTION diagonal(*cube, PLANE(DEVORU(s, s, 0), -s));
    // The plane is x + y = 1. The rectangle is as wide as the diagonal of the base, sqrt(2), and 1
    // high.
    contours = Contours(diagonal);
    ASSERT_EQ(contours.size(), 1u);
    ExpectSimpleRing(contours[0], 4, std::sqrt(2.0), "cube diagonal");

    // Touching the apex only: a point, no contour.
    PLANE_SECTION apex(*pyramid, PLANE(DEVORU(0, 0, 1), -1));
    EXPECT_EQ(apex.sectionPoints().size(), 1u);
    EXPECT_TRUE(apex.segments().empty());
    EXPECT_EQ(apex.largestContour(), nullptr);
}

TEST(PlaneSection, NonConvexBodies)
{
    // The L has height 1, so a vertical cut has the area of its length in y: 2 at x = 0.5, where
    // the L is deep, and 1 at x = 1.5.
    auto l = Prism(kL, 0, 1);
    // The points field is an upper limit, not an exact count. At x = 1 the contour may or may not
    // keep the points in the middle of its long sides, so from four to six points are accepted.
    struct Case {
        PLANE plane;
        size_t points;
        double area;
    };
    const Case cases[] = {
        {PLANE(DEVORU(1, 0, 0), -0.5), 4, 2},
        {PLANE(DEVORU(1, 0, 0), -1.5), 4, 1},
        {PLANE(DEVORU(0, 0, 1), -0.5), 6, 3},
        // Through the reflex bone, along the walls that meet there.
        {PLANE(DEVORU(1, 0, 0), -1), 6, 2},
    };
    for (const Case& c : cases) {
        PLANE_SECTION section(*l, c.plane);
        const auto contours = Contours(section);
        ASSERT_EQ(contours.size(), 1u) << c.plane.d;
        std::unique_ptr<SECTION_CONTOUR> largest(section.largestContour());
        EXPECT_NEAR(largest->area(), c.area, 1e-12) << c.plane.d;
        EXPECT_GE(contours[0].size(), 4u);
        EXPECT_LE(contours[0].size(), c.points) << c.plane.d;
    }
}

TEST(PlaneSection, LargestOfSeveralContours)
{
    auto cubes = TwoCubes();
    PLANE_SECTION section(*cubes, PLANE(DEVORU(0, 0, 1), -0.5));
    auto contours = Contours(section);
    ASSERT_EQ(contours.size(), 1u);  // the second cube lies above

    // Taking d as the negated product of the normal and a point puts the plane through that point.
    // This one is x + y = 1, and the second cube, where x + y is at least 6, stays clear of it.
    PLANE_SECTION both(*cubes, PLANE(DEVORU(1, 1, 0).fix(1), -(DEVORU(1, 1, 0).fix(1) | DEVORU(0.5, 0.5, 0))));
    EXPECT_EQ(Contours(both).size(), 1u);

    // The plane x = y cuts both cubes along their diagonals. The rectangles are sqrt(2) by 1 and 2
    // * sqrt(2) by 2, so the second must win, with its centre in the middle of the cube [3,5]^3.
    PLANE_SECTION two(*cubes, PLANE(DEVORU(1, -1, 0).fix(1), 0));
    contours = Contours(two);
    ASSERT_EQ(contours.size(), 2u);
    std::unique_ptr<SECTION_CONTOUR> largest(two.largestContour());
    EXPECT_NEAR(largest->area(), 2 * 2 * std::sqrt(2.0), 1e-12);
    EXPECT_TRUE(Near(largest->centroid(), {4, 4, 4}, 1e-12));
}

TEST(PlaneSection, CrossingPointsInBoneOrder)
{
    auto cube = Cube();
    // Built straight from a polyhedron and a plane, a contour lists its points in the order of the
    // bones and does not chain them into a ring.
    SECTION_CONTOUR middle(*cube, PLANE(DEVORU(0, 0, 1), -0.5));
    ASSERT_EQ(middle.pointCount(), 4);
    std::vector<DEVORU> expected;
    for (int i = 0; i < cube->boneCount; ++i) {
        const DEVORU a = cube->vertices[cube->bones[i].first];
        const DEVORU b = cube->vertices[cube->bones[i].second];
        // A negative product means that the ends lie strictly on opposite sides of z = 0.5. They
        // are at heights 0 and 1, so the crossing is the midpoint of the bone.
        if ((a.z - 0.5) * (b.z - 0.5) < 0) {
            expected.push_back((a + b) / 2);
        }
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Near(middle.point(i), expected[i])) << i;
    }
    // Vertices on the plane once each.
    SECTION_CONTOUR top(*cube, PLANE(DEVORU(0, 0, 1), -1));
    // Three bones meet at each top vertex, yet it is to be listed once, giving 4 points and not
    // 12.
    EXPECT_EQ(top.pointCount(), 4);
    EXPECT_EQ(top.isSection(), 0);
    top.setTag(12);
    EXPECT_EQ(top.tag(), 12);
}

TEST(PlaneSection, AreaAndCentroid)
{
    auto ring = [](std::initializer_list<DEVORU> points) {
        SECTION_CONTOUR c;
        for (const DEVORU& p : points) {
            c.addPoint(p);
        }
        return c;
    };
    // Rings too small to have an area still need a defined centroid: the origin for no points, the
    // point itself for one, the midpoint for two.
    const SECTION_CONTOUR empty;
    EXPECT_EQ(empty.area(), 0);
    EXPECT_TRUE(Near(empty.centroid(), {0, 0, 0}));
    EXPECT_TRUE(Near(ring({{1, 2, 3}}).centroid(), {1, 2, 3}));
    EXPECT_TRUE(Near(ring({{0, 0, 0}, {2, 4, 6}}).centroid(), {1, 2, 3}));

    const SECTION_CONTOUR square = ring({{1, 1, 5}, {3, 1, 5}, {3, 3, 5}, {1, 3, 5}});
    EXPECT_DOUBLE_EQ(square.area(), 4);
    EXPECT_TRUE(Near(square.centroid(), {2, 2, 5}, 1e-12));

    // Collinear start: the first two fan triangles weigh nothing.
    const SECTION_CONTOUR collinear = ring({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    // The extra point (1, 0, 0) lies on a side of a 2 by 2 square and must change neither the area
    // nor the centroid.
    EXPECT_DOUBLE_EQ(collinear.area(), 4);
    EXPECT_TRUE(Near(collinear.centroid(), {1, 1, 0}, 1e-12));

    // A non-convex ring: fan parts outside it weigh negatively.
    const SECTION_CONTOUR l =
        ring({{1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}, {2, 1, 0}});
    // The centroid is the mean of the centres of the three unit squares: (0.5 + 1.5 + 0.5) / 3 = 5
    // / 6 in both x and y.
    EXPECT_DOUBLE_EQ(l.area(), 3);
    EXPECT_TRUE(Near(l.centroid(), {5.0 / 6, 5.0 / 6, 0}, 1e-12));

    // No area: the undivided sum.
    const SECTION_CONTOUR flat = ring({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // With an area of zero there is nothing to divide by, so the sum comes back as it is. That
    // gives the origin and not the middle point (1, 0, 0).
    EXPECT_TRUE(Near(flat.centroid(), {0, 0, 0}));

    // The copy is moved, since square is const. Its centroid (2, 2, 5) shifted by (1, 0, -5) gives
    // (3, 2, 0).
    SECTION_CONTOUR moved = square;
    moved.translate({1, 0, -5});
    EXPECT_TRUE(Near(moved.centroid(), {3, 2, 0}, 1e-12));
}

TEST(PlaneSection, TranslateMovesSegmentsAndContours)
{
    auto prism = Prism(RegularPolygon(4, 1), 0, 1);
    PLANE_SECTION section(*prism, PLANE(DEVORU(0, 0, 1), -0.5));
    // Copied by value, because translate changes the segments in place. The contour is asked for
    // only afterwards and has to show the shift too.
    const DEVORU from = section.segments()[0].from;
    section.translate({10, 0, 0});
    EXPECT_TRUE(Near(section.segments()[0].from, from + DEVORU(10, 0, 0)));
    std::unique_ptr<SECTION_CONTOUR> largest(section.largestContour());
    ASSERT_NE(largest, nullptr);
    EXPECT_TRUE(Near(largest->centroid(), {10, 0, 0.5}, 1e-12));
}

TEST(PlaneSection, KnownDistancesGiveTheSameSection)
{
    auto pyramid = Pyramid();
    // The normal is already of unit length: 0.36 + 0.64 = 1.
    const PLANE plane(DEVORU(0.6, 0, 0.8), -0.3);
    std::vector<double> distances;
    for (int i = 0; i < pyramid->vertexCount; ++i) {
        // The distances leave out d, which the constructor takes as a separate argument. The apex
        // (0, 0, 1) gives 0.8 here and lies 0.5 from the plane once d = -0.3 is added.
        distances.push_back(plane.normal | pyramid->vertices[i]);
    }
    std::vector<DEVORU> lines;
    for (int j = 0; j < pyramid->sideCount; ++j) {
        // One entry for each side, in the order of the sides, made from the normals of the plane
        // and of that side.
        lines.push_back(plane.normal & pyramid->sides[j].plane.normal);
    }
    PLANE_SECTION direct(*pyramid, plane);
    PLANE_SECTION known(pyramid->vertices, pyramid->bones, pyramid->boneCount, pyramid->sides, pyramid->sideCount,
                        distances.data(), plane.d, lines.data());
    // The sizes must agree before the loop, which indexes both lists. Equal point indices and
    // sides then show that both constructors visit the bones in the same order.
    ASSERT_EQ(direct.segments().size(), known.segments().size());
    for (size_t i = 0; i < direct.segments().size(); ++i) {
        EXPECT_EQ(direct.segments()[i].first, known.segments()[i].first);
        EXPECT_EQ(direct.segments()[i].second, known.segments()[i].second);
        EXPECT_EQ(direct.segments()[i].side, known.segments()[i].side);
    }
    const auto a = Contours(direct);
    const auto b = Contours(known);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].size(), b[0].size());
}
