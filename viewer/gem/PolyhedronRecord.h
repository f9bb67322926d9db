#pragma once
// The polyhedron record that the viewer's chunk records and extended-data
// blobs embed: vertex count V, V vertices as three little-endian doubles,
// side count S, then per side its loop length K (the closing repeat not
// counted) and K vertex indices as 32-bit words. A missing polyhedron is
// the two words 0, 0. Bones and side planes are rebuilt on reading.
//
// Works on the engine's POLYHEDRON: whoever links this library links the
// engine's geometry too.

#include <cstdint>
#include <vector>

class IExDataSerializer;
class IReadStream;
class IWriteStream;
class POLYHEDRON;

void WritePolyhedronRecord(const POLYHEDRON* polyhedron, IWriteStream* stream);

// A new polyhedron, or null when the record cannot be read. limit (0: none)
// bounds the bytes the record may take; the record never reads past the
// end of the stream's chunk either. consumed (may be null) receives the
// bytes read, as far as reading got. V = S = 0 gives an empty polyhedron.
POLYHEDRON* ReadPolyhedronRecord(IReadStream* stream, int* consumed, int limit);

// ReadPolyhedronRecord without a limit; an empty polyhedron becomes null.
POLYHEDRON* ReadPolyhedron(IReadStream* stream);

// The record's bytes; empty for none or one without vertices unless the
// empty record (V = S = 0) is asked for.
std::vector<uint8_t> PolyhedronRecordBytes(const POLYHEDRON* polyhedron, bool keepEmpty = false);
// ReadPolyhedron over a byte block; null for no block or a record that
// cannot be read.
POLYHEDRON* PolyhedronFromRecordBytes(const void* data, int size);

// The polyhedron of a store's byte block; null when absent or unreadable.
POLYHEDRON* PolyhedronFromBlob(IExDataSerializer* store, int id);
// Stores the record as a byte block (nothing when PolyhedronRecordBytes
// gives no bytes).
void StorePolyhedronBlob(IExDataSerializer* store, int id, const POLYHEDRON* polyhedron, bool keepEmpty = false);
