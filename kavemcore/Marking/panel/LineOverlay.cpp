/*
 * Passes a scene view's drawer calls on to an inner scene object view and keeps one change flag
 * beside it. Adding, showing, hiding and removing drawings go to the inner view; show and remove
 * also set the flag, and sceneMessage clears it when it redraws. A small scene object that draws
 * one polyhedron by its edges is made here too, for use as such a drawing.
 */
#include "Marking/panel/LineOverlay.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/panel/InclusionSceneObjects.h"
#include "document/PropertySet.h"
#include "mainlib/MainLoop.h"
#include "scan/SceneObjectView.h"
#include "ui/scene/SceneViewWindow.h"

#include <memory>

namespace {

void RepaintOverlayView(void* argument, bool)
{
    auto* view = static_cast<SCENE_VIEW_WINDOW*>(argument);
    // The flag goes in before invalidate, so the paint that follows finds the full repaint already
    // asked for.
    view->flags |= SCENE_VIEW_FULL_REPAINT;
    view->invalidate();
}

class PREVIEW_BODY_VIEW : public PLAIN_SCENE_OBJECT {
public:
    PREVIEW_BODY_VIEW(POLYHEDRON* body, int colour) : body_(body), colour_(colour) {}
    void drawInView(SCENE_VIEW_PAINTER& view, const BASIS& viewPlacement, double) override
    {
        view.setColour(colour_);
        DrawPolyhedronEdges(view, viewPlacement, *body_);
    }
    // A drawer handed in wins. Otherwise the answer points at a member, so it is valid only as
    // long as this object.
    SCENE_DRAWER* drawer(SCENE_DRAWER* existing) override { return existing ? existing : &drawer_; }

private:
    std::unique_ptr<POLYHEDRON> body_;
    int colour_;
    SCENE_OBJECT_DRAWER drawer_{this};
};

}  // namespace

LINE_OVERLAY::LINE_OVERLAY(SCENE_VIEW_WINDOW* view)
    : view_(view), inner_(CreateSceneObjectView(&RepaintOverlayView, view))
{
    view_->addDrawer(this, false);
}

LINE_OVERLAY::~LINE_OVERLAY()
{
    // Unregister first: the view must not call a drawer whose inner view is already destroyed.
    view_->removeDrawer(this);
    DestroySceneObjectView(inner_);
}

int LINE_OVERLAY::query(int id, void** out)
{
    return inner_->query(id, out);
}

void LINE_OVERLAY::draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d)
{
    inner_->draw(canvas, view, a, b, c, d);
}

int LINE_OVERLAY::queryMore(int id, void** out)
{
    return inner_->queryMore(id, out);
}

int LINE_OVERLAY::needsRepaint()
{
    return inner_->needsRepaint();
}

int LINE_OVERLAY::order()
{
    return inner_->order();
}

void LINE_OVERLAY::drawScaled(CANVAS& canvas, const BASIS& placement, double pixelLengthX, double pixelLengthY,
                              double centreX, double centreY, const DRAW_SCALE* scale)
{
    inner_->drawScaled(canvas, placement, pixelLengthX, pixelLengthY, centreX, centreY, scale);
}

int LINE_OVERLAY::getValue(int id, int type, void* out)
{
    // The caller gets the address of change_ itself and so sees later changes; a refusal leaves
    // out unwritten.
    if (id != LINE_OVERLAY_CHANGE_VALUE || type != PROPERTY_POINTER || !out)
        return 1;
    *static_cast<LINE_OVERLAY_CHANGE**>(out) = &change_;
    return 0;
}

int LINE_OVERLAY::sceneMessage(int message)
{
    if (message != LINE_OVERLAY_REGISTER_MESSAGE)
        return 0;
    view_->addDrawer(this, false);
    if (change_.changed) {
        change_.changed = 0;
        inner_->redraw();
        // Wakes the main loop for its refresh pass.
        PostCallEx(nullptr, nullptr, nullptr, 0);
    }
    return 0;
}

SCENE_OBJECT* LINE_OVERLAY::drawingOf(const OBJECT* object) const
{
    return inner_->drawingOf(object);
}

SCENE_OBJECT* LINE_OVERLAY::addDrawing(OBJECT* object, SCENE_OBJECT* made)
{
    if (!object)
        return nullptr;
    inner_->addObject(object, made ? made : CreateFirstSceneObjectFor(object));
    // Goes to inner_ directly, not through show(), so adding a hidden drawing does not set the
    // change flag.
    inner_->setShown(object, false);
    return inner_->drawingOf(object);
}

void LINE_OVERLAY::show(const OBJECT* object, bool shown)
{
    inner_->setShown(object, shown);
    changed();
}

bool LINE_OVERLAY::isShown(const OBJECT* object) const
{
    return inner_->isShown(object);
}

void LINE_OVERLAY::remove(const OBJECT* object)
{
    inner_->removeObject(object);
    changed();
}

SCENE_OBJECT* NewPreviewBodyView(POLYHEDRON* body, int colour)
{
    // No view is made for a null body, which is why drawInView can use body_ unchecked.
    return body ? new PREVIEW_BODY_VIEW(body, colour) : nullptr;
}
