/*
 * Runs the preview window for lines about to be burned: sets of lines become rows with check
 * boxes, drawn over the camera picture together with the polished diamonds and the rough model. A
 * tick goes through chooseRow, which changes the set's state, has the lengths and legend
 * recomputed and updates the overlay. The marking must be set before rows are added, because rows
 * are built with its layer planes. Darkness is shared with the marking panel through its process
 * values, and changes travel both ways. Drawing collects sets from the rows, burns them and closes
 * the window; saving and loading carry rows, states, darkness and marking.
 */
#include "Marking/panel/BurnPreviewPanel.h"
#include "Marking/lines/MarkingLinesView.h"
#include "Marking/panel/LineOverlay.h"
#include "Marking/panel/MarkingPanelPhoto.h"

#include "Device/PanelPositions.h"
#include "Device/StationOutputs.h"
#include "Diamond/CuttingFigures.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/lines/BurnedLines.h"
#include "Marking/lines/LineListBurn.h"
#include "Marking/lines/LineSets.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/process/ProcessValues.h"
#include "Marking/solution/Marking.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ScenePanels.h"
#include "Photo/SceneView.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/Desktop.h"
#include "mainlib/Object.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Legend boxes in category order (LINE_CATEGORY): their x at y = h + 36,
// and a flags word of each category.
const int kPreviewLegendX[LINE_CATEGORY_COUNT] = {10, 24, 194, 208, 222, 236, 250};
// A new category needs an entry in both arrays. A missing one would silently become 0, which puts
// its box at the left edge and gives it the flags word of the first category.
const uint32_t kPreviewCategoryFlags[LINE_CATEGORY_COUNT] = {0, 8, 2, 4, 0x20, 0x10, 0x40};

// The camera's capture size; 400 x 300 when it cannot be read.
void PreviewCaptureSize(int* w, int* h)
{
    *w = 0;
    *h = 0;
    PhotoFrameSettingsRef settings;
    if (settings.attach())
        settings.getCaptureSize(w, h);
    // The zeros set above survive a failed attach and lead here. One bad dimension replaces both,
    // so callers can divide by the width.
    if (*w <= 0 || *h <= 0) {
        *w = 400;
        *h = 300;
    }
}

int PreviewPictureHeight()
{
    int w = 0;
    int h = 0;
    PreviewCaptureSize(&w, &h);
    // Scales the height to a picture 400 wide: 640 x 480 gives 480 * 400 / 640 = 300. A very flat
    // capture such as 1000 x 100 would give 40 and is raised to 64.
    const int scaled = static_cast<int>(std::lround(h * 400.0 / w));
    return scaled < 64 ? 64 : scaled;
}

// The camera picture in the view: the capture at 400 / capture width,
// the photo and placement of the current scene, else the marking panel's
// photo under its camera's placement (without one the view's own); no
// photo: the view's no-photo colour.
void ShowPreviewCameraPicture(SCENE_VIEW_WINDOW* view)
{
    int w = 0;
    int h = 0;
    PreviewCaptureSize(&w, &h);
    VIEW_TRANSFORM t(view->viewTransform());
    t.setPictureSize(w, h);
    t.setCapture(0, 0, w, h, 0);
    SetCaptureFromFrameSettings(t);
    t.setZoom(400.0 / w);
    view->setViewTransform(t);
    const PHOTO_IMAGE* photo = nullptr;
    // The scene's placement is taken even when it has no usable photo. The marking panel's photo
    // then overrides that placement, provided the photo links to one.
    if (SCENE_PANEL* scene = AsScenePanel(GetCurrentObject())) {
        OBJECT* picture = scene->getPicture();
        if (picture && picture->getType() == PHOTO_IMAGE_TYPE)
            photo = static_cast<const PHOTO_IMAGE*>(picture);
        if (const BASIS* basis = scene->getBasis())
            view->placement = *basis;
    }
    if (!photo) {
        photo = MarkingPanelPhoto();
        // Its camera's placement, as a scene loading the photo takes it.
        if (OBJECT_LINK* l = photo ? photo->findLinkOfType(FULL_BASIS_TYPE) : nullptr)
            view->placement = BASIS(~static_cast<const CONFORM&>(static_cast<FULL_BASIS*>(l->target())->placement), 0);
    }
    // A photo without pixels or with an empty size counts as no photo.
    if (photo && photo->getPixels() && photo->width > 0 && photo->height > 0) {
        CopyPhotoImage(&view->photo, photo);
        view->flags |= SCENE_VIEW_CACHE_STALE;
    } else {
        view->flags |= SCENE_VIEW_NO_PHOTO;
    }
    view->rebuildPhotoCache();
    view->flags |= SCENE_VIEW_FULL_REPAINT;
    view->invalidate();
}

BURN_PREVIEW_PANEL* PreviewSelf(void* argument)
{
    // A void pointer must be cast back to the type it was made from, so callbacks using this have
    // to be registered with a BURN_PREVIEW_PANEL pointer, not with one of its bases.
    return static_cast<BURN_PREVIEW_PANEL*>(argument);
}

int PreviewDrawPressed(void* argument)
{
    // draw() ends by closing the panel, so the panel is not touched after the call.
    PreviewSelf(argument)->draw();
    return 0;
}

int PreviewCancelPressed(void* argument)
{
    PreviewSelf(argument)->cancel();
    return 0;
}

int PreviewMarkPressed(void* argument)
{
    PreviewSelf(argument)->switchOffOverlapped();
    return 0;
}

int PreviewClearPressed(void* argument)
{
    PreviewSelf(argument)->restoreLines();
    return 0;
}

int PreviewDiamondsPressed(void* argument)
{
    PreviewSelf(argument)->toggleShown(0);
    return 0;
}

int PreviewModelPressed(void* argument)
{
    PreviewSelf(argument)->toggleShown(1);
    return 0;
}

void PreviewDarknessMoved(void* argument)
{
    BURN_PREVIEW_PANEL* panel = PreviewSelf(argument);
    MarkingOutPanel* owner = panel->markingPanel();
    // Without a marking panel the values are null and the slider's move is ignored.
    ApplyDarknessSlider(panel->darknessSlider(), owner ? owner->processValues() : nullptr);
}

void PreviewSettingsChanged(void* data, int id, int type)
{
    // Other properties are ignored. The slider takes over the new darkness but keeps its choice
    // texts, which attachSettings loaded.
    if (id != 45 || type != 2)
        return;
    BURN_PREVIEW_PANEL* panel = PreviewSelf(data);
    MarkingOutPanel* owner = panel->markingPanel();
    ShowDarknessValue(panel->darknessSlider(), owner ? owner->processValues() : nullptr, false);
}

// A 48 x 48 button showing "System\<picture>.bmp", and
// "System\<picture>1.bmp" while the mouse is over it.
BUTTON* PreviewPictureButton(BURN_PREVIEW_PANEL* panel, int x, int y, const char* picture, const char* tip,
                      WIDGET_CALLBACK action, const char* name)
{
    auto* b = new BUTTON(panel->getWindow(), x, y, 48, 48, nullptr, action, panel);
    const std::string file = std::string("System\\") + picture;
    SetHoverBitmaps(b, (file + ".bmp").c_str(), (file + "1.bmp").c_str());
    b->tipText = tip;
    b->attach();
    panel->addControl(b, name);
    return b;
}

POLYHEDRON* PreviewPlacedCopy(const PLACED_POLYHEDRON& placed)
{
    auto* copy = new POLYHEDRON;
    placed.polyhedron->copyTo(*copy);
    // The vertices themselves are moved into the placed position. Caches and side planes copied
    // with the body still describe the old position, so they are dropped or recomputed afterwards.
    // The caller owns the result.
    const CONFORM placement = placed.placement;
    for (int i = 0; i < copy->vertexCount; ++i)
        copy->vertices[i] = placement(copy->vertices[i]);
    copy->dropGeometryCaches();
    copy->computeSidePlanes();
    return copy;
}

// A stored diamond's polyhedron in the station frame, with its figure's
// colour; null when it has none.
POLYHEDRON* PreviewDiamondBody(DIAMOND_STORAGE* stored, int* colour)
{
    // A temporary figure turns the stored diamond into a shape and is freed on return; the result
    // is a separate copy that the caller owns. colour is written just before success, so it is
    // unchanged when null comes back.
    std::unique_ptr<DIAMOND_ENTRY> figure(MakeDefaultBrilliantFigure());
    if (!figure || !stored)
        return nullptr;
    stored->assignToFigure(*figure);
    figure->update();
    if (!figure->placed || !figure->placed->polyhedron)
        return nullptr;
    if (colour)
        *colour = figure->placed->defaultColour & 0xFF;
    return PreviewPlacedCopy(*figure->placed);
}

// The marking panel's rough model with its polyhedron; null without.
FIGURE_ENTRY* PreviewRoughModel(MarkingOutPanel* owner)
{
    auto* rough = owner ? dynamic_cast<FIGURE_ENTRY*>(owner->getFieldObject("model3Object")) : nullptr;
    // Checking the placement and polyhedron here lets callers use rough->placed without testing it
    // again.
    return rough && rough->placed && rough->placed->polyhedron ? rough : nullptr;
}

// Menu callbacks.
void PreviewMenuSave(void* argument)
{
    SaveBurnedLines(PreviewSelf(argument));
}

// The menu entries run the same actions as the picture buttons. They are separate functions
// because button callbacks return an int and menu callbacks return nothing.
void PreviewMenuDiamonds(void* argument)
{
    PreviewSelf(argument)->toggleShown(0);
}

void PreviewMenuModel(void* argument)
{
    PreviewSelf(argument)->toggleShown(1);
}

void PreviewMenuMark(void* argument)
{
    PreviewSelf(argument)->switchOffOverlapped();
}

void PreviewMenuClear(void* argument)
{
    PreviewSelf(argument)->restoreLines();
}

void PreviewFillLegend(MENU* menu, void*)
{
    std::string colour;
    menu->addItem(nullptr, nullptr, "Drawing lines:", 0);
    for (int c = 0; c < LINE_CATEGORY_COUNT; ++c) {
        // The second heading goes in front of this category, so the blocked categories have to
        // follow it in the enumeration.
        if (c == LINE_NEAR_POLISHED)
            menu->addItem(nullptr, nullptr, "Blocked lines:", 0);
        LineCategoryColourName(kPreviewCategoryFlags[c], colour);
        char text[128];
        std::snprintf(text, sizeof text, "  %s: %s", colour.c_str(), LineCategoryText(c));
        menu->addItem(nullptr, nullptr, text, 0);
    }
}

}  // namespace

void ShowDarknessValue(LIST_SLIDER* slider, PROCESS_VALUES* values, bool withTexts)
{
    if (!slider)
        return;
    if (withTexts && values) {
        PROPERTY_DESCRIPTOR d;
        // The texts are replaced only if the property describes itself as a list of choices.
        // Slider positions are choice indices: five choices give positions 0 to 4.
        if (values->describe(45, 1, &d) == 0 && d.editKind == 4 && d.extra) {
            const auto* choices = reinterpret_cast<const PROPERTY_CHOICES*>(d.extra);
            if (choices->count >= 1)
                slider->setItems(choices->texts, 0, choices->count - 1);
        }
    }
    int value = 0;
    // If there are no settings or the value cannot be read, the slider shows "n/a" and is disabled
    // until a later call succeeds.
    if (values && values->getValue(45, PROPERTY_INT, &value) == 0) {
        slider->setValue(value);
        slider->setEnabled(true);
    } else {
        slider->setText("n/a");
        slider->setEnabled(false);
    }
}

void ApplyDarknessSlider(LIST_SLIDER* slider, PROCESS_VALUES* values)
{
    if (!slider || !values)
        return;
    const int index = slider->getValue();
    // A refused value is undone on screen: the slider goes back to what the settings still hold.
    if (values->setValue(45, PROPERTY_INT, &index) != 0)
        ShowDarknessValue(slider, values, false);
}

namespace {

// The open previews, oldest first.
std::vector<BURN_PREVIEW_PANEL*>& OpenPreviews()
{
    // The list does not own the panels; the constructor adds them and the destructor takes them
    // out. Being local to the function, it is created on first use.
    static std::vector<BURN_PREVIEW_PANEL*> previews;
    return previews;
}

}  // namespace

BURN_PREVIEW_PANEL::BURN_PREVIEW_PANEL() : h_(PreviewPictureHeight())
{
    OpenPreviews().push_back(this);
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, -1);
    // 308 is half of 616, so the window is centred sideways on the given position.
    setRect(x - 308, y - 8, 616, h_ + 58);
    setTitle("Preview");
    DesktopWindow* w = getWindow();
    const int h = h_;

    // The overlay is built on the scene view, so the view comes first. With h = 300 the picture
    // covers y 30 to 330, the list 30 to 234, the picture buttons 238 to 286, and Draw and Cancel
    // end level with the picture at 330. The right column runs from x 414 to 606.
    scene_ = new SCENE_VIEW_WINDOW(w, 10, 30, 400, h);
    ShowPreviewCameraPicture(scene_);
    scene_->attach();
    overlay_ = new LINE_OVERLAY(scene_);
    list_ = new SCROLL_VIEW(w, 414, 30, 192, h - 96);
    list_->attach();
    toggles_[0] = PreviewPictureButton(this, 414, h - 62, "PVDiamond", "Show polished diamonds",
                                &PreviewDiamondsPressed, "pvDiamond");
    toggles_[1] = PreviewPictureButton(this, 462, h - 62, "PVModel", "Show rough model", &PreviewModelPressed,
                                "pvModel");
    PreviewPictureButton(this, 510, h - 62, "PVMark", "Remove lines from layers intersected with polish diamonds",
                  &PreviewMarkPressed, "pvMark");
    PreviewPictureButton(this, 558, h - 62, "PVClear", "Restore original lines selection", &PreviewClearPressed,
                  "pvClear");
    auto* label = new TEXT_LABEL(w, 414, h - 10, "Darkness");
    label->attach();
    addControl(label, "s_darkness");
    darkness_ = new LIST_SLIDER(this, 478, h - 12, 112, 0);
    darkness_->setStandardHeight();
    darkness_->setCallback(&PreviewDarknessMoved, this);
    addValueField(darkness_, "darkness");
    auto* draw = new BUTTON(w, 414, h + 10, 96, 20, nullptr, &PreviewDrawPressed, this);
    draw->setText("Draw");
    draw->attach();
    addControl(draw, "draw");
    auto* cancel = new BUTTON(w, 510, h + 10, 96, 20, nullptr, &PreviewCancelPressed, this);
    cancel->setText("Cancel");
    cancel->attach();
    addControl(cancel, "cancel");
    for (int c = 0; c < LINE_CATEGORY_COUNT; ++c) {
        auto* box = new BITMAP_CONTROL(w, kPreviewLegendX[c], h + 36, 14, 14);
        // The colour is a palette index in the low byte. The box starts without a tick;
        // updateStatistics writes the "v".
        const int index = static_cast<int>(LineCategoryColour(kPreviewCategoryFlags[c]) & 0xFF);
        box->setColors(index, index);
        box->setText("");
        box->getTextObject()->setOffset(4, 1);
        box->tipText = LineCategoryText(c);
        box->attach();
        char name[16];
        std::snprintf(name, sizeof name, "legend%i", c);
        addControl(box, name);
        legend_[c] = box;
    }
    lengthLabel_ = new TEXT_LABEL(w, 42, h + 34, "Line length 0.0mm");
    lengthLabel_->attach();
    addControl(lengthLabel_, "lineLength");
    blockedLabel_ = new TEXT_LABEL(w, 268, h + 34, "Blocked lines 0.0mm");
    blockedLabel_->attach();
    addControl(blockedLabel_, "blockedLength");
    // No settings are attached yet, so the slider starts as "n/a".
    ShowDarknessValue(darkness_, nullptr, false);
}

BURN_PREVIEW_PANEL::~BURN_PREVIEW_PANEL()
{
    // Leaving the list first keeps MarkingLineObject from finding a panel that is being destroyed.
    std::vector<BURN_PREVIEW_PANEL*>& open = OpenPreviews();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    sets_.clear();
    // The subscription must end while owner_ still leads to the marking panel; otherwise a later
    // darkness change would call into a freed preview.
    if (MarkingOutPanel* owner = markingPanel())
        owner->processValues()->unadvise(&PreviewSettingsChanged, this);
    delete owner_;
    // The drawings show the rows; the list lets go of them before they go.
    delete overlay_;
    delete list_;
    // The check boxes hold the row arguments as callback data, so they are deleted before those
    // arguments.
    for (CHECK_BOX* box : boxes_)
        delete box;
    for (ROW_ARGUMENT* a : rowArguments_)
        delete a;
    for (PREVIEW_LINE_SET* set : rows_)
        delete set;
    delete scene_;
    delete marking_;
}

MarkingOutPanel* BURN_PREVIEW_PANEL::markingPanel() const
{
    // Null until attachSettings has run, so callers test it. The cast holds because attachSettings
    // stores nothing but a MarkingOutPanel.
    return owner_ ? static_cast<MarkingOutPanel*>(owner_->get()) : nullptr;
}

int BURN_PREVIEW_PANEL::LINE_OBJECT::getValue(int id, int type, void* out)
{
    // Answers one question, the line sets as a pointer, and returns 1 for anything else. The
    // caller receives the address of the array itself, not a copy, and must not keep it beyond the
    // life of this object.
    if (id != MARKING_LINE_SETS_VALUE || type != PROPERTY_POINTER || !out)
        return 1;
    *static_cast<const PtrArray**>(out) = &sets_;
    return 0;
}

CALLBACK_LIST* MarkingLineObject(const MarkingOutPanel* panel)
{
    // Without this test a null panel would match a preview that has no marking panel.
    if (!panel)
        return nullptr;
    const std::vector<BURN_PREVIEW_PANEL*>& open = OpenPreviews();
    // Searching from the end makes the newest preview win when one marking panel has several open.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->markingPanel() == panel)
            return (*it)->lineObject();
    return nullptr;
}

void BURN_PREVIEW_PANEL::attachSettings(MarkingOutPanel* panel)
{
    if (!panel)
        return;
    // The old subscription is dropped before the reference changes, so the preview listens to one
    // panel at a time.
    if (MarkingOutPanel* old = markingPanel())
        old->processValues()->unadvise(&PreviewSettingsChanged, this);
    delete owner_;
    owner_ = new OBJECT_REF(panel);
    panel->processValues()->advise(&PreviewSettingsChanged, this);
    ShowDarknessValue(darkness_, panel->processValues(), true);
}

void BURN_PREVIEW_PANEL::setMarking(MARKING* marking)
{
    // The panel takes ownership of the marking. Overlay drawings are keyed by the addresses of its
    // diamonds, so they are removed before the old marking is deleted. Passing the same marking
    // again skips both steps.
    if (marking != marking_) {
        for (int i = 0; marking_ && i < marking_->diamondCount(); ++i)
            overlay_->remove(marking_->getDiamond(i));
        delete marking_;
    }
    marking_ = marking;
    // Rows already added are not rebuilt with the new planes, which is why the openers set the
    // marking first.
    planes_ = MarkingLayerPlanes(marking_);
    showBodies();
}

void BURN_PREVIEW_PANEL::repaintOverlay()
{
    overlay_->sceneMessage(LINE_OVERLAY_REGISTER_MESSAGE);
}

void BURN_PREVIEW_PANEL::showBodies()
{
    std::vector<std::pair<OBJECT*, int>> bodies;  // (key, flags bit)
    for (int i = 0; marking_ && i < marking_->diamondCount(); ++i)
        bodies.emplace_back(marking_->getDiamond(i), 0);
    if (FIGURE_ENTRY* rough = PreviewRoughModel(markingPanel()))
        bodies.emplace_back(rough, 1);
    for (const auto& [key, bit] : bodies) {
        const bool on = (shown_ >> bit) & 1;
        // A body is built the first time it is shown; later toggles just show or hide that
        // drawing. With shown_ = 2, bit 0 is clear and bit 1 set, so the diamonds are hidden and
        // the rough model is visible.
        if (on && !overlay_->drawingOf(key)) {
            int colour = 0;
            POLYHEDRON* body = nullptr;
            if (bit == 0) {
                body = PreviewDiamondBody(static_cast<DIAMOND_STORAGE*>(key), &colour);
            } else {
                const PLACED_POLYHEDRON& placed = *static_cast<FIGURE_ENTRY*>(key)->placed;
                body = PreviewPlacedCopy(placed);
                colour = placed.defaultColour & 0xFF;
            }
            overlay_->addDrawing(key, NewPreviewBodyView(body, colour));
        }
        if (overlay_->drawingOf(key))
            overlay_->show(key, on);
    }
    repaintOverlay();
}

namespace {

int PreviewRowTicked(void* argument)
{
    auto* a = static_cast<BURN_PREVIEW_PANEL::ROW_ARGUMENT*>(argument);
    a->panel->chooseRow(a->row, true);
    return 0;
}

int PreviewRowCleared(void* argument)
{
    auto* a = static_cast<BURN_PREVIEW_PANEL::ROW_ARGUMENT*>(argument);
    a->panel->chooseRow(a->row, false);
    return 0;
}

}  // namespace

void BURN_PREVIEW_PANEL::addRow(PREVIEW_LINE_SET* set)
{
    const int index = static_cast<int>(rows_.size());
    // The panel owns the set from here and deletes it in its destructor; sets_ lists the same
    // pointer for lineObject().
    rows_.push_back(set);
    sets_.add(set);
    // The check box keeps the address of its argument, so each is allocated by itself. Elements
    // stored directly in a vector would move when it grows.
    auto* argument = new ROW_ARGUMENT{this, index};
    rowArguments_.push_back(argument);
    auto* box = new CHECK_BOX(getWindow(), 0, nextY_, &PreviewRowTicked, &PreviewRowCleared, argument, set->getName());
    boxes_.push_back(box);
    list_->addChild(box, nullptr);
    nextY_ += 20;
    list_->setContentSize(list_->viewportWidth() - 16, nextY_);
    list_->layout();
    // The hook refreshes the lengths and legend after a change, without the set having to know the
    // panel's type.
    set->hookArgument = this;
    set->changeHook = [](void* panel) { static_cast<BURN_PREVIEW_PANEL*>(panel)->updateStatistics(); };
    if (set->chosen()) {
        box->setState(WIDGET_PRESSED);
    }
    overlay_->addDrawing(set, nullptr);
    overlay_->show(set, set->chosen());
    repaintOverlay();
    updateStatistics();
}

void BURN_PREVIEW_PANEL::addSet(const PtrArray& lines, const char* name)
{
    auto* set = new PREVIEW_LINE_SET(name);
    set->addLines(lines, planes_);
    // Bit 0 of the state means chosen, so a new set starts ticked.
    set->state = 1;
    addRow(set);
}

void BURN_PREVIEW_PANEL::addStoredSet(const PREVIEW_LINE_SET& stored, uint32_t state)
{
    auto* set = new PREVIEW_LINE_SET(stored.getName());
    // The stored pieces go through addLines again with this preview's planes. The state word is
    // then taken over whole, so rows saved unticked open unticked.
    set->addLines(stored.pieces, planes_);
    set->state = state;
    addRow(set);
}

void BURN_PREVIEW_PANEL::chooseRow(int row, bool chosen)
{
    if (row < 0 || row >= rowCount())
        return;
    PREVIEW_LINE_SET* set = rows_[static_cast<size_t>(row)];
    // Just bit 0 changes; the other state bits are kept.
    if (chosen)
        set->state |= 1;
    else
        set->state &= ~1u;
    CHECK_BOX* box = boxes_[static_cast<size_t>(row)];
    // The call may come from the box itself, which already shows the new state, or from code, in
    // which case the box has to follow.
    if (box->isChecked() != chosen)
        box->setState(chosen ? WIDGET_PRESSED : 0);
    if (set->changeHook)
        set->changeHook(set->hookArgument);
    overlay_->show(set, chosen);
    repaintOverlay();
}

void BURN_PREVIEW_PANEL::updateStatistics()
{
    const PREVIEW_STATISTICS s = PreviewStatistics(rows_);
    char text[64];
    std::snprintf(text, sizeof text, "Line length %.1fmm", s.drawn());
    lengthLabel_->setText(text);
    std::snprintf(text, sizeof text, "Blocked lines %.1fmm", s.blocked());
    blockedLabel_->setText(text);
    for (int c = 0; c < LINE_CATEGORY_COUNT; ++c) {
        legend_[c]->setState(s.ticked(c) ? WIDGET_PRESSED : 0);
        legend_[c]->setText(s.ticked(c) ? "v" : "");
        legend_[c]->redraw();
    }
    lengthLabel_->redraw();
    blockedLabel_->redraw();
}

void BURN_PREVIEW_PANEL::switchOffOverlapped()
{
    FIGURE_ENTRY* rough = PreviewRoughModel(markingPanel());
    // Without layers or a rough model there is nothing to compare with, and the rows stay as they
    // are.
    if (!marking_ || marking_->layerCount() == 0 || !rough)
        return;
    std::unique_ptr<POLYHEDRON> body(PreviewPlacedCopy(*rough->placed));
    std::vector<std::unique_ptr<POLYHEDRON>> diamonds;
    for (int i = 0; i < marking_->diamondCount(); ++i)
        if (POLYHEDRON* d = PreviewDiamondBody(marking_->getDiamond(i), nullptr))
            diamonds.emplace_back(d);
    // These plain pointers borrow from diamonds, which must live until the comparison below is
    // done. Diamonds that yield no body were left out.
    std::vector<const POLYHEDRON*> bodies;
    for (const auto& d : diamonds)
        bodies.push_back(d.get());
    SwitchOffOverlappedLines(rows_, *body, planes_, bodies);
    // The lengths follow at once (the labels would show stale lengths).
    updateStatistics();
    overlay_->changed();
    repaintOverlay();
}

void BURN_PREVIEW_PANEL::restoreLines()
{
    // Brings back the lines taken out by switchOffOverlapped, then refreshes labels and overlay in
    // the same way.
    RestoreSwitchedOffLines(rows_);
    updateStatistics();
    overlay_->changed();
    repaintOverlay();
}

void BURN_PREVIEW_PANEL::draw()
{
    LINE_SET_LIST sets;
    // The sets are collected for this one burn and freed as soon as BurnFormLines returns. Closing
    // comes last because the panel must not be used after it.
    AppendDrawSets(rows_, sets);
    BurnFormLines(sets, markingPanel(), nullptr, nullptr);
    sets.freeAll();
    PANEL::close(this);
}

void BURN_PREVIEW_PANEL::cancel()
{
    EngineSetValue(5, 1);
    PANEL::close(this);
}

void BURN_PREVIEW_PANEL::toggleShown(int bit)
{
    // Flips one bit: shown_ = 1 with bit 1 becomes 3, showing both kinds, and a second call gives
    // 1 again.
    shown_ ^= 1u << bit;
    showBodies();
    for (int i = 0; i < 2; ++i) {
        toggles_[i]->setState((shown_ >> i) & 1 ? WIDGET_PRESSED : 0);
        // The picture's look follows the state (raised while checked).
        RemoveHoverBitmaps(toggles_[i]);
    }
}

void BURN_PREVIEW_PANEL::fillSystemMenu(MENU* menu)
{
    menu->addSubmenu(&PreviewFillLegend, this, "Legend", 0);
    menu->addItem(&PreviewMenuSave, this, "Save current selected lines...", 0);
    menu->addSeparator();
    // The check marks are read from shown_ when the menu is filled, so they match the toggle
    // buttons at that moment.
    menu->addCheckItem(&PreviewMenuDiamonds, this, "Show polished diamond", shown_ & 1);
    menu->addCheckItem(&PreviewMenuModel, this, "Show rough diamond", (shown_ >> 1) & 1);
    menu->addItem(&PreviewMenuMark, this, "Remove lines from layers intersected with polish diamonds", 0);
    menu->addItem(&PreviewMenuClear, this, "Restore original lines selection", 0);
    menu->addSeparator();
    NAMED_PANEL::fillSystemMenu(menu);
}

BURN_PREVIEW_PANEL* OpenLinePreview(const LINE_SET_LIST& sets, const StringArray& names, MarkingOutPanel* panel)
{
    auto* preview = new BURN_PREVIEW_PANEL;
    preview->attachSettings(panel);
    if (panel) {
        // setMarking takes ownership, so the preview gets a clone and the marking panel keeps its
        // own.
        if (const MARKING* current = panel->currentMarking())
            preview->setMarking(current->clone());
    }
    // Names and sets are matched by index, so both lists must be in the same order.
    for (int i = 0; i < sets.count(); ++i)
        preview->addSet(sets.set(i)->lines, names.getString(i));
    RepaintDesktop();
    preview->show(1);
    return preview;
}

BURN_PREVIEW_PANEL* OpenBurnedLinesFile(const char* path, MarkingOutPanel* panel)
{
    BURNED_LINES stored(1);
    // The file is read before a window is created, so a bad path or file returns null and opens
    // nothing.
    if (!path || !*path || !ReadBurnedLinesFile(path, stored))
        return nullptr;
    auto* preview = new BURN_PREVIEW_PANEL;
    preview->attachSettings(panel);
    // The marking comes from the file, not from the marking panel, so the stored rows meet the
    // planes they were saved with.
    if (stored.getMarking())
        preview->setMarking(stored.getMarking()->clone());
    for (int i = 0; i < stored.setCount(); ++i)
        preview->addStoredSet(*stored.set(i), stored.state(i));
    // A negative darkness means none was stored. Otherwise it is also written to the marking
    // panel's settings, so opening a file can change them; if they refuse it, the slider returns
    // to their value. This follows attachSettings, which loads the choices.
    if (stored.darkness() >= 0) {
        preview->darknessSlider()->setValue(stored.darkness());
        ApplyDarknessSlider(preview->darknessSlider(), panel ? panel->processValues() : nullptr);
    }
    RepaintDesktop();
    preview->show(1);
    return preview;
}

bool SaveBurnedLinesFile(OBJECT_REF& panel, const char* path)
{
    // The cast gives null for a null or different object, so saving fails cleanly if the reference
    // no longer leads to a preview.
    auto* preview = dynamic_cast<BURN_PREVIEW_PANEL*>(panel.get());
    if (!preview || !path || !*path)
        return false;
    BURNED_LINES lines(0);
    PtrArray sets;
    std::vector<uint32_t> states;
    // Unticked rows are saved too, with their state words, so loading restores the same ticks.
    for (int i = 0; i < preview->rowCount(); ++i) {
        sets.add(preview->row(i));
        states.push_back(preview->row(i)->state);
    }
    LIST_SLIDER* slider = preview->darknessSlider();
    lines.setContent(sets, states, slider ? slider->getValue() : -1);
    lines.setMarking(preview->marking());
    return WriteBurnedLinesFile(lines, path);
}

namespace {

// The browser's site and the kinds the burned-lines dialogs ignore.
class BURNED_LINES_CLIENT : public FILE_DIALOG_CLIENT {
public:
    void setSite(FILE_DIALOG_SITE* site) override { site_ = site; }
    // The client deletes itself, so it must be made with new and not be deleted by whoever opened
    // the dialog.
    void destroy() override { delete this; }
    void cancel() override {}
    void listFilled() override {}
    void selectionChanged() override {}
    void objectClicked() override {}

protected:
    // Null until setSite is called; describe() and run() use it without a test and so must come
    // later.
    FILE_DIALOG_SITE* site_ = nullptr;
};

class BURNED_LINES_SAVE : public BURNED_LINES_CLIENT {
public:
    explicit BURNED_LINES_SAVE(BURN_PREVIEW_PANEL* panel) : panel_(panel) {}
    void describe() override
    {
        site_->setTitle("Save");
        site_->addFileType(kBurnedLinesFilter);
    }
    void run() override
    {
        std::string path;
        // A missing path and a failed write are both reported to the dialog through refuse().
        if (!site_->getPath(path) || !SaveBurnedLinesFile(panel_, path.c_str()))
            site_->refuse();
    }

private:
    OBJECT_REF panel_;
};

class BURNED_LINES_LOAD : public BURNED_LINES_CLIENT {
public:
    void describe() override
    {
        site_->setTitle("Load burned lines");
        site_->setButtonText("Open");
        site_->addFileType(kBurnedLinesFilter);
        // Options 16 and 17: the list mode and a file that must exist.
        site_->setListMode(true);
        site_->setMustExist(true);
    }
    void run() override
    {
        std::string path;
        // The marking panel is looked up when the file is opened, not when the dialog appears, so
        // the preview attaches to the panel current at that time.
        if (!site_->getPath(path) || !OpenBurnedLinesFile(path.c_str(), GetMarkingPanel()))
            site_->refuse();
    }
};

}  // namespace

void SaveBurnedLines(BURN_PREVIEW_PANEL* panel)
{
    if (panel)
        OpenFileDialogForObject(new BURNED_LINES_SAVE(panel));
}

void LoadBurnedLines()
{
    OpenFileDialogForObject(new BURNED_LINES_LOAD);
}

void RegisterBurnedLinesTypes()
{
    RegisterPreviewLineSetType();
    RegisterBurnedLinesType();
    RegisterMarkingLinesView();
}
