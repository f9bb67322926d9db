/*
 * Ties the desktop menu item and the workspace actions to the functions that open the defect
 * panels, behind a static flag that keeps a repeated call from adding them twice.
 */
#include "ui/defects/DefectPanelInstall.h"

#include "ui/defects/ChipPanel.h"
#include "ui/defects/DefectPanels.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/toolkit/WorkspaceActions.h"

void InstallDefectPanels()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    RegisterDefectPanelTypes();
    AddDesktopOpenItem("Defect library", "Reusable defect shapes of DEFECT.001", [](void*) { OpenDefectLibrary(); });
    SetWorkspaceAction(
        "Defect...", [] { OpenChipProgramPanel(); }, "Outline a defect on photos and locate it in the model");
    SetWorkspaceAction("Defect library", [] { OpenDefectLibrary(); });
}
