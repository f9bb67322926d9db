#pragma once
// The holder plane from scans of one calibration body at the holder turns
// 0, 90, 180 and 270 degrees: the turning axis as a least-squares fit of
// the side normals seen at each turn, and the holder height from the
// corners of the body's bottom.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <vector>

class PLACED_POLYHEDRON;
class POLYHEDRON;

// One holder turn: the rows of its rotation (as SPIN::getAxes writes them)
// and the points seen at it, in the same point order for every turn.
struct HOLDER_POSITION {
    double rotation[9];
    const DEVORU* points;
};

// Codes of HolderPlaneFit.
enum HOLDER_FIT_CODE {
    HPN_OK = 0,      // normal written
    HPN_BAD_NM = 1,  // fewer than two positions
    HPN_BAD_NN = 2,  // no points
    HPN_LESS = 3,    // fewer equations than unknowns
    HPN_ERR = 4,     // the solver failed
};
// "HPN_OK" ... "HPN_ERR"; "?" for another code.
KAVEM_API const char* HolderFitCodeName(int code);

// Fits A P + R Q_j = 0 (A a 3 x 3 matrix whose last element is 1, Q_j the
// unknown points) over all positions and points by least squares; the
// normal is A's last row scaled to length 1.
KAVEM_API int HolderPlaneFit(const HOLDER_POSITION* positions, int nPositions, int nPoints, DEVORU& normal);

// The normal from up to four polyhedra (slot k scanned at k x 90 degrees
// about z, null slots allowed): the first 8 side normals of each slot with
// at least 8 sides, matched cyclically to the first counted slot. False
// with fewer than two such slots or when the fit fails.
KAVEM_API bool HolderNormalFromScans(const POLYHEDRON* const polyhedra[4], DEVORU& normal);
// The offset for the normal: minus the mean of normal | v over the bottom
// corners of every polyhedron; false with fewer than 4 corners.
KAVEM_API bool HolderOffsetFromScans(const POLYHEDRON* const polyhedra[4], const DEVORU& normal, double& offset);
// Appends the bottom corners of the polyhedron at the tolerance: the
// corners, on the plane of its lowest downward side (normal z < -0.99), of
// a cube of half size 100 cut by its sides whose normal z lies in
// [-0.99, -0.5].
KAVEM_API void CollectBottomCorners(const POLYHEDRON& polyhedron, double tolerance, std::vector<DEVORU>& corners);

// The entry points of the hardware tuning: each takes four placed models
// (null allowed) and works on world-space copies of them.
// The normal of the holder plane into plane.normal (its d untouched).
KAVEM_API bool FindHolderSlope(const PLACED_POLYHEDRON* const models[4], PLANE& plane);
// The offset of the holder plane whose normal is plane.normal.
KAVEM_API bool FindHolderDistance(const PLACED_POLYHEDRON* const models[4], const PLANE& plane, double& distance);
// The normal, then the offset for it; false when either fails (plane.d is
// then untouched, plane.normal may have been written).
KAVEM_API bool FindHolderPlaneFromModels(const PLACED_POLYHEDRON* const models[4], PLANE& plane);

// The least-squares plane z = a x + b y through the origin: the unit
// normal (-a, -b, 1) / |.|; valid false without points or when the solver
// fails.
struct ORIGIN_PLANE_FIT {
    DEVORU normal;
    bool valid;
};
KAVEM_API ORIGIN_PLANE_FIT FitPlaneThroughOrigin(const DEVORU* points, int count);

// The fit on synthetic data (4 random points at two turns, all turned onto
// a random axis near z), printed on the terminal: "HPN_OK" and the true
// axis minus the fitted normal, or the code's name. Answers the code and,
// when given, the difference.
KAVEM_API int HolderPlaneSelfTest(DEVORU* difference = nullptr);

// The tilt acos(nz) of a normal in degrees; 0 when nz is 1 or more.
KAVEM_API double HolderTiltDegrees(const DEVORU& normal);
// FindHolderPlaneFromModels, then the report on the terminal against the
// current holder plane (GetHolderPlane): the normal, "Dist =", "Naklon =",
// "Azimut =", "Normal change =", "Dist change ="; "Bad data" when the fit
// fails. Answers the fit's result, the plane in fitted when given.
KAVEM_API bool ReportHolderPlane(const PLACED_POLYHEDRON* const models[4], PLANE* fitted = nullptr);
// Stores the plane as the current holder plane, in the stored direction
// convention (GetHolderPlane gives the plane back).
KAVEM_API void StoreHolderPlane(const PLANE& plane);
