#pragma once
// Conversions between the compact POLYHEDRON and the linked BODY, and the
// cut of a polyhedron by a set of planes.
//
// PolyhedronToBody heals the commonest defects of scanned and imported
// models: a repeated index inside a loop makes no bone, an edge that a loop
// runs along in both directions (a slit) cancels out, a loop that falls
// apart gives one body side per chain, and open boundaries that close into
// loops get new sides running opposite to their neighbours.

#include "KavemApi.h"
#include "Geometry/Body.h"
#include "Geometry/polyhedron/Polyhedron.h"

// Empties body and fills it from the polyhedron: one vertex per polyhedron
// vertex in index order, then the sides and bones. A damaged loop (an
// index outside the polyhedron, or no return to its first index within
// twice the vertex count) is skipped like a missing one. Open bones that do
// not close into loops stay in the body with one side. Answers body.
BODY& PolyhedronToBody(const POLYHEDRON& polyhedron, BODY& body);

// A new polyhedron from the body; vertex keys and the keys of the written
// (non-empty) sides become their indices. More than 65535 vertices, bones
// or sides: an error line and an empty polyhedron. A bone with one side is
// written with that side on both sides.
POLYHEDRON* BodyToPolyhedron(BODY& body);
// The same polyhedron, and the body is emptied as it is read (each bone
// deleted once written), unless it is beyond the limit: for a body that
// goes next.
POLYHEDRON* BodyToPolyhedronEmptying(BODY& body);

// A new polyhedron: the polyhedron cut by count planes in array order,
// keeping n | p + d <= 0 of each and closing each cut with a side in its
// plane. Planes that remove everything give an empty polyhedron; a plane
// with a zero normal changes nothing. Many planes on a closed convex
// polyhedron are intersected at once through the half-spaces' dual hull:
// the same sides in the same order with the same planes, the corners
// within rounding and corners closer than 1e-9 one vertex.
POLYHEDRON* CutPolyhedron(const POLYHEDRON& polyhedron, int count, const PLANE* planes);
// CutPolyhedron one plane after the other, whatever the count.
POLYHEDRON* CutPolyhedronInOrder(const POLYHEDRON& polyhedron, int count, const PLANE* planes);

// Makes CutPolyhedron the clip provider of the polyhedra's cached cuts; the
// cuts it makes are deleted when given back. The library sets the
// provider back to none when it unloads.
KAVEM_API void InstallCutService();
// Sets the provider back to none, as unloading does.
KAVEM_API void RemoveCutService();

// A new polyhedron from the body through a face set (the faces rebuilt
// rather than copied); empty when a side names a vertex outside the body's
// vertex list or the face set gives no polyhedron.
POLYHEDRON* BodyToPolyhedronByFaces(BODY& body);
