#pragma once
// The station's 3D object view: engine objects (a rough, its diamonds, saw
// planes, defects and inclusions) shown together in a scene view, all
// placed by one view basis. Each object is shown through the scene object
// of the first factory that accepts it; an object no factory accepts is
// kept but not drawn. The view is one drawer of its scene view; it asks
// the repaint routine its maker gives when it is to be drawn again.
//
// Main thread only.

#include "KavemApi.h"
#include "Photo/SceneObjects.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <memory>
#include <vector>

class OBJECT;

// Asked to draw the view again; layout: lay it out first.
typedef void (*SCENE_OBJECT_VIEW_REPAINT)(void* argument, bool layout);

class KAVEM_API SCENE_OBJECT_VIEW : public SCENE_DRAWER {
public:
    SCENE_OBJECT_VIEW(SCENE_OBJECT_VIEW_REPAINT repaint, void* argument);
    // Deletes the scene objects and the drawers made for the view.
    ~SCENE_OBJECT_VIEW() override;

    // The placement of every object in the view; callers may write it.
    BASIS* viewBasis() { return &basis_; }
    // A scale and shift in view coordinates after the view basis, which
    // frames the objects in the picture; the identity at first.
    void setFraming(const CONFORM& framing) { framing_ = framing; }
    const CONFORM& framing() const { return framing_; }
    // Adds the object (null is ignored); true when a scene object shows
    // it.
    bool addObject(OBJECT* object);
    // Adds the object shown by the given scene object (taken over; null:
    // kept but not drawn); true when it is shown.
    bool addObject(OBJECT* object, SCENE_OBJECT* scene);
    // The scene object of the first entry of the object; null when none.
    SCENE_OBJECT* drawingOf(const OBJECT* object) const;
    // Hides or shows (the default) the object's entries; a hidden entry
    // is not drawn.
    void setShown(const OBJECT* object, bool shown);
    bool isShown(const OBJECT* object) const;
    // Takes the object's entries out (their scene objects go).
    void removeObject(const OBJECT* object);
    void redraw();
    // Lays the view out again and redraws it.
    void refresh();

    // Each shown object's drawer under the view basis, the framing, then
    // the given placement.
    void draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d) override;

    int objectCount() const { return static_cast<int>(objects_.size()); }
    // The objects a scene object shows.
    int shownCount() const;

private:
    struct ENTRY {
        OBJECT* object = nullptr;  // not owned
        std::unique_ptr<SCENE_OBJECT> scene;
        SCENE_DRAWER* drawer = nullptr;
        bool ownsDrawer = false;
        bool shown = true;
    };

    SCENE_OBJECT_VIEW_REPAINT repaint_;
    void* argument_;
    static void freeEntry(ENTRY& e);
    // The owner calls of the objects the view switched on: the drawer
    // they hand over or take back, and their state changes.
    static intptr_t ownerCall(SCENE_OBJECT* scene, void* user, void* data, int kind);

    BASIS basis_;
    CONFORM framing_;
    std::vector<ENTRY> objects_;
};

KAVEM_API SCENE_OBJECT_VIEW* CreateSceneObjectView(SCENE_OBJECT_VIEW_REPAINT repaint, void* argument);
// Null is ignored.
KAVEM_API void DestroySceneObjectView(SCENE_OBJECT_VIEW* view);
