/*
 * Keeps the list of plug-in tools, passes the host's drawing, input, menu and event calls on to
 * them, and answers plug-ins about busy marks, object visibility and stereo. A walk takes a
 * reference to each listed tool, calls those that are still listed when their turn comes, and then
 * lets the references go, so a tool may change the list from inside its own call. Object keys are
 * checked against the host's tree on each use. Blockers keep the face alive and work on its shared
 * counts. After Detach the host pointer is null, and calls that need the host skip it.
 */
#include "viewer/automation/AutoSceneManager.h"

#include "viewer/automation/GuardedCall.h"
#include "viewer/automation/VitrelAutomation.h"

#include <algorithm>

namespace {

enum : int { TOOL_EVENT_ADDED = 2, TOOL_EVENT_REMOVED = 3 };

// A blocker: count 0 when handed out, one reference to the face; its
// block goes with its last reference.
template <class Interface, void (CVitrelAutoSceneManager::*Add)(), void (CVitrelAutoSceneManager::*Remove)()>
class TBlocker : public TVitrelRefCountImpl<Interface, 0> {
public:
    explicit TBlocker(CVitrelAutoSceneManager* face) : face_(face)
    {
        // The reference is taken first, so a blocker that outlives the scene manager's own
        // reference still has a face to unblock.
        face_->AddRef();
        (face_->*Add)();
    }
    int GetVersion() override { return 1; }

protected:
    // The block is lifted before the reference goes, because that Release may delete the face.
    ~TBlocker()
    {
        (face_->*Remove)();
        face_->Release();
    }
    CVitrelAutoSceneManager* face_;
};

class CStereoBlocker final
    : public TBlocker<IStereoBlocker, &CVitrelAutoSceneManager::AddStereoBlock, &CVitrelAutoSceneManager::RemoveStereoBlock> {
public:
    using TBlocker::TBlocker;
    // The mode is stored in the face and stays there after the blocker is gone; with several
    // blockers the last write counts.
    void SetPaintMode(int mode) override { face_->SetPaintMode(mode); }
};

// Counts in switchBlocks_ alone, so holding one neither blocks stereo output nor refreshes the
// scenes.
class CStereoSwitchBlocker final
    : public TBlocker<IStereoSwitchBlocker, &CVitrelAutoSceneManager::AddStereoSwitchBlock,
                      &CVitrelAutoSceneManager::RemoveStereoSwitchBlock> {
public:
    using TBlocker::TBlocker;
};

// A null id matches nothing, which covers a tool that gives no identifier.
bool SameId(const GUID* id, const GUID& other)
{
    return id && *id == other;
}

}  // namespace

CVitrelAutoSceneManager::~CVitrelAutoSceneManager()
{
    objects_.clear();
    ReleaseTools();
}

void CVitrelAutoSceneManager::ReleaseTools()
{
    // The list is emptied before the first Release, so a tool that calls back while it is being
    // let go finds no tools listed.
    std::vector<IVitrelCustomTool*> tools;
    tools.swap(tools_);
    LetGo(tools);
}

void CVitrelAutoSceneManager::Detach()
{
    // Cleared first: AddSceneTool refuses without a host, so a tool cannot list itself again while
    // ReleaseTools runs.
    host_ = nullptr;
    objects_.clear();
    ReleaseTools();
}

int CVitrelAutoSceneManager::LayerOf(IVitrelCustomTool* tool)
{
    // Stays null if the call sets nothing, and the tool then falls to layer 1.
    const GUID* id = nullptr;
    PluginCall("GetGuid", [&] { id = tool->GetGuid(); });
    if (SameId(id, TOOL_LAYER_950))
        return 950;
    if (SameId(id, IID_IVitrelSceneProgress))
        return 0x8100;
    return 1;
}

bool CVitrelAutoSceneManager::AddSceneTool(IVitrelCustomTool* tool, int)
{
    // Without scenes (detached) no tool is taken: it would never be let go.
    if (!host_ || !tool || std::find(tools_.begin(), tools_.end(), tool) != tools_.end())
        return false;
    PluginCall("GetName", [&] { tool->GetName(); });
    PluginCall("GetGuid", [&] { tool->GetGuid(); });
    // The tool hears of its addition before it is listed, so a walk started from inside this event
    // does not reach it yet.
    PluginCall("OnEvent", [&] { tool->OnEvent(TOOL_EVENT_ADDED, 0); });
    // The tool may have added itself meanwhile.
    if (std::find(tools_.begin(), tools_.end(), tool) != tools_.end())
        return false;
    // This is the list's own reference; RemoveSceneTool or ReleaseTools gives it back.
    tool->AddRef();
    // Once listed, the closing tool is at the back, so inserting before the last element is
    // enough: adding B to [A, closing] gives [A, B, closing].
    const bool closingPresent = std::any_of(tools_.begin(), tools_.end(), [](IVitrelCustomTool* listed) {
        const GUID* id = nullptr;
        PluginCall("GetGuid", [&] { id = listed->GetGuid(); });
        return SameId(id, TOOL_CLOSING_SCENE);
    });
    // The closing tool stays last.
    if (closingPresent)
        tools_.insert(tools_.end() - 1, tool);
    else
        tools_.push_back(tool);
    return true;
}

bool CVitrelAutoSceneManager::RemoveSceneTool(IVitrelCustomTool* tool)
{
    auto it = std::find(tools_.begin(), tools_.end(), tool);
    if (!tool || it == tools_.end())
        return false;
    PluginCall("GetName", [&] { tool->GetName(); });
    PluginCall("GetGuid", [&] { tool->GetGuid(); });
    // Unlisted before the event, so the tool is already out of the walks when it hears of its
    // removal; the list's reference keeps it alive until LetGo.
    tools_.erase(it);
    PluginCall("OnEvent", [&] { tool->OnEvent(TOOL_EVENT_REMOVED, 0); });
    LetGo({tool});
    return true;
}

bool CVitrelAutoSceneManager::BeginBusy()
{
    // Marks are not counted here: two BeginBusy calls and one EndBusy send the host true, true,
    // false.
    if (host_)
        host_->SetBusy(true);
    return true;
}

bool CVitrelAutoSceneManager::EndBusy()
{
    if (host_)
        host_->SetBusy(false);
    return true;
}

bool CVitrelAutoSceneManager::RefreshScenes(int parameter)
{
    if (host_)
        host_->RefreshScenes(parameter);
    return false;
}

IStereoBlocker* CVitrelAutoSceneManager::CreateStereoBlocker()
{
    // The block is in force as soon as this returns, though the count is still 0: the caller has
    // to AddRef the blocker, and its last Release lifts the block.
    return new CStereoBlocker(this);
}

bool CVitrelAutoSceneManager::IsStereoActive()
{
    return host_ && host_->IsStereoSwitchedOn() && !IsStereoBlocked();
}

IStereoSwitchBlocker* CVitrelAutoSceneManager::CreateStereoSwitchBlocker()
{
    return new CStereoSwitchBlocker(this);
}

bool CVitrelAutoSceneManager::SetObjectVisibility(const void* key, int state)
{
    SceneItem* item = nullptr;
    // ResolveObject succeeds only with a host, so host_ needs no check of its own below.
    if (!ResolveObject(key, &item))
        return false;
    host_->SetItemVisibility(item, state);
    return true;
}

int CVitrelAutoSceneManager::GetObjectVisibility(const void* key)
{
    SceneItem* item = nullptr;
    if (!ResolveObject(key, &item))
        return -1;
    return host_->GetItemVisibility(item);
}

int CVitrelAutoSceneManager::IsObjectHidden(const void* key)
{
    SceneItem* item = nullptr;
    // Three answers: -1 for a key that does not resolve, 0 for visible, 1 for hidden. A caller
    // testing for nonzero would take an unknown key for a hidden object.
    if (!ResolveObject(key, &item))
        return -1;
    return host_->IsItemEffectivelyVisible(item) ? 0 : 1;
}

std::vector<IVitrelCustomTool*> CVitrelAutoSceneManager::HoldTools() const
{
    // Every call needs a matching LetGo on the returned copy, or the tools are never freed.
    for (IVitrelCustomTool* tool : tools_)
        tool->AddRef();
    return tools_;
}

void CVitrelAutoSceneManager::LetGo(const std::vector<IVitrelCustomTool*>& tools)
{
    for (IVitrelCustomTool* tool : tools)
        PluginCall("Release", [&] { tool->Release(); });
}

namespace {

// Runs step for every held tool that is still listed, until one answers
// true; lets the held tools go.
template <class Step>
bool WalkTools(const std::vector<IVitrelCustomTool*>& held, const std::vector<IVitrelCustomTool*>& listed, Step step)
{
    bool taken = false;
    for (IVitrelCustomTool* tool : held) {
        // held is the snapshot and listed the live list: a tool removed by an earlier one is
        // passed over, and a tool added during the walk waits for the next one.
        if (taken || std::find(listed.begin(), listed.end(), tool) == listed.end())
            continue;
        taken = step(tool);
    }
    return taken;
}

IVitrelCustomInput* InputOf(IVitrelCustomTool* tool)
{
    IVitrelCustomInput* input = nullptr;
    PluginCall("GetInput", [&] { input = tool->GetInput(); });
    return input;
}

}  // namespace

void CVitrelAutoSceneManager::DrawTools2D(I2DSceneDraw* draw, int lowest, int highest)
{
    const std::vector<IVitrelCustomTool*> held = HoldTools();
    WalkTools(held, tools_, [&](IVitrelCustomTool* tool) {
        // The layer is asked for on each draw. With the range 1 to 950, tools on layers 1 and 950
        // draw and the progress tool on 0x8100 does not.
        const int layer = LayerOf(tool);
        if (layer < lowest || layer > highest)
            return false;
        PluginCall("Draw2D", [&] {
            if (IVitrelCustomDraw* face = tool->GetCustomDraw())
                face->Draw2D(draw);
        });
        return false;
    });
    LetGo(held);
}

void CVitrelAutoSceneManager::DrawTools3D(I3DSceneDraw* draw)
{
    const std::vector<IVitrelCustomTool*> held = HoldTools();
    WalkTools(held, tools_, [&](IVitrelCustomTool* tool) {
        PluginCall("Draw3D", [&] {
            if (IVitrelCustomDraw* face = tool->GetCustomDraw())
                face->Draw3D(draw);
        });
        return false;
    });
    LetGo(held);
}

bool CVitrelAutoSceneManager::MouseToTools(uint32_t message, uint32_t flags, int x, int y, ISceneContext* context,
                                           void* extra)
{
    const std::vector<IVitrelCustomTool*> held = HoldTools();
    const bool taken = WalkTools(held, tools_, [&](IVitrelCustomTool* tool) {
        IVitrelCustomInput* input = InputOf(tool);
        // Stays false for a tool without an input face, so the walk goes on to the next tool.
        bool consumed = false;
        if (input)
            PluginCall("OnMouse", [&] { consumed = input->OnMouse(message, flags, x, y, context, extra); });
        return consumed;
    });
    LetGo(held);
    return taken;
}

bool CVitrelAutoSceneManager::FillContextMenu(int x, int y, int flags, int scene, IVitrelContextMenu* menu)
{
    const std::vector<IVitrelCustomTool*> held = HoldTools();
    WalkTools(held, tools_, [&](IVitrelCustomTool* tool) {
        IVitrelCustomMenu* face = nullptr;
        PluginCall("GetMenu", [&] { face = tool->GetMenu(); });
        if (!face)
            return false;
        // The menu learns whose entries follow before the tool adds them. Each tool gets its turn,
        // since the step never answers true.
        if (menu)
            menu->BeginToolEntries(face, tool);
        PluginCall("FillContextMenu", [&] { face->FillContextMenu(x, y, flags, scene, menu); });
        return false;
    });
    LetGo(held);
    return true;
}

bool CVitrelAutoSceneManager::KeyToTools(uint32_t message, uint32_t key, uint32_t repeat, uint32_t flags)
{
    const std::vector<IVitrelCustomTool*> held = HoldTools();
    const bool taken = WalkTools(held, tools_, [&](IVitrelCustomTool* tool) {
        IVitrelCustomInput* input = InputOf(tool);
        bool consumed = false;
        if (input)
            PluginCall("OnKey", [&] { consumed = input->OnKey(message, key, repeat, flags); });
        return consumed;
    });
    LetGo(held);
    return taken;
}

bool CVitrelAutoSceneManager::SetCursorToTools(uint32_t message)
{
    const std::vector<IVitrelCustomTool*> held = HoldTools();
    const bool taken = WalkTools(held, tools_, [&](IVitrelCustomTool* tool) {
        IVitrelCustomInput* input = InputOf(tool);
        bool consumed = false;
        if (input)
            PluginCall("OnSetCursor", [&] { consumed = input->OnSetCursor(message); });
        return consumed;
    });
    LetGo(held);
    return taken;
}

int CVitrelAutoSceneManager::FindSceneTool(const GUID& id)
{
    // Only tools with an input face are counted. If A has input, B has none and C carries the id,
    // the answer is 2; a match on the first tool gives 1, which keeps 0 free for "not found".
    int withInput = 0;
    for (IVitrelCustomTool* tool : tools_) {
        const GUID* toolId = nullptr;
        PluginCall("GetGuid", [&] { toolId = tool->GetGuid(); });
        if (SameId(toolId, id))
            return 1 + withInput;
        if (InputOf(tool))
            ++withInput;
    }
    return 0;
}

void CVitrelAutoSceneManager::EventToTools(int code, intptr_t parameter)
{
    const std::vector<IVitrelCustomTool*> held = HoldTools();
    WalkTools(held, tools_, [&](IVitrelCustomTool* tool) {
        PluginCall("OnEvent", [&] { tool->OnEvent(code, parameter); });
        return false;
    });
    LetGo(held);
}

void CVitrelAutoSceneManager::AddStereoBlock()
{
    // Two blocks in a row take the count 0, 1, 2 and refresh once; removing both refreshes only on
    // the step from 1 to 0. The count changes before Refresh, so the redraw sees the new state.
    if (stereoBlocks_++ == 0)
        Refresh();
}

void CVitrelAutoSceneManager::RemoveStereoBlock()
{
    // An unmatched removal must not reach -1: the next block would then bring the count only to 0
    // and block nothing.
    if (stereoBlocks_ == 0)
        return;
    if (--stereoBlocks_ == 0)
        Refresh();
}

void CVitrelAutoSceneManager::RemoveStereoSwitchBlock()
{
    if (switchBlocks_ > 0)
        --switchBlocks_;
}

void CVitrelAutoSceneManager::ToggleOwnStereoBlock()
{
    // The command shares the count with the blockers and takes back just the one block it added,
    // which the flag records.
    if (ownStereoBlock_)
        RemoveStereoBlock();
    else
        AddStereoBlock();
    ownStereoBlock_ = !ownStereoBlock_;
}

bool CVitrelAutoSceneManager::RegisterObject(SceneItem* item, const void* key)
{
    // Neither pointer is owned, and the item is not checked here; ResolveObject does that on use.
    objects_[key] = item;
    return true;
}

bool CVitrelAutoSceneManager::ResolveObject(const void* key, SceneItem** item)
{
    if (!host_)
        return false;
    auto it = objects_.find(key);
    if (it == objects_.end())
        return false;
    // The stored pointer is only handed to the host for lookup, since the item may have left the
    // tree since it was registered.
    const int found = host_->FindTreeItem(it->second);
    if (found < 0)
        return false;
    // Only a definite "not in the tree" drops the key; a negative answer means there is no tree to
    // look in, and the entry is kept for later.
    if (found == 0) {
        objects_.erase(it);
        return false;
    }
    if (item)
        *item = it->second;
    return true;
}
