/*
 * Registers the crystal and fragment panel types and the menu entries that open them. Each figure
 * panel opens at the mouse on the newest figure of its entry type, looked up when the item is
 * chosen and not at start-up.
 */
#include "ui/crystal/CrystalPanelInstall.h"

#include "document/Figures.h"
#include "mainlib/ScreenOutput.h"
#include "ui/crystal/CrystalPanelWindows.h"
#include "ui/crystal/CrystalPricePanel.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/figures/FigurePanelInstall.h"
#include "ui/toolkit/WorkspaceActions.h"

namespace {

void OpenCrystal(void*)
{
    int x = 0, y = 0;
    GetMousePosition(&x, &y);
    OpenCrystalPanel(NewestFigure(OCTAHEDRON_ENTRY_TYPE), x, y);
}

void OpenFragment(void*)
{
    int x = 0, y = 0;
    GetMousePosition(&x, &y);
    // Fragment and Fragment entry look for the same figure type and differ in the panel they open.
    OpenFragmentPanel(NewestFigure(POLYHEDRON_ENTRY_TYPE), x, y);
}

void OpenFragmentEntry(void*)
{
    int x = 0, y = 0;
    GetMousePosition(&x, &y);
    OpenFragmentEntryPanel(NewestFigure(POLYHEDRON_ENTRY_TYPE), x, y);
}

}  // namespace

void InstallCrystalPanels()
{
    static bool installed = false;
    if (installed)
        return;
    // Set before the registrations, so a nested call during them would return at once instead of
    // adding the items twice.
    installed = true;
    RegisterCrystalPanels();
    AddDesktopOpenItem("Crystal", "Thicknesses, prism, mass and face colours of the newest crystal figure",
                       &OpenCrystal);
    AddDesktopOpenItem("Fragment", "Extrude a side of the newest fragment figure", &OpenFragment);
    AddDesktopOpenItem("Fragment entry", "Extrude or cut a fragment, or make one of any figure", &OpenFragmentEntry);
    SetWorkspaceAction(
        "Crystal price...", [] { OpenCrystalPriceListPanel(); },
        "The price of a rough crystal from the crystal price list");
}
