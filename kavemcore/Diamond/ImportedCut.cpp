/*
 * Lets many models share one parametric diamond, the prototype, through a counted holder. A model
 * keeps its own size, values and scaled copy of the vertices, while the side loops it points to
 * belong to the prototype. Changing the shape either switches to a cached variant or first gives
 * the model a holder of its own, so sharers do not see the change; initVertex later recomputes and
 * rescales. One global lock guards reference counts, holder swaps and the cache, and a lock in
 * each holder guards its prototype. Where both are needed, the global one is taken first.
 */
#include "Diamond/ImportedCut.h"

#include "Diamond/UserDiamond/UserDiamond.h"
#include "document/StreamFields.h"
#include "mainlib/HashTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

enum : int {
    ID_SIZE = 1,
    ID_DIAMETER_RATIO = 10,
    ID_ALT_DIAMETER = 32,
    ID_SCALED_FIRST = 148,
    ID_SCALED_LAST = 155,
    ID_CACHE_SWITCH = 0x11001,
};

// Query kinds of a prototype's plane list.
enum : int { QUERY_PLANES = 13, QUERY_PLANE_COUNT = 14 };

constexpr double kMatchTolerance = 1e-5;
constexpr double kSizeTolerance = 1e-8;
constexpr int kMaxPlanes = 0xFFFF;

// Writes to these ids change the prototype's shape and so go through the cache or copy on write in
// setValueById; findOrMake also rejects ids outside this set unless they name a proportion or
// transformation entry.
bool IsShapeId(int id)
{
    switch (id) {
    case 2: case 5: case 6: case 7: case 10: case 37: case 38: case 39: case 56: case 57:
    case 77: case 78: case 79: case 80: case 174: case 175: case 176: case 179: case 180: case 181:
        return true;
    default:
        return false;
    }
}

bool IsMainProportionId(int id)
{
    return id == 37 || id == 38 || id == 39 || id == 48;
}

// Reference counts of the imported-cut objects change under the lock.
int AddReference(std::atomic<int>& count, int delta)
{
    // Callers such as CUT_VARIANT_CACHE::destroySelf already hold this lock, so it has to be one
    // that the same thread can enter again. The returned count is the one after the change.
    SingleLock lock(&ImportedCutLock(), 1);
    return count.fetch_add(delta, std::memory_order_acq_rel) + delta;
}

// The last release destroys the object: nobody can reach it any more.
int DropReference(REF_COUNTED& object, std::atomic<int>& count)
{
    // The lock is free again here unless the caller holds it, so destroySelf takes it anew for its
    // own unlinking.
    const int left = AddReference(count, -1);
    if (left == 0) {
        object.destroySelf();
    }
    return left;
}

}  // namespace

CriticalSection& ImportedCutLock()
{
    // Never destroyed: imported cuts held by other static objects (the
    // cutting registry) are released while the process ends.
    static CriticalSection* lock = new CriticalSection;
    return *lock;
}

// ---------------------------------------------------------------------------

CUT_PROTOTYPE::CUT_PROTOTYPE(DIAMOND_PRICE* prototype) : REF_COUNTED(0), prototype_(prototype) {}

CUT_PROTOTYPE::~CUT_PROTOTYPE() = default;

void CUT_PROTOTYPE::destroySelf()
{
    {
        // The cache keeps a bare pointer to its origin and would write through it when it is
        // destroyed, so it must be told before this object goes.
        SingleLock lock(&ImportedCutLock(), 1);
        if (variantCache) {
            variantCache->forget(this);
        }
    }
    // Done after the block above has let go of its lock, since destroying a model can be lengthy
    // and needs no shared state.
    prototype_.reset();
    delete this;
}

int CUT_PROTOTYPE::retain()
{
    return AddReference(refCount_, 1);
}

int CUT_PROTOTYPE::release()
{
    return DropReference(*this, refCount_);
}

void CUT_PROTOTYPE::computeGeometry(bool force)
{
    SingleLock lock(&lock_, 1);
    // Sharers that ask without force get the geometry computed once. Testing under the lock keeps
    // two threads from both running initVertex.
    if (!prototype_ || (geometryReady() && !force)) {
        return;
    }
    prototype_->initVertex();
    geometryReady_.store(true, std::memory_order_release);
}

// ---------------------------------------------------------------------------

CUT_VARIANT_CACHE::~CUT_VARIANT_CACHE() = default;

void CUT_VARIANT_CACHE::destroySelf()
{
    {
        // Held over the whole unlinking, so another thread cannot pick up variantCache from a
        // holder while the cache is being taken apart.
        SingleLock lock(&ImportedCutLock(), 1);
        if (origin_) {
            origin_->variantCache = nullptr;
        }
        while (holders_.getCount() > 0) {
            auto* holder = static_cast<CUT_PROTOTYPE*>(holders_.removeAt(holders_.getCount() - 1));
            // Cleared before the release: if this was the last reference, the holder's own
            // destroySelf must not call back into the dying cache.
            holder->variantCache = nullptr;
            holder->release();
        }
    }
    delete this;
}

int CUT_VARIANT_CACHE::retain()
{
    return AddReference(refCount_, 1);
}

int CUT_VARIANT_CACHE::release()
{
    return DropReference(*this, refCount_);
}

void CUT_VARIANT_CACHE::forget(CUT_PROTOTYPE* holder)
{
    if (origin_ == holder) {
        origin_ = nullptr;
    }
}

// Answers a holder whose prototype has the value set, with one reference counted for the caller,
// or null when p is no USERDIAMOND or the id does not concern its shape. The wanted proportions
// and transformation are worked out on copies; then the stored variants are searched, and a new
// one is built if none fits.
CUT_PROTOTYPE* CUT_VARIANT_CACHE::findOrMake(int id, double value, DIAMOND_PRICE* p)
{
    SingleLock lock(&ImportedCutLock(), 1);
    auto* user = dynamic_cast<USERDIAMOND*>(p);
    if (!user) {
        return nullptr;
    }
    double s[USER_PROPORTION_COUNT];
    double t[USER_TRANSFORMATION_COUNT];
    std::copy(user->target(), user->target() + USER_PROPORTION_COUNT, s);
    std::copy(user->transformation(), user->transformation() + USER_TRANSFORMATION_COUNT, t);

    const int entry = USERDIAMOND::TargetEntryOfId(id);
    const bool proportion = entry >= 0;
    bool transformation = false;
    if (proportion) {
        s[entry] = value;
    } else if (user->setTransformationEntry(id, value, t)) {
        transformation = true;
    } else if (!IsShapeId(id)) {
        return nullptr;
    }

    if (proportion || transformation) {
        static constexpr int kMainGroup[] = {USER_MEASURED_CROWN, USER_MEASURED_PAVILION, USER_MEASURED_GIRDLE_BEZEL};
        static constexpr int kValleyGroup[] = {USER_MEASURED_CROWN_VALLEY, USER_MEASURED_PAVILION_LOWERS,
                                               USER_MEASURED_GIRDLE_VALLEY};
        // A proportion is compared by the three measured entries of its group, each within 1e-5:
        // 0.432 finds 0.432005 but not 0.43202.
        const int* group = IsMainProportionId(id) ? kMainGroup : kValleyGroup;
        for (int i = 0; i < holders_.getCount(); ++i) {
            CUT_PROTOTYPE* holder = holderAt(i);
            bool match = true;
            if (proportion) {
                for (int k = 0; k < 3 && match; ++k) {
                    match = std::fabs(holder->proportions[group[k]] - s[group[k]]) <= kMatchTolerance;
                }
            } else {
                // The cast holds because the listed holders are made only below, from clones of a
                // USERDIAMOND.
                const auto* listed = static_cast<const USERDIAMOND*>(holder->prototype());
                for (int k = USER_CULET_OFFSET_X; k < USER_TRANSFORMATION_COUNT && match; ++k) {
                    match = std::fabs(listed->transformation()[k] - t[k]) <= kMatchTolerance;
                }
            }
            if (match) {
                // A variant just used is found sooner the next time.
                holders_.moveToFront(i);
                holder->retain();
                return holder;
            }
        }
    }

    auto* copy = static_cast<USERDIAMOND*>(user->cloneCutting());
    std::copy(s, s + USER_PROPORTION_COUNT, copy->target());
    std::copy(t, t + USER_TRANSFORMATION_COUNT, copy->transformation());
    // A shape id that is neither proportion nor transformation has no key to search by, so it
    // skips the search and is set on the new copy directly.
    if (!proportion && !transformation) {
        copy->setValue(id, &value);
    }
    auto* holder = new CUT_PROTOTYPE(copy);
    std::copy(s, s + USER_PROPORTION_COUNT, holder->proportions);
    // Computed before the holder is listed, so a variant found by a later search already has its
    // geometry.
    holder->computeGeometry(true);
    // Points the variant back at the cache, so the next change made from a model on this variant
    // searches the same list.
    holder->variantCache = this;
    holders_.add(holder);
    // A holder starts with a count of 0. One reference is for the list and is dropped in
    // destroySelf, the other is for the caller.
    holder->retain();
    holder->retain();
    return holder;
}

// ---------------------------------------------------------------------------

IMPORTED_CUT::IMPORTED_CUT(CUT_PROTOTYPE* holder) : holder_(holder)
{
    // For a newly made holder this is the first reference; for a shared one it is one more. The
    // destructor gives it back.
    holder_->retain();
}

IMPORTED_CUT::~IMPORTED_CUT()
{
    // The side loops belong to the prototype.
    for (int j = 0; j < sideCount; ++j) {
        sides[j].loop = nullptr;
    }
    holder_->release();
}

template <class F> auto IMPORTED_CUT::withPrototype(F f) const
{
    // The lock lives in the holder, so f must not replace or release holder_: that could destroy
    // the lock while it is held. Methods that need a new holder clone inside f and swap
    // afterwards.
    SingleLock lock(&holder_->lock(), 1);
    return f(*holder_->prototype());
}

void IMPORTED_CUT::dropGeometry()
{
    for (int j = 0; j < sideCount; ++j) {
        // The pointers are cleared before clear() sees the sides, because the loops are the
        // prototype's and not this model's to free.
        sides[j].loop = nullptr;
    }
    clear();
}

void IMPORTED_CUT::takeGeometry()
{
    // Runs before the lock below is taken, and does nothing when the prototype's geometry is
    // ready.
    holder_->computeGeometry(false);
    SingleLock lock(&holder_->lock(), 1);
    const DIAMOND_PRICE& p = *holder_->prototype();
    // The arrays are kept when the counts agree, which spares an allocation for variants with the
    // same topology.
    if (vertexCount != p.vertexCount || boneCount != p.boneCount || sideCount != p.sideCount) {
        dropGeometry();
        vertices = p.vertexCount ? new DEVORU[p.vertexCount]() : nullptr;
        bones = p.boneCount ? new POLY_BONE[p.boneCount]() : nullptr;
        sides = p.sideCount ? new POLY_SIDE[p.sideCount]() : nullptr;
        vertexCount = p.vertexCount;
        boneCount = p.boneCount;
        sideCount = p.sideCount;
    }
    // The vertices arrive at the prototype's size; fitToSize brings them to this model's.
    std::copy(p.vertices, p.vertices + vertexCount, vertices);
    std::copy(p.bones, p.bones + boneCount, bones);
    for (int j = 0; j < sideCount; ++j) {
        // Only the pointer is taken, so it is valid just as long as the prototype keeps its loops.
        // That is why the geometry is dropped before a holder is released or recalculated.
        sides[j].loop = p.sides[j].loop;
        sides[j].plane = p.sides[j].plane;
    }
    dropGeometryCaches();
}

void IMPORTED_CUT::rebuildPlanes()
{
    withPrototype([this](DIAMOND_PRICE& p) {
        int count = 0;
        // An answer other than 0 means the query failed. A count outside 1-65535 is treated like
        // no planes, before any memory is reserved for it.
        if (!geometryMode_ || p.query(&count, QUERY_PLANE_COUNT) != 0 || count <= 0 || count > kMaxPlanes) {
            count = 0;
        }
        std::vector<PLANE> list(static_cast<size_t>(count));
        if (count > 0 && p.query(list.data(), QUERY_PLANES) != 0) {
            list.clear();
        }
        const double factor = p.size() > 0 ? size() / p.size() : 1.0;
        for (PLANE& plane : list) {
            // Uniform scaling about the origin leaves a plane's normal alone and multiplies its
            // distance: a prototype of size 2 and a model of size 5 turn d = -0.4 into -1.
            plane.d *= factor;
        }
        planes_ = std::move(list);
        return 0;
    });
}

void IMPORTED_CUT::fitToSize(bool tookGeometry)
{
    const double protoSize = holder_->prototype()->size();
    // The test for protoSize above zero keeps the division below defined.
    if (std::fabs(size() - protoSize) > kSizeTolerance && protoSize > 0) {
        if (vertexCount != holder_->prototype()->vertexCount) {
            takeGeometry();
        }
        SingleLock lock(&holder_->lock(), 1);
        const DIAMOND_PRICE& p = *holder_->prototype();
        const double factor = size() / protoSize;
        for (int i = 0; i < vertexCount; ++i) {
            // Scaled from the prototype's vertices and not from the model's own, so repeated
            // changes of size do not pile up rounding errors.
            vertices[i] = p.vertices[i] * factor;
        }
        dropGeometryCaches();
    } else if (!tookGeometry) {
        return;
    }
    rebuildPlanes();
}

int IMPORTED_CUT::initVertex()
{
    if (!geometryMode_) {
        return 1;
    }
    // Remembered in a local because the flag is reset below, while fitToSize must still know that
    // the geometry is new and the planes need rebuilding.
    const bool changed = prototypeChanged_;
    if (changed) {
        // A shared prototype is never regenerated under another model.
        makeHolderUnique();
        holder_->computeGeometry(true);
        takeGeometry();
        prototypeChanged_ = false;
    }
    fitToSize(changed);
    return 1;
}

void IMPORTED_CUT::replaceHolder(CUT_PROTOTYPE* holder)
{
    // Takes over one reference from the caller. If the holder is already in use here, that
    // reference is surplus and is given back.
    if (holder == holder_) {
        holder->release();
        return;
    }
    // Geometry still points at the old prototype's loops.
    dropGeometry();
    CUT_PROTOTYPE* old = holder_;
    holder_ = holder;
    // Comes last, since it may destroy the old prototype together with its loops.
    old->release();
}

void IMPORTED_CUT::makeHolderUnique()
{
    SingleLock lock(&ImportedCutLock(), 1);
    // The lock keeps the count from changing between this test and the swap. A cached variant
    // counts at least 2, one for the list and one for this model, so it is cloned as well and the
    // list's copy stays unaltered.
    if (holder_->refCount() <= 1) {
        return;
    }
    DIAMOND_PRICE* copy = withPrototype([](DIAMOND_PRICE& p) { return p.cloneCutting(); });
    auto* fresh = new CUT_PROTOTYPE(copy);
    fresh->retain();
    replaceHolder(fresh);
    // replaceHolder has dropped the geometry, so initVertex must compute and take it again.
    if (geometryMode_) {
        prototypeChanged_ = true;
    }
}

// ---------------------------------------------------------------------------

int IMPORTED_CUT::getCutSize(STREAM& stream)
{
    const int protoSize = withPrototype([&stream](DIAMOND_PRICE& p) { return p.getCutSize(stream); });
    return STREAM::sectionSizesLength(1) + protoSize + valueTableSize() + 8;
}

int IMPORTED_CUT::writeCut(STREAM& stream)
{
    return withPrototype([this, &stream](DIAMOND_PRICE& p) {
        const int protoSize = p.getCutSize(stream);
        // Counts what is written after the header: 8 bytes of size, the value table and the
        // prototype's record. With a 40-byte table and a 300-byte record it is 348. readCut relies
        // on the same order.
        const int section = protoSize + valueTableSize() + 8;
        stream.writeSectionSizes(1, &section);
        WriteF64(stream, size());
        writeValueTable(stream);
        p.writeCut(stream);
        return STREAM::sectionSizesLength(1) + section;
    });
}

void IMPORTED_CUT::readCut(STREAM& stream)
{
    int count = 0;
    stream.readSectionSizes(count, 1);
    // With no section in the header the model is left untouched.
    if (count < 1) {
        return;
    }
    const double newSize = ReadF64(stream);
    if (!std::isfinite(newSize)) {
        ThrowStreamError();
    }
    // Everything is read into copies first: bad input leaves the model and
    // its prototype as they were.
    DIAMOND_COPY values(*this);
    values.readValueTable(stream);
    // The clone gives the record a model of the same cut to read into. If reading throws, the
    // unique_ptr disposes of it and holder_ has not changed.
    std::unique_ptr<DIAMOND_PRICE> fresh(withPrototype([](DIAMOND_PRICE& p) { return p.cloneCutting(); }));
    fresh->readCut(stream);

    auto* holder = new CUT_PROTOTYPE(fresh.release());
    holder->retain();
    replaceHolder(holder);
    HashTable* table = values.valueTable();
    std::vector<uintptr_t> keys;
    if (table) {
        // Keys are gathered first, because removing entries while the table is being walked would
        // change it underfoot.
        table->forEach([](uintptr_t key, uintptr_t, void* list) { static_cast<std::vector<uintptr_t>*>(list)->push_back(key); },
                       &keys);
    }
    releaseValues();
    for (uintptr_t key : keys) {
        // The entry leaves the copy's table as it is handed to this model, so the copy no longer
        // lists it when it is destroyed at the end.
        attachValue(reinterpret_cast<QUALITY_CODES*>(table->remove(key)));
    }
    setSizeValue(newSize);
    DIAMOND_PRICE* p = holder_->prototype();
    setCutting(*p->cuttingGuid(), p->cuttingName());
    if (geometryMode_) {
        holder_->computeGeometry(true);
        takeGeometry();
        prototypeChanged_ = false;
        // True because the geometry was just taken, so the planes are rebuilt even if both sizes
        // agree.
        fitToSize(true);
    }
}

DIAMOND_PRICE* IMPORTED_CUT::command(int kind, STREAM* stream, int size)
{
    switch (kind) {
    case 5: {
        if (!stream) {
            return nullptr;
        }
        std::unique_ptr<DIAMOND_PRICE> fresh(withPrototype([](DIAMOND_PRICE& p) { return p.cloneCutting(); }));
        // The tagged form is the bare record of the prototype, without this class's header, size
        // or value table. The holder is swapped only after reading has succeeded.
        fresh->readCut(*stream);
        fresh->recalculate();
        auto* holder = new CUT_PROTOTYPE(fresh.release());
        holder->retain();
        replaceHolder(holder);
        // The values come from the prototype here; command 6 copies them the other way before it
        // writes.
        copyValues(*this, *holder_->prototype());
        if (geometryMode_) {
            holder_->computeGeometry(true);
            takeGeometry();
            prototypeChanged_ = false;
            fitToSize(true);
        }
        return this;
    }
    case 6: {
        if (!stream) {
            return nullptr;
        }
        // The prototype is about to receive this model's values and be recalculated, which models
        // sharing it must not notice.
        makeHolderUnique();
        DIAMOND_PRICE* p = holder_->prototype();
        {
            SingleLock lock(&holder_->lock(), 1);
            copyValues(*p, *this);
        }
        // The recalculation rebuilds the loops this model's sides pointed
        // at: the geometry is taken anew.
        dropGeometry();
        // Recalculation and writing share one hold of the lock, so the record matches the state
        // just computed.
        withPrototype([stream](DIAMOND_PRICE& proto) {
            proto.recalculate();
            return proto.writeCut(*stream);
        });
        if (geometryMode_) {
            takeGeometry();
            prototypeChanged_ = false;
            fitToSize(true);
        }
        return this;
    }
    case 7:
        return this;
    case 8:
    case 9:
    case 10:
        return withPrototype([=](DIAMOND_PRICE& p) { return p.command(kind, stream, size); });
    default:
        return DIAMOND_PRICE::command(kind, stream, size);
    }
}

int IMPORTED_CUT::cutKind()
{
    return withPrototype([](DIAMOND_PRICE& p) { return p.cutKind(); });
}

const GUID* IMPORTED_CUT::cuttingGuid()
{
    return withPrototype([](DIAMOND_PRICE& p) { return p.cuttingGuid(); });
}

const GUID* IMPORTED_CUT::originalCuttingGuid()
{
    return withPrototype([](DIAMOND_PRICE& p) { return p.originalCuttingGuid(); });
}

int IMPORTED_CUT::isCorrect()
{
    return withPrototype([](DIAMOND_PRICE& p) { return p.isCorrect(); });
}

int IMPORTED_CUT::query(void* out, int kind)
{
    return withPrototype([=](DIAMOND_PRICE& p) { return p.query(out, kind); });
}

DIAMOND_PRICE* IMPORTED_CUT::cloneSelf()
{
    // The clone shares the holder and only adds a reference; the prototype itself is not copied.
    auto clone = std::make_unique<IMPORTED_CUT>(holder_);
    clone->geometryMode_ = true;
    // A change not yet computed is computed by the clone as well.
    clone->prototypeChanged_ = prototypeChanged_;
    copyValues(*clone, *this);
    // With a change pending, the shared geometry is out of date, so the clone leaves it to
    // initVertex, which separates the holders before it computes.
    if (!prototypeChanged_) {
        clone->takeGeometry();
        clone->rebuildPlanes();
    }
    clone->recalculate();
    return clone.release();
}

DIAMOND_PRICE* IMPORTED_CUT::cloneCutting()
{
    // Shares the prototype as cloneSelf does, but takes no geometry and does not switch geometry
    // mode on.
    auto clone = std::make_unique<IMPORTED_CUT>(holder_);
    copyValues(*clone, *this);
    return clone.release();
}

int IMPORTED_CUT::copyCutting(DIAMOND_PRICE* target)
{
    auto* cut = dynamic_cast<IMPORTED_CUT*>(target);
    if (!cut) {
        return 0;
    }
    if (cut == this) {
        return 1;
    }
    if (cut->holder_ != holder_) {
        // replaceHolder consumes a reference, so one is added for the target first.
        holder_->retain();
        cut->replaceHolder(holder_);
    }
    cut->prototypeChanged_ = prototypeChanged_;
    if (cut->geometryMode_) {
        cut->takeGeometry();
        cut->rebuildPlanes();
    }
    copyValues(*cut, *this);
    return 1;
}

int IMPORTED_CUT::getValueById(int id, double* out)
{
    if (id == ID_SIZE) {
        *out = size();
        return 1;
    }
    // Read before entering the lambda, where p is the prototype with a size of its own.
    const double modelSize = size();
    return withPrototype([=](DIAMOND_PRICE& p) {
        double v = 0;
        if (id == ID_ALT_DIAMETER) {
            // The prototype knows only the ratio; the length follows from this model's size: 1.1
            // at size 6.5 reads as 7.15.
            if (!p.getValueById(ID_DIAMETER_RATIO, &v)) {
                return 0;
            }
            *out = v * modelSize;
            return 1;
        }
        if (!p.getValueById(id, &v)) {
            return 0;
        }
        if (id >= ID_SCALED_FIRST && id <= ID_SCALED_LAST && p.size() > 0) {
            // Ids 148-155 scale with the stone: 0.3 on a prototype of size 2 reads as 0.75 on a
            // model of size 5. Other ids pass unchanged.
            v *= modelSize / p.size();
        }
        *out = v;
        return 1;
    });
}

int IMPORTED_CUT::setValueById(int id, const double* in)
{
    const double value = *in;
    if (id == ID_SIZE) {
        // Negated so that NaN is refused together with zero and negative sizes.
        if (!(value > 0)) {
            refuseWrite(id, value, "a stone's size is above zero");
            return 0;
        }
        const double kept = size();
        setSizeValue(value);
        // The new size is already in place, because the fault is judged on the model as it would
        // be; a fault restores the old size. A model whose isCorrect is not 1 is not tested.
        const std::string fault = isCorrect() == 1 ? builtStoneFault() : std::string();
        if (!fault.empty()) {
            setSizeValue(kept);
            refuseWrite(id, value, fault);
            return 0;
        }
        return 1;
    }
    if (id == ID_ALT_DIAMETER) {
        // Stored as a ratio, the reverse of getValueById: 7.15 at size 6.5 sets 1.1. The ratio is
        // a shape id, so it takes the path below.
        const double ratio = value / size();
        return setValueById(ID_DIAMETER_RATIO, &ratio);
    }
    if (IsShapeId(id)) {
        {
            // Held from reading variantCache to the swap; otherwise another thread could switch
            // the cache off and destroy it in between.
            SingleLock lock(&ImportedCutLock(), 1);
            if (CUT_VARIANT_CACHE* cache = holder_->variantCache) {
                CUT_PROTOTYPE* next = nullptr;
                {
                    // This inner lock ends before replaceHolder, which may destroy the old holder
                    // and its lock with it.
                    SingleLock protoLock(&holder_->lock(), 1);
                    next = cache->findOrMake(id, value, holder_->prototype());
                }
                if (next) {
                    replaceHolder(next);
                    if (geometryMode_) {
                        takeGeometry();
                        prototypeChanged_ = false;
                    }
                    return 1;
                }
            }
        }
        // Other prototypes take the change by copy on write.
        makeHolderUnique();
        // A null from findOrMake also leads here, for instance when the prototype is no
        // USERDIAMOND.
        if (!holder_->prototype()->setValueById(id, in)) {
            return 0;
        }
        // Nothing is recomputed yet; initVertex does it, so several changes in a row cost one
        // computation.
        prototypeChanged_ = true;
        return 1;
    }
    if (id == ID_CACHE_SWITCH) {
        SingleLock lock(&ImportedCutLock(), 1);
        // Any magnitude above 0.5 switches the cache on, and doing so again starts an empty one; 0
        // switches it off. The holder is made unique first, so other models do not gain a cache
        // unasked.
        if (std::fabs(value) > 0.5) {
            makeHolderUnique();
            if (CUT_VARIANT_CACHE* old = holder_->variantCache) {
                holder_->variantCache = nullptr;
                old->release();
            }
            auto* cache = new CUT_VARIANT_CACHE;
            // This reference stands for the origin's variantCache pointer, and switching off gives
            // it back.
            cache->retain();
            cache->origin_ = holder_;
            holder_->variantCache = cache;
        } else if (CUT_VARIANT_CACHE* cache = holder_->variantCache) {
            // The pointer is cleared before the release, which may destroy the cache. This model
            // still counts a reference to holder_, so a variant in use here outlives its list.
            holder_->variantCache = nullptr;
            cache->release();
        }
        return 1;
    }
    return DIAMOND_PRICE::setValueById(id, in);
}

// ---------------------------------------------------------------------------

namespace {

std::unique_ptr<IMPORTED_CUT> WrapModel(DIAMOND_PRICE* model)
{
    // The holder takes ownership of the model, so the caller must not delete it. The wrapper's
    // constructor then counts the first reference.
    auto* holder = new CUT_PROTOTYPE(model);
    auto cut = std::make_unique<IMPORTED_CUT>(holder);
    DIAMOND_PRICE::copyValues(*cut, *model);
    return cut;
}

}  // namespace

IMPORTED_CUT* WrapAsImportedCut(DIAMOND_PRICE* model, bool recalculated)
{
    if (!model) {
        return nullptr;
    }
    std::unique_ptr<IMPORTED_CUT> cut = WrapModel(model);
    // The caller vouches that the model's geometry is computed; telling the holder spares another
    // run of initVertex.
    if (recalculated) {
        cut->holder()->geometryComputed();
    }
    cut->recalculate();
    return cut.release();
}

IMPORTED_CUT* ImportedCutOfUserDiamond(USERDIAMOND* diamond)
{
    if (!diamond) {
        return nullptr;
    }
    std::unique_ptr<IMPORTED_CUT> wrapper = WrapModel(diamond);
    // The clone is in geometry mode and holds its own reference, so the wrapper can be destroyed
    // on return and leave the clone as the only user of the holder.
    return static_cast<IMPORTED_CUT*>(wrapper->cloneSelf());
}
