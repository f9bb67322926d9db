#pragma once
// The culet correction constants measured on the silhouettes of a
// reference brilliant lying table down: how far above the blunt top of the
// silhouettes their two straight pavilion edges meet, and how far apart
// those edges are at the height of the top.

class BODY;
class LinkList;
class PARAMETER_BAG;
class PROJECTION_SET;
class RECON_SET;
struct PLANE;

// The two measures of one pavilion main facet.
struct CULET_MEASURE {
    double height = 0;  // of the edges' meeting point above the top point
    double width = 0;   // between the two edges at the top point's height
};

// The stone bag of the calibration: a brilliant (shape 1) with the default
// facet structure (option 5) and none of the optional facets (6-10, 12-14).
void FillCuletStoneBag(PARAMETER_BAG& stone);

// The views with every point of each silhouette (not the half-profiles):
// the projections' raw points, cut at the corners of both sides.
void FullSilhouetteSet(const PROJECTION_SET& projections, const PLANE& frame, RECON_SET& out);

// Measures the sides of key exactly 1 in body order, each in the view that
// sees it edge-on, until eight measures exist; answers their number.
int MeasurePavilionFacets(const RECON_SET& views, const BODY& body, CULET_MEASURE* measures);

// Drops the k / 3 measures farthest from the mean height and averages the
// others; false for k < 1.
bool AverageCuletMeasures(int k, const CULET_MEASURE* measures, double& height, double& width);

// MeasurePavilionFacets, then AverageCuletMeasures.
bool MeasureCuletCorrection(const RECON_SET& views, const BODY& body, double& height, double& width);

// Recognises the stone of the contours through the outside recognition
// call (with the holder plane of the station, the silhouettes trimmed 0.03
// above it) and measures it; height and width are written on success only.
// The engine-wide constants they calibrate are ReferenceTableStep() and
// ReferenceTableWidth() (scan/TableCut.h).
bool CalibrateCuletCorrection(const LinkList* contours, double& height, double& width);
