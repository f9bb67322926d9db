#pragma once
// Face sets: a closed polyhedral surface as a point array and an array of
// faces, each face a ring of point indices with its plane and, once the set
// is linked, the neighbour across every edge.

#include "Geometry/base/Arrays.h"

class SPHERE_SOURCE;
struct MESH_TRIANGLE;

// A centroid that may not exist: valid is 0 when it could not be formed.
struct FACE_CENTROID {
    DEVORU point{0, 0, 0};
    int valid = 0;
};

struct FACE {
    PLANE plane{DEVORU(0, 0, 0), 0};
    // Number c of corners in the ring.
    int count = 0;
    // 3c + 1 entries (none for c = 0): the ring (counter-clockwise seen
    // from the side the normal points into), its first entry again, the
    // neighbour face across each edge and the edge's number in that face
    // (-1 for none). Edge j runs from ring[j] to ring[j + 1].
    INDEX_ARRAY indices;
    int key = KEY_UNSET;

    FACE() = default;
    FACE(const FACE&) = delete;
    // Copies plane, count, key and indices; the index block is replaced
    // only when its size differs.
    FACE& operator=(const FACE& other);

    int* ring() { return indices.data; }
    const int* ring() const { return indices.data; }
    int* neighbours() { return indices.data + count + 1; }
    const int* neighbours() const { return indices.data + count + 1; }
    int* neighbourEdges() { return indices.data + 2 * count + 1; }
    const int* neighbourEdges() const { return indices.data + 2 * count + 1; }
    // Makes the face a ring of c corners with room for its neighbours
    // (the index block is replaced only when its size differs).
    void setCount(int c);

    // The plane from the ring (Newell-style); all zero for fewer than
    // three corners or a degenerate ring.
    void computePlane(const DEVORU* points);
    // Signed area about the plane normal; 0 below three corners.
    double area(const DEVORU* points) const;
    // Area centroid, or the boundary centroid of a sliver.
    FACE_CENTROID centroid(const DEVORU* points) const;
    bool isConvex(const DEVORU* points) const;
    // (u | p, v | p) of the ring points, u = n.orthogonal(), v = n & u.
    void projectToPlane2D(const DEVORU* points, DEVORU2_ARRAY& out) const;
    // The same into caller storage of count points.
    void planeCoordinates(const DEVORU* points, DEVORU2* out) const;
    // The ring points with the dominant normal coordinate dropped, in the
    // order that keeps the ring counter-clockwise.
    void projectAxis2D(const DEVORU* points, DEVORU2_ARRAY& out) const;
    // Makes the face a copy of a mesh triangle: corners, neighbours, plane
    // and the triangle's group as key.
    void assignTriangle(const MESH_TRIANGLE& triangle);
};

// Faces in one counted block: every face is constructed and destroyed with
// the block.
class FACE_ARRAY : public FIXED_ARRAY<FACE> {
public:
    using FIXED_ARRAY<FACE>::FIXED_ARRAY;
    // Makes this array a copy of other (plane, count, ring and neighbours,
    // key of every face); the block is replaced only when the counts differ.
    FACE_ARRAY& assign(const FACE_ARRAY& other);
};

// A box of half sizes turned by rotation about its centre.
struct ORIENTED_BOX {
    DEVORU halfSizes;
    SPIN rotation;
    DEVORU centre;
};

class FACE_SET_REPORTER;

class FACE_SET {
public:
    DEVORU_ARRAY points;
    FACE_ARRAY faces;

    FACE_SET() = default;
    FACE_SET(const FACE_SET&) = delete;
    FACE_SET& operator=(const FACE_SET&) = delete;

    // Copies the view's points, reallocating only when the counts differ.
    void setPoints(const ARRAY_VIEW<DEVORU>& view);

    FACE_SET& computePlanes();
    // Closes every ring and pairs every edge u->v with an edge v->u of
    // another face; edges without such a partner keep -1.
    FACE_SET& linkNeighbours();
    // linked: edges with a neighbour, each pair once; open: face edges
    // without one.
    void countEdges(int& linked, int& open) const;
    double area() const;
    // Enclosed volume; negative for inward faces.
    double volume() const;
    FACE_CENTROID centroid() const;
    // Every point and every face normal multiplied by the matrix; the face
    // offsets stay.
    FACE_SET& rotate(const MATRIX& m);
    // Exchanges the point and face arrays with other's.
    FACE_SET& swap(FACE_SET& other);

    // Standard solids; a non-positive size gives an empty set.
    FACE_SET& makeBox(double a, double b, double c);
    FACE_SET& makeOrientedBox(const ORIENTED_BOX& box);
    FACE_SET& makeTetrahedron(double a);
    FACE_SET& makeOctahedron(double r);
    // The convex hull of n directions of source scaled by (a, b, c).
    FACE_SET& makeFromDirections(int n, double a, double b, double c, SPHERE_SOURCE& source);
    // makeFromDirections over the Halton sphere source of bases 2 and 3:
    // the same arguments always give the same set.
    FACE_SET& makeEllipsoid(int n, double a, double b, double c);

    // Runs every test of faces, neighbours and volume, reporting each
    // defect. Faces with a point number out of range skip the later tests.
    void check(FACE_SET_REPORTER& reporter) const;
    // Clears list and, for more than one edge-connected component, appends
    // one FACE_SET_ITEM per component (points renumbered, faces linked).
    void splitComponents(LIST& list) const;
    // Signed distance from x to the surface (negative inside) with the
    // nearest vertex, or edge and face, or face (the others -1). Near an
    // edge without a neighbour face the distance is positive. False when
    // no edge has non-zero length.
    bool signedDistance(const DEVORU& x, double& distance, int& vertex, int& edge, int& face) const;

private:
    void clear();
};
