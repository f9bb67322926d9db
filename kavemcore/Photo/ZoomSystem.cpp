#include "Photo/ZoomSystem.h"

#include "document/PropertySet.h"

#include <mutex>

uint32_t SceneDrawFlags2 = 0;

namespace {

constexpr uint32_t kStatusShift = 17;
constexpr uint32_t kStatusMask = 0x3u << kStatusShift;

// The single option-2 bit of a 0/1 value; 0 for other ids.
uint32_t OptionBit(int id)
{
    return id == ZOOM_VALUE_NO_SLIDER_SNAP ? 1u << 19 : id == ZOOM_VALUE_OPTION2_BIT22 ? 1u << 22 : 0;
}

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

ZOOM_SYSTEM::ZOOM_SYSTEM() : grades_{"VS1", "I1"} {}

int ZOOM_SYSTEM::getValue(int id, int type, void* out)
{
    if (!out)
        return 1;
    if (id == ZOOM_VALUE_GREEN_GRADE || id == ZOOM_VALUE_YELLOW_GRADE) {
        if (type != PROPERTY_TEXT)
            return 1;
        *static_cast<const char**>(out) = grades_[id - ZOOM_VALUE_GREEN_GRADE].c_str();
        return 0;
    }
    int value = 0;
    if (id == ZOOM_VALUE_PART_STATUS)
        value = static_cast<int>((SceneDrawFlags2 & kStatusMask) >> kStatusShift);
    else if (const uint32_t bit = OptionBit(id))
        value = (SceneDrawFlags2 & bit) ? 1 : 0;
    else
        return 1;
    return ConvertPropertyValue(out, type, &value, PROPERTY_INT);
}

int ZOOM_SYSTEM::setValue(int id, int type, const void* in)
{
    if (!in)
        return 1;
    if (id == ZOOM_VALUE_GREEN_GRADE || id == ZOOM_VALUE_YELLOW_GRADE) {
        if (type != PROPERTY_TEXT)
            return 1;
        const char* text = *static_cast<const char* const*>(in);
        if (!text)
            return 1;
        grades_[id - ZOOM_VALUE_GREEN_GRADE] = std::string(text).substr(0, ZOOM_GRADE_TEXT_MAX);
        notify(id, 2);
        return 0;
    }
    int value = 0;
    if (ConvertPropertyValue(&value, PROPERTY_INT, in, type) != 0)
        return 1;
    if (id == ZOOM_VALUE_PART_STATUS) {
        if (value < 0 || value > 3)
            return 1;
        SceneDrawFlags2 = (SceneDrawFlags2 & ~kStatusMask) | (static_cast<uint32_t>(value) << kStatusShift);
    } else if (const uint32_t bit = OptionBit(id)) {
        if (value != 0 && value != 1)
            return 1;
        SceneDrawFlags2 = value ? (SceneDrawFlags2 | bit) : (SceneDrawFlags2 & ~bit);
    } else {
        return 1;
    }
    notify(id, 2);
    return 0;
}

void CreateZoomSystem()
{
    auto* zoom = new ZOOM_SYSTEM();
    zoom->addRef();
    SetZoomSystem(zoom);
    zoom->release();
}
