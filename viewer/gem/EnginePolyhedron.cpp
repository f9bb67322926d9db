/*
 * Converts polyhedra between the engine's raw arrays and gemrender's vectors. CopyFromEngine
 * checks each index it copies and, on the first bad one, returns false with an empty polyhedron.
 * MakeEnginePolyhedron answers bad loops or oversized counts with null, and otherwise returns a
 * new object that the caller owns.
 */
#include "viewer/gem/EnginePolyhedron.h"

#include "Geometry/polyhedron/Polyhedron.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace rendering {

bool CopyFromEngine(const ::POLYHEDRON& engine, gemrender::POLYHEDRON& out)
{
    out = gemrender::POLYHEDRON();
    // A null array counts as empty, whatever its stored count says.
    const int vertexCount = engine.vertices ? engine.vertexCount : 0;
    const int sideCount = engine.sides ? engine.sideCount : 0;
    out.vertices.assign(engine.vertices, engine.vertices + vertexCount);
    out.sides.resize(size_t(sideCount));
    for (int s = 0; s < sideCount; ++s) {
        const uint16_t* loop = engine.sides[s].loop;
        gemrender::PolySide& side = out.sides[size_t(s)];
        side.plane = engine.sides[s].plane;
        // A side without a loop keeps its plane and its place, so the side indices in the bones
        // still match.
        if (!loop)
            continue;
        // A loop closes by repeating its first vertex; it cannot be longer
        // than every vertex once plus that repeat.
        bool closed = false;
        // With 8 vertices at most 9 entries are read. The loop 0 1 2 3 0 closes at i = 4, and the
        // repeated 0 is stored too.
        for (int i = 0; i <= vertexCount; ++i) {
            if (loop[i] >= vertexCount) {
                out = gemrender::POLYHEDRON();
                return false;
            }
            side.loop.push_back(loop[i]);
            if (i > 0 && loop[i] == loop[0]) {
                closed = true;
                break;
            }
        }
        if (!closed) {
            out = gemrender::POLYHEDRON();
            return false;
        }
    }
    if (engine.bones)
        for (int b = 0; b < engine.boneCount; ++b) {
            const POLY_BONE& bone = engine.bones[b];
            if (bone.first >= vertexCount || bone.second >= vertexCount || bone.firstSide >= sideCount ||
                bone.secondSide >= sideCount) {
                out = gemrender::POLYHEDRON();
                return false;
            }
            out.bones.push_back({bone.first, bone.second, bone.firstSide, bone.secondSide});
        }
    return true;
}

::POLYHEDRON* MakeEnginePolyhedron(const gemrender::POLYHEDRON& polyhedron)
{
    const int vertexCount = polyhedron.VertexCount(), sideCount = polyhedron.SideCount();
    if (vertexCount > 0xFFFF || sideCount > 0xFFFF)
        return nullptr;
    std::vector<uint16_t> loops;
    size_t entries = 0;
    for (const gemrender::PolySide& side : polyhedron.sides) {
        if (side.loop.empty())
            return nullptr;
        for (uint16_t v : side.loop)
            if (v >= vertexCount)
                return nullptr;
        loops.insert(loops.end(), side.loop.begin(), side.loop.end());
        entries += side.loop.size();
    }
    // The end mark cannot be taken for a vertex: with at most 0xFFFF vertices the highest index is
    // 0xFFFE.
    loops.push_back(0xFFFF);
    // Every bone lies between two loop entries: their count bounds it.
    const int boneCapacity = int(std::min<size_t>(entries, 0xFFFF));
    auto* out = new ::POLYHEDRON(loops.data(), vertexCount, boneCapacity, sideCount);
    for (int v = 0; v < vertexCount && out->vertices; ++v)
        out->vertices[v] = polyhedron.vertices[size_t(v)];
    for (int s = 0; s < sideCount && out->sides; ++s)
        out->sides[s].plane = polyhedron.sides[size_t(s)].plane;
    return out;
}

}  // namespace rendering
