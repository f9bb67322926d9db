/*
 * Turns presses on fourteen picture buttons into rotate, move and scale steps, for a tool that can
 * be embedded in a panel and for the stand-alone movement panel. In both, a press records the
 * button's kind and direction in the hold, repeats count up, and the count times the slider values
 * becomes one CONFORM. The tool hands that step to its callback, while the panel applies it to the
 * selection through TransformSelection. In continuous mode the panel shows latching toggles
 * instead, and one timer shared by all panels applies the sum of the latched directions at each
 * tick. Button order is shared by every table and index calculation here, so the tables must
 * change together.
 */
#include "ui/station/Movement.h"

#include "Device/ManualTools.h"
#include "Device/PanelPositions.h"
#include "document/StreamFields.h"
#include "document/TypeRegistry.h"
#include "mainlib/Events.h"
#include "mainlib/NumberText.h"
#include "mainlib/Stream.h"
#include "mainlib/Task.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/station/LinkOption.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/WorkspaceActions.h"

#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

// Pictures lie one after another in button order, each with two faces of one byte per pixel.
// PanelPicture finds them by adding up sizes, so no offsets are stored.
extern const unsigned char MovementPictures[];
extern const std::size_t MovementPictures_size;

namespace {

constexpr double kMovementPi = 3.14159265358979323846;

// After 0, each angle is twice the one before: 0.010986328125 is 360/32768 and fourteen doublings
// lead to 180. A whole number of equal steps therefore closes a full turn, and each value is exact
// in binary.
const double kAngles[] = {
    0,       0.010986328125, 0.02197265625, 0.0439453125, 0.087890625, 0.17578125, 0.3515625, 0.703125,
    1.40625, 2.8125,         5.625,         11.25,        22.5,        45,         90,        180};
// Stored as the part added to 1, so 0 means no change of size. FormatFactor and ParseFactor
// convert to and from the shown multiplier.
const double kFactors[] = {0, 0.001, 0.002, 0.005, 0.01, 0.03, 0.1, 0.3, 1.0, 1.2, 1.5, 2.0};
const double kDistances[] = {0, 0.001, 0.003, 0.01, 0.03, 0.1, 0.3, 1.0, 1.5, 3.0, 10.0};

// Width and height are those of one face. They size the control and also fix where the following
// pictures start.
struct MOVEMENT_BUTTON {
    int width, height;
    const char* file;
    const char* tip;
};

// The index carries meaning: 0 to 5 rotate, 6 to 11 move, 12 and 13 scale. Within the first two
// groups the pairs run X, Y, Z with the positive direction first. Reordering rows would break
// MovementButtonDirection, ModeBits and the picture offsets.
const MOVEMENT_BUTTON kMovementButtons[MOVEMENT_BUTTON_COUNT] = {
    {32, 32, "System\\Rxp.bmp", "Rotate XF"}, {32, 32, "System\\Rxm.bmp", "Rotate XB"},
    {64, 32, "System\\Ryp.bmp", "Rotate YF"}, {64, 32, "System\\Rym.bmp", "Rotate YB"},
    {32, 64, "System\\Rzp.bmp", "Rotate ZF"}, {32, 64, "System\\Rzm.bmp", "Rotate ZB"},
    {32, 32, "System\\Mxp.bmp", "Move XF"},   {32, 32, "System\\Mxm.bmp", "Move XB"},
    {32, 64, "System\\Myp.bmp", "Move YF"},   {32, 64, "System\\Mym.bmp", "Move YB"},
    {64, 32, "System\\Mzp.bmp", "Move ZF"},   {64, 32, "System\\Mzm.bmp", "Move ZB"},
    {32, 32, "System\\Sic.bmp", "Increaze"},  {32, 32, "System\\Sdc.bmp", "Decreaze"},
};

struct OFFSET {
    int x, y;
};

// The tool's buttons, slider fields and labels from its origin.
const OFFSET kUprightButtons[MOVEMENT_BUTTON_COUNT] = {{32, 32}, {64, 32},  {32, 64},  {32, 0},   {96, 16},
                                                       {0, 16},  {32, 128}, {64, 128}, {96, 112}, {0, 112},
                                                       {32, 96}, {32, 160}, {96, 80},  {0, 80}};
// With the 32-pixel button 8 at x 224, the flat arrangement reaches x 256, the width getSize
// reports for it.
const OFFSET kFlatButtons[MOVEMENT_BUTTON_COUNT] = {{32, 32}, {64, 32},  {32, 64},  {32, 0},  {96, 0},
                                                    {0, 0},   {160, 32}, {192, 32}, {224, 0}, {128, 0},
                                                    {160, 0}, {160, 64}, {128, 64}, {96, 64}};
const OFFSET kUprightSliders[3] = {{130, 36}, {130, 84}, {130, 132}};
const OFFSET kFlatSliders[3] = {{16, 98}, {96, 98}, {176, 98}};
// Upright labels end at this x whatever their text width. It equals the upright width in getSize.
constexpr int kUprightLabelRight = 194;
const int kUprightLabelTops[3] = {18, 66, 114};  // angle, factor, distance
const OFFSET kFlatLabels[3] = {{16, 124}, {96, 124}, {176, 124}};

// The panel's buttons in its client area.
const OFFSET kPanelButtons[MOVEMENT_BUTTON_COUNT] = {{120, 78},  {152, 78},  {120, 110}, {120, 46},  {184, 62},
                                                     {88, 62},   {120, 174}, {152, 174}, {184, 158}, {88, 158},
                                                     {120, 142}, {120, 206}, {184, 126}, {88, 126}};
const OFFSET kPanelSliders[3] = {{16, 82}, {16, 130}, {16, 178}};
const OFFSET kPanelLabels[3] = {{8, 64}, {8, 112}, {8, 160}};
const char* const kSliderLabels[3] = {"Angle", "Factor", "Dist"};
// The order is angle in degrees, factor, distance. These also replace values in a panel record
// that are not finite.
constexpr MOVEMENT_VALUES kPanelDefaults{1.0, 0.02, 0.001};
// Exactly four characters with no terminating zero, so the tags must be written by length and not
// used as C strings.
constexpr char kToolTag[4] = {'M', 'P', 'I', '0'};
constexpr char kMovementPanelTag[4] = {'M', 'P', '0', '1'};

// Shows the multiplier instead of the stored part: 0.02 appears as 1.020 with three decimals.
void FormatFactor(char* out, double x, int decimals) { FormatNumber(out, x + 1, decimals); }

// The reverse of FormatFactor: 1.02 typed gives 0.02. Input of 1 or less gives 0, so a typed
// factor can never be negative; shrinking is the job of the other scale button.
int ParseFactor(double* out, const char* text)
{
    double v = 0;
    const int n = ParseNumber(&v, text);
    *out = v > 1 ? v - 1 : 0;
    return n;
}

// The built-in picture of button i: both faces, released first.
const uint8_t* PanelPicture(int i)
{
    // For button 2 the two 32 by 32 buttons before it take 2048 bytes each, so its picture starts
    // at 4096 and is 64 * 32 * 2 = 4096 bytes long.
    std::size_t offset = 0;
    for (int k = 0; k < i; ++k)
        offset += static_cast<std::size_t>(kMovementButtons[k].width) * kMovementButtons[k].height * 2;
    const std::size_t size = static_cast<std::size_t>(kMovementButtons[i].width) * kMovementButtons[i].height * 2;
    // A picture that would run past the end of the data gives null, which keeps a wrong table size
    // from reading beyond the array.
    return offset + size <= MovementPictures_size ? MovementPictures + offset : nullptr;
}

// The mode bits of button i.
int ModeBits(int i) { return i < 6 ? i + 1 : i < 12 ? 16 * (i - 5) : i == 12 ? 256 : 512; }
// Rotation, movement and scale each have their own four bits, so a press replaces the choice in
// its own group and leaves the other two.
int ModeMask(int i) { return i < 6 ? 0xF : i < 12 ? 0xF0 : 0xF00; }

// ---- The continuous timer ------------------------------------------------------------------------

TIMED_CALL* gMovementTimer = nullptr;
// Raised before each start, so every timer carries a different number and 0 belongs to none.
intptr_t gMovementTimerSerial = 0;

// Clears the pointer itself and does not depend on the end callback, so StartMovementTimer can
// start a new timer straight afterwards.
void StopMovementTimer()
{
    CancelTimedCall(gMovementTimer);
    gMovementTimer = nullptr;
}

// Stops the timer when no panel is in continuous mode.
void StopMovementTimerWhenIdle()
{
    for (MOVEMENT_PANEL* p : PanelsOfTypeAs<MOVEMENT_PANEL>(MOVEMENT_PANEL_TYPE))
        if (p->continuous())
            return;
    StopMovementTimer();
}

// Clears the pointer only when the serial is that of the current timer. A late report from a
// cancelled timer thus cannot make the code forget its successor, which would allow two timers at
// once.
void MovementTimerEnded(void* serial)
{
    if (gMovementTimer && gMovementTimer->data == serial)
        gMovementTimer = nullptr;
}

// Applies one step for each continuous panel that has a latched toggle.
void MovementPanelTick(void*)
{
    bool any = false;
    for (MOVEMENT_PANEL* p : PanelsOfTypeAs<MOVEMENT_PANEL>(MOVEMENT_PANEL_TYPE)) {
        if (!p->continuous())
            continue;
        any = true;
        // A transform still running uses up the whole tick. Nothing is counted for later, unlike a
        // held button, whose repeats are saved in the hold.
        if (IsTransformRunning())
            return;
        bool on = false;
        for (TOGGLE_BUTTON* t : p->toggles)
            on = on || t->isChecked();
        if (on)
            TransformSelection(p->continuousStep());
    }
    // A second way to end the timer, for the case that no continuous panel is left when a tick
    // arrives.
    if (!any)
        StopMovementTimer();
}

// Does nothing while a timer exists, so several continuous panels share one and the tick rate does
// not grow with their number.
void StartMovementTimer()
{
    if (gMovementTimer)
        return;
    gMovementTimer = ScheduleTimedCall(MOVEMENT_TICK_MS, &MovementPanelTick, &MovementTimerEnded,
                                       reinterpret_cast<void*>(++gMovementTimerSerial));
}

// ---- Callbacks -------------------------------------------------------------------------------------

// Button i of a tool or panel: the action on its owner.
template <class OWNER, void (OWNER::*ACTION)(int)>
int SlotAction(void* slot)
{
    // The slot holds owner and index, because a button callback receives just one pointer. Slots
    // are members of the owner, so their addresses hold as long as it lives and is not moved.
    auto* s = static_cast<typename OWNER::Slot*>(slot);
    (s->owner->*ACTION)(s->index);
    return 0;
}

int LinksOn(void*)
{
    SetLinkOption();
    return 0;
}
int LinksOff(void*)
{
    ClearLinkOption();
    return 0;
}
int ContinuousOn(void* panel)
{
    static_cast<MOVEMENT_PANEL*>(panel)->setContinuous(true);
    return 0;
}
int ContinuousOff(void* panel)
{
    static_cast<MOVEMENT_PANEL*>(panel)->setContinuous(false);
    return 0;
}
void LinkOptionChanged(void* panel, void*) { static_cast<MOVEMENT_PANEL*>(panel)->showLinkOption(); }

OBJECT* NewMovementPanel() { return new MOVEMENT_PANEL; }

MOVEMENT_TOOL* NewButtonMovementTool() { return new BUTTON_MOVEMENT_TOOL; }

// The values of a record: a value that is not finite is the default.
MOVEMENT_VALUES FiniteValues(double angle, double factor, double distance, const MOVEMENT_VALUES& defaults)
{
    return MOVEMENT_VALUES{FiniteOr(angle, defaults.angle), FiniteOr(factor, defaults.factor),
                           FiniteOr(distance, defaults.distance)};
}

// The three sliders are made together, so testing the first is enough. Before they exist the
// fallback stands in, which lets a tool be saved before create has run.
MOVEMENT_VALUES SliderValues(VALUE_LIST_SLIDER* const (&sliders)[3], const MOVEMENT_VALUES& fallback)
{
    if (!sliders[0])
        return fallback;
    return MOVEMENT_VALUES{sliders[0]->getNumber(), sliders[1]->getNumber(), sliders[2]->getNumber()};
}

void ShowValues(VALUE_LIST_SLIDER* const (&sliders)[3], const MOVEMENT_VALUES& v)
{
    if (!sliders[0])
        return;
    sliders[0]->setNumber(v.angle);
    sliders[1]->setNumber(v.factor);
    sliders[2]->setNumber(v.distance);
}

}  // namespace

// ---- Steps -----------------------------------------------------------------------------------------

int MovementButtonKind(int i) { return i < 6 ? MOVEMENT_ROTATE : i < 12 ? MOVEMENT_MOVE : MOVEMENT_SCALE; }

// For button 9, 9 % 6 is 3 and 3 / 2 is 1, so the axis is Y; the odd index makes it negative. For
// the scale buttons only the sign of x counts: 1 enlarges, -1 reduces.
DEVORU MovementButtonDirection(int i)
{
    if (i >= 12)
        return DEVORU(i == 12 ? 1 : -1, 0, 0);
    const int axis = (i % 6) / 2;
    const double sign = i % 2 ? -1 : 1;
    return DEVORU(axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0);
}

// Merges count repeats into one step, so a slow transform loses no movement. Angles become radians
// here.
CONFORM MovementStep(int kind, const DEVORU& direction, int count, const MOVEMENT_VALUES& v)
{
    CONFORM step;
    if (kind == MOVEMENT_ROTATE)
        step.spin.setAxisAngle(direction, v.angle * count * kMovementPi / 180);
    else if (kind == MOVEMENT_MOVE)
        step.shift = v.distance * count * direction;
    else
        step.scale = direction.x >= 0 ? v.factor * count + 1 : 1 / (v.factor * count + 1);
    return step;
}

void MOVEMENT_HOLD::press(int i)
{
    kind = MovementButtonKind(i);
    direction = MovementButtonDirection(i);
    count = 0;
}

// While busy the repeats add up and 0 is returned; the first repeat that finds the receiver idle
// hands over all of them. Three busy repeats followed by an idle one return 4.
int MOVEMENT_HOLD::repeat(bool busy)
{
    ++count;
    if (busy)
        return 0;
    return release();
}

// Returns what has not been handed over yet and resets the count, so no repeat is applied twice.
// It gives 0 when nothing is pending, which both emit methods ignore.
int MOVEMENT_HOLD::release()
{
    const int n = count;
    count = 0;
    return n > 0 ? n : 0;
}

// Replaces NaN and both infinities, so a damaged record cannot put them into the sliders and from
// there into a transform.
double FiniteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// Builds the slider for one of the three values. The list and any formatter and parser are set
// before the number, so the first value shown already follows them.
VALUE_LIST_SLIDER* MakeMovementSlider(EDIT_PANEL* panel, int x, int y, int which, double value)
{
    auto* slider = new VALUE_LIST_SLIDER(panel, x, y, 48, 0);
    if (which == MOVEMENT_ANGLE) {
        slider->setValues(kAngles, static_cast<int>(std::size(kAngles)));
        slider->setFormatter(&FormatDegreesDecimal);
    } else if (which == MOVEMENT_FACTOR) {
        slider->setValues(kFactors, static_cast<int>(std::size(kFactors)));
        slider->setFormatter(&FormatFactor);
        slider->setParser(&ParseFactor);
    } else {
        slider->setValues(kDistances, static_cast<int>(std::size(kDistances)));
    }
    slider->setFormat(0, 3);
    slider->setNumber(value);
    return slider;
}

// ---- The tool ----------------------------------------------------------------------------------------

BUTTON_MOVEMENT_TOOL::BUTTON_MOVEMENT_TOOL()
{
    for (int i = 0; i < MOVEMENT_BUTTON_COUNT; ++i)
        slots_[i] = Slot{this, i};
}

// Deletes the controls whether or not create has run: deleting null does nothing, and the labels
// are tested because detach is called on them.
BUTTON_MOVEMENT_TOOL::~BUTTON_MOVEMENT_TOOL()
{
    for (IMAGE_BUTTON* b : buttons)
        delete b;
    for (TEXT_LABEL* l : {factorLabel, distanceLabel, angleLabel})
        if (l) {
            l->detach();
            delete l;
        }
    for (VALUE_LIST_SLIDER* s : sliders)
        delete s;
}

// Makes the controls once; a null panel or a second call changes nothing. Everything starts at 0,
// 0 because layout gives the real places later.
void BUTTON_MOVEMENT_TOOL::create(EDIT_PANEL* panel)
{
    if (!panel || buttons[0])
        return;
    DesktopWindow* window = panel->getWindow();
    for (int i = 0; i < MOVEMENT_BUTTON_COUNT; ++i) {
        const MOVEMENT_BUTTON& b = kMovementButtons[i];
        buttons[i] = new IMAGE_BUTTON(window, nullptr, 0, 0, b.width, b.height,
                                      &SlotAction<BUTTON_MOVEMENT_TOOL, &BUTTON_MOVEMENT_TOOL::pressed>,
                                      &SlotAction<BUTTON_MOVEMENT_TOOL, &BUTTON_MOVEMENT_TOOL::released>,
                                      &SlotAction<BUTTON_MOVEMENT_TOOL, &BUTTON_MOVEMENT_TOOL::repeated>, &slots_[i]);
        buttons[i]->setPictureFileIndexed(b.file, 2, 0, 0);
        buttons[i]->tipText = b.tip;
    }
    // Takes values set or read before the controls existed, so calling setValues or read ahead of
    // create works.
    const double shown[3] = {stored_.angle, stored_.factor, stored_.distance};
    TEXT_LABEL** labels[3] = {&angleLabel, &factorLabel, &distanceLabel};
    for (int k = 0; k < 3; ++k) {
        sliders[k] = MakeMovementSlider(panel, 0, 0, k, shown[k]);
        *labels[k] = new TEXT_LABEL(window, 0, 0, kSliderLabels[k]);
    }
    for (int i = 0; i < MOVEMENT_BUTTON_COUNT; ++i) {
        upright_.addControl(buttons[i], kUprightButtons[i].x, kUprightButtons[i].y);
        flat_.addControl(buttons[i], kFlatButtons[i].x, kFlatButtons[i].y);
    }
    // Each slider is entered piece by piece in both arrangements. The bar's parts stand right of
    // the text box: in the flat one, angle has its box at y 98, the up button at 98, the thumb at
    // 107 and the down button at 113.
    for (int k = 0; k < 3; ++k) {
        for (auto [group, at] : {std::pair{&upright_, kUprightSliders[k]}, std::pair{&flat_, kFlatSliders[k]}}) {
            VALUE_LIST_SLIDER* s = sliders[k];
            const int right = at.x + s->textBox->width();
            group->addEdit(s, at.x, at.y);
            group->addControl(s->bar->up, right, at.y);
            group->addControl(s->bar->thumb, right, at.y + 9);
            group->addControl(s->bar->down, right, at.y + 15);
        }
        TEXT_LABEL* label = *labels[k];
        upright_.addControl(label, kUprightLabelRight - label->width(), kUprightLabelTops[k]);
        flat_.addControl(label, kFlatLabels[k].x, kFlatLabels[k].y);
    }
}

void BUTTON_MOVEMENT_TOOL::attach(EDIT_PANEL* panel) { upright_.attachToPanel(panel); }

// Selects the arrangement by flag on each call, so a change of layoutFlags takes effect at the
// next layout without making controls again.
void BUTTON_MOVEMENT_TOOL::layout(MOVEMENT_PLACE_FN place, int x, int y, void* data)
{
    ((layoutFlags & MOVEMENT_TOOL_UPRIGHT) ? upright_ : flat_).forEachWithRect(place, x, y, data);
}

// Both groups hold the same controls and differ only in offsets, so visiting the upright one
// reaches every control in either arrangement.
void BUTTON_MOVEMENT_TOOL::forEachControl(MOVEMENT_VISIT_FN visit, void* data) { upright_.forEach(visit, data); }

void BUTTON_MOVEMENT_TOOL::getSize(int* width, int* height)
{
    const bool upright = (layoutFlags & MOVEMENT_TOOL_UPRIGHT) != 0;
    *width = upright ? 194 : 256;
    *height = upright ? 192 : 140;
}

// The counter is kept as a pointer and read at each repeat, so it must outlive its use here. Null
// means never busy, and a null step function turns output off.
int BUTTON_MOVEMENT_TOOL::setCallback(MOVEMENT_STEP_FN step, void* data, int* counter)
{
    callback = step;
    callbackData = data;
    busy = counter;
    return 1;
}

MOVEMENT_VALUES BUTTON_MOVEMENT_TOOL::values() const { return SliderValues(sliders, stored_); }

// Keeps the values in stored_ as well as in the sliders, so they are not lost when there are no
// sliders yet.
void BUTTON_MOVEMENT_TOOL::setValues(const MOVEMENT_VALUES& v)
{
    stored_ = v;
    ShowValues(sliders, v);
}

// The record is the tag, then angle, factor, distance and the layout flags. read must take them in
// the same order.
void BUTTON_MOVEMENT_TOOL::write(STREAM& stream)
{
    const MOVEMENT_VALUES v = values();
    stream.write(kToolTag, 4);
    WriteF64(stream, v.angle);
    WriteF64(stream, v.factor);
    WriteF64(stream, v.distance);
    WriteU32(stream, static_cast<uint32_t>(layoutFlags));
}

void BUTTON_MOVEMENT_TOOL::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    const double angle = ReadF64(stream);
    const double factor = ReadF64(stream);
    const double distance = ReadF64(stream);
    const uint32_t flags = ReadU32(stream);
    // Reached only after the whole record has been read, so a read that throws leaves values and
    // flags unchanged.
    setValues(FiniteValues(angle, factor, distance, MOVEMENT_VALUES{}));
    layoutFlags = static_cast<int>(flags);
}

void BUTTON_MOVEMENT_TOOL::emit(int count)
{
    if (count > 0 && callback)
        callback(MovementStep(hold.kind, hold.direction, count, values()), callbackData);
}

void BUTTON_MOVEMENT_TOOL::pressed(int i) { hold.press(i); }

void BUTTON_MOVEMENT_TOOL::repeated(int) { emit(hold.repeat(busy && *busy != 0)); }

void BUTTON_MOVEMENT_TOOL::released(int) { emit(hold.release()); }

// ---- The panel ---------------------------------------------------------------------------------------

MOVEMENT_PANEL::MOVEMENT_PANEL(int x, int y)
        : EDIT_PANEL(nullptr, x, y, MOVEMENT_PANEL_WIDTH, MOVEMENT_PANEL_HEIGHT, "Movement panel")
{
    build();
}

// Used by the type registry through NewMovementPanel, which passes no position; a following read
// supplies bounds and title.
MOVEMENT_PANEL::MOVEMENT_PANEL() : EDIT_PANEL()
{
    setRect(0, 0, MOVEMENT_PANEL_WIDTH, MOVEMENT_PANEL_HEIGHT);
    setTitle("Movement panel");
    build();
}

// Places a push button and a toggle at the same spot for each index, and keeps them in two groups
// so that setContinuous can swap them.
void MOVEMENT_PANEL::build()
{
    DesktopWindow* w = getWindow();
    for (int i = 0; i < MOVEMENT_BUTTON_COUNT; ++i) {
        slots_[i] = Slot{this, i};
        const MOVEMENT_BUTTON& b = kMovementButtons[i];
        const OFFSET at = kPanelButtons[i];
        const uint8_t* picture = PanelPicture(i);
        buttons[i] = new IMAGE_BUTTON(w, picture, at.x, at.y, b.width, b.height,
                                      &SlotAction<MOVEMENT_PANEL, &MOVEMENT_PANEL::pressed>,
                                      &SlotAction<MOVEMENT_PANEL, &MOVEMENT_PANEL::released>,
                                      &SlotAction<MOVEMENT_PANEL, &MOVEMENT_PANEL::repeated>, &slots_[i]);
        buttons[i]->tipText = b.tip;
        toggles[i] = new TOGGLE_BUTTON(w, 0, at.x, at.y, b.width, b.height, nullptr, nullptr, nullptr);
        toggles[i]->setLook(nullptr);
        toggles[i]->pixels = picture;
        // The box is inclusive and covers the first, released face: 0 to 63 by 0 to 31 for a 64 by
        // 32 button.
        toggles[i]->pixelBox = Gr_box{0, 0, b.width - 1, b.height - 1};
        toggles[i]->tipText = b.tip;
        pushGroup.addControl(buttons[i]);
        toggleGroup.addControl(toggles[i]);
    }
    // Both sets cover the same places, so the toggles start hidden to match a panel that is not
    // yet continuous.
    toggleGroup.hideAll();
    links = new SMALL_CHECK_BOX(w, 8, 32, &LinksOn, &LinksOff, this);
    links->tipText = "Linked objects move together";
    new TEXT_LABEL(w, 26, 32, "Links");
    modeToggle = new TOGGLE_BUTTON(w, 0, 186, 32, 28, 28, &ContinuousOn, &ContinuousOff, this);
    modeToggle->setText("C");
    modeToggle->tipText = "Continuous mode: the buttons latch and keep moving";
    const double shown[3] = {kPanelDefaults.angle, kPanelDefaults.factor, kPanelDefaults.distance};
    for (int k = 0; k < 3; ++k) {
        new TEXT_LABEL(w, kPanelLabels[k].x, kPanelLabels[k].y, kSliderLabels[k]);
        sliders[k] = MakeMovementSlider(this, kPanelSliders[k].x, kPanelSliders[k].y, k, shown[k]);
        sliders[k]->attach();
    }
    showLinkOption();
    // Keeps the check box right when the link option is changed elsewhere. The destructor must
    // remove the listener, since it holds this panel's address.
    AddEventListener(EVENT_LINK_OPTION, this, &LinkOptionChanged);
}

MOVEMENT_PANEL::~MOVEMENT_PANEL()
{
    SavePanelPosition(getWindow(), MOVEMENT_PANEL_TYPE);
    RemoveEventListener(EVENT_LINK_OPTION, this);
    if (continuous_) {
        // Cleared before the idle check, so that this panel, if it is still listed, does not keep
        // the timer alive.
        continuous_ = false;
        StopMovementTimerWhenIdle();
    }
    // The hidden group is on no window: both go here.
    for (int i = 0; i < MOVEMENT_BUTTON_COUNT; ++i) {
        delete buttons[i];
        delete toggles[i];
    }
}

int MOVEMENT_PANEL::getType() const { return MOVEMENT_PANEL_TYPE; }

const char* MOVEMENT_PANEL::getTypeName() const { return "MOVEMENT_PANEL"; }

// The 28 bytes are the 4-byte tag and three 8-byte numbers that write adds to the base record.
// Change both together.
int MOVEMENT_PANEL::getSize(STREAM& stream) { return EDIT_PANEL::getSize(stream) + 28; }

void MOVEMENT_PANEL::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    const MOVEMENT_VALUES v = values();
    // Distance comes before factor here, the other way round from the tool's record. Swapping them
    // would exchange the two values in panels already saved.
    stream.write(kMovementPanelTag, 4);
    WriteF64(stream, v.angle);
    WriteF64(stream, v.distance);
    WriteF64(stream, v.factor);
}

void MOVEMENT_PANEL::read(STREAM& stream)
{
    // Copied before the base read, which may change bounds and title and then fail. The title is
    // copied as a string because the pointer might not outlast that read.
    const PANEL_WINDOW* w = getWindow();
    const int x = w->left, y = w->top, width = w->width, height = w->height;
    const std::string title = getTitle() ? getTitle() : "";
    try {
        EDIT_PANEL::read(stream);
        char tag[4];
        stream.read(tag, 4);
        const double angle = ReadF64(stream);
        const double distance = ReadF64(stream);
        const double factor = ReadF64(stream);
        // The sliders change only after all three numbers have been read, so the catch block has
        // no slider values to restore.
        ShowValues(sliders, FiniteValues(angle, factor, distance, kPanelDefaults));
    } catch (...) {
        // The bounds and the title as they were before the record.
        setRect(x, y, width, height);
        setTitle(title.c_str());
        throw;
    }
}

MOVEMENT_VALUES MOVEMENT_PANEL::values() const { return SliderValues(sliders, kPanelDefaults); }

void MOVEMENT_PANEL::emit(int count)
{
    if (count > 0)
        TransformSelection(MovementStep(hold.kind, hold.direction, count, values()));
}

// Pressing button 3 and then 7 gives mode 4 and then 0x24: the movement bits are added and the
// rotation bits stay.
void MOVEMENT_PANEL::pressed(int i)
{
    mode = (mode & ~ModeMask(i)) | ModeBits(i);
    hold.press(i);
}

void MOVEMENT_PANEL::repeated(int) { emit(hold.repeat(IsTransformRunning() != 0)); }

void MOVEMENT_PANEL::released(int) { emit(hold.release()); }

// Also sets the toggle's own state, so the method works equally when called from code and from the
// toggle's callbacks.
void MOVEMENT_PANEL::setContinuous(bool on)
{
    continuous_ = on;
    modeToggle->setState(on ? 1 : 0);
    if (on) {
        pushGroup.hideAll();
        toggleGroup.showAll();
    } else {
        toggleGroup.hideAll();
        pushGroup.showAll();
    }
    show(0);
    if (on)
        StartMovementTimer();
    else
        StopMovementTimerWhenIdle();
}

// The step for one tick, with no repeat count. Opposite toggles cancel, and toggles on different
// axes combine into a diagonal.
CONFORM MOVEMENT_PANEL::continuousStep() const
{
    auto sum = [this](int first) {
        DEVORU s(0, 0, 0);
        for (int i = first; i < first + 6; ++i)
            if (toggles[i]->isChecked())
                s = s + MovementButtonDirection(i);
        return s;
    };
    const MOVEMENT_VALUES v = values();
    CONFORM step;
    step.shift = v.distance * sum(6);
    const DEVORU axis = sum(0);
    // The sum has whole-number components, so its length is either 0 or at least 1. The test skips
    // the zero sum, which has no direction to turn about.
    if (abs(axis) > 0.1)
        step.spin.setAxisAngle(axis, v.angle * kMovementPi / 180);
    if (toggles[12]->isChecked())
        step.scale = 1 + v.factor;
    if (toggles[13]->isChecked())
        step.scale -= v.factor;
    return step;
}

void MOVEMENT_PANEL::showLinkOption()
{
    links->setState(GetLinkOption() & LINK_OPTION_MOVE_LINKED);
    links->redraw();
}

// Keeps to one panel: if one is open it is flashed and returned, and no second is made.
MOVEMENT_PANEL* OpenMovementPanel()
{
    for (MOVEMENT_PANEL* open : PanelsOfTypeAs<MOVEMENT_PANEL>(MOVEMENT_PANEL_TYPE)) {
        FlashPanel(open);
        return open;
    }
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, MOVEMENT_PANEL_TYPE);
    auto* panel = new MOVEMENT_PANEL(x - 144, y - 8);
    RepaintDesktop();
    panel->show(1);
    return panel;
}

TIMED_CALL* MovementPanelTimer() { return gMovementTimer; }

// Run once at start-up: the type registration lets saved panels be made again by type, the action
// opens one on request, and the tool maker supplies the button tool.
void InstallMovementPanel()
{
    RegisterObjectType(&NewMovementPanel, MOVEMENT_PANEL_TYPE, "Movement Panel", 0);
    SetWorkspaceAction(
        "Movement...", [] { OpenMovementPanel(); }, "Rotate, move and scale the selected objects");
    SetMovementToolMaker(&NewButtonMovementTool);
}

void InstallManualToolComputation()
{
    SetManualToolsMaker([](OBJECT*, OBJECT*) -> MANUAL_TOOLS_COMPUTATION* { return nullptr; });
}
