// The line-and-label overlay: its styled lines and labels drawn into a
// picture, its repaint request, and a draw that cannot take the lists.

#include "Photo/SceneObjects.h"
#include "devoru/Devoru.h"
#include "mainlib/GrayImage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace line_label_overlay_test {

// Line-and-label overlays are filled, drawn into a small in-memory picture and judged by the
// pixels and texts that come out. A test hands its LINE_LABEL_OVERLAY to Picture::draw, then reads
// back through at, lit or canvas.texts. Texts leave no pixels, because the canvas stores them
// instead of painting, so lit counts line ink alone. The last test also holds the overlay's lists
// from a second thread, to see a draw give up and its repaint request survive.
constexpr int kInk = 200;

// A 64 x 64 picture in 0 that records the texts drawn into it.
struct Picture {
    // The pixels are cleared here because lit and the zero checks take everything that is not 0 as
    // drawn.
    Picture() : image(64, 64), canvas(&image) { std::memset(image.pixels(), 0, 64 * 64); }
    int at(int x, int y) const { return image.pixels()[y * 64 + x]; }
    int lit() const
    {
        int n = 0;
        for (int i = 0; i < 64 * 64; ++i)
            n += image.pixels()[i] != 0;
        return n;
    }
    // Identity placement, one pixel per unit, centre (32, 32).
    void draw(LINE_LABEL_OVERLAY& o) { o.drawScaled(canvas, BASIS(), 256, 256, 32, 32, nullptr); }

    struct Canvas : IMAGE_CANVAS {
        using IMAGE_CANVAS::IMAGE_CANVAS;
        void text(int x, int y, const char* t, const FontMetrics*, int value) override
        {
            texts.push_back({x, y, t, value});
        }
        struct Text {
            int x, y;
            std::string text;
            int colour;
        };
        std::vector<Text> texts;
    };
    GRAY_IMAGE image;
    Canvas canvas;
};

TEST(LineLabelOverlay, AStyle2LineIsThreeParallelSegments)
{
    LINE_LABEL_OVERLAY o;
    o.addStyledLine(DEVORU(0, -10, 0), DEVORU(0, 10, 0), kInk, 0, 2);
    Picture p;
    p.draw(o);
    // With one pixel per unit the line covers about columns 22 to 42 on row 32, so these columns
    // sample it near both ends and at the centre.
    for (int x : {25, 32, 39}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(0, p.at(x, 30));
        EXPECT_EQ(kInk, p.at(x, 31));
        EXPECT_EQ(kInk, p.at(x, 32));
        EXPECT_EQ(kInk, p.at(x, 33));
        EXPECT_EQ(0, p.at(x, 34));
    }
    // A plain line of the same ends is one row.
    LINE_LABEL_OVERLAY plain;
    plain.addLine(DEVORU(0, -10, 0), DEVORU(0, 10, 0), kInk, 0);
    Picture q;
    q.draw(plain);
    EXPECT_EQ(kInk, q.at(32, 32));
    EXPECT_EQ(0, q.at(32, 31));
    EXPECT_EQ(0, q.at(32, 33));
}

TEST(LineLabelOverlay, AShortStyle3LineIsOneStrokeAcrossItsFirstEnd)
{
    LINE_LABEL_OVERLAY o;
    o.addStyledLine(DEVORU(0, 0, 0), DEVORU(0, 0.3, 0), kInk, 0, 3);
    // Nothing for a line with no length.
    o.addStyledLine(DEVORU(0, 20, 20), DEVORU(0, 20, 20), kInk, 0, 3);
    Picture p;
    p.draw(o);
    EXPECT_EQ(kInk, p.at(32, 31));
    EXPECT_EQ(kInk, p.at(32, 32));
    EXPECT_EQ(kInk, p.at(32, 33));
    // Column 32 holds the whole stroke. The line without length would show near column 32 + 20 =
    // 52, so it would be counted here too.
    int outside = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            outside += x != 32 && p.at(x, y) != 0;
    EXPECT_EQ(0, outside) << "one stroke across the line";
    EXPECT_LE(p.lit(), 4);
}

TEST(LineLabelOverlay, LabelsStand18PixelsApartFrom10)
{
    LINE_LABEL_OVERLAY o;
    o.addLabel("one", 1);
    o.addLabel("two", 2);
    o.addLabel("three", 3);
    Picture p;
    p.draw(o);
    ASSERT_EQ(3u, p.canvas.texts.size());
    const int ys[] = {10, 28, 46};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(10, p.canvas.texts[i].x);
        EXPECT_EQ(ys[i], p.canvas.texts[i].y);
        EXPECT_EQ(i + 1, p.canvas.texts[i].colour);
    }
    EXPECT_EQ("three", p.canvas.texts[2].text);
    // clear answers 1 when it had something to remove and 0 when the overlay was already empty.
    EXPECT_EQ(1, o.clear());
    EXPECT_EQ(0, o.clear());
}

TEST(LineLabelOverlay, ItAsksARepaintAfterAChangeAndAHeldListDrawsNothing)
{
    LINE_LABEL_OVERLAY o;
    EXPECT_EQ(PLAIN_SCENE_OBJECT_TYPE, o.getType());
    int w = 1, h = 1;
    o.getRowSize(&w, &h);
    EXPECT_EQ(0, w);
    EXPECT_EQ(-2, h);
    EXPECT_EQ(&o, o.drawer(nullptr));
    EXPECT_EQ(0, o.order());
    EXPECT_EQ(0, o.needsRepaint());
    o.addLine(DEVORU(0, -10, 0), DEVORU(0, 10, 0), kInk, 0);
    o.changed();
    EXPECT_EQ(4, o.needsRepaint());

    // Another thread holds the lists: the draw gives up after 1 ms.
    std::atomic<bool> held{false}, done{false};
    std::thread filler([&] {
        const bool got = o.begin(1000);
        EXPECT_TRUE(got);
        // Set even when begin failed, so that the waiting loop below ends either way and the
        // failure is reported by the check above.
        held = true;
        while (!done)
            std::this_thread::yield();
        if (got)
            o.end();
    });
    // Without this wait the draw could run before the other thread has the lists, and would then
    // succeed.
    while (!held)
        std::this_thread::yield();
    Picture p;
    p.draw(o);
    EXPECT_FALSE(o.drewLast());
    EXPECT_EQ(0, p.lit());
    // A draw that gave up leaves the request standing, so the change is still painted by a later
    // draw.
    EXPECT_EQ(4, o.needsRepaint());
    done = true;
    // After the join the other thread has called end, so the next draw finds the lists free.
    filler.join();

    p.draw(o);
    EXPECT_TRUE(o.drewLast());
    EXPECT_GT(p.lit(), 15);
    EXPECT_EQ(0, o.needsRepaint());
}

}  // namespace line_label_overlay_test
