#pragma once
// The rough's sides in the two shapes the placement searches handle:
// half-spaces the cut must stay inside and convex excluded regions it
// must not enter.
//
// The side array of a polyhedron with n sides has n + 6 entries. Entry
// i < n is null or a null-terminated list of PLANE pointers into the
// polyhedron's own side planes: one plane for a supporting side, two or
// more for an excluded region (where every plane value is 0 or more).
// Entries n .. n+5 hold planes of their own, the box of the vertices:
// +x, -x, +y, -y, +z, -z.

#include "KavemApi.h"
#include "Geometry/polyhedron/Polyhedron.h"

#include <vector>

typedef PLANE** SIDE_ENTRY;

// Frees an array already in the slot, then builds a new one.
KAVEM_API void BuildSideRecords(void** slot, POLYHEDRON* polyhedron);
// Frees the entries, the box planes and the array as they were built;
// clears the slot.
KAVEM_API void FreeSideRecords(void** slot, POLYHEDRON* polyhedron);
// The size tolerance of a body of the volume.
KAVEM_API double SideRecordTolerance(double volume);

// The engine's provider of the side arrays (installed while the library
// is loaded).
KAVEM_API FACE_DATA_PROVIDER* EngineSideRecordProvider();
// The polyhedron's side array, built by the current provider on first use;
// null without one.
inline SIDE_ENTRY* PolyhedronSideRecords(POLYHEDRON* polyhedron)
{
    return static_cast<SIDE_ENTRY*>(polyhedron->faceData());
}

// A region line nx X + ny Y + c, inside where 0 or less; (nx, ny) is a
// unit vector.
struct REGION_LINE {
    double nx, ny, c;
};

// A closed outline in the plane, in either orientation, as region lines
// (a convex region) and holes (convex pockets, each the set where all its
// line values are 0 or more); both are appended to.
KAVEM_API void BuildOutlineRegion(int pointCount, const DEVORU2* points, std::vector<std::vector<REGION_LINE>>& holes,
                                  std::vector<REGION_LINE>& lines);
