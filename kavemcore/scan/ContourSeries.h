#pragma once
// The profile series of a turning stone's photo contours, and the zone
// widths of one contour.

#include "Geometry/ViewDetection.h"
#include "scan/ContourPolyline.h"

class CONTOUR;
class CONTOUR_REQUESTER;

// The series over a ring of RING_ITEMs, each contour's outline a profile at
// the item's angle (outlines of 2 points or fewer skipped); a ring of 19
// items or fewer gives an empty series. Missing views are photographed
// through the requester. The holder plane, when given, must outlive the
// series.
class PHOTO_PROFILE_SERIES : public PROFILE_SERIES {
public:
    PHOTO_PROFILE_SERIES(const LIST& ring, bool wholeTurn, CONTOUR_REQUESTER& requester, const PLANE* holderPlane);

    // Asks the requester once per key, at key steps; a refused request or
    // an outline of 2 points or fewer adds nothing.
    void fetchProfiles(LIST& keys) override;

    CONTOUR_BODY_PARAMS polylineOptions;

private:
    CONTOUR_REQUESTER& requester_;
};

// The zone widths of the contour's outline (SilhouetteZoneWidths), cut at
// the station's holder plane when the setting "findHolder" is set. False,
// with the three arrays empty, for an outline of fewer than 9 points.
bool ContourZoneWidths(const CONTOUR& contour, double& axisX, RANGE_ARRAY& leftZones, RANGE_ARRAY& rightZones,
                       GROWABLE_ARRAY<ZONE_WIDTH>& widths);
