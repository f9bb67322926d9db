/*
 * Carries layout requests to the document's frame, the scenes and the current work mode, and
 * announces view and mode changes as workspace events. The frame, scene or mode is looked up anew
 * on each call, since it can change or be absent between calls. Options are kept in the settings
 * store, in the active scene, in a member or in a mix of these, and OnEvent carries some changed
 * stored values onward. RefreshViews is the one method that moves its work to the GUI thread by
 * itself.
 */
#include "viewer/shell/Layout.h"

#include "viewer/automation/Functor.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/Logger.h"
#include "viewer/automation/SettingsStore.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/WorkSpace.h"

#include <wx/docview.h>

#include <memory>

CVitrelLayout::CVitrelLayout(WorkSpace* workspace)
    : workspace_(workspace), mainWindow_(GetMainWindow()), guiThread_(std::this_thread::get_id())
{
}

CVitrelLayout::~CVitrelLayout()
{
    // Gives back the reference taken when the store was attached.
    SetSettingsStore(nullptr);
}

void CVitrelLayout::SetSettingsStore(ISettingsStore* store)
{
    // The new reference is taken before the old one is dropped. Setting the same store again at a
    // count of 1 thus goes 1, 2, 1; the other order would reach 0 and could destroy it.
    if (store)
        store->AddRef();
    if (store_)
        store_->Release();
    store_ = store;
}

SceneFrameFace* CVitrelLayout::ActiveSceneFrame() const
{
    CVitrelDoc* document = workspace_->GetDocument();
    wxView* view = document ? document->GetFirstView() : nullptr;
    // Only the document's first view counts; a frame of another class gives null, just like no
    // document or view.
    return view ? dynamic_cast<SceneFrameFace*>(view->GetFrame()) : nullptr;
}

void CVitrelLayout::RefreshViews()
{
    // The posted call passes this test on the GUI thread and does the work there. It captures
    // this, so the layout must still exist when it runs.
    if (std::this_thread::get_id() != guiThread_) {
        // Posted to the GUI thread, where the automation root runs it.
        IFunctor* request = MakeFunctor([this] { RefreshViews(); });
        PostFunctorToMainWindow(mainWindow_, request);
        request->Release();
        return;
    }
    CVitrelDoc* document = workspace_->GetDocument();
    if (!document)
        return;
    // Kind 0 needs only its scenes redrawn. Any other kind, VIEW_KIND_NO_FRAME included, updates
    // all views of the document.
    if (GetViewKind() != 0)
        document->UpdateAllViews();
    else
        workspace_->GetSceneManager()->RefreshScenes(0);
}

int CVitrelLayout::BeginUpdate()
{
    // Only the outermost pair acts: two nested pairs give depths 1, 2, 1, 0, with the scenes held
    // at the first 1 and released at 0. The depth is counted even without a document.
    if (++depth_ == 1 && workspace_->GetDocument()) {
        SceneManager* scenes = workspace_->GetSceneManager();
        for (int i = 0; i < scenes->GetSceneCount(); ++i)
            scenes->GetScene(i)->HoldUpdates();
    }
    return depth_;
}

int CVitrelLayout::EndUpdate()
{
    // Calls must pair with BeginUpdate: an extra one leaves -1, and the next BeginUpdate would
    // then reach 0 and hold nothing.
    if (--depth_ == 0 && workspace_->GetDocument()) {
        SceneManager* scenes = workspace_->GetSceneManager();
        for (int i = 0; i < scenes->GetSceneCount(); ++i)
            scenes->GetScene(i)->ReleaseUpdates();
    }
    return depth_;
}

int CVitrelLayout::ResetSceneView()
{
    SceneManager* scenes = workspace_->GetSceneManager();
    if (!workspace_->GetDocument() || scenes->GetSceneCount() == 0)
        return 0;
    // The count test above ensures that scene 0 exists as the fallback when none is active.
    Scene* scene = scenes->GetActiveScene() ? scenes->GetActiveScene() : scenes->GetScene(0);
    for (int index : {0, 1, 3, 2})
        scene->SetViewParameter(index, 0);
    return scene->SwitchViewParameters(0);
}

void CVitrelLayout::ApplyModeViewValues()
{
    SceneManager* scenes = workspace_->GetSceneManager();
    if (!workspace_->GetDocument() || scenes->GetSceneCount() == 0)
        return;
    Scene* scene = scenes->GetActiveScene() ? scenes->GetActiveScene() : scenes->GetScene(0);
    // The index -1 asks for the current work mode. Without one the scene keeps its parameters, but
    // the switch and the refresh still take place.
    if (CWorkModeDescriptor* mode = workspace_->GetWorkMode(-1))
        for (int j = 0; j < 4; ++j)
            scene->SetViewParameter(j, mode->viewValues[j]);
    scene->SwitchViewParameters(1);
    RefreshViews();
}

bool CVitrelLayout::SetSceneMode(int mode)
{
    if (SceneFrameFace* frame = ActiveSceneFrame())
        frame->SetSceneArrangement(mode);
    return false;
}

bool CVitrelLayout::SetViewKind(int kind)
{
    SceneFrameFace* frame = ActiveSceneFrame();
    if (!frame || !frame->SwitchView(kind))
        return false;
    // Sent only after the frame has accepted the kind, so listeners do not hear of a refused
    // switch.
    workspace_->BroadcastEvent(HOST_EVENT_VIEW_KIND, 0);
    return true;
}

int CVitrelLayout::GetViewKind()
{
    SceneFrameFace* frame = ActiveSceneFrame();
    return frame ? frame->GetViewKind() : VIEW_KIND_NO_FRAME;
}

bool CVitrelLayout::HasSceneFrame(int)
{
    return ActiveSceneFrame() != nullptr;
}

bool CVitrelLayout::SetActiveSceneOption(int option, int value)
{
    Scene* scene = workspace_->GetDocument() ? workspace_->GetSceneManager()->GetActiveScene() : nullptr;
    if (!scene)
        return false;
    scene->SetOption(option, value);
    return true;
}

int CVitrelLayout::StoreValue(const GUID& key, int fallback) const
{
    // Starts as the fallback, which is the answer when no store is attached.
    int32_t value = fallback;
    if (store_)
        store_->Get(key, value);
    return value;
}

bool CVitrelLayout::SetSceneOption1(int value)
{
    // Reaches the scene only; GetOption1 reads the store, so this call does not change its answer.
    return SetActiveSceneOption(1, value);
}

bool CVitrelLayout::GetOption1()
{
    return StoreValue(LAYOUT_OPTION1, 1) != 0;
}

bool CVitrelLayout::SetOption2(int value)
{
    // The scene comes first: without an active one nothing is stored and the call fails. A missing
    // store does not make it fail.
    if (!SetActiveSceneOption(2, value))
        return false;
    if (store_)
        store_->Set(LAYOUT_OPTION2, value);
    return true;
}

int CVitrelLayout::GetOption2()
{
    return StoreValue(LAYOUT_OPTION2, 0);
}

bool CVitrelLayout::SetSceneOption3(int value)
{
    return SetActiveSceneOption(3, value);
}

int CVitrelLayout::GetOption3()
{
    return StoreValue(LAYOUT_OPTION3, 1);
}

bool CVitrelLayout::SetOption4(bool value)
{
    // This option lives in the store alone, so it cannot be set without one.
    if (!store_)
        return false;
    store_->Set(LAYOUT_OPTION4, value ? 1 : 0);
    return true;
}

bool CVitrelLayout::GetOption4()
{
    return StoreValue(LAYOUT_OPTION4, 0) != 0;
}

bool CVitrelLayout::SetOption6(int value)
{
    option6_ = value;
    return true;
}

bool CVitrelLayout::SetOption5(int value)
{
    option5_ = value;
    return true;
}

int CVitrelLayout::GetOption5()
{
    // The last known value serves as the fallback, so the option keeps its value while no store is
    // attached.
    option5_ = StoreValue(LAYOUT_OPTION5, option5_);
    return option5_;
}

int CVitrelLayout::GetModeState()
{
    const CWorkModeDescriptor* mode = workspace_->GetWorkMode(-1);
    // 0 stands for a missing mode as well as for a real state 0.
    return mode ? mode->modeState : 0;
}

int CVitrelLayout::GetModeSubState()
{
    const CWorkModeDescriptor* mode = workspace_->GetWorkMode(-1);
    return mode ? mode->modeSubState : 0;
}

bool CVitrelLayout::BroadcastModeRecord(int code)
{
    const CWorkModeDescriptor* mode = workspace_->GetWorkMode(-1);
    // Work mode 2 with state 5 and sub-state 1 is sent as 0, 2, 5, 1. The array is freed on
    // return, so a receiver must read it during the broadcast and not keep the address. The
    // current mode must exist; both callers test that first.
    auto record = std::make_unique<int32_t[]>(4);
    record[0] = 0;
    record[1] = workspace_->GetCurrentWorkMode();
    record[2] = mode->modeState;
    record[3] = mode->modeSubState;
    workspace_->BroadcastEvent(code, reinterpret_cast<intptr_t>(record.get()));
    return true;
}

bool CVitrelLayout::SetModeState(uint32_t state)
{
    // Accepts 0 to 9. The parameter is unsigned, so a caller's -1 arrives as 4294967295 and is
    // refused too.
    if (state >= 10) {
        CurrentLogger()->Log("Vitrel", "Layout", "WARNING: LENSA-322, LENSA-306: SetCurrentModeState() - parameter incorrect",
                             LOG_WARNING, VERBOSITY_MINIMUM);
        return false;
    }
    CWorkModeDescriptor* mode = workspace_->GetWorkMode(-1);
    if (!mode)
        return false;
    // Written before the broadcast, which reads the state back from the mode.
    mode->modeState = static_cast<int32_t>(state);
    return BroadcastModeRecord(HOST_EVENT_MODE_STATE);
}

bool CVitrelLayout::SetModeSubState(int value)
{
    CWorkModeDescriptor* mode = workspace_->GetWorkMode(-1);
    if (!mode)
        return false;
    mode->modeSubState = value;
    return BroadcastModeRecord(HOST_EVENT_MODE_SUB_STATE);
}

void CVitrelLayout::OnEvent(int code, intptr_t parameter)
{
    // The parameter is taken as the address of a GUID for this event only, so the code must be
    // tested before the cast below.
    if (code != HOST_EVENT_OPTION_CHANGED || parameter == 0)
        return;
    const GUID& key = *reinterpret_cast<const GUID*>(parameter);
    // Options 2 and 4 have no branch here: a change to them in the store is not passed on.
    if (key == LAYOUT_OPTION5)
        SetOption5(GetOption5());
    else if (key == LAYOUT_OPTION3)
        SetSceneOption3(GetOption3());
    else if (key == LAYOUT_OPTION1)
        SetSceneOption1(GetOption1());
}
