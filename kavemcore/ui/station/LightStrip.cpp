/*
 * Builds a row of columns, one for each camera property the camera answers and one for each light
 * output, and keeps their controls in step with the device. A moved bar, typed field or toggled
 * box calls the column's write, and a refused write shows the device's own value again. Changes
 * made elsewhere arrive through listeners, possibly on another thread, and are passed to the main
 * thread with the column's key instead of its address. The key is looked up there, so a call that
 * arrives after the column was deleted does nothing. Bars run inverted: their low end stands for
 * the highest value.
 */
#include "ui/station/LightStrip.h"

#include "Device/EngineDevice.h"
#include "Device/StationOutputs.h"
#include "Photo/PHOTO/PhotoDriver.h"
#include "Photo/ZoomStates.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/EngineFonts.h"
#include "ui/photo/CameraPanel.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

namespace {

// A row's place in this table is packed into the listener argument in kStripPropertyBits bits, so
// the table can hold at most 8 rows.
const LIGHT_STRIP_PROPERTY kStripProperties[LIGHT_STRIP_CAMERA_PROPERTIES] = {
    {ZOOM_CAMERA_BRIGHTNESS, "System\\IBrightness.bmp", nullptr, 0, 255, 0},
    {ZOOM_CAMERA_CONTRAST, "System\\IContrast.bmp", nullptr, 0, 255, 0},
    {ZOOM_CAMERA_GAIN, "System\\IGain.bmp", nullptr, 0, 100, 1},
    {ZOOM_CAMERA_SHUTTER, "System\\IShutter.bmp", "Tv", -10, 4, 0},
};

// The output number is the index; entry 0 also serves as the name of numbers outside the table.
const char* const kStripOutputNames[] = {"n/a", "Rear", "Front", "Dark", "Pump", "LaserPower"};

constexpr int kStripPitchLow = 32, kStripPitchHigh = 44;
constexpr int kStripBarWidth = 16, kStripFieldWidth = 32, kStripFieldHeight = 20, kStripIconSize = 18;
// Brightness and bar position add up to 101: brightness 100 stands at 1 and brightness 1 at 100.
// The bar therefore cannot reach 0, which only the field can.
constexpr int kStripLightBarLow = 1, kStripLightBarHigh = 100;
constexpr double kStripOn = LIGHT_STRIP_LEVEL_ON;

// The open columns by key; main thread only.
std::map<int, LIGHT_STRIP_COLUMN*>& StripOpenColumns()
{
    static std::map<int, LIGHT_STRIP_COLUMN*> columns;
    return columns;
}
// Incremented before use, so the first key is 1 and keys are not handed out again when a column
// goes. A camera listener argument is therefore never null, and CAMERA_COLUMN can use null for
// "not listening".
int gStripNextColumnKey = 0;

// A camera listener's argument: the column's key and the property's place
// in the table, so that the driver's thread filters without touching the
// column.
constexpr int kStripPropertyBits = 3;
// Key 5 with index 2 gives 5 * 8 + 2 = 42; StripCameraHeard takes 42 & 7 = 2 and 42 >> 3 = 5 back
// out.
void* StripCameraListenerArgument(int key, int index)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>((key << kStripPropertyBits) | index));
}

void StripColumnChangedOnMain(void* argument)
{
    if (LIGHT_STRIP_COLUMN* column = LIGHT_STRIP_COLUMN::find(static_cast<int>(reinterpret_cast<intptr_t>(argument))))
        column->sourceChanged();
}

void StripHandToColumn(int key)
{
    // The column may be deleted before the call runs, so only its key travels.
    RunOnMainThread(&StripColumnChangedOnMain, reinterpret_cast<void*>(static_cast<intptr_t>(key)));
}

// Told on the thread that changed the value; the column is reached on the
// main thread by its key.
void StripCameraHeard(void* argument, uint32_t id, int kind)
{
    const auto word = reinterpret_cast<intptr_t>(argument);
    // Three bits can hold up to 7, so the index is checked against the table size before the row
    // is read.
    const int index = static_cast<int>(word & ((1 << kStripPropertyBits) - 1));
    if (kind == 2 && index < LIGHT_STRIP_CAMERA_PROPERTIES && kStripProperties[index].id == id)
        StripHandToColumn(static_cast<int>(word >> kStripPropertyBits));
}

void StripLightHeard(void* argument, int code, int kind)
{
    // The notice is not matched to an output, so every listening light column reads its own level
    // again.
    if (kind == ENGINE_NOTIFY_KIND && code == LIGHT_STRIP_ENGINE_CHANGED)
        StripHandToColumn(static_cast<int>(reinterpret_cast<intptr_t>(argument)));
}

void StripCameraThumbMoved(void* column, int*, int*) { static_cast<CAMERA_COLUMN*>(column)->thumbMoved(); }
void StripCameraThumbReleased(void* column) { static_cast<CAMERA_COLUMN*>(column)->thumbReleased(); }
void StripCameraFieldChanged(void* column) { static_cast<CAMERA_COLUMN*>(column)->fieldChanged(); }
void StripLightThumbMoved(void* column, int*, int*) { static_cast<LIGHT_COLUMN*>(column)->thumbMoved(); }
void StripLightThumbReleased(void* column) { static_cast<LIGHT_COLUMN*>(column)->thumbReleased(); }
void StripLightFieldChanged(void* column) { static_cast<LIGHT_COLUMN*>(column)->fieldChanged(); }
int StripLightBoxToggled(void* column)
{
    static_cast<LIGHT_COLUMN*>(column)->boxToggled();
    return 1;
}

NUMBER_EDIT* StripMakeField(EDIT_PANEL* panel, int x, int y, int decimals, EDIT_CALLBACK changed, void* column)
{
    auto* field = new NUMBER_EDIT(panel, x - 8, y + 20, kStripFieldWidth);
    field->setHeight(kStripFieldHeight);
    field->setDecimals(decimals);
    field->setChangeCallback(changed, column);
    field->attach();
    return field;
}

SCROLL_BAR* StripMakeBar(EDIT_PANEL* panel, int x, int y, int height, double low, double high, SCROLL_CALLBACK moved,
                         SCROLL_RELEASE_CALLBACK released, void* column)
{
    auto* bar = new SCROLL_BAR(panel->getWindow(), x, y + 42, kStripBarWidth, height);
    bar->setRange(low, high);
    bar->placeThumb(0.0, 1.0);  // the smallest thumb
    // The bar rests at its low end until the column first shows a value read from the device.
    bar->setValue(low);
    bar->setCallback(moved, column);
    bar->setReleaseCallback(released);
    bar->attach();
    return bar;
}

// A bar moved by a press on its track rather than by its thumb.
bool StripDragged(const SCROLL_BAR* bar) { return GetDraggedScrollBar() == bar; }

void StripShowBar(SCROLL_BAR* bar, double position)
{
    bar->setValue(position);
    bar->redraw();
}

}  // namespace

const LIGHT_STRIP_PROPERTY* LightStripProperties() { return kStripProperties; }

const char* EngineOutputName(int output)
{
    // A negative or too large number gives "n/a" and not null, so the result can go straight into
    // a label.
    return output >= 0 && output < static_cast<int>(std::size(kStripOutputNames)) ? kStripOutputNames[output]
                                                                                  : kStripOutputNames[0];
}

// ---- Columns ----------------------------------------------------------------------------

LIGHT_STRIP_COLUMN::LIGHT_STRIP_COLUMN(LIGHT_STRIP_OWNER* owner_) : owner(owner_), key_(++gStripNextColumnKey)
{
    StripOpenColumns()[key_] = this;
}

LIGHT_STRIP_COLUMN::~LIGHT_STRIP_COLUMN()
{
    // The key goes first, so calls still waiting for the main thread no longer find this column. A
    // column deleted in the middle of a drag also takes back the overlay it switched on.
    StripOpenColumns().erase(key_);
    overlayOffAfterDrag();
}

LIGHT_STRIP_COLUMN* LIGHT_STRIP_COLUMN::find(int key)
{
    auto& columns = StripOpenColumns();
    auto found = columns.find(key);
    return found == columns.end() ? nullptr : found->second;
}

void LIGHT_STRIP_COLUMN::told()
{
    if (owner)
        owner->stripChanged();
}

void LIGHT_STRIP_COLUMN::overlayOnForDrag()
{
    // An overlay that was already on is left alone and not marked as this column's, so the end of
    // the drag does not switch it off.
    if (overlay || CameraSwitch())
        return;
    ToggleCameraOverlay(nullptr);
    overlay = true;
}

void LIGHT_STRIP_COLUMN::overlayOffAfterDrag()
{
    // The call toggles, so the state is checked first: an overlay switched off during the drag
    // would otherwise come on again.
    if (overlay && CameraSwitch())
        ToggleCameraOverlay(nullptr);
    overlay = false;
}

// sum turns a value into a bar position and back by subtraction. For the range -10 to 4 it is -6,
// so value 4 stands at -10 and value -10 at 4.
CAMERA_COLUMN::CAMERA_COLUMN(EDIT_PANEL* panel, int x, int y, int h, PHOTO_CAMERA* camera_,
                             const LIGHT_STRIP_PROPERTY& property, LIGHT_STRIP_OWNER* owner_)
        : LIGHT_STRIP_COLUMN(owner_), camera(camera_), id(property.id), sum(property.minimum + property.maximum)
{
    // The column holds its own reference to the camera until its destructor has removed the
    // listener.
    camera->addRef();
    icon = new BITMAP_CONTROL(panel->getWindow(), x - 1, y, kStripIconSize, kStripIconSize);
    icon->setLook(nullptr);
    icon->setPictureFile(property.icon, 0, 0, 0);
    if (property.text)
        icon->setText(property.text);
    icon->layout();
    icon->enable(false);
    field = StripMakeField(panel, x, y, property.decimals, &StripCameraFieldChanged, this);
    // The bar starts 42 below y, so this height ends it exactly at y + h.
    bar = StripMakeBar(panel, x, y, h - 42, property.minimum, property.maximum, &StripCameraThumbMoved,
                       &StripCameraThumbReleased, this);
    // The index comes from the address of the reference, so the caller must pass a row of the
    // table itself, not a copy.
    const auto index = &property - kStripProperties;
    if (index >= 0 && index < LIGHT_STRIP_CAMERA_PROPERTIES) {
        listening_ = StripCameraListenerArgument(key(), static_cast<int>(index));
        camera->addListener(&StripCameraHeard, listening_);
    }
}

CAMERA_COLUMN::~CAMERA_COLUMN()
{
    // Listening ends before the camera reference is given up and the controls are deleted.
    if (listening_)
        camera->removeListener(&StripCameraHeard, listening_);
    camera->release();
    delete icon;
    delete field;
    delete bar;
}

void CAMERA_COLUMN::enable(bool on)
{
    icon->enable(on);
    field->setEnabled(on);
    bar->setEnabled(on);
    bar->redraw();
}

bool CAMERA_COLUMN::read(double* value) const { return camera->getValue(id, CAMERA_VALUE_DOUBLE, value) == 0; }

void CAMERA_COLUMN::sourceChanged() { showRead(); }

void CAMERA_COLUMN::showRead()
{
    double value = 0;
    // A failed read leaves the controls showing what they showed before.
    if (!read(&value))
        return;
    // While the thumb is held the bar is not moved under the operator's hand; only the field
    // follows. A gain of 30 puts the bar at 100 - 30 = 70.
    if (!dragging)
        StripShowBar(bar, sum - value);
    field->setValue(value);
}

void CAMERA_COLUMN::write(double value)
{
    // Zero means the camera took the value; after anything else the controls return to what the
    // camera reports.
    if (camera->setValue(id, CAMERA_VALUE_DOUBLE, &value) != 0)
        showRead();
}

void CAMERA_COLUMN::thumbMoved()
{
    // True only while the thumb itself is held. A press on the track also writes the value, but
    // starts no drag and shows no overlay.
    const bool drag = StripDragged(bar);
    if (drag)
        dragging = true;
    // dragging is already set here, so a refused write corrects the field without pulling the bar
    // away from the thumb.
    write(sum - bar->getValue());
    told();
    if (drag)
        overlayOnForDrag();
}

void CAMERA_COLUMN::thumbReleased()
{
    overlayOffAfterDrag();
    if (!dragging)
        return;
    // Cleared before showRead, which would otherwise skip the bar and leave it where the thumb was
    // dropped instead of at the camera's value.
    dragging = false;
    showRead();
}

void CAMERA_COLUMN::fieldChanged()
{
    write(field->getValue());
    told();
}

LIGHT_COLUMN::LIGHT_COLUMN(EDIT_PANEL* panel, int x, int y, int h, ENGINE_SYSTEM* engine_, int output_,
                           LIGHT_STRIP_OWNER* owner_)
        : LIGHT_STRIP_COLUMN(owner_), engine(engine_), output(output_)
{
    label = new TEXT_LABEL3(panel->getWindow(), x + 8, y, EngineOutputName(output));
    field = StripMakeField(panel, x, y, 1, &StripLightFieldChanged, this);
    // The bar ends at y + h - 16, where the check box begins.
    bar = StripMakeBar(panel, x, y, h - 58, kStripLightBarLow, kStripLightBarHigh, &StripLightThumbMoved,
                       &StripLightThumbReleased, this);
    box = new CHECK_BOX(panel->getWindow(), x, y + h - 16, &StripLightBoxToggled, &StripLightBoxToggled, this, nullptr);
    // Without an engine the column is still built, but hears of no changes.
    if (engine)
        EngineAddListener(&StripLightHeard, reinterpret_cast<void*>(static_cast<intptr_t>(key())), engine);
}

LIGHT_COLUMN::~LIGHT_COLUMN()
{
    // An engine replaced meanwhile took its listeners with it.
    if (engine && engine == GetEngineSystem())
        EngineRemoveListener(&StripLightHeard, reinterpret_cast<void*>(static_cast<intptr_t>(key())), engine);
    delete label;
    delete field;
    delete bar;
    delete box;
}

void LIGHT_COLUMN::enable(bool on)
{
    field->setEnabled(on);
    bar->setEnabled(on);
    bar->redraw();
    box->enable(on);
}

void LIGHT_COLUMN::sourceChanged()
{
    int level = 0;
    if (!EngineGetValues(output, &level))
        return;
    // A level carries the switch and the brightness together: LIGHT_STRIP_LEVEL_ON is added while
    // the light is on. On with 60 checks the box, shows 60 and puts the bar at 101 - 60 = 41; a
    // plain 35 clears the box and puts the bar at 66.
    const bool on = level >= LIGHT_STRIP_LEVEL_ON;
    const int brightness = on ? level % LIGHT_STRIP_LEVEL_ON : level;
    StripShowBar(bar, kStripLightBarLow + kStripLightBarHigh - brightness);
    box->setState(on ? WIDGET_PRESSED : 0);
    box->redraw();
    field->setValue(on ? level - LIGHT_STRIP_LEVEL_ON : level);
}

// A refused write shows the engine's own level again.
void LIGHT_COLUMN::write(double level)
{
    const ENGINE_ITEM item{output, level};
    if (!EngineSetValueSync(&item, 1))
        sourceChanged();
}

void LIGHT_COLUMN::thumbMoved()
{
    const bool drag = StripDragged(bar);
    // Moving the bar also switches the light on, since the on level is always added. Position 26
    // writes brightness 75 plus that level.
    write(kStripLightBarLow + kStripLightBarHigh - bar->getValue() + kStripOn);
    if (drag)
        overlayOnForDrag();
    told();
}

void LIGHT_COLUMN::thumbReleased() { overlayOffAfterDrag(); }

void LIGHT_COLUMN::boxToggled()
{
    // Switching off writes the brightness without the on level, so the engine still holds it and
    // switching on again restores it.
    write((box->isChecked() ? kStripOn : 0.0) + field->getValue());
    told();
}

// A typed level outside 0..100 is taken as the nearest end of that range.
void LIGHT_COLUMN::fieldChanged()
{
    // Typing 130 gives 100 and -5 gives 0. The field shows the corrected number before it is
    // written, and the write switches the light on, even at 0.
    const double level = std::clamp(field->getValue(), 0.0, static_cast<double>(kStripLightBarHigh));
    field->setValue(level);
    write(level + kStripOn);
    told();
}

// ---- The strip -------------------------------------------------------------------------------

IMAGE_LIGHT_STRIP::~IMAGE_LIGHT_STRIP()
{
    // The strip owns its columns, and they must go while the camera and the panel's window still
    // exist.
    for (int i = count() - 1; i >= 0; --i)
        delete column(i);
    columns.clear();
}

void IMAGE_LIGHT_STRIP::build(EDIT_PANEL* panel, int x, int y, int w, int h, PHOTO_CAMERA* camera,
                              ENGINE_SYSTEM* engine, LIGHT_STRIP_OWNER* owner)
{
    bool answered[LIGHT_STRIP_CAMERA_PROPERTIES] = {};
    int n = 0;
    // The properties are tried before any column is made, because the pitch and the starting point
    // depend on how many answer. Without a camera the strip holds lights only.
    for (int i = 0; camera && i < LIGHT_STRIP_CAMERA_PROPERTIES; ++i) {
        int value = 0;
        answered[i] = camera->getValue(kStripProperties[i].id, CAMERA_VALUE_INT, &value) == 0;
        n += answered[i] ? 1 : 0;
    }
    // Narrow strips stop at 32 per column and wide ones at 44, so a quotient of 50 gives 44.
    const int pitch = std::clamp(w / (n + LIGHT_STRIP_LIGHTS), kStripPitchLow, kStripPitchHigh);
    // The row is centred in the width less 32. With w = 300, four answered properties and a pitch
    // of 44 it starts at x + (268 - 264) / 2 = x + 2.
    int at = x + ((w - 32) - (n + 2) * pitch) / 2;
    for (int i = 0; i < LIGHT_STRIP_CAMERA_PROPERTIES; ++i)
        if (answered[i]) {
            columns.add(new CAMERA_COLUMN(panel, at, y, h, camera, kStripProperties[i], owner));
            at += pitch;
        }
    for (int output = 1; output <= LIGHT_STRIP_LIGHTS; ++output) {
        auto* light = new LIGHT_COLUMN(panel, at, y, h, engine, output, owner);
        // A name keeps a gap to its neighbours': it is cut to the pitch.
        if (TEXT_CONTROL* label = light->label; label && label->font && label->getText()) {
            std::string name = label->getText();
            // At a pitch of 32 the text may be at most 27 wide, at 44 at most 39. One character is
            // kept even if it is wider.
            while (name.size() > 1 && label->font->textWidth(name.c_str()) + 1 > pitch - 4)
                name.pop_back();
            label->setText(name.c_str());
        }
        columns.add(light);
        at += pitch;
    }
}

void IMAGE_LIGHT_STRIP::enableAll(bool on)
{
    for (int i = 0; i < count(); ++i)
        column(i)->enable(on);
}

CAMERA_COLUMN* IMAGE_LIGHT_STRIP::cameraColumn(uint32_t id) const
{
    // Both kinds of column share one list, so the cast picks out the camera columns. A property
    // the camera did not answer in build has none and gives null.
    for (int i = 0; i < count(); ++i)
        if (auto* c = dynamic_cast<CAMERA_COLUMN*>(column(i)); c && c->id == id)
            return c;
    return nullptr;
}

LIGHT_COLUMN* IMAGE_LIGHT_STRIP::lightColumn(int output) const
{
    for (int i = 0; i < count(); ++i)
        if (auto* c = dynamic_cast<LIGHT_COLUMN*>(column(i)); c && c->output == output)
            return c;
    return nullptr;
}
