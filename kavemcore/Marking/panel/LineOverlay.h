#pragma once
// The scene drawing of the burned-lines preview: one drawer of its scene
// view that holds the drawings of the preview's sets (their marking line
// views), of the polished diamonds and of the rough model, each shown or
// hidden. It wraps a scene object view and passes the drawer operations
// to it; it answers its change state as value 60, and scene message 13
// registers it with the view again and, after a change, repaints.
//
// Main thread only.

#include "KavemApi.h"
#include "Photo/SceneObjects.h"

class POLYHEDRON;
class SCENE_OBJECT_VIEW;
class SCENE_VIEW_WINDOW;

enum : int {
    LINE_OVERLAY_CHANGE_VALUE = 60,
    LINE_OVERLAY_REGISTER_MESSAGE = 13,
};

// Set by every change of what the overlay shows; the repaint of message
// 13 clears it.
struct LINE_OVERLAY_CHANGE {
    int changed = 0;
};

class KAVEM_API LINE_OVERLAY : public SCENE_DRAWER {
public:
    // Registers itself with the view's drawers.
    explicit LINE_OVERLAY(SCENE_VIEW_WINDOW* view);
    // Leaves both drawer lists of the view; the drawings go with it.
    ~LINE_OVERLAY() override;

    int query(int id, void** out) override;
    void draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d) override;
    int queryMore(int id, void** out) override;
    int needsRepaint() override;
    int order() override;
    void drawScaled(CANVAS& canvas, const BASIS& placement, double pixelLengthX, double pixelLengthY,
                    double centreX, double centreY, const DRAW_SCALE* scale) override;

    // Value 60 asked as a pointer: the change state (0); 60 as another
    // type: refused (1). The overlay has no other values (1).
    int getValue(int id, int type, void* out);
    // Message 13: the overlay is the view's drawer again and, when the
    // change state is set, the whole picture is repainted at the next
    // refresh pass. Answers 0.
    int sceneMessage(int message);

    // The drawing of the object; null when it has none.
    SCENE_OBJECT* drawingOf(const OBJECT* object) const;
    // Adds the object's drawing: made (taken over), or the scene object of
    // its factory when made is null; hidden until shown.
    SCENE_OBJECT* addDrawing(OBJECT* object, SCENE_OBJECT* made);
    // Shows or hides the object's drawing; the change state is set.
    void show(const OBJECT* object, bool shown);
    bool isShown(const OBJECT* object) const;
    void remove(const OBJECT* object);
    // What the drawings show changed (their lines' flags).
    void changed() { change_.changed = 1; }
    const LINE_OVERLAY_CHANGE& changeState() const { return change_; }

private:
    SCENE_VIEW_WINDOW* view_;
    SCENE_OBJECT_VIEW* inner_;
    LINE_OVERLAY_CHANGE change_;
};

// A body as the preview draws it: the polyhedron (taken over, in the
// station frame) edge by edge in the palette colour.
KAVEM_API SCENE_OBJECT* NewPreviewBodyView(POLYHEDRON* body, int colour);
