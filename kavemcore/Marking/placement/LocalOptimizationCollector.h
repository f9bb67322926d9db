#pragma once
// The local optimisation of a run over the outside library's geometry
// stores: object registries turn engine objects into world geometry
// (optionally cut to the run's box), and the collector hands that geometry
// to each store once, keeps the handles the store answers, and asks the
// store for optimisation data and an algorithm over them.
//
// Every call into the outside library is guarded: a failure is reported
// and counts as a refusal. The collector runs under its owner's lock; the
// registries take none.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "optimise/AdapterObjects.h"
#include "optimise/GuardedPomarel.h"
#include "optimise/OptimizerLibraries.h"
#include "Marking/placement/RestrictionBodies.h"

#include <cstdint>
#include <string>
#include <vector>

class OBJECT;
class OptimizerRegistry;

inline constexpr GUID IID_LocalOptimizationStore = {
    0xFE2E9754, 0x07B8, 0x4C65, {0x9C, 0xA7, 0x7A, 0x5A, 0x82, 0xBD, 0xBD, 0xCA}};
inline constexpr GUID IID_NamedString = {0x18F5B405, 0xEE41, 0x4BDA, {0xB9, 0x6F, 0xC3, 0xF7, 0x64, 0x28, 0xC6, 0x86}};
// The other store, as a partner.
inline constexpr GUID IID_PartnerStore = {0x09018753, 0x4B20, 0x41FE, {0xBD, 0x9F, 0xE1, 0x29, 0xCA, 0xD9, 0x2F, 0x4E}};
// The algorithm made by the store itself from the request list.
inline constexpr GUID IID_StoreAlgorithm = {0x202A7DB7, 0xC89A, 0x42EC, {0xBA, 0xDD, 0xB3, 0xB8, 0xD7, 0xE3, 0xAE, 0xCA}};
// The default algorithm of the data object.
inline constexpr GUID IID_DefaultLocalAlgorithm = {
    0x277EBAAC, 0x42C7, 0x4151, {0x83, 0x0C, 0xB7, 0xA0, 0xEE, 0xAF, 0x1A, 0x04}};
// Asked of a store, with a null value, when the collector goes.
inline constexpr GUID IID_StoreEnd = {0xC3ABA8F5, 0x9766, 0x4DD0, {0xB1, 0xB2, 0x6E, 0x9B, 0x3C, 0xBD, 0xDA, 0xAD}};

// The outside library's geometry store; handles are its adapter objects.
struct IGeometryStore : IAdapterObject {
    virtual void SetPartners(IAdapterObject* partners) = 0;
    virtual void Reserved6() = 0;
    virtual void Reserved7() = 0;
    virtual void Reserved8() = 0;
    virtual void Reserved9() = 0;
    virtual void Reserved10() = 0;
    virtual void SetBox(const DEVORU& lo, const DEVORU& hi) = 0;
    virtual IAdapterObject* AddModelBody(const POLYHEDRON* body, IAdapterObject* previous) = 0;
    virtual IAdapterObject* AddRestrictionBody(const POLYHEDRON* body, IAdapterObject* previous) = 0;
    virtual IAdapterObject* AddRestrictionPoints(const DEVORU* points, int count, IAdapterObject* previous) = 0;
    virtual void Reserved15() = 0;
    virtual void Reserved16() = 0;
    virtual void Reserved17() = 0;
    virtual bool CreateFor(const GUID& iid, IAdapterObject** out, IAdapterList* request) = 0;
    virtual bool CreateData(IAdapterObject** out, IAdapterObject* model, IAdapterList* restrictions, void* reserved) = 0;
};

// A name for the outside library: IID_NamedString answers with itself.
class KAVEM_API NamedString final : public CountedAdapter {
public:
    explicit NamedString(std::string name) : name(std::move(name)) {}
    int Query(const GUID& id, void** out) override;
    // True; out the name, null when it is empty.
    virtual bool GetName(const char** out);

    std::string name;

private:
    ~NamedString() override = default;
};

// Engine objects with their geometry items, each held with one reference.
class KAVEM_API ObjectRegistry : public CountedAdapter {
public:
    explicit ObjectRegistry(bool triangulate) : triangulate(triangulate) {}
    // True when the object is (or already was) entered.
    virtual bool AddModel(OBJECT* object);
    // Drops the first entry of the object and releases its item.
    virtual void RemoveModel(OBJECT* object);
    virtual bool IsModelOutside(OBJECT*) { return false; }
    virtual FigureBody* GetModel(OBJECT* object);
    virtual bool AddRestriction(OBJECT* object);
    virtual void RemoveRestriction(OBJECT* object);
    virtual bool IsRestrictionOutside(OBJECT*) { return false; }
    virtual RestrictionBodies* GetRestriction(OBJECT* object);
    // Makes the missing items; a null one is tried again next time.
    virtual void Prepare();
    virtual RestrictionBodies* MakeRestrictionItem(OBJECT* object);
    virtual FigureBody* MakeModelItem(OBJECT* object);

    template <class Item> struct Entry {
        OBJECT* object;
        Item* item;
    };
    std::vector<Entry<FigureBody>> models;
    std::vector<Entry<RestrictionBodies>> restrictions;
    bool triangulate;

protected:
    ~ObjectRegistry() override;
};

// Entries over an inner registry, whose items it cuts to its box. Without
// a box the inner items are taken whole (triangulated when asked).
class KAVEM_API BoxedObjectRegistry final : public ObjectRegistry {
public:
    // inner is not counted: it must outlive this registry.
    BoxedObjectRegistry(bool triangulate, ObjectRegistry* inner) : ObjectRegistry(triangulate), inner(inner) {}
    bool AddModel(OBJECT* object) override;
    void RemoveModel(OBJECT* object) override;
    bool AddRestriction(OBJECT* object) override;
    void RemoveRestriction(OBJECT* object) override;
    void Prepare() override;
    RestrictionBodies* MakeRestrictionItem(OBJECT* object) override;
    FigureBody* MakeModelItem(OBJECT* object) override;
    void SetBox(const DEVORU& lo, const DEVORU& hi);

    ObjectRegistry* inner;
    bool boxValid = false;
    DEVORU lo{0, 0, 0};
    DEVORU hi{0, 0, 0};

private:
    ~BoxedObjectRegistry() override = default;
    RefCountedBase* clipped(RefCountedBase* item);
};

// One store of the collector and the registries it is fed from.
struct AlgorithmSlot {
    std::vector<int> linked;  // slots registered first (none here)
    IGeometryStore* store;     // one reference
    IOptimiserStation* station;  // one reference
    int modelRegistry = 1;
    int restrictionRegistry = 1;
    int selector;
};

// An object as registered with the slots: bit i of doneBits set once it is
// registered with slot i.
struct CollectorEntry {
    OBJECT* object = nullptr;
    uint32_t doneBits = 0;
};
struct CollectorModelEntry : CollectorEntry {
    std::vector<IAdapterObject*> handles;  // one per registry
    std::vector<FigureBody*> items;        // one per registry, not counted
};
struct CollectorRestrictionEntry : CollectorEntry {
    std::vector<RestrictionBodies*> items;                 // one per registry, not counted
    std::vector<std::vector<IAdapterObject*>> handleLists;  // one per registry
};

enum : int {
    SELECTOR_FIRST_STORE = 0,   // the store of kind 6
    SELECTOR_SECOND_STORE = 1,  // the store of kind 7
};
enum : int {
    SLOT_SELECTOR_FIRST = 2,
    SLOT_SELECTOR_SECOND = 1,
};

class KAVEM_API LocalOptimizationCollector final : public CountedAdapter {
public:
    // registry: where the stations come from; null the engine's.
    explicit LocalOptimizationCollector(OptimizerRegistry* registry = nullptr) : registry_(registry) {}

    // Registers model and restrictions with the store chosen by selector
    // (0 or 1) and asks it for data (and, with algorithm, an algorithm) for
    // the id. weights may be null (1 each). The first call finds the
    // stores. False when the selector has no store or the store refuses.
    bool RequestLocalOptimization(IAdapterObject** algorithm, IAdapterObject** data, OBJECT* model,
                                  OBJECT* const* restrictions, const int* weights, int n, const GUID& algorithmId,
                                  int selector);
    void AddModelToSlot(int slot, CollectorModelEntry& entry);
    void AddRestrictionToSlot(int slot, CollectorRestrictionEntry& entry);
    // Drops the object's entries from the registries that hold an item for
    // it, and their handles.
    void ForgetObject(OBJECT* object);

    std::vector<ObjectRegistry*> registries;
    std::vector<AlgorithmSlot> slots;
    std::vector<CollectorModelEntry> modelEntries;
    std::vector<CollectorRestrictionEntry> restrictionEntries;
    CollectorBox box;
    bool initialised = false;

private:
    ~LocalOptimizationCollector() override;
    void initialise();
    CollectorModelEntry& modelEntry(OBJECT* object);
    CollectorRestrictionEntry& restrictionEntry(OBJECT* object);
    void releaseHandle(IAdapterObject* handle);
    IAdapterObject* merge(IAdapterObject* a, IAdapterObject* b);
    OptimizerRegistry* registry_;
};
