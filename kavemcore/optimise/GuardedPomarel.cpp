/*
 * Puts a guard around calls into external optimiser objects, so that an exception or a processor
 * fault there becomes a message and a plain failure answer. StationOptimizationSet asks its source
 * for an outside object and wraps it in a GuardedPomarel2 or GuardedPomarel3, which holds a
 * reference to the set until its Free. The local-optimisation wrappers do the same for counted
 * adapter objects and release them in their destructors. Each wrapper has its own dead flag: a
 * fault sets it and ends the forwarding of calls, while an ordinary exception leaves the wrapper
 * usable.
 */
#include "optimise/GuardedPomarel.h"

#include "document/ObjectNames.h"
#include "glue_vc/EngineError.h"
#include "glue_vc/Fault.h"
#include "mainlib/TerminalOutput.h"
#include "optimise/OptimizerLibraries.h"
#include "optimise/TaskPools.h"

#include <cfenv>
#include <cmath>
#include <utility>

// Either object may be null. One lock covers both counts, and it is the same lock that
// ReleasePairLocked takes.
void AddRefPairLocked(OptimizationManager* manager, CountedObject* a, CountedObject* b)
{
    std::lock_guard<std::recursive_mutex> hold(manager->criticalSection);
    if (a)
        a->AddRef();
    if (b)
        b->AddRef();
}

// The last Release of a StationOptimizationSet runs its destructor while this lock is held, and
// that destructor may lock the same mutex again to release space. The mutex must therefore be
// recursive.
void ReleasePairLocked(OptimizationManager* manager, CountedObject* a, CountedObject* b)
{
    std::lock_guard<std::recursive_mutex> hold(manager->criticalSection);
    if (a)
        a->Release();
    if (b)
        b->Release();
}

// ---------------------------------------------------------------------------

StationOptimizationSet::StationOptimizationSet(OptimizationManager* manager_, IPomarelSet* source_,
                                               OBJECT* model_, std::vector<OBJECT*> restrictions_)
    : manager(manager_), source(source_), model(model_), restrictions(std::move(restrictions_))
{
}

StationOptimizationSet::~StationOptimizationSet()
{
    // The source is freed only when the set owns it; a borrowed one is left to its owner.
    if (ownsSource && source)
        GuardedOutsideCall([&] { source->Free(); }, "source->Free ( );");
    if (space) {
        std::lock_guard<std::recursive_mutex> lock(manager->criticalSection);
        space->release();
    }
}

int StationOptimizationSet::AddRef()
{
    return ++count_;
}

int StationOptimizationSet::Release()
{
    // The new count is kept in a local because the member is gone after delete this.
    const int left = --count_;
    if (left == 0)
        delete this;
    return left;
}

namespace {

// Asks the source for iid under the guard; null when refused or failed.
void* QuerySource(IPomarelSet* source, const GUID& iid)
{
    void* out = nullptr;
    bool given = false;
    if (!source)
        return nullptr;
    try {
        CallGuarded([&] { given = source->Query(iid, &out); });
    } catch (...) {
        error_printf("Error in external code: source->Query (iid, &out);\n");
        return nullptr;
    }
    // A pointer written by a source that answered false is not handed on.
    return given ? out : nullptr;
}

}  // namespace

IPomarel2* StationOptimizationSet::CreatePomarel2()
{
    auto* outside = static_cast<IPomarel2*>(QuerySource(source, IID_IPomarel2));
    if (!outside) {
        if (FirstOptimizerNotice(NOTICE_POMAREL2_REFUSED))
            error_printf("Optimization: IPomarel2 object could not created. Please check <%s> file. If it is not help "
                         "please contact to your distributor.\n",
                         POMAREL_LIBRARY);
        return nullptr;
    }
    // This reference belongs to the new wrapper and is given back in GuardedPomarelCore::finish,
    // so the set outlives the wrappers it creates.
    AddRefPairLocked(manager, this, nullptr);
    return new GuardedPomarel2(this, outside);
}

IPomarel3* StationOptimizationSet::CreatePomarel3()
{
    auto* outside = static_cast<IPomarel3*>(QuerySource(source, IID_IPomarel3));
    if (!outside) {
        if (FirstOptimizerNotice(NOTICE_POMAREL3_REFUSED))
            error_printf("Optimization: IPomarel3 object could not created. Please check <%s> 2.0.0.53 or later. If it "
                         "is not help please contact to your distributor.\n",
                         POMAREL_LIBRARY);
        return nullptr;
    }
    // Taken for the wrapper as in CreatePomarel2 and returned by its Free.
    AddRefPairLocked(manager, this, nullptr);
    return new GuardedPomarel3(this, outside);
}

// ---------------------------------------------------------------------------

GuardedPomarelCore::Outcome GuardedPomarelCore::run(void (*routine)(void*), void* argument)
{
    try {
        CallGuarded(routine, argument);
        return Outcome::Done;
    } catch (const _ErrorState& error) {
        return error.code == ERROR_PROCESSOR_FAULT ? Outcome::Fault : Outcome::Exception;
    } catch (...) {
        return Outcome::Exception;
    }
}

// The form for wrappers that keep the dead flag themselves: the caller passes its flag by
// reference, and a fault sets it for good. Answers true only when the routine ran to its end; with
// the flag set it is not run and nothing is printed.
bool GuardedPomarelCore::runOnce(bool& dead, void (*routine)(void*), void* argument, const char* line,
                                 const char* object)
{
    if (dead)
        return false;
    const Outcome outcome = run(routine, argument);
    if (outcome == Outcome::Done)
        return true;
    error_printf("%s", line);
    if (outcome == Outcome::Fault) {
        dead = true;
        error_printf("External code faulted: the %s object is not called again.\n", object);
    }
    return false;
}

// Runs any callable through the plain function pointer that run takes. The address of call travels
// as a void pointer and the captureless lambda casts it back, which works because call stays alive
// until run returns. The line is printed for each failure, unlike in search.
template <class F> bool GuardedPomarelCore::forward(F&& call, const char* line)
{
    if (dead_)
        return false;
    const Outcome outcome = run([](void* f) { (*static_cast<std::remove_reference_t<F>*>(f))(); }, &call);
    if (outcome == Outcome::Done)
        return true;
    error_printf("%s", line);
    if (outcome == Outcome::Fault)
        reportFault();
    return false;
}

// Like forward, but a failure goes to reportFailure, which prints the first one and counts the
// rest. This keeps repeated searches from printing a message for every failed call.
template <class F> bool GuardedPomarelCore::search(F&& call, const char* firstError, double bound)
{
    if (dead_)
        return false;
    const Outcome outcome = run([](void* f) { (*static_cast<std::remove_reference_t<F>*>(f))(); }, &call);
    if (outcome == Outcome::Done)
        return true;
    reportFailure(firstError, bound);
    if (outcome == Outcome::Fault)
        reportFault();
    return false;
}

template <class F> void GuardedPomarelCore::finish(F&& end)
{
    // After a fault the outside object is left as it is: ending it could
    // fault again.
    forward(std::forward<F>(end), "Error in external code: m_pPomarel->Free();\n");
    // The summary reads the model's name and the restrictions through owner_, so it must come
    // before the release below, which may destroy the set.
    summarise();
    if (owner_)
        ReleasePairLocked(owner_->manager, owner_, nullptr);
}

// firstError is used as a printf format and must hold exactly one conversion for a double, which
// receives the bound. Bit 2 of reportFlags_ marks that the first failure was printed; reportNan
// uses bit 1, so each kind gets its own first message while both share errorCount_.
void GuardedPomarelCore::reportFailure(const char* firstError, double bound)
{
    if (!(reportFlags_ & 2u)) {
        error_printf(firstError, bound);
        error_printf("Model: %s and %i restrictions\n", modelName(), restrictionCount());
        reportFlags_ |= 2u;
    }
    ++errorCount_;
}

void GuardedPomarelCore::reportNan(double bound)
{
    // Clears the floating-point exception flags, so that those raised along with the nan do not
    // stay set for later code that tests them.
    std::feclearexcept(FE_ALL_EXCEPT);
    if (!(reportFlags_ & 1u)) {
        error_printf("First 'nan' value from IPomarel2::Pomarel (x,x,%.6f)\n", bound);
        error_printf("Model: %s and %i restrictions\n", modelName(), restrictionCount());
        reportFlags_ |= 1u;
    }
    ++errorCount_;
}

// From here on forward and search return false at once, and finish no longer calls the outside
// Free.
void GuardedPomarelCore::reportFault()
{
    dead_ = true;
    error_printf("External code faulted: the pomarel object is not called again.\n");
}

void GuardedPomarelCore::summarise()
{
    // A single error was already printed in full when it happened. After three failed searches the
    // log holds the first message and then a total of 3.
    if (errorCount_ > 1)
        error_printf("Number of errors. %i. Model: %s and %i restrictions.\n", errorCount_, modelName(),
                     restrictionCount());
}

const char* GuardedPomarelCore::modelName() const
{
    const char* name = owner_ ? GetObjectName(owner_->model) : nullptr;
    // The name goes to a %s conversion, which must not receive null, so a missing owner or name
    // becomes an empty string.
    return name ? name : "";
}

int GuardedPomarelCore::restrictionCount() const
{
    return owner_ ? static_cast<int>(owner_->restrictions.size()) : 0;
}

// ---------------------------------------------------------------------------

GuardedPomarel2::GuardedPomarel2(StationOptimizationSet* owner, IPomarel2* outside)
    : GuardedPomarelCore(owner), m_pPomarel(outside)
{
}

void GuardedPomarel2::Free()
{
    // finish must run before delete this, since it uses m_pPomarel and the counters. The wrapper
    // must not be used after Free.
    finish([this] { m_pPomarel->Free(); });
    delete this;
}

void GuardedPomarel2::Corvane(const POLYHEDRON* phDiamond)
{
    forward([&] { m_pPomarel->Corvane(phDiamond); }, "Error in external code: m_pPomarel->Corvane(phDiamond);\n");
}

void GuardedPomarel2::ModifyDiamondVertex(const DEVORU* pPoint, int nPoint)
{
    forward([&] { m_pPomarel->ModifyDiamondVertex(pPoint, nPoint); },
            "Error in external code: m_pPomarel->ModifyDiamondVertex (pPoint, nPoint);\n");
}

// True means that the search ran, the outside object said yes and the result is not nan. A nan is
// counted as an error and turned into false, but it stays in *dblResult, so the caller should read
// the result only after true.
bool GuardedPomarel2::Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound)
{
    bool answer = false;
    if (!search([&] { answer = m_pPomarel->Pomarel(dblResult, cfConform, dblBound); },
                "First error in IPomarel2::Pomarel (x,x,%.6f)\n", dblBound))
        return false;
    if (!answer)
        return false;
    if (dblResult && std::isnan(*dblResult)) {
        reportNan(dblBound);
        return false;
    }
    return true;
}

bool GuardedPomarel2::getPomarel2(IPomarel2** out)
{
    // Hands out the wrapper itself, so calls through the result stay guarded. No reference is
    // counted for it.
    if (out)
        *out = this;
    return true;
}

bool GuardedPomarel2::queryInterface(const GUID& iid, void** out)
{
    if (!owner() || !owner()->source || !out)
        return false;
    // Only these three interfaces are passed on to the source. *out is written only on success and
    // keeps its old value on every refusal.
    if (iid != IID_IPomarel2 && iid != IID_IPomarel3 && iid != IID_PomarelExtra)
        return false;
    void* given = QuerySource(owner()->source, iid);
    if (!given)
        return false;
    *out = given;
    return true;
}

GuardedPomarel3::GuardedPomarel3(StationOptimizationSet* owner, IPomarel3* outside)
    : GuardedPomarelCore(owner), m_pPomarel(outside)
{
}

// Ends the wrapper in the same order as GuardedPomarel2::Free: outside object, summary, reference
// to the set, then the wrapper itself.
void GuardedPomarel3::Free()
{
    finish([this] { m_pPomarel->Free(); });
    delete this;
}

void GuardedPomarel3::Corvane(const POLYHEDRON* phDiamond)
{
    forward([&] { m_pPomarel->Corvane(phDiamond); }, "Error in external code: m_pPomarel->Corvane(phDiamond);\n");
}

void GuardedPomarel3::ModifyDiamondVertex(const DEVORU* pPoint, int nPoint)
{
    forward([&] { m_pPomarel->ModifyDiamondVertex(pPoint, nPoint); },
            "Error in external code: m_pPomarel->ModifyDiamondVertex (pPoint, nPoint);\n");
}

bool GuardedPomarel3::Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound)
{
    // Starts as false because the lambda may be cut short before it assigns. After a completed
    // call the outside answer is returned unchanged.
    bool answer = false;
    if (!search([&] { answer = m_pPomarel->Pomarel(dblResult, cfConform, dblBound); },
                "First error in IPomarel3::Pomarel (x,x,%.6f)\n", dblBound))
        return false;
    return answer;
}

// Shares the dead flag, the error count and the first-failure flag with Pomarel: if a Pomarel call
// has already failed, a failure here is counted but not printed.
bool GuardedPomarel3::BoundPomarel(double* dblResult, const CONFORM* cfConform, const PLANE* aPlane,
                                   double dblBound)
{
    bool answer = false;
    if (!search([&] { answer = m_pPomarel->BoundPomarel(dblResult, cfConform, aPlane, dblBound); },
                "First error in IPomarel3::BoundPomarel (x,x,%.6f)\n", dblBound))
        return false;
    return answer;
}

// ---------------------------------------------------------------------------

namespace {

// Releases of outside objects run guarded; a failure is reported and the
// release goes on with the next object.
void ReleaseOutside(IAdapterObject* object)
{
    if (!object)
        return;
    try {
        CallGuarded([&] { object->Release(); });
    } catch (...) {
        error_printf("Error in external code: m_pLocalOptimization->Release();\n");
    }
}

void ReleaseExtra(CountedObject* extra)
{
    if (extra)
        extra->Release();
}

}  // namespace

// Takes over one reference each to outside and extra: they are not counted up here but are
// released in the destructor. The manager is counted, so it and its lock last as long as the
// wrapper. All three may be null.
LocalOptimizationDataWrapper::LocalOptimizationDataWrapper(IAdapterObject* outside, CountedObject* extra,
                                                           OptimizationManager* owner)
    : m_pLocalOptimizationData(outside), owner_(owner), extra_(extra)
{
    if (owner_)
        owner_->AddRef();
}

LocalOptimizationDataWrapper::~LocalOptimizationDataWrapper()
{
    // After a fault the outside object is left as it is.
    if (dead_)
        m_pLocalOptimizationData = nullptr;
    // Tells the outside object through a query that its work is ending. This must come before its
    // Release below; the answer is ignored and a failure does not stop the clean-up.
    if (m_pLocalOptimizationData) {
        void* ignored = nullptr;
        try {
            CallGuarded([&] { m_pLocalOptimizationData->Query(IID_LocalOptimizationDataEnd, &ignored); });
        } catch (...) {
            error_printf("Error in external code: m_pLocalOptimizationData->QueryInterface (iid, &out);\n");
        }
    }
    if (owner_) {
        {
            // The inner block drops the lock before owner_->Release(). The mutex is a member of
            // the manager, so it must not be held when the last reference to the manager may go.
            std::lock_guard<std::recursive_mutex> hold(owner_->criticalSection);
            ReleaseOutside(m_pLocalOptimizationData);
            ReleaseExtra(extra_);
        }
        owner_->Release();
    } else {
        ReleaseOutside(m_pLocalOptimizationData);
        ReleaseExtra(extra_);
    }
}

int LocalOptimizationDataWrapper::AddRef()
{
    return ++count_;
}

int LocalOptimizationDataWrapper::Release()
{
    const int left = --count_;
    if (left == 0)
        delete this;
    return left;
}

// Takes over a reference to parent as well as to outside and extra, so whoever passes this must
// have counted it beforehand, as CreateAlgorithm does.
LocalOptimizationWrapper::LocalOptimizationWrapper(IAdapterObject* outside,
                                                   LocalOptimizationDataWrapper* parent, CountedObject* extra,
                                                   OptimizationManager* owner)
    : m_pLocalOptimization(outside), owner_(owner), extra_(extra), parent_(parent)
{
    if (owner_)
        owner_->AddRef();
}

LocalOptimizationWrapper::~LocalOptimizationWrapper()
{
    // After a fault the pointer is dropped without a Release, because ReleaseOutside ignores null.
    // The parent, the extra object and the manager are still released.
    if (dead_)
        m_pLocalOptimization = nullptr;
    if (owner_) {
        {
            // The outside algorithm goes before the parent, so the data object it was created from
            // is still held while it is released.
            std::lock_guard<std::recursive_mutex> hold(owner_->criticalSection);
            ReleaseOutside(m_pLocalOptimization);
            ReleaseExtra(extra_);
        }
        {
            std::lock_guard<std::recursive_mutex> hold(owner_->criticalSection);
            if (parent_)
                parent_->Release();
        }
        owner_->Release();
    } else {
        // Used when there is no manager, as for wrappers made by
        // LocalOptimizationDataWrapper::CreateAlgorithm. The same releases then run without a
        // lock.
        ReleaseOutside(m_pLocalOptimization);
        if (parent_)
            parent_->Release();
        ReleaseExtra(extra_);
    }
}

int LocalOptimizationWrapper::AddRef()
{
    return ++count_;
}

int LocalOptimizationWrapper::Release()
{
    const int left = --count_;
    if (left == 0)
        delete this;
    return left;
}

// ---------------------------------------------------------------------------
// The guarded operations of the local-optimisation wrappers.

namespace guarded_pomarel {

inline constexpr const char* kLocalObject = "local optimisation";

// A query under the guard: the outside answer, or -1 after a failure.
template <class F> int GuardedQuery(bool& dead, F&& query, const char* line)
{
    // -1 stands for a call that failed and also for one not made because the wrapper is dead. Any
    // other value comes from the outside object.
    int answer = -1;
    if (!GuardedPomarelCore::runOnce(dead, [&] { answer = query(); }, line, kLocalObject))
        return -1;
    return answer;
}

template <class F> bool GuardedAnswer(bool& dead, F&& call, const char* line)
{
    // False covers a refusal by the outside object, a failed call and a dead wrapper alike; only
    // the last two kinds of failure differ in the log, as a dead wrapper prints nothing.
    bool answer = false;
    if (!GuardedPomarelCore::runOnce(dead, [&] { answer = call(); }, line, kLocalObject))
        return false;
    return answer;
}

inline constexpr const char* kAlgorithmQuery =
    "Error in external code: return m_pLocalOptimization->QueryInterface (guid, pInterface);\n";
inline constexpr const char* kDataQuery =
    "Error in external code: return m_pLocalOptimizationData->QueryInterface (guid, pInterface);\n";

}  // namespace guarded_pomarel

using guarded_pomarel::GuardedAnswer;
using guarded_pomarel::GuardedQuery;

int LocalOptimizationWrapper::QueryInterface(const GUID& guid, void** pInterface)
{
    return GuardedQuery(dead_, [&] { return algorithm()->Query(guid, pInterface); }, guarded_pomarel::kAlgorithmQuery);
}

int LocalOptimizationWrapper::QueryInterface2(const GUID& guid, void** pInterface)
{
    return GuardedQuery(dead_, [&] { return algorithm()->Query2(guid, pInterface); }, guarded_pomarel::kAlgorithmQuery);
}

void LocalOptimizationWrapper::CorvaneList(IAdapterObject* pDiamondList)
{
    // A fault here marks only this wrapper as dead. The parent data wrapper has its own flag and
    // can still create further algorithms.
    GuardedPomarelCore::runOnce(
        dead_, [&] { algorithm()->CorvaneList(pDiamondList); },
        "Error in external code: m_pLocalOptimization->CorvaneList (pDiamondList);\n", guarded_pomarel::kLocalObject);
}

bool LocalOptimizationWrapper::Calculate(void* pResult, const CONFORM& cfStart, double dblBound)
{
    return GuardedAnswer(
        dead_, [&] { return algorithm()->Calculate(pResult, cfStart, dblBound); },
        "Error in external code: return m_pLocalOptimization->Calculate (pResult, cfStart, dblBound);\n");
}

bool LocalOptimizationWrapper::CalculateBound(void* pResult, const CONFORM& cfStart, const PLANE& plPlane,
                                              double dblBound)
{
    return GuardedAnswer(
        dead_, [&] { return algorithm()->CalculateBound(pResult, cfStart, plPlane, dblBound); },
        "Error in external code: return m_pLocalOptimization->CalculateBound (pResult, cfStart, plPlane, "
        "dblBound);\n");
}

int LocalOptimizationDataWrapper::QueryInterface(const GUID& guid, void** pInterface)
{
    return GuardedQuery(dead_, [&] { return data()->Query(guid, pInterface); }, guarded_pomarel::kDataQuery);
}

int LocalOptimizationDataWrapper::QueryInterface2(const GUID& guid, void** pInterface)
{
    return GuardedQuery(dead_, [&] { return data()->Query2(guid, pInterface); }, guarded_pomarel::kDataQuery);
}

bool LocalOptimizationDataWrapper::CreateAlgorithm(const GUID& clsID, IAdapterObject** pAlgorithm,
                                                   void* pParameters)
{
    // The caller gets the pointer that the outside object stores, without a wrapper. The overload
    // that takes a LocalOptimizationWrapper pointer adds the guard.
    return GuardedAnswer(
        dead_, [&] { return data()->CreateAlgorithmOf(clsID, pAlgorithm, pParameters); },
        "Error in external code: return pData->CreateAlgorithm (clsID, pAlgorithm, pParameters);\n");
}

bool LocalOptimizationDataWrapper::CreateAlgorithmData(const GUID& clsID, IAdapterObject** pAlgorithmData,
                                                       void* pParameters)
{
    return GuardedAnswer(
        dead_, [&] { return data()->CreateAlgorithmData(clsID, pAlgorithmData, pParameters); },
        "Error in external code: return m_pLocalOptimizationData->CreateAlgorithmData (clsID, pAlgorithmData, "
        "pParameters);\n");
}

bool LocalOptimizationDataWrapper::CreateAlgorithm(LocalOptimizationWrapper** pLocal, void* pParameters)
{
    // The outside object writes to a local first, so *pLocal changes only when a wrapper has
    // really been made.
    IAdapterObject* local = nullptr;
    if (!pLocal || !GuardedAnswer(
                       dead_, [&] { return data()->CreateAlgorithm(&local, pParameters); },
                       "Error in external code: bAnswer = m_pLocalOptimizationData->CreateAlgorithm (pLocal, "
                       "pParameters);\n"))
        return false;
    // An outside object may answer true and still give nothing, and a wrapper around null must not
    // reach the caller.
    if (!local)
        return false;
    // Counts the reference that the new wrapper holds as its parent and gives back in its
    // destructor. The data wrapper therefore stays alive until the last algorithm made from it is
    // gone, even if its creator releases it earlier.
    AddRef();
    *pLocal = new LocalOptimizationWrapper(local, this, nullptr, nullptr);
    return true;
}
