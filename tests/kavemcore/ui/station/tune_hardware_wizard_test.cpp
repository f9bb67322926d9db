// The tune-hardware wizards: the full wizard's pages, modes and chain
// order, how ticked modes run and come back, the chains' links (back and
// next pages, choices without a next page), the station tune menu's short
// chains with their option bits, the short wizard, the express chapter,
// and closing a frame while one of its pages runs.

#include "TuneStepSupport.h"
#include "FreshProcess.h"
#include "ModifierKeys.h"

#include "Device/PanelKinds.h"
#include "Device/PanelPositions.h"
#include "mainlib/ScreenOutput.h"
#include "ui/desktop/AboutPanel.h"
#include "ui/desktop/SaveLoadPanel.h"
#include "ui/station/SystemSettingPanel.h"
#include "ui/station/OuterObjectsPanel.h"

#include "mainlib/StationSettings.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/BackgroundPage.h"
#include "ui/station/BackgroundSteps.h"
#include "ui/station/ContourSource.h"
#include "ui/station/ExpressTuneZoom.h"
#include "ui/station/FourModelsPage.h"
#include "ui/station/HolderForm.h"
#include "ui/station/HolderPlanePages.h"
#include "ui/station/PhaseTestPanel.h"
#include "ui/station/PixelRatioPages.h"
#include "ui/station/TuneHardwareMenu.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/station/OffsetZoomPage.h"
#include "ui/station/PyramidPages.h"
#include "ui/station/SceneLineSteps.h"
#include "ui/station/SettingsForm.h"
#include "ui/station/SharpnessPanel.h"
#include "ui/station/TuneChains.h"
#include "ui/station/TuneHardwareWizard.h"
#include "ui/station/VerticalFlipPage.h"
#include "ui/station/ZoomCalibration.h"
#include "ui/station/ZoomCylinderPages.h"
#include "ui/station/CameraRotationPage.h"
#include "ui/station/WizardPages.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/TextLabel.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace tune_hardware_wizard_test {
namespace {

using tune_test::TuneStepTest;

// The helpers treat a frame in two ways: as a flat list of pages (IndexOf, After) and as steps
// joined by links such as nextPage, backPage and starter. The tests check both, because Next may
// follow a link to a page that is not the neighbour in the list.
class TuneWizard : public TuneStepTest {
protected:
    void TearDown() override
    {
        // The express chapter is set back to null before the base fixture tears down, so no test
        // hands its chapter on to the next one.
        SetExpressZoomChapter(nullptr);
        TuneStepTest::TearDown();
    }
    // The mode step is expected at index 1, right after the welcome page. A page of another kind
    // there gives null, and a frame of fewer than two pages makes at() throw.
    static TUNE_MODE_STEP* ModeStep(WIZARD_FRAME* f) { return dynamic_cast<TUNE_MODE_STEP*>(f->pages.at(1)); }
    static int IndexOf(WIZARD_FRAME* f, const WIZARD_STEP* p) { return f->findPage(p); }
    template <class T>
    static T* As(WIZARD_STEP* p)
    {
        // A wrong kind is recorded as a non-fatal failure and the test goes on with a null
        // pointer, so callers that would crash on it add an ASSERT of their own. Some calls drop
        // the result and serve as a pure check of the kind.
        auto* t = dynamic_cast<T*>(p);
        EXPECT_NE(t, nullptr);
        return t;
    }
    // The page after p in frame order.
    static WIZARD_STEP* After(WIZARD_FRAME* f, const WIZARD_STEP* p)
    {
        // Gives null both for a page the frame does not hold (negative index) and for the last
        // page. With 8 pages, index 6 gives pages[7] and index 7 gives null. The size is cast to
        // int so that the comparison stays signed.
        const int i = f->findPage(p);
        return i >= 0 && i + 1 < static_cast<int>(f->pages.size()) ? f->pages[static_cast<size_t>(i) + 1] : nullptr;
    }
    // Jumps straight to p by its index, without the Next or Back logic of the step that stands
    // now, and then lets pending events run so that later checks see the page as shown.
    void Show(WIZARD_FRAME* f, WIZARD_STEP* p)
    {
        f->selectPage(f->findPage(p));
        RunUntilIdle();
    }
};

TEST_F(TuneWizard, TheFullWizardHoldsTheWelcomeTheModesTheChainsInOrderAndTheFinishPage)
{
    WIZARD_FRAME* f = Frame(OpenTuneHardwareWizard());
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->getTitle(), "  Tune Hardware");
    EXPECT_EQ(f->current, 0);
    auto* welcome = As<TEXT_PAGE>(f->pages.front());
    EXPECT_EQ(welcome->first, "\nWelcome to 'Tune hardware' wizard.");
    EXPECT_NE(welcome->second.find("\n\n  - Zoom factor of scene;\n"), std::string::npos);
    // 26 is the length of the expected ending, so the check also proves that nothing, not even a
    // line break, follows the last item. Change the number together with the text.
    EXPECT_EQ(welcome->second.substr(welcome->second.size() - 26), "  - Holder form and plane.");
    EXPECT_EQ(welcome->buttonFlags(), 0xF4);

    TUNE_MODE_STEP* step = ModeStep(f);
    ASSERT_NE(step, nullptr);
    // The position in this table is the mode's index, which the other tests on the full wizard use
    // to pick entries: 2 is the camera flip, 6 the holder plane, 8 the obsolete pixel
    // relationship. The order of the chains in the frame is a different one, checked below.
    const char* const texts[] = {"Find background and 2D-transform",
                                 "Find Camera rotation angle",
                                 "Find vertical flip of camera",
                                 "Find height to width relationship of camera pixel",
                                 "Find Zoom factor of scene using cylinders",
                                 "Find holder form",
                                 "Find holder plane",
                                 "Find Zoom factor of scene (obsolete)",
                                 "Find height to width relationship of camera pixel (obsolete)"};
    ASSERT_EQ(step->entries.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(step->entries[i]->text, texts[i]);
        EXPECT_EQ(step->entries[i]->index, i);
    }
    // The chains in the order 0, 7, 4, 2, 1, 3, 8, 5, 6.
    int previous = 1;
    // previous starts at 1, the place of the mode step, so the first chain has to begin at index 2
    // or later and each following chain further on. A negative index for a page the frame does not
    // hold fails here too.
    for (int mode : {0, 7, 4, 2, 1, 3, 8, 5, 6}) {
        const int at = IndexOf(f, step->entries[mode]->firstPage);
        EXPECT_GT(at, previous) << "mode " << mode;
        previous = at;
    }
    EXPECT_EQ(f->pages.back(), step->finishPage);
    EXPECT_STREQ(step->finishPage->nextText(), "OK");
    EXPECT_EQ(step->finishPage->buttonFlags(), 0x30);  // Next only

    // The picture: the label and the boxes, every mode with its chain.
    Show(f, step);
    EXPECT_EQ(step->label->box.left, 52);
    EXPECT_EQ(step->label->box.top, 110);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(step->entries[i]->box->box.left, 76);
        // The boxes stand 20 apart: entry 0 at 130, entry 8 at 290.
        EXPECT_EQ(step->entries[i]->box->box.top, 130 + 20 * i);
        EXPECT_TRUE(step->entries[i]->box->isEnabled()) << i;
    }
    // With no mode ticked the step offers "Finish" and leads directly to the finish page.
    EXPECT_STREQ(step->nextText(), "Finish");
    EXPECT_EQ(step->runStep(), step->finishPage);
    // On the screen no box has its text in the disabled colour.
    RunUntilIdle();
    const DesktopWindow* w = f->getWindow();
    // Counts the pixels of one colour inside a control. The control's box is relative to its
    // window, so the window's corner is added, and the right and bottom edges belong to the box.
    const auto count = [&](const Control* c, int colour) {
        int n = 0;
        for (int y = c->box.top; y <= c->box.bottom; ++y)
            for (int x = c->box.left; x <= c->box.right; ++x)
                n += Pixel(w->left + x, w->top + y) == colour;
        return n;
    };
    for (int i : {0, 1}) {
        // Without this count the zero for 182 would also hold for a box whose text was not drawn
        // at all. More than 20 pixels of 178 prove that there is text to judge.
        EXPECT_GT(count(step->entries[i]->box, 178), 20) << i;
        EXPECT_EQ(count(step->entries[i]->box, 182), 0) << i;
    }
}

TEST_F(TuneWizard, TickedModesRunInIndexOrderAndEachEndComesBackUntickedWithItsResult)
{
    WIZARD_FRAME* f = Frame(OpenTuneHardwareWizard());
    TUNE_MODE_STEP* step = ModeStep(f);
    Show(f, step);
    TUNE_MODE_ENTRY* flip = step->entries[2].get();
    TUNE_MODE_ENTRY* background = step->entries[0].get();
    // The flip (index 2) is ticked before the background (index 0), so a run in the order of the
    // clicks would start at the wrong chain and fail below.
    flip->box->click();
    background->box->click();
    EXPECT_STREQ(step->nextText(), "Next >>");
    f->advance();
    EXPECT_EQ(f->currentPage(), background->firstPage);

    // A null result: back, unticked, the summary unchanged.
    EXPECT_EQ(background->finish(nullptr), step);
    EXPECT_FALSE(background->box->isChecked());
    EXPECT_EQ(step->summary, "");
    Show(f, step);
    // The background is unticked by now, so the next run begins at the flip, the one mode still
    // ticked.
    f->advance();
    EXPECT_EQ(f->currentPage(), flip->firstPage);
    EXPECT_EQ(flip->finish("Set Flip value 0.5000\n"), step);
    EXPECT_FALSE(flip->box->isChecked());
    EXPECT_EQ(step->summary, "Set Flip value 0.5000\n");
    // The finish page shows the summary followed by two line breaks and the reminder. The summary
    // ends in a line break of its own, which makes three in a row.
    EXPECT_EQ(step->finishPage->second, "Set Flip value 0.5000\n\n\nDo not forget save changes in Registry!");
    Show(f, step);
    EXPECT_STREQ(step->nextText(), "Finish");
    f->advance();
    EXPECT_EQ(f->currentPage(), step->finishPage);
    // The camera rotation has its chain: ticking it starts a run there.
    step->entries[1]->box->click();
    // Both earlier modes were unticked as they ended, so entry 1 is the only ticked one and has to
    // be the first found.
    EXPECT_EQ(step->firstTicked(), step->entries[1].get());
}

TEST_F(TuneWizard, CancelInsideAChainClosesTheWizardAndEachUseBuildsANewOne)
{
    WIZARD_FRAME* f = Frame(OpenTuneHardwareWizard());
    TUNE_MODE_STEP* step = ModeStep(f);
    Show(f, step);
    step->entries[2]->box->click();
    f->advance();
    f->advance();  // into the flip chain's scan branch
    f->cancel();
    RunUntilIdle();
    // Cancel is given from inside a chain, two steps past the modes, and still has to close the
    // whole frame and not just return to the mode step.
    EXPECT_TRUE(desktop_test::OpenPanels<WIZARD_FRAME>().empty());
    WIZARD_FRAME* again = Frame(OpenTuneHardwareWizard());
    // The new frame has its own mode step, whose summary starts empty.
    EXPECT_EQ(ModeStep(again)->summary, "");
    EXPECT_EQ(desktop_test::OpenPanels<WIZARD_FRAME>().size(), 1u);
}

TEST_F(TuneWizard, TheFlipChainLeadsThroughItsScanAndFileBranchesToItsPage)
{
    WIZARD_FRAME* f = Frame(OpenTuneHardwareWizard());
    TUNE_MODE_STEP* step = ModeStep(f);
    auto* source = As<CONTOUR_SOURCE_STEP>(step->entries[2]->firstPage);
    EXPECT_EQ(source->backPage.get(), step);
    // The page follows the last step of the scan branch in frame order. The file branch ends
    // elsewhere in the list, so its last step needs the explicit nextPage checked below.
    auto* page = As<VERTICAL_FLIP_PAGE>(After(f, source->scanLast));
    EXPECT_EQ(page->taskEntry, step->entries[2].get());
    EXPECT_EQ(page->source.imageCount.get(), 100);
    EXPECT_EQ(After(f, source), source->scanFirst);
    // The last scan step names the page as its starter: it is the process that this step sets
    // going, and the page's own link back is set separately.
    EXPECT_EQ(As<NUMBER_STEP_START>(source->scanLast)->starter, page);
    auto* file = As<CONTOUR_FILE_STEP>(source->fileFirst);
    EXPECT_EQ(file->backPage.get(), source);
    auto* loaded = As<SCENE_LINE_STEP>(source->fileLast);
    EXPECT_EQ(file->nextStep, loaded);
    EXPECT_EQ(loaded->nextPage, page);
    EXPECT_EQ(loaded->starter, page);
    // Next walks the scan branch in frame order.
    Show(f, source);
    // The scan branch has three steps, at the source's index + 1, + 2 and + 3, and the third has
    // to be scanLast.
    for (int i = 0; i < 3; ++i) {
        f->advance();
        RunUntilIdle();
        EXPECT_EQ(f->current, IndexOf(f, source) + 1 + i);
    }
    EXPECT_EQ(f->currentPage(), source->scanLast);
    // The chosen branch's last step becomes the page's back page.
    Show(f, source);
    // runStep does two things: it returns the chosen branch's first step and sets the page's back
    // link to that branch's last step. Back from the page therefore depends on the latest choice,
    // and both branches are tried in turn to show the link change.
    EXPECT_EQ(source->runStep(), source->scanFirst);
    EXPECT_EQ(page->backPage.get(), source->scanLast);
    source->choose(CONTOUR_SOURCE_FILE);
    EXPECT_EQ(source->runStep(), file);
    EXPECT_EQ(page->backPage.get(), loaded);
}

TEST_F(TuneWizard, TheCameraRotationChainLeadsFromItsSourceChoiceThroughTheCaliberStepsToItsPage)
{
    WIZARD_FRAME* f = Frame(OpenTuneHardwareWizard());
    TUNE_MODE_STEP* step = ModeStep(f);
    auto* choice = As<METHOD_CHOICE_STEP>(step->entries[1]->firstPage);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->backPage, step);
    ASSERT_EQ(choice->choices.size(), 2u);
    auto* caliber = As<SCENE_LINE_STEP>(After(f, choice));
    auto* lines = As<SCENE_LINE_STEP>(After(f, caliber));
    auto* count = As<NUMBER_STEP_START>(After(f, lines));
    auto* page = As<CAMERA_ROTATION_PAGE>(After(f, count));
    // As lets the test continue after a wrong kind, so the four pointers are checked together
    // before they are followed.
    ASSERT_TRUE(caliber && lines && count && page);
    EXPECT_EQ(choice->choices[0]->nextPage, caliber);
    EXPECT_EQ(choice->choices[0]->data, count);
    // The second choice has no next page, which is why its button is expected to be disabled
    // further down.
    EXPECT_EQ(choice->choices[1]->nextPage, nullptr);
    EXPECT_EQ(caliber->backPage.get(), choice);
    EXPECT_EQ(lines->backPage.get(), caliber);
    EXPECT_EQ(lines->lines.viewMode, 1);
    // Compared by address: the step refers to the page's own frame and guides, not to copies of
    // them.
    EXPECT_EQ(lines->lines.frame1, &page->cameraFrame);
    EXPECT_EQ(lines->lines.yellow, &page->guides);
    EXPECT_EQ(count->starter, page);
    EXPECT_EQ(page->taskEntry, step->entries[1].get());
    EXPECT_EQ(choice->secondObserver, &page->selection);

    Show(f, choice);
    EXPECT_TRUE(choice->choices[0]->button->isChecked());
    EXPECT_TRUE(choice->choices[0]->button->isEnabled());
    EXPECT_FALSE(choice->choices[1]->button->isEnabled());
    // The selection is set to 1 first because the expected value is 0. Without this, a runStep
    // that wrote nothing could pass unnoticed.
    page->selection.set(1);
    EXPECT_EQ(choice->runStep(), caliber);
    EXPECT_EQ(page->backPage.get(), count);
    EXPECT_EQ(page->selection.get(), 0);
    // Next walks the caliber steps in frame order to the count step.
    Show(f, choice);
    for (WIZARD_STEP* p : std::vector<WIZARD_STEP*>{caliber, lines, count}) {
        f->advance();
        RunUntilIdle();
        EXPECT_EQ(f->currentPage(), p);
    }
}

TEST_F(TuneWizard, TheBackgroundChainsResultStepLeadsToThe2DChoiceAndChoicesWithoutPagesStayDisabled)
{
    WIZARD_FRAME* f = Frame(OpenTuneHardwareWizard());
    TUNE_MODE_STEP* step = ModeStep(f);
    auto* choice = As<METHOD_CHOICE_STEP>(step->entries[0]->firstPage);
    EXPECT_EQ(choice->backPage, step);
    ASSERT_EQ(choice->choices.size(), 2u);
    // The choice's data is the background page, the last of its branch, so the result step is
    // found as its neighbour in the frame.
    auto* result = As<BACKGROUND_RESULT_STEP>(After(f, choice->choices[0]->data));
    auto* choice2 = As<METHOD_CHOICE_STEP>(After(f, result));
    EXPECT_EQ(choice2->backPage, result);
    EXPECT_TRUE(choice2->choices[1]->button->isChecked());
    Show(f, choice);
    // Running the choice also sets the back link of the result step, which is checked next. Read
    // before this call, the link would not yet reflect the choice made.
    EXPECT_EQ(choice->runStep(), choice->choices[0]->nextPage);
    EXPECT_EQ(result->backPage.get(), choice->choices[0]->data);  // the background page

    // The gauge chain's and the cylinder chain's choices.
    auto* gauge = As<METHOD_CHOICE_STEP>(step->entries[7]->firstPage);
    ASSERT_EQ(gauge->choices.size(), 2u);
    EXPECT_EQ(gauge->choices[1]->nextPage, nullptr);
    EXPECT_FALSE(gauge->choices[1]->button->isEnabled());
    EXPECT_TRUE(gauge->choices[0]->button->isEnabled());
    // Its source choice says whether the page measures the current photo.
    auto* gaugePage = As<ZOOM_GAUGE_PAGE>(After(f, After(f, gauge->choices[0]->data)));  // count, form, page
    ASSERT_NE(gaugePage, nullptr);
    EXPECT_EQ(gauge->secondObserver, &gaugePage->source.useCurrentPhoto);
    EXPECT_EQ(gaugePage->taskEntry, step->entries[7].get());
    Show(f, gauge);
    // Set to 1 beforehand so that the 0 expected after runStep can only come from the choice
    // having written its value through secondObserver.
    gaugePage->source.useCurrentPhoto.set(1);
    EXPECT_EQ(gauge->runStep(), gauge->choices[0]->nextPage);
    EXPECT_EQ(gaugePage->source.useCurrentPhoto.get(), 0);
    auto* ratio = As<METHOD_CHOICE_STEP>(step->entries[3]->firstPage);
    ASSERT_EQ(ratio->choices.size(), 3u);
    EXPECT_EQ(ratio->backPage, step);
    // This choice leads to a cylinder page, while the two others have no page to go to and stay
    // disabled.
    EXPECT_NE(dynamic_cast<CYLINDER_PAGE*>(ratio->choices[0]->nextPage), nullptr);
    EXPECT_FALSE(ratio->choices[1]->button->isEnabled());
    EXPECT_FALSE(ratio->choices[2]->button->isEnabled());
    // The cylinder chain is the cylinder set's own, starting with its
    // source choice and ending in the mode.
    auto* cylinders = As<METHOD_CHOICE_STEP>(step->entries[4]->firstPage);
    EXPECT_EQ(cylinders->backPage, step);
    ASSERT_EQ(cylinders->choices.size(), 2u);
    EXPECT_TRUE(cylinders->choices[0]->button->isChecked());
    auto* images = As<SETTINGS_FORM_STEP>(After(f, cylinders));
    EXPECT_EQ(cylinders->choices[0]->nextPage, images);
    EXPECT_EQ(images->backPage.get(), cylinders);
    // The set's result page is its last, just before the flip chain.
    auto* calibration = As<ZOOM_CALIBRATION_PAGE>(f->pages.at(IndexOf(f, step->entries[2]->firstPage) - 1));
    ASSERT_NE(calibration, nullptr);
    EXPECT_EQ(calibration->taskEntry, step->entries[4].get());
    Show(f, cylinders);
    // Position 1 is the choice of loaded data: running it has to return that choice's page and
    // also set useLoaded on the calibration page at the end of the chain.
    cylinders->selectChoice(1);
    EXPECT_EQ(cylinders->runStep(), cylinders->choices[1]->nextPage);
    EXPECT_EQ(calibration->useLoaded.get(), 1);
}

TEST_F(TuneWizard, TheHolderPlaneSlopePageLeadsOnToTheHeightStepsAndTheChoicesToTheirBranches)
{
    WIZARD_FRAME* f = Frame(OpenTuneHardwareWizard());
    TUNE_MODE_STEP* step = ModeStep(f);
    auto* list = As<HOLDER_LIST_STEP>(step->entries[6]->firstPage);
    EXPECT_EQ(list->backPage, step);
    auto* choice = As<METHOD_CHOICE_STEP>(After(f, list));
    ASSERT_EQ(choice->choices.size(), 3u);
    EXPECT_TRUE(choice->choices[1]->button->isChecked());
    auto* pair = As<CONTOUR_SOURCE_STEP>(choice->choices[1]->nextPage);
    // The branch runs from the source choice through its last scan step and the angles step to the
    // slope page. The count step links on by nextPage, whereas the angles step names the slope
    // page as its starter.
    auto* angles = As<PYRAMID_ANGLES_STEP>(As<NUMBER_STEP_NEXT>(pair->scanLast)->nextPage);
    auto* slope = As<HOLDER_SLOPE_PAGE>(After(f, angles));
    EXPECT_EQ(angles->starter, slope);
    // The slope page is not the end of this method: a second source choice follows it for the
    // height, so the method takes two measurements one after the other.
    auto* height = As<CONTOUR_SOURCE_STEP>(After(f, slope));
    EXPECT_EQ(height->header.title, "Adjustment of the holder plane height using brilliant.");
    // The same page class serves two methods and is told apart by its mode: the distance alone
    // after the pyramid's slope, the whole plane when the brilliant is the only means.
    auto* heightPage = As<HOLDER_BRILLIANT_PAGE>(choice->choices[1]->data);
    EXPECT_EQ(heightPage->mode, BRILLIANT_PLANE_DISTANCE);
    // The holder plane chain is the last one and the finish page closes the frame, so the page
    // before the finish page is this chain's result step. The branches that measure and the one
    // set by hand meet there.
    auto* result = As<HOLDER_PLANE_RESULT_STEP>(f->pages[static_cast<size_t>(f->findPage(step->finishPage)) - 1]);
    EXPECT_EQ(heightPage->nextPage, result);
    EXPECT_EQ(As<MANUAL_PLANE_STEP>(choice->choices[2]->nextPage)->nextPage, result);
    auto* brilliant = As<HOLDER_BRILLIANT_PAGE>(choice->choices[0]->data);
    EXPECT_EQ(brilliant->mode, BRILLIANT_PLANE_WHOLE);
    EXPECT_EQ(result->record.getFlags(), 0);
    EXPECT_EQ(result->mask, 3);
}

TEST_F(TuneWizard, TheHolderFormChainBranchesByHolderAndTheLegacyPixelRatioFollowsItsSetting)
{
    WIZARD_FRAME* f = Frame(OpenTuneHardwareWizard());
    TUNE_MODE_STEP* step = ModeStep(f);
    auto* select = As<HOLDER_SELECT_STEP>(step->entries[5]->firstPage);
    // The select step has two ways on: an existing holder passes through the list first, a new one
    // goes directly to the source step. The list stands right before the source step, so both ways
    // join there.
    auto* list = As<HOLDER_LIST_STEP>(select->existingNext);
    EXPECT_EQ(After(f, list), select->newNext);  // an existing holder goes on to the source step
    EXPECT_EQ(list->backPage, select);
    auto* source = As<CONTOUR_SOURCE_STEP>(select->newNext);
    auto* page = As<HOLDER_FORM_PAGE>(After(f, source->fileLast));
    EXPECT_EQ(page->taskEntry, step->entries[5].get());
    EXPECT_EQ(page->name.name, "New Holder");
    EXPECT_EQ(page->lineCount.get(), 10);

    // "Use Pyramid for dx/dy" unset: the cylinder variant, one image only.
    auto* legacy = As<CONTOUR_SOURCE_STEP>(step->entries[8]->firstPage);
    auto* count = As<NUMBER_STEP_NEXT>(legacy->scanLast);
    // Minimum and maximum are both 1, so in the cylinder variant the number of images cannot be
    // changed.
    ASSERT_EQ(count->items.size(), 1u);
    EXPECT_EQ(count->items[0].minimum, 1);
    EXPECT_EQ(count->items[0].maximum, 1);
    auto* form = As<SETTINGS_FORM_STEP>(count->nextPage);
    EXPECT_NE(dynamic_cast<CYLINDER_RATIO_PAGE*>(After(f, form)), nullptr);
    // The first wizard is closed before the setting changes, since its pages were built for the
    // other variant.
    f->cancel();
    RunUntilIdle();

    // Set: the pyramid variant, 400 images, its angles step starting the page.
    const REGISTRY_ROW* row = FindRegistryRow("Use Pyramid for Dy/Dx");
    ASSERT_NE(row, nullptr);
    int32_t kept = 0, on = 1;
    // The present value is read into kept so that it can be put back whatever it was.
    LoadRegistryRow(*row, &kept);
    StoreRegistryRow(*row, &on);
    f = Frame(OpenTuneHardwareWizard());
    // The setting goes back as soon as the wizard is built, because the variant is fixed at that
    // moment. Restored here and not at the end, it is also in place if one of the assertions below
    // ends the test early.
    StoreRegistryRow(*row, &kept);
    // The step and its chain are looked up again: the pointers taken above belong to the cancelled
    // frame.
    step = ModeStep(f);
    legacy = As<CONTOUR_SOURCE_STEP>(step->entries[8]->firstPage);
    count = As<NUMBER_STEP_NEXT>(legacy->scanLast);
    ASSERT_EQ(count->items.size(), 1u);
    // The pyramid variant allows up to 3600 images, and its page starts out with 400.
    EXPECT_EQ(count->items[0].maximum, 3600);
    auto* angles = As<PYRAMID_ANGLES_STEP>(count->nextPage);
    auto* pyramid = As<PYRAMID_RATIO_PAGE>(After(f, angles));
    EXPECT_EQ(angles->starter, pyramid);
    EXPECT_EQ(pyramid->source.imageCount.get(), 400);
}

TEST_F(TuneWizard, TheStationChainsAddTheirOptionalStepsInOrderAndCheckTheChoiceOfTheFlags)
{
    WIZARD_FRAME* f = Frame(CreateWizardFrame("Tune"));
    auto* back = new TEXT_PAGE("", "");
    f->addPage(back);
    // The flags are 521, that is bits 0, 3 and 9. The branches are added before the steps that
    // lead to them: pages 1 to 4 are the manual plane, the note, the four models and the result,
    // and only then come the list at 5 and the choice at 6. The chain's entry is therefore the
    // returned step and not the first page added.
    WIZARD_STEP* first = BuildHolderPlaneChain(f, back, nullptr, nullptr, 0x9 | (1 << 9));
    ASSERT_EQ(f->pages.size(), 1u + 6u);
    auto* manual = As<MANUAL_PLANE_STEP>(f->pages[1]);
    auto* note = As<SCENE_LINE_STEP>(f->pages[2]);
    auto* models = As<FOUR_MODELS_PAGE>(f->pages[3]);
    auto* result = As<HOLDER_PLANE_RESULT_STEP>(f->pages[4]);
    EXPECT_EQ(first, f->pages[5]);
    auto* choice = As<METHOD_CHOICE_STEP>(f->pages[6]);
    EXPECT_EQ(As<HOLDER_LIST_STEP>(first)->backPage, back);
    EXPECT_EQ(manual->nextPage, result);
    EXPECT_EQ(note->nextPage, models);
    // The manual plane and the four models share one result step, so whichever branch is taken
    // ends the same way.
    EXPECT_EQ(models->nextPage, result);
    ASSERT_EQ(choice->choices.size(), 2u);
    EXPECT_TRUE(choice->choices[1]->button->isChecked());
    EXPECT_FALSE(choice->choices[0]->button->isChecked());

    // before is 7 here. With both bits set the two background pages land at 7 and 9, the result
    // step at 11 and the choice, which is the returned entry, at 12.
    const size_t before = f->pages.size();
    WIZARD_STEP* bg = BuildStationBackgroundChain(f, back, nullptr, nullptr, 0x3);
    ASSERT_EQ(f->pages.size(), before + 6);
    auto* standard = As<BACKGROUND_PAGE>(f->pages[before]);
    auto* behind = As<BACKGROUND_PAGE>(f->pages[before + 2]);
    // The two pages are of the same class and differ in this switch: 0 for the standard
    // background, 1 for the one behind the holder.
    EXPECT_EQ(standard->correctBackground.get(), 0);
    EXPECT_EQ(behind->correctBackground.get(), 1);
    EXPECT_EQ(standard->imageCount->get(), 50);
    As<BACKGROUND_RESULT_STEP>(f->pages[before + 4]);
    EXPECT_EQ(bg, f->pages[before + 5]);
    auto* bgChoice = As<METHOD_CHOICE_STEP>(bg);
    ASSERT_EQ(bgChoice->choices.size(), 2u);
    EXPECT_TRUE(bgChoice->choices[0]->button->isChecked());
    EXPECT_EQ(bgChoice->choices[1]->data, behind);
    // Only bit 1: one pair, its choice the only one.
    WIZARD_FRAME* g = Frame(CreateWizardFrame("Tune"));
    // A frame of its own keeps the pages of the two calls apart. The chain also builds with no
    // back page given.
    auto* only = As<METHOD_CHOICE_STEP>(BuildStationBackgroundChain(g, nullptr, nullptr, nullptr, 0x2));
    ASSERT_EQ(only->choices.size(), 1u);
    EXPECT_EQ(only->choices[0]->text, "Correct background behind holder");
}

TEST_F(TuneWizard, TheShortWizardOffersBackgroundAndHolderPlaneAndTickingLeadsToTheBranch)
{
    WIZARD_FRAME* f = Frame(OpenShortTuneHardwareWizard());
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->getTitle(), "  Tune Hardware");
    TUNE_MODE_STEP* step = ModeStep(f);
    // The indices of this wizard are its own: entry 1 is the holder plane here, while in the full
    // wizard it is the camera rotation.
    ASSERT_EQ(step->entries.size(), 2u);
    EXPECT_EQ(step->entries[0]->text, "Find background");
    EXPECT_EQ(step->entries[1]->text, "Find holder plane");
    auto* bg = As<METHOD_CHOICE_STEP>(step->entries[0]->firstPage);
    EXPECT_EQ(bg->choices.size(), 2u);
    auto* list = As<HOLDER_LIST_STEP>(step->entries[1]->firstPage);
    auto* choice = As<METHOD_CHOICE_STEP>(After(f, list));
    ASSERT_EQ(choice->choices.size(), 2u);
    // 527 is 512 + 15, so bit 9 is set as in the station chain test above, and position 1 is
    // ticked in both.
    EXPECT_TRUE(choice->choices[1]->button->isChecked());  // 527: choice 1, the four models
    Show(f, step);
    step->entries[0]->box->click();
    f->advance();
    EXPECT_EQ(f->currentPage(), bg);
    // Opening the short wizard again builds another frame instead of handing back the one at hand.
    EXPECT_NE(Frame(OpenShortTuneHardwareWizard()), f);
}

TEST_F(TuneWizard, TheExpressChapterIsTheOffsetChainWithoutAFileBranchAndItsEndIsTheReport)
{
    InstallTuneHardwareWizard();
    // The actions are looked up by their exact text, so renaming a menu entry without its action,
    // or the reverse, shows here.
    ASSERT_NE(FindWorkspaceAction("Tune hardware..."), nullptr);
    ASSERT_NE(FindWorkspaceAction("Express Tune Zoom Settings..."), nullptr);
    WIZARD_FRAME* f = Frame(OpenExpressTuneZoom());
    ASSERT_NE(f, nullptr);
    // Eight pages: the source choice at 1, the measuring page at 6 and the closing report at 7.
    ASSERT_EQ(f->pages.size(), 8u);
    auto* source = As<CONTOUR_SOURCE_STEP>(f->pages[1]);
    EXPECT_EQ(source->fileFirst, nullptr);
    auto* page = As<OFFSET_ZOOM_PAGE>(f->pages[6]);
    EXPECT_EQ(page->source.imageCount.get(), 20);
    auto* closing = As<TEXT_PAGE>(f->pages[7]);
    Show(f, source);
    // The file choice can still be picked though there is no branch behind it. Next is then
    // disabled, and running the step returns the step itself, so the frame has nowhere to go.
    source->choose(CONTOUR_SOURCE_FILE);
    EXPECT_EQ(source->buttonFlags(), 0xDC);  // Next disabled
    EXPECT_EQ(source->runStep(), source);
    ASSERT_NE(page->taskEntry, nullptr);
    EXPECT_EQ(page->taskEntry->finish("Set Zoom factor 0.0040\n"), closing);
    // The report takes the result text as it is. The reminder about the Registry, which the full
    // wizard's finish page adds, is not part of it.
    EXPECT_EQ(closing->second, "Set Zoom factor 0.0040\n");
}

// Every page of the wizards shows the picture it names: no step picture
// stands as its file name, and each step shows one of the pictures beside
// the program.
TEST_F(TuneWizard, EveryPageOfTheWizardsShowsItsPicture)
{
    InstallTuneHardwareWizard();
    int shown = 0;
    // The three wizards are opened before the body runs for the first of them, so their frames
    // stand open side by side.
    for (WIZARD_HOST* host : {OpenTuneHardwareWizard(), OpenShortTuneHardwareWizard(), OpenExpressTuneZoom()}) {
        WIZARD_FRAME* f = Frame(host);
        ASSERT_NE(f, nullptr);
        // Goes over a copy of the page list, so the loop stays valid whatever showing a page does
        // to the frame's own list.
        for (WIZARD_STEP* page : std::vector<WIZARD_STEP*>(f->pages)) {
            Show(f, page);
            const Control* first = f->getWindow()->getFirstControl();
            // The controls form a ring: the walk ends when next leads back to the first one. A
            // window without controls gives null at once and the loop is not entered.
            for (const Control* c = first; c; c = c->next == first ? nullptr : c->next) {
                const auto* picture = dynamic_cast<const BITMAP_CONTROL*>(c);
                if (!picture)
                    continue;
                const CONTROL_TEXT* name = picture->getTextObject();
                // A picture passes if it has no text object, no text, or a text without ".bmp".
                // The message reads the name only on failure, when the text is known to exist.
                EXPECT_TRUE(!name || !name->getText() || !std::strstr(name->getText(), ".bmp"))
                    << "page " << f->findPage(page) << " shows " << name->getText();
                // Pictures of exactly this size with a loaded picture are counted. The total
                // checked at the end keeps the test from passing when no step picture was found at
                // all.
                if (picture->width() == 182 && picture->height() == 248 && picture->getPicture())
                    ++shown;
            }
        }
    }
    EXPECT_GE(shown, 40);
}

TEST_F(TuneWizard, TheSubmenuListsItsEntriesInOrderWithThePolishedTestDisabled)
{
    MENU menu(10, 10);
    FillTuneHardwareMenu(&menu, nullptr);
    std::vector<MENU_ITEM*> items;
    // Entries that are no MENU_ITEM or carry no text, such as separators, are left out, so the
    // positions below count the labelled entries.
    for (int i = 0; i < menu.getItemCount(); ++i)
        if (auto* item = dynamic_cast<MENU_ITEM*>(menu.getItem(i)); item && item->getText() && *item->getText())
            items.push_back(item);
    const char* const fixed[] = {"Tune hardware wizard...",
                                 "Tune hardware...",
                                 "Tune export basis...",
                                 "Tune motor: Axis...",
                                 "Tune motor: Jigsaw...",
                                 "Tune: Photo information...",
                                 "Tune: Alternate camera basis...",
                                 "Tune laser: Norvet Rough...",
                                 "Polyshed diamond test",
                                 "Tune: Photo sharpness...",
                                 "Tune: Motor Initialization..."};
    // At least 11 entries are needed before the table is compared by position. The exact total is
    // checked later, once the fixed entries are known to be right.
    ASSERT_GE(items.size(), 11u);
    for (size_t i = 0; i < 11; ++i)
        EXPECT_STREQ(items[i]->getText(), fixed[i]);
    EXPECT_TRUE(items[8]->itemFlags & MENU_ITEM_DISABLED);
    // The disabled entry has no callback either, so it could do nothing even if it were called.
    EXPECT_EQ(items[8]->callback, nullptr);
    // With no engine the motor tests are the two entries always added.
    ASSERT_EQ(items.size(), 13u);
    EXPECT_STREQ(items[11]->getText(), "Intensive Motor (only init)");
    EXPECT_STREQ(items[12]->getText(), "Stop Intensive motor test");

    // The callback is called with its own argument, without opening the menu on the screen. This
    // first entry leads to the short wizard, as its two modes show, and not to the full one.
    items[0]->callback(items[0]->itemArgument);
    RunUntilIdle();
    auto frames = desktop_test::OpenPanels<WIZARD_FRAME>();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(ModeStep(frames.front())->entries.size(), 2u);
    // Position 10 is the motor initialization entry of the table above.
    items[10]->callback(items[10]->itemArgument);
    RunUntilIdle();
    auto phase = desktop_test::OpenPanels<PHASE_TEST_PANEL>();
    ASSERT_EQ(phase.size(), 1u);
    EXPECT_STREQ(phase.front()->getTitle(), "Tune: Motor Initilization");
    PANEL::destroy(phase.front());
}

TEST_F(TuneWizard, TuneSharpnessOpensTheSharpnessFormWhoseStartDoesNothing)
{
    InstallTuneHardwareWizard();
    WORKSPACE_ACTION action = FindWorkspaceAction("Tune: Sharpness");
    ASSERT_NE(action, nullptr);
    action();
    RunUntilIdle();
    auto panels = desktop_test::OpenPanels<SHARPNESS_PANEL>();
    ASSERT_EQ(panels.size(), 1u);
    SHARPNESS_PANEL* p = panels.front();
    EXPECT_STREQ(p->getTitle(), "Sharpness");
    EXPECT_EQ(p->getWindow()->width, 256);
    EXPECT_EQ(p->getWindow()->height, 256);
    auto* from = dynamic_cast<NUMBER_EDIT*>(p->findValueField("iv_axisXfrom"));
    auto* to = dynamic_cast<NUMBER_EDIT*>(p->findValueField("iv_axisXto"));
    auto* steps = dynamic_cast<INT_SLIDER*>(p->findValueField("icc_numberOfSteps"));
    // A field not found and a field of another kind both give null, so this one check covers the
    // names and the types before the values are read.
    ASSERT_TRUE(from && to && steps);
    EXPECT_EQ(from->getValue(), -10.0);
    EXPECT_EQ(to->getValue(), 10.0);
    EXPECT_EQ(steps->getValue(), 21);
    EXPECT_EQ(steps->minimum, 1);
    EXPECT_EQ(steps->maximum, 10000);
    // The start control is no value field: it is found as a plain control below but not by this
    // lookup.
    EXPECT_EQ(p->findValueField("bStartTune"), nullptr);
    auto* start = dynamic_cast<BITMAP_CONTROL*>(p->findControl("bStartTune"));
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->isEnabled()) << "no search stands behind it";
    EXPECT_NE(start->tipText, nullptr);
    // The click goes to a disabled control. The values stay as they were and no second panel
    // appears.
    start->click();
    RunUntilIdle();
    EXPECT_EQ(from->getValue(), -10.0);
    EXPECT_EQ(steps->getValue(), 21);
    EXPECT_EQ(desktop_test::OpenPanels<SHARPNESS_PANEL>().size(), 1u);
    PANEL::destroy(p);
}

TEST_F(TuneWizard, WalkingTheHolderChainsByNextReachesTheirPagesAndTheManualPlaneEndsBackOnTheModes)
{
    // The list step needs a holder to select: with this one added, index 0 is selected without any
    // click.
    AddHolder("Holder 1");
    WIZARD_FRAME* f = Frame(OpenTuneHardwareWizard());
    TUNE_MODE_STEP* step = ModeStep(f);
    Show(f, step);
    // The holder form with an existing holder: the list, then the source.
    step->entries[5]->box->click();
    f->advance();
    auto* select = As<HOLDER_SELECT_STEP>(f->currentPage());
    // 1 takes an existing holder, 2 a new one. The choice decides both the next step and the state
    // of the name on the form page: 0 for existing, 1 for new.
    select->choose(1);
    f->advance();
    auto* list = As<HOLDER_LIST_STEP>(f->currentPage());
    ASSERT_EQ(list->selectedHolder(), 0);
    f->advance();
    EXPECT_EQ(f->currentPage(), select->newNext);
    auto* form = As<HOLDER_FORM_PAGE>(After(f, As<CONTOUR_SOURCE_STEP>(select->newNext)->fileLast));
    EXPECT_EQ(form->name.state, 0);
    // Back skips the list that the walk came through. Since the frame then stands on the select
    // step again, the other choice can be made there directly.
    f->back();  // the source step goes back to the choice of holder
    EXPECT_EQ(f->currentPage(), select);
    // A new holder goes straight to the source.
    select->choose(2);
    f->advance();
    EXPECT_EQ(f->currentPage(), select->newNext);
    EXPECT_EQ(form->name.state, 1);
    f->cancel();
    RunUntilIdle();

    // The holder plane set by hand: list, choice, disk, result, and back.
    f = Frame(OpenTuneHardwareWizard());
    step = ModeStep(f);
    Show(f, step);
    step->entries[6]->box->click();
    f->advance();
    auto* holders = As<HOLDER_LIST_STEP>(f->currentPage());
    f->advance();
    EXPECT_EQ(f->currentPage(), After(f, holders));
    auto* choice = As<METHOD_CHOICE_STEP>(f->currentPage());
    choice->selectChoice(2);
    f->advance();
    // The result is dropped: the call only checks that Next has reached a page of this kind. The
    // same holds for the result step below.
    As<MANUAL_PLANE_STEP>(f->currentPage());
    f->advance();
    As<HOLDER_PLANE_RESULT_STEP>(f->currentPage());
    f->advance();
    // Next on the result step ends the mode as a null result does: back to the modes, the box
    // unticked, the summary still empty, because nothing was measured.
    EXPECT_EQ(f->currentPage(), step);
    EXPECT_FALSE(step->entries[6]->box->isChecked());
    EXPECT_EQ(step->summary, "");
}

// ---- Walking the chains --------------------------------------------------------------------------

// One step of a walk: its exact kind, what is chosen on it (a choice's
// position, or the button of a two-choice step; -1 nothing), and where
// Back leads: a step of the walk by index, the previous one or the modes.
constexpr int kPrevious = -1, kModes = -2, kNoBack = -3;
struct WalkStep {
    // The type_info objects live as long as the program, so the table can hold their addresses.
    const std::type_info* kind;
    // For a METHOD_CHOICE_STEP this is a position counted from 0, for a TWO_CHOICE_STEP the value
    // passed to its choose.
    int act = -1;
    // The first step of a walk has no previous one, so its entry has to say kModes. With kPrevious
    // left standing there, walked.at would throw.
    int back = kPrevious;
};
struct WalkCase {
    const char* name;
    // Index of the mode in the full wizard, as in the table of texts of the first test.
    int mode;
    bool pyramid;  // "Use Pyramid for Dy/Dx"
    std::vector<WalkStep> steps;
    const std::type_info* started;  // the page the last step starts; null: none
};

// Builds a table row from a step class: At<HOLDER_SELECT_STEP>(2, kModes) is a select step on
// which 2 is chosen and whose Back leads to the modes. Without arguments nothing is chosen and
// Back leads to the previous step.
template <class T>
WalkStep At(int act = -1, int back = kPrevious)
{
    return {&typeid(T), act, back};
}

// Each of the three step kinds has its own starter member, so each is tried in turn. Other kinds
// give null, which the walk by hand relies on since it ends on the mode step. A new kind of
// starting step needs a branch here before a walk can end on it.
Tune_Process* StarterOf(WIZARD_STEP* p)
{
    if (auto* s = dynamic_cast<NUMBER_STEP_START*>(p))
        return s->starter;
    if (auto* s = dynamic_cast<SETTINGS_FORM_STEP*>(p))
        return s->starter;
    if (auto* s = dynamic_cast<PYRAMID_ANGLES_STEP*>(p))
        return s->starter;
    return nullptr;
}

// Indices given for Back count within the walk. With an existing holder the source step is at 2
// but goes back to 0, the select step, passing over the list at 1. The source choices in this
// table all take the scan branch, and a walk stops before its process is run.
const WalkCase kWalks[] = {
    {"holder form, new holder",
     5,
     false,
     {At<HOLDER_SELECT_STEP>(2, kModes), At<CONTOUR_SOURCE_STEP>(CONTOUR_SOURCE_SCAN, 0), At<PICTURE_STEP>(),
      At<BLUE_LINE_STEP>(), At<NUMBER_STEP_START>()},
     &typeid(HOLDER_FORM_PAGE)},
    {"holder form, existing holder",
     5,
     false,
     {At<HOLDER_SELECT_STEP>(1, kModes), At<HOLDER_LIST_STEP>(), At<CONTOUR_SOURCE_STEP>(CONTOUR_SOURCE_SCAN, 0),
      At<PICTURE_STEP>(), At<BLUE_LINE_STEP>(), At<NUMBER_STEP_START>()},
     &typeid(HOLDER_FORM_PAGE)},
    {"holder plane by brilliant",
     6,
     false,
     {At<HOLDER_LIST_STEP>(-1, kModes), At<METHOD_CHOICE_STEP>(0), At<CONTOUR_SOURCE_STEP>(CONTOUR_SOURCE_SCAN),
      At<PICTURE_STEP>(), At<GREEN_LINE_STEP>(), At<NUMBER_STEP_START>()},
     &typeid(HOLDER_BRILLIANT_PAGE)},
    {"holder plane by pyramid and brilliant",
     6,
     false,
     {At<HOLDER_LIST_STEP>(-1, kModes), At<METHOD_CHOICE_STEP>(1), At<CONTOUR_SOURCE_STEP>(CONTOUR_SOURCE_SCAN),
      At<PICTURE_STEP>(), At<GREEN_LINE_STEP>(), At<NUMBER_STEP_NEXT>(), At<PYRAMID_ANGLES_STEP>()},
     &typeid(HOLDER_SLOPE_PAGE)},
    {"holder plane by hand",
     6,
     false,
     {At<HOLDER_LIST_STEP>(-1, kModes), At<METHOD_CHOICE_STEP>(2), At<MANUAL_PLANE_STEP>(),
      At<HOLDER_PLANE_RESULT_STEP>(-1, 2), At<TUNE_MODE_STEP>(-1, kNoBack)},
     nullptr},
    {"legacy pixel ratio by pyramid",
     8,
     true,
     {At<CONTOUR_SOURCE_STEP>(CONTOUR_SOURCE_SCAN, kModes), At<PICTURE_STEP>(), At<GREEN_LINE_STEP>(),
      At<NUMBER_STEP_NEXT>(), At<PYRAMID_ANGLES_STEP>()},
     &typeid(PYRAMID_RATIO_PAGE)},
    {"legacy pixel ratio by cylinder",
     8,
     false,
     {At<CONTOUR_SOURCE_STEP>(CONTOUR_SOURCE_SCAN, kModes), At<PICTURE_STEP>(), At<SCENE_LINE_STEP>(),
      At<NUMBER_STEP_NEXT>(), At<SETTINGS_FORM_STEP>()},
     &typeid(CYLINDER_RATIO_PAGE)},
};

// Each walk ticks its mode and goes by Next, taking the case's choices;
// every step is of the kind the table gives, Back leads where it says, a
// choice is enabled exactly when it has a page, and the last step starts
// the chain's process page.
TEST_F(TuneWizard, EveryChainWalksByNextThroughItsStepsAndBackWhereTheTablesSay)
{
    // Gives the walks through the holder list an existing holder to stand on.
    AddHolder("Holder 1");
    const REGISTRY_ROW* row = FindRegistryRow("Use Pyramid for Dy/Dx");
    ASSERT_NE(row, nullptr);
    int32_t kept = 0;
    LoadRegistryRow(*row, &kept);
    for (const WalkCase& c : kWalks) {
        SCOPED_TRACE(c.name);
        int32_t pyramid = c.pyramid ? 1 : 0;
        // The setting holds the case's value only while the wizard is built and is restored on the
        // second line after, so one case does not affect the next even if an assertion ends the
        // test.
        StoreRegistryRow(*row, &pyramid);
        WIZARD_FRAME* f = Frame(OpenTuneHardwareWizard());
        StoreRegistryRow(*row, &kept);
        TUNE_MODE_STEP* modes = ModeStep(f);
        Show(f, modes);
        modes->entries[static_cast<size_t>(c.mode)]->box->click();
        f->advance();
        RunUntilIdle();
        std::vector<WIZARD_STEP*> walked;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const WalkStep& w = c.steps[i];
            WIZARD_STEP* page = f->currentPage();
            ASSERT_NE(page, nullptr);
            // Compares the exact class: a step derived from the expected one fails, where a
            // dynamic_cast would let it pass. Being an ASSERT, it ends the remaining walks too,
            // because the pages after a wrong step mean nothing.
            ASSERT_EQ(typeid(*page), *w.kind) << "step " << i;
            walked.push_back(page);
            if (w.back != kNoBack) {
                // Back is tried on each step and the page shown again before anything is chosen on
                // it, so the choice is made right before the Next that uses it.
                f->back();
                RunUntilIdle();
                // Example: at step 2 of the walk with an existing holder, back is 0 and walked[0]
                // is expected, while the picture step after it has kPrevious and expects
                // walked[2].
                WIZARD_STEP* expected = w.back == kModes ? static_cast<WIZARD_STEP*>(modes)
                    : w.back == kPrevious                ? walked.at(i - 1)
                                                         : walked.at(static_cast<size_t>(w.back));
                EXPECT_EQ(f->currentPage(), expected) << "back from step " << i;
                Show(f, page);
            }
            if (auto* choice = dynamic_cast<METHOD_CHOICE_STEP*>(page)) {
                for (const auto& option : choice->choices)
                    EXPECT_EQ(option->button->isEnabled(), option->nextPage != nullptr) << option->text;
                if (w.act >= 0)
                    choice->selectChoice(w.act);
            } else if (auto* two = dynamic_cast<TWO_CHOICE_STEP*>(page); two && w.act >= 0) {
                // The two-choice steps are no METHOD_CHOICE_STEP and take their choice by choose.
                // A step of neither kind has nothing to choose and is simply passed.
                two->choose(w.act);
            }
            // No Next on the last step: it would set the process page going, and the walk only
            // looks at which page that would be.
            if (i + 1 < c.steps.size()) {
                f->advance();
                RunUntilIdle();
            }
        }
        Tune_Process* starter = StarterOf(walked.back());
        if (c.started) {
            ASSERT_NE(starter, nullptr);
            EXPECT_EQ(typeid(*starter), *c.started);
        } else {
            EXPECT_EQ(starter, nullptr);
        }
        // Closes this case's frame and lets the closing finish before the next case opens its own.
        f->cancel();
        RunUntilIdle();
    }
}

// The pixel ratio's source choice stands between the cylinder pages and
// the table; its snapshot choice hands the page the source index 2 and
// the last vertical series as its data; the two load choices have no pages.
TEST_F(TuneWizard, ThePixelRatioChoiceStandsBeforeTheTableAndGivesThePageItsSourceMode)
{
    WIZARD_FRAME* f = Frame(OpenTuneHardwareWizard());
    TUNE_MODE_STEP* step = ModeStep(f);
    auto* choice = As<METHOD_CHOICE_STEP>(step->entries[3]->firstPage);
    ASSERT_EQ(choice->choices.size(), 3u);
    // The series page is the neighbour before the choice, so the cylinder pages come ahead of
    // their own source choice in the frame.
    auto* series = As<VERTICAL_SERIES_PAGE>(f->pages.at(static_cast<size_t>(IndexOf(f, choice)) - 1));
    As<PIXEL_RATIO_TABLE_PAGE>(After(f, choice));
    auto* apply = As<PIXEL_RATIO_APPLY_PAGE>(After(f, After(f, choice)));
    EXPECT_EQ(apply->taskEntry, step->entries[3].get());
    EXPECT_EQ(choice->secondObserver, &apply->sourceMode);
    EXPECT_EQ(choice->choices[0]->data, series);
    // The choice's next page lies earlier in the frame than the choice, so only the links give the
    // right way: forward to the cylinder page, and back from it to the choice.
    EXPECT_EQ(As<CYLINDER_PAGE>(choice->choices[0]->nextPage)->backPage.get(), choice);
    EXPECT_TRUE(choice->choices[0]->button->isChecked());
    const int indices[3] = {2, 3, 4};
    // The index of a choice is not its position: positions 0, 1 and 2 carry 2, 3 and 4. The
    // observer receives the index, so running position 0 gives the page the source mode 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(choice->choices[static_cast<size_t>(i)]->index, indices[i]);
    Show(f, choice);
    EXPECT_EQ(choice->runStep(), choice->choices[0]->nextPage);
    EXPECT_EQ(apply->sourceMode.get(), 2);
    // The choices stand in the order they were added, whatever their index.
    EXPECT_EQ(choice->choices[1]->button->box.top - choice->choices[0]->button->box.top, 24);

    // The gauge chain's line steps and form show the page's green frame.
    auto* gauge = As<METHOD_CHOICE_STEP>(step->entries[7]->firstPage);
    auto* lines = As<SCENE_LINE_STEP>(After(f, gauge->choices[0]->nextPage));
    auto* form = As<SETTINGS_FORM_STEP>(After(f, gauge->choices[0]->data));
    auto* page = As<ZOOM_GAUGE_PAGE>(After(f, form));
    // Compared by address, as for the camera rotation: the line steps and the form refer to the
    // members of the gauge page itself.
    EXPECT_EQ(lines->lines.green, &page->green);
    EXPECT_EQ(lines->lines.yellow, &page->frame);
    EXPECT_EQ(form->lines.green, &page->green);
}

// ---- The outer objects launcher ----------------------------------------------------------------

int gKindCalls[2] = {};

// Two panel kinds are registered with functions that only count their calls and return null, so
// the launcher's buttons can be clicked without the real panels. The counters stand outside the
// class because the lambdas capture nothing.
class OuterObjects : public TuneStepTest {
protected:
    void SetUp() override
    {
        TuneStepTest::SetUp();
        // The counters outlast a single test, so each test starts them from 0.
        gKindCalls[0] = gKindCalls[1] = 0;
        RegisterPanelKind(1114, "Motor system", [] {
            ++gKindCalls[0];
            return static_cast<void*>(nullptr);
        });
        RegisterPanelKind(1062, "Camera", [] {
            ++gKindCalls[1];
            return static_cast<void*>(nullptr);
        });
        InstallSystemSettingPanels();
    }
    void TearDown() override
    {
        // Whatever panels a test left open are closed first. Only then are the counting functions
        // taken out of the registration and the modifier keys released.
        if (EDIT_PANEL* p = OpenedOuterObjects())
            PANEL::destroy(p);
        for (auto* p : desktop_test::OpenPanels<DISK_PANEL>())
            PANEL::destroy(p);
        for (auto* p : desktop_test::OpenPanels<ABOUT_PANEL>())
            PANEL::destroy(p);
        for (auto* p : desktop_test::OpenPanels<SAVE_LOAD_TUNER>())
            PANEL::destroy(p);
        RegisterPanelKind(1114, nullptr, nullptr);
        RegisterPanelKind(1062, nullptr, nullptr);
        desktop_test::SetModifiers(KMOD_NONE);
        TuneStepTest::TearDown();
    }
    // Runs the "Outer..." action with the given keys held. They are released only after the events
    // have run, so work put off by the action still sees them. A failed ASSERT leaves this helper
    // but not the test that called it.
    void outer(Uint16 modifiers = KMOD_NONE)
    {
        ASSERT_TRUE(desktop_test::SetModifiers(modifiers));
        WORKSPACE_ACTION action = FindWorkspaceAction("Outer...");
        ASSERT_NE(action, nullptr);
        action();
        RunUntilIdle();
        desktop_test::SetModifiers(KMOD_NONE);
    }
};

TEST_F(OuterObjects, OuterTwiceKeepsOneLauncherAndAfterClosingMakesANewOne)
{
    outer();
    EDIT_PANEL* first = OpenedOuterObjects();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->getTitle(), "OUTER OBJECTS");
    EXPECT_EQ(first->getWindow()->width, 256);
    EXPECT_EQ(first->getWindow()->height, 88);
    outer();
    // The second call has to give the same panel, not an equal one.
    EXPECT_EQ(OpenedOuterObjects(), first);
    PANEL::destroy(first);
    RunUntilIdle();
    EXPECT_EQ(OpenedOuterObjects(), nullptr);
    outer();
    // Only the presence of a launcher is checked and not that its address differs, because the
    // freed memory may be used again.
    EXPECT_NE(OpenedOuterObjects(), nullptr);
}

TEST_F(OuterObjects, AltOpensSaveAndLoadAndCtrlTheTunerWithoutALauncher)
{
    outer(KMOD_LALT);
    EXPECT_EQ(OpenedOuterObjects(), nullptr);
    EXPECT_EQ(desktop_test::OpenPanels<DISK_PANEL>().size(), 1u);
    // The panel opened with Alt is still there at this point. Neither key may bring up the
    // launcher itself.
    outer(KMOD_LCTRL);
    EXPECT_EQ(OpenedOuterObjects(), nullptr);
    auto tuners = desktop_test::OpenPanels<SAVE_LOAD_TUNER>();
    ASSERT_EQ(tuners.size(), 1u);
    EXPECT_STREQ(tuners.front()->getTitle(), "SAVE & LOAD TUNER");
}

TEST_F(OuterObjects, TheFiveButtonsStandInARowAndOpenTheirPanels)
{
    auto* p = dynamic_cast<OUTER_OBJECTS_PANEL*>(OpenOuterObjectsPanel());
    ASSERT_NE(p, nullptr);
    const std::vector<BITMAP_CONTROL*> buttons = p->buttons;
    ASSERT_EQ(buttons.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(buttons[i]->box.top, 32);
        // The lefts are 8, 56, 104, 152 and 200, so the buttons touch without a gap and the last
        // one ends at 247, inside the window's width of 256.
        EXPECT_EQ(buttons[i]->box.left, 8 + 48 * i);
        EXPECT_EQ(buttons[i]->box.right - buttons[i]->box.left + 1, 48);
        EXPECT_EQ(buttons[i]->box.bottom - buttons[i]->box.top + 1, 48);
    }
    buttons[0]->click();
    buttons[1]->click();
    // One click makes one call of the registered function, and a null result from it has to be
    // accepted.
    EXPECT_EQ(gKindCalls[0], 1);
    EXPECT_EQ(gKindCalls[1], 1);
    auto* light = dynamic_cast<TOGGLE_BUTTON*>(buttons[2]);
    ASSERT_NE(light, nullptr);
    EXPECT_STREQ(light->getText(), "Light");
    // The light button is a toggle: it changes its state and opens no panel, which the empty list
    // below confirms.
    light->click();
    EXPECT_TRUE(light->isChecked());
    EXPECT_TRUE(desktop_test::OpenPanels<DISK_PANEL>().empty());
    buttons[3]->click();
    RunUntilIdle();
    EXPECT_EQ(desktop_test::OpenPanels<DISK_PANEL>().size(), 1u);
    buttons[4]->click();
    RunUntilIdle();
    EXPECT_EQ(desktop_test::OpenPanels<ABOUT_PANEL>().size(), 1u);
}

// The placed panel is 80 wide at width - 90, so the stored point is its middle in x, width - 50,
// and 8 below its top in y. Centred there, the 256 wide launcher would start at width - 178 and
// reach 78 past the edge. It is moved to width - 256, so on a screen 1024 wide it stands at 768
// and not at 846, while its top stays at 92.
TEST_F(OuterObjects, AStoredPlaceAtTheRightEdgeIsPulledOntoTheScreen)
{
    // The stored place stays for the process: a process of its own.
    VT_EXPECT_IN_FRESH_PROCESS({
        const int width = GetScreenWidth();
        auto* placed = new EDIT_PANEL(nullptr, width - 90, 92, 80, 40, "Placed");
        SavePanelPosition(placed->getWindow(), 0);  // (width - 50, 100)
        PANEL::destroy(placed);
        EDIT_PANEL* p = OpenOuterObjectsPanel();
        EXPECT_EQ(p->getWindow()->left, width - 128 - 128);
        EXPECT_EQ(p->getWindow()->top, 100 - 8);
    });
}

// A procedure that goes on until it is stopped, and a later page that
// notes whether it still ran when that page went.
class Runner : public WIZARD_PAGE {
public:
    Runner() : WIZARD_PAGE(5, nullptr) {}
    // The run is stopped here and not left to the base class, because run() uses the members of
    // this class, which are gone once this destructor has finished.
    ~Runner() override { stopRun(); }
    void run() override
    {
        started = 1;
        while (isRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Keeps the run going for a moment after the stop. A close that asked for the stop without
        // waiting would destroy the later page while ended is still 0.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ended = 1;
    }
    // Written by the run and read from the test's thread, hence atomic.
    std::atomic<int> started{0};
    std::atomic<int> ended{0};
};

class Watcher : public TEXT_PAGE {
public:
    Watcher(Runner* runner, int* endedFirst) : TEXT_PAGE("", ""), runner(runner), endedFirst(endedFirst) {}
    // Notes at the moment this page is destroyed whether the run had ended. It reads through
    // runner, so the Runner has to be alive still when this page goes.
    ~Watcher() override { *endedFirst = runner->ended.load(); }
    Runner* runner;
    int* endedFirst;
};

TEST_F(TuneWizard, ClosingTheFrameWhileAPageRunsStopsAndJoinsItBeforeAnyPageGoes)
{
    WIZARD_FRAME* f = Frame(CreateWizardFrame("Tune"));
    auto* runner = new Runner;
    // -1 means that the Watcher was never destroyed, 0 that it went while the run was still on, 1
    // that the run had ended before.
    int endedFirst = -1;
    f->addPage(runner);
    f->addPage(new Watcher(runner, &endedFirst));
    f->selectPage(0);
    ASSERT_EQ(runner->RunProcess(), 1);
    // Waits until the run is really under way, so that the close below meets a working page. The
    // loop serves the calls handed to this thread while it waits, which a plain sleep would not
    // do.
    while (!runner->started.load()) {
        RunMarshalledCall();  // the body's first line reaches the page
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    PANEL::destroy(f);
    EXPECT_EQ(endedFirst, 1);
}

}  // namespace
}  // namespace tune_hardware_wizard_test
