#pragma once
// Conversions between the compact polyhedron and the flat forms it is
// exchanged in: face sets of the numeric library and the triangle meshes
// of the STL files and the P3G export. A polyhedron has at most 65535 vertices, bones and
// sides; conversions that would pass that, or whose bones cannot be built,
// give null and build nothing. Results are new objects owned by the caller.

#include "Geometry/formats/P3gMesh.h"
#include "Geometry/formats/StlMesh.h"

#include <string>

class FACE_SET;
class POLYHEDRON;
class TRIANGLE_MESH;

// The face set's points and one side per face with the face's plane (a
// face with a zero normal takes the plane of its first neighbour whose
// normal is not zero). Bones come from the face links: one per linked edge
// pair, one per edge without a neighbour. Each loop starts at a vertex that
// occurs once in it. Null for a face without corners or naming a missing
// point, for more points, faces or bones than 65535, or when the links do
// not give the counted bones.
POLYHEDRON* FaceSetToPolyhedron(const FACE_SET& faces);

// Replaces the face set by the polyhedron's points and one face per side
// with the side's plane and loop; a side of two loop vertices or fewer
// gives a face without corners. The faces are then linked.
void PolyhedronToFaceSet(const POLYHEDRON& polyhedron, FACE_SET& faces);

// The polyhedron's vertices and one facet per triangle of its sides
// (TriangulateSides order): with the side's normal in the STL meshes, with
// MARK in the marked mesh. The mesh's arrays are replaced only when their
// counts change.
void PolyhedronToStlMesh(const POLYHEDRON& polyhedron, STL_MESH& mesh);
void PolyhedronToDoubleStlMesh(const POLYHEDRON& polyhedron, STL_MESH_D& mesh);
void PolyhedronToTriangleMesh(const POLYHEDRON& polyhedron, P3G_MESH& mesh);
void PolyhedronToMarkedTriangleMesh(const POLYHEDRON& polyhedron, MARKED_TRIANGLE_MESH& mesh);

// The polyhedron's points and the triangles of its sides with three
// distinct corners, each with its side's plane and index as group; then
// linked.
void PolyhedronToTriangleFaceSet(const POLYHEDRON& polyhedron, TRIANGLE_MESH& triangles);

// One triangular side per facet with the plane through its vertices (a
// stored normal is rounded, and a volume from it off); a facet of no area
// keeps its stored normal and the plane through the middle of its extent
// along it. Null, with the
// reason in reason when given, when the vertex count plus the facet count
// passes 65535, when a facet names a missing vertex, or when the facets
// have more than 65535 edges.
POLYHEDRON* LoadedMeshToPolyhedron(const STL_MESH& mesh, std::string* reason = nullptr);
// The same for double coordinates; also null without vertices or with
// fewer than two facets.
POLYHEDRON* DoubleStlMeshToPolyhedron(const STL_MESH_D& mesh, std::string* reason = nullptr);
// One triangular side per facet, planes computed from the loops; null as
// above. The marked mesh's polyhedron is kept when its bones do not fit
// (the bone array then full).
POLYHEDRON* TriangleMeshToPolyhedron(const P3G_MESH& mesh, std::string* reason = nullptr);
POLYHEDRON* MarkedTriangleMeshToPolyhedron(const MARKED_TRIANGLE_MESH& mesh, std::string* reason = nullptr);

// Deletes a polyhedron these conversions made; null is ignored.
void DeletePolyhedron(POLYHEDRON* polyhedron);
