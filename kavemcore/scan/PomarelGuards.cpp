/*
 * Carries calls from a placement run to pomarel implementations, so that one that fails or differs
 * is reported and the run goes on. MakeGuardedPomarel puts an adapter in front of an outside
 * implementation and wraps the pair in a guard; the engine's own goes without the adapter. A call
 * passes the guard, where dead_ or a null inner_ stops it, then the adapter, which swaps
 * untriangulated geometry for copies it owns. PomarelComparator feeds two such chains the same
 * input and compares their answers. Free has to come before the wrappers are deleted, since their
 * destructors do not end the inner objects.
 */
#include "scan/PomarelGuards.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "devoru/Devoru.h"
#include "glue_vc/Print.h"
#include "mainlib/TerminalOutput.h"
#include "optimise/GuardedPomarel.h"
#include "optimise/OptimizerLibraries.h"
#include "scan/PlacementContext.h"
#include "optimise/PolyhedronTriangulation.h"
#include "document/Inclusion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

// Times one piece of work into a chain timer.
class ChainWatch {
public:
    // Stopping in the destructor ends the timing on an early return too.
    explicit ChainWatch(int which) { watch_.start(PomarelChainTimer(which), 0); }
    ~ChainWatch() { watch_.stop(); }
    ChainWatch(const ChainWatch&) = delete;
    ChainWatch& operator=(const ChainWatch&) = delete;

private:
    STOPWATCH watch_;
};

// run takes a plain function pointer and a void pointer, so the callable's address travels as data
// and the captureless lambda casts it back to its type. Results come back through what the
// callable captures by reference; the Outcome tells only how the call ended.
template <class F> GuardedPomarelCore::Outcome RunChainCall(F&& call)
{
    return GuardedPomarelCore::run([](void* f) { (*static_cast<std::remove_reference_t<F>*>(f))(); }, &call);
}

}  // namespace

// The first call constructs the whole set, whichever timer it asks for, because control passes the
// static declarations before it reaches the switch.
NAMED_TIMER* PomarelChainTimer(int which)
{
    // Registered in the order the timer panel lists them.
    static NAMED_TIMER clusterization("Pomarel: Clusterization");
    static NAMED_TIMER unbounded("Pomarel: Pomarel.0");
    static NAMED_TIMER bounded("Pomarel: Pomarel.1");
    static NAMED_TIMER diamond("Pomarel: Diamond");
    static NAMED_TIMER object("Pomarel: Object");
    static NAMED_TIMER inclusion("Pomarel: 3.Inclusion");
    switch (which) {
    case POMAREL_TIMER_OBJECT: return &object;
    case POMAREL_TIMER_SEARCH_UNBOUNDED: return &unbounded;
    case POMAREL_TIMER_SEARCH_BOUNDED: return &bounded;
    case POMAREL_TIMER_INCLUSION: return &inclusion;
    case POMAREL_TIMER_CLUSTERIZATION: return &clusterization;
    // POMAREL_TIMER_DIAMOND lands here together with numbers outside the enum, so the result is
    // never null.
    default: return &diamond;
    }
}

// ---------------------------------------------------------------------------

GuardedPomarel::GuardedPomarel(IPomarel* inner, IPomarel* original) : inner_(inner), original_(original)
{
    objectWatch_.start(PomarelChainTimer(POMAREL_TIMER_OBJECT), 0);
    if (inner_) {
        // Versions are capped at 1: an answer of 3 becomes 1, an answer of 0 stays 0. A null inner
        // object or a failed call leaves version_ at 0.
        int version = 0;
        if (guard([&] { version = inner_->GetInterfaceVersion(); },
                  "Error in external code: nVersion = m_pPomarel->GetInterfaceVersion ();\n"))
            version_ = std::min(version, 1);
    }
}

GuardedPomarel::~GuardedPomarel()
{
    objectWatch_.stop();
}

// The gate to inner_ for the slots: a null inner_ answers false without running the call. dead_ is
// handed to runOnce so that a processor fault in one slot closes the others too.
template <class F> bool GuardedPomarel::guard(F&& call, const char* line)
{
    return inner_ && GuardedPomarelCore::runOnce(dead_, call, line, "pomarel");
}

// The void slots drop the guard's answer, so a caller learns of a failure from the printed text,
// or from dead() after a processor fault.
void GuardedPomarel::SetModel(const POLYHEDRON* phModel)
{
    guard([&] { inner_->SetModel(phModel); }, "Error in external code: m_pPomarel->SetModel (phModel);\n");
}

void GuardedPomarel::Corvane(const POLYHEDRON* phDiamond)
{
    guard([&] { inner_->Corvane(phDiamond); }, "Error in external code: m_pPomarel->Corvane (phDiamond);\n");
}

void GuardedPomarel::ModifyDiamondVertex(const DEVORU* pPoint, int nPoint)
{
    guard([&] { inner_->ModifyDiamondVertex(pPoint, nPoint); },
          "Error in external code: m_pPomarel->ModifyDiamondVertex (pPoint, nPoint);\n");
}

void GuardedPomarel::ClearRestrictions()
{
    guard([&] { inner_->ClearRestrictions(); }, "Error in external code: m_pPomarel->ClearRestrictions ();\n");
}

void GuardedPomarel::AddPointInclusion(const DEVORU* pPoint, int nPoint)
{
    guard([&] { inner_->AddPointInclusion(pPoint, nPoint); },
          "Error in external code: m_pPomarel->AddPointInclusion (pPoint, nPoint);\n");
}

void GuardedPomarel::AddSphereInclusion(const DEVORU* pCenter, const double* pDblRadius, int nSphere)
{
    guard([&] { inner_->AddSphereInclusion(pCenter, pDblRadius, nSphere); },
          "Error in external code: m_pPomarel->AddSphereInclusion (pCenter, pDblRadius, nSphere);\n");
}

void GuardedPomarel::Add3DInclusion(void* const* ppInclusion, int nInclusion)
{
    guard([&] { inner_->Add3DInclusion(ppInclusion, nInclusion); },
          "Error in external code: m_pPomarel->Add3DInclusion (ppInclusion, nInclusion);\n");
}

void GuardedPomarel::AddInclusion(IInclusion* const* ppInclusion, int nInclusion)
{
    guard([&] { inner_->AddInclusion(ppInclusion, nInclusion); },
          "Error in external code: m_pPomarel->AddInclusion (ppInclusion, nInclusion);\n");
}

void GuardedPomarel::AddBound(const PLANE* pPlane, int nPlane)
{
    guard([&] { inner_->AddBound(pPlane, nPlane); }, "Error in external code: m_pPomarel->AddBound (pPlane, nPlane);\n");
}

void GuardedPomarel::ApplyParameters()
{
    guard([&] { inner_->ApplyParameters(); }, "Error in external code: m_pPomarel->ApplyParameters ();\n");
}

bool GuardedPomarel::Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound)
{
    // The bound picks the timer: 1e-7 still goes to the unbounded one, 1e-6 to the bounded one.
    // The watch starts before the guard, so a failed search is timed as well.
    ChainWatch watch(dblBound > 1e-7 ? POMAREL_TIMER_SEARCH_BOUNDED : POMAREL_TIMER_SEARCH_UNBOUNDED);
    bool found = false;
    // dblResult goes straight to the inner object, so the caller should not rely on its content
    // when false comes back.
    if (!guard([&] { found = inner_->Pomarel(dblResult, cfConform, dblBound); },
               "Error in external code: return m_pPomarel->Pomarel (dblResult, cfConform, dblBound);\n"))
        return false;
    return found;
}

// After a fault the guard skips its call, so the adapter has to be deleted here or it would leak.
// An inner object other than original_ is taken to be a PomarelAdapter, as MakeGuardedPomarel
// builds it; another kind would break the static_cast. Once Abandon returns, inner_ dangles until
// it is cleared, and dead_ keeps guard from using it.
void GuardedPomarel::Free()
{
    // A faulted implementation is not called again, but the adapter in
    // front of it is ours and goes.
    if (dead_ && inner_ && inner_ != original_)
        static_cast<PomarelAdapter*>(inner_)->Abandon();
    guard([&] { inner_->Free(); }, "Error in external code: m_pPomarel->Free ( );\n");
    // From here on the slots and a second Free do nothing, and Pomarel answers false.
    inner_ = nullptr;
}

// ---------------------------------------------------------------------------

PomarelAdapter::PomarelAdapter(IPomarel* implementation, int version)
    : version_(std::min(version, 1)), implementation_(implementation)
{
}

// On the way through Free the implementation has already ended, so it can use the clones up to its
// last call. The model copy goes right after them, with model_.
PomarelAdapter::~PomarelAdapter()
{
    for (IInclusion* clone : kept_)
        clone->destroy();
}

// model_ holds at most one copy, that of the latest model. Null and fully triangulated models go
// on as the same pointer.
void PomarelAdapter::SetModel(const POLYHEDRON* phModel)
{
    model_.reset();
    if (!phModel || IsTriangulated(*phModel)) {
        implementation_->SetModel(phModel);
        return;
    }
    model_.reset(TriangulatePolyhedron(*phModel));
    if (model_)
        implementation_->SetModel(model_.get());
}

void PomarelAdapter::Corvane(const POLYHEDRON* phDiamond)
{
    implementation_->Corvane(phDiamond);
}

void PomarelAdapter::ModifyDiamondVertex(const DEVORU* pPoint, int nPoint)
{
    implementation_->ModifyDiamondVertex(pPoint, nPoint);
}

void PomarelAdapter::ClearRestrictions()
{
    implementation_->ClearRestrictions();
}

void PomarelAdapter::AddPointInclusion(const DEVORU* pPoint, int nPoint)
{
    implementation_->AddPointInclusion(pPoint, nPoint);
}

void PomarelAdapter::AddSphereInclusion(const DEVORU* pCenter, const double* pDblRadius, int nSphere)
{
    implementation_->AddSphereInclusion(pCenter, pDblRadius, nSphere);
}

// Builds the array handed on in place of the caller's. Entry i still stands for list[i], null
// entries included, so the count given with the list stays right. If the second of three
// inclusions needs work, the result is the first, a clone and the third.
std::vector<IInclusion*> PomarelAdapter::converted(IInclusion* const* list, int n)
{
    std::vector<IInclusion*> out;
    for (int i = 0; list && i < n; ++i) {
        IInclusion* inclusion = list[i];
        if (inclusion && HasUntriangulatedPart(inclusion)) {
            ChainWatch watch(POMAREL_TIMER_INCLUSION);
            // Working on a clone leaves the caller's inclusion as it was.
            IInclusion* clone = inclusion->clone();
            VisitInclusions(clone, &TriangulateInclusionParts, nullptr);
            // The clone is kept until the adapter ends, and ClearRestrictions does not drop it, so
            // keptInclusionCount grows with each conversion.
            kept_.push_back(clone);
            inclusion = clone;
        }
        out.push_back(inclusion);
    }
    return out;
}

void PomarelAdapter::Add3DInclusion(void* const* ppInclusion, int nInclusion)
{
    // The void pointers are read as IInclusion pointers, so that is what a caller must pass. The
    // array ends with this call, while the clones it points to live on in kept_.
    std::vector<IInclusion*> list = converted(reinterpret_cast<IInclusion* const*>(ppInclusion), nInclusion);
    implementation_->Add3DInclusion(reinterpret_cast<void* const*>(list.data()), nInclusion);
}

void PomarelAdapter::AddInclusion(IInclusion* const* ppInclusion, int nInclusion)
{
    std::vector<IInclusion*> list = converted(ppInclusion, nInclusion);
    implementation_->AddInclusion(list.data(), nInclusion);
}

void PomarelAdapter::AddBound(const PLANE* pPlane, int nPlane)
{
    implementation_->AddBound(pPlane, nPlane);
}

void PomarelAdapter::ApplyParameters()
{
    implementation_->ApplyParameters();
}

bool PomarelAdapter::Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound)
{
    return implementation_->Pomarel(dblResult, cfConform, dblBound);
}

// The deleter is a lambda because the destructor is private and std::default_delete could not
// reach it. The adapter goes after the implementation, which has been given pointers to its
// copies. No member may be touched once this returns.
void PomarelAdapter::Free()
{
    // The adapter goes even when the implementation's Free fails.
    std::unique_ptr<PomarelAdapter, void (*)(PomarelAdapter*)> self(this, [](PomarelAdapter* a) { delete a; });
    implementation_->Free();
}

// The version is asked before the adapter is made, because the adapter stores it and answers from
// the store without another outside call. An implementation answering 4 is stored as 1. With
// outside false, inner and original are the same pointer, which tells Free that there is no
// adapter to end.
std::unique_ptr<GuardedPomarel> MakeGuardedPomarel(IPomarel* implementation, bool outside)
{
    if (!implementation)
        return nullptr;
    IPomarel* inner = implementation;
    if (outside) {
        int version = 0;
        if (RunChainCall([&] { version = implementation->GetInterfaceVersion(); }) !=
            GuardedPomarelCore::Outcome::Done) {
            error_printf("Error in external code: nVersion = m_pPomarel->GetInterfaceVersion ();\n");
            // Without an inner object the setup calls do nothing, Pomarel answers false and the
            // version stays 0, while originalPomarel still gives the implementation.
            return std::make_unique<GuardedPomarel>(nullptr, implementation);
        }
        inner = new PomarelAdapter(implementation, version);
    }
    return std::make_unique<GuardedPomarel>(inner, implementation);
}

// The name has to match POMAREL_LIBRARY exactly, case included. A failed call and an answer of
// false both give null, whatever was written to out.
IPomarelDebugger* PomarelDebuggerFor(const char* slaveLibrary)
{
    if (!slaveLibrary || std::strcmp(slaveLibrary, POMAREL_LIBRARY) != 0)
        return nullptr;
    IPomarelStation* station = PomarelStation();
    if (!station)
        return nullptr;
    void* out = nullptr;
    bool given = false;
    if (!GuardedOutsideCall([&] { given = station->Query(IID_IPomarelDebugger, &out); },
                            "station->Query (IID_IPomarelDebugger, &pDebugger);"))
        return nullptr;
    return given ? static_cast<IPomarelDebugger*>(out) : nullptr;
}

// ---------------------------------------------------------------------------

PomarelComparator::PomarelComparator(std::unique_ptr<GuardedPomarel> master, std::unique_ptr<GuardedPomarel> slave,
                                     IPomarelDebugger* debugger)
    : master_(std::move(master)), slave_(std::move(slave)), debugger_(debugger)
{
    // Both wrappers must be non-null, as they are used here at once. The lowest version wins:
    // master 1 with slave 0 gives 0.
    version_ = std::min({1, master_->GetInterfaceVersion(), slave_->GetInterfaceVersion()});
    if (debugger_ && RunChainCall([&] { debuggerVersion_ = debugger_->GetInterfaceVersion(); }) !=
                         GuardedPomarelCore::Outcome::Done) {
        error_printf("Error in external code: m_nDebuggerVersion = m_pDebugger->GetInterfaceVersion ();\n");
        // Version 0 makes askDebugger return at once; the destructor still releases the debugger.
        debuggerVersion_ = 0;
    }
}

// The body runs before the members are destroyed, so the debugger is released while both wrappers
// still exist.
PomarelComparator::~PomarelComparator()
{
    if (debugger_ && RunChainCall([&] { debugger_->Release(); }) != GuardedPomarelCore::Outcome::Done)
        error_printf("Error in external code: m_pDebugger->Release ();\n");
    if (counts_.critical != 0) {
        if (PRINT_FUNCTION print = GetPrintFunction())
            print("Всего %i: %i положительных, %i критических, %i более 3e-7, %i более 1.19e-7, %i более 1e-10\n",
                  counts_.calls, counts_.agreements, counts_.critical, counts_.over3e7, counts_.over119e7,
                  counts_.over1e10);
    }
}

// Each side guards its own call, so a failure in one does not keep the input from the other.
void PomarelComparator::SetModel(const POLYHEDRON* phModel)
{
    master_->SetModel(phModel);
    slave_->SetModel(phModel);
}

void PomarelComparator::Corvane(const POLYHEDRON* phDiamond)
{
    master_->Corvane(phDiamond);
    slave_->Corvane(phDiamond);
}

void PomarelComparator::ModifyDiamondVertex(const DEVORU* pPoint, int nPoint)
{
    master_->ModifyDiamondVertex(pPoint, nPoint);
    slave_->ModifyDiamondVertex(pPoint, nPoint);
}

void PomarelComparator::ClearRestrictions()
{
    master_->ClearRestrictions();
    slave_->ClearRestrictions();
}

void PomarelComparator::AddPointInclusion(const DEVORU* pPoint, int nPoint)
{
    master_->AddPointInclusion(pPoint, nPoint);
    slave_->AddPointInclusion(pPoint, nPoint);
}

void PomarelComparator::AddSphereInclusion(const DEVORU* pCenter, const double* pDblRadius, int nSphere)
{
    master_->AddSphereInclusion(pCenter, pDblRadius, nSphere);
    slave_->AddSphereInclusion(pCenter, pDblRadius, nSphere);
}

void PomarelComparator::Add3DInclusion(void* const* ppInclusion, int nInclusion)
{
    master_->Add3DInclusion(ppInclusion, nInclusion);
    slave_->Add3DInclusion(ppInclusion, nInclusion);
}

void PomarelComparator::AddInclusion(IInclusion* const* ppInclusion, int nInclusion)
{
    master_->AddInclusion(ppInclusion, nInclusion);
    slave_->AddInclusion(ppInclusion, nInclusion);
}

void PomarelComparator::AddBound(const PLANE* pPlane, int nPlane)
{
    master_->AddBound(pPlane, nPlane);
    slave_->AddBound(pPlane, nPlane);
}

void PomarelComparator::ApplyParameters()
{
    master_->ApplyParameters();
    slave_->ApplyParameters();
}

// The debugger is given the slave's bare implementation, not its guarded wrapper. Its text is
// printed only when it answers true.
void PomarelComparator::askDebugger(bool master, double result, const CONFORM* placement, double bound)
{
    if (!debugger_ || debuggerVersion_ <= 0)
        return;
    char message[256] = {};
    bool answer = false;
    if (RunChainCall([&] {
            answer = debugger_->Error(message, master, result, counts_.calls, slave_->originalPomarel(), placement,
                                      bound);
        }) != GuardedPomarelCore::Outcome::Done) {
        error_printf("Error in external code: bOut = m_pDebugger->Error (szMessage, bMaster, dblResult, m_nCount, "
                     "m_sbSlave.OriginalPomarel (), cfConform, dblBound);\n");
        return;
    }
    // Outside text: ended within the buffer whatever the debugger wrote.
    message[sizeof message - 1] = '\0';
    if (answer) {
        if (PRINT_FUNCTION print = GetPrintFunction())
            print("ExternalMessage: %s\n", message);
    }
}

bool PomarelComparator::Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound)
{
    // Separate locals keep the two answers apart and leave the caller's value untouched unless the
    // master finds one. The slave is asked whatever the master answers.
    double r = 0;
    double s = 0;
    const bool m = master_->Pomarel(&r, cfConform, dblBound);
    const bool f = slave_->Pomarel(&s, cfConform, dblBound);
    ++counts_.calls;
    if (m)
        *dblResult = r;
    const double scale = cfConform ? cfConform->scale : 0;
    // Only one side found a result. The master's answer stands in both cases; when only the slave
    // found one, the debugger gets r, which starts at 0.
    if (m != f) {
        ++counts_.critical;
        if (m)
            error_printf("Result %i type of Pomarel is wrong. Master: %.8f, Slave: false. Bound %.6f. Input magn %f\n",
                         counts_.calls, r, dblBound, scale);
        else
            error_printf("Result %i type of Pomarel is wrong. Master: false, Slave: %.8f. Bound %.6f. Input magn %f\n",
                         counts_.calls, s, dblBound, scale);
        askDebugger(m, r, cfConform, dblBound);
        return m;
    }
    // Two misses agree, but they raise only the calls counter.
    if (!m)
        return false;
    // A result beats the bound only by more than 1e-14. With bound 0.5, master 0.5 and slave
    // 0.5000002, only sx is true, so the call is critical although the two differ by just 2e-7.
    const bool mx = r - dblBound > 1e-14;
    const bool sx = s - dblBound > 1e-14;
    const double d = s - r;
    if (mx != sx) {
        ++counts_.critical;
        error_printf("Result %i of Pomarel function on different bounds. Master: %s, Slave: %s, differ %.10f\n",
                     counts_.calls, mx ? "true" : "false", sx ? "true" : "false", d);
    } else if (mx) {
        // Sizes are judged only when both results beat the bound, and a difference lands in at
        // most one counter: 5e-7 in over3e7, 2e-7 in over119e7, 5e-9 in over1e10, 1e-11 in none.
        if (std::fabs(d) > 3e-7) {
            ++counts_.over3e7;
            message_printf("Differ %i result of Pomarel function. Master: %.8f, Slave: %.8f, differ %.8f\n",
                           counts_.calls, r, s, d);
        } else if (std::fabs(d) > 1e-10) {
            if (std::fabs(d) > 1.19e-7)
                ++counts_.over119e7;
            else
                ++counts_.over1e10;
        }
    }
    // Reached whenever both sides found a result, so a call that was critical over the bound is
    // counted here too and the two counters can overlap.
    ++counts_.agreements;
    return true;
}

// Ends the inner objects only; the wrappers, the counts and the debugger last until the comparator
// is deleted.
void PomarelComparator::Free()
{
    master_->Free();
    slave_->Free();
}
