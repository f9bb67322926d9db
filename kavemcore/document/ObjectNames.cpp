/*
 * Routes each read and write of an object's name either to the installed panel title functions or
 * to the object's own name methods. The function pointers are state shared by the whole process,
 * null until installed, and tested before use. Comparison goes through the same lookup, so a panel
 * sorts by its title once a getter is installed.
 */
#include "document/ObjectNames.h"
#include "glue_vc/HookTable.h"

#include "glue_vc/Text.h"

#include "mainlib/Object.h"

#include <cstring>

namespace {

bool IsTitledPanel(int type)
{
    return (type >= 1025 && type <= 1177) || (type >= 9216 && type <= 9471);
}

OBJECT_TITLE_GETTER g_titleGetter = nullptr;
OBJECT_TITLE_SETTER g_titleSetter = nullptr;
OBJECT_RENAME_LISTENER g_renameListener = nullptr;

}  // namespace

const char* GetObjectName(const OBJECT* object)
{
    if (!object)
        return nullptr;
    if (g_titleGetter && IsTitledPanel(object->getType()))
        return g_titleGetter(const_cast<OBJECT*>(object));
    return object->getName();
}

void SetObjectName(OBJECT* object, const char* name)
{
    if (!object)
        return;
    if (g_titleSetter && IsTitledPanel(object->getType())) {
        g_titleSetter(object, name);
    } else {
        object->setName(name);
    }
    // Told last, so that a listener reading the name back gets the new one.
    if (g_renameListener)
        g_renameListener(object);
}

int CompareObjectNames(const OBJECT* a, const OBJECT* b)
{
    const char* x = GetObjectName(a);
    const char* y = GetObjectName(b);
    if (x == y)
        return 0;
    // At most one is null here, since two nulls already compared equal.
    if (!x || !y)
        return x ? 1 : -1;
    return std::strcmp(x, y);  // compares as unsigned char
}

// Install or clear both together: reading tests the getter alone and writing the setter alone.
void SetPanelTitleAccess(OBJECT_TITLE_GETTER getter, OBJECT_TITLE_SETTER setter)
{
    g_titleGetter = getter;
    g_titleSetter = setter;
}

const HookEntry kHookPanelTitleAccess("PanelTitleAccess", [] { return g_titleGetter && g_titleSetter; });

void SetObjectRenameListener(OBJECT_RENAME_LISTENER listener)
{
    g_renameListener = listener;
}

const HookEntry kHookObjectRenameListener("ObjectRenameListener", [] { return g_renameListener != nullptr; });

NAMED_OBJECT::NAMED_OBJECT(const char* name) : name_(StrDup(name)) {}

NAMED_OBJECT::~NAMED_OBJECT()
{
    delete[] name_;
}

const char* NAMED_OBJECT::getName() const
{
    return name_;
}

void NAMED_OBJECT::setName(const char* name)
{
    char* copy = StrDup(name);
    delete[] name_;
    name_ = copy;
}
