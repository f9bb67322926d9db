/*
 * Links named components to a group, then offers the group's members in a chooser and selects
 * among them by name.
 */
#include "objects/ObjComp.h"

#include "ui/toolkit/ObjectCombo.h"

#include <cstring>

ObjComp::ObjComp(OBJECT* group, void* value, const char* name) : name_(name), value_(value)
{
    // Without a group the component stays unlinked, so no chooser filled from a group will list
    // it.
    if (group)
        LinkObjects(this, group);
}

bool IsObjComp(const OBJECT* object)
{
    return object && object->getType() == OBJ_COMP_TYPE;
}

namespace {

int AcceptObjComp(const OBJECT* object)
{
    return IsObjComp(object) ? 1 : 0;
}

}  // namespace

void FillObjCompChooser(OBJECT_COMBO& chooser, OBJECT* group)
{
    chooser.addFilter(&AcceptObjComp);
    // Clearing first keeps members of an earlier group out of the history.
    chooser.clearHistory();
    if (!group)
        return;
    for (OBJECT_LINK* link = group->findLinkOfType(OBJ_COMP_TYPE); link;
         link = group->findNextLinkOfType(OBJ_COMP_TYPE, link))
        chooser.selectByUser(link->target());
}

void SelectObjCompByName(OBJECT_COMBO& chooser, const char* name)
{
    if (!name)
        return;
    const std::vector<OBJECT*> history = chooser.history();
    OBJECT* unnamed = nullptr;
    for (OBJECT* entry : history) {
        const char* entryName = entry ? entry->getName() : nullptr;
        if (entryName && std::strcmp(entryName, name) == 0) {
            chooser.selectByUser(entry);
            return;
        }
        // A null name counts as empty. The entry is only remembered, because an exact match
        // further on takes precedence.
        if (entry && !unnamed && (!entryName || !*entryName))
            unnamed = entry;
    }
    if (unnamed)
        chooser.selectByUser(unnamed);
}

void RegisterObjCompTypes() {}
