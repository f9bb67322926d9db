/*
 * Puts the diamond panels within the user's reach by registering them with the desktop's open
 * items and with the workspace actions. The functions at the top give the openers the void*
 * argument that the desktop's callbacks carry and ignore it. The workspace actions are lambdas
 * without captures, and the price lambda calls the same OpenDiamondPrice as the desktop item, so
 * both routes open the list at the same place.
 */
#include "ui/diamond/DiamondPanelInstall.h"

#include "Device/PanelPositions.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/diamond/AdjustAppraiserPanel.h"
#include "ui/diamond/CuttingInfoPanel.h"
#include "ui/diamond/CuttingMenus.h"
#include "ui/diamond/CuttingSamplePanel.h"
#include "ui/diamond/DiamondPricePanel.h"
#include "ui/diamond/GeneralDiamondPanel.h"
#include "ui/diamond/ModelerPanel.h"
#include "ui/diamond/ParameterAppraiserPanel.h"
#include "ui/toolkit/WorkspaceActions.h"

namespace {

void OpenDiamond(void*) { OpenFirstDiamondPanel(); }

void OpenModelerItem(void*) { OpenModeler(); }

// Looks up the position for the price panel type on each call, so the list opens where that type
// belongs at that moment. The coordinates start at 0, which is what is passed on if the lookup
// leaves them alone.
void OpenDiamondPrice(void*)
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, DIAMOND_PRICE_PANEL_TYPE);
    OpenDiamondPriceList(x, y);
}

}  // namespace

void InstallDiamondPanels()
{
    // Set before the registrations below, so a call made from inside one of them returns at once
    // instead of adding the items twice.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    RegisterDiamondPricePanelType();
    InstallGeneralDiamondPanel();
    AddDesktopOpenItem("Diamond panel", "Mass, price, grades and cut parameters of the first diamond figure",
                       &OpenDiamond);
    AddDesktopOpenItem("Diamond price...", "Price a test diamond or the project's diamonds from the price list",
                       &OpenDiamondPrice);
    InstallParameterAppraiserPanelItem();
    AddDesktopOpenItem("Modeler", "The loaded diamond forms: print a diamond's form text or make fragments from them",
                       &OpenModelerItem);
    InstallCuttingSamplePanel();
    // The main menu's, the workspace bar's and the inner palette's routes
    // to the panels.
    SetWorkspaceAction(
        "Diamond price...", [] { OpenDiamondPrice(nullptr); },
        "Price a test diamond or the project's diamonds from the price list");
    SetWorkspaceAction(
        "Create diamond...", [] { OpenDiamondPanel(); }, "Make diamond figures of the cuttings");
    SetWorkspaceAction(
        "Cutting information (obsolette)...", [] { OpenCuttingInformation(); }, "The registered cuttings");
    SetWorkspaceAction(
        "Parameter appraiser...", [] { OpenParameterAppraiserPanel(); },
        "Cells, forbidden values and grid steps of the optimisation appraiser", &ParameterAppraiserDescribed);
    SetWorkspaceAction("Diamond simple models...", [] { OpenModeler(); }, "The loaded diamond forms");
    SetWorkspaceAction(
        "Adjust Parameter appraiser...", [] { OpenAdjustAppraiserPanel(nullptr); },
        "Analyse a diamond's parameters and derive the appraiser's optimisation sets");
    SetWorkspaceAction(
        "Adjust Parameter appraiser for all diamonds", [] { AdjustAppraiserForAllCuttings(); },
        "Open an adjustment panel for every registered cutting");
}
