#pragma once
// The layer placed by handle points: the scene object of a layer-tuning
// object (8203) lets the user click points on the stone in the scene
// picture, drag and remove them; after each change the layer's planes are
// fitted to the points, its thickness kept. Its row holds the tuning
// object's field, the Info (read-outs) and Active toggles and Close.
// Also the layer row's right-press offer: the menu contributor with the
// "Set layer position by handle" command.
//
// Main thread only.

#include "KavemApi.h"
#include "Photo/SceneObjects.h"
#include "devoru/Devoru.h"

#include <vector>

class BITMAP_CONTROL;
class GROUP_BUTTON;
class LayerSceneObject;
class MENU;
class OBJECT_COMBO;
class OBJECT_LAYER;
class SCENE_MENU_CONTRIBUTOR;
class TOGGLE_BUTTON;
struct SCENE_MOUSE_POINT;

enum : int {
    LAYER_HANDLE_OVERLAY_TYPE = 8457,
    LAYER_HANDLE_MAX_POINTS = 254,
};

// A handle point on the stone, in model space, with the normal of the
// stone side it lies on.
struct LayerHandlePoint {
    DEVORU position;
    DEVORU normal;
};

class KAVEM_API LAYER_HANDLE_OVERLAY : public SCENE_OBJECT, public SCENE_DRAWER {
public:
    // The mouse handlers of events 513, 514, 517 and 515.
    LAYER_HANDLE_OVERLAY();
    ~LAYER_HANDLE_OVERLAY() override;

    int getType() const override;  // 8457
    void getRowSize(int* width, int* height) override;  // 260 x 20
    // The tuning object's field (on an edit panel), Info, Active (in the
    // scene's radio group) and Close at 0, 130, 156 and 182 of the row.
    void createControls(OBJECT* host) override;
    void attachHost(OBJECT* host) override;
    void forEachControlRect(SCENE_STRIP_RECT_FN fn, void* user) override;
    void forEachControl(SCENE_STRIP_FN fn, void* user) override;
    // The field shows the tuning object; the drawer goes in.
    void syncState() override;
    // The drawer in (on) or out, then the state notice.
    void setActive(bool on) override;
    void notifyIfActive() override;
    // The drawer out of the view.
    void release() override;
    // 0x4F while Active is pressed, else 0x47.
    int stateFlags() const override;
    // Bit 2 set: Active follows bit 3.
    void setStateFlags(int bits) override;
    // Selecting presses Active, unselecting releases it.
    void select(bool on) override;
    SCENE_DRAWER* drawer(SCENE_DRAWER* existing) override;

    // The handle crosses (bright when their side faces the viewer) and,
    // with Info pressed, the masses and the tilt at x = 640.
    void draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d) override;
    int order() override;        // 0
    int needsRepaint() override;  // the repaint request

    // The tuning object's layer; null once either is gone.
    OBJECT_LAYER* layer() const;
    bool isActive() const;
    // The first point within 5 pixels of the mouse ray; -1 when none.
    int pointUnderMouse(const SCENE_MOUSE_POINT& mouse) const;
    // Where the mouse ray meets the stone (the layer's figure), with the
    // side's normal, in model space; false without a hit.
    bool rayHit(const SCENE_MOUSE_POINT& mouse, DEVORU* at, DEVORU* normal) const;

    int onPointerTest(const SCENE_MOUSE_POINT& mouse);
    int onLeftPress(const SCENE_MOUSE_POINT& mouse);
    int onLeftRelease(const SCENE_MOUSE_POINT& mouse);
    int onRightPress(const SCENE_MOUSE_POINT& mouse);
    // "Remove point" for a point under the mouse, "Close handle layer
    // position" over a layer plane; then the scene adds its own items.
    void fillMenu(MENU* menu, const SCENE_MOUSE_POINT& mouse);

    // The layer's planes through the points: one point levels it in the
    // picture, two keep the picture line through them, more take the
    // least-squares plane; the thickness stays and the middle runs through
    // the points. Nothing when the fit fails.
    void fitLayer();
    // A posted repaint, with fit the fit too: of a burst of fits only the
    // last one runs.
    void postUpdate(bool fit);
    // Removes the point (when the index is valid) and posts a fit.
    void removePoint(int index);

    OBJECT_COMBO* objectCombo = nullptr;
    BITMAP_CONTROL* closeButton = nullptr;
    TOGGLE_BUTTON* infoButton = nullptr;
    GROUP_BUTTON* activeButton = nullptr;
    std::vector<LayerHandlePoint> points;
    int repaint = 0;
    // Bit 0: a point is dragged; bits 1-8: its index + 1.
    int dragState = 0;
    int pendingFits = 0;

private:
    bool drawerShown_ = false;
};

// Posts the overlay's closing: its drawer out, its row removed, the tuning
// object and the overlay deleted. Nothing once the overlay is gone.
KAVEM_API void CloseLayerHandle(LAYER_HANDLE_OVERLAY* overlay);
KAVEM_API SCENE_OBJECT* NewLayerHandleOverlay();

// The layer row's command "Set layer position by handle": execute posts
// the row's positioning (StartLayerTuning) while the row exists.
class KAVEM_API LayerHandleCommand : public OBJECT {
public:
    explicit LayerHandleCommand(LayerSceneObject* row, int flags = 0);
    const char* getName() const override;
    void execute();
    LayerSceneObject* row() const;

private:
    mutable OBJECT_REF row_;
};

// Which parts of a layer the mouse is on: bit 0 part 2 (or both), bit 1
// part 1 (or both).
struct LayerHitRecord {
    int parts = 0;
};

// A counted contributor named after the row's layer ("noname" without a
// name) with the hit record; its menu holds the command.
KAVEM_API SCENE_MENU_CONTRIBUTOR* NewLayerMenuContributor(LayerSceneObject* row, int parts);
