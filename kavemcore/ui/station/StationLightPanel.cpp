#include "ui/station/StationLightPanel.h"

#include "Device/PanelKinds.h"
#include "Device/PanelPositions.h"
#include "Device/StationOutputs.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTO/PhotoDriver.h"
#include "Photo/ZoomStates.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValuesPanel.h"
#include "ui/toolkit/Widgets.h"

#include <iterator>

namespace {

constexpr int kLightPanelValueIds[] = {150, 149, 151, 152, 153, 154, 155, 159, 160, 156, 157, 158};

// The zoom system's light values: everything forwarded, the light ids
// listed.
class LIGHT_PANEL_VALUES final : public FORWARDING_CALLBACK_LIST {
public:
    using FORWARDING_CALLBACK_LIST::FORWARDING_CALLBACK_LIST;
    int listIds(int* ids, int* count) override
    {
        if (!count)
            return 1;
        const int n = std::min(*count, static_cast<int>(std::size(kLightPanelValueIds)));
        for (int i = 0; ids && i < n; ++i)
            ids[i] = kLightPanelValueIds[i];
        *count = n;
        return 0;
    }
};

struct LIGHT_PANEL_MODE_BOX {
    const char* text;
    int y;
};
constexpr LIGHT_PANEL_MODE_BOX kLightPanelModeBoxes[LIGHT_PRESET_MODES] = {
    {"Shadow scan", 88}, {"Mode 1", 108}, {"Mode 2", 128}};

template <int Mode>
int LightPanelModeChecked(void* panel)
{
    static_cast<STATION_LIGHT_PANEL*>(panel)->chooseMode(Mode);
    return 1;
}
constexpr WIDGET_CALLBACK kLightPanelModeCallbacks[LIGHT_PRESET_MODES] = {
    &LightPanelModeChecked<0>, &LightPanelModeChecked<1>, &LightPanelModeChecked<2>};

int LightPanelSetPressed(void* panel)
{
    static_cast<STATION_LIGHT_PANEL*>(panel)->storeSettings();
    return 1;
}

void LightPanelInitItem(void* panel) { static_cast<STATION_LIGHT_PANEL*>(panel)->initLightSystem(); }
void LightPanelSettingsItem(void* panel) { static_cast<STATION_LIGHT_PANEL*>(panel)->openLightSettings(); }
void LightPanelModeItem(void* panel)
{
    auto* p = static_cast<STATION_LIGHT_PANEL*>(panel);
    p->setAdministrative(!p->isAdministrative());
}

void LightPanelTip(MENU_ITEM* item, const char* tip)
{
    if (item)
        item->tipText = tip;
}

// The camera of the current photo device with a reference; null when none
// or once its driver faulted.
PHOTO_CAMERA* LightPanelCamera()
{
    PhotoDevice* device = GetPhotoDevice();
    return device && !device->driverFaulted() ? device->getDriver() : nullptr;
}

void LightPanelSetInt(CALLBACK_LIST* values, int id, int value) { values->setValue(id, PROPERTY_INT, &value); }

void LightPanelSetDouble(CALLBACK_LIST* values, int id, double value) { values->setValue(id, PROPERTY_DOUBLE, &value); }

}  // namespace

const int* LightValueIds(int* count)
{
    if (count)
        *count = static_cast<int>(std::size(kLightPanelValueIds));
    return kLightPanelValueIds;
}

STATION_LIGHT_PANEL::STATION_LIGHT_PANEL() : modes{}, setButton(nullptr), camera(LightPanelCamera()), engine(nullptr)
{
    PANEL_WINDOW* w = getWindow();
    setRect(0, 0, STATION_LIGHT_PANEL_WIDTH, STATION_LIGHT_PANEL_HEIGHT);
    engine = AcquireEngineSystem();
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    values = zoom ? new LIGHT_PANEL_VALUES(zoom) : nullptr;
    if (zoom)
        zoom->release();

    strip = new IMAGE_LIGHT_STRIP;
    strip->build(this, 16, 28, 240, 220, camera, static_cast<ENGINE_SYSTEM*>(EngineAsValueObject(engine)), this);
    strip->enableAll(true);
    new TEXT_LABEL(w, 264, 70, "Preset light modes:");
    for (int i = 0; i < LIGHT_PRESET_MODES; ++i) {
        modes[i] = new CHECK_BOX(w, 264, kLightPanelModeBoxes[i].y, kLightPanelModeCallbacks[i],
                                 &LightPanelModeChecked<LIGHT_MODE_NONE>, this, kLightPanelModeBoxes[i].text);
        modes[i]->setPictureFileIndexed("System\\RadioBtn.bmp", 1, 0, 0);
        modes[i]->layout();
    }
    new TEXT_LABEL(w, 264, 210, "Set current settings:");
    setButton = new BUTTON(w, 264, 228, 48, 20, nullptr, &LightPanelSetPressed, this);
    setButton->setText("Set");
    setButton->tipText = "Store the camera and light settings into the current light mode";
    setButton->enable(false);

    if (values) {
        values->advise(&onZoomChange, this);
        int setUp = 0;
        if (values->getValue(LIGHT_VALUE_SET_UP, PROPERTY_INT, &setUp) == 0 && setUp == 0)
            ResetZoomLightSettings();
    }
    // Every control shows the current state.
    onZoomChange(this, LIGHT_VALUE_MODE, 2);
    for (int i = 0; i < strip->count(); ++i)
        strip->column(i)->sourceChanged();
}

STATION_LIGHT_PANEL::~STATION_LIGHT_PANEL()
{
    delete strip;
    strip = nullptr;
    if (camera)
        camera->release();
    if (values) {
        values->unadvise(&onZoomChange, this);
        values->release();
    }
    if (engine)
        ReleaseEngineSystem(engine);
    for (CHECK_BOX*& box : modes) {
        delete box;
        box = nullptr;
    }
}

void STATION_LIGHT_PANEL::fillSystemMenu(MENU* menu)
{
    const int admin = administrative_ ? 0 : MENU_ITEM_DISABLED;
    LightPanelTip(menu->addItem(&LightPanelInitItem, this, "Init light system by default", admin),
                  "The default light setup of every zoom, then the first light mode");
    LightPanelTip(menu->addItem(&LightPanelSettingsItem, this, "Light settings...", admin),
                  "The stored values of the light modes");
    menu->addSeparator();
    LightPanelTip(menu->addItem(&LightPanelModeItem, this,
                                administrative_ ? "Back to normal mode" : "Switch to administrative mode", 0),
                  administrative_ ? "Only choose the light modes" : "Store, reinitialise and edit the light modes");
    menu->addSeparator();
    NAMED_PANEL::fillSystemMenu(menu);
}

void STATION_LIGHT_PANEL::stripChanged()
{
    if (!administrative_ && values)
        LightPanelSetInt(values, LIGHT_VALUE_MODE, LIGHT_MODE_NONE);
}

void STATION_LIGHT_PANEL::onZoomChange(void* panel, int id, int kind)
{
    if (kind == 2 && id == LIGHT_VALUE_MODE)
        static_cast<STATION_LIGHT_PANEL*>(panel)->showMode();
}

int STATION_LIGHT_PANEL::currentMode() const
{
    int mode = LIGHT_MODE_NONE;
    if (!values || values->getValue(LIGHT_VALUE_MODE, PROPERTY_INT, &mode) != 0 || mode < 0 || mode > LIGHT_MODE_NONE)
        return LIGHT_MODE_NONE;
    return mode;
}

void STATION_LIGHT_PANEL::showMode()
{
    const int mode = currentMode();
    for (int i = 0; i < LIGHT_PRESET_MODES; ++i) {
        modes[i]->setState(mode == i ? WIDGET_PRESSED : 0);
        modes[i]->redraw();
    }
}

void STATION_LIGHT_PANEL::chooseMode(int mode)
{
    if (!values || values->setValue(LIGHT_VALUE_MODE, PROPERTY_INT, &mode) != 0) {
        showMode();
        return;
    }
    LightPanelSetInt(values, LIGHT_VALUE_SET_UP, 1);
    ApplyZoomStateSettings();
}

void STATION_LIGHT_PANEL::storeSettings()
{
    if (!values)
        return;
    // Unreadable (or no camera): the defaults.
    double picture[3] = {128.0, 128.0, 50.0};
    const uint32_t ids[3] = {ZOOM_CAMERA_BRIGHTNESS, ZOOM_CAMERA_CONTRAST, ZOOM_CAMERA_GAIN};
    int shutter = -6;
    for (int i = 0; i < 3; ++i) {
        double v = 0;
        if (camera && camera->getValue(ids[i], CAMERA_VALUE_DOUBLE, &v) == 0)
            picture[i] = v;
    }
    int s = 0;
    if (camera && camera->getValue(ZOOM_CAMERA_SHUTTER, CAMERA_VALUE_INT, &s) == 0)
        shutter = s;
    LightPanelSetDouble(values, 154, picture[0]);
    LightPanelSetDouble(values, 155, picture[1]);
    LightPanelSetDouble(values, 159, picture[2]);
    LightPanelSetInt(values, 160, shutter);
    // Outputs 1, 3, 2 read first; nothing more stored when one fails.
    int levels[4] = {};
    for (int output : {1, 3, 2})
        if (!EngineGetValues(output, &levels[output]))
            return;
    for (int output = 1; output <= 3; ++output) {
        const bool on = levels[output] >= LIGHT_STRIP_LEVEL_ON;
        LightPanelSetInt(values, 150 + output, on ? 1 : 0);
        LightPanelSetDouble(values, 155 + output, on ? levels[output] - LIGHT_STRIP_LEVEL_ON : levels[output]);
    }
}

void STATION_LIGHT_PANEL::setAdministrative(bool on)
{
    administrative_ = on;
    setButton->enable(on);
}

void STATION_LIGHT_PANEL::initLightSystem()
{
    ResetZoomLightSettings();
    if (values)
        LightPanelSetInt(values, LIGHT_VALUE_MODE, 0);
    ApplyZoomStateSettings();
}

VALUES_PANEL* STATION_LIGHT_PANEL::openLightSettings()
{
    return values ? OpenValuesPanel(values, "Light settings", 500, 300, 64) : nullptr;
}

STATION_LIGHT_PANEL* OpenStationLightPanel()
{
    auto* panel = new STATION_LIGHT_PANEL;
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    panel->setRect(x - STATION_LIGHT_PANEL_WIDTH / 2, y - 8, STATION_LIGHT_PANEL_WIDTH, STATION_LIGHT_PANEL_HEIGHT);
    panel->setTitle("Light panel");
    RepaintDesktop();
    panel->show(1);
    return panel;
}

void InstallStationLightPanel()
{
    SetWorkspaceAction(
        "Light panel...", [] { OpenStationLightPanel(); }, "The camera and light sliders and the preset light modes");
}
