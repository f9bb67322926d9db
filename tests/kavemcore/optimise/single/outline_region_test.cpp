// Outline regions: a closed outline as region lines and convex holes that
// together describe the same set of points.

#include "optimise/single/SideRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace outline_region_test {

// Rebuilds the point set from the parts. A point belongs to it when no region line gives a
// positive value and no hole holds it. A point on a region line is inside, one on the edge of a
// hole is outside.
struct Region {
    std::vector<std::vector<REGION_LINE>> holes;
    std::vector<REGION_LINE> lines;
    bool contains(double x, double y) const
    {
        for (const REGION_LINE& l : lines)
            if (l.nx * x + l.ny * y + l.c > 0)
                return false;
        for (const auto& hole : holes) {
            bool inHole = true;
            // A hole holds a point only if all its lines give 0 or more, the opposite sign to the
            // region lines. A hole without lines would hold every point.
            for (const REGION_LINE& l : hole)
                inHole = inHole && l.nx * x + l.ny * y + l.c >= 0;
            if (inHole)
                return false;
        }
        return true;
    }
};

Region RegionOf(const std::vector<DEVORU2>& outline)
{
    Region region;
    BuildOutlineRegion(static_cast<int>(outline.size()), outline.data(), region.holes, region.lines);
    // Unit normals make a line's value a signed distance.
    for (const REGION_LINE& l : region.lines)
        EXPECT_NEAR(std::hypot(l.nx, l.ny), 1.0, 1e-12);
    return region;
}

// Even-odd test of a point against the polygon.
bool InsidePolygon(const std::vector<DEVORU2>& poly, double x, double y)
{
    // Starting j at the last vertex includes the closing edge. An edge counts only if its ends lie
    // on different sides of y, so level edges are skipped and the division is not by zero.
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > y) != (poly[j].y > y) &&
            x < (poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            inside = !inside;
    return inside;
}

// Outlines run clockwise.
TEST(OutlineRegionTest, RegionAndHolesDescribeTheOutline)
{
    // Region lines come from outline edges on the convex hull. The L has 4, since the hull edge
    // from (1, 2) to (2, 1) is no edge of the outline, and its notch becomes a hole. The repeated
    // hexagon point adds no line.
    struct Case {
        const char* name;
        std::vector<DEVORU2> outline;
        size_t lines;
        size_t holes;
    } cases[] = {
        {"square", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 4, 0},
        {"hexagon with a repeated point", {{0, 0}, {-1, 1}, {0, 2}, {0, 2}, {2, 2}, {3, 1}, {2, 0}}, 6, 0},
        {"L", {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, 4, 1},
        {"plus", {{1, 0}, {1, 1}, {0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}, {2, 2}, {3, 2}, {3, 1}, {2, 1}, {2, 0}}, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Region region = RegionOf(c.outline);
        EXPECT_EQ(region.lines.size(), c.lines);
        EXPECT_EQ(region.holes.size(), c.holes);
        // The offsets keep the samples off the outline edges, where the two tests may differ on
        // which side a point counts.
        for (double x = -1.413; x < 3.5; x += 0.1)
            for (double y = -0.437; y < 3.5; y += 0.1)
                EXPECT_EQ(region.contains(x, y), InsidePolygon(c.outline, x, y)) << x << " " << y;
    }
}

// The same outlines run counter-clockwise describe the same regions.
TEST(OutlineRegionTest, EitherOrientationGivesTheSameRegion)
{
    const std::vector<std::vector<DEVORU2>> outlines = {
        {{0, 0}, {0, 2}, {2, 2}, {2, 0}},
        {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}},
        {{1, 0}, {1, 1}, {0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}, {2, 2}, {3, 2}, {3, 1}, {2, 1}, {2, 0}},
    };
    for (const std::vector<DEVORU2>& clockwise : outlines) {
        SCOPED_TRACE(clockwise.size());
        // Reversing the points turns the direction round. The even-odd test does not depend on
        // direction, so it stays a valid reference.
        const std::vector<DEVORU2> counter(clockwise.rbegin(), clockwise.rend());
        const Region a = RegionOf(clockwise);
        const Region b = RegionOf(counter);
        EXPECT_EQ(a.lines.size(), b.lines.size());
        EXPECT_EQ(a.holes.size(), b.holes.size());
        for (double x = -1.413; x < 3.5; x += 0.1)
            for (double y = -0.437; y < 3.5; y += 0.1)
                EXPECT_EQ(b.contains(x, y), InsidePolygon(counter, x, y)) << x << " " << y;
    }
}

TEST(OutlineRegionTest, NotchOfTheLIsAHoleOfTwoLines)
{
    const Region region = RegionOf({{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}});
    // The two lines are the notch's edges, x = 1 and y = 1. The point (1.5, 1.5) satisfies all the
    // region lines and is kept out by this hole alone.
    ASSERT_EQ(region.holes.size(), 1u);
    EXPECT_EQ(region.holes[0].size(), 2u);
    EXPECT_TRUE(region.contains(0.5, 1.5));
    EXPECT_FALSE(region.contains(1.5, 1.5));
}

}  // namespace outline_region_test
