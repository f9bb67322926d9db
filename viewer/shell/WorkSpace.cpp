/*
 * Holds the scenes, the layout, the automation object and the list of open panels, and keeps them
 * in step with the current work mode and document. Switching modes compares the open panels with
 * those the mode lists, keeps the matches, closes or hides the rest and creates what is absent.
 * Events go out from one place in a fixed order. Modes also hold pointers to open panels, so the
 * open list is the authority on whether such a pointer may be used.
 */
#include "viewer/shell/WorkSpace.h"

#include "api/AppraiserContainers.h"
#include "viewer/automation/AppSwitches.h"
#include "viewer/automation/HostEvents.h"
#include "viewer/automation/MessageCenter.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/gem/ClarityEstimator.h"
#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/SceneView.h"
#include "viewer/shell/FigureElementFactory.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/Layout.h"
#include "viewer/automation/ShellProfile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

std::vector<std::pair<FVitrelPanel*, int>>& PanelFactories()
{
    // Created on first use, so factories can register during static initialisation in any order.
    // The list doesn't own them.
    static std::vector<std::pair<FVitrelPanel*, int>> factories;
    return factories;
}

bool SameGuid(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

}  // namespace

WorkSpaceRef WorkSpaceRefOf(WorkSpace* workspace)
{
    return workspace ? workspace->GetRef() : WorkSpaceRef();
}

// The order of construction counts: the profile settings are written into the scene manager, the
// automation object takes its face from it, and plug-ins load once scenes, appraiser data and
// layout are in place.
WorkSpace::WorkSpace() : workModes_(DefaultWorkModes())
{
    InstallFigureElements(this);
    sceneManager_ = new SceneManager();
    sceneManager_->SetWorkSpace(this);
    sceneManager_->SetHost(this);
    appraiserData_ = Kavem::IAppraiserDataContainer::MakeContainer();
    LoadProfileSettings();
    automation_ = new CVitrelAutomation(this);
    automation_->SetSceneManagerFace(sceneManager_->GetAutoSceneManager());
    layout_ = new CVitrelLayout(this);
    automation_->LoadPlugins();
    // The scenes place the rendering plug-in's HDR panel through the root
    // of the program's workspace.
    SceneView::SetHdrPanelMaker([](wxWindow* parent, SceneManager* manager) -> IVitrelCustomPanel* {
        // The callback captures nothing and finds the workspace through the scene manager; a null
        // at any step means no panel.
        static const GUID panelId = MakeGuid("{C4B5BC5F-D676-466A-94AC-3B4B87CCB180}");
        WorkSpace* workspace = manager ? manager->GetWorkSpace() : nullptr;
        CVitrelAutomation* root = workspace ? workspace->GetAutomation() : nullptr;
        return root ? root->CreatePanel(&panelId, parent, false) : nullptr;
    });
}

WorkSpace::~WorkSpace()
{
    ForgetFigureWorkSpace(this);
    // Panels close while the scenes, layout and automation they may refer to still exist.
    while (!openPanels_.empty())
        ClosePanelAt(openPanels_.size() - 1);
    if (sceneManager_) {
        // The settings live in the scene manager, so they are saved before it is deleted.
        WriteProfileInt("WorkSpace", "Mouse", sceneManager_->GetMouseSetting());
        WriteProfileInt("WorkSpace", "Shooter", sceneManager_->GetShooterSetting());
    }
    if (appraiserData_)
        appraiserData_->Release();
    delete sceneManager_;
    // Other methods test these pointers for null, so each is cleared once its object is gone.
    sceneManager_ = nullptr;
    delete layout_;
    layout_ = nullptr;
    if (automation_) {
        // Plug-ins are unloaded while the automation object still has its workspace. It is then
        // detached before the release, in case other references keep it alive.
        automation_->UnloadPlugins();
        automation_->DetachWorkSpace();
        automation_->Release();
    }
    automation_ = nullptr;
    // Faces plug-ins kept answer as without a workspace from now on.
    *self_ = nullptr;
}

void WorkSpace::SetSceneBusy(bool on)
{
    if (layout_)
        layout_->SetBusy(on);
}

void WorkSpace::SetLayoutViewSwitch(bool on)
{
    if (!layout_)
        return;
    layout_->SetOption6(on ? 1 : 0);
    layout_->RefreshViews();
}

// The flag lives in its own byte, shared with GetProperty and SetProperty; other ids go to a map
// and read as 0 until set. After SetProperty stores 5, GetProperty returns 5 but this returns 1.
int WorkSpace::GetOption(int id) const
{
    if (id == WORKSPACE_PROPERTY_FLAG)
        return property80000_ != 0 ? 1 : 0;
    const auto it = options_.find(id);
    return it == options_.end() ? 0 : it->second;
}

void WorkSpace::SetOption(int id, int value)
{
    if (id == WORKSPACE_PROPERTY_FLAG)
        property80000_ = value != 0 ? 1 : 0;
    else
        options_[id] = value;
}

int WorkSpace::GetSceneModeState() const
{
    return layout_ ? layout_->GetModeState() : 0;
}

IVitrelModel* WorkSpace::GetSceneModel() const
{
    return document_ ? document_->GetModel() : nullptr;
}

// Only 2 and 4 name a switch; other numbers read as false, and SetLayoutSwitch ignores them.
bool WorkSpace::GetLayoutSwitch(int which) const
{
    if (!layout_)
        return false;
    return which == 4 ? layout_->GetOption4() : which == 2 && layout_->GetOption2() != 0;
}

void WorkSpace::SetLayoutSwitch(int which, bool on)
{
    if (!layout_)
        return;
    if (which == 4)
        layout_->SetOption4(on);
    else if (which == 2)
        layout_->SetOption2(on ? 1 : 0);
}

void WorkSpace::LoadProfileSettings()
{
    if (GetAppSwitches().batch) {
        useAutoSave_ = false;
    } else {
        useAutoSave_ = GetProfileInt("AutoSave", "UseAutoSave", 1) != 0;
        // Minutes become milliseconds: the default of 15 gives 900000.
        autoSavePeriod_ = GetProfileInt("AutoSave", "PeriodMinutes", 15) * 60000;
    }
    const int mouse = GetProfileInt("WorkSpace", "Mouse", -1);
    // -1 stands for no stored value, and the scene manager then keeps its own setting.
    if (mouse != -1)
        sceneManager_->SetMouseSetting(mouse);
    const int shooter = GetProfileInt("WorkSpace", "Shooter", -1);
    if (shooter != -1)
        sceneManager_->SetShooterSetting(shooter);
}

// -1 asks for the current mode, and gives null when there is none. The pointer goes into
// workModes_, so it must not be kept across adding or dropping a project mode.
CWorkModeDescriptor* WorkSpace::GetWorkMode(int index)
{
    if (index == -1)
        index = currentMode_;
    if (index < 0 || index >= GetWorkModeCount())
        return nullptr;
    return &workModes_[static_cast<size_t>(index)];
}

// -2 only asks for the current mode, and a busy layout refuses the change; both return the current
// index. An index out of range returns -1. Selecting the current mode again keeps its panels,
// notes where their bars are and applies the scene settings anew.
int WorkSpace::SetWorkMode(int index)
{
    if (index == -2 || (layout_ && layout_->IsBusy()))
        return currentMode_;
    const int previous = currentMode_;
    if (index == currentMode_ && index >= 0) {
        for (VitrelPanelInfo& info : workModes_[static_cast<size_t>(index)].panels)
            if (info.panel && info.barState.valid &&
                std::find(openPanels_.begin(), openPanels_.end(), info.panel) != openPanels_.end())
                info.panel->GetBarState(info.barState);
    } else {
        if (index < 0 || index >= GetWorkModeCount())
            return -1;
        CWorkModeDescriptor& mode = workModes_[static_cast<size_t>(index)];
        // Pointers from an earlier run would make the matching below treat an entry as already
        // taken.
        for (VitrelPanelInfo& info : mode.panels)
            info.panel = nullptr;
        // Panels of the new mode stay; the others are hidden or closed.
        for (size_t i = 0; i < openPanels_.size();) {
            IVitrelPanel* panel = openPanels_[i];
            const int id = panel->GetId();
            auto info = std::find_if(mode.panels.begin(), mode.panels.end(), [&](const VitrelPanelInfo& p) {
                // An entry is matched once, so two open panels with the same id need two entries.
                // Plug-in panels share id 34 and are left unmatched; the loop below creates them
                // from their identifier.
                return id != PANEL_ID_PLUGIN && p.panelId == id && !p.panel;
            });
            if (info != mode.panels.end()) {
                info->panel = panel;
                ++i;
            } else if (panel->StaysAlive()) {
                // Leaves the open list without being closed, so it gets no further events from
                // here.
                panel->Show(false);
                openPanels_.erase(openPanels_.begin() + static_cast<long>(i));
            } else {
                ClosePanelAt(i);
            }
        }
        for (VitrelPanelInfo& info : mode.panels) {
            if (info.panel)
                continue;
            FVitrelPanel* factory = FindPanelFactory(info.panelId);
            if (!factory)
                continue;
            IVitrelPanel* panel = info.panelId == PANEL_ID_PLUGIN ? factory->CreatePlugin(info.guid, info.barState)
                                                                  : factory->Create();
            if (!panel)
                continue;
            info.panel = panel;
            // Put on the list, with its owner set, before Initialize runs; the bar state follows
            // and the document comes last.
            AppendPanel(panel);
            panel->Initialize();
            if (info.barState.valid)
                panel->SetBarState(info.barState);
            panel->SetDocument(document_);
        }
        // Changed only after the panels are exchanged; until then GetWorkMode(-1) still gives the
        // mode being left.
        currentMode_ = index;
    }
    Relayout();
    const CWorkModeDescriptor& mode = workModes_[static_cast<size_t>(currentMode_)];
    layout_->SetSceneMode(mode.sceneMode);
    for (int i = 0; i < sceneManager_->GetSceneCount(); ++i) {
        Scene* scene = sceneManager_->GetScene(i);
        scene->ResetView();
        // perSceneValues has room for four scenes, so later ones use the shared values. Scene 2,
        // parameter 3 reads position 4 * 2 + 3 = 11.
        for (int j = 0; j < 4; ++j)
            scene->SetViewParameter(j, mode.sharedValues || i > 3 ? mode.viewValues[j] : mode.perSceneValues[4 * i + j]);
    }
    // May copy modeState into the new mode, so it has to run before the record below is filled
    // from it.
    ModeChanged(previous, currentMode_);
    // Freed right after the broadcast; a receiver that needs the four numbers later must copy
    // them.
    auto record = std::make_unique<int32_t[]>(4);
    record[0] = 0;
    record[1] = currentMode_;
    record[2] = mode.modeState;
    record[3] = mode.modeSubState;
    BroadcastEvent(HOST_EVENT_WORK_MODE, reinterpret_cast<intptr_t>(record.get()));
    record.reset();
    sceneManager_->RefreshScenes(0);
    return currentMode_;
}

// Modes 0 and 1 hand their modeState to each other. Leaving either for another mode, or selecting
// it again, resets the layout's view kind instead.
void WorkSpace::ModeChanged(int previous, int current)
{
    if (previous == 0 && current == 1)
        workModes_[1].modeState = workModes_[0].modeState;
    else if (previous == 1 && current == 0)
        workModes_[0].modeState = workModes_[1].modeState;
    else if (previous == 0 || previous == 1)
        layout_->SetViewKind(0);
    if (current == 4 && document_) {
        // The last selected item, depth first.
        TreeItem* selected = nullptr;
        TraverseTreeItems(
            [](TreeItem* item, void* found) {
                if (item->IsSelected())
                    *static_cast<TreeItem**>(found) = item;
            },
            document_->GetTreeModel()->GetRootItem(), &selected);
        sceneManager_->OnItemSelected(selected, nullptr);
    }
    if (current == 5 && sceneManager_->GetSceneCount() > 3) {
        Scene* scene3 = sceneManager_->GetScene(3);
        scene3->OnEvent(1281, 0);
        scene3->OnEvent(769, 0);
    }
}

// The first mode with this id decides. The result is false when SetWorkMode ends on another mode,
// as it can while the layout is busy.
bool WorkSpace::SelectWorkModeByGuid(const GUID& id)
{
    for (int i = 0; i < GetWorkModeCount(); ++i)
        if (SameGuid(workModes_[static_cast<size_t>(i)].id, id))
            return SetWorkMode(i) == i;
    return false;
}

int WorkSpace::AddProjectWorkMode(const CWorkModeDescriptor& mode)
{
    workModes_.push_back(mode);
    // The caller's mode may carry panel pointers that don't belong to this copy.
    for (VitrelPanelInfo& info : workModes_.back().panels)
        info.panel = nullptr;
    projectMode_ = GetWorkModeCount() - 1;
    SetWorkMode(projectMode_);
    return projectMode_;
}

void WorkSpace::DropProjectWorkMode()
{
    // 0 means there is no project mode, and one is dropped only while it is the last entry, so the
    // indices of the other modes stay valid.
    if (projectMode_ <= 0 || projectMode_ != GetWorkModeCount() - 1)
        return;
    if (currentMode_ == projectMode_)
        SetWorkMode(0);
    workModes_.pop_back();
    // Still true when the layout was busy and refused the switch to mode 0; the index would then
    // point past the end.
    if (currentMode_ == projectMode_)
        currentMode_ = -1;
    projectMode_ = 0;
}

// Delivers in a fixed order: model, panels from the newest to the oldest, scenes, automation,
// layout, then the message centre. The calls are made directly, which is why callers can pass the
// address of a local. The result is that of the message centre, and false if the event doesn't get
// that far.
bool WorkSpace::BroadcastEvent(int code, intptr_t parameter)
{
    if (!broadcasting_)
        return false;
    // The open model answers first.
    if (document_ && document_->GetModel())
        document_->GetModel()->OnEvent(code, parameter);
    // Copied: a panel may close itself while it handles the event.
    const std::vector<IVitrelPanel*> panels = openPanels_;
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if (std::find(openPanels_.begin(), openPanels_.end(), *it) != openPanels_.end())
            (*it)->OnEvent(code, parameter);
    if (sceneManager_)
        sceneManager_->OnEvent(code, parameter);
    if (!automation_)
        return false;
    automation_->OnEvent(code, parameter);
    if (layout_)
        layout_->OnEvent(code, parameter);
    const GUID message = EventCodeToMessageGuid(code);
    // Codes without a message of their own stop here, after the receivers above have had them.
    if (message == MESSAGE_NO_EVENT)
        return false;
    return automation_->GetMessageCenter()->Send(CHANNEL_HOST, &message, parameter);
}

bool WorkSpace::OnIdle(int count)
{
    bool more = false;
    if (CVitrelMessageCenterImpl* center = automation_ ? automation_->GetMessageCenter() : nullptr) {
        // Receivers of the idle message ask for more time by writing a non-zero value here.
        int32_t busy = 0;
        center->Send(CHANNEL_HOST, &IDLE_MESSAGE, reinterpret_cast<intptr_t>(&busy));
        more = busy != 0;
    }
    const std::vector<IVitrelPanel*> panels = openPanels_;
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if (std::find(openPanels_.begin(), openPanels_.end(), *it) != openPanels_.end() && (*it)->OnIdle(count))
            more = true;
    return more;
}

// Searches from the newest, so the panel opened last wins when an id occurs twice.
IVitrelPanel* WorkSpace::FindPanel(int id) const
{
    for (auto it = openPanels_.rbegin(); it != openPanels_.rend(); ++it)
        if ((*it)->GetId() == id)
            return *it;
    return nullptr;
}

// True only when a new panel was created. An open one is just shown, and an id without a factory
// does nothing; both give false.
bool WorkSpace::ShowPanel(int id)
{
    if (IVitrelPanel* open = FindPanel(id)) {
        open->Show(true);
        return false;
    }
    FVitrelPanel* factory = FindPanelFactory(id);
    IVitrelPanel* panel = factory ? factory->Create() : nullptr;
    if (!panel)
        return false;
    AppendPanel(panel);
    Relayout();
    panel->SetDocument(document_);
    RecordModePanels();
    return true;
}

bool WorkSpace::ClosePanel(int id)
{
    for (size_t i = openPanels_.size(); i-- > 0;)
        if (openPanels_[i]->GetId() == id) {
            ClosePanelAt(i);
            Relayout();
            RecordModePanels();
            return true;
        }
    return false;
}

// index must be valid. The layout and the mode's panel list are left to the caller.
void WorkSpace::ClosePanelAt(size_t index)
{
    IVitrelPanel* panel = openPanels_[index];
    openPanels_.erase(openPanels_.begin() + static_cast<long>(index));
    // Close frees the panel, so the pointers to it in the modes, not just the current one, are
    // cleared first.
    for (CWorkModeDescriptor& mode : workModes_)
        for (VitrelPanelInfo& info : mode.panels)
            if (info.panel == panel)
                info.panel = nullptr;
    panel->Close();
}

void WorkSpace::AppendPanel(IVitrelPanel* panel)
{
    openPanels_.push_back(panel);
    // Lets VitrelPanelBase take itself off this list when it is destroyed.
    panel->SetOwner(this);
}

void WorkSpace::SetDocument(CVitrelDoc* document)
{
    // The workers and contour editing are stopped while document_ is still the old one.
    StopClarityWorkers();
    if (layout_ && layout_->IsContourEditing())
        layout_->SetContourEditing(false);
    document_ = document;
    if (sceneManager_) {
        sceneManager_->SetTreeModel(document ? document->GetTreeModel() : nullptr);
        sceneManager_->SetLayerSource(document ? document->GetModel() : nullptr);
    }
    const std::vector<IVitrelPanel*> panels = openPanels_;
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        (*it)->SetDocument(document);
    // Panels have been told of the null document before they are closed. With the mode at -1, the
    // next SetWorkMode takes the full path and opens the mode's panels again.
    if (!document) {
        while (!openPanels_.empty())
            ClosePanelAt(openPanels_.size() - 1);
        currentMode_ = -1;
        if (automation_)
            automation_->SetSolutionCounter(CVitrelAutomation::SOLUTION_COUNTER_RESET);
    }
    BroadcastEvent(document ? HOST_EVENT_DOCUMENT_SET : HOST_EVENT_DOCUMENT_CLEARED, 0);
}

// Only takes the panel off the open list, neither closing it nor clearing the modes' pointers.
// False means it wasn't there, which is normal when ClosePanelAt is at work.
bool WorkSpace::RemovePanel(IVitrelPanel* panel)
{
    auto it = std::find(openPanels_.begin(), openPanels_.end(), panel);
    if (it == openPanels_.end())
        return false;
    openPanels_.erase(it);
    return true;
}

// Replaces the current mode's list with the panels open now, in their opening order. A panel
// without a bar leaves its record invalid, so SetWorkMode won't place it later.
void WorkSpace::RecordModePanels()
{
    CWorkModeDescriptor* mode = GetWorkMode(-1);
    if (!mode)
        return;
    mode->panels.clear();
    for (IVitrelPanel* panel : openPanels_) {
        VitrelPanelInfo info;
        info.panelId = panel->GetId();
        info.guid = panel->GetGuid();
        panel->GetBarState(info.barState);
        info.panel = panel;
        mode->panels.push_back(info);
    }
    StoreSceneRenderModes();
}

// Copies up to four scenes' parameters; with fewer scenes the remaining rows keep their values.
// Scene 1, parameter 2 goes to position 6.
void WorkSpace::StoreSceneRenderModes()
{
    CWorkModeDescriptor* mode = GetWorkMode(-1);
    if (!mode || !sceneManager_)
        return;
    for (int i = 0; i < std::min(sceneManager_->GetSceneCount(), 4); ++i)
        for (int j = 0; j < 4; ++j)
            mode->perSceneValues[4 * i + j] = sceneManager_->GetScene(i)->GetViewParameter(j);
    // Otherwise SetWorkMode would go on using viewValues and ignore what was just stored.
    mode->sharedValues = 0;
}

void WorkSpace::RegisterPanelFactory(FVitrelPanel* factory, int id)
{
    PanelFactories().emplace_back(factory, id);
}

FVitrelPanel* WorkSpace::FindPanelFactory(int id)
{
    // When an id was registered twice, the first factory is the one found.
    for (const auto& [factory, factoryId] : PanelFactories())
        if (factoryId == id)
            return factory;
    return nullptr;
}

void WorkSpace::ClearPanelFactories()
{
    // The factories themselves aren't deleted; they belong to whoever registered them.
    PanelFactories().clear();
}

CVtiButton* WorkSpace::GetButton(int index) const
{
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[static_cast<size_t>(index)] : nullptr;
}

bool WorkSpace::GetProperty(int code, uint8_t& value) const
{
    // For other codes value is left untouched and the call returns false.
    if (code != WORKSPACE_PROPERTY_FLAG)
        return false;
    value = property80000_;
    return true;
}

bool WorkSpace::SetProperty(int code, uint8_t value)
{
    if (code != WORKSPACE_PROPERTY_FLAG)
        return false;
    property80000_ = value;
    return true;
}

void WorkSpace::Relayout()
{
    // The callback is optional; without one a layout request does nothing.
    if (relayout_)
        relayout_();
}
