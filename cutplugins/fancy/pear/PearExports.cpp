// pear: the seven exports of the two-cutting pear library, cutting 1
// "cutpear05" (64-point ring) and cutting 2 "cutpear06" (32-point ring).
// Only cutting 1 is listed; the engine may still ask for cutting 2.

#include "cutplugins/fancy/pear/RingPear.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace {

using namespace ringpear;

// Ids 3 and 19 can be read through GetParameter as well but are not listed.
const int32_t kParameterIds[] = {43, 4, 1, 38, 37, 48, 4108, 4109, 10, 18, 40, 7, 4116, 4106, 4107, 56, 57};

struct Name {
    int32_t id;
    const char* name;
};
const Name kNames[] = {{4106, "Lh"}, {4107, "vL"}, {4108, "vs"}, {4109, "Sq"}, {4116, "vp"}};

// Common gate of the instance calls: a known cutting and a block to work on. The vertex pointer is
// tested in InitVertex alone, the one call that writes through it.
bool served(const CuttingInstance* instance, int32_t cuttingId)
{
    return ringSize(cuttingId) != 0 && instance && instance->parameterBlock;
}

}  // namespace

// Returns how many ids were written, 0 when there is no room for one.
CUTTING_EXPORT int32_t GetCuttingList(int32_t* ids, int32_t capacity)
{
    if (capacity <= 0 || !ids) {
        return 0;
    }
    ids[0] = 1;
    return 1;
}

// The query decides which record type the pointer has to refer to.
CUTTING_EXPORT int32_t GetCuttingInfo(void* record, int32_t cuttingId, int32_t query)
{
    const int n = ringSize(cuttingId);
    if (n == 0 || !record) {
        return 0;
    }
    switch (query) {
    case DC_ClassInfo: {
        auto& info = *static_cast<CuttingClassInfo*>(record);
        info.parameterBlockBytes = kBlockBytes;
        info.classId = {cuttingId == 1 ? 0xFE6BC6E2u : 0xFE6BC6E3u, 0x1C29, 0x11D4,
                        {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};
        info.classWord = 1;
        info.facetTable = facetTable(n);
        info.name = info.name2 = cuttingId == 1 ? "cutpear05" : "cutpear06";
        return 1;
    }
    case DC_ParameterInfo: {
        auto& info = *static_cast<CuttingParameterInfo*>(record);
        // An id without a name here leaves displayName as it was and still counts as success.
        for (const Name& name : kNames) {
            if (name.id == info.parameterId) {
                info.displayName = name.name;
            }
        }
        return 1;
    }
    case DC_ParameterList: {
        auto& list = *static_cast<CuttingIdList*>(record);
        if (list.kind != 1 || (list.capacity > list.count && !list.items)) {
            return 0;
        }
        // Ids are appended after those already present, and running out of room is still success:
        // with count 5 and capacity 20, 15 of the 17 ids go in.
        for (size_t i = 0; i < std::size(kParameterIds) && list.count >= 0 && list.count < list.capacity; ++i) {
            list.items[list.count++] = kParameterIds[i];
        }
        return 1;
    }
    default:
        return 0;
    }
}

CUTTING_EXPORT int32_t InitDiamond(CuttingInstance* instance, int32_t cuttingId)
{
    if (!served(instance, cuttingId)) {
        return 0;
    }
    std::memcpy(instance->parameterBlock, kDefaultBlock, kBlockBytes);
    return 1;
}

CUTTING_EXPORT int32_t InitVertex(CuttingInstance* instance, int32_t cuttingId)
{
    if (!served(instance, cuttingId) || !instance->vertices) {
        return 0;
    }
    return buildRingPearVertices(*instance, ringSize(cuttingId));
}

CUTTING_EXPORT int32_t IsCorrect(CuttingInstance* instance, int32_t cuttingId)
{
    if (!served(instance, cuttingId)) {
        return 0;
    }
    // The ring that is built: 32 points for cutting 2.
    return isRingPearCorrect(BlockSlots(*instance), ringSize(cuttingId));
}

CUTTING_EXPORT int32_t GetParameter(double* out, const int32_t* ids, int32_t n, CuttingInstance* instance,
                                    int32_t cuttingId)
{
    if (!served(instance, cuttingId)) {
        return 0;
    }
    if (n > 0 && (!out || !ids)) {
        return 0;
    }
    // An unknown id ends the call with the values before it already written to out.
    for (int32_t i = 0; i < n; ++i) {
        if (!getPearParameter(&out[i], ids[i], BlockSlots(*instance))) {
            return 0;
        }
    }
    return 1;
}

CUTTING_EXPORT int32_t SetParameter(const double* values, const int32_t* ids, int32_t n, CuttingInstance* instance,
                                    int32_t cuttingId)
{
    if (!served(instance, cuttingId)) {
        return 0;
    }
    if (n > 0 && (!values || !ids)) {
        return 0;
    }
    // Writes take effect one after another, so a failure keeps those already made and later ids
    // see earlier changes. Order matters: 38 derives the table from the crown angle then in force,
    // so 3 before 38 ends differently from 38 before 3.
    for (int32_t i = 0; i < n; ++i) {
        // Each write on a copy, kept only when every word stays finite.
        double copy[kPearSlots];
        std::memcpy(copy, instance->parameterBlock, kBlockBytes);
        if (!std::isfinite(values[i]) || !setPearParameter(values[i], ids[i], copy)) {
            return 0;
        }
        // Slot 0 holds a version number's bits, not a measure, and is skipped. A slot that was
        // already non-finite does not block the write, so a bad block can be mended one value at a
        // time.
        for (int slot = 1; slot < kPearSlots; ++slot) {
            if (std::isfinite(BlockSlots(*instance)[slot]) && !std::isfinite(copy[slot])) {
                return 0;
            }
        }
        std::memcpy(instance->parameterBlock, copy, kBlockBytes);
    }
    return 1;
}
