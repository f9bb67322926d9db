#include "ui/desktop/FigurePanelMenu.h"

#include "ui/station/ScanModelExport.h"

#include "ui/photo/CameraPanel.h"
#include "ui/diamond/CuttingMenus.h"
#include "ui/desktop/SaveLoadPanel.h"
#include "ui/desktop/WorkspaceBar.h"
#include "ui/contours/ContourControl.h"
#include "ui/figures/Correctors.h"
#include "ui/scene/LensPanel.h"
#include "ui/figures/OutlineFigure.h"
#include "ui/figures/PolygonPanel.h"
#include "ui/scene/WindowControl.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/crystal/CrystalPanelWindows.h"
#include "ui/settings/DebugSettingsPanel.h"
#include "Device/PanelKinds.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "mainlib/ScreenOutput.h"
#include "ui/defects/DefectPanels.h"
#include "ui/diamond/DiamondPricePanel.h"
#include "Device/PanelPositions.h"
#include "ui/figures/EmulsionPanel.h"
#include "ui/figures/FiguresPanel.h"
#include "ui/diamond/GeneralDiamondPanel.h"
#include "ui/figures/IntersectPanels.h"
#include "ui/figures/LayerPanel.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/diamond/ModelerPanel.h"
#include "ui/figures/OutsidePanel.h"
#include "ui/diamond/ParameterAppraiserPanel.h"
#include "ui/desktop/RecyclerPanel.h"
#include "ui/rough/RoughPanelInstall.h"
#include "ui/diamond/CuttingSamplePanel.h"
#include "ui/scene/SceneControlPanel.h"
#include "ui/desktop/TrashZone.h"
#include "ui/photo/TrueViewPanel.h"

namespace {

void OpenOutside(void*) { OpenOutsidePanel(nullptr); }

void OpenFigures(void*) { OpenFiguresPanel(); }

void OpenLibrary(void*) { OpenDefectLibrary(); }

void OpenDiamond(void*) { OpenFirstDiamondPanel(); }

void OpenRecyclerItem(void*) { OpenRecycler(); }

void OpenEmulsion(void*) { OpenEmulsionPanel(); }

void OpenSceneControl(void*) { OpenSceneControlPanel(); }

void OpenModelerItem(void*) { OpenModeler(); }

void OpenDiamondPrice(void*)
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, DIAMOND_PRICE_PANEL_TYPE);
    OpenDiamondPriceList(x, y);
}

void OpenCamera(void*) { OpenPanelKind(CAMERA_PANEL_TYPE); }

void OpenDebug(void*) { OpenDebugSettingsPanel(); }

// The newest figure of the type on the figure list; null when none.
OBJECT* NewestFigure(int type)
{
    LINK_LOCK lock;
    OBJECT_LINK* link = FiguresRoot.findLinkOfType(type);
    return link ? link->target() : nullptr;
}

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
    OpenFragmentPanel(NewestFigure(POLYHEDRON_ENTRY_TYPE), x, y);
}

// The newest outline figure's "Parameters" panel at the mouse.
void OpenOutlineParameters(void*)
{
    int x = 0, y = 0;
    GetMousePosition(&x, &y);
    if (auto* figure = static_cast<POLYGON_FIGURE*>(NewestFigure(POLYGON_FIGURE_TYPE)))
        figure->command(1, x, y);
}

void OpenFragmentEntry(void*)
{
    int x = 0, y = 0;
    GetMousePosition(&x, &y);
    OpenFragmentEntryPanel(NewestFigure(POLYHEDRON_ENTRY_TYPE), x, y);
}

void OpenContourControlItem(void*) { OpenContourControl(); }

}  // namespace

void InstallFigurePanels()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    RegisterOutsidePanelType();
    RegisterDiamondPricePanelType();
    RegisterLayerPanelType();
    RegisterDefectPanelTypes();
    InstallFiguresPanelHooks();
    InstallGeneralDiamondPanel();
    RegisterCrystalPanels();
    InstallRecyclerPanelHooks();
    InstallObjectDeletionViews();
    RegisterCameraPanelKind();
    InstallIntersectPanels();
    AddDesktopOpenItem("Figures", "The figures with their defects and layers", &OpenFigures);
    AddDesktopOpenItem("Outside", "Whether a diamond figure lies inside a crystal figure", &OpenOutside);
    AddDesktopOpenItem("Defect library", "Reusable defect shapes of DEFECT.001", &OpenLibrary);
    AddDesktopOpenItem("Diamond panel", "Mass, price, grades and cut parameters of the first diamond figure",
                       &OpenDiamond);
    AddDesktopOpenItem("Crystal", "Thicknesses, prism, mass and face colours of the newest crystal figure",
                       &OpenCrystal);
    AddDesktopOpenItem("Fragment", "Extrude a side of the newest fragment figure", &OpenFragment);
    AddDesktopOpenItem("Fragment entry", "Extrude or cut a fragment, or make one of any figure", &OpenFragmentEntry);
    AddDesktopOpenItem("Recycler", "Objects taken out of the scene; drop objects here to keep them", &OpenRecyclerItem);
    AddDesktopOpenItem("Emulsion", "The emulsion figure and value", &OpenEmulsion);
    AddDesktopOpenItem("Control panel", "The controls of the current scene", &OpenSceneControl);
    AddDesktopOpenItem("Diamond price...", "Price a test diamond or the project's diamonds from the price list",
                       &OpenDiamondPrice);
    // The main menu's and the workspace bar's routes to the panels.
    SetWorkspaceAction(
        "Diamond price...", [] { OpenDiamondPrice(nullptr); },
        "Price a test diamond or the project's diamonds from the price list");
    SetWorkspaceAction(
        "Create diamond...", [] { OpenDiamondPanel(); }, "Make diamond figures of the cuttings");
    SetWorkspaceAction(
        "Load project...", [] { OpenSaveLoadPanel(); },
        "The Save & Load panel: load or save the project files of the numbered slots");
    AddDesktopOpenItem("Camera", "Live camera, photo commands, magnification and photo filters", &OpenCamera);
    AddDesktopOpenItem("Debug settings", "Debug output switches and levels", &OpenDebug);
    InstallParameterAppraiserPanelItem();
    AddDesktopOpenItem("Modeler", "The loaded diamond forms: print a diamond's form text or make fragments from them",
                       &OpenModelerItem);
    InstallRoughClassificationPanel();
    InstallCuttingSamplePanel();
    RegisterLensPanelType();
    RegisterTrueViewPanelType();
    RegisterPolygonPanelType();
    AddDesktopOpenItem("Polygon", "Make the newest fragment figure a prism of a polygon of half-planes",
                       [](void*) { OpenPolygonPanel(); });
    AddDesktopOpenItem("Outline parameters", "The proportions of the newest 2-dim diamond (outline figure)",
                       &OpenOutlineParameters);
    RegisterCorrectorPanels();
    AddDesktopOpenItem("Contour control", "The engine's contours; Offset rotates camera placements among the selected",
                       &OpenContourControlItem);
    InstallWindowControls();
    InstallScanModelExport();
}
