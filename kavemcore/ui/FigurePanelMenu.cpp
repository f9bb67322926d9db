#include "ui/FigurePanelMenu.h"

#include "ui/DebugSettingsPanel.h"
#include "ui/DefectPanels.h"
#include "ui/FiguresPanel.h"
#include "ui/GeneralDiamondPanel.h"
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

void OpenLibrary(void*)
{
    OpenDefectLibrary();
}

void OpenDiamond(void*)
{
    OpenFirstDiamondPanel();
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
    RegisterDefectPanelTypes();
    InstallFiguresPanelHooks();
    InstallGeneralDiamondPanel();
    AddDesktopOpenItem("Figures", "The figures with their defects and layers", &OpenFigures);
    AddDesktopOpenItem("Outside", "Whether a diamond figure lies inside a crystal figure", &OpenOutside);
    AddDesktopOpenItem("Defect library", "Reusable defect shapes of DEFECT.001", &OpenLibrary);
    AddDesktopOpenItem("Diamond panel", "Mass, price, grades and cut parameters of the first diamond figure",
                       &OpenDiamond);
    AddDesktopOpenItem("Debug settings", "Debug output switches and levels", &OpenDebug);
}
