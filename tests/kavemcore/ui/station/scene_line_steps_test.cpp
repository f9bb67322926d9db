// The scene-line steps and the settings form step in a real wizard frame:
// the frames from the records and back, the first contour of the source in
// the recording scene, the view resets, Next starting the procedure, and
// the form's layout, filling, change handlers and reading back.

#include "TuneStepSupport.h"

#include "document/Contour.h"
#include "ui/station/SceneLineSteps.h"
#include "mainlib/NumberText.h"
#include "ui/station/SettingsForm.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ValueFields.h"

#include <string>
#include <vector>

namespace scene_line_steps_test {
namespace {

using tune_test::RecordingScene;
using tune_test::Starter;
using tune_test::TuneStepTest;

// Runs the wizard steps through real page changes: show adds a step with a Filler behind it and
// selects the step, which puts its records into the frames or its holders into the controls, and
// leave selects the Filler, which makes the step read them back. The line frames live in the
// global photo frame settings, so tests change them there as a user's dragging would. A
// RecordingScene made current notes the contours, values and view resets that reach it. What Next
// does is tested by calling runStep, whose result is the page to go to.
class Filler : public HEADER_PAGE {
public:
    Filler() : HEADER_PAGE(nullptr) {}
};

class SceneLines : public TuneStepTest {
protected:
    void SetUp() override
    {
        TuneStepTest::SetUp();
        frame = Frame(CreateWizardFrame("Tune"));
        source.setMode(CONTOUR_SOURCE_FILE);
        // Two contours, so that a test can tell the first one being added from all of them being
        // added.
        for (int i = 0; i < 2; ++i)
            contours.push_back(new CONTOUR);
        source.setContours(contours);
    }
    // The step and a page after it; the step shown.
    void show(WIZARD_STEP* step)
    {
        frame->addPage(step);
        frame->addPage(new Filler);
        // The index is looked up because a test may show several steps in the same frame, each
        // with its own Filler.
        frame->selectPage(frame->findPage(step));
    }
    // Works only after show, which put a page right behind the current one.
    void leave() { frame->selectPage(frame->current + 1); }

    WIZARD_FRAME* frame = nullptr;
    TUNE_CONTOUR_SOURCE source;
    std::vector<OBJECT*> contours;
    RecordingScene scene;
};

TEST_F(SceneLines, EnteringShowsTheRecordsAndTheFirstContourLeavingReadsThemBack)
{
    SetCurrentObject(&scene);
    GREEN_FRAME_RECORD green;
    // The order is left, top, right, bottom. The values are sums of powers of two, so they pass
    // through the records without rounding.
    green.set(0.125, 0.25, 0.875, 0.75);
    HOLDER_LINE_RECORD holder;
    holder.set(0.625);
    FRAME_RECORD yellow;
    yellow.set(0.375, 0.375, 0.625, 0.5);
    auto* step = new SCENE_LINE_STEP("Wizard\\TuneIcon.bmp", &holder);
    step->lines.source = &source;
    step->lines.green = &green;
    step->lines.yellow = &yellow;
    show(step);
    EXPECT_DOUBLE_EQ(Frame1().top, 0.25);
    EXPECT_DOUBLE_EQ(Frame2().left, 0.375);
    EXPECT_DOUBLE_EQ(Frame2().bottom, 0.5);
    // The holder line spans the green frame.
    EXPECT_DOUBLE_EQ(Frame3().left, 0.125);
    EXPECT_DOUBLE_EQ(Frame3().right, 0.875);
    EXPECT_DOUBLE_EQ(Frame3().bottom, 0.625);
    ASSERT_EQ(scene.added.size(), 1u);
    EXPECT_EQ(scene.added[0], contours[0]);
    // Each of the three records switches on the scene value of its own frame.
    for (int id : {SCENE_VALUE_FRAME3, SCENE_VALUE_FRAME1, SCENE_VALUE_FRAME2})
        EXPECT_EQ(scene.values[id], 1) << id;
    // No view mode was set, so the view is left as the user had it.
    EXPECT_EQ(scene.resets, 0);

    GetPhotoFrameSettings()->frame1 = {0.25, 0.25, 0.75, 0.875};
    GetPhotoFrameSettings()->frame2 = {0.5, 0.5, 0.75, 0.75};
    // Only the bottom is changed, since the holder line is a single height and is read back from
    // that side.
    GetPhotoFrameSettings()->frame3.bottom = 0.5;
    leave();
    double l, t, r, b;
    green.get(&l, &t, &r, &b);
    EXPECT_DOUBLE_EQ(l, 0.25);
    EXPECT_DOUBLE_EQ(b, 0.875);
    EXPECT_DOUBLE_EQ(yellow.left, 0.5);
    EXPECT_DOUBLE_EQ(holder.get(), 0.5);
    ASSERT_EQ(scene.removed.size(), 1u);
    // The contour added on entering is the one taken out again, so the scene ends as it began.
    EXPECT_EQ(scene.removed[0], contours[0]);
    for (int id : {SCENE_VALUE_FRAME3, SCENE_VALUE_FRAME1, SCENE_VALUE_FRAME2})
        EXPECT_EQ(scene.values[id], 0) << id;
}

TEST_F(SceneLines, ViewModesResetTheViewOnEnteringOrOnLeaving)
{
    SetCurrentObject(&scene);
    // Mode 1 resets on entering and mode 2 on leaving. The count is 1 after leaving in both cases,
    // so mode 1 does not reset a second time.
    for (int mode : {1, 2}) {
        scene.resets = 0;
        auto* step = new SCENE_LINE_STEP("Wizard\\TuneIcon.bmp");
        step->lines.viewMode = mode;
        show(step);
        EXPECT_EQ(scene.resets, mode == 1 ? 1 : 0) << mode;
        leave();
        EXPECT_EQ(scene.resets, 1) << mode;
    }
}

TEST_F(SceneLines, NoRecordShowsNoLinesAndAnEmptySourceAddsNothing)
{
    SetCurrentObject(&scene);
    auto* bare = new SCENE_LINE_STEP("Wizard\\TuneIcon.bmp");
    bare->lines.source = &source;
    show(bare);
    // The contour does not depend on the records: it is added even though no line is shown.
    EXPECT_EQ(scene.added.size(), 1u);
    for (int id : {SCENE_VALUE_FRAME3, SCENE_VALUE_FRAME1, SCENE_VALUE_FRAME2})
        EXPECT_EQ(scene.values[id], 0) << id;
    leave();

    TUNE_CONTOUR_SOURCE empty;
    HOLDER_LINE_RECORD holder;
    auto* step = new SCENE_LINE_STEP("Wizard\\TuneIcon.bmp", &holder);
    step->lines.source = &empty;
    show(step);
    // Still the one contour of the bare step, as the empty source had none to give.
    EXPECT_EQ(scene.added.size(), 1u);
    // The holder record alone is enough to switch its line on.
    EXPECT_EQ(scene.values[SCENE_VALUE_FRAME3], 1);
    leave();
    EXPECT_EQ(scene.removed.size(), 1u);  // only the first step's contour
}

TEST_F(SceneLines, WithoutASceneTheFramesAreStillWrittenAndRead)
{
    // No scene is made current in this test, so the source's contours have nowhere to go, while
    // the frames need only the global settings.
    GREEN_FRAME_RECORD green;
    green.set(0.125, 0.125, 0.875, 0.875);
    auto* step = new SCENE_LINE_STEP("Wizard\\TuneIcon.bmp");
    step->lines.green = &green;
    step->lines.source = &source;
    show(step);
    EXPECT_DOUBLE_EQ(Frame1().left, 0.125);
    GetPhotoFrameSettings()->frame1.left = 0.25;
    leave();
    double l, t, r, b;
    green.get(&l, &t, &r, &b);
    EXPECT_DOUBLE_EQ(l, 0.25);
}

TEST_F(SceneLines, NextStartsTheProcedureOrStaysWhileItRuns)
{
    Filler next;
    Starter starter;
    // The step is in no wizard frame here; runStep needs only nextPage and starter.
    SCENE_LINE_STEP step("Wizard\\TuneIcon.bmp");
    step.nextPage = &next;
    EXPECT_EQ(step.runStep(), &next);  // nothing to start
    step.starter = &starter;
    EXPECT_EQ(step.runStep(), &next);
    starter.answer = 0;
    // An answer of 0 keeps the wizard on the step: runStep returns the step itself.
    EXPECT_EQ(step.runStep(), &step);
    // The first run had no starter, so only the two later ones are counted.
    EXPECT_EQ(starter.calls, 2);

    SCENE_LINE_STEP_AUTO automatic("Wizard\\TuneIcon.bmp", &starter, nullptr);
    automatic.nextPage = &next;
    // The starter still answers 0 from above, so the automatic step stays as well.
    EXPECT_EQ(automatic.runStep(), &automatic);
    starter.answer = 1;
    // Once the procedure starts the automatic step returns null instead of nextPage, although
    // nextPage is set.
    EXPECT_EQ(automatic.runStep(), nullptr);
    SCENE_LINE_STEP_AUTO without("Wizard\\TuneIcon.bmp", nullptr, nullptr);
    // Without a starter the automatic step stays where it is, unlike SCENE_LINE_STEP, which goes
    // on.
    EXPECT_EQ(without.runStep(), &without);
}

// ---- The settings form ------------------------------------------------------------------------

int gDirections[2] = {0, 0};
// Counts the calls by direction: 1 when the form is filled from the holders, 0 when it is read
// back into them.
void CountDirections(CONTROL_GROUP*, EDIT**, int direction)
{
    ++gDirections[direction];
}

int OffsetOf(const CONTROL_GROUP& group, const Control* c)
{
    for (const auto& e : group.controls)
        if (e.member == c)
            return e.dy;
    // Far from any offset the layout gives, so a control missing from the group fails the
    // comparison.
    return -9999;
}

TEST_F(SceneLines, FormItemsAreCentredInTheirColumnAboveZeroWhenTaller)
{
    INT_HOLDER a, b;
    auto* form = new SETTINGS_FORM_STEP("Form", "Values", nullptr);
    form->addItem(FORM_SLIDER, "Lines:", nullptr, &a, 1, 10);
    form->addItem(FORM_CHECK, "Use", nullptr, &b);
    form->addItem(FORM_SPACE, nullptr, nullptr, nullptr, 10);
    form->addItem(FORM_LABEL, "Note", nullptr, nullptr);
    frame->addPage(form);
    // 26 + 20 + 10 + 20 = 76: from (248 - 76) / 2 = 86.
    EXPECT_EQ(OffsetOf(form->group, form->items[0]->first), 86 + 4);
    EXPECT_EQ(OffsetOf(form->group, form->items[1]->first), 86 + 26);
    // The rows above take 26 + 20 + 10 = 56; the space has no control but still counts with its
    // height.
    EXPECT_EQ(OffsetOf(form->group, form->items[3]->first), 86 + 56);

    auto* tall = new SETTINGS_FORM_STEP("Form", "Values", nullptr);
    for (int i = 0; i < 10; ++i)
        tall->addItem(FORM_LABEL, "Row", nullptr, nullptr);
    tall->addItem(FORM_SPACE, nullptr, nullptr, nullptr, 100);
    frame->addPage(tall);
    // Ten labels of 20 and a space of 100 make 300, so the column starts at -26 and is not held at
    // zero.
    EXPECT_EQ(OffsetOf(tall->group, tall->items[0]->first), (248 - 300) / 2);
}

TEST_F(SceneLines, TheFormFillsReactsToItsBoxesAndWritesEveryHolderBack)
{
    INT_HOLDER lines(4), use(0), optional(0);
    DOUBLE_HOLDER diameter(2.5), level(0.75);
    CONTROL_GROUP nested;
    // The counters are global, so they start from zero here.
    gDirections[0] = gDirections[1] = 0;
    auto* form = new SETTINGS_FORM_STEP("Form", "Values", nullptr);
    FORM_ITEM* slider = form->addItem(FORM_SLIDER, "Lines:", nullptr, &lines, 1, 10);
    // The number is enabled by the same holder that the check box below writes, which links the
    // two rows through the data alone.
    FORM_ITEM* number = form->addItem(FORM_NUMBER, "Diameter:", &use, &diameter);
    FORM_ITEM* check = form->addItem(FORM_CHECK, "Use diameter", nullptr, &use);
    FORM_ITEM* option = form->addItem(FORM_OPTIONAL_NUMBER, "Level", &optional, &level, 3);
    form->addGroup(&nested, &CountDirections, 0, 20 << 16);
    show(form);
    EXPECT_EQ(static_cast<INT_SLIDER*>(slider->second)->getValue(), 4);
    auto* diameterEdit = static_cast<NUMBER_EDIT*>(number->second);
    auto* levelEdit = static_cast<NUMBER_EDIT*>(option->second);
    EXPECT_DOUBLE_EQ(diameterEdit->getValue(), 2.5);
    EXPECT_TRUE(diameterEdit->isReadOnly());  // its enable holder reads 0
    EXPECT_DOUBLE_EQ(levelEdit->getValue(), 0.75);
    EXPECT_TRUE(levelEdit->isReadOnly());
    EXPECT_EQ(gDirections[1], 1);

    // Checking a box stores it, fills the form again and enables at once.
    static_cast<CHECK_BOX*>(check->first)->click();
    EXPECT_EQ(use.get(), 1);
    EXPECT_FALSE(diameterEdit->isReadOnly());
    static_cast<CHECK_BOX*>(option->first)->click();
    EXPECT_EQ(optional.get(), 1);
    EXPECT_FALSE(levelEdit->isReadOnly());
    // One fill on entering and one for each of the two clicks.
    EXPECT_EQ(gDirections[1], 3);

    static_cast<INT_SLIDER*>(slider->second)->setValue(9);
    diameterEdit->setValue(3.25);
    levelEdit->setValue(1.5);
    // This click unchecks the box. The form is read back before it is filled again, so the three
    // values just typed are not lost.
    static_cast<CHECK_BOX*>(check->first)->click();
    leave();
    EXPECT_EQ(lines.get(), 9);
    // Stored although its field is read-only again: a disabled row keeps its value.
    EXPECT_DOUBLE_EQ(diameter.get(), 3.25);
    EXPECT_DOUBLE_EQ(level.get(), 1.5);
    EXPECT_EQ(use.get(), 0);
    EXPECT_EQ(optional.get(), 1);
    // Three clicks and the leaving.
    EXPECT_EQ(gDirections[0], 4);  // each box read the form back first

    Filler next;
    Starter starter;
    form->nextPage = &next;
    form->starter = &starter;
    EXPECT_EQ(form->runStep(), &next);
    starter.answer = 0;
    EXPECT_EQ(form->runStep(), form);
}

// Keeps only the pointer and does not own the object.
struct ObjectHolder : OBJECT_VALUE {
    void set(OBJECT* o) override { value = o; }
    OBJECT* get() override { return value; }
    OBJECT* value = nullptr;
};

TEST_F(SceneLines, ANestedGroupMovesTheColumnAndAChosenObjectGoesToItsHolder)
{
    CONTROL_GROUP nested;
    ObjectHolder chosen;
    auto* form = new SETTINGS_FORM_STEP("Form", "Values", nullptr);
    // Each number packs two values. The low halves shift the group itself, by 5 and 3. The high
    // halves act on what follows: 100 moves the later items to the right and 30 is the height the
    // group takes in the column.
    form->addGroup(&nested, nullptr, (100 << 16) | 5, (30 << 16) | 3);
    FORM_ITEM* label = form->addItem(FORM_LABEL, "After", nullptr, nullptr);
    FORM_ITEM* combo = form->addItem(FORM_OBJECT, "Model:", nullptr, &chosen);
    show(form);
    // 30 + 20 + 26 = 76: the column starts at 86.
    ASSERT_EQ(form->group.groups.size(), 1u);
    EXPECT_EQ(form->group.groups[0].dx, 5);
    // The column's start at 86 plus the group's own shift of 3.
    EXPECT_EQ(form->group.groups[0].dy, 89);
    for (const auto& e : form->group.controls)
        if (e.member == label->first) {
            EXPECT_EQ(e.dx, 100);
            // The column's start at 86 plus the group's height of 30.
            EXPECT_EQ(e.dy, 116);
        }
    OBJECT model;
    static_cast<OBJECT_COMBO*>(combo->second)->selectByUser(&model);
    EXPECT_EQ(chosen.get(), &model);
    // The choice was stored at once; clearing the holder shows that leaving writes it once more
    // from the combo.
    chosen.set(nullptr);
    leave();
    EXPECT_EQ(chosen.get(), &model);
}

TEST(FormatMinimalDecimals, UsesTheFewestDecimalsThatGiveTheValueBack)
{
    char text[64];
    // Up to three decimals are allowed, but trailing ones that add nothing are dropped, so 2.0
    // gives "2" and only 0.125 uses all three.
    for (const auto& [value, want] : {std::pair{2.0, "2"}, std::pair{2.5, "2.5"}, std::pair{0.125, "0.125"}}) {
        FormatMinimalDecimals(text, value, 3);
        EXPECT_STREQ(text, want) << value;
    }
}

}  // namespace
}  // namespace scene_line_steps_test
