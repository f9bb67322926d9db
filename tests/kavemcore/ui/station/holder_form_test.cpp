// The holder-form page on simulated photos of a 5 mm cylinder on a holder
// whose pin wobbles (A sin(phi + angle)) about an axis offset by c pixels:
// the flip, the sine and the cylinder's size, a profile per photo, the
// result written into the zoom system on accepting, a photo that missed
// the band, no photo at all, one measuring line, the holder name and the
// selection step.

#include "TuneStepSupport.h"
#include "PrintCapture.h"

#include "document/Contour.h"
#include "document/FullBasis.h"
#include "glue_vc/Print.h"
#include "ui/station/HolderForm.h"
#include "ui/station/TuneHardwareWizard.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/TextLabel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace holder_form_test {
namespace {

using tune_test::RecordingScene;
using tune_test::TuneStepTest;

constexpr double kPi = 3.141592653589793;
// With a half size of 256 pixels, 6.4 / 256 = 0.025 mm a pixel, so the cylinder's 200 pixels make
// 5 mm.
constexpr double kScale = 6.4;  // placement scale: 1 / 40 mm a pixel

// The true values behind the drawn photos; the tests compare the page's flip, sine and size with
// them.
struct Wobble {
    double amplitude = 1.5, phase = 0.7, offset = 2.25;
    double cylinder = 200;  // pixels: 5 mm
    double holder = 120;    // the holder's width in its frame
};

// A photo at the angle: the cylinder's edges on rows 0..300, the holder's
// below, both centred on 255.5 + offset + A sin(phi + angle); the points'
// fractions in a two-byte block of 8 bits.
CONTOUR* Photo(const Wobble& w, double angle, int firstRow = 0, bool placed = true)
{
    auto* c = new CONTOUR;
    c->halfSize = 256;
    c->zoom = 1;
    c->status = 1;
    // An unplaced photo has no angle to put on the sine, which is the case one of the tests needs.
    if (placed)
        LinkObjects(c, new FULL_BASIS(BASIS(SPIN(DEVORU(0, 0, 1), -angle), DEVORU(0, 0, 0), kScale, 1)));
    // The angle is read back from the contour and not taken from the argument, so the drawing uses
    // the same sense of rotation as code that asks the contour for its view angle.
    const double view = ContourViewAngle(c);
    const double centre = 255.5 + w.offset + w.amplitude * std::sin(w.phase + view);
    std::vector<uint8_t> fractions;
    // Splits a position into a whole column and 1/256 parts: 158.75 gives column 158 and the byte
    // 192. The second byte belongs to the row, which is whole, so it is 0. Points and byte pairs
    // must stay in the same order.
    auto add = [&](double x, int y) {
        const double f = std::floor(x);
        c->points.push_back({static_cast<int16_t>(f), static_cast<int16_t>(y)});
        fractions.push_back(static_cast<uint8_t>(std::lround((x - f) * 256) & 255));
        fractions.push_back(0);
    };
    // A first row of 400 leaves out the cylinder, which ends at row 300, and keeps just the holder
    // below it.
    for (int y = firstRow; y < 500; ++y) {
        const double half = (y < 300 ? w.cylinder : w.holder) / 2;
        add(centre - half, y);
        add(centre + half, y);
    }
    // The length counts its own header of four length bytes and one byte for the bits. A full
    // photo has 1000 points, so 2000 + 5 = 2005, stored with the low byte first as 213, 7, 0, 0.
    const uint32_t length = static_cast<uint32_t>(fractions.size()) + 5;
    c->subpixel.assign(5, 0);
    for (int k = 0; k < 4; ++k)
        c->subpixel[k] = static_cast<uint8_t>(length >> 8 * k);
    c->subpixel[4] = 8;
    c->subpixel.insert(c->subpixel.end(), fractions.begin(), fractions.end());
    return c;
}

class HolderForm : public TuneStepTest {
protected:
    void SetUp() override
    {
        TuneStepTest::SetUp();
        previous_ = GetPrintFunction();
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
        frame = Frame(CreateWizardFrame("Tune"));
        page = new HOLDER_FORM_PAGE;
        // The contours are handed in through setContours, so the page needs no camera or motors.
        page->source.setMode(CONTOUR_SOURCE_FILE);
        // Shares of the 512-pixel photo: from 0.7 to 0.9 is about row 358 to 461, well inside the
        // part below row 300 where the holder is drawn.
        page->holderFrame.set(0.01, 0.7, 0.99, 0.9);
        frame->addPage(page);
        frame->selectPage(frame->findPage(page));
    }
    void TearDown() override
    {
        SetPrintFunction(previous_);
        TuneStepTest::TearDown();
    }
    // Spreads n photos evenly over a full turn, 10 degrees apart for 36. The photo with the index
    // missing starts below the cylinder; the default of -1 matches none.
    void photos(const Wobble& w, int n, int missing = -1)
    {
        std::vector<OBJECT*> list;
        for (int i = 0; i < n; ++i)
            list.push_back(Photo(w, 2 * kPi * i / n, i == missing ? 400 : 0));
        page->source.setContours(list);
    }
    void run()
    {
        ASSERT_EQ(page->RunProcess(), 1);
        page->waitForRun();
    }
    std::string line(int i) const { return page->lines[i]->getText(); }
    // The number behind a label of the given length, such as 17 for "Calculated flip: ". Text
    // without a number gives 0.
    double number(int i, size_t at) const { return std::atof(line(i).c_str() + at); }

    WIZARD_FRAME* frame = nullptr;
    HOLDER_FORM_PAGE* page = nullptr;

private:
    PRINT_FUNCTION previous_ = nullptr;
};

TEST_F(HolderForm, TheWobbleGivesTheFlipTheSineAndTheCylinder)
{
    const Wobble w;
    photos(w, 36);
    run();
    ASSERT_EQ(line(3).rfind("Calculated flip: ", 0), 0u) << line(3);
    // The flip is the constant part of the sine, the 2.25 pixels by which the axis is offset.
    EXPECT_NEAR(number(3, 17), w.offset, 0.05);
    double a = 0, phi = 0, c = 0;
    ASSERT_EQ(std::sscanf(vt_test::CapturedPrint().c_str(), "Sinus function: %lf * sin (%lf + x) + %lf", &a, &phi, &c),
              3)
        << vt_test::CapturedPrint();
    EXPECT_NEAR(a, w.amplitude, 0.05);
    EXPECT_NEAR(phi, w.phase, 0.02);
    ASSERT_EQ(line(2).rfind("Size of cilinder: ", 0), 0u) << line(2);
    EXPECT_NEAR(number(2, 18), 5.0, 0.002);
    EXPECT_EQ(line(0), "Process finished. See Results.");
    EXPECT_EQ(line(1), "Good images: 36.");
    EXPECT_EQ(std::string(page->nextText()), "Set");
    ASSERT_EQ(page->goodImages.size(), 36u);
    for (HOLDER_FORM_IMAGE* image : page->goodImages) {
        ASSERT_EQ(image->profileSize(), 21);
        // The flip and the motor taken off, the pin's wobble stays with the
        // azimuth: 60 pixels a side of the wobbling centre.
        const double wobble = w.amplitude * std::sin(w.phase + image->angle);
        // The offset of 2.25 must be gone from the profile. Half the holder's 120 pixels is 60 *
        // 6.4 / 256 = 1.5 mm, so without wobble the sides would lie at -1.5 and 1.5.
        EXPECT_NEAR(image->lefts[0], (wobble - 60) * kScale / 256, 0.002);
        EXPECT_NEAR(image->rights[0], (wobble + 60) * kScale / 256, 0.002);
        EXPECT_LT(image->heights[0], image->heights[20]);
    }
    EXPECT_EQ(page->resultText(), "Found form for holder <New Holder>.\n");
}

// The holder-form mode of the tune-hardware wizard run to its end: its
// result joins the wizard's summary.
TEST_F(HolderForm, TheWizardsHolderFormModeAddsItsResultToTheSummary)
{
    WIZARD_FRAME* wizard = Frame(OpenTuneHardwareWizard());
    auto* modes = static_cast<TUNE_MODE_STEP*>(wizard->pages.at(1));
    wizard->selectPage(1);
    RunUntilIdle();
    modes->entries[5]->box->click();
    // The pages are reached through the links the wizard itself follows: the entry's first page,
    // then the step for a new holder, and the form right behind the source's last file page.
    auto* select = static_cast<HOLDER_SELECT_STEP*>(modes->entries[5]->firstPage);
    auto* source = static_cast<CONTOUR_SOURCE_STEP*>(select->newNext);
    auto* form =
        static_cast<HOLDER_FORM_PAGE*>(wizard->pages.at(static_cast<size_t>(wizard->findPage(source->fileLast)) + 1));
    form->source.setMode(CONTOUR_SOURCE_FILE);
    std::vector<OBJECT*> list;
    for (int i = 0; i < 36; ++i)
        list.push_back(Photo(Wobble{}, 2 * kPi * i / 36));
    form->source.setContours(list);
    // Jumps over the pages between, so the contours set above are used without any file being
    // chosen.
    wizard->selectPage(wizard->findPage(form));
    RunUntilIdle();
    ASSERT_EQ(form->RunProcess(), 1);
    form->waitForRun();
    RunUntilIdle();
    // With one mode ticked there is nothing left to run, so going on leads back to the mode page,
    // with the summary filled and the tick taken off.
    wizard->advance();
    EXPECT_EQ(wizard->currentPage(), modes);
    EXPECT_EQ(modes->summary, "Found form for holder <New Holder>.\n");
    EXPECT_FALSE(modes->entries[5]->box->isChecked());
}

TEST_F(HolderForm, APhotoThatMissedTheBandStaysOutOfTheSine)
{
    const Wobble w;
    // Photo 5 of 24, at 75 degrees, has no cylinder edges in the band. It still counts as a good
    // image, but the offset comes out as if it were not there.
    photos(w, 24, 5);
    run();
    EXPECT_NEAR(number(3, 17), w.offset, 0.05);
    EXPECT_EQ(line(1), "Good images: 24.");
}

TEST_F(HolderForm, AcceptingWritesTheHolderIntoTheZoomSystem)
{
    photos(Wobble{}, 12);
    page->name.set(1, "Pin 7  \t ");
    run();
    // The tables outlast a single test, so the count is compared with the one before and not with
    // a fixed number.
    const size_t before = GetStationTables().holders.size();
    EXPECT_EQ(page->runStep(), nullptr);
    auto& holders = GetStationTables().holders;
    ASSERT_EQ(holders.size(), before + 1);
    const HOLDER_ENTRY& h = *holders.back();
    EXPECT_STREQ(h.name, "Pin 7");
    EXPECT_EQ(h.lines, 10);
    EXPECT_DOUBLE_EQ(h.level, page->holderLevel);
    EXPECT_DOUBLE_EQ(h.height, page->holderHeight);
    EXPECT_NE(h.level, 0);
    EXPECT_EQ(h.profile.size(), 12u);  // one profile per good image
}

TEST_F(HolderForm, WithoutPhotosOnlyTheFailureIsShown)
{
    // No contours were set, so the run fails without a sound; accepting afterwards must add no
    // holder.
    run();
    EXPECT_EQ(line(0), "System could not find holder form.");
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(line(i), "") << i;
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(std::string(page->nextText()), "Next");
    const size_t before = GetStationTables().holders.size();
    EXPECT_EQ(page->runStep(), nullptr);
    EXPECT_EQ(GetStationTables().holders.size(), before);
}

TEST_F(HolderForm, PhotosWithoutAPlacementGiveNoFormAndTheErrorSound)
{
    std::vector<OBJECT*> list;
    for (int i = 0; i < 3; ++i) {
        list.push_back(Photo(Wobble{}, i, 0, false));
    }
    // Unlike the run without photos, this one has contours to work on, so it also reports how many
    // there were and plays the error sound.
    page->source.setContours(list);
    run();
    EXPECT_EQ(line(0), "System could not find holder form.");
    EXPECT_EQ(line(3), "Not found Sinus. Number of images: 3");
    ASSERT_EQ(Sounds().size(), 1u);
    EXPECT_NE(Sounds()[0].find("WizardError.wav"), std::string::npos) << Sounds()[0];
    EXPECT_TRUE(page->goodImages.empty());
}

TEST_F(HolderForm, OneMeasuringLineUsesTheBandsFirstRow)
{
    HOLDER_FORM_MEASURE measure;
    measure.lines = 1;
    // The band from 0.25 to 0.5 of 512 rows covers rows 128 to 256; a single measuring line must
    // fall on row 128.
    measure.bandTop = 0.25;
    measure.bandBottom = 0.5;
    // Only row 128 has the cylinder.
    auto* c = Photo(Wobble{}, 0, 0);
    std::vector<PIXEL_POINT> kept;
    // Unwanted points are moved to row 900 and not removed, because the fractions belong to the
    // points by their index and would otherwise shift to the wrong ones.
    for (const PIXEL_POINT& p : c->points)
        kept.push_back(p.y == 128 ? p : PIXEL_POINT{p.x, 900});
    c->points = kept;
    HOLDER_FORM_IMAGE image;
    image.photo = c;
    std::vector<HOLDER_FORM_IMAGE*> images{&image};
    measure.sinePass(images, nullptr, nullptr);
    EXPECT_EQ(measure.bandPhotos, 1);
    EXPECT_NEAR(measure.meanWidth, 200, 0.01);
    // The placement first, since it is reached through the contour.
    delete c->basis();
    delete c;
}

TEST_F(HolderForm, TheNameLosesItsTrailingBlanksAndTheListKeepsItsOwn)
{
    HOLDER_NAME_RECORD name;
    int state = -1;
    std::string text;
    // A fresh record already stands for a new holder, state 1, with a default name.
    ASSERT_TRUE(name.get(&state, &text));
    EXPECT_EQ(state, 1);
    EXPECT_EQ(text, "New Holder");
    name.set(1, "Holder 3 \n ");
    EXPECT_EQ(name.name, "Holder 3");
    // Choosing from the list switches the record to an existing holder, state 0, and leaves the
    // typed name alone.
    EXPECT_EQ(HolderChosenFromList(2, &name), 1);
    EXPECT_EQ(name.state, 0);
    EXPECT_EQ(name.name, "Holder 3");
}

TEST_F(HolderForm, TheSelectionStepMakesASceneCurrentAndEnablesTheName)
{
    RecordingScene scene;
    // With no current object the step has to pick the scene itself when it is shown.
    SetCurrentObject(nullptr);
    HOLDER_NAME_RECORD name;
    name.set(1, "Fresh");
    WIZARD_STEP* existing = page;
    auto* step = new HOLDER_SELECT_STEP(&name, existing, page);
    frame->addPage(step);
    frame->selectPage(frame->findPage(step));
    EXPECT_EQ(GetCurrentObject(), &scene);
    EXPECT_EQ(scene.resets, 1);
    EXPECT_EQ(std::string(step->field->getText()).rfind("Fresh", 0), 0u);  // the field pads with blanks
    // The second choice is a new holder and follows from the record's state of 1.
    EXPECT_EQ(step->choice(), 2);
    EXPECT_EQ(step->buttonFlags(), 0xFC);
    EXPECT_FALSE(step->field->isReadOnly());
    step->choose(1);
    // The result is dropped; the call is made so that the field follows the new choice before its
    // read-only state is checked.
    step->buttonFlags();
    EXPECT_TRUE(step->field->isReadOnly());
    EXPECT_EQ(step->runStep(), existing);
    using Point = std::pair<int, int>;
    EXPECT_EQ((Point{step->button1->box.left, step->button1->box.top}), (Point{28, 96}));
    EXPECT_EQ((Point{step->button2->box.left, step->button2->box.top}), (Point{28, 120}));
    EXPECT_EQ((Point{step->field->textBox->box.left, step->field->textBox->box.top}), (Point{128, 144}));
    // Leaving keeps the choice: an existing holder; a new one takes the
    // field's name without the blanks.
    frame->selectPage(frame->findPage(page));
    EXPECT_EQ(name.state, 0);
    frame->selectPage(frame->findPage(step));
    // The step is shown again and takes its choice from the record, where leaving it stored state
    // 0.
    EXPECT_EQ(step->choice(), 1);
    step->choose(2);
    step->field->setText("Typed  ");
    EXPECT_EQ(step->runStep(), page);
    // The record is written when the page is left, so the name and state are checked after this
    // and not right after runStep.
    frame->selectPage(frame->findPage(page));
    EXPECT_EQ(name.state, 1);
    EXPECT_EQ(name.name, "Typed");
}

}  // namespace
}  // namespace holder_form_test
