/*
 * Answers a host's calls for one cutting by combining fixed data from the description with the
 * parameter block in the caller's instance. Calls that take an instance pass through Served first,
 * then go to the description's function pointers. Results that could be unusable are produced in
 * scratch memory, checked for finite numbers and only then copied to the instance. Nothing is
 * remembered between calls, so the block has to be filled, normally by SkeletonInitDiamond, before
 * vertices, checks or parameters mean anything.
 */
#include "cutplugins/skeleton/CuttingPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// How far the value a block gives may stand from one written to it.
constexpr double kReadBackTolerance = 1e-9;

// The instance pointer is tested before its block is read, so a null instance is refused rather
// than dereferenced.
bool Served(const CuttingInstance* instance, int32_t cuttingId)
{
    return cuttingId == kServedCuttingId && instance && instance->parameterBlock;
}

int32_t AnswerClassInfo(const CuttingPluginDescription& cutting, CuttingClassInfo& info)
{
    info.parameterBlockBytes = cutting.parameterBlockBytes;
    info.classId = cutting.classId;
    info.classWord = 1;
    // The table and the names are passed on as pointers, so they must stay alive for as long as
    // the caller uses the record.
    info.facetTable = cutting.facetTable;
    info.name = cutting.name;
    info.name2 = cutting.name;
    return 1;
}

int32_t AnswerParameterInfo(const CuttingPluginDescription& cutting, CuttingParameterInfo& info)
{
    for (int32_t i = 0; i < cutting.nameCount; ++i) {
        const CuttingParameterName& name = cutting.names[i];
        if (name.id == info.parameterId) {
            info.displayName = name.name;
            // The percent flag wins over kind. With neither set, valueKind keeps what the caller
            // had in it.
            if (name.percent) {
                info.valueKind = -2;
            } else if (name.kind != 0) {
                info.valueKind = name.kind;
            }
            break;
        }
    }
    // An id without a name entry still succeeds, with the record left as it came in.
    return 1;
}

int32_t AnswerParameterList(const CuttingPluginDescription& cutting, CuttingIdList& list)
{
    // A null items array matters only when there is room to write; a full list passes without one.
    if (list.kind != 1 || (list.capacity > list.count && !list.items)) {
        return 0;
    }
    // Ids are appended after the entries already counted. With count 1, capacity 3 and five ids,
    // two are written, count becomes 3 and the answer is still 1. A negative count adds nothing,
    // which keeps the index from going below zero.
    for (int32_t i = 0; i < cutting.parameterIdCount && list.count >= 0 && list.count < list.capacity; ++i) {
        list.items[list.count++] = cutting.parameterIds[i];
    }
    return 1;
}

// Every slot of the block that held a number before still holds one.
bool StayedFinite(const CuttingInstance& before, const CuttingInstance& after, int32_t bytes)
{
    // A write to one id may recompute other slots, so the whole block is compared. A slot that was
    // already not finite before the write does not count against it.
    for (int slot = 0; slot < bytes / 8; ++slot) {
        if (std::isfinite(Slot(before, slot)) && !std::isfinite(Slot(after, slot))) {
            return false;
        }
    }
    return true;
}

// Whether a write was taken: it changed the block, or the block already
// gave the value (a write the cutting's formulas cannot use leaves the
// block as it was); either way an id that gave a number before still does.
// An id that cannot be read is taken at its word.
bool Taken(const CuttingPluginDescription& cutting, int32_t id, double value, const CuttingInstance& before,
           const CuttingInstance& after, int32_t bytes)
{
    double back = 0;
    // When the id gives no finite number afterwards, the write passes only if it gave none before
    // either; losing a readable value means refusal.
    if (!cutting.getParameterById(id, after, &back) || !std::isfinite(back)) {
        double was = 0;
        return !cutting.getParameterById(id, before, &was) || !std::isfinite(was);
    }
    if (std::memcmp(before.parameterBlock, after.parameterBlock, static_cast<size_t>(bytes)) != 0) {
        return true;
    }
    // The tolerance is absolute up to a magnitude of 1 and relative above it: 1e-9 for a value of
    // 0.5, 2e-7 for 200.
    return std::fabs(back - value) <= kReadBackTolerance * std::max(1.0, std::fabs(value));
}

}  // namespace

bool SlotsFinite(const CuttingInstance& instance, int first, int count)
{
    const double* slots = BlockSlots(instance);
    // count is an end index, not a length: first 1 and count 4 test slots 1, 2 and 3. An empty
    // range gives true.
    for (int slot = first; slot < count; ++slot) {
        if (!std::isfinite(slots[slot])) {
            return false;
        }
    }
    return true;
}

int32_t SkeletonGetCuttingList(const CuttingPluginDescription&, int32_t* ids, int32_t capacity)
{
    if (capacity <= 0 || !ids) {
        return 0;
    }
    ids[0] = kServedCuttingId;
    return 1;
}

int32_t SkeletonGetCuttingInfo(const CuttingPluginDescription& cutting, void* record, int32_t cuttingId,
                               int32_t query)
{
    if (cuttingId != kServedCuttingId || !record) {
        return 0;
    }
    // The query alone decides which type the untyped record is cast to, so the caller must pass
    // the record that belongs to it.
    switch (query) {
    case DC_ClassInfo:
        return AnswerClassInfo(cutting, *static_cast<CuttingClassInfo*>(record));
    case DC_ParameterInfo:
        return AnswerParameterInfo(cutting, *static_cast<CuttingParameterInfo*>(record));
    case DC_ParameterList:
        return AnswerParameterList(cutting, *static_cast<CuttingIdList*>(record));
    case DC_OptimizationInfo1: {
        auto& info = *static_cast<CuttingOptimizationInfo1*>(record);
        info.optionWord0 = 0;
        info.optionFlag = 0;
        info.symmetry = cutting.symmetry;
        info.optionWord3 = 0;
        return 1;
    }
    default:
        return 0;
    }
}

int32_t SkeletonInitDiamond(const CuttingPluginDescription& cutting, CuttingInstance* instance, int32_t cuttingId)
{
    if (!Served(instance, cuttingId)) {
        return 0;
    }
    // Both the default block and the instance's block must hold at least parameterBlockBytes
    // bytes, since no size is passed along to check.
    std::memcpy(instance->parameterBlock, cutting.defaultBlock, cutting.parameterBlockBytes);
    return 1;
}

int32_t SkeletonInitVertex(const CuttingPluginDescription& cutting, CuttingInstance* instance, int32_t cuttingId)
{
    // buildVertices is not told how large its array is, so the vertex count must be held to the
    // scratch size before the call.
    if (!Served(instance, cuttingId) || !instance->vertices || cutting.vertexCount > kMaxCuttingVertices) {
        return 0;
    }
    double scratch[kMaxCuttingVertices * 3];
    const int32_t count = cutting.vertexCount * 3;
    if (cutting.buildVertices(scratch, *instance) != 1) {
        return 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!std::isfinite(scratch[i])) {
            return 0;
        }
    }
    std::memcpy(instance->vertices, scratch, sizeof(double) * count);
    return 1;
}

int32_t SkeletonIsCorrect(const CuttingPluginDescription& cutting, CuttingInstance* instance, int32_t cuttingId)
{
    if (!Served(instance, cuttingId)) {
        return 0;
    }
    // Any answer other than 1 from the cutting becomes 0, so callers see just these two values.
    return cutting.isCorrect(*instance) == 1 ? 1 : 0;
}

int32_t SkeletonGetParameter(const CuttingPluginDescription& cutting, double* out, const int32_t* ids, int32_t n,
                             CuttingInstance* instance, int32_t cuttingId)
{
    if (!Served(instance, cuttingId)) {
        return 0;
    }
    // An empty request succeeds before the arrays are looked at, so null arrays are fine when n is
    // 0.
    if (n <= 0) {
        return 1;
    }
    if (!out || !ids) {
        return 0;
    }
    for (int32_t i = 0; i < n; ++i) {
        if (!cutting.getParameterById(ids[i], *instance, &out[i])) {
            return 0;
        }
    }
    return 1;
}

int32_t SkeletonSetParameter(const CuttingPluginDescription& cutting, const double* values, const int32_t* ids,
                             int32_t n, CuttingInstance* instance, int32_t cuttingId)
{
    // The size limit has to be tested here because the loop copies the block into a fixed array.
    if (!Served(instance, cuttingId) || cutting.parameterBlockBytes > kMaxParameterBlockBytes) {
        return 0;
    }
    if (n <= 0) {
        return 1;
    }
    if (!values || !ids) {
        return 0;
    }
    const int32_t bytes = cutting.parameterBlockBytes;
    // Ids are applied in order, each on a fresh copy of the block as the accepted writes before it
    // left it. Order can therefore matter where one parameter's formula reads another.
    for (int32_t i = 0; i < n; ++i) {
        // The block is read as doubles, which a plain byte array would not be aligned for.
        alignas(double) unsigned char copy[kMaxParameterBlockBytes];
        std::memcpy(copy, instance->parameterBlock, bytes);
        // This copy is shallow: only the block pointer is replaced, and the other pointers, such
        // as vertices, still lead to the caller's data.
        CuttingInstance scratch = *instance;
        scratch.parameterBlock = copy;
        // The tests run left to right, so a value that is not finite never reaches
        // setParameterById, and the later two look at a block that function has finished writing.
        if (!std::isfinite(values[i]) || !cutting.setParameterById(ids[i], values[i], scratch) ||
            !StayedFinite(*instance, scratch, bytes) || !Taken(cutting, ids[i], values[i], *instance, scratch, bytes)) {
            return 0;
        }
        std::memcpy(instance->parameterBlock, copy, bytes);
    }
    return 1;
}
