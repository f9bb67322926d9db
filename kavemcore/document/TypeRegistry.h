#pragma once
// The engine's object type registry: for every 16-bit type code its name,
// factory, record version and class flags. Lookups take the first entry of
// a code. Main thread only (types are registered at start-up).

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <string>

// A new object of a registered type.
using OBJECT_FACTORY = OBJECT* (*)();

// Class flags of a registered type.
enum : int {
    TYPE_READ = 1,     // objects of the type are read from project files
    TYPE_WRITE = 2,    // ... written to project files
    TYPE_CLEARED = 4,  // ... removed when the workspace is cleared
    TYPE_DEFAULT_FLAGS = 7,
    TYPE_ENTRY_TYPE = 5888,  // 0x1700: a registry entry shown in lists
};

// One registration: an object of its own so that lists can show it (its
// name is the type name). Owned by the registry.
class KAVEM_API TYPE_ENTRY : public OBJECT {
public:
    TYPE_ENTRY(OBJECT_FACTORY factory, int code, const char* name, int flags);
    int getType() const override;
    const char* getName() const override;

    OBJECT_FACTORY factory;
    int code;
    int flags;

private:
    std::string name_;
};

// Appends an entry and stores the version under the code in the program's
// version table; answers 1. A code registered twice keeps its first entry
// for lookups.
KAVEM_API int RegisterObjectTypeEx(OBJECT_FACTORY factory, int code, const char* name, int version, int flags);
// The same with TYPE_DEFAULT_FLAGS.
KAVEM_API int RegisterObjectType(OBJECT_FACTORY factory, int code, const char* name, int version);

// A new object from the first entry of the code that has TYPE_READ; null for
// 0, for an unknown code, for a code without TYPE_READ and for a type
// without factory.
KAVEM_API OBJECT* CreateObjectOfType(int code);
// The code when an entry of it has TYPE_WRITE, else 0.
KAVEM_API int IsWritableType(int code);
// 1 when an entry of the code has TYPE_CLEARED, else 0.
KAVEM_API int IsClearedType(int code);
// The name of the first entry of the code ("Unknown object" without
// TYPE_READ); null for 0 or an unknown code.
KAVEM_API const char* GetTypeName(int code);

// `ChangeClassStatus` Class [+|-]RWC: for every entry named like the class
// (without case) each of the letters R, W and C (any case) in the second
// word sets its flag, or clears it when the word begins with "-"; other
// characters are ignored.
KAVEM_API int ChangeClassStatusCommand(int argc, char** argv);

// The entries in registration order (null past the end); the array grows
// to twice its capacity plus one when full.
KAVEM_API int ObjectTypeCount();
KAVEM_API TYPE_ENTRY* ObjectTypeEntry(int index);
KAVEM_API int ObjectTypeCapacity();

// The types the station registers without factory (flags 7, version 0):
// 1286 "Algorithm list", 8202 "Compare parameters", 9985 "GA Diamond", 9995
// "GA Diamond (encoded)", 9996 "GA Options", 9997 "GA Parameter", 8206
// "Rough classification", 8209 "Microscope Adjustment", 1324 "Intermediate
// results".
KAVEM_API void RegisterStationObjectTypes();

// Drops every entry (tests and shut-down).
KAVEM_API void ClearObjectTypes();
