#include "scan/DeleteObjects.h"

#include "document/Object.h"

namespace {

// Deletes the object's children (their own children first), then the object.
void DeleteWithDependants(OBJECT* object)
{
    // Only this routine deletes it now, not the removal of its last link.
    object->flags &= ~OBJECT_DELETE_UNLINKED;
    for (;;) {
        OBJECT* child = nullptr;
        {
            LINK_LOCK lock;
            for (OBJECT_LINK* link = object->firstLink(); link; link = link->next())
                if (link->kind() == LINK_TO_CHILD) {
                    child = link->target();
                    break;
                }
        }
        if (!child)
            break;
        DeleteWithDependants(child);
    }
    delete object;
}

}  // namespace

void DeleteObject(OBJECT* holder)
{
    if (!holder)
        return;
    for (;;) {
        OBJECT* target = nullptr;
        {
            LINK_LOCK lock;
            if (OBJECT_LINK* link = holder->firstLink())
                target = link->target();
        }
        if (!target)
            break;
        DeleteWithDependants(target);
    }
}
