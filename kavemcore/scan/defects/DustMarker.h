#pragma once
// Dust on a contour: bumps that stick out of the outline, found from the
// convex hull. A hull vertex that bridges a deep stretch on one side is
// taken as dust, marked and left out of the hull; afterwards every run of
// marked points is measured against the chord joining its two unmarked
// neighbours. Lengths are millimetres.

#include "devoru/Devoru.h"
#include "scan/defects/ContourHulls.h"

// One value per point in result. Height mode: the height above the chord
// where it exceeds 0.002, 0.0 elsewhere and -100.0 on marked runs at the
// ends; flag mode: 0.0 on dust and at the ends, 1.0 elsewhere (keepResult:
// values are only lowered to 0.0). An open contour is closed by two points
// 1 to the left of it. False, nothing written, for count < 1 or null
// arrays.
bool MarkDust(int count, const DEVORU2* points, double* result, double minHeight, int maxPasses, bool robust,
              bool heightMode, bool openContour, bool keepResult);
// One pass over the hull pairs of which an end has mark 2; marks (1) the
// vertex of largest attributed depth above minHeight. True when it did;
// false, nothing written, for null arrays or a hull index outside the points.
bool MarkDustPass(const DEVORU2* points, int pointCount, const HULL_LIST& hull, int* marks, double* attribution,
                  double minHeight, bool robust);
const char* MarkDustRevision();

class RECON_SET;

// The settings the contour analysis marks dust with.
constexpr double ANALYSIS_DUST_HEIGHT = 0.0015;
constexpr int ANALYSIS_DUST_PASSES = 300;

class DUST_MARKER {
public:
    // A minimum height below 0.001 becomes 0.001.
    DUST_MARKER(double minHeight, int maxPasses);
    virtual ~DUST_MARKER() = default;
    // Height mode, not keeping the result.
    bool mark(const DEVORU2* points, double* result, int count, bool robust, bool openContour) const;
    // Every view of the set, last first, into its weights: mark without and
    // with the robust check, and flag mode keeping the weights. Views
    // without points or with fewer weights than points are left alone.
    void markSeries(RECON_SET& series, bool openContour) const;
    void markSeriesRobust(RECON_SET& series, bool openContour) const;
    void markSeriesFlags(RECON_SET& series, bool openContour) const;

    double minHeight;
    int maxPasses;
};
