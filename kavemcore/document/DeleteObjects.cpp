#include "document/DeleteObjects.h"

#include "mainlib/Object.h"

#include <unordered_set>
#include <vector>

namespace {

// Deletes the object's children (their own children first), then the
// object. Iterative: a chain of any depth is fine, and a child link that
// leads back to an object being deleted is removed instead of followed.
void DeleteWithDependants(OBJECT* object)
{
    std::vector<OBJECT*> path{object};
    std::unordered_set<OBJECT*> onPath{object};
    // Only this routine deletes them now, not the removal of a last link.
    object->flags &= ~OBJECT_DELETE_UNLINKED;
    while (!path.empty()) {
        OBJECT* top = path.back();
        OBJECT* child = nullptr;
        {
            LINK_LOCK lock;
            OBJECT_LINK* link = top->firstLink();
            while (link) {
                if (link->kind() != LINK_TO_CHILD) {
                    link = link->next();
                    continue;
                }
                OBJECT* target = link->target();
                if (target && !onPath.count(target)) {
                    child = target;
                    break;
                }
                delete link;  // a cycle, or a half pair: dropped
                link = top->firstLink();
            }
        }
        if (child) {
            child->flags &= ~OBJECT_DELETE_UNLINKED;
            path.push_back(child);
            onPath.insert(child);
            continue;
        }
        path.pop_back();
        onPath.erase(top);
        delete top;
    }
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
            OBJECT_LINK* link = holder->firstLink();
            if (!link)
                break;
            target = link->target();
            if (!target) {
                delete link;  // a half pair leads nowhere
                continue;
            }
        }
        DeleteWithDependants(target);
    }
}
