#pragma once
// Defects on one silhouette contour: dust masking into a trust mask (1.0
// for a point to use, 0.0 for a point on dust) with the index ranges of the
// untrusted points. Lengths are millimetres.

#include "Geometry/base/GrowableArray.h"
#include "devoru/Devoru.h"

// A run of untrusted points of one contour, both indices inclusive.
struct MARKED_RANGE {
    int contour, first, last;
};

class DEFECT_ANALYSER {
public:
    DEFECT_ANALYSER() = default;
    virtual ~DEFECT_ANALYSER() = default;

    // Dust heights (DUST_MARKER, minimum height 0.0015, 300 passes, robust)
    // turned into the trust mask of contour 0; ranges is emptied first.
    void markDust(const DEVORU2* points, double* values, int count, GROWABLE_ARRAY<MARKED_RANGE>& ranges,
                  bool openContour);
    // Values above 0.002 in magnitude (0.004 on points below lowZoneHeight
    // when the contour's points are given) become 0.0 and untrusted ranges,
    // the others 1.0; a range closer to the one before it than half the
    // length of either is joined to it.
    void markRanges(const DEVORU2* lowZonePoints, double* values, int count, int contour,
                    GROWABLE_ARRAY<MARKED_RANGE>& ranges) const;

    double lowZoneHeight = 0;
};
