#pragma once
// Dragging objects with the mouse: one object at a time is dragged; while
// it is, the desktop's mouse capture (a hook the desktop installs) offers
// it to the control under the pointer, and at the release of every button
// the drag ends. Also the resamplers that draw a grey image into a
// picture, scaled about a centre.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/MouseChain.h"
#include "mainlib/Object.h"

#include <cstdint>

class GRAY_IMAGE;
class IMAGE_CANVAS;
class PHOTO_IMAGE;
struct MOUSE_CURSOR;

enum : int {
    COLOR_DRAG_OBJECT_TYPE = 1312,
    CALLBACK_BAG_OBJECT_TYPE = 0x2014,  // a bag of dragged objects (the desktop makes them)
};

// The dragged object of palette colours: a colour index and a second byte.
class KAVEM_API COLOR_DRAG_OBJECT : public OBJECT {
public:
    COLOR_DRAG_OBJECT() : OBJECT(0) {}

    int getType() const override;

    void set(int colour, int second);
    int getColor() const { return bytes[0]; }
    int getSecond() const { return bytes[1]; }

    uint8_t bytes[2] = {0, 0};
};

// Called with its data when a drag ends, after the drop was offered.
typedef void (*DRAG_END_FUNCTION)(void* data);
// The desktop's side of a drag: start (1) takes the mouse until every
// button is up and then calls FinishDrag; stop (0) gives the mouse back
// and restores the cursor.
typedef void (*DRAG_CAPTURE_HOOK)(int start);

KAVEM_API void SetDragCaptureHook(DRAG_CAPTURE_HOOK hook);

// Starts dragging the object: 1, or 0 (nothing changes) for a null
// object, while another drag runs or when no desktop takes the mouse.
KAVEM_API int StartDragEx(OBJECT* object, DRAG_END_FUNCTION end, void* data);
// Starts dragging a list of objects (a list model or an object linked to
// them); end, when given, is called with data when the drag ends. As
// StartDragEx.
KAVEM_API int StartObjectDrag(OBJECT* list, DRAG_END_FUNCTION end, void* data);
// StartDragEx without an end function.
KAVEM_API int StartDrag(OBJECT* object);
// The object being dragged; null when none is (or it was destroyed).
KAVEM_API OBJECT* GetDraggedObject();
// Ends the drag: the end function with its data, the mouse given back,
// the dragged object cleared. Nothing when no drag runs.
KAVEM_API void FinishDrag();

// A mouse event of the drag with the dragged object attached (not owned).
class KAVEM_API DRAG_EVENT : public WINDOW_MOUSE_EVENT {
public:
    DRAG_EVENT() = default;
    DRAG_EVENT(const WINDOW_MOUSE_EVENT& event, OBJECT* object) : WINDOW_MOUSE_EVENT(event), object(object) {}
    DRAG_EVENT* clone() const override;

    OBJECT* object = nullptr;
};

// The desktop's delivery of a drag event: deliver hands it, in screen
// coordinates, to the first window of its layers that holds the pointer
// and there to the controls under it; the first non-zero answer of a
// control, else 0 with onWindow set to whether a window held the pointer.
// selectedCount answers how many entries of a list of the panel kit are
// selected, -1 for an object that is no such list.
struct DRAG_DESKTOP {
    int (*deliver)(DRAG_EVENT* event, int* onWindow);
    int (*selectedCount)(OBJECT* object);
};
KAVEM_API void SetDragDesktopHooks(const DRAG_DESKTOP* hooks);

// A control's answer to the drag event, or 1 when a window but none of its
// controls took it and 0 over no window; in these two cases the cursor
// shows the dragged object.
KAVEM_API int DeliverDragEvent(DRAG_EVENT* event);
// The cursor by the dragged object: the drag shape when there is none;
// the drag action shape for a drag action; one or several objects by the
// count of a list's selection or of a bag (0: the drag shape); any other
// object the drag shape.
KAVEM_API void SetDragCursorForObject(const DRAG_EVENT* event);
// Shows colour in the patch of the drag shape (made from the one-object
// shape on first use); the end of a drag passes 255.
KAVEM_API void SetDragCursorColour(int colour);
// The drag shape (writable, shared).
KAVEM_API const MOUSE_CURSOR* GetDragCursor();
// The mouse filter of a drag, placed first in the desktop's chain while it
// runs: every event goes to DeliverDragEvent; while a button is held the
// answer is 1, the first event without one ends the drag (FinishDrag, the
// busy cursor and the drag shape's colour 255) and answers 2 so that the
// chain dispatches it again.
KAVEM_API int DragInputHook(INPUT_EVENT* event, void* data);

// The photo resamplers. Each writes every pixel of its target; a value
// goes through the 256-byte table (null: as it is).
//
// Area resampling: target pixel (j, i) covers the source square of side
// 1/scale from (startX + j/scale, startY + i/scale); its value is the sum
// of the source pixels it overlaps weighted by the overlap, times scale^2,
// rounded. Source pixels outside the image add nothing (the edges darken).
// Into an image, the centre (cx, cy) is a fraction of the source size:
// startX = Ws cx - Wd / (2 scale).
KAVEM_API void ResampleAreaToImage(GRAY_IMAGE* destination, const PHOTO_IMAGE* source, double cx, double cy,
                                   double scale, const unsigned char* table);
// The same from a block of sourceWidth x sourceHeight bytes (a PHOTO's).
KAVEM_API void ResampleAreaToImage(GRAY_IMAGE* destination, const unsigned char* source, int sourceWidth,
                                   int sourceHeight, double cx, double cy, double scale, const unsigned char* table);
// Into the canvas, with the centre in source pixels: startX = cx - Wc / (2 scale).
KAVEM_API void ResampleAreaToCanvas(IMAGE_CANVAS* canvas, const PHOTO_IMAGE* source, double cx, double cy,
                                    double scale, const unsigned char* table);
// The photo at scale with its point (centreX, centreY) on the canvas's
// centre: the area resampling when |scale - 1| >= 0.0001, else an unscaled
// copy offset by round(Wc/2 - centreX), round(Hc/2 - centreY), the canvas
// around it filled with 0.
KAVEM_API void DrawPhotoImage(IMAGE_CANVAS* canvas, const PHOTO_IMAGE* image, double centreX, double centreY,
                              double scale, const unsigned char* table);
// Smooth enlargement for scale >= 1.0001 (below it DrawPhotoImage): each
// canvas pixel blends the nearest source pixel with its horizontal and
// vertical neighbours toward the point; outside the source 0.
KAVEM_API void ShowImageMagnified(IMAGE_CANVAS* canvas, const PHOTO_IMAGE* image, double centreX, double centreY,
                                  double scale, const unsigned char* table);
