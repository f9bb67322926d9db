/*
 * Polyhedra are assembled here from other polyhedra or from box corners. AppendPolyhedron is the
 * copying step: it shifts the indices of one body and writes it into room that already exists in
 * the target. MergePolyhedra sizes that target, appends the bodies at running offsets and computes
 * the side planes last. GroupWithin16BitCounts comes before a merge, as bones and loops hold
 * 16-bit indices. The two box makers only work out corners and a frame, and leave the construction
 * to the shared box functions.
 */
#include "optimise/PolyhedronBuilders.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"

#include <algorithm>
#include <cmath>

bool AppendPolyhedron(POLYHEDRON* dst, const POLYHEDRON* src, int vertexOffset, int boneOffset, int sideOffset,
                      int reverseLoops, const POLYHEDRON_TRANSFORM* t)
{
    // All ranges are checked before the first write, which is what leaves dst unchanged on
    // failure.
    if (!dst || !src || vertexOffset < 0 || boneOffset < 0 || sideOffset < 0 ||
        vertexOffset + src->vertexCount > dst->vertexCount || boneOffset + src->boneCount > dst->boneCount ||
        sideOffset + src->sideCount > dst->sideCount)
        return false;
    for (int i = 0; i < src->vertexCount; ++i) {
        const DEVORU& p = src->vertices[i];
        DEVORU& q = dst->vertices[vertexOffset + i];
        if (t) {
            const double* m = t->m;
            q = DEVORU(m[0] * p.x + m[1] * p.y + m[2] * p.z + t->t[0], m[3] * p.x + m[4] * p.y + m[5] * p.z + t->t[1],
                       m[6] * p.x + m[7] * p.y + m[8] * p.z + t->t[2]);
        } else {
            q = p;
        }
    }
    for (int i = 0; i < src->boneCount; ++i) {
        const POLY_BONE& b = src->bones[i];
        // Both kinds of index are cut to 16 bits here, so a sum past 65,535 would wrap round and
        // name another vertex or side.
        dst->bones[boneOffset + i] = {static_cast<uint16_t>(b.first + vertexOffset),
                                      static_cast<uint16_t>(b.second + vertexOffset),
                                      static_cast<uint16_t>(b.firstSide + sideOffset),
                                      static_cast<uint16_t>(b.secondSide + sideOffset)};
    }
    for (int j = 0; j < src->sideCount; ++j) {
        const uint16_t* from = src->sides[j].loop;
        const int entries = SideLoopLength(from);
        // The entries include the closing index, which repeats the first, and the copy needs it as
        // well.
        uint16_t* loop = entries ? new uint16_t[entries] : nullptr;
        for (int k = 0; k < entries; ++k) {
            // Reversed: the first index stays first, the others run back.
            const int at = reverseLoops && k > 0 && k < entries - 1 ? entries - 1 - k : k;
            loop[k] = static_cast<uint16_t>(from[at] + vertexOffset);
        }
        POLY_SIDE& side = dst->sides[sideOffset + j];
        // The target side may already have a loop, which is freed before the new one takes its
        // place.
        delete[] side.loop;
        side.loop = loop;
    }
    return true;
}

POLYHEDRON* MakeOrientedBox(const POLYHEDRON& polyhedron)
{
    if (polyhedron.sideCount == 0 || polyhedron.vertexCount == 0)
        return nullptr;
    const DEVORU n = polyhedron.sides[0].plane.normal;
    if ((n | n) < 1e-20)
        return nullptr;
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // Axis k is where n is largest, and c points along the axis after it. The two can then not be
    // parallel, so their cross product has a usable length. For n = (0, 0, 1), k is 2, c is (1, 0,
    // 0), e1 becomes (0, 1, 0) and e2 becomes (-1, 0, 0), a right-handed frame with n.
    const int k = az > std::max(ax, ay) ? 2 : ay > ax ? 1 : 0;
    const double nk = k == 0 ? n.x : k == 1 ? n.y : n.z;
    double c[3] = {0, 0, 0};
    c[(k + 1) % 3] = nk < 0 ? -1.0 : 1.0;
    const DEVORU e1 = (n & DEVORU(c[0], c[1], c[2])).fix(1.0);
    const DEVORU e2 = n & e1;
    DEVORU lo(0, 0, 0), hi(0, 0, 0);
    for (int i = 0; i < polyhedron.vertexCount; ++i) {
        const DEVORU& p = polyhedron.vertices[i];
        const DEVORU q(p | e1, p | e2, p | n);
        // The first vertex starts both corners; starting from zero would stretch the box to the
        // origin.
        if (i == 0) {
            lo = hi = q;
            continue;
        }
        lo = DEVORU(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
        hi = DEVORU(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
    }
    return MakeFramedBoxPolyhedron(lo, hi, e1, e2, n);
}

POLYHEDRON* MakeBoxModel(double halfSize)
{
    // Written as a negation so that a NaN is refused too.
    if (!(halfSize > 0))
        return nullptr;
    return MakeBoxPolyhedron(DEVORU(-halfSize, -halfSize, -halfSize), DEVORU(halfSize, halfSize, halfSize));
}

std::vector<std::vector<int>> GroupWithin16BitCounts(const std::vector<const POLYHEDRON*>& bodies)
{
    constexpr int kMost = 65535;
    std::vector<int> left(bodies.size());
    for (size_t i = 0; i < bodies.size(); ++i)
        left[i] = static_cast<int>(i);
    std::vector<std::vector<int>> groups;
    // Each pass fills one group and keeps what did not fit, in order, for the next. With vertex
    // counts 40,000, 30,000 and 20,000 the first group takes bodies 0 and 2, and body 1 forms the
    // second.
    while (!left.empty()) {
        std::vector<int> group, rest;
        int v = 0, e = 0, s = 0;
        for (int i : left) {
            const POLYHEDRON& p = *bodies[static_cast<size_t>(i)];
            if (v + p.vertexCount > kMost || e + p.boneCount > kMost || s + p.sideCount > kMost) {
                rest.push_back(i);
                continue;
            }
            v += p.vertexCount;
            e += p.boneCount;
            s += p.sideCount;
            group.push_back(i);
        }
        groups.push_back(std::move(group));
        left.swap(rest);
    }
    return groups;
}

POLYHEDRON* MergePolyhedra(const std::vector<const POLYHEDRON*>& bodies, int reverseLoops,
                           const POLYHEDRON_TRANSFORM* transforms)
{
    int v = 0, e = 0, s = 0;
    for (const POLYHEDRON* body : bodies) {
        v += body->vertexCount;
        e += body->boneCount;
        s += body->sideCount;
    }
    if (v == 0 && e == 0 && s == 0)
        return nullptr;
    auto* merged = new POLYHEDRON(v, e, s);
    // The totals have served to size the target and now restart as the offsets of the next body.
    v = e = s = 0;
    for (size_t i = 0; i < bodies.size(); ++i) {
        const POLYHEDRON* body = bodies[i];
        AppendPolyhedron(merged, body, v, e, s, reverseLoops, transforms ? &transforms[i] : nullptr);
        v += body->vertexCount;
        e += body->boneCount;
        s += body->sideCount;
    }
    // Planes come from the finished vertices and loops, so they already reflect the transforms and
    // any reversal.
    merged->computeSidePlanes();
    return merged;
}
