#pragma once
// SYSTEM_SETTINGS: the document object that carries the workspace
// settings of a project ("System Settings"). It owns four texts, none at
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
