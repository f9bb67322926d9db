#pragma once
// Views of a profile series: for every width valley and zone edge the
// silhouette that matches it best, and the series of a body's outlines
// with its chosen views.

#include "Geometry/ProfileFeatures.h"
#include "Geometry/ProfileSeries.h"
#include "Geometry/base/GrowableArray.h"

class BODY;

struct VIEW_CHOICE {
    const PROFILE* profile;
    double squaredWidth;  // the feature's
    int feature;          // index into the feature array
};

// The step key of a candidate angle brought into 0 ... 3199.
int CandidateStepKey(double angle);

// The mean width of the polygon in the zone: of the whole polygon when the
// zone's whole byte is set, else of its part right of x = x0 (side 1) or
// left of it (side 0, seen mirrored). 0 for a zone without height.
double HalfBandMeanWidth(const SERIES_ZONE& zone, bool side, double x0, const DEVORU2* points, int n);

// Drops the valley views lying within step of an edge view (angles folded
// by pi) whose silhouettes match it inside the edge's zone: closer than
// step / 8, or no more than half the distance bar apart. When any is
// dropped, choices become the remaining valley views, then the edge views.
void PruneDuplicateViews(const FEATURE_RECORD* features, int count, double step, bool addOnly,
                         GROWABLE_ARRAY<VIEW_CHOICE>& choices);

struct ZONE_WIDTH {
    double edge;    // 0 for the whole silhouette; least x (left), greatest x (right)
    double middle;  // the band's middle height
    double width;   // mean width in the band
};

// One silhouette measured like a series: its zones from its own heights
// (their lo, hi into leftZones and rightZones), axisX the x of its first
// highest point, and the mean widths of the whole silhouette over the
// height range, then of every left zone left of the axis line (mirrored)
// and every right zone right of it. The arrays are emptied first; fewer
// than 9 points answer false.
bool SilhouetteZoneWidths(const DEVORU2* points, int n, double& axisX, RANGE_ARRAY& leftZones,
                          RANGE_ARRAY& rightZones, GROWABLE_ARRAY<ZONE_WIDTH>& widths);

struct RUN_RECORD {
    double angle = 0;
    DEVORU2_ARRAY points;  // trimmed and resampled
    int kind = 0;          // 0: a profile of the series, 1: a chosen view
};

// The most resampled points a body series run hands out (256 MB of them):
// a body of some hundred units across would need gigabytes.
constexpr uint64_t RUN_POINT_LIMIT = uint64_t{1} << 24;

// A body series of 1600 views run through the view detection (stricter
// thresholds): one record per profile in order, then one per chosen view.
// False, with out empty, when the records would hold more than
// RUN_POINT_LIMIT points.
bool RunBodySeries(const BODY& body, GROWABLE_ARRAY<RUN_RECORD>& out);
