#include "Photo/ScenePanels.h"

OBJECT SceneRoot;

int IsScenePanel(const OBJECT* object)
{
    if (!object)
        return 0;
    const int type = object->getType();
    return type >= SCENE_PANEL_FIRST_TYPE && type <= SCENE_PANEL_LAST_TYPE ? 1 : 0;
}

int ForEachScenePanel(SCENE_PANEL_VISITOR visit, void* user)
{
    int count = 0;
    for (OBJECT_LINK* link = FindLinked(&SceneRoot, &IsScenePanel); link;
         link = FindNextLinked(&IsScenePanel, link)) {
        ++count;
        if (visit && visit(link->target(), user))
            break;
    }
    return count;
}
