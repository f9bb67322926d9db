// A cut plug-in for the binding tests: cutting 1 "Plug Cube" (a cube whose
// edge is a parameter, misbehaving on demand), cutting 2 refused, cutting
// 3 "Plug Plain" (answers only a few queries). Stateless but for the
// engine services pointer it is handed.

#include "PlugIds.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

using namespace plugids;

namespace {

// Answers the engine's calls for cuttings 1 and 3, and refuses id 2 although it lists it. Apart
// from gServices, the state lives in the instance's parameter block of 14 eight-byte slots.
// InitDiamond fills that block before the other calls read it; SetParameter then changes slots,
// InitVertex turns the edge into eight corners, and GetParameter reads slots back. The mode slot
// can make InitVertex, IsCorrect or GetParameter fail. The table here holds six faces of five
// entries, each repeating its first corner to close the loop, and ends with 0xFFFF.
const uint16_t kCubeLoops[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0,
                               2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, 0xFFFF};
const char kCubeTitle[] = "Plug Cube";
const char kCubeName[] = "PlugCube";
const char kPlainTitle[] = "Plug Plain";

// Null until DC_EngineServices hands over a pointer. Just the pointer is kept, so the object has
// to stay alive while masses are asked for.
CuttingEngineServices* gServices = nullptr;

double* Block(CuttingInstance* instance)
{
    return static_cast<double*>(instance->parameterBlock);
}

void Defaults(double* block)
{
    // Clears all 112 bytes (14 slots of 8), so a block needs that much room whatever its stored
    // size. Zero also means MODE_NORMAL and an unset diameter.
    std::memset(block, 0, CUBE_BLOCK_BYTES);
    const int32_t version = 1;
    // The version is a 32-bit integer at the start of its slot, so its bytes are copied; a plain
    // assignment would store a double.
    std::memcpy(&block[SLOT_VERSION], &version, sizeof version);
    block[SLOT_EDGE] = 2.0;
    block[SLOT_VALIDITY] = 1;
}

int ModeOf(CuttingInstance* instance)
{
    return static_cast<int>(Block(instance)[SLOT_MODE]);
}

int ReplacedList(CuttingReplacedList* list, int32_t cuttingId)
{
    GUID ids[14];
    int n = 0;
    if (cuttingId == 1 && list->kind == 1) {
        for (uint8_t i = 0; i < 12; ++i) {
            ids[n++] = Old1(i);
        }
    } else if (cuttingId == 1 && list->kind == 4) {
        ids[n++] = INTERNAL_BRILLIANT;
        ids[n++] = CLASH;
    } else if (cuttingId == 3 && list->kind == 1) {
        for (int i = 0; i < list->capacity; ++i) {
            list->items[i] = PlainOld(static_cast<uint8_t>(i));
        }
        // Claims more than was written: with capacity 16, sixteen items are filled and the count
        // says 21.
        list->count = list->capacity + 5;
        return 1;
    } else {
        return 0;
    }
    for (int i = 0; i < n && i < list->capacity; ++i) {
        list->items[i] = ids[i];
    }
    // The count is the full number even when fewer fit: capacity 5 on kind 1 gives five items and
    // a count of 12.
    list->count = n;
    return 1;
}

int StoredData(CuttingStoredData* record)
{
    // REFUSED equals Old1(11), so the last id offered for list kind 1 is the one whose data is
    // turned down.
    if (record->storedId == REFUSED) {
        return 0;
    }
    double* block = Block(record->instance);
    block[SLOT_STORED_COUNT] = record->byteCount;
    // At most 64 bytes, the last eight slots of the block, are copied, while the count slot keeps
    // the full length: 100 bytes store 64 and report 100.
    std::memcpy(&block[SLOT_STORED_BYTES], record->data, std::min<uint32_t>(record->byteCount, 64));
    block[SLOT_DIAMETER] = 7.25;
    return 1;
}

}  // namespace

int32_t GetCuttingList(int32_t* ids, int32_t capacity)
{
    const int32_t mine[] = {1, 2, 3};
    if (capacity <= 0) {
        return 0;
    }
    for (int i = 0; i < 3 && i < capacity; ++i) {
        ids[i] = mine[i];
    }
    return 3;
}

int32_t GetCuttingInfo(void* record, int32_t cuttingId, int32_t query)
{
    if (cuttingId != 1 && cuttingId != 3) {
        return 0;
    }
    const bool cube = cuttingId == 1;
    switch (query) {
    case DC_ClassInfo: {
        auto* info = static_cast<CuttingClassInfo*>(record);
        info->parameterBlockBytes = CUBE_BLOCK_BYTES;
        info->classId = cube ? CUBE : PLAIN;
        info->classWord = 1;
        info->facetTable = kCubeLoops;
        info->name = cube ? kCubeTitle : kPlainTitle;
        info->name2 = cube ? kCubeName : kPlainTitle;
        return 1;
    }
    case DC_ParameterInfo: {
        auto* info = static_cast<CuttingParameterInfo*>(record);
        if (info->parameterId == 4096) {
            info->displayName = "Edge";
        }
        return 1;
    }
    case DC_ParameterList: {
        auto* list = static_cast<CuttingIdList*>(record);
        if (list->kind != 1) {
            return 0;
        }
        for (int id : {4096, 4097, 4098}) {
            // Ids go after what the list already holds; those that find no room are dropped and
            // the answer stays 1.
            if (list->count < list->capacity) {
                list->items[list->count++] = id;
            }
        }
        return 1;
    }
    case DC_OptimizationInfo1: {
        if (!cube) {
            return 0;
        }
        // The right side is built before the assignment, so the instance pointer passes through
        // unchanged.
        auto* info = static_cast<CuttingOptimizationInfo1*>(record);
        *info = {3, 5, 4, 7, info->instance};
        return 1;
    }
    case DC_OptimizationInfo: {
        auto* info = static_cast<CuttingOptimizationInfo*>(record);
        *info = {1, 0, 2, 0};
        return 1;
    }
    case DC_OptimizationModelInfo: {
        auto* info = static_cast<CuttingOptimizationModelInfo*>(record);
        if (!cube || info->size != static_cast<int32_t>(sizeof *info)) {
            return 0;
        }
        info->points = 8;
        info->planes = 6;
        return 1;
    }
    case DC_SetOptimizationModelInfo: {
        auto* info = static_cast<CuttingSetOptimizationModelInfo*>(record);
        if (!cube || info->size != static_cast<int32_t>(sizeof *info)) {
            return 0;
        }
        // Packs three values into one, which makes their order visible: 1, 2, 3 become 123.
        info->values[0] = info->values[0] * 100 + info->values[1] * 10 + info->values[2];
        return 1;
    }
    case DC_EngineServices:
        // The pointer is kept even though the answer is 0.
        gServices = static_cast<CuttingEngineServices*>(record);
        return 0;
    case DC_OriginalClassId:
        if (cube) {
            *static_cast<GUID*>(record) = CUBE_ORIGINAL;
        }
        return 1;  // the plain cutting answers without filling
    case DC_ReplacedCuttings:
        return ReplacedList(static_cast<CuttingReplacedList*>(record), cuttingId);
    case DC_StoredData:
        return cube ? StoredData(static_cast<CuttingStoredData*>(record)) : 0;
    case DC_GirdleStructure: {
        auto* info = static_cast<CuttingGirdleStructure*>(record);
        if (!cube) {
            return 0;
        }
        info->words[2] = info->words[0] + info->words[1];
        return 1;
    }
    default:
        return 0;
    }
}

int32_t InitDiamond(CuttingInstance* instance, int32_t cuttingId)
{
    if (cuttingId != 1 && cuttingId != 3) {
        return 0;
    }
    // The stored size picks the path: 16 converts, 24 refuses, 32 throws, and any other size, or
    // no class info, gives the defaults.
    const int stored = instance->classInfo ? instance->classInfo->parameterBlockBytes : CUBE_BLOCK_BYTES;
    double* block = Block(instance);
    switch (stored) {
    case REFUSED_BLOCK_BYTES:
        return 0;
    case THROWING_BLOCK_BYTES:
        throw std::runtime_error("bad block");
    case OLD_BLOCK_BYTES: {
        // The edge is read before Defaults clears the block, or the stored value would be lost.
        const double edge = block[SLOT_EDGE];
        Defaults(block);
        block[SLOT_EDGE] = edge;
        return 1;
    }
    default:
        Defaults(block);
        return 1;
    }
}

int32_t InitVertex(CuttingInstance* instance, int32_t cuttingId)
{
    if (cuttingId != 1 && cuttingId != 3) {
        return 0;
    }
    switch (ModeOf(instance)) {
    case MODE_VERTEX_THROWS:
        throw std::runtime_error("no vertices");
    case MODE_VERTEX_FAULTS:
        return *static_cast<volatile int*>(nullptr);
    default:
        break;
    }
    const double e = Block(instance)[SLOT_EDGE];
    const double corners[8][3] = {{0, 0, 0}, {e, 0, 0}, {e, e, 0}, {0, e, 0},
                                  {0, 0, e}, {e, 0, e}, {e, e, e}, {0, e, e}};
    // Corners 0 to 3 lie at z = 0 and 4 to 7 at z = e, the numbering kCubeLoops relies on. The
    // copy takes 24 doubles, so vertices needs room for eight corners.
    std::memcpy(instance->vertices, corners, sizeof corners);
    return 1;
}

int32_t IsCorrect(CuttingInstance* instance, int32_t cuttingId)
{
    if (cuttingId != 1 && cuttingId != 3) {
        return 0;
    }
    if (ModeOf(instance) == MODE_CHECK_THROWS) {
        throw std::runtime_error("no check");
    }
    // The cast drops the fraction, so a validity of 0.5 answers 0.
    return static_cast<int>(Block(instance)[SLOT_VALIDITY]);
}

int32_t GetParameter(double* out, const int32_t* ids, int32_t n, CuttingInstance* instance, int32_t cuttingId)
{
    if (cuttingId != 1 && cuttingId != 3) {
        return 0;
    }
    const double* block = Block(instance);
    for (int i = 0; i < n; ++i) {
        // Tested inside the loop, so a request for no ids returns 1 even in this mode.
        if (ModeOf(instance) == MODE_PARAMETER_THROWS) {
            throw std::runtime_error("no parameter");
        }
        double mass = -1;
        switch (ids[i]) {
        case 1:
            // A diameter of 0 leaves out[i] as the caller set it, yet the id still counts as
            // answered.
            if (block[SLOT_DIAMETER] != 0) {
                out[i] = block[SLOT_DIAMETER];
            }
            break;
        case 4096:
            out[i] = block[SLOT_EDGE];
            break;
        case 4097:
            out[i] = block[SLOT_VALIDITY];
            break;
        case 4098:
            out[i] = block[SLOT_MODE];
            break;
        case PARAMETER_MASS:
            out[i] = gServices && gServices->table->mass(&mass, instance) ? mass : -1;
            break;
        case 4100:
            out[i] = block[SLOT_STORED_COUNT];
            break;
        case PARAMETER_ROUND_MASS:
            out[i] = gServices && gServices->table->mass(&mass, instance)
                         ? gServices->table->roundMass(mass, instance)
                         : -1;
            break;
        default:
            return 0;
        }
    }
    return 1;
}

// Writes slots only; the corners follow a new edge once InitVertex runs again.
int32_t SetParameter(const double* values, const int32_t* ids, int32_t n, CuttingInstance* instance,
                     int32_t cuttingId)
{
    if (cuttingId != 1 && cuttingId != 3) {
        return 0;
    }
    double* block = Block(instance);
    for (int i = 0; i < n; ++i) {
        switch (ids[i]) {
        case 4096:
            block[SLOT_EDGE] = values[i];
            break;
        case 4097:
            block[SLOT_VALIDITY] = values[i];
            break;
        case 4098:
            block[SLOT_MODE] = values[i];
            break;
        default:
            // An unknown id stops the loop, but values set before it stay: ids 4096 and 1 change
            // the edge and return 0.
            return 0;
        }
    }
    return 1;
}
