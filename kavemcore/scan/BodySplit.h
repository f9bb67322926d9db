#pragma once
// Splitting a polyhedron into its connected bodies: sides that share a
// vertex belong to one body.

#include "KavemApi.h"

#include <functional>

class POLYHEDRON;

// Hands each connected body to the collector as a new polyhedron (the
// collector's from then on) with its own vertices, bones and side planes,
// in the order of each body's first side; answers the number of bodies.
// A polyhedron without a side of three or more vertices (the empty one
// too) is one empty body, handed on as null. Null: 0.
KAVEM_API int SplitPolyhedronIntoBodies(const POLYHEDRON* polyhedron,
                                        const std::function<void(POLYHEDRON* body)>& collector);

// Installs the body splitting and the diamond hull for the inclusion trees
// of the document area.
KAVEM_API void InstallInclusionGeometry();
