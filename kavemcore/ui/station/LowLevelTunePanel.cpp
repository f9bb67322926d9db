/*
 * Builds the two tuning panels, wires their buttons and keeps some of their fields in step with
 * the zoom system. Controls are registered by name, and those names are the link to everything
 * else: the click handlers, the zoom listener and the tuning run look controls up by them. An
 * edited gauge width or a clicked transform box is written to the zoom system, and a change heard
 * from there comes back through zoomChanged into the same controls. Each constructor therefore
 * creates its controls first and calls attachZoom last. The frame button copies zoom values into
 * the photo view's frames, and FramesMatch tells it whether to load or hide them.
 */
#include "ui/station/LowLevelTunePanel.h"

#include "Device/PanelPositions.h"
#include "Photo/FrameEditors.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ScenePanels.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/LowLevelTune.h"
#include "ui/station/TunePhotos.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

namespace {

// The three gauge widths take consecutive ids, 32 to 34, so the index of a gauge is its id minus
// 32.
enum : int {
    LLT_ZOOM_GAUGE_1 = 32,
    LLT_ZOOM_USE_TRANSFORM = 46,
};

// The order must follow the zoom ids: entry 0 goes with 32, entry 2 with 34.
const char* const kLltGauges[3] = {"widthInMeter1", "widthInMeter2", "widthInMeter3"};
// The index of the chosen entry is the field's value, so reordering the list changes what
// "planePosition" means to its reader; index 0, "Average", is the starting choice.
const char* const kLltPlanePositions[] = {"Average", "Down", "Up", "Medium", nullptr};

// The argument must have been registered as exactly a LOW_LEVEL_TUNE_PANEL pointer, because a cast
// back from void* adjusts nothing. The helpers below take that type for this reason.
LOW_LEVEL_TUNE_PANEL* LltPanelOf(void* argument) { return static_cast<LOW_LEVEL_TUNE_PANEL*>(argument); }

void LltLabel(LOW_LEVEL_TUNE_PANEL* panel, const char* name, int x, int y, const char* text)
{
    auto* label = new TEXT_LABEL(panel->getWindow(), x, y, text);
    label->attach();
    panel->addControl(label, name);
}

// The same callback is passed for both handler arguments, and it gets the panel rather than the
// box, so a handler has to find its box by name.
CHECK_BOX* LltBox(LOW_LEVEL_TUNE_PANEL* panel, const char* name, int x, int y, const char* text, bool on,
               WIDGET_CALLBACK changed = nullptr)
{
    auto* box = new CHECK_BOX(panel->getWindow(), x, y, changed, changed, panel, text);
    if (on)
        box->setState(WIDGET_PRESSED);
    box->attach();
    panel->addControl(box, name);
    return box;
}

void LltButton(LOW_LEVEL_TUNE_PANEL* panel, const char* name, int x, int y, int width, const char* text, WIDGET_CALLBACK click)
{
    auto* button = new BUTTON(panel->getWindow(), x, y, width, 20, nullptr, click, panel);
    button->setText(text);
    button->attach();
    panel->addControl(button, name);
}

NUMBER_EDIT* LltNumber(LOW_LEVEL_TUNE_PANEL* panel, const char* name, int x, int y, int width, double value,
                    EDIT_CALLBACK changed = nullptr)
{
    auto* field = new NUMBER_EDIT(panel, x, y, width);
    field->setHeight(20);
    field->setDecimals(3);
    field->setValue(value);
    // The callback is installed after the first setValue, so the starting value cannot be written
    // to the zoom system through it.
    if (changed)
        field->setChangeCallback(changed, panel);
    field->attach();
    panel->addValueField(field, name);
    return field;
}

int LltRunClicked(void* argument)
{
    StartLowLevelTune(LltPanelOf(argument));
    return 1;
}

// The box writes its state as zoom value 46.
int LltTransformClicked(void* argument)
{
    // Looked up by name because the argument is the panel. A missing box counts as unchecked and
    // writes 0.
    auto* box = dynamic_cast<WIDGET*>(LltPanelOf(argument)->findControl("usePhotoTransformation"));
    const int on = box && (box->getState() & WIDGET_PRESSED) ? 1 : 0;
    if (COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem()) {
        zoom->setValue(LLT_ZOOM_USE_TRANSFORM, PROPERTY_INT, &on);
        zoom->release();
    }
    return 1;
}

// A null panel, an unknown name or a control that is not a widget all read as unchecked. The
// compact panel relies on this, as it has no stage boxes of the full one.
bool LltChecked(NAMED_PANEL* panel, const char* name)
{
    auto* box = panel ? dynamic_cast<WIDGET*>(panel->findControl(name)) : nullptr;
    return box && (box->getState() & WIDGET_PRESSED);
}

// The active photo view redrawn and the screen refreshed.
void LltRedrawView(OBJECT* view)
{
    if (SCENE_PANEL* scene = AsScenePanel(view))
        scene->refresh();
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

// "Frame": the active photo view shows the zoom's frames (the zoom and
// flip frames with one of those stages checked, else the holder's), or
// hides them when it shows them as they stand.
int LltFrameClicked(void* argument)
{
    auto* panel = LltPanelOf(argument);
    OBJECT* view = GetCurrentObject();
    // Acquired only to learn whether a zoom system exists; without a view or a zoom system the
    // click does nothing.
    COUNTED_CALLBACK_LIST* zoom = view ? AcquireZoomSystem() : nullptr;
    if (!zoom)
        return 1;
    zoom->release();
    // FramesMatch makes the same choice from the same two boxes, and the two must stay in
    // agreement, or the test below would compare other values than the ones loaded here.
    const int mode = LltChecked(panel, "useAutomaticLevel") || LltChecked(panel, "useAutomaticFlip") ? 1 : 0;
    // Hiding needs both conditions. If the holder's frame is shown and "Find vertical flip" is
    // then checked, the comparison moves to ids 24 to 31, so a click with differing values loads
    // the new frames instead of hiding the old one.
    if (ReadSceneFlag(view, SCENE_VALUE_FRAME1) && FramesMatch(panel)) {
        WriteSceneFlag(view, SCENE_VALUE_FRAME2, 0);
        WriteSceneFlag(view, SCENE_VALUE_FRAME1, 0);
    } else {
        if (mode) {
            // The ids are passed as left, top, right, bottom, while the zoom numbers them left,
            // right, top, bottom; hence 24, 26, 25, 27.
            ReadZoomFrame(24, 26, 25, 27, &SetGreenFramePixels);
            ReadZoomFrame(28, 30, 29, 31, &SetYellowFramePixels);
        } else {
            ReadZoomFrame(42, 44, 43, 45, &SetGreenFramePixels);
        }
        // The second frame is shown only in mode 1; the holder has a single frame, so mode 0
        // switches the second off.
        WriteSceneFlag(view, SCENE_VALUE_FRAME2, mode);
        WriteSceneFlag(view, SCENE_VALUE_FRAME1, 1);
    }
    LltRedrawView(view);
    return 1;
}

// "Green": the active photo view's frames on or off.
int LltGreenClicked(void*)
{
    OBJECT* view = GetCurrentObject();
    // The flag is inverted first, and the redraw follows only when the write returned 0 and the
    // view is a scene panel.
    if (view && WriteSceneFlag(view, SCENE_VALUE_FRAME1, ReadSceneFlag(view, SCENE_VALUE_FRAME1) ? 0 : 1) == 0 &&
        IsScenePanel(view))
        LltRedrawView(view);
    return 1;
}

// "Make": the photo transformation from the current photo of a grid.
int LltMakeClicked(void*)
{
    MakeGridPhotoTransformation();
    return 1;
}

// The callback receives nothing but the panel, so the gauge's index is compiled in, giving one
// function per field. The field needs no null check: gaugeRow registers it under this very name
// before it can report a change.
template <int I>
void LltGaugeChanged(void* argument)
{
    auto* field = static_cast<NUMBER_EDIT*>(LltPanelOf(argument)->findValueField(kLltGauges[I]));
    SetZoomValueDouble(field->getValue(), LLT_ZOOM_GAUGE_1 + I);
}

void LltZoomHeard(void* data, int id, int)
{
    static_cast<LOW_LEVEL_TUNE_PANEL*>(data)->zoomChanged(id);
}

}  // namespace

LOW_LEVEL_TUNE_PANEL::LOW_LEVEL_TUNE_PANEL()
{
    LltButton(this, "processRun", 8, 206, 64, "Tune", &LltRunClicked);
    LltButton(this, "setYellowFrame", 172, 206, 76, "Frame", &LltFrameClicked);
    createTabBar(8, 228, 240);

    selectPage(addPage(" Main"));
    LltBox(this, "useAutomaticLevel", 8, 30, "Find zoom factor", false);
    LltBox(this, "useAutomaticFlip", 8, 50, "Find vertical flip", true);
    LltBox(this, "useAutomaticHolder", 8, 70, "Find holder plane", true);
    LltBox(this, "findVerticalSize", 148, 30, "Horisontal", false);
    LltBox(this, "usePhotoTransformation", 148, 50, "Transform", false, &LltTransformClicked);
    LltLabel(this, "s_imagesNumber", 8, 90, "Number of images");
    // The slider's range is 1 to 1600 images, starting at 20.
    auto* images = new INT_SLIDER(this, 120, 88, 112, 0);
    images->setStandardHeight();
    images->setRange(1, 1600);
    images->setValue(20);
    images->attach();
    addValueField(images, "imagesNumber");
    gaugeRow(110);
    LltNumber(this, "devVol", 204, 148, 44, 0.003);
    LltLabel(this, "s_devVol", 139, 150, "Dev (vol)");
    LltNumber(this, "devMax", 89, 148, 44, 0.015);
    LltLabel(this, "s_devMax", 8, 150, "Dev (max)");
    auto* position = new LIST_SLIDER(this, 120, 168, 112, 0);
    position->setStandardHeight();
    position->setItems(kLltPlanePositions, 0, 3);
    position->setValue(0);
    position->attach();
    addValueField(position, "planePosition");
    LltLabel(this, "s_planePosition", 8, 170, "Plane position");

    selectPage(addPage(" Other"));
    LltBox(this, "useRemoveContours", 8, 30, "Auto remove contours", true);
    LltLabel(this, "s_photoTransformation", 8, 50, "Photo transformation");
    LltButton(this, "makePhotoTransformation", 168, 48, 80, "Make", &LltMakeClicked);
    LltBox(this, "useShaftBeat", 8, 68, "Find shaft beat", false);
    LltBox(this, "useHolderDeviation", 8, 88, "Find holder deviation", false);

    showPage(1);
    // Last, because it copies the current zoom values into controls found by name, which must
    // exist by then.
    attachZoom();
}

LOW_LEVEL_TUNE_PANEL::LOW_LEVEL_TUNE_PANEL(uint32_t bits)
{
    LltButton(this, "processRun", 8, 226, 64, "Tune", &LltRunClicked);
    LltButton(this, "setGreenFrame", 172, 226, 76, "Green", &LltGreenClicked);
    // A row's show bit is followed by its check bit, except the gauge row, which has bit 6 alone;
    // the rows after it therefore start at odd bits 7, 9 and 11. In TUNE_PANEL_MENU_BITS all seven
    // show bits are set, and of the check bits 1, 3, 5, 8, 10 and 12 only 12 is.
    static const struct {
        const char* name;
        const char* label;
        int show;  // the gauge row: -1
    } rows[] = {
        {"useCramp", "Find jigsaw position", 0},
        {"findHorisontalPlane", "Find horisontal plane", 2},
        {"findZoom", "Zoom", 4},
        {nullptr, nullptr, 6},
        {"findLeftMaximum", "Left Maximum", 7},
        {"findRightMinimum", "Right Minimum", 9},
        {"findJigsawDown", "Find jigsaw position (down)", 11},
    };
    int y = 30;
    for (const auto& row : rows) {
        // A skipped row takes no height, so the rows below it move up.
        if (!(bits & (1u << row.show)))
            continue;
        if (!row.name) {
            gaugeRow(y);
            // The label takes 18 and the 20 high fields stand under it, 38 together.
            y += 38;
            continue;
        }
        LltBox(this, row.name, 8, y, row.label, (bits & (1u << (row.show + 1))) != 0);
        y += 18;
    }
    attachZoom();
}

LOW_LEVEL_TUNE_PANEL::~LOW_LEVEL_TUNE_PANEL()
{
    if (zoom_) {
        // The listener is removed with the same function and data it was added with, while the
        // reference is still held; otherwise a later change would call into a deleted panel.
        zoom_->unadvise(&LltZoomHeard, this);
        zoom_->release();
    }
}

void LOW_LEVEL_TUNE_PANEL::fillSystemMenu(MENU* menu)
{
    menu->addItem(nullptr, nullptr, "Set advanced mode", 0);
    menu->addSeparator();
    NAMED_PANEL::fillSystemMenu(menu);
}

void LOW_LEVEL_TUNE_PANEL::gaugeRow(int y)
{
    static const EDIT_CALLBACK changed[3] = {&LltGaugeChanged<0>, &LltGaugeChanged<1>, &LltGaugeChanged<2>};
    LltLabel(this, "s_masterGauge", 8, y, "Size of master gauge");
    // Fields 78 wide at a pitch of 81 start at x 8, 89 and 170 and end at 248.
    for (int i = 0; i < 3; ++i)
        LltNumber(this, kLltGauges[i], 8 + 81 * i, y + 18, 78, 0, changed[i]);
}

void LOW_LEVEL_TUNE_PANEL::attachZoom()
{
    // The reference is kept until the destructor. Without a zoom system zoom_ stays null and the
    // panel works without following it.
    zoom_ = AcquireZoomSystem();
    if (!zoom_)
        return;
    zoom_->advise(&LltZoomHeard, this);
    // Listening reports only later changes, so the present values are fetched by calling the
    // handler once for each id it knows.
    for (int id : {32, 33, 34, int(LLT_ZOOM_USE_TRANSFORM), int(ZOOM_VALUE_HAS_TRANSFORM)})
        zoomChanged(id);
}

void LOW_LEVEL_TUNE_PANEL::zoomChanged(int id)
{
    if (!zoom_)
        return;
    if (id >= LLT_ZOOM_GAUGE_1 && id < LLT_ZOOM_GAUGE_1 + 3) {
        double width = 0;
        auto* field = static_cast<NUMBER_EDIT*>(findValueField(kLltGauges[id - LLT_ZOOM_GAUGE_1]));
        // getValue returns 0 on success; a value that cannot be read leaves the field as it was.
        // The field is missing when the compact panel was built without its gauge row.
        if (field && zoom_->getValue(id, PROPERTY_DOUBLE, &width) == 0)
            field->setValue(width);
        return;
    }
    auto* box = dynamic_cast<WIDGET*>(findControl("usePhotoTransformation"));
    int value = 0;
    // On the compact panel there is no such box, so ids other than the gauges end here.
    if (!box || (id != ZOOM_VALUE_HAS_TRANSFORM && id != LLT_ZOOM_USE_TRANSFORM) || zoom_->getValue(id, PROPERTY_INT, &value))
        return;
    // Whether a transformation exists decides if the box can be used; whether it is applied, value
    // 46, decides if it is checked.
    if (id == ZOOM_VALUE_HAS_TRANSFORM)
        box->enable(value != 0);
    else
        box->setState(value ? WIDGET_PRESSED : 0);
}

namespace {
LOW_LEVEL_TUNE_PANEL* LltPlace(LOW_LEVEL_TUNE_PANEL* panel, const char* title)
{
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    // Half the width of 256 is subtracted, which centres the panel horizontally on the position.
    panel->setRect(x - 128, y - 8, 256, 256);
    panel->setTitle(title);
    RepaintDesktop();
    panel->show(1);
    return panel;
}
}  // namespace

LOW_LEVEL_TUNE_PANEL* OpenTunePanel() { return LltPlace(new LOW_LEVEL_TUNE_PANEL(), "Tune"); }

LOW_LEVEL_TUNE_PANEL* OpenLowLevelTunePanel() { return LltPlace(new LOW_LEVEL_TUNE_PANEL(TUNE_PANEL_MENU_BITS), "Tune low-level hardware"); }

void InstallLowLevelTunePanels()
{
    SetWorkspaceAction(
        "Tune...", [] { OpenTunePanel(); }, "Choose and run the calibration stages of the low-level tuning");
    SetWorkspaceAction(
        "Tune low-level hardware...", [] { OpenLowLevelTunePanel(); },
        "The angle searches of the low-level tuning: jigsaw, plane, zoom values and edges");
}

bool FramesMatch(NAMED_PANEL* panel)
{
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    if (!zoom)
        return false;
    // Zoom ids of left, top, right, bottom against a frame's pixels.
    const auto same = [zoom](const int ids[4], void (*frame)(int*, int*, int*, int*)) {
        int pixels[4] = {0, 0, 0, 0};
        frame(&pixels[0], &pixels[1], &pixels[2], &pixels[3]);
        for (int i = 0; i < 4; ++i) {
            int value = 0;
            // A value that cannot be read counts as a mismatch, as does a difference of one pixel.
            if (zoom->getValue(ids[i], PROPERTY_INT, &value) != 0 || value != pixels[i])
                return false;
        }
        return true;
    };
    static const int green[4] = {24, 26, 25, 27}, yellow[4] = {28, 30, 29, 31}, holder[4] = {42, 44, 43, 45};
    // With either stage box checked both frames have to match; one that differs is enough for
    // false.
    const bool match = LltChecked(panel, "useAutomaticLevel") || LltChecked(panel, "useAutomaticFlip")
        ? same(green, &GetFrame1Pixels) && same(yellow, &GetFrame2Pixels)
        : same(holder, &GetFrame1Pixels);
    zoom->release();
    return match;
}
