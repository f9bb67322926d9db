#pragma once
// A face set cut into triangles that remember their face, with repairs
// that merge close vertices, remove opposite pairs and keep the largest
// connected part, and the merge back into polygon faces.
#include "Geometry/base/Face.h"
#include "Geometry/numeric/space/FaceChecks.h"
#include "Geometry/base/GrowableArray.h"

struct MESH_TRIANGLE {
    // v0, v1, v2 and v0 again.
    int corners[4] = {0, 0, 0, 0};
    // Triangle across edge j (corner j to corner j + 1) and the edge's
    // number there; -1 for none.
    int neighbours[3] = {-1, -1, -1};
    int neighbourEdges[3] = {-1, -1, -1};
    PLANE plane{DEVORU(0, 0, 0), 0};
    // The face the triangle came from; negative marks it for removal.
    int group = 0;

    // Signed area about the plane normal.
    double area(const DEVORU* points) const;
};

class TRIANGLE_MESH {
public:
    DEVORU_ARRAY points;
    GROWABLE_ARRAY<MESH_TRIANGLE> triangles;

    TRIANGLE_MESH() = default;
    TRIANGLE_MESH(const TRIANGLE_MESH&) = delete;
    TRIANGLE_MESH& operator=(const TRIANGLE_MESH&) = delete;

    TRIANGLE_MESH& linkNeighbours();
    TRIANGLE_MESH& computePlanes();
    // Triangulates every face of three or more corners; each triangle
    // keeps its face number as group and its face's plane. False, the mesh
    // unchanged, when a face names a point the set does not have.
    bool fromFaces(const FACE_SET& faceSet);
    // Merges the triangles of each group into faces; false (faceSet
    // unchanged) when a group's boundary does not close into loops.
    bool toFaces(FACE_SET& faceSet) const;
    // Collapses edges shorter than tolerance, shortest first; returns the
    // number of merges. Points keep their numbers and positions.
    int mergeVertices(double tolerance);
    // Removes pairs of triangles with the same corners in opposite order;
    // returns the number removed.
    int annihilate();
    // Appends one TRIANGLE_MESH_ITEM per edge-connected component when
    // there are several.
    void splitComponents(LIST& list) const;
    // The number of components; the mesh keeps the largest.
    int countParts();
    // Flips the long edge of needle triangles (an obtuse corner whose
    // squared sine is below angleTolerance and whose height is below
    // heightTolerance, both squared measures); returns the flips.
    int correctNullFacets(double angleTolerance, double heightTolerance);
    // Replaces the edge j of triangle t and its neighbour's copy by the
    // edge joining their far corners; t takes the neighbour's plane and
    // group. The triangle must have a neighbour across j.
    void flipEdge(int t, int j);
    // The smaller squared doubled area of the two triangles a flip of edge
    // j of triangle t would make.
    double flipQuality(int t, int j) const;
    // For each directed edge used by two triangles, flips one of the two
    // (the one whose flip leaves the fatter triangles); its reversed twin
    // is settled by the same flip. Returns the number of flips. An edge
    // without a neighbour, or one an earlier flip has changed, is not
    // flipped.
    int fixDoubledEdges();
    // Reports corner, closure and neighbour defects (edge numbers 0..2 in
    // place of index positions).
    void check(FACE_SET_REPORTER& reporter) const;
};

class TRIANGLE_MESH_ITEM : public LIST_ITEM {
public:
    TRIANGLE_MESH mesh;
};
