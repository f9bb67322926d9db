#pragma once
// One straight line that the laser burns on the stone, in the marking's
// stone frame (millimetres). A plain value: every holder keeps its own
// heap copy.

#include "devoru/Devoru.h"

#include <cstdint>

struct BURN_LINE {
    DEVORU start;           // drawing runs from here
    DEVORU end;
    DEVORU beamDirection;   // for the standard head's solver; may be zero
    DEVORU surfaceNormal;   // the facet's or plane's normal, for the external head
    uint32_t flags = 0;     // bit 0: kept but not burned

    BURN_LINE(const DEVORU& start, const DEVORU& end, const DEVORU& beamDirection, const DEVORU& surfaceNormal)
        : start(start), end(end), beamDirection(beamDirection), surfaceNormal(surfaceNormal)
    {
    }
    void copy(const BURN_LINE& other) { *this = other; }
};
