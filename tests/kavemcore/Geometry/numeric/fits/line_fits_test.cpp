// Plane line fits (least absolute distances, least squares, least maximum
// distance) and the key-index records.
#include "Geometry/numeric/fits/LineFits2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace line_fits_test {

namespace {

double valueAt(const LINE2_FIT& fit, const DEVORU2& p) { return fit.normal.x * p.x + fit.normal.y * p.y + fit.offset; }

void expectLineThrough(const LINE2_FIT& fit, const DEVORU2& a, const DEVORU2& b, double tolerance)
{
    ASSERT_TRUE(fit.valid);
    EXPECT_NEAR(abs(fit.normal), 1, 1e-14);
    EXPECT_NEAR(valueAt(fit, a), 0, tolerance);
    EXPECT_NEAR(valueAt(fit, b), 0, tolerance);
}

// n points on y = 0.5 x - 2 at distinct scattered x.
std::vector<DEVORU2> onLine(int n)
{
    std::vector<DEVORU2> v;
    for (int i = 0; i < n; ++i) {
        const double x = (i % 2 ? 2.5 : -2.5) * i + 0.25;
        v.emplace_back(x, 0.5 * x - 2);
    }
    return v;
}

const DEVORU2 LINE_A(0, -2), LINE_B(4, 0);

int count(const std::vector<DEVORU2>& v) { return static_cast<int>(v.size()); }

}  // namespace

TEST(LineFits, CollinearPointsGiveTheirLineUnderEveryMeasure)
{
    for (int n : {2, 3, 7, 19, 20, 45}) {
        SCOPED_TRACE(n);
        const std::vector<DEVORU2> p = onLine(n);
        std::vector<double> w(p.size(), 1.0);
        w[1] = 4;
        expectLineThrough(FitLine2L1(p.data(), n), LINE_A, LINE_B, 1e-12);
        expectLineThrough(FitLine2L1Weighted(p.data(), n, w.data()), LINE_A, LINE_B, 1e-12);
        expectLineThrough(FitLine2ToPoints(p.data(), n), LINE_A, LINE_B, 1e-12);
        expectLineThrough(FitLine2ToWeightedPoints(p.data(), n, w.data()), LINE_A, LINE_B, 1e-12);
        expectLineThrough(FitLine2Minimax(p.data(), n), LINE_A, LINE_B, 1e-12);
    }
}

TEST(LineFits, TooFewDistinctPointsAreInvalid)
{
    const DEVORU2 one[] = {DEVORU2(3, 4)};
    const double w[] = {1, 1, 1};
    EXPECT_FALSE(FitLine2L1(one, 1).valid);
    EXPECT_FALSE(FitLine2L1Weighted(one, 1, w).valid);
    EXPECT_FALSE(FitLine2ToPoints(one, 1).valid);
    EXPECT_FALSE(FitLine2ToWeightedPoints(one, 1, w).valid);
    EXPECT_FALSE(FitLine2Minimax(one, 1).valid);
    EXPECT_FALSE(FitLine2L1(one, 0).valid);
    EXPECT_FALSE(FitLine2Minimax(one, 0).valid);

    const DEVORU2 same[] = {DEVORU2(3, 4), DEVORU2(3, 4), DEVORU2(3, 4)};
    EXPECT_FALSE(FitLine2L1(same, 3).valid);
    EXPECT_FALSE(FitLine2Minimax(same, 3).valid);
    std::vector<DEVORU2> many(25, DEVORU2(-1, 2));
    EXPECT_FALSE(FitLine2L1(many.data(), count(many)).valid);

    const SEGMENT2 dot[] = {{DEVORU2(1, 1), DEVORU2(1, 1)}};
    EXPECT_FALSE(FitLine2ToSegments(dot, 1).valid);
}

TEST(LineFits, AbsoluteDistancesIgnoreAFarOutlierWhereSquaresDoNot)
{
    // 19 points take the direct search, 20 the sorted one. The outlier
    // lies 10 off the line, beside point 0: nearer than the sum of the
    // other points' distances from any line through it, which is what
    // lets the absolute-distance line ignore it.
    for (int n : {6, 19, 20, 40}) {
        SCOPED_TRACE(n);
        std::vector<DEVORU2> p = onLine(n - 1);
        ASSERT_EQ(p[0].y, 0.5 * p[0].x - 2);
        const double across = 10 / std::sqrt(1.25);
        p.emplace_back(p[0].x - 0.5 * across, p[0].y + across);
        expectLineThrough(FitLine2L1(p.data(), n), LINE_A, LINE_B, 1e-9);

        const LINE2_FIT squares = FitLine2ToPoints(p.data(), n);
        ASSERT_TRUE(squares.valid);
        EXPECT_GT(std::fabs(valueAt(squares, LINE_A)) + std::fabs(valueAt(squares, LINE_B)), 0.1);

        // Weighted: a zero weight drops the outlier from least squares
        // too; a heavy one draws the absolute-distance line through it.
        std::vector<double> w(p.size(), 1.0);
        w.back() = 0;
        expectLineThrough(FitLine2ToWeightedPoints(p.data(), n, w.data()), LINE_A, LINE_B, 1e-9);
        expectLineThrough(FitLine2L1Weighted(p.data(), n, w.data()), LINE_A, LINE_B, 1e-9);
        w.back() = 1000;
        const LINE2_FIT heavy = FitLine2L1Weighted(p.data(), n, w.data());
        ASSERT_TRUE(heavy.valid);
        EXPECT_NEAR(valueAt(heavy, p.back()), 0, 1e-9);
    }
}

TEST(LineFits, AbsoluteDistanceLinePassesThroughTwoPoints)
{
    // Scattered points from a fixed sequence; the fitted line holds two
    // of them and unit weights change nothing.
    for (int n : {5, 19, 20, 80}) {
        SCOPED_TRACE(n);
        std::vector<DEVORU2> p;
        uint32_t s = 12345;
        for (int i = 0; i < n; ++i) {
            s = s * 1103515245u + 12345u;
            const double x = (s >> 8) % 1000 / 100.0;
            s = s * 1103515245u + 12345u;
            const double y = 0.3 * x + (s >> 8) % 1000 / 500.0;
            p.emplace_back(x, y);
        }
        const LINE2_FIT fit = FitLine2L1(p.data(), n);
        ASSERT_TRUE(fit.valid);
        int onIt = 0;
        for (const DEVORU2& q : p)
            if (std::fabs(valueAt(fit, q)) < 1e-9)
                ++onIt;
        EXPECT_GE(onIt, 2);
        const std::vector<double> ones(p.size(), 1.0);
        const LINE2_FIT weighted = FitLine2L1Weighted(p.data(), n, ones.data());
        ASSERT_TRUE(weighted.valid);
        EXPECT_NEAR(std::fabs(weighted.normal | fit.normal), 1, 1e-12);
        EXPECT_NEAR(std::fabs(weighted.offset), std::fabs(fit.offset), 1e-9);
    }
}

TEST(LineFits, LeastSquaresOfSegments)
{
    const SEGMENT2 s[] = {{DEVORU2(0, -2), DEVORU2(2, -1)}, {DEVORU2(6, 1), DEVORU2(4, 0)}};
    expectLineThrough(FitLine2ToSegments(s, 2), LINE_A, LINE_B, 1e-12);
    // Two parallel segments: the line midway between them.
    const SEGMENT2 rails[] = {{DEVORU2(0, 0), DEVORU2(10, 0)}, {DEVORU2(10, 2), DEVORU2(0, 2)}};
    expectLineThrough(FitLine2ToSegments(rails, 2), DEVORU2(0, 1), DEVORU2(10, 1), 1e-12);
}

TEST(LineFits, MinimaxIsTheCentreOfTheNarrowestStrip)
{
    struct Case {
        std::vector<DEVORU2> points;
        DEVORU2 a, b;  // two points of the expected line
    };
    const Case cases[] = {
        {{DEVORU2(0, 0), DEVORU2(10, 0), DEVORU2(10, 2), DEVORU2(0, 2), DEVORU2(5, 1.5)}, DEVORU2(0, 1), DEVORU2(1, 1)},
        {{DEVORU2(0, 0), DEVORU2(4, 0), DEVORU2(2, 1)}, DEVORU2(0, 0.5), DEVORU2(1, 0.5)},
        {{DEVORU2(1, 1), DEVORU2(3, 3)}, DEVORU2(1, 1), DEVORU2(3, 3)},
        // A thin parallelogram along the diagonal with a point inside.
        {{DEVORU2(0, 0.1), DEVORU2(10, 10.1), DEVORU2(0, -0.1), DEVORU2(10, 9.9), DEVORU2(5, 5.05)},
         DEVORU2(0, 0), DEVORU2(10, 10)},
    };
    for (const Case& c : cases) {
        const LINE2_FIT fit = FitLine2Minimax(c.points.data(), count(c.points));
        expectLineThrough(fit, c.a, c.b, 1e-12);
    }
}

TEST(KeyIndex, DescendingSortKeepsEqualKeysInOrder)
{
    KEY_INDEX r[] = {{1, 0}, {3, 1}, {2, 2}, {3, 3}};
    const ARRAY_VIEW<KEY_INDEX> view = SortKeyIndexDescending(r, 4);
    EXPECT_EQ(view.data, r);
    EXPECT_EQ(view.count, 4);
    const int order[] = {1, 3, 2, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r[i].index, order[i]) << i;
    EXPECT_EQ(SortKeyIndexDescending(r, 0).count, 0);
}

TEST(KeyIndex, ArrayUsesInlineRoomUpTo64)
{
    auto inside = [](const KEY_INDEX_ARRAY& a) {
        const char* p = reinterpret_cast<const char*>(a.data);
        const char* begin = reinterpret_cast<const char*>(&a);
        return p >= begin && p < begin + sizeof(a);
    };
    KEY_INDEX_ARRAY small(64);
    EXPECT_EQ(small.count, 64);
    EXPECT_TRUE(inside(small));
    small.data[63] = KEY_INDEX{1.5, 63};
    KEY_INDEX_ARRAY large(65);
    EXPECT_FALSE(inside(large));
    large.data[64] = KEY_INDEX{2.5, 64};
    KEY_INDEX* block = large.data;
    large.reset(65);  // the same count: nothing changes
    EXPECT_EQ(large.data, block);
    large.reset(3);
    EXPECT_TRUE(inside(large));
    small.reset(1000);
    EXPECT_FALSE(inside(small));
    small.data[999] = KEY_INDEX{0, 999};
}

TEST(FitLineShrinking, DropsTrailingPointsUntilTheFitHolds)
{
    // Five points on y = 1, then two far off: the last two are dropped.
    const std::vector<DEVORU2> run = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 3}, {6, -4}};
    LINE2_FIT fit;
    EXPECT_EQ(FitLineShrinking(fit, run.data(), 7, 1e-6), 5);
    expectLineThrough(fit, run[0], run[4], 1e-12);
    // Loose enough for all of them; and a fit of 3 stays however bad.
    EXPECT_EQ(FitLineShrinking(fit, run.data(), 7, 100), 7);
    const std::vector<DEVORU2> bent = {{0, 0}, {1, 5}, {2, 0}, {3, 5}};
    EXPECT_EQ(FitLineShrinking(fit, bent.data(), 4, 1e-9), 3);
    EXPECT_TRUE(fit.valid);
    EXPECT_EQ(FitLineShrinking(fit, bent.data(), 1, 1e-9), 0);
    EXPECT_FALSE(fit.valid);
    // The total-least-squares line is the least-squares one.
    const LINE2_FIT tls = FitLineTLS(run.data(), 5);
    expectLineThrough(tls, run[1], run[3], 1e-12);
}

}  // namespace line_fits_test
