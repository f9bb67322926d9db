#pragma once
// STL files of meshes and polyhedra.
//
// A save builds the whole file first and then replaces the target through
// a temporary file beside it and a rename: a failed save (no folder, disk
// full, a writer failure) leaves no new file and the old one as it was.
// The header is the solid name of a text file or the 80-byte header of a
// binary one; digits is the number of decimals of every number in a text
// file. Loads answer a new polyhedron or null, which a module outside the
// engine frees with FreePolyhedronDLL. Nothing is printed.

#include "Geometry/formats/StlMesh.h"
#include "KavemApi.h"

#include <cstdint>
#include <string>

class POLYHEDRON;

KAVEM_API bool SaveStlText(const char* path, int headerLength, const char* header, const STL_MESH* mesh, int digits);
KAVEM_API bool SaveStlTextDouble(const char* path, int headerLength, const char* header, const STL_MESH_D* mesh, int digits);
KAVEM_API bool SaveStlBinary(const char* path, int headerLength, const char* header, const STL_MESH* mesh);
// Through an STL_MESH of the polyhedron's side triangles.
KAVEM_API bool SavePolyhedronStlText(const char* path, int headerLength, const char* header, const POLYHEDRON* polyhedron,
                           int digits);
KAVEM_API bool SavePolyhedronStlBinary(const char* path, int headerLength, const char* header, const POLYHEDRON* polyhedron);

// nameLength and name (80 bytes, may be null) receive the solid name or
// the binary header. Null when the file cannot be read, is not a valid STL
// file, or its mesh does not fit a polyhedron.
KAVEM_API POLYHEDRON* LoadStlText(const char* path, uint32_t* nameLength, char* name);
KAVEM_API POLYHEDRON* LoadStlBinary(const char* path, uint32_t* nameLength, char* name);
// The same, with why a load failed in reason.
POLYHEDRON* LoadStlText(const char* path, uint32_t* nameLength, char* name, std::string* reason);
POLYHEDRON* LoadStlBinary(const char* path, uint32_t* nameLength, char* name, std::string* reason);
