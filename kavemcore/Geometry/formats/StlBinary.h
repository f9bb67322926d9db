#pragma once
// Binary STL: an 80-byte header, the u32 facet count and per facet 50
// bytes (normal and corners A, B, C as 3 x 3 floats, then a u16
// attribute), little-endian. Readers and writers answer false at the
// first short read or write and print nothing.

#include "Geometry/formats/StlMesh.h"
#include "Geometry/numeric/streams/Streams.h"

#include <cstdint>

constexpr uint32_t STL_BINARY_HEADER_SIZE = 80;
constexpr uint32_t STL_BINARY_FACET_SIZE = 50;

// Reads the header and count, refuses a count whose records the stream
// cannot hold (when it knows its length), then calls begin(80, header,
// count, whether the stream knows its length), triangle per facet
// (attributes ignored) and end. A short record ends the read without end;
// so does memory running out, answering false.
bool ReadStlBinaryRecords(READ_STREAM& stream, STL_TRIANGLE_SINK<float>& sink);
// Writes the source's name cut at 80 bytes and padded with zero bytes, the
// count, and per facet the four triples and a zero attribute. False also
// when a facet names a missing vertex.
bool WriteStlBinaryRecords(WRITE_STREAM& stream, const StlFacetSource<float>& source);

// The mesh of a binary STL file. nameLength receives 80 and name (at least
// 80 bytes, may be null) the whole header; without a name buffer the
// length is 0. A failed read leaves all three as they were.
bool ReadStlBinary(READ_STREAM& stream, uint32_t* nameLength, char* name, STL_MESH* mesh);
bool WriteStlBinary(WRITE_STREAM& stream, uint32_t nameLength, const char* name, const STL_MESH* mesh);
