// Labels, picture views, colour grids and swatches, progress bars: their
// sizes, their spans, the colour drags between them and what they draw on
// the memory screen.

#include "DesktopTestSupport.h"

#include "mainlib/GrayImage.h"
#include "Photo/ObjectDrag.h"
#include "Photo/PhotoImage.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/PictureControl.h"
#include "ui/toolkit/TextLabel.h"

#include <gtest/gtest.h>

#include <memory>

namespace display_controls_test {

using desktop_test::DesktopTest;
using desktop_test::kLeftHeld;
using desktop_test::kLeftPress;
using desktop_test::kLeftRelease;
using desktop_test::kNoButton;
using desktop_test::kRightRelease;
using desktop_test::Mouse;

// Checks display controls two ways. A control built without a window is drawn into a GRAY_IMAGE
// through an IMAGE_CANVAS and its pixels are read back; one placed in a window is painted to the
// desktop and read through Pixel. The colour tests follow one shared drag object,
// ColorDrag::dragged(), from the press on the grid or a direct StartDrag to the swatch that takes
// it on release. The fixture needs the engine fonts before a label is measured, and it ends drags
// and deletes controls before the desktop goes down.
class DisplayControls : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        RepaintDesktop();
        PaintWholeDesktop();
    }

    void TearDown() override
    {
        // A test may end with a drag still running, as the swatch test does with its foreign
        // object; ending it here lets the next test start with none.
        FinishDrag();
        // The tests never delete the controls they put in a window, so this has to happen while
        // the windows can still be reached, before the base TearDown.
        for (DesktopWindow* w : made_)
            DeleteWindowControls(w);
        DesktopTest::TearDown();
    }
};

// Another kind of dragged object.
class OtherObject : public OBJECT {
public:
    OtherObject() : OBJECT(0) {}
    // The type number is what sets this object apart from a colour drag; the swatch is expected to
    // refuse it.
    int getType() const override { return 1313; }
};

TEST_F(DisplayControls, ARightAnchoredLabelEndsLeftOfItsAnchor)
{
    DesktopWindow* w = make(0, 0, 299, 99, "w");
    const FontMetrics* f = GetDefaultFont();
    // A text of 40 pixels: as many narrow characters as make it.
    std::string text;
    // The loop stops at the first width of 40 or more, so it can overshoot; the assertion after it
    // makes the literal box numbers below valid.
    while (f->textWidth(text.c_str()) < 40)
        text += 'i';
    ASSERT_EQ(f->textWidth(text.c_str()), 40) << "the font's 'i' does not divide 40";
    auto* label = new TEXT_LABEL2(w, 100, 10, text.c_str());
    // The box is 41 wide, one pixel more than the text, and both edges count: 59 to 99, with the
    // anchor at 100 just outside.
    EXPECT_EQ(label->box.left, 59);
    EXPECT_EQ(label->box.right, 99);
    auto* centred = new TEXT_LABEL3(w, 100, 10, text.c_str());
    // The same 41 pixels centred: 41 / 2 rounds down to 20, so the left edge is at 80.
    EXPECT_EQ(centred->box.left, 100 - 41 / 2);
    // Without a font there is nothing to measure, and the label shrinks to 1 x 1 rather than to an
    // empty box.
    label->setFont(nullptr);
    EXPECT_EQ(label->width(), 1);
    EXPECT_EQ(label->height(), 1);
}

TEST_F(DisplayControls, ProgressSpansAreWholePixelsAndStayInsideTheBar)
{
    PROGRESS_BAR bar(nullptr, 0, 0, 100, 16);
    bar.setProgress(0.5);
    EXPECT_EQ(bar.length, 50);
    EXPECT_EQ(bar.start, 0);
    GRAY_IMAGE picture(100, 16);
    IMAGE_CANVAS canvas(&picture);
    bar.draw(&canvas);
    auto at = [&](int x, int y) { return picture.pixels()[y * 100 + x]; };
    // Separators stand at every tenth pixel, so 10, 20, 30 and 40 show 187 and the rest of the
    // span shows 217.
    for (int x = 1; x < 50; ++x)
        EXPECT_EQ(at(x, 7), x % 10 == 0 ? 187 : 217) << x;
    EXPECT_EQ(at(0, 7), 187);  // the separator at 0 over the frame
    EXPECT_EQ(at(50, 7), 187);  // the span's end

    struct Case {
        double length, start;
        int wantLength, wantStart;
    };
    // Start and length are first limited to 0..1, then the length is cut to the room after the
    // start. With length 0.5 and start 0.8 the start is 80, and of the 50 pixels only 20 fit. A
    // start of 1.5 becomes 100 and leaves no room at all.
    for (const Case& c : {Case{2.0, -1.0, 100, 0}, Case{0.5, 0.8, 20, 80}, Case{-0.5, 1.5, 0, 100},
                          Case{0.25, 0.5, 25, 50}}) {
        bar.setSpan(c.length, c.start);
        EXPECT_EQ(bar.length, c.wantLength) << c.length << " " << c.start;
        EXPECT_EQ(bar.start, c.wantStart) << c.length << " " << c.start;
        EXPECT_LE(bar.start + bar.length, 100);
    }
}

TEST_F(DisplayControls, ImageViewsAndPicturesTakeTheirSizes)
{
    IMAGE_VIEW view(nullptr, 0, 0, 4);
    // The control is 4 pixels larger each way than the 128 x 128 image it holds, which starts out
    // black.
    EXPECT_EQ(view.width(), 132);
    EXPECT_EQ(view.height(), 132);
    EXPECT_EQ(view.getImage()->width, 128);
    EXPECT_EQ(view.getImage()->pixels()[0], 0);

    // A 4 x 2 picture scaled into the view: its middle rows are its rows.
    PHOTO_IMAGE photo;
    ASSERT_TRUE(photo.resize(4, 2));
    // The values run row by row: 10 to 13 in the upper row, 14 to 17 in the lower one.
    for (int i = 0; i < 8; ++i)
        photo.getPixels()[i] = static_cast<unsigned char>(10 + i);
    view.showObject(&photo);
    const unsigned char* shown = view.getImage()->pixels();
    // Scaled 32 times to fill the width, the picture is 64 rows high, so its two rows meet between
    // view rows 63 and 64.
    EXPECT_EQ(shown[64 * 128 + 0], 14);    // lower row, first column
    EXPECT_EQ(shown[63 * 128 + 127], 13);  // upper row, last column
    EXPECT_EQ(shown[0], 0);                // above the picture
    PHOTO_IMAGE empty;
    // An empty photo must also wipe the former picture: this pixel held 14 a moment ago.
    view.showObject(&empty);
    EXPECT_EQ(view.getImage()->pixels()[64 * 128], 0);

    PICTURE_CONTROL picture(nullptr, 5, 5);
    picture.setImage(new GRAY_IMAGE(30, 20));
    EXPECT_EQ(picture.width(), 30);
    EXPECT_EQ(picture.height(), 20);
    picture.setImage(nullptr);
    EXPECT_EQ(picture.width(), 1);
    EXPECT_EQ(picture.height(), 1);
}

TEST_F(DisplayControls, ASwatchTakesADraggedColourOnlyOnceTheButtonsAreUp)
{
    DesktopWindow* w = make(0, 0, 299, 99, "w");
    auto* swatch = new COLOR_SWATCH(w, 10, 10, 20, 20);
    int calls = 0;
    // The lambda captures nothing, so it can serve as a plain function pointer; the counter
    // reaches it through the void pointer.
    swatch->setCallback([](void* n) { ++*static_cast<int*>(n); }, &calls);
    ColorDrag::dragged()->set(42, 0);
    ASSERT_TRUE(StartDrag(ColorDrag::dragged()));

    WINDOW_MOUSE_EVENT held = Mouse(15, 15, kLeftHeld);
    // With the button still down the drop is refused, and the swatch keeps 255, the colour it was
    // made with.
    EXPECT_EQ(swatch->onDrop(&held), 0);
    EXPECT_EQ(swatch->getColor(), 255);
    // A right release counts as buttons up too: the drop returns 1, stores the colour and runs the
    // callback once.
    WINDOW_MOUSE_EVENT right = Mouse(15, 15, kRightRelease);
    EXPECT_EQ(swatch->onDrop(&right), 1);
    EXPECT_EQ(swatch->getColor(), 42);
    EXPECT_EQ(calls, 1);
    FinishDrag();

    OtherObject other;
    ASSERT_TRUE(StartDrag(&other));
    // A value other than 42 shows whether the refused drop changed anything. The count staying at
    // 1 also shows that setColor does not run the callback.
    swatch->setColor(1);
    WINDOW_MOUSE_EVENT up = Mouse(15, 15, kNoButton);
    EXPECT_EQ(swatch->onDrop(&up), 0);
    EXPECT_EQ(swatch->getColor(), 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(DisplayControls, AColourDraggedFromTheGridLandsOnTheSwatchUnderTheRelease)
{
    DesktopWindow* w = make(100, 100, 499, 399, "w");
    auto* grid = new COLOR_PALETTE_GRID(w, 10, 10);
    auto* swatch = new COLOR_SWATCH(w, 250, 10, 30, 30);
    // Cell (row 2, column 3) holds index 35.
    Send(Mouse(100 + 10 + 3 * 12 + 5, 100 + 10 + 2 * 12 + 5, kLeftPress));
    // The press alone starts the drag. Cells are 12 pixels apart, 16 to a row, so row 2, column 3
    // is 2 * 16 + 3 = 35.
    ASSERT_EQ(GetDraggedObject(), ColorDrag::dragged());
    EXPECT_EQ(ColorDrag::dragged()->getColor(), 35);
    // Passing over the grid keeps the colour under the mouse.
    Send(Mouse(100 + 10 + 5 * 12 + 5, 100 + 10 + 1 * 12 + 5, kLeftHeld));
    // Row 1, column 5 is 16 + 5 = 21. Only the hovered colour follows the mouse; the dragged one
    // stays 35, as the release shows.
    EXPECT_EQ(ColorDrag::hovered()->getColor(), 21);
    // This is (260, 20) in the window, inside the swatch at (250, 10), but a held button does not
    // drop.
    Send(Mouse(100 + 260, 100 + 20, kLeftHeld));
    EXPECT_EQ(swatch->getColor(), 255);
    Send(Mouse(100 + 260, 100 + 20, kLeftRelease));
    EXPECT_EQ(swatch->getColor(), 35);
    EXPECT_EQ(GetDraggedObject(), nullptr);
    (void)grid;
}

TEST_F(DisplayControls, BarsAndGridsOnTheScreen)
{
    DesktopWindow* w = make(100, 100, 499, 399, "w");
    auto* bar = new PROGRESS_BAR(w, 10, 10, 100, 16);
    bar->setProgress(0.5);
    auto* grid = new COLOR_PALETTE_GRID(w, 10, 40);
    // The controls reach the screen with this call; pixels read before it would still be those of
    // the earlier paint.
    PaintDesktopDamage();
    auto barAt = [&](int x, int y) { return Pixel(w->left + 10 + x, w->top + 10 + y); };
    EXPECT_EQ(barAt(5, 7), 217);
    EXPECT_EQ(barAt(99, 7), 217);
    EXPECT_EQ(barAt(10, 7), 187);
    EXPECT_EQ(barAt(60, 7), 187);
    auto gridAt = [&](int x, int y) { return Pixel(w->left + 10 + x, w->top + 40 + y); };
    // Again row 2, column 3. The neighbouring check at x 13 falls on a dark line between cells,
    // not on a colour.
    EXPECT_EQ(gridAt(42, 30), 35);
    EXPECT_EQ(gridAt(13, 30), 0);
    EXPECT_EQ(gridAt(0, 100), 178);
    EXPECT_EQ(gridAt(194, 100), 188);
    // The frame shifts the cells inwards, so x and y 192 still lie in row 15, column 15: 15 * 16 +
    // 15 = 255.
    EXPECT_EQ(gridAt(192, 192), 255);  // the last cell
    (void)grid;
}

TEST_F(DisplayControls, ATitleBoxIsSunkenBehindItsText)
{
    TITLE_BOX box(nullptr, 0, 0, 80, 20, "T");
    ASSERT_NE(box.getText(), nullptr);
    EXPECT_STREQ(box.getText(), "T");
    GRAY_IMAGE picture(80, 20);
    IMAGE_CANVAS canvas(&picture);
    box.draw(&canvas);
    auto at = [&](int x, int y) { return picture.pixels()[y * 80 + x]; };
    EXPECT_EQ(at(60, 10), 178);  // the background
    EXPECT_EQ(at(0, 10), 178);   // the look's frame
    EXPECT_EQ(at(1, 10), 180);   // sunken: dark left
    EXPECT_EQ(at(78, 10), 188);  // and light right
    // Kind 0 takes the text part away, so there is no text to return until setText makes a new
    // part.
    box.setTextKind(0);
    EXPECT_EQ(box.getText(), nullptr);
    box.setText("again");  // makes a shadowed part
    EXPECT_STREQ(box.getText(), "again");
}

TEST_F(DisplayControls, TheSecondSpanContinuesTheFirstInItsColour)
{
    DUAL_PROGRESS_BAR bar(nullptr, 0, 0, 100, 16);
    bar.setProgress(0.3);
    bar.setSecond(0.6);
    bar.secondColour = 200;
    GRAY_IMAGE picture(100, 16);
    IMAGE_CANVAS canvas(&picture);
    bar.draw(&canvas);
    auto at = [&](int x) { return picture.pixels()[7 * 100 + x]; };
    // Columns 25 and 45 avoid the separators at multiples of 10. The first span ends at 30, so 45
    // can show only the second colour.
    EXPECT_EQ(at(25), 217);
    EXPECT_EQ(at(45), 200);
    EXPECT_EQ(at(70), 187);
}

}  // namespace display_controls_test
