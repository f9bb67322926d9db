#include "scan/SceneObjectView.h"

#include "mainlib/Object.h"

SCENE_OBJECT_VIEW::SCENE_OBJECT_VIEW(SCENE_OBJECT_VIEW_REPAINT repaint, void* argument)
    : repaint_(repaint), argument_(argument)
{
}

SCENE_OBJECT_VIEW::~SCENE_OBJECT_VIEW()
{
    for (ENTRY& e : objects_) {
        if (e.ownsDrawer)
            delete e.drawer;
        if (e.scene)
            e.scene->release();
    }
}

bool SCENE_OBJECT_VIEW::addObject(OBJECT* object)
{
    if (!object)
        return false;
    ENTRY entry;
    entry.object = object;
    entry.scene.reset(CreateFirstSceneObjectFor(object));
    if (entry.scene) {
        // An object's own drawer comes back again; a new one each time is
        // the view's to delete.
        entry.drawer = entry.scene->drawer(nullptr);
        if (entry.drawer) {
            SCENE_DRAWER* again = entry.scene->drawer(nullptr);
            entry.ownsDrawer = again != entry.drawer;
            if (entry.ownsDrawer)
                delete again;
        }
    }
    const bool shown = entry.scene != nullptr;
    objects_.push_back(std::move(entry));
    return shown;
}

int SCENE_OBJECT_VIEW::shownCount() const
{
    int n = 0;
    for (const ENTRY& e : objects_)
        n += e.scene != nullptr;
    return n;
}

void SCENE_OBJECT_VIEW::redraw()
{
    if (repaint_)
        repaint_(argument_, false);
}

void SCENE_OBJECT_VIEW::refresh()
{
    if (repaint_)
        repaint_(argument_, true);
}

void SCENE_OBJECT_VIEW::draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d)
{
    const CONFORM placed = view >> static_cast<const CONFORM&>(basis_);
    for (const ENTRY& e : objects_)
        if (e.drawer)
            e.drawer->draw(canvas, placed, a, b, c, d);
}

SCENE_OBJECT_VIEW* CreateSceneObjectView(SCENE_OBJECT_VIEW_REPAINT repaint, void* argument)
{
    return new SCENE_OBJECT_VIEW(repaint, argument);
}

void DestroySceneObjectView(SCENE_OBJECT_VIEW* view)
{
    delete view;
}
