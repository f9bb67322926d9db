#pragma once
// Overlap depth searches between two convex bodies: among the points of a
// containment body, the one deepest inside a depth body, with that depth.
// Each is a linear programme in (t, x, y, z), t the depth, solved by
// constraint generation on a cone of dimension 4: the most violated
// constraint at the apex is cut until none is violated by the tolerance or
// 100 cuts were made. Non-linear containment (the distance from an axis, a
// ball) enters as tangent cuts at the apex.
//
// Bodies:
// - piece: null-terminated array of plane pointers, inside where every
//   n.p + d >= 0; depth the smallest n.p + d;
// - polytope: count and planes, inside where every n.p + d <= 0; depth the
//   smallest -(n.p + d);
// - revolved model: size s and base B (sizeBase = s, Bx, By, Bz), unit axis
//   A and lines (u, v, w), three doubles each, inside where every
//   u.r + v.h + w.s <= 0 with h = (p - B).A and r the distance from the
//   axis;
// - ball: centre and radius.
//
// start is an upper bound (t, x, y, z) of the answer; the ball searches
// start from (X, X, X, X). result (t, x, y, z) is written only on success;
// the searches that prune read result[0] on entry as the depth to beat and
// stop, result untouched, as soon as the apex's t is not above it. A search
// also stops without writing when a cut cannot be applied. Nothing is
// allocated.

#include "KavemApi.h"
#include "devoru/Devoru.h"

KAVEM_API void pieceDepthInRevolved(const double* start, const double* sizeBase, const DEVORU& axis, int lineCount,
                                    const double* lines, const PLANE* const* piece, double tolerance,
                                    double* result);
KAVEM_API void revolvedDepthInPiece(const double* start, const double* sizeBase, const DEVORU& axis, int lineCount,
                                    const double* lines, const PLANE* const* piece, double tolerance,
                                    double* result);
// An empty piece holds no point: the result is left as it was.
KAVEM_API void pieceDepthInPolytope(int planeCount, const PLANE* planes, const PLANE* const* piece,
                                    const double* start, double tolerance, double* result);
// True when the result was written.
KAVEM_API bool polytopeDepthInPiece(int planeCount, const PLANE* planes, const PLANE* const* piece,
                                    const double* start, double tolerance, double* result);
// A point within radius + tolerance of the centre is inside the ball. No
// pruning: 1 (true) when the result was written, else 0 (false).
KAVEM_API int pieceDepthInBall(double start, double radius, const DEVORU& centre, const PLANE* const* piece,
                               double tolerance, double* result);
KAVEM_API bool polytopeDepthInBall(double start, double radius, const DEVORU& centre, int planeCount,
                                   const PLANE* planes, double tolerance, double* result);
