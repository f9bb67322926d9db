#include "viewer/scene/SceneManager.h"

#include "viewer/scene/Scene.h"

#include <algorithm>
#include <string>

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
