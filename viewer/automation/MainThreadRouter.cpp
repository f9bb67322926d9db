/*
 * Brings functors from other threads to the GUI thread by posting them to the main window, and
 * lets the caller wait for the end of the run. RunAndWait wraps the functor so that its
 * completion, a cancel or a timeout ends the wait. Separately, closed_, pending_ and guards_
 * decide whether the router may shut. Where both mutexes are needed, outer_ is locked before
 * inner_.
 */
#include "viewer/automation/MainThreadRouter.h"

#include "viewer/automation/Functor.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/VitrelAutomation.h"

namespace {

// Runs the inner functor and reports it done; waits end when it is done,
// when the router is cancelled, or when the main window goes.
class BlockingFunctor final : public FunctorBase {
public:
    BlockingFunctor(IFunctor* inner, RouterCancelState cancelled) : inner_(inner), cancelled_(std::move(cancelled))
    {
        // A wait can end by timeout or cancel before Invoke has run, so the wrapper keeps the
        // functor alive by itself.
        inner_->AddRef();
    }
    void Invoke() override
    {
        inner_->Invoke();
        // Set before the notice, so that a woken waiter finds its condition true.
        done_ = true;
        NotifyGuiWaiters();
    }

    void Wait(wxEvtHandler* window, long timeout)
    {
        WaitOnGuiThread(window, [this] { return done_.load() || cancelled_->load(); }, timeout);
    }

private:
    ~BlockingFunctor() override { inner_->Release(); }

    std::atomic<bool> done_{false};
    IFunctor* inner_;
    RouterCancelState cancelled_;
};

}  // namespace

CMainThreadRouter::CMainThreadRouter()
    : guiThread_(std::this_thread::get_id()), mainWindow_(GetMainWindow()),
      cancelled_(std::make_shared<std::atomic<bool>>(false))
{
}

CMainThreadRouter::~CMainThreadRouter() = default;

int CMainThreadRouter::AddRef()
{
    return ++count_;
}

int CMainThreadRouter::Release()
{
    const int left = --count_;
    if (left == 0)
        delete this;
    return left;
}

int CMainThreadRouter::QueryImpl(const GUID* id, void** out)
{
    if (AnswerQuery(id, out, static_cast<IMainThreadRouter*>(this), {IID_IBlwInterface, IID_IMainThreadRouter}) == 0)
        return 0;
    return AnswerQuery(id, out, static_cast<IMainThreadRouterCancel*>(this), {IID_IMainThreadRouterCancel});
}

bool CMainThreadRouter::OnGuiThread() const
{
    return std::this_thread::get_id() == guiThread_ || guiThread_ == std::thread::id();
}

void CMainThreadRouter::RunAndWait(IFunctor* functor, long timeout)
{
    if (!functor)
        return;
    // Waiting here would block the very thread that has to run the functor, so it runs directly,
    // without regard to closed_ or pending_.
    if (OnGuiThread()) {
        functor->AddRef();
        functor->Invoke();
        functor->Release();
        return;
    }
    {
        // Test and count share one lock: either TryClose sees this call as pending, or this call
        // sees the router closed.
        std::lock_guard<std::mutex> lock(inner_);
        if (closed_)
            return;
        ++pending_;
    }
    auto* wrapper = new BlockingFunctor(functor, cancelled_);
    if (PostFunctorToMainWindow(mainWindow_, wrapper))
        wrapper->Wait(mainWindow_, timeout);
    {
        std::lock_guard<std::mutex> lock(inner_);
        --pending_;
    }
    wrapper->Release();
}

void CMainThreadRouter::Post(IFunctor* functor)
{
    if (functor)
        PostFunctorToMainWindow(mainWindow_, functor);
}

void CMainThreadRouter::Run(IFunctor* functor)
{
    if (!functor)
        return;
    if (OnGuiThread())
        RunAndWait(functor, -1);
    else
        Post(functor);
}

void CMainThreadRouter::Cancel()
{
    *cancelled_ = true;
    NotifyGuiWaiters();
}

void CMainThreadRouter::Reopen()
{
    *cancelled_ = false;
    std::lock_guard<std::mutex> lock(inner_);
    closed_ = false;
    pending_ = 0;
}

// Both locks are held across the tests, so no guard or call can slip in before closed_ is set. A
// false answer changes nothing.
bool CMainThreadRouter::TryClose()
{
    std::lock_guard<std::mutex> outer(outer_);
    if (guards_ > 0)
        return false;
    std::lock_guard<std::mutex> inner(inner_);
    if (pending_ > 0)
        return false;
    closed_ = true;
    return true;
}

// Each true answer needs one LeaveGuard, or TryClose keeps failing; after false none is due.
bool CMainThreadRouter::EnterGuard()
{
    std::lock_guard<std::mutex> outer(outer_);
    std::lock_guard<std::mutex> inner(inner_);
    if (closed_)
        return false;
    ++guards_;
    return true;
}

void CMainThreadRouter::LeaveGuard()
{
    std::lock_guard<std::mutex> outer(outer_);
    --guards_;
}
