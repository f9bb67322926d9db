/*
 * Wires the scene panels into the running program: menu entries that open them, the lens panel
 * type and the window controls. A local flag makes repeated calls harmless.
 */
#include "ui/scene/ScenePanelInstall.h"

#include "ui/desktop/MinimisedIcons.h"
#include "ui/scene/AxisPanels.h"
#include "ui/scene/LensPanel.h"
#include "ui/scene/SceneControlPanel.h"
#include "ui/scene/WindowControl.h"
#include "ui/toolkit/WorkspaceActions.h"

void InstallScenePanels()
{
    static bool installed = false;
    if (installed)
        return;
    // Set before the registrations, so a call arriving from inside one of them returns at once.
    installed = true;
    AddDesktopOpenItem("Control panel", "The controls of the current scene", [](void*) { OpenSceneControlPanel(); });
    RegisterLensPanelType();
    InstallWindowControls();
    SetWorkspaceAction("Scene control panel...", [] { OpenSceneControlPanel(); });
    SetWorkspaceAction("2-dim axis...", [] { OpenAxisLinePanel(); }, "The two-dimensional axis");
}
