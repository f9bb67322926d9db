#pragma once
// Polygonal faces from a triangle soup whose triangles carry group numbers:
// every group of two or more triangles becomes one face per boundary loop,
// holes are joined to the loop around them, ungrouped triangles stay
// triangles.
#include "Geometry/base/Face.h"
#include "Geometry/base/EdgeLoops.h"

struct GROUPED_TRIANGLES {
    int vertexCount = 0;
    int triangleCount = 0;
    const DEVORU* vertices = nullptr;
    // Four ints per triangle: three vertex indices, then the group number
    // (negative: no group).
    const int* triangles = nullptr;
};

// One triangle of the input; the group number is the key.
class TRIANGLE_ITEM : public LIST_ITEM {
public:
    int a = 0, b = 0, c = 0;
};

// The closest contact found so far between one hole and an outer loop.
struct MERGE_CANDIDATE {
    LOOP_LIST* hole = nullptr;
    EDGE_ITEM* outerEdge = nullptr;
    EDGE_ITEM* holeEdge = nullptr;
    double distance2 = 1e300;
    bool used = false;
    // 0 shared vertex, 1 hole vertex near an outer edge, 2 outer vertex near
    // a hole edge.
    int kind = 0;
};

// Replaces the contents of out. False (out unchanged) for a null input or
// a triangle whose vertex index lies outside the vertex array.
bool MergeTriangleGroups(const GROUPED_TRIANGLES* input, FACE_SET* out);

// The core of MergeTriangleGroups: singles and grouped hold TRIANGLE_ITEMs
// and are consumed. Vertex indices must lie below vertexCount.
void BuildGroupFaces(int vertexCount, const DEVORU* vertices, LIST& singles, LIST& grouped, FACE_SET* out);

// Sorts the loops (LOOP_LISTs of EDGE_ITEMs) of one group into outer loops
// and holes and joins each hole to the smallest outer loop around it; loops
// is replaced by the result (slivers, outer loops, then holes no outer loop
// took). Fewer than two loops stay unchanged.
void MergeHolesIntoOuterLoops(const DEVORU* vertices, LIST& loops);

// Joins every hole of holes to outer. Each merge by a near contact leaves a
// three-edge sliver loop in holes; a merge at a shared vertex removes and
// deletes the hole's list.
void MergeLoops(const DEVORU* vertices, LOOP_LIST& outer, LIST& holes);

// Improves candidate against the edges of loop (the candidate's hole is
// its other side); only a strictly closer contact replaces it.
void FindClosestContact(const DEVORU* vertices, const LIST& loop, MERGE_CANDIDATE& candidate);

// Squared distance from point to the segment between the edge's vertices.
double PointSegmentDistance2(const DEVORU* vertices, const EDGE_ITEM& edge, const DEVORU& point);
