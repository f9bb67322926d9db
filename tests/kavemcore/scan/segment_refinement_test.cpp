// The segment refinement of a zone's lines on rings made by hand: how many
// planes it keeps in each list, and where.

#include "RingZones.h"
#include "scan/FacetRings.h"
#include "scan/ReconSolvers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace segment_refinement_test {

using ringzones::FacetRing;

// m facet heights from base, every other one step higher, with a small
// wobble of period three.
std::vector<double> Heights(int m, double base, double step)
{
    std::vector<double> h(static_cast<size_t>(m));
    for (int j = 0; j < m; ++j)
        h[static_cast<size_t>(j)] = base + (j % 2 ? step : 0) + 0.004 * (j % 3);
    return h;
}

// The sum of the planes' coefficients weighted by their place in the list.
double Fingerprint(const LIST& list)
{
    double sum = 0;
    int k = 1;
    for (LIST_ITEM* it = list.fPtr; it; it = it->nextPtr, ++k) {
        const auto* p = static_cast<const PLANE_ITEM*>(it);
        sum += k * (p->a + 2 * p->b + 3 * p->c + 4 * p->d);
    }
    return sum;
}

// Without the split the close ridges of the ring merge; with it the
// straying runs split again and the planes come from between the levels.
TEST(SegmentRefinement, PlanesOfHandMadeRings)
{
    const struct {
        int facets, views;
        bool split;
        uint32_t inA, inB;
        double fingerprint;
    } cases[] = {
        {8, 200, false, 5u, 0u, -73.135882015021},  {8, 200, true, 8u, 0u, -172.925685054940},
        {8, 720, false, 5u, 0u, -73.267409989983},  {8, 720, true, 8u, 0u, -172.925685054940},
        {12, 200, false, 4u, 0u, -43.034711900821}, {12, 200, true, 8u, 0u, -168.191709062034},
        {12, 720, false, 4u, 0u, -43.165752827939}, {12, 720, true, 8u, 0u, -168.566809921609},
        {16, 200, false, 5u, 0u, -62.956400695373}, {16, 200, true, 7u, 0u, -105.643341373271},
        {16, 720, false, 5u, 0u, -63.035044522437}, {16, 720, true, 7u, 0u, -105.937240051801},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.facets << " facets, " << c.views << " views, split " << c.split);
        const FacetRing ring(Heights(c.facets, 0.3, 0.0), Heights(c.facets, 1.0, 0.03));
        auto zone = ring.zone(c.views);
        LIST a, b;
        refineSegments(zone->profile, a, b, c.split);
        EXPECT_EQ(a.listSize, c.inA);
        EXPECT_EQ(b.listSize, c.inB);
        EXPECT_NEAR(Fingerprint(a), c.fingerprint, 1e-9);
    }
}

// Too few lines, or a zone without its levels, give no planes.
TEST(SegmentRefinement, ShortOrUnlevelledZonesGiveNothing)
{
    LIST a, b;
    ZONE_PROFILE invalid;
    refineSegments(invalid, a, b, true);
    EXPECT_EQ(a.listSize + b.listSize, 0u);
}

}  // namespace segment_refinement_test
