#pragma once
// The scene manager's face for plug-ins: the scene tools, which draw in
// every scene and see its mouse, keys, cursor and context menu before the
// viewer does; object visibility by registered key; busy marks; and the
// stereo blocks. The scene manager makes it, owns the first reference and
// detaches it when it goes. GUI thread only.

#include "viewer/automation/RefCountImpl.h"
#include "viewer/automation/VitrelPluginContract.h"

#include <map>
#include <vector>

class SceneItem;

// Draw layers of the scene tools.
constexpr GUID TOOL_LAYER_950 = MakeGuid("{F94B15F1-EBD4-466A-821A-8D631C2573A3}");
constexpr GUID IID_IVitrelSceneProgress = MakeGuid("{B443B329-E201-48D7-8C01-99F8FEE11739}");

// What the face asks of the scene manager that made it.
class AutoSceneHost {
public:
    virtual void RefreshScenes(int parameter) = 0;
    // Both busy flags of the main window's layout.
    virtual void SetBusy(bool on) = 0;
    // The workspace's stereo output is switched on.
    virtual bool IsStereoSwitchedOn() = 0;
    // -1 without an open document or a tree root, 0 when the item is not
    // in the document's tree, 1 when it is.
    virtual int FindTreeItem(const SceneItem* item) = 0;
    virtual void SetItemVisibility(SceneItem* item, int state) = 0;
    virtual int GetItemVisibility(const SceneItem* item) = 0;
    virtual bool IsItemEffectivelyVisible(const SceneItem* item) = 0;

protected:
    ~AutoSceneHost() = default;
};

class CVitrelAutoSceneManager final : public TVitrelRefCountImpl<IVitrelSceneManager> {
public:
    // Count 1: the maker's reference.
    explicit CVitrelAutoSceneManager(AutoSceneHost* host) : host_(host) {}

    // IVitrelSceneManager
    int GetVersion() override { return 4; }
    bool AddSceneTool(IVitrelCustomTool* tool, int unused) override;
    bool RemoveSceneTool(IVitrelCustomTool* tool) override;
    bool Refresh() override { return RefreshScenes(0); }
    bool BeginBusy() override;
    bool EndBusy() override;
    bool RefreshScenes(int parameter) override;
    IStereoBlocker* CreateStereoBlocker() override;
    bool IsStereoActive() override;
    IStereoSwitchBlocker* CreateStereoSwitchBlocker() override;
    bool SetObjectVisibility(const void* key, int state) override;
    int GetObjectVisibility(const void* key) override;
    int IsObjectHidden(const void* key) override;

    // ---- The host's side ----
    // The tools whose layer lies in [lowest, highest] draw in 2D.
    void DrawTools2D(I2DSceneDraw* draw, int lowest, int highest);
    void DrawTools3D(I3DSceneDraw* draw);
    // The first tool that consumes the input ends the walk: true.
    bool MouseToTools(uint32_t message, uint32_t flags, int x, int y, ISceneContext* context, void* extra);
    bool FillContextMenu(int x, int y, int flags, int scene, IVitrelContextMenu* menu);
    bool KeyToTools(uint32_t message, uint32_t key, uint32_t repeat, uint32_t flags);
    bool SetCursorToTools(uint32_t message);
    // 0 when no tool has the id, else 1 + the tools before it with input.
    int FindSceneTool(const GUID& id);
    void EventToTools(int code, intptr_t parameter);
    // A block is held while its count is above 0; the count never goes
    // below 0. The scenes refresh when the first block comes and the last
    // goes.
    void AddStereoBlock();
    void RemoveStereoBlock();
    bool IsStereoBlocked() const { return stereoBlocks_ > 0; }
    bool IsStereoSwitchBlocked() const { return switchBlocks_ > 0; }
    void AddStereoSwitchBlock() { ++switchBlocks_; }
    void RemoveStereoSwitchBlock();
    void SetPaintMode(int mode) { paintMode_ = mode; }
    int GetPaintMode() const { return paintMode_; }
    // Stores the item under the key, replacing an earlier entry.
    bool RegisterObject(SceneItem* item, const void* key);
    // False without a document or root, or for an unknown key; a key whose
    // item left the tree is dropped.
    bool ResolveObject(const void* key, SceneItem** item);
    // The scene manager goes: the tools are let go without being told, and
    // the face answers as one without scenes.
    void Detach();

    // The stereo command's own block (the controller's toggle): it never
    // lifts a block a plug-in's blocker holds.
    void ToggleOwnStereoBlock();
    bool HoldsOwnStereoBlock() const { return ownStereoBlock_; }

    size_t ToolCount() const { return tools_.size(); }
    IVitrelCustomTool* GetTool(size_t index) const { return tools_[index]; }
    // 950, 33024 (0x8100) for the scene-progress tool, else 1.
    static int LayerOf(IVitrelCustomTool* tool);

protected:
    ~CVitrelAutoSceneManager();

private:
    // The listed tools with a reference each, for a walk that a tool may
    // change.
    std::vector<IVitrelCustomTool*> HoldTools() const;
    static void LetGo(const std::vector<IVitrelCustomTool*>& tools);
    void ReleaseTools();

    AutoSceneHost* host_;
    std::vector<IVitrelCustomTool*> tools_;  // one reference each
    int stereoBlocks_ = 0;
    int switchBlocks_ = 0;
    int paintMode_ = 1;
    bool ownStereoBlock_ = false;
    std::map<const void*, SceneItem*> objects_;
};
