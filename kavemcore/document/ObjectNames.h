#pragma once
// Names of document objects, wherever each kind keeps its name.

#include "KavemApi.h"
#include "document/Object.h"
#include "ui/Edit.h"

// The object's name text: panels (type codes 1025-1177 and 9216-9471)
// answer their title, every other object its name operation. Null for a
// null object or one without a name.
KAVEM_API const char* GetObjectName(const OBJECT* object);
// Renames the object where its kind keeps the name: panels take it as
// their title, every other object through its name operation; then every
// list showing the object is refreshed and every OBJECT_FIELD showing it
// shows the new name. A null object is ignored.
KAVEM_API void SetObjectName(OBJECT* object, const char* name);

// Panels keep their name as a title: the desktop installs how to read and
// set it. Until it does, panels are named like every other object.
using OBJECT_TITLE_GETTER = const char* (*)(OBJECT* panel);
using OBJECT_TITLE_SETTER = void (*)(OBJECT* panel, const char* title);
KAVEM_API void SetPanelTitleAccess(OBJECT_TITLE_GETTER getter, OBJECT_TITLE_SETTER setter);

// What shows an object's name (lists, object fields) is refreshed by the
// desktop: it installs the routine SetObjectName calls after each rename.
using OBJECT_RENAME_LISTENER = void (*)(OBJECT* object);
KAVEM_API void SetObjectRenameListener(OBJECT_RENAME_LISTENER listener);

// A plain engine object with an owned name (null when unnamed).
class KAVEM_API NAMED_OBJECT : public OBJECT {
public:
    NAMED_OBJECT() = default;
    // Keeps a copy of the name.
    explicit NAMED_OBJECT(const char* name);
    NAMED_OBJECT(const NAMED_OBJECT&) = delete;
    NAMED_OBJECT& operator=(const NAMED_OBJECT&) = delete;
    ~NAMED_OBJECT() override;

    const char* getName() const override;
    // A copy replaces the text (the old one is freed after the copy is
    // made, so a name may be set from itself).
    void setName(const char* name) override;

private:
    char* name_ = nullptr;
};

enum : int {
    OBJECT_FIELD_TYPE = 2305,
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

