// What reaches the screen: windows repaint exactly what changed owner when
// they open, move and close, and controls draw their looks, captions and
// frames, never leaving a byte undrawn.

#include "DesktopTestSupport.h"

#include "mainlib/GrayImage.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/DesktopInternal.h"
#include "mainlib/Terminal.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using desktop_test::DesktopTest;

namespace {

constexpr unsigned char kMarker = 7;  // a value nothing on the desktop draws

class Paint : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        RepaintDesktop();
        PaintWholeDesktop();
    }

    // Every screen pixel outside the boxes becomes the marker.
    static void MarkOutside(const std::vector<Gr_box>& boxes)
    {
        const Gr_box s = GetScreenBox();
        for (int y = s.top; y <= s.bottom; ++y)
            for (int x = s.left; x <= s.right; ++x) {
                bool inside = false;
                for (const Gr_box& b : boxes)
                    inside = inside || (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom);
                if (!inside)
                    Pixel(x, y) = kMarker;
            }
    }

    // Pixels outside the boxes that are no longer the marker.
    static int TouchedOutside(const std::vector<Gr_box>& boxes)
    {
        const Gr_box s = GetScreenBox();
        int n = 0;
        for (int y = s.top; y <= s.bottom; ++y)
            for (int x = s.left; x <= s.right; ++x) {
                bool inside = false;
                for (const Gr_box& b : boxes)
                    inside = inside || (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom);
                n += !inside && Pixel(x, y) != kMarker;
            }
        return n;
    }

    // The window's own picture equals the screen over the screen box (its
    // bounds when not given).
    static bool Shows(DesktopWindow* w, Gr_box part = Gr_box{0, 0, -1, -1})
    {
        if (part.right < part.left)
            part = w->bounds();
        GRAY_IMAGE picture(w->width, w->height);
        IMAGE_CANVAS canvas(&picture);
        canvas.fill(DESKTOP_WINDOW_COLOUR);
        w->draw(&canvas);
        for (int y = part.top; y <= part.bottom; ++y)
            for (int x = part.left; x <= part.right; ++x)
                if (Pixel(x, y) != picture.pixels()[(y - w->top) * w->width + (x - w->left)])
                    return false;
        return true;
    }
    static bool ShowsWhole(DesktopWindow* w) { return Shows(w); }
};

TEST_F(Paint, OpeningMovingAndClosingRepaintExactlyWhatChanged)
{
    DesktopWindow* back = make(400, 300, 599, 449, "back");
    PaintDesktopDamage();
    ASSERT_TRUE(ShowsWhole(back));

    // Opening: nothing shows before the turn ends, then the window whole.
    const Gr_box opened{10, 20, 209, 119};
    MarkOutside({opened});
    DesktopWindow* w = make(opened.left, opened.top, opened.right, opened.bottom, "w");
    auto* caption = new BITMAP_CONTROL(w, 30, 30, 80, 20);
    caption->setText("Open");
    EXPECT_TRUE(HasDesktopDamage());
    PaintDesktopDamage();
    EXPECT_FALSE(HasDesktopDamage());
    EXPECT_EQ(TouchedOutside({opened}), 0);
    EXPECT_TRUE(ShowsWhole(w));

    // Moving over the back window: the old place shows the background, the
    // back window is repainted only where it was covered and uncovered.
    const Gr_box moved{350, 250, 549, 349};
    MarkOutside({opened, moved});
    w->setBounds(moved.left, moved.top, moved.right, moved.bottom);
    RepaintDesktop();
    PaintDesktopDamage();
    EXPECT_EQ(TouchedOutside({opened, moved}), 0);
    EXPECT_TRUE(ShowsWhole(w));
    EXPECT_TRUE(BoxIs(opened, DESKTOP_BACKGROUND));

    // Closing: the back window and the background come back where it was.
    MarkOutside({moved});
    DeleteWindowControls(w);
    remove(w);
    PaintDesktopDamage();
    EXPECT_EQ(TouchedOutside({moved}), 0);
    EXPECT_TRUE(Shows(back, Gr_box{400, 300, 549, 349}));
    EXPECT_TRUE(BoxIs(Gr_box{350, 250, 399, 349}, DESKTOP_BACKGROUND));
    DeleteWindowControls(back);
}

TEST_F(Paint, AMoveStepPaintsWhatItChangesAndLeavesNoDamage)
{
    DesktopWindow* w = make(100, 100, 199, 159, "w");
    w->style = 0;  // draws only its border: the rest shows the window colour
    PaintDesktopDamage();
    MoveWindowBy(w, 30, 0);
    EXPECT_FALSE(HasDesktopDamage());
    EXPECT_TRUE(ShowsWhole(w));
    EXPECT_TRUE(BoxIs(Gr_box{100, 100, 129, 159}, DESKTOP_BACKGROUND));
    EXPECT_EQ(Pixel(180, 130), DESKTOP_WINDOW_COLOUR);
}

TEST_F(Paint, TheTerminalShowsItsLinesInTheirColours)
{
    auto* terminal = new Terminal(100, 100, 512, 256);
    terminal->addLine("Hello", 1, TERMINAL_COLOUR_ERROR);
    terminal->addLine("World", 1, TERMINAL_COLOUR_TEXT);
    PaintDesktopDamage();
    DesktopWindow* w = terminal->getWindow();
    LIST_CONTROL* list = terminal->getList();
    const FontMetrics* f = GetDefaultFont();
    const char* texts[] = {"Hello", "World"};
    const int colours[] = {TERMINAL_COLOUR_ERROR, TERMINAL_COLOUR_TEXT};
    for (int i = 0; i < 2; ++i) {
        const LIST_ROW* row = list->getRow(i);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->getText(), texts[i]);
        const int x0 = w->left + row->box.left + 1;
        const int y0 = w->top + row->box.top;
        const GLYPH_MASK g = f->getGlyph(static_cast<unsigned char>(texts[i][0]));
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                ASSERT_EQ(Pixel(x0 + x, y0 + y), FontMetrics::glyphPixel(g, x, y) ? TERMINAL_ROW_COLOUR : colours[i])
                    << i << ": " << x << "," << y;
    }
    // An empty row shows the list's empty colours.
    EXPECT_EQ(Pixel(w->left + list->getRow(2)->box.left + 1, w->top + list->getRow(2)->box.top), 180);

    // Many lines in one turn paint the rows once, at its end.
    for (int i = 1; i <= 50; ++i)
        terminal->addLine(("Line " + std::to_string(i)).c_str(), 1, TERMINAL_COLOUR_TEXT);
    EXPECT_EQ(DesktopDamageCount(), 1u);
    PaintDesktopDamage();
    const LIST_ROW* last = list->getRow(list->getRows() - 1);
    EXPECT_STREQ(last->getText(), "Line 50");
    const GLYPH_MASK five = f->getGlyph('5');
    const int x5 = w->left + last->box.left + 1 + f->textWidth("Line ");
    int set = 0;
    for (int y = 0; y < five.height; ++y)
        for (int x = 0; x < five.width; ++x)
            if (FontMetrics::glyphPixel(five, x, y)) {
                ++set;
                EXPECT_EQ(Pixel(x5 + x, w->top + last->box.top + y), TERMINAL_ROW_COLOUR);
            }
    EXPECT_GT(set, 0);
    PANEL::destroy(terminal);
}

TEST_F(Paint, AButtonDrawsBackgroundCaptionAndFrameInItsColours)
{
    DesktopWindow* w = make(100, 100, 299, 199, "w");
    auto* button = new BUTTON(w, 20, 30, 60, 24, nullptr, nullptr, nullptr);
    button->setText("Go");
    PaintDesktopDamage();

    const int x0 = w->left + 20;
    const int y0 = w->top + 30;
    // The frame of the default look, then its light bevel ring.
    EXPECT_EQ(Pixel(x0, y0), 178);
    EXPECT_EQ(Pixel(x0 + 59, y0 + 23), 178);
    EXPECT_EQ(Pixel(x0 + 1, y0 + 5), 188);
    EXPECT_EQ(Pixel(x0 + 58, y0 + 5), 180);
    // The caption, centred, in 176 over its shadow in 187.
    const FontMetrics* f = GetDefaultFont();
    const int tx = (60 - f->textWidth("Go")) / 2;
    const int ty = (24 - f->getHeight()) / 2;
    const GLYPH_MASK g = f->getGlyph('G');
    int text = 0;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (FontMetrics::glyphPixel(g, x, y)) {
                EXPECT_EQ(Pixel(x0 + tx + x, y0 + ty + y), 176) << x << "," << y;
                ++text;
            }
    EXPECT_GT(text, 0);
    std::set<int> colours;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 60; ++x)
            colours.insert(Pixel(x0 + x, y0 + y));
    EXPECT_EQ(colours, (std::set<int>{176, 178, 180, 184, 187, 188}));

    // Pressed: the caption moves two pixels and the bevel turns.
    button->press();
    EXPECT_EQ(Pixel(x0 + 1, y0 + 5), 180);
    EXPECT_EQ(Pixel(x0 + 58, y0 + 5), 188);
    DeleteWindowControls(w);
}

TEST_F(Paint, RedrawingAnOutlineKeepsWhatLiesInsideIt)
{
    DesktopWindow* w = make(100, 100, 299, 199, "w");
    auto* frame = new FRAME(w, 4, 24, 192, 72);
    char text[] = "inside";
    auto* box = new BEVEL_TEXT_BOX(w, 20, 40, 100, 20, text, 176, 190, 4, 2);
    PaintDesktopDamage();
    ASSERT_TRUE(ShowsWhole(w));
    MarkOutside({});
    frame->redraw();
    // The frame's inside is the window's picture again, the text box with it;
    // nothing else is drawn.
    const Gr_box framed{w->left + 4, w->top + 24, w->left + 195, w->top + 95};
    EXPECT_TRUE(Shows(w, framed));
    EXPECT_EQ(TouchedOutside({framed}), 0);
    EXPECT_EQ(Pixel(w->left + 20 + 50, w->top + 40 + 19), 188);
    (void)box;
    DeleteWindowControls(w);
}

TEST(ScrollBarLook, TrackThumbAndFrameAlongEitherAxis)
{
    for (bool horizontal : {false, true}) {
        const int w = horizontal ? 100 : 16;
        const int h = horizontal ? 16 : 100;
        std::unique_ptr<SCROLL_BAR> bar(horizontal ? new HSCROLL_BAR(nullptr, 0, 0, w, h)
                                                   : new SCROLL_BAR(nullptr, 0, 0, w, h));
        bar->placeThumb(0.3, 1.0);  // the thumb at the start of the track
        GRAY_IMAGE picture(w, h);
        IMAGE_CANVAS canvas(&picture);
        bar->draw(&canvas);
        // (across, along) of the bar to the picture's pixel.
        auto at = [&](int a, int b) { return horizontal ? picture.pixels()[a * w + b] : picture.pixels()[b * w + a]; };
        const int s = bar->thumbStart;
        const int e = bar->thumbEnd;
        ASSERT_LT(e + 2, 99);
        EXPECT_EQ(at(0, 0), 176) << horizontal;
        EXPECT_EQ(at(15, 99), 176) << horizontal;
        EXPECT_EQ(at(1, s), 188) << horizontal;
        EXPECT_EQ(at(8, (s + e) / 2), 184) << horizontal;
        EXPECT_EQ(at(14, (s + e) / 2), 180) << horizontal;
        EXPECT_EQ(at(8, e + 2), 182) << horizontal;
        std::set<int> colours;
        for (int i = 0; i < w * h; ++i)
            colours.insert(picture.pixels()[i]);
        EXPECT_EQ(colours, (std::set<int>{176, 180, 182, 184, 188})) << horizontal;
    }
}

TEST(EditBoxLook, TheFocusedCursorIsABlockInTheCursorColours)
{
    CreateEngineFonts();
    char text[] = "abc ";
    EDIT_TEXT_BOX box(nullptr, 0, 0, 60, 20, text, nullptr, 187, 180, 176, 190, 4, 2);
    GRAY_IMAGE picture(60, 20);
    IMAGE_CANVAS canvas(&picture);
    auto at = [&](int x, int y) { return picture.pixels()[y * 60 + x]; };
    const FontMetrics* f = GetDefaultFont();
    const int bx = 4 + f->charWidth('a');  // where 'b' starts

    box.draw(&canvas);  // not focused: no block
    EXPECT_EQ(at(bx, 2), 180);

    box.flags |= EDIT_BOX_FOCUSED;
    box.cursor = text + 1;
    box.anchor = text + 1;
    box.draw(&canvas);
    const GLYPH_MASK g = f->getGlyph('b');
    for (int y = 0; y < f->getHeight(); ++y)
        for (int x = 0; x < f->charWidth('b'); ++x)
            EXPECT_EQ(at(bx + x, 2 + y), FontMetrics::glyphPixel(g, x, y) ? 176 : 190) << x << "," << y;
    EXPECT_EQ(at(bx + f->charWidth('b'), 2), 180);  // 'c' is not marked
    // The sunken bevel.
    EXPECT_EQ(at(0, 10), 180);
    EXPECT_EQ(at(59, 10), 188);
}

TEST(PictureLook, IndexedFacesFollowTheStateAndPlainOnesShiftWhenPressed)
{
    // 4 x 8: the released face (value 10 + row) above the pressed one.
    std::vector<unsigned char> pixels(4 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            pixels[static_cast<size_t>(y * 4 + x)] = static_cast<unsigned char>(10 + y);
    const std::string file = screen_test::TestFile("faces.bmp");
    ASSERT_EQ(WriteBitmap8(pixels.data(), nullptr, file.c_str(), 4, 8, nullptr, 0), 1);

    BITMAP_CONTROL button(nullptr, 0, 0, 10, 10);
    button.setLook(nullptr);
    button.setPictureFileIndexed(file.c_str(), 2, 3, 1);
    ASSERT_NE(button.getPicture(), nullptr);
    EXPECT_EQ(button.getPicture()->width(0), 4);
    EXPECT_EQ(button.getPicture()->height(0), 4);
    GRAY_IMAGE picture(10, 10);
    IMAGE_CANVAS canvas(&picture);
    auto at = [&](int x, int y) { return picture.pixels()[y * 10 + x]; };
    button.draw(&canvas);
    EXPECT_EQ(at(3, 1), 10);  // greys 20 and 28 stand once in the palette
    EXPECT_EQ(at(2, 1), 184);  // the background
    EXPECT_EQ(at(3, 5), 184);  // one face only
    button.flags |= WIDGET_PRESSED;
    button.draw(&canvas);
    EXPECT_EQ(at(3, 1), 14);
    EXPECT_EQ(at(3, 5), 186);  // the pressed background, not shifted

    // A plain picture moves by its press shift.
    button.setPictureFile(file.c_str(), 2, 0, 0);
    button.draw(&canvas);
    EXPECT_EQ(at(0, 0), 186);
    EXPECT_NE(at(2, 2), 186);

    // A missing file shows nothing.
    button.setPictureFile(screen_test::TestFile("missing.bmp").c_str(), 2, 0, 0);
    EXPECT_EQ(button.getPicture()->width(0), 0);
    button.flags = 0;
    button.draw(&canvas);
    EXPECT_EQ(at(0, 0), 184);
    EXPECT_EQ(at(3, 3), 184);
}

}  // namespace

