#pragma once
// The shared prototype of imported cut models: a reference-counted holder
// that owns one cut model whose geometry every model of the cutting shows.
// Its reference counts and the copies made on write are guarded by the
// process-wide ImportedCutLock; the geometry of the prototype is computed
// under the holder's own lock.

#include "Geometry/DIAMOND/DiamondPrice.h"
#include "sysdeck/Sync.h"
#include "ui/RefCounted.h"

#include <atomic>
#include <memory>

class CUT_VARIANT_CACHE;

// Guards reference counts, copy on write and the variant caches.
KAVEM_API CriticalSection& ImportedCutLock();

class KAVEM_API CUT_PROTOTYPE : public REF_COUNTED {
public:
    enum : int { PROPORTION_COUNT = 7 };

    // Takes ownership of the prototype (null allowed); no reference yet.
    explicit CUT_PROTOTYPE(DIAMOND_PRICE* prototype);
    ~CUT_PROTOTYPE() override;

    // Deletes the prototype, then the holder.
    void destroySelf() override;
    // Both under ImportedCutLock.
    int retain() override;
    int release() override;

    // Runs the prototype's initVertex when its geometry was never computed
    // or when forced, under the holder's lock; the geometry counts as ready
    // only once it was computed.
    void computeGeometry(bool force);
    bool geometryReady() const { return geometryReady_.load(std::memory_order_acquire); }

    DIAMOND_PRICE* prototype() const { return prototype_.get(); }

    // The cache this holder belongs to (no reference), and the target
    // proportions it was made for there.
    CUT_VARIANT_CACHE* variantCache = nullptr;
    double proportions[PROPORTION_COUNT] = {};

private:
    CriticalSection lock_;
    std::atomic<bool> geometryReady_{false};
    std::unique_ptr<DIAMOND_PRICE> prototype_;
};
