#include "document/TypeRegistry.h"

#include "document/VersionObjects.h"
#include "mainlib/Console.h"
#include "mainlib/Text.h"

#include <cctype>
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

int ChangeClassStatusCommand(int, char** argv)
{
    const bool clear = argv[2][0] == '-';
    int bits = 0;
    for (const char* c = argv[2]; *c; ++c) {
        const int letter = std::toupper(static_cast<unsigned char>(*c));
        bits |= letter == 'R' ? TYPE_READ : letter == 'W' ? TYPE_WRITE : letter == 'C' ? TYPE_CLEARED : 0;
    }
    for (TypeEntry& e : Entries())
        if (EqualsNoCase(e.name.c_str(), argv[1]))
            e.flags = clear ? (e.flags & ~bits) : (e.flags | bits);
    return 0;
}

namespace {

CommandBinding gTypeRegistryBindings[] = {
    {"ChangeClassStatus", &ChangeClassStatusCommand},
};

}  // namespace
