/*
 * Builds the wizard's tuning steps and carries their values between the shared records and what
 * the user sees. A step's create makes its controls, layout shows them and calls entered, and
 * attach with null calls leaving before the controls go; number and list steps use these two calls
 * to load or store values. The line steps do the same in showHook, with the photo frame settings
 * and the current scene in place of controls. runStep answers the page to go to, or the step
 * itself to stay.
 */
#include "ui/station/TuneSteps.h"

#include "Photo/PhotoFrameSettings.h"
#include "Photo/ScenePanels.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "mainlib/MainLoop.h"
#include "mainlib/ScreenBitmap.h"
#include "ui/scene/SceneBasisMenus.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>

namespace {

void SetSceneInt(SCENE_PANEL* scene, int id, int value)
{
    scene->setValue(id, PROPERTY_INT, &value);
}

// The scene's update after a hook changed its lines: an empty deferred
// call wakes the main loop.
void UpdateScene(SCENE_PANEL* scene, bool resetView)
{
    if (resetView)
        scene->resetView(nullptr, 0);
    scene->updateLayout();
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

}  // namespace

BITMAP_CONTROL* MakeStepPicture(EDIT_PANEL* frame, const char* file)
{
    // The bitmap is loaded here to find out whether the file can be shown. If not, the picture is
    // made without a file and carries the file name as text instead. After the release below, the
    // pointer is only compared with null.
    ScreenBitmap* bitmap = file && *file ? LoadScreenBitmap(file) : nullptr;
    BITMAP_CONTROL* c = MakeWizardPicture(frame, 193, bitmap ? file : nullptr, 0, 0);
    ReleaseScreenBitmap(bitmap);
    c->setBounds(0, 0, 182, 248);
    if (!bitmap && file) {
        auto* name = new CONTROL_TEXT(file);
        name->setColors(255, 255);
        c->setTextObject(name);
    }
    return c;
}

// ---- TUNE_STEP -------------------------------------------------------------------------------

TUNE_STEP::TUNE_STEP(const char* title, const char* description) : header("Wizard\\TuneIcon.bmp")
{
    header.setTexts(title, description);
}

void TUNE_STEP::create(EDIT_PANEL* frame)
{
    // The link is set only when the frame also offers WIZARD_BUTTONS; other frames still get the
    // controls.
    if (auto* buttons = dynamic_cast<WIZARD_BUTTONS*>(frame))
        link.set(buttons, this);
    header.create(frame);
}

void TUNE_STEP::attach(EDIT_PANEL* frame)
{
    // leaving has to run before the header and group are detached, while the controls are still in
    // place to be read. Clearing shown_ first makes a second attach with null do nothing here, and
    // a step that was never laid out does not write its values back.
    if (!frame && shown_) {
        shown_ = false;
        leaving();
    }
    header.attach(frame);
    group.attachToPanel(frame);
}

void TUNE_STEP::layout(GROUP_PLACE_FN place, int x, int y, void* data)
{
    header.layout(place, x, y, data);
    group.forEachWithRect(place, x + groupX, y + groupY, data);
    // This happens on every layout call, not just the first, so an entered override must bear
    // being repeated without a leaving in between.
    shown_ = true;
    entered();
}

void TUNE_STEP::forEachControl(GROUP_VISIT_FN fn, void* data)
{
    header.forEachControl(fn, data);
    group.forEach(fn, data);
}

// ---- PICTURE_STEP ----------------------------------------------------------------------------

PICTURE_STEP::PICTURE_STEP(const char* file, const char* title, const char* description)
    : TUNE_STEP(title, description), picture(file ? file : "")
{
}

PICTURE_STEP::~PICTURE_STEP()
{
    for (TEXT_LABEL* l : lines)
        delete l;
    delete pictureControl;
}

void PICTURE_STEP::create(EDIT_PANEL* frame)
{
    TUNE_STEP::create(frame);
    pictureControl = MakeStepPicture(frame, picture.c_str());
    group.addControl(pictureControl, 0, 0);
    for (int k = 0; k < PICTURE_STEP_LINES; ++k) {
        lines[k] = MakeWizardLabel(frame, texts_[k].c_str(), 184, 184);
        lines[k]->replaceText(texts_[k].c_str());
        lines[k]->setBounds(0, 0, 300, 16);
        // Rows are 20 pixels apart, starting at 20, to the right of the 182-pixel-wide picture.
        group.addControl(lines[k], 184, 20 * (k + 1));
    }
}

void PICTURE_STEP::show(int i)
{
    // Without a label only the drawing is skipped: the text stays in texts_, from which create
    // later makes the label.
    if (!lines[i])
        return;
    lines[i]->replaceText(texts_[i].c_str());
    lines[i]->redraw();
}

void PICTURE_STEP::appendLine(int index, const char* text)
{
    // Index -1 scrolls: each text moves up one row, the first is lost and the new one goes last,
    // so a, b, c followed by d would read b, c, d. Other indexes outside the rows are ignored, and
    // a null text empties its row.
    if (index == -1) {
        for (int i = 1; i < PICTURE_STEP_LINES; ++i) {
            texts_[i - 1] = texts_[i];
            show(i - 1);
        }
        index = PICTURE_STEP_LINES - 1;
    }
    if (index < 0 || index >= PICTURE_STEP_LINES)
        return;
    texts_[index] = text ? text : "";
    show(index);
}

// ---- GREEN_LINE_STEP, BLUE_LINE_STEP ---------------------------------------------------------

void ShowGreenFrameAndHolderLine(PhotoFrameNotifier& notifier, GREEN_FRAME_RECORD* green, HOLDER_LINE_RECORD* holder)
{
    if (green) {
        double l, t, r, b;
        green->get(&l, &t, &r, &b);
        notifier.setFrame1(l, t, r, b);
    }
    if (holder) {
        PhotoFrameSettingsRef settings;
        settings.attach();
        // The holder line gives only a bottom, so the other three sides are borrowed from frame 1.
        // That is why frame 1 is read after the green frame has been set above.
        const PHOTO_FRAME f1 = settings.getFrame1();
        notifier.setFrame3(f1.left, f1.top, f1.right, holder->get());
    }
}

void GREEN_LINE_STEP::showHook(int entering)
{
    if (entering) {
        PhotoFrameNotifier notifier(1);
        if (notifier.attach()) {
            ShowGreenFrameAndHolderLine(notifier, green, holder);
        }
    } else {
        // On the way out the frames, which may have changed during the step, go back into the
        // records. If the settings cannot be attached, the records keep their old values.
        PhotoFrameSettingsRef settings;
        if (settings.attach()) {
            if (holder)
                holder->set(settings.getFrame3().bottom);
            if (green) {
                const PHOTO_FRAME f1 = settings.getFrame1();
                green->set(f1.left, f1.top, f1.right, f1.bottom);
            }
        }
    }
    if (SCENE_PANEL* scene = CurrentScene()) {
        SetSceneInt(scene, SCENE_VALUE_FRAME1, entering);
        SetSceneInt(scene, SCENE_VALUE_FRAME3, entering);
        SetSceneInt(scene, SCENE_VALUE_FLAG45, 0);
        SetSceneInt(scene, SCENE_VALUE_FRAME2, 0);
        UpdateScene(scene, entering != 0);
    }
}

BLUE_LINE_STEP::BLUE_LINE_STEP(const char* file, LINE_PAIR_RECORD* blue, FRAME_RECORD* yellow)
    : PICTURE_STEP(file, "Setting yellow and blue lines."), blue(blue), yellow(yellow)
{
}

void BLUE_LINE_STEP::showHook(int entering)
{
    if (entering) {
        PhotoFrameNotifier notifier(1);
        if (notifier.attach()) {
            if (yellow)
                notifier.setFrame1(yellow->left, yellow->top, yellow->right, yellow->bottom);
            // Left -10 and right 11 lie far outside the picture's 0 to 1, so only the top and
            // bottom edges appear, as two horizontal lines. Reading back therefore takes just
            // those two.
            if (blue)
                notifier.setFrame2(-10.0, blue->top, 11.0, blue->bottom);
        }
    } else {
        PhotoFrameSettingsRef settings;
        if (settings.attach()) {
            // Both frames are copied, since frame 1 is overwritten below while its left and right
            // are still needed.
            const PHOTO_FRAME f1 = settings.getFrame1(), f2 = settings.getFrame2();
            if (yellow)
                yellow->set(f1.left, f1.top, f1.right, f1.bottom);
            if (blue)
                blue->set(f2.top, f2.bottom);
            // The holder frame spans both; the green frame a little more.
            const double top = std::min(f1.top, f2.top), bottom = std::max(f1.bottom, f2.bottom);
            // With yellow from 0.40 to 0.50 and blue from 0.45 to 0.60, top is 0.40 and bottom
            // 0.60: frame 3 then runs from 0.40 to 0.605 and frame 1 from 0.39 to 0.61.
            PhotoFrameNotifier notifier(1);
            if (notifier.attach()) {
                notifier.setFrame3(f1.left, top, f1.right, bottom + 0.005);
                notifier.setFrame1(f1.left, top - 0.01, f1.right, bottom + 0.01);
            }
        }
    }
    if (SCENE_PANEL* scene = CurrentScene()) {
        // Leaving sets this fixed colour; it does not restore whatever value the scene had before
        // the step.
        SetSceneInt(scene, SCENE_VALUE_COLOUR, entering ? 0xFF0000 : 0x00FF00);
        SetSceneInt(scene, SCENE_VALUE_FRAME1, entering);
        SetSceneInt(scene, SCENE_VALUE_FRAME3, 0);
        SetSceneInt(scene, SCENE_VALUE_FLAG45, 0);
        SetSceneInt(scene, SCENE_VALUE_FRAME2, entering);
        UpdateScene(scene, entering != 0);
    }
}

WIZARD_STEP* BLUE_LINE_STEP_START::runStep()
{
    // Only an answer of 1 moves on; any other answer, or no starter, keeps the wizard on this
    // page.
    if (starter && starter->RunProcess() == 1)
        return nextPage;
    return this;
}

// ---- NUMBER_STEP -----------------------------------------------------------------------------

NUMBER_STEP::NUMBER_STEP(const char* title, const char* description) : TUNE_STEP(title, description)
{
    groupX = 24;
    groupY = 124;
}

NUMBER_STEP::~NUMBER_STEP()
{
    // Only the controls are deleted. The holders are lent to the step and must outlive its last
    // leaving.
    for (NUMBER_ITEM& item : items) {
        delete item.labelControl;
        delete item.slider;
    }
}

void NUMBER_STEP::addItem(const char* label, INT_VALUE* holder, int minimum, int maximum)
{
    // Items are to be added before create: one added later has no slider, and entered and leaving
    // pass over it.
    items.push_back({holder, label ? label : "", minimum, maximum, nullptr, nullptr});
}

void NUMBER_STEP::addImageCount(INT_VALUE* holder)
{
    addItem("Number of images:", holder, 1, 3600);
}

void NUMBER_STEP::create(EDIT_PANEL* frame)
{
    TUNE_STEP::create(frame);
    for (size_t i = 0; i < items.size(); ++i) {
        NUMBER_ITEM& item = items[i];
        // Rows are 26 pixels apart and a label sits 4 below its slider's top: the third item has
        // its slider at 52 and its label at 56.
        const int y = 26 * static_cast<int>(i);
        item.labelControl = MakeWizardLabel(frame, item.label.c_str(), 184, 184);
        group.addControl(item.labelControl, 0, y + 4);
        item.slider = new INT_SLIDER(frame, 0, 0, 128, 0);
        item.slider->setStandardHeight();
        item.slider->setRange(item.minimum, item.maximum);
        group.addSliderField(item.slider, 200, y);
    }
}

void NUMBER_STEP::entered()
{
    for (NUMBER_ITEM& item : items)
        if (item.slider && item.holder)
            item.slider->setValue(item.holder->get());
}

void NUMBER_STEP::leaving()
{
    // Every slider value is written, changed or not; a NOTIFYING_INT_HOLDER tells its owner only
    // of a real change.
    for (NUMBER_ITEM& item : items)
        if (item.slider && item.holder)
            item.holder->set(item.slider->getValue());
}

WIZARD_STEP* NUMBER_STEP_START::runStep()
{
    if (starter && starter->RunProcess() == 1)
        return nextPage;
    return this;
}

// ---- HOLDER_LIST_STEP ------------------------------------------------------------------------

namespace {

// One holder of the list: its name and index.
class HOLDER_NAME : public OBJECT {
public:
    HOLDER_NAME(const char* name, int index) : name_(name ? name : ""), index(index) {}
    const char* getName() const override { return name_.c_str(); }

    // A copy of the name, so that the row does not depend on the pointer in the record that refill
    // read.
    std::string name_;
    int index;
};

int HolderOptionToggled(void* step)
{
    static_cast<HOLDER_LIST_STEP*>(step)->optionToggled();
    return 0;
}

}  // namespace

HOLDER_LIST_STEP::HOLDER_LIST_STEP(const char* title, const char* description, const char* option,
                                   INT_HOLDER* optionHolder, WIZARD_STEP* nextPage, WIZARD_STEP* backPage,
                                   HOLDER_VALIDATOR validator, void* data)
    : TUNE_STEP(title, description), list(400, option ? 180 : 200), optionText(option ? option : ""),
      optionHolder(optionHolder), nextPage(nextPage), backPage(backPage), validator(validator), validatorData(data)
{
    groupX = 48;
    groupY = 86;
}

HOLDER_LIST_STEP::~HOLDER_LIST_STEP()
{
    delete optionBox;
}

void HOLDER_LIST_STEP::create(EDIT_PANEL* frame)
{
    TUNE_STEP::create(frame);
    list.create(frame);
    list.setListener(this);
    if (!optionText.empty()) {
        // Both callback slots get the same handler, which does not look at which of them fired.
        optionBox = new CHECK_BOX(frame->getWindow(), 0, 0, &HolderOptionToggled, &HolderOptionToggled, this,
                                  optionText.c_str());
        group.addControl(optionBox, 0, 0);
    }
}

void HOLDER_LIST_STEP::attach(EDIT_PANEL* frame)
{
    TUNE_STEP::attach(frame);
    list.attach(frame);
}

void HOLDER_LIST_STEP::layout(GROUP_PLACE_FN place, int x, int y, void* data)
{
    // The rows are rebuilt before the list is placed, so each layout shows the zoom's present
    // holders and drops a selection that was not yet confirmed.
    refill();
    // An option box takes the top 20 pixels. With the heights given to the constructor the list
    // ends at the same place either way: 108 + 180 and 88 + 200 are both 288.
    list.layout(place, x + 48, y + (optionText.empty() ? 88 : 108), data);
    TUNE_STEP::layout(place, x, y, data);
}

void HOLDER_LIST_STEP::forEachControl(GROUP_VISIT_FN fn, void* data)
{
    TUNE_STEP::forEachControl(fn, data);
    list.forEachControl(fn, data);
}

void HOLDER_LIST_STEP::leaving()
{
    if (optionHolder)
        optionHolder->set(optionChecked() ? 1 : 0);
}

bool HOLDER_LIST_STEP::optionChecked() const
{
    return optionBox && optionBox->isChecked();
}

int HOLDER_LIST_STEP::selectedHolder() const
{
    OBJECT_VIEW* view = list.getView();
    int at = -1;
    OBJECT_VIEW_ITEM* item = view ? view->findItem(&at, true) : nullptr;
    auto* holder = item ? dynamic_cast<HOLDER_NAME*>(item->get()) : nullptr;
    // -1 stands for no view, no item found or an item of another type; real indexes start at 0.
    return holder ? holder->index : -1;
}

int HOLDER_LIST_STEP::buttonFlags()
{
    // The two masks differ only in bit 0x20, which is present once a holder is selected or the
    // option is checked.
    return selectedHolder() >= 0 || optionChecked() ? 0xFC : 0xDC;
}

void HOLDER_LIST_STEP::optionToggled()
{
    // The option and a selected holder exclude each other. Unchecking clears the selection too, so
    // the user then has to pick a holder again. The notification comes last, when buttonFlags
    // already answers for the new state.
    if (OBJECT_VIEW* view = list.getView())
        view->deselectAll();
    link.notify(this);
}

void HOLDER_LIST_STEP::refill()
{
    OBJECT_VIEW* view = list.getView();
    if (!view)
        return;
    view->clear();
    ZOOM_REFERENCE zoom;
    int current = -1;
    // No row has index -1, so an unreadable current holder leaves the list without a selection.
    if (zoom.read(ZOOM_VALUE_HOLDER, PROPERTY_INT, &current) != 0)
        current = -1;
    for (int i = 0;; ++i) {
        HOLDER_INDEX_RECORD record{static_cast<int32_t>(sizeof(HOLDER_INDEX_RECORD)), i, nullptr, nullptr};
        // The number of holders is not asked for: the first refused index ends the list. Without a
        // zoom system index 0 is refused already and the list stays empty.
        if (zoom.read(ZOOM_VALUE_HOLDER_RECORD, PROPERTY_POINTER, &record) != 0)
            break;
        OBJECT_VIEW_ITEM* item = view->addItem(new HOLDER_NAME(record.name, i), true);
        if (!optionChecked() && i == current)
            item->itemFlags |= OBJECT_ITEM_SELECTED;
    }
    view->layout();
}

WIZARD_STEP* HOLDER_LIST_STEP::runStep()
{
    // With the option checked the validator is asked about -1 and the zoom's holder is left as it
    // was.
    if (optionChecked())
        return !validator || validator(-1, validatorData) ? nextPage : this;
    const int index = selectedHolder();
    // The validator is asked before the write, so a rejected holder never reaches the zoom system.
    // Without a validator any selected holder is accepted.
    if (index < 0 || (validator && !validator(index, validatorData)))
        return this;
    ZOOM_REFERENCE zoom;
    zoom.write(ZOOM_VALUE_HOLDER, PROPERTY_INT, &index);
    return nextPage;
}
