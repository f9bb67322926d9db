/*
 * Connects the figure panels to the desktop menu. The small functions in front adapt each panel's
 * opener to the callback form of the menu, which passes a pointer they ignore. The install
 * function first registers panel types and hooks, then adds the menu items in the order written.
 */
#include "ui/FigurePanelMenu.h"

#include "ui/DebugSettingsPanel.h"
#include "ui/DefectPanels.h"
#include "ui/EmulsionPanel.h"
#include "ui/FiguresPanel.h"
#include "ui/LayerPanel.h"
#include "ui/MinimisedIcons.h"
#include "ui/OutsidePanel.h"
#include "ui/RecyclerPanel.h"
#include "ui/SceneControlPanel.h"

namespace {

void OpenOutside(void*)
{
    OpenOutsidePanel(nullptr);
}

void OpenFigures(void*)
{
    OpenFiguresPanel();
}

void OpenLibrary(void*)
{
    OpenDefectLibrary();
}

void OpenRecyclerItem(void*)
{
    OpenRecycler();
}

void OpenEmulsion(void*)
{
    OpenEmulsionPanel();
}

void OpenSceneControl(void*)
{
    OpenSceneControlPanel();
}

void OpenDebug(void*)
{
    OpenDebugSettingsPanel();
}

}  // namespace

void InstallFigurePanels()
{
    // Further calls do nothing; without the flag each would add the menu items again. It is set
    // before the work starts, so a nested call returns at once too.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    RegisterOutsidePanelType();
    RegisterLayerPanelType();
    RegisterDefectPanelTypes();
    InstallFiguresPanelHooks();
    InstallRecyclerPanelHooks();
    AddDesktopOpenItem("Figures", "The figures with their defects and layers", &OpenFigures);
    AddDesktopOpenItem("Outside", "Whether a diamond figure lies inside a crystal figure", &OpenOutside);
    AddDesktopOpenItem("Defect library", "Reusable defect shapes of DEFECT.001", &OpenLibrary);
    AddDesktopOpenItem("Recycler", "Objects taken out of the scene; drop objects here to keep them", &OpenRecyclerItem);
    AddDesktopOpenItem("Emulsion", "The emulsion figure and value", &OpenEmulsion);
    AddDesktopOpenItem("Control panel", "The controls of the current scene", &OpenSceneControl);
    AddDesktopOpenItem("Debug settings", "Debug output switches and levels", &OpenDebug);
}
