// The tuning wizard's texts, progress sink, value records and common steps
// (picture, line-setting, number and holder list steps) in a real wizard
// frame, with a recording scene panel as the current object.

#include "TuneStepSupport.h"

#include "document/Contour.h"
#include "document/FullBasis.h"
#include "ui/station/PhotoSource.h"
#include "ui/station/TuneSteps.h"
#include "ui/station/WizardTexts.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <cstring>
#include <memory>
#include <string>

namespace tune_steps_test {
namespace {

using tune_test::RecordingScene;
using tune_test::Starter;
using tune_test::TuneStepTest;

// The frame is created after the base set-up, and each test adds its own pages to it.
class TuneSteps : public TuneStepTest {
protected:
    void SetUp() override
    {
        TuneStepTest::SetUp();
        frame = Frame(CreateWizardFrame("Tune"));
    }
    // The step shown, then the frame moved on to the filler page after it.
    void showThenLeave(WIZARD_STEP* step)
    {
        const int at = frame->findPage(step);
        frame->selectPage(at);
        frame->selectPage(at + 1);
    }
    WIZARD_FRAME* frame = nullptr;
};

// A page that does nothing, to move to.
class Filler : public HEADER_PAGE {
public:
    // Being left is what makes a step write its values back, so tests put this page after the
    // step. Elsewhere only its address matters, as the page that runStep() should return.
    Filler() : HEADER_PAGE(nullptr) {}
};

// Gives the progress sink a page with five text lines to write to; the empty run() keeps any work
// of its own from changing them.
class NoProcess : public WIZARD_PAGE {
public:
    NoProcess() : WIZARD_PAGE(5, nullptr) {}
    void run() override {}
};

TEST(WizardTexts, EveryIdGivesItsTextAndTheEmptyOnesEmptyLines)
{
    EXPECT_STREQ(WizardText(1), "System\\WizardError.wav");
    // Several ids may share one text.
    for (int id : {5, 49, 50})
        EXPECT_STREQ(WizardText(id), "Wizard\\TuneIcon.bmp") << id;
    EXPECT_STREQ(WizardText(24), "To apply the current system settings to contours (recommended).");
    EXPECT_STREQ(WizardText(157), "Set the obtained distance.");
    // An id with an empty text gives an empty string, while an unknown id, checked further down,
    // gives null. Callers can tell a blank line from a missing one.
    for (int id : {39, 152, 153})
        EXPECT_STREQ(WizardText(id), "") << id;
    EXPECT_EQ(WizardTextCount(), 87);
    // The pyramid's failure: the headline, then its hints.
    EXPECT_STREQ(WizardText(44), "The program failed to build pyramid.");
    EXPECT_STREQ(WizardText(45), "Check the position of the dotted line.");
    EXPECT_STREQ(WizardText(47), "Scan a new set of contours.");
    EXPECT_STREQ(WizardText(48), "Try to start the building of pyramid again.");
    for (int id : {0, 53, 139, 158, 1000, -1})
        EXPECT_EQ(WizardText(id), nullptr) << id;
    // The table covers the edge cases: a repeated id, a null text, a negative id and an entry
    // behind the end marker. The later entry for 7 wins, and reading stops at the marker, so 9 is
    // not found.
    const WIZARD_TEXT_ENTRY own[] = {{7, "seven"}, {8, nullptr}, {-3, "minus"}, {7, "again"}, {WIZARD_TEXTS_END, "end"},
                                     {9, "after the end"}};
    const WIZARD_TEXT_LOOKUP lookup(own);
    EXPECT_STREQ(lookup.text(7), "again");
    EXPECT_STREQ(lookup.text(-3), "minus");
    EXPECT_EQ(lookup.text(9), nullptr);
    EXPECT_EQ(lookup.count(), 3);
    // A null text in the table looks the same to the caller as an id that is not there.
    EXPECT_EQ(lookup.text(8), nullptr);
    EXPECT_EQ(lookup.text(WIZARD_TEXTS_END), nullptr);
}

TEST_F(TuneSteps, TheProgressSinkWritesThePagesLinesAndClearsWithEightEmptyOnes)
{
    auto* page = new NoProcess;
    frame->addPage(page);
    // A sink without a page must accept writes and clears and simply lose them.
    PROGRESS_SINK none;
    none.write(0, "lost");
    none.clear();
    PROGRESS_SINK sink(page);
    sink.write(1, "second");
    EXPECT_STREQ(page->lines[1]->getText(), "second");
    sink.write(-1, "appended");
    EXPECT_STREQ(page->lines[0]->getText(), "second");
    EXPECT_STREQ(page->lines[4]->getText(), "appended");
    sink.clear();
    for (TEXT_LABEL* l : page->lines)
        EXPECT_STREQ(l->getText(), "");
}

TEST_F(TuneSteps, TheRecordsConvertTheirValues)
{
    GREEN_FRAME_RECORD green;
    // The zoom system keeps distances in pixels on a scale of 512, with right and bottom counted
    // from the far edge. Top 0.125 becomes 64 and bottom 0.5 becomes 256; left 0.25 and right 0.75
    // both become 128.
    green.set(0.25, 0.125, 0.75, 0.5);
    double v = 0;
    ASSERT_EQ(GetZoomSystem()->getValue(24, PROPERTY_DOUBLE, &v), 0);
    EXPECT_DOUBLE_EQ(v, 128);
    GetZoomSystem()->getValue(25, PROPERTY_DOUBLE, &v);
    EXPECT_DOUBLE_EQ(v, 128);
    GetZoomSystem()->getValue(26, PROPERTY_DOUBLE, &v);
    EXPECT_DOUBLE_EQ(v, 64);
    GetZoomSystem()->getValue(27, PROPERTY_DOUBLE, &v);
    EXPECT_DOUBLE_EQ(v, 256);
    double l, t, r, b;
    // These fractions are whole pixels out of 512, so they come back without rounding loss.
    green.get(&l, &t, &r, &b);
    EXPECT_DOUBLE_EQ(l, 0.25);
    EXPECT_DOUBLE_EQ(t, 0.125);
    EXPECT_DOUBLE_EQ(r, 0.75);
    EXPECT_DOUBLE_EQ(b, 0.5);

    // Without a zoom system nothing can be read: 5 pixels each.
    SetZoomSystem(nullptr);
    GREEN_FRAME_RECORD unread;
    // The 0.5 values have nowhere to go, so get() answers with the fallback margins: 5/512 from
    // the left and top, 1 - 5/512 for the right and bottom. An integer value falls back to 0.
    unread.set(0.5, 0.5, 0.5, 0.5);
    unread.get(&l, &t, &r, &b);
    EXPECT_DOUBLE_EQ(l, 5.0 / 512);
    EXPECT_DOUBLE_EQ(t, 5.0 / 512);
    EXPECT_DOUBLE_EQ(r, 1 - 5.0 / 512);
    EXPECT_DOUBLE_EQ(b, 1 - 5.0 / 512);
    ZOOM_INT_VALUE holder(52);
    EXPECT_EQ(holder.get(), 0);

    GetPhotoFrameSettings()->frame3.bottom = 0.875;
    GetPhotoFrameSettings()->frame2 = {0.1, 0.2, 0.3, 0.4};
    // The record gets its value from the shared photo frame settings, so the assignment above is
    // visible through it.
    EXPECT_DOUBLE_EQ(HOLDER_LINE_RECORD().get(), 0.875);
    const FRAME_RECORD yellow, wide(FRAME_RECORD_WIDE);
    EXPECT_DOUBLE_EQ(yellow.top, 0.2);
    EXPECT_DOUBLE_EQ(yellow.bottom, 0.4);
    EXPECT_DOUBLE_EQ(wide.top, 0.1);
    EXPECT_DOUBLE_EQ(wide.right, 0.99);
    EXPECT_DOUBLE_EQ(LINE_PAIR_RECORD().bottom, 0.3);

    PLANE_RESULT_RECORD plane;
    // The first argument holds bits to set, the second bits to clear, and the new flags are
    // returned: 2 is set, then 1 is set while 2 is cleared, which leaves 1.
    EXPECT_EQ(plane.update(2, 0), 2);
    EXPECT_EQ(plane.update(1, 2), 1);
    EXPECT_EQ(plane.getFlags(), 1);
    const double n[3] = {0, 1, 0};
    plane.setPlane(n, 4);
    // Storing a plane also raises bit 2 and keeps bit 1, hence 3.
    EXPECT_EQ(plane.getFlags(), 3);
    double got[3], d = 0;
    plane.getPlane(got, &d);
    EXPECT_DOUBLE_EQ(got[1], 1);
    EXPECT_DOUBLE_EQ(d, 4);
}

TEST_F(TuneSteps, APictureStepKeepsTheLastEightLinesAndShowsAMissingPicturesName)
{
    auto* step = new PICTURE_STEP("Wizard\\NoSuchPicture.bmp", "Title", "Description");
    frame->addPage(step);
    for (int i = 1; i <= 9; ++i)
        step->appendLine(-1, ("line " + std::to_string(i)).c_str());
    for (int k = 0; k < PICTURE_STEP_LINES; ++k)
        EXPECT_STREQ(step->lines[k]->getText(), ("line " + std::to_string(k + 2)).c_str()) << k;
    step->appendLine(3, "three");
    step->appendLine(8, "outside");
    step->appendLine(-2, "outside");
    EXPECT_STREQ(step->lines[3]->getText(), "three");
    EXPECT_STREQ(step->lines[7]->getText(), "line 9");
    ASSERT_NE(step->pictureControl->getText(), nullptr);
    EXPECT_STREQ(step->pictureControl->getText(), "Wizard\\NoSuchPicture.bmp");

    // Lines appended before the controls exist are shown by them.
    auto* early = new PICTURE_STEP("Wizard\\TuneIcon.bmp");
    early->appendLine(-1, "Put the pyramid into the scanner.");
    frame->addPage(early);
    // A single appended line stands at the bottom, not at the top. The picture control has a text
    // only when its bitmap could not be loaded.
    EXPECT_STREQ(early->lines[7]->getText(), "Put the pyramid into the scanner.");
    EXPECT_EQ(early->pictureControl->getText(), nullptr);
}

TEST_F(TuneSteps, ANumberStepClipsToItsRangeAndWritesBackOnLeaving)
{
    // One value lies above its range and one below it, so both ends of the clipping are tried.
    INT_HOLDER count(5000), level(-3);
    auto* step = new NUMBER_STEP("Images", "How many");
    step->addImageCount(&count);
    step->addItem("Level:", &level, 0, 10);
    frame->addPage(step);
    frame->addPage(new Filler);
    ASSERT_EQ(step->items.size(), 2u);
    EXPECT_EQ(step->items[0].label, "Number of images:");
    EXPECT_EQ(step->items[0].slider->minimum, 1);
    EXPECT_EQ(step->items[0].slider->maximum, 3600);
    frame->selectPage(0);
    // Clipping happens in the sliders when the page is shown: 5000 becomes 3600 and -3 becomes 0.
    // The holders keep their old values until the page is left.
    EXPECT_EQ(step->items[0].slider->getValue(), 3600);
    EXPECT_EQ(step->items[1].slider->getValue(), 0);
    EXPECT_EQ(count.get(), 5000);  // written only when the step is left
    step->items[1].slider->setValue(7);
    frame->selectPage(1);
    // Leaving stores the clipped count even though nobody touched that slider.
    EXPECT_EQ(count.get(), 3600);
    EXPECT_EQ(level.get(), 7);

    Filler next;
    Starter starter;
    NUMBER_STEP_START start("Images", &starter, &next);
    // runStep() names the page to go to. A step that returns itself stays where it is, which
    // happens when the starter answers 0 or when there is no starter.
    EXPECT_EQ(start.runStep(), &next);
    starter.answer = 0;  // the process runs already
    EXPECT_EQ(start.runStep(), &start);
    NUMBER_STEP_START none("Images", nullptr, &next);
    EXPECT_EQ(none.runStep(), &none);
    EXPECT_EQ(NUMBER_STEP_NEXT("Images", &next).runStep(), &next);
    // The plain step has no following page to name and returns null, which differs from returning
    // itself.
    EXPECT_EQ(NUMBER_STEP("a", "b").runStep(), nullptr);
}

// -2 means that the validator has not been called; it can be neither a list index nor the -1 that
// stands for no holder.
int gValidated = -2;
int gAccept = 1;
// Records the index it is asked about and answers with gAccept: nonzero lets the step go on, 0
// keeps it.
int Validate(int index, void*)
{
    gValidated = index;
    return gAccept;
}

TEST_F(TuneSteps, TheHolderListSelectsTheCurrentHolderAndMakesTheChosenOneCurrent)
{
    AddHolder("Small");
    AddHolder("Large");
    AddHolder("Flat");
    int current = 1;
    // Value 52 of the zoom system is the index of the current holder; the list must select that
    // entry when the page is shown.
    ASSERT_EQ(GetZoomSystem()->setValue(52, PROPERTY_INT, &current), 0);
    INT_HOLDER without;
    Filler next;
    auto* step = new HOLDER_LIST_STEP("Holder", "Choose", "Working without holder control", &without, &next, nullptr,
                                      &Validate, nullptr);
    frame->addPage(step);
    frame->addPage(new Filler);
    frame->selectPage(0);
    OBJECT_VIEW* view = step->list.getView();
    ASSERT_EQ(view->itemCount(), 3);
    EXPECT_STREQ(view->itemAt(0)->get()->getName(), "Small");
    EXPECT_STREQ(view->itemAt(2)->get()->getName(), "Flat");
    EXPECT_EQ(step->selectedHolder(), 1);
    EXPECT_EQ(step->buttonFlags(), 0xFC);

    // A refusing validator keeps the step; an accepting one sets value 52.
    view->deselectAll();
    view->itemAt(2)->itemFlags |= OBJECT_ITEM_SELECTED;
    gAccept = 0;
    EXPECT_EQ(step->runStep(), step);
    EXPECT_EQ(gValidated, 2);
    gAccept = 1;
    EXPECT_EQ(step->runStep(), &next);
    // The accepted choice is stored by runStep() itself, before the page is left.
    GetZoomSystem()->getValue(52, PROPERTY_INT, &current);
    EXPECT_EQ(current, 2);

    // The option clears the selection and stands for no holder.
    step->optionBox->click();
    EXPECT_EQ(step->selectedHolder(), -1);
    EXPECT_EQ(step->buttonFlags(), 0xFC);
    // Back to the unused mark, so that the -1 checked below must come from a new call: the
    // validator is asked about working without a holder too.
    gValidated = -2;
    EXPECT_EQ(step->runStep(), &next);
    EXPECT_EQ(gValidated, -1);
    frame->selectPage(1);
    // The option's state reaches its holder only when the page is left, like the numbers of a
    // number step.
    EXPECT_EQ(without.get(), 1);
}

TEST_F(TuneSteps, WithoutHoldersNextWaitsForTheOption)
{
    auto* step = new HOLDER_LIST_STEP("Holder", "Choose", "Without holder", nullptr, nullptr, nullptr, nullptr, nullptr);
    frame->addPage(step);
    frame->selectPage(0);
    EXPECT_EQ(step->list.getView()->itemCount(), 0);
    // 0xDC lacks the bit 0x20 of 0xFC, the one for the Next button: with no holder in the list and
    // the option off there is nothing to go on with.
    EXPECT_EQ(step->buttonFlags(), 0xDC);
    EXPECT_EQ(step->runStep(), step);
    step->optionBox->click();
    EXPECT_EQ(step->buttonFlags(), 0xFC);
    // Null here is the next page given to the constructor. The step no longer returns itself, so
    // it lets the wizard go on.
    EXPECT_EQ(step->runStep(), nullptr);
}

TEST_F(TuneSteps, TheGreenStepWritesItsFramesAndReadsThemBack)
{
    RecordingScene scene;
    SetCurrentObject(&scene);
    GREEN_FRAME_RECORD green;
    green.set(0.125, 0.25, 0.875, 0.75);
    // The holder line supplies only a bottom edge; the other three edges of frame 3 come from the
    // green frame.
    HOLDER_LINE_RECORD holder;
    holder.set(0.7);
    auto* step = new GREEN_LINE_STEP("Wizard\\TuneIcon.bmp", &green, &holder);
    frame->addPage(step);
    frame->addPage(new Filler);
    frame->selectPage(0);
    // Showing the page copies the green frame into frame 1 and into the left, top and right of
    // frame 3, whose bottom is the holder line's 0.7.
    EXPECT_DOUBLE_EQ(Frame1().left, 0.125);
    EXPECT_DOUBLE_EQ(Frame1().bottom, 0.75);
    EXPECT_DOUBLE_EQ(Frame3().left, 0.125);
    EXPECT_DOUBLE_EQ(Frame3().top, 0.25);
    EXPECT_DOUBLE_EQ(Frame3().right, 0.875);
    EXPECT_DOUBLE_EQ(Frame3().bottom, 0.7);
    EXPECT_EQ(scene.values[SCENE_VALUE_FRAME1], 1);
    EXPECT_EQ(scene.values[SCENE_VALUE_FRAME3], 1);
    EXPECT_EQ(scene.values[SCENE_VALUE_FRAME2], 0);
    EXPECT_EQ(scene.values[SCENE_VALUE_FLAG45], 0);
    // The scene is reset once on showing; the same count after leaving shows that leaving does not
    // reset it again.
    EXPECT_EQ(scene.resets, 1);

    // The operator moves the lines; leaving reads them back.
    GetPhotoFrameSettings()->frame1 = {0.125, 0.25, 0.75, 0.625};
    GetPhotoFrameSettings()->frame3.bottom = 0.5;
    frame->selectPage(1);
    double l, t, r, b;
    green.get(&l, &t, &r, &b);
    EXPECT_DOUBLE_EQ(l, 0.125);
    EXPECT_DOUBLE_EQ(b, 0.625);
    EXPECT_DOUBLE_EQ(holder.get(), 0.5);
    // Leaving also switches off the two frames that showing had switched on.
    EXPECT_EQ(scene.values[SCENE_VALUE_FRAME1], 0);
    EXPECT_EQ(scene.values[SCENE_VALUE_FRAME3], 0);
    EXPECT_EQ(scene.resets, 1);
}

TEST_F(TuneSteps, TheBlueStepColoursFrameTwoAndWidensTheFramesOnLeaving)
{
    RecordingScene scene;
    SetCurrentObject(&scene);
    LINE_PAIR_RECORD blue;
    FRAME_RECORD yellow(FRAME_RECORD_WIDE);
    yellow.set(0.3, 0.4, 0.7, 0.6);
    auto* step = new BLUE_LINE_STEP("Wizard\\TuneIcon.bmp", &blue, &yellow);
    EXPECT_EQ(step->header.title, "Setting yellow and blue lines.");
    frame->addPage(step);
    frame->addPage(new Filler);
    frame->selectPage(0);
    // Blue while the page is shown; leaving sets green again, as checked below.
    EXPECT_EQ(scene.values[SCENE_VALUE_COLOUR], 0xFF0000);
    EXPECT_EQ(scene.values[SCENE_VALUE_FRAME2], 1);
    EXPECT_DOUBLE_EQ(Frame1().top, 0.4);
    // Frame 2 reaches from -10 to 11, far beyond the picture's 0 to 1, so its sides lie outside
    // and only its top and bottom lines matter.
    EXPECT_DOUBLE_EQ(Frame2().left, -10.0);
    EXPECT_DOUBLE_EQ(Frame2().top, 0.2);
    EXPECT_DOUBLE_EQ(Frame2().right, 11.0);
    EXPECT_DOUBLE_EQ(Frame2().bottom, 0.3);

    // Frames 1 and 2 together span 0.2 .. 0.6.
    frame->selectPage(1);
    EXPECT_EQ(scene.values[SCENE_VALUE_COLOUR], 0x00FF00);
    // Frame 3 takes the common top 0.2 and the common bottom plus 0.005. Frame 1 is widened by
    // 0.01 both ways, to 0.19 and 0.61, and keeps its left edge.
    EXPECT_DOUBLE_EQ(Frame3().top, 0.2);
    EXPECT_DOUBLE_EQ(Frame3().bottom, 0.605);
    EXPECT_DOUBLE_EQ(Frame1().left, 0.3);
    EXPECT_DOUBLE_EQ(Frame1().top, 0.19);
    EXPECT_DOUBLE_EQ(Frame1().bottom, 0.61);
    // The order matters: if the records were read after the widening, the lines would move apart
    // on every visit to the page.
    EXPECT_DOUBLE_EQ(yellow.top, 0.4);  // the values read before widening
    EXPECT_DOUBLE_EQ(blue.top, 0.2);
    EXPECT_DOUBLE_EQ(blue.bottom, 0.3);

    // Without a scene only the frame settings change.
    SetCurrentObject(nullptr);
    // Emptied first, so that anything sent to the old scene would show up in the check below.
    scene.values.clear();
    yellow.set(0.2, 0.3, 0.8, 0.7);
    frame->selectPage(0);
    EXPECT_DOUBLE_EQ(Frame1().top, 0.3);
    EXPECT_TRUE(scene.values.empty());

    Filler next;
    Starter starter;
    BLUE_LINE_STEP_START start("Wizard\\TuneIcon.bmp", &blue, &yellow, &starter, &next);
    EXPECT_EQ(start.runStep(), &next);
    starter.answer = 0;
    EXPECT_EQ(start.runStep(), &start);
}

TEST_F(TuneSteps, ThePhotoSourceRoutines)
{
    PHOTO_SOURCE source;
    source.imageCount.set(4);
    // The full turn is divided by the image count: four images give 0, 90, 180 and 270 degrees on
    // motor 1. A count of 0, tried below, leaves the list empty.
    source.rebuildTargets();
    ASSERT_EQ(source.targets.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(source.targets[i].motor, 1);
        EXPECT_DOUBLE_EQ(source.targets[i].position, 90.0 * i);
    }
    EXPECT_NE(source.measurer, nullptr);
    source.imageCount.set(0);
    source.rebuildTargets();
    EXPECT_TRUE(source.targets.empty());

    EXPECT_EQ(CloneContour(nullptr), nullptr);
    CONTOUR contour;
    contour.points = {{1, 2}, {3, 4}, {5, 6}};
    contour.status = 1;
    contour.halfSize = 256;
    // A contour without a placement has no axis to compute from, and the answer is 0.
    EXPECT_EQ(AxisColumnAtRow(&contour, 0.5), 0);
    auto* placement = new FULL_BASIS(BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0.5, 0), 1.0, 1));
    LinkObjects(&contour, placement);
    // The column is the negated y shift times the half size: -0.5 * 256 = -128.
    EXPECT_DOUBLE_EQ(AxisColumnAtRow(&contour, 0.25), -0.5 * contour.halfSize);
    std::unique_ptr<CONTOUR> clone(CloneContour(&contour));
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->points.size(), 3u);
    EXPECT_EQ(clone->points[2].y, 6);
    ASSERT_NE(clone->basis(), nullptr);
    // The clone gets a placement of its own, so changing or deleting one contour's placement
    // leaves the other's alone.
    EXPECT_NE(clone->basis(), placement);
    EXPECT_DOUBLE_EQ(clone->basis()->placement.shift.y, 0.5);
    // Both placements are deleted by hand while their contours still exist. The previews below
    // clone the contour again, now without a placement.
    delete clone->basis();
    delete placement;

    // The preview's clone replaces the one shown before.
    RecordingScene scene;
    SetCurrentObject(&scene);
    OBJECT_REF shown;
    PhotoPreview(nullptr, &contour, &shown);
    ASSERT_EQ(scene.added.size(), 1u);
    OBJECT* first = shown.get();
    EXPECT_EQ(first, scene.added[0]);
    EXPECT_STREQ(first->getName(), "Preview");
    // A second reference to the first preview. References turn null when their object is deleted,
    // so this one shows that the replaced preview was destroyed and not just forgotten.
    OBJECT_REF old(first);
    PhotoPreview(nullptr, &contour, &shown);
    ASSERT_EQ(scene.added.size(), 2u);
    EXPECT_EQ(old.get(), nullptr);  // deleted
    EXPECT_EQ(scene.added[1], shown.get());
    // A null contour only removes the preview shown; nothing new is added, so the scene's record
    // stays at two.
    PhotoPreview(nullptr, nullptr, &shown);
    EXPECT_EQ(shown.get(), nullptr);
    EXPECT_EQ(scene.added.size(), 2u);
}

TEST_F(TuneSteps, APreviewPostedByAGoneSourceIsDropped)
{
    RecordingScene scene;
    SetCurrentObject(&scene);
    INT_HOLDER on(1);
    CONTOUR contour;
    contour.points = {{1, 2}, {3, 4}};
    {
        // The inner block destroys the source while its preview is still waiting in the queue.
        // When the queue runs, the posted work must notice this and add nothing.
        PHOTO_SOURCE source;
        source.previewContourOption = &on;
        source.previewContour(&contour);
        EXPECT_TRUE(scene.added.empty());  // posted, not waited for
    }
    RunUntilIdle();
    EXPECT_TRUE(scene.added.empty());
    PHOTO_SOURCE source;
    source.previewContourOption = &on;
    source.previewContour(&contour);
    // Only the contour option is set on this source, so this call posts nothing and one preview is
    // expected, the one from previewContour().
    source.preview(nullptr, &contour);  // needs both options
    RunUntilIdle();
    ASSERT_EQ(scene.added.size(), 1u);
    EXPECT_EQ(source.previewRef.get(), scene.added[0]);
    // The recording scene does not own what it shows: the preview goes here.
    PhotoPreview(nullptr, nullptr, &source.previewRef);
}

}  // namespace
}  // namespace tune_steps_test
