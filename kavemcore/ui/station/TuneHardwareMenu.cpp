/*
 * Fills the tuning submenu, whose entries mostly open a panel or a wizard. The callbacks take no
 * argument from the menu, so they depend on no object that must outlive it. The laser entry alone
 * goes through the workspace actions, which lets code above this layer supply it without being
 * included here. The last entries come from FillIntensiveMotorTestMenu.
 */
#include "ui/station/TuneHardwareMenu.h"

#include "ui/desktop/ExitPrompts.h"
#include "ui/photo/PhotoInfoPanels.h"
#include "ui/photo/PhotoSharpnessPanel.h"
#include "ui/station/AlternateBasisPanel.h"
#include "ui/station/MotorTunePanel.h"
#include "ui/station/PhaseTestPanel.h"
#include "ui/station/TuneExportBasisPanel.h"
#include "ui/station/TuneHardwareWizard.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/WorkspaceActions.h"

namespace {

// The laser panels live above this layer: their entry runs the action the
// laser code installs under its caption (disabled without one).
constexpr const char* kLaserEntry = "Tune laser: Norvet Rough...";

// Finds the action again at the click instead of keeping the one seen when the menu was filled; if
// there is none by then, the click does nothing.
void RunLaserEntry(void*)
{
    if (WORKSPACE_ACTION action = FindWorkspaceAction(kLaserEntry))
        action();
}

}  // namespace

void FillTuneHardwareMenu(MENU* menu, void*)
{
    menu->addItem([](void*) { OpenShortTuneHardwareWizard(); }, nullptr, "Tune hardware wizard...", 0)->tipText =
        "Find the background or the holder plane";
    menu->addItem([](void*) { OpenTuneHardwareWizard(); }, nullptr, "Tune hardware...", 0)->tipText =
        "Calibrate the camera and the holder: background, zoom, flip, pixel ratio, holder form and plane";
    menu->addItem([](void*) { OpenTuneExportBasisPanel(); }, nullptr, "Tune export basis...", 0)->tipText =
        "Adjust the station's export basis on the models of a project file";
    // The two motor entries open the same panel and differ in the number passed: 1 for the axis, 2
    // for the jigsaw.
    menu->addItem([](void*) { OpenMotorTunePanel(1); }, nullptr, "Tune motor: Axis...", 0)->tipText =
        "Tune the axis motor: its steps, direction, work area and encoder";
    menu->addItem([](void*) { OpenMotorTunePanel(2); }, nullptr, "Tune motor: Jigsaw...", 0)->tipText =
        "Tune the jigsaw motor: its steps, direction, work area and encoder";
    menu->addItem([](void*) { OpenPhotoInformationPanel(); }, nullptr, "Tune: Photo information...", 0)->tipText =
        "The current photo's information";
    menu->addItem([](void*) { OpenAlternateCameraBasisPanel(); }, nullptr, "Tune: Alternate camera basis...", 0)
        ->tipText = "The camera placement of the photos of a scene with a photo source of its own";
    // The caption is also the key of the lookup, so the laser code has to install its action under
    // exactly this text. Whether the entry is enabled is settled here, each time the menu is
    // filled.
    menu->addItem(&RunLaserEntry, nullptr, kLaserEntry, FindWorkspaceAction(kLaserEntry) ? 0 : MENU_ITEM_DISABLED)
        ->tipText = "Tune the laser's Dist X and offsets";
    // No panel for the polished diamond test exists.
    menu->addItem(nullptr, nullptr, "Polyshed diamond test", MENU_ITEM_DISABLED);
    menu->addSeparator();
    menu->addItem([](void*) { OpenPhotoSharpnessPanel(); }, nullptr, "Tune: Photo sharpness...", 0)->tipText =
        "The sharpness of the current photo";
    menu->addSeparator();
    menu->addItem([](void*) { OpenMotorPhasePanel(); }, nullptr, "Tune: Motor Initialization...", 0)->tipText =
        "Test a motor's initialisation phase";
    FillIntensiveMotorTestMenu(menu, nullptr);
}
