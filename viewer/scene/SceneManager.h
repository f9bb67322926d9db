#pragma once
// The one object that knows every open scene: the scene list, the active
// scene, host events to the scenes and the mouse and shooter settings.

#include "api/KavemObjects.h"
#include "viewer/automation/AutoSceneManager.h"
#include "devoru/Devoru.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

class Scene;
class SceneItem;
class SceneHost;
class SceneLayerSource;
class SceneTree;
class WorkSpace;

// The box of a scanned model in model space: its corners, its centre
// (offset) and its diagonal (size).
struct ModelBounds {
    DEVORU offset{0, 0, 0};
    DEVORU low{0, 0, 0};
    DEVORU high{0, 0, 0};
    double size = 0;
};
// The placed vertices of the scanned model's first figure that has any;
// false without a model or a figure.
bool GetModelBounds(Kavem::ScannedModel* model, ModelBounds* bounds);

// Observes every item of the document's tree (a non-counted observer).
class SceneManager : public Kavem::IObserver, private AutoSceneHost {
public:
    // Makes the plug-in face (its first reference the manager's).
    SceneManager();
    virtual ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void SetWorkSpace(WorkSpace* workspace) { workspace_ = workspace; }
    WorkSpace* GetWorkSpace() const { return workspace_; }

    // Appends the scene and renumbers the titles; the first scene added
    // while none is active becomes active.
    void AddScene(Scene* scene);
    // The active scene becomes null when it is this one; titles renumbered.
    void RemoveScene(Scene* scene);
    int GetSceneCount() const { return static_cast<int>(scenes_.size()); }
    // Callers keep the index below the count.
    Scene* GetScene(int index) const { return scenes_[static_cast<size_t>(index)]; }
    int IndexOfScene(const Scene* scene) const;
    Scene* GetActiveScene() const { return activeScene_; }
    // Each change is announced as 2590 to the tree's observers.
    void SetActiveScene(Scene* scene);
    void DeactivateScene(Scene* scene);

    // Observes the tree's root item and all below it instead of the
    // former tree's (null: none).
    void SetTreeModel(SceneTree* tree);
    SceneTree* GetTreeModel() const { return tree_; }
    // The open model's layers as the scene windows show them (null: none).
    void SetLayerSource(SceneLayerSource* source) { layers_ = source; }
    SceneLayerSource* GetLayerSource() const { return layers_; }
    bool QueryGuid(const GUID& id, void** out) override;
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    // 2503, 2504 motions; 2550 observe the item; 2551 let it go and forget
    // the visibility of it and its subtree; 2591 to every scene.
    void OnUpdate(Kavem::ISubject* subject, Kavem::IMessage* message) override;

    // A motion in the scene camera's coordinates: moves the current item
    // when objects move, else turns the camera and its linked scenes.
    void ApplyMotion(Scene* scene, const CONFORM& motion);
    // Centres every camera on the target's shift, at its scale.
    void CenterOnObject(const CONFORM& target);
    // The workspace's work mode decides: 2 a diamond is broadcast as 1281;
    // 4 the views turn toward the diamond's axis; 5 scene 4 hears 1281.
    void OnItemSelected(SceneItem* item, SceneItem* previous);
    void SetHost(SceneHost* host) { host_ = host; }
    SceneHost* GetHost() const { return host_; }
    // "Scene %d" with the 1-based number, from index first on.
    void RenumberScenes(int first);

    // Every scene gets the event, in list order; then the scene tools
    // when the code is at most 0x7fff.
    void OnEvent(int code, intptr_t parameter);
    // One refresh request with the parameter to every scene.
    void RefreshScenes(int parameter) override;

    // ---- Scene tools through the plug-in face ----
    CVitrelAutoSceneManager* GetAutoSceneManager() const { return face_; }
    void DrawSceneTools(I2DSceneDraw* draw, int lowest, int highest) { face_->DrawTools2D(draw, lowest, highest); }
    void CollectSceneTools3D(I3DSceneDraw* draw) { face_->DrawTools3D(draw); }
    bool SceneToolsMouse(uint32_t message, uint32_t flags, int x, int y, ISceneContext* context, void* extra)
    {
        return face_->MouseToTools(message, flags, x, y, context, extra);
    }
    bool SceneToolsKey(uint32_t message, uint32_t key, uint32_t repeat, uint32_t flags)
    {
        return face_->KeyToTools(message, key, repeat, flags);
    }
    bool SceneToolsSetCursor(uint32_t message) { return face_->SetCursorToTools(message); }
    bool IsStereoBlocked() const { return face_->IsStereoBlocked(); }
    int GetPaintMode() const { return face_->GetPaintMode(); }

    // ---- Visibility of tree items (the same in every scene; the scene
    // argument selects nothing) ----
    // 3 switched off, 2 switched back on, 0 switched on, else the item's
    // own default.
    int GetVisibility(const SceneItem* item, const Scene* scene) const;
    // False when the item or a visibility parent above it is hidden.
    bool IsEffectivelyVisible(const SceneItem* item, const Scene* scene) const;
    // Records the new state and tells the item and its subtree's observers
    // whose effective visibility changed in a scene; answers the old state.
    int SetVisibility(SceneItem* item, const Scene* scene, int state);

    int GetMouseSetting() const { return mouseSetting_; }
    void SetMouseSetting(int value) { mouseSetting_ = value; }
    int GetMouseMode() const { return mouseMode_; }
    void SetMouseMode(int value) { mouseMode_ = value; }
    int GetShooterSetting() const { return shooterSetting_; }
    void SetShooterSetting(int value) { shooterSetting_ = value; }
    bool GetMoveObjects() const { return moveObjects_; }
    void SetMoveObjects(bool value) { moveObjects_ = value; }

private:
    // AutoSceneHost
    void SetBusy(bool on) override;
    bool IsStereoSwitchedOn() override;
    int FindTreeItem(const SceneItem* item) override;
    void SetItemVisibility(SceneItem* item, int state) override { SetVisibility(item, nullptr, state); }
    int GetItemVisibility(const SceneItem* item) override { return GetVisibility(item, nullptr); }
    bool IsItemEffectivelyVisible(const SceneItem* item) override { return IsEffectivelyVisible(item, nullptr); }

    CVitrelAutoSceneManager* face_;
    int mouseSetting_ = 0;
    int mouseMode_ = 4;
    int shooterSetting_ = 7;
    WorkSpace* workspace_ = nullptr;
    Scene* activeScene_ = nullptr;
    std::vector<Scene*> scenes_;
    bool moveObjects_ = false;
    void Observe(SceneItem* item, bool on);
    void ForgetVisibility(SceneItem* item);
    void AnnounceActiveScene();

    SceneTree* tree_ = nullptr;
    SceneLayerSource* layers_ = nullptr;
    SceneHost* host_ = nullptr;
    std::set<const SceneItem*> hiddenItems_;
    std::set<const SceneItem*> shownItems_;
    std::set<const SceneItem*> shownByDefaultHiddenItems_;
};
