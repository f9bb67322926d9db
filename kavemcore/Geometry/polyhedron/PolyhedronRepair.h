#pragma once
// Repair of scanned, imported and intersected polyhedra: the directed edges
// of all sides are paired, every loop of unpaired edges is closed (first by
// stretching the neighbouring sides over the hole, then by new sides) and
// the result is cleaned as a body.

#include "Geometry/polyhedron/FaceMesh.h"

#include <vector>

// Edges of a mesh's sides waiting for their partner, in the list of their
// from vertex; the lists grow with the vertices named.
struct OPEN_EDGE {
    int from;
    int to;
    int side;
};
struct OPEN_EDGE_TABLE {
    explicit OPEN_EDGE_TABLE(int vertexCount) : lists(static_cast<size_t>(vertexCount > 0 ? vertexCount : 0)) {}
    std::vector<std::vector<OPEN_EDGE>> lists;
};

// A side < mesh.ns: adds that side's edges to the table, each cancelling
// its partner run the other way. side >= mesh.ns: closes the loops of the
// edges left (new sides are appended to the mesh) and cleans the mesh
// through a body. False when the cleaned body passes 65535 vertices, bones
// or sides: the "Model contains" line is printed and the mesh keeps its
// stitched state (its bones stale), which the caller must not use.
// smoothing is null or four values: when the first or the second is not
// zero, the cleaned body's side keys become 0 and SmoothBodyFacets smooths
// it with the four in order before the last clean-up steps.
bool PairSideEdges(FaceMesh& mesh, OPEN_EDGE_TABLE& table, int side, const double* smoothing = nullptr);

// Repairs a copy of in and hands the result's arrays to out (whose old
// content is freed). in is not changed. A result past 65535 vertices,
// bones or sides is never stored: out gets a copy of in, and the "Model
// contains" line is printed.
void RepairPolyhedron(const POLYHEDRON& in, POLYHEDRON& out);

// Loop edits of one mesh side; each answers whether the loop changed.
// Puts v where the loop runs x -> y; when v is already beside that place
// (v -> x -> y or x -> y -> v) the vertex between drops out instead.
bool InsertLoopVertex(int x, int y, int v, FaceMesh& mesh, int side);
// Takes v out where the loop runs a -> v -> b.
bool RemoveLoopVertex(int b, int v, int a, FaceMesh& mesh, int side);
