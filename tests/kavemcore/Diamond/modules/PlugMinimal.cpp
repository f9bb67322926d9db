// A cut plug-in exporting only the two required functions.

#include "PlugIds.h"

namespace {

// Lists a single cutting, id 1, and describes it as a cube with a 16-byte parameter block, leaving
// every query but DC_ClassInfo unanswered.
const uint16_t kCubeLoops[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0,
                               2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, 0xFFFF};

}  // namespace

int32_t GetCuttingList(int32_t* ids, int32_t capacity)
{
    if (capacity <= 0) {
        return 0;
    }
    ids[0] = 1;
    return 1;
}

int32_t GetCuttingInfo(void* record, int32_t cuttingId, int32_t query)
{
    // Returning before the cast matters, since record is taken as a CuttingClassInfo for this
    // query alone.
    if (cuttingId != 1 || query != DC_ClassInfo) {
        return 0;
    }
    auto* info = static_cast<CuttingClassInfo*>(record);
    info->parameterBlockBytes = 16;
    info->classId = plugids::MINIMAL;
    info->classWord = 1;
    info->facetTable = kCubeLoops;
    info->name = "Plug Minimal";
    info->name2 = "Plug Minimal";
    return 1;
}
