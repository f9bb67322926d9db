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
#include "mainlib/Object.h"

#include <cstdint>
#include <vector>

class BAG;
class COUNTED_CALLBACK_LIST;
class DIAMOND_STORAGE;
class HashTable;
class MarkingOutPanel;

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
    virtual OBJECT* sourceData() const { return sourceData_; }

    void addEntry(int32_t kind, OBJECT* object, int32_t value);
    void setGroup(int group, int k, OBJECT* object);
    // Raises the counted object's count and keeps it until destroy.
    void keep(COUNTED_CALLBACK_LIST* object);

protected:
    virtual ~OPTIMIZATION_ENVIRONMENT();

private:
    OBJECT* group(int g, int k) const;
    mutable OBJECT_REF groups_[3][3];
    std::vector<ENTRY*> entries_;
    std::vector<COUNTED_CALLBACK_LIST*> kept_;
    OBJECT* sourceData_ = nullptr;
};

// Owns one snapshot: destroying the holder destroys it.
class KAVEM_API ENVIRONMENT_SNAPSHOT_HOLDER : public OBJECT {
public:
    explicit ENVIRONMENT_SNAPSHOT_HOLDER(OPTIMIZATION_ENVIRONMENT* snapshot) : snapshot_(snapshot) {}
    ~ENVIRONMENT_SNAPSHOT_HOLDER() override;
    OPTIMIZATION_ENVIRONMENT* snapshot() const { return snapshot_; }

private:
    OPTIMIZATION_ENVIRONMENT* snapshot_;
};

// The panel's optimisation environment for a run: its model slots are
// the figures of "simpleObject", "modelObject" and "model3Object" (group
// A; any may be null). The snapshot's holder is linked to holder.
KAVEM_API OPTIMIZATION_ENVIRONMENT* BuildOptimizationEnvironment(MarkingOutPanel* panel, OBJECT* holder);

// The environment a run receives: the snapshot (handed out when out is
// given) and a new bag linked to holder holding the members of the
// panel's environment bag and the snapshot's entries, with their flags.
// The fixed diamonds of the run join that bag, never the panel's.
KAVEM_API BAG* BuildEnvironmentBag(MarkingOutPanel* panel, OPTIMIZATION_ENVIRONMENT** out, OBJECT* holder);

// A new stored diamond of the registered cutting for the index, named
// "Diam %i" with index + 1.
KAVEM_API DIAMOND_STORAGE* MakeDefaultDiamondFigure(int index);
// Stores the diamond (taken by a DIAMOND_STORAGE_ENTRY linked to holder)
// under "DiamondStorage%i".
KAVEM_API void AddDiamondStorageEntries(HashTable* context, DIAMOND_STORAGE* diamond, int index, OBJECT* holder);

// The panel's layer thickness: process value 4, 0.18 when unreadable.
KAVEM_API double MarkingPanelLayerThickness(MarkingOutPanel* panel);

KAVEM_API void FillRunContext(HashTable* context, MarkingOutPanel* panel, OBJECT* holder);
