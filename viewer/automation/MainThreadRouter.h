#pragma once
// Runs functors on the GUI thread for plug-ins and worker threads: posted
// to the main window as host event 65538, optionally waited for. Cancel
// frees every waiting caller; TryClose closes the router once no call and
// no guarded section is in progress.

#include "viewer/automation/BlwInterface.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class IFunctor;
class wxEvtHandler;

constexpr GUID IID_IMainThreadRouter = MakeGuid("{3DC8692C-ADFF-4C0C-BCF4-8DBE20DCEDFA}");
constexpr GUID IID_IMainThreadRouterCancel = MakeGuid("{75AE14DC-33B9-4341-9239-C9F563092D56}");

class IMainThreadRouter : public IBlwInterface {
public:
    // timeout in ms; -1 without limit.
    virtual void RunAndWait(IFunctor* functor, long timeout) = 0;
    virtual void Post(IFunctor* functor) = 0;
    virtual void Run(IFunctor* functor) = 0;
};

class IMainThreadRouterCancel : public IBlwInterface {
public:
    virtual void Cancel() = 0;
    virtual void Reopen() = 0;
    virtual bool TryClose() = 0;
    virtual bool EnterGuard() = 0;
    virtual void LeaveGuard() = 0;
};

// The router's cancel event: set by Cancel until Reopen. Shared with the
// waits it ends, which may outlive the router.
using RouterCancelState = std::shared_ptr<std::atomic<bool>>;

class CMainThreadRouter final : public IMainThreadRouter, public IMainThreadRouterCancel {
public:
    // The calling thread is the GUI thread; the main window is taken now.
    CMainThreadRouter();

    int AddRef() override;
    int Release() override;
    int QueryImpl(const GUID* id, void** out) override;

    void RunAndWait(IFunctor* functor, long timeout) override;
    void Post(IFunctor* functor) override;
    void Run(IFunctor* functor) override;

    void Cancel() override;
    void Reopen() override;
    bool TryClose() override;
    bool EnterGuard() override;
    void LeaveGuard() override;

    const RouterCancelState& CancelState() const { return cancelled_; }

private:
    ~CMainThreadRouter() override;
    bool OnGuiThread() const;

    std::atomic<int> count_{0};
    std::thread::id guiThread_;
    wxEvtHandler* mainWindow_;
    RouterCancelState cancelled_;
    std::mutex inner_;  // closed_, pending_
    bool closed_ = false;
    int pending_ = 0;
    std::mutex outer_;  // guards_
    int guards_ = 0;
};
