// The contour tracer over an inside predicate.

#include "scan/defects/ContourTracer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace contour_tracer_test {

struct EDGE {
    int x, y, ox, oy;
    bool operator==(const EDGE& o) const { return x == o.x && y == o.y && ox == o.ox && oy == o.oy; }
};

// A set of pixels in a rectangle, the start the test gives, and the edges
// reported.
struct TRACE_CASE {
    std::set<std::pair<int, int>> pixels;
    bool useStart = false;
    EDGE start{};
    std::vector<EDGE> edges;

    static int Inside(int x, int y, void* data)
    {
        return static_cast<TRACE_CASE*>(data)->pixels.count({x, y}) ? 1 : 0;
    }
    static int Start(int* x, int* y, int* ox, int* oy, void* data)
    {
        const EDGE& s = static_cast<TRACE_CASE*>(data)->start;
        *x = s.x, *y = s.y, *ox = s.ox, *oy = s.oy;
        return 1;
    }
    static void Edge(int x, int y, int ox, int oy, void* data)
    {
        static_cast<TRACE_CASE*>(data)->edges.push_back({x, y, ox, oy});
    }
    int trace(int xmin, int ymin, int xmax, int ymax)
    {
        edges.clear();
        return TraceContour({&Inside, useStart ? &Start : nullptr, &Edge, xmin, ymax, xmax, ymin, this});
    }
};

}  // namespace contour_tracer_test

using namespace contour_tracer_test;

TEST(ContourTracer, OnePixelGivesItsFourEdgesWithTheFirstRepeated)
{
    TRACE_CASE c;
    c.pixels = {{5, 5}};
    c.useStart = true;
    c.start = {5, 5, 5, 4};
    ASSERT_EQ(c.trace(0, 0, 10, 10), 1);
    ASSERT_EQ(c.edges.size(), 5u);
    EXPECT_EQ(c.edges.front(), c.edges.back());
    EXPECT_EQ(c.edges[0], (EDGE{5, 5, 5, 4}));
    std::set<std::pair<int, int>> outside;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(c.edges[i].x, 5);
        EXPECT_EQ(c.edges[i].y, 5);
        outside.insert({c.edges[i].ox, c.edges[i].oy});
    }
    EXPECT_EQ(outside, (std::set<std::pair<int, int>>{{5, 4}, {6, 5}, {5, 6}, {4, 5}}));
}

TEST(ContourTracer, AStartCallbackMustGiveAnInsidePixelInTheRectangle)
{
    TRACE_CASE c;
    c.pixels = {{5, 5}, {20, 5}};
    c.useStart = true;
    for (const EDGE& bad : {EDGE{4, 5, 3, 5}, EDGE{20, 5, 21, 5}, EDGE{5, 5, 7, 5}, EDGE{5, 5, 5, 5}}) {
        c.start = bad;
        EXPECT_EQ(c.trace(0, 0, 10, 10), 0);
        EXPECT_TRUE(c.edges.empty());
    }
}

TEST(ContourTracer, WithoutAStartTheBorderMustHaveAnOutsideThenAnInsidePixel)
{
    TRACE_CASE whole, apart;
    for (int y = 0; y <= 4; ++y)
        for (int x = 0; x <= 6; ++x)
            whole.pixels.insert({x, y});
    apart.pixels = {{2, 2}, {3, 2}};
    EXPECT_EQ(whole.trace(0, 0, 6, 4), 0);
    EXPECT_EQ(apart.trace(0, 0, 6, 4), 0);
    EXPECT_TRUE(whole.edges.empty());
    EXPECT_TRUE(apart.edges.empty());
    // A ring that covers the whole border is still refused.
    TRACE_CASE ring = whole;
    ring.pixels.erase({3, 2});
    EXPECT_EQ(ring.trace(0, 0, 6, 4), 0);
}

TEST(ContourTracer, ASetTouchingOnlyTheLastCornerIsFoundAtTheEndOfTheSecondPass)
{
    TRACE_CASE c;
    c.pixels = {{6, 4}, {5, 3}};
    int x = 0, y = 0, ox = 0, oy = 0;
    ASSERT_EQ(FindContourStart({&TRACE_CASE::Inside, nullptr, &TRACE_CASE::Edge, 0, 4, 6, 0, &c}, &x, &y, &ox, &oy),
              1);
    // (6, 4) is the first pixel walked; the second pass comes back to it
    // last, from (6, 3) before it on the column x = xmax.
    EXPECT_EQ((EDGE{x, y, ox, oy}), (EDGE{6, 4, 6, 3}));
    ASSERT_EQ(c.trace(0, 0, 6, 4), 1);
    EXPECT_EQ(c.edges.front(), (EDGE{6, 4, 6, 3}));
    EXPECT_EQ(c.edges.back(), c.edges.front());
    // The diagonal neighbour (5, 3) is part of the same contour.
    bool reached = false;
    for (const EDGE& e : c.edges)
        reached |= e.x == 5 && e.y == 3;
    EXPECT_TRUE(reached);
}

TEST(ContourTracer, TheStartIsTheFirstInsideBorderPixelAfterAnOutsideOne)
{
    // On the row ymax walked towards xmin: (4, 4) outside, then (3, 4).
    TRACE_CASE c;
    c.pixels = {{6, 4}, {6, 3}, {3, 4}, {2, 4}};
    int x = 0, y = 0, ox = 0, oy = 0;
    ASSERT_EQ(FindContourStart({&TRACE_CASE::Inside, nullptr, &TRACE_CASE::Edge, 0, 4, 6, 0, &c}, &x, &y, &ox, &oy),
              1);
    EXPECT_EQ((EDGE{x, y, ox, oy}), (EDGE{3, 4, 4, 4}));
}

TEST(ContourTracer, DiagonalPixelsAreOneContour)
{
    TRACE_CASE c;
    c.pixels = {{3, 3}, {4, 4}};
    c.useStart = true;
    c.start = {3, 3, 3, 2};
    ASSERT_EQ(c.trace(0, 0, 8, 8), 1);
    // Four edges of each pixel, the start repeated.
    EXPECT_EQ(c.edges.size(), 9u);
    std::set<std::pair<int, int>> walked;
    for (const EDGE& e : c.edges) {
        walked.insert({e.x, e.y});
        EXPECT_EQ(std::abs(e.ox - e.x) + std::abs(e.oy - e.y), 1);
        EXPECT_FALSE(c.pixels.count({e.ox, e.oy}));
    }
    EXPECT_EQ(walked, c.pixels);
}

TEST(ContourTracer, ABlockIsWalkedAroundItsOutlineOnce)
{
    // A 3 x 2 block against the left border: 10 boundary edges plus the
    // repeated start; every boundary edge appears exactly once before it.
    TRACE_CASE c;
    for (int y = 1; y <= 2; ++y)
        for (int x = 0; x <= 2; ++x)
            c.pixels.insert({x, y});
    ASSERT_EQ(c.trace(0, 0, 5, 5), 1);
    ASSERT_EQ(c.edges.size(), 11u);
    std::set<std::vector<int>> distinct;
    for (size_t i = 0; i + 1 < c.edges.size(); ++i)
        distinct.insert({c.edges[i].x, c.edges[i].y, c.edges[i].ox, c.edges[i].oy});
    EXPECT_EQ(distinct.size(), 10u);
    // Outside neighbours beyond the rectangle are reported too (x = -1).
    EXPECT_TRUE(distinct.count({0, 1, -1, 1}));
}
