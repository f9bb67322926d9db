// The normalised profile: inner values scaled into 0..1, ends at 0.

#include "crystal/NormalisedProfile.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace normalised_profile_test {

// A profile with ends at the first and last point and the inner points
// added in the given order.
void Fill(NormalisedProfile& profile, const std::vector<std::pair<double, double>>& points)
{
    profile.setEnds(points.front().first, points.back().first);
    for (size_t i = 1; i + 1 < points.size(); ++i)
        profile.addPoint(points[i].first, points[i].second);
}

TEST(NormalisedProfile, EmptyAndEndsOnlyAreZero)
{
    NormalisedProfile profile;
    EXPECT_EQ(profile.value(1), 0);
    profile.setEnds(0, 10);
    EXPECT_EQ(profile.pointCount(), 2);
    for (double x : {-100.0, 0.0, 5.0, 10.0, 1e6})
        EXPECT_EQ(profile.value(x), 0) << x;
}

TEST(NormalisedProfile, SingleInnerPointIsFlat)
{
    NormalisedProfile profile;
    Fill(profile, {{0, 0}, {5, 7}, {10, 0}});
    for (double x : {-1.0, 0.0, 2.5, 5.0, 7.5, 10.0, 20.0})
        EXPECT_EQ(profile.value(x), 0) << x;
}

TEST(NormalisedProfile, InnerPointsScaledIntoZeroToOne)
{
    NormalisedProfile profile;
    // Added out of order: the points are kept sorted by x.
    profile.setEnds(0, 10);
    profile.addPoint(6, 7);
    profile.addPoint(4, 3);
    const struct {
        double x, value;
    } cases[] = {{0, 0}, {2, 0}, {4, 0}, {5, 0.5}, {6, 1}, {8, 0.5}, {10, 0}, {-2, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(profile.value(c.x), c.value, 1e-12) << c.x;
    // The last segment goes on past its point; the first one before it.
    EXPECT_NEAR(profile.value(12), -0.5, 1e-12);
    EXPECT_NEAR(profile.value(1e6), -(1e6 - 10) / 4, 1e-3);

    NormalisedProfile steep;
    Fill(steep, {{0, 0}, {1, 5}, {2, 9}, {10, 0}});
    EXPECT_NEAR(steep.value(-1), 0, 1e-12);  // first segment flat: working values 0, 0
    EXPECT_NEAR(steep.value(1.5), 0.5, 1e-12);
}

TEST(NormalisedProfile, SameXGivesAConstantSegment)
{
    NormalisedProfile profile;
    // (0, 0), (4, 3), (4, 7), (10, 0): the segment between the two x = 4
    // points is the constant working value of the second one (1); a new
    // point with an x already there goes after it.
    Fill(profile, {{0, 0}, {4, 3}, {4, 7}, {10, 0}});
    EXPECT_NEAR(profile.value(3.9999), 0, 1e-12);
    EXPECT_NEAR(profile.value(4), 1, 1e-12);  // the segment after the bound
    EXPECT_NEAR(profile.value(7), 0.5, 1e-12);

    // Two points at the first x: the segment before them is constant.
    NormalisedProfile first;
    Fill(first, {{0, 0}, {0, 9}, {4, 5}, {10, 0}});
    EXPECT_NEAR(first.value(-5), 1, 1e-12);
    EXPECT_NEAR(first.value(-1e-3), 1, 1e-12);
    EXPECT_NEAR(first.value(2), 0.5, 1e-12);

    NormalisedProfile ends;
    ends.setEnds(3, 3);
    EXPECT_EQ(ends.value(-5), 0);
    EXPECT_EQ(ends.value(50), 0);
}

TEST(NormalisedProfile, FilledAndReadFromTwoThreads)
{
    NormalisedProfile profile;
    profile.setEnds(0, 1000);
    std::thread writer([&] {
        for (int i = 1; i < 500; ++i)
            profile.addPoint(i, i % 7);
    });
    // Segments are evaluated as slope * x + intercept, which may round a
    // few units of the last place past 0 or 1.
    int outside = 0;
    for (int i = 0; i < 2000; ++i) {
        const double v = profile.value(i % 1000);
        outside += !(v >= -1e-12 && v <= 1 + 1e-12);
    }
    writer.join();
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(profile.pointCount(), 501);
    EXPECT_NEAR(profile.value(6), 1, 1e-12);
}

}  // namespace normalised_profile_test
