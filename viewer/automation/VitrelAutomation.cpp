#include "viewer/automation/VitrelAutomation.h"

#include "viewer/automation/Functor.h"
#include "viewer/automation/GuiMessageBox.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/Logger.h"
#include "viewer/automation/MainThreadRouter.h"
#include "viewer/automation/MessageCenter.h"

CVitrelAutomation::CVitrelAutomation(WorkSpace* workspace)
    : workspace_(workspace), mainWindow_(::GetMainWindow())
{
    messageCenter_ = new CVitrelMessageCenterImpl();
    messageCenter_->AddRef();
    messageBox_ = new CVitrelGUIMessageBox();
    messageBox_->AddRef();
    SetCurrentMessageBox(messageBox_);
    logger_ = new CVitrelLoggerAggregator();
    logger_->AddRef();
    SetCurrentLogger(logger_);
    router_ = new CMainThreadRouter();
    router_->AddRef();
    messageBox_->SetCancelState(router_->CancelState());
}

CVitrelAutomation::~CVitrelAutomation()
{
    ResetCurrentLogger();
    logger_->Release();
    messageCenter_->Release();
    ClearCurrentMessageBox();
    messageBox_->Release();
    router_->Release();
}

int CVitrelAutomation::AddRef()
{
    return ++count_;
}

int CVitrelAutomation::Release()
{
    const int left = --count_;
    if (left == 0)
        delete this;
    return left;
}

void CVitrelAutomation::OnEvent(int code, intptr_t parameter)
{
    if (code == HOST_EVENT_RUN_FUNCTOR) {
        auto* functor = reinterpret_cast<IFunctor*>(parameter);
        if (functor) {
            functor->Invoke();
            functor->Release();
        }
    }
}

namespace {

// A posted functor that never reached the GUI thread drops its reference.
void ReleasePostedFunctor(int, uintptr_t, intptr_t lParam)
{
    if (auto* functor = reinterpret_cast<IFunctor*>(lParam))
        functor->Release();
}

}  // namespace

bool PostFunctorToMainWindow(wxEvtHandler* window, IFunctor* functor)
{
    if (!window || !functor)
        return false;
    functor->AddRef();
    if (PostWindowMessage(window, WM_HOST_EVENT, HOST_EVENT_RUN_FUNCTOR, reinterpret_cast<intptr_t>(functor),
                          &ReleasePostedFunctor))
        return true;
    functor->Release();
    return false;
}
