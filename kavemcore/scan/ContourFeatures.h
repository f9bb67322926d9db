#pragma once
// Stone edges found in a rotation scan: silhouette points that travel from
// photo to photo as a point of the turning body does (x = A c + B s over
// the photo direction (c, s)), marked as features (flag bit 1) of the
// photos' polylines.

#include "Geometry/base/List.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <vector>

// A photo's polyline; flags one per point or none yet (bit 2: a corner of
// the simplification, bit 1: a feature).
struct FEATURE_POLYLINE {
    std::vector<DEVORU2> points;
    std::vector<uint8_t> flags;
};

// One photo of the series: its direction (c, s) and polyline.
class FEATURE_PHOTO : public LIST_ITEM {
public:
    double c = 1;
    double s = 0;
    FEATURE_POLYLINE polyline;
};

// A steep segment (point index - 1 to index) tracked over the photos.
struct FEATURE_CANDIDATE {
    FEATURE_PHOTO* photo = nullptr;
    int index = 0;
    double step = 0;  // |dy|
    bool rising = false;
    int corner = 0;  // flag bit 2 of the start point
    double yLow = 0, yHigh = 0;
    double deviation = 0;  // relative deviation of the two fits
};

// Tracks sparse series (under 24 points a polyline on average), marks the
// corners of dense ones.
void MarkContourFeatures(LIST& series);
// Sets bit 1 on every point with bit 2; answers their number.
int MarkCornerFeatures(LIST& series);
// Marks the start points of the steep segments that track as a turning
// point backwards and forwards over up to seven photos each. Answers 0.
int TrackContourEdges(LIST& series);

// Adds the candidate (fitted direction u, mid-height ym) to accepted unless
// an earlier feature in its height band with the same sense and nearly its
// direction stays: the earlier one goes when its relative deviation is
// greater and it spans less than twice the candidate's height. Answers
// whether the candidate was accepted.
bool AcceptFeature(std::vector<FEATURE_CANDIDATE>& accepted, const FEATURE_CANDIDATE& candidate, double ym,
                   const DEVORU2& u);
