/*
 * Reads and replaces the distortion map held by the zoom system, and offers a console command that
 * tries it on one point. Each access acquires the zoom system and releases it before returning.
 */
#include "Photo/CurrentPhotoTransform.h"

#include "Geometry/DistortionMap.h"
#include "Photo/ZoomSystem.h"
#include "mainlib/Console.h"
#include "mainlib/NumberText.h"
#include "glue_vc/Print.h"

#include <cmath>

DISTORTION_MAP* GetCurrentPhotoTransform()
{
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    DISTORTION_MAP* transform = nullptr;
    // A failed read may not leave a stray pointer behind, so the result is forced to null.
    if (zoom && zoom->getValue(ZOOM_VALUE_PHOTO_TRANSFORM, PROPERTY_POINTER, &transform) != 0)
        transform = nullptr;
    if (zoom)
        zoom->release();
    return transform;
}

int SetCurrentPhotoTransform(DISTORTION_MAP* transform)
{
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    if (!zoom) {
        delete transform;
        return 0;
    }
    const int r = zoom->setValue(ZOOM_VALUE_PHOTO_TRANSFORM, PROPERTY_POINTER, &transform);
    zoom->release();
    // Ownership passes in with the call: whatever the answer, the caller must not use or delete
    // the pointer afterwards.
    if (r != 0)
        delete transform;
    return r;
}

int PhotoTransformCommand(int, char** argv)
{
    double x = 0, y = 0;
    ParseNumber(&x, argv[1]);
    ParseNumber(&y, argv[2]);
    double tx = 0, ty = 0, ux = 0, uy = 0;
    // Without a map the zeros stay, so the point 3 4 prints abs 3 and 4.
    if (DISTORTION_MAP* transform = GetCurrentPhotoTransform()) {
        transform->map(x, y, &tx, &ty);
        transform->unmap(x, y, &ux, &uy);
    }
    GetPrintFunction()("Transformation: (%.3f %.3f) -> %.3f %.3f -> (%.3f %.3f); abs (%.3f %.3f)\n", ux, uy, x, y, tx,
                       ty, std::fabs(tx - x), std::fabs(ty - y));
    return 0;
}

namespace {

CommandBinding gCurrentPhotoTransformBindings[] = {
    {"phtrans", &PhotoTransformCommand},
};

}  // namespace
