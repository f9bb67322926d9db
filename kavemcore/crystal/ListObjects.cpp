/*
 * Filters the entries of a bag by their entry bits and an optional predicate, and links the
 * objects that pass to one holder in bag order.
 */
#include "crystal/ListObjects.h"

#include "document/Bag.h"
#include "mainlib/Object.h"

int CollectListObjects(OBJECT* holder, const BAG* bag, OBJECT_PREDICATE predicate, int kind)
{
    if (!holder || !bag || kind == LIST_ENTRIES_NONE)
        return 0;
    int linked = 0;
    for (int i = 0; i < bag->count(); ++i) {
        OBJECT* object = bag->object(i);
        const uint32_t entry = bag->value(i);
        if (!object)
            continue;
        if (kind == LIST_ENTRIES_MARKED && !(entry & 1u))
            continue;
        if (kind == LIST_ENTRIES_UNHIDDEN && (entry & 2u))
            continue;
        // Asked last, so the predicate gets no null object.
        if (predicate && !predicate(object))
            continue;
        LinkObjects(holder, object);
        ++linked;
    }
    return linked;
}
