/*
 * Joins a photo scene panel to one scene view of a larger panel and passes requests both ways. The
 * scene reaches the view's lenses, photo, placement and drawers through the host methods. The view
 * finds the scene through an owner callback whose data is a key into a map, not a pointer, so an
 * erased key finds nothing. A radio group shared by the embedded scenes keeps one of them active,
 * and a second group, owned by each scene, serves its strip buttons. Strips appear only once
 * setStripView() has supplied a scroll view.
 */
#include "ui/scene/EmbeddedPhotoScene.h"

#include "Photo/ObjectDrag.h"
#include "Photo/SceneObjects.h"
#include "Photo/SceneView.h"
#include "mainlib/Desktop.h"
#include "ui/scene/SceneBasisMenus.h"
#include "ui/scene/SceneLens.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/Widgets.h"

#include <map>
#include <vector>

namespace {

// The photo scenes' choice: one active at a time.
RADIO_GROUP gActivePhotoScene(1);

// The embedded scenes by the key their view's owner data holds.
std::map<uint32_t, EMBEDDED_PHOTO_SCENE*>& EmbeddedPhotoScenes()
{
    static std::map<uint32_t, EMBEDDED_PHOTO_SCENE*> scenes;
    return scenes;
}

// Counts up from 1, so 0, the data written when the destructor clears the view's owner, is not the
// key of a scene unless the counter wraps.
uint32_t gNextEmbeddedKey = 1;

void FillPhotoSceneMenu(MENU* menu, void* embedded)
{
    auto* e = static_cast<EMBEDDED_PHOTO_SCENE*>(embedded);
    // The cast to SCENE_PANEL* comes before the conversion to void*, because the menu filler gets
    // the bare address back and can only read it as the type it was passed as.
    menu->addSubmenu(&FillBasisMenu, static_cast<SCENE_PANEL*>(e->scene()), "Basis", 0);
    menu->addSubmenu(
        [](MENU* sub, void* v) { FillPhotoSceneLensMenu(sub, static_cast<SCENE_VIEW_WINDOW*>(v)); }, e->view(),
        "Create lens", 0);
}

// A colour or a list's selection dragged onto the view goes to the scene.
int DropOnPhotoScene(void* embedded, WINDOW_MOUSE_EVENT* event)
{
    PHOTO_SCENE_PANEL* scene = static_cast<EMBEDDED_PHOTO_SCENE*>(embedded)->scene();
    OBJECT* dragged = GetDraggedObject();
    if (!dragged)
        return 0;
    if (dragged->getType() == COLOR_DRAG_OBJECT_TYPE)
        return scene->dropColour(static_cast<COLOR_DRAG_OBJECT*>(dragged)->getColor(), event->buttons);
    if (dragged->getType() != LIST_MODEL_TYPE)
        return 0;
    auto* model = static_cast<LIST_MODEL*>(dragged);
    // dropObjects() takes a pointer and a count, so the selection is gathered first. An empty
    // selection still makes the call, with a count of 0.
    std::vector<OBJECT*> selected;
    for (LIST_NODE* n = model->firstSelected(); n; n = model->nextSelected(n))
        selected.push_back(n->getObject());
    return scene->dropObjects(selected.data(), static_cast<int>(selected.size()), event->buttons);
}

void FillEmbeddedLensMenu(MENU* menu, void* lens)
{
    static_cast<SCENE_LENS*>(lens)->fillMenu(menu);
}

}  // namespace

// The scene's link in the shared choice. deselect() does all that losing the choice needs and does
// not go through setActive(), which would call the group again.
class EMBEDDED_PHOTO_SCENE::Choice : public RADIO_LINK {
public:
    explicit Choice(EMBEDDED_PHOTO_SCENE* owner) : RADIO_LINK(&gActivePhotoScene), owner(owner) {}
    void deselect() override
    {
        owner->scene_->active = 0;
        owner->paintTitle(false);
    }
    EMBEDDED_PHOTO_SCENE* owner;
};

// The column of strips in a scroll view: controls go into it at their
// boxes and come out again.
class EMBEDDED_PHOTO_SCENE::Strips : public SCENE_STRIP_HOST {
public:
    Strips(SCROLL_VIEW* view, OBJECT* panel) : view(view), panel(panel) {}
    // With the bars: a new content size may have shown, hidden or resized them.
    void redraw() override { view->redrawAll(); }
    void setContentSize(int width, int height) override
    {
        view->setContentSize(width, height);
        view->layout();
    }
    void offsetStrips(const Gr_box& box, int dx, int dy) override { view->offsetChildrenInRect(box, dx, dy); }
    void attach(SCENE_OBJECT* object) override
    {
        // The object gets its host first; then its controls are taken out of their present parent
        // and added to the scroll view at their strip boxes. layout() runs once, after the last of
        // them.
        object->attachHost(panel);
        object->forEachControlRect(
            [](Control* c, const Gr_box& box, void* v) {
                c->detach();
                static_cast<SCROLL_VIEW*>(v)->addChild(c, &box);
            },
            view);
        view->layout();
    }
    void detach(SCENE_OBJECT* object) override
    {
        // The reverse of attach(): the controls leave the scroll view while the object still has
        // its host.
        object->forEachControl([](Control* c, void* v) { static_cast<SCROLL_VIEW*>(v)->removeChild(c); }, view);
        object->attachHost(nullptr);
    }
    SCROLL_VIEW* view;
    OBJECT* panel;
};

EMBEDDED_PHOTO_SCENE::EMBEDDED_PHOTO_SCENE(SCENE_VIEW_WINDOW* view, TextSink* title, TextSink* status,
                                           StateSink* basis, BITMAP_CONTROL* titleControl)
    : view_(view), titleControl_(titleControl), scene_(nullptr), choice_(nullptr), strips_(new RADIO_GROUP(1)),
      key_(gNextEmbeddedKey++)
{
    // The scene sets its transformation into the view's record; the window
    // takes it from the one it had, so that its photo follows.
    const VIEW_TRANSFORM before(view_->viewTransform());
    scene_ = new PHOTO_SCENE_PANEL(&view_->record, 0, nullptr, 0);
    const VIEW_TRANSFORM wanted(view_->viewTransform());
    // With the old value back in the record, the window's setter sees a real change from old to
    // new. Without this step it would be given the value that the record already holds.
    view_->record.setViewTransform(before);
    view_->setViewTransform(wanted);
    choice_ = new Choice(this);
    scene_->setSinks(title, status, basis);
    scene_->setHost(this);
    // Entered in the map before the view gets the callback, so an owner call made from inside
    // setOwner() already finds the scene.
    EmbeddedPhotoScenes()[key_] = this;
    view_->setOwner(&EMBEDDED_PHOTO_SCENE::ownerCallback, key_);
    view_->setDropCallback(&DropOnPhotoScene, this);
}

EMBEDDED_PHOTO_SCENE::~EMBEDDED_PHOTO_SCENE()
{
    // Both callback and key must match: a view that has since been given to another embedded scene
    // has the same callback but another key, and keeps its new owner.
    if (view_->ownerCallback == &EMBEDDED_PHOTO_SCENE::ownerCallback && view_->ownerData == key_)
        view_->setOwner(nullptr, 0);
    if (view_->dropCallback == &DropOnPhotoScene)
        view_->setDropCallback(nullptr, nullptr);
    // The key goes before the scene is deleted, so an owner call that arrives during the deletions
    // returns 0. The scene goes before the button group and strip host it works with.
    EmbeddedPhotoScenes().erase(key_);
    delete choice_;
    delete scene_;
    delete strips_;
    delete stripHost_;
}

void EMBEDDED_PHOTO_SCENE::setStripView(SCROLL_VIEW* view, OBJECT* panel)
{
    delete stripHost_;
    stripHost_ = view ? new Strips(view, panel) : nullptr;
    scene_->setStripHost(stripHost_, panel);
}

// Returns 1 when the code was handled, with value filled in where the code asks for something, and
// 0 for an unknown key or code.
int EMBEDDED_PHOTO_SCENE::ownerCallback(SCENE_VIEW_WINDOW*, uint32_t data, void* value, int code)
{
    const auto it = EmbeddedPhotoScenes().find(data);
    if (it == EmbeddedPhotoScenes().end())
        return 0;
    PHOTO_SCENE_PANEL* scene = it->second->scene_;
    switch (code) {
    case SCENE_VIEW_GET_PANEL:
        *static_cast<SCENE_PANEL**>(value) = scene;
        return 1;
    case SCENE_VIEW_IS_CURRENT:
        *static_cast<int*>(value) = scene->active;
        return 1;
    case SCENE_VIEW_MAKE_CURRENT: {
        // This code does not use value. The scene is switched on through its property setter, and
        // 1 is returned whatever the setter reports.
        int on = 1;
        scene->setValue(47, PROPERTY_BOOL, &on);
        return 1;
    }
    default:
        return 0;
    }
}

SCENE_LENS* EMBEDDED_PHOTO_SCENE::lensAt(int x, int y)
{
    // All four box edges count as inside. Where lenses overlap, the first one in the view's layer
    // order wins, and a hidden lens lets the point through to the next.
    for (SCENE_LENS* lens : view_->layers)
        if (!(lens->flags & LENS_HIDDEN) && x >= lens->box[0] && x <= lens->box[2] && y >= lens->box[1] &&
            y <= lens->box[3])
            return lens;
    return nullptr;
}

void EMBEDDED_PHOTO_SCENE::readLens(SCENE_LENS* lens, int x, int y, PHOTO_SCENE_LENS_READING* out)
{
    *out = PHOTO_SCENE_LENS_READING();
    // The result has been reset by now, so a null lens leaves a default reading and not the values
    // of an earlier call.
    if (!lens)
        return;
    // readPoint() is given offsets from the middle of the box. For a box from 10 to 30 the middle
    // is 20, so x = 25 is passed as 5.
    const int cx = (lens->box[0] + lens->box[2]) / 2, cy = (lens->box[1] + lens->box[3]) / 2;
    out->value = lens->readPoint(&out->x, &out->y, &out->noise, x - cx, y - cy);
    out->magnification = lens->magnification();
}

PHOTO_IMAGE* EMBEDDED_PHOTO_SCENE::photo()
{
    return &view_->photo;
}

BASIS* EMBEDDED_PHOTO_SCENE::placement()
{
    return &view_->placement;
}

void EMBEDDED_PHOTO_SCENE::setViewTransform(const VIEW_TRANSFORM& t)
{
    view_->setViewTransform(t);
    view_->invalidate();
}

void EMBEDDED_PHOTO_SCENE::invalidate()
{
    view_->invalidate();
}

const MOUSE_CURSOR* EMBEDDED_PHOTO_SCENE::edgeCursor(int edges)
{
    return GetResizeCursor(edges);
}

void EMBEDDED_PHOTO_SCENE::showMenu(SCENE_LENS* lens)
{
    if (lens)
        ShowPopupMenuAtMouse(&FillEmbeddedLensMenu, lens);
    else
        ShowPopupMenuAtMouse(&FillPhotoSceneMenu, this);
}

void EMBEDDED_PHOTO_SCENE::setActive(bool on)
{
    // Switching on does not write scene_->active; the one write to it in this class is the
    // clearing in Choice::deselect(). Switching off leaves the current object as it is.
    if (on) {
        gActivePhotoScene.select(choice_);
        SetCurrentObject(scene_);
    } else {
        gActivePhotoScene.unselect(choice_);
    }
    paintTitle(on);
}

void EMBEDDED_PHOTO_SCENE::paintTitle(bool on)
{
    if (!titleControl_)
        return;
    titleControl_->setColors(on ? 201 : 184, on ? 201 : 184);
    if (CONTROL_TEXT* text = titleControl_->getTextObject())
        text->setColors(on ? 251 : 176, on ? 201 : 184);
    titleControl_->redraw();
}

void EMBEDDED_PHOTO_SCENE::addDrawer(SCENE_DRAWER* drawer, bool withLayers)
{
    view_->addDrawer(drawer, withLayers);
}

void EMBEDDED_PHOTO_SCENE::removeDrawer(SCENE_DRAWER* drawer)
{
    view_->removeDrawer(drawer);
}

int EMBEDDED_PHOTO_SCENE::drawColour()
{
    return view_->drawColor;
}

void* EMBEDDED_PHOTO_SCENE::radioGroup()
{
    return strips_;
}

void EMBEDDED_PHOTO_SCENE::runLensPhotoCommand(int kind)
{
    RunPhotoCommandOnLenses(view_, scene_, kind);
}

void EMBEDDED_PHOTO_SCENE::sampleLensNoise()
{
    for (SCENE_LENS* lens : view_->layers)
        lens->sampleNoise();
}

void EMBEDDED_PHOTO_SCENE::redrawAll()
{
    // Goes further than invalidate(): the cached photo is marked stale and the owner is to be
    // told. The bits are added to the flags, so others already set remain.
    view_->flags |= SCENE_VIEW_TELL_OWNER | SCENE_VIEW_CACHE_STALE;
    view_->invalidate();
}

bool EMBEDDED_PHOTO_SCENE::isCurrent()
{
    // Tests the desktop's current object, not the radio choice. The two can differ, since
    // setActive(false) drops only the choice.
    return GetCurrentObject() == scene_;
}
