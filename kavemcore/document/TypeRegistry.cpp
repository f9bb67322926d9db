#include "document/TypeRegistry.h"

#include "document/VersionObjects.h"
#include "mainlib/Console.h"
#include "glue_vc/Text.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

// The entries, owned; freed at unload.
struct TypeTable {
    std::vector<TYPE_ENTRY*> entries;
    ~TypeTable()
    {
        for (TYPE_ENTRY* e : entries)
            delete e;
    }
};

TypeTable& Table()
{
    static TypeTable table;
    return table;
}

const TYPE_ENTRY* FirstEntry(int code)
{
    for (const TYPE_ENTRY* e : Table().entries)
        if (e->code == code)
            return e;
    return nullptr;
}

const TYPE_ENTRY* FirstEntryWith(int code, int flag)
{
    for (const TYPE_ENTRY* e : Table().entries)
        if (e->code == code && (e->flags & flag))
            return e;
    return nullptr;
}

}  // namespace

TYPE_ENTRY::TYPE_ENTRY(OBJECT_FACTORY factory, int code, const char* name, int flags)
    : factory(factory), code(code), flags(flags), name_(name ? name : "")
{
}

int TYPE_ENTRY::getType() const
{
    return TYPE_ENTRY_TYPE;
}

const char* TYPE_ENTRY::getName() const
{
    return name_.c_str();
}

int ObjectTypeCount()
{
    return static_cast<int>(Table().entries.size());
}

TYPE_ENTRY* ObjectTypeEntry(int index)
{
    std::vector<TYPE_ENTRY*>& v = Table().entries;
    return index >= 0 && index < static_cast<int>(v.size()) ? v[index] : nullptr;
}

int ObjectTypeCapacity()
{
    return static_cast<int>(Table().entries.capacity());
}

int RegisterObjectTypeEx(OBJECT_FACTORY factory, int code, const char* name, int version, int flags)
{
    std::vector<TYPE_ENTRY*>& v = Table().entries;
    if (v.size() == v.capacity())
        v.reserve(2 * v.capacity() + 1);
    v.push_back(new TYPE_ENTRY(factory, code, name, flags));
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
    const TYPE_ENTRY* e = FirstEntryWith(code, TYPE_READ);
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
    const TYPE_ENTRY* e = FirstEntry(code);
    if (!e)
        return nullptr;
    return (e->flags & TYPE_READ) ? e->getName() : "Unknown object";
}

void RegisterStationObjectTypes()
{
    static const struct {
        int code;
        const char* name;
    } kStationTypes[] = {
        {1286, "Algorithm list"},       {8202, "Compare parameters"},
        {9985, "GA Diamond"},           {9995, "GA Diamond (encoded)"},
        {9996, "GA Options"},           {9997, "GA Parameter"},
        {8206, "Rough classification"}, {8209, "Microscope Adjustment"},
        {1324, "Intermediate results"},
    };
    for (const auto& t : kStationTypes)
        RegisterObjectType(nullptr, t.code, t.name, 0);
}

void ClearObjectTypes()
{
    std::vector<TYPE_ENTRY*> gone;
    gone.swap(Table().entries);
    for (TYPE_ENTRY* e : gone)
        delete e;
}

int ChangeClassStatusCommand(int, char** argv)
{
    const bool clear = argv[2][0] == '-';
    int bits = 0;
    for (const char* c = argv[2]; *c; ++c) {
        const int letter = std::toupper(static_cast<unsigned char>(*c));
        bits |= letter == 'R' ? TYPE_READ : letter == 'W' ? TYPE_WRITE : letter == 'C' ? TYPE_CLEARED : 0;
    }
    for (TYPE_ENTRY* e : Table().entries)
        if (EqualsNoCase(e->getName(), argv[1]))
            e->flags = clear ? (e->flags & ~bits) : (e->flags | bits);
    return 0;
}

namespace {

CommandBinding gTypeRegistryBindings[] = {
    {"ChangeClassStatus", &ChangeClassStatusCommand},
};

}  // namespace
