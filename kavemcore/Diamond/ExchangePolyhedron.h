#pragma once
// The polyhedron chunk of the cutting exchange stream (little-endian):
// u32 nv; nv vertices of three f64; u32 ns; per side u32 m, then m u32
// vertex indices (the loop without its repeated first index).

#include "KavemApi.h"

class POLYHEDRON;
class STREAM;

KAVEM_API void WriteExchangePolyhedron(STREAM& stream, const POLYHEDRON& polyhedron);
// A new polyhedron (the caller's) with nv + ns - 2 bones (more when they
// do not fit), side planes computed; null for a chunk that does not make
// one: nv or ns of 0 or above 0xFFFF, nv + ns - 2 above 0xFFFF, a loop
// shorter than 3, an index not below nv, counts that pass the bytes the
// stream holds, or bones that cannot be built. Short input throws the
// stream error; nothing is handed out then.
KAVEM_API POLYHEDRON* ReadExchangePolyhedron(STREAM& stream);
