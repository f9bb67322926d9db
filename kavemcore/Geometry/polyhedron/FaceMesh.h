#pragma once
// The plain working form of a polyhedron for the mesh algorithms: the same
// vertex, bone and side arrays as a POLYHEDRON with int counts and no
// caches. The record owns its arrays and loops (allocated with new[], as a
// POLYHEDRON's), so the two can exchange them.

#include "Geometry/Body.h"
#include "Geometry/polyhedron/Polyhedron.h"

class STREAM;

struct FaceMesh {
    int nv = 0;
    int nb = 0;
    int ns = 0;
    DEVORU* vertices = nullptr;
    POLY_BONE* bones = nullptr;
    POLY_SIDE* sides = nullptr;

    FaceMesh() = default;
    FaceMesh(const FaceMesh&) = delete;
    FaceMesh& operator=(const FaceMesh&) = delete;
    ~FaceMesh() { release(); }

    // Zero counts and null arrays; frees nothing.
    void clear();
    // Frees every loop and the arrays; the record is left empty.
    void release();
    // A deep copy of the polyhedron (released first).
    void initFromPolyhedron(const POLYHEDRON& polyhedron);
    // Newell normal (unit, or zero) through the mean of each loop.
    void computePlanes();
    // Enclosed volume from the planes and loops; 0 without sides.
    double volume() const;
    // Hands the arrays to the polyhedron (its own content and caches are
    // released first); the mesh is left empty. Counts above 65535 are not
    // stored: false, nothing moves.
    bool moveInto(POLYHEDRON& polyhedron);
    // Takes over the polyhedron's arrays (this mesh released first); the
    // polyhedron is left empty.
    void takeFrom(POLYHEDRON& polyhedron);
    // Refills the mesh from the body (vertex and written side keys become
    // their indices). A count above 65535 prints the "Model contains"
    // error line and leaves the mesh empty.
    void initFromBody(BODY& body);
    // Points the header at the polyhedron's counts and arrays without
    // copying. The view owns nothing: clear() it before it goes.
    void viewPolyhedron(const POLYHEDRON& polyhedron);
};

// A new mesh holding a copy of the polyhedron; an empty one.
FaceMesh* MakeFaceMesh(const POLYHEDRON& polyhedron);
FaceMesh* MakeEmptyFaceMesh();
// Frees the mesh; nothing for null.
void DeleteFaceMesh(FaceMesh* mesh);
// A new polyhedron with a copy of the mesh, run through CheckFaceMesh
// (every check, the error summary printed); null for a null mesh or one
// with more than 65535 elements of a kind.
POLYHEDRON* FaceMeshToPolyhedron(const FaceMesh* mesh);

// Empties the body and fills it from the mesh: one body side per closed
// loop of each side's edges (edges run both ways and repeated indices
// cancel; open chains are dropped), bones paired between sides; bones no
// second side matched stay with one side. Sides lying back to back on
// each other (the same bones the other way) are removed with their bones.
BODY& FaceMeshToBody(const FaceMesh& mesh, BODY& body);
// The same, with lengths[j] the BoundedSideLoopLength of side j's loop,
// known to the caller.
BODY& FaceMeshToBody(const FaceMesh& mesh, BODY& body, const int* lengths);
// Refills the mesh from the body (vertex and written side keys become their
// indices); false, the mesh unchanged, when a count passes 65535.
// Emptying, a body that goes next is emptied as it is read (not when false
// is answered).
bool BodyToFaceMesh(BODY& body, FaceMesh& mesh, bool emptying = false);

// A new mesh: the mesh clipped by the plane (n | p + d <= 0 kept, the cut
// closed by a side in the plane), as CutPolyhedron does; empty when
// nothing is left or the result passes 65535 elements.
FaceMesh* CutFaceMeshByPlane(const FaceMesh& mesh, const PLANE& plane);

// The "bdy1" chunk: the tag, the three counts as int32, the vertices, the
// bones, then per side its plane, its loop length n (with the closing
// repeat; 0 for no loop) and the n entries. Little-endian.
int FaceMeshChunkSize(const FaceMesh& mesh);
void WriteFaceMeshChunk(const FaceMesh& mesh, STREAM& stream);
// Reads a chunk into the mesh (released first) once the whole chunk has
// been read and checked; the tag is not compared. A short chunk, a count
// that is negative, above 65535 or past the bytes left, a loop of length
// 1, an unclosed loop or an index out of range throws the stream error
// before anything is allocated to it; the mesh is then unchanged.
void ReadFaceMeshChunk(FaceMesh& mesh, STREAM& stream);

// Check bits of CheckFaceMesh.
enum : int {
    MESH_CHECK_EULER = 0x1,
    MESH_CHECK_BONE_VERTS = 0x2,
    MESH_CHECK_BONE_SIDES = 0x4,
    MESH_CHECK_NEAR_SIDES = 0x8,
    MESH_CHECK_BONE_IN_LOOPS = 0x10,
    MESH_CHECK_LOOP_INDICES = 0x80,
    MESH_CHECK_ON_PLANE = 0x100,
    MESH_CHECK_DOUBLE_VERTS = 0x200,
    MESH_CHECK_SIDE_SHAPE = 0x400,
    MESH_CHECK_SMALL_SIDES = 0x800,
    MESH_CHECK_ALL = 0xF9F,
};
// Report bits: error lines, warning lines, warning and error summaries.
enum : int {
    MESH_REPORT_ERRORS = 0x10,
    MESH_REPORT_WARNINGS = 0x40,
    MESH_REPORT_WARNING_SUMMARY = 0x2,
    MESH_REPORT_ERROR_SUMMARY = 0x1,
};
// Checks the mesh's indices and geometry; what report asks for goes to the
// current print routine. Answers 1 clean, 2 warnings, 256 errors (bad
// indices, a bone missing from a side's loop, a loop that does not close).
int CheckFaceMesh(const FaceMesh& mesh, int checks, int report);
