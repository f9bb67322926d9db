#pragma once
// A photo contour as the closed plane outline of the stone: the chain of
// pixel points split into runs where it breaks, each run kept inside the
// contour's frame and simplified, the runs joined along the frame where the
// silhouette leaves the photo, and the points taken to picture units with y
// upward.

#include "Geometry/Arrays.h"
#include "Geometry/List.h"
#include "devoru/Devoru.h"

#include <cstdint>

class CONTOUR;

// The options of an outline. The defaults are those of the profile series.
struct POLYLINE_OPTIONS {
    double tolerance = 0.01;     // simplification tolerance in pixels; <= 0: none
    double endTolerance = 0.1;   // RMS tolerance of the end-line fits
    int windowBottom = KEY_UNSET;  // frame bottom override; KEY_UNSET: the contour's
    int endRun = -1;             // points fitted at a run's ends (3 at least)
    uint8_t extendEnds = 1;      // re-aim the ends next to the holder cut
    uint8_t refined = 0;
    // The holder plane (world coordinates), or null. With it, ends on the
    // left and right edges join straight out to the frame, and the part of
    // the outline around its lowest point beyond the plane's trace is
    // replaced by the trace between the nearest crossings.
    const PLANE* holderPlane = nullptr;
    // Four 4-bit border groups (left, top, right, bottom); a group of 0
    // joins along the frame's own edge. Groups 2 (the end-line joins) are
    // not built yet and join like group 0.
    uint32_t flags = 0;
};

// The outline of the contour; empty for fewer than 2 points, a zero half size
// or zoom, or when no run reaches the frame at both ends. A photo point
// (x, y) becomes ((x - c) 131072 / (N halfSize), (c - y) 131072 /
// (N halfSize zoom)), N = 512 and c = (N - 1) / 2.
void ContourToPolyline(DEVORU2_ARRAY& points, const CONTOUR& contour, const POLYLINE_OPTIONS& options);
