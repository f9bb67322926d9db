#pragma once
// The program of a marking run (type 0x1805) and the global program list.
// The program's step list and its stored record come with the rest of the
// method code; until then a program is not stored (size 0).

#include "KavemApi.h"
#include "document/OptimizationMethod.h"

#include <cstdint>

class KAVEM_API FULL_OPTIMIZATION_METHOD : public OPTIMIZATION_METHOD {
public:
    // Named "Full optimization", option word 0.
    FULL_OPTIMIZATION_METHOD();

    int getType() const override { return FULL_OPTIMIZATION_METHOD_TYPE; }
    const char* getTypeName() const override { return "FULL_OPTIMIZATION_METHOD"; }
    int getSize(STREAM& stream) override;
    // Same name and option word.
    OPTIMIZATION_METHOD* clone() const override;

    // Bits 0-2 of the option word.
    int methodKind() const { return static_cast<int>(options & 7u); }

    uint32_t options = 0;
};

// The object programs are linked to (LinkObjects).
KAVEM_API OBJECT& ProgramList();
// The first program of the list, in link order, of type 0x1805 whose name
// equals the text exactly; unnamed ones are skipped; null when none.
KAVEM_API FULL_OPTIMIZATION_METHOD* FindMethodByName(const char* name);
// Removes trailing blanks (spaces and tabs) in place; null is allowed.
KAVEM_API void TrimTrailingSpaces(char* text);
