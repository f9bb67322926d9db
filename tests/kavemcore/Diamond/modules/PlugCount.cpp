// A library answering GetCuttingList with PLUG_COUNT (ids 1, 2, ... as far
// as there is room) and refusing every class-information query; without
// PLUG_WITH_INFO it lacks GetCuttingInfo and is no cut plug-in at all. With
// PLUG_THROWS its list throws an exception with a text of its own.

#include "cutplugins/skeleton/CuttingContract.h"

#ifdef PLUG_THROWS
#include <stdexcept>
#endif

int32_t GetCuttingList(int32_t* ids, int32_t capacity)
{
#ifdef PLUG_THROWS
    throw std::runtime_error("boom from plug-in");
#endif
    for (int32_t i = 0; i < PLUG_COUNT && i < capacity; ++i) {
        ids[i] = i + 1;
    }
    return PLUG_COUNT;
}

#ifdef PLUG_WITH_INFO
int32_t GetCuttingInfo(void*, int32_t, int32_t)
{
    return 0;
}
#endif
