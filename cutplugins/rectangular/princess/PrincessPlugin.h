/*
 * Supplies what a princess library needs to describe itself: the shared functions tied to its
 * layout, the common parameter names, the common facet loops and the call that joins them. A
 * library appends the upper facets first and its own lower pavilion facets after them, then passes
 * the finished table to princessDescription. The loops refer to vertices by number, so they have
 * to follow the numbering of buildPrincessCrown and buildPrincessPavilion.
 */
#pragma once
// The description of a princess plug-in over the shared princess code.
// Included by the one plug-in source of each princess library.

#include "cutplugins/rectangular/princess/Princess.h"
#include "cutplugins/skeleton/CuttingPlugin.h"
#include "cutplugins/skeleton/FacetTableWriter.h"

namespace princess {

// Layout is a reference template argument, so it must name an object with static storage duration.
template <const PrincessLayout& Layout>
using PrincessExports =
    BoundCutting<PrincessLayout, Layout, &buildPrincessVertices, &isPrincessCorrect,
                 &getPrincessValue, &setPrincessValue>;

// The names both libraries give; the pavilion horizontal angles carry
// value kind -3.
#define PRINCESS_CROWN_NAMES                                                                                       \
    {4106, "Crown H2/H", false}, {4107, "Crown H3/H", false}, {4108, "Crown middle ratio", false},                \
        {4109, "Pav. facet depth 1", false}, {4110, "Pav. facet depth 2", false},                                 \
        {4111, "Pav. facet depth 3", false}, {4116, "Crown angle 1", false}, {4117, "Crown angle 2", false},      \
        {4118, "Crown angle 3", false}, {4119, "Crown corner ang.2", false}, {4120, "Crown corner ang.3", false}, \
        {4121, "Cr.corner.hor.ang.", false}, {4122, "Pavilion angle 1", false},                                   \
        {4123, "Pavilion angle 2", false}, {4124, "Pavilion angle 3", false}, {4125, "Pav. hor. angle 1", false}, \
        {4136, "Sec. Diameter", false}, {4137, "Total Height mm", false}, {4138, "TotalHeightFix mm", false},     \
        {4146, "Pav. hor. angle 2", false, -3}, {4147, "Pav. hor. angle 3", false, -3},                           \
        {4148, "Pav. hor. angle 4", false, -3}

// Facets 0-56 of both libraries: table, crown, girdle and the first two
// pavilion tiers.
template <size_t N>
constexpr void appendPrincessUpperFacets(FacetTableWriter<N>& t)
{
    // Vertices are numbered clockwise seen from above, so the table lists them backwards. Every
    // loop here runs counterclockwise seen from outside the stone.
    t.loop({0, 7, 6, 5, 4, 3, 2, 1});
    for (int k = 0; k < 8; k += 2) {
        t.loop({k, 8 + k, 8 + (k + 7) % 8});
    }
    for (int k = 1; k < 8; k += 2) {
        t.loop({k, 8 + k, 7 + k});
    }
    for (int k = 0; k < 8; k += 2) {
        t.loop({k, k + 1, 8 + k});
        t.loop({k + 2 == 8 ? 0 : k + 2, 9 + k, k + 1});
    }
    t.loop({16, 15, 8});
    t.loop({17, 9, 10});
    t.loop({18, 11, 12});
    t.loop({19, 13, 14});
    for (int k = 0; k < 8; k += 2) {
        t.loop({8 + k, 9 + k, 21 + k, 20 + k});
    }
    // Ring points 20-27 and 8-15 wrap round, so side 0 takes 27 and 15 as its left neighbours: its
    // first loop is 16, 27, 15. Side 1 takes 21 and 9.
    for (int j = 0; j < 4; ++j) {
        const int k = 2 * j;
        t.loop({16 + j, k == 0 ? 27 : 19 + k, k == 0 ? 15 : 7 + k});
        t.loop({16 + j, 8 + k, 20 + k});
    }
    for (int j = 0; j < 4; ++j) {
        const int k = 2 * j;
        t.loop({16 + j, 20 + k, k == 0 ? 27 : 19 + k});
    }
    for (int j = 0; j < 4; ++j) {
        t.loop({20 + 2 * j, 21 + 2 * j, 28 + j});
    }
    // Side j lies between girdle corners j and j - 1, with corner 3 before corner 0: the first
    // loop is 20, 28, 31, 27.
    for (int j = 0; j < 4; ++j) {
        t.loop({20 + 2 * j, 28 + j, 28 + (j + 3) % 4, j == 0 ? 27 : 19 + 2 * j});
    }
    for (int j = 0; j < 4; ++j) {
        t.loop({28 + j, 32 + j, 32 + (j + 3) % 4, 28 + (j + 3) % 4});
    }
    // The first ring hangs from the four lower girdle corners, the second from the eight points of
    // the first. For j = 0 the loops are 36, 43, 35, 32 and 44, 51, 43, 36.
    for (int ring = 36; ring <= 44; ring += 8) {
        const int above = ring == 36 ? 32 : 36;
        for (int j = 0; j < 4; ++j) {
            const int k = 2 * j;
            if (ring == 36) {
                t.loop({ring + k, ring + (k + 7) % 8, 32 + (j + 3) % 4, 32 + j});
            } else {
                t.loop({ring + k, ring + (k + 7) % 8, above + (k + 7) % 8, above + k});
            }
        }
    }
}

// The block size follows from the layout at eight bytes a slot, and the array lengths are deduced
// from the arguments, so neither can drift from its source.
template <const PrincessLayout& Layout, size_t IdCount, size_t NameCount>
constexpr CuttingPluginDescription princessDescription(GUID classId, const char* name,
                                                       const CuttingFacetTable* facets, const double* defaults,
                                                       const int32_t (&ids)[IdCount],
                                                       const CuttingParameterName (&names)[NameCount])
{
    return DescribeCutting<PrincessExports<Layout>>(Layout.slots * 8, classId, facets, Layout.vertices, name,
                                                    defaults, ids, names, 2);
}

}  // namespace princess
