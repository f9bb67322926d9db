/*
 * Grades a diamond's inclusions on the calling thread or on a worker. Prepare copies what grading
 * reads out of the open document into a ClarityInput, and ComputeClarity then works on those
 * copies. A background job carries its copies, the shared result, an estimator reference and a
 * cancel flag, and stays in the list of running jobs until its worker removes and deletes it.
 * Stopping sets the flags under the list's lock and waits for the list to empty.
 */
#include "viewer/gem/ClarityEstimation.h"

#include "api/AppraiserContainers.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "api/DiamondImp.h"
#include "document/Inclusion.h"
#include "sysdeck/Sync.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/WaitCursor.h"
#include "viewer/gem/ClarityGrading.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/VitrelInclusion.h"
#include "viewer/shell/ModelPolyhedra.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <condition_variable>
#include <list>

namespace {

POLYHEDRON* CopyPolyhedron(const POLYHEDRON* source)
{
    auto* copy = new POLYHEDRON();
    source->copyTo(*copy);
    return copy;
}

// The diamond's grade text by the current appraiser into the result, when
// it has none yet. False when the diamond has no appraiser data.
bool ReadAppraiserText(Kavem::Diamond* diamond, ClarityResult* result)
{
    {
        // The lock is held only for this check and again to store the text, not across the
        // appraiser calls between them.
        std::lock_guard<std::mutex> hold(result->lock);
        if (!result->appraiserText.empty())
            return true;
    }
    void* face = nullptr;
    if (!diamond || !diamond->QueryGuid(Kavem::IID_IAppraiserDataObject, &face) || !face)
        return false;
    auto* data = static_cast<Kavem::IAppraiserDataObject*>(face);
    int value = 0;
    const bool has = data->getValue(&value, Kavem::APPRAISER_KEY_CLARITY);
    data->Release();
    Kavem::IAppraiserContainer* container = Kavem::IAppraiserContainer::MakeContainer();
    Kavem::IAppraiser* appraiser = container->current();
    container->Release();
    if (appraiser) {
        Kavem::String text;
        // A missing value or option text leaves appraiserText empty but is no failure, so grading
        // goes on without it.
        if (has && appraiser->optionText(text, Kavem::APPRAISER_KEY_CLARITY, value)) {
            std::lock_guard<std::mutex> hold(result->lock);
            result->appraiserText = static_cast<const char*>(text);
        }
        appraiser->Release();
    }
    return true;
}

// One worker's record: the copies, the shared result and where to report.
struct ClarityJob {
    CClarityEstimator* estimator = nullptr;  // one reference
    ClarityInput input;
    bool hasInput = false;
    std::shared_ptr<ClarityResult> result;
    intptr_t owner = 0;
    wxEvtHandler* window = nullptr;
    // Set by StopWorkers and read by the worker without the list's lock, hence atomic.
    std::atomic<bool> cancel{false};
};

// lock guards the list of jobs; idle is signalled after each removal so that StopWorkers can test
// the list again.
struct Workers {
    std::mutex lock;
    std::condition_variable idle;
    std::list<ClarityJob*> running;
};

Workers& TheWorkers()
{
    static Workers* workers = new Workers();  // outlives every detached worker
    return *workers;
}

unsigned int ClarityWorker(void* argument)
{
    auto* job = static_cast<ClarityJob*>(argument);
    // Without input, because Prepare failed or a summary already existed, grading is skipped but
    // the done message is still posted.
    if (job->hasInput)
        ComputeClarity(job->input, job->result.get(), &job->cancel);
    {
        // busy is cleared before the message goes out, so its receiver does not find the result
        // still marked by this job.
        std::lock_guard<std::mutex> hold(job->result->lock);
        job->result->busy = false;
    }
    if (!job->cancel.load())
        PostWindowMessage(job->window, WM_HOST_EVENT, HOST_EVENT_CLARITY_DONE, job->owner);
    job->estimator->Release();
    Workers& workers = TheWorkers();
    {
        std::lock_guard<std::mutex> hold(workers.lock);
        // Removal and delete share one hold of the lock, so StopWorkers cannot set the flag of a
        // job that is already deleted.
        workers.running.remove(job);
        delete job;
    }
    workers.idle.notify_all();
    return 0;
}

}  // namespace

int CClarityEstimator::QueryImpl(const GUID* id, void** out)
{
    return AnswerQuery(id, out, static_cast<IClarityEstimator*>(this), {IID_IClarityEstimator, IID_IBlwInterface});
}

CClarityEstimator::Prepared CClarityEstimator::Prepare(IClarityTarget* target, ClarityInput* input)
{
    CVitrelDoc* document = workspace_ ? workspace_->GetDocument() : nullptr;
    CVitrelModel* model = document ? document->GetModel() : nullptr;
    if (!target || !model)
        return PREPARE_FAILED;
    const std::shared_ptr<ClarityResult> result = target->GetClarityResult();
    Kavem::Diamond* diamond = target->GetClarityDiamond();
    if (!result || !ReadAppraiserText(diamond, result.get()))
        return PREPARE_FAILED;
    {
        // An existing summary ends the preparation before any polyhedron is copied, so a diamond
        // already graded is not graded again.
        std::lock_guard<std::mutex> hold(result->lock);
        if (!result->summary.empty())
            return PREPARE_DONE;
    }
    auto* engine = dynamic_cast<Kavem::DiamondImp*>(diamond);
    input->diamond.reset(engine ? MakePlacedPolyhedron(engine->getGeometricModel()) : nullptr);
    if (!input->diamond)
        return PREPARE_FAILED;
    input->refractiveIndex = document->GetCrystal().GetRefractiveIndex();
    for (CKavemVitrelInclusion* inclusion : document->GetTreeModel()->GetInclusions()) {
        C3DInclusionContainer* container = inclusion ? inclusion->getContainer() : nullptr;
        auto* object = dynamic_cast<PolyhedronInclusion*>(inclusion ? inclusion->getInclusionObject() : nullptr);
        if (!container || !object || (object->getKind() != INCLUSION_CONVEX && object->getKind() != INCLUSION_NON_CONVEX))
            continue;
        // State 2 is left out of grading; state 1 is graded under a changed name, see below.
        if (container->GetGeometryState() == 2)
            continue;
        const POLYHEDRON* body = container->GetPolyhedron();
        POLYHEDRON* own = nullptr;
        if (!body && object->getPolyhedron(&own))
            body = own;
        if (!body || body->vertexCount == 0)
            continue;
        ClarityInclusionInput entry;
        entry.polyhedron.reset(CopyPolyhedron(body));
        Kavem::String name;
        inclusion->getName(name);
        entry.name = static_cast<const char*>(name);
        if (container->GetGeometryState() == 1) {
            // The name is cut at the marker, along with whatever follows it: "Cloud 3 (core)"
            // becomes "Cloud 3 [sandwich]".
            const size_t core = entry.name.find(" (core)");
            if (core != std::string::npos)
                entry.name.resize(core);
            entry.name += " [sandwich]";
        }
        if (const char* text = model->GetInclusionAppraisalText(inclusion))
            entry.appraiserText = text;
        entry.kind = container->GetCategory();
        // Category 0 gives way to the kind derived from the type id, which is 5, 3 or 2.
        if (entry.kind == 0)
            entry.kind = ClarityKindOfType(container->GetTypeId());
        input->inclusions.push_back(std::move(entry));
    }
    return PREPARE_INPUT;
}

// Returns true at once when a summary exists and false when preparation fails; the wait cursor
// covers only the grading itself, not the copying.
bool CClarityEstimator::Estimate(IClarityTarget* target)
{
    ClarityInput input;
    const Prepared prepared = Prepare(target, &input);
    if (prepared != PREPARE_INPUT)
        return prepared == PREPARE_DONE;
    WaitCursor wait;
    return ComputeClarity(input, target->GetClarityResult().get());
}

// True means only that a worker runs: a failed Prepare still starts one, which skips grading and
// reports back.
bool CClarityEstimator::EstimateAsync(IClarityTarget* target)
{
    if (!target || !target->GetClarityResult())
        return false;
    auto* job = new ClarityJob();
    job->hasInput = Prepare(target, &job->input) == PREPARE_INPUT;
    job->result = target->GetClarityResult();
    job->owner = target->GetClarityOwner();
    job->window = GetMainWindow();
    // The job gets an estimator and a reference of its own, so it does not depend on how long the
    // caller keeps this one.
    job->estimator = new CClarityEstimator(workspace_);
    job->estimator->AddRef();
    {
        std::lock_guard<std::mutex> hold(job->result->lock);
        // Must come before the thread starts; otherwise a quick worker could clear busy first and
        // it would then stay true.
        job->result->busy = true;
    }
    Workers& workers = TheWorkers();
    // Held across the thread start on purpose. A worker that finishes at once blocks at its
    // removal until push_back has run; without this it could delete the job first and leave a
    // dangling pointer in the list.
    std::lock_guard<std::mutex> hold(workers.lock);
    if (!BeginThread(&ClarityWorker, job)) {
        {
            std::lock_guard<std::mutex> holdResult(job->result->lock);
            job->result->busy = false;
        }
        // No thread took the job over, so its reference and memory are given back here.
        job->estimator->Release();
        delete job;
        return false;
    }
    workers.running.push_back(job);
    return true;
}

void CClarityEstimator::StopWorkers()
{
    Workers& workers = TheWorkers();
    std::unique_lock<std::mutex> hold(workers.lock);
    for (ClarityJob* job : workers.running)
        job->cancel.store(true);
    // The wait gives up the lock while it sleeps, which lets workers remove themselves; with an
    // empty list it returns at once.
    workers.idle.wait(hold, [&] { return workers.running.empty(); });
}

int CClarityEstimator::RunningWorkers()
{
    Workers& workers = TheWorkers();
    std::lock_guard<std::mutex> hold(workers.lock);
    return static_cast<int>(workers.running.size());
}

void CClarityEstimator::Install()
{
    SetClarityEstimatorMaker([](WorkSpace* workspace) -> IClarityEstimator* {
        auto* estimator = new CClarityEstimator(workspace);
        estimator->AddRef();
        return estimator;
    });
    SetClarityWorkersStopper(&CClarityEstimator::StopWorkers);
}
