#include "Geometry/BodyConversions.h"
#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/ProfileSeries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <thread>
#include <vector>

namespace profile_series_test {

void Set(SILHOUETTE& s, double angle, const std::vector<DEVORU2>& points)
{
    s.angle = angle;
    s.points.resize(static_cast<int>(points.size()));
    std::copy(points.begin(), points.end(), s.points.data);
}

std::vector<DEVORU2> Points(const DEVORU2_ARRAY& a) { return std::vector<DEVORU2>(a.data, a.data + a.count); }

bool Same(const DEVORU2& a, const DEVORU2& b) { return a.x == b.x && a.y == b.y; }

// A house: wider to the right of its peak at x = 0, counter-clockwise.
const std::vector<DEVORU2> kHouse = {DEVORU2(-2, 0), DEVORU2(4, 0), DEVORU2(4, 2), DEVORU2(0, 3), DEVORU2(-2, 2)};

// Records every list handed to fetchProfiles.
class RECORDING_SERIES : public PROFILE_SERIES {
public:
    std::vector<std::vector<int>> calls;
    void fetchProfiles(LIST& keys) override
    {
        std::vector<int> k;
        for (LIST_ITEM* it = keys.fPtr; it; it = it->nextPtr)
            k.push_back(it->key);
        calls.push_back(k);
    }
};


TEST(ProfileSeriesBuild, SkipsShortPolylinesAndFoldsTheSecondHalfTurn)
{
    const std::vector<DEVORU2> tri = {DEVORU2(1, 0), DEVORU2(2, 0), DEVORU2(1, 1)};
    SILHOUETTE in[3];
    Set(in[0], 0.5, {DEVORU2(0, 0), DEVORU2(1, 1)});
    Set(in[1], 4.0, tri);
    Set(in[2], 0.2, tri);
    PROFILE_SERIES series;
    series.build(in, 3, false);

    ASSERT_EQ(series.profiles.count, 2);
    ASSERT_EQ(series.index.count, 2u);
    // Sorted by key: 0.2 first, then the folded 4.0 - pi = 0.858.
    EXPECT_EQ(series.profiles.data[0].angle, 0.2);
    const PROFILE& folded = series.profiles.data[1];
    EXPECT_EQ(folded.angle, 4.0 - M_PI);
    const std::vector<DEVORU2> mirrored = {DEVORU2(-1, 1), DEVORU2(-2, 0), DEVORU2(-1, 0)};
    const std::vector<DEVORU2> got = Points(folded.points);
    ASSERT_EQ(got.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Same(got[i], mirrored[i])) << i;
    EXPECT_EQ(series.index.data[1].key, static_cast<int>(std::floor((4.0 - M_PI) / PROFILE_ANGLE_STEP + 0.5)));
    EXPECT_EQ(series.index.data[1].profile, &folded);
    EXPECT_EQ(series.index.data[0].key, ProfileStepKey(0.2));

    // In a full turn the same view stays where it is.
    SILHOUETTE again[1];
    Set(again[0], 4.0, tri);
    PROFILE_SERIES full;
    full.build(again, 1, true);
    ASSERT_EQ(full.profiles.count, 1);
    EXPECT_EQ(full.profiles.data[0].angle, 4.0);
    EXPECT_TRUE(Same(full.profiles.data[0].points.data[0], tri[0]));
}

TEST(ProfileSeriesBuild, EqualKeysAreAllKeptInTheirOrder)
{
    const std::vector<DEVORU2> a = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(0, 1)};
    const std::vector<DEVORU2> b = {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(0, 2)};
    // 1.0 and 1.0 - step / 4 share a key; 0.5 sorts before them.
    SILHOUETTE in[3];
    Set(in[0], 1.0, a);
    Set(in[1], 1.0 - PROFILE_ANGLE_STEP / 4, b);
    Set(in[2], 0.5, a);
    PROFILE_SERIES series;
    series.build(in, 3, true);
    ASSERT_EQ(series.index.count, 3u);
    EXPECT_EQ(series.index.data[1].key, series.index.data[2].key);
    EXPECT_EQ(series.index.data[1].profile->angle, 1.0);
    EXPECT_EQ(series.index.data[2].profile->points.data[1].x, 2);
    // The lookup finds the last of equal keys.
    EXPECT_EQ(series.profileOfKey(ProfileStepKey(1.0)), &series.profiles.data[2]);
}

TEST(ProfileSeriesBuild, HalvesAreCutAtTheAxis)
{
    // One profile at angle 0: the centre is (0, 0) from the peak, x0 = 0.
    SILHOUETTE full[1];
    Set(full[0], 0, kHouse);
    PROFILE_SERIES one;
    one.build(full, 1, true);
    EXPECT_EQ(one.centre.x, 0);
    ASSERT_EQ(one.halves.count, 1);
    EXPECT_NEAR(PolygonArea2D(one.halves.data[0].points.data, one.halves.data[0].points.count), 10, 1e-12);

    SILHOUETTE half[1];
    Set(half[0], 0, kHouse);
    PROFILE_SERIES two;
    two.build(half, 1, false);
    ASSERT_EQ(two.halves.count, 2);
    const PROFILE& right = two.halves.data[0];
    const PROFILE& left = two.halves.data[1];
    EXPECT_EQ(right.angle, 0);
    EXPECT_EQ(left.angle, M_PI);
    // The left part is mirrored: it lies at x >= 0, still counter-clockwise.
    EXPECT_NEAR(PolygonArea2D(right.points.data, right.points.count), 10, 1e-12);
    EXPECT_NEAR(PolygonArea2D(left.points.data, left.points.count), 5, 1e-12);
    for (const PROFILE* p : {&right, &left})
        for (const DEVORU2& q : Points(p->points))
            EXPECT_GE(q.x, -1e-12);
    double widest = 0;
    for (const DEVORU2& q : Points(left.points))
        widest = std::max(widest, q.x);
    EXPECT_NEAR(widest, 2, 1e-12);

    // Each half starts at a lowest point, so that a walk up its outer side
    // begins there; the closing cut along the axis comes last.
    for (const PROFILE* p : {&right, &left}) {
        const std::vector<DEVORU2> q = Points(p->points);
        ASSERT_FALSE(q.empty());
        EXPECT_EQ(q.front().y, 0);
        EXPECT_EQ(q.back().x, 0);
    }
}

TEST(FindProfileKey, BinarySearchFindsTheLastOfEqualKeys)
{
    const PROFILE_KEY keys[3] = {{5, nullptr}, {9, nullptr}, {9, nullptr}};
    const struct {
        int key, expected;
    } cases[] = {{9, 2}, {5, 0}, {7, 3}, {4, 3}, {10, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(FindProfileKey(keys, 3, c.key), c.expected) << c.key;
    EXPECT_EQ(FindProfileKey(keys, 0, 5), 0);
}

TEST(EstimateSeriesCentre, NoneOneAndSeveralLines)
{
    PROFILE p[3];
    EXPECT_TRUE(Same(EstimateSeriesCentre(p, 3), DEVORU2(0, 0)));  // no points anywhere

    // One line: the top point's x along the view direction. The top is the
    // first of the highest points.
    p[1].angle = 0.7;
    p[1].points.resize(3);
    p[1].points.data[0] = DEVORU2(5, 1);
    p[1].points.data[1] = DEVORU2(2, 4);
    p[1].points.data[2] = DEVORU2(9, 4);
    const DEVORU2 c1 = EstimateSeriesCentre(p, 3);
    EXPECT_NEAR(c1.x, 2 * std::cos(0.7), 1e-15);
    EXPECT_NEAR(c1.y, 2 * std::sin(0.7), 1e-15);

    PROFILE q[2];
    q[0].angle = 0;
    q[1].angle = M_PI / 2;
    for (int i = 0; i < 2; ++i) {
        q[i].points.resize(2);
        q[i].points.data[0] = DEVORU2(-7, 0);
        q[i].points.data[1] = DEVORU2(i == 0 ? 2 : 3, 1);
    }
    const DEVORU2 c2 = EstimateSeriesCentre(q, 2);
    EXPECT_NEAR(c2.x, 2, 1e-12);
    EXPECT_NEAR(c2.y, 3, 1e-12);
}

TEST(ProfileSeriesEnsure, FetchesMissingKeysOnceSortedAndUnique)
{
    const std::vector<DEVORU2> tri = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(0, 1)};
    SILHOUETTE in[2];
    Set(in[0], 100 * PROFILE_ANGLE_STEP, tri);
    Set(in[1], 200 * PROFILE_ANGLE_STEP, tri);
    RECORDING_SERIES series;
    series.build(in, 2, false);

    double present[2] = {100 * PROFILE_ANGLE_STEP, 200.3 * PROFILE_ANGLE_STEP};
    const DOUBLE_ARRAY_REF none[1] = {DOUBLE_ARRAY_REF(present, 2)};
    series.ensureProfiles(none, 1);
    EXPECT_TRUE(series.calls.empty());

    // 2400 steps is past half a turn: folded to 800. 300 is asked twice.
    double first[3] = {300 * PROFILE_ANGLE_STEP, 2400 * PROFILE_ANGLE_STEP, 100 * PROFILE_ANGLE_STEP};
    double second[2] = {50 * PROFILE_ANGLE_STEP, 299.8 * PROFILE_ANGLE_STEP};
    const DOUBLE_ARRAY_REF arrays[2] = {DOUBLE_ARRAY_REF(first, 3), DOUBLE_ARRAY_REF(second, 2)};
    series.ensureProfiles(arrays, 2);
    ASSERT_EQ(series.calls.size(), 1u);
    EXPECT_EQ(series.calls[0], (std::vector<int>{50, 300, 800}));

    // A full turn keeps keys past the half.
    Set(in[0], 100 * PROFILE_ANGLE_STEP, tri);
    Set(in[1], 200 * PROFILE_ANGLE_STEP, tri);
    RECORDING_SERIES whole;
    whole.build(in, 2, true);
    const DOUBLE_ARRAY_REF past[1] = {DOUBLE_ARRAY_REF(first + 1, 1)};
    whole.ensureProfiles(past, 1);
    ASSERT_EQ(whole.calls.size(), 1u);
    EXPECT_EQ(whole.calls[0], (std::vector<int>{2400}));
}

TEST(BodyProfileSeries, ViewsAtThePhaseAndFetchedOutlines)
{
    BODY cube;
    MakeCubeBody(cube, 1);
    BODY_PROFILE_SERIES a(cube, 8);
    BODY_PROFILE_SERIES b(cube, 8);
    // One generator step per series.
    EXPECT_EQ(b.phaseState, a.phaseState * 1103515245u + 12345u);
    EXPECT_EQ(a.phase, a.phaseState * 0x1.0p-32);

    EXPECT_EQ(a.fullTurn, 0);
    EXPECT_EQ(a.halves.count, 0);
    ASSERT_EQ(a.profiles.count, 8);
    ASSERT_EQ(a.index.count, 8u);
    for (int i = 0; i < 8; ++i) {
        const PROFILE& p = a.profiles.data[i];
        EXPECT_EQ(p.angle, (i + a.phase) * M_PI / 8);
        EXPECT_EQ(p.contour, nullptr);
        // A cube seen about its vertical axis: 2 high.
        ASSERT_GE(p.points.count, 4);
        double lo = 1e9, hi = -1e9;
        for (const DEVORU2& q : Points(p.points)) {
            lo = std::min(lo, q.y);
            hi = std::max(hi, q.y);
        }
        EXPECT_NEAR(hi - lo, 2, 1e-12);
        EXPECT_EQ(a.index.data[i].profile, &p);
        EXPECT_EQ(a.index.data[i].key, ProfileStepKey(p.angle));
    }

    // Missing views are computed, kept and indexed in key order.
    // Views lie 200 steps apart: keys between them are missing.
    const int k1 = a.index.data[5].key + 11, k2 = a.index.data[2].key + 7;
    double wanted[2] = {k1 * PROFILE_ANGLE_STEP, k2 * PROFILE_ANGLE_STEP};
    const DOUBLE_ARRAY_REF arrays[1] = {DOUBLE_ARRAY_REF(wanted, 2)};
    a.ensureProfiles(arrays, 1);
    EXPECT_EQ(a.extraProfiles.listSize, 2u);
    ASSERT_EQ(a.index.count, 10u);
    for (uint32_t i = 1; i < a.index.count; ++i)
        EXPECT_LE(a.index.data[i - 1].key, a.index.data[i].key);
    const PROFILE* fetched = a.profileOfKey(k1);
    ASSERT_NE(fetched, nullptr);
    EXPECT_EQ(fetched->angle, k1 * PROFILE_ANGLE_STEP);
    EXPECT_GE(fetched->points.count, 4);
    // Nothing missing any more: no new profiles.
    a.ensureProfiles(arrays, 1);
    EXPECT_EQ(a.extraProfiles.listSize, 2u);
}

TEST(BodyProfileSeries, PhaseGeneratorStepsAtomically)
{
    // Every step lands: the states drawn by racing threads form one chain.
    std::vector<std::vector<uint32_t>> drawn(4);
    std::vector<std::thread> threads;
    for (auto& d : drawn)
        threads.emplace_back([&d] {
            for (int i = 0; i < 500; ++i)
                d.push_back(NextBodySeriesPhaseState());
        });
    for (std::thread& t : threads)
        t.join();
    std::set<uint32_t> all;
    for (const auto& d : drawn)
        all.insert(d.begin(), d.end());
    ASSERT_EQ(all.size(), 2000u);
    int ends = 0;
    for (uint32_t s : all)
        if (!all.count(s * 1103515245u + 12345u))
            ++ends;
    EXPECT_EQ(ends, 1);
}

TEST(TrimAndResample, FromTheLowerRightToTheLowerLeftInShortSteps)
{
    DEVORU2_ARRAY out;
    const DEVORU2 two[2] = {DEVORU2(0, 0), DEVORU2(1, 0)};
    TrimAndResample(two, 2, out);
    EXPECT_EQ(out.count, 0);

    // Unit square: x - 6y is greatest at (1, 0), -x - 6y at (0, 0); the
    // walk goes up the right side, along the top and down the left.
    const DEVORU2 square[4] = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1)};
    TrimAndResample(square, 4, out);
    ASSERT_EQ(out.count, 1 + 3 * 30);
    EXPECT_TRUE(Same(out.data[0], DEVORU2(1, 0)));
    EXPECT_NEAR(out.data[30].x, 1, 1e-15);
    EXPECT_NEAR(out.data[30].y, 1, 1e-15);
    EXPECT_NEAR(out.data[out.count - 1].x, 0, 1e-15);
    EXPECT_NEAR(out.data[out.count - 1].y, 0, 1e-15);
    for (int i = 1; i < out.count; ++i)
        EXPECT_LT(abs(out.data[i] - out.data[i - 1]), 1.0 / 15) << i;

    // A segment shorter than 1/30 is taken as it is.
    const DEVORU2 small[3] = {DEVORU2(0, 0), DEVORU2(0.01, 0), DEVORU2(0.005, 0.02)};
    TrimAndResample(small, 3, out);
    ASSERT_EQ(out.count, 3);
    EXPECT_TRUE(Same(out.data[0], small[1]));
    EXPECT_TRUE(Same(out.data[1], small[2]));
    EXPECT_TRUE(Same(out.data[2], small[0]));
}

TEST(TrimAndResample, PointCountWithoutResamplingMatches)
{
    struct CASE {
        const char* name;
        std::vector<DEVORU2> points;
    };
    const CASE cases[] = {
        {"two points", {DEVORU2(0, 0), DEVORU2(1, 0)}},
        {"unit square", {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1)}},
        {"short segments", {DEVORU2(0, 0), DEVORU2(0.01, 0), DEVORU2(0.005, 0.02)}},
        {"wide pentagon", {DEVORU2(-700, 0), DEVORU2(650, 10), DEVORU2(720, 400), DEVORU2(0, 900.3),
                           DEVORU2(-710, 390.7)}},
    };
    for (const CASE& c : cases) {
        DEVORU2_ARRAY out;
        const int n = static_cast<int>(c.points.size());
        TrimAndResample(c.points.data(), n, out);
        EXPECT_EQ(ResampledPointCount(c.points.data(), n), static_cast<uint64_t>(out.count)) << c.name;
    }
}

}  // namespace profile_series_test
