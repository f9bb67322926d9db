#pragma once
// The P3G binary triangle mesh: a version word, the vertex and facet
// counts, float vertices and index triples (16-bit while the vertex count
// is at most 65536), all little-endian.

#include "KavemApi.h"

#include <cstdint>
#include <string>
#include <vector>

class KAVEM_API P3G_MESH {
public:
    enum : int32_t { VERSION = 1001, OLD_VERSION = 1000 };
    // The largest vertex count written with 16-bit indices.
    enum : uint32_t { MOST_SHORT_INDEXED = 65536 };

    uint32_t vertexCount = 0;
    uint32_t facetCount = 0;
    std::vector<float> vertices;   // x, y, z per vertex
    std::vector<uint32_t> facets;  // three vertex indices per facet

    // The file's bytes for this mesh.
    std::string bytes() const;
    // Writes every byte of the file to the descriptor; false when any
    // write fails or fd is -1.
    bool write(int fd) const;
    // Reads a file from the descriptor: its version (1000 or 1001), or 0
    // with the mesh unchanged when the version is another, the data ends
    // early, the counts do not fit the file or a facet names a vertex
    // beyond the vertex count.
    int32_t read(int fd);
};

// Reads the file at path; true when it was read.
KAVEM_API bool LoadP3g(P3G_MESH& mesh, const char* path);
// Writes the file through a temporary file renamed over path, so a failed
// write leaves the old file as it was.
KAVEM_API bool WriteP3g(const P3G_MESH& mesh, const char* path);

// A triangle mesh whose facets carry a mark beside their three vertex
// indices (always MARK).
struct MARKED_TRIANGLE {
    uint32_t corner[3];
    int32_t mark;
};

struct MARKED_TRIANGLE_MESH {
    enum : int32_t { MARK = -123456789 };
    uint32_t vertexCount = 0;
    uint32_t facetCount = 0;
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<MARKED_TRIANGLE> facets;
};
