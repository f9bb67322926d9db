/*
 * Collects selected double properties into property sets and stores lists of such sets in a stream
 * record. Two id tables drive the building, sizing, writing and reading of a set. Presence masks
 * say which values follow, so an absent id costs only its bit. Sizing and writing derive the masks
 * from the same sets and must agree, because the section size goes out before the body.
 */
#include "Device/CompareParameters.h"

#include "document/PropertySet.h"
#include "document/RecordInput.h"
#include "mainlib/Stream.h"

#include <cstdint>

namespace {

// The bits of the stored masks follow the order of these tables, so reordering them would load
// existing records under other ids. The group {121, 12} covers ids 121 to 132.
const int kCompareFixedIds[COMPARE_FIXED_IDS] = {9, 10, 11, 5};
const COMPARE_GROUP kCompareGroups[COMPARE_GROUPS] = {{121, 12}, {545, 12}, {557, 8}, {133, 8}};

bool CompareDoubleOf(CALLBACK_LIST& set, int id, double* value)
{
    return set.getValue(id, PROPERTY_DOUBLE, value) == 0;
}

// The mask of the ids first .. first + count - 1 that the set holds.
uint32_t CompareMaskOf(PROPERTY_SET& set, const int* ids, int first, int count)
{
    // With ids null the ids run on from first: a set holding only 557 and 559 of the group {557,
    // 8} gives mask 5.
    uint32_t mask = 0;
    double value = 0;
    for (int i = 0; i < count; ++i)
        if (CompareDoubleOf(set, ids ? ids[i] : first + i, &value))
            mask |= 1u << i;
    return mask;
}

int CompareBitCount(uint32_t mask)
{
    return __builtin_popcount(mask);
}

int CompareSetSize(PROPERTY_SET& set)
{
    // The fixed mask, the group mask and the four member masks take 24 bytes even for an empty
    // set. Each held value adds 8, so three values make 48.
    int size = 4 + 8 * CompareBitCount(CompareMaskOf(set, kCompareFixedIds, 0, COMPARE_FIXED_IDS)) + 4;
    for (const COMPARE_GROUP& g : kCompareGroups)
        size += 4 + 8 * CompareBitCount(CompareMaskOf(set, nullptr, g.first, g.count));
    return size;
}

int CompareBodySize(const std::vector<PROPERTY_SET*>& sets)
{
    int size = 4;
    for (PROPERTY_SET* s : sets)
        size += CompareSetSize(*s);
    return size;
}

void WriteCompareValues(STREAM& stream, PROPERTY_SET& set, const int* ids, int first, int count)
{
    const uint32_t mask = CompareMaskOf(set, ids, first, count);
    WriteU32(stream, mask);
    for (int i = 0; i < count; ++i) {
        double value = 0;
        if ((mask >> i & 1) && CompareDoubleOf(set, ids ? ids[i] : first + i, &value))
            WriteF64(stream, value);
    }
}

void ReadCompareValues(RECORD_INPUT& in, PROPERTY_SET& set, const int* ids, int first, int count)
{
    const uint32_t mask = in.u32();
    // A bit at or past count has no id to go with and is refused; the test for 32 keeps the shift
    // defined.
    if (count < 32 && (mask >> count) != 0)
        ThrowStreamError();
    for (int i = 0; i < count; ++i)
        if (mask >> i & 1)
            set.addDouble(ids ? ids[i] : first + i, nullptr, 0, in.f64());
}

void ReleaseCompareSetList(std::vector<PROPERTY_SET*>& sets)
{
    for (PROPERTY_SET* s : sets)
        s->release();
    sets.clear();
}

}  // namespace

const int* CompareFixedIds()
{
    return kCompareFixedIds;
}

const COMPARE_GROUP* CompareGroups()
{
    return kCompareGroups;
}

PROPERTY_SET* MakeCompareSet(CALLBACK_LIST& source)
{
    auto* set = new PROPERTY_SET();
    ForEachComparedId([&](int id) {
        double value = 0;
        if (CompareDoubleOf(source, id, &value))
            set->addDouble(id, nullptr, 0, value);
    });
    return set;
}

COMPARE_PARAMETERS::~COMPARE_PARAMETERS()
{
    clear();
}

void COMPARE_PARAMETERS::add(PROPERTY_SET* set)
{
    set->addRef();
    sets.push_back(set);
}

void COMPARE_PARAMETERS::clear()
{
    ReleaseCompareSetList(sets);
}

int COMPARE_PARAMETERS::getSize(STREAM&)
{
    return STREAM::sectionSizesLength(1) + CompareBodySize(sets);
}

void COMPARE_PARAMETERS::write(STREAM& stream)
{
    const int section = CompareBodySize(sets);
    stream.writeSectionSizes(1, &section);
    WriteU32(stream, static_cast<uint32_t>(sets.size()));
    for (PROPERTY_SET* s : sets) {
        WriteCompareValues(stream, *s, kCompareFixedIds, 0, COMPARE_FIXED_IDS);
        WriteU32(stream, (1u << COMPARE_GROUPS) - 1);
        for (const COMPARE_GROUP& g : kCompareGroups)
            WriteCompareValues(stream, *s, nullptr, g.first, g.count);
    }
}

void COMPARE_PARAMETERS::read(STREAM& stream)
{
    RECORD_INPUT in(stream);
    const std::vector<uint32_t> sizes = ReadSectionHeader(in, 1);
    std::vector<PROPERTY_SET*> fresh;
    if (!sizes.empty() && sizes[0] >= 1) {
        RECORD_INPUT section(in, sizes[0]);
        try {
            // A set takes at least its two masks.
            const uint32_t n = section.count(8);
            for (uint32_t k = 0; k < n; ++k) {
                auto* set = new PROPERTY_SET();
                // The reference is taken and the set listed before its values are read, so a throw
                // half way lets the handler release it with the rest.
                set->addRef();
                fresh.push_back(set);
                ReadCompareValues(section, *set, kCompareFixedIds, 0, COMPARE_FIXED_IDS);
                const uint32_t groups = section.u32();
                if (groups >> COMPARE_GROUPS)
                    ThrowStreamError();
                for (int g = 0; g < COMPARE_GROUPS && (groups >> g) != 0; ++g)
                    ReadCompareValues(section, *set, nullptr, kCompareGroups[g].first, kCompareGroups[g].count);
            }
            section.skipRest();
        } catch (...) {
            ReleaseCompareSetList(fresh);
            throw;
        }
    }
    // Nothing more is read from here on. The old sets lose their references, and the new ones move
    // in with theirs, so no further addRef is needed.
    clear();
    sets.swap(fresh);
}
