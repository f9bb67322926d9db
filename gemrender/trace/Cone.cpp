/*
 * Sizes a light cone's three point arrays together and measures the cone from its far points.
 */
#include "gemrender/trace/Cone.h"

#include <new>

namespace gemrender {

void Cone::ResizePoints(int n)
{
    nearPoints.reset();
    farPoints.reset();
    thirdPoints.reset();
    vertexCount = 0;
    if (n <= 0)
        return;
    nearPoints.reset(new (std::nothrow) DEVORU[n]);
    farPoints.reset(new (std::nothrow) DEVORU[n]);
    thirdPoints.reset(new (std::nothrow) DEVORU[n]);
    // All or nothing: a nonzero vertexCount set here means all three arrays exist.
    if (!nearPoints || !farPoints || !thirdPoints) {
        nearPoints.reset();
        farPoints.reset();
        thirdPoints.reset();
        return;
    }
    vertexCount = n;
}

void Cone::ComputeSize()
{
    const int n = vertexCount;
    const DEVORU* p = farPoints.get();
    if (!p || n <= 0) {
        size = 0;
        return;
    }
    if (n < 4) {
        // The modulo keeps one or two points in range; two points count their distance twice.
        size = 0.333 * (abs(p[0] - p[1 % n]) + abs(p[1 % n] - p[2 % n]) + abs(p[2 % n] - p[0]));
        return;
    }
    // Half the mean diagonal: eight points use p[2]-p[6] and p[0]-p[4].
    size = 0.25 * (abs(p[n / 4] - p[n / 4 + n / 2]) + abs(p[0] - p[n / 2]));
}

}  // namespace gemrender
