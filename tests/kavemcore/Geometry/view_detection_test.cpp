#include "Geometry/BodyConversions.h"
#include "Geometry/ViewDetection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace view_detection_test {

constexpr double STEP = PROFILE_ANGLE_STEP;

void SetPoints(DEVORU2_ARRAY& a, const std::vector<DEVORU2>& points)
{
    a.resize(static_cast<int>(points.size()));
    std::copy(points.begin(), points.end(), a.data);
}

// Counter-clockwise rectangle [x, x + w] x [0, 20] from its bottom right
// corner up, the sides cut into steps of 0.25.
std::vector<DEVORU2> Rectangle(double w, double x = 0)
{
    std::vector<DEVORU2> p;
    for (int i = 0; i <= 80; ++i)
        p.push_back(DEVORU2(x + w, i * 0.25));
    for (int i = 80; i >= 0; --i)
        p.push_back(DEVORU2(x, i * 0.25));
    return p;
}

SERIES_ZONE Zone(double lo, double hi, bool whole, int kind = ZONE_MIDDLE)
{
    SERIES_ZONE z;
    z.lo = lo;
    z.hi = hi;
    z.whole = whole ? 1 : 0;
    z.kind = kind;
    return z;
}

FEATURE_RECORD Feature(double angle, const SERIES_ZONE& zone, DEVORU2 point = DEVORU2(0, 0))
{
    return FEATURE_RECORD{angle, point, 4.0, zone};
}

// A series of identical rectangles whose fetches are recorded and
// answered with the same rectangle at the key's angle.
class RecordingSeries : public PROFILE_SERIES {
public:
    RecordingSeries(int n, bool wholeTurn)
    {
        std::vector<SILHOUETTE> s(static_cast<size_t>(n));
        const double turn = wholeTurn ? 2 * M_PI : M_PI;
        for (int i = 0; i < n; ++i) {
            s[static_cast<size_t>(i)].angle = i * turn / n;
            SetPoints(s[static_cast<size_t>(i)].points, Rectangle(4));
        }
        build(s.data(), n, wholeTurn);
    }

    void fetchProfiles(LIST& keys) override
    {
        std::vector<int> asked;
        std::vector<PROFILE_KEY> added;
        for (LIST_ITEM* it = keys.fPtr; it; it = it->nextPtr) {
            asked.push_back(it->key);
            PROFILE_ITEM* item = new PROFILE_ITEM;
            item->key = it->key;
            item->profile.angle = it->key * STEP;
            SetPoints(item->profile.points, Rectangle(4));
            extraProfiles.addLast(item);
            added.push_back(PROFILE_KEY{item->key, &item->profile});
        }
        fetches.push_back(asked);
        extendIndex(added.data(), static_cast<uint32_t>(added.size()));
    }

    std::vector<std::vector<int>> fetches;
};

std::vector<int> Keys(int from, int to, int spacing)
{
    std::vector<int> k;
    for (int key = from; key <= to; key += spacing)
        k.push_back((key % 3200 + 3200) % 3200);
    std::sort(k.begin(), k.end());
    return k;
}

}  // namespace view_detection_test

using namespace view_detection_test;

TEST(CandidateStepKey, WrapsIntoOneTurn)
{
    struct Case {
        double angle;
        int key;
    } cases[] = {
        {-0.001, 3199}, {0, 0}, {2 * M_PI, 0}, {2 * M_PI + STEP, 1}, {-2 * M_PI - STEP, 3199},
        {3199.6 * STEP, 0}, {100 * STEP, 100}, {-7000 * STEP, 2600},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CandidateStepKey(c.angle), c.key) << c.angle;
}

TEST(HalfBandMeanWidth, WholeOrOneSideOfTheAxis)
{
    // Left of x = 0: width 1, right: 3, over the band 0 ... 10 (the top at
    // (0, 10) makes the sides trapezoids).
    const std::vector<DEVORU2> p = {DEVORU2(-1, 0), DEVORU2(3, 0), DEVORU2(3, 9), DEVORU2(0, 10), DEVORU2(-1, 9)};
    const int n = static_cast<int>(p.size());
    EXPECT_NEAR(HalfBandMeanWidth(Zone(0, 10, false), true, 0, p.data(), n), 2.85, 1e-12);
    EXPECT_NEAR(HalfBandMeanWidth(Zone(0, 10, false), false, 0, p.data(), n), 0.95, 1e-12);
    // Only the band counts for a half; the whole zone takes the full area.
    EXPECT_NEAR(HalfBandMeanWidth(Zone(0, 5, false), true, 0, p.data(), n), 3.0, 1e-12);
    EXPECT_NEAR(HalfBandMeanWidth(Zone(0, 5, true), true, 0, p.data(), n), 38.0 / 5, 1e-12);
    EXPECT_EQ(HalfBandMeanWidth(Zone(3, 3, false), true, 0, p.data(), n), 0.0);
    EXPECT_EQ(HalfBandMeanWidth(Zone(3, 3, true), true, 0, p.data(), n), 0.0);
}

// Candidates of a feature: how far apart and how many, and whether a
// second one-step pass follows, seen through the fetched keys.
TEST(MatchViews, CandidateSpacingReachAndSecondPass)
{
    struct Case {
        int profiles;
        int featureKey;
        std::vector<int> firstFetch;
        bool secondPass;
    } cases[] = {
        {151, 10, Keys(5, 15, 1), false},     // dense: one step apart, reach 5
        {150, 32, Keys(2, 62, 6), true},      // not dense: 6 steps, reach 5
        {400, 4, Keys(1, 7, 1), false},       // 0.9 degrees: reach 3
        {200, 8, Keys(4, 12, 1), false},      // 1.8 degrees: reach 4
        {100, 16, Keys(-14, 46, 6), true},    // 3.6 degrees: reach 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profiles);
        RecordingSeries series(c.profiles, true);
        const FEATURE_RECORD f = Feature(c.featureKey * STEP, Zone(0, 20, true));
        GROWABLE_ARRAY<VIEW_CHOICE> choices;
        series.matchViews(&f, 1, choices);
        ASSERT_GE(series.fetches.size(), 1u);
        EXPECT_EQ(series.fetches[0], c.firstFetch);
        EXPECT_EQ(series.fetches.size(), c.secondPass ? 2u : 1u);
        ASSERT_EQ(choices.count, 1u);
        EXPECT_EQ(choices.data[0].feature, 0);
        EXPECT_EQ(choices.data[0].squaredWidth, 4.0);
    }
}

TEST(MatchViews, EqualScoresKeepTheFirstCandidateOfTheFinePass)
{
    // All rectangles score alike: the first pass keeps key 2 (its first
    // candidate), the second pass its first candidate 2 - 5 = 3197.
    RecordingSeries series(150, true);
    const FEATURE_RECORD f = Feature(32 * STEP, Zone(0, 20, true));
    GROWABLE_ARRAY<VIEW_CHOICE> choices;
    series.matchViews(&f, 1, choices);
    ASSERT_EQ(series.fetches.size(), 2u);
    EXPECT_EQ(series.fetches[1], (std::vector<int>{1, 3, 4, 5, 6, 7, 3197, 3198, 3199}));
    ASSERT_EQ(choices.count, 1u);
    EXPECT_NEAR(choices.data[0].profile->angle, 3197 * STEP, 1e-12);
}

TEST(MatchViews, LowerScoreWinsAndFeaturesWithoutProfilesChooseNothing)
{
    // Dense full turn; the profile at key 12 is narrower, so its whole-zone
    // width scores lowest among the candidates around key 10.
    RecordingSeries series(400, true);
    GROWABLE_ARRAY<VIEW_CHOICE> choices;
    series.matchViews(nullptr, 0, choices);
    EXPECT_EQ(choices.count, 0u);
    EXPECT_TRUE(series.fetches.empty());

    const FEATURE_RECORD f = Feature(10 * STEP, Zone(0, 20, true));
    PROFILE_SERIES empty;  // fetches nothing
    empty.matchViews(&f, 1, choices);
    EXPECT_EQ(choices.count, 0u);

    series.matchViews(&f, 1, choices);
    ASSERT_EQ(choices.count, 1u);
    PROFILE* narrow = series.profileOfKey(12);
    ASSERT_NE(narrow, nullptr);
    SetPoints(narrow->points, Rectangle(1));
    choices.setCount(0);
    series.matchViews(&f, 1, choices);
    ASSERT_EQ(choices.count, 1u);
    EXPECT_EQ(choices.data[0].profile, narrow);
}

TEST(MatchViews, HalfTurnLooksUpTheFoldedAngleOnTheMirroredHalf)
{
    // One profile at 3.2 - pi; its axis line is x = 0 (the top's x).
    const double a = CandidateStepKey(3.2) * STEP;
    PROFILE_SERIES series;
    std::vector<SILHOUETTE> s(1);
    s[0].angle = a - M_PI;
    SetPoints(s[0].points, {DEVORU2(-1, 0), DEVORU2(3, 0), DEVORU2(3, 9), DEVORU2(0, 10), DEVORU2(-1, 9)});
    series.build(s.data(), 1, false);
    ASSERT_EQ(series.profiles.count, 1);
    EXPECT_NEAR(series.centre.x, 0, 1e-12);
    EXPECT_NEAR(series.centre.y, 0, 1e-12);

    const FEATURE_RECORD f = Feature(a, Zone(0, 10, false), DEVORU2(1, 2));
    double score = 0;
    const PROFILE* p = series.scoreCandidate(f, a, score);
    ASSERT_EQ(p, &series.profiles.data[0]);
    EXPECT_NEAR(score, 0.95 - (std::cos(a) + 2 * std::sin(a)), 1e-12);  // left side
    const double b = a - M_PI;
    p = series.scoreCandidate(f, b, score);
    ASSERT_EQ(p, &series.profiles.data[0]);
    EXPECT_NEAR(score, 2.85 - (std::cos(b) + 2 * std::sin(b)), 1e-12);  // right side

    // The same angle in a full-turn series is looked up unfolded: absent.
    series.fullTurn = 1;
    EXPECT_EQ(series.scoreCandidate(f, a, score), nullptr);
}

// Choices over hand-made profiles for the duplicate pruning.
class PruneFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        features = {Feature(1.0, Zone(0, 20, false)), Feature(1.0, Zone(0, 20, true))};
    }

    // A profile at the angle: the rectangle shifted by dx.
    const PROFILE* Add(double angle, double dx)
    {
        profiles.emplace_back(new PROFILE);
        PROFILE& p = *profiles.back();
        p.angle = angle;
        SetPoints(p.points, Rectangle(4, dx));
        return &p;
    }

    void Choose(const PROFILE* p, int feature) { *choices.addNew() = VIEW_CHOICE{p, 1.0, feature}; }

    std::vector<double> Angles() const
    {
        std::vector<double> a;
        for (uint32_t i = 0; i < choices.count; ++i)
            a.push_back(choices.data[i].profile->angle);
        return a;
    }

    std::vector<FEATURE_RECORD> features;  // 0: an edge, 1: a valley
    std::vector<std::unique_ptr<PROFILE>> profiles;
    GROWABLE_ARRAY<VIEW_CHOICE> choices;
};

TEST_F(PruneFixture, ValleyNextToAnEdgeGoesWhateverItsSilhouette)
{
    Choose(Add(1.0, 0), 0);
    Choose(Add(1.0001, 7), 1);  // 8d < step
    Choose(Add(2.0, 7), 1);     // farther than a step
    PruneDuplicateViews(features.data(), 2, 0.01, false, choices);
    EXPECT_EQ(Angles(), (std::vector<double>{2.0, 1.0}));  // valleys, then edges
}

TEST_F(PruneFixture, NearbyValleyGoesWhenItsSilhouetteMatchesInTheBand)
{
    // 0.005 away: within the step, but not within step / 8; the gap of the
    // silhouettes decides against half the bar (0.1505, or 0.5005 with
    // addOnly).
    ASSERT_NEAR(MaxProfileGap(Add(0, 0)->points.data, 162, Add(0, 0.2)->points.data, 162, 0, 20), 0.2, 1e-12);
    struct Case {
        double dx;
        bool addOnly;
        bool dropped;
    } cases[] = {{0.1, false, true}, {0.2, false, false}, {0.2, true, true}, {0.6, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        choices.setCount(0);
        Choose(Add(1.0, 0), 0);
        Choose(Add(1.005, c.dx), 1);
        PruneDuplicateViews(features.data(), 2, 0.01, c.addOnly, choices);
        EXPECT_EQ(Angles(), (c.dropped ? std::vector<double>{1.0} : std::vector<double>{1.0, 1.005}));
    }
}

TEST_F(PruneFixture, OppositeViewsAreNeighboursAndOnlyTheNearestValleyGoes)
{
    Choose(Add(1.0 + M_PI + 0.0001, 5), 1);  // the same view half a turn on: goes
    Choose(Add(1.0, 0), 0);
    Choose(Add(1.0005, 5), 1);  // also within step / 8, but farther
    PruneDuplicateViews(features.data(), 2, 0.01, false, choices);
    EXPECT_EQ(Angles(), (std::vector<double>{1.0005, 1.0}));

    // Without valleys, or with a single choice, nothing changes.
    choices.setCount(0);
    Choose(Add(1.0, 0), 0);
    Choose(Add(1.0001, 0), 0);
    PruneDuplicateViews(features.data(), 2, 0.01, false, choices);
    EXPECT_EQ(choices.count, 2u);
    choices.setCount(1);
    PruneDuplicateViews(features.data(), 2, 0.01, false, choices);
    EXPECT_EQ(choices.count, 1u);
}

TEST(DetectViews, FlatSilhouettesGiveNoViews)
{
    RecordingSeries series(40, true);
    for (int i = 0; i < series.profiles.count; ++i)
        SetPoints(series.profiles.data[i].points, {DEVORU2(0, 3), DEVORU2(4, 3), DEVORU2(2, 3)});
    GROWABLE_ARRAY<VIEW_CHOICE> choices;
    *choices.addNew() = VIEW_CHOICE{nullptr, 0, 0};
    series.detectViews(false, choices);
    EXPECT_EQ(choices.count, 0u);
    EXPECT_TRUE(series.fetches.empty());
}

TEST(RunBodySeries, ABodyInPictureUnitsIsRefusedWithNothingHandedOut)
{
    // 1000 units across: at 30 points a unit its outlines would need some
    // 200 million points.
    BODY cube;
    MakeCubeBody(cube, 1000);
    GROWABLE_ARRAY<RUN_RECORD> out;
    out.addNew()->kind = 7;
    EXPECT_FALSE(RunBodySeries(cube, out));
    EXPECT_EQ(out.count, 0u);
}

TEST(RunBodySeries, ProfilesThenTheChosenViews)
{
    // A cube turning about z: its mean width is least when a face looks at
    // the camera, every quarter turn.
    BODY cube;
    MakeCubeBody(cube, 2);
    GROWABLE_ARRAY<RUN_RECORD> out;
    ASSERT_TRUE(RunBodySeries(cube, out));
    ASSERT_GT(out.count, 1600u);
    for (uint32_t i = 0; i < 1600; ++i) {
        ASSERT_EQ(out.data[i].kind, 0) << i;
        ASSERT_GT(out.data[i].points.count, 2) << i;
        if (i) {
            ASSERT_NEAR(out.data[i].angle - out.data[i - 1].angle, M_PI / 1600, 1e-12) << i;
        }
    }
    EXPECT_LT(out.data[0].angle, M_PI / 1600);
    for (uint32_t i = 1600; i < out.count; ++i) {
        EXPECT_EQ(out.data[i].kind, 1);
        const double quarter = out.data[i].angle / (M_PI / 2);
        EXPECT_NEAR(quarter, std::round(quarter), 0.02) << out.data[i].angle;
        EXPECT_GT(out.data[i].points.count, 2);
    }
}

namespace view_detection_test {

// A kite-like silhouette: bottom point (0, 0), right corner (6, 10), top
// (1, 30), left corner (-4, 20), the sides cut so that it has n points.
std::vector<DEVORU2> Kite(int n)
{
    const DEVORU2 corners[] = {DEVORU2(0, 0), DEVORU2(6, 10), DEVORU2(1, 30), DEVORU2(-4, 20)};
    std::vector<DEVORU2> p;
    const int perSide = n / 4;
    for (int c = 0; c < 4; ++c) {
        const int m = perSide + (c < n % 4 ? 1 : 0);
        for (int t = 0; t < m; ++t)
            p.push_back(corners[c] + (corners[(c + 1) % 4] - corners[c]) * (static_cast<double>(t) / m));
    }
    return p;
}

}  // namespace view_detection_test

TEST(SilhouetteZoneWidths, NeedsNinePoints)
{
    for (int n : {8, 9}) {
        SCOPED_TRACE(n);
        const std::vector<DEVORU2> p = Kite(n);
        ASSERT_EQ(p.size(), static_cast<size_t>(n));
        double axis = -1;
        RANGE_ARRAY left, right;
        GROWABLE_ARRAY<ZONE_WIDTH> widths;
        *left.addNew() = HEIGHT_RANGE{1, 2};
        *right.addNew() = HEIGHT_RANGE{1, 2};
        *widths.addNew() = ZONE_WIDTH{1, 2, 3};
        EXPECT_EQ(SilhouetteZoneWidths(p.data(), n, axis, left, right, widths), n == 9);
        EXPECT_EQ(left.count > 0, n == 9);
        EXPECT_EQ(right.count > 0, n == 9);
        EXPECT_EQ(widths.count > 0, n == 9);
    }
}

TEST(SilhouetteZoneWidths, ZonesAxisAndWidthsOfEachSide)
{
    const std::vector<DEVORU2> p = Kite(40);
    double axis = 0;
    RANGE_ARRAY left, right;
    GROWABLE_ARRAY<ZONE_WIDTH> widths;
    ASSERT_TRUE(SilhouetteZoneWidths(p.data(), 40, axis, left, right, widths));
    EXPECT_EQ(axis, 1);  // the top's x
    // Height 30, cut to 28.5 at the top; right corner at 10, left at 20.
    ASSERT_EQ(right.count, 2u);
    EXPECT_EQ(right.data[0].lo, 0);
    EXPECT_EQ(right.data[0].hi, 10);
    EXPECT_EQ(right.data[1].hi, 28.5);
    ASSERT_EQ(left.count, 2u);
    EXPECT_EQ(left.data[0].hi, 20);
    ASSERT_EQ(widths.count, 5u);
    EXPECT_EQ(widths.data[0].edge, 0);
    EXPECT_EQ(widths.data[0].middle, 14.25);
    // Whole: the kite's area clipped to 0 ... 28.5 over 28.5.
    EXPECT_NEAR(widths.data[0].width, HalfBandMeanWidth(Zone(0, 28.5, true), true, 1, p.data(), 40), 1e-12);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(widths.data[i].edge, -4);
        EXPECT_NEAR(widths.data[i].width,
                    HalfBandMeanWidth(Zone(left.data[i - 1].lo, left.data[i - 1].hi, false), false, 1, p.data(), 40),
                    1e-12);
    }
    EXPECT_EQ(widths.data[3].edge, 6);
    EXPECT_EQ(widths.data[3].middle, 5);
    // The part right of the axis line x = 1 below the right corner.
    EXPECT_NEAR(widths.data[3].width, HalfBandMeanWidth(Zone(0, 10, false), true, 1, p.data(), 40), 1e-12);
    EXPECT_GT(widths.data[3].width, 0);
    EXPECT_GT(widths.data[1].width, 0);  // mirrored left side is positive too
}

TEST(SilhouetteZoneWidths, FlatSilhouetteHasNoZonesOrWidths)
{
    std::vector<DEVORU2> flat;
    for (int i = 0; i < 12; ++i)
        flat.push_back(DEVORU2(i, 5));
    double axis = -1;
    RANGE_ARRAY left, right;
    GROWABLE_ARRAY<ZONE_WIDTH> widths;
    EXPECT_TRUE(SilhouetteZoneWidths(flat.data(), 12, axis, left, right, widths));
    EXPECT_EQ(left.count + right.count + widths.count, 0u);
    EXPECT_EQ(axis, 0);
}
