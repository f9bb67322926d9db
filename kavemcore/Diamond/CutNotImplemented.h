#pragma once
// CUT_NOT_IMPLEMENTED: the stand-in cut of a stored cutting whose module
// is not installed: a cube whose edge is the size, carrying the module,
// name and identifiers the stored reference named.

#include "KavemApi.h"
#include "document/DiamondPrice.h"

#include <string>

// {6498136B-D571-4A40-9F29-5766DB54C5C2}: its class and cutting identifier.
KAVEM_API extern const GUID CUT_NOT_IMPLEMENTED_ID;

enum : int { CUT_NOT_IMPLEMENTED_KIND = -277 };

class KAVEM_API CUT_NOT_IMPLEMENTED : public DIAMOND_PRICE {
public:
    // Size 0.01, cutting "CutNotImplemented"; not recalculated.
    CUT_NOT_IMPLEMENTED();

    int initVertex() override;
    int cutKind() override;
    const GUID* originalCuttingGuid() override;
    // A recalculated placeholder with this one's values; the stored
    // module, name and identifiers are not copied.
    DIAMOND_PRICE* cloneSelf() override;
    DIAMOND_PRICE* cloneCutting() override;
    // Into a model of the same kind: its size and values; 1. Else 0.
    int copyCutting(DIAMOND_PRICE* target) override;

    void setStoredModule(const char* text) { storedModule = text ? text : ""; }
    void setStoredName(const char* text) { storedName = text ? text : ""; }

    std::string storedModule;
    std::string storedName;
    GUID storedOriginalId{};
    GUID storedId{};
};

// True when the model's class is the placeholder cut.
KAVEM_API bool IsCutNotImplemented(DIAMOND_PRICE* model);
