// Tracing the outline of the bright region of a grey image.
#include "document/BoundaryTracer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace boundary_tracer_test {

struct IMAGE {
    int width, height;
    std::vector<uint8_t> pixels;

    IMAGE(int w, int h, uint8_t value = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, value) {}
    uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A bright dome standing on the bottom row, centred at cx, and a single
// bright speck at the bottom-right corner (the anchor, too small to keep).
IMAGE Dome(int width, int height, int cx, int radius)
{
    IMAGE image(width, height, 10);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int dx = x - cx, dy = y - (height - 1);
            if (dx * dx + dy * dy <= radius * radius)
                image.at(x, y) = 200;
        }
    image.at(width - 1, height - 1) = 90;
    return image;
}

// Valid, not closed, nothing traced.
void ExpectNothingTraced(const TRACE_RESULT& r)
{
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.closed, 0);
    EXPECT_TRUE(r.points.empty());
}

bool Adjacent(const PIXEL_POINT& a, const PIXEL_POINT& b)
{
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 && (a.x != b.x || a.y != b.y);
}

TEST(TraceImageRegion, DomeIsTracedUpTheRightAcrossTheTopAndDownTheLeft)
{
    IMAGE image = Dome(64, 48, 30, 20);
    const TRACE_RESULT r = TraceImageRegion(image.pixels.data(), 64, 48, 0, 0, 0, 0, 100);
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.closed, 1);
    EXPECT_EQ(r.threshold, 100);
    ASSERT_GT(r.points.size(), 40u);
    EXPECT_EQ(r.points.front().x, 50);
    EXPECT_EQ(r.points.front().y, 47);
    EXPECT_EQ(r.points.back().x, 10);
    EXPECT_EQ(r.points.back().y, 47);
    int top = 47;
    for (size_t i = 0; i < r.points.size(); ++i) {
        const PIXEL_POINT& p = r.points[i];
        EXPECT_EQ(image.at(p.x, p.y), 200) << i;
        if (i > 0) {
            EXPECT_TRUE(Adjacent(r.points[i - 1], p)) << i;
        }
        top = std::min(top, static_cast<int>(p.y));
    }
    EXPECT_EQ(top, 27);
}

// A dome on a holder bar with one pixel in fifty turned to a random grey:
// the gap fills along the ragged sides must move toward their targets
// rather than swing between two cells.
TEST(TraceImageRegion, NoisySilhouetteCloses)
{
    for (int size : {160, 400}) {
        IMAGE image(size, size, 20);
        const int cx = size / 2, r = size / 3;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int dx = x - cx, dy = y - (size - 1);
                if (dx * dx + dy * dy <= r * r || y >= size - 6)
                    image.at(x, y) = 220;
            }
        std::mt19937 draw(7);
        for (uint8_t& p : image.pixels)
            if (draw() % 50 == 0)
                p = static_cast<uint8_t>(draw() % 256);
        image.at(size - 1, size - 1) = 220;
        const TRACE_RESULT t = TraceImageRegion(image.pixels.data(), size, size, 0, 0, 0, 0, 128);
        EXPECT_EQ(t.closed, 1) << size;
        ASSERT_FALSE(t.points.empty());
        EXPECT_EQ(t.points.back().x, 0);
        EXPECT_EQ(t.points.back().y, size - 1);
    }
}

TEST(TraceImageRegion, DarkAnchorGivesNoPoints)
{
    IMAGE image = Dome(64, 48, 30, 20);
    image.at(63, 47) = 59;
    ExpectNothingTraced(TraceImageRegion(image.pixels.data(), 64, 48, 0, 0, 0, 0, 100));
}

TEST(TraceImageRegion, MarginsBoundTheRegion)
{
    // The same dome inside margins: the anchor is the region's corner.
    IMAGE image = Dome(64, 48, 30, 20);
    image.at(60, 45) = 90;
    const TRACE_RESULT r = TraceImageRegion(image.pixels.data(), 64, 48, 2, 3, 1, 2, 100);
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.closed, 1);
    for (const PIXEL_POINT& p : r.points) {
        EXPECT_GE(p.x, 2);
        EXPECT_LE(p.x, 60);
        EXPECT_LE(p.y, 45);
    }
}

TEST(TraceImageRegion, RefusesMarginsWithoutARegionAndNoImage)
{
    IMAGE image(10, 10, 200);
    const int margins[][4] = {{5, 5, 0, 0}, {0, 0, 10, 0}, {-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 0, 11}, {9, 1, 0, 0}};
    for (const auto& m : margins) {
        const TRACE_RESULT r = TraceImageRegion(image.pixels.data(), 10, 10, m[0], m[1], m[2], m[3], 100);
        EXPECT_FALSE(r.valid);
        EXPECT_TRUE(r.points.empty());
        EXPECT_EQ(r.closed, 0);
    }
    EXPECT_FALSE(TraceImageRegion(nullptr, 10, 10, 0, 0, 0, 0, 100).valid);
    EXPECT_FALSE(TraceImageRegion(image.pixels.data(), 0, 10, 0, 0, 0, 0, 100).valid);
}

TEST(TraceImageRegion, ThresholdRisesInStepsOfFiveUntilTheBrightPixelsFit)
{
    // 90000 pixels: 50000 at 200, 40000 at 100.
    IMAGE image(300, 300, 100);
    for (size_t i = 0; i < 50000; ++i)
        image.pixels[image.pixels.size() - 1 - i] = 200;
    const TRACE_RESULT r = TraceImageRegion(image.pixels.data(), 300, 300, 0, 0, 0, 0, 50);
    EXPECT_EQ(r.threshold, 105);
    // A threshold far below every byte ends too.
    const TRACE_RESULT low = TraceImageRegion(image.pixels.data(), 300, 300, 0, 0, 0, 0, -2000000000);
    EXPECT_EQ(low.threshold % 5, 0);
    EXPECT_GT(low.threshold, 100);
    EXPECT_LE(low.threshold, 105);
    // All bright and past every byte: nothing counts above 255.
    IMAGE white(300, 300, 255);
    EXPECT_EQ(TraceImageRegion(white.pixels.data(), 300, 300, 0, 0, 0, 0, 250).threshold, 260);
}

TEST(TraceImageRegion, PastTheLabelTableNothingIsTraced)
{
    // 201 x 201 isolated bright pixels need more labels than the table has.
    IMAGE image(402, 402, 0);
    for (int y = 0; y < 402; y += 2)
        for (int x = 0; x < 402; x += 2)
            image.at(x, y) = 200;
    image.at(401, 401) = 200;
    ExpectNothingTraced(TraceImageRegion(image.pixels.data(), 402, 402, 0, 0, 0, 0, 100));
}

TEST(BoundaryTracer, RemoveLoopsSkipsBetweenRepeats)
{
    IMAGE image(4, 4, 0);
    std::vector<int32_t> grid(16, 0);
    COLOR_GRADIENT_MAP map(grid.data(), 4, 4, 0, 0, 3, 3, 0);
    BOUNDARY_TRACER tracer(map, image.pixels.data(), 4, 0, 0, 3, 3);
    tracer.points = {{0, 0}, {1, 0}, {2, 1}, {1, 0}, {1, 1}, {2, 2}, {1, 1}, {0, 1}};
    tracer.removeLoops();
    ASSERT_EQ(tracer.points.size(), 4u);
    EXPECT_EQ(tracer.points[1].x, 1);
    EXPECT_EQ(tracer.points[2].y, 1);
    EXPECT_EQ(tracer.points[3].x, 0);
}

}  // namespace boundary_tracer_test
