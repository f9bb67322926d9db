#pragma once
// Clusters of adjacent, nearly coplanar sides of a scanned body and the
// planes fitted to them.
//
// The sides of the body's side list carry working records (SIDE_INFO): a
// side's key is the index of its record, and a key of SIDE_USED (or any
// negative key) marks a side that no routine here picks again. The
// routines move sides between the side list and a cluster list; the cluster
// list does not own them, and the caller moves them back when done.

#include "Geometry/Body.h"

#include <vector>

constexpr int SIDE_USED = -1;

struct SIDE_INFO {
    int mark = 0;     // 1 while the side may become a growth candidate
    int index = 0;    // the side's position when the records were made
    int facet = -1;   // the facet it was given; growth takes only free (< 0) sides
    int link = -1;    // a second assignment value of the facet models
    int group = -1;   // facet group; candidates of a higher group come first
    double area = 0;  // SideArea
};

// Plane-position kinds of FitClusterPlane; any other value is Average.
enum : int {
    PLANE_POSITION_AVERAGE = 0,
    PLANE_POSITION_DOWN = 1,
    PLANE_POSITION_UP = 2,
    PLANE_POSITION_MEDIUM = 3,
    PLANE_POSITION_AUTOMATIC = 4,
};

// One record per side in list order; each side's key becomes its index.
std::vector<SIDE_INFO> MakeSideInfos(LIST& sides);
// The side of largest positive area among those with a record (the first
// on ties); null when none is left.
BODY_SIDE* LargestFreeSide(const LIST& sides, const std::vector<SIDE_INFO>& infos);
// The smallest and largest dir | v over the side's vertices.
void SideExtentAlong(const BODY_SIDE& side, const DEVORU& dir, double& lo, double& hi);
// Grows cluster from the seed, one side per pass among the free neighbours
// of the side added last: a candidate joins when the cluster with it spans
// at most the thickness limit along its area-weighted normal, or its
// area-weighted mid height lies within epsVolume of its lowest point. The
// limit is thickness / 3, raised once to thickness; growth stops at 200
// sides.
void GrowSideCluster(LIST& sides, std::vector<SIDE_INFO>& infos, BODY_SIDE* seed, const PLANE& seedPlane,
                     double epsVolume, double thickness, LIST& cluster);
// The cluster's area-weighted unit normal; zero stays zero.
DEVORU ClusterAreaNormal(const LIST& cluster, const std::vector<SIDE_INFO>& infos);
// The plane across the area-weighted normal at the kind's level of the
// vertices (Down the lowest, Up the highest, Medium between, Average the
// area-weighted mean), mixed with the lowest: level x mix + lowest x (1 -
// mix). Kind 4 is FitBoundaryPlane. False, out untouched, without a normal.
bool FitClusterPlane(const LIST& cluster, const std::vector<SIDE_INFO>& infos, PLANE& out, int kind, double mix);
// The plane of least spread of the cluster's boundary edges (weighted by
// length) through their start vertices' centroid, turned with the
// boundary's vector area. False without boundary edges.
bool FitBoundaryPlane(const LIST& cluster, PLANE& out);
// GrowSideCluster, a fit, then every free side of the list within 3
// degrees of the plane and with all vertices within thickness of it joins;
// then a second fit.
void GrowAndFitCluster(LIST& sides, std::vector<SIDE_INFO>& infos, BODY_SIDE* seed, const PLANE& seedPlane,
                       LIST& cluster, PLANE& plane, double epsVolume, double thickness, int kind, double mix);
double ClusterArea(const LIST& cluster, const std::vector<SIDE_INFO>& infos);
// Clusters and fits the seed at the thicknesses epsBegin, + epsStep, ...
// up to epsEnd (only epsBegin for a step of 0 or less), averages the planes
// by area, trims the most aligned third, and grows the final cluster at the
// thickness whose plane agrees best. False, out untouched and the cluster
// empty, when the planes sum to no normal.
bool SweepClusterPlane(LIST& sides, std::vector<SIDE_INFO>& infos, BODY_SIDE* seed, int kind, double mix,
                       LIST& cluster, double epsVolume, double epsBegin, double epsEnd, double epsStep,
                       const PLANE& seedPlane, PLANE& out);
