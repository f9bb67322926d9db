#include "Geometry/DIAMOND/PolyhedronConvexity.h"

#include "Geometry/DIAMOND/Polyhedron.h"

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
        const uint16_t next = at < n ? loop[at + 1] : loop[1];
        const double sign = next == bone.second ? 1.0 : -1.0;

        const DEVORU e = polyhedron.vertices[bone.second] - polyhedron.vertices[bone.first];
        const DEVORU m = left.plane.normal & right.plane.normal;
        const bool convex = sign * (e | m) >= 0 || (e | e) < 1e-20 || (m | m) < 1e-20;
        flags[i] = convex ? 1 : 0;
        all &= flags[i];
    }
    return all;
}
