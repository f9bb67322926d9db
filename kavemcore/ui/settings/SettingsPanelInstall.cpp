/*
 * Ties the functions that open the settings panels to a desktop menu item and to named workspace
 * actions. No panel is built here; each is made when its item or action runs.
 */
#include "ui/settings/SettingsPanelInstall.h"

#include "ui/desktop/MinimisedIcons.h"
#include "ui/settings/DebugSettingsPanel.h"
#include "ui/settings/OptionsPanel.h"
#include "ui/settings/PaletteColorPanels.h"
#include "ui/settings/VornOptionsPanels.h"
#include "ui/toolkit/WorkspaceActions.h"

void InstallSettingsPanels()
{
    static bool installed = false;
    if (installed)
        return;
    // Without the flag a second call would register the desktop item and the six actions again. It
    // is a plain bool without a lock, so the calls must come from one thread.
    installed = true;
    AddDesktopOpenItem("Debug settings", "Debug output switches and levels", [](void*) { OpenDebugSettingsPanel(); });
    // The main menu's routes to the panels; "Debug settings" is the system
    // key's with Alt.
    SetWorkspaceAction("Debug settings", [] { OpenDebugSettingsPanel(); });
    SetWorkspaceAction("Color...", [] { OpenColorsPanel(); }, "The display palette's colours, bytes and indexes");
    SetWorkspaceAction(
        "Default color for models...", [] { OpenDefaultColorsPanel(); },
        "The station's default colours of models, diamonds, layers, fonts and inclusions");
    SetWorkspaceAction("Advanced Vorn Options...", [] { OpenAdvancedVornOptionsPanel(); });
    SetWorkspaceAction("Vorn Options...", [] { OpenVornOptionsPanel(); });
    SetWorkspaceAction(
        "Options...", [] { OpenOptionsOnLayerPage(); }, "The station's scanning, layer, marking and other options");
}
