/*
 * Hosts the control surface of whichever scene is current inside a resizable panel. A change of
 * the current object reaches update, which asks the scene for its control object and swaps it with
 * the hosted one. SceneControlContent stands between the two: it gives the control object the
 * panel's window, scroll area and child routines, and passes its later requests on to the area.
 * hosted_ is set only while a control object is attached, and that object must be detached before
 * the area is deleted.
 */
#include "ui/scene/SceneControlPanel.h"

#include "Device/PanelPositions.h"
#include "document/ObjectNames.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/ScrollView.h"

#include <string>

namespace {

constexpr int kFollowRightAndBottom = 0x1C;  // the edges follow the window's right and bottom

int AddChild(Control* control, const Gr_box* box, void* view)
{
    return AddScrollViewChild(control, box, static_cast<SCROLL_VIEW*>(view));
}

void RemoveChild(Control* control, void* view)
{
    RemoveScrollViewChild(control, static_cast<SCROLL_VIEW*>(view));
}

void CurrentChanged(void* panel, void*)
{
    static_cast<SceneControlPanel*>(panel)->update();
}

// Null for a null object or a query that is not answered. The cast is unchecked, so T must be the
// type that the id answers with.
template <typename T>
T* Query(OBJECT* object, int id)
{
    void* out = nullptr;
    if (!object || !object->query(id, &out))
        return nullptr;
    return static_cast<T*>(out);
}

}  // namespace

int SceneControlContent::attachControl(SCENE_CONTROL_OBJECT* control)
{
    // The area goes along as the untyped view that AddChild and RemoveChild cast back to a
    // SCROLL_VIEW. A result of 0 means nothing was attached.
    return control ? control->attach(this, panel_->getWindow(), &AddChild, &RemoveChild, panel_->area) : 0;
}

void SceneControlContent::detachControl(SCENE_CONTROL_OBJECT* control)
{
    if (control)
        control->detach();
}

void SceneControlContent::redrawAll()
{
    panel_->area->redrawAll();
}

void SceneControlContent::setContentSize(int width, int height)
{
    panel_->area->setContentSize(width, height);
    panel_->area->redrawAll();
}

void SceneControlContent::offsetChildrenInRect(const Gr_box& box, int dx, int dy)
{
    panel_->area->offsetChildrenInRect(box, dx, dy);
}

SceneControlPanel::SceneControlPanel(int x, int y)
{
    setRect(x, y, 256, 256);
    setTitle("Control panel");
    sceneField = new OBJECT_COMBO(this, 6, 28, 244);
    sceneField->setHeight(20);
    sceneField->attach();
    PANEL_WINDOW* w = getWindow();
    // Border width 1 and every edge resizable.
    w->style = (w->style & ~0x8) | 0x4 | WINDOW_STYLE_RESIZE_LEFT | WINDOW_STYLE_RESIZE_TOP |
               WINDOW_STYLE_RESIZE_RIGHT | WINDOW_STYLE_RESIZE_BOTTOM;
    frame = new FRAME_BOX(w, 4, 52, 248, 202);
    frame->setAnchor(kFollowRightAndBottom);
    frame->attach();
    // Lies 2 pixels inside the frame on every side: the frame spans x 4 to 251, the area 6 to 249.
    // Both have the same anchor, so the gap stays when the window is resized.
    area = new SCROLL_VIEW(w, 6, 54, 244, 198);
    area->setAnchor(kFollowRightAndBottom);
    area->attach();
    areaContent = new SceneControlContent(this);
    AddEventListener(EVENT_CURRENT_OBJECT, this, &CurrentChanged);
}

SceneControlPanel::~SceneControlPanel()
{
    // The listener goes first, so no change can call update on a panel being taken apart. The
    // hosted control is detached next, while the area that RemoveChild works on still exists.
    RemoveEventListener(EVENT_CURRENT_OBJECT, this);
    if (hosted_) {
        areaContent->detachControl(hosted_);
        hosted_ = nullptr;
    }
    delete areaContent;
    delete area;
    delete frame;
}

void SceneControlPanel::update()
{
    OBJECT* scene = GetCurrentObject();
    SCENE_CONTROL_OBJECT* control = Query<SCENE_CONTROL_OBJECT>(scene, SCENE_QUERY_CONTROL);
    // With the same control object the area is left alone, and only the title and the field are
    // renewed.
    if (control != hosted_) {
        if (hosted_) {
            areaContent->detachControl(hosted_);
            hosted_->refresh();
        }
        // Cleared before the attempt: if attaching fails, hosted_ stays null and the next update
        // tries again.
        hosted_ = nullptr;
        if (control && areaContent->attachControl(control)) {
            hosted_ = control;
            control->refresh();
        }
        area->redrawAll();
    }
    OBJECT* shown = Query<OBJECT>(scene, SCENE_QUERY_SHOWN);
    if (scene && shown) {
        const char* name = GetObjectName(shown);
        setTitle(("Control: " + std::string(name ? name : "")).c_str());
    } else {
        setTitle("Not active scene");
        shown = nullptr;
    }
    redrawTitle();
    sceneField->setObject(shown);
    sceneField->updateText();
}

SceneControlPanel* OpenSceneControlPanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    auto* panel = new SceneControlPanel(x - 128, y - 8);
    RepaintDesktop();
    panel->show(1);
    // The listener reports only later changes, so the scene that is already current has to be
    // fetched here.
    panel->update();
    return panel;
}
