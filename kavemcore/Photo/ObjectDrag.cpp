#include "Photo/ObjectDrag.h"
#include "glue_vc/HookTable.h"

#include "mainlib/GrayImage.h"
#include "Photo/PhotoImage.h"

#include <cmath>

namespace {

DRAG_CAPTURE_HOOK gCaptureHook = nullptr;
DRAG_END_FUNCTION gEnd = nullptr;
void* gEndData = nullptr;
bool gDragging = false;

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
