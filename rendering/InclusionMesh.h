// The inclusion mesh with texture coordinates that the inclusion record and
// the renderer share.
#pragma once

#include "devoru/Devoru.h"

#include <array>
#include <cstdint>
#include <vector>

struct InclusionSide {
    std::vector<int32_t> loop;  // closed: the first index repeated at the end
    DEVORU normal{0, 0, 0};
    double offset = 0;
};

struct TEXTURED_POLYHEDRON {
    std::vector<DEVORU> vertices;
    std::vector<std::array<int32_t, 4>> bones;  // two vertices, two sides
    std::vector<InclusionSide> sides;
    std::vector<std::vector<std::pair<float, float>>> textureCoordinates;  // per side, per loop entry
    uint8_t derivedValid = 0;
    std::vector<int32_t> loopLengths;
    DEVORU centre{0, 0, 0};
    double radius = 0;
    uint32_t flags = 0;  // bit 0: texture coordinates are meaningful
};

// Empties the mesh.
void Clear(TEXTURED_POLYHEDRON& mesh);
// Vertices, bones and sides present.
bool IsValid(const TEXTURED_POLYHEDRON& mesh);
// Loop lengths, centre and radius; only clears them for a mesh without
// vertices or sides.
void ComputeDerived(TEXTURED_POLYHEDRON& mesh);
// mesh = source carried by map: vertices k R v + s, planes (R n, k d - R n . s);
// flags and texture coordinates copied, derived data too when the source's is.
void CopyMapped(TEXTURED_POLYHEDRON& mesh, const TEXTURED_POLYHEDRON& source, const CONFORM& map);

namespace gemrender {
class POLYHEDRON;
}

class IReadStream;
class IWriteStream;

// mesh = the polyhedron carried by map; texture coordinates (0, 0), flags 0.
void BuildFromPolyhedron(TEXTURED_POLYHEDRON& mesh, const gemrender::POLYHEDRON& polyhedron, const CONFORM& map);
// The mesh as a polyhedron with 16-bit indices; false (polyhedron
// untouched) for a count or index that does not fit.
bool ToPolyhedron(const TEXTURED_POLYHEDRON& mesh, gemrender::POLYHEDRON& polyhedron);

// The mesh section "00TP": its size, writer and reader. The reader leaves
// the mesh empty when it fails; every index is checked against the counts.
int MeshSectionSize(const TEXTURED_POLYHEDRON& mesh);
bool WriteMeshSection(IWriteStream* stream, const TEXTURED_POLYHEDRON& mesh);
bool ReadMeshSection(IReadStream* stream, TEXTURED_POLYHEDRON& mesh);
