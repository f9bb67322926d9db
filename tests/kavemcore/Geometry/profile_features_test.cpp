#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/ProfileFeatures.h"
#include "Geometry/numeric/fits/Sinusoid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace profile_features_test {

void SetPoints(PROFILE& p, const std::vector<DEVORU2>& points)
{
    p.points.resize(static_cast<int>(points.size()));
    std::copy(points.begin(), points.end(), p.points.data);
}

void ExpectZones(const ZONE_ARRAY& got, const std::vector<std::vector<double>>& expected)
{
    ASSERT_EQ(got.count, expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got.data[i].lo, expected[i][0]) << i;
        EXPECT_EQ(got.data[i].hi, expected[i][1]) << i;
        EXPECT_EQ(got.data[i].kind, static_cast<int>(expected[i][2])) << i;
        EXPECT_EQ(got.data[i].whole, 0) << i;
    }
}

// A square prism of corners (+-S, +-S) turning about its axis: the right
// half silhouette at view angle a is the rectangle [0, w(a)] x [0, 20]
// with w(a) the farthest corner along (cos a, sin a), so the half width
// follows one corner's sinusoid between switches at 0, pi/2, pi, 3pi/2.
constexpr double S = 50;
constexpr double HEIGHT = 20;

double Reach(double a)
{
    double w = -1e300;
    for (double cx : {-S, S})
        for (double cy : {-S, S})
            w = std::max(w, cx * std::cos(a) + cy * std::sin(a));
    return w;
}

// Counter-clockwise from (0, 0), the sides cut into steps of 0.25.
std::vector<DEVORU2> Rectangle(double w)
{
    std::vector<DEVORU2> p = {DEVORU2(0, 0)};
    for (int i = 0; i < 80; ++i)
        p.push_back(DEVORU2(w, i * 0.25));
    p.push_back(DEVORU2(w, HEIGHT));
    for (int i = 80; i > 0; --i)
        p.push_back(DEVORU2(0, i * 0.25));
    return p;
}

// n halves over the full turn, offset so that no switch falls on the ends.
void PrismHalves(PROFILE_SERIES& series, int n)
{
    series.fullTurn = 1;
    series.halves.resize(n);
    for (int i = 0; i < n; ++i) {
        PROFILE& h = series.halves.data[i];
        h.angle = (i + 0.5) * 2 * M_PI / n + 0.3;
        if (h.angle >= 2 * M_PI)
            h.angle -= 2 * M_PI;
        SetPoints(h, Rectangle(Reach(h.angle)));
    }
}

SERIES_ZONE Zone(double lo, double hi, int kind)
{
    SERIES_ZONE z;
    z.lo = lo;
    z.hi = hi;
    z.kind = kind;
    return z;
}

std::vector<const VIEW_FEATURE*> Features(const LIST& list)
{
    std::vector<const VIEW_FEATURE*> f;
    for (LIST_ITEM* it = list.fPtr; it; it = it->nextPtr)
        f.push_back(static_cast<const VIEW_FEATURE*>(it));
    return f;
}

// n angles over the period pi and widths with V-shaped valleys.
struct WIDTHS {
    std::vector<double> angles, widths;
};

WIDTHS Valleys(int n, const std::vector<std::pair<double, double>>& valleys)
{
    WIDTHS w;
    for (int i = 0; i < n; ++i) {
        const double a = i * M_PI / n;
        double v = 1e300;
        for (const auto& [at, slope] : valleys) {
            double d = std::fabs(a - at);
            d = std::min(d, M_PI - d);
            v = std::min(v, 1 + slope * d);
        }
        w.angles.push_back(a);
        w.widths.push_back(v);
    }
    return w;
}


TEST(ProfileZones, BuildZonesCutsBandsAtStrictThresholds)
{
    ZONE_ARRAY left, right;
    RANGE_ARRAY range;
    // h0 .. h5; h5 is lowered to 95 and h2 = 99 with it.
    const double h[6] = {0, 30, 99, 20, 70, 100};
    BuildZones(h, left, right, range);
    ExpectZones(left, {{0, 20, 0}, {20, 70, 1}, {70, 95, 2}});
    ExpectZones(right, {{0, 30, 0}, {30, 95, 1}});
    ASSERT_EQ(range.count, 1u);
    EXPECT_EQ(range.data[0].lo, 0);
    EXPECT_EQ(range.data[0].hi, 95);

    // A middle band exactly 5 % of the height is none; an outer zone must
    // exceed 10 %.
    const double edge[6] = {0, 10, 15, 20, 25, 100};
    BuildZones(edge, left, right, range);
    ExpectZones(left, {{0, 20, 0}, {25, 95, 2}});
    ExpectZones(right, {{15, 95, 2}});

    // No height: everything emptied.
    const double flat[6] = {3, 3, 3, 3, 3, 3};
    BuildZones(flat, left, right, range);
    EXPECT_EQ(left.count, 0u);
    EXPECT_EQ(right.count, 0u);
    EXPECT_EQ(range.count, 0u);
}

TEST(ProfileZones, AverageOverProfilesUpToHalfATurn)
{
    // A stone's outline: culet (0, 0), girdle corners at heights 40 and 46,
    // table at 60.
    const std::vector<DEVORU2> kite = {DEVORU2(0, 0),   DEVORU2(30, 40),  DEVORU2(30, 46), DEVORU2(10, 60),
                                       DEVORU2(-10, 60), DEVORU2(-30, 46), DEVORU2(-30, 40)};
    const SILHOUETTE_EXTREMES e = SilhouetteExtremes(kite.data(), 7);
    EXPECT_EQ(e.lowYAt, 0);
    EXPECT_EQ(e.highYAt, 3);     // the first of the highest
    EXPECT_EQ(e.maxMinusAt, 1);  // the lower right corner
    EXPECT_EQ(e.maxPlusAt, 2);   // the upper right corner
    EXPECT_EQ(e.minPlusAt, 6);   // the lower left corner
    EXPECT_EQ(e.minMinusAt, 5);  // the upper left corner

    PROFILE p[4];
    SetPoints(p[0], kite);
    p[1].angle = 1;
    std::vector<DEVORU2> high = kite;
    for (DEVORU2& q : high)
        q.y += 10;
    SetPoints(p[1], high);
    p[2].angle = 4;  // past half a turn: not used
    SetPoints(p[2], {DEVORU2(0, -500), DEVORU2(0, 500)});
    p[3].angle = 2;  // one point: not used
    SetPoints(p[3], {DEVORU2(0, 900)});

    ZONE_ARRAY left, right;
    RANGE_ARRAY range;
    AverageProfileZones(p, 4, left, right, range);
    // Means: h0 5, h1 = h3 45, h2 = h4 51, h5 65 lowered by 3 to 62.
    ASSERT_EQ(range.count, 1u);
    EXPECT_EQ(range.data[0].lo, 5);
    EXPECT_EQ(range.data[0].hi, 62);
    ExpectZones(left, {{5, 45, 0}, {45, 51, 1}, {51, 62, 2}});
    ExpectZones(right, {{5, 45, 0}, {45, 51, 1}, {51, 62, 2}});

    // Silhouettes of height 0 give no zones.
    PROFILE flat[2];
    SetPoints(flat[0], {DEVORU2(0, 2), DEVORU2(5, 2), DEVORU2(9, 2)});
    SetPoints(flat[1], {DEVORU2(1, 2), DEVORU2(3, 2)});
    AverageProfileZones(flat, 2, left, right, range);
    EXPECT_EQ(left.count + right.count + range.count, 0u);
}

TEST(ProfileWidths, MeanWidthsStopBeforeHalfATurnInAFullTurn)
{
    PROFILE_SERIES series;
    series.fullTurn = 1;
    series.profiles.resize(3);
    const double angles[3] = {0.5, M_PI - 2e-9, M_PI - 5e-10};
    for (int i = 0; i < 3; ++i) {
        series.profiles.data[i].angle = angles[i];
        SetPoints(series.profiles.data[i], {DEVORU2(0, 0), DEVORU2(2.0 + i, 0), DEVORU2(2.0 + i, 4), DEVORU2(0, 4)});
    }
    RANGE_ARRAY range;
    DOUBLE_BUFFER a, w;
    series.meanWidths(range, a, w);  // no range: no widths
    EXPECT_EQ(a.count, 0u);

    *range.addNew() = HEIGHT_RANGE{1, 5};
    series.meanWidths(range, a, w);
    ASSERT_EQ(a.count, 2u);
    ASSERT_EQ(w.count, 2u);
    EXPECT_EQ(a.data[1], M_PI - 2e-9);
    EXPECT_EQ(w.data[0], 2);
    EXPECT_EQ(w.data[1], 3);

    series.fullTurn = 0;
    series.meanWidths(range, a, w);
    EXPECT_EQ(a.count, 3u);
}

TEST(FindWidthValleys, TooFewOrFlatWidthsGiveNothing)
{
    LIST out;
    const WIDTHS eight = Valleys(8, {{1.0, 20}});
    FindWidthValleys(eight.angles.data(), eight.widths.data(), 8, 0.3, 0.21, M_PI, out);
    EXPECT_EQ(out.listSize, 0u);

    std::vector<double> a(9), w(9, 3.0), zero(9, 0.0);
    for (int i = 0; i < 9; ++i)
        a[static_cast<size_t>(i)] = i * M_PI / 9;
    FindWidthValleys(a.data(), w.data(), 9, 0.3, 0.21, M_PI, out);
    EXPECT_EQ(out.listSize, 0u);
    FindWidthValleys(a.data(), zero.data(), 9, 0.3, 0.21, M_PI, out);
    EXPECT_EQ(out.listSize, 0u);
}

TEST(FindWidthValleys, FindsValleysAndMergesCloseOnes)
{
    const int n = 60;
    const double step = M_PI / n;
    struct CASE {
        const char* name;
        std::vector<std::pair<double, double>> valleys;
        std::vector<double> expected;  // valley angles found
    } cases[] = {
        {"one valley between samples", {{20.4 * step, 30}}, {20.4 * step}},
        {"one valley across the period's end", {{0.3 * step, 30}}, {0.3 * step}},
        {"two far apart", {{10.5 * step, 30}, {40.5 * step, 30}}, {10.5 * step, 40.5 * step}},
    };
    for (const CASE& c : cases) {
        const WIDTHS w = Valleys(n, c.valleys);
        LIST out;
        FindWidthValleys(w.angles.data(), w.widths.data(), n, 0.3, 0.21, M_PI, out);
        std::vector<double> found;
        for (const VIEW_FEATURE* f : Features(out)) {
            found.push_back(f->angle);
            EXPECT_EQ(f->squaredWidth, 0) << c.name;
        }
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR(found[i], c.expected[i], step / 2) << c.name;
    }
}

TEST(FindWidthValleys, CloseValleysMergeIntoTheStronger)
{
    // Valleys at 20 and 23.5 profiles (the deeper): their bends are found
    // 3 profiles apart (L = 1) and give one peak, the stronger one's.
    const int n = 60;
    std::vector<double> a(n), w(n);
    const double middle[11] = {10, 9, 6, 3, 2, 3, 2, 1, 4, 10, 14};  // profiles 17 ... 27
    for (int i = 0; i < n; ++i) {
        a[static_cast<size_t>(i)] = i * M_PI / n;
        w[static_cast<size_t>(i)] = i < 17 ? 10 + 3 * (17 - i) : i > 27 ? 14 + 3 * (i - 27) : middle[i - 17];
    }
    LIST out;
    FindWidthValleys(a.data(), w.data(), n, 0.3, 0.21, M_PI, out);
    const std::vector<const VIEW_FEATURE*> f = Features(out);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0]->key, 24);
    EXPECT_NEAR(f[0]->angle, 23.5 * M_PI / n, 1e-12);
}

TEST(FacetEdges, WindowLengthAndZoneDirections)
{
    const struct {
        int n, k;
    } cases[] = {{3, 3}, {229, 3}, {230, 3}, {300, 5}, {1600, 24}};
    for (const auto& c : cases)
        EXPECT_EQ(FacetWindowLength(c.n), c.k) << c.n;

    DEVORU2 a(7, 7), b(8, 8);
    ASSERT_TRUE(ZoneDirections(ZONE_MIDDLE, a, b));
    EXPECT_EQ(a.x, 1);
    EXPECT_EQ(a.y, -0.28);
    EXPECT_EQ(b.y, 0.28);
    EXPECT_FALSE(ZoneDirections(3, a, b));
    EXPECT_FALSE(ZoneDirections(-1, a, b));
}

TEST(FacetEdges, BandWidthRangeAndGap)
{
    // The band's area over its height; a band that cuts a U into two
    // loops adds both.
    const DEVORU2 u[8] = {DEVORU2(0, 0), DEVORU2(6, 0), DEVORU2(6, 10), DEVORU2(4, 10),
                          DEVORU2(4, 2), DEVORU2(2, 2), DEVORU2(2, 10), DEVORU2(0, 10)};
    EXPECT_NEAR(BandMeanWidth(Zone(5, 8, 0), u, 8), 4, 1e-12);
    EXPECT_NEAR(BandMeanWidth(Zone(0, 1, 0), u, 8), 6, 1e-12);
    EXPECT_EQ(BandMeanWidth(Zone(5, 5, 0), u, 8), 0);

    const DEVORU2 a[5] = {DEVORU2(0, 0), DEVORU2(0, 1), DEVORU2(0, 2), DEVORU2(0, 10), DEVORU2(0, 12)};
    BAND_RANGE r = BandRange(a, 5, 1.5, 11);
    EXPECT_EQ(r.first, 2);
    EXPECT_EQ(r.top, 3);
    r = BandRange(a, 5, 20, 30);
    EXPECT_EQ(r.first, 5);

    // b rises from height 5: a's first segments lie wholly below it and
    // are passed over (the walk ends); then a at 5 (gap 1), b at 10 (gap 2).
    const DEVORU2 b[3] = {DEVORU2(1, 5), DEVORU2(2, 10), DEVORU2(2, 20)};
    EXPECT_NEAR(MaxProfileGap(a, 5, b, 3, 0, 15), 2, 1e-12);
    const DEVORU2 c[3] = {DEVORU2(3, 0), DEVORU2(3, 2), DEVORU2(3, 12)};
    EXPECT_NEAR(MaxProfileGap(a, 5, c, 3, 0, 11), 3, 1e-12);
    EXPECT_EQ(MaxProfileGap(a, 5, c, 3, 20, 30), 0);
}

TEST(FacetEdges, WindowFitMemoisesAndGivesZeroWhenSingular)
{
    PROFILE halves[3];
    const double widths[3] = {4, 5, 6};
    for (int i = 0; i < 3; ++i) {
        halves[i].angle = 0.4 * i;
        SetPoints(halves[i], Rectangle(widths[i]));
    }
    WINDOW_SOURCE source{halves, 3, Zone(2, 12, 0)};
    MEMO_ENTRY memo[3];
    memo[2] = MEMO_ENTRY{0.8, 100, 1};  // already measured: taken as it is
    double scratch[6];
    FIT_ENTRY fit;
    WindowFit(memo, 3, 0, 3, scratch, source, fit);
    EXPECT_TRUE(fit.ready);
    EXPECT_TRUE(memo[0].ready && memo[1].ready);
    EXPECT_NEAR(memo[1].value, 5, 1e-12);
    EXPECT_EQ(memo[1].angle, 0.4);
    const double values[3] = {4, 5, 100}, angles[3] = {0, 0.4, 0.8};
    double x = 0, y = 0;
    ASSERT_TRUE(FitCosSin(3, values, angles, x, y));
    EXPECT_NEAR(fit.fit.x, x, 1e-9);
    EXPECT_NEAR(fit.fit.y, y, 1e-9);

    // All halves at angle 0: no unique fit, the entry is (0, 0) and ready.
    for (PROFILE& h : halves)
        h.angle = 0;
    MEMO_ENTRY fresh[3];
    FIT_ENTRY singular;
    singular.fit = DEVORU2(7, 7);
    WindowFit(fresh, 3, 1, 3, scratch, source, singular);
    EXPECT_TRUE(singular.ready);
    EXPECT_EQ(singular.fit.x, 0);
    EXPECT_EQ(singular.fit.y, 0);
}

TEST(FacetEdges, CornersOfATurningPrism)
{
    PROFILE_SERIES series;
    const int n = 200;
    PrismHalves(series, n);
    const int k = FacetWindowLength(n);

    for (int kind : {static_cast<int>(ZONE_LOWER), 3}) {
        LIST out;
        FindZoneEdges(false, series, Zone(1, HEIGHT, kind), 0, n, out);
        const std::vector<const VIEW_FEATURE*> f = Features(out);
        // One edge per switch of corner, sorted by angle: the direction
        // from the old corner to the new one, a side's length apart.
        // The switch at 0 comes out just below 2 pi, and sorts last.
        ASSERT_EQ(f.size(), 4u) << kind;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(f[static_cast<size_t>(i)]->angle, (i + 1) * M_PI / 2, 1e-9) << kind;
            EXPECT_NEAR(f[static_cast<size_t>(i)]->squaredWidth, 4 * S * S, 1e-6) << kind;
            // Symmetric corners: the midpoint is pulled to the axis.
            EXPECT_NEAR(abs(f[static_cast<size_t>(i)]->point), 0, 1e-9) << kind;
        }
        // The plain window fits stand: the feature at key u joins the fits
        // of the windows before and from u.
        const VIEW_FEATURE* e = f[0];
        MEMO_ENTRY memo[n];
        double scratch[64];
        FIT_ENTRY A, B;
        WINDOW_SOURCE source{series.halves.data, n, Zone(1, HEIGHT, kind)};
        WindowFit(memo, n, (e->key - k + n) % n, k, scratch, source, A);
        WindowFit(memo, n, e->key, k, scratch, source, B);
        const DEVORU2 d = B.fit - A.fit;
        EXPECT_NEAR(e->squaredWidth, d | d, 1e-9) << kind;
    }

    // A distance bar above every step between neighbouring halves records
    // nothing.
    series.halves.data[0].contourScale = 0.0001;
    LIST none;
    FindZoneEdges(false, series, Zone(1, HEIGHT, 3), 0, n, none);
    EXPECT_EQ(none.listSize, 0u);
}

TEST(FacetEdges, HalfTurnFoldsAnglesAndDropsNearDuplicates)
{
    PROFILE_SERIES series;
    const int n = 200;
    PrismHalves(series, n);
    series.fullTurn = 0;
    LIST out;
    FindZoneEdges(false, series, Zone(1, HEIGHT, 3), 0, n, out);
    // pi/2 and 3pi/2 fold together, pi and just below 2 pi too (both
    // just below pi).
    const std::vector<const VIEW_FEATURE*> f = Features(out);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_NEAR(f[0]->angle, M_PI / 2, 1e-9);
    EXPECT_NEAR(f[1]->angle, M_PI, 1e-9);
    EXPECT_LT(f[1]->angle, M_PI);
}

TEST(DetectZoneEdges, ZonesOfAtLeastFivePercentOfTheSpan)
{
    PROFILE_SERIES series;
    PrismHalves(series, 200);
    const struct {
        double topLo;   // the upper zone is [topLo, 20]
        bool counted;
    } cases[] = {{19, true}, {19.05, false}};
    for (const auto& c : cases) {
        const SERIES_ZONE zones[2] = {Zone(0, c.topLo, 3), Zone(c.topLo, HEIGHT, 3)};
        GROWABLE_ARRAY<FEATURE_RECORD> out;
        DetectZoneEdges(series, false, zones, 2, 0, 200, out);
        int lower = 0, upper = 0;
        for (uint32_t i = 0; i < out.count; ++i) {
            EXPECT_EQ(out.data[i].zone.whole, 0);
            (out.data[i].zone.lo == 0 ? lower : upper) += 1;
        }
        EXPECT_EQ(lower, 4) << c.topLo;
        EXPECT_EQ(upper, c.counted ? 4 : 0) << c.topLo;
    }
}

TEST(FacetEdges, RefineEdgeFitMeasuresBetweenTheCorners)
{
    // Halves with a lower corner at height 10 and an upper one at 10 + gap:
    // a gap of 5 or more refits both windows in that band, a smaller one
    // keeps A and B.
    const int n = 12;
    for (double gap : {10.0, 4.0}) {
        PROFILE halves[n];
        for (int i = 0; i < n; ++i) {
            halves[i].angle = i * 0.1;
            const double w = 5 * std::cos(halves[i].angle) + (i >= 3 ? 2 * std::sin(halves[i].angle) : 0);
            SetPoints(halves[i], {DEVORU2(0, 0), DEVORU2(w, 10), DEVORU2(w, 10 + gap), DEVORU2(0, 30)});
        }
        DEVORU2 dirA, dirB;
        ASSERT_TRUE(ZoneDirections(ZONE_MIDDLE, dirA, dirB));
        DEVORU2 A(7, 7), B(8, 8);
        double scratch[6];
        RefineEdgeFit(dirA, dirB, halves, n, 0, 3, scratch, A, B);
        if (gap < 5) {
            EXPECT_EQ(A.x, 7);
            EXPECT_EQ(B.x, 8);
            continue;
        }
        // In the band the width is w: the windows before and from 3 fit
        // (5, 0) and (5, 2).
        EXPECT_NEAR(A.x, 5, 1e-9);
        EXPECT_NEAR(A.y, 0, 1e-9);
        EXPECT_NEAR(B.x, 5, 1e-9);
        EXPECT_NEAR(B.y, 2, 1e-9);
    }
}

}  // namespace profile_features_test
