#pragma once
// The plain working form of a polyhedron for the mesh algorithms: the same
// vertex, bone and side arrays as a POLYHEDRON with int counts and no
// caches. The record owns its arrays and loops (allocated with new[], as a
// POLYHEDRON's), so the two can exchange them.

#include "Geometry/Body.h"
#include "Geometry/polyhedron/Polyhedron.h"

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
};

// A new mesh holding a copy of the polyhedron; an empty one.
FaceMesh* MakeFaceMesh(const POLYHEDRON& polyhedron);
FaceMesh* MakeEmptyFaceMesh();
// Frees the mesh; nothing for null.
void DeleteFaceMesh(FaceMesh* mesh);
// A new polyhedron with a copy of the mesh (counts kept within 65535 by the
// caller); null for a null mesh.
POLYHEDRON* FaceMeshToPolyhedron(const FaceMesh* mesh);

// Empties the body and fills it from the mesh: one body side per closed
// loop of each side's edges (edges run both ways and repeated indices
// cancel; open chains are dropped), bones paired between sides; bones no
// second side matched stay with one side. Sides lying back to back on
// each other (the same bones the other way) are removed with their bones.
BODY& FaceMeshToBody(const FaceMesh& mesh, BODY& body);
// Refills the mesh from the body (vertex and written side keys become their
// indices); false, the mesh unchanged, when a count passes 65535.
bool BodyToFaceMesh(BODY& body, FaceMesh& mesh);
