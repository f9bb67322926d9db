/*
 * Answers which facet-structure values a shape permits, from constant tables with one row per
 * slot. The queries for a default and for the next value find their row through the same lookup,
 * which gives null for an unknown shape or slot, and both then answer 0. The default is stored
 * apart from the allowed bits and need not be among them.
 */
#include "scan/recognition/FacetChoices.h"

#include <bit>
#include <cstdint>

namespace {

constexpr int SLOT_COUNT = 17;

// One slot: the default and the allowed values as bits (bit v: value v).
struct CHOICE {
    uint8_t value;
    uint16_t allowed;
};

// B(2, 4) is 4 + 16 = 20. Values have to stay within 0-15 to fit the 16 bits.
constexpr uint16_t B(int a) { return uint16_t(1u << a); }
constexpr uint16_t B(int a, int b) { return uint16_t(B(a) | B(b)); }
constexpr uint16_t B(int a, int b, int c) { return uint16_t(B(a, b) | B(c)); }

struct SHAPE_TABLE {
    CHOICE slots[SLOT_COUNT];
};

// An unused slot: the default is 0 and no value is allowed, so a walk stays at 0.
constexpr CHOICE Z{0, 0};

// Entries stand in slot order. Slot 6 here has default 0 but allows only 1, so a walk from the
// default goes 0, 1, 0.
constexpr SHAPE_TABLE ROUND{{{6, B(6)}, {7, B(7)}, {7, B(7)}, {2, B(2, 4)}, {3, B(2, 3)}, {7, B(4, 7)}, {0, B(1)},
                             {1, B(1)}, {2, B(2)}, {2, B(2)}, {4, B(4)}, {1, B(1)}, {3, B(3)}, {1, B(1)}, {1, B(1)},
                             Z, {1, B(1)}}};
constexpr SHAPE_TABLE PRINCESS{{{7, B(7, 8)}, {7, B(7, 8)}, {7, B(7, 8)}, {0, B(2)}, {0, B(2)}, {6, B(6)}, Z,
                                {1, B(1)}, {0, B(2)}, {0, B(2)}, Z, {1, B(1)}, {3, B(3)}, {1, B(1)}, {1, B(1)},
                                {1, B(1)}, {1, B(1)}}};
constexpr SHAPE_TABLE SHAPE3{{{1, B(1, 2)}, Z, Z, {0, B(2)}, Z, Z, Z, {1, B(1)}, Z, Z, Z, Z, Z, Z, Z, Z, Z}};
constexpr SHAPE_TABLE FANCY{{{1, B(1)}, {1, B(1)}, {1, B(1)}, {2, B(2, 4)}, {3, B(2, 3)}, {4, B(4)}, {0, B(1)},
                             {1, B(1)}, {2, B(2)}, {2, B(2)}, {4, B(2, 4, 5)}, Z, {3, B(3)}, {1, B(1)}, {1, B(1)},
                             Z, {1, B(1)}}};
constexpr SHAPE_TABLE STEP{{{3, B(3)}, {3, B(2, 3)}, Z, {0, B(2)}, {0, B(2)}, {6, B(4, 5, 6)}, Z, {1, B(1)},
                            {2, B(2)}, {2, B(2)}, Z, {1, B(1)}, {3, B(3)}, {0, B(1)}, {0, B(1)}, {1, B(1)},
                            {1, B(1)}}};
constexpr SHAPE_TABLE SHAPE10{{Z, {7, B(7)}, {7, B(7)}, {0, B(2)}, {0, B(2)}, {6, B(5, 6)}, Z, {1, B(1)}, {0, B(2)},
                               {0, B(2)}, Z, {1, B(1)}, {3, B(3)}, {1, B(1)}, {1, B(1)}, {1, B(1)}, {1, B(1)}}};
constexpr SHAPE_TABLE SHAPE12{{{1, B(1)}, {2, B(2)}, {7, B(7)}, {2, B(2, 4)}, {3, B(2, 3)}, {7, B(4, 7)}, {0, B(1)},
                               {1, B(1)}, {2, B(2)}, {2, B(2)}, {4, B(4)}, {1, B(1)}, {3, B(3)}, {1, B(1)},
                               {1, B(1)}, Z, {1, B(1)}}};
constexpr SHAPE_TABLE CUSHION{{{1, B(1)}, {1, B(1)}, {1, B(1)}, Z, Z, {4, B(4)}, {0, B(1)}, {1, B(1)}, {2, B(2)},
                               {2, B(2)}, {4, B(2, 4, 5)}, Z, {3, B(3)}, {1, B(1)}, {1, B(1)}, Z, {1, B(1)}}};
constexpr SHAPE_TABLE PLAIN{{Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, {2, B(1, 2)}, Z, {3, B(3)}, Z, Z, Z, {1, B(1)}}};

const SHAPE_TABLE* TableOf(int shape)
{
    // Several shape codes share a table, so an edit to one of those tables changes all its shapes.
    switch (shape) {
    case 0:
    case 19: return &PLAIN;
    case 1: return &ROUND;
    case 2: return &PRINCESS;
    case 3: return &SHAPE3;
    case 4:
    case 5:
    case 6: return &FANCY;
    case 7:
    case 9: return &STEP;
    case 10: return &SHAPE10;
    case 12: return &SHAPE12;
    case 16: return &CUSHION;
    default: return nullptr;
    }
}

const CHOICE* ChoiceOf(int shape, int slot)
{
    const SHAPE_TABLE* table = TableOf(shape);
    if (!table || slot < 0 || slot >= SLOT_COUNT)
        return nullptr;
    return &table->slots[slot];
}

}  // namespace

int FacetChoiceStoneInt(int slot)
{
    if (slot < 0 || slot >= SLOT_COUNT)
        return -1;
    // Stone int 16 belongs to no slot: slot 10 reads int 15 and slot 11 reads int 17.
    return slot <= 10 ? slot + 5 : slot + 6;
}

int DefaultFacetChoice(int shape, int slot)
{
    const CHOICE* choice = ChoiceOf(shape, slot);
    return choice ? choice->value : 0;
}

int NextFacetChoice(int shape, int slot, int current)
{
    const CHOICE* choice = ChoiceOf(shape, slot);
    if (!choice)
        return 0;
    // No table allows the value 0, which leaves 0 free to mean the end of the walk; a negative
    // current starts it like 0 does.
    const int from = current < 0 ? 0 : current + 1;
    if (from >= 16)
        return 0;
    // Clears the bits below from and takes the lowest one left. For allowed 4, 5, 6 and current 4,
    // from is 5, 0x70 becomes 0x60 and the answer is 5. The zero test is needed because
    // countr_zero of 0 is 32.
    const unsigned above = choice->allowed & ~((1u << from) - 1u);
    return above ? std::countr_zero(above) : 0;
}
