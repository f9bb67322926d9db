#pragma once
// Records of the cut plug-in contract, shared by the engine and the cut
// plug-ins. They cross the library boundary in memory: fields keep their
// order, and a field that holds a pointer or an address is pointer-sized.

#include <cstdint>
#include <cstring>

// A 16-byte class identifier: a 32-bit, two 16-bit and eight single bytes.
struct GUID {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

inline bool operator==(const GUID& a, const GUID& b)
{
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
           std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

// The record of DC_ParameterInfo (query 259): prepared by the engine from
// its parameter table, completed by the plug-in.
struct CuttingParameterInfo {
    int32_t parameterId;      // the id asked
    const char* displayName;  // null when the engine does not know the id
    // A format code (-2 to -8), -1 when the id is not in the engine's
    // table, or the address of a CuttingParameterFormat.
    intptr_t valueKind;
    // -1: the default list for the value kind; otherwise the address of an
    // int32 id list ended by 5098 (5097 standing for the parameter itself).
    intptr_t relatedIds;
};

// The record of DC_ParameterList (query 260).
struct CuttingIdList {
    int32_t capacity;  // entries that items can take
    int32_t count;     // written so far: 0 in, the number written out
    // 1 the cutting's parameter ids, 3 a panel layout list, 4 the ids
    // recommended for optimisation.
    int32_t kind;
    int32_t* items;
};
