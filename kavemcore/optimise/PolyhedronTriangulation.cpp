#include "optimise/PolyhedronTriangulation.h"

#include "Geometry/polyhedron/Polyhedron.h"

#include <algorithm>

namespace {

struct Installer {
    Installer() { SetPolyhedronTriangulator(TriangulatePolyhedron); }
};
const Installer gInstaller;

}  // namespace

int TriangulatePolyhedron(const POLYHEDRON& polyhedron, TRIANGLE_PAGES& pages)
{
    int count = 0;
    for (int s = 0; s < polyhedron.sideCount; ++s) {
        const uint16_t* loop = polyhedron.sides[s].loop;
        const int n = SideLoopLength(loop) - 1;
        bool inside = true;
        for (int i = 0; i < n; ++i)
            inside = inside && loop[i] < polyhedron.vertexCount;
        if (!inside)
            continue;
        for (int k = 2; k < n; ++k) {
            if (!pages.set(count, loop[0], loop[k - 1], loop[k])) {
                pages.clear();
                return -1;
            }
            ++count;
        }
    }
    return count;
}

POLYHEDRON* TriangulatePolyhedron(const POLYHEDRON& polyhedron)
{
    TRIANGLE_PAGES pages;
    const int count = TriangulatePolyhedron(polyhedron, pages);
    constexpr int kLimit = 0xFFFF;
    if (count < 0 || count > kLimit)
        return nullptr;
    // A closed surface of n triangles has 3n / 2 bones; an open one up to 3n.
    const int boneRoom = std::min(3 * count, kLimit);
    auto* copy = new POLYHEDRON(polyhedron.vertexCount, boneRoom, count);
    std::copy(polyhedron.vertices, polyhedron.vertices + polyhedron.vertexCount, copy->vertices);
    for (int t = 0; t < count; ++t) {
        const uint32_t* corners = pages.triangle(t);
        copy->sides[t].loop = new uint16_t[4]{static_cast<uint16_t>(corners[0]), static_cast<uint16_t>(corners[1]),
                                              static_cast<uint16_t>(corners[2]), static_cast<uint16_t>(corners[0])};
    }
    if (copy->makeBones() < 0) {
        delete copy;
        return nullptr;
    }
    copy->computeSidePlanes();
    return copy;
}

bool IsTriangulated(const POLYHEDRON& polyhedron)
{
    for (int s = 0; s < polyhedron.sideCount; ++s) {
        const uint16_t* loop = polyhedron.sides[s].loop;
        if (!loop || SideLoopLength(loop) != 4 || loop[0] == loop[1] || loop[0] == loop[2])
            return false;
    }
    return true;
}
