#include "Photo/ObjectDrag.h"
#include "glue_vc/HookTable.h"

#include "Photo/DragAction.h"
#include "Photo/PhotoImage.h"
#include "document/Bag.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/GrayImage.h"
#include "mainlib/ScreenOutput.h"

#include <cmath>
#include <cstring>

namespace {

DRAG_CAPTURE_HOOK gCaptureHook = nullptr;
DRAG_END_FUNCTION gEnd = nullptr;
void* gEndData = nullptr;
bool gDragging = false;
const DRAG_DESKTOP* gObjectDragDesktop = nullptr;
MOUSE_CURSOR gObjectDragShape{};
bool gObjectDragShapeMade = false;

MOUSE_CURSOR& ObjectDragShape()
{
    if (!gObjectDragShapeMade) {
        gObjectDragShape = *GetCursorShape(CURSOR_SHAPE_ONE_OBJECT);
        gObjectDragShapeMade = true;
    }
    return gObjectDragShape;
}

// How many objects the dragged object stands for; -1 when it is no list
// or bag.
int ObjectDragCount(OBJECT* object)
{
    if (object->getType() == CALLBACK_BAG_OBJECT_TYPE)
        if (auto* bag = dynamic_cast<BAG*>(object))
            return bag->count();
    if (gObjectDragDesktop && gObjectDragDesktop->selectedCount)
        return gObjectDragDesktop->selectedCount(object);
    return -1;
}

// Learns when the dragged object is destroyed.
OBJECT_REF& Dragged()
{
    static OBJECT_REF* ref = new OBJECT_REF;
    return *ref;
}

}  // namespace

int COLOR_DRAG_OBJECT::getType() const
{
    return COLOR_DRAG_OBJECT_TYPE;
}

void COLOR_DRAG_OBJECT::set(int colour, int second)
{
    bytes[0] = static_cast<uint8_t>(colour);
    bytes[1] = static_cast<uint8_t>(second);
}

void SetDragCaptureHook(DRAG_CAPTURE_HOOK hook)
{
    gCaptureHook = hook;
}

const HookEntry kHookDragCaptureHook("DragCaptureHook", [] { return gCaptureHook != nullptr; });

void SetDragDesktopHooks(const DRAG_DESKTOP* hooks)
{
    gObjectDragDesktop = hooks;
}

const HookEntry kHookDragDesktopHooks("DragDeliveryHook", [] { return gObjectDragDesktop != nullptr; });

DRAG_EVENT* DRAG_EVENT::clone() const
{
    return new DRAG_EVENT(*this);
}

int DeliverDragEvent(DRAG_EVENT* event)
{
    int onWindow = 0;
    if (gObjectDragDesktop && gObjectDragDesktop->deliver)
        if (const int answer = gObjectDragDesktop->deliver(event, &onWindow))
            return answer;
    SetDragCursorForObject(event);
    return onWindow ? 1 : 0;
}

void SetDragCursorForObject(const DRAG_EVENT* event)
{
    OBJECT* object = event ? event->object : nullptr;
    const MOUSE_CURSOR* shape = &ObjectDragShape();
    if (object && object->getType() == DRAG_ACTION_TYPE) {
        shape = GetCursorShape(CURSOR_SHAPE_DRAG_ACTION);
    } else if (object) {
        const int n = ObjectDragCount(object);
        if (n == 1)
            shape = GetCursorShape(CURSOR_SHAPE_ONE_OBJECT);
        else if (n > 1)
            shape = GetCursorShape(CURSOR_SHAPE_SEVERAL_OBJECTS);
    }
    SetMouseCursor(shape);
}

void SetDragCursorColour(int colour)
{
    unsigned char* image = ObjectDragShape().planes + 32 * 32;
    const auto v = static_cast<unsigned char>(~colour);
    for (int row = 1; row <= 13; ++row) {
        const int last = row <= 2 ? 7 : row == 3 ? 8 : 10;
        for (int col = 1; col <= last; ++col) {
            if (row >= 9 && col >= 5 && col <= row - 4)
                continue;  // the notch
            image[row * 32 + col] = v;
        }
    }
}

const MOUSE_CURSOR* GetDragCursor()
{
    return &ObjectDragShape();
}

int DragInputHook(INPUT_EVENT* event, void*)
{
    auto* mouse = static_cast<WINDOW_MOUSE_EVENT*>(event);
    DRAG_EVENT drag(*mouse, GetDraggedObject());
    DeliverDragEvent(&drag);
    if (mouse->buttons & MOUSE_ANY_DOWN)
        return 1;
    FinishDrag();
    RefreshBusyCursor();
    SetDragCursorColour(255);
    return 2;
}

int StartDragEx(OBJECT* object, DRAG_END_FUNCTION end, void* data)
{
    if (!object || gDragging || !gCaptureHook)
        return 0;
    gDragging = true;
    gEnd = end;
    gEndData = data;
    Dragged().set(object);
    gCaptureHook(1);
    return 1;
}

int StartObjectDrag(OBJECT* list, DRAG_END_FUNCTION end, void* data)
{
    return StartDragEx(list, end, data);
}

int StartDrag(OBJECT* object)
{
    return StartDragEx(object, nullptr, nullptr);
}

OBJECT* GetDraggedObject()
{
    return gDragging ? Dragged().get() : nullptr;
}

void FinishDrag()
{
    if (!gDragging)
        return;
    const DRAG_END_FUNCTION end = gEnd;
    void* const data = gEndData;
    gEnd = nullptr;
    gEndData = nullptr;
    if (end)
        end(data);
    if (gCaptureHook)
        gCaptureHook(0);
    Dragged().set(nullptr);
    gDragging = false;
}

void DrawPhotoImage(IMAGE_CANVAS* canvas, const PHOTO_IMAGE* image, double centreX, double centreY, double scale,
                    const unsigned char* table)
{
    if (!canvas || !image || !(scale > 0.0) || !std::isfinite(scale))
        return;
    const unsigned char* pixels = image->getPixels();
    const int w = image->width;
    const int h = image->height;
    if (!pixels || w < 1 || h < 1)
        return;
    const double halfW = (canvas->width - 1) / 2.0;
    const double halfH = (canvas->height - 1) / 2.0;
    for (int y = 0; y < canvas->height; ++y) {
        const double sy = std::floor(centreY + (y - halfH) / scale + 0.5);
        if (!(sy >= 0.0 && sy < h))
            continue;
        unsigned char* row = canvas->row(y);
        const unsigned char* from = pixels + static_cast<long>(sy) * w;
        for (int x = 0; x < canvas->width; ++x) {
            const double sx = std::floor(centreX + (x - halfW) / scale + 0.5);
            if (!(sx >= 0.0 && sx < w))
                continue;
            const unsigned char v = from[static_cast<long>(sx)];
            row[x] = table ? table[v] : v;
        }
    }
}
