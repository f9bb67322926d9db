#pragma once
// Profile marks of a photo contour: per-point colours of its straight
// segments, of its runs of untrusted points and of a brilliant's zones, the
// corner polyline with the inclination of each piece, and the zone labels.

#include "Geometry/base/GrowableArray.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <vector>

class CONTOUR;
struct CONTOUR_ANGLE;
struct HEIGHT_RANGE;
struct POINT_STRETCH;

enum : uint8_t {
    MARK_NONE = 255,
    MARK_SEGMENT_EVEN = 210,  // the first, third, ... straight segment
    MARK_SEGMENT_ODD = 219,
    MARK_WINDING_RUN = 228,  // an untrusted run whose path is long for its chord
    MARK_RUN = 246,
};

// A text position in contour picture coordinates and the number shown.
struct CONTOUR_LABEL {
    double x, y, value;
};

enum : int {
    PROFILE_SPIKE_VALUES = 1,    // the spike filter's values, else the dust mask
    PROFILE_OPEN_OUTLINE = 256,  // the dust mask takes the stretch as open
    ZONE_LABEL_WIDTHS = 0,       // zone labels: mean widths
    ZONE_LABEL_HEIGHTS = 1,      // zone labels: heights
};

// Marks the segments and untrusted runs of the contour's stretch above the
// holder and fills its angle list (cleared below 2 corners). The values are
// the spike filter's with PROFILE_SPIKE_VALUES, else the dust mask (of an
// open polyline with PROFILE_OPEN_OUTLINE). False, marks and list
// untouched, without a photo mapper or stretch.
bool markContourProfile(CONTOUR& contour, int options);
// Marks the points of the stretch by the zone they lie in (left of the
// dividing abscissa 228 / 210 for even / odd zones, right of it 219 / 246)
// and gives one label per zone (outer x, mid height, and its mean width for
// ZONE_LABEL_WIDTHS or its height for ZONE_LABEL_HEIGHTS; the whole
// silhouette first) in picture coordinates. False, marks untouched, when
// the zones, the mapper or the stretch cannot be made.
bool markContourZones(CONTOUR& contour, int kind, std::vector<CONTOUR_LABEL>& labels);

// Appends (first, last) for every maximal run of values <= 0.
void runsOfNonPositive(int n, const double* values, GROWABLE_ARRAY<POINT_STRETCH>& runs);
// The straight segments of the trusted points (values 1.0) as index ranges,
// emptied first.
void segmentRanges(const DEVORU2* points, const double* values, int n, GROWABLE_ARRAY<POINT_STRETCH>& ranges,
                   double tolerance);
// The outline polygon of those segments (tolerance 5e-6); empty when no
// segment fits.
void segmentCorners(const DEVORU2* points, const double* values, int n, std::vector<DEVORU2>& corners);

// The contour's marks as pointCount bytes of 255 (reallocated when their
// length differs).
void ResetContourMarks(CONTOUR& contour);
// Stretch point j (0 <= j < m) is decoded point first + j; its mark is at
// (first + j + start) modulo count. Segment colours alternate from 210;
// runs of non-positive values then take 246, or 228 when longer than 2
// points and their closed path exceeds 2.5 times their chord.
void MarkProfileStretch(std::vector<uint8_t>& marks, const DEVORU2* points, int count, int first, int m, int start,
                        const double* values, const GROWABLE_ARRAY<POINT_STRETCH>& ranges);
// One entry per corner: angle 0 for the first, then the inclination of the
// piece ending at it in (-90, 90] degrees. False, list emptied, below 2.
bool ProfileCornerAngles(int n, const DEVORU2* corners, std::vector<CONTOUR_ANGLE>& list);
