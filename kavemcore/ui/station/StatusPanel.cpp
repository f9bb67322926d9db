/*
 * Shows the station mode as four toggle buttons and passes presses to the zoom system. A press
 * only asks for a mode; the pressed look comes from the value read back, either through the change
 * notice or, after a refusal, at once. The panel holds a counted reference to the zoom system and
 * swaps it when the replacement event comes. Opening places and shows the panel before connecting
 * it.
 */
#include "ui/station/StatusPanel.h"

#include "Device/PanelKinds.h"
#include "Device/PanelPositions.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/Widgets.h"

namespace {

struct StatusMODE_BUTTON {
    const char* text;
    const char* bitmap;
    int y;
    int mode;
};

// Row i belongs to buttons[i] and callback i. The tops step by the button height of 60: 26, 86,
// 146, 206.
constexpr StatusMODE_BUTTON StatuskModeButtons[4] = {
    {"Standard", "System\\PSStandard.bmp", 26, STATION_MODE_STANDARD},
    {"Scan", "System\\PSScan.bmp", 86, STATION_MODE_SCAN},
    {"Auto", "System\\PSAuto.bmp", 146, STATION_MODE_AUTO},
    {"Manual", "System\\PSManual.bmp", 206, STATION_MODE_MANUAL},
};

// A widget callback gets just the panel pointer, so the button's index is compiled in as I.
template <int I>
int StatusModePressed(void* panel)
{
    static_cast<STATUS_PANEL*>(panel)->requestMode(StatuskModeButtons[I].mode);
    return 1;
}

constexpr WIDGET_CALLBACK StatuskModeCallbacks[4] = {&StatusModePressed<0>, &StatusModePressed<1>, &StatusModePressed<2>, &StatusModePressed<3>};

void StatusZoomSystemReplaced(void* panel, void*)
{
    auto* p = static_cast<STATUS_PANEL*>(panel);
    // The reference acquired here is given back below because setZoomSystem takes its own.
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    p->setZoomSystem(zoom);
    if (zoom)
        zoom->release();
    p->showMode();
}

void* StatusOpenStatusPanelKind()
{
    return ShowStatusPanel();
}

}  // namespace

STATUS_PANEL::STATUS_PANEL()
{
    PANEL_WINDOW* w = getWindow();
    w->setLayer(0);
    w->style = (w->style & ~0x8) | 0x4;
    delete client;
    client = nullptr;
    for (int i = 0; i < 4; ++i) {
        const StatusMODE_BUTTON& m = StatuskModeButtons[i];
        // The same callback serves both toggle directions, so a press on the current mode's button
        // asks for that mode again instead of clearing it.
        auto* b = new TOGGLE_BUTTON(w, 0, 4, m.y, 88, 60, StatuskModeCallbacks[i], StatuskModeCallbacks[i], this);
        b->setText(m.text);
        SetHoverBitmaps(b, m.bitmap, m.bitmap);
        b->attach();
        addControl(b, m.text);
        buttons[i] = b;
    }
    AddEventListener(STATUS_PANEL_ZOOM_EVENT, this, &StatusZoomSystemReplaced);
}

STATUS_PANEL::~STATUS_PANEL()
{
    // Events stop first, so no replacement can connect the panel again while it is going.
    RemoveEventListener(STATUS_PANEL_ZOOM_EVENT, this);
    setZoomSystem(nullptr);
    SavePanelPosition(getWindow(), STATUS_PANEL_TYPE);
}

void STATUS_PANEL::setZoomSystem(COUNTED_CALLBACK_LIST* zoom)
{
    // Taking the new reference first keeps the object alive when the same zoom system is set
    // again, since the old reference is dropped below.
    if (zoom)
        zoom->addRef();
    if (zoom_) {
        zoom_->unadvise(reinterpret_cast<PROPERTY_CALLBACK>(&onZoomSystemChange), this);
        zoom_->release();
    }
    zoom_ = zoom;
    if (zoom_)
        zoom_->advise(reinterpret_cast<PROPERTY_CALLBACK>(&onZoomSystemChange), this);
}

void STATUS_PANEL::onZoomSystemChange(void* panel, int property, int kind)
{
    if (kind == 2 && property == STATION_MODE_VALUE)
        static_cast<STATUS_PANEL*>(panel)->showMode();
}

int STATUS_PANEL::currentMode() const
{
    int mode = STATION_MODE_NONE;
    if (!zoom_ || zoom_->getValue(STATION_MODE_VALUE, PROPERTY_INT, &mode) != 0)
        return STATION_MODE_NONE;
    return mode;
}

void STATUS_PANEL::showMode()
{
    const int mode = currentMode();
    for (int i = 0; i < 4; ++i) {
        buttons[i]->setState(mode == StatuskModeButtons[i].mode ? 1 : 0);
        buttons[i]->redraw();
    }
}

void STATUS_PANEL::requestMode(int value)
{
    if (zoom_ && zoom_->setValue(STATION_MODE_VALUE, PROPERTY_INT, &value) == 0)
        return;
    showMode();
}

STATUS_PANEL* OpenStatusPanel()
{
    auto* panel = new STATUS_PANEL;
    int x = 0, y = 0, x0 = 0, y0 = 0;
    GetPanelPosition(&x, &y, STATUS_PANEL_TYPE);
    GetPanelPosition(&x0, &y0, 0);
    // A position equal to that of id 0 counts as none of its own and puts the panel at the right
    // screen edge. Otherwise x is the panel's middle: 500, 300 gives left 452 and top 292.
    if (x != x0 || y != y0)
        panel->setRect(x - STATUS_PANEL_WIDTH / 2, y - 8, STATUS_PANEL_WIDTH, STATUS_PANEL_HEIGHT);
    else
        panel->setRect(GetScreenWidth() - STATUS_PANEL_WIDTH, 26, STATUS_PANEL_WIDTH, STATUS_PANEL_HEIGHT);
    panel->setTitle("Status");
    RepaintDesktop();
    panel->show(1);
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    panel->setZoomSystem(zoom);
    if (zoom)
        zoom->release();
    panel->showMode();
    return panel;
}

STATUS_PANEL* ShowStatusPanel()
{
    for (STATUS_PANEL* open : PanelsOfTypeAs<STATUS_PANEL>(STATUS_PANEL_TYPE)) {
        open->getWindow()->bringToFront();
        FlashPanel(open);
        return open;
    }
    return OpenStatusPanel();
}

void InstallStatusPanel()
{
    RegisterPanelKind(STATUS_PANEL_TYPE, "Status panel...", &StatusOpenStatusPanelKind);
    SetWorkspaceAction("Status panel...", [] { ShowStatusPanel(); }, "The station mode buttons");
}
