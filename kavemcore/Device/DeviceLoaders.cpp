/*
 * Maps device type names to loader functions in one process-wide table that ignores case;
 * registering and finding both take the same mutex.
 */
#include "Device/DeviceLoaders.h"

#include "mainlib/HashTable.h"
#include "glue_vc/Text.h"

#include <mutex>

namespace {

std::mutex gLoadersMutex;
HashTable* gLoaders = nullptr;  // made on the first registration, kept for the process

}  // namespace

int RegisterDeviceLoader(const char* typeName, DEVICE_LOADER loader)
{
    if (!typeName)
        return 1;
    std::lock_guard<std::mutex> lock(gLoadersMutex);
    if (!gLoaders) {
        gLoaders = new HashTable;
        gLoaders->useNoCaseKeys();
    }
    const auto key = reinterpret_cast<uintptr_t>(typeName);
    // Only a new name is duplicated; it becomes a key that outlives the caller's string, while
    // replacing a loader needs no further copy.
    if (gLoaders->contains(key))
        gLoaders->insert(key, reinterpret_cast<uintptr_t>(loader));
    else
        gLoaders->insert(reinterpret_cast<uintptr_t>(StrDup(typeName)), reinterpret_cast<uintptr_t>(loader));
    return 1;
}

DEVICE_LOADER FindDeviceLoader(const char* typeName)
{
    std::lock_guard<std::mutex> lock(gLoadersMutex);
    if (!gLoaders || !typeName)
        return nullptr;
    return reinterpret_cast<DEVICE_LOADER>(gLoaders->lookup(reinterpret_cast<uintptr_t>(typeName)));
}
