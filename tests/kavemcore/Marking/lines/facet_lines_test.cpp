// Burn lines of a segment projected onto the facets of a stone.

#include "Marking/lines/FacetLines.h"

#include "CubePolyhedron.h"
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "Marking/lines/BurnLine.h"
#include "glue_vc/PtrArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace facet_lines_test {

// The lines of the array, deleted with it.
struct Lines {
    PtrArray array;
    ~Lines()
    {
        for (int i = 0; i < array.getCount(); ++i)
            delete static_cast<BURN_LINE*>(array.get(i));
    }
    int count() const { return array.getCount(); }
    const BURN_LINE& operator[](int i) const { return *static_cast<const BURN_LINE*>(array.get(i)); }
};

void ExpectNear(const DEVORU& got, const DEVORU& expected)
{
    EXPECT_NEAR(got.x, expected.x, 1e-9);
    EXPECT_NEAR(got.y, expected.y, 1e-9);
    EXPECT_NEAR(got.z, expected.z, 1e-9);
}

TEST(ProjectSegmentOnFacets, RaysFromTheAxisMeetTheFacetInFront)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1));
    const struct {
        DEVORU a, b;
        DEVORU start, end;
    } cases[] = {
        // Wholly on the facet x = 1.
        {{0.5, 0, 0.5}, {0.5, 0.2, -0.5}, {1, 0, 0.5}, {1, 0.4, -0.5}},
        // Cut at the facet's top edge.
        {{0.5, 0, 0.5}, {0.5, 0, 3}, {1, 0, 0.5}, {1, 0, 1}},
        // From the other side: the facet x = -1.
        {{-2, 0.5, 0}, {-4, -1, 0.25}, {-1, 0.25, 0}, {-1, -0.25, 0.25}},
    };
    for (const auto& c : cases) {
        Lines lines;
        ASSERT_EQ(ProjectSegmentOnFacets(lines.array, c.a, c.b, *cube), 1);
        ASSERT_EQ(lines.count(), 1);
        const BURN_LINE& line = lines[0];
        ExpectNear(line.start, c.start);
        ExpectNear(line.end, c.end);
        EXPECT_EQ(line.flags, 0u);
        // On the facet's plane, inside the facet, the normal given twice.
        const double side = c.start.x > 0 ? 1 : -1;
        ExpectNear(line.surfaceNormal, DEVORU(side, 0, 0));
        ExpectNear(line.beamDirection, line.surfaceNormal);
        for (const DEVORU& p : {line.start, line.end}) {
            EXPECT_NEAR((line.surfaceNormal | p) - 1, 0, 1e-9);
            EXPECT_LE(std::fabs(p.y), 1 + 1e-9);
            EXPECT_LE(std::fabs(p.z), 1 + 1e-9);
        }
    }
}

TEST(ProjectSegmentOnFacets, AxisAndFacetsBehindGiveNothing)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1));
    Lines lines;
    // On the vertical axis no ray leaves it.
    EXPECT_EQ(ProjectSegmentOnFacets(lines.array, DEVORU(0, 0, 0.5), DEVORU(0, 0, -0.5), *cube), 0);
    // The facet y = 1 lies in front of a and behind b.
    EXPECT_EQ(ProjectSegmentOnFacets(lines.array, DEVORU(0, 0.5, 0), DEVORU(0, -0.5, 0.2), *cube), 0);
    // A segment that projects outside every facet it meets.
    EXPECT_EQ(ProjectSegmentOnFacets(lines.array, DEVORU(0.5, 0, 2), DEVORU(0.5, 0, 3), *cube), 0);
    EXPECT_EQ(lines.count(), 0);
}

TEST(ProjectSegmentOnFacets, LinesOnTiltedFacetsLieOnThemAndInside)
{
    // The crown and pavilion facets of a brilliant: planes in every
    // direction, so a wrong frame in the plane shows.
    std::unique_ptr<DIAMOND_PRICE> stone(MakeDefaultBrilliantModel());
    ASSERT_GT(stone->sideCount, 50);
    double radius = 0, low = 1e300, high = -1e300;
    for (int i = 0; i < stone->vertexCount; ++i) {
        const DEVORU& p = stone->vertices[i];
        radius = std::max(radius, std::hypot(p.x, p.y));
        low = std::min(low, p.z);
        high = std::max(high, p.z);
    }
    const double span = high - low;
    const struct {
        DEVORU a, b;
    } cases[] = {
        {{radius, 0.3 * radius, low + 0.2 * span}, {0.4 * radius, radius, low + 0.35 * span}},  // pavilion
        {{-radius, 0.1 * radius, low + 0.9 * span}, {-radius, -0.7 * radius, low + 0.85 * span}},  // crown
        {{0.5 * radius, -radius, low + 0.1 * span}, {0.6 * radius, -0.9 * radius, low + 0.95 * span}},  // both
    };
    int total = 0, tilted = 0;
    for (const auto& c : cases) {
        Lines lines;
        const int added = ProjectSegmentOnFacets(lines.array, c.a, c.b, *stone);
        ASSERT_EQ(added, lines.count());
        total += added;
        for (int i = 0; i < lines.count(); ++i) {
            const BURN_LINE& line = lines[i];
            // The facet whose normal the line carries.
            const POLY_SIDE* facet = nullptr;
            for (int s = 0; s < stone->sideCount && !facet; ++s)
                if (abs(stone->sides[s].plane.normal - line.surfaceNormal) < 1e-12)
                    facet = &stone->sides[s];
            ASSERT_NE(facet, nullptr);
            tilted += std::fabs(facet->plane.normal.z) > 1e-3;  // not a girdle facet
            const int corners = SideLoopLength(facet->loop) - 1;
            for (const DEVORU& p : {line.start, line.end}) {
                EXPECT_NEAR((facet->plane.normal | p) + facet->plane.d, 0, 1e-9);
                // Inside: on one side of every edge of the facet.
                double least = 1e300, most = -1e300;
                for (int k = 0; k < corners; ++k) {
                    const DEVORU& from = stone->vertices[facet->loop[k]];
                    const DEVORU& to = stone->vertices[facet->loop[(k + 1) % corners]];
                    const double side = ((to - from) & (p - from)) | facet->plane.normal;
                    least = std::min(least, side);
                    most = std::max(most, side);
                }
                EXPECT_TRUE(least >= -1e-9 || most <= 1e-9) << least << " " << most;
            }
        }
    }
    EXPECT_GT(total, 3);
    EXPECT_GT(tilted, 3);
}

}  // namespace facet_lines_test
