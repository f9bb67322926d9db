#pragma once
// The station's zoom system: a value object (ids such as 54 "Holder Level",
// 55 "Holder Height", 62 "Lines", 63 "Use holder control", 75 the holder
// edge of a height and view angle) read through getValue. The process
// holds one in a global slot, empty until the station creates it; while it
// is empty, measurements that need it are off.

#include "KavemApi.h"

class COUNTED_CALLBACK_LIST;

// The zoom system with one reference taken for the caller (who gives it
// back through release), or null while the slot is empty.
KAVEM_API COUNTED_CALLBACK_LIST* AcquireZoomSystem();
// Puts a zoom system into the slot, taking one reference on it, and
// releases the one held before; null empties the slot.
KAVEM_API void SetZoomSystem(COUNTED_CALLBACK_LIST* zoomSystem);
