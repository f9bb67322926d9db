/*
 * Holds a list of objects, each with the scene object and drawer that show it, and draws them
 * under one common placement. A drawer comes in one of two ways: the scene object gives it when
 * asked, or the view becomes the object's owner, switches it on and receives the drawer through
 * ownerCall. Entries are found by pointer comparison, and the same object may be entered more than
 * once.
 */
#include "scan/SceneObjectView.h"

#include "mainlib/Object.h"

SCENE_OBJECT_VIEW::SCENE_OBJECT_VIEW(SCENE_OBJECT_VIEW_REPAINT repaint, void* argument)
    : repaint_(repaint), argument_(argument)
{
}

SCENE_OBJECT_VIEW::~SCENE_OBJECT_VIEW()
{
    for (ENTRY& e : objects_)
        freeEntry(e);
}

void SCENE_OBJECT_VIEW::freeEntry(ENTRY& e)
{
    // A drawer made for the view goes while its scene object still exists. The release is the
    // scene object's own method, not that of the unique_ptr, which deletes the object later with
    // the entry.
    if (e.ownsDrawer)
        delete e.drawer;
    if (e.scene)
        e.scene->release();
}

bool SCENE_OBJECT_VIEW::addObject(OBJECT* object)
{
    return object && addObject(object, CreateFirstSceneObjectFor(object));
}

intptr_t SCENE_OBJECT_VIEW::ownerCall(SCENE_OBJECT* scene, void* user, void* data, int kind)
{
    auto* view = static_cast<SCENE_OBJECT_VIEW*>(user);
    for (ENTRY& e : view->objects_) {
        // Drawers the view owns are not replaced or cleared from here, as that would lose the
        // pointer freeEntry has to delete.
        if (e.scene.get() != scene || e.ownsDrawer)
            continue;
        if (kind == SCENE_OWNER_ACTIVE)
            e.drawer = static_cast<SCENE_DRAWER*>(data);
        else if (kind == SCENE_OWNER_INACTIVE && e.drawer == data)
            e.drawer = nullptr;
        else if (kind == SCENE_OWNER_STATE && view->repaint_)
            view->repaint_(view->argument_, false);
    }
    return 0;
}

bool SCENE_OBJECT_VIEW::addObject(OBJECT* object, SCENE_OBJECT* scene)
{
    if (!object)
        return false;
    ENTRY entry;
    entry.object = object;
    entry.scene.reset(scene);
    if (entry.scene) {
        // An object's own drawer comes back again; a new one each time is
        // the view's to delete.
        entry.drawer = entry.scene->drawer(nullptr);
        // Asking twice tells the two kinds apart: the same pointer again belongs to the scene
        // object, a different one means each call makes a drawer, and the spare is deleted at
        // once.
        if (entry.drawer) {
            SCENE_DRAWER* again = entry.scene->drawer(nullptr);
            entry.ownsDrawer = again != entry.drawer;
            if (entry.ownsDrawer)
                delete again;
        }
    }
    const bool shown = entry.scene != nullptr;
    SCENE_OBJECT* made = entry.scene.get();
    // One that answers to an owner already is left to it.
    const bool activate = made && !entry.drawer && !made->callback;
    // The entry has to be in the list before the object is switched on, because ownerCall looks
    // there for the place to store the drawer. The move empties entry, hence the values read from
    // it beforehand.
    objects_.push_back(std::move(entry));
    if (activate) {
        // An object with a row hands its drawer to its owner when it is
        // switched on: the view is that owner, and the object's release
        // takes the drawer back.
        made->callback = &SCENE_OBJECT_VIEW::ownerCall;
        made->callbackValue = this;
        made->setActive(true);
        // One made active hands its drawer over when its state is shown.
        made->syncState();
    }
    return shown;
}

SCENE_OBJECT* SCENE_OBJECT_VIEW::drawingOf(const OBJECT* object) const
{
    for (const ENTRY& e : objects_)
        if (e.object == object)
            return e.scene.get();
    return nullptr;
}

void SCENE_OBJECT_VIEW::setShown(const OBJECT* object, bool shown)
{
    for (ENTRY& e : objects_)
        if (e.object == object)
            e.shown = shown;
}

bool SCENE_OBJECT_VIEW::isShown(const OBJECT* object) const
{
    for (const ENTRY& e : objects_)
        if (e.object == object)
            return e.shown;
    return false;
}

void SCENE_OBJECT_VIEW::removeObject(const OBJECT* object)
{
    for (auto it = objects_.begin(); it != objects_.end();) {
        if (it->object != object) {
            ++it;
            continue;
        }
        // Freed while still listed, so an owner call made during the release still finds its
        // entry.
        freeEntry(*it);
        it = objects_.erase(it);
    }
}

int SCENE_OBJECT_VIEW::shownCount() const
{
    int n = 0;
    // Hidden entries count too; only those without a scene object are left out.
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
    // Composed once for the whole list, since every entry shares it.
    const CONFORM placed = view >> framing_ >> static_cast<const CONFORM&>(basis_);
    for (const ENTRY& e : objects_)
        if (e.drawer && e.shown)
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
