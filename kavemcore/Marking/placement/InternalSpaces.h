#pragma once
// The engine's own placement space, whose items are built by the engine
// and whose IID_IPomarel is the engine's own pomarel, and its clones: a
// layered space puts an object into its parent when the parent takes it
// (reusing what the parent already prepared) and into a fresh space of its
// own otherwise. The spaces take no locks; their owner serialises use.
// Reference counts are atomic (REF_COUNTED), so a space may be released
// on any thread.

#include "KavemApi.h"
#include "Marking/placement/PlacementSpaces.h"
#include "optimise/RefCountedBase.h"

#include <vector>

// The data provider of one optimisation: shared by a space and its clones.
class KAVEM_API OptimizationDataProvider final : public RefCountedBase {
private:
    ~OptimizationDataProvider() override = default;
};

// A new provider (one reference).
KAVEM_API OptimizationDataProvider* CreateDataProvider();

class KAVEM_API InternalPlacementSpace final : public IPlacementSpace {
public:
    InternalPlacementSpace() = default;

    // Entered once; true.
    bool AddModel(OBJECT* object) override;
    void RemoveModel(OBJECT* object) override;
    // An internal space takes everything.
    bool IsModelOutside(OBJECT*) override { return false; }
    IPlacementItem* GetModel(OBJECT* object) override;
    bool AddRestriction(OBJECT* object) override;
    void RemoveRestriction(OBJECT* object) override;
    bool IsRestrictionOutside(OBJECT*) override { return false; }
    IPlacementItem* GetRestriction(OBJECT* object) override;
    bool GetBounds(DEVORU& lo, DEVORU& hi) override;
    // Items for entries without one (only figures give model items); the
    // box grows over each new item. Entries left empty are tried again.
    void Prepare() override;
    // A layered space over this one, whose own space shares the provider.
    IPlacementSpace* Clone(bool copyEntries) override;
    // IID_IPomarel: a new CInternalPomarel (the caller frees it).
    bool QueryInterface(const GUID& iid, void** out) override;

    // The provider gets a reference; the old one loses one.
    void SetDataProvider(OptimizationDataProvider* provider);
    OptimizationDataProvider* dataProvider() const { return dataProvider_; }

private:
    struct Entry {
        OBJECT* object;
        IPlacementItem* item;
    };
    ~InternalPlacementSpace() override;
    static Entry* find(std::vector<Entry>& entries, OBJECT* object);
    static bool enter(std::vector<Entry>& entries, OBJECT* object);
    static void remove(std::vector<Entry>& entries, OBJECT* object);

    std::vector<Entry> models_;
    std::vector<Entry> restrictions_;
    bool boxValid_ = false;
    DEVORU lo_{0, 0, 0};
    DEVORU hi_{0, 0, 0};
    OptimizationDataProvider* dataProvider_ = nullptr;
};

class KAVEM_API LayeredPlacementSpace final : public IPlacementSpace {
public:
    // Holds a reference on parent and takes the caller's reference on own.
    LayeredPlacementSpace(IPlacementSpace* parent, IPlacementSpace* own);

    bool AddModel(OBJECT* object) override;
    void RemoveModel(OBJECT* object) override;
    bool IsModelOutside(OBJECT*) override { return false; }
    IPlacementItem* GetModel(OBJECT* object) override;
    bool AddRestriction(OBJECT* object) override;
    void RemoveRestriction(OBJECT* object) override;
    bool IsRestrictionOutside(OBJECT*) override { return false; }
    IPlacementItem* GetRestriction(OBJECT* object) override;
    // The union of the parent's and the own space's boxes.
    bool GetBounds(DEVORU& lo, DEVORU& hi) override;
    void Prepare() override;
    IPlacementSpace* Clone(bool) override { return nullptr; }
    bool QueryInterface(const GUID&, void**) override { return false; }

    IPlacementSpace* parent() const { return parent_; }

private:
    struct Entry {
        OBJECT* object;
        IPlacementSpace* holder;
        IPlacementItem* item;
    };
    ~LayeredPlacementSpace() override;
    bool add(std::vector<Entry>& entries, OBJECT* object, bool model);
    void remove(std::vector<Entry>& entries, OBJECT* object, bool model);

    IPlacementSpace* parent_;
    IPlacementSpace* own_;
    std::vector<Entry> models_;
    std::vector<Entry> restrictions_;
};
