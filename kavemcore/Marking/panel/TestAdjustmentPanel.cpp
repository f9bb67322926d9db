/*
 * Builds a small panel and, on a button press, refills a group defect with computed points. The
 * constructor creates the fields and hands the panel itself to the button as callback argument, so
 * MakeTestDefect reads its input from the same panel. There one fixed point, the defect's origin
 * as seen in the beam frame at the present Ry, is carried back through the frames of other Ry
 * angles into the defect's own coordinates. The model must be found under its name before anything
 * is created or changed.
 */
#include "Marking/panel/TestAdjustmentPanel.h"

#include "Device/EngineDevice.h"
#include "Device/MotorTargets.h"
#include "Device/PanelPositions.h"
#include "Marking/lines/TuningPatterns.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/figures/StateUpdates.h"
#include "ui/settings/SystemSettings.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <cstdio>

namespace {

// Defects made by the button while the program runs.
int gTestDefectCount = 0;
// Steps of one sweep at most (two points each).
constexpr int kMaxTestSteps = 100000;

int TestDefectPressed(void* argument)
{
    MakeTestDefect(static_cast<TEST_ADJUSTMENT_PANEL*>(argument));
    return 0;
}

NUMBER_EDIT* TestAdjustmentNumber(TEST_ADJUSTMENT_PANEL* panel, int y, double value, const char* name)
{
    auto* field = new NUMBER_EDIT(panel, 64, y, 80);
    field->setValueText(value);
    panel->addValueField(field, name);
    return field;
}

void TestAdjustmentLabel(TEST_ADJUSTMENT_PANEL* panel, int y, const char* text, const char* name)
{
    auto* label = new TEXT_LABEL(panel->getWindow(), 8, y, text);
    label->attach();
    panel->addControl(label, name);
}

// The beam frame with the stage at Ry = ry.
BASIS BeamFrameAt(double ry)
{
    // Motor 2 is the axis whose position MakeTestDefect reads, so both must use the same number.
    const MotorTarget motor{2, ry};
    return ComputeBeamFrame(&motor, 1);
}

}  // namespace

TEST_ADJUSTMENT_PANEL::TEST_ADJUSTMENT_PANEL(int x, int y)
{
    setRect(x, y, 256, 256);
    setTitle("Test adjustment");
    TestAdjustmentLabel(this, 30, "Defect", "scr_Defect");
    defect_ = new OBJECT_COMBO(this, 64, 28, 80);
    defect_->addFilter(&IsGroupDefect);
    addValueField(defect_, "testDefect");
    TestAdjustmentLabel(this, 50, "Angle", "scr_Angle");
    angle_ = TestAdjustmentNumber(this, 48, 90.0, "testAngle");
    TestAdjustmentLabel(this, 70, "Step", "scr_Step");
    step_ = TestAdjustmentNumber(this, 68, 1.0, "testStep");
    auto* button = new BUTTON(getWindow(), 8, 228, 120, 20, nullptr, &TestDefectPressed, this);
    button->setText("Test defect");
    button->attach();
    addControl(button, "btn_TestDefect");
}

TEST_ADJUSTMENT_PANEL* OpenTestAdjustmentPanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    auto* panel = new TEST_ADJUSTMENT_PANEL(x - 128, y - 8);
    RepaintDesktop();
    panel->show(1);
    return panel;
}

GROUP_DEFECT* MakeTestDefect(TEST_ADJUSTMENT_PANEL* panel)
{
    OBJECT* model = FindNamedObject("Model2");
    if (!panel || !model)
        return nullptr;
    // The cast gives null for an empty field as well as for an object of another type; both lead
    // to a new defect.
    auto* defect = dynamic_cast<GROUP_DEFECT*>(panel->defectField()->getObject());
    if (!defect) {
        defect = new GROUP_DEFECT(model);
        defect->flags |= 4;
        char name[32];
        // The counter rises only when a defect is created, so refilling an existing one uses up no
        // number.
        std::snprintf(name, sizeof name, "Defect %i", ++gTestDefectCount);
        defect->setName(name);
        panel->defectField()->select(nullptr, false, false);
        panel->defectField()->selectByUser(defect);
    }
    defect->removeAllPoints();

    double ry = 0;
    // If the position can't be read, the points are computed around Ry = 0.
    if (!EngineGetPosition(2, &ry))
        ry = 0;
    BASIS figure;
    if (IsFigure(model))
        static_cast<FIGURE_ENTRY*>(model)->getBasis(figure);
    // Takes the defect's coordinates to those the beam frame expects; its inverse brings the
    // results back.
    const BASIS d = figure >> defect->placement;
    const CONFORM inverse = ~static_cast<const CONFORM&>(d);
    const BASIS now = BeamFrameAt(ry);
    const DEVORU seen = now(d(DEVORU(0, 0, 0)));

    double step = panel->stepField()->getValue();
    double angle = panel->angleField()->getValue();
    // A zero step would divide by zero below and keep the loop from ending. Negative entries also
    // become 1.0.
    if (step < 0.001)
        step = 1.0;
    if (angle < 0.001)
        angle = 1.0;
    // Bounds the loop: angle 90 with step 0.001 gives 90000 and passes, angle 101 gives 101000 and
    // is refused.
    if (angle / step > kMaxTestSteps) {
        error_printf("Test defect: angle / step is above %i.\n", kMaxTestSteps);
        return nullptr;
    }
    defect->addPoint(DEVORU(0, 0, 0));
    defect->addPoint(DEVORU(0, -0.1, 0));
    defect->addPoint(DEVORU(0, 0.1, 0));
    // The angle itself is left out: 90 with step 1 runs k from 1 to 89, giving 178 points besides
    // the three fixed ones. Multiplying by k avoids adding up rounding errors.
    for (int k = 1; k * step < angle; ++k) {
        const double a = k * step;
        for (double turned : {ry + a, ry - a}) {
            const CONFORM back = ~static_cast<const CONFORM&>(BeamFrameAt(turned));
            defect->addPoint(inverse(back(seen)));
        }
    }
    defect->update();
    QueueDefectStateUpdate(defect);
    return defect;
}

void InstallTestAdjustmentItem()
{
    SetWorkspaceAction(
        "Test Adjustment", [] { OpenTestAdjustmentPanel(); }, "A test defect for the laser adjustment");
}
