/*
 * Measures how the straight pavilion edges of a recognised reference stone run past its blunt top.
 * The calibration recognises a body from trimmed projections, builds full silhouettes from the
 * same projections and holder plane, and picks for each chosen side the silhouette seen nearest to
 * its direction. Two lines fitted to that silhouette give one height and one width, and the
 * averaged measures become the result. A failed recognition, or no usable side, ends in false with
 * the outputs untouched.
 */
#include "scan/recognition/CuletCalibration.h"

#include "Device/StationState.h"
#include "Geometry/Body.h"
#include "Geometry/base/LinearSystems.h"
#include "Geometry/numeric/fits/RobustLineFits.h"
#include "document/ParameterBag.h"
#include "scan/ReconSets.h"
#include "scan/recognition/FacetChoices.h"
#include "scan/recognition/QuellarCall.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const int kMaxMeasures = 8;

// The measures of one side in its view; false when the side is skipped.
bool MeasureSide(const RECON_CONTOUR& view, const BODY_SIDE& side, CULET_MEASURE& out)
{
    const int count = view.points.count;
    const DEVORU2* p = view.points.data;
    if (count < 1 || !side.fPtr)
        return false;
    // The lowest corner of the side limits the fit: only the stretch of silhouette from that
    // height up to the top belongs to this facet's edges.
    double zmin = 1e300;
    for (const LIST_ITEM* r = side.fPtr; r; r = r->nextPtr)
        zmin = std::min(zmin, RefStart(r)->position.z);
    const int v = TopIndex(count, p);
    const double h = p[v].y;
    // Both walks start at the top and go down opposite flanks. n ends on the nearest earlier point
    // at or below zmin, or on -1; j ends one past the second stretch.
    int n = v;
    while (n >= 0 && p[n].y > zmin)
        --n;
    int j = v;
    while (j < count && p[j].y > zmin)
        ++j;
    // With no point at or below zmin before the top the first stretch
    // starts at point 0.
    const int first = std::max(n, 0);
    DEVORU2 d1, p1, d2, p2;
    if (!ReweightedLineFit(v - first, p + first, d1, p1) || !ReweightedLineFit(j - v, p + v, d2, p2))
        return false;
    // The width below divides by both d.y, so a level line cannot be used.
    if (d1.y == 0 || d2.y == 0)
        return false;
    // p1 + t d1 = p2 + u d2.
    const LINEAR_SYSTEM2 system{{{d1.x, -d2.x, p2.x - p1.x}, {d1.y, -d2.y, p2.y - p1.y}}};
    double t = 0, u = 0;
    if (!system.solve(t, u))
        return false;
    // With p1 (4, 0), d1 (-1, 1), p2 (0, 0), d2 (1, 1) and h 1.5, the lines meet at t = 2: the
    // height is 2 - 1.5 = 0.5 and the width 2.5 - 1.5 = 1. The width is signed, first edge minus
    // second.
    out.height = p1.y + t * d1.y - h;
    out.width = (p1.x + (h - p1.y) * d1.x / d1.y) - (p2.x + (h - p2.y) * d2.x / d2.y);
    return std::isfinite(out.height) && std::isfinite(out.width);
}

}  // namespace

void FullSilhouetteSet(const PROJECTION_SET& projections, const PLANE& frame, RECON_SET& out)
{
    RECON_SET set(projections.count(), frame);
    for (int i = 0; i < set.nProj; ++i) {
        CONTOUR_RECORD record;
        // A projection without raw points keeps its place in the set, so view and projection
        // indices stay equal.
        if (projections.rawPoints(i, record))
            set.contours.data[i].receive(record.angle, record.points.count, record.points.data, nullptr, nullptr,
                                         record.contour);
    }
    swapSets(out, set);
}

int MeasurePavilionFacets(const RECON_SET& views, const BODY& body, CULET_MEASURE* measures)
{
    int k = 0;
    for (const LIST_ITEM* s = body.sides.fPtr; s && k < kMaxMeasures; s = s->nextPtr) {
        const BODY_SIDE& side = *static_cast<const BODY_SIDE*>(s);
        if (side.key != 1)
            continue;
        const int v = views.nearestDirection(side.plane.normal.x, side.plane.normal.y);
        if (v < 0)
            continue;
        // k moves on only after success, so the next side overwrites a failed attempt.
        if (MeasureSide(views.contours.data[v], side, measures[k]))
            ++k;
    }
    return k;
}

bool AverageCuletMeasures(int k, const CULET_MEASURE* measures, double& height, double& width)
{
    if (k < 1 || !measures)
        return false;
    double mean = 0;
    for (int i = 0; i < k; ++i)
        mean += measures[i].height;
    mean /= k;
    std::vector<CULET_MEASURE> sorted(measures, measures + k);
    std::stable_sort(sorted.begin(), sorted.end(), [mean](const CULET_MEASURE& a, const CULET_MEASURE& b) {
        return std::fabs(a.height - mean) < std::fabs(b.height - mean);
    });
    // The mean that ranks the measures includes the outliers. Eight measures keep 6, three keep 2,
    // and one or two keep all, so kept is at least 1.
    const int kept = k - k / 3;
    double h = 0, w = 0;
    for (int i = 0; i < kept; ++i) {
        h += sorted[static_cast<size_t>(i)].height;
        w += sorted[static_cast<size_t>(i)].width;
    }
    height = h / kept;
    width = w / kept;
    return true;
}

bool MeasureCuletCorrection(const RECON_SET& views, const BODY& body, double& height, double& width)
{
    CULET_MEASURE measures[kMaxMeasures];
    const int k = MeasurePavilionFacets(views, body, measures);
    return AverageCuletMeasures(k, measures, height, width);
}

void FillCuletStoneBag(PARAMETER_BAG& stone)
{
    SetIntParameter(stone, 1, 0);
    SetIntParameter(stone, DefaultFacetChoice(1, 0), 5);
    for (int id : {6, 7, 8, 9, 10, 12, 13, 14})
        SetIntParameter(stone, 0, id);
}

bool CalibrateCuletCorrection(const LinkList* contours, double& height, double& width)
{
    PLANE holder;
    GetHolderPlane(&holder);
    // The trim height is given as the plane's d plus 0.03; the untrimmed holder plane is the frame
    // of the views.
    SCAN_PROJECTION_SET projections(contours, holder.d + 0.03, holder, 0, 0, 0);
    PARAMETER_BAG stone;
    FillCuletStoneBag(stone);
    BODY body;
    if (!CallQuellarRecognition(projections, stone, body))
        return false;
    RECON_SET views;
    FullSilhouetteSet(projections, holder, views);
    return MeasureCuletCorrection(views, body, height, width);
}
