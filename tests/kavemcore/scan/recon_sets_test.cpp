// Projection sets, reconstruction sets, half-profiles, contour lists and
// profile zones over the silhouettes of a round brilliant.

#include "BrilliantViews.h"
#include "ContourShapes.h"
#include "Geometry/base/Hulls.h"
#include "Geometry/base/List.h"
#include "document/Contour.h"
#include "mainlib/LinkList.h"
#include "scan/ContourPlacement.h"
#include "scan/ProfileZones.h"
#include "scan/ReconSets.h"
#include "scan/defects/ContourHulls.h"
#include "scan/defects/DefectAnalyser.h"
#include "scan/defects/DustMarker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace recon_sets_test {

using brilliantviews::BrilliantView;
using brilliantviews::kPi;

// A closed circle of radius 1 about the origin from its lowest point.
std::vector<DEVORU2> RoundView(double)
{
    std::vector<DEVORU2> p;
    for (int i = 0; i < 400; ++i) {
        // Starting at minus a quarter turn puts point 0 at (0, -1) and point 100 at (1, 0), so the
        // circle runs counter-clockwise. The last point is one step short of the first, which is
        // not repeated.
        const double t = -kPi / 2 + 2 * kPi * i / 400;
        p.emplace_back(std::cos(t), std::sin(t));
    }
    return p;
}

PLANE Frame() { return PLANE(DEVORU(0, 0, 1), -0.1); }

// Calls view once per angle and stores the outline under that angle. The points live in a local
// vector that ends with each pass, so setEntry has to keep its own copy.
template <class VIEW>
std::unique_ptr<STORED_PROJECTION_SET> Views(const std::vector<double>& angles, VIEW view)
{
    auto set = std::make_unique<STORED_PROJECTION_SET>(static_cast<int>(angles.size()), Frame());
    for (size_t i = 0; i < angles.size(); ++i) {
        const std::vector<DEVORU2> p = view(angles[i]);
        set->setEntry(static_cast<int>(i), angles[i], static_cast<int>(p.size()), p.data());
    }
    return set;
}

// With an even n each view has its opposite in the set, as 0 and pi in Even(4). With an odd n no
// view has one, which the tests with seven views build on.
std::vector<double> Even(int n)
{
    std::vector<double> a;
    for (int i = 0; i < n; ++i)
        a.push_back(2 * kPi * i / n);
    return a;
}

// Keeps what the last call delivered and counts the calls, so a test can tell that a refused
// polygon delivered nothing at all.
class COUNTING_RECEIVER : public PROJECTION_RECEIVER {
public:
    void receive(double a, int n, const DEVORU2*, const char*, const double*, const CONTOUR*) override
    {
        angle = a;
        count = n;
        ++calls;
    }
    double angle = -1;
    int count = -1, calls = 0;
};

}  // namespace recon_sets_test

using namespace recon_sets_test;

TEST(ReconSets, SetsWithoutSilhouettesRefuseEveryIndex)
{
    LinkList scan;
    // The 0 at the end marks a contour that the sets pass over. The scan is therefore not empty,
    // yet the sets made from it must count 0.
    auto off = contourshapes::MakeContour({{100, 100}, {300, 100}, {300, 300}, {100, 300}}, 0.3, 0);
    scan.add(off.get());
    SCAN_PROJECTION_SET a(&scan, 0.0, Frame());
    SCAN_PROJECTION_SET b(nullptr, 0.0, Frame());
    STORED_PROJECTION_SET c(&scan, Frame());
    EXPECT_EQ(a.contours.data, nullptr);
    EXPECT_EQ(a.angles.data, nullptr);
    EXPECT_EQ(c.entries.data, nullptr);
    for (const PROJECTION_SET* set :
         {static_cast<PROJECTION_SET*>(&a), static_cast<PROJECTION_SET*>(&b), static_cast<PROJECTION_SET*>(&c)}) {
        EXPECT_EQ(set->count(), 0);
        // With a count of 0 even index 0 lies outside, so it is tried along with the one before
        // and the one after.
        for (int i : {-1, 0, 1}) {
            COUNTING_RECEIVER r;
            CONTOUR_RECORD record;
            double angle = 0;
            EXPECT_FALSE(set->polygon(i, r, 0));
            EXPECT_FALSE(set->polygon(i, r, 1));
            EXPECT_FALSE(set->rawPoints(i, record));
            EXPECT_FALSE(set->angle(i, angle));
            EXPECT_EQ(r.calls, 0);
        }
    }
    auto one = Views({0.5}, BrilliantView);
    COUNTING_RECEIVER r;
    EXPECT_FALSE(one->polygon(-1, r, 0));
    EXPECT_FALSE(one->polygon(1, r, 0));
    EXPECT_FALSE(one->setEntry(-1, 0, 0, nullptr));
}

TEST(ReconSets, ScanContourListKeepsSilhouettesInOrder)
{
    LinkList scan;
    auto first = contourshapes::MakeContour({{100, 100}, {300, 100}, {300, 300}, {100, 300}}, 0.3, 1);
    auto off = contourshapes::MakeContour({{100, 100}, {300, 100}, {300, 300}, {100, 300}}, 0.3, 0);
    auto second = contourshapes::MakeContour({{120, 100}, {300, 100}, {300, 320}, {100, 300}}, 0.1, 1);
    for (CONTOUR* c : {first.get(), off.get(), second.get()})
        scan.add(c);
    LIST list;
    // The two kept contours stay in the order of the scan, with the one given 0.3 ahead of the one
    // given 0.1. The contour between them is skipped because its last argument is 0.
    ScanContourList(list, &scan);
    ASSERT_EQ(list.listSize, 2u);
    EXPECT_EQ(static_cast<CONTOUR_ANGLE_ITEM*>(list.fPtr)->contour, first.get());
    EXPECT_EQ(static_cast<CONTOUR_ANGLE_ITEM*>(list.lPtr)->contour, second.get());
    SCAN_PROJECTION_SET set(&scan, -1e9, Frame());
    ASSERT_EQ(set.count(), 2);
    EXPECT_EQ(set.contours.data[0], first.get());
    // The list still holds two items here. A null scan must empty it rather than leave the old
    // items in place.
    ScanContourList(list, nullptr);
    EXPECT_EQ(list.listSize, 0u);
}

TEST(ReconSets, OppositeViewAngleAndKinds)
{
    auto one = Views({0.5}, BrilliantView);
    COUNTING_RECEIVER r;
    ASSERT_TRUE(one->polygon(0, r, 1));
    // Kind 1 is the view from the other side, half a turn away and brought into 0 to 2 pi: 0.5 -
    // 3.1416 + 6.2832 = 3.6416.
    EXPECT_DOUBLE_EQ(r.angle, 0.5 - kPi + 2 * kPi);
    ASSERT_TRUE(one->polygon(0, r, 0));
    EXPECT_DOUBLE_EQ(r.angle, 0.5);

    auto seven = Views(Even(7), BrilliantView);
    // Mode 3 puts the seven views and their seven opposites into one set, sorted by angle. As
    // seven is odd, the opposites fall halfway between the views, so the angles rise strictly and
    // no two coincide.
    RECON_SET both(*seven, Frame(), 3);
    ASSERT_EQ(both.nProj, 14);
    for (int i = 1; i < both.nProj; ++i)
        EXPECT_GT(both.contours.data[i].angle, both.contours.data[i - 1].angle);
    for (int i = 0; i < both.nProj; ++i)
        EXPECT_GT(both.contours.data[i].size, 9);
    EXPECT_EQ(both.companion, nullptr);
}

TEST(ReconSets, CompanionLinksWithinTolerance)
{
    struct Case {
        double other;
        bool linked;
    };
    // View 1 is stored half a turn beyond the given angle, so its opposite lies at that angle,
    // close to view 0 at 1.0. A distance of 0.0015 still links the two and 0.002 does not, so the
    // tolerance lies between them.
    for (const Case& c : {Case{1.0015, true}, Case{1.002, false}}) {
        auto set = Views({1.0, c.other + kPi}, BrilliantView);
        RECON_SET rs(*set, Frame(), 2);
        ASSERT_NE(rs.companion, nullptr);
        EXPECT_EQ(rs.contours.data[0].link == &rs.companion->contours.data[1], c.linked) << c.other;
        // The comparison above would also hold for a link to some other item, so the pointer
        // itself must be null.
        if (!c.linked) {
            EXPECT_EQ(rs.contours.data[0].link, nullptr);
        }
    }
}

TEST(HalfProfiles, TrimToEitherSide)
{
    // The highest point comes first, so nothing lies before it that could be trimmed. The call
    // returns 0 and must leave count and points as they are.
    std::vector<DEVORU2> top{{0, 5}, {1, 1}, {2, 0}, {1, -1}};
    int n = static_cast<int>(top.size());
    const std::vector<DEVORU2> before = top;
    EXPECT_EQ(trimHalfProfile(n, top.data(), nullptr, 0.0, false), 0);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(top[1].x, before[1].x);

    const std::vector<DEVORU2> view = BrilliantView(0.3);
    const int t = TopIndex(static_cast<int>(view.size()), view.data());
    for (bool mirror : {false, true}) {
        std::vector<DEVORU2> p = view;
        // Each weight starts as the index of its point. Weights move along with the points, so
        // afterwards w tells which original point ended up in each place.
        std::vector<double> w(p.size());
        for (size_t i = 0; i < w.size(); ++i)
            w[i] = static_cast<double>(i);
        n = static_cast<int>(p.size());
        // n goes in as the number of points and comes back as the number kept. The return value is
        // the original index of the first kept point, and 0 for the mirrored side.
        const int s = trimHalfProfile(n, p.data(), w.data(), -0.1, mirror);
        ASSERT_GT(n, 10);
        // Whichever side is taken, the profile ends at the top and climbs towards it, apart from
        // rounding.
        EXPECT_EQ(p[static_cast<size_t>(n - 1)].y, view[static_cast<size_t>(t)].y);
        for (int i = 1; i < n; ++i)
            EXPECT_GE(p[static_cast<size_t>(i)].y, p[static_cast<size_t>(i - 1)].y - 1e-12);
        if (!mirror) {
            // The unmirrored side is the stretch from s to t with both ends included: s = 3 and t
            // = 10 would leave 8 points.
            EXPECT_EQ(n, t - s + 1);
            EXPECT_EQ(p[0].x, view[static_cast<size_t>(s)].x);
            EXPECT_EQ(w[0], s);
        } else {
            EXPECT_EQ(s, 0);
            // The mirrored side is the stretch from t onwards, reversed and with x negated. Its
            // first point is therefore original t + n - 1 and its last is t, and both profiles run
            // upwards on the positive side.
            const size_t from = static_cast<size_t>(t + n - 1);
            EXPECT_EQ(p[0].x, -view[from].x);
            EXPECT_EQ(w[0], static_cast<double>(from));
            EXPECT_EQ(w[static_cast<size_t>(n - 1)], t);
        }
        // Points level with the top may lie on the far side of the axis, so only lower ones are
        // required to have x at or above zero.
        for (int i = 0; i < n; ++i)  // below the table
            if (p[static_cast<size_t>(i)].y < p[static_cast<size_t>(n - 1)].y - 1e-9) {
                EXPECT_GE(p[static_cast<size_t>(i)].x, -1e-9);
            }
    }
}

TEST(HalfProfiles, TrimBothSidesNeedsNinePoints)
{
    std::vector<DEVORU2> p(8, DEVORU2(0, 0));
    int first = -1, end = -1;
    EXPECT_FALSE(trimBothSides(8, p.data(), first, end));
    const std::vector<DEVORU2> view = BrilliantView(0.2);
    // A false return here still has to give a usable range, from 0 to the number of points, so end
    // is one past the last point.
    EXPECT_TRUE(trimBothSides(static_cast<int>(view.size()), view.data(), first, end) ||
                (first == 0 && end == static_cast<int>(view.size())));
    EXPECT_LT(first, end);
}

TEST(HalfProfiles, ContourListPairsOppositeViews)
{
    auto set = Views({0.2, 0.2 + kPi}, BrilliantView);
    set->entries.data[0].tag = 7;
    // The two views are half a turn apart and give one record. It takes its angle, tag and points
    // from the first view.
    CONTOUR_LIST list(*set);
    ASSERT_EQ(list.records.count, 1u);
    CONTOUR_RECORD own;
    ASSERT_TRUE(set->rawPoints(0, own));
    const CONTOUR_RECORD& r = list.records.data[0];
    EXPECT_DOUBLE_EQ(r.angle, 0.2);
    EXPECT_EQ(r.attributes[0], 7);
    ASSERT_EQ(r.points.count, own.points.count);
    EXPECT_EQ(own.points.count, set->entries.data[0].points.count);  // the culet is no side corner
    for (int i = 0; i < r.points.count; ++i)
        EXPECT_EQ(r.points.data[i].x, own.points.data[i].x);
    EXPECT_FALSE(list.merged);

    // The views at 0 and pi form one pair and those at a quarter and three quarters of a turn the
    // other, hence two records.
    auto four = Views(Even(4), BrilliantView);
    EXPECT_EQ(CONTOUR_LIST(*four).records.count, 2u);
}

TEST(HalfProfiles, MergeByAngleDropsNearDuplicates)
{
    const std::vector<DEVORU2> p = BrilliantView(0.5);
    RECON_SET a(1, Frame()), b(1, Frame()), target;
    a.contours.data[0].receive(0.5, static_cast<int>(p.size()), p.data(), nullptr, nullptr, nullptr);
    // The angles differ by 0.00005, close enough to count as one view. This one gets just 3
    // points, so the size in the target shows which of the two was kept.
    b.contours.data[0].receive(0.50005, 3, p.data(), nullptr, nullptr, nullptr);
    mergeByAngle(a, b, target);
    ASSERT_EQ(target.nProj, 1);
    EXPECT_EQ(target.contours.data[0].size, static_cast<int>(p.size()));
    // The kept contour's points have gone over to the target, which leaves the source set emptied.
    // Sets passed to mergeByAngle can't be relied on afterwards.
    EXPECT_EQ(a.contours.data[0].size, 0);
}

TEST(ProfileZones, HeightsOfTheBrilliant)
{
    double low = 0, high = 0, middle = 0;
    // Six points per view are too few to measure, not eight views: the next test measures eight
    // views of 61 points each.
    auto few = Views(Even(8), [](double) {
        return std::vector<DEVORU2>{{0, 0}, {1, 0.5}, {1, 1}, {0, 1.2}, {-1, 1}, {-1, 0.5}};
    });
    EXPECT_FALSE(measureHeights(RECON_SET(*few, Frame(), 0), low, high, middle));
    EXPECT_FALSE(measureHeights(RECON_SET(), low, high, middle));

    double h[2][3];
    int k = 0;
    // The heights must hardly depend on the number of views. The loop below allows one per cent of
    // the value, and 0.0001 for heights under 0.01, where a relative limit would become too tight.
    for (int n : {64, 360}) {
        auto set = Views(Even(n), BrilliantView);
        RECON_SET rs(*set, Frame(), 0);
        ASSERT_TRUE(measureHeights(rs, low, high, middle)) << n;
        EXPECT_LT(low, middle);
        EXPECT_LT(middle, high);
        h[k][0] = low, h[k][1] = middle, h[k][2] = high, ++k;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(h[0][i], h[1][i], 0.01 * std::max(std::fabs(h[1][i]), 0.01)) << i;
}

TEST(ProfileZones, WideMiddleSpreadFallsToLow)
{
    // Bulges at 0.1 and 0.7 in turn (spread 0.09), or all at 0.7.
    auto shape = [](double bulge) {
        std::vector<DEVORU2> corners{{0, 0}, {bulge < 0.5 ? 0.3 : 0.9, bulge}, {1, 1}, {0, 1.2}};
        std::vector<DEVORU2> p;
        // Each of the three edges gives 20 points without its end, and the last corner is added
        // after the loop, so an outline has 61 points.
        for (size_t i = 0; i + 1 < corners.size(); ++i)
            for (int s = 0; s < 20; ++s)
                p.emplace_back(corners[i].x + (corners[i + 1].x - corners[i].x) * s / 20,
                               corners[i].y + (corners[i + 1].y - corners[i].y) * s / 20);
        p.push_back(corners.back());
        return p;
    };
    for (bool mixed : {false, true}) {
        RECON_SET rs(8, Frame());
        for (int i = 0; i < 8; ++i) {
            // Mixed views put four bulges at 0.1 and four at 0.7. Their mean is 0.4 and each is
            // 0.3 away from it, so the mean square is 0.09. With that much spread the middle falls
            // to the low height, 0, instead of a value between the two bulges.
            const std::vector<DEVORU2> p = shape(mixed && i % 2 ? 0.1 : 0.7);
            rs.contours.data[i].receive(i, static_cast<int>(p.size()), p.data(), nullptr, nullptr, nullptr);
        }
        double low = -1, high = -1, middle = -1;
        ASSERT_TRUE(measureHeights(rs, low, high, middle));
        EXPECT_DOUBLE_EQ(low, 0);
        EXPECT_DOUBLE_EQ(high, 1);
        EXPECT_NEAR(middle, mixed ? 0.0 : 0.7, 1e-12);
    }
}

namespace recon_sets_test {
struct ZONE {
    double low, high, middle;
};
ZONE Heights(const RECON_SET& rs)
{
    ZONE z{};
    // The function returns a value, so a gtest ASSERT can't be used here. After a failure the
    // caller goes on with whatever z holds, which starts as zeros.
    EXPECT_TRUE(measureHeights(rs, z.low, z.high, z.middle));
    return z;
}
}  // namespace recon_sets_test

TEST(ProfileZones, ProfileCountsAndFilledRuns)
{
    auto seven = Views(Even(7), BrilliantView);
    RECON_SET rs7(*seven, Frame(), 0);
    ZONE_PROFILE p7;
    // Seven views are too few for a profile, and the result says so through isValid.
    buildProfile(p7, rs7, CONSTANT_LEVEL(0.45), CONSTANT_LEVEL(0.85), 2.5e-5);
    EXPECT_FALSE(p7.isValid());

    auto whole = Views(Even(16), BrilliantView);
    RECON_SET reference(*whole, Frame(), 0);
    const ZONE z = Heights(reference);
    // The levels come from the complete set and are used for the sets with gaps as well, so that
    // their lines can be compared with those of the full profile.
    const CONSTANT_LEVEL lower(z.middle), upper(z.high);
    ZONE_PROFILE full;
    buildProfile(full, reference, lower, upper, 2.5e-5);
    ASSERT_TRUE(full.isValid());
    EXPECT_FALSE(isCurvedProfile(full));
    EXPECT_GT(full.meanEdgeOffset, 0.5);

    for (int gaps : {2, 3}) {
        auto set = Views(Even(16), BrilliantView);
        // Empties views 3 and 8, and with three gaps 13 as well. The angle stays, so the view
        // keeps its place in the order and only its points are gone.
        for (int g = 0; g < gaps; ++g)
            set->setEntry(3 + 5 * g, set->entries.data[3 + 5 * g].angle, 0, nullptr);
        RECON_SET rs(*set, Frame(), 0);
        ZONE_PROFILE p;
        buildProfile(p, rs, lower, upper, 2.5e-5);
        // Two empty views of 16 are filled in from their neighbours, but with a third the profile
        // as a whole is no longer valid.
        EXPECT_EQ(p.isValid(), gaps == 2);
        if (gaps != 2)
            continue;
        const double mid = (z.middle + z.high) / 2;
        for (int i : {3, 8}) {
            EXPECT_TRUE(p.itemLine(i).valid);
            // The neighbours' edges meet outside the stone, at most as far as
            // a polygon circumscribing the edges 45 degrees apart reaches.
            const double x = p.itemLine(i).xAt(mid), own = full.itemLine(i).xAt(mid);
            EXPECT_GT(x, own - 1e-3) << i;
            // The neighbours are two steps of 22.5 degrees apart, so the filled direction is pi/8
            // from each. Their edges meet at 1 / cos(pi/8) = 1.082 times their distance: edges at
            // 1.0 would allow a little over 1.08.
            const double reach = std::max(full.itemLine(i - 1).xAt(mid), full.itemLine(i + 1).xAt(mid));
            EXPECT_LT(x, reach / std::cos(kPi / 8) + 1e-3) << i;
        }
        LINE_SET_COPY copy(p);
        EXPECT_EQ(copy.count(), 16);
        EXPECT_EQ(copy.itemLine(3).x, p.itemLine(3).x);
    }
}

TEST(ProfileZones, DuplicatedViewLeavesRunUnfilled)
{
    std::vector<double> angles = Even(16);
    // View 4 now looks in the direction of view 2, so the empty view 3 has two neighbours with
    // parallel edges. These have no crossing to fill the gap from, and one gap is then enough to
    // make the profile invalid.
    angles[4] = angles[2];
    auto set = Views(angles, BrilliantView);
    set->setEntry(3, angles[3], 0, nullptr);
    RECON_SET rs(*set, Frame(), 0);
    const ZONE z = Heights(rs);
    ZONE_PROFILE p;
    buildProfile(p, rs, CONSTANT_LEVEL(z.middle), CONSTANT_LEVEL(z.high), 2.5e-5);
    EXPECT_FALSE(p.isValid());
    EXPECT_FALSE(p.itemLine(3).valid);
    // An unfilled line must still hold a finite number, not the outcome of dividing by the zero
    // angle between its neighbours.
    EXPECT_TRUE(std::isfinite(p.itemLine(3).x));
}

TEST(ProfileZones, CompanionAveragesLinkedItems)
{
    auto set = Views(Even(16), BrilliantView);
    // Mode 0 takes the views as they are, mode 1 their opposites, and mode 2 the views with the
    // opposites in a companion set linked to them.
    RECON_SET own(*set, Frame(), 0), opposite(*set, Frame(), 1), both(*set, Frame(), 2);
    const ZONE z = Heights(own);
    const CONSTANT_LEVEL lower(z.middle), upper(z.high);
    ZONE_PROFILE a, b, c;
    buildProfile(a, own, lower, upper, 2.5e-5);
    buildProfile(b, opposite, lower, upper, 2.5e-5);
    buildProfile(c, both, lower, upper, 2.5e-5);
    ASSERT_TRUE(a.isValid() && b.isValid() && c.isValid());
    int linked = 0;
    for (int i = 0; i < 16; ++i) {
        if (!both.contours.data[i].link)
            continue;
        ++linked;
        const RECON_CONTOUR& l = *both.contours.data[i].link;
        // The opposites need not have the same index in both sets, so the matching line is looked
        // up by direction.
        const int j = opposite.nearestDirection(l.sine, l.cosine);
        ASSERT_GE(j, 0);
        EXPECT_NEAR(c.itemLine(i).x, (a.itemLine(i).x + b.itemLine(j).x) / 2, 1e-12);
        EXPECT_NEAR(c.itemLine(i).y, (a.itemLine(i).y + b.itemLine(j).y) / 2, 1e-12);
    }
    // Each of 16 even views has a partner 8 places on, so no view may go without a link and none
    // of the averages above is skipped.
    EXPECT_EQ(linked, 16);
}

TEST(ProfileZones, RoundSilhouetteIsCurved)
{
    auto set = Views(Even(16), RoundView);
    RECON_SET rs(*set, PLANE(DEVORU(0, 0, 1), -2), 0);
    ZONE_PROFILE p;
    // Between these levels the outline's x goes from 0.8 out to 1 and back to 0.8. No straight
    // line follows that, so the profile must count as curved.
    buildProfile(p, rs, CONSTANT_LEVEL(-0.6), CONSTANT_LEVEL(0.6), 2.5e-5);
    EXPECT_TRUE(isCurvedProfile(p));
}

namespace recon_sets_test {
// Points from a to b in steps of at most 0.005 (b left out).
void Run(std::vector<DEVORU2>& p, DEVORU2 a, DEVORU2 b)
{
    // The point b is left out so that consecutive runs share a corner once. If a and b are equal
    // there is still one step, which gives the single point a.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / 0.005)));
    for (int s = 0; s < steps; ++s)
        p.emplace_back(a.x + (b.x - a.x) * s / steps, a.y + (b.y - a.y) * s / steps);
}

// A 5 x 2 rectangle whose bottom carries a spike of the given depth
// through a neck 0.02 wide.
std::vector<DEVORU2> SpikedBox(double depth)
{
    std::vector<DEVORU2> p;
    Run(p, {0, 0}, {2.49, 0});
    Run(p, {2.49, 0}, {2.5, -depth});
    Run(p, {2.5, -depth}, {2.51, 0});
    Run(p, {2.51, 0}, {5, 0});
    Run(p, {5, 0}, {5, 2});
    Run(p, {5, 2}, {0, 2});
    Run(p, {0, 2}, {0, 0});
    return p;
}
}  // namespace recon_sets_test

TEST(SpikeFilter, NarrowSpikesGoConvexOutlinesStay)
{
    const std::vector<DEVORU2> circle = RoundView(0);
    std::vector<double> v(circle.size(), -1);
    markPolylineDefects(static_cast<int>(circle.size()), circle.data(), v.data());
    EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](double x) { return x == 1.0; }));

    // The limit lies between the two depths: the spike of 0.05 goes as a whole, the one of 0.025
    // stays.
    for (double depth : {0.05, 0.025}) {
        const std::vector<DEVORU2> p = SpikedBox(depth);
        v.assign(p.size(), -1);
        markPolylineDefects(static_cast<int>(p.size()), p.data(), v.data());
        // Only the spike reaches below the bottom edge at y = 0, so the sign of y tells its points
        // from the rest of the box.
        for (size_t i = 0; i < p.size(); ++i)
            EXPECT_EQ(v[i], depth > 0.03 && p[i].y < 0 ? 0.0 : 1.0) << depth << " " << p[i].x << " " << p[i].y;
    }
    v.assign(3, -1);
    // Without points or without an array the call returns early, and the -1 filled in beforehand
    // is still there.
    markPolylineDefects(0, circle.data(), v.data());
    markPolylineDefects(3, nullptr, v.data());
    EXPECT_EQ(v[0], -1);
}

namespace recon_sets_test {
// A 5 x 2 box traversed counter-clockwise from (0, 0) whose bottom carries
// a bump of the given height and half width at its foot.
std::vector<DEVORU2> BumpedBox(double height, double half = 0.05)
{
    std::vector<DEVORU2> p;
    Run(p, {0, 0}, {2.5 - half, 0});
    Run(p, {2.5 - half, 0}, {2.5, -height});
    Run(p, {2.5, -height}, {2.5 + half, 0});
    Run(p, {2.5 + half, 0}, {5, 0});
    Run(p, {5, 0}, {5, 2});
    Run(p, {5, 2}, {0, 2});
    Run(p, {0, 2}, {0, 0});
    return p;
}

// Compares exactly, so it suits fixed values such as 0.0, 1.0, -100.0 and the -1 used as filling,
// but not measured heights.
int CountOf(const std::vector<double>& v, double x) { return static_cast<int>(std::count(v.begin(), v.end(), x)); }
}  // namespace recon_sets_test

TEST(DustMarker, ContourHullKeepsCornersAndRehullsAcrossTheEnd)
{
    std::vector<DEVORU2> square;
    recon_sets_test::Run(square, {0, 0}, {1, 0});
    recon_sets_test::Run(square, {1, 0}, {1, 1});
    recon_sets_test::Run(square, {1, 1}, {0, 1});
    recon_sets_test::Run(square, {0, 1}, {0, 0});
    // Each side has 1 / 0.005 = 200 points, so the corners lie at 0, 200, 400 and 600 of 800. The
    // 99 put into the list must not survive.
    const int q = static_cast<int>(square.size()) / 4, n = 4 * q;
    HULL_LIST hull{99};
    ASSERT_EQ(4, ContourHull(square.data(), n, hull));
    EXPECT_EQ(HULL_LIST({0, q, 2 * q, 3 * q}), hull);

    std::vector<int> states(static_cast<size_t>(n), 0);
    states[0] = 1;  // the first vertex leaves; the corner is cut from both its edges' next points
    // A state of 1 takes a vertex out. Without corner 0 the hull runs from point 799 straight to
    // point 1, so four vertices become five and the list begins with the one before the array's
    // end.
    ASSERT_EQ(5, UpdateContourHull(square.data(), n, hull, states.data()));
    EXPECT_EQ(HULL_LIST({n - 1, 1, q, 2 * q, 3 * q}), hull);
    // The hull's vertices carry a 2 in states after the update.
    for (int i : {n - 1, 1, q, 3 * q})
        EXPECT_EQ(2, states[static_cast<size_t>(i)]) << i;

    const std::vector<DEVORU2> same(3, DEVORU2(1, 1));
    // Equal points have no hull and the list comes back empty. Calls that can't be worked on, with
    // no points or no states, return 0 as well but leave the list alone, as the 7 shows.
    EXPECT_EQ(0, ContourHull(same.data(), 3, hull));
    EXPECT_TRUE(hull.empty());
    hull = {7};
    EXPECT_EQ(0, ContourHull(same.data(), 0, hull));
    EXPECT_EQ(0, UpdateContourHull(square.data(), n, hull, nullptr));
    EXPECT_EQ(HULL_LIST({7}), hull);
}

TEST(DustMarker, BumpsGetTheirHeightConvexOutlinesNone)
{
    const std::vector<DEVORU2> circle = RoundView(0);
    const int nc = static_cast<int>(circle.size());
    std::vector<double> v(circle.size(), -1);
    // The seventh argument chooses what is written: heights, where 0.0 means no dust, or flags,
    // where 1.0 means no dust and 0.0 dust. A convex outline therefore gives 0.0 throughout here
    // and 1.0 in the next call.
    ASSERT_TRUE(MarkDust(nc, circle.data(), v.data(), 0.0015, 300, true, true, false, false));
    EXPECT_EQ(nc, CountOf(v, 0.0));
    ASSERT_TRUE(MarkDust(nc, circle.data(), v.data(), 0.0015, 300, true, false, false, false));
    EXPECT_EQ(nc, CountOf(v, 1.0));

    const std::vector<DEVORU2> box = BumpedBox(0.01);
    const int n = static_cast<int>(box.size());
    // Heights above the chord of the run's unmarked neighbours, which is
    // level: height + y is the same on every marked point.
    std::vector<double> h(box.size(), -1), f(box.size(), -1);
    ASSERT_TRUE(MarkDust(n, box.data(), h.data(), 0.0015, 300, true, true, false, false));
    ASSERT_TRUE(MarkDust(n, box.data(), f.data(), 0.0015, 300, true, false, false, false));
    const size_t tip = static_cast<size_t>(
        std::min_element(box.begin(), box.end(), [](const DEVORU2& a, const DEVORU2& b) { return a.y < b.y; }) -
        box.begin());
    // Less than the full 0.01, because the height is measured from the nearest unmarked points,
    // and these already lie some way out on the bump.
    EXPECT_GT(h[tip], 0.006);
    int marked = 0;
    for (size_t i = 0; i < box.size(); ++i) {
        EXPECT_EQ(h[i] > 0, f[i] == 0.0) << i;
        EXPECT_TRUE(f[i] == 0.0 || f[i] == 1.0) << i;
        if (h[i] > 0) {
            // With the chord level at some y = c, a point's height is c - y, so height + y gives
            // the same c for the tip and for the other marked points.
            EXPECT_NEAR(h[i] + box[i].y, h[tip] + box[tip].y, 1e-12) << i;
            ++marked;
        } else {
            EXPECT_EQ(0.0, h[i]) << i;
        }
    }
    EXPECT_GT(marked, 5);
    // One pass marks one vertex, the tip of a narrow bump.
    const std::vector<DEVORU2> narrow = BumpedBox(0.01, 0.005);
    const int nn = static_cast<int>(narrow.size());
    v.assign(narrow.size(), -1);
    ASSERT_TRUE(MarkDust(nn, narrow.data(), v.data(), 0.0015, 1, true, false, false, false));
    EXPECT_EQ(1, CountOf(v, 0.0));
    // Each flank is 0.0112 long and gets 3 steps, so the points lie about 0.0033, 0.0067, 0.01,
    // 0.0067 and 0.0033 below the edge.
    ASSERT_TRUE(MarkDust(nn, narrow.data(), v.data(), 0.0015, 300, true, false, false, false));
    EXPECT_EQ(5, CountOf(v, 0.0));  // the bump's points higher than 0.002 above its foot
    // keepResult lowers values only where dust is found.
    std::fill(v.begin(), v.end(), 0.5);
    // One value is already 0.0. The single pass adds the tip, which makes two zeros, while the
    // other points keep 0.5 instead of being raised to 1.0.
    v[0] = 0.0;
    ASSERT_TRUE(MarkDust(nn, narrow.data(), v.data(), 0.0015, 1, true, false, false, true));
    EXPECT_EQ(2, CountOf(v, 0.0));
    EXPECT_EQ(nn - 2, CountOf(v, 0.5));
    // Traversed the other way round the outline lies right of its hull
    // chords: the depths are negative and nothing is marked.
    std::vector<DEVORU2> reversed(box.rbegin(), box.rend());
    v.assign(box.size(), -1);
    ASSERT_TRUE(MarkDust(n, reversed.data(), v.data(), 0.0015, 300, true, true, false, false));
    EXPECT_EQ(n, CountOf(v, 0.0));
    // A bump lower than the minimum height stays.
    const std::vector<DEVORU2> low = BumpedBox(0.002);
    v.assign(low.size(), -1);
    ASSERT_TRUE(MarkDust(static_cast<int>(low.size()), low.data(), v.data(), 0.0015, 300, true, true, false, false));
    EXPECT_EQ(static_cast<int>(low.size()), CountOf(v, 0.0));

    v.assign(3, -1);
    EXPECT_FALSE(MarkDust(0, box.data(), v.data(), 0.0015, 300, true, true, false, false));
    EXPECT_FALSE(MarkDust(3, nullptr, v.data(), 0.0015, 300, true, true, false, false));
    EXPECT_EQ(v[0], -1);
    // The marker raises a smaller minimum height to 0.001 and takes a larger one as it is.
    EXPECT_EQ(0.001, DUST_MARKER(0.0005, 3).minHeight);
    EXPECT_EQ(0.002, DUST_MARKER(0.002, 3).minHeight);
}

TEST(DustMarker, TrustMaskRangesAndBridges)
{
    DEFECT_ANALYSER analyser;
    GROWABLE_ARRAY<MARKED_RANGE> ranges;
    // Two runs of dust, 10 to 20 with a measured height and 22 to 30 with the end value -100.0,
    // are parted by the single point 21.
    std::vector<double> v(40, 0.0);
    for (int i = 10; i <= 20; ++i)
        v[static_cast<size_t>(i)] = 0.01;
    for (int i = 22; i <= 30; ++i)
        v[static_cast<size_t>(i)] = -100.0;
    analyser.markRanges(nullptr, v.data(), 40, 3, ranges);
    ASSERT_EQ(2u, ranges.count);
    EXPECT_EQ(3, ranges.data[0].contour);
    EXPECT_EQ(10, ranges.data[0].first);
    EXPECT_EQ(20, ranges.data[0].last);
    // The second range starts at 10 and not at 22, because the gap of one point is bridged. Point
    // 21 then counts as dust too.
    EXPECT_EQ(10, ranges.data[1].first);
    EXPECT_EQ(30, ranges.data[1].last);
    // The array goes in as heights, with 0.0 for no dust, and comes back as trust, with 1.0 for no
    // dust.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(v[static_cast<size_t>(i)], i >= 10 && i <= 30 ? 0.0 : 1.0) << i;

    // Below the low zone a value of 0.003 is trusted; above it, not.
    const std::vector<DEVORU2> points{{0, 0}, {0, 2}, {0, 0.5}};
    RECON_SET series(2, PLANE{});
    series.contours.data[1].points.resize(3);
    std::copy(points.begin(), points.end(), series.contours.data[1].points.data);
    analyser.lowZoneHeight = 1;
    // With the zone's height at 1, point 0 at y = 0 may have 0.003 and stays trusted. Point 1 has
    // the same value at y = 2 and is not, and 0.005 is too much even for point 2 at y = 0.5.
    v = {0.003, 0.003, 0.005};
    ranges.setCount(0);
    analyser.markRanges(&series, v.data(), 3, 1, ranges);
    EXPECT_EQ(std::vector<double>({1.0, 0.0, 0.0}), v);
    ASSERT_EQ(1u, ranges.count);
    EXPECT_EQ(1, ranges.data[0].first);
    EXPECT_EQ(2, ranges.data[0].last);
}

TEST(DustMarker, PolylineBreaksOnHalfProfiles)
{
    std::vector<DEVORU2> p = BrilliantView(0.3);
    int n = static_cast<int>(p.size());
    trimHalfProfile(n, p.data(), nullptr, -0.1, false);
    ASSERT_GT(n, 50);
    p.resize(static_cast<size_t>(n));
    std::vector<double> v(p.size(), -1);
    GROWABLE_ARRAY<MARKED_RANGE> ranges;
    *ranges.addNew() = MARKED_RANGE{1, 2, 3};
    // The range put in beforehand must be gone afterwards, so ranges holds what this call found
    // and nothing older.
    markPolylineBreaks(n, p.data(), v.data(), ranges, true);
    EXPECT_EQ(0u, ranges.count);
    EXPECT_EQ(n, CountOf(v, 1.0));

    const int k = n / 4;  // dust on the pavilion
    p[static_cast<size_t>(k)].x += 0.01;
    p[static_cast<size_t>(k - 1)].x += 0.005;
    p[static_cast<size_t>(k + 1)].x += 0.005;
    markPolylineBreaks(n, p.data(), v.data(), ranges, true);
    ASSERT_EQ(1u, ranges.count);
    EXPECT_LE(ranges.data[0].first, k);
    EXPECT_GE(ranges.data[0].last, k);
    EXPECT_LE(ranges.data[0].last - ranges.data[0].first, 4);
    EXPECT_EQ(v[static_cast<size_t>(k)], 0.0);
    // The untrusted points are exactly those of the range, both ends included: a range from k - 1
    // to k + 1 would leave n - 3 ones.
    EXPECT_EQ(n - (ranges.data[0].last - ranges.data[0].first + 1), CountOf(v, 1.0));
}

namespace recon_sets_test {
// The 5 x 2 box from (0, 0) whose bottom has a dent 0.01 deep and 0.1 wide
// in its middle, begun at the point of index start.
std::vector<DEVORU2> DentedBox(size_t start)
{
    std::vector<DEVORU2> p;
    Run(p, {0, 0}, {2.45, 0});
    Run(p, {2.45, 0}, {2.45, 0.01});
    Run(p, {2.45, 0.01}, {2.55, 0.01});
    Run(p, {2.55, 0.01}, {2.55, 0});
    Run(p, {2.55, 0}, {5, 0});
    Run(p, {5, 0}, {5, 2});
    Run(p, {5, 2}, {0, 2});
    Run(p, {0, 2}, {0, 0});
    // Moves the starting point without changing the order of travel, so the closed outline stays
    // the same and just the place of the array's seam differs.
    std::rotate(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(start), p.end());
    return p;
}

size_t LowestIndex(const std::vector<DEVORU2>& p)
{
    return static_cast<size_t>(
        std::min_element(p.begin(), p.end(), [](const DEVORU2& a, const DEVORU2& b) { return a.y < b.y; }) -
        p.begin());
}
}  // namespace recon_sets_test

TEST(DustMarker, HullsOfCleanPointsAndSegmentCrossings)
{
    // The monotone-chain hull: one vertex for equal points, the two ends of
    // collinear ones.
    INDEX_BUFFER indexes;
    const std::vector<DEVORU2> same(3, DEVORU2(2, 2));
    const std::vector<DEVORU2> line = {{0, 0}, {1, 1}, {2, 2}};
    ConvexHullIndexes(same.data(), 3, indexes);
    ASSERT_EQ(1u, indexes.count);
    EXPECT_EQ(0u, indexes.data[0]);
    ConvexHullIndexes(line.data(), 3, indexes);
    ASSERT_EQ(2u, indexes.count);
    EXPECT_EQ(0u, indexes.data[0]);
    EXPECT_EQ(2u, indexes.data[1]);
    ConvexHullIndexes(line.data(), 0, indexes);
    EXPECT_EQ(0u, indexes.count);

    // A square of 8 points whose corner 4 is dust.
    const std::vector<DEVORU2> square = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    std::vector<double> values(8, 0.0);
    values[4] = 0.02;
    HULL_LIST hull{99};
    // Passing -1 twice gives no range to take in. Without (2, 2) its neighbours (2, 1) and (1, 2)
    // become vertices.
    EXPECT_EQ(5, HullOfCleanPoints(square.data(), values.data(), 8, hull, -1, -1));
    EXPECT_EQ(HULL_LIST({0, 2, 3, 5, 6}), hull);  // the dust corner cut off, ascending
    // Points 3 to 4 now count as clean whatever their value. Corner 4 is back, and 3 and 5 lie on
    // straight sides again and drop out.
    EXPECT_EQ(4, HullOfCleanPoints(square.data(), values.data(), 8, hull, 3, 4));
    EXPECT_EQ(HULL_LIST({0, 2, 4, 6}), hull);  // the dust corner taken in by its range
    // The vertices within from .. to.
    HULL_LIST::iterator start, end;
    // The end found is the last vertex inside the range, not one past it as with standard
    // iterators. Both point into hull, which the call builds anew, so they hold only until the
    // next call.
    HullRange(square.data(), values.data(), 8, hull, 1, 5, start, end);
    ASSERT_NE(hull.end(), start);
    ASSERT_NE(hull.end(), end);
    EXPECT_EQ(2, *start);
    EXPECT_EQ(4, *end);
    HullRange(square.data(), values.data(), 8, hull, 7, 9, start, end);
    EXPECT_EQ(hull.end(), start);  // no vertex from 7 on
    EXPECT_EQ(6, *end);
    values[0] = 1;
    // Point 0 has just become dust, and the start found is 1. The hull was therefore rebuilt from
    // the values and not taken as it was passed in.
    HullRange(square.data(), values.data(), 8, hull, -5, -1, start, end);
    EXPECT_EQ(1, *start);
    EXPECT_EQ(hull.end(), end);  // even the first vertex lies beyond -1
    const std::vector<double> dust(8, 0.5);
    EXPECT_EQ(0, HullOfCleanPoints(square.data(), dust.data(), 8, hull, -1, -1));
    EXPECT_TRUE(hull.empty());
    // With unusable arguments the list is left as it was. With usable points that are all dust, as
    // just before, it is emptied.
    hull = {99};
    EXPECT_EQ(0, HullOfCleanPoints(square.data(), nullptr, 8, hull, -1, -1));
    EXPECT_EQ(0, HullOfCleanPoints(nullptr, values.data(), 8, hull, -1, -1));
    EXPECT_EQ(0, HullOfCleanPoints(square.data(), values.data(), 0, hull, -1, -1));
    HullRange(square.data(), nullptr, 8, hull, 0, 7, start, end);
    EXPECT_EQ(hull.end(), start);
    EXPECT_EQ(hull.end(), end);
    EXPECT_EQ(HULL_LIST({99}), hull);

    // Parallel, on one line, crossing inside both, crossing outside one.
    struct CASE {
        DEVORU2 p1, p2, q1, q2;
        int code;
        DEVORU2 point;
    };
    // In the sixth case the second segment lies on x + y = 2 and ends at (0.5, 1.5), before it
    // gets to (1, 1) on the first. The lines cross there but the segments do not.
    const std::vector<CASE> cases = {
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, SEGMENTS_PARALLEL, {0, 0}},
        {{0, 0}, {2, 0}, {3, 0}, {5, 0}, SEGMENTS_ON_ONE_LINE, {0, 0}},
        {{0, 0}, {2, 0}, {1, -1}, {1, 1}, SEGMENTS_CROSS, {1, 0}},
        {{0, 0}, {2, 0}, {3, -1}, {3, 1}, SEGMENT_LINES_CROSS, {3, 0}},
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, SEGMENTS_CROSS, {1, 1}},
        {{0, 0}, {2, 2}, {0, 2}, {0.5, 1.5}, SEGMENT_LINES_CROSS, {1, 1}},
        {{0, 0}, {2, 0}, {2, -1}, {2, 1}, SEGMENT_LINES_CROSS, {2, 0}},  // at an end: not inside
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        const CASE& c = cases[k];
        // Starts with a code and a point that none of the cases expects, so both must be written,
        // even for parallel segments, whose point is (0, 0).
        SEGMENT_CROSSING result{-1, DEVORU2(9, 9)};
        SegmentIntersection(result, c.p1, c.p2, c.q1, c.q2);
        EXPECT_EQ(c.code, result.code) << k;
        EXPECT_NEAR(c.point.x, result.point.x, 1e-12) << k;
        EXPECT_NEAR(c.point.y, result.point.y, 1e-12) << k;
    }
    EXPECT_EQ(0, SEGMENTS_PARALLEL);
    EXPECT_EQ(1, SEGMENTS_ON_ONE_LINE);
    EXPECT_EQ(3, SEGMENTS_CROSS);
    EXPECT_EQ(4, SEGMENT_LINES_CROSS);
}

TEST(DustMarker, EndRunsSeamsAndOpenContours)
{
    // A marked run at the start (a closed box begun at its dust tip) or at
    // the end (an open profile ending on a dust tip) gets the end value.
    std::vector<DEVORU2> tipFirst = BumpedBox(0.01), tipLast;
    std::rotate(tipFirst.begin(), tipFirst.begin() + static_cast<std::ptrdiff_t>(LowestIndex(tipFirst)),
                tipFirst.end());
    recon_sets_test::Run(tipLast, {0, 0}, {5, 0});
    recon_sets_test::Run(tipLast, {5, 0}, {5, 2});
    recon_sets_test::Run(tipLast, {5, 2}, {0.1, 2});
    recon_sets_test::Run(tipLast, {0.1, 2}, {0.05, 2.01});
    // Run leaves out its end, so the tip is added by hand to make it the last point of the open
    // profile.
    tipLast.emplace_back(0.05, 2.01);
    for (bool open : {false, true}) {
        const std::vector<DEVORU2>& box = open ? tipLast : tipFirst;
        const int n = static_cast<int>(box.size());
        std::vector<double> h(box.size(), -1), f(box.size(), -1);
        ASSERT_TRUE(MarkDust(n, box.data(), h.data(), 0.0015, 300, true, true, open, false));
        ASSERT_TRUE(MarkDust(n, box.data(), f.data(), 0.0015, 300, true, false, open, false));
        const size_t end = open ? box.size() - 1 : 0;
        // A run at the end of the array has an unmarked neighbour on one side only, so there is no
        // chord to measure from and the fixed value stands in for a height.
        EXPECT_EQ(-100.0, h[end]) << open;
        EXPECT_EQ(0.0, f[end]) << open;
        const int ends = CountOf(h, -100.0);
        EXPECT_GE(ends, 2) << open;
        // Both modes must mark the same points: as many -100.0 among the heights as 0.0 among the
        // flags, with the rest clean in both.
        EXPECT_EQ(ends, CountOf(f, 0.0)) << open;
        EXPECT_EQ(n - ends, CountOf(h, 0.0)) << open;
        EXPECT_EQ(n - ends, CountOf(f, 1.0)) << open;
    }

    // A dent under the chord from the last hull vertex round to the first
    // is not examined in closed mode; begun at a corner it is.
    const std::vector<DEVORU2> fromCorner = DentedBox(0), fromDent = DentedBox(502);  // 502: mid-dent
    // The bottom gives 490 points up to x = 2.45 and the dent's side 2 more. Ten further steps of
    // 0.005 lead to x = 2.5, so index 502 lies at the dent's depth.
    ASSERT_EQ(0.01, fromDent[0].y);
    const int nd = static_cast<int>(fromCorner.size());
    std::vector<double> v(fromCorner.size(), -1);
    ASSERT_TRUE(MarkDust(nd, fromDent.data(), v.data(), 0.0015, 300, false, true, false, false));
    EXPECT_EQ(nd, CountOf(v, 0.0));
    ASSERT_TRUE(MarkDust(nd, fromCorner.data(), v.data(), 0.0015, 300, false, true, false, false));
    EXPECT_LT(CountOf(v, 0.0), nd);

    // Open: the box less its left side, closed by two points left of it
    // that never reach the result, which has count values only.
    std::vector<DEVORU2> open = BumpedBox(0.01);
    // Keeps the points up to and including the corner (0, 2). The exact comparison works because a
    // run's first point is its start with zero added.
    open.resize(static_cast<size_t>(std::find_if(open.begin(), open.end(),
                                                 [](const DEVORU2& p) { return p.x == 0 && p.y == 2; }) -
                                    open.begin()) + 1);
    const int no = static_cast<int>(open.size());
    const size_t tip = LowestIndex(open);
    for (bool heights : {true, false}) {
        // The two extra places stand where the closing points would go, so a write beyond the real
        // points would replace their -1.
        v.assign(open.size() + 2, -1);
        ASSERT_TRUE(MarkDust(no, open.data(), v.data(), 0.0015, 300, true, heights, true, false));
        EXPECT_EQ(-1, v[open.size()]) << heights;
        EXPECT_EQ(-1, v[open.size() + 1]) << heights;
        EXPECT_EQ(0, CountOf(v, -100.0)) << heights;  // no marked end runs
        if (heights)
            EXPECT_GT(v[tip], 0.006);
        else
            EXPECT_EQ(0.0, v[tip]);
        EXPECT_EQ(heights ? 0.0 : 1.0, v[0]) << heights;
        EXPECT_EQ(heights ? 0.0 : 1.0, v[open.size() - 1]) << heights;
    }
}

TEST(DustMarker, SeriesAreMarkedIntoTheirWeights)
{
    // Three views: a dusty box, a clean one and an empty one.
    const std::vector<DEVORU2> dusty = BumpedBox(0.01), clean = BumpedBox(0);
    RECON_SET series(3, Frame());
    series.contours.data[0].receive(0, static_cast<int>(dusty.size()), dusty.data(), nullptr, nullptr, nullptr);
    series.contours.data[1].receive(1, static_cast<int>(clean.size()), clean.data(), nullptr, nullptr, nullptr);
    const DUST_MARKER marker(0.0015, 300);
    std::vector<double> expected(dusty.size());
    for (bool robust : {false, true}) {
        // Filled again for each mode, so that weights left by the first one can't pass for results
        // of the second.
        for (int i = 0; i < 2; ++i)
            std::fill_n(series.contours.data[i].weights.data, series.contours.data[i].weights.count, -1.0);
        if (robust)
            marker.markSeriesRobust(series, false);
        else
            marker.markSeries(series, false);
        // Marks the same points directly. The weights of the series must then agree to the last
        // bit, since both ways do the same calculation.
        ASSERT_TRUE(marker.mark(dusty.data(), expected.data(), static_cast<int>(dusty.size()), robust, false));
        const RECON_CONTOUR& d = series.contours.data[0];
        EXPECT_EQ(expected, std::vector<double>(d.weights.data, d.weights.data + d.weights.count)) << robust;
        const RECON_CONTOUR& c = series.contours.data[1];
        EXPECT_EQ(c.weights.count, CountOf(std::vector<double>(c.weights.data, c.weights.data + c.weights.count), 0.0));
    }
    EXPECT_GT(*std::max_element(expected.begin(), expected.end()), 0.006);

    // Flags keep values already 0.0 and lower only the dust to 0.0.
    RECON_CONTOUR& d = series.contours.data[0];
    std::fill_n(d.weights.data, d.weights.count, 0.5);
    d.weights.data[0] = 0.0;
    const size_t tip = LowestIndex(dusty);
    marker.markSeriesFlags(series, false);
    const std::vector<double> flags(d.weights.data, d.weights.data + d.weights.count);
    EXPECT_EQ(0.0, flags[0]);
    EXPECT_EQ(0.0, flags[tip]);
    const int lowered = CountOf(flags, 0.0);
    // More than the preset point and the tip, so further points of the bump were lowered with it.
    EXPECT_GT(lowered, 2);
    EXPECT_EQ(d.weights.count - lowered, CountOf(flags, 0.5));

    // A view with fewer weights than points is left alone.
    RECON_CONTOUR& c = series.contours.data[1];
    c.weights.resize(3);
    std::fill_n(c.weights.data, 3, 0.5);
    marker.markSeriesRobust(series, true);
    EXPECT_EQ(0.5, c.weights.data[0]);
    EXPECT_EQ(0, series.contours.data[2].weights.count);
    RECON_SET none;
    marker.markSeries(none, false);

    // Null arrays, no points or a hull beyond the points: nothing written.
    std::vector<double> untouched(dusty.size(), 0.5);
    EXPECT_FALSE(MarkDust(static_cast<int>(dusty.size()), dusty.data(), nullptr, 0.0015, 300, true, true, false, false));
    EXPECT_FALSE(marker.mark(dusty.data(), untouched.data(), -4, true, true));
    std::vector<int> marks(4, 2);
    std::vector<double> attribution(4, 0.0);
    // Index 9 lies outside the 4 points. The pass has to refuse the whole hull before it marks
    // anything, which the unchanged marks show.
    const HULL_LIST beyond{0, 2, 9};
    EXPECT_FALSE(MarkDustPass(dusty.data(), 4, beyond, marks.data(), attribution.data(), 0.0015, false));
    EXPECT_FALSE(MarkDustPass(nullptr, 4, HULL_LIST{0, 2}, marks.data(), attribution.data(), 0.0015, false));
    EXPECT_EQ(std::vector<int>(4, 2), marks);
    EXPECT_EQ(CountOf(untouched, 0.5), static_cast<int>(untouched.size()));
}

namespace recon_sets_test {
// Points from a to b, steps of them (b left out).
void Steps(std::vector<DEVORU2>& p, DEVORU2 a, DEVORU2 b, int steps)
{
    // Unlike Run, the number of points does not depend on the length. This lets a test set how
    // many indices lie between two places on the outline.
    for (int s = 0; s < steps; ++s)
        p.emplace_back(a.x + (b.x - a.x) * s / steps, a.y + (b.y - a.y) * s / steps);
}

// The 5 x 2 box whose bottom goes through the given points between x 2.485
// and 2.515.
std::vector<DEVORU2> BoxThrough(const std::vector<DEVORU2>& middle)
{
    // The list must hold at least one point, and its ends should lie on y = 0 so that the bottom
    // continues straight on both sides.
    std::vector<DEVORU2> p;
    Run(p, {0, 0}, middle.front());
    for (size_t k = 0; k + 1 < middle.size(); ++k)
        Run(p, middle[k], middle[k + 1]);
    Run(p, middle.back(), {5, 0});
    Run(p, {5, 0}, {5, 2});
    Run(p, {5, 2}, {0, 2});
    Run(p, {0, 2}, {0, 0});
    return p;
}
}  // namespace recon_sets_test

TEST(SpikeFilter, SpikesWithFarApartNeckPointsAndShortLoopsStay)
{
    // A spike 0.05 deep through a 0.02 neck whose neck points lie 600 indices
    // apart: 50 points per side up to 0.02 deep, 250 beyond, so every chord
    // with more than 0.03 of spike beyond it spans over 500 indices.
    std::vector<DEVORU2> p;
    recon_sets_test::Run(p, {0, 0}, {2.49, 0});
    recon_sets_test::Steps(p, {2.49, 0}, {2.494, -0.02}, 50);
    recon_sets_test::Steps(p, {2.494, -0.02}, {2.5, -0.05}, 250);
    recon_sets_test::Steps(p, {2.5, -0.05}, {2.506, -0.02}, 250);
    recon_sets_test::Steps(p, {2.506, -0.02}, {2.51, 0}, 50);
    recon_sets_test::Run(p, {2.51, 0}, {5, 0});
    recon_sets_test::Run(p, {5, 0}, {5, 2});
    recon_sets_test::Run(p, {5, 2}, {0, 2});
    recon_sets_test::Run(p, {0, 2}, {0, 0});
    std::vector<double> v(p.size(), -1);
    markPolylineDefects(static_cast<int>(p.size()), p.data(), v.data());
    EXPECT_EQ(recon_sets_test::CountOf(v, 1.0), static_cast<int>(p.size()));

    // Loops into the box through a 0.03 neck: a notch with an inner arc of
    // 0.05 stays (the arc must exceed 0.08); a loop overhanging the neck on
    // both sides with an arc of about 0.18 goes.
    struct CASE {
        // The corners of the loop, neck points included. The first case's path is 0.01 + 0.03 +
        // 0.01 = 0.05 long, the second's 0.032 + 0.1 + 0.049 = 0.181, on either side of the 0.08
        // needed.
        std::vector<DEVORU2> middle;
        bool cut;
    } cases[] = {
        {{{2.485, 0}, {2.485, 0.01}, {2.515, 0.01}, {2.515, 0}}, false},
        {{{2.485, 0}, {2.46, 0.02}, {2.56, 0.02}, {2.515, 0}}, true},
    };
    for (const CASE& c : cases) {
        const std::vector<DEVORU2> box = recon_sets_test::BoxThrough(c.middle);
        v.assign(box.size(), -1);
        markPolylineDefects(static_cast<int>(box.size()), box.data(), v.data());
        // The loop's points lie above the bottom edge and within 0.1 of x = 2.5. The limits on y
        // and x keep out the box's own sides and top, and the neck points at y = 0 stay trusted.
        for (size_t i = 0; i < box.size(); ++i)
            EXPECT_EQ(v[i], c.cut && box[i].y > 0 && box[i].y < 0.5 && std::fabs(box[i].x - 2.5) < 0.1 ? 0.0 : 1.0)
                << c.middle[1].y << " " << box[i].x << " " << box[i].y;
    }
}
