/*
 * Passes objects and refresh requests on to the Figures panels through two installed function
 * pointers, so this code needs no knowledge of the panel class. Until they are installed, requests
 * do nothing.
 */
#include "ui/figures/ColorPanels.h"
#include "glue_vc/HookTable.h"

#include "mainlib/Object.h"
#include "ui/toolkit/Panel.h"

#include <vector>

namespace {

FIGURES_PANEL_ADD gAdd = nullptr;
void (*gRefresh)() = nullptr;

}  // namespace

void SetFiguresPanelAdd(FIGURES_PANEL_ADD add)
{
    gAdd = add;
}

const HookEntry kHookFiguresPanelAdd("FiguresPanelAdd", [] { return gAdd != nullptr; });

void SetFiguresPanelRefresh(void (*refresh)())
{
    gRefresh = refresh;
}

const HookEntry kHookFiguresPanelRefresh("FiguresPanelRefresh", [] { return gRefresh != nullptr; });

void RefreshFiguresPanels()
{
    if (gRefresh)
        gRefresh();
}

bool NotifyColorPanels(OBJECT* object, bool refresh)
{
    if (!object || !gAdd)
        return false;
    const std::vector<OBJECT*> panels = PanelsOfType(FIGURES_PANEL_TYPE);
    bool taken = false;
    // The call stands on the right of |=, so later panels are still offered the object after one
    // has taken it.
    for (OBJECT* panel : panels)
        taken |= gAdd(panel, object, refresh);
    return taken;
}

void NotifyColorPanels(OBJECT* object)
{
    NotifyColorPanels(object, true);
}
