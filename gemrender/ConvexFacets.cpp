/*
 * Replaces a polyhedron's facets by convex ones ordered along a direction. Facets that fail the
 * convexity test are flattened to two coordinates, decomposed there and mapped back to the
 * original vertex numbers; the others are copied as they are. Loops repeat their first vertex at
 * the end, which all the loops over vertices leave out.
 */
#include "gemrender/ConvexFacets.h"

#include "gemrender/ConvexDecompose.h"

#include <algorithm>
#include <cmath>

namespace gemrender {

namespace {

double component(const DEVORU& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

}  // namespace

// Drops the coordinate where the normal is largest, so the outline cannot collapse to a line. The
// sign sets the order: a normal of (0, 0, -1) gives y before x, which keeps a loop
// counter-clockwise about its normal counter-clockwise in the plane.
std::pair<int, int> ChooseAxisPair(const DEVORU& n)
{
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (ax >= ay && ax >= az)
        return n.x > 0 ? std::pair(1, 2) : std::pair(2, 1);
    if (ay >= ax && ay >= az)
        return n.y > 0 ? std::pair(2, 0) : std::pair(0, 2);
    return n.z > 0 ? std::pair(0, 1) : std::pair(1, 0);
}

bool IsFacetConvex(int facet, const POLYHEDRON& p)
{
    const PolySide& s = p.sides[facet];
    const int n = int(s.loop.size()) - 1;
    for (int k = 0; k < n; ++k) {
        const DEVORU& prev = p.vertices[s.loop[(k + n - 1) % n]];
        const DEVORU& v = p.vertices[s.loop[k]];
        const DEVORU& next = p.vertices[s.loop[(k + 1) % n]];
        // The product grows with the edge lengths, so the tolerance is an absolute one and not an
        // angle.
        if ((s.plane.normal | ((v - prev) & (next - v))) < -0.000001)
            return false;
    }
    return true;
}

void SplitFacetConvex(int facet, const POLYHEDRON& p, std::vector<PolySide>& out)
{
    const PolySide& s = p.sides[facet];
    const auto [i, j] = ChooseAxisPair(s.plane.normal);
    std::vector<DEVORU2> flat;
    std::vector<uint16_t> index;
    flat.reserve(32);
    index.reserve(32);
    for (size_t k = 0; k + 1 < s.loop.size(); ++k) {
        const DEVORU& v = p.vertices[s.loop[k]];
        flat.emplace_back(component(v, i), component(v, j));
        index.push_back(s.loop[k]);
    }
    if (flat.size() <= 2)
        return;
    TarlList pieces;
    ConvexDecompose(flat, pieces);
    for (const TarlItem* piece = pieces.first; piece; piece = piece->next) {
        PolySide side;
        // The pieces hold positions in flat, which index turns back into vertex numbers.
        for (const TarlItem* x = static_cast<const TarlList*>(piece)->first; x; x = x->next)
            side.loop.push_back(index[x->info]);
        side.loop.push_back(side.loop.front());
        side.plane = s.plane;
        out.push_back(std::move(side));
    }
}

void ConvexFacetsByDepth(POLYHEDRON& p, const DEVORU& d)
{
    std::vector<PolySide> facets;
    for (int f = 0; f < p.SideCount(); ++f) {
        if (IsFacetConvex(f, p))
            facets.push_back(p.sides[f]);
        else
            SplitFacetConvex(f, p, facets);
    }
    if (facets.empty())
        return;
    std::vector<std::pair<double, size_t>> keys;
    for (size_t f = 0; f < facets.size(); ++f) {
        const std::vector<uint16_t>& loop = facets[f].loop;
        const size_t n = loop.size() - 1;
        DEVORU sum(0, 0, 0);
        for (size_t k = 0; k < n; ++k)
            sum = sum + p.vertices[loop[k]];
        keys.emplace_back(n ? (sum | d) / double(n) : 0.0, f);
    }
    // Only the keys are sorted; the facets are then moved once each into their final place.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<PolySide> sorted;
    sorted.reserve(facets.size());
    for (const auto& k : keys)
        sorted.push_back(std::move(facets[k.second]));
    p.sides = std::move(sorted);
    // Euler's formula gives the number of edges from the new facet count, so the facets must be in
    // place first: a cube has 8 + 6 - 2 = 12.
    const int capacity = std::clamp(p.VertexCount() + p.SideCount() - 2, 0, 65535);
    p.bones.assign(capacity, PolyBone{0, 0, 0, 0});
    p.makeBones();
}

}  // namespace gemrender
