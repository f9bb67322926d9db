#pragma once
// The holder plane of a holder's scanned model: the cluster of nearly
// coplanar sides grown from the large side that faces up (+z) most, and
// the plane fitted to it.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Task.h"

#include <memory>
#include <vector>

class CALLBACK_LIST;
class POLYHEDRON;

// Search settings read (double 15 "Dev (vol)", double 14 "Dev (max)", int
// 27 "Plane position") and their defaults without them.
struct HOLDER_PLANE_SETTINGS {
    double epsVolume = 0.003;  // 15: the mid-height tolerance of the growth
    double thickness = 0.015;  // 14: the cluster's greatest thickness
    int position = 0;          // 27: the plane position kind (0 Average, 1 Down, 2 Up, 3 Medium, 4 Automatic)
};
KAVEM_API HOLDER_PLANE_SETTINGS ReadHolderPlaneSettings(CALLBACK_LIST* settings);

// What a search found: the sides on the plane (indices of the
// polyhedron's sides), their total area and the plane x, y, z, d
// (x p.x + y p.y + z p.z + d = 0, the normal pointing away from the body).
// count 0: no plane.
struct HOLDER_PLANE_RESULT {
    int count = 0;
    std::vector<int> sides;
    double square = 0;
    double plane[4] = {0, 0, 0, 0};
};

// The search on the polyhedron placed in the world: the seed is the side
// of largest area x exp(-300 theta^2), theta its normal's angle from +z,
// among those reaching the top of the sides facing up (within the
// thickness); the cluster grows from it and is fitted at the settings' position; then
// every free side within 3 degrees and the thickness of the plane joins.
// False (result emptied) for a polyhedron without such a side or a fit.
KAVEM_API bool SearchHolderPlane(HOLDER_PLANE_RESULT& result, const POLYHEDRON& polyhedron, const BASIS& placement,
                                 const HOLDER_PLANE_SETTINGS& settings);

// The search as a one-step task; the polyhedron is copied in the world and
// the settings read when the task is made, so both may go meanwhile. The
// only mode is 1; another finds nothing. The result must outlive the
// task's step.
KAVEM_API TASK* FindHolderPlane(HOLDER_PLANE_RESULT* result, const POLYHEDRON* polyhedron, const BASIS& placement,
                                int mode, CALLBACK_LIST* settings);

// The area of the largest closed section of the polyhedron by the plane
// (0 when the plane misses it).
KAVEM_API double LargestSectionArea(const POLYHEDRON& polyhedron, const PLANE& plane);
