#pragma once
// Facet rings of a polished brilliant from the edge lines of its zones:
// the corner signals along the cyclic items and the regular corner
// patterns fitted to their peaks, the facet planes between two levels of a
// ring of ridges, the check of planes against the silhouettes, and the two
// drivers of the upper and the lower ring.

#include "Geometry/base/List.h"
#include "scan/ReconSolvers.h"

class ZONE_LINE_SET;
class ZONE_PROFILE;
class PLANE_ITEM;

// ---------------------------------------------------------------------------
// Corner signals. Peak lists hold plain items keyed by item index.

// A peak candidate: item index as key, with its signal value.
class PEAK_ITEM : public LIST_ITEM {
public:
    explicit PEAK_ITEM(int index, double v = 0) : value(v) { key = index; }
    double value;
};

// Residual sum of squares of the fit v ~ X cos(theta) + Y sin(theta).
double sinusoidResidual(const double* values, int m, const double* angles);
// Cyclic running median (middle of the sorted window) and mean over
// windows of 2w + 1 values.
void cyclicMedian(const double* src, int n, double* dst, int w);
void cyclicMean(const double* src, int n, double* dst, int w);
// Per item the residual of a local sinusoid of the smoothed edge slopes
// over 2w + 1 items (w < 1: n / 190, at least 1), scaled to mean 1; an all
// zero signal stays zero. out holds the profile's count of values.
void sinusoidResidualSignal(const ZONE_PROFILE& profile, double* out, int w);
// The squared change between the sinusoids of the a items from k and the a
// items from k - a, scaled to mean 1; false (out untouched) for a < 3 or
// fewer than 2a items.
bool centreShiftSignal(const ZONE_LINE_SET& lineSet, int a, double* out);
// Replaces peaks by the cyclic local maxima of at least threshold further
// than minSep apart (minSep <= 0: (n / 190) * 2 + 1), largest first, then
// sorted by index.
void pickCyclicPeaks(LIST& peaks, double threshold, const double* values, int n, int minSep);
// The mean of the second and third largest cyclic local maxima.
double peakLevel(const double* values, int n);
// The phase, in item units, of the pattern of frequency omega.
double patternPhase(const LIST& peaks, double omega);
// The same for an m-fold pattern over n items, the worst fifth of more
// than 4 peaks left out.
double robustPatternPhase(int m, const LIST& peaks, int n);
// Keeps at most m peaks that lie near a regular m-fold pattern.
void thinToPattern(int m, LIST& peaks, int n);
// Rebuilds peaks from the candidates nearest to the current peaks' m-fold
// pattern whose weighted value exceeds ratio.
void rebuildPattern(int m, LIST& peaks, LIST& candidates, const double* values, int n, double ratio);

// ---------------------------------------------------------------------------
// Facet planes between two levels.

// A ridge of the ring: its points at heights a and b, the plane of the
// facet that starts at it (n . p + d = 0) and the cyclic run of items
// whose silhouette lines it meets.
class FACET_RIDGE : public LIST_ITEM {
public:
    double ax = 0, ay = 0, bx = 0, by = 0;
    double nx = 0, ny = 0, nz = 0, d = 0;
    int first = 0, last = 0;
};

// Appends one PLANE_ITEM per facet to planes, in ring order, from runs
// (items with first, last: RANGE_VERTEX). False, nothing appended, for an
// invalid set, fewer than 99 items, fewer than 3 runs or a failed solve.
bool facetPlanesBetweenLevels(const ZONE_LINE_SET& lineSet, double a, double b, const LIST& runs, LIST& planes);
bool fitFacetRidges(const ZONE_LINE_SET& lineSet, double a, double b, LIST& ridges);
// solves, when given, receives the number of solves run.
bool refineFacetRidges(const LEVEL_LINES* lines, int n, double a, double b, LIST& ridges, int* solves = nullptr);
// One solve of the ridge points under the planarity of every facet;
// matrix holds 5h rows of 5h, buffer 10h doubles.
bool solveRidgePoints(const LEVEL_LINES* lines, int n, double a, double b, LIST& ridges, double* const* matrix,
                      double* buffer);

// ---------------------------------------------------------------------------
// Edge check against the silhouettes.

// Where two planes meet the horizontal plane at height z; false when they
// are parallel in x and y.
bool intersectPlanesAtLevel(const PLANE_ITEM& p, const PLANE_ITEM& q, double z, DEVORU2& point);
// Keys of the planes of both lists set to the nearest projection, and to
// -1 for planes whose edge with their neighbour leaves the silhouette
// points more than tol beyond it.
void markEdgesOutsideSilhouettes(const ZONE_PROFILE& profile, LIST& listA, LIST& listB, double tol);
// Deletes every item with a negative key.
void removeMarkedItems(LIST& list);

// ---------------------------------------------------------------------------
// Drivers.

// The best break of the items start + 1 .. end - 1 (cyclic), or -1.
int splitAtBreak(const ZONE_PROFILE& profile, int start, int end, double levelValue, double ratioLimit,
                 double tolerance);
// The upper ring: planes of the main facets into list1, the others into
// list2.
void reconstructUpperRing(const ZONE_PROFILE& profile, LIST& list1, LIST& list2);
// The lower ring into list3, from the planes of list1 (at least 6); planes
// of list1 are blended with their matches.
void reconstructLowerRing(const ZONE_PROFILE& profile, LIST& list3, LIST& list1);
// The vertex-chain stage of the upper ring on any line set of the profile.
void refineSegments(const ZONE_LINE_SET& profile, LIST& listA, LIST& listB, bool split);

// ---------------------------------------------------------------------------
// The facet-ring model of a polished brilliant.

class BODY;
class LinkList;
class PROJECTION_SET;
struct PLANE;

// The planes of the three lists a facet-ring reconstruction found.
struct FACET_RING_RESULT {
    int upperMain = 0, upperOther = 0, lower = 0;  // planes in lists 1, 2 and 3
    int cuts = 0;                                  // planes the body was cut by
};

// Reconstructs the rings from the projections over the frame plane and
// cuts body by their planes: list 1 with key 2, list 2 with key 4, list 3
// with key 5. A plane whose normal is zero or not finite is skipped.
FACET_RING_RESULT BuildFacetRingCuts(const PROJECTION_SET& projections, const PLANE& frame, BODY& body);
// The same over a scan's silhouettes on the station's holder plane.
FACET_RING_RESULT BuildFacetRingModel(const LinkList* scan, BODY& body);
