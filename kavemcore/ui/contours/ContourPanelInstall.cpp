/*
 * Registers two ways to open the contour control, both ending in OpenContourControl, so a panel
 * already open is flashed rather than doubled; a static flag guards against registering twice.
 */
#include "ui/contours/ContourPanelInstall.h"

#include "ui/contours/ContourControl.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/toolkit/WorkspaceActions.h"

void InstallContourPanels()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    AddDesktopOpenItem("Contour control", "The engine's contours; Offset rotates camera placements among the selected",
                       [](void*) { OpenContourControl(); });
    SetWorkspaceAction(
        "Contour...", [] { OpenContourControl(); }, "The engine's contours and their camera placements");
}
