#pragma once
// Engine wrappers around the outside library's pomarel and local
// optimisation objects. Every call out runs under a guard: an exception or
// a processor fault of the outside code is caught and reported, and the
// call answers false or nothing. After a fault the outside object is never
// called again (its state is unknown); after an exception it stays in use.

#include "KavemApi.h"
#include "mainlib/RefCounted.h"
#include "optimise/PomarelInterfaces.h"
#include "optimise/TaskPools.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <type_traits>
#include <vector>

class OBJECT;

// Reference counting in slots 2 and 3, as the engine's set objects have it.
class KAVEM_API CountedObject {
public:
    virtual void Reserved0() {}
    virtual void Reserved1() {}
    virtual int AddRef() = 0;
    virtual int Release() = 0;

protected:
    ~CountedObject() = default;
};

// The object whose critical section serialises the reference changes of
// the sets and wrappers it made.
class KAVEM_API OptimizationManager : public CountedObject {
public:
    std::recursive_mutex criticalSection;

protected:
    ~OptimizationManager() = default;
};

// Under manager's critical section: slot 2 (AddRef) or slot 3 (Release) of
// a, then of b; null pointers are skipped.
KAVEM_API void AddRefPairLocked(OptimizationManager* manager, CountedObject* a, CountedObject* b);
KAVEM_API void ReleasePairLocked(OptimizationManager* manager, CountedObject* a, CountedObject* b);

// The outside set object that hands out pomarel interfaces.
struct IPomarelSet {
    virtual void Free() = 0;
    virtual bool Query(const GUID& iid, void** out) = 0;
};

// An optimisation set: counted, hands out pomarel objects (null when it
// has none).
class KAVEM_API IOptimizationSet : public CountedObject {
public:
    virtual IPomarel2* CreatePomarel2() = 0;
    virtual IPomarel3* CreatePomarel3() = 0;

protected:
    ~IOptimizationSet() = default;
};

// A set over the outside library's store: the creating slots of the
// pomarel wrappers. Counted from 1; the last Release deletes it.
class KAVEM_API StationOptimizationSet : public IOptimizationSet {
public:
    // source stays the caller's; model and restrictions are named in
    // reports only.
    StationOptimizationSet(OptimizationManager* manager, IPomarelSet* source, OBJECT* model,
                           std::vector<OBJECT*> restrictions);
    StationOptimizationSet(const StationOptimizationSet&) = delete;
    StationOptimizationSet& operator=(const StationOptimizationSet&) = delete;

    int AddRef() override;
    int Release() override;
    // A new wrapper over the source's answer, holding a reference on this
    // set; null when the source refuses (reported once per run).
    IPomarel2* CreatePomarel2() override;
    IPomarel3* CreatePomarel3() override;

    OptimizationManager* manager;
    // With ownsSource the set ends source (guarded) when it goes.
    IPomarelSet* source;
    bool ownsSource = false;
    // A space the set keeps alive (one reference, released under the
    // manager's critical section), or null.
    REF_COUNTED* space = nullptr;
    OBJECT* model;
    std::vector<OBJECT*> restrictions;

private:
    virtual ~StationOptimizationSet();
    std::atomic<int> count_{1};
};

// What the two pomarel wrappers share.
class KAVEM_API GuardedPomarelCore {
public:
    int errorCount() const { return errorCount_; }
    // True after the outside object faulted: nothing is called out again.
    bool dead() const { return dead_; }

    enum class Outcome { Done, Exception, Fault };
    // Runs routine under the guard: a C++ exception or a processor fault
    // inside it ends the call and is answered, not thrown.
    static Outcome run(void (*routine)(void*), void* argument);
    // Runs call unless dead is set. A failure prints line; a fault also
    // sets dead and says that the named object is not called again.
    static bool runOnce(bool& dead, void (*routine)(void*), void* argument, const char* line, const char* object);
    template <class F> static bool runOnce(bool& dead, F&& call, const char* line, const char* object)
    {
        return runOnce(dead, [](void* f) { (*static_cast<std::remove_reference_t<F>*>(f))(); }, &call, line, object);
    }

protected:
    explicit GuardedPomarelCore(StationOptimizationSet* owner) : owner_(owner) {}
    // Runs call under the guard; false when it failed (reported with line
    // for a slot without a result, or as a failed search with firstError).
    template <class F> bool forward(F&& call, const char* line);
    template <class F> bool search(F&& call, const char* firstError, double bound);
    // A NaN answer of a search: the floating-point flags are cleared, the
    // first one is reported, every one counts as an error.
    void reportNan(double bound);
    StationOptimizationSet* owner() const { return owner_; }
    // Ends the outside object through end, prints the summary and drops the
    // reference on the owner.
    template <class F> void finish(F&& end);

private:
    void reportFailure(const char* firstError, double bound);
    void reportFault();
    const char* modelName() const;
    int restrictionCount() const;
    void summarise();

    StationOptimizationSet* owner_;
    int32_t errorCount_ = 0;
    // Bit 0: the first NaN was reported; bit 1: the first error was.
    uint32_t reportFlags_ = 0;
    bool dead_ = false;
};

class KAVEM_API GuardedPomarel2 final : public IPomarel2, public GuardedPomarelCore {
public:
    GuardedPomarel2(StationOptimizationSet* owner, IPomarel2* outside);
    void Free() override;
    int GetInterfaceVersion() override { return 1; }
    void Corvane(const POLYHEDRON* phDiamond) override;
    void ModifyDiamondVertex(const DEVORU* pPoint, int nPoint) override;
    // A NaN result answers false and counts as an error.
    bool Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound) override;

    // The main face: this object as IPomarel2 (always true).
    bool getPomarel2(IPomarel2** out);
    // IID_IPomarel2, IID_IPomarel3 and IID_PomarelExtra are asked of the
    // set's outside source (guarded); out is written only on success. False
    // for any other id or without a source.
    bool queryInterface(const GUID& iid, void** out);

private:
    ~GuardedPomarel2() = default;
    IPomarel2* m_pPomarel;
};

class KAVEM_API GuardedPomarel3 final : public IPomarel3, public GuardedPomarelCore {
public:
    GuardedPomarel3(StationOptimizationSet* owner, IPomarel3* outside);
    void Free() override;
    void Corvane(const POLYHEDRON* phDiamond) override;
    void ModifyDiamondVertex(const DEVORU* pPoint, int nPoint) override;
    bool Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound) override;
    bool BoundPomarel(double* dblResult, const CONFORM* cfConform, const PLANE* aPlane, double dblBound) override;

private:
    ~GuardedPomarel3() = default;
    IPomarel3* m_pPomarel;
};

// ---------------------------------------------------------------------------
// Local optimisation.

// The outside local-optimisation objects (data and algorithm) speak the
// adapter protocol (optimise/TaskPools.h), like the stores they come from;
// their own operations follow the two queries. What the results,
// parameters and diamond lists hold is the outside module's business.
struct ILocalOptimization : IAdapterObject {
    virtual void CorvaneList(IAdapterObject* pDiamondList) = 0;
    virtual bool Calculate(void* pResult, const CONFORM& cfStart, double dblBound) = 0;
    virtual bool CalculateBound(void* pResult, const CONFORM& cfStart, const PLANE& plPlane, double dblBound) = 0;
};

// The store's optimisation data; CreateAlgorithm's answer is an
// ILocalOptimization.
struct ILocalOptimizationData : IAdapterObject {
    virtual bool CreateAlgorithmOf(const GUID& clsID, IAdapterObject** pAlgorithm, void* pParameters) = 0;
    virtual bool CreateAlgorithmData(const GUID& clsID, IAdapterObject** pAlgorithmData, void* pParameters) = 0;
    virtual bool CreateAlgorithm(IAdapterObject** pLocal, void* pParameters) = 0;
};

class LocalOptimizationWrapper;

// Asked of the outside data object when its wrapper goes; the answer is
// ignored.
inline constexpr GUID IID_LocalOptimizationDataEnd = {
    0x0B24CE11, 0xDFF0, 0x47AE, {0xAD, 0x16, 0xD1, 0x98, 0xFB, 0xD5, 0x56, 0x27}};

// Counted from 1 in slots 0 (AddRef) and 1 (Release); the last Release
// deletes.
class KAVEM_API LocalOptimizationDataWrapper {
public:
    // Holds a reference on owner (may be null); takes the references of
    // outside and extra (either may be null).
    LocalOptimizationDataWrapper(IAdapterObject* outside, CountedObject* extra,
                                 OptimizationManager* owner);
    LocalOptimizationDataWrapper(const LocalOptimizationDataWrapper&) = delete;
    LocalOptimizationDataWrapper& operator=(const LocalOptimizationDataWrapper&) = delete;
    virtual int AddRef();
    virtual int Release();

    // The outside object's operations under guards: a throw is reported
    // and answers -1 (queries) or false; after a fault nothing is called.
    int QueryInterface(const GUID& guid, void** pInterface);
    int QueryInterface2(const GUID& guid, void** pInterface);
    bool CreateAlgorithm(const GUID& clsID, IAdapterObject** pAlgorithm, void* pParameters);
    bool CreateAlgorithmData(const GUID& clsID, IAdapterObject** pAlgorithmData, void* pParameters);
    // The outside local algorithm in a new wrapper (no owner, holding a
    // reference on this one); false and *pLocal untouched otherwise.
    bool CreateAlgorithm(LocalOptimizationWrapper** pLocal, void* pParameters);

    IAdapterObject* m_pLocalOptimizationData;

protected:
    virtual ~LocalOptimizationDataWrapper();

private:
    ILocalOptimizationData* data() const { return static_cast<ILocalOptimizationData*>(m_pLocalOptimizationData); }
    std::atomic<int> count_{1};
    OptimizationManager* owner_;
    CountedObject* extra_;
    bool dead_ = false;
};

class KAVEM_API LocalOptimizationWrapper {
public:
    // Takes the references of outside, parent and extra; holds one on owner.
    LocalOptimizationWrapper(IAdapterObject* outside, LocalOptimizationDataWrapper* parent,
                             CountedObject* extra, OptimizationManager* owner);
    LocalOptimizationWrapper(const LocalOptimizationWrapper&) = delete;
    LocalOptimizationWrapper& operator=(const LocalOptimizationWrapper&) = delete;
    virtual int AddRef();
    virtual int Release();

    // Guarded as the data wrapper's operations.
    int QueryInterface(const GUID& guid, void** pInterface);
    int QueryInterface2(const GUID& guid, void** pInterface);
    void CorvaneList(IAdapterObject* pDiamondList);
    bool Calculate(void* pResult, const CONFORM& cfStart, double dblBound);
    bool CalculateBound(void* pResult, const CONFORM& cfStart, const PLANE& plPlane, double dblBound);

    IAdapterObject* m_pLocalOptimization;

protected:
    virtual ~LocalOptimizationWrapper();

private:
    ILocalOptimization* algorithm() const { return static_cast<ILocalOptimization*>(m_pLocalOptimization); }
    bool dead_ = false;
    std::atomic<int> count_{1};
    OptimizationManager* owner_;
    CountedObject* extra_;
    LocalOptimizationDataWrapper* parent_;
};

using GuardedLocalOptimization = LocalOptimizationWrapper;
using GuardedLocalOptimizationData = LocalOptimizationDataWrapper;
