#pragma once
// Developer checks of the point-distance code, run by hand: the polyhedron
// search against its body twin and against its own forwarding entry on
// points near the vertices, and the load of a polyhedron that once showed
// a fault ("OnePointError.dat") followed by the body clean-up.
//
// "OnePointError.dat", little-endian: 4 bytes ignored; u16 vertex, bone and
// side counts; the vertices (three doubles each); the bones (u16 first and
// second vertex, first and second side); the sides (u16 loop length n, n
// u16 vertex indices without the closing repeat, the plane as four
// doubles); a u32 point count m and m points of three doubles.

#include "Geometry/numeric/streams/TextStream.h"
#include "devoru/Devoru.h"

#include <memory>

class POLYHEDRON;
class READ_STREAM;
class WRITE_STREAM;

// Reads the error file's fields from the stream. Short data, a count the
// remaining bytes cannot hold, an index outside its table or an empty loop
// answer false and leave the outputs as they were; otherwise the
// polyhedron (each loop closed by its first index again) and the points
// (null for m = 0) replace them.
bool ReadOnePointError(READ_STREAM& stream, std::unique_ptr<POLYHEDRON>& polyhedron,
                       std::unique_ptr<DEVORU[]>& points, int& count);
// Writes the polyhedron and the points in the form ReadOnePointError reads
// (each loop without its closing repeat, the header as four zero bytes);
// false when the stream refuses bytes.
bool WriteOnePointError(WRITE_STREAM& stream, const POLYHEDRON& polyhedron, const DEVORU* points, int count);
// The same from the named file; false when it cannot be opened.
bool LoadOnePointErrorFile(const char* name, std::unique_ptr<POLYHEDRON>& polyhedron,
                           std::unique_ptr<DEVORU[]>& points, int& count);

// Loads "OnePointError.dat" from the current folder, writes the number of
// bones the body clean-up collapses (length 1e-9) and runs the body test
// (limits 1e-9 and 1e-6). False when the file does not load.
bool OnePointErrorTest(TEXT_STREAM& out = TerminalTextOut);

// For the first (at most 10000) vertices, the vertex scaled by 1.5 (even
// index) or 0.5 (odd): a line "type" k2 k1 when the kinds differ, the two
// values and their difference when they differ by more than 1e-14 (body
// twin) or at all (forwarding entry, which also reports "index" i2 i1);
// finally "end" and the number of points tested.
void BodyDistanceTest(const POLYHEDRON& polyhedron, TEXT_STREAM& out = TerminalTextOut);
void FeatureDistanceTest(const POLYHEDRON& polyhedron, TEXT_STREAM& out = TerminalTextOut);
