#pragma once
// Conversions between bodies, face sets, index meshes and triangle lists;
// copies of a body, builders of simple solids, and the flat interface
// through which other areas call body operations.
//
// Face sets written here are always linked. A face-set-to-body conversion
// needs a linked, closed set (every edge paired with one running the other
// way) whose rings name existing points; otherwise the body comes out empty.
// The builders fill a face set with the numeric library's solid and convert
// it, reusing the body's former items; sizes <= 0 give an empty body.

#include "Geometry/Body.h"
#include "Geometry/base/Face.h"

#include <cstdint>

// ---------------------------------------------------------------------------
// The index mesh: the plain exchange form. A mesh owns its two blocks
// (allocated with new[]) and frees them when destroyed.

struct MESH_FACE {
    PLANE plane{DEVORU(0, 0, 0), 0};
    int count = 0;
    // count point indices (the ring without repeat), owned; new int[count].
    int* indices = nullptr;
    int key = KEY_UNSET;

    MESH_FACE() = default;
    MESH_FACE(const MESH_FACE&) = delete;
    MESH_FACE& operator=(const MESH_FACE&) = delete;
    ~MESH_FACE() { delete[] indices; }
};

struct INDEX_MESH {
    unsigned vertexCount = 0;
    unsigned faceCount = 0;
    DEVORU* vertices = nullptr;  // new DEVORU[vertexCount]
    MESH_FACE* faces = nullptr;  // new MESH_FACE[faceCount]

    INDEX_MESH() = default;
    INDEX_MESH(const INDEX_MESH&) = delete;
    INDEX_MESH& operator=(const INDEX_MESH&) = delete;
    ~INDEX_MESH()
    {
        delete[] faces;
        delete[] vertices;
    }
};

// ---------------------------------------------------------------------------
// Triangle lists as model files give them. Each owns its two blocks
// (new[]); the writers below replace them when they need other sizes.

struct FLOAT_POINT {
    float x, y, z;
};

struct NORMAL_TRIANGLE {
    int index[3];
    DEVORU normal;
};

struct FLOAT_NORMAL_TRIANGLE {
    int index[3];
    FLOAT_POINT normal;
};

template <class VERTEX, class TRIANGLE>
struct TRIANGLE_LIST {
    unsigned vertexCount = 0;
    unsigned triangleCount = 0;
    VERTEX* vertices = nullptr;
    TRIANGLE* triangles = nullptr;

    TRIANGLE_LIST() = default;
    TRIANGLE_LIST(const TRIANGLE_LIST&) = delete;
    TRIANGLE_LIST& operator=(const TRIANGLE_LIST&) = delete;
    ~TRIANGLE_LIST()
    {
        delete[] triangles;
        delete[] vertices;
    }
};

// Float vertices, triangles of three indices.
typedef TRIANGLE_LIST<FLOAT_POINT, INDEX_TRIPLE> FLOAT_TRIANGLE_LIST;
// Double vertices, triangles with a double normal.
typedef TRIANGLE_LIST<DEVORU, NORMAL_TRIANGLE> NORMAL_TRIANGLE_LIST;
// Float vertices, triangles with a float normal.
typedef TRIANGLE_LIST<FLOAT_POINT, FLOAT_NORMAL_TRIANGLE> FLOAT_NORMAL_TRIANGLE_LIST;

// ---------------------------------------------------------------------------
// Bodies and face sets.

// The body of a linked face set: vertex i at point i, side j with face j's
// plane and key, one bone per pair of linked edges. Empty when the set is not
// closed or a ring names a point outside the set. The body's former items
// are reused.
BODY& MakeBodyFromFaces(const FACE_SET& faces, BODY& body);
// The same with the caller's stock: the body's items go to the stock first,
// and items are taken from it before new ones are made. Unused items stay
// in the stock.
BODY& BuildBodyFromFaces(const FACE_SET& faces, BODY& stock, BODY& body);
// Points in vertex order, one face per side (plane, key, ring of start
// vertices), linked. The vertices' keys become their indices; the current
// items of the vertex list, the side list and every side move.
void MakeFacesFromBody(BODY& body, FACE_SET& faces);
// The same without touching the body. False, leaving faces as it was, when a
// side names a vertex outside the vertex list.
bool CopyFacesFromBody(const BODY& body, FACE_SET& faces);

// ---------------------------------------------------------------------------
// Bodies and index meshes.

// Emptied first; stays empty for an invalid mesh (a null block with a
// non-zero count, a face of more corners than vertices or without indices,
// an index out of range). Edges met once, or twice the same way, give bones
// with side1 null at the end of the bone list.
BODY& MakeBodyFromMesh(const INDEX_MESH& mesh, BODY& body);
// An index mesh in flat arrays, as a reader gathers it: face f has the
// plane planes[f], the key keys[f] and the ring rings[starts[f]] ..
// rings[starts[f + 1] - 1].
struct MESH_RINGS {
    unsigned vertexCount = 0;
    unsigned faceCount = 0;
    const DEVORU* vertices = nullptr;
    const PLANE* planes = nullptr;
    const int* keys = nullptr;
    const uint32_t* starts = nullptr;  // faceCount + 1
    const int* rings = nullptr;
};
// The body MakeBodyFromMesh makes of the same mesh; false with the body
// emptied for a mesh it would refuse.
bool MakeBodyFromRings(const MESH_RINGS& mesh, BODY& body);
// False, leaving the mesh as it was, when a side names a vertex outside the
// vertex list.
bool MakeMeshFromBody(const BODY& body, INDEX_MESH& mesh);
FACE_SET& MakeFacesFromMesh(const INDEX_MESH& mesh, FACE_SET& faces);
INDEX_MESH& MakeMeshFromFaces(const FACE_SET& faces, INDEX_MESH& mesh);

// ---------------------------------------------------------------------------
// Triangle lists and face sets. A triangle naming a vertex outside the list
// gives a face without corners.

// Planes through the three points.
void FacesFromFloatTriangles(const FLOAT_TRIANGLE_LIST& list, FACE_SET& faces);
// The stored normal as it is, the offset midway between the triangle's
// extreme corners along it.
void FacesFromTriangleNormals(const NORMAL_TRIANGLE_LIST& list, FACE_SET& faces);
void FacesFromFloatTriangleNormals(const FLOAT_NORMAL_TRIANGLE_LIST& list, FACE_SET& faces);
// Every face of three or more corners as triangles carrying its normal;
// larger faces are triangulated in their plane. Faces naming a point
// outside the set are skipped.
void FacesToTriangleNormals(const FACE_SET& faces, NORMAL_TRIANGLE_LIST& list);
void FacesToFloatTriangleNormals(const FACE_SET& faces, FLOAT_NORMAL_TRIANGLE_LIST& list);

// ---------------------------------------------------------------------------
// Copies.

// target becomes a copy of source as by BODY::assign; target's former items
// go to the stock, and items are taken from the stock before new ones are
// made. Nothing happens when source is target.
BODY& CopyBody(const BODY& source, BODY& stock, BODY& target);
// A new body through a face set; empty when a side names a vertex outside
// the vertex list. The caller deletes it.
BODY* CopyBodyViaFaces(const BODY& source);

// ---------------------------------------------------------------------------
// Simple solids.

// The box with corners (+-a, +-a, +-a).
BODY& MakeCubeBody(BODY& body, double a);
// The box with corners (+-hx, +-hy, +-hz).
BODY& MakeBoxBody(BODY& body, double hx, double hy, double hz);
// Six points at distance r on the axes, eight triangles.
BODY& MakeOctahedronBody(BODY& body, double r);
// The corners (a, -a, a), (a, a, -a), (-a, a, a), (-a, -a, -a).
BODY& MakeTetrahedronBody(BODY& body, double a);
// The hull of steps points of the ellipsoid (FACE_SET::makeEllipsoid);
// empty below four points.
BODY& MakeSphereBody(BODY& body, double r, int steps);
BODY& MakeEllipsoidBody(BODY& body, int steps, double a, double b, double c);

// ---------------------------------------------------------------------------
// The flat interface over a body.

int BodyVertexCount(const BODY& body);
int BodySideCount(const BODY& body);
double BodyVolume(const BODY& body);
FACE_CENTROID& BodyCentroid(FACE_CENTROID& out, const BODY& body);
// The cut keeping n | p + d <= 0; new sides carry key, the cut-off part is
// thrown away.
BODY& CutBodyByPlane(BODY& body, const PLANE& plane, int key);
// Destroys a heap body; nothing for null.
void DeleteBody(BODY* body);
BODY& ClearBody(BODY& body);
BODY& MoveBodyItems(BODY& body, BODY& dest);
