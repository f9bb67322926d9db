#include "ui/station/ZoomFactorPanel.h"

#include "Device/PanelPositions.h"
#include "Device/StationTables.h"
#include "Photo/CameraRefresh.h"
#include "Photo/ZoomSystem.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "mainlib/StationSettings.h"
#include "mainlib/TerminalOutput.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

namespace {

ZOOM_FACTOR_PANEL* ZfpPanelOf(void* argument)
{
    return static_cast<ZOOM_FACTOR_PANEL*>(argument);
}

void ZfpGeometryChanged(void* panel, void*)
{
    ZfpPanelOf(panel)->refresh();
}

NUMBER_EDIT* ZfpField(ZOOM_FACTOR_PANEL* panel, int y, const char* label, const char* labelName, const char* name,
                      bool editable)
{
    auto* text = new TEXT_LABEL(panel->getWindow(), 8, y + 2, label);
    text->attach();
    panel->addControl(text, labelName);
    auto* field = new NUMBER_EDIT(panel, 184, y, 64);
    field->setHeight(20);
    field->setEnabled(editable);
    field->attach();
    panel->addValueField(field, name);
    return field;
}

}  // namespace

ZOOM_FACTOR_PANEL::ZOOM_FACTOR_PANEL(int x, int y)
{
    systemValue = ZfpField(this, 28, "Tuned Zoom factor:", "scrSystem", "systemValue", false);
    currentValue = ZfpField(this, 48, "Current Zoom factor:", "scrCurrent", "currentValue", false);
    newValue = ZfpField(this, 68, "New Zoom factor:", "scrNew", "newValue", true);
    auto* label = new TEXT_LABEL(getWindow(), 8, 90, "Apply new settings:");
    label->attach();
    addControl(label, "scrApply");
    applyButton = new BUTTON(getWindow(), 184, 88, 64, 20, nullptr,
                             [](void* p) {
                                 ZfpPanelOf(p)->apply();
                                 return 1;
                             },
                             this);
    applyButton->setText("Apply");
    applyButton->tipText = "Make the new zoom factor the current zoom's magnification";
    applyButton->attach();
    addControl(applyButton, "apply");
    setRect(x, y, ZOOM_FACTOR_PANEL_SIZE, ZOOM_FACTOR_PANEL_SIZE);
    setTitle("Zoom factor");
    AddEventListener(CAMERA_EVENT_GEOMETRY, this, &ZfpGeometryChanged);
}

ZOOM_FACTOR_PANEL::~ZOOM_FACTOR_PANEL()
{
    RemoveEventListener(CAMERA_EVENT_GEOMETRY, this);
}

void ZOOM_FACTOR_PANEL::refresh()
{
    if (ZOOM_ENTRY* zoom = GetCurrentZoomEntry())
        systemValue->setValue(zoom->magnification);
    else
        systemValue->setText("n/a");
    double factor = 0;
    GetZoomFactor(&factor);
    currentValue->setValue(factor * 100);
    newValue->setValue(factor * 100);
}

void ZOOM_FACTOR_PANEL::apply()
{
    const ZOOM_ENTRY* zoom = GetCurrentZoomEntry();
    const double old = zoom ? zoom->magnification : 1.0;
    const double wanted = newValue->getValue();
    // A refused write changed nothing: nothing to report.
    if (!SetZoomValueDouble(wanted, 0))
        return;
    RefreshCameraGeometry();
    message_printf("Zoom factor was changed manually from %.4f to %.4f\n", old, wanted);
}

ZOOM_FACTOR_PANEL* OpenZoomFactorPanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    auto* panel = new ZOOM_FACTOR_PANEL(x - 128, y - 8);
    RepaintDesktop();
    panel->show(1);
    panel->refresh();
    return panel;
}
