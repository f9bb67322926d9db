#pragma once
// The run context of a marking run: a HashTable with text keys that every
// step reads by name. FillRunContext adds what describes the stone and
// the optimisation (medium diamonds, layer thickness, appraisers, the
// optimisers' counters, models, environment, fixed marking, twenty
// diamond storages, previous solutions). Every object made is linked to
// the caller's holder, so that DeleteObject on the holder frees them; the
// table's keys live as long as the holder's objects.
//
// The environment snapshot freezes the panel's three model slots for a
// run; its holder object destroys it.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"
#include "mainlib/RefCounted.h"
#include "optimise/GuardedPomarel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BAG;
class COUNTED_CALLBACK_LIST;
class DIAMOND_STORAGE;
class HashTable;
class ISourceObjectData;
class MARKING_HOST;

// A number held for a context table: the key points at value.
class KAVEM_API RUN_INT_OBJECT : public OBJECT {
public:
    explicit RUN_INT_OBJECT(int32_t v) : value(v) {}
    int32_t value;
};
class KAVEM_API RUN_DOUBLE_OBJECT : public OBJECT {
public:
    explicit RUN_DOUBLE_OBJECT(double v) : value(v) {}
    double value;
};

// A new number object linked to holder, stored under key (which must
// outlive the table); answers the number's address.
KAVEM_API int32_t* AddContextInt(HashTable* context, const char* key, int32_t value, OBJECT* holder);
KAVEM_API double* AddContextDouble(HashTable* context, const char* key, double value, OBJECT* holder);
// The value under key, or null.
KAVEM_API void* ContextValue(const HashTable* context, const char* key);

// The counters of the optimisers, created at 0 for every run: kind 1 an
// int, kind 2 a double; a row without display name shows its key.
struct RUN_COUNTER_ROW {
    const char* key;
    int kind;
    const char* displayName;
};
KAVEM_API extern const RUN_COUNTER_ROW RUN_COUNTER_TABLE[];
KAVEM_API extern const int RUN_COUNTER_COUNT;  // 19

// A counted stand-in for an object (a substitute of a model slot, a named
// entry of the environment): made with one reference, the maker's; the
// last release deletes it, and with owns the object too.
class KAVEM_API ENVIRONMENT_OBJECT_WRAPPER final : public InterlockedCounted<CountedObject> {
public:
    ENVIRONMENT_OBJECT_WRAPPER(OBJECT* target, bool owns) : target_(target), owns_(owns) {}
    OBJECT* target() const { return target_.get(); }

private:
    ~ENVIRONMENT_OBJECT_WRAPPER() override;
    mutable OBJECT_REF target_;
    bool owns_;
};

class KAVEM_API OPTIMIZATION_ENVIRONMENT {
public:
    struct ENTRY {
        int32_t kind;
        OBJECT_REF object;
        int32_t value;
    };
    OPTIMIZATION_ENVIRONMENT() = default;
    OPTIMIZATION_ENVIRONMENT(const OPTIMIZATION_ENVIRONMENT&) = delete;
    OPTIMIZATION_ENVIRONMENT& operator=(const OPTIMIZATION_ENVIRONMENT&) = delete;
    // Frees the entries and releases the kept objects, once each.
    virtual void destroy();
    virtual int entryCount() const { return static_cast<int>(entries_.size()); }
    virtual int entryKind(int i) const;
    virtual OBJECT* entryObject(int i) const;
    virtual int entryValue(int i) const;
    // The object of model slot k (0-2) of each group; null for other k.
    virtual OBJECT* groupA(int k) const { return group(0, k); }
    virtual OBJECT* groupB(int k) const { return group(1, k); }
    virtual OBJECT* groupC(int k) const { return group(2, k); }
    virtual ISourceObjectData* sourceData() const { return sourceData_; }

    void addEntry(int32_t kind, OBJECT* object, int32_t value);
    void setGroup(int group, int k, OBJECT* object);
    // With a wrapper: its count raised, kept until destroy, its target the
    // answer; without one the fallback.
    OBJECT* keep(ENVIRONMENT_OBJECT_WRAPPER* wrapper, OBJECT* fallback);
    // Raises the counted object's count and keeps it until destroy.
    void keep(CountedObject* object);
    // The source data, kept.
    void setSourceData(ISourceObjectData* data);

protected:
    virtual ~OPTIMIZATION_ENVIRONMENT();

private:
    OBJECT* group(int g, int k) const;
    mutable OBJECT_REF groups_[3][3];
    std::vector<std::unique_ptr<ENTRY>> entries_;
    std::vector<CountedObject*> kept_;  // one count each
    ISourceObjectData* sourceData_ = nullptr;
};

// Owns one snapshot: destroying the holder destroys it.
class KAVEM_API ENVIRONMENT_SNAPSHOT_HOLDER : public OBJECT {
public:
    explicit ENVIRONMENT_SNAPSHOT_HOLDER(OPTIMIZATION_ENVIRONMENT* snapshot) : snapshot_(snapshot) {}
    ~ENVIRONMENT_SNAPSHOT_HOLDER() override;
    OPTIMIZATION_ENVIRONMENT* snapshot() const { return snapshot_.get(); }

private:
    struct SNAPSHOT_DESTROY {
        void operator()(OPTIMIZATION_ENVIRONMENT* snapshot) const { snapshot->destroy(); }
    };
    std::unique_ptr<OPTIMIZATION_ENVIRONMENT, SNAPSHOT_DESTROY> snapshot_;
};

// One model slot of the panel's environment cache: the figure with its
// geometric mass, polyhedron counts (vertices, bones, sides) and placement
// as they were taken, and two substitutes for it (counted, may be null).
struct KAVEM_API ENVIRONMENT_MODEL_SLOT {
    ENVIRONMENT_MODEL_SLOT() = default;
    ENVIRONMENT_MODEL_SLOT(const ENVIRONMENT_MODEL_SLOT&) = delete;
    ENVIRONMENT_MODEL_SLOT& operator=(const ENVIRONMENT_MODEL_SLOT&) = delete;
    // Releases both substitutes, then the reference.
    ~ENVIRONMENT_MODEL_SLOT();
    // Takes the figure's values (null: no figure, mass 0, counts 0, the
    // identity placement).
    void setFigure(OBJECT* figure);
    // True while the slot shows object as it was taken.
    bool holds(OBJECT* object) const;
    // Takes the caller's reference (null clears); the old one is released.
    void setSubstitute(int i, ENVIRONMENT_OBJECT_WRAPPER* substitute);

    mutable OBJECT_REF figure;
    double mass = 0;
    uint32_t counts[3] = {};
    BASIS placement;
    ENVIRONMENT_OBJECT_WRAPPER* substitutes[2] = {};
};

// The marking panel's optimisation-environment cache: the source data,
// the three model slots ("simpleObject", "modelObject", "model3Object")
// and named entries, from which each run's snapshot is frozen.
class KAVEM_API OPTIMIZATION_ENVIRONMENT_CACHE {
public:
    struct ENTRY {
        std::string name;
        int32_t kind;
        ENVIRONMENT_OBJECT_WRAPPER* wrapper;
        int32_t value;
    };
    OPTIMIZATION_ENVIRONMENT_CACHE() = default;
    OPTIMIZATION_ENVIRONMENT_CACHE(const OPTIMIZATION_ENVIRONMENT_CACHE&) = delete;
    OPTIMIZATION_ENVIRONMENT_CACHE& operator=(const OPTIMIZATION_ENVIRONMENT_CACHE&) = delete;
    // Releases the source data and the entries' wrappers; the slots go
    // last to first.
    ~OPTIMIZATION_ENVIRONMENT_CACHE();
    // Takes a reference of data (null clears); the old one is released.
    void setSourceData(ISourceObjectData* data);
    ISourceObjectData* sourceData() const { return sourceData_; }
    // Appends an entry; takes the caller's reference of wrapper.
    void addEntry(const char* name, int32_t kind, ENVIRONMENT_OBJECT_WRAPPER* wrapper, int32_t value);
    // Each slot whose field object changed, or whose figure moved or was
    // rebuilt, takes the field's object anew and drops its substitutes.
    void update(MARKING_HOST* panel);
    // A new snapshot: group C the slots' figures, group B each figure or its
    // first substitute, group A the second substitute or group B; then
    // the entries.
    OPTIMIZATION_ENVIRONMENT* snapshot() const;

    ENVIRONMENT_MODEL_SLOT slots[3];
    std::vector<ENTRY> entries;

private:
    ISourceObjectData* sourceData_ = nullptr;
};

// The panel's environment snapshot (null without a cache), its holder
// linked to holder.
KAVEM_API OPTIMIZATION_ENVIRONMENT* BuildOptimizationEnvironment(MARKING_HOST* panel, OBJECT* holder);

// The environment a run receives: the panel's cache made sure of and
// brought up to date, the snapshot (handed out when out is given) and a
// new bag linked to holder holding the members of the panel's environment
// bag and the snapshot's entries, with their flags. The fixed diamonds of
// the run join that bag, never the panel's.
KAVEM_API BAG* BuildEnvironmentBag(MARKING_HOST* panel, OPTIMIZATION_ENVIRONMENT** out, OBJECT* holder);

// A new stored diamond of the registered cutting for the index, named
// "Diam %i" with index + 1.
KAVEM_API DIAMOND_STORAGE* MakeDefaultDiamondFigure(int index);
// Stores the diamond (taken by a DIAMOND_STORAGE_ENTRY linked to holder)
// under "DiamondStorage%i".
KAVEM_API void AddDiamondStorageEntries(HashTable* context, DIAMOND_STORAGE* diamond, int index, OBJECT* holder);

// The panel's layer thickness: process value 4, 0.18 when unreadable.
KAVEM_API double MarkingPanelLayerThickness(MARKING_HOST* panel);

KAVEM_API void FillRunContext(HashTable* context, MARKING_HOST* panel, OBJECT* holder);
