#pragma once
// The one object that knows every open scene: the scene list, the active
// scene, host events to the scenes and the mouse and shooter settings.

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

class Scene;
class SceneItem;
class WorkSpace;

class SceneManager {
public:
    SceneManager() = default;
    ~SceneManager() = default;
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
    void SetActiveScene(Scene* scene);
    void DeactivateScene(Scene* scene);
    // "Scene %d" with the 1-based number, from index first on.
    void RenumberScenes(int first);

    // Every scene gets the event, in list order.
    void OnEvent(int code, intptr_t parameter);
    // One refresh request with the parameter to every scene.
    void RefreshScenes(int parameter);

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
    int mouseSetting_ = 0;
    int mouseMode_ = 4;
    int shooterSetting_ = 7;
    WorkSpace* workspace_ = nullptr;
    Scene* activeScene_ = nullptr;
    std::vector<Scene*> scenes_;
    bool moveObjects_ = false;
    std::set<const SceneItem*> hiddenItems_;
    std::set<const SceneItem*> shownItems_;
    std::set<const SceneItem*> shownByDefaultHiddenItems_;
};
