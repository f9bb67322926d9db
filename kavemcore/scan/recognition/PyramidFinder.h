#pragma once
// The calibration pyramid seen by the station: its four side planes found
// from the silhouettes of a turning series, the axis they give (the new
// holder-plane normal) and the camera's height-to-width ratio from the
// comparison of the measured tilts with the nominal ones.

#include "devoru/Devoru.h"

class BODY;
class LIST;
class POLYHEDRON;
class PROPERTY_SET;
class RECON_SET;

// The inputs and the result of BuildPyramidModel.
struct PYRAMID_INPUT {
    // Eight angles in degrees: 0-3 between the axis and the four side
    // normals in turn, 4-7 for each side and the one before it 180 minus
    // the angle between their normals; the sides in the order the views
    // meet them as the view angle grows.
    const double* nominal = nullptr;
    const RECON_SET* silhouettes = nullptr;
    int sideMode = 0;  // 2: refine the side planes from the silhouettes
    int capFlag = 0;   // 1: cut the top at the silhouettes' highest point
    PLANE* holderPlane = nullptr;  // its normal becomes the found axis
    BODY* body = nullptr;          // the pyramid: sides key 1, others 0
    double ratio = 0;              // written on success
};

// Properties: 0 the eight nominal angles, 1 the contour LinkList, 2 the
// holder PLANE, 3 side mode, 4 cap flag, 5 (double, written) the ratio.
// Answers the pyramid (the caller's), or null; property 5 and the plane's
// normal change only when it answers one.
POLYHEDRON* FindPyramid(PROPERTY_SET& properties);

// The pyramid cut from a cube of half size 100 by the four side planes
// and the holder plane; false, holder plane untouched, when the sides are
// not four (printed as "nsides = n need 4") or the axis cannot be solved.
bool BuildPyramidModel(PYRAMID_INPUT& input);

// Appends to planes one SUPPORT_PLANE_ITEM per lateral side of the solid
// turning about the vertical axis (kind 1; other kinds find nothing).
void FindSidePlanes(const RECON_SET& silhouettes, int kind, LIST& planes);

// Turns and shifts the planes of the sides carrying key so that their
// outlines follow the silhouettes, and rebuilds the body from a cube.
void RefineSidePlanes(const RECON_SET& silhouettes, BODY& body, int key);

// The window half width of the slope scores for n views (one view for
// fewer than 190).
int SlopeWindowHalfWidth(int n);
// The scores of n views: per view the squared residuals of the cos/sin fit
// of the slopes over its cyclic window of 2w + 1 views (0 where the window
// holds too few distinct angles or a slope is not finite), scaled to a
// mean of 1 unless they sum to 0.
void SlopeScores(int n, const double* slopes, const double* angles, int w, double* scores);
// The peak views of n scores with window half width w, in view order;
// answers their number (at most n).
int ScorePeaks(int n, const double* scores, int w, int* peaks);
// The cyclic shift t (0..3) that best matches the adjacency angles with
// the nominal ones 4-7; the lowest on a tie.
int MatchAdjacencyShift(const double* adjacency, const double* nominal);

// True when the line y = h crosses the closed outline of n points more
// than once; min and max receive the smallest and largest crossing x.
bool OutlineChordAtHeight(int n, const DEVORU2* outline, double h, double& min, double& max);
