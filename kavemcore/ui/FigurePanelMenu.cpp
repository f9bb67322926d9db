#include "ui/FigurePanelMenu.h"

#include "ui/DebugSettingsPanel.h"
#include "ui/FiguresPanel.h"
#include "ui/LayerPanel.h"
#include "ui/MinimisedIcons.h"
#include "ui/OutsidePanel.h"

namespace {

void OpenOutside(void*)
{
    OpenOutsidePanel(nullptr);
}

void OpenFigures(void*)
{
    OpenFiguresPanel();
}

void OpenDebug(void*)
{
    OpenDebugSettingsPanel();
}

}  // namespace

void InstallFigurePanels()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    RegisterOutsidePanelType();
    RegisterLayerPanelType();
    InstallFiguresPanelHooks();
    AddDesktopOpenItem("Figures", "The figures with their defects and layers", &OpenFigures);
    AddDesktopOpenItem("Outside", "Whether a diamond figure lies inside a crystal figure", &OpenOutside);
    AddDesktopOpenItem("Debug settings", "Debug output switches and levels", &OpenDebug);
}
