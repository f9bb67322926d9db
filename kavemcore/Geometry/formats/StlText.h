#pragma once
// Text STL ("solid" ... "endsolid").
//
// Written with line feeds, no indentation, every number in fixed point
// with the caller's decimals (never an exponent; "-0.000" for a small
// negative value), the name raw after "solid " and a bare "endsolid"
// without a line feed at the end.
//
// Read strictly (a block at a time; the stream is left after the last
// character the reader took, as a reader of single characters would leave
// it, after a failure too): blanks and TABs before "solid"
// and within lines, empty lines between lines, CRLF line ends and a name
// cut at 80 characters are accepted; keywords in capitals, a solid without
// facets and numbers without an integer digit (".5") are not. Each facet is parsed
// once and the mesh made when its solid has ended well. When a file holds
// several solids the mesh ends with the last.

#include "Geometry/formats/StlMesh.h"
#include "Geometry/numeric/streams/Streams.h"

#include <cstdint>

// name receives at most 80 bytes (no terminator) and nameLength their
// number (0 without a buffer). A solid that breaks off leaves the mesh and
// name as they were before it.
bool ReadStl(SEEKABLE_READ_STREAM& stream, uint32_t* nameLength, char* name, STL_MESH* mesh);
bool ReadStlTextDouble(SEEKABLE_READ_STREAM& stream, uint32_t* nameLength, char* name, STL_MESH_D* mesh);

// False at the first failed write, or when a facet names a missing vertex.
bool WriteStlText(WRITE_STREAM& out, uint32_t nameLength, const char* name, const STL_MESH* mesh, uint32_t decimals);
bool WriteStlTextDouble(WRITE_STREAM& out, uint32_t nameLength, const char* name, const STL_MESH_D* mesh,
                        uint32_t decimals);

// The facets of one solid from the line after its "solid" line, which
// must end with "endsolid". The stream is left after the last letter read.
bool CountStlFacets(READ_STREAM& stream, uint32_t* count);
// One facet after its 'f'; *current receives the first character after the
// facet that is no blank, TAB or line end.
bool ParseStlFacet(READ_STREAM& stream, char* current, float normal[3], float corners[9]);
bool ParseStlFacetDouble(READ_STREAM& stream, char* current, double normal[3], double corners[9]);
