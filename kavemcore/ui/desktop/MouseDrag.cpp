/*
 * Turns mouse movement into motions of the selection and keeps the modes that say which motion
 * each drag direction makes. StartMouseDrag puts a filter on the desktop's mouse chain;
 * MouseDragEvent then sums pixels, MouseMotionToConform converts them through gModes, and the
 * result goes to TransformSelection until the buttons are released. The panel is a second view of
 * gModes: SetMousePanel copies modes into its controls, ReadMousePanel copies the controls back,
 * and the updating flag stops the first from triggering the second.
 */
#include "ui/desktop/MouseDrag.h"

#include "devoru/Devoru.h"
#include "Photo/ScenePanels.h"
#include "mainlib/Object.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/MouseInput.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>

namespace {

MOUSE_MODES gModes;
MOUSE_DRAG_STATE gMouseDrag;

// The motion of one mode for a movement of amount pixels.
bool ModeMotion(CONFORM& out, int mode, int amount)
{
    if (mode == 0 || amount == 0)
        return false;
    // 256 pixels make one unit of movement. Shifts and turns use b, which is divided by the
    // current scene's placement scale when that is above 1e-17, so 64 pixels give 0.25, or 0.125
    // at scale 2; the bound also keeps the division away from zero.
    const double a = amount / 256.0;
    double b = a;
    if (SCENE_PANEL* scene = AsScenePanel(GetCurrentObject()))
        if (const BASIS* placement = scene->getBasis(); placement && placement->scale > 1e-17)
            b = a / placement->scale;
    out = CONFORM();
    const double t = b * 0.15915659735927373;
    switch (mode) {
    case 1:
        out.shift = DEVORU(b, 0, 0);
        break;
    case 2:
        out.shift = DEVORU(0, b, 0);
        break;
    case 3:
        out.shift = DEVORU(0, 0, -b);
        break;
    case 4:
    case 5:
    case 6:
        out.spin.w = std::cos(t);
        out.spin.x = mode == 4 ? std::sin(t) : 0;
        out.spin.y = mode == 5 ? std::sin(t) : 0;
        out.spin.z = mode == 6 ? std::sin(t) : 0;
        break;
    case 7:
        // Scale works from a, not b, so the scene's placement scale plays no part: 128 pixels give
        // a factor of 1.5, -128 give 0.5.
        out.scale = a + 1 < 0 ? 1 : a + 1;
        break;
    default:
        return false;
    }
    return true;
}

const char* const kModeTexts[7] = {"Tx", "Ty", "Tz", "Rx", "Ry", "Rz", "*"};
const char* const kModeTips[7] = {"Shift along x", "Shift along y", "Shift along -z", "Turn about x",
                                  "Turn about y",  "Turn about z",  "Scale"};

int ReadClicked(void* panel);

// Two mirrored sets of seven mode buttons, horizontal on the left and vertical on the right.
// Button index i stands for mode i + 1; mode 0 has no button and shows as none checked.
class MOUSE_PANEL : public EDIT_PANEL {
public:
    explicit MOUSE_PANEL(int x, int y)
            : EDIT_PANEL(nullptr, x - 108, y - 8, 216, 200, "MOUSE"), horizontal(1), vertical(1)
    {
        DesktopWindow* w = getWindow();
        // Positions of Tx, Ty, Tz, Rx, Ry, Rz and * in each group.
        static const int kH[7][2] = {{8, 32}, {8, 64}, {8, 96}, {40, 32}, {40, 64}, {40, 96}, {72, 32}};
        // Mirror image of kH: for each i the two x values add up to 184, the window width 216 less
        // one 32 pixel button, as in 8 + 176 or 40 + 144.
        static const int kV[7][2] = {{176, 32}, {176, 64}, {176, 96}, {144, 32}, {144, 64}, {144, 96}, {112, 32}};
        for (int i = 0; i < 7; ++i) {
            const int height = i == 6 ? 96 : 32;
            hButtons[i] = new GROUP_BUTTON(w, &horizontal, nullptr, kH[i][0], kH[i][1], 32, height, &ReadClicked,
                                           &ReadClicked, nullptr, this);
            vButtons[i] = new GROUP_BUTTON(w, &vertical, nullptr, kV[i][0], kV[i][1], 32, height, &ReadClicked,
                                           &ReadClicked, nullptr, this);
            for (GROUP_BUTTON* b : {hButtons[i], vButtons[i]}) {
                b->setText(kModeTexts[i]);
                b->tipText = kModeTips[i];
                b->attach();
            }
            hButtons[i]->tipText = i == 6 ? "Horizontal drag: scale" : hButtons[i]->tipText;
            vButtons[i]->tipText = i == 6 ? "Vertical drag: scale" : vButtons[i]->tipText;
        }
        leftSlider = new INT_SLIDER(this, 8, 132, 46, 2);
        rightSlider = new INT_SLIDER(this, 144, 132, 46, -3);
        for (INT_SLIDER* s : {leftSlider, rightSlider}) {
            s->setRange(-5, 5);
            s->setValue(2);
            // Connected after setValue, so the starting value cannot reach ReadMousePanel and
            // overwrite gModes before SetMousePanel has shown the real modes.
            s->setCallback([](void* p) { ReadMousePanel(static_cast<OBJECT*>(p)); }, this);
            s->attach();
        }
        set = new BITMAP_CONTROL(w, 76, 132, 64, 24, &ReadClicked, this);
        set->setText("SET");
        set->tipText = "Take the modes and steps shown";
        set->attach();
    }
    // The controls go before the groups, then the panel part.
    ~MOUSE_PANEL() override
    {
        delete set;
        for (int i = 0; i < 7; ++i) {
            delete hButtons[i];
            delete vButtons[i];
        }
    }
    int getType() const override { return MOUSE_PANEL_TYPE; }

    RADIO_GROUP horizontal;
    RADIO_GROUP vertical;
    GROUP_BUTTON* hButtons[7] = {};
    GROUP_BUTTON* vButtons[7] = {};
    INT_SLIDER* leftSlider = nullptr;
    INT_SLIDER* rightSlider = nullptr;
    BITMAP_CONTROL* set = nullptr;
    bool updating = false;  // SetMousePanel runs: the buttons' callbacks wait
};

int ReadClicked(void* panel)
{
    ReadMousePanel(static_cast<OBJECT*>(panel));
    return 1;
}

MOUSE_PANEL* AsMousePanel(OBJECT* panel)
{
    return panel && panel->getType() == MOUSE_PANEL_TYPE ? static_cast<MOUSE_PANEL*>(panel) : nullptr;
}

// Releases the others before pressing the wanted button, so no two modes are checked at once. A
// mode outside 1 to 7 leaves the whole group released. With Ty checked and mode 6 asked for, index
// 1 is released and index 5 pressed.
void SelectMode(GROUP_BUTTON* const* buttons, RADIO_GROUP& group, int mode)
{
    for (int i = 0; i < 7; ++i)
        if (buttons[i]->isChecked() && i + 1 != mode) {
            group.unselect(&buttons[i]->link);
            buttons[i]->release();
        }
    if (mode >= 1 && mode <= 7 && !buttons[mode - 1]->isChecked()) {
        buttons[mode - 1]->press();
        group.select(&buttons[mode - 1]->link);
    }
}

int CheckedMode(GROUP_BUTTON* const* buttons)
{
    for (int i = 0; i < 7; ++i)
        if (buttons[i]->isChecked())
            return i + 1;
    return 0;
}

}  // namespace

MOUSE_MODES& GetMouseModes() { return gModes; }

const MOUSE_DRAG_STATE* GetMouseDrag() { return gMouseDrag.hook ? &gMouseDrag : nullptr; }

int StartMouseDrag()
{
    if (gMouseDrag.hook)
        return 1;
    if (!GetDesktopMouseChain())
        return 0;
    gMouseDrag.dx = gMouseDrag.dy = 0;
    gMouseDrag.hook = new MOUSE_FILTER(&MouseDragEvent, GetDesktopMouseChain(), nullptr);
    return 2;
}

int MouseDragEvent(INPUT_EVENT* event, void*)
{
    const auto* mouse = dynamic_cast<const WINDOW_MOUSE_EVENT*>(event);
    if (!mouse)
        return 1;
    gMouseDrag.dx += mouse->dx;
    gMouseDrag.dy += mouse->dy;
    const bool held = (mouse->buttons & MOUSE_ANY_DOWN) != 0;
    // While an earlier motion is pending the pixels pile up in dx and dy and go out later as one
    // larger motion. The release is the drag's last event, so the rest is sent then even if a
    // transform runs.
    if (IsTransformRunning() && held)
        return 1;
    CONFORM m;
    if (MouseMotionToConform(m, gMouseDrag.dx, gMouseDrag.dy))
        TransformSelection(m);
    gMouseDrag.dx = gMouseDrag.dy = 0;
    if (held)
        return 1;
    delete gMouseDrag.hook;
    gMouseDrag.hook = nullptr;
    return 1;
}

bool MouseMotionToConform(CONFORM& out, int dx, int dy)
{
    CONFORM h, v;
    const bool hasH = ModeMotion(h, gModes.horizontalMode, dx);
    const bool hasV = ModeMotion(v, gModes.verticalMode, dy);
    // Both directions moved: the result applies v first and h after it, so the vertical shift is
    // turned and scaled by h. Under modes 7 and 3 with no scene placement, dx = 128 and dy = 256
    // give scale 1.5 and a shift of -1.5 along z.
    if (hasH && hasV) {
        SPIN::normalized(out.spin, h.spin * v.spin);
        out.shift = h.spin(v.shift) * h.scale + h.shift;
        out.scale = h.scale * v.scale;
        return true;
    }
    if (hasH || hasV) {
        out = hasH ? h : v;
        return true;
    }
    return false;
}

OBJECT* FindMousePanel()
{
    std::vector<OBJECT*> open = PanelsOfType(MOUSE_PANEL_TYPE);
    return open.empty() ? nullptr : open.front();
}

void OpenMousePanel()
{
    if (OBJECT* open = FindMousePanel()) {
        FlashPanel(static_cast<PANEL*>(open));
        return;
    }
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    auto* panel = new MOUSE_PANEL(x, y);
    panel->show(1);
    SetMousePanel(panel, gModes.horizontalMode, gModes.horizontalStep, gModes.verticalMode, gModes.verticalStep);
}

void SetMousePanel(OBJECT* object, int hMode, int hStep, int vMode, int vStep)
{
    MOUSE_PANEL* panel = AsMousePanel(object);
    if (!panel)
        return;
    // Holds off ReadMousePanel while the controls change one by one; otherwise a control's
    // callback could copy a half-set panel into gModes.
    panel->updating = true;
    panel->leftSlider->setValue(hStep);
    panel->rightSlider->setValue(vStep);
    SelectMode(panel->hButtons, panel->horizontal, hMode);
    SelectMode(panel->vButtons, panel->vertical, vMode);
    panel->updating = false;
}

void ReadMousePanel(OBJECT* object)
{
    MOUSE_PANEL* panel = AsMousePanel(object);
    if (!panel || panel->updating)
        return;
    gModes.horizontalMode = CheckedMode(panel->hButtons);
    gModes.verticalMode = CheckedMode(panel->vButtons);
    gModes.horizontalStep = panel->leftSlider->getValue();
    gModes.verticalStep = panel->rightSlider->getValue();
}

// With a panel gModes is left alone: the updating flag keeps the controls from reporting back, so
// a caller that wants the modes in force calls ReadMousePanel next, as MouseModeKey does.
void SetMouseModes(OBJECT* panel, int hMode, int hStep, int vMode, int vStep)
{
    if (panel) {
        SetMousePanel(panel, hMode, hStep, vMode, vStep);
        return;
    }
    gModes = MOUSE_MODES{hMode, hStep, vMode, vStep};
}

int MouseModeKey(int key)
{
    struct KEY_MODES {
        int key, h, v;
    };
    // Each row is a key, the horizontal mode and the vertical mode: '%' gives 6 and 4, so a
    // horizontal drag turns about z and a vertical one about x. '~' and code 96 switch both
    // directions off.
    static const KEY_MODES kKeys[] = {{'!', 2, 3}, {'#', 1, 3}, {'$', 6, 5}, {'%', 6, 4}, {'&', 7, 7},
                                      {'*', 7, 3}, {'@', 2, 1}, {'^', 4, 5}, {'~', 0, 0}, {96, 0, 0}};
    for (const KEY_MODES& k : kKeys) {
        if (k.key != key)
            continue;
        OBJECT* panel = FindMousePanel();
        SetMouseModes(panel, k.h, gModes.horizontalStep, k.v, gModes.verticalStep);
        if (panel)
            ReadMousePanel(panel);
        return 1;
    }
    return 0;
}
