#pragma once
// Names of document objects, wherever each kind keeps its name.

#include "KavemApi.h"
#include "mainlib/Object.h"

// The object's name text: panels (type codes 1025-1177 and 9216-9471)
// answer their title, every other object its name operation (the named
// groups 4864-5119 their text, the action sphere its name label). Null for
// a null object or one without a name.
KAVEM_API const char* GetObjectName(const OBJECT* object);
// Renames the object where its kind keeps the name: panels take it as
// their title (redrawn), every other object through its name operation
// (the action sphere's label, an optimisation method's own text); then
// every list, OBJECT_FIELD and name watcher showing the object is told. A
// null object is ignored.
KAVEM_API void SetObjectName(OBJECT* object, const char* name);
// Orders two objects by their names byte by byte (unsigned); a missing
// name sorts first, the same text is equal. <0, 0 or >0.
KAVEM_API int CompareObjectNames(const OBJECT* a, const OBJECT* b);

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
