#pragma once
// Small builders of polyhedra: one polyhedron copied into a larger one at
// index offsets, and boxes (axis-aligned from two corners, or around a
// polyhedron in the frame of its first side).

#include "KavemApi.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "devoru/Devoru.h"

#include <vector>

class POLYHEDRON;

// x' = m[0..2] | p + t[0], y' = m[3..5] | p + t[1], z' = m[6..8] | p + t[2].
struct POLYHEDRON_TRANSFORM {
    double m[9];
    double t[3];
};

// Copies src into dst: vertex i to vertexOffset + i (through t when
// given), bone i to boneOffset + i with its indices moved by the offsets
// (same side order), side j to sideOffset + j as a new loop moved by
// vertexOffset, reversed when reverseLoops is set. Side planes are not
// copied. False, with dst unchanged, when dst has no room for the copy or
// an offset is negative.
KAVEM_API bool AppendPolyhedron(POLYHEDRON* dst, const POLYHEDRON* src, int vertexOffset, int boneOffset,
                                int sideOffset, int reverseLoops, const POLYHEDRON_TRANSFORM* t);
// A new polyhedron holding the bodies one after another (AppendPolyhedron,
// each through transforms[i] when transforms is given), side planes
// computed; null when the bodies hold no vertex, bone or side. The counts
// must stay within 65,535 (GroupWithin16BitCounts).
KAVEM_API POLYHEDRON* MergePolyhedra(const std::vector<const POLYHEDRON*>& bodies, int reverseLoops,
                                     const POLYHEDRON_TRANSFORM* transforms = nullptr);
// The bodies in groups whose summed vertex, bone and side counts stay
// within 65,535 each: the first group takes every body that fits, in
// order, the next what is left, by the same rule. Answers the groups as
// indices into bodies.
KAVEM_API std::vector<std::vector<int>> GroupWithin16BitCounts(const std::vector<const POLYHEDRON*>& bodies);
// Made by MakeFramedBoxPolyhedron (Geometry/polyhedron/PolyhedronMakers.h),
// with MakeBoxPolyhedron's topology: sides (0 3 2 1), (0 1 5 4),
// (1 2 6 5), (2 3 7 6), (3 0 4 7), (4 5 6 7).
// The box around the polyhedron's vertices in the frame (e1, e2, n) of its
// side 0's unit normal n; null without a side or a vertex, or when side 0
// has no normal.
KAVEM_API POLYHEDRON* MakeOrientedBox(const POLYHEDRON& polyhedron);
// The cube with vertices at plus and minus the half size, in the box
// topology above, side planes computed; the caller owns it. Null for a
// half size that is not positive.
KAVEM_API POLYHEDRON* MakeBoxModel(double halfSize);
