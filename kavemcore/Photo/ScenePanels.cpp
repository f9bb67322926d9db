#include "Photo/ScenePanels.h"

#include "document/ObjectNames.h"

OBJECT SceneRoot;

SCENE_PANEL::SCENE_PANEL()
{
    LinkObjects(&SceneRoot, this);
}

SCENE_PANEL::~SCENE_PANEL()
{
    UnlinkObjects(&SceneRoot, this);
}

int SCENE_PANEL::getType() const
{
    return SCENE_PANEL_FIRST_TYPE;
}

const char* SCENE_PANEL::getTypeName() const
{
    return "SCENE_PANEL";
}

const char* SCENE_PANEL::getName() const
{
    return GetObjectName(const_cast<SCENE_PANEL*>(this)->getPanel());
}

OBJECT* SCENE_PANEL::getPanel()
{
    return nullptr;
}

OBJECT* SCENE_PANEL::getPicture()
{
    return nullptr;
}

ViewChannelTable* SCENE_PANEL::getConversions()
{
    return nullptr;
}

double SCENE_PANEL::getScale()
{
    return 1.0;
}

double SCENE_PANEL::setScale(double)
{
    return 1.0;
}

void SCENE_PANEL::refresh() {}

SCENE_PANEL* AsScenePanel(OBJECT* object)
{
    return IsScenePanel(object) ? dynamic_cast<SCENE_PANEL*>(object) : nullptr;
}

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

int SCENE_PANEL::getValue(int, int, void*)
{
    return 1;
}
