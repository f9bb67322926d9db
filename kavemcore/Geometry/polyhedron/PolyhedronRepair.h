#pragma once
// Repair of scanned, imported and intersected polyhedra: the directed edges
// of all sides are paired, every loop of unpaired edges is closed (first by
// stretching the neighbouring sides over the hole, then by new sides) and
// the result is cleaned as a body.

#include "Geometry/polyhedron/FaceMesh.h"

#include <vector>

// Edges of a mesh's sides waiting for their partner, by their from vertex;
// the table grows with the vertices named.
struct OPEN_EDGE {
    int from;
    int to;
    int side;
};
class OPEN_EDGE_TABLE {
public:
    explicit OPEN_EDGE_TABLE(int vertexCount);
    // Makes room for the vertices up to v.
    void reach(int v)
    {
        if (static_cast<size_t>(v) >= first_.size())
            grow(v);
    }
    // Takes out the first waiting edge from -> to; false when none waits.
    bool take(int from, int to);
    // The edge waits behind those of its from vertex.
    void add(const OPEN_EDGE& edge);
    // The edges waiting, by from vertex, those of one vertex in the order
    // they came; the table is left empty.
    std::vector<OPEN_EDGE> takeAll();
    size_t waiting() const { return waiting_; }

private:
    void grow(int v);
    struct ENTRY {
        OPEN_EDGE edge;
        int next;  // the vertex's next entry, or of the free ones; -1 ends
    };
    std::vector<int> first_, last_;  // a vertex's first and last entry, -1: none
    std::vector<ENTRY> entries_;
    int free_ = -1;
    size_t waiting_ = 0;
};

inline bool OPEN_EDGE_TABLE::take(int from, int to)
{
    if (from < 0 || static_cast<size_t>(from) >= first_.size())
        return false;
    int before = -1;
    for (int e = first_[static_cast<size_t>(from)]; e >= 0; before = e, e = entries_[static_cast<size_t>(e)].next) {
        ENTRY& entry = entries_[static_cast<size_t>(e)];
        if (entry.edge.to != to)
            continue;
        (before < 0 ? first_[static_cast<size_t>(from)] : entries_[static_cast<size_t>(before)].next) = entry.next;
        if (last_[static_cast<size_t>(from)] == e)
            last_[static_cast<size_t>(from)] = before;
        entry.next = free_;
        free_ = e;
        --waiting_;
        return true;
    }
    return false;
}

inline void OPEN_EDGE_TABLE::add(const OPEN_EDGE& edge)
{
    reach(edge.from);
    int e = free_;
    if (e >= 0) {
        free_ = entries_[static_cast<size_t>(e)].next;
        entries_[static_cast<size_t>(e)] = {edge, -1};
    } else {
        e = static_cast<int>(entries_.size());
        entries_.push_back({edge, -1});
    }
    int& last = last_[static_cast<size_t>(edge.from)];
    (last < 0 ? first_[static_cast<size_t>(edge.from)] : entries_[static_cast<size_t>(last)].next) = e;
    last = e;
    ++waiting_;
}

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

// The stitching's plane test of a hole's corners: the indices c < n of the
// corners (xs[c], ys[c], zs[c]) within 1e-9 of the plane, in order, into
// on (room for n); returns how many.
size_t CornersOnPlane(size_t n, const double* xs, const double* ys, const double* zs, const PLANE& plane, size_t* on);
