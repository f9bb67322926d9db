#pragma once
// Prints found diamonds as "[fixedcut]" records of the parameter appraiser
// text format, ready to be pasted into an appraiser file.

#include "KavemApi.h"

#include <cstdint>
#include <string>
#include <vector>

class DIAMOND_PRICE;
class GradingObject;

// Factor and unit of a parameter's printed value: 100 and "%" for the
// relative lengths, degrees per radian and the degree sign for the angles;
// false (nothing written) for other ids.
KAVEM_API bool ParameterUnitFactor(int id, double* factor, const char** unit);
// True when the text has a byte below 33 (a space or a control character).
KAVEM_API bool NeedsQuotes(const char* text);

// One diamond of the multi-set record; the diamond is borrowed.
struct FixedcutEntry {
    DIAMOND_PRICE* diamond = nullptr;
    std::string set;     // e.g. "OptimizationSet1"
    const char* label = nullptr;  // null: the appraiser's cut-selection text or the weight
    std::string keyword; // second word of the alternative record line
};

// One group of WriteFixedcutSets.
struct FixedcutGroup {
    const std::vector<DIAMOND_PRICE*>* diamonds = nullptr;
    const char* set = nullptr;
    const char* label = nullptr;
    const char* keyword = nullptr;
};

// One record whose every line carries the set name. A null parameter list
// takes the crown angle, table, girdle height and pavilion angle.
KAVEM_API void WriteFixedcutRecord(const std::vector<DIAMOND_PRICE*>& diamonds, const char* set,
                                   const char* fixedLabel, GradingObject* appraiser, int extraId,
                                   const int32_t* parameters, int parameterCount);
// The diamond as a record of "OptimizationSet2"; answers 1.
KAVEM_API int ShowDiamondAsFixedcut(DIAMOND_PRICE* diamond, GradingObject* appraiser);
// The multi-set record and the alternative record over saved tsm files,
// which go to the data folder.
KAVEM_API void WriteFixedcutEntries(const std::vector<FixedcutEntry>& entries, GradingObject* appraiser,
                                    int extraId, const int32_t* parameters, int parameterCount);
// Every diamond of every non-empty group (up to four), in order, through
// WriteFixedcutEntries without appraiser and extra parameter.
KAVEM_API void WriteFixedcutSets(const int32_t* parameters, int parameterCount,
                                 const std::vector<FixedcutGroup>& groups);
