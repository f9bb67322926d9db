#include "scan/ContourRing.h"
#include "ring_items.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace contour_ring_test {

constexpr double PI = M_PI;

// Contours are only carried by the ring here, never read: the addresses
// of these markers stand for them.
CONTOUR* Marker(int i)
{
    static char markers[64];
    return reinterpret_cast<CONTOUR*>(&markers[i]);
}

void Fill(LIST& ring, const std::vector<double>& angles)
{
    for (size_t i = 0; i < angles.size(); ++i)
        ring.addLast(new RING_ITEM(Marker(static_cast<int>(i)), angles[i]));
}

std::vector<double> Even(int n, double offset = 0)
{
    std::vector<double> a;
    for (int i = 0; i < n; ++i)
        a.push_back(offset + i * 2 * PI / n);
    return a;
}

// Answers every request with the next marker (or refuses), and records
// the angles.
class Requester : public CONTOUR_REQUESTER {
public:
    explicit Requester(bool answers) : answers_(answers) {}
    void request(CONTOUR** result, int* done, double angle) override
    {
        asked.push_back(angle);
        *result = answers_ ? Marker(40 + static_cast<int>(asked.size())) : nullptr;
        if (done)
            *done = 1;
    }
    std::vector<double> asked;

private:
    bool answers_;
};

}  // namespace contour_ring_test

using namespace contour_ring_test;

TEST(AnglesCoverFullTurn, LargestGapMustBeBelowASixthOfPi)
{
    struct Case {
        std::vector<double> angles;
        bool covers;
    } cases[] = {
        {Even(8), false},                 // too few
        {Even(12), false},                // gaps of exactly pi / 6
        {Even(13), true},
        {Even(13, 1.0), true},            // the wrap-around gap counts like the others
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.angles.size());
        EXPECT_EQ(AnglesCoverFullTurn(c.angles.data(), static_cast<int>(c.angles.size())), c.covers);
    }
    // Thirteen views over a little less than a turn leave one gap too wide,
    // in whatever order they come.
    std::vector<double> most;
    for (int i = 12; i >= 0; --i)
        most.push_back(i * 0.45);
    EXPECT_FALSE(AnglesCoverFullTurn(most.data(), 13));  // wrap gap 2 pi - 5.4
    EXPECT_EQ(most.front(), 0.0);                        // sorted in place
}

TEST(CloseRingAtZero, ItemJustShortOfATurnBecomesTheFirstAtZero)
{
    LIST ring;
    Fill(ring, {3.0, 2 * PI - 1e-10, 1.0});
    CloseRingAtZero(ring);
    EXPECT_EQ(RingAngles(ring), (std::vector<double>{0, 1.0, 3.0}));
    EXPECT_EQ(RingContours(ring).front(), Marker(1));

    LIST open;
    Fill(open, {2 * PI - 1e-8, 1.0});
    CloseRingAtZero(open);
    EXPECT_EQ(RingAngles(open), (std::vector<double>{1.0, 2 * PI - 1e-8}));
}

TEST(FoldRingToHalfTurn, FarHalfTurnedBackAndMergedWithoutNearDuplicates)
{
    // 12 views 30 degrees apart (markers 0 ... 11), one 2e-6 past the
    // opposite of 0.5 (marker 12) and one at 2 pi - 1e-10 (marker 13).
    std::vector<double> angles = Even(12);
    angles.push_back(PI + 0.5 + 2e-6);
    angles.push_back(2 * PI - 1e-10);
    LIST ring;
    Fill(ring, angles);
    FoldRingToHalfTurn(ring);
    // The view short of a turn comes first at 0; the far views 6 ... 11
    // fold onto the near ones (within 1e-5) and go; marker 12 folds to
    // 0.5 + 2e-6 and is merged in by angle.
    const std::vector<double> got = RingAngles(ring);
    const std::vector<double> expected = {0, 0, 0.5 + 2e-6, PI / 6, PI / 3, PI / 2, 2 * PI / 3, 5 * PI / 6};
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-12) << i;
    EXPECT_EQ(RingContours(ring), (std::vector<CONTOUR*>{Marker(13), Marker(0), Marker(12), Marker(1), Marker(2),
                                                      Marker(3), Marker(4), Marker(5)}));

    // Eight items or fewer stay as they are.
    LIST small;
    Fill(small, {4.0, 1.0, 2 * PI - 1e-10});
    FoldRingToHalfTurn(small);
    EXPECT_EQ(RingAngles(small), (std::vector<double>{4.0, 1.0, 2 * PI - 1e-10}));
}

TEST(AddOppositeViews, RequestedWhereNoNewViewFacesAnother)
{
    LIST items;
    Fill(items, {1.0, 1.0 + PI + 0.001, 4.0});  // 1.0 and its opposite pair up
    Requester requester(true);
    AddOppositeViews(items, requester);
    EXPECT_EQ(requester.asked, (std::vector<double>{4.0 - PI}));
    ASSERT_EQ(items.listSize, 4u);
    EXPECT_EQ(static_cast<RING_ITEM*>(items.lPtr)->angle, 4.0 - PI);
    EXPECT_EQ(static_cast<RING_ITEM*>(items.lPtr)->contour, Marker(41));

    // A refused request appends nothing; a pair just beyond 0.0017 is no
    // pair.
    LIST apart;
    Fill(apart, {0.5, 0.5 + PI + 0.0018});
    Requester refusing(false);
    AddOppositeViews(apart, refusing);
    EXPECT_EQ(refusing.asked.size(), 2u);
    EXPECT_NEAR(refusing.asked[0], 0.5 + PI, 1e-15);
    EXPECT_NEAR(refusing.asked[1], 0.5 + 0.0018, 1e-12);
    EXPECT_EQ(apart.listSize, 2u);
}

TEST(DropReplacedViews, NearestRingItemWithinTheBoundGoes)
{
    // 20 ring items 18 degrees apart: bound 1.1 pi / 20 = 0.1728.
    LIST ring;
    Fill(ring, Even(20));
    LIST items;
    Fill(items, {0.05, 2 * PI - 0.01, 0.32 + 0.17});
    DropReplacedViews(ring, items);
    // 0.05 takes 0; 2 pi - 0.01 then finds 0 gone and 0.314 too far (the
    // wrap folds the difference); 0.49 takes 0.628 (0.138 away, nearer than
    // 0.314 at 0.176, which is beyond the bound anyway).
    const std::vector<double> got = RingAngles(ring);
    ASSERT_EQ(got.size(), 18u);
    EXPECT_NEAR(got[0], 2 * PI / 20, 1e-12);
    EXPECT_NEAR(got[1], 3 * 2 * PI / 20, 1e-12);
    EXPECT_NEAR(got.back(), 19 * 2 * PI / 20, 1e-12);
}

TEST(DropReplacedHalfTurnViews, DifferencesFoldedModuloPi)
{
    // 10 ring items over a half turn, 50 contours: bound 0.55 pi / 50.
    LIST ring;
    std::vector<double> half;
    for (int i = 0; i < 10; ++i)
        half.push_back(i * PI / 10);
    Fill(ring, half);
    const double angles[] = {PI - 0.02, 0.9 * PI + 0.05};
    DropReplacedHalfTurnViews(ring, angles, 2, 50);
    // pi - 0.02 is 0.02 from item 0 modulo pi: it goes; 0.9 pi + 0.05 is
    // 0.05 from item 9, beyond the bound 0.0346: it stays.
    const std::vector<double> got = RingAngles(ring);
    ASSERT_EQ(got.size(), 9u);
    EXPECT_NEAR(got[0], PI / 10, 1e-12);
    EXPECT_NEAR(got.back(), 0.9 * PI, 1e-12);
}
