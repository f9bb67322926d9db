#pragma once
// The station's zoom system: a value object (ids such as 54 "Holder Level",
// 55 "Holder Height", 62 "Lines", 63 "Use holder control", 75 the holder
// edge of a height and view angle) read through getValue. The process
// holds one in a global slot, empty until the station creates it; while it
// is empty, measurements that need it are off.

#include "KavemApi.h"
#include "document/PropertySet.h"

#include <cstdint>
#include <string>

// The station's second option word; the zoom system reads and writes some
// of its bits as values.
KAVEM_API extern uint32_t SceneDrawFlags2;

enum : int {
    ZOOM_VALUE_PART_STATUS = 144,     // int 0-3: option 2 bits 17-18
    ZOOM_VALUE_GREEN_GRADE = 145,     // text, at most 11 characters ("VS1")
    ZOOM_VALUE_YELLOW_GRADE = 146,    // text, at most 11 characters ("I1")
    ZOOM_VALUE_NO_SLIDER_SNAP = 147,  // int 0/1: option 2 bit 19
    ZOOM_VALUE_OPTION2_BIT22 = 148,   // int 0/1: option 2 bit 22
    ZOOM_GRADE_TEXT_MAX = 11,
};

// The zoom system's value interface, of which the ids above are built so
// far; every other id is refused (1).
class KAVEM_API ZOOM_SYSTEM : public COUNTED_CALLBACK_LIST {
public:
    ZOOM_SYSTEM();

    // 0 with the value converted to the kind; 1 for an id not readable or
    // a kind it does not convert to. Texts only to kind 6 (a pointer to
    // the stored text).
    int getValue(int id, int type, void* out) override;
    // 0 when stored (listeners told with (id, 2)); 1 when refused, nothing
    // changed: a value out of range, a kind that does not convert, an id
    // not writable. Texts keep their first 11 characters.
    int setValue(int id, int type, const void* in) override;

private:
    std::string grades_[2];
};

// Puts a new zoom system into the slot (start-up).
KAVEM_API void CreateZoomSystem();

// The zoom system with one reference taken for the caller (who gives it
// back through release), or null while the slot is empty.
KAVEM_API COUNTED_CALLBACK_LIST* AcquireZoomSystem();
// Puts a zoom system into the slot, taking one reference on it, and
// releases the one held before; null empties the slot.
KAVEM_API void SetZoomSystem(COUNTED_CALLBACK_LIST* zoomSystem);
