// The girdle outline: section vertices by azimuth, merged directions,
// straight points, corners, segments with their curves and the simplifier.

#include "GirdleTestSupport.h"

#include "Marking/solution/GirdleOutline.h"
#include "scan/SectionPolyhedron.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace girdle_outline_test {

using namespace girdle_test;

// Tests the girdle outline from its parts up to the whole. Section vertices are gathered, merged
// to one per direction and cleared of straight points; segments and corners are tried on hand-made
// vertices; whole prisms then go through ComputeGirdleOutline into a sink. For a stretch the sink
// takes begin, the inner points through add, then end; finish hands out the points at the close.
// Most expected values come from regular polygons, whose chords and radii are known exactly.
GirdleVertex Vertex(double azimuth, double x, double y, double z)
{
    return {azimuth, 0, DEVORU(x, y, z)};
}

// Forwards to a simplifier and keeps every point it was handed.
class RecordingSink : public GirdleSampleSink {
public:
    explicit RecordingSink(double tolerance) : simplifier(tolerance) {}
    void begin(const DEVORU2& from, const DEVORU2& to) override
    {
        ++stretches;
        // Only the start is recorded. The end comes back as the start of the next stretch, so a
        // closed outline holds each junction once.
        samples.push_back(from);
        simplifier.begin(from, to);
    }
    void add(const DEVORU2& point) override
    {
        samples.push_back(point);
        simplifier.add(point);
    }
    void end() override { simplifier.end(); }
    void finish(std::vector<DEVORU2>& out) override { simplifier.finish(out); }

    GirdleSimplifier simplifier;
    std::vector<DEVORU2> samples;
    int stretches = 0;
};

double DistanceToSegment(const DEVORU2& p, const DEVORU2& a, const DEVORU2& b)
{
    const DEVORU2 ab = b - a, ap = p - a;
    const double l2 = ab | ab;
    // The foot of the perpendicular as a fraction of ab, clamped so that a point beyond an end is
    // measured to that end. A zero-length edge would divide by zero and is treated as the point a.
    const double t = l2 > 0 ? std::clamp((ap | ab) / l2, 0.0, 1.0) : 0.0;
    return (p - (a + ab * t)).abs();
}

double DistanceToPolygon(const DEVORU2& p, const std::vector<DEVORU2>& polygon)
{
    double best = 1e300;
    for (size_t i = 0; i < polygon.size(); ++i)
        best = std::min(best, DistanceToSegment(p, polygon[i], polygon[(i + 1) % polygon.size()]));
    return best;
}

// ---- Section vertices ----------------------------------------------------------------------

TEST(GirdleOutline, EmptySectionGivesEmptyOutline)
{
    auto above = Prism(RegularPolygon(6, 1), 0.5, 1.5);  // the plane z = 0 misses it
    RecordingSink sink(0.001);
    // Starts with a stray point, so the check also fails if the outline is left untouched instead
    // of cleared.
    std::vector<DEVORU2> out{DEVORU2(9, 9)};
    ComputeGirdleOutline(out, *above, sink, 0.001);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(sink.stretches, 0);

    POLYHEDRON none;
    ComputeGirdleOutline(out, none, sink, 0.001);
    EXPECT_TRUE(out.empty());
}

TEST(GirdleOutline, VerticesAreSortedByAzimuthInDegrees)
{
    auto prism = Prism(RegularPolygon(5, 2, 0.3));
    const std::vector<GirdleVertex> v = CollectGirdleVertices(*prism);
    ASSERT_EQ(v.size(), 5u);
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_NEAR(v[i].azimuth, std::atan2(v[i].point.y, v[i].point.x) * 180 / M_PI, 1e-12);
        EXPECT_NEAR(std::hypot(v[i].point.x, v[i].point.y), 2, 1e-12);
        EXPECT_NEAR(v[i].point.z, 0, 1e-12);
    }
    // The merge puts the largest azimuth first, the rest ascending.
    for (size_t i = 2; i < v.size(); ++i)
        EXPECT_LT(v[i - 1].azimuth, v[i].azimuth);
    EXPECT_GT(v[0].azimuth, v.back().azimuth);
}

TEST(GirdleOutline, CollinearMiddlePointIsDropped)
{
    // A square with an extra point halfway along its right edge.
    auto prism = Prism({{1, -1}, {1, 0}, {1, 1}, {-1, 1}, {-1, -1}});
    const std::vector<GirdleVertex> v = CollectGirdleVertices(*prism);
    ASSERT_EQ(v.size(), 4u);
    for (const GirdleVertex& g : v)
        EXPECT_NEAR(std::fabs(g.point.y), 1, 1e-12);

    // Dropped all at once: each point is judged by its neighbours in the
    // merged list, and only the one halfway goes.
    const std::vector<GirdleVertex> straight = {Vertex(-45, 1, -1, 0), Vertex(0, 1, 0, 0), Vertex(45, 1, 1, 0),
                                                Vertex(135, -1, 1, 0), Vertex(-135, -1, -1, 0)};
    const std::vector<GirdleVertex> kept = DropStraightGirdlePoints(straight);
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[0].azimuth, -45);
    EXPECT_EQ(kept[1].azimuth, 45);
}

// The input has to be in ascending azimuth. The expected list starts with the vertex of the
// largest azimuth and then runs ascending, the order the merge returns.
struct MergeCase {
    const char* name;
    std::vector<GirdleVertex> sorted;
    std::vector<DEVORU> expected;
};

TEST(GirdleOutline, OneVertexPerDirection)
{
    // Distances within a small tolerance tie: 1 and 1 + 5e-7 count as equally far, and the height
    // 0.3 beats 0.1 and 0.2. Azimuths -180 and 180 are one direction, so of the radii 1 and 3 only
    // 3 is left, and of 4 and 3 only 4. Where 90 comes twice, the last entry, at radius 5, is
    // kept.
    const std::vector<MergeCase> cases = {
        {"farthest of one direction",
         {Vertex(-90, 0, -1, 0), Vertex(0, 1, 0, 0), Vertex(0, 2, 0, 0), Vertex(0, 1.5, 0, 0), Vertex(90, 0, 1, 0)},
         {{0, 1, 0}, {0, -1, 0}, {2, 0, 0}}},
        {"equally far: the higher",
         {Vertex(-90, 0, -1, 0), Vertex(0, 1, 0, 0.1), Vertex(0, 1 + 5e-7, 0, 0.3), Vertex(0, 1, 0, 0.2),
          Vertex(90, 0, 1, 0)},
         {{0, 1, 0}, {0, -1, 0}, {1 + 5e-7, 0, 0.3}}},
        {"across +180/-180: a farther last vertex stays",
         {Vertex(-180, -1, 0, 0), Vertex(-90, 0, -1, 0), Vertex(0, 1, 0, 0), Vertex(180, -3, 0, 0)},
         {{-3, 0, 0}, {0, -1, 0}, {1, 0, 0}}},
        {"across +180/-180: a farther first vertex wins",
         {Vertex(-180, -4, 0, 0), Vertex(-90, 0, -1, 0), Vertex(0, 1, 0, 0), Vertex(180, -3, 0, 0)},
         {{-4, 0, 0}, {0, -1, 0}, {1, 0, 0}}},
        {"largest azimuths: later candidates are not considered",
         {Vertex(-90, 0, -1, 0), Vertex(0, 1, 0, 0), Vertex(90, 0, 1, 0), Vertex(90, 0, 5, 0)},
         {{0, 5, 0}, {0, -1, 0}, {1, 0, 0}}},
        {"a single direction",
         {Vertex(45, 1, 1, 0), Vertex(45, 2, 2, 0)},
         {{2, 2, 0}}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<GirdleVertex> merged = MergeGirdleDirections(c.sorted);
        ASSERT_EQ(merged.size(), c.expected.size());
        for (size_t i = 0; i < merged.size(); ++i) {
            EXPECT_EQ(merged[i].point.x, c.expected[i].x) << i;
            EXPECT_EQ(merged[i].point.y, c.expected[i].y) << i;
            EXPECT_EQ(merged[i].point.z, c.expected[i].z) << i;
        }
    }
}

// ---- Outlines --------------------------------------------------------------------------

TEST(GirdleOutline, PolygonTurningAtEveryVertexIsReproduced)
{
    const std::vector<std::vector<DEVORU2>> polygons = {
        RegularPolygon(6, 3, 0.1),
        RegularPolygon(3, 2, -0.4),
        {{2, -1}, {3, 0.5}, {0.5, 2}, {-2, 1}, {-1.5, -2}},
    };
    for (const auto& polygon : polygons) {
        auto prism = Prism(polygon);
        RecordingSink sink(0.001);
        std::vector<DEVORU2> out;
        ComputeGirdleOutline(out, *prism, sink, 0.001);
        // Each vertex here turns sharply enough to be a corner, so each edge is a segment of its
        // own with a single stretch.
        EXPECT_EQ(sink.stretches, static_cast<int>(polygon.size()));
        EXPECT_EQ(sink.samples.size(), polygon.size());  // straight lines: no samples inside
        // The outline need not start at polygon[0], so the match is cyclic; a negative result
        // would mean no match.
        EXPECT_GE(CyclicMatch(out, polygon, 1e-12), 0) << polygon.size();
    }
}

TEST(GirdleOutline, RoundGirdleIsClosedAndWithinTheTolerance)
{
    const double tolerance = 0.001;
    auto prism = Prism(RegularPolygon(64, 3));
    RecordingSink sink(tolerance);
    std::vector<DEVORU2> out;
    ComputeGirdleOutline(out, *prism, sink, tolerance);
    // Each vertex turns by 2 pi / 64, about 0.098 radians, too little for a corner.
    EXPECT_EQ(sink.stretches, 64);  // one closed segment, a stretch per section point
    // The circle rises 3 * (1 - cos(pi / 64)), about 0.0036, above a chord. That is more than the
    // tolerance of 0.001, so the 64 section points alone cannot be the outline.
    ASSERT_GT(out.size(), 64u);
    ASSERT_LT(out.size(), sink.samples.size());
    // Every sample lies within the tolerance of the outline, which closes
    // on itself: its first point is the first sample.
    for (const DEVORU2& p : sink.samples)
        ASSERT_LE(DistanceToPolygon(p, out), tolerance + 1e-12);
    EXPECT_EQ(out.front().x, sink.samples.front().x);
    EXPECT_EQ(out.front().y, sink.samples.front().y);
    // The curve runs through the section points and stays near the circle.
    const std::vector<DEVORU2> corners = RegularPolygon(64, 3);
    // Held much tighter than the samples: a section point starts a stretch, and the simplifier
    // puts out a stretch's first point unchanged.
    for (const DEVORU2& c : corners)
        EXPECT_LE(DistanceToPolygon(c, out), 1e-9);
    for (const DEVORU2& p : out)
        EXPECT_NEAR(p.abs(), 3, 0.01);
}

TEST(GirdleOutline, SamplesAreSpacedByTheStep)
{
    auto prism = Prism(RegularPolygon(64, 3));
    RecordingSink fine(0.001), coarse(0.001);
    std::vector<DEVORU2> out;
    ComputeGirdleOutline(out, *prism, fine, 0.001);
    ComputeGirdleOutline(out, *prism, coarse, 0.01);
    // The sum of 64 chords of about 0.2944 is about 18.84, which gives some 18842 samples at the
    // fine step and 1884 at the coarse one. A chord is no whole number of steps, so the checks
    // allow one sample of rounding per stretch.
    const double circumference = 64 * 2 * 3 * std::sin(M_PI / 64);
    EXPECT_NEAR(double(fine.samples.size()), circumference / 0.001, 64 + 1);
    EXPECT_NEAR(double(coarse.samples.size()), circumference / 0.01, 64 + 1);
}

// ---- Segments --------------------------------------------------------------------------

std::vector<GirdleVertex> VerticesOf(const std::vector<DEVORU2>& points)
{
    // Keeps the order of the points and neither sorts nor merges, so index i in a test is
    // points[i] itself.
    std::vector<GirdleVertex> v;
    for (const DEVORU2& p : points)
        v.push_back({std::atan2(p.y, p.x) * 180 / M_PI, int(v.size()), DEVORU(p.x, p.y, 0)});
    return v;
}

TEST(GirdleSegment, LongStretchGetsFiveExtrapolatedPointsOnEachSide)
{
    const auto v = VerticesOf(RegularPolygon(12, 1));
    // The arguments are the first index and count of all points, then the same for the main part.
    // Four points grow by five on each side to 14, and the main part starts at parameter 0.
    auto four = BuildGirdleSegment(v, 2, 4, 2, 4);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->t.size(), 14u);
    ASSERT_EQ(four->mainT.size(), 4u);
    EXPECT_NEAR(four->mainT[0], 0, 1e-12);
    // A chord of the unit 12-gon is about 0.5176, so five steps back from 0 give about -2.588.
    EXPECT_NEAR(four->t[0], -5 * 2 * std::sin(M_PI / 12), 1e-9);  // the polygon continued
    EXPECT_NE(four->xSpline, nullptr);
    EXPECT_EQ(four->xLine, nullptr);
    EXPECT_EQ(four->startAzimuth, v[2].azimuth);
    EXPECT_EQ(four->endAzimuth, v[5].azimuth);

    // Three points still make a spline but get no extrapolated neighbours; two make a plain line.
    auto three = BuildGirdleSegment(v, 2, 3, 2, 3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->t.size(), 3u);
    EXPECT_NE(three->xSpline, nullptr);

    auto two = BuildGirdleSegment(v, 2, 2, 2, 2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->t.size(), 2u);
    EXPECT_EQ(two->xSpline, nullptr);
    ASSERT_NE(two->xLine, nullptr);
    EXPECT_NEAR(two->at(two->mainT[1]).x, v[3].point.x, 1e-12);
}

TEST(GirdleSegment, IndicesAreCyclicAndTheLoopCloses)
{
    const auto v = VerticesOf(RegularPolygon(6, 1));
    // Indices -6 to 12 wrap onto the six vertices: one full turn before the main loop and one
    // after it. Main indices 0 to 6 come back to vertex 0, which closes the loop. Nothing is
    // extrapolated, so t keeps its 19 values.
    auto loop = BuildGirdleSegment(v, -6, 19, 0, 7);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->t.size(), 19u);
    ASSERT_EQ(loop->mainT.size(), 7u);
    EXPECT_NEAR(loop->mainT.back(), 6.0, 1e-12);  // six unit chords
    EXPECT_NEAR(loop->t.front(), -6.0, 1e-12);
    const DEVORU2 end = loop->at(loop->mainT.back());
    EXPECT_NEAR(end.x, 1, 1e-12);
    EXPECT_NEAR(end.y, 0, 1e-12);

    EXPECT_EQ(BuildGirdleSegment(v, 0, 1, 0, 1), nullptr);
    EXPECT_EQ(BuildGirdleSegment(v, 0, 4, 0, 0), nullptr);
    EXPECT_EQ(BuildGirdleSegment({}, 0, 4, 0, 2), nullptr);
}

TEST(ExtrapolateBySimilarity, ContinuesARegularPolygon)
{
    const auto ring = RegularPolygon(10, 2);
    std::vector<DEVORU2> out;
    // The known points go in newest first and the new ones are appended, so out[0] continues the
    // ring at ring[4].
    EXPECT_EQ(ExtrapolateBySimilarity(out, 3, ring[3], ring[2], ring[1], ring[0]), 3);
    ASSERT_EQ(out.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(out[k].x, ring[4 + k].x, 1e-12) << k;
        EXPECT_NEAR(out[k].y, ring[4 + k].y, 1e-12) << k;
    }
    EXPECT_EQ(ExtrapolateBySimilarity(out, 0, ring[3], ring[2], ring[1], ring[0]), 0);
    EXPECT_EQ(out.size(), 3u);
}

TEST(GirdleCorner, TurnAboveTheThreshold)
{
    const DEVORU2 a(0, 0), b(1, 0);
    const double threshold = 0.3490658503988659;
    // From b the line runs 1 across and tan(angle) up, so the turn at b is exactly that angle:
    // 0.34 lies below the threshold and 0.36 above it. The direction of the turn does not matter.
    EXPECT_FALSE(IsGirdleCorner(a, b, DEVORU2(2, std::tan(0.34)), threshold));
    EXPECT_TRUE(IsGirdleCorner(a, b, DEVORU2(2, std::tan(0.36)), threshold));
    EXPECT_TRUE(IsGirdleCorner(a, b, DEVORU2(2, -std::tan(0.36)), threshold));
}

TEST(ContourArea, LargestContourIsTheFirstOfStrictlyLargestArea)
{
    const std::vector<DEVORU> unit = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<DEVORU> twice = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
    EXPECT_NEAR(ContourArea(unit), 1, 1e-12);
    SECTION_CONTOUR_LIST list;
    list.contours = {unit, twice, twice};
    // The areas are 1, 2 and 2. The second 2 does not replace the first, so the result is element
    // 1, as a pointer into the list itself.
    EXPECT_EQ(LargestContour(&list), &list.contours[1]);
    EXPECT_EQ(LargestContour(nullptr), nullptr);
    list.contours.clear();
    EXPECT_EQ(LargestContour(&list), nullptr);
}

// ---- Simplifier --------------------------------------------------------------------------

TEST(GirdleSimplifier, StretchWithinTheToleranceAddsItsFirstPoint)
{
    GirdleSimplifier s(0.01);
    s.begin(DEVORU2(0, 0), DEVORU2(10, 0));
    for (int i = 1; i < 10; ++i)
        s.add(DEVORU2(i, i % 2 ? 0.009 : -0.009));
    s.end();
    s.begin(DEVORU2(10, 0), DEVORU2(10, 5));
    s.end();
    std::vector<DEVORU2> out;
    s.finish(out);
    // The last end, (10, 5), is not put out: in a closed outline it is the start of the first
    // stretch.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].x, 0);
    EXPECT_EQ(out[1].x, 10);
    EXPECT_EQ(out[1].y, 0);
}

// The outline a simplifier makes of one stretch through the points.
std::vector<DEVORU2> SimplifiedStretch(double tolerance, const std::vector<DEVORU2>& points)
{
    GirdleSimplifier s(tolerance);
    s.begin(points.front(), points.back());
    // The first and last points went in through begin, so only the inner ones are added. The list
    // must not be empty.
    for (size_t i = 1; i + 1 < points.size(); ++i)
        s.add(points[i]);
    s.end();
    std::vector<DEVORU2> out;
    s.finish(out);
    return out;
}

TEST(GirdleSimplifier, BentStretchesKeepTheirCorners)
{
    // A tent: two chords meet at the middle sample.
    std::vector<DEVORU2> tent;
    for (int i = 0; i <= 8; ++i)
        tent.emplace_back(i, i <= 4 ? i : 8 - i);
    std::vector<DEVORU2> out = SimplifiedStretch(0.01, tent);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].x, 4);
    EXPECT_EQ(out[1].y, 4);

    // Three chords: nine points, bends at the thirds.
    out = SimplifiedStretch(0.01, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 4}, {8, 5}});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].x, 3);
    EXPECT_EQ(out[2].x, 6);

    // Anything else is split in halves until each part fits.
    const auto ring = RegularPolygon(200, 1);
    out = SimplifiedStretch(0.001, std::vector<DEVORU2>(ring.begin(), ring.begin() + 101));
    EXPECT_GT(out.size(), 3u);
    // The end of a stretch is not put out, so it is added by hand; without it the polygon would
    // close straight from the last kept point to the start.
    out.push_back(ring[100]);
    for (int i = 0; i <= 100; ++i)
        EXPECT_LE(DistanceToPolygon(ring[i], out), 0.001 + 1e-12) << i;
}

TEST(GirdleSimplifier, RepeatedPointsAreAddedOnce)
{
    GirdleSimplifier s(0.1);
    s.begin(DEVORU2(0, 0), DEVORU2(1, 0));
    s.add(DEVORU2(0, 0));
    s.add(DEVORU2(1, 0));
    s.end();  // the run is (0, 0), (1, 0): two points
    std::vector<DEVORU2> out;
    s.finish(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].x, 0);
}

}  // namespace girdle_outline_test
