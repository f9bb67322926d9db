#pragma once
// Facet tables of the cushion cuts. The first 97 loops (table, star,
// bezel, upper girdle and girdle facets) are the same in every cushion cut.

#include "cutplugins/skeleton/FacetTableWriter.h"

// Vertex numbers of the cushion girdle: upper edge 16..79, lower 80..143,
// both wrapping around the ring.
constexpr int UpperGirdleVertex(int i) { return 16 + ((i % 64) + 64) % 64; }
constexpr int LowerGirdleVertex(int i) { return 80 + ((i % 64) + 64) % 64; }

// Entries of the crown loops (without the end mark).
constexpr size_t kCushionCrownEntries = 9 + 8 * 4 + 8 * 5 + 16 * 7 + 64 * 5;
constexpr int kCushionCrownLoops = 97;

// Table, star facets, bezel facets, upper girdle facets, girdle facets.
// junctions, when given, holds for each girdle facet i a vertex that stands
// between its lower corners 80 + i + 1 and 80 + i (a five-sided facet), or
// -1.
template <size_t N>
constexpr void WriteCushionCrownLoops(FacetTableWriter<N>& table, const int* junctions = nullptr)
{
    table.loop({0, 7, 6, 5, 4, 3, 2, 1});
    for (int k = 0; k < 8; ++k) {
        table.loop({k, (k + 1) % 8, 8 + k});
    }
    for (int k = 0; k < 8; ++k) {
        table.loop({k, 8 + k, UpperGirdleVertex(8 * k), 8 + (k + 7) % 8});
    }
    for (int k = 0; k < 8; ++k) {
        const int u = 8 * k;
        table.loop({8 + k, UpperGirdleVertex(u + 4), UpperGirdleVertex(u + 3), UpperGirdleVertex(u + 2),
                    UpperGirdleVertex(u + 1), UpperGirdleVertex(u)});
        table.loop({8 + k, UpperGirdleVertex(u + 8), UpperGirdleVertex(u + 7), UpperGirdleVertex(u + 6),
                    UpperGirdleVertex(u + 5), UpperGirdleVertex(u + 4)});
    }
    for (int i = 0; i < 64; ++i) {
        if (junctions && junctions[i] >= 0) {
            table.loop({UpperGirdleVertex(i), UpperGirdleVertex(i + 1), LowerGirdleVertex(i + 1), junctions[i],
                        LowerGirdleVertex(i)});
        } else {
            table.loop(
                {UpperGirdleVertex(i), UpperGirdleVertex(i + 1), LowerGirdleVertex(i + 1), LowerGirdleVertex(i)});
        }
    }
}

// Four lower facets round the culet, each from a lower axis point
// (firstAxis..firstAxis + 3, clockwise from +y) through the corner point
// after it (firstCorner + cornerStep k) to the next axis point.
template <size_t N>
constexpr void WriteCuletFacetLoops(FacetTableWriter<N>& table, int culet, int firstAxis, int firstCorner,
                                    int cornerStep)
{
    for (int k = 0; k < 4; ++k) {
        table.loop({culet, firstAxis + k, firstCorner + cornerStep * k, firstAxis + (k + 1) % 4});
    }
}

// The sixteen-point pavilion ring 144..159 (144 on +y, 148 on +x),
// wrapping.
constexpr int SixteenPointRingVertex(int i) { return 144 + ((i % 16) + 16) % 16; }

// Entries of the loops WriteSixteenPointRingLowerLoops writes.
constexpr size_t kSixteenPointRingLowerEntries = 16 * 4 + 4 * 5;

// Below a sixteen-point ring: a triangle from each ring edge to the lower
// axis point 160..163 of its quarter, then the four culet facets round the
// culet 164 through the ring's corner points 146, 150, 154 and 158.
template <size_t N>
constexpr void WriteSixteenPointRingLowerLoops(FacetTableWriter<N>& table)
{
    for (int t = 0; t < 16; ++t) {
        table.loop({160 + ((t + 2) / 4) % 4, SixteenPointRingVertex(t), SixteenPointRingVertex(t + 1)});
    }
    WriteCuletFacetLoops(table, 164, 160, 146, 4);
}
