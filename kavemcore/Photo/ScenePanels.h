#pragma once
// The registry of scene panels: every scene panel links itself to
// SceneRoot while it lives, and ForEachScenePanel walks them.
//
// Main thread only.

#include "KavemApi.h"
#include "document/Object.h"

enum : int {
    SCENE_PANEL_FIRST_TYPE = 0x2200,
    SCENE_PANEL_LAST_TYPE = 0x22FF,
};

// Scene panels are linked to it.
KAVEM_API extern OBJECT SceneRoot;

// 1 for a non-null object of type code 0x2200-0x22FF.
KAVEM_API int IsScenePanel(const OBJECT* object);

// Answers non-zero to stop the walk.
typedef int (*SCENE_PANEL_VISITOR)(OBJECT* panel, void* user);

// Calls visit (panel, user) for each scene panel linked to SceneRoot, in
// link order, until one answers non-zero. Answers the number of panels
// visited, the stopping one included; a null visit only counts them.
KAVEM_API int ForEachScenePanel(SCENE_PANEL_VISITOR visit, void* user);
