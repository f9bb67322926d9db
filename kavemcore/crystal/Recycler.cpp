/*
 * Answers whether an object is on the recycle list and takes a holder's objects off it, telling
 * the panels through two optional hooks.
 */
#include "crystal/Recycler.h"
#include "glue_vc/HookTable.h"

#include "document/Figures.h"
#include "mainlib/Object.h"

OBJECT RecycleList;

namespace {

RECYCLER_REMOVE_HOOK gRemove = nullptr;
RECYCLER_REFRESH_HOOK gRefresh = nullptr;

}  // namespace

int IsInRecycler(const OBJECT* object)
{
    if (!object)
        return 0;
    LINK_LOCK lock;
    return FindLinkTo(&RecycleList, object) ? 1 : 0;
}

void SetRecyclerPanelHooks(RECYCLER_REMOVE_HOOK remove, RECYCLER_REFRESH_HOOK refresh)
{
    gRemove = remove;
    gRefresh = refresh;
}

const HookEntry kHookRecyclerPanelHooks("RecyclerPanelHooks", [] { return gRemove && gRefresh; });

int TakeFromRecycler(OBJECT* holder)
{
    if (!holder)
        return 0;
    int taken = 0;
    for (OBJECT* object : LinkTargets(holder)) {
        UnlinkObjects(holder, object);
        // An object that was linked to the holder but not recycled is neither counted nor reported
        // to the panels.
        if (UnlinkObjects(&RecycleList, object) > 0) {
            ++taken;
            if (gRemove)
                gRemove(object);
        }
    }
    // One refresh after the loop serves all removals.
    if (taken && gRefresh)
        gRefresh();
    return taken;
}
