#pragma once
// The chain through which the placement run calls a pomarel
// implementation: GuardedPomarel times and guards every call, PomarelAdapter
// hands the implementation only triangulated geometry, and
// PomarelComparator runs two guarded pomarels side by side and reports how
// they differ.

#include "KavemApi.h"
#include "optimise/PomarelInterfaces.h"
#include "mainlib/Timers.h"

#include <memory>
#include <vector>

// The statistics timers of the pomarel chain, registered on first use:
// "Pomarel: Object", "Pomarel: Pomarel.0", "Pomarel: Pomarel.1",
// "Pomarel: 3.Inclusion", "Pomarel: Diamond" and "Pomarel: Clusterization".
enum : int {
    POMAREL_TIMER_OBJECT = 0,
    POMAREL_TIMER_SEARCH_UNBOUNDED = 1,  // bound up to 1e-7
    POMAREL_TIMER_SEARCH_BOUNDED = 2,
    POMAREL_TIMER_INCLUSION = 3,
    POMAREL_TIMER_DIAMOND = 4,
    POMAREL_TIMER_CLUSTERIZATION = 5,  // the restrictions handed to a pomarel
};
KAVEM_API NAMED_TIMER* PomarelChainTimer(int which);

// Every slot forwards to the inner object under a guard; a failure prints
// the slot's guard text and is skipped (Pomarel answers false). After a
// processor fault nothing is called again. Free forwards Free (after a
// fault it ends only the adapter, never calling the implementation); the owner
// then deletes the wrapper, which stops its "Pomarel: Object" stopwatch.
class KAVEM_API GuardedPomarel final : public IPomarel {
public:
    // inner: normally a PomarelAdapter (not owned: ended by Free);
    // original: the implementation beneath it, for the debugger.
    GuardedPomarel(IPomarel* inner, IPomarel* original);
    ~GuardedPomarel();
    GuardedPomarel(const GuardedPomarel&) = delete;
    GuardedPomarel& operator=(const GuardedPomarel&) = delete;

    int GetInterfaceVersion() override { return version_; }
    void SetModel(const POLYHEDRON* phModel) override;
    void Corvane(const POLYHEDRON* phDiamond) override;
    void ModifyDiamondVertex(const DEVORU* pPoint, int nPoint) override;
    void ClearRestrictions() override;
    void AddPointInclusion(const DEVORU* pPoint, int nPoint) override;
    void AddSphereInclusion(const DEVORU* pCenter, const double* pDblRadius, int nSphere) override;
    void Add3DInclusion(void* const* ppInclusion, int nInclusion) override;
    void AddInclusion(IInclusion* const* ppInclusion, int nInclusion) override;
    void AddBound(const PLANE* pPlane, int nPlane) override;
    void ApplyParameters() override;
    bool Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound) override;
    void Free() override;

    IPomarel* originalPomarel() const { return original_; }
    // True after a processor fault inside the inner object.
    bool dead() const { return dead_; }

private:
    template <class F> bool guard(F&& call, const char* line);

    int version_ = 0;
    IPomarel* inner_;
    IPomarel* original_;
    STOPWATCH objectWatch_;
    bool dead_ = false;
};

// Feeds an implementation triangles only: a model or an inclusion part that
// is not all triangles is replaced by a triangulated copy kept until Free.
// Made on the heap; Free ends the implementation, then the adapter.
class KAVEM_API PomarelAdapter final : public IPomarel {
public:
    // version: the implementation's, asked by the caller under a guard.
    PomarelAdapter(IPomarel* implementation, int version);

    int GetInterfaceVersion() override { return version_; }
    // A model that cannot be triangulated is not passed on.
    void SetModel(const POLYHEDRON* phModel) override;
    void Corvane(const POLYHEDRON* phDiamond) override;
    void ModifyDiamondVertex(const DEVORU* pPoint, int nPoint) override;
    void ClearRestrictions() override;
    void AddPointInclusion(const DEVORU* pPoint, int nPoint) override;
    void AddSphereInclusion(const DEVORU* pCenter, const double* pDblRadius, int nSphere) override;
    void Add3DInclusion(void* const* ppInclusion, int nInclusion) override;
    void AddInclusion(IInclusion* const* ppInclusion, int nInclusion) override;
    void AddBound(const PLANE* pPlane, int nPlane) override;
    void ApplyParameters() override;
    bool Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound) override;
    void Free() override;
    // Ends the adapter alone, for an implementation that faulted and is
    // not called again.
    void Abandon() { delete this; }

    // The triangulated model copy in use; null when the model went as given.
    const POLYHEDRON* modelCopy() const { return model_.get(); }
    int keptInclusionCount() const { return static_cast<int>(kept_.size()); }

private:
    ~PomarelAdapter();
    std::vector<IInclusion*> converted(IInclusion* const* list, int n);

    int version_;
    IPomarel* implementation_;
    std::unique_ptr<POLYHEDRON> model_;
    std::vector<IInclusion*> kept_;
};

// A guarded pomarel around an outside implementation (through an adapter),
// or around the engine's own pomarel directly when outside is false.
KAVEM_API std::unique_ptr<GuardedPomarel> MakeGuardedPomarel(IPomarel* implementation, bool outside);

// The pomarel library's debugger, asked for only when slaveLibrary is that
// library; null otherwise or when the library gives none.
KAVEM_API IPomarelDebugger* PomarelDebuggerFor(const char* slaveLibrary);

// Two pomarels side by side: setup calls go to the master, then the slave;
// Pomarel answers the master's result and counts and prints the
// differences. Deleting it (after Free) releases the debugger, prints the
// summary when there was a critical difference and stops both wrappers'
// stopwatches.
class KAVEM_API PomarelComparator final : public IPomarel {
public:
    PomarelComparator(std::unique_ptr<GuardedPomarel> master, std::unique_ptr<GuardedPomarel> slave,
                      IPomarelDebugger* debugger);
    ~PomarelComparator();
    PomarelComparator(const PomarelComparator&) = delete;
    PomarelComparator& operator=(const PomarelComparator&) = delete;

    int GetInterfaceVersion() override { return version_; }
    void SetModel(const POLYHEDRON* phModel) override;
    void Corvane(const POLYHEDRON* phDiamond) override;
    void ModifyDiamondVertex(const DEVORU* pPoint, int nPoint) override;
    void ClearRestrictions() override;
    void AddPointInclusion(const DEVORU* pPoint, int nPoint) override;
    void AddSphereInclusion(const DEVORU* pCenter, const double* pDblRadius, int nSphere) override;
    void Add3DInclusion(void* const* ppInclusion, int nInclusion) override;
    void AddInclusion(IInclusion* const* ppInclusion, int nInclusion) override;
    void AddBound(const PLANE* pPlane, int nPlane) override;
    void ApplyParameters() override;
    bool Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound) override;
    void Free() override;

    struct Counts {
        int calls, agreements, critical, over3e7, over119e7, over1e10;
    };
    const Counts& counts() const { return counts_; }

private:
    void askDebugger(bool master, double result, const CONFORM* placement, double bound);

    std::unique_ptr<GuardedPomarel> master_;
    std::unique_ptr<GuardedPomarel> slave_;
    IPomarelDebugger* debugger_;
    int debuggerVersion_ = 0;
    int version_;
    Counts counts_{};
};
