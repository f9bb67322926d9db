/*
 * Groups the sides of a polyhedron by shared vertices and copies each group out as a polyhedron of
 * its own. A union-find over the vertex indices first joins the vertices of every usable side; a
 * second pass then sorts the sides by the root of their first vertex, and Body renumbers and
 * copies each group. Unusable sides are left out of both passes. The same splitting, along with a
 * convex hull, is handed to the inclusion tree code as plain function hooks.
 */
#include "scan/BodySplit.h"

#include "Diamond/UserDiamond/UserDiamond.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/InclusionTree.h"

#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr uint16_t kLoopEnd = 0xFFFF;

// Follows the parents to the vertex that is its own parent, which stands for the whole group. Each
// step also points v at its grandparent, so later lookups are shorter: in the chain 3, 2, 1, 0
// vertex 3 ends up pointing at 1.
int Root(std::vector<int>& parent, int v)
{
    while (parent[v] != v) {
        parent[v] = parent[parent[v]];
        v = parent[v];
    }
    return v;
}

// Sides whose loop holds at least three entries and only valid indices.
bool UsableSide(const POLYHEDRON& p, int s)
{
    const uint16_t* loop = p.sides[s].loop;
    // The count less one leaves out the closing entry, which Body writes again as a repeat of the
    // first.
    const int n = SideLoopLength(loop) - 1;
    if (n < 3)
        return false;
    for (int k = 0; k < n; ++k)
        if (loop[k] >= p.vertexCount)
            return false;
    return true;
}

// Expects sides that passed UsableSide: n is then at least 3, so k % n is defined, and each index
// fits newIndex.
POLYHEDRON* Body(const POLYHEDRON& p, const std::vector<int>& sides)
{
    std::vector<int> newIndex(p.vertexCount, -1);
    std::vector<int> oldIndex;
    std::vector<uint16_t> loops;
    for (int s : sides) {
        const uint16_t* loop = p.sides[s].loop;
        const int n = SideLoopLength(loop) - 1;
        for (int k = 0; k <= n; ++k) {
            // At k == n this wraps to the first vertex and closes the loop. A first triangle 7, 2,
            // 9 is written as 0, 1, 2, 0, with oldIndex holding 7, 2, 9.
            const int v = loop[k % n];
            if (newIndex[v] < 0) {
                newIndex[v] = static_cast<int>(oldIndex.size());
                oldIndex.push_back(v);
            }
            loops.push_back(static_cast<uint16_t>(newIndex[v]));
        }
    }
    // One end mark follows all the loops, not one per side.
    loops.push_back(kLoopEnd);
    auto* body = new POLYHEDRON(loops.data());
    for (int i = 0; i < body->vertexCount && i < static_cast<int>(oldIndex.size()); ++i)
        body->vertices[i] = p.vertices[oldIndex[static_cast<size_t>(i)]];
    // Must follow the copying of the vertices, since the planes come from their coordinates.
    body->computeSidePlanes();
    return body;
}

int SplitHook(const POLYHEDRON* polyhedron, std::vector<POLYHEDRON*>& bodies)
{
    return SplitPolyhedronIntoBodies(polyhedron, [&](POLYHEDRON* body) { bodies.push_back(body); });
}

POLYHEDRON* DiamondHull(const POLYHEDRON* polyhedron)
{
    USERDIAMOND diamond;
    return diamond.convexHull(polyhedron);
}

}  // namespace

int SplitPolyhedronIntoBodies(const POLYHEDRON* polyhedron, const std::function<void(POLYHEDRON* body)>& collector)
{
    if (!polyhedron)
        return 0;
    const POLYHEDRON& p = *polyhedron;
    std::vector<int> parent(p.vertexCount);
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<int> usable;
    for (int s = 0; s < p.sideCount; ++s) {
        if (!UsableSide(p, s))
            continue;
        usable.push_back(s);
        const uint16_t* loop = p.sides[s].loop;
        const int n = SideLoopLength(loop) - 1;
        // Joining each vertex to the first one is enough to put the whole side into one group.
        for (int k = 1; k < n; ++k) {
            const int a = Root(parent, loop[0]);
            const int b = Root(parent, loop[k]);
            if (a != b)
                parent[b] = a;
        }
    }
    if (usable.empty()) {
        collector(nullptr);
        return 1;
    }
    // Bodies in the order of their first side.
    std::vector<int> bodyOfRoot(p.vertexCount, -1);
    std::vector<std::vector<int>> bodies;
    // Needs the finished unions: a later side can still merge two groups and change their roots.
    for (int s : usable) {
        const int root = Root(parent, p.sides[s].loop[0]);
        if (bodyOfRoot[root] < 0) {
            bodyOfRoot[root] = static_cast<int>(bodies.size());
            bodies.emplace_back();
        }
        bodies[static_cast<size_t>(bodyOfRoot[root])].push_back(s);
    }
    for (const std::vector<int>& sides : bodies)
        collector(Body(p, sides));
    return static_cast<int>(bodies.size());
}

void InstallInclusionGeometry()
{
    SetInclusionGeometryHooks(&SplitHook, &DiamondHull);
}
