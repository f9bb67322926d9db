#include "Geometry/ImageTracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace image_tracer_test {

constexpr uint8_t kBright = 200;
constexpr uint8_t kDark = 20;

struct Block {
    int width, height;
    std::vector<uint8_t> pixels;

    Block(int w, int h, uint8_t value = kBright) : width(w), height(h), pixels(static_cast<size_t>(w) * h, value) {}
    void set(int x, int y, uint8_t v) { pixels[static_cast<size_t>(y) * width + x] = v; }
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // A dark disk; pixels whose centre lies within r.
    void disk(double cx, double cy, double r)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    set(x, y, kDark);
    }
};

// The contour of the whole block at a constant threshold of 100.
TRACED_CONTOUR Trace(const Block& b, const CONTOUR_MARGINS& m = CONTOUR_MARGINS())
{
    CONSTANT_THRESHOLD t(100);
    TRACED_CONTOUR c;
    TraceImageContour(c, b.pixels.data(), b.width, b.height, t, m);
    return c;
}

double Radius(const PIXEL_POINT& p, double cx, double cy)
{
    return std::hypot(p.x - cx, p.y - cy);
}

TEST(ImageTracer, DiskInsideTheWindowIsTracedByTheClosedLoopFallback)
{
    Block b(200, 200);
    b.disk(100, 100, 70);
    CONSTANT_THRESHOLD t(100);
    const IMAGE_WINDOW window(b.pixels.data(), b.width, b.height, 5, 5, 5, 5, &t);

    TRACED_CONTOUR border;
    TraceByBorder(border, window, 0, 0);
    ASSERT_EQ(border.valid, 1);
    ASSERT_GE(border.points.size(), 400u);
    for (const PIXEL_POINT& p : border.points)
        EXPECT_NEAR(Radius(p, 100, 100), 70.5, 1.5) << p.x << "," << p.y;

    // The choice keeps the border method's contour, with the frame of the
    // margins moved by the offsets.
    CONTOUR_MARGINS m;
    m.left = m.right = m.top = m.bottom = 5;
    TRACED_CONTOUR chosen;
    TraceImageContour(chosen, b.pixels.data(), b.width, b.height, t, m);
    ASSERT_EQ(chosen.valid, 1);
    ASSERT_EQ(chosen.points.size(), border.points.size());
    for (size_t i = 0; i < chosen.points.size(); ++i) {
        EXPECT_EQ(chosen.points[i].x, border.points[i].x);
        EXPECT_EQ(chosen.points[i].y, border.points[i].y);
    }
    EXPECT_EQ(chosen.frame[0], 5);
    EXPECT_EQ(chosen.frame[1], 5);
    EXPECT_EQ(chosen.frame[2], 194);
    EXPECT_EQ(chosen.frame[3], 194);
    // The table: its own length, 4 bits, then a byte per point.
    ASSERT_EQ(chosen.fractions.size(), chosen.points.size() + 5);
    EXPECT_EQ(chosen.fractions[0] | chosen.fractions[1] << 8, static_cast<int>(chosen.points.size() + 5));
    EXPECT_EQ(chosen.fractions[4], 4);
}

TEST(ImageTracer, SmallDiskGoesToTheJoinedMethodWhichFindsNoBorderPiece)
{
    Block b(60, 60);
    b.disk(30, 30, 10);
    const TRACED_CONTOUR c = Trace(b);
    EXPECT_EQ(c.valid, 0);
    EXPECT_TRUE(c.points.empty());
    EXPECT_TRUE(c.fractions.empty());
}

TEST(ImageTracer, StoneCrossingTheBottomClosesAlongIt)
{
    Block b(120, 100);
    b.disk(60, 95, 40);  // cut by the window's bottom at row 89
    CONSTANT_THRESHOLD t(100);
    const IMAGE_WINDOW window(b.pixels.data(), b.width, b.height, 0, 0, 0, 10, &t);
    TRACED_CONTOUR c;
    TraceByBorder(c, window, 0, 0);
    ASSERT_EQ(c.valid, 1);
    ASSERT_GT(c.points.size(), 10u);
    for (const PIXEL_POINT& p : c.points)
        EXPECT_LE(p.y, 89);
    // The longest edge comes first: it runs from the last point to the
    // first, straight along the bottom row, across the stone's cut.
    const PIXEL_POINT first = c.points.front(), last = c.points.back();
    EXPECT_EQ(first.y, 89);
    EXPECT_EQ(last.y, 89);
    EXPECT_GT(std::abs(first.x - last.x), 50);
}

TEST(ImageTracer, StoneThroughTwoSidesIsJoinedAlongTheBorder)
{
    // A dark band from the left to the right edge: two border pieces
    // joined into one loop.
    Block b(80, 60);
    for (int y = 20; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            b.set(x, y, kDark);
    CONSTANT_THRESHOLD t(100);
    const IMAGE_WINDOW window(b.pixels.data(), b.width, b.height, 0, 0, 0, 0, &t);
    CONTOUR_MARGINS m;
    TRACED_CONTOUR c;
    TraceByJoining(c, window, m);
    ASSERT_EQ(c.valid, 1);
    int64_t minY = 1000, maxY = -1, minX = 1000, maxX = -1;
    for (const PIXEL_POINT& p : c.points) {
        minY = std::min<int64_t>(minY, p.y);
        maxY = std::max<int64_t>(maxY, p.y);
        minX = std::min<int64_t>(minX, p.x);
        maxX = std::max<int64_t>(maxX, p.x);
    }
    EXPECT_EQ(minY, 20);  // half way between rows 19 and 20 rounds up
    EXPECT_EQ(maxY, 39);  // 7/16 below row 39 rounds to it
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(maxX, 79);
}

TEST(ImageTracer, FlaggedSideDropsAPieceSpannedByItsNeighbours)
{
    // A small bump and a large stone, both hanging from the top. Joined
    // as they are, the stone's loop has the most edges; with the top side
    // flagged the first piece along the top (the stone, found last and so
    // first in the list) is spanned by its neighbours' ends and dropped.
    Block b(60, 40);
    for (int y = 0; y <= 5; ++y)
        for (int x = 10; x <= 20; ++x)
            b.set(x, y, kDark);
    for (int y = 0; y <= 30; ++y)
        for (int x = 30; x <= 50; ++x)
            b.set(x, y, kDark);
    auto lowest = [](const TRACED_CONTOUR& c) {
        int y = -1;
        for (const PIXEL_POINT& p : c.points)
            y = std::max<int>(y, p.y);
        return y;
    };
    CONTOUR_MARGINS m;
    m.optionLeft = m.optionRight = m.optionBottom = 1;  // no piece lies along these
    const TRACED_CONTOUR plain = Trace(b, m);
    ASSERT_EQ(plain.valid, 1);
    EXPECT_EQ(lowest(plain), 30);
    m.optionTop = 1;
    const TRACED_CONTOUR flagged = Trace(b, m);
    ASSERT_EQ(flagged.valid, 1);
    EXPECT_EQ(lowest(flagged), 5);
}

struct CrossingCase {
    const char* name;
    int px, py, qx, qy;  // in a 4 x 1 block: values 0, 99, 156, 255
    int threshold;
    int expected;
};

TEST(ImageTracer, CrossingsAreHalfwayOutsideOrForEqualStepsAndClampTo1To15)
{
    Block b(4, 1);
    b.set(0, 0, 0);
    b.set(1, 0, 99);
    b.set(2, 0, 156);
    b.set(3, 0, 255);
    const CrossingCase cases[] = {
        {"outside the window", 3, 0, 4, 0, 100, 8},
        {"both outside", -1, 0, -2, 0, 100, 8},
        {"value 0 against 255 at 100", 0, 0, 3, 0, 100, 6},
        {"just below the threshold: 0 becomes 1", 1, 0, 3, 0, 100, 1},
        {"16 or more becomes 15", 0, 0, 2, 0, 155, 15},
    };
    for (const CrossingCase& k : cases) {
        CONSTANT_THRESHOLD t(k.threshold);
        const IMAGE_WINDOW w(b.pixels.data(), 4, 1, 0, 0, 0, 0, &t);
        EXPECT_EQ(w.crossing(k.px, k.py, k.qx, k.qy), k.expected) << k.name;
    }

    // Thresholds that follow the values step for step give the middle.
    class Ramp final : public CONTOUR_THRESHOLD {
    public:
        int threshold(int x, int) override { return 10 + x * 20; }
        int threshold2(int, int) override { return 0; }
        double gradientWeight() override { return 0; }
        void correct(const OBJECT*) override {}
    } ramp;
    Block r(2, 1);
    r.set(0, 0, 50);
    r.set(1, 0, 70);
    const IMAGE_WINDOW w(r.pixels.data(), 2, 1, 0, 0, 0, 0, &ramp);
    EXPECT_EQ(w.crossing(0, 0, 1, 0), 8);
}

TEST(ImageTracer, WindowStaysInsideTheBlockForAnyMargins)
{
    Block b(10, 8);
    CONSTANT_THRESHOLD t(100);
    const IMAGE_WINDOW negative(b.pixels.data(), 10, 8, -5, -5, -3, -3, &t);
    EXPECT_EQ(negative.xmin, 0);
    EXPECT_EQ(negative.xmax, 10);
    EXPECT_EQ(negative.ymin, 0);
    EXPECT_EQ(negative.ymax, 8);
    EXPECT_EQ(negative.pixel(-1, 0), -1);
    const IMAGE_WINDOW crossed(b.pixels.data(), 10, 8, 8, 8, 2, 2, &t);
    EXPECT_LE(crossed.xmin, crossed.xmax);
    EXPECT_EQ(crossed.pixel(8, 3), -1);
    const IMAGE_WINDOW none(nullptr, 10, 8, 0, 0, 0, 0, &t);
    EXPECT_EQ(none.pixel(0, 0), -1);

    CONTOUR_MARGINS m;
    m.left = 20;  // leaves nothing
    TRACED_CONTOUR c;
    TraceImageContour(c, b.pixels.data(), 10, 8, t, m);
    EXPECT_EQ(c.valid, 0);
}

TEST(ImageTracer, NoObjectPixelGivesNoContour)
{
    Block b(64, 64);
    TRACED_CONTOUR c = Trace(b);
    EXPECT_EQ(c.valid, 0);
    EXPECT_TRUE(c.points.empty());
    CONTOUR_MARGINS m;
    m.optionTop = 1;
    c = Trace(b, m);
    EXPECT_EQ(c.valid, 0);
    EXPECT_TRUE(c.points.empty());
}

TEST(ImageTracer, StoredPointsRoundHalvesUpAndKeepTheirFraction)
{
    TRACED_CONTOUR c;
    c.valid = 1;
    const int32_t xy[] = {-8, 40, 32, 40, 17, -3};
    StoreTracedPoints(c, 3, xy, 0, 0, 4);
    ASSERT_EQ(c.points.size(), 3u);
    EXPECT_EQ(c.points[0].x, 0);
    EXPECT_EQ(c.points[0].y, 3);
    EXPECT_EQ(c.fractions[5], 8);
    EXPECT_EQ(c.points[1].x, 2);
    EXPECT_EQ(c.points[1].y, 3);
    EXPECT_EQ(c.fractions[6], 0x88);
    EXPECT_EQ(c.points[2].x, 1);
    EXPECT_EQ(c.points[2].y, 0);
    EXPECT_EQ(c.fractions[7], 1);
    EXPECT_EQ(c.fractions[0], 8);
    EXPECT_EQ(c.fractions[4], 4);
    EXPECT_EQ(c.valid, 1);

    // The pixel-contour view reads the fraction back.
    PIXEL_CONTOUR view{3, c.points.data(), c.fractions.data(), static_cast<uint32_t>(c.fractions.size())};
    double x = 0, y = 0;
    ASSERT_EQ(PIXEL_CONTOUR::point(&view, 0, x, y), 1);
    EXPECT_DOUBLE_EQ(x, -0.5);
    EXPECT_DOUBLE_EQ(y, 3.0);

    // The offsets shift the whole pixels only.
    StoreTracedPoints(c, 1, xy, 100, -7, 4);
    EXPECT_EQ(c.points[0].x, 100);
    EXPECT_EQ(c.points[0].y, -4);
    EXPECT_EQ(c.fractions[5], 8);
}

TEST(ImageTracer, PointsBeyondTheContourRangeGiveNoContour)
{
    TRACED_CONTOUR c;
    c.valid = 1;
    const int32_t xy[] = {16 * 100, 16 * 100};
    StoreTracedPoints(c, 1, xy, 32700, 0, 4);  // x 32800 after the offset
    EXPECT_EQ(c.valid, 0);
    EXPECT_TRUE(c.points.empty());
    EXPECT_TRUE(c.fractions.empty());

    c.valid = 1;
    std::vector<int32_t> many(2 * (TRACED_POINT_LIMIT + 1), 0);
    StoreTracedPoints(c, TRACED_POINT_LIMIT + 1, many.data(), 0, 0, 4);
    EXPECT_EQ(c.valid, 0);
    EXPECT_TRUE(c.points.empty());

    c.valid = 1;
    StoreTracedPoints(c, TRACED_POINT_LIMIT, many.data(), 0, 0, 4);
    EXPECT_EQ(c.valid, 1);
    EXPECT_EQ(c.points.size(), static_cast<size_t>(TRACED_POINT_LIMIT));
}

CONTOUR_EDGE_LIST* Square(int x0, int y0, int side)
{
    auto* l = new CONTOUR_EDGE_LIST;
    l->addLast(new CONTOUR_EDGE(x0, y0, x0 + side, y0));
    l->addLast(new CONTOUR_EDGE(x0 + side, y0, x0 + side, y0 + side));
    l->addLast(new CONTOUR_EDGE(x0 + side, y0 + side, x0, y0 + side));
    l->addLast(new CONTOUR_EDGE(x0, y0 + side, x0, y0));
    return l;
}

TEST(ImageTracer, LoopAreaAndReversal)
{
    std::unique_ptr<CONTOUR_EDGE_LIST> l(Square(16, 32, 160));
    EXPECT_EQ(EdgeLoopArea2i(*l), 2 * 160 * 160);
    ReverseEdgeLoop(*l);
    EXPECT_EQ(EdgeLoopArea2i(*l), -2 * 160 * 160);
    // Edges still chain: each end is the next start.
    for (CONTOUR_EDGE* e = l->firstEdge(); CONTOUR_EDGE_LIST::nextEdge(e); e = CONTOUR_EDGE_LIST::nextEdge(e)) {
        EXPECT_EQ(e->endX, CONTOUR_EDGE_LIST::nextEdge(e)->startX);
        EXPECT_EQ(e->endY, CONTOUR_EDGE_LIST::nextEdge(e)->startY);
    }
    // The old last edge, turned round, comes first.
    EXPECT_EQ(l->firstEdge()->startX, 16);
    EXPECT_EQ(l->firstEdge()->startY, 32);
    EXPECT_EQ(l->firstEdge()->endY, 32 + 160);

    // Far out coordinates do not wrap.
    std::unique_ptr<CONTOUR_EDGE_LIST> big(Square(0, 0, 65536));
    EXPECT_EQ(EdgeLoopArea2i(*big), int64_t{2} * 65536 * 65536);
}

TEST(ImageTracer, ClosedLoopsGiveOutlinesPositiveAndHolesNegative)
{
    Block b(60, 60);
    b.disk(30, 30, 20);
    for (int y = 26; y < 34; ++y)
        for (int x = 26; x < 34; ++x)
            b.set(x, y, kBright);
    CONSTANT_THRESHOLD t(100);
    const IMAGE_WINDOW w(b.pixels.data(), b.width, b.height, 0, 0, 0, 0, &t);
    LIST loops;
    TraceClosedLoops(w, loops);
    ASSERT_EQ(loops.listSize, 2u);
    int positive = 0, negative = 0;
    for (LIST_ITEM* item = loops.fPtr; item; item = item->nextPtr) {
        const auto* loop = static_cast<CONTOUR_EDGE_LIST*>(item);
        const int64_t area = EdgeLoopArea2i(*loop);
        // Closed and chained.
        EXPECT_EQ(loop->lastEdge()->endX, loop->firstEdge()->startX);
        EXPECT_EQ(loop->lastEdge()->endY, loop->firstEdge()->startY);
        if (area > 0) {
            ++positive;
            EXPECT_NEAR(area / 512.0, M_PI * 20 * 20, 40.0);  // 2 * 16² per pixel
        } else {
            ++negative;
            EXPECT_NEAR(-area / 512.0, 64.0, 8.0);
        }
    }
    EXPECT_EQ(positive, 1);
    EXPECT_EQ(negative, 1);

    // A stone through the window's edge has cells outside: no loop.
    Block edge(40, 40);
    edge.disk(0, 20, 10);
    const IMAGE_WINDOW we(edge.pixels.data(), 40, 40, 0, 0, 0, 0, &t);
    LIST none;
    TraceClosedLoops(we, none);
    EXPECT_EQ(none.listSize, 0u);
}

TEST(ImageTracer, SimilarLoopsDropOutliersFromNineOn)
{
    // Nine dots of radius 3 and one of radius 6: the large one goes. Of
    // seven dots and the large one all stay.
    for (int dots : {9, 7}) {
        Block b(200, 120);
        for (int i = 0; i < dots; ++i)
            b.disk(12 + 20 * i, 15, 3);
        b.disk(100, 80, 6);
        CONSTANT_THRESHOLD t(100);
        LIST loops;
        FindSimilarLoops(b.pixels.data(), b.width, b.height, -4, 0, -1, 0, t, loops);
        if (dots == 9) {
            EXPECT_EQ(loops.listSize, 9u);
            for (LIST_ITEM* item = loops.fPtr; item; item = item->nextPtr)
                EXPECT_LT(EdgeLoopArea2i(*static_cast<CONTOUR_EDGE_LIST*>(item)), 512 * 60);
        } else {
            EXPECT_EQ(loops.listSize, 8u);
        }
    }
}

TEST(ImageTracer, AdaptiveThresholdGrowsWithTheGradient)
{
    Block b(6, 4, 100);
    for (int y = 0; y < 4; ++y)
        for (int x = 3; x < 6; ++x)
            b.set(x, y, 180);
    CONSTANT_THRESHOLD base(90);
    const IMAGE_WINDOW w(b.pixels.data(), 6, 4, 0, 0, 0, 0, &base);
    ADAPTIVE_THRESHOLD a(w, base, 2.0);
    // A flat neighbourhood: d = e = 0, the term is w.
    EXPECT_EQ(a.threshold(0, 1), 92);
    // On the step, inside: two blocks across (d = -160 each), two flat;
    // j = 8: 2 sqrt(320² + 8²) / 8 + 0.5 = 80.5...
    EXPECT_EQ(a.threshold(3, 1), 90 + static_cast<int>(2.0 * std::sqrt(320.0 * 320.0 + 64.0) / 8.0 + 0.5));
    // A corner pixel has one block.
    EXPECT_EQ(a.threshold(0, 0), 92);
    EXPECT_EQ(a.threshold2(0, 0), 180);
    EXPECT_DOUBLE_EQ(a.gradientWeight(), 0.0);
    // Huge weights stay in range.
    ADAPTIVE_THRESHOLD huge(w, base, 1e300);
    EXPECT_GT(huge.threshold(3, 1), 255);
}

TEST(ImageTracer, FieldTracerFollowsTheSameOutlineAtAThirtySecond)
{
    Block b(100, 100);
    b.disk(50, 0, 30);
    CONSTANT_THRESHOLD t(100);
    CONTOUR_MARGINS m;
    TRACED_CONTOUR c;
    FieldContour(c, b.pixels.data(), b.width, b.height, t, m);
    ASSERT_EQ(c.valid, 1);
    ASSERT_GT(c.points.size(), 50u);
    EXPECT_EQ(c.fractions[4], 5);
    for (const PIXEL_POINT& p : c.points)
        if (p.y > 1) {
            EXPECT_NEAR(Radius(p, 50, 0), 30.5, 1.5);
        }
    Block empty(20, 20);
    FieldContour(c, empty.pixels.data(), 20, 20, t, m);
    EXPECT_EQ(c.valid, 0);
    EXPECT_TRUE(c.points.empty());
}

}  // namespace image_tracer_test
