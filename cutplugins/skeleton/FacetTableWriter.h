#pragma once
// Facet tables written at compile time: closed loops that repeat their
// first index, 0xFFFF at the end. Writing past the table's size does not
// compile.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

template <size_t N>
struct FacetTableWriter {
    std::array<uint16_t, N> entries{};
    size_t size = 0;
    int loops = 0;

    constexpr void loop(std::initializer_list<int> indices)
    {
        for (int index : indices) {
            entries[size++] = static_cast<uint16_t>(index);
        }
        entries[size++] = static_cast<uint16_t>(*indices.begin());
        ++loops;
    }
    // A loop of count indices.
    constexpr void loop(const int* indices, int count)
    {
        for (int i = 0; i < count; ++i) {
            entries[size++] = static_cast<uint16_t>(indices[i]);
        }
        entries[size++] = static_cast<uint16_t>(indices[0]);
        ++loops;
    }
    constexpr void end() { entries[size++] = 0xFFFF; }
};
