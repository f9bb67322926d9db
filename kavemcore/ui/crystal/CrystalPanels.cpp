/*
 * Gives the crystal panels a base whose operations do nothing, and carries a change of a figure to
 * the panels linked to it. RefreshCrystalPanels collects those panels from the figure's links and
 * then refreshes them, and a static object installs it as the figures' refresh hook during
 * start-up.
 */
#include "ui/crystal/CrystalPanels.h"

#include "document/Figures.h"
#include "mainlib/Object.h"
#include "mainlib/Workspace.h"

#include <vector>

int CRYSTAL_PANEL::getType() const
{
    return CRYSTAL_PANEL_TYPE;
}

void CRYSTAL_PANEL::refreshField(int) {}

void CRYSTAL_PANEL::refreshFields(unsigned) {}

void CRYSTAL_PANEL::showColours() {}

void CRYSTAL_PANEL::attach(OBJECT*) {}

void CRYSTAL_PANEL::refill() {}

void RefreshCrystalPanels(OBJECT* figure)
{
    if (!figure)
        return;
    // Collected first: a refresh may change the figure's links.
    std::vector<CRYSTAL_PANEL*> panels;
    {
        // The lock lasts only for the walk; it is released before the refresh loop.
        LINK_LOCK lock;
        for (OBJECT_LINK* link = figure->firstLink(); link; link = link->next()) {
            OBJECT* target = link->target();
            const int type = target ? target->getType() : 0;
            // CRYSTAL_PANEL_TYPE is not accepted, so a panel that keeps the base getType() is
            // passed over.
            if (type == OCTAHEDRON_PANEL_TYPE || type == POLYHEDRON_PANEL_TYPE || type == POLYHEDRON_ENTRY_PANEL_TYPE) {
                if (auto* panel = dynamic_cast<CRYSTAL_PANEL*>(target))
                    panels.push_back(panel);
            }
        }
    }
    for (CRYSTAL_PANEL* panel : panels) {
        if (panel->getType() == POLYHEDRON_ENTRY_PANEL_TYPE) {
            panel->refill();
            continue;
        }
        for (int k = 0; k < 32; ++k)
            panel->refreshField(k);
    }
}

namespace {

// A figure whose mass changes refills the crystal panels linked to it.
struct CrystalPanelsRefreshInstaller {
    CrystalPanelsRefreshInstaller() { SetFigurePanelsRefreshHook(&RefreshCrystalPanels); }
} gCrystalPanelsRefreshInstaller;

}  // namespace
