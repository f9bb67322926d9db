#pragma once
// Scene host panel tests: the scene objects that show an engine object
// (every panel also keeps its rotation tool, which shows none).

#include "Photo/SceneObjects.h"
#include "ui/scene/SceneHostPanel.h"

#include <vector>

namespace scene_host_support {

inline std::vector<SCENE_OBJECT*> ShownObjects(const SCENE_HOST_PANEL* panel)
{
    std::vector<SCENE_OBJECT*> shown;
    for (SCENE_OBJECT* o : panel->overlays())
        if (o->shown)
            shown.push_back(o);
    return shown;
}

}  // namespace scene_host_support
