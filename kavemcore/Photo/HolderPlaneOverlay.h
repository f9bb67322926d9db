#pragma once
// The holder plane in a scene: a horizontal line across the scene picture
// at the station's holder plane, its height read-out (from the plane as it
// was when the indicator was switched on) and a grip icon by which the
// user drags the plane up and down, by the full mouse movement on the
// icon's left half or on the line, by 2 % of it on the right half. Each
// drag step stores the holder plane and raises the settings event.
//
// The icon "System\IHolderPlane.bmp" carries its colours in column 0: row 0
// the transparent colour, rows 1-3 the line, the text and the difference
// colour; columns 1 .. half are the left half, half + 1 .. 2 half the right
// half. Without it (or with one under 4 rows or 2 columns) two plain
// outlines stand in its place and the colours are fixed.
//
// Main thread only.

#include "KavemApi.h"
#include "Photo/SceneObjects.h"
#include "devoru/Devoru.h"

class ScreenBitmap;
struct SCENE_MOUSE_POINT;

enum : int {
    HOLDER_PLANE_OVERLAY_TYPE = 8462,
    HOLDER_PLANE_EVENT = 0x1F11,  // raised after each stored drag step
};

// The holder plane as the indicator reads it: GetHolderPlane with its
// normal turned down (z <= 0), the orientation in which the stored plane
// (normal up) reads back, so that a larger offset is a higher plane.
KAVEM_API PLANE ReadIndicatorHolderPlane();

class KAVEM_API HOLDER_PLANE_OVERLAY : public SCENE_OBJECT, public SCENE_DRAWER {
public:
    HOLDER_PLANE_OVERLAY() = default;
    // Gives the icon back to the bitmap cache.
    ~HOLDER_PLANE_OVERLAY() override;

    int getType() const override;  // 8462
    SCENE_DRAWER* drawer(SCENE_DRAWER* existing) override;  // itself
    int stateFlags() const override;  // 0x4F
    void setStateFlags(int bits) override;  // nothing
    // 0 x 0: no control row.
    void getRowSize(int* width, int* height) override;
    // The pointer handlers (513, 514, 517) and the icon, once.
    void createControls(OBJECT* host) override;
    // Takes the reference of the icon (null: none), giving the former one
    // back; a picture under 4 rows or 2 columns is given back at once.
    void useIcon(ScreenBitmap* icon);
    void syncState() override;  // setActive (true)
    // On: the current holder plane becomes the reference; the drawer goes
    // into the owner's view (kind 3) or out of it (4), then kind 5.
    void setActive(bool on) override;
    // The drawer out of the owner's view.
    void release() override;

    void draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d) override;

    // The grip under a mouse point of the view (drawing coordinates):
    // -1 none, 0 the icon's left half or the line, 1 the right half (2, 3
    // further right inside the grip box).
    int gripAt(int mx, int my) const;
    // The mouse point of the event in drawing coordinates, through the
    // projection of the last draw; false before any draw.
    bool drawingPoint(const SCENE_MOUSE_POINT* point, int* x, int* y) const;

    // The event handlers; see the .cpp.
    int onPointerTest(SCENE_MOUSE_POINT* point);
    int onLeftPress(SCENE_MOUSE_POINT* point);
    int onLeftRelease(SCENE_MOUSE_POINT* point);

    // The icon's colours (fixed without it) and whether it is drawn.
    bool hasIcon() const { return icon_ != nullptr; }
    int lineColour() const;
    int textColour() const;
    int differenceColour() const;

    enum : int {
        DRAGGING = 0x1,  // bits 1-2: the mode, 0 coarse, 1 fine
    };
    int dragState = 0;
    double pressRayZ = 0;
    PLANE pressPlane{DEVORU(0, 0, -1), 0};
    PLANE referencePlane{DEVORU(0, 0, -1), 0};
    // Where the icon was last drawn: x, y, half width, height.
    int gripX = 0, gripY = 0, gripHalf = 0, gripHeight = 0;

private:
    void endDrag(SCENE_PANEL* scene);

    ScreenBitmap* icon_ = nullptr;
    bool handlersAdded_ = false;
    bool drawn_ = false;
    CONFORM view_;
    double a_ = 1, b_ = 1, c_ = 0, d_ = 0;
};

// 1 for HolderPlaneObject.
KAVEM_API int IsHolderPlaneObject(const OBJECT* object);
KAVEM_API SCENE_OBJECT* NewHolderPlaneOverlay();
// The factory for 8462 (HolderPlaneObject).
KAVEM_API void RegisterHolderPlaneOverlay();
// The cursor of the grip: a 32 x 32 template of our own drawing, an
// up-and-down arrow (bytes 0 transparent, SCENE_CURSOR_FIGURE the figure).
KAVEM_API const MOUSE_CURSOR* HolderPlaneCursor();
KAVEM_API const unsigned char* HolderPlaneCursorTemplate();
