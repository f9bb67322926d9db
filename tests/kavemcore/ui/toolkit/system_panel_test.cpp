// The plain window object: its "SP01" record, resizing by its right and
// bottom edges, and its one-pixel frame on the memory screen.

#include "DesktopTestSupport.h"

#include "document/MemoryStream.h"
#include "mainlib/Stream.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Menu.h"

#include <gtest/gtest.h>

#include <cstring>

namespace system_panel_test {

using desktop_test::DesktopTest;

class SystemPanel : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
    }
};

// A record written by hand: the box, the flag word and the text.
void WriteRecord(STREAM& stream, int l, int t, int r, int b, uint32_t flags, const char* text)
{
    stream.write("SP01", 4);
    for (int v : {l, t, r, b})
        WriteI32(stream, v);
    WriteU32(stream, flags);
    stream.writeString(text);
}

TEST_F(SystemPanel, TheRecordRoundTripsBoxFlagsAndText)
{
    auto* panel = make<SYSTEM_PANEL>(40, 50, 200, 120);
    panel->setText("abc");
    MEMORY_STREAM stream(64);
    EXPECT_EQ(panel->getSize(stream), 4 + 3 + 24);
    panel->write(stream);
    ASSERT_EQ(stream.size(), 31u);
    EXPECT_EQ(std::memcmp(stream.data(), "SP01", 4), 0);

    auto* copy = make<SYSTEM_PANEL>(0, 0, 10, 10);
    copy->read(stream);
    EXPECT_EQ((Gr_box{copy->left, copy->top, copy->right, copy->bottom}), (Gr_box{40, 50, 239, 169}));
    EXPECT_EQ(copy->width, 200);
    EXPECT_EQ(copy->height, 120);
    EXPECT_STREQ(copy->getText(), "abc");
    EXPECT_TRUE(copy->isOnDesktop());
    EXPECT_EQ(copy->getType(), 2816);
    EXPECT_TRUE(IsWindowObject(copy));
}

TEST_F(SystemPanel, AWindowStoredOffTheDesktopComesBackOffIt)
{
    for (uint32_t flags : {0u, 1u, 2u, 3u}) {
        MEMORY_STREAM stream(64);
        WriteRecord(stream, 10, 10, 59, 59, flags, "x");
        auto* panel = make<SYSTEM_PANEL>(0, 0, 10, 10);
        panel->read(stream);
        EXPECT_EQ(panel->isOnDesktop(), (flags & 2) != 0) << flags;
    }
}

TEST_F(SystemPanel, AnEmptyTextIsStoredAsLengthZeroAndReadsBackNull)
{
    auto* panel = make<SYSTEM_PANEL>(0, 0, 30, 30);
    panel->setText("");
    MEMORY_STREAM stream(64);
    panel->write(stream);
    ASSERT_EQ(stream.size(), 28u);
    EXPECT_EQ(stream.data()[24], 0);
    auto* copy = make<SYSTEM_PANEL>(0, 0, 10, 10);
    copy->setText("old");
    copy->read(stream);
    EXPECT_EQ(copy->getText(), nullptr);
}

TEST_F(SystemPanel, ABoxOfNegativeSizeMakesAnEmptyWindowThatTheLoadRemoves)
{
    MEMORY_STREAM stream(64);
    WriteRecord(stream, 100, 100, 50, 40, 2, nullptr);
    auto* panel = make<SYSTEM_PANEL>(0, 0, 10, 10);
    panel->read(stream);
    EXPECT_EQ(panel->width, 0);
    EXPECT_EQ(panel->height, 0);
    panel->awake();
    EXPECT_NE(FindLinkTo(&FantomObjects, panel), nullptr);

    auto* fine = make<SYSTEM_PANEL>(0, 0, 1, 1);
    fine->awake();
    EXPECT_EQ(FindLinkTo(&FantomObjects, fine), nullptr);

    // A record cut short changes nothing.
    MEMORY_STREAM cut(64);
    cut.write("SP01", 4);
    for (int v : {0, 0, 99, 99, 2})
        WriteI32(cut, v);
    WriteU32(cut, 1000);
    auto* other = make<SYSTEM_PANEL>(5, 5, 10, 10);
    other->setText("kept");
    EXPECT_ANY_THROW(other->read(cut));
    EXPECT_EQ(other->right, 14);
    EXPECT_STREQ(other->getText(), "kept");
}

TEST_F(SystemPanel, ResizingKeepsAtLeastOnePixelAndMovesAnchoredControls)
{
    auto* panel = make<SYSTEM_PANEL>(100, 100, 80, 60);
    auto* control = new Control(panel, 10, 10, 20, 20);
    control->setAnchor(ANCHOR_RIGHT | ANCHOR_BOTTOM);
    control->attach();
    EXPECT_EQ(panel->resizeBy(-80, 0), 0);
    EXPECT_EQ(panel->width, 80);
    EXPECT_EQ(panel->resizeBy(0, -60), 0);
    EXPECT_EQ(panel->resizeBy(10, 5), 1);
    EXPECT_EQ(panel->right, 189);
    EXPECT_EQ(panel->height, 65);
    EXPECT_EQ(control->box.right, 39);
    EXPECT_EQ(control->box.bottom, 34);
    EXPECT_EQ(control->box.left, 10);
    EXPECT_EQ(panel->resizeBy(-89, 0), 1);
    EXPECT_EQ(panel->width, 1);
    EXPECT_EQ(panel->right, panel->left);
    control->detach();
    delete control;
}

TEST_F(SystemPanel, TheFrameIsOnePixelIn180UnderTheControls)
{
    auto* panel = make<SYSTEM_PANEL>(100, 100, 60, 40);
    RepaintDesktop();
    PaintWholeDesktop();
    for (int x : {100, 130, 159}) {
        EXPECT_EQ(Pixel(x, 100), 180) << x;
        EXPECT_EQ(Pixel(x, 139), 180) << x;
    }
    for (int y : {101, 120, 138}) {
        EXPECT_EQ(Pixel(100, y), 180) << y;
        EXPECT_EQ(Pixel(159, y), 180) << y;
    }
    EXPECT_EQ(Pixel(101, 101), 184);
    EXPECT_EQ(Pixel(130, 120), 184);
    // Without a title bar a press on the top row moves nothing.
    Send(desktop_test::Mouse(130, 101, desktop_test::kLeftPress));
    EXPECT_EQ(GetDraggedWindow(), nullptr);
    Send(desktop_test::Mouse(130, 101, desktop_test::kLeftRelease));
    (void)panel;
}

}  // namespace system_panel_test
