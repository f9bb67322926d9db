// Images of inner points seen through a facet, directly and after inner
// reflections, and the facet regions through which a body is seen.

#include "../Geometry/PolyhedronTestSupport.h"
#include "crystal/ImagePaths.h"
#include "document/Octahedron.h"
#include "crystal/StoneRays.h"
#include "QueuedLines.h"
#include "Geometry/polyhedron/SidePolygons.h"
#include "scan/FacetViews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace polytest;

TEST(ImagePaths, DirectAndOnceReflected)
{
    const auto stone = Cube(-1, 1);
    // The point is off centre, so that mixed-up axes or signs would show in the expected images.
    const DEVORU point(0.2, 0.1, 0);
    ImageTarget target(&point);
    // Seen from straight above through the top (side 1).
    ContinueRayFromSide(&target, 1, *stone, DEVORU(0, 0, 1), 1, 1, 2.42);
    ASSERT_TRUE(target.paths);
    // The direct image comes first.
    const ImagePath* direct = target.paths;
    EXPECT_EQ(direct->reflections, 0);
    // The view is perpendicular to the top, so refraction does not turn it, and the image is the
    // point moved straight up to the plane z = 1.
    EXPECT_TRUE(Near(direct->image, DEVORU(0.2, 0.1, 1)));
    ASSERT_EQ(direct->points.size(), 2u);
    // Light going down, turned back up by the bottom.
    const ImagePath* bounced = direct->next;
    ASSERT_TRUE(bounced);
    EXPECT_EQ(bounced->reflections, 1);
    // A path lists the point itself, then each bounce, then the image, so n reflections give n + 2
    // points.
    ASSERT_EQ(bounced->points.size(), 3u);
    EXPECT_TRUE(Near(bounced->points[1], DEVORU(0.2, 0.1, -1)));
    // Both images fall on the same spot because the ray runs vertically both ways. Only the
    // reflection count and the points between tell the paths apart.
    EXPECT_TRUE(Near(bounced->image, DEVORU(0.2, 0.1, 1)));
    EXPECT_EQ(bounced->next, nullptr);

    // No reflections asked: the direct image only; a point beside the top's
    // polygon has none.
    target.clear();
    // This call takes no refractive index: the direction given is already the one inside the
    // stone.
    TraceImagePaths(&target, 1, *stone, DEVORU(0, 0, 1), 1, 0);
    ASSERT_TRUE(target.paths);
    EXPECT_EQ(target.paths->next, nullptr);
    // Moved up along the view, this point meets the top's plane at x = 3, outside the square that
    // ends at x = 1.
    const DEVORU outside(3, 0, 0);
    ImageTarget beside(&outside);
    TraceImagePaths(&beside, 1, *stone, DEVORU(0, 0, 1), 1, 0);
    EXPECT_EQ(beside.paths, nullptr);
}

TEST(FacetViews, ABodySeenThroughTheTop)
{
    const auto stone = Cube(-1, 1);
    const auto body = Cube(-0.25, 0.25);
    std::vector<FacetPolygon> polygons;
    // Seen straight on, the body keeps its outline: a square from -0.25 to 0.25, moved up to the
    // top's plane z = 1.
    EXPECT_EQ(RefractedViewPolygons(1, *stone, *body, DEVORU(0, 0, 1), 0, 2.42, polygons), 1);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].size(), 4u);
    for (const DEVORU& p : polygons[0]) {
        EXPECT_NEAR(p.z, 1, 1e-12);
        EXPECT_NEAR(std::fabs(p.x), 0.25, 1e-9);
    }
    // One reflection adds the body seen in the bottom (and nothing from the
    // walls, which the straight view does not meet).
    EXPECT_EQ(RefractedViewPolygons(1, *stone, *body, DEVORU(0, 0, 1), 1, 2.42, polygons), 2);
    // A body beside the stone's top in view is not seen.
    const auto away = Cube(3, 4);
    EXPECT_EQ(RefractedViewPolygons(1, *stone, *away, DEVORU(0, 0, 1), 0, 2.42, polygons), 0);
    // The cube has no side 9. A side number out of range answers 0 like a body that is not seen.
    EXPECT_EQ(RefractedViewPolygons(9, *stone, *body, DEVORU(0, 0, 1), 0, 2.42, polygons), 0);
}

TEST(FacetViews, ResultsTakenLastFirst)
{
    const auto stone = Cube(-1, 1);
    // The caller provides the room for the corners. Eight are enough here, as the largest polygon
    // taken has six.
    DEVORU points[8];
    // Traced polygons are kept between calls, so this test needs to start with none waiting and
    // takes all of its own before it ends.
    EXPECT_EQ(TakeRefractedPolygon(points), 0);
    const auto small = Cube(-0.25, 0.25);
    const auto wide = Prism(RegularPolygon(6, 0.5), -0.5, 0.5);
    EXPECT_EQ(TraceRefractedView(1, *stone, *small, DEVORU(0, 0, 1), 0, 2.42), 4);
    // Returns the corners of this polygon alone, 6 and not 4 + 6, although the square is still
    // waiting.
    EXPECT_EQ(TraceRefractedView(1, *stone, *wide, DEVORU(0, 0, 1), 0, 2.42), 6);
    EXPECT_EQ(TakeRefractedPolygon(points), 6);  // the hexagon came last
    EXPECT_NEAR(points[0].z, 1, 1e-12);
    EXPECT_EQ(TakeRefractedPolygon(points), 4);
    EXPECT_EQ(TakeRefractedPolygon(points), 0);
}

namespace image_paths_test {

// The side whose mirror turns the direction a into b, or -1.
int MirrorSide(const POLYHEDRON& stone, const DEVORU& a, const DEVORU& b)
{
    // A mirror changes a direction only along its own normal, so the difference of the two unit
    // directions is parallel to that normal.
    DEVORU n = b / abs(b) - a / abs(a);
    // With equal directions nothing was reflected, and the division below would be by almost zero.
    if (abs(n) < 1e-12)
        return -1;
    n = n / abs(n);
    // The ray is turned back into the stone, so n points inwards while the sides' normals point
    // outwards. At a cube's bottom, (0, 0, -1) turned into (0, 0, 1) gives n = (0, 0, 1), and the
    // side found has the normal (0, 0, -1).
    for (int k = 0; k < stone.sideCount; ++k)
        if (Near(stone.sides[k].plane.normal, n * -1, 1e-9))
            return k;
    return -1;
}

}  // namespace image_paths_test

TEST(ImagePaths, ReflectedPathsObeyTheMirrorLaw)
{
    using namespace image_paths_test;
    // Unequal distances take away the symmetry of the octahedron, so a path credited to the wrong
    // side does not match by chance.
    const double distances[8] = {1.1, 0.9, 1.3, 0.7, 1.05, 0.95, 1.2, 0.85};
    OCTAHEDRON stone(distances);
    const DEVORU points[5] = {{0, 0, 0}, {0.3, -0.2, 0.1}, {-0.25, 0.2, 0.3}, {0.1, 0.4, -0.3}, {-0.2, -0.3, -0.2}};
    ImageTarget targets[5] = {ImageTarget(&points[0]), ImageTarget(&points[1]), ImageTarget(&points[2]),
                              ImageTarget(&points[3]), ImageTarget(&points[4])};
    const int side = 0;
    const PLANE& viewing = stone.sides[side].plane;
    // Tilted away from the normal, so that the direction inside differs from the view and a
    // missing refraction would be noticed.
    DEVORU view = viewing.normal + DEVORU(0.2, -0.1, 0.05);
    view = view / abs(view);
    DEVORU d0(0, 0, 0);
    // Works out the inside direction separately, as the reference for the last leg of every path
    // below.
    ASSERT_EQ(RefractThroughSide(d0, view, viewing, 2.42), 1);
    ContinueRayFromSide(targets, 5, stone, view, side, 3, 2.42);

    int reflected = 0;
    for (int t = 0; t < 5; ++t) {
        SCOPED_TRACE(t);
        const ImagePath* path = targets[t].paths;
        ASSERT_TRUE(path);
        EXPECT_EQ(path->reflections, 0);  // the direct image first
        int previousCount = 0;
        for (; path; path = path->next) {
            const int n = path->reflections;
            EXPECT_GE(n, previousCount);  // longer paths further down
            previousCount = n;
            ASSERT_EQ(path->points.size(), static_cast<size_t>(n) + 2);
            EXPECT_TRUE(Near(path->points[0], points[t]));
            EXPECT_TRUE(Near(path->points[n + 1], path->image));
            // The image has to lie in the viewing side's plane and also, checked next, within its
            // polygon.
            EXPECT_NEAR((viewing.normal | path->image) + viewing.d, 0, 1e-9);
            EXPECT_TRUE(SideContainsPoint(stone, side, path->image));
            // The last leg leaves along the inside direction.
            const DEVORU last = path->image - path->points[n];
            EXPECT_TRUE(Near(last / abs(last), d0, 1e-9));
            int before = -1;
            for (int k = 1; k <= n; ++k) {
                const DEVORU& r = path->points[k];
                // The side is recovered from the bend at this bounce alone, so the path is checked
                // against the geometry and not against the tracer's own record.
                const int s = MirrorSide(stone, r - path->points[k - 1], path->points[k + 1] - r);
                ASSERT_GE(s, 0) << "bounce " << k;
                const PLANE& plane = stone.sides[s].plane;
                EXPECT_NEAR((plane.normal | r) + plane.d, 0, 1e-9);
                EXPECT_TRUE(SideContainsPoint(stone, s, r));
                // The sides are flat and the stone is convex, so a ray leaving a side must meet
                // another one before it can return.
                EXPECT_NE(s, before) << "twice in a row";
                before = s;
            }
            if (n > 0) {
                // Points run from the inner point to the viewer, so the last bounce listed is the
                // first one met when tracing inwards. That ray has just entered through the
                // viewing side and cannot strike it at once.
                EXPECT_NE(before, side) << "first reflection at the viewing side";
                ++reflected;
            }
        }
    }
    // Direct images skip the bounce checks, so without this count the test could succeed with
    // hardly any reflection examined.
    EXPECT_GT(reflected, 5);
}

TEST(ImagePaths, NothingThroughTotalReflectionOrFromBeyondTheSide)
{
    const auto stone = Cube(-1, 1);
    const DEVORU point(0.2, 0.1, 0);
    ImageTarget target(&point);
    // Index below 1 at grazing incidence: no direction inside.
    const DEVORU grazing(std::sin(1.4), 0, std::cos(1.4));
    // The sine of 1.4 is about 0.985, and divided by the index 1 / 2.42 it gives about 2.38. No
    // angle has a sine above 1, so nothing is traced.
    ContinueRayFromSide(&target, 1, *stone, grazing, 1, 2, 1 / 2.42);
    EXPECT_EQ(target.paths, nullptr);
    // Above the top's plane: no direct image.
    const DEVORU above(0, 0, 2);
    ImageTarget high(&above);
    TraceImagePaths(&high, 1, *stone, DEVORU(0, 0, 1), 1, 0);
    EXPECT_EQ(high.paths, nullptr);
}

TEST(ImagePaths, ReflectionCountBoundedBySequences)
{
    // The kept counts fit a limit on sides to the power of reflections: 10^7 = 10000000 still
    // passes, while 6^9 = 10077696 and 57^4 = 10556001 lose one reflection. A negative request
    // becomes 0, and a single side never reaches the limit.
    const struct {
        int sides, asked, kept;
    } cases[] = {{57, 4, 3}, {57, 3, 3}, {6, 9, 8}, {10, 7, 7}, {10, 8, 7}, {8, 0, 0}, {8, -2, 0}, {1, 50, 50}};
    for (const auto& c : cases)
        EXPECT_EQ(BoundedReflections(c.sides, c.asked), c.kept) << c.sides << " " << c.asked;

    using namespace image_paths_test;
    // Has to exist before the trace, since it gathers the lines which this thread writes from then
    // on.
    const queued_lines::QueueThisThread queue;
    const auto stone = Cube(-1, 1);
    const DEVORU point(0.2, 0.1, 0);
    ImageTarget target(&point);
    // Nine reflections on six sides are one too many; the trace still runs, with eight, and
    // reports the reduction in a single line.
    TraceImagePaths(&target, 1, *stone, DEVORU(0, 0, 1), 1, 9);
    const auto lines = queue.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("9 to 8"), std::string::npos) << lines[0];
    int longest = 0;
    for (const ImagePath* p = target.paths; p; p = p->next)
        longest = std::max(longest, p->reflections);
    EXPECT_LE(longest, 8);
    target.clear();
    TraceImagePaths(&target, 1, *stone, DEVORU(0, 0, 1), 1, 2);
    // The earlier Take emptied the queue, so any line found here would come from this request,
    // which is within the bound and must stay silent.
    EXPECT_TRUE(queue.Take().empty());
}
