/*
 * Keeps borrowed pointers to the linked panels in link order and passes ticks to them.
 */
#include "ui/toolkit/TimerPanels.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<TIMER_PANEL_LINK*>& Panels()
{
    // Built on first use, so linking works even during static initialisation.
    static std::vector<TIMER_PANEL_LINK*> panels;
    return panels;
}

}  // namespace

TIMER_PANEL_LINK::~TIMER_PANEL_LINK()
{
    // Keeps a deleted panel from staying in the list as a dangling pointer.
    UnlinkTimerPanel(this);
}

void LinkTimerPanel(TIMER_PANEL_LINK* panel)
{
    std::vector<TIMER_PANEL_LINK*>& panels = Panels();
    if (panel && std::find(panels.begin(), panels.end(), panel) == panels.end())
        panels.push_back(panel);
}

void UnlinkTimerPanel(TIMER_PANEL_LINK* panel)
{
    std::vector<TIMER_PANEL_LINK*>& panels = Panels();
    panels.erase(std::remove(panels.begin(), panels.end(), panel), panels.end());
}

int CountTimerPanels()
{
    return static_cast<int>(Panels().size());
}

TIMER_PANEL_LINK* FirstTimerPanel()
{
    const std::vector<TIMER_PANEL_LINK*>& panels = Panels();
    return panels.empty() ? nullptr : panels.front();
}

void UpdateTimerPanels(int second)
{
    // A copy: a panel told may close (unlink) itself or others. One that
    // went meanwhile is not told.
    const std::vector<TIMER_PANEL_LINK*> told = Panels();
    // The list is read again for each panel, since an earlier onTick() may have changed it. A
    // panel linked during the round waits for the next call.
    for (TIMER_PANEL_LINK* panel : told) {
        const std::vector<TIMER_PANEL_LINK*>& now = Panels();
        if (std::find(now.begin(), now.end(), panel) != now.end())
            panel->onTick(second);
    }
}
