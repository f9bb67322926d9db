#pragma once
// Measurements taken from a profile series: the height zones of the
// silhouettes, the mean silhouette width as a function of the view angle
// with its valleys, and, inside each zone, the view angles at which the
// fitted position of the half silhouette's outer edge jumps.
//
// Coordinates are those of the silhouettes (x horizontal, y upward);
// "height" is y.

#include "Geometry/base/List.h"
#include "Geometry/ProfileSeries.h"
#include "Geometry/base/GrowableArray.h"
#include "devoru/Devoru.h"

#include <cstdint>

class EDGE2_LIST;

// Six values of one silhouette, each with the index of the first point
// that attains it.
struct SILHOUETTE_EXTREMES {
    double lowY, highY;
    double maxMinus, minMinus;  // of x - 0.28 y
    double maxPlus, minPlus;    // of x + 0.28 y
    int lowYAt, highYAt, maxMinusAt, minMinusAt, maxPlusAt, minPlusAt;
};

enum SERIES_ZONE_KIND { ZONE_LOWER = 0, ZONE_MIDDLE = 1, ZONE_UPPER = 2 };

struct SERIES_ZONE {
    double lo = 0, hi = 0;
    uint8_t whole = 0;  // 1: measure the whole silhouette; 0: the half in the band
    int kind = ZONE_LOWER;
};

struct HEIGHT_RANGE {
    double lo, hi;
};

typedef GROWABLE_ARRAY<SERIES_ZONE> ZONE_ARRAY;
typedef GROWABLE_ARRAY<HEIGHT_RANGE> RANGE_ARRAY;

class VIEW_FEATURE : public LIST_ITEM {
public:
    double angle = 0;
    DEVORU2 point{0, 0};
    double squaredWidth = 0;
};

struct FEATURE_RECORD {
    double angle;
    DEVORU2 point;
    double squaredWidth;
    SERIES_ZONE zone;
};

struct MEMO_ENTRY {
    double angle = 0;
    double value = 0;
    uint8_t ready = 0;
};

struct FIT_ENTRY {
    DEVORU2 fit{0, 0};
    uint8_t ready = 0;
};

// --- Zones -----------------------------------------------------------------

// Undefined for n < 1.
SILHOUETTE_EXTREMES SilhouetteExtremes(const DEVORU2* points, int n);

// heights: lowest y, y of greatest x - 0.28y, of greatest x + 0.28y, of
// least x + 0.28y, of least x - 0.28y, highest y (h5 lowered by 5 % of the
// height here; the array is not changed). The lists and the range are
// emptied first; nothing is added for a height H = h5 - h0 <= 0.
void BuildZones(const double heights[6], ZONE_ARRAY& zonesLeft, ZONE_ARRAY& zonesRight, RANGE_ARRAY& range);

// The six heights BuildZones takes, of one silhouette; all 0 without
// points.
void SilhouetteHeights(const DEVORU2* points, int n, double heights[6]);

// The mean heights over the profiles at angles up to pi with at least 2
// points, handed to BuildZones.
void AverageProfileZones(const PROFILE* profiles, int count, ZONE_ARRAY& zonesLeft, ZONE_ARRAY& zonesRight,
                         RANGE_ARRAY& range);


// --- Widths and their valleys ---------------------------------------------

// Appends a VIEW_FEATURE (key: profile index; angle; zero point and width)
// per valley of the widths over the n cyclic angles of the period. The
// detection caller passes 0.3, 0.21 and pi.
void FindWidthValleys(const double* angles, const double* widths, int n, double strongFactor, double weakFactor,
                      double period, LIST& out);

// --- Zone edges ------------------------------------------------------------

// The index of the first point with y >= lo (n when none), and of the first
// highest point from there up to the first point at or above hi.
struct BAND_RANGE {
    int first;
    int top;
};
BAND_RANGE BandRange(const DEVORU2* points, int n, double lo, double hi);

// The largest horizontal distance between the two polylines at the heights
// of their points inside the band; 0 when one has no point there.
double MaxProfileGap(const DEVORU2* a, int na, const DEVORU2* b, int nb, double lo, double hi);

// The area of the polygon inside lo < y < hi over hi - lo.
double BandMeanWidth(const SERIES_ZONE& zone, const DEVORU2* points, int n);
// The same of an edge-list polygon, which is clipped to the band; 0 for a
// band without height.
double ClippedBandWidth(EDGE2_LIST& polygon, double lo, double hi);

// The search directions of a zone kind's edge; false for an unknown kind.
bool ZoneDirections(int kind, DEVORU2& dirA, DEVORU2& dirB);

// What the window fits measure: the halves, and the band they are cut to.
struct WINDOW_SOURCE {
    const PROFILE* halves;
    int count;
    SERIES_ZONE band;
};

// Fits value ~ X cos(angle) + Y sin(angle) over the k halves start ...
// (cyclic), their band widths memoised; a system without a unique solution
// gives (0, 0). scratch holds 2k doubles.
void WindowFit(MEMO_ENTRY* memo, int n, int start, int k, double* scratch, const WINDOW_SOURCE& source,
               FIT_ENTRY& fit);

// Replaces A and B by window fits of the k halves from start and from
// start + k, measured in the band between the highest dirA extreme and the
// lowest dirB extreme of the 2k halves, when that band is 5.0 high or more.
void RefineEdgeFit(const DEVORU2& dirA, const DEVORU2& dirB, const PROFILE* halves, int n, int start, int k,
                   double* scratch, DEVORU2& A, DEVORU2& B);

// The window length of the facet-edge search for n halves.
int FacetWindowLength(int n);

// Appends a VIEW_FEATURE per jump of the window fits among the halves
// first ... end - 1 (indices below 2n, taken modulo n).
void FindFacetEdges(MEMO_ENTRY* memo, int n, int first, int end, double factor, const WINDOW_SOURCE& source,
                    double distanceBar, LIST& out);

// The edges of one zone among the series' halves first ... end - 1, sorted
// by angle (in a half turn folded into [0, pi), near duplicates removed).
void FindZoneEdges(bool addOnly, const PROFILE_SERIES& series, const SERIES_ZONE& zone, int first, int end,
                   LIST& out);

// FindZoneEdges over every zone at least 5 % of the zones' span high; the
// features are appended to out with their zone (whole 0).
void DetectZoneEdges(const PROFILE_SERIES& series, bool addOnly, const SERIES_ZONE* zones, int zoneCount, int first,
                     int end, GROWABLE_ARRAY<FEATURE_RECORD>& out);
