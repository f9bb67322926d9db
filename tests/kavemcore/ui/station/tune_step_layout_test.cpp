// Where the tuning steps stand in the wizard frame on sysdeck's screen in
// memory (page origin (4, 24)): the picture step's bitmap and lines, the
// number step's rows, the holder list with its option, the radio buttons
// and the file field of the contour steps, and the settings form's column.

#include "TuneStepSupport.h"

#include "mainlib/Bitmap8.h"
#include "mainlib/GrayImage.h"
#include "ui/station/ContourSource.h"
#include "ui/station/SettingsForm.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace tune_step_layout_test {
namespace {

using tune_test::TuneStepTest;

// Each test gets its own wizard frame. Control boxes and screen() both count from the corner of
// the frame's window, so the numbers of a box can be used directly to look up its pixels.
class TuneStepLayout : public TuneStepTest {
protected:
    void SetUp() override
    {
        TuneStepTest::SetUp();
        // A known value everywhere first: 7 is neither the 255 nor the 193 looked for later, so
        // finding those shows that the step painted them.
        FillScreen(7);
        frame = Frame(CreateWizardFrame("Tune"));
    }
    void show(WIZARD_STEP* step)
    {
        // Pages shown earlier stay in the frame, so the index of the new one is looked up. Pending
        // work is then run to its end before a test reads boxes or pixels.
        frame->addPage(step);
        frame->selectPage(frame->findPage(step));
        RunUntilIdle();
    }
    static std::pair<int, int> At(const Control* c) { return {c->box.left, c->box.top}; }
    int screen(int x, int y) const
    {
        const DesktopWindow* w = frame->getWindow();
        return Pixel(w->left + x, w->top + y);
    }
    WIZARD_FRAME* frame = nullptr;
};

using Point = std::pair<int, int>;

TEST_F(TuneStepLayout, APictureStepShowsItsBitmapAndItsLinesBesideIt)
{
    const char* file = "Wizard\\TuneIcon.bmp";
    auto* step = new PICTURE_STEP(file);
    for (int k = 0; k < PICTURE_STEP_LINES; ++k)
        step->appendLine(-1, "Line");
    show(step);
    // Box edges are inclusive: 4 to 185 makes 182 columns and 86 to 333 makes 248 rows, the limits
    // of the pixel loops below.
    EXPECT_EQ(step->pictureControl->box, (Gr_box{4, 86, 185, 333}));
    for (int k = 0; k < PICTURE_STEP_LINES; ++k)
        EXPECT_EQ(step->lines[k]->box, (Gr_box{188, 86 + 20 * (k + 1), 487, 101 + 20 * (k + 1)})) << k;
    std::unique_ptr<GRAY_IMAGE> image(LoadBitmap8(file));
    ASSERT_NE(image, nullptr);
    // The bitmap is drawn unscaled from the box's top left corner. The minimum keeps the
    // comparison inside both the box and the image, whichever is smaller.
    for (int row = 0; row < std::min(image->height, 248); ++row)
        for (int column = 0; column < std::min(image->width, 182); ++column)
            ASSERT_EQ(screen(4 + column, 86 + row), image->pixels()[row * image->width + column])
                << column << ", " << row;

    // A picture that cannot load: its name in colour 255 on the face 193.
    auto* missing = new PICTURE_STEP("Wizard\\Missing.bmp");
    show(missing);
    // Only the colours that occur are checked, so the place of the name within the box stays free.
    std::set<int> seen;
    for (int y = 86; y < 334; ++y)
        for (int x = 4; x < 186; ++x)
            seen.insert(screen(x, y));
    EXPECT_TRUE(seen.count(255)) << "the name";
    EXPECT_TRUE(seen.count(193)) << "the face";
}

TEST_F(TuneStepLayout, NumberRowsHolderListRadiosAndFileField)
{
    INT_HOLDER a(3), b(4);
    auto* numbers = new NUMBER_STEP("Numbers", "Rows");
    numbers->addItem("First:", &a, 0, 10);
    numbers->addItem("Second:", &b, 0, 10);
    show(numbers);
    for (int i = 0; i < 2; ++i) {
        // Rows are 26 apart and the text box starts 4 above its label: row 1 has them at 174 and
        // 178.
        EXPECT_EQ(At(numbers->items[i].labelControl), (Point{28, 152 + 26 * i})) << i;
        EXPECT_EQ(At(numbers->items[i].slider->textBox), (Point{228, 148 + 26 * i})) << i;
    }

    auto* holders = new HOLDER_LIST_STEP("Holder", "Choose", "Without holder", nullptr, nullptr, nullptr, nullptr,
                                         nullptr);
    show(holders);
    EXPECT_EQ(At(holders->optionBox), (Point{52, 110}));
    EXPECT_EQ(holders->list.box->box, (Gr_box{52, 132, 451, 311}));

    TUNE_CONTOUR_SOURCE source;
    auto* choice = new CONTOUR_SOURCE_STEP("Source", "Select", "Scan", "Load", &source);
    show(choice);
    // Both radio steps must put their buttons at the same places, 24 apart.
    EXPECT_EQ(At(choice->button1), (Point{28, 96}));
    EXPECT_EQ(At(choice->button2), (Point{28, 120}));
    auto* settings = new CONTOUR_SETTINGS_STEP("Settings", "Differ", &source);
    show(settings);
    EXPECT_EQ(At(settings->button1), (Point{28, 96}));
    EXPECT_EQ(At(settings->button2), (Point{28, 120}));
    auto* file = new CONTOUR_FILE_STEP("File", "Select", "Pyramid source:", "Select the file", &source);
    show(file);
    EXPECT_EQ(At(file->file.labelControl), (Point{4, 218}));
    EXPECT_EQ(file->file.button->box.right, 4 + 491);
}

TEST_F(TuneStepLayout, AFormWithAPictureHasItsSlidersRightOfIt)
{
    INT_HOLDER a(1), b(2);
    auto* form = new SETTINGS_FORM_STEP("Form", "Values", "Wizard\\TuneIcon.bmp");
    form->addItem(FORM_SLIDER, "Lines:", nullptr, &a, 0, 9);
    form->addItem(FORM_SLIDER, "Levels:", nullptr, &b, 0, 9);
    show(form);
    EXPECT_EQ(form->pictureControl->box, (Gr_box{4, 86, 185, 333}));
    // The rows keep the pitch of 26 and the offset of 4 used by the number step; the labels start
    // at 202, clear of the picture's last column 185.
    EXPECT_EQ(At(form->items[0]->second->textBox), (Point{322, 184}));
    EXPECT_EQ(At(form->items[1]->second->textBox), (Point{322, 210}));
    EXPECT_EQ(At(form->items[0]->first), (Point{202, 188}));
}

}  // namespace
}  // namespace tune_step_layout_test
