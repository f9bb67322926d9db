/*
 * Ties the recycler, the deletion views and the Save & Load panel to the desktop at start-up; the
 * flag is set before the first registration, so even a nested call adds no second menu item.
 */
#include "ui/desktop/DesktopPanelInstall.h"

#include "ui/desktop/MinimisedIcons.h"
#include "ui/desktop/RecyclerPanel.h"
#include "ui/desktop/SaveLoadPanel.h"
#include "ui/desktop/TrashZone.h"
#include "ui/toolkit/WorkspaceActions.h"

void InstallDesktopPanels()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    InstallRecyclerPanelHooks();
    InstallObjectDeletionViews();
    AddDesktopOpenItem("Recycler", "Objects taken out of the scene; drop objects here to keep them",
                       [](void*) { OpenRecycler(); });
    SetWorkspaceAction(
        "Load project...", [] { OpenSaveLoadPanel(); },
        "The Save & Load panel: load or save the project files of the numbered slots");
}
