/*
 * Holds one process-wide vector of owned objects behind one mutex.
 */
#include "document/OptimizationLayer.h"

#include "mainlib/Object.h"

#include <mutex>
#include <vector>

namespace {

std::mutex& LayerLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<OBJECT*>& LayerEntries()
{
    static std::vector<OBJECT*> entries;
    return entries;
}

}  // namespace

void AddOptimizationLayerEntry(OBJECT* entry)
{
    if (!entry)
        return;
    std::lock_guard<std::mutex> hold(LayerLock());
    LayerEntries().push_back(entry);
}

int CountOptimizationLayerEntries()
{
    std::lock_guard<std::mutex> hold(LayerLock());
    return static_cast<int>(LayerEntries().size());
}

void ResetOptimizationLayerEntries()
{
    // The vector is swapped out under the lock and its objects deleted after the unlock, so a
    // destructor that calls back into this list does not lock the non-recursive mutex twice.
    std::vector<OBJECT*> entries;
    {
        std::lock_guard<std::mutex> hold(LayerLock());
        entries.swap(LayerEntries());
    }
    for (OBJECT* entry : entries)
        delete entry;
}
