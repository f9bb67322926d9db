#include "Device/TypeRegistry.h"

#include "api/VersionObjects.h"

#include <string>
#include <vector>

namespace {

struct TypeEntry {
    OBJECT_FACTORY factory;
    int code;
    std::string name;
    int flags;
};

std::vector<TypeEntry>& Entries()
{
    static std::vector<TypeEntry> entries;
    return entries;
}

const TypeEntry* FirstEntry(int code)
{
    for (const TypeEntry& e : Entries())
        if (e.code == code)
            return &e;
    return nullptr;
}

const TypeEntry* FirstEntryWith(int code, int flag)
{
    for (const TypeEntry& e : Entries())
        if (e.code == code && (e.flags & flag))
            return &e;
    return nullptr;
}

}  // namespace

int RegisterObjectTypeEx(OBJECT_FACTORY factory, int code, const char* name, int version, int flags)
{
    Entries().push_back({factory, code, name ? name : "", flags});
    if (KavemVersionObject* versions = GetProgramVersions())
        versions->setVersion(code, version);
    return 1;
}

int RegisterObjectType(OBJECT_FACTORY factory, int code, const char* name, int version)
{
    return RegisterObjectTypeEx(factory, code, name, version, TYPE_DEFAULT_FLAGS);
}

OBJECT* CreateObjectOfType(int code)
{
    if (code == 0)
        return nullptr;
    const TypeEntry* e = FirstEntryWith(code, TYPE_READ);
    return e && e->factory ? e->factory() : nullptr;
}

int IsWritableType(int code)
{
    return code != 0 && FirstEntryWith(code, TYPE_WRITE) ? code : 0;
}

int IsClearedType(int code)
{
    return code != 0 && FirstEntryWith(code, TYPE_CLEARED) ? 1 : 0;
}

const char* GetTypeName(int code)
{
    if (code == 0)
        return nullptr;
    const TypeEntry* e = FirstEntry(code);
    if (!e)
        return nullptr;
    return (e->flags & TYPE_READ) ? e->name.c_str() : "Unknown object";
}

void ClearObjectTypes()
{
    Entries().clear();
}
