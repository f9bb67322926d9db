#pragma once
// The facet codes that the scanning station measured on the stone it
// scanned, asked of the device interface of the station's scan panel.

#include "KavemApi.h"
#include "document/MeasuredArray.h"

#include <cstdint>

class PtrArray;

enum : int {
    SCAN_PANEL_TYPE = 9219,           // the station's main action panel
    FACET_CODES_ARRAY = 4678,         // the array of facet codes, one per side
    SCAN_PANEL_DEVICE_QUERY = 0x2403, // OBJECT::query number of the panel's device
};

// The scan panel's device interface, answered by the panel's
// query(SCAN_PANEL_DEVICE_QUERY); it stays the panel's.
class KAVEM_API STATION_DEVICE {
public:
    // A measured value by request code and value type into record; 0 on
    // success, else an error code.
    virtual int request(int code, int type, void* record) = 0;

protected:
    ~STATION_DEVICE() = default;
};

// Appends to codes the low 16 bits of each facet code of the first
// SCAN_PANEL_TYPE panel in the global panel list (low byte the facet kind,
// second byte the facet value). False when there is no such panel or it
// has no device interface; true otherwise, also when the device answers
// with an error (nothing is then appended).
KAVEM_API bool StationFacetCodes(PtrArray* codes);
