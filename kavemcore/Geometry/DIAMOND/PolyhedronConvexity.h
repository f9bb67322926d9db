#pragma once
// Convexity of a polyhedron's bones.

#include "KavemApi.h"

#include <cstdint>

class POLYHEDRON;

// Writes one flag per bone: 1 when the body is convex across it (its two
// side normals turn the way its direction along its first side's loop
// says, or the bone or that turn is degenerate), else 0. Answers 1 when
// every bone is convex (also without bones).
KAVEM_API int IsPolyhedronConvex(const POLYHEDRON& polyhedron, uint8_t flags[]);
