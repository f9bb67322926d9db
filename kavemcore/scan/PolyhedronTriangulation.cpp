/*
 * Cuts sides into triangle fans and, through a static object's constructor, registers that
 * function as the polyhedron triangulator during static initialisation.
 */
#include "scan/PolyhedronTriangulation.h"

#include "Geometry/DIAMOND/Polyhedron.h"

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
        // The loop repeats its first corner at the end, so one is taken off.
        const int n = SideLoopLength(loop) - 1;
        bool inside = true;
        for (int i = 0; i < n; ++i)
            inside = inside && loop[i] < polyhedron.vertexCount;
        if (!inside)
            continue;
        // Four corners give two triangles, (q0, q1, q2) and (q0, q2, q3); fewer than three give
        // none.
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
