#pragma once
// The POLYHED1 model file (.pyh), which is also the in-memory exchange form
// of a polyhedron. Little-endian fields, no padding:
//   "POLYHED1" (8 bytes), an 80-byte title, u32 vertex count NV, NV x
//   (x, y, z) as f64, u32 face count NF, then per face: i32 key, plane
//   (normal x, y, z, offset d) as f64, u32 ring length n, n x u32 vertex
//   indices (each the start of one edge of the face, counter-clockwise seen
//   from outside, the first not repeated).
//
// The readers build into new objects and hand them over only when the whole
// model has been read, so on failure the target keeps its old contents.
// They refuse a wrong magic, data that ends early, a ring index >= NV, a
// ring longer than NV and a count that the data cannot hold. Trailing bytes after the last face are
// not read.

#include "Geometry/Body.h"
#include "Geometry/base/Face.h"
#include "Geometry/numeric/streams/Streams.h"

#include <utility>

constexpr int POLYHED_TITLE_SIZE = 80;
// The title as it stands in the file: callers zero it before putting their
// text in, and the readers add no terminator.
typedef char POLYHED_TITLE[POLYHED_TITLE_SIZE];

// Writes the face set; a null title writes 80 zero bytes. False on a short
// write, or (writing nothing) for a face the readers would refuse: one that
// names a point outside the set or has a ring longer than the point count.
bool WritePolyhedFile(WRITE_STREAM& stream, const FACE_SET& faces, const POLYHED_TITLE* title);
// Replaces the face set with the model read, linked; title (when not null)
// receives the 80 title bytes.
bool ReadPolyhedFile(READ_STREAM& stream, FACE_SET& faces, POLYHED_TITLE* title);

// Writes the body: vertices in list order, one face per side with the start
// vertices of its references. False, writing nothing, when a side names a
// vertex that is not in the vertex list (or as for a face set).
bool WritePolyhedFileFromBody(WRITE_STREAM& stream, const BODY& body, const POLYHED_TITLE* title);
// Replaces the body with the model read: vertices and sides in file order,
// bones from the rings (an edge that only one face runs keeps side1 null).
bool ReadPolyhedFileToBody(READ_STREAM& stream, BODY& body, POLYHED_TITLE* title);
