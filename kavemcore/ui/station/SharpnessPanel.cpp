#include "ui/station/SharpnessPanel.h"

#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/toolkit/NamedPanel.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ValueFields.h"

#include <string>

namespace {

NUMBER_EDIT* SharpnessField(SHARPNESS_PANEL* panel, const char* name, int x, int y, double value, bool report)
{
    auto* field = new NUMBER_EDIT(panel, x, y, 48);
    field->setHeight(20);
    field->setDecimals(3);
    if (report)
        field->setGreyColors();
    field->setValue(value);
    field->attach();
    panel->addValueField(field, name);
    return field;
}

}  // namespace

SHARPNESS_PANEL::SHARPNESS_PANEL()
{
    AddNamedLabel(this, "s_moveAxisX", 8, 30, "Move axis 'X' between");
    SharpnessField(this, "iv_axisXfrom", 150, 28, -10.0, false);
    SharpnessField(this, "iv_axisXto", 200, 28, 10.0, false);
    AddNamedLabel(this, "s_numberOfSteps", 8, 50, "Number of steps");
    auto* steps = new INT_SLIDER(this, 200, 48, 32, 0);
    steps->setStandardHeight();
    steps->setRange(1, 10000);
    steps->setValue(21);
    steps->attach();
    addValueField(steps, "icc_numberOfSteps");
    // No search procedure stands behind the form: its Start shows so.
    BUTTON* start = AddNamedButton(this, "bStartTune", 80, 70, 96, 20, "Start", nullptr);
    start->enable(false);
    start->tipText = "No sharpness search is built here: the form keeps its range and steps only";
    AddNamedLabel(this, "s_report", 8, 94, "Report:");
    struct ROW {
        const char* label;
        const char* name;
        const char* at;
        const char* atName;
        int y;
    };
    const ROW rows[] = {{"maximum", "maximum", "s_maximumAt", "iv_maximumAt", 114},
                        {"left value", "left", "s_leftAt", "iv_leftAt", 134},
                        {"right value", "right", "s_rightAt", "iv_rightAt", 154}};
    for (const ROW& r : rows) {
        AddNamedLabel(this, (std::string("s_") + r.name).c_str(), 24, r.y, r.label);
        SharpnessField(this, (std::string("iv_") + r.name).c_str(), 120, r.y - 2, 0, true);
        AddNamedLabel(this, r.at, 176, r.y, "at");
        SharpnessField(this, r.atName, 200, r.y - 2, 0, true);
    }
}

int OpenSharpnessPanel() { return OpenTunePanel(new SHARPNESS_PANEL(), -1, 256, 256, "Sharpness"); }

void InstallSharpnessPanel()
{
    SetWorkspaceAction(
        "Tune: Sharpness", [] { OpenSharpnessPanel(); },
        "The range and steps of a sharpness search along the X axis (a form without a procedure)");
}
