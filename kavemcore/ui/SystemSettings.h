#pragma once
// SYSTEM_SETTINGS: the document object that carries the workspace
// settings of a project ("System Settings"), and the registry of named
// objects through which subsystems find well-known objects of the current
// project. It owns four texts, none at
// creation: the names of the parameter, optimisation, diamond and listed
// appraisers in use.
//
// Main thread only.

#include "KavemApi.h"
#include "document/Object.h"

enum : int {
    SYSTEM_SETTINGS_TYPE = 1315,  // 0x0523
};

class KAVEM_API SYSTEM_SETTINGS : public OBJECT {
public:
    SYSTEM_SETTINGS() = default;
    // Frees the four texts.
    ~SYSTEM_SETTINGS() override;

    int getType() const override;
    const char* getTypeName() const override;  // "SYSTEM_SETTINGS"

    // Each owned (new[]) or null.
    char* parameterAppraiser = nullptr;
    char* optimisationAppraiser = nullptr;
    char* diamondAppraiser = nullptr;
    char* listedAppraiser = nullptr;  // the current one of loadParsAppraiser's list
};

// Sets the object of the name (exact comparison; the object may be null)
// or adds the name; true when the name existed. The registry holds a
// reference, not the object.
KAVEM_API bool SetNamedObject(const char* name, OBJECT* object);
// The named object; null for an unknown name or an object that is gone.
KAVEM_API OBJECT* FindNamedObject(const char* name);
// `readDefaults`: prints every entry as "%s=<%s>\n", the name and its
// object's name (empty without an object).
KAVEM_API int ReadDefaultsCommand(int argc, char** argv);
