#pragma once
// A field that shows and edits the name of a linked object, and the
// refresh of what shows an object's name after a rename.

#include "KavemApi.h"
#include "document/ObjectNames.h"
#include "ui/toolkit/Edit.h"

enum : int {
    OBJECT_FIELD_TYPE = 2305,
    NAME_WATCHER_TYPE = 8211,
    EVENT_OBJECT_RENAMED = 7965,  // a user renamed an object in a field; argument: the object
};

// A one-line field that shows the name of a linked object and renames it
// when the user enters a text. The object is kept through a link, so the
// field forgets it when it goes.
class KAVEM_API OBJECT_FIELD : public EDIT {
public:
    typedef const char* (*NAME_ROUTINE)(const OBJECT* object);
    typedef void (*RENAME_ROUTINE)(OBJECT* object, const char* name);

    // At most 40 characters; shows the object's name.
    OBJECT_FIELD(EDIT_PANEL* panel, int x, int y, int width, OBJECT* object);

    int getType() const override;
    // The text entered: a copy without trailing blanks renames the object
    // (SetObjectName, then EVENT_OBJECT_RENAMED); then the change
    // callback.
    void fireCallback() override;

    // Unlinks the previous object and links the new one (null: none).
    void setObject(OBJECT* object);
    // The object; null once it is gone.
    OBJECT* getObject();
    // Shows the object's name (empty without an object).
    void updateText();
    // Redraws when the shown text differs from the object's name.
    void refreshIfChanged();

    NAME_ROUTINE nameRoutine;
    RENAME_ROUTINE renameRoutine;

private:
    OBJECT* object_ = nullptr;
};


// An object (type 8211) that shows the name of the objects linked to it:
// a rename of one of them calls nameChanged.
class KAVEM_API NAME_WATCHER : public OBJECT {
public:
    int getType() const override { return NAME_WATCHER_TYPE; }
    virtual void nameChanged(OBJECT* renamed) = 0;
};

// Refreshes every list, object field and name watcher that shows the
// object (the rename listener the desktop installs).
KAVEM_API void AnnounceObjectRename(OBJECT* object);
