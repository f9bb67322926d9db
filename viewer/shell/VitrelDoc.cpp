#include "viewer/shell/VitrelDoc.h"

#include "api/FileManager.h"
#include "viewer/automation/MainThreadRouter.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/shell/WorkSpace.h"

namespace {

// The automation root's router, whose cancel face accounts routed calls.
IMainThreadRouterCancel* RouterCancel(WorkSpace* workspace)
{
    CVitrelAutomation* automation = workspace ? workspace->GetAutomation() : nullptr;
    return automation ? automation->GetRouter() : nullptr;
}

}  // namespace

FileManagerHolder::FileManagerHolder() : manager_(Kavem::FileManager::makeFileManager()) {}

FileManagerHolder::~FileManagerHolder()
{
    if (manager_)
        manager_->Release();
}

int FileManagerHolder::Load(const char* path)
{
    try {
        return manager_->loadMMDFile(path);
    } catch (...) {
        return 0;
    }
}

CVitrelDoc::CVitrelDoc(WorkSpace* workspace) : workspace_(workspace)
{
    if (fileManager_.Get())
        fileManager_.Get()->AddObserver(treeModel_.ObserverFace());
    if (workspace_)
        treeModel_.SetSceneManager(workspace_->GetSceneManager());
    if (workspace_)
        workspace_->SetDocument(this);
    if (IMainThreadRouterCancel* cancel = RouterCancel(workspace_))
        cancel->Reopen();
}

CVitrelDoc::~CVitrelDoc()
{
    if (fileManager_.Get())
        fileManager_.Get()->RemoveObserver(treeModel_.ObserverFace());
    if (IMainThreadRouterCancel* cancel = RouterCancel(workspace_))
        cancel->Cancel();
    if (workspace_ && workspace_->GetDocument() == this) {
        workspace_->SetDocument(nullptr);
        workspace_->DropProjectWorkMode();
    }
}

bool CVitrelDoc::RouterAgreesToClose()
{
    IMainThreadRouterCancel* cancel = RouterCancel(workspace_);
    return !cancel || cancel->TryClose();
}

bool CVitrelDoc::OnSaveModified()
{
    return RouterAgreesToClose() && wxDocument::OnSaveModified();
}
