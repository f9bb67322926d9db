#include "crystal/Recycler.h"

#include "document/Object.h"

#include <vector>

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

int TakeFromRecycler(OBJECT* holder)
{
    if (!holder)
        return 0;
    std::vector<OBJECT*> objects;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* link = holder->firstLink(); link; link = link->next())
            if (OBJECT* target = link->target())
                objects.push_back(target);
    }
    int taken = 0;
    for (OBJECT* object : objects) {
        UnlinkObjects(holder, object);
        if (UnlinkObjects(&RecycleList, object) > 0) {
            ++taken;
            if (gRemove)
                gRemove(object);
        }
    }
    if (taken && gRefresh)
        gRefresh();
    return taken;
}
