#pragma once
// SCENE_VIEW_WINDOW: the window control in which a scene panel shows its
// scene. It keeps an off-screen picture of the whole scene at the view's
// zoom (the scroll view's content); a repaint draws into that picture the
// lenses, the camera photo, the scene objects through their drawers, the
// photo frames and the holder line, and the control's paint copies the
// part shown to the screen. Repaints wait for the refresh pass of the main
// loop and cover only the part shown unless the whole picture is asked
// for.
//
// The window builds on the view record (SCENE_VIEW): its transformation
// and its keep rules. A view has one owner, reached through the owner
// callback, which hands out the scene panel whose values the view reads.
//
// Main thread only.

#include "KavemApi.h"
#include "Photo/PhotoImage.h"
#include "Photo/SceneView.h"
#include "devoru/Devoru.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/ScrollView.h"

#include <cstdint>
#include <vector>

class GRAY_IMAGE;
class SCENE_DRAWER;
class SCENE_LENS;
class SCENE_PANEL;
class SHARED_PICTURE;
class SCENE_VIEW_WINDOW;

// Flags of a scene view window.
enum : uint32_t {
    SCENE_VIEW_PHOTO_HIDDEN = 0x01,  // the photo area in the background colour
    SCENE_VIEW_NO_PHOTO = 0x02,      // the photo area in noPhotoColor
    SCENE_VIEW_REDRAW = 0x04,        // a redraw of the control is due
    SCENE_VIEW_REDRAW_ALL = 0x08,    // a redraw of the control, bars and corner is due
    SCENE_VIEW_INVALID = 0x10,       // the picture must be repainted
    SCENE_VIEW_TELL_OWNER = 0x20,    // value 8 to the panel at every repaint
    SCENE_VIEW_CACHE_STALE = 0x40,   // the photo is scaled into the cache again
    SCENE_VIEW_KEEP_CACHE = 0x80,    // keep a photo cache
    SCENE_VIEW_FULL_REPAINT = 0x100, // the next repaint covers the whole picture
    SCENE_VIEW_COMPLETE = 0x200,     // the whole picture was repainted at the current state
};

// Owner callback codes.
enum : int {
    SCENE_VIEW_MAKE_CURRENT = 128,
    SCENE_VIEW_IS_CURRENT = 129,
    SCENE_VIEW_GET_PANEL = 130,
    SCENE_VIEW_DRAW_COLOUR = 131,
};

// Scene-panel values the view reads and writes.
enum : int {
    SCENE_VALUE_REPAINT_STARTS = 8,   // written, no value, at every repaint (flag 0x20)
    SCENE_VALUE_REPAINTING = 9,       // written, bool: a repaint starts (1) or ended (0)
    SCENE_VALUE_MOUSE_BLOCKED = 16,   // read, bool: the view keeps no button event (key bits 0x30 invert it)
    SCENE_VALUE_OWN_POINTER = 17,     // read, bool: the panel takes the pointer position itself
    SCENE_VALUE_TUNED_OFFSET = 44,    // bool
    SCENE_VALUE_REPAINT_BOX = 61,     // written, pointer: the zoomed repaint box, null after
};

typedef int (*SCENE_VIEW_OWNER)(SCENE_VIEW_WINDOW* view, uint32_t ownerData, void* value, int code);

class KAVEM_API SCENE_VIEW_WINDOW : public SCROLL_VIEW {
public:
    // Zoom 1, picture size 1 x 1, a 512 x 512 photo, a picture of the
    // control's size, background 176, flags 0x80; listens to the refresh
    // pass of the main loop.
    SCENE_VIEW_WINDOW(DesktopWindow* parent, int x, int y, int width, int height);
    // Frees the cache and the picture and detaches every lens (lenses and
    // drawers are not deleted).
    ~SCENE_VIEW_WINDOW() override;

    // The owner's scene panel (code 130); null without a callback.
    SCENE_PANEL* getOwner();
    void setOwner(SCENE_VIEW_OWNER callback, uint32_t data);

    const VIEW_TRANSFORM& viewTransform() const { return record.viewTransform(); }
    // Applies a new transformation: the photo offsets take the capture
    // position; a new capture size (both sides >= 0) resizes and clears
    // the photo and rebuilds the cache, a negative one keeps the old; a
    // new picture size or a zoom change above 1e-6 (size >= 0, zoom > 0)
    // resizes the picture, otherwise the old size and zoom stay. Nothing
    // is repainted: callers invalidate.
    void setViewTransform(const VIEW_TRANSFORM& t);

    // The picture must be repainted at the next refresh pass.
    void invalidate() { flags |= SCENE_VIEW_INVALID; }
    // Runs a pending repaint and the due redraws.
    void update();
    // Repaints the rectangle (picture pixels, inclusive) of the picture.
    void repaint(int x1, int y1, int x2, int y2);

    // Appends the drawer unless it is listed already (then nothing at all);
    // with alsoForLayers to the lens drawers too.
    void addDrawer(SCENE_DRAWER* drawer, bool alsoForLayers);
    // Every occurrence from both lists.
    void removeDrawer(SCENE_DRAWER* drawer);
    // Appends the lens (its maker's reference goes with it).
    void addLayer(SCENE_LENS* lens);
    // Detaches the lens and drops it when it is listed; else nothing.
    void removeLayer(SCENE_LENS* lens);

    void resizePicture();
    void rebuildPhotoCache();
    // The bytes that a view with that transformation needs (picture, photo
    // and photo cache): w h (z^2 + 1) + z^2 W H, rounded.
    static int64_t memoryNeeded(const VIEW_TRANSFORM& t);

    // The mouse over the view (the event relative to the window): without a
    // button the wheel scrolls (bit 0x02 of the buttons: sideways) and,
    // unless the panel keeps its own (value 17), the pointer goes to it as
    // values 6, 7 and 8. With one: nothing while the panel holds the mouse
    // (24) or blocks it (16, inverted by key bits 0x30); a left press makes
    // the owner current; a press on the top shown lens that the mouse
    // moves raises it and starts its drag (2), unless a drag runs (1); a
    // lens the mouse does not move, or no lens, leaves the event to the
    // desktop's default, which turns the selection.
    int onMouse(WINDOW_MOUSE_EVENT* event) override;
    // The centred picture point of a point relative to the window.
    void centredPoint(int x, int y, int* outX, int* outY) const;

    // Writes what the view shows (Part of the picture export): kind 3 the
    // whole picture as an 8-bit bitmap whose "PB01" block carries the
    // inverse of the placement and the version banner; 4 the drawers' SVG;
    // 5 their EPS over the photo (none while it is hidden). 0 when written;
    // -2 when the file could not be written (an old file stays whole); -1
    // for another kind or when no writer can be made.
    int savePicture(const char* path, int kind);
    // Writes the photo: kind 3 a photo bitmap, 17 a JPEG photo. 0 when
    // written, -2 when not, -1 (nothing written) for another kind.
    int savePhoto(const char* path, int kind);

    // Copies the part shown into the canvas; canvas beyond it in 184.
    void draw(IMAGE_CANVAS* canvas) override;
    // Queues the new visible box (picture pixels) for the next batch.
    void visibleAreaChanged() override;

    SCENE_VIEW record;
    Gr_box spareBox{0, 0, 0, 0};
    Gr_box visibleBox{0, 0, 0, 0};
    PHOTO_IMAGE photo;
    std::vector<SCENE_LENS*> layers;  // index 0 on top; not owned
    std::vector<SCENE_DRAWER*> drawers;
    std::vector<SCENE_DRAWER*> layerDrawers;
    GRAY_IMAGE* photoCache = nullptr;  // counted in the image-memory total
    BASIS placement;                   // its flags word: 0x10 while a repaint runs
    double pixelScale = 1.0;
    int resolutionId = 4;  // the photo resolution shown (standard, 512)
    SHARED_PICTURE* picture;
    uint8_t noPhotoColor = 178;
    uint8_t drawColor;
    uint32_t flags = SCENE_VIEW_KEEP_CACHE;
    SCENE_VIEW_OWNER ownerCallback = nullptr;
    uint32_t ownerData = 0;

private:
    struct AREA_CALL;
    static void areaFirst(void* data);
    static void areaSecond(void* data);
    static void refreshHandler(void* key, void* argument);
    // The control's mouse events to the owner's scene: the pointer in
    // centred picture coordinates as values 6 and 7 (unless value 17 is
    // set), every event as value 13 and one without a button as a hover
    // pass (69); the mouse leaving as 25. Without a scene: 0.
    static int controlEvent(int event, void* parameter, void* view, void* extra);
    // The capture of a lens drag: moves the dragged lens (the top one of
    // the view) with the mouse, deferred, keeping 4 pixels of it over the
    // picture; the first event without a button ends the drag.
    static int lensDragEvent(INPUT_EVENT* event, void* data);
};

// The view whose lens is being dragged; null when no drag runs. One drag
// runs at a time; a view destroyed meanwhile ends it.
KAVEM_API const SCENE_VIEW_WINDOW* SceneViewLensDrag();

// 1 while the window exists (deferred calls check their view with it).
KAVEM_API int IsLiveSceneView(const SCENE_VIEW_WINDOW* view);
