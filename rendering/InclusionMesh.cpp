#include "rendering/InclusionMesh.h"

#include <algorithm>
#include <cmath>

void Clear(TEXTURED_POLYHEDRON& mesh) { mesh = TEXTURED_POLYHEDRON(); }

bool IsValid(const TEXTURED_POLYHEDRON& mesh)
{
    return !mesh.vertices.empty() && !mesh.bones.empty() && !mesh.sides.empty() &&
           mesh.textureCoordinates.size() == mesh.sides.size();
}

void ComputeDerived(TEXTURED_POLYHEDRON& mesh)
{
    mesh.loopLengths.clear();
    mesh.centre = DEVORU(0, 0, 0);
    mesh.radius = 0;
    mesh.derivedValid = 0;
    if (mesh.vertices.empty() || mesh.sides.empty())
        return;
    for (const InclusionSide& side : mesh.sides) {
        int32_t n = 0;
        while (n + 1 < int32_t(side.loop.size()) && side.loop[n + 1] != side.loop[0])
            ++n;
        mesh.loopLengths.push_back(side.loop.empty() ? 0 : n + 1);
    }
    DEVORU sum(0, 0, 0);
    for (const DEVORU& v : mesh.vertices)
        sum = sum + v;
    mesh.centre = sum / double(mesh.vertices.size());
    for (const DEVORU& v : mesh.vertices)
        mesh.radius = std::max(mesh.radius, abs(v - mesh.centre));
    mesh.derivedValid = 1;
}

void CopyMapped(TEXTURED_POLYHEDRON& mesh, const TEXTURED_POLYHEDRON& source, const CONFORM& map)
{
    TEXTURED_POLYHEDRON out;
    if (source.vertices.empty() && source.bones.empty() && source.sides.empty()) {
        mesh = std::move(out);
        return;
    }
    out.vertices.reserve(source.vertices.size());
    for (const DEVORU& v : source.vertices)
        out.vertices.push_back(map(v));
    out.bones = source.bones;
    out.sides = source.sides;
    for (InclusionSide& side : out.sides) {
        const DEVORU n = map.spin(side.normal);
        side.offset = map.scale * side.offset - (n | map.shift);
        side.normal = n;
    }
    out.textureCoordinates = source.textureCoordinates;
    out.flags = source.flags;
    if (source.derivedValid)
        ComputeDerived(out);
    mesh = std::move(out);
}
