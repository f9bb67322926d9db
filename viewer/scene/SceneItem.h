#pragma once
// What the scene manager asks of an item of the model tree: its own
// default visibility, its visibility parent, its children and its
// observers. The model tree's items implement it.

#include "api/KavemObjects.h"

#include <vector>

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

protected:
    ~SceneItem() = default;
};

enum : uint32_t {
    MSG_TI_VISIBILITY_CHANGED = 2552,
    MSG_TI_SCENE_EFF_VISIBILITY_CHANGED = 2553,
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
