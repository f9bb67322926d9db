#pragma once
// Deleting the objects held by a set together with their dependants, and
// detaching what shows them.

#include "KavemApi.h"

class OBJECT;

// Deletes every object linked to set, a figure with the layers and group
// defects it owns, and every dependant of each (the children of its
// parent-to-child links, depth first). Before an object goes, its views
// are gathered, it leaves the window controls, its list entries are
// deleted, the references to it are cleared, and the panels showing a
// figure, layer or group defect are closed. Afterwards the desktop is
// repainted where closed panels were and each gathered view still alive is
// brought up to date once. The set stays, without links. Main thread only.
KAVEM_API void DeleteObject(OBJECT* set);

// What DeleteObject asks of the desktop, which installs it at start-up.
struct OBJECT_DELETION_VIEWS {
    // Links to views each view that shows object and is not linked there
    // yet: the list controls of its list entries' models, its name fields.
    void (*gather)(OBJECT* object, OBJECT* views);
    // The object leaves every window control; its deletion is announced.
    void (*announce)(OBJECT* object);
    // Brings one gathered view up to date.
    void (*update)(OBJECT* view);
};

// Null (the default): deletions gather, announce and update nothing. The
// record is not copied.
KAVEM_API void SetObjectDeletionViews(const OBJECT_DELETION_VIEWS* views);
KAVEM_API const OBJECT_DELETION_VIEWS* GetObjectDeletionViews();
