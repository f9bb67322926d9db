// Burn lines of a segment projected onto the facets of a stone.

#include "Marking/FacetLines.h"

#include "CubePolyhedron.h"
#include "Marking/BurnLine.h"
#include "mainlib/PtrArray.h"

#include <gtest/gtest.h>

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

}  // namespace facet_lines_test
