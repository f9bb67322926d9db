#pragma once
// Face sets of triangle meshes too large for a polyhedron: one point per
// mesh vertex, one three-corner face per facet with its plane from the
// corners, then linked. A facet naming a missing vertex gives a face
// without corners.

#include "Geometry/base/Face.h"
#include "Geometry/formats/P3gMesh.h"
#include "Geometry/formats/StlMesh.h"

#include <cstdint>

namespace mesh_face_sets {

template <class CORNER>
inline void FillFaceSet(uint32_t vertexCount, uint32_t facetCount, CORNER&& corner, FACE_SET& faces)
{
    for (uint32_t f = 0; f < facetCount; ++f) {
        FACE& face = faces.faces.data[f];
        uint32_t c[3];
        corner(f, c);
        if (c[0] >= vertexCount || c[1] >= vertexCount || c[2] >= vertexCount) {
            face.setCount(0);
            continue;
        }
        face.setCount(3);
        int* ring = face.ring();
        for (int k = 0; k < 3; ++k)
            ring[k] = static_cast<int>(c[k]);
        ring[3] = ring[0];
        for (int k = 0; k < 6; ++k)
            face.neighbours()[k] = -1;
        face.computePlane(faces.points.data);
    }
    faces.linkNeighbours();
}

}  // namespace mesh_face_sets

// The faces of a text or binary STL mesh.
template <class T>
inline void StlMeshToFaceSet(const STL_MESH_T<T>& mesh, FACE_SET& faces)
{
    faces.points.resize(mesh.vertexCount);
    for (uint32_t i = 0; i < mesh.vertexCount; ++i)
        faces.points.data[i] = DEVORU(mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z);
    faces.faces.resize(mesh.facetCount);
    mesh_face_sets::FillFaceSet(
        mesh.vertexCount, mesh.facetCount,
        [&](uint32_t f, uint32_t* c) {
            for (int k = 0; k < 3; ++k)
                c[k] = mesh.facets[f].corner[k];
        },
        faces);
}

// The faces of a P3G mesh.
inline void P3gMeshToFaceSet(const P3G_MESH& mesh, FACE_SET& faces)
{
    faces.points.resize(mesh.vertexCount);
    for (uint32_t i = 0; i < mesh.vertexCount; ++i)
        faces.points.data[i] = DEVORU(mesh.vertices[3 * i], mesh.vertices[3 * i + 1], mesh.vertices[3 * i + 2]);
    faces.faces.resize(mesh.facetCount);
    mesh_face_sets::FillFaceSet(
        mesh.vertexCount, mesh.facetCount,
        [&](uint32_t f, uint32_t* c) {
            for (int k = 0; k < 3; ++k)
                c[k] = mesh.facets[3 * f + k];
        },
        faces);
}
