#include "ui/station/StationFacetCodes.h"

#include "mainlib/Object.h"
#include "glue_vc/PtrArray.h"
#include "ui/toolkit/Panel.h"

bool StationFacetCodes(PtrArray* codes)
{
    OBJECT* panel = nullptr;
    {
        LINK_LOCK lock;
        if (OBJECT_LINK* link = PanelList.findLinkOfType(SCAN_PANEL_TYPE))
            panel = link->target();
    }
    if (!panel)
        return false;
    void* found = nullptr;
    if (!panel->query(SCAN_PANEL_DEVICE_QUERY, &found) || !found)
        return false;
    auto* device = static_cast<STATION_DEVICE*>(found);
    MEASURED_ARRAY array;
    array.arrayId = FACET_CODES_ARRAY;
    if (device->request(MEASURED_ARRAY_REQUEST, MEASURED_ARRAY_TYPE, &array) != 0)
        return true;
    if (!codes || !array.elements || array.count <= 0)
        return true;
    const auto* values = static_cast<const int32_t*>(array.elements);
    for (int32_t i = 0; i < array.count; ++i)
        codes->add(reinterpret_cast<void*>(static_cast<intptr_t>(static_cast<uint32_t>(values[i]) & 0xFFFF)));
    return true;
}
