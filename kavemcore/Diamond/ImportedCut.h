#pragma once
// The shared prototype of imported cut models: a reference-counted holder
// that owns one cut model whose geometry every model of the cutting shows.
// Its reference counts and the copies made on write are guarded by the
// process-wide ImportedCutLock; the geometry of the prototype is computed
// under the holder's own lock.

#include "document/DiamondPrice.h"
#include "sysdeck/Sync.h"
#include "mainlib/RefCounted.h"

#include "glue_vc/PtrArray.h"

#include <atomic>
#include <memory>
#include <vector>

class CUT_VARIANT_CACHE;
class USERDIAMOND;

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
    // Counts the prototype's current geometry as computed.
    void geometryComputed() { geometryReady_.store(true, std::memory_order_release); }
    bool geometryReady() const { return geometryReady_.load(std::memory_order_acquire); }

    DIAMOND_PRICE* prototype() const { return prototype_.get(); }
    // Serialises the prototype's geometry computation; readers of the
    // prototype's values take it as well.
    CriticalSection& lock() { return lock_; }

    // The cache this holder belongs to (no reference), and the target
    // proportions it was made for there.
    CUT_VARIANT_CACHE* variantCache = nullptr;
    double proportions[PROPORTION_COUNT] = {};

private:
    CriticalSection lock_;
    std::atomic<bool> geometryReady_{false};
    std::unique_ptr<DIAMOND_PRICE> prototype_;
};

// The prototypes made for recently used shape values, most recently used
// first; the cache holds one reference to each, the holders point back
// without one.
class KAVEM_API CUT_VARIANT_CACHE : public REF_COUNTED {
public:
    CUT_VARIANT_CACHE() : REF_COUNTED(0) {}
    ~CUT_VARIANT_CACHE() override;

    // Detaches and releases every listed holder, then deletes the cache.
    void destroySelf() override;
    // Both under ImportedCutLock.
    int retain() override;
    int release() override;

    // A retained holder whose prototype is the user diamond p with the
    // shape value id changed to value: a listed one that matches (moved to
    // the front), else a new one made from a copy of p and listed. Null
    // when p is not a user diamond or id is not a shape id.
    CUT_PROTOTYPE* findOrMake(int id, double value, DIAMOND_PRICE* p);

    int count() const { return holders_.getCount(); }
    CUT_PROTOTYPE* holderAt(int i) const { return static_cast<CUT_PROTOTYPE*>(holders_.get(i)); }

private:
    friend class IMPORTED_CUT;
    friend class CUT_PROTOTYPE;
    // A holder pointing here without being listed is going away.
    void forget(CUT_PROTOTYPE* holder);

    PtrArray holders_;
    // The holder the cache was switched on for; it is not listed and keeps
    // no reference, but is detached with the cache.
    CUT_PROTOTYPE* origin_ = nullptr;
};

// A cut model that shows one shared prototype at its own size. Without
// geometry mode only its values are used; in geometry mode it carries a copy
// of the prototype's geometry scaled to its size, whose side loops are the
// prototype's. A shape change copies a shared prototype first.
class KAVEM_API IMPORTED_CUT : public DIAMOND_PRICE {
public:
    // Takes one reference to the holder.
    explicit IMPORTED_CUT(CUT_PROTOTYPE* holder);
    ~IMPORTED_CUT() override;

    int initVertex() override;
    // A one-section header, the size, the "APD1" record, then the
    // prototype's own record. Reading takes nothing into the model unless
    // the whole record was read.
    int getCutSize(STREAM& stream) override;
    int writeCut(STREAM& stream) override;
    void readCut(STREAM& stream) override;
    // 5: the prototype reads its record; 6: it writes one with this
    // model's values; 7: this model; 8 to 10: the prototype's answer.
    DIAMOND_PRICE* command(int kind, STREAM* stream, int size) override;
    int cutKind() override;
    const GUID* cuttingGuid() override;
    const GUID* originalCuttingGuid() override;
    int isCorrect() override;
    int query(void* out, int kind) override;
    // Shares the holder, in geometry mode, recalculated.
    DIAMOND_PRICE* cloneSelf() override;
    // Shares the holder, values only.
    DIAMOND_PRICE* cloneCutting() override;
    // Into another imported cut only; otherwise 0 and nothing changes.
    int copyCutting(DIAMOND_PRICE* target) override;
    int getValueById(int id, double* out) override;
    int setValueById(int id, const double* in) override;

    CUT_PROTOTYPE* holder() const { return holder_; }
    DIAMOND_PRICE* prototype() const { return holder_->prototype(); }
    bool geometryMode() const { return geometryMode_; }
    bool prototypeChanged() const { return prototypeChanged_; }
    int planeCount() const { return static_cast<int>(planes_.size()); }
    const PLANE* planes() const { return planes_.data(); }

private:
    // Replaces the holder by one over a copy of the prototype when others
    // share it.
    void makeHolderUnique();
    // Takes a retained holder and releases the old one; geometry that
    // pointed at the old prototype's loops is dropped.
    void replaceHolder(CUT_PROTOTYPE* holder);
    // The prototype's geometry, computed first when it never was.
    void takeGeometry();
    void dropGeometry();
    void rebuildPlanes();
    // The prototype's vertices scaled to this model's size when the sizes
    // differ; the plane array is rebuilt then or when the geometry was just
    // taken.
    void fitToSize(bool tookGeometry);
    // Runs f(prototype) under the holder's lock.
    template <class F> auto withPrototype(F f) const;

    CUT_PROTOTYPE* holder_;
    bool geometryMode_ = false;
    bool prototypeChanged_ = false;
    std::vector<PLANE> planes_;
};

// A new holder takes ownership of the model as its prototype; the imported
// cut over it has no geometry of its own, takes the model's values and is
// recalculated. recalculated: the model's geometry is current (it was just
// recalculated), so that copies in geometry mode take it as it is instead
// of generating it again.
KAVEM_API IMPORTED_CUT* WrapAsImportedCut(DIAMOND_PRICE* model, bool recalculated = false);
// The imported form in geometry mode of the user diamond, which it owns
// through its holder.
KAVEM_API IMPORTED_CUT* ImportedCutOfUserDiamond(USERDIAMOND* diamond);
