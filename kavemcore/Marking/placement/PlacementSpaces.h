#pragma once
// Placement spaces: the models (rough bodies) and restrictions of an
// optimiser run, each an engine object with an optimiser-side item built
// from it, behind IPlacementSpace; and the station placement space, which
// keeps its geometry in a store of the outside pomarel library while it
// takes its entries from an inner space.
//
// Every call into the outside library (station, store, handles) is
// guarded: a failure is reported and counts as a refusal, and after a
// processor fault the space calls the library no more.

#include "KavemApi.h"
#include "cutplugins/skeleton/CuttingContract.h"
#include "devoru/Devoru.h"
#include "mainlib/RefCounted.h"
#include "Marking/placement/RestrictionBoxes.h"

#include <memory>
#include <type_traits>
#include <vector>

class OBJECT;
class POLYHEDRON;
struct IPomarelSet;
struct IPomarelStation;

inline constexpr GUID IID_StationStore = {0x51C1BD40, 0xAFA8, 0x4046, {0xBD, 0xAD, 0x8F, 0x24, 0x4A, 0x5A, 0x88, 0xD8}};
inline constexpr GUID IID_StationHandles = {0x3ABD299A, 0x1528, 0x4881, {0xB0, 0xE2, 0xA0, 0x98, 0xEE, 0x35, 0x8A, 0xB6}};
inline constexpr GUID IID_RestrictionGeometry = {
    0x2ECA78B3, 0x5154, 0x403C, {0xA2, 0x1D, 0xB5, 0x44, 0x27, 0x1E, 0xBC, 0xD3}};
inline constexpr GUID IID_RestrictionGeometry2 = {
    0x7A2BE453, 0xACEE, 0x4229, {0x96, 0x9A, 0x35, 0x94, 0xC6, 0x4E, 0x11, 0xC0}};

// What a restriction item fills for a geometry query: kind (0-3) and
// variant (0 plain, 1 triangulated bodies) in, the rest out. The arrays
// stay the item's.
struct RestrictionGeometry {
    int kind;
    int variant;
    int nBodiesA;
    POLYHEDRON** bodiesA;
    int nBodiesB;
    POLYHEDRON** bodiesB;
    int nPoints;
    DEVORU* points;
    int nSpheres;
    SPHERE_RECORD* spheres;
};

// An item of a space: owned by its space, deleted through slot 4.
class KAVEM_API IPlacementItem {
public:
    // The item's geometry forms (what they are depends on the item); false
    // when it has none.
    virtual bool GetForm(void** out) = 0;
    virtual bool GetSecondForm(void** out) = 0;
    virtual bool Query(const GUID& iid, void* out) = 0;
    virtual OBJECT* GetObject() = 0;
    virtual ~IPlacementItem() = default;
};

// Spaces are counted (REF_COUNTED: retain, release; one reference at
// creation). Entries are keyed by the engine object.
class KAVEM_API IPlacementSpace : public REF_COUNTED {
public:
    // True when the object is (or already was) in the space.
    virtual bool AddModel(OBJECT* object) = 0;
    // Removes it and destroys its item; absent objects change nothing.
    virtual void RemoveModel(OBJECT* object) = 0;
    // True when the object would not fit the prepared region.
    virtual bool IsModelOutside(OBJECT* object) = 0;
    // The item, null when absent or not yet prepared.
    virtual IPlacementItem* GetModel(OBJECT* object) = 0;
    virtual bool AddRestriction(OBJECT* object) = 0;
    virtual void RemoveRestriction(OBJECT* object) = 0;
    virtual bool IsRestrictionOutside(OBJECT* object) = 0;
    virtual IPlacementItem* GetRestriction(OBJECT* object) = 0;
    // Copies the prepared box; false when there is none.
    virtual bool GetBounds(DEVORU& lo, DEVORU& hi) = 0;
    // Builds the missing items and the box.
    virtual void Prepare() = 0;
    // A new space over this one; with copyEntries every entry is added to
    // it again. Null when none can be made.
    virtual IPlacementSpace* Clone(bool copyEntries) = 0;
    virtual bool QueryInterface(const GUID& iid, void** out) = 0;
};

// ---------------------------------------------------------------------------
// The outside library's side.

// A handle of the store: an outside object ended through its slot 0.
struct IStationHandle {
    virtual void End() = 0;
};

// The handles an item holds in the store.
struct IStationHandles {
    virtual int count() = 0;
    virtual IStationHandle* get(int i) = 0;
    // True when the handles lie in one array (*out its start).
    virtual bool getArray(IStationHandle* const** out) = 0;
};

// What a station item answers for IID_StationHandles: the handles of the
// kind asked for (1-3; a model item's whatever the kind).
struct StationHandlesRequest {
    int kind;
    IStationHandles* handles;
};

// The engine's list of store handles given to CreateSet: Item answers
// null outside 0 .. Count() - 1.
struct IHandleList {
    virtual void Destroy() = 0;
    virtual int Count() = 0;
    virtual IStationHandle* Item(int i) = 0;
    virtual int Reserved3() = 0;
    virtual void Clear() = 0;
    virtual bool Reserved5(void*) = 0;
    virtual bool Append(IStationHandle* handle) = 0;
    virtual void Reserved7(void*, void*) = 0;
    virtual void Reserved8(void*, void*) = 0;
    virtual bool Reserved9(void*) = 0;
    virtual void Reserved10(void*) = 0;
    virtual int Reserved11(void*) = 0;
};

// Body kinds of AddBody.
enum : int {
    STORE_MODEL_BODY = 1,
    STORE_RESTRICTION_BODY = 3,
    STORE_SECOND_LIST_BODY = 4,
};

// The store object of the outside pomarel library.
struct IStationStore {
    virtual void End() = 0;
    virtual void Start() = 0;
    virtual void Reserved2() = 0;
    virtual void SetBounds(double xmin, double xmax, double ymin, double ymax, double zmin, double zmax) = 0;
    virtual void Reserved4() = 0;
    virtual void BoundsSet() = 0;
    virtual IStationHandle* AddPoints(const DEVORU* points, int n) = 0;
    virtual IStationHandle* AddBody(const POLYHEDRON* body, int bodyKind) = 0;
    // An outside set over the listed handles (model first, then the
    // restrictions in order), or null. The list stays the caller's.
    virtual IPomarelSet* CreateSet(const GUID& iid, IHandleList* list) = 0;
};

class StationGuard;

// A space whose items hold handles of an outside store, over an inner
// space that decides what is taken before the store exists. The store is
// made by the first Prepare with the inner space's bounds, which then stay.
class KAVEM_API StationPlacementSpace final : public IPlacementSpace {
public:
    // Holds a reference on inner; station is not owned.
    StationPlacementSpace(IPlacementSpace* inner, IPomarelStation* station);

    bool AddModel(OBJECT* object) override;
    void RemoveModel(OBJECT* object) override;
    bool IsModelOutside(OBJECT* object) override;
    IPlacementItem* GetModel(OBJECT* object) override;
    bool AddRestriction(OBJECT* object) override;
    void RemoveRestriction(OBJECT* object) override;
    bool IsRestrictionOutside(OBJECT* object) override;
    IPlacementItem* GetRestriction(OBJECT* object) override;
    bool GetBounds(DEVORU& lo, DEVORU& hi) override;
    void Prepare() override;
    // CreateEmpty, then with copyEntries every entry added in order.
    IPlacementSpace* Clone(bool copyEntries) override;
    // IID_StationStore: the store while there is one; IID_IPomarel: the
    // station's answer; anything else the inner space's.
    bool QueryInterface(const GUID& iid, void** out) override;
    // An empty station space with the same station over an empty clone of
    // the inner space; null when the inner space gives none.
    virtual StationPlacementSpace* CreateEmpty();
    // The station items for inner items; null without a store or when the
    // store takes nothing.
    virtual IPlacementItem* MakeModelItem(IPlacementItem* inner);
    virtual IPlacementItem* MakeRestrictionItem(IPlacementItem* inner);

    // True after the outside library faulted: it is not called again.
    bool outsideFaulted() const;
    // Runs a call into the library under the space's guard: a failure is
    // reported as "Error in external code: <what>" and answers false; after
    // a processor fault nothing is called again.
    bool callOutside(void (*routine)(void*), void* argument, const char* what);
    template <class F> bool callOutside(F&& call, const char* what)
    {
        return callOutside([](void* p) { (*static_cast<std::remove_reference_t<F>*>(p))(); }, &call, what);
    }

private:
    struct Entry {
        OBJECT* object;
        IPlacementItem* inner;
        IPlacementItem* station;
    };
    ~StationPlacementSpace() override;
    bool add(std::vector<Entry>& entries, OBJECT* object, bool model);
    void remove(std::vector<Entry>& entries, OBJECT* object, bool model);
    static Entry* find(std::vector<Entry>& entries, OBJECT* object);
    void openStore();
    void dropStore();

    IPlacementSpace* inner_;
    IStationStore* store_ = nullptr;
    DEVORU lo_{0, 0, 0};
    DEVORU hi_{0, 0, 0};
    IPomarelStation* station_;
    std::vector<Entry> models_;
    std::vector<Entry> restrictions_;
    std::shared_ptr<StationGuard> guard_;
};

// A station space over inner, or null when the pomarel library is missing
// ("File <Pomarel.so> for optimization algorithms could not found. Please
// contact to your distributor.\n" once per run). Holds a reference on inner.
KAVEM_API StationPlacementSpace* MakeStationPlacementSpace(IPlacementSpace* inner);
