/*
 * Queues a redraw as a pair of callbacks sharing one heap-allocated OBJECT_REF, through which each
 * looks the object up anew, and tests points against box lists.
 */
#include "Photo/DefectRedraw.h"

#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "glue_vc/PtrArray.h"

namespace {

SCENE_REFRESH_OBJECT* DefectRedrawTarget(void* data)
{
    return static_cast<SCENE_REFRESH_OBJECT*>(static_cast<OBJECT_REF*>(data)->get());
}

void DefectRedrawMark(void* data)
{
    if (SCENE_REFRESH_OBJECT* object = DefectRedrawTarget(data))
        object->refreshFlags |= 1u;
}

void DefectRedrawUnmark(void* data)
{
    if (SCENE_REFRESH_OBJECT* object = DefectRedrawTarget(data))
        object->refreshFlags &= ~1u;
}

}  // namespace

void RefreshSceneObject(SCENE_REFRESH_OBJECT* object)
{
    if (object)
        PostCallEx(&DefectRedrawMark, &DefectRedrawUnmark, new OBJECT_REF(object), 1);
}

int AreaContainsPoint(const PtrArray& boxes, double x, double y, double margin)
{
    for (int i = 0; i < boxes.getCount(); ++i) {
        const auto* b = static_cast<const Gr_box*>(boxes.get(i));
        // Null entries are skipped. A box from 0 to 10 with margin 2 takes x = 12 but not 12.1.
        if (b && b->left - margin <= x && x <= b->right + margin && b->top - margin <= y && y <= b->bottom + margin)
            return 1;
    }
    return 0;
}
