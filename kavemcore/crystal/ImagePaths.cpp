/*
 * Finds the paths by which light from each target point leaves the stone through a chosen side in
 * a given direction, directly or after reflections. ContinueRayFromSide refracts an outside view
 * direction into the stone and passes it to TraceImagePaths, which tries the side sequences of
 * every permitted length. Each path found is pushed on its target's linked list, which owns it
 * until clear. Existing paths are not removed first, so results of several calls add up.
 */
#include "crystal/ImagePaths.h"

#include "crystal/StoneRays.h"
#include "mainlib/TerminalOutput.h"
#include "Geometry/polyhedron/SidePolygons.h"

#include <algorithm>

void ImageTarget::clear()
{
    while (paths) {
        ImagePath* next = paths->next;
        delete paths;
        paths = next;
    }
}

// Takes ownership and puts the path first. Since tracing runs from the most reflections down to
// none, a call leaves its direct image at the head, followed by paths with more and more
// reflections.
void ImageTarget::push(ImagePath* path)
{
    path->next = paths;
    paths = path;
}

int BoundedReflections(int sideCount, int maxReflections)
{
    double sequences = 1;
    int n = 0;
    // The product is tested before each step, so the limit is never passed. It grows fast: 50
    // sides and 3 reflections already make 125000 sequences. A double holds it without integer
    // overflow.
    while (n < maxReflections && sequences * sideCount <= kMaxImageSequences) {
        sequences *= sideCount;
        ++n;
    }
    return n;
}

void ContinueRayFromSide(ImageTarget targets[], int targetCount, const POLYHEDRON& stone, const DEVORU& view, int side,
                         int maxReflections, double index)
{
    if (side < 0 || side >= stone.sideCount)
        return;
    DEVORU inside(0, 0, 0);
    // Without a refracted direction the targets stay as they are.
    if (!RefractThroughSide(inside, view, stone.sides[side].plane, index))
        return;
    TraceImagePaths(targets, targetCount, stone, inside, side, maxReflections);
}

void TraceImagePaths(ImageTarget targets[], int targetCount, const POLYHEDRON& stone, const DEVORU& d0, int side,
                     int maxReflections)
{
    if (targetCount <= 0 || side < 0 || side >= stone.sideCount)
        return;
    const int sides = stone.sideCount;
    const int asked = maxReflections;
    maxReflections = BoundedReflections(sides, maxReflections);
    if (maxReflections < asked)
        message_printf("Reflections lowered from %d to %d: at most %.0f side sequences.\n", asked, maxReflections,
                       kMaxImageSequences);
    const PLANE& viewing = stone.sides[side].plane;
    // The side polygons are the stone's cache, which the tests may build.
    auto* cached = const_cast<POLYHEDRON*>(&stone);
    auto leaves = [cached](int through, const DEVORU& from, const DEVORU& along) {
        double t = 0;
        return IntersectRayForward(&t, cached, through, along, from) != 0;
    };

    // Reflected images: side sequences s_1 .. s_n counted like an odometer,
    // d_k the direction of the light before it meets s_k.
    for (int n = maxReflections; n >= 1; --n) {
        // Digits and directions are numbered from 1, and d[0] stays d0. The sequence is built
        // backwards from the viewer: s[1] is the last mirror the light meets, s[n] the first.
        std::vector<int> s(static_cast<size_t>(n) + 1, 0);
        std::vector<DEVORU> d(static_cast<size_t>(n) + 1, d0);
        int computed = 0;  // directions d_1 .. d_computed are valid
        for (;;) {
            // Light that has just been reflected by the viewing side cannot next leave through
            // that same flat side.
            bool skip = s[1] == side;
            int failed = 0;
            if (!skip) {
                for (int k = computed + 1; k <= n; ++k) {
                    if (!ReflectDirection(d[k], d[k - 1], stone.sides[s[k]].plane)) {
                        // Directions depend on the digits up to k alone, so a failure here rules
                        // out every sequence with this beginning.
                        failed = k;
                        break;
                    }
                    computed = k;
                }
            }
            if (!skip && !failed) {
                for (int t = 0; t < targetCount; ++t) {
                    const DEVORU& P = *targets[t].point;
                    DEVORU current = P;
                    bool passes = true;
                    // Follows the light forwards from the point. Mirroring the point after each
                    // hit lets the next leg start from the image along d[k - 1], without computing
                    // the reflection point; those are worked out below for sequences that pass.
                    for (int k = n; k >= 1 && passes; --k) {
                        passes = leaves(s[k], current, d[k]);
                        if (passes)
                            MirrorPointInPlane(current, current, stone.sides[s[k]].plane);
                    }
                    if (!passes || !leaves(side, current, d0))
                        continue;
                    auto* path = new ImagePath;
                    path->reflections = n;
                    path->points.push_back(P);
                    DEVORU image = P;
                    for (int k = n; k >= 1; --k) {
                        const PLANE& mirror = stone.sides[s[k]].plane;
                        MirrorPointInPlane(image, image, mirror);
                        DEVORU reflection(0, 0, 0);
                        // The line from the mirrored point meets the mirror exactly where the real
                        // ray is reflected, so the points are stored in the order the light
                        // travels.
                        IntersectLineWithPlane(reflection, image, d[k - 1], mirror);
                        path->points.push_back(reflection);
                    }
                    IntersectLineWithPlane(path->image, image, d0, viewing);
                    path->points.push_back(path->image);
                    targets[t].push(path);
                }
            }
            // Advance: the failed digit (skipping its subtree), else the last.
            int digit = skip ? 1 : failed ? failed : n;
            // Carries like an odometer: with 4 sides, 1 3 3 becomes 2 0 0. When digit 1 overflows,
            // digit reaches 0 and this length is finished.
            while (digit >= 1 && ++s[digit] >= sides) {
                s[digit] = 0;
                --digit;
            }
            if (digit < 1)
                break;
            for (int k = digit + 1; k <= n; ++k)
                s[k] = 0;
            // Directions before the changed digit are still valid and are reused for the next
            // sequence.
            computed = std::min(computed, digit - 1);
        }
    }

    // Direct images.
    const double c = viewing.normal | d0;
    // A direction that does not run outwards through the viewing side gives c <= 0 and no direct
    // image; the test also guards the division.
    for (int t = 0; t < targetCount && c > 0; ++t) {
        const DEVORU& P = *targets[t].point;
        const double along = -((viewing.normal | P) + viewing.d) / c;
        // A negative distance means the plane lies behind the point along the ray.
        if (along < 0)
            continue;
        const DEVORU E = P + d0 * along;
        if (!SideContainsPoint(stone, side, E))
            continue;
        auto* path = new ImagePath;
        path->image = E;
        path->points = {P, E};
        targets[t].push(path);
    }
}
