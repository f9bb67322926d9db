/*
 * Tests the search for the largest scaled and shifted copy of a convex polygon A that fits in a
 * polygon B, convex or not. A returned map is applied by Copy, and ExpectCopyInside then judges
 * the placement apart from the scale. The scale is compared with known answers, with an exhaustive
 * linear programme for convex B, or with a grid of shifts for non-convex B. Further cases cover
 * refused input and a long contour on a small stack. Between vectors, & is the cross product and |
 * the dot product.
 */
#include "Geometry/base/Hulls.h"
#include "Geometry/base/PlanePrimitives.h"
#include "Geometry/numeric/plane/HomotheticCopy2D.h"
#include "SmallStackThread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace homothetic_copy_test {

typedef std::vector<DEVORU2> Ring;

Ring Regular(int n, double r, double turn, const DEVORU2& centre)
{
    Ring p;
    for (int i = 0; i < n; ++i) {
        const double t = turn + 2 * std::numbers::pi * i / n;
        p.emplace_back(centre.x + r * std::cos(t), centre.y + r * std::sin(t));
    }
    return p;
}

// Scales about the origin and then shifts, so map.shift is where the origin of A lands. The
// rotation is not applied: a homothetic copy has none, and KnownPlacements expects it to be (1,
// 0).
Ring Copy(const Ring& a, const PLANE_SIMILARITY& map)
{
    Ring out;
    for (const DEVORU2& p : a)
        out.push_back(map.scale * p + map.shift);
    return out;
}

// The copy lies in B: its corners inside or on B, and no corner of B
// strictly inside the (convex, counter-clockwise) copy.
void ExpectCopyInside(const Ring& copy, const Ring& b, double tolerance)
{
    for (const DEVORU2& p : copy) {
        bool inside = PointInPolygon2D(p, b.data(), static_cast<int>(b.size()));
        if (!inside) {
            // On the border up to rounding.
            double nearest = 1e300;
            for (size_t i = 0; i < b.size(); ++i) {
                const DEVORU2 s = b[i], e = b[(i + 1) % b.size()], d = e - s;
                // Clamping t to [0, 1] finds the nearest point of the edge itself. Without it, a
                // point on the extension of a distant edge would pass as lying on the border.
                const double t = std::fmin(1, std::fmax(0, ((p - s) | d) / (d | d)));
                nearest = std::fmin(nearest, abs(s + t * d - p));
            }
            inside = nearest < tolerance;
        }
        EXPECT_TRUE(inside) << p.x << " " << p.y;
    }
    for (const DEVORU2& q : b) {
        double least = 1e300;
        for (size_t i = 0; i < copy.size(); ++i) {
            const DEVORU2 s = copy[i], d = copy[(i + 1) % copy.size()] - s;
            // Signed distance of q from the edge line, positive on the inner side. The least of
            // them is positive just when q is strictly inside the copy, so a corner of B may reach
            // in by less than the tolerance.
            least = std::fmin(least, (d & (q - s)) / d.abs());
        }
        EXPECT_LT(least, tolerance) << q.x << " " << q.y;
    }
}

// For a convex B the largest copy is a linear programme: s largest with
// every corner of the copy inside every edge of B. Solved here by trying
// every vertex of the constraint arrangement.
double LinearProgrammeScale(const Ring& a, const Ring& b)
{
    std::vector<PLANE> rows; // n.x tx + n.y ty + n.z s + d <= 0
    for (size_t i = 0; i < b.size(); ++i) {
        const DEVORU2 s = b[i], e = b[(i + 1) % b.size()];
        // Outward unit normal of a counter-clockwise edge: from (0, 0) to (2, 0) it is (0, -1).
        // Unit length makes the slack used below a distance.
        const DEVORU2 w = DEVORU2(e.y - s.y, s.x - e.x).fix(1);
        // A corner p of A lands at s p + t, and w | (s p + t) <= w | (start of the edge) keeps it
        // inside. In the unknowns (tx, ty, s) that is a half-space with normal (w.x, w.y, w | p).
        for (const DEVORU2& p : a)
            rows.push_back(PLANE(DEVORU(w.x, w.y, w | p), -(w | s)));
    }
    double best = -1;
    const size_t r = rows.size();
    // The optimum lies at a vertex, where three constraint planes meet. With at most 12 corners in
    // A and 8 in B there are at most 96 rows and 142880 triples, which keeps trying them all
    // affordable.
    for (size_t i = 0; i < r; ++i)
        for (size_t j = i + 1; j < r; ++j)
            for (size_t k = j + 1; k < r; ++k) {
                const POINT_RESULT x = PlanesIntersectionPoint(rows[i], rows[j], rows[k]);
                if (!x.valid)
                    continue;
                // The three planes that define the point hold only up to rounding, so an exact
                // comparison with 0 could reject the optimum itself.
                bool feasible = true;
                for (const PLANE& q : rows)
                    feasible = feasible && (q.normal | x.point) + q.d <= 1e-9;
                if (feasible)
                    best = std::fmax(best, x.point.z);
            }
    return best;
}

TEST(LargestHomotheticCopy, KnownPlacements)
{
    const Ring pentagon = Regular(5, 1, 0.3, DEVORU2(0, 0));
    PLANE_SIMILARITY map = LargestHomotheticCopy2D(pentagon.data(), 5, pentagon.data(), 5);
    ASSERT_TRUE(map.valid);
    EXPECT_NEAR(map.scale, 1, 1e-12);
    EXPECT_NEAR(map.shift.x, 0, 1e-12);
    EXPECT_NEAR(map.shift.y, 0, 1e-12);
    EXPECT_EQ(map.rotation, DEVORU2(1, 0));

    const Ring unit = {DEVORU2(-0.5, -0.5), DEVORU2(0.5, -0.5), DEVORU2(0.5, 0.5), DEVORU2(-0.5, 0.5)};
    const Ring square3 = {DEVORU2(3.5, 3.5), DEVORU2(6.5, 3.5), DEVORU2(6.5, 6.5), DEVORU2(3.5, 6.5)};
    map = LargestHomotheticCopy2D(unit.data(), 4, square3.data(), 4);
    ASSERT_TRUE(map.valid);
    // The unit square is centred on the origin, so the shift equals the target's centre: corner
    // (-0.5, -0.5) goes to 3 * (-0.5) + 5 = 3.5.
    EXPECT_NEAR(map.scale, 3, 1e-12);
    EXPECT_NEAR(map.shift.x, 5, 1e-12);
    EXPECT_NEAR(map.shift.y, 5, 1e-12);

    // A right triangle in a square fills half of it.
    const Ring corner = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(0, 1)};
    const Ring square2 = {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 2), DEVORU2(0, 2)};
    map = LargestHomotheticCopy2D(corner.data(), 3, square2.data(), 4);
    ASSERT_TRUE(map.valid);
    EXPECT_NEAR(map.scale, 2, 1e-12);
    EXPECT_NEAR(abs(map.shift), 0, 1e-12);
}

TEST(LargestHomotheticCopy, ConvexPairsMatchTheLinearProgramme)
{
    uint32_t seed = 4242;
    auto draw = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) / double(1 << 24) * 2 - 1;
    };
    for (int round = 0; round < 12; ++round) {
        Ring cloud;
        for (int i = 0; i < 12; ++i)
            cloud.emplace_back(draw(), 0.5 * draw());
        DEVORU2_BUFFER hull;
        ConvexHull2D(cloud.data(), 12, hull);
        const Ring a(hull.data, hull.data + hull.count);
        const Ring b = Regular(5 + round % 4, 2, 0.1 * round, DEVORU2(draw(), draw()));
        SCOPED_TRACE(round);
        const PLANE_SIMILARITY map =
            LargestHomotheticCopy2D(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
        ASSERT_TRUE(map.valid);
        // The linear programme yields a scale but no position, so the placement is checked
        // separately on the copied corners.
        EXPECT_NEAR(map.scale, LinearProgrammeScale(a, b), 1e-9);
        ExpectCopyInside(Copy(a, map), b, 1e-9);
    }
}

// A square in an L: it fits one arm, held by the arm's walls or the
// reflex vertex.
TEST(LargestHomotheticCopy, SquareInAnLFitsAnArm)
{
    const Ring unit = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1)};
    // In the first shape the arms are 2 and 1 wide and in the third 1 and 0.5, so the wider arm
    // decides. In the second both are 1 wide.
    const struct {
        Ring b;
        double scale;
    } cases[] = {
        {{DEVORU2(0, 0), DEVORU2(6, 0), DEVORU2(6, 2), DEVORU2(1, 2), DEVORU2(1, 6), DEVORU2(0, 6)}, 2},
        {{DEVORU2(0, 0), DEVORU2(4, 0), DEVORU2(4, 1), DEVORU2(1, 1), DEVORU2(1, 4), DEVORU2(0, 4)}, 1},
        {{DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 5), DEVORU2(5, 5), DEVORU2(5, 5.5), DEVORU2(0, 5.5)}, 1},
    };
    for (const auto& c : cases) {
        const PLANE_SIMILARITY map = LargestHomotheticCopy2D(unit.data(), 4, c.b.data(), static_cast<int>(c.b.size()));
        ASSERT_TRUE(map.valid);
        EXPECT_NEAR(map.scale, c.scale, 1e-9);
        ExpectCopyInside(Copy(unit, map), c.b, 1e-9);
    }
}

// Whether the convex copy lies in B: its corners in B, no corner of B
// strictly inside it, no edge of B properly crossing one of its edges.
bool CopyFits(const Ring& copy, const Ring& b)
{
    const int n = static_cast<int>(b.size()), m = static_cast<int>(copy.size());
    for (const DEVORU2& p : copy)
        if (!PointInPolygon2D(p, b.data(), n))
            return false;
    // Needed for non-convex B: a reflex corner of B can poke into the copy while the copy's own
    // corners are still inside B.
    for (const DEVORU2& q : b) {
        bool inside = true;
        for (int i = 0; i < m && inside; ++i)
            inside = ((copy[(i + 1) % m] - copy[i]) & (q - copy[i])) > 0;
        if (inside)
            return false;
    }
    // Catches an edge of B that runs right through the copy with both ends outside it, which the
    // two corner tests cannot see.
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            const DEVORU2 p0 = copy[i], p1 = copy[(i + 1) % m], q0 = b[j], q1 = b[(j + 1) % n];
            const double d0 = (p1 - p0) & (q0 - p0), d1 = (p1 - p0) & (q1 - p0);
            const double e0 = (q1 - q0) & (p0 - q0), e1 = (q1 - q0) & (p1 - q0);
            // Both products must be negative, so each edge separates the ends of the other. An end
            // lying on the other edge gives a zero product and counts as touching, which is
            // allowed.
            if (d0 * d1 < 0 && e0 * e1 < 0)
                return false;
        }
    return true;
}

// Non-convex B: no shift of a grid holds a copy larger than the one found
// (A holds the origin, so copies of one shift nest: the scale is bisected).
TEST(LargestHomotheticCopy, NonConvexTargetsBeatAGridOfShifts)
{
    const Ring a = {DEVORU2(-0.5, -0.3), DEVORU2(0.5, -0.3), DEVORU2(0.1, 0.4)};
    std::vector<Ring> targets;
    Ring star;
    for (int i = 0; i < 48; ++i) {
        const double t = 2 * std::numbers::pi * i / 48;
        const double r = 1 + 0.35 * std::sin(3 * t);
        star.emplace_back(r * std::cos(t), r * std::sin(t));
    }
    targets.push_back(star);
    targets.push_back({DEVORU2(0, 0), DEVORU2(3, 0), DEVORU2(3, 3), DEVORU2(2, 3), DEVORU2(2, 1), DEVORU2(1, 1),
                       DEVORU2(1, 3), DEVORU2(0, 3)});
    for (const Ring& b : targets) {
        const PLANE_SIMILARITY map = LargestHomotheticCopy2D(a.data(), 3, b.data(), static_cast<int>(b.size()));
        ASSERT_TRUE(map.valid);
        ExpectCopyInside(Copy(a, map), b, 1e-9);
        double gridBest = 0;
        // The grid covers both targets: the star stays within 1.35 of the origin and the U spans 0
        // to 3.
        for (double x = -1.5; x <= 3; x += 0.05)
            for (double y = -1.5; y <= 3; y += 0.05) {
                // B is at most 3 wide and A is 1 wide, so no copy reaches scale 4. Thirty halvings
                // narrow the interval to 4 / 2^30, about 4e-9.
                double lo = 0, hi = 4;
                PLANE_SIMILARITY probe;
                probe.shift = DEVORU2(x, y);
                for (int step = 0; step < 30; ++step) {
                    probe.scale = 0.5 * (lo + hi);
                    (CopyFits(Copy(a, probe), b) ? lo : hi) = probe.scale;
                }
                // Taking lo rather than the midpoint keeps gridBest at a scale that was seen to
                // fit, or at 0 where none did.
                gridBest = std::fmax(gridBest, lo);
            }
        EXPECT_GE(map.scale, gridBest - 1e-9);
        // Bounds the result from above as well: the best shift is close to some grid point, so a
        // scale 10 percent over the grid's best would be too large.
        EXPECT_LT(map.scale, gridBest * 1.1);
    }
}

TEST(LargestHomotheticCopy, BadInputFails)
{
    const Ring unit = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1)};
    const Ring clockwise = {DEVORU2(0, 0), DEVORU2(0, 3), DEVORU2(3, 3), DEVORU2(3, 0)};
    const Ring repeated = {DEVORU2(0, 0), DEVORU2(3, 0), DEVORU2(3, 0), DEVORU2(3, 3), DEVORU2(0, 3)};
    // Counter-clockwise but nearly flat: twice its area is only 1e-10.
    const Ring sliver = {DEVORU2(0, 0), DEVORU2(1, 1), DEVORU2(0.5, 0.5 + 1e-10)};
    const Ring square = {DEVORU2(0, 0), DEVORU2(3, 0), DEVORU2(3, 3), DEVORU2(0, 3)};
    EXPECT_FALSE(LargestHomotheticCopy2D(unit.data(), 4, clockwise.data(), 4).valid);
    EXPECT_FALSE(LargestHomotheticCopy2D(unit.data(), 4, repeated.data(), 5).valid);
    EXPECT_FALSE(LargestHomotheticCopy2D(unit.data(), 4, sliver.data(), 3).valid);
    // The rings passed as A are tested too, first with a single point and then with a repeated
    // corner.
    EXPECT_FALSE(LargestHomotheticCopy2D(unit.data(), 1, square.data(), 4).valid);
    EXPECT_FALSE(LargestHomotheticCopy2D(repeated.data(), 5, square.data(), 4).valid);
    // A failed map still carries scale 1 and no shift, which reads like a real placement, so
    // callers have to look at valid first.
    const PLANE_SIMILARITY failed = LargestHomotheticCopy2D(unit.data(), 4, clockwise.data(), 4);
    EXPECT_EQ(failed.scale, 1);
    EXPECT_EQ(failed.shift, DEVORU2(0, 0));
}

// A contour of 8000 vertices: the chain divides about 4000 levels deep, far
// deeper than a thread of 128 KiB could follow by recursion.
TEST(LargestHomotheticCopy, LongContourOnASmallStack)
{
    Ring b;
    const int n = 8000;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * i / n;
        const double r = 1 + 0.05 * std::sin(3 * t);
        b.emplace_back(r * std::cos(t), r * std::sin(t));
    }
    const Ring a = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1)};
    PLANE_SIMILARITY map;
    // Only the search runs on the small stack; map is captured by reference and examined
    // afterwards on the normal one.
    ASSERT_TRUE(RunOnSmallStack(128 * 1024, [&] { map = LargestHomotheticCopy2D(a.data(), 4, b.data(), n); }));
    ASSERT_TRUE(map.valid);
    // The contour stays at least 0.95 from the origin, so it holds a square of side 0.95 sqrt 2,
    // about 1.34.
    EXPECT_GT(map.scale, 1.2);
    ExpectCopyInside(Copy(a, map), b, 1e-9);
}

} // namespace homothetic_copy_test
