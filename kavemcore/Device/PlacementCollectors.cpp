#include "Device/PlacementCollectors.h"

#include <cmath>

namespace {

double Value(const PLANE& plane, const DEVORU& p)
{
    return (plane.normal | p) + plane.d;
}

}  // namespace

BASIS ComposeIntoFrame(const BASIS& outer, const BASIS& inner)
{
    SPIN spin;
    SPIN::normalized(spin, outer.spin * inner.spin);
    const DEVORU shift = outer.scale * outer.spin(inner.shift) + outer.shift;
    return BASIS(spin, shift, outer.scale * inner.scale, outer.flags | inner.flags | 1);
}

DEVORU CarryPoint(const CONFORM& frame, const DEVORU& p)
{
    return frame.scale * frame.spin(p) + frame.shift;
}

PLANE CarryPlane(const CONFORM& frame, const PLANE& plane)
{
    const DEVORU n = frame.spin(plane.normal);
    return PLANE(n, frame.scale * plane.d - (frame.shift | n));
}

POLYHEDRON_TRANSFORM CarryTransform(const CONFORM& frame)
{
    const MATRIX turn(frame.spin);
    POLYHEDRON_TRANSFORM t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.m[3 * r + c] = frame.scale * turn.m[r][c];
    t.t[0] = frame.shift.x;
    t.t[1] = frame.shift.y;
    t.t[2] = frame.shift.z;
    return t;
}

int ChooseLayerPlanes(PLANE out[2], const PLANE& first, const PLANE& second, const DEVORU* reference)
{
    const PLANE reversedFirst = -first;
    if (!reference || Value(reversedFirst, *reference) < 0) {
        out[0] = reversedFirst;
        return 1;
    }
    if (Value(second, *reference) < 0) {
        out[0] = second;
        return 1;
    }
    out[0] = -reversedFirst;
    out[1] = -second;
    return 2;
}
