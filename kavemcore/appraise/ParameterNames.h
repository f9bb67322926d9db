#pragma once
// Names of cut parameter ids: the contract names of the cut parameter
// table (several names may share an id; a lookup by id finds the first
// row) and the script names used in messages.

#include "KavemApi.h"

#include <cstdint>

class StringArray;

struct CUTTING_PARAMETER_NAME {
    int32_t id;               // 0 ends the table
    const char* name;
    const char* description;  // display text, or null
};

// The cut parameter table: 242 rows and a closing row of id 0.
KAVEM_API extern const CUTTING_PARAMETER_NAME CuttingParameterNames[];
constexpr int CUTTING_PARAMETER_NAME_COUNT = 242;

// Copies the first name of the id with its terminator into the buffer and
// answers 0; answers the name's length + 1 (nothing copied) when the
// capacity is smaller than that, -1 when no row has the id.
KAVEM_API int LookupCuttingParameter(char* buffer, int capacity, int id);

// Appends every name of the id (and its description, an empty text for
// none) to the lists, in table order; either list may be null. Answers
// the number of rows found.
KAVEM_API int CuttingParameterSynonyms(StringArray* names, StringArray* descriptions, int id);

// The script name of a parameter id ("UpAngle" for 3), null for an id
// without one.
KAVEM_API const char* ParameterScriptName(int id);
