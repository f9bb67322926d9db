/*
 * Carries out automation requests on the running viewer: documents, photos, work modes, mode
 * states and custom panels. The faces reach the workspace and the automation root through refs
 * whose Get may answer null, so methods fetch the object anew and give a failure or neutral value
 * without it. Opening a document goes through a hook that must be set beforehand. In the other
 * direction, a document-changed message from the message center marks the workspace's document as
 * modified. The layout face's guarded setters go ahead only once a busy layout has become free.
 */
#include "viewer/automation/HostServices.h"

#include "viewer/automation/VitrelAutomation.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/WorkMode.h"
#include "viewer/shell/WorkSpace.h"

#include <wx/app.h>
#include <wx/docview.h>

namespace {
// One set shared by all workspace faces; while openDocument is unset, OpenDocument answers false.
WorkSpaceAutoHooks gHooks;
}  // namespace

void SetWorkSpaceAutoHooks(const WorkSpaceAutoHooks& hooks)
{
    gHooks = hooks;
}

// ---- Workspace face ----------------------------------------------------------------

CVitrelWorkSpaceAuto::CVitrelWorkSpaceAuto(WorkSpaceRef workspace, AutomationRef root, IVitrelMessageCenter* center)
    : workspace_(std::move(workspace)), root_(std::move(root)), center_(center)
{
    // The center is optional. Its reference is held for the life of this object, so the destructor
    // can still take the listener off before letting the center go.
    if (center_) {
        center_->AddRef();
        center_->AddListener(this, CHANNEL_ALL, &MESSAGE_DOCUMENT_CHANGED);
    }
}

CVitrelWorkSpaceAuto::~CVitrelWorkSpaceAuto()
{
    if (photoManager_)
        photoManager_->Release();
    if (center_) {
        center_->RemoveListenerEverywhere(this);
        center_->Release();
    }
}

bool CVitrelWorkSpaceAuto::OpenDocument(const char* path)
{
    WorkSpace* workspace = workspace_.Get();
    if (!workspace || !wxTheApp || !path || !gHooks.openDocument)
        return false;
    gHooks.openDocument(path);
    // The workspace is fetched again because the hook runs other code, after which the earlier
    // pointer may no longer hold.
    return workspace_.Get() && workspace_.Get()->GetDocument() != nullptr;
}

bool CVitrelWorkSpaceAuto::SaveDocument(const char* path)
{
    WorkSpace* workspace = workspace_.Get();
    CVitrelDoc* document = workspace ? workspace->GetDocument() : nullptr;
    if (!document || !path)
        return false;
    return document->OnSaveDocument(wxString::FromUTF8(path));
}

bool CVitrelWorkSpaceAuto::CloseDocuments()
{
    WorkSpace* workspace = workspace_.Get();
    if (!workspace)
        return false;
    if (CVitrelDoc* document = workspace->GetDocument()) {
        // Clearing the modified flag first keeps the forced close from asking about saving, so
        // unsaved changes in this document are dropped.
        document->Modify(false);
        if (wxDocManager* manager = document->GetDocumentManager())
            manager->CloseDocuments(true);
    }
    return true;
}

// Looks the photo manager up again for each request and keeps one reference to the latest. The
// result is borrowed: callers must not release it, and it is good until the next call or the
// destructor.
IVitrelPhotoManager* CVitrelWorkSpaceAuto::FreshPhotoManager()
{
    if (photoManager_)
        photoManager_->Release();
    photoManager_ = nullptr;
    CVitrelAutomation* root = root_.Get();
    void* face = nullptr;
    if (!root || !root->GetInterface(IID_IVitrelPhotoManager, &face) || !face)
        return nullptr;
    photoManager_ = static_cast<IVitrelPhotoManager*>(face);
    photoManager_->AddRef();
    return photoManager_;
}

bool CVitrelWorkSpaceAuto::AddPhotoFile(const char* path)
{
    IVitrelPhotoManager* manager = FreshPhotoManager();
    // The manager reports success as 0, which becomes true here; a null path fails before AddFile
    // is reached.
    return manager && path && manager->AddFile(path) == 0;
}

bool CVitrelWorkSpaceAuto::ImportPhotoFolder(const char* path)
{
    IVitrelPhotoManager* manager = FreshPhotoManager();
    return manager && path && manager->ImportFolder(path) == 0;
}

bool CVitrelWorkSpaceAuto::SelectWorkMode(const GUID* id)
{
    WorkSpace* workspace = workspace_.Get();
    return workspace && id && workspace->SelectWorkModeByGuid(*id);
}

bool CVitrelWorkSpaceAuto::SetModeState(int state)
{
    WorkSpace* workspace = workspace_.Get();
    CVitrelLayout* layout = workspace ? workspace->GetLayout() : nullptr;
    return layout && layout->SetModeState(static_cast<uint32_t>(state));
}

bool CVitrelWorkSpaceAuto::SetModeSubState(int value)
{
    WorkSpace* workspace = workspace_.Get();
    CVitrelLayout* layout = workspace ? workspace->GetLayout() : nullptr;
    return layout && layout->SetModeSubState(value);
}

bool CVitrelWorkSpaceAuto::QuitApplication()
{
    // CallAfter queues the exit for the event loop, so the caller gets its answer before the loop
    // ends. The application pointer is tested again because the lambda runs later.
    if (wxTheApp)
        wxTheApp->CallAfter([] {
            if (wxTheApp)
                wxTheApp->ExitMainLoop();
        });
    return true;
}

// Answers true for a document-changed message even when there is no document to mark, and false
// for other messages.
bool CVitrelWorkSpaceAuto::OnMessage(int, const GUID* message, intptr_t)
{
    if (!message || !(*message == MESSAGE_DOCUMENT_CHANGED))
        return false;
    WorkSpace* workspace = workspace_.Get();
    if (CVitrelDoc* document = workspace ? workspace->GetDocument() : nullptr)
        document->Modify(true);
    return true;
}

// ---- Custom panel factory --------------------------------------------------------

int CVitrelCustomPanelFactory::QueryImpl(const GUID* id, void** out)
{
    return AnswerQuery(id, out, static_cast<IBlwInterface*>(this), {IID_IVitrelCustomPanelFactory, IID_IBlwInterface});
}

IVitrelCustomPanel* CVitrelCustomPanelFactory::CreatePanel(const GUID* id, wxWindow* parent)
{
    CVitrelAutomation* root = root_.Get();
    if (!workspace_.Get() || !root || !id)
        return nullptr;
    // The workspace only has to exist; the panel itself is made by the root.
    return root->CreatePanel(id, parent, false);
}

// ---- Layout face -----------------------------------------------------------------

int CVitrelAutoLayout::QueryImpl(const GUID* id, void** out)
{
    return AnswerQuery(id, out, static_cast<IBlwInterface*>(this), {IID_IVitrelAutoLayout, IID_IBlwInterface});
}

GUID CVitrelAutoLayout::GetCurrentWorkMode()
{
    WorkSpace* workspace = workspace_.Get();
    const CWorkModeDescriptor* mode = workspace ? workspace->GetWorkMode(-1) : nullptr;
    // Without a workspace or a mode the answer is the all-zero GUID, so callers can compare
    // against GUID{}.
    return mode ? mode->id : GUID{};
}

// Tells whether the layout can change now. A busy layout is announced once and then tested again,
// so only work that ends during the broadcast itself turns the answer to true; nothing waits or
// retries.
bool CVitrelAutoLayout::LayoutFree()
{
    WorkSpace* workspace = workspace_.Get();
    CVitrelLayout* layout = workspace ? workspace->GetLayout() : nullptr;
    if (!layout)
        return false;
    if (!layout->IsBusy())
        return true;
    workspace->BroadcastEvent(HOST_EVENT_LAYOUT_BUSY, 0);
    // The broadcast may have taken the workspace or its layout away.
    workspace = workspace_.Get();
    layout = workspace ? workspace->GetLayout() : nullptr;
    return layout && !layout->IsBusy();
}

bool CVitrelAutoLayout::SetWorkModeById(const GUID* id)
{
    if (!id || !LayoutFree())
        return false;
    // Get needs no null test here, because LayoutFree has just found a workspace with a layout.
    // Keep the two calls next to each other.
    return workspace_.Get()->SelectWorkModeByGuid(*id);
}

int CVitrelAutoLayout::GetModeState()
{
    WorkSpace* workspace = workspace_.Get();
    CVitrelLayout* layout = workspace ? workspace->GetLayout() : nullptr;
    return layout ? layout->GetModeState() : 0;
}

bool CVitrelAutoLayout::SetModeStateGuarded(int state)
{
    return LayoutFree() && workspace_.Get()->GetLayout()->SetModeState(static_cast<uint32_t>(state));
}

int CVitrelAutoLayout::GetModeSubState()
{
    WorkSpace* workspace = workspace_.Get();
    CVitrelLayout* layout = workspace ? workspace->GetLayout() : nullptr;
    return layout ? layout->GetModeSubState() : 0;
}

bool CVitrelAutoLayout::SetModeSubStateGuarded(int value)
{
    return LayoutFree() && workspace_.Get()->GetLayout()->SetModeSubState(value);
}
