// The parts that draw a control: the look's frame and bevel rings, arrows,
// the caption texts and their placing, pictures and tiles of bitmap files,
// and the hover pictures of buttons.

#include "DesktopTestSupport.h"

#include "mainlib/GrayImage.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/ScreenBitmap.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using desktop_test::DesktopTest;
using screen_test::TestFile;

namespace looks_test {

// A w x h picture of zeros with a canvas over it.
struct Picture {
    // The canvas takes the address of the image, so image has to be declared before canvas, as
    // members are built in that order. Zero stands for "not drawn" in the helpers, so tests draw
    // with other values.
    Picture(int w, int h) : image(w, h), canvas(&image) { canvas.fill(0); }

    // Rows follow one another from the top without gaps: on a 20 wide picture (3, 2) is index 43.
    // The coordinates are not checked.
    unsigned char at(int x, int y) const { return image.pixels()[y * image.width + x]; }
    // The values drawn (zero left out).
    std::set<int> values() const
    {
        std::set<int> seen;
        for (int i = 0; i < image.width * image.height; ++i)
            if (image.pixels()[i] != 0)
                seen.insert(image.pixels()[i]);
        return seen;
    }
    int drawn() const
    {
        int n = 0;
        for (int i = 0; i < image.width * image.height; ++i)
            n += image.pixels()[i] != 0;
        return n;
    }

    GRAY_IMAGE image;
    IMAGE_CANVAS canvas;
};

// An 8-bit file whose pixel (x, y) is value(x, y).
template <class F>
std::string Sheet(const std::string& name, int width, int height, F value)
{
    const std::string path = TestFile(name);
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = static_cast<unsigned char>(value(x, y));
    // An EXPECT and not an ASSERT, because an ASSERT can only stand in a function returning void.
    // If writing fails the path is still returned, and the test goes on with a failure noted.
    EXPECT_EQ(WriteBitmap8(pixels.data(), nullptr, path.c_str(), width, height, nullptr, 0), 1);
    return path;
}

class Looks : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The text tests measure and draw with the engine's fonts, so these have to exist before a
        // text part is made.
        CreateEngineFonts();
    }
};

// ---- The look ----------------------------------------------------------------------

TEST_F(Looks, FrameAndRingsLandOnTheirEdgesInTheirColours)
{
    struct Case {
        int style;
        int state;
        bool frame;  // the outer ring in 178
        bool ring;   // a bevel ring inside it (or at the edge without frame)
    };
    const Case cases[] = {
        {0, 0, false, false},          // flat: nothing
        {0, 1, false, false},
        {LOOK_DEFAULT, 0, true, true},  // 0xF1F
        {LOOK_DEFAULT, 1, true, true},  // pressed: the bevel colours swap
        {LOOK_DEFAULT, 4, true, true},  // disabled alone changes nothing
        {0xF10, 0, false, true},        // the raised bevel without frame
        {0xF, 0, true, false},          // frame only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " state " << c.state);
        Picture p(20, 20);
        CONTROL_LOOK look;
        look.setStyle(c.style);
        look.draw(&p.canvas, c.state);
        // Only bit 0 of the state swaps the two bevel colours, which is why state 4 expects the
        // same picture as state 0.
        const int light = (c.state & 1) ? 180 : 188;
        const int dark = (c.state & 1) ? 188 : 180;
        // With a frame the ring moves one pixel inwards, from 0 to 19 to 1 to 18; without it the
        // ring lies on the edge itself.
        const int r0 = c.frame ? 1 : 0;  // the ring's distance from the edge
        const int r1 = 19 - r0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                int want = 0;
                if (c.frame && (x == 0 || y == 0 || x == 19 || y == 19))
                    want = 178;
                else if (c.ring && x >= r0 && x <= r1 && y >= r0 && y <= r1) {
                    // Decides the shared corners: the light colour takes the whole left column and
                    // the whole top row, the dark one what is left. With a frame, (1, 18) and (18,
                    // 1) are light and only (18, 18) is dark.
                    if (x == r0 || (y == r0 && x > r0))
                        want = light;  // left edge, then the top one after it
                    else if (x == r1 || y == r1)
                        want = dark;
                }
                ASSERT_EQ(p.at(x, y), want) << "at " << x << ", " << y;
            }
    }
}

TEST_F(Looks, ContentInsetMovesOnlyTheLeftEdge)
{
    CONTROL_LOOK look;
    Gr_box content{0, 0, 39, 19};
    // The default style leaves the box as it is. Only after the style below is set does the left
    // edge move, from 0 to 4, and the other three edges still stay.
    look.adjustContent(&content);
    EXPECT_EQ(content, (Gr_box{0, 0, 39, 19}));
    look.setStyle(0x1F10);
    look.adjustContent(&content);
    EXPECT_EQ(content, (Gr_box{4, 0, 39, 19}));
}

TEST_F(Looks, TheFixedBoxIgnoresStyleAndSlant)
{
    for (int state : {0, 1}) {
        Picture want(16, 12);
        CONTROL_LOOK normal;
        normal.draw(&want.canvas, state);
        Picture got(16, 12);
        CONTROL_LOOK_BOX box;
        // Style 0 makes an ordinary look draw nothing, and a slant changes its outline, so either
        // setting would show against the reference if this box took it over.
        box.setStyle(0);
        box.setSlant(3, 2);
        box.draw(&got.canvas, state);
        EXPECT_EQ(std::vector<unsigned char>(got.image.pixels(), got.image.pixels() + 16 * 12),
                  std::vector<unsigned char>(want.image.pixels(), want.image.pixels() + 16 * 12))
            << state;
    }
}

TEST_F(Looks, TheLampIsABlackDiscWithAGreyOrWhiteInside)
{
    for (int state : {0, 1}) {
        Picture p(20, 20);
        p.canvas.fill(7);  // black may well be entry 0
        CONTROL_LOOK_3D lamp;
        // The three colours are looked up, not fixed. If two of them were the same, the checks
        // below could not tell the disc from its inside.
        ASSERT_NE(lamp.grey, lamp.black);
        ASSERT_NE(lamp.white, lamp.grey);
        lamp.setStyle(0);
        lamp.draw(&p.canvas, state);
        EXPECT_EQ(p.at(9, 9), state ? lamp.white : lamp.grey) << state;
        // The centre is at (9, 9). Five rows away 36 - 25 = 11 is left under the root, so the row
        // is drawn; six rows away 36 - 36 = 0 is left and the 7 of the background stays.
        EXPECT_EQ(p.at(9, 14), lamp.black) << state;  // row offset 5 of radius 6
        EXPECT_EQ(p.at(9, 15), 7) << state;          // offset 6: r^2 - k^2 below 0.5
        EXPECT_EQ(p.at(9, 4), lamp.black) << state;
        EXPECT_EQ(p.at(0, 9), 7) << state;
    }
}

TEST_F(Looks, AnUprightShapeFillsTheCanvasASlantedOneItsOutline)
{
    CONTROL_LOOK look;
    Picture upright(10, 6);
    look.fillShape(&upright.canvas, 9);
    // Without a slant the shape is the full rectangle, 10 x 6 = 60 pixels.
    EXPECT_EQ(upright.drawn(), 60);
    look.setSlant(4, 0);
    Picture slanted(20, 20);
    look.fillShape(&slanted.canvas, 9);
    // The left edge runs from (0, 0) to (4, 19), the right one from (19, 0)
    // to (15, 19).
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(slanted.at(x, 0), 9) << x;
        // The slant narrows the shape downwards by 4 on each side, so the last row is filled from
        // 4 to 15 and the top row across the full width.
        EXPECT_EQ(slanted.at(x, 19), (x >= 4 && x <= 15) ? 9 : 0) << x;
    }
}

// ---- Arrows ------------------------------------------------------------------------

TEST_F(Looks, ArrowHeadsPointTheirWayWithTheShaftBehind)
{
    struct Case {
        int flags;
        int ax, ay;  // one step towards the tip
    };
    const Case cases[] = {
        {ARROW_RIGHT, 1, 0}, {ARROW_LEFT, -1, 0}, {ARROW_DOWN, 0, 1}, {ARROW_UP, 0, -1},
        {ARROW_RIGHT | ARROW_DOWN, 1, 0},  // the first flag counts
    };
    const int n = 4, cx = 10, cy = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        Picture p(21, 21);
        DrawArrowHead(&p.canvas, cx, cy, n, c.flags, 9);
        // (along, across) from the centre.
        auto at = [&](int along, int across) {
            // Turns the arrow's own directions into picture coordinates, so that one set of checks
            // serves all four. For the arrow down, at(4, 0) is (10, 14) and at(1, 3) is (13, 11).
            return p.at(cx + c.ax * along + c.ay * across, cy + c.ay * along + c.ax * across);
        };
        EXPECT_EQ(at(n, 0), 9);  // the tip
        EXPECT_EQ(at(n + 1, 0), 0);
        EXPECT_EQ(at(n, 1), 0);
        EXPECT_EQ(at(1, n - 1), 9);  // the base, widest
        EXPECT_EQ(at(1, -(n - 1)), 9);
        EXPECT_EQ(at(1, n), 0);
        EXPECT_EQ(at(-(n - 1), n / 2), 9);  // the shaft's far end
        EXPECT_EQ(at(-(n - 1), n / 2 + 1), 0);
        EXPECT_EQ(at(-n, 0), 0);
        // The head has rows of 1, 3, 5 and 7 pixels, the shaft four rows of 5: 16 + 20 = 36. The
        // exact total also catches stray pixels that the single checks miss.
        EXPECT_EQ(p.drawn(), 1 + 3 + 5 + 7 + n * (2 * (n / 2) + 1));
    }
    Picture none(21, 21);
    DrawArrowHead(&none.canvas, cx, cy, n, 0, 9);
    EXPECT_EQ(none.drawn(), 0);
}

TEST_F(Looks, AnArrowLookDrawsTheDarkArrowUnderTheLightOne)
{
    for (int state : {0, 1}) {
        Picture p(32, 32);
        ARROW_LOOK look;
        look.setStyle(0);
        // Size 6 puts the dark tip at 16 - 6 = 10. The light arrow on top is one smaller, so its
        // tip is at 11 and its shaft ends at 20, one line before the dark one's end at 21.
        look.setArrow(16, 16, ARROW_UP, 6);
        look.draw(&p.canvas, state);
        const int light = state ? 180 : 188;
        const int dark = state ? 188 : 180;
        EXPECT_EQ(p.at(16, 10), dark) << state;  // the tip of the bigger one
        EXPECT_EQ(p.at(16, 11), light) << state;
        EXPECT_EQ(p.at(16, 16 + 5), dark) << state;  // the shaft's end only the bigger one has
    }
}

// ---- Texts -------------------------------------------------------------------------

TEST_F(Looks, ATextPartWithoutTextDrawsNothingAndIsNotPlaced)
{
    CONTROL_TEXT plain(nullptr);
    SHADOW_TEXT shadow(nullptr);
    // Both kinds are used through the base pointer, so the overridden draw and place are what is
    // tested.
    for (CONTROL_TEXT* text : {&plain, static_cast<CONTROL_TEXT*>(&shadow)}) {
        Picture p(40, 20);
        text->setOffset(3, 4);
        // The 0 tells the caller that nothing was placed; the offset set before must survive it.
        EXPECT_EQ(text->place(Gr_box{0, 0, 39, 19}), 0);
        EXPECT_EQ(text->x, 3);  // untouched
        EXPECT_EQ(text->y, 4);
        for (int state : {0, 1, 4, 5})
            text->draw(&p.canvas, state);
        EXPECT_EQ(p.drawn(), 0);
    }
}

TEST_F(Looks, CodeThreeNeverPlacesATextLeftOfTheBox)
{
    CONTROL_TEXT text("ab");
    // Measured, so that the expected positions hold for any font: the boxes are built from w, and
    // the heights from h.
    const int w = text.getFont()->textWidth("ab");
    const int h = text.getFont()->getHeight();
    ASSERT_GT(w, 0);
    struct Case {
        int code;
        Gr_box box;
        int x, y;
    };
    // Centring and right alignment work from the box's width alone and leave out its left edge. A
    // box w + 10 wide gives 5 when centred and 10 when right aligned, although it starts at 30;
    // only code 3 raises the 5 to 30. Code 0 uses the corner itself. Adding 8 centres vertically
    // in the 20 lines, and adding 16 goes to the bottom.
    const Case cases[] = {
        // Centred within the box's width would start left of 30.
        {3, {30, 0, 30 + w + 9, 19}, 30, 0},
        {2, {30, 0, 30 + w + 9, 19}, 5, 0},
        {11, {30, 0, 30 + w + 9, 19}, 30, (20 - h) / 2},
        // A wide box centres past the left edge.
        {3, {30, 0, 30 + w + 99, 19}, 50, 0},
        {0, {30, 7, 99, 19}, 30, 7},
        {1 | 16, {30, 0, 30 + w + 9, 19}, 10, 20 - h},
    };
    for (const Case& c : cases) {
        text.alignment = c.code;
        EXPECT_EQ(text.place(c.box), 1);
        EXPECT_EQ(text.x, c.x) << "code " << c.code;
        EXPECT_EQ(text.y, c.y) << "code " << c.code;
        if ((c.code & 7) == 3) {
            EXPECT_GE(text.x, c.box.left);
        }
    }
}

TEST_F(Looks, DisabledTextsTakeTheirDisabledColours)
{
    struct Case {
        int state;
        // Bit 0 of the state chooses the second colour of a pair and bit 2 disables. A disabled
        // plain text is drawn in 180 whatever its colours are; a shadowed one adds 4 to its own
        // colour, 10 to 14 and 20 to 24, and keeps its shadow.
        std::set<int> plain;   // the values a plain text draws
        std::set<int> shadow;  // and a shadowed one
    };
    // Colours 10 / 20, shadows 30 / 40.
    const Case cases[] = {
        {0, {10}, {10, 30}},
        {1, {20}, {20, 40}},
        {4, {180}, {14, 30}},
        {5, {180}, {24, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state);
        CONTROL_TEXT plain("Wx");
        plain.setColors(10, 20);
        plain.setOffset(2, 2);
        Picture a(60, 30);
        plain.draw(&a.canvas, c.state);
        EXPECT_EQ(a.values(), c.plain);
        SHADOW_TEXT shadow("Wx");
        shadow.setColors(10, 20);
        shadow.setShadowColors(30, 40);
        shadow.setOffset(2, 2);
        Picture b(60, 30);
        shadow.draw(&b.canvas, c.state);
        EXPECT_EQ(b.values(), c.shadow);
    }
}

TEST_F(Looks, TabStopsPlaceTheColumnsAndLimitThem)
{
    const FontMetrics* font = CONTROL_TEXT("x").getFont();
    const int w = font->textWidth("W");
    // Columns drawn at x land in [x, x + w).
    auto inked = [&](const Picture& p, int from, int to) {
        for (int y = 0; y < p.image.height; ++y)
            for (int x = from; x < to && x < p.image.width; ++x)
                if (p.at(x, y))
                    return true;
        return false;
    };
    TAB_TEXT text("W\tW\tW");
    text.setColors(10, 20);
    text.setOffset(0, 1);
    const int stops[] = {2, 40};
    // Three columns of text but only two stops: the answer is the number of stops taken, and the
    // third column is not drawn at all.
    EXPECT_EQ(text.setTabStops(2, stops), 2);
    Picture p(120, 30);
    text.draw(&p.canvas, 4);  // never the disabled colour
    EXPECT_EQ(p.values(), std::set<int>{10});
    EXPECT_TRUE(inked(p, 2, 2 + w));
    EXPECT_TRUE(inked(p, 40, 40 + w));
    EXPECT_FALSE(inked(p, 2 + w, 40));
    EXPECT_FALSE(inked(p, 40 + w, 120));  // a third column has no stop
    // Without stops: one plain run from x.
    text.setTabStops(0, nullptr);
    EXPECT_EQ(text.count, 0);
    text.setText("W");
    text.setOffset(60, 1);
    Picture q(120, 30);
    // State 1 chooses the second colour as for other texts. Only the disabled bit is ignored, here
    // and in the SIMPLE_TEXT below, which draws in 20 for state 5.
    text.draw(&q.canvas, 1);
    EXPECT_EQ(q.values(), std::set<int>{20});
    EXPECT_TRUE(inked(q, 60, 60 + w));
    EXPECT_FALSE(inked(q, 0, 60));

    SIMPLE_TEXT simple("W");
    simple.setColors(10, 20);
    Picture r(40, 30);
    simple.draw(&r.canvas, 5);
    EXPECT_EQ(r.values(), std::set<int>{20});
}

// ---- Pictures ----------------------------------------------------------------------

TEST_F(Looks, APictureOfAMissingFileHasNoSizeAndDrawsNothing)
{
    const std::string missing = TestFile("no-such-picture.bmp");
    BITMAP_PICTURE plain(missing.c_str());
    INDEXED_PICTURE indexed(missing.c_str(), 1);
    BITMAP_TILE tile(missing.c_str(), 8, 8);
    for (BITMAP_PICTURE* picture : {&plain, static_cast<BITMAP_PICTURE*>(&indexed),
                                    static_cast<BITMAP_PICTURE*>(&tile)}) {
        EXPECT_EQ(picture->bitmap, nullptr);
        EXPECT_EQ(picture->width(0), 0);
        EXPECT_EQ(picture->height(1), 0);
        // A real box is set, so that nothing being drawn is due to the missing bitmap and not to
        // an empty target.
        picture->setRect(0, 0, 8, 8);
        Picture p(10, 10);
        picture->draw(&p.canvas, 0);
        picture->draw(&p.canvas, 1);
        EXPECT_EQ(p.drawn(), 0);
    }
}

TEST_F(Looks, ATileShowsTheSheetsTileOfEachState)
{
    // Four 3 x 2 tiles a row, two rows; every pixel of tile (c, r) is
    // 10 r + c + 1.
    const std::string sheet = Sheet("tiles.bmp", 12, 4, [](int x, int y) { return 10 * (y / 2) + x / 3 + 1; });
    BITMAP_TILE tile(sheet.c_str(), 3, 2);
    ASSERT_NE(tile.bitmap, nullptr);
    EXPECT_EQ(tile.width(0), 3);
    EXPECT_EQ(tile.height(1), 2);
    // The box covers x 1 to 3 and y 1 to 2, six pixels, with an undrawn border around it that
    // would show any shift.
    tile.setRect(1, 1, 3, 2);
    struct Case {
        // The first column and row name the tile for the normal state, the second pair the one for
        // the pressed state.
        int c0, r0, c1, r1;
        int state;
        int value;  // every pixel of the box; 0: nothing drawn
    };
    // Tile (1, 0) holds 10 * 0 + 1 + 1 = 2 and tile (2, 1) holds 10 * 1 + 2 + 1 = 13. The sheet
    // has columns 0 to 3, so column 4 and column -1 are outside it and nothing is drawn.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 1},   {1, 0, 2, 1, 0, 2},  {1, 0, 2, 1, 1, 13},
        {1, 0, 2, 1, 5, 13},  // only bit 0 counts, and no press shift
        {4, 0, 4, 0, 0, 0},   // beyond the sheet
        {-1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c0 << "," << c.r0 << " " << c.c1 << "," << c.r1 << " state " << c.state);
        tile.setSourceRect(c.c0, c.r0, c.c1, c.r1);
        Picture p(6, 5);
        tile.draw(&p.canvas, c.state);
        EXPECT_EQ(p.drawn(), c.value ? 6 : 0);
        if (c.value) {
            EXPECT_EQ(p.values(), std::set<int>{c.value});
            EXPECT_EQ(p.at(1, 1), c.value);
            // The opposite corner of the box; together with (1, 1) and the count of six this fixes
            // the exact place, even when pressed.
            EXPECT_EQ(p.at(3, 2), c.value);
        }
    }
}

TEST_F(Looks, ATileIsCutToItsBoxAndTheCanvas)
{
    const std::string sheet = Sheet("tiles2.bmp", 8, 4, [](int, int) { return 5; });
    BITMAP_TILE tile(sheet.c_str(), 4, 4);
    tile.setRect(2, 2, 2, 2);  // a box smaller than the tile
    Picture p(10, 10);
    tile.draw(&p.canvas, 0);
    // The box cuts the 4 x 4 tile to 2 x 2. In the second part only x and y 8 to 9 are left on the
    // canvas, again four pixels.
    EXPECT_EQ(p.drawn(), 4);
    tile.setRect(8, 8, 4, 4);  // over the canvas's corner
    Picture q(10, 10);
    tile.draw(&q.canvas, 0);
    EXPECT_EQ(q.drawn(), 4);
}

// ---- Hover pictures ----------------------------------------------------------------

class Hover : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        window = make(100, 100, 299, 299, "w");
        // The two halves of each file and the two files all have different values, so no half can
        // be mistaken for another.
        normal = Sheet("hover-normal.bmp", 8, 4, [](int x, int) { return x < 4 ? 1 : 2; });
        hover = Sheet("hover-over.bmp", 8, 4, [](int x, int) { return x < 4 ? 3 : 4; });
        button = std::make_unique<BITMAP_CONTROL>(window, 10, 10, 40, 20);
    }
    void TearDown() override
    {
        // The button goes before the base teardown, which takes the window it was made on.
        button.reset();
        DesktopTest::TearDown();
    }

    // The file the button's picture shows ("" for none).
    std::string shown() const
    {
        BITMAP_PICTURE* picture = button->getPicture();
        if (!picture || !picture->bitmap)
            return "";
        for (const std::string* file : {&normal, &hover}) {
            // Loading a file that is already in use gives back the same bitmap, so the pointer
            // tells which file is shown. The extra reference is released at once, and after that
            // the pointer is only compared. "?" means a bitmap from neither file.
            ScreenBitmap* b = LoadScreenBitmap(file->c_str());
            ReleaseScreenBitmap(b);
            if (b == picture->bitmap)
                return *file;
        }
        return "?";
    }
    // A button without a look gives -1, so it cannot be confused with the flat style 0.
    int style() const { return button->getLook() ? button->getLook()->style : -1; }

    DesktopWindow* window = nullptr;
    std::string normal, hover;
    std::unique_ptr<BITMAP_CONTROL> button;
};

TEST_F(Hover, EnteringRaisesTheHoverPictureAndLeavingFlattensTheNormalOne)
{
    SetHoverBitmaps(button.get(), normal.c_str(), hover.c_str());
    EXPECT_EQ(shown(), normal);  // the leave state at once
    EXPECT_EQ(style(), 0);
    auto* picture = dynamic_cast<INDEXED_PICTURE*>(button->getPicture());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->mode, 1);
    // Mode 1 splits the 8 pixel wide file into two pictures side by side, each 4 wide.
    EXPECT_EQ(picture->width(0), 4);  // the halves of the file
    EXPECT_EQ(picture->box.left, 0);

    button->fire(CONTROL_MOUSE_ENTER, nullptr);
    EXPECT_EQ(shown(), hover);
    EXPECT_EQ(style(), HOVER_STYLE);
    button->fire(CONTROL_MOUSE_LEAVE, nullptr);
    EXPECT_EQ(shown(), normal);
    EXPECT_EQ(style(), 0);

    // A checked button stays raised when the mouse leaves.
    button->setState(WIDGET_PRESSED);
    // The leave event alone would flatten the button; the pressed state keeps it raised. The state
    // is reset afterwards so that the next steps start from a normal button.
    button->fire(CONTROL_MOUSE_LEAVE, nullptr);
    EXPECT_EQ(style(), HOVER_STYLE);
    button->setState(0);

    button->fire(CONTROL_MOUSE_ENTER, nullptr);
    // Called while the hover picture is showing: removal has to put the button back into its leave
    // state and not just stop the events.
    RemoveHoverBitmaps(button.get());
    EXPECT_EQ(shown(), normal);
    EXPECT_EQ(style(), 0);
}

TEST_F(Hover, AMissingHoverFileGivesWayToTheNormalOne)
{
    const std::string missing = TestFile("hover-missing.bmp");
    SetHoverBitmaps(button.get(), normal.c_str(), missing.c_str());
    button->fire(CONTROL_MOUSE_ENTER, nullptr);
    EXPECT_EQ(shown(), normal);
    // Only the picture falls back; the raised style still comes on entering, so the button reacts
    // even without a hover file.
    EXPECT_EQ(style(), HOVER_STYLE);

    // Both missing: the picture stays empty, nothing breaks.
    BITMAP_CONTROL other(window, 60, 10, 40, 20);
    SetHoverBitmaps(&other, missing.c_str(), missing.c_str());
    other.fire(CONTROL_MOUSE_ENTER, nullptr);
    ASSERT_NE(other.getPicture(), nullptr);
    // The picture object exists although no file could be loaded, so code that draws it has to
    // allow for a null bitmap.
    EXPECT_EQ(other.getPicture()->bitmap, nullptr);
    EXPECT_EQ(other.getLook()->style, HOVER_STYLE);
}

TEST_F(Hover, ThePlainFormKeepsTheCaptionAsAPlainText)
{
    button->setText("Go");
    // A caption starts out as a shadowed text. The call below puts a different text object in its
    // place, so a pointer taken before it must be fetched again.
    ASSERT_NE(dynamic_cast<SHADOW_TEXT*>(button->getTextObject()), nullptr);
    SetHoverBitmapsPlain(button.get(), normal.c_str(), hover.c_str());
    CONTROL_TEXT* text = button->getTextObject();
    ASSERT_NE(text, nullptr);
    // A shadowed text is also a CONTROL_TEXT, so only a failed cast shows that the plain kind is
    // in use.
    EXPECT_EQ(dynamic_cast<SHADOW_TEXT*>(text), nullptr);
    EXPECT_STREQ(text->getText(), "Go");
    // Half of the file is 4 pixels wide, so a caption starting at 5 or later is clear of the
    // picture.
    EXPECT_GE(text->x, 5);  // placed after the picture
    EXPECT_EQ(shown(), normal);
}

}  // namespace looks_test
