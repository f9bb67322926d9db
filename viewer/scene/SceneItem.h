#pragma once
// What the scene manager asks of an item of the model tree: its own
// default visibility, its visibility parent, its children and its
// observers. The model tree's items implement it.

#include "api/KavemObjects.h"

#include <vector>

// The observer face's identifier.
constexpr GUID IID_IObserver = {0x92FC248C, 0x8324, 0x4580, {0x99, 0xF2, 0x42, 0x59, 0x59, 0xFB, 0x01, 0xE2}};

class SceneItem {
public:
    // Visibility states: 0 shown (switched on), 1 hidden (by default),
    // 2 shown (by default), 3 hidden (switched off).
    enum : int { SHOWN_ON = 0, HIDDEN_DEFAULT = 1, SHOWN_DEFAULT = 2, HIDDEN_OFF = 3 };


    virtual int GetDefaultVisibility() const = 0;
    // Null at the top of the tree.
    virtual SceneItem* GetVisibilityParent() const = 0;
    virtual std::vector<SceneItem*> GetSceneChildren() const = 0;
    // Sends the message to the item's observers with a null sender.
    virtual void NotifyObservers(Kavem::IMessage* message) = 0;
    // The subject the scene manager observes.
    virtual Kavem::ISubject* GetSubject() = 0;
    // True for the model's current item (the one a motion moves).
    virtual bool IsCurrentItem() const = 0;
    // True while the item is selected in the tree.
    virtual bool IsSelectedItem() const { return false; }
    // Moves the engine object behind the item (a diamond or a layer) by a
    // placement in model coordinates; nothing for other items.
    virtual void MoveObject(const CONFORM& motion) = 0;
    virtual bool IsDiamond() const { return false; }
    // A diamond's axis: the normal of its first side turned by its
    // placement, unit length; false without sides or for other items.
    virtual bool GetDiamondAxis(DEVORU*) const { return false; }
    // A diamond's placed x axis, its first side's outward normal turned by
    // the placement, and the placement's origin; false without sides or
    // for other items.
    virtual bool GetDiamondFrame(DEVORU*, DEVORU*, DEVORU*) const { return false; }

protected:
    ~SceneItem() = default;
};

// The first item, depth first from `item`, that is the current one and a
// diamond; null for none.
inline SceneItem* FindCurrentDiamond(SceneItem* item)
{
    if (!item)
        return nullptr;
    if (item->IsCurrentItem() && item->IsDiamond())
        return item;
    for (SceneItem* child : item->GetSceneChildren())
        if (SceneItem* found = FindCurrentDiamond(child))
            return found;
    return nullptr;
}

// The item that a tree message about one item carries.
class SceneItemMessage {
public:
    virtual SceneItem* GetSceneItem() const = 0;

protected:
    ~SceneItemMessage() = default;
};

class IVitrelModel;

// What the scene manager asks of the workspace that owns it.
class SceneHost {
public:
    virtual int GetSceneWorkMode() const = 0;
    virtual bool BroadcastSceneEvent(int code, intptr_t parameter) = 0;
    // Both busy flags of the main window's layout.
    virtual void SetSceneBusy(bool) {}
    // The workspace's stereo output is switched on.
    virtual bool IsSceneStereoOn() const { return false; }
    // The scene frame's switches: the layout's view switch (the views are
    // refreshed after it), the workspace's option flags, and the layout's
    // stored switches (2: the one that also sets the active scene's switch
    // A, 4: the work-mode-1 switch).
    virtual void SetLayoutViewSwitch(bool) {}
    // The workspace's integer options by id (an unset one reads 0).
    virtual int GetWorkspaceOption(int) const { return 0; }
    virtual void SetWorkspaceOption(int, int) {}
    virtual bool GetLayoutSwitch(int) const { return false; }
    virtual void SetLayoutSwitch(int, bool) {}
    // Keeps the scenes' render modes in the current work mode.
    virtual void StoreSceneRenderModes() {}
    // The mode state (0 to 9) of the current work mode.
    virtual int GetSceneModeState() const { return 0; }
    // The document's open model (null without a document).
    virtual IVitrelModel* GetSceneModel() const { return nullptr; }

protected:
    ~SceneHost() = default;
};

// What the scene manager asks of the document's model tree.
class SceneManager;

class SceneTree {
public:
    virtual SceneItem* GetRootSceneItem() const = 0;
    // The scene manager the tree shows its items in (null: none).
    virtual SceneManager* GetSceneManager() const { return nullptr; }
    // Sends the message to the tree's observers with a null sender.
    virtual void NotifyTreeObservers(Kavem::IMessage* message) = 0;

protected:
    ~SceneTree() = default;
};

enum : uint32_t {
    MSG_SCENE_ITEM_ADDED = 2550,    // the tree's MessageTIAdded
    MSG_SCENE_ITEM_DELETED = 2551,  // the tree's MessageTIDeleted
    MSG_DISABLE_GUI_UPDATE = 2501,
    MSG_ENABLE_GUI_UPDATE = 2502,
    MSG_MOVE_PANEL_MODEL = 2503,
    MSG_MOVE_OBJECT_BY_MOUSE = 2504,
    MSG_TI_VISIBILITY_CHANGED = 2552,
    MSG_TI_SCENE_EFF_VISIBILITY_CHANGED = 2553,
    MSG_ACTIVE_SCENE_CHANGED = 2590,
    MSG_SCENE_NEED_REFRESH = 2591,
};

class Scene;

// Count 1 at creation; the sender releases it after sending.
class MessageTIVisibilityChanged final : public Kavem::MessageBase {
public:
    explicit MessageTIVisibilityChanged(SceneItem* item) : item(item) {}
    uint32_t GetTypeID() const override { return MSG_TI_VISIBILITY_CHANGED; }
    void Sprint(Kavem::CString& text) override { text = "A tree item's visibility in the active scene changed"; }
    void freeSelf() override { delete this; }
    SceneItem* item;
};

class MessageTISceneEffVisibilityChanged final : public Kavem::MessageBase {
public:
    MessageTISceneEffVisibilityChanged(SceneItem* item, Scene* scene, int32_t visible)
        : item(item), scene(scene), visible(visible)
    {
    }
    uint32_t GetTypeID() const override { return MSG_TI_SCENE_EFF_VISIBILITY_CHANGED; }
    void Sprint(Kavem::CString& text) override
    {
        text = "A tree item's effective visibility in a scene changed, so it should be shown/hidden";
    }
    void freeSelf() override { delete this; }
    SceneItem* item;
    Scene* scene;
    int32_t visible;  // 1 shown, 0 hidden
};

// Messages built on the sender's stack: not counted.
class SceneStackMessage : public Kavem::IMessage {
public:
    bool QueryGuid(const GUID& id, void** out) override
    {
        if (id == Kavem::IID_IMessage || id == Kavem::IID_IQueryGuid) {
            *out = static_cast<Kavem::IMessage*>(this);
            return true;
        }
        *out = nullptr;
        return false;
    }
};

class MessageDisableGuiUpdate final : public SceneStackMessage {
public:
    uint32_t GetTypeID() const override { return MSG_DISABLE_GUI_UPDATE; }
    void Sprint(Kavem::CString& text) override { text = "Disable GUI update"; }
};

class MessageEnableGuiUpdate final : public SceneStackMessage {
public:
    uint32_t GetTypeID() const override { return MSG_ENABLE_GUI_UPDATE; }
    void Sprint(Kavem::CString& text) override { text = "Enable GUI update"; }
};

class MessageMovePanelModel final : public SceneStackMessage {
public:
    explicit MessageMovePanelModel(const CONFORM* motion) : motion(motion) {}
    uint32_t GetTypeID() const override { return MSG_MOVE_PANEL_MODEL; }
    void Sprint(Kavem::CString& text) override { text = "Move object in movement panel"; }
    const CONFORM* motion;
};

class MessageMoveObjectByMouse final : public SceneStackMessage {
public:
    MessageMoveObjectByMouse(Scene* scene, const CONFORM* motion) : scene(scene), motion(motion) {}
    uint32_t GetTypeID() const override { return MSG_MOVE_OBJECT_BY_MOUSE; }
    void Sprint(Kavem::CString& text) override { text = "Move object or scene by mouse"; }
    Scene* scene;
    const CONFORM* motion;
};

class MessageSceneNeedRefresh final : public SceneStackMessage {
public:
    explicit MessageSceneNeedRefresh(int32_t parameter) : parameter(parameter) {}
    uint32_t GetTypeID() const override { return MSG_SCENE_NEED_REFRESH; }
    void Sprint(Kavem::CString& text) override { text = "Someone want to refresh scene"; }
    int32_t parameter;
};

// Counted; carries the tree model.
class MessageActiveSceneChanged final : public Kavem::MessageBase {
public:
    explicit MessageActiveSceneChanged(SceneTree* tree) : tree(tree) {}
    uint32_t GetTypeID() const override { return MSG_ACTIVE_SCENE_CHANGED; }
    void Sprint(Kavem::CString& text) override { text = "This message is sent after a scene is activated or deactivated"; }
    void freeSelf() override { delete this; }
    SceneTree* tree;
};
