#include "Device/ManualTools.h"

#include "C/Thread/Thread.h"
#include "glue_vc/HookTable.h"
#include "document/Layer.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/TerminalOutput.h"
#include "sysdeck/Sync.h"

#include <atomic>

namespace {

std::atomic<MANUAL_TOOLS_MAKER> gManualToolsMaker{nullptr};
constexpr unsigned int kManualToolsWaitMs = 1000;
constexpr unsigned int kManualToolsStartMs = 30000;

OBJECT* CopyManualToolsLayer(OBJECT* layer, OBJECT* second)
{
    if (!IsLayer(layer) || !IsLayer(second))
        return nullptr;
    auto* copy = new OBJECT_LAYER;
    copy->assignFrom(*static_cast<OBJECT_LAYER*>(second));
    return copy;
}

struct MANUAL_TOOLS_CALL {
    MANUAL_TOOLS_JOB* job;
    MANUAL_TOOLS_COMPUTATION* computation;
};

void MakeManualToolsComputation(void* argument)
{
    auto* call = static_cast<MANUAL_TOOLS_CALL*>(argument);
    if (MANUAL_TOOLS_MAKER maker = gManualToolsMaker.load())
        call->computation = maker(call->job->layer.get(), call->job->layerCopy.get());
}

void ReleaseManualToolsComputation(void* argument)
{
    auto* call = static_cast<MANUAL_TOOLS_CALL*>(argument);
    call->computation->result();
    call->computation->release();
}

}  // namespace

MANUAL_TOOLS_JOB::MANUAL_TOOLS_JOB(OBJECT* edited, OBJECT* second, OBJECT* from)
    : layer(edited), layerCopy(CopyManualToolsLayer(edited, second)), poster(from)
{
}

MANUAL_TOOLS_JOB::~MANUAL_TOOLS_JOB() = default;

bool MANUAL_TOOLS_QUEUE::take(std::unique_ptr<MANUAL_TOOLS_JOB>& job)
{
    if (jobs_.empty())
        return false;
    job = std::move(jobs_.front());
    jobs_.pop_front();
    while (job && !jobs_.empty() && jobs_.front() && jobs_.front()->layer.get() == job->layer.get()) {
        job = std::move(jobs_.front());
        jobs_.pop_front();
    }
    return true;
}

bool MANUAL_TOOLS_QUEUE::idle() const
{
    return jobs_.empty() || (jobs_.size() == 1 && !jobs_.front());
}

void SetManualToolsMaker(MANUAL_TOOLS_MAKER maker)
{
    gManualToolsMaker.store(maker);
}

const HookEntry kHookManualToolsMaker("ManualToolsMaker", [] { return gManualToolsMaker.load() != nullptr; });

MANUAL_TOOLS_WORKER::MANUAL_TOOLS_WORKER()
    : lock_(new CriticalSection), wake_(new Notification(0, 0, nullptr))
{
    Thread thread("Manual tools");
    thread.setTask(&MANUAL_TOOLS_WORKER::loop, this);
    thread.start();
    SingleLock started(wake_, 0);
    if (!started.Lock(kManualToolsStartMs))
        error_printf("The manual tools thread did not start\n");
    wake_->SetEvent();
}

void MANUAL_TOOLS_WORKER::post(OBJECT* layer, OBJECT* second, OBJECT* poster)
{
    auto job = std::make_unique<MANUAL_TOOLS_JOB>(layer, second, poster);
    SingleLock hold(lock_, 1);
    queue_.add(std::move(job));
    if (running_)
        running_->cancel();
    wake_->SetEvent();
}

void MANUAL_TOOLS_WORKER::postSeparator()
{
    SingleLock hold(lock_, 1);
    queue_.addSeparator();
    wake_->SetEvent();
}

int MANUAL_TOOLS_WORKER::taken() const
{
    SingleLock hold(lock_, 1);
    return taken_;
}

int MANUAL_TOOLS_WORKER::loop(void* argument)
{
    auto* worker = static_cast<MANUAL_TOOLS_WORKER*>(argument);
    worker->wake_->SetEvent();
    while (!WaitForEngineStop(0)) {
        std::unique_ptr<MANUAL_TOOLS_JOB> job;
        bool got;
        {
            SingleLock hold(worker->lock_, 1);
            got = worker->queue_.take(job);
        }
        if (got && job) {
            ChangeBusyCount(1);
            if (IsLayer(job->layer.get()) && IsLayer(job->layerCopy.get()))
                worker->perform(*job);
            ChangeBusyCount(-1);
        }
        if (got) {
            job.reset();
            SingleLock hold(worker->lock_, 1);
            ++worker->taken_;
            continue;
        }
        SingleLock wait(worker->wake_, 0);
        wait.Lock(kManualToolsWaitMs);
    }
    return 0;
}

void MANUAL_TOOLS_WORKER::perform(MANUAL_TOOLS_JOB& job)
{
    MANUAL_TOOLS_CALL call{&job, nullptr};
    if (!gManualToolsMaker.load())
        return;
    RunOnMainThread(&MakeManualToolsComputation, &call);
    if (!call.computation)
        return;
    {
        SingleLock hold(lock_, 1);
        running_ = call.computation;
    }
    call.computation->run();
    {
        SingleLock hold(lock_, 1);
        running_ = nullptr;
    }
    RunOnMainThread(&ReleaseManualToolsComputation, &call);
}

MANUAL_TOOLS_WORKER* GetManualToolsWorker()
{
    static CriticalSection* section = new CriticalSection;
    static MANUAL_TOOLS_WORKER* worker = nullptr;
    SingleLock hold(section, 1);
    if (!worker)
        worker = new MANUAL_TOOLS_WORKER;
    return worker;
}
