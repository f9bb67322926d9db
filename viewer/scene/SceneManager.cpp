#include "viewer/scene/SceneManager.h"

#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneItem.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

void SceneManager::AddScene(Scene* scene)
{
    scenes_.push_back(scene);
    RenumberScenes(0);
    if (scenes_.size() == 1 && !activeScene_)
        SetActiveScene(scene);
}

void SceneManager::RemoveScene(Scene* scene)
{
    if (activeScene_ == scene)
        activeScene_ = nullptr;
    auto it = std::find(scenes_.begin(), scenes_.end(), scene);
    if (it != scenes_.end())
        scenes_.erase(it);
    RenumberScenes(0);
}

int SceneManager::IndexOfScene(const Scene* scene) const
{
    auto it = std::find(scenes_.begin(), scenes_.end(), scene);
    return it == scenes_.end() ? -1 : static_cast<int>(it - scenes_.begin());
}

void SceneManager::SetActiveScene(Scene* scene)
{
    if (scene == activeScene_)
        return;
    if (activeScene_)
        activeScene_->SetActive(false);
    if (scene)
        scene->SetActive(true);
    activeScene_ = scene;
}

void SceneManager::DeactivateScene(Scene* scene)
{
    if (scene)
        scene->SetActive(false);
    activeScene_ = nullptr;
}

void SceneManager::RenumberScenes(int first)
{
    for (size_t i = static_cast<size_t>(std::max(first, 0)); i < scenes_.size(); ++i)
        scenes_[i]->SetTitle("Scene " + std::to_string(i + 1));
}

void SceneManager::OnEvent(int code, intptr_t parameter)
{
    for (Scene* scene : scenes_)
        scene->OnEvent(code, parameter);
}

void SceneManager::RefreshScenes(int parameter)
{
    for (Scene* scene : scenes_)
        scene->NeedRefresh(parameter);
}

int SceneManager::GetVisibility(const SceneItem* item, const Scene*) const
{
    if (hiddenItems_.count(item))
        return SceneItem::HIDDEN_OFF;
    if (shownItems_.count(item))
        return SceneItem::SHOWN_DEFAULT;
    if (shownByDefaultHiddenItems_.count(item))
        return SceneItem::SHOWN_ON;
    return item->GetDefaultVisibility();
}

bool SceneManager::IsEffectivelyVisible(const SceneItem* item, const Scene* scene) const
{
    for (; item; item = item->GetVisibilityParent()) {
        const int state = GetVisibility(item, scene);
        if (state == SceneItem::HIDDEN_DEFAULT || state == SceneItem::HIDDEN_OFF)
            return false;
    }
    return true;
}

namespace {

// The item, then its descendants depth first.
void CollectSubtreeItems(SceneItem* item, std::vector<SceneItem*>& items)
{
    items.push_back(item);
    for (SceneItem* child : item->GetSceneChildren())
        CollectSubtreeItems(child, items);
}

}  // namespace

int SceneManager::SetVisibility(SceneItem* item, const Scene* scene, int state)
{
    const int old = GetVisibility(item, scene);
    if (old == state)
        return old;
    std::vector<SceneItem*> subtree;
    CollectSubtreeItems(item, subtree);
    std::map<std::pair<SceneItem*, Scene*>, bool> before;
    for (Scene* each : scenes_)
        for (SceneItem* member : subtree)
            before[{member, each}] = IsEffectivelyVisible(member, each);

    if (old == SceneItem::HIDDEN_OFF && state == SceneItem::SHOWN_DEFAULT) {
        hiddenItems_.erase(item);
        shownItems_.insert(item);
    } else if (old == SceneItem::SHOWN_DEFAULT && state == SceneItem::HIDDEN_OFF) {
        shownItems_.erase(item);
        hiddenItems_.insert(item);
    } else if (old != SceneItem::SHOWN_DEFAULT && old != SceneItem::HIDDEN_OFF) {
        if (state == SceneItem::SHOWN_ON)
            shownByDefaultHiddenItems_.insert(item);
        else if (state == SceneItem::HIDDEN_DEFAULT)
            shownByDefaultHiddenItems_.erase(item);
    }

    for (const auto& [key, visible] : before) {
        const bool now = IsEffectivelyVisible(key.first, key.second);
        if (now == visible)
            continue;
        auto* message = new MessageTISceneEffVisibilityChanged(key.first, key.second, now ? 1 : 0);
        key.first->NotifyObservers(message);
        message->Release();
    }
    auto* changed = new MessageTIVisibilityChanged(item);
    item->NotifyObservers(changed);
    changed->Release();
    return old;
}
