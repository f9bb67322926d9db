#pragma once
// Dragging objects with the mouse: one object at a time is dragged; while
// it is, the desktop's mouse capture (a hook the desktop installs) offers
// it to the control under the pointer, and at the release of every button
// the drag ends. Also the drawing of a grey image into a canvas, scaled
// about a centre.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <cstdint>

class IMAGE_CANVAS;
class PHOTO_IMAGE;

enum : int {
    COLOR_DRAG_OBJECT_TYPE = 1312,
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

// Draws the image into the canvas scaled by scale about (centreX, centreY)
// of the image, which lands on the canvas's centre; each pixel through
// the 256-byte table (null: as it is). Canvas pixels that fall outside
// the image are left as they are.
KAVEM_API void DrawPhotoImage(IMAGE_CANVAS* canvas, const PHOTO_IMAGE* image, double centreX, double centreY,
                              double scale, const unsigned char* table);
