#pragma once
// What the scene views need of the defect finder's objects: the redraw
// mark a queued refresh sets for one batch, and the area hit test.

#include "KavemApi.h"
#include "document/ObjectNames.h"

#include <cstdint>

class PtrArray;

// An object whose views redraw while bit 0 of refreshFlags is set.
class KAVEM_API SCENE_REFRESH_OBJECT : public NAMED_OBJECT {
public:
    SCENE_REFRESH_OBJECT() = default;
    uint32_t refreshFlags = 0;
};

// Posts a deferred call that sets bit 0 of the object's refresh flags and
// an after-call that clears it, so the views showing it redraw in that
// batch. Nothing happens to an object deleted before the batch; null
// does nothing.
KAVEM_API void RefreshSceneObject(SCENE_REFRESH_OBJECT* object);

// 1 when some box (Gr_box, inclusive) of the list, enlarged by margin on
// every side, holds (x, y); 0 otherwise.
KAVEM_API int AreaContainsPoint(const PtrArray& boxes, double x, double y, double margin);
