#pragma once
// Height bands of a silhouette series that stay put: runs of at least 20
// consecutive views (around the turn) whose height intervals of one band
// share enough height.

#include "Geometry/ProfileFeatures.h"
#include "Geometry/ProfileSeries.h"
#include "Geometry/base/GrowableArray.h"

struct STABLE_BAND {
    double lo;   // the greatest lo of the run
    double hi;   // the least hi of the run
    int kind;    // SERIES_ZONE_KIND
    int first;   // the run's first view
    int count;   // views in the run
};

typedef GROWABLE_ARRAY<STABLE_BAND> STABLE_BAND_ARRAY;

// Appends the stable runs among the count views from first (indices modulo
// n), splitting a run in halves until it holds a band or is shorter than
// 20 views; a run spanning less than 5 in height holds nothing. The kind
// of the appended bands is left to the caller.
void FindStableBands(const HEIGHT_RANGE* intervals, int n, int first, int count, STABLE_BAND_ARRAY& bands);

// Empties bands, then finds the stable runs of either half of the ring.
void FindStableBandsInRing(const HEIGHT_RANGE* intervals, int n, STABLE_BAND_ARRAY& bands);

// The stable lower zones, middle bands and upper zones of the n profiles
// (one per view in turning order, each with points), in that order;
// levels receives the mean lowest height and the upper cut (5 % of the
// mean height below the mean highest). Fewer than 9 profiles give none.
void FindProfileBands(const PROFILE* profiles, int n, double levels[2], STABLE_BAND_ARRAY& bands);
