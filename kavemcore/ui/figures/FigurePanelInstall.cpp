#include "ui/figures/FigurePanelInstall.h"

#include "document/Figures.h"
#include "document/Project.h"
#include "mainlib/ScreenOutput.h"
#include "mainlib/TerminalOutput.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/figures/Correctors.h"
#include "ui/figures/EmulsionPanel.h"
#include "ui/figures/FigureActions.h"
#include "ui/figures/FiguresPanel.h"
#include "ui/figures/IntersectPanels.h"
#include "ui/figures/LayerPanel.h"
#include "ui/figures/OutlineFigure.h"
#include "ui/figures/OutsidePanel.h"
#include "ui/figures/PolygonPanel.h"
#include "ui/toolkit/WorkspaceActions.h"

namespace {

void OpenOutside(void*) { OpenOutsidePanel(nullptr); }

void OpenFigures(void*) { OpenFiguresPanel(); }

void OpenEmulsion(void*) { OpenEmulsionPanel(); }

// The newest outline figure's "Parameters" panel at the mouse.
void OpenOutlineParameters(void*)
{
    int x = 0, y = 0;
    GetMousePosition(&x, &y);
    if (auto* figure = static_cast<POLYGON_FIGURE*>(NewestFigure(POLYGON_FIGURE_TYPE)))
        figure->command(1, x, y);
}

}  // namespace

OBJECT* NewestFigure(int type)
{
    LINK_LOCK lock;
    OBJECT_LINK* link = FiguresRoot.findLinkOfType(type);
    return link ? link->target() : nullptr;
}

void InstallFigurePanels()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    RegisterOutsidePanelType();
    RegisterLayerPanelType();
    InstallFiguresPanelHooks();
    InstallIntersectPanels();
    AddDesktopOpenItem("Figures", "The figures with their defects and layers", &OpenFigures);
    AddDesktopOpenItem("Outside", "Whether a diamond figure lies inside a crystal figure", &OpenOutside);
    AddDesktopOpenItem("Emulsion", "The emulsion figure and value", &OpenEmulsion);
    RegisterPolygonPanelType();
    AddDesktopOpenItem("Polygon", "Make the newest fragment figure a prism of a polygon of half-planes",
                       [](void*) { OpenPolygonPanel(); });
    AddDesktopOpenItem("Outline parameters", "The proportions of the newest 2-dim diamond (outline figure)",
                       &OpenOutlineParameters);
    RegisterCorrectorPanels();
    // The main menu's, the workspace bar's and the inner palette's routes
    // to the panels.
    SetWorkspaceAction("Figure...", [] { OpenFiguresPanel(); });
    SetWorkspaceAction("Emmersion...", [] { OpenEmulsionPanel(); }, "The emulsion figure and value");
    SetWorkspaceAction(
        "Intersect models...", [] { OpenIntersectPanel(); }, "Intersect objects: the common body of two figures");
    SetWorkspaceAction("Create 2-dim diamond", [] { CreateOutlinePolygonFigure(nullptr); });
    SetWorkspaceAction(
        "Create octahedron",
        [] {
            const FIGURE_ENTRY* crystal = CreateOctahedronFigure();
            message_printf("The crystal figure \"%s\" is made.\n", crystal->getName());
        },
        "A new crystal figure: an octahedron");
}
