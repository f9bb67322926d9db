/*
 * Hooks the station's panels and the model export into the workspace: each action opens its panel
 * or dialog when chosen, and the hardware submenu is filled by a callback.
 */
#include "ui/station/StationPanelInstall.h"

#include "ui/station/MotorMoveControl.h"
#include "ui/station/ScanModelExport.h"
#include "ui/station/ScanPolishedPanel.h"
#include "ui/station/ScannerImportDialog.h"
#include "ui/station/TuneHardwareMenu.h"
#include "ui/toolkit/WorkspaceActions.h"

void InstallStationPanels()
{
    static bool installed = false;
    if (installed)
        return;
    // Set first, so a call made from within these installs returns at once.
    installed = true;
    InstallScanModelExport();
    SetWorkspaceAction("Scan polished diamond...", [] { OpenScanPolishedDiamondPanel(); });
    SetWorkspaceAction(
        "Move motor per...", [] { OpenMotorMovePanel(); }, "Move the stone by motor, camera or microscope coordinates");
    SetWorkspaceAction(
        "Import data from another scanner (MMD)...", [] { OpenImportScannerDataDialog(); },
        "Open a project of another scanner in this station's camera frame");
    SetWorkspaceSubmenu("Tune hardware", &FillTuneHardwareMenu);
}
