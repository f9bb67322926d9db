/*
 * Colours a contour's points and places its texts in two ways: by straight segments and untrusted
 * runs, or by zones. Both decode the stretch beyond the holder plane into plane points and write
 * marks back at the contour's own indices, shifted by start. The profile path also moves the
 * points into the picture frame for measuring and brings the corner positions back through the
 * inverse and the mapper. Both make their failing checks before the marks are reset, so a failed
 * call leaves earlier marks in place.
 */
#include "scan/ContourMarks.h"

#include "Device/StationState.h"
#include "Geometry/base/Arrays.h"
#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/ProfileFeatures.h"
#include "document/Contour.h"
#include "scan/ContourPlacement.h"
#include "scan/ContourSeries.h"
#include "scan/ContourStretch.h"
#include "scan/ReconSets.h"
#include "scan/defects/DefectAnalyser.h"
#include "scan/defects/EdgeSegmenter.h"

#include <algorithm>
#include <cmath>

namespace {

// The contour's picture transform T and its inverse (the identity for a
// zero factor).
void PictureTransforms(const CONTOUR& contour, AFFINE2& forward, AFFINE2& inverse)
{
    CONTOUR_PLANE_TRANSFORM t;
    ContourPlaneTransform(t, &contour);
    const double k = t.scale, c = t.cosine, s = t.minusSine;
    forward = AFFINE2{k * c, k * s, -k * s, k * c, t.shiftX, t.shiftY};
    // The inverse divides by k once, which holds while cosine and minusSine form a unit pair.
    if (k == 0)
        inverse = AFFINE2{1, 0, 0, 1, 0, 0};
    else
        inverse = AFFINE2{
            c / k, -s / k, s / k, c / k, -(c * t.shiftX - s * t.shiftY) / k, -(s * t.shiftX + c * t.shiftY) / k};
}

// The contour's mapper and its stretch beyond the holder plane.
bool StretchAboveHolder(const CONTOUR& contour, PHOTO_MAPPER& mapper, DEVORU2_ARRAY& points, int& first, int& last,
                        int& start)
{
    // The mapper comes first because the stretch is decoded through it.
    if (!makePhotoMapper(mapper, contour))
        return false;
    PLANE holder;
    GetHolderPlane(&holder);
    return contourStretchBeyondPlane(contour, holder, points, first, last, start, mapper);
}

// Adding count once more handles a negative sum: i = -3, start = 1, count = 10 gives 8.
int MarkIndex(int i, int start, int count) { return ((i + start) % count + count) % count; }

}  // namespace

void runsOfNonPositive(int n, const double* values, GROWABLE_ARRAY<POINT_STRETCH>& runs)
{
    // Values 1, 0, -1, 1, 0 give the runs (1, 2) and (4, 4). A run opens with last = first and is
    // completed when the next value is positive or the end comes; a null values array gives none.
    for (int i = 0; values && i < n; ++i) {
        if (values[i] > 0)
            continue;
        if (i == 0 || values[i - 1] > 0)
            *runs.addNew() = POINT_STRETCH{i, i};
        if (i == n - 1 || values[i + 1] > 0)
            runs.data[runs.count - 1].last = i;
    }
}

void segmentRanges(const DEVORU2* points, const double* values, int n, GROWABLE_ARRAY<POINT_STRETCH>& ranges,
                   double tolerance)
{
    EDGE_SEGMENTER segmenter;
    segmenter.segmentRanges(points, values, n, ranges, tolerance);
}

void segmentCorners(const DEVORU2* points, const double* values, int n, std::vector<DEVORU2>& corners)
{
    EDGE_SEGMENTER segmenter;
    // polygon() takes no points itself, so it must follow segment() on the same object.
    segmenter.segment(points, values, n, false, true, 5e-6);
    segmenter.polygon(corners, true);
}

void ResetContourMarks(CONTOUR& contour) { contour.marks.assign(contour.points.size(), MARK_NONE); }

void MarkProfileStretch(std::vector<uint8_t>& marks, const DEVORU2* points, int count, int first, int m, int start,
                        const double* values, const GROWABLE_ARRAY<POINT_STRETCH>& ranges)
{
    // marks must already hold an entry per decoded point, since MarkIndex answers up to count - 1.
    if (count <= 0 || marks.size() < static_cast<size_t>(count))
        return;
    auto mark = [&](int j, uint8_t value) {
        if (j >= 0 && j < m)
            marks[static_cast<size_t>(MarkIndex(first + j, start, count))] = value;
    };
    for (uint32_t r = 0; r < ranges.count; ++r)
        for (int j = ranges.data[r].first; j <= ranges.data[r].last; ++j)
            mark(j, r % 2 ? MARK_SEGMENT_ODD : MARK_SEGMENT_EVEN);
    // Runs are marked after the segments so that their colours win where both cover a point.
    GROWABLE_ARRAY<POINT_STRETCH> runs;
    runsOfNonPositive(m, values, runs);
    for (uint32_t k = 0; k < runs.count; ++k) {
        const int a = runs.data[k].first, b = runs.data[k].last;
        uint8_t value = MARK_RUN;
        if (b - a + 1 > 2) {
            // The perimeter includes the way back, so a straight run gives L / C = 2. A path of 10
            // over a chord of 5 gives 15 / 5 = 3 and counts as winding; a path of 7 gives 2.4 and
            // does not. Coinciding ends keep MARK_RUN, as the ratio has no value.
            const double L = PolygonPerimeter2D(points + first + a, b - a + 1);
            const double C = (points[first + b] - points[first + a]).abs();
            if (C > 0 && L / C - 1 > 1.5)
                value = MARK_WINDING_RUN;
        }
        for (int j = a; j <= b; ++j)
            mark(j, value);
    }
}

bool ProfileCornerAngles(int n, const DEVORU2* corners, std::vector<CONTOUR_ANGLE>& list)
{
    list.clear();
    if (n < 2 || !corners)
        return false;
    list.push_back({corners[0].x, corners[0].y, 0.0});
    for (int k = 1; k < n; ++k) {
        const DEVORU2& p = corners[k - 1];
        const DEVORU2& q = corners[k];
        // A piece from (0, 0) to (1, 1) gives 135 and then -45; to (-1, 1) it gives 45. The
        // absolute height makes the result the same for going up or down.
        double angle = std::atan2(std::fabs(q.y - p.y), p.x - q.x) * 57.295780490442965;
        if (angle > 90)
            angle -= 180;
        list.push_back({q.x, q.y, angle});
    }
    return true;
}

bool markContourProfile(CONTOUR& contour, int options)
{
    PHOTO_MAPPER mapper;
    DEVORU2_ARRAY points;
    int first = 0, last = 0, start = 0;
    if (!StretchAboveHolder(contour, mapper, points, first, last, start))
        return false;
    AFFINE2 forward, inverse;
    PictureTransforms(contour, forward, inverse);
    for (int i = 0; i < points.count; ++i)
        TransformPoint2D(points.data[i], forward);
    ResetContourMarks(contour);
    const int m = std::max(last - first + 1, 0);
    std::vector<double> values(static_cast<size_t>(m), 1.0);
    const DEVORU2* stretch = points.data + first;
    if (m > 0) {
        if (options & PROFILE_SPIKE_VALUES) {
            markPolylineDefects(m, stretch, values.data());
        } else {
            GROWABLE_ARRAY<MARKED_RANGE> result;
            markPolylineBreaks(m, stretch, values.data(), result, (options & PROFILE_OPEN_OUTLINE) != 0);
        }
    }
    GROWABLE_ARRAY<POINT_STRETCH> ranges;
    segmentRanges(stretch, values.data(), m, ranges, 5e-6);
    MarkProfileStretch(contour.marks, points.data, points.count, first, m, start, values.data(), ranges);
    std::vector<DEVORU2> corners;
    segmentCorners(stretch, values.data(), m, corners);
    // The angles stay as measured in the picture frame; just the positions go back to the plane
    // and on to the photo.
    if (ProfileCornerAngles(static_cast<int>(corners.size()), corners.data(), contour.angleList)) {
        for (DEVORU2& c : corners)
            TransformPoint2D(c, inverse);
        planeToPhoto(static_cast<int>(corners.size()), corners.data(), mapper);
        for (size_t k = 0; k < corners.size(); ++k)
            contour.angleList[k].x = corners[k].x, contour.angleList[k].y = corners[k].y;
    }
    return true;
}

bool markContourZones(CONTOUR& contour, int kind, std::vector<CONTOUR_LABEL>& labels)
{
    double x0 = 0;
    RANGE_ARRAY left, right;
    GROWABLE_ARRAY<ZONE_WIDTH> zones;
    if (!ContourZoneWidths(contour, x0, left, right, zones))
        return false;
    PHOTO_MAPPER mapper;
    DEVORU2_ARRAY points;
    int first = 0, last = 0, start = 0;
    if (!StretchAboveHolder(contour, mapper, points, first, last, start))
        return false;
    ResetContourMarks(contour);
    // Both ends belong to a range, so a height shared by two zones goes to the one listed first.
    auto zoneOf = [](const RANGE_ARRAY& zones, double y) {
        for (uint32_t j = 0; j < zones.count; ++j)
            if (zones.data[j].lo <= y && y <= zones.data[j].hi)
                return static_cast<int>(j);
        return -1;
    };
    for (int i = std::max(first, 0); i <= last && i < points.count; ++i) {
        const DEVORU2& p = points.data[i];
        uint8_t value = MARK_NONE;
        // The mark names carry no profile meaning here; the four values tell the side and whether
        // the zone number is even.
        if (p.x >= x0) {
            const int j = zoneOf(right, p.y);
            if (j >= 0)
                value = j % 2 ? MARK_RUN : MARK_SEGMENT_ODD;
        } else {
            const int j = zoneOf(left, p.y);
            if (j >= 0)
                value = j % 2 ? MARK_SEGMENT_EVEN : MARK_WINDING_RUN;
        }
        contour.marks[static_cast<size_t>(MarkIndex(i, start, points.count))] = value;
    }
    // The widths hold the whole silhouette (when it has zones), then the
    // left zones, then the right ones.
    std::vector<double> heights;
    if (kind == ZONE_LABEL_HEIGHTS) {
        const RANGE_ARRAY* sides[2] = {&left, &right};
        double lo = 0, hi = 0;
        bool any = false;
        for (const RANGE_ARRAY* side : sides)
            for (uint32_t j = 0; j < side->count; ++j) {
                lo = any ? std::min(lo, side->data[j].lo) : side->data[j].lo;
                hi = any ? std::max(hi, side->data[j].hi) : side->data[j].hi;
                any = true;
            }
        // One more zone than left and right hold together means the whole silhouette leads: 2
        // left, 3 right and 6 zones put the total height at index 0, keeping heights and zones in
        // step.
        if (zones.count > left.count + right.count)
            heights.push_back(hi - lo);
        for (const RANGE_ARRAY* side : sides)
            for (uint32_t j = 0; j < side->count; ++j)
                heights.push_back(side->data[j].hi - side->data[j].lo);
    }
    labels.clear();
    for (uint32_t k = 0; k < zones.count; ++k) {
        DEVORU2 p(zones.data[k].edge, zones.data[k].middle);
        planeToPhoto(1, &p, mapper);
        // heights is empty unless ZONE_LABEL_HEIGHTS was asked for, so the width is shown.
        const double value = k < heights.size() ? heights[k] : zones.data[k].width;
        labels.push_back({p.x, p.y, value});
    }
    return true;
}
