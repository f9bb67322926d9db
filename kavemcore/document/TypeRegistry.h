#pragma once
// The engine's object type registry: for every 16-bit type code its name,
// factory, record version and class flags. Lookups take the first entry of
// a code. Main thread only (types are registered at start-up).

#include "KavemApi.h"

class OBJECT;

// A new object of a registered type.
using OBJECT_FACTORY = OBJECT* (*)();

// Class flags of a registered type.
enum : int {
    TYPE_READ = 1,     // objects of the type are read from project files
    TYPE_WRITE = 2,    // ... written to project files
    TYPE_CLEARED = 4,  // ... removed when the workspace is cleared
    TYPE_DEFAULT_FLAGS = 7,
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

// Drops every entry (tests and shut-down).
KAVEM_API void ClearObjectTypes();
