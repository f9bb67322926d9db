/*
 * Passes an object to the panels of one type on PanelList through a single registered callback.
 * Until that callback is set nothing is offered and the answer is false.
 */
#include "ui/ColorPanels.h"

#include "document/Object.h"
#include "ui/Panel.h"

#include <vector>

namespace {

FIGURES_PANEL_ADD gAdd = nullptr;

}  // namespace

void SetFiguresPanelAdd(FIGURES_PANEL_ADD add)
{
    gAdd = add;
}

bool NotifyColorPanels(OBJECT* object, bool refresh)
{
    if (!object || !gAdd)
        return false;
    // The panels are collected first so that the callback runs without the link lock.
    std::vector<OBJECT*> panels;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* link = PanelList.findLinkOfType(FIGURES_PANEL_TYPE); link;
             link = PanelList.findNextLinkOfType(FIGURES_PANEL_TYPE, link))
            panels.push_back(link->target());
    }
    bool taken = false;
    for (OBJECT* panel : panels)
        taken |= gAdd(panel, object, refresh);
    return taken;
}

void NotifyColorPanels(OBJECT* object)
{
    NotifyColorPanels(object, true);
}
