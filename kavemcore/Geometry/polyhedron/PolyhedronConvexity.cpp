/*
 * Judges each bone of a polyhedron by the turn between the normals of its two sides, and
 * separately tabulates which sides reach beyond another side's plane. Building the table costs
 * sides times vertices and more, so it is built on demand, kept in the polyhedron's convexity
 * cache and shared by counted holders. Each acquire needs one matching release; lookup, building
 * and counting all happen under GeometryCacheLock.
 */
#include "Geometry/polyhedron/PolyhedronConvexity.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "C/Thread/Mutex.h"

#include <algorithm>
#include <vector>

int IsPolyhedronConvex(const POLYHEDRON& polyhedron, uint8_t flags[])
{
    int all = 1;
    for (int i = 0; i < polyhedron.boneCount; ++i) {
        const POLY_BONE& bone = polyhedron.bones[i];
        const POLY_SIDE& left = polyhedron.sides[bone.firstSide];
        const POLY_SIDE& right = polyhedron.sides[bone.secondSide];

        // +1 when the first side's loop runs from the first vertex to the
        // second; without the first vertex in the loop, its second entry
        // decides.
        const uint16_t* loop = left.loop;
        const int n = SideLoopLength(loop) - 1;
        int at = 0;
        while (at < n && loop[at] != bone.first) {
            ++at;
        }
        // The loop repeats its first vertex at the end, so at + 1 stays inside it even for the
        // last distinct vertex.
        const uint16_t next = at < n ? loop[at + 1] : loop[1];
        const double sign = next == bone.second ? 1.0 : -1.0;

        const DEVORU e = polyhedron.vertices[bone.second] - polyhedron.vertices[bone.first];
        const DEVORU m = left.plane.normal & right.plane.normal;
        // For a box bone between the top (0, 0, 1) and the side (1, 0, 0), m is (0, 1, 0); the
        // top's loop runs along +y there, so the product is positive. Bones shorter than 1e-10 and
        // nearly parallel normals show no usable turn and pass as convex.
        const bool convex = sign * (e | m) >= 0 || (e | e) < 1e-20 || (m | m) < 1e-20;
        flags[i] = convex ? 1 : 0;
        all &= flags[i];
    }
    return all;
}

namespace {

// Plane values above this count as outside.
constexpr double kCrossing = 1e-6;

SIDE_CROSSING_TABLE* BuildSideCrossingTable(const POLYHEDRON& p)
{
    auto* table = new SIDE_CROSSING_TABLE;
    table->count = p.sideCount;
    table->rows = new uint8_t*[std::max<int>(p.sideCount, 1)]();
    table->references = 0;
    table->built = 1;
    std::vector<double> w(p.vertexCount);
    std::vector<uint8_t> row(p.sideCount);
    for (int i = 0; i < p.sideCount; ++i) {
        const PLANE& plane = p.sides[i].plane;
        for (int k = 0; k < p.vertexCount; ++k)
            w[k] = plane.normal | p.vertices[k];
        // Moving plane.d into the limit makes w > limit the same test as plane value > kCrossing.
        const double limit = kCrossing - plane.d;
        bool any = false;
        for (int j = 0; j < p.sideCount; ++j) {
            // The row buffer serves every i, so each entry is reset before a skip could leave an
            // old 1 behind.
            row[j] = 0;
            const uint16_t* loop = p.sides[j].loop;
            if (j == i || !loop)
                continue;
            const int n = SideLoopLength(loop) - 1;
            for (int k = 0; k < n; ++k) {
                if (loop[k] < p.vertexCount && w[loop[k]] > limit) {
                    row[j] = 1;
                    any = true;
                    break;
                }
            }
        }
        if (any) {
            table->rows[i] = new uint8_t[p.sideCount];
            std::copy(row.begin(), row.end(), table->rows[i]);
        }
    }
    return table;
}

}  // namespace

SIDE_CROSSING_TABLE* AcquireSidePolygons(POLYHEDRON* polyhedron)
{
    if (!polyhedron)
        return nullptr;
    CONVEX_BONE_FLAGS* flags = polyhedron->convexBoneFlags();
    MutexLock lock(&GeometryCacheLock, 1);
    if (!flags->sideTable)
        flags->sideTable = BuildSideCrossingTable(*polyhedron);
    auto* table = static_cast<SIDE_CROSSING_TABLE*>(flags->sideTable);
    // Counted under the same lock as the lookup, so a last release cannot free the table in
    // between.
    table->references.fetch_add(1, std::memory_order_acq_rel);
    return table;
}

void ReleaseSidePolygons(POLYHEDRON* polyhedron, SIDE_CROSSING_TABLE* table)
{
    if (!table)
        return;
    MutexLock lock(&GeometryCacheLock, 1);
    if (table->references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (polyhedron) {
        CONVEX_BONE_FLAGS* flags = polyhedron->convexBoneFlags();
        // A cache that already holds a different table keeps it.
        if (flags->sideTable == table)
            flags->sideTable = nullptr;
    }
    FreeSideCrossingTable(table);
}

// Leaves the cache pointer alone, so a caller whose polyhedron lives on must clear it.
void FreeSideCrossingTable(SIDE_CROSSING_TABLE* table)
{
    if (!table)
        return;
    for (int i = 0; i < table->count; ++i)
        delete[] table->rows[i];
    delete[] table->rows;
    delete table;
}
