#pragma once
// The angles and contours of a ring's items, in ring order.

#include "scan/ContourRing.h"

#include <vector>

inline std::vector<double> RingAngles(const LIST& ring)
{
    std::vector<double> a;
    for (LIST_ITEM* it = ring.fPtr; it; it = it->nextPtr)
        a.push_back(static_cast<RING_ITEM*>(it)->angle);
    return a;
}

inline std::vector<CONTOUR*> RingContours(const LIST& ring)
{
    std::vector<CONTOUR*> c;
    for (LIST_ITEM* it = ring.fPtr; it; it = it->nextPtr)
        c.push_back(static_cast<RING_ITEM*>(it)->contour);
    return c;
}
