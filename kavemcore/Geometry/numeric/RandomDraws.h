#pragma once
// Pseudo-random draws from 32-bit linear congruential sequences.
//
// A generator's sequence is fixed by its states: two generators made with
// the same states give the same draws. Generators keep no lock; one
// generator must not be used on two threads at once.

#include "devoru/Devoru.h"

#include <cstdint>

class LCG_GENERATOR {
public:
    uint32_t state1 = 0;
    uint32_t state2 = 0;
    uint32_t state3 = 0;

    LCG_GENERATOR() = default;
    explicit LCG_GENERATOR(uint32_t s1, uint32_t s2 = 0, uint32_t s3 = 0) : state1(s1), state2(s2), state3(s3) {}

    // One step state = state * 1103515245 + 12345 (mod 2^32); returns the
    // new state.
    static uint32_t step(uint32_t& state) { return state = state * 1103515245u + 12345u; }

    // A point of [-1, 1)^2: a = a step of state 2, then b = a step of
    // state 1; (b 2^-31 - 1, a 2^-31 - 1).
    void square(DEVORU2& out);
};

// The square draw as a source of plane points.
class LCG_SQUARE_SOURCE : public LCG_GENERATOR {
public:
    LCG_SQUARE_SOURCE(uint32_t s1, uint32_t s2) : LCG_GENERATOR(s1, s2) {}
    virtual ~LCG_SQUARE_SOURCE() = default;

    virtual void next(DEVORU2& out) { square(out); }
};
