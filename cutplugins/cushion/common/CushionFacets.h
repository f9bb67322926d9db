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
template <size_t N>
constexpr void WriteCushionCrownLoops(FacetTableWriter<N>& table)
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
        table.loop({UpperGirdleVertex(i), UpperGirdleVertex(i + 1), LowerGirdleVertex(i + 1), LowerGirdleVertex(i)});
    }
}
