#include "ui/SystemSettings.h"

#include "mainlib/Console.h"
#include "mainlib/DiagnosticCommands.h"
#include "ui/Print.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

SYSTEM_SETTINGS::~SYSTEM_SETTINGS()
{
    delete[] parameterAppraiser;
    delete[] optimisationAppraiser;
    delete[] diamondAppraiser;
    delete[] listedAppraiser;
}

int SYSTEM_SETTINGS::getType() const
{
    return SYSTEM_SETTINGS_TYPE;
}

const char* SYSTEM_SETTINGS::getTypeName() const
{
    return "SYSTEM_SETTINGS";
}

namespace {

struct NAMED_ENTRY {
    std::string name;
    std::unique_ptr<OBJECT_REF> object;
};

// For the whole run (never destroyed: objects may still go at exit).
std::vector<NAMED_ENTRY>& NamedObjects()
{
    static auto* entries = new std::vector<NAMED_ENTRY>;
    return *entries;
}

NAMED_ENTRY* FindEntry(const char* name)
{
    for (NAMED_ENTRY& e : NamedObjects())
        if (e.name == name)
            return &e;
    return nullptr;
}

}  // namespace

bool SetNamedObject(const char* name, OBJECT* object)
{
    if (!name)
        return false;
    if (NAMED_ENTRY* entry = FindEntry(name)) {
        entry->object->set(object);
        return true;
    }
    NamedObjects().push_back({name, std::make_unique<OBJECT_REF>(object)});
    return false;
}

OBJECT* FindNamedObject(const char* name)
{
    NAMED_ENTRY* entry = name ? FindEntry(name) : nullptr;
    return entry ? entry->object->get() : nullptr;
}

int ReadDefaultsCommand(int, char**)
{
    for (NAMED_ENTRY& e : NamedObjects()) {
        OBJECT* object = e.object->get();
        const char* objectName = object ? object->getName() : nullptr;
        GetPrintFunction()("%s=<%s>\n", e.name.c_str(), objectName ? objectName : "");
    }
    return 0;
}

namespace {

// The engine has no screen saver: the command is accepted and changes
// nothing.
CommandBinding gBindings[] = {
    {"setscreensaver", &IgnoredCommand},
    {"readDefaults", &ReadDefaultsCommand},
};

}  // namespace
