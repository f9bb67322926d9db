#pragma once
// Named components: small objects pairing a static name with a value
// (usually a function), linked to a group object whose links list them.
// The workbench builds its tool menus from such groups and fills object
// choosers with their members.
#include "KavemApi.h"
#include "mainlib/Object.h"

class OBJECT_COMBO;

enum { OBJ_COMP_TYPE = 0x1E00 };

class KAVEM_API ObjComp : public OBJECT {
public:
    // Stores name and value (neither is owned) and links the component and
    // the group by a plain pair.
    ObjComp(OBJECT* group, void* value, const char* name);

    int getType() const override { return OBJ_COMP_TYPE; }
    const char* getName() const override { return name_; }
    void* value() const { return value_; }

private:
    const char* name_;
    void* value_;
};

KAVEM_API bool IsObjComp(const OBJECT* object);

// Makes the chooser accept components only, empties its history and
// selects, as the user, every component linked to the group in link order.
KAVEM_API void FillObjCompChooser(OBJECT_COMBO& chooser, OBJECT* group);

// Selects, as the user, the first history entry named exactly name, or
// else the first one with an empty name; nothing for a null name or an
// empty history.
KAVEM_API void SelectObjCompByName(OBJECT_COMBO& chooser, const char* name);

// The components' type registration: components are static and never
// stored, so there is nothing to register.
KAVEM_API void RegisterObjCompTypes();
