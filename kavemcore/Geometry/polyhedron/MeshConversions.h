#pragma once
// Conversions between the compact polyhedron and the flat forms it is
// exchanged in: face sets of the numeric library and the triangle meshes
// of the STL files. A polyhedron has at most 65535 vertices, bones and
// sides; conversions that would pass that, or whose bones cannot be built,
// give null and build nothing. Results are new objects owned by the caller.

#include "Geometry/formats/StlMesh.h"

#include <string>

class FACE_SET;
class POLYHEDRON;

// The face set's points and one side per face with the face's plane (a
// face with a zero normal takes the plane of its first neighbour whose
// normal is not zero). Bones come from the face links: one per linked edge
// pair, one per edge without a neighbour. Each loop starts at a vertex that
// occurs once in it. Null for a face without corners, for more points,
// faces or bones than 65535, or when the links do not give the counted
// bones.
POLYHEDRON* FaceSetToPolyhedron(const FACE_SET& faces);

// Replaces the face set by the polyhedron's points and one face per side
// with the side's plane and loop; a side of two loop vertices or fewer
// gives a face without corners. The faces are then linked.
void PolyhedronToFaceSet(const POLYHEDRON& polyhedron, FACE_SET& faces);

// The polyhedron's vertices as floats and one facet per triangle of its
// sides (TriangulateSides order) with the side's normal. The mesh's arrays
// are replaced only when their counts change.
void PolyhedronToStlMesh(const POLYHEDRON& polyhedron, STL_MESH& mesh);

// One triangular side per facet with the facet's normal as stored and the
// plane through the middle of the facet's extent along it. Null, with the
// reason in reason when given, when the vertex count plus the facet count
// passes 65535, when a facet names a missing vertex, or when the facets
// have more than 65535 edges.
POLYHEDRON* LoadedMeshToPolyhedron(const STL_MESH& mesh, std::string* reason = nullptr);
