#include "viewer/shell/VitrelDoc.h"

#include "api/FileManager.h"
#include "viewer/automation/MainThreadRouter.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/photo/PhotoCollection.h"
#include "viewer/shell/VitrelModel.h"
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
    collections_.emplace_back(CreatePhotoCollection());
    model_ = std::make_unique<CVitrelModel>(this, workspace_);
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
    // The model goes before the collections it refers to, last first.
    model_.reset();
    while (!collections_.empty())
        collections_.pop_back();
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

CPhotoCollection* CVitrelDoc::GetPhotoCollection(int index)
{
    std::lock_guard<std::mutex> hold(photoLock_);
    if (index == -1)
        index = currentCollection_;
    return index >= 0 && index < static_cast<int>(collections_.size()) ? collections_[static_cast<size_t>(index)].get()
                                                                        : nullptr;
}

int CVitrelDoc::GetPhotoCollectionCount()
{
    std::lock_guard<std::mutex> hold(photoLock_);
    return static_cast<int>(collections_.size());
}

int CVitrelDoc::AddPhotoCollection(CPhotoCollection* collection)
{
    std::lock_guard<std::mutex> hold(photoLock_);
    collections_.emplace_back(collection);
    return static_cast<int>(collections_.size()) - 1;
}

bool CVitrelDoc::RemovePhotoCollection(CPhotoCollection* collection)
{
    std::lock_guard<std::mutex> hold(photoLock_);
    auto it = std::find_if(collections_.begin(), collections_.end(),
                           [&](const std::unique_ptr<CPhotoCollection>& each) { return each.get() == collection; });
    if (it == collections_.end())
        return false;
    collections_.erase(it);
    return true;
}

int CVitrelDoc::GetPhotoCount(int collection)
{
    CPhotoCollection* found = collection >= 0 ? GetPhotoCollection(collection) : nullptr;
    return found ? found->GetCount() : 0;
}

IPhotoItem* CVitrelDoc::GetPhoto(int collection, int photo)
{
    CPhotoCollection* found = collection >= 0 ? GetPhotoCollection(collection) : nullptr;
    return found ? found->GetPhoto(photo) : nullptr;
}

bool CVitrelDoc::RunCommand(int command)
{
    switch (command) {
    case CMD_SOLUTIONS_CHANGED:
        Modify(true);
        return true;
    case CMD_BODIES_NONE:
        crystal_.SetRefractiveIndex(2.42);
        return true;
    case CMD_CRYSTAL_VACUUM:
        crystal_.SetRefractiveIndex(1.0);
        return true;
    default:
        return false;
    }
}
