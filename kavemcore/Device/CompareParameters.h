#pragma once
// The parameter sets of repeated measurements of one reference stone and
// the document object that stores them in a compare-parameters file.
//
// Record (one section): u32 setCount, then per set, newest first: u32
// fixedMask (bit k: the k-th fixed id present) and one f64 per set bit;
// u32 groupMask (the writer writes 0xF); per group of the mask a u32
// memberMask (bit i: id first + i present) and one f64 per set bit.

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <vector>

class CALLBACK_LIST;
class PROPERTY_SET;
class STREAM;

enum : int {
    COMPARE_PARAMETERS_TYPE = 0x200A,
    COMPARE_FIXED_IDS = 4,
    COMPARE_GROUPS = 4,
};

// The fixed ids in bit order, and the groups (first id, id count).
KAVEM_API const int* CompareFixedIds();
struct COMPARE_GROUP {
    int first;
    int count;
};
KAVEM_API const COMPARE_GROUP* CompareGroups();
// Calls visit (id) for every tracked id: the fixed ids, then the groups.
template <class VISIT>
void ForEachComparedId(VISIT&& visit)
{
    for (int k = 0; k < COMPARE_FIXED_IDS; ++k)
        visit(CompareFixedIds()[k]);
    for (int g = 0; g < COMPARE_GROUPS; ++g)
        for (int i = 0; i < CompareGroups()[g].count; ++i)
            visit(CompareGroups()[g].first + i);
}

// A new set (count 0) holding every tracked id that source answers as a
// double, each an unnamed double of precision 0.
KAVEM_API PROPERTY_SET* MakeCompareSet(CALLBACK_LIST& source);

class KAVEM_API COMPARE_PARAMETERS : public OBJECT {
public:
    COMPARE_PARAMETERS() = default;
    // Releases the sets.
    ~COMPARE_PARAMETERS() override;

    int getType() const override { return COMPARE_PARAMETERS_TYPE; }
    int getSize(STREAM& stream) override;
    // Reads into a fresh list and takes it in only when the record was
    // read whole; a short record, a group mask beyond the four groups or a
    // count that cannot fit in its section throws the stream error and
    // leaves the list as it was.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;

    // Adds a reference to the set and appends it.
    void add(PROPERTY_SET* set);
    void clear();

    // Newest first; one reference each.
    std::vector<PROPERTY_SET*> sets;
};
