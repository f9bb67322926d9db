#pragma once
// The marking panel's cached solution data: one object linked to the open
// panel, made empty on the first request and gone with the panel.

#include "KavemApi.h"
#include "mainlib/Object.h"

class KAVEM_API MARKING_SOLUTION_CACHE : public OBJECT {
public:
    // Deleted when its last link goes.
    MARKING_SOLUTION_CACHE() : OBJECT(OBJECT_DELETE_UNLINKED) {}
    const char* getTypeName() const override { return "MARKING_SOLUTION_CACHE"; }
};

// The cache of the open marking panel (argument 0), made when it has
// none; null without a marking panel.
KAVEM_API OBJECT* MarkingPanelSolutionData(int argument);
