#include "Photo/ZoomSystem.h"

#include "document/PropertySet.h"

#include <mutex>

namespace {

std::mutex gSlotLock;
COUNTED_CALLBACK_LIST* gZoomSystem = nullptr;

}  // namespace

COUNTED_CALLBACK_LIST* AcquireZoomSystem()
{
    std::lock_guard<std::mutex> lock(gSlotLock);
    if (gZoomSystem)
        gZoomSystem->addRef();
    return gZoomSystem;
}

void SetZoomSystem(COUNTED_CALLBACK_LIST* zoomSystem)
{
    COUNTED_CALLBACK_LIST* old;
    {
        std::lock_guard<std::mutex> lock(gSlotLock);
        if (zoomSystem)
            zoomSystem->addRef();
        old = gZoomSystem;
        gZoomSystem = zoomSystem;
    }
    if (old)
        old->release();
}
