#include "Geometry/StableBands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace stable_bands_test {

struct Band {
    double lo, hi;
    int kind, first, count;
    bool operator==(const Band& o) const
    {
        return lo == o.lo && hi == o.hi && kind == o.kind && first == o.first && count == o.count;
    }
};

std::ostream& operator<<(std::ostream& os, const Band& b)
{
    return os << "(" << b.lo << ", " << b.hi << ") kind " << b.kind << " from " << b.first << " x" << b.count;
}

std::vector<Band> Bands(const STABLE_BAND_ARRAY& a)
{
    std::vector<Band> out;
    for (uint32_t i = 0; i < a.count; ++i)
        out.push_back(Band{a.data[i].lo, a.data[i].hi, a.data[i].kind, a.data[i].first, a.data[i].count});
    return out;
}

// A silhouette whose lower interval is (lo, m), middle (m, p) and upper
// (p, top): a quadrilateral with its greatest x - 0.28 y at height m and
// greatest x + 0.28 y at height p.
void SetSilhouette(PROFILE& s, double lo, double m, double p, double top)
{
    const DEVORU2 points[] = {DEVORU2(0, lo), DEVORU2(30, m), DEVORU2(30, p), DEVORU2(0, top), DEVORU2(-10, 0.5 * (lo + top))};
    s.points.resize(5);
    std::copy(points, points + 5, s.points.data);
}

}  // namespace stable_bands_test

using namespace stable_bands_test;

TEST(FindStableBands, ConstantRingGivesOneBandPerHalf)
{
    const std::vector<HEIGHT_RANGE> ring(40, HEIGHT_RANGE{0, 10});
    STABLE_BAND_ARRAY bands;
    *bands.appendNew() = STABLE_BAND{1, 2, 3, 4, 5};  // emptied first
    FindStableBandsInRing(ring.data(), 40, bands);
    EXPECT_EQ(Bands(bands), (std::vector<Band>{{0, 10, 0, 0, 20}, {0, 10, 0, 20, 20}}));
}

TEST(FindStableBands, RunsAreSplitOrDroppedByTheirHeights)
{
    // Alternating (0, 6) and (2, 8): span 8, common 4, split into runs of
    // 10, too short.
    std::vector<HEIGHT_RANGE> varying(20);
    for (int i = 0; i < 20; ++i)
        varying[static_cast<size_t>(i)] = i % 2 ? HEIGHT_RANGE{2, 8} : HEIGHT_RANGE{0, 6};
    STABLE_BAND_ARRAY bands;
    FindStableBands(varying.data(), 20, 0, 20, bands);
    EXPECT_TRUE(Bands(bands).empty());

    // Span below 5 holds nothing, even where halves would be bands of their
    // own were the span larger.
    const std::vector<HEIGHT_RANGE> low(40, HEIGHT_RANGE{0, 4.9});
    FindStableBands(low.data(), 40, 0, 40, bands);
    EXPECT_TRUE(Bands(bands).empty());

    // A run of 40 whose first 20 views are (0, 10) and last 20 (30, 40):
    // no common height, split into two bands.
    std::vector<HEIGHT_RANGE> two(40, HEIGHT_RANGE{0, 10});
    for (int i = 20; i < 40; ++i)
        two[static_cast<size_t>(i)] = HEIGHT_RANGE{30, 40};
    FindStableBands(two.data(), 40, 0, 40, bands);
    EXPECT_EQ(Bands(bands), (std::vector<Band>{{0, 10, 0, 0, 20}, {30, 40, 0, 20, 20}}));

    // The run wraps round the ring; the band takes the greatest lo and the
    // least hi, and a common height of 5 is enough (span 9 <= 9 * 5).
    std::vector<HEIGHT_RANGE> wrap(30, HEIGHT_RANGE{100, 200});
    for (int i : {25, 26, 27, 28, 29, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})
        wrap[static_cast<size_t>(i)] = HEIGHT_RANGE{i == 0 ? 4.0 : 0.0, i == 3 ? 9.0 : 10.0};
    bands.setSize(0);
    FindStableBands(wrap.data(), 30, 25, 20, bands);
    EXPECT_EQ(Bands(bands), (std::vector<Band>{{4, 9, 0, 25, 20}}));
}

TEST(FindProfileBands, BandsOfEachKindInTurnAndTheLevels)
{
    double levels[2] = {-1, -1};
    STABLE_BAND_ARRAY bands;
    *bands.appendNew() = STABLE_BAND{1, 2, 3, 4, 5};
    std::vector<PROFILE> few(8);
    for (PROFILE& p : few)
        SetSilhouette(p, 0, 20, 60, 100);
    FindProfileBands(few.data(), 8, levels, bands);
    EXPECT_EQ(bands.count, 0u);
    EXPECT_EQ(levels[0], -1);

    // 40 alike views: lower (0, 20), middle (20, 60), upper (60, 95) after
    // the cut at 100 - 5.
    std::vector<PROFILE> ring(40);
    for (PROFILE& p : ring)
        SetSilhouette(p, 0, 20, 60, 100);
    FindProfileBands(ring.data(), 40, levels, bands);
    EXPECT_EQ(levels[0], 0);
    EXPECT_EQ(levels[1], 95);
    EXPECT_EQ(Bands(bands), (std::vector<Band>{{0, 20, 0, 0, 20}, {0, 20, 0, 20, 20},
                                               {20, 60, 1, 0, 20}, {20, 60, 1, 20, 20},
                                               {60, 95, 2, 0, 20}, {60, 95, 2, 20, 20}}));

    // A middle band reaching above the cut is lowered to it.
    for (PROFILE& p : ring)
        SetSilhouette(p, 0, 50, 99, 100);
    FindProfileBands(ring.data(), 40, levels, bands);
    const std::vector<Band> got = Bands(bands);
    ASSERT_EQ(got.size(), 4u);  // the upper zone spans nothing
    EXPECT_EQ(got[2], (Band{50, 95, 1, 0, 20}));
}
