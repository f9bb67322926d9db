#pragma once
// The scene row of a layer: its drawer shows the layer's two sections in
// the part colours (the layer colour twice while the row is current), with
// the refraction style switched from the row's colour box menu. The layer
// menu runs the layer's cutting commands and ties the layer to the holder
// plane or the photo's focal plane.

#include "KavemApi.h"
#include "document/ObjectNames.h"
#include "ui/scene/SceneControlRow.h"

#include <memory>

class LAYER_PAINTER;
class MENU;
class OBJECT_LAYER;
struct SCENE_MOUSE_POINT;

enum : int { LAYER_SCENE_OBJECT_TYPE = 8451 };

enum : uint32_t { LAYER_SCENE_REFRACTION = 0x1 };

// The layer drawer: the layer's section painters with two colour indices.
class KAVEM_API LAYER_DRAWER : public SCENE_DRAWER {
public:
    explicit LAYER_DRAWER(OBJECT_LAYER* layer);
    ~LAYER_DRAWER() override;
    void draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d) override;
    int order() override;  // 2: after the figures
    // Both colours, given to the section painters that exist.
    void setColours(int first, int second);
    // Bit 0 of each section painter's style (the refracted look).
    void setRefraction(bool on);

    int colour1 = 0;
    int colour2 = 0;
    std::unique_ptr<LAYER_PAINTER> painter;
};

class KAVEM_API LayerSceneObject : public SCENE_CONTROL {
public:
    int getType() const override;
    // The row, its colour box in the layer's colour; the panel button
    // opens the layer's panel and offers the layer menu, the colour box
    // offers the refraction menu.
    void createControls(OBJECT* host) override;
    // The identity placement; answers the current bit.
    bool getPlacement(BASIS& out) override;
    // Null: both sections back to state 0. Otherwise the layer moves by the
    // change; without the scene's mouse-tool mode (value 58 = 1) the move
    // is one undoable step that the layer's change notifier hears of; in
    // that mode the moved copy also goes to the
    // scene's manual-tools worker (value 65) when there is one. Planes that
    // cannot be moved leave the layer (and the undo history) alone.
    void applyPlacement(const BASIS* change) override;
    void notifyIfActive() override;
    // A new layer drawer (coloured) when previous is null, else previous.
    SCENE_DRAWER* makeDrawer(SCENE_DRAWER* previous) override;
    void setCurrent(bool on) override;

    // Colours the drawer: the layer colour twice while current, else the
    // part colours; the refraction bit goes to both section painters.
    // Nothing for null or a drawer of another kind.
    void updateDrawer(SCENE_DRAWER* target);
    // The shown layer; null when it is none.
    OBJECT_LAYER* layer() const;
    // SCENE_CONTROL's bits with 0x40: the row hears left presses whatever
    // the scene's select state.
    int stateFlags() const override;
    // The layer's fit-test word for the mouse ray (LayerFitTest); 0 when
    // the shown object is no layer.
    int fitTest(const SCENE_MOUSE_POINT& mouse) const;
    // Into the scene's hover list (value 60), cleared first: the stone's
    // mass, the asked parts', the saw slab's with their shares, the
    // thickness and the tilt. Nothing without the list or when it cannot
    // be taken; only the clearing without the masses.
    void ShowLayerReadouts(bool part1, bool part2);

    uint32_t layerFlags = 0;
};

enum : int { LAYER_TUNING_OBJECT_TYPE = 8203 };

// The layer being placed by handle points in a scene: "Tune: " and the
// layer's name, with a reference to the layer.
class KAVEM_API LAYER_TUNING_OBJECT : public NAMED_OBJECT {
public:
    explicit LAYER_TUNING_OBJECT(OBJECT_LAYER* layer);
    int getType() const override;
    // Null once the layer is gone.
    OBJECT_LAYER* layer();

    OBJECT_REF layerRef;
};

// The row's mouse handlers (events 513, 514, 515; the argument a
// SCENE_MOUSE_POINT, data the row). The hover names the picked plane in
// the scene's status text and claims the event (outside the mouse-tool
// mode with the pointer cursor); the left press in the mouse-tool mode
// makes the row current; the right press in that mode offers the layer's
// menu contributor (value 71), or shows its menu at once when the scene
// does not take it. 1 when claimed.
KAVEM_API int OnLayerHover(int code, void* argument, void* row, void* unused);
KAVEM_API int OnLayerLeftPress(int code, void* argument, void* row, void* unused);
KAVEM_API int OnLayerRightPress(int code, void* argument, void* row, void* unused);

// 1 for an object of type 8203.
KAVEM_API int IsLayerTuningObject(const OBJECT* object);

// The positioning by handle: a tuning object of the row's layer shown
// (and made active) in the row's scene and linked to it (value 57). 0
// without a scene or a layer, or when the scene shows no tuning object
// (then nothing is kept).
KAVEM_API int StartLayerTuning(LayerSceneObject* row);
// Both planes of the row's layer on the photo's focal plane: the plane
// through the camera position (the scene picture's linked FULL_BASIS)
// across the camera's x axis; updated. Nothing without them.
KAVEM_API void SetLayerAsFocalPlane(LayerSceneObject* row);
KAVEM_API SCENE_OBJECT* NewLayerSceneObject();
// The scene module's layer factories: rows of layers (8451), handle
// overlays of layer-tuning objects (8457).
KAVEM_API void RegisterLayerSceneObjects();

// The layer's rows of the panel button's and the colour box's menus.
KAVEM_API void FillLayerMenu(MENU* menu, void* sceneObject);
KAVEM_API void FillRefractionMenu(MENU* menu, void* sceneObject);

// The layer's second plane in world coordinates, its normal turned up
// (z >= 0), as the holder plane; raises event 7953. Nothing for an object
// that is not a layer.
KAVEM_API void CopyLayerPlaneToHolder(OBJECT* layer);
// Both planes on the negated holder plane (in the layer's frame), the
// first one moved back by the former thickness; updated.
KAVEM_API void SetLayerOnHolderPlane(OBJECT* layer);
