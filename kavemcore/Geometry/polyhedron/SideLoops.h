#pragma once
// Side loops of polyhedra read in the side's plane, moving a polyhedron by
// a conformal map, and the ear-clipping triangulation of its sides.
//
// Every walk over a loop is bounded: a loop counts only when each index is
// below the vertex count and its first index comes back within twice the
// vertex count steps. Any other loop is damaged; the routines here treat
// it as a loop of no vertices.

#include "KavemApi.h"
#include "Geometry/BodyProjections.h"
#include "Geometry/base/List.h"
#include "Geometry/base/GrowableArray.h"
#include "devoru/Devoru.h"

#include <cstdint>

class POLYHEDRON;
struct POLY_SIDE;

// A plane segment from a to b: (x0, y0) = a, (x1, y1) = b.
typedef PLANE_SEGMENT_ITEM SEGMENT2_ITEM;

// Entries of the closed loop, the closing repeat included (a, b, c, a: 4);
// 0 for a null or damaged loop. Reads at most 2 vertexCount + 1 entries.
KAVEM_API int BoundedSideLoopLength(const uint16_t* loop, int vertexCount);

// The loop's vertices up to the return of the first index; 0 when damaged.
KAVEM_API int SideLoopVertexCount(const POLY_SIDE& side, int vertexCount);

// The loop's vertices in loop order in the side's projection frame (the
// dominant normal coordinate dropped, SelectPlaneProjection); out holds
// SideLoopVertexCount points. Answers their number, 0 when damaged.
KAVEM_API int SideLoop2D(const DEVORU* vertices, int vertexCount, const POLY_SIDE& side, DEVORU2* out);

// segments ends up with one item per loop edge, in loop order, from the
// projection of the edge's start to that of its end. Its items go to the
// end of pool first and are taken back from pool's front; new ones are
// made when pool runs out. A damaged loop leaves segments empty.
KAVEM_API void SideSegments2D(LIST& segments, const POLY_SIDE& side, const DEVORU* vertices, int vertexCount,
                              LIST& pool);
// The same with a pool of its own, freed afterwards.
KAVEM_API void SideSegments2DFresh(LIST& segments, const POLY_SIDE& side, const DEVORU* vertices, int vertexCount);

// A new polyhedron (owned by the caller): a deep copy whose vertices p
// become s R p + t and whose planes (n, d) become (R n, s d - (R n) | t),
// with R the rotation of the conform's spin, s its scale and t its shift.
KAVEM_API POLYHEDRON* TransformPolyhedron(const POLYHEDRON& polyhedron, const CONFORM& conform);

// Ear clipping of every side into triangles of polyhedron vertex indices,
// side by side in index order; triangles' contents are replaced. A corner
// b between a and c with |((b - a) & (c - a)) | n| < 1e-9 is dropped
// without a triangle (those of the loop before any ear is clipped); an ear
// needs that value >= 1e-9 and no other ring
// vertex inside or on its triangle. A side whose ring has no ear left
// gives no more triangles; damaged sides give none. Answers the count.
KAVEM_API int EarClipPolyhedronSides(const POLYHEDRON& polyhedron, TRIPLE_BUFFER& triangles);
// The same for one loop of n corner indices (no closing repeat) turning
// about normal: its triangles are appended.
KAVEM_API void EarClipLoop(const DEVORU* vertices, const uint16_t* loop, int n, const DEVORU& normal,
                           TRIPLE_BUFFER& triangles);
