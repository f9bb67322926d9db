#include "Marking/panel/SolutionCache.h"

#include "Marking/panel/MarkingOutPanel.h"

namespace {

int IsSolutionCache(const OBJECT* object)
{
    return dynamic_cast<const MARKING_SOLUTION_CACHE*>(object) ? 1 : 0;
}

}  // namespace

OBJECT* MarkingPanelSolutionData(int)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel)
        return nullptr;
    if (OBJECT_LINK* link = FindLinked(panel, &IsSolutionCache))
        return link->target();
    auto* cache = new MARKING_SOLUTION_CACHE;
    LinkObjects(panel, cache);
    return cache;
}
