#pragma once
// Pseudo-random draws from 32-bit linear congruential sequences and
// quasi-random (low-discrepancy) draws from radical-inverse counters.
//
// Both families offer the same draws: a normal variate, a pair of normal
// variates, a point on the unit circle, a point of [-1, 1)^2, a point on
// the unit sphere (uniform height and longitude) and a point of
// [-1, 1)^3. A generator's sequence is fixed by its states or bases: two
// generators made alike give the same draws.
//
// gaussian makes two variates at a time and keeps the second for the next
// call in a cache shared by all generators of its family on the calling
// thread (one cache per family and thread). Generators keep no lock; one
// generator must not be used on two threads at once.

#include "devoru/Devoru.h"

#include <cstdint>

// A Halton counter: the radical inverse of 1, 2, 3, ... in its base (at
// least 2), 20 digits, least significant first. The carry out of the last
// digit goes back into the first, so the sequence starts again after
// base^20 - 1 values.
class RADICAL_INVERSE {
public:
    uint32_t base;
    uint32_t digits[20];

    explicit RADICAL_INVERSE(uint32_t b);

    // The next value, in [0, 1).
    double next();
};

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

    // Below, a step u maps to [0, 1) as u 2^-32, to [-1, 1) as
    // u 2^-31 - 1 and to an angle as u 2 pi / 2^32.

    // Steps a then b on state 1: r = sqrt(-2 ln(1 - a 2^-32)), angle phi
    // of b; returns r cos phi and caches r sin phi, or returns the cached
    // variate without a step.
    double gaussian();
    // As gaussian without the cache: (r sin phi, r cos phi).
    void gaussianPair(double out[2]);
    // One step on state 1: (cos phi, sin phi).
    void circle(DEVORU2& out);
    // A point of [-1, 1)^2: a = a step of state 2, then b = a step of
    // state 1; (b 2^-31 - 1, a 2^-31 - 1).
    void square(DEVORU2& out);
    // Steps a then b on state 1: height z of a, longitude of b.
    void sphere(DEVORU& out);
    // a on state 3, b on state 2, c on state 1: (c, b, a) in [-1, 1).
    void cube(DEVORU& out);
};

// A generator over one, two or three Halton counters; a draw reads only
// the counters it names. Counters not given a base take 3 and 5.
class HALTON_GENERATOR {
public:
    RADICAL_INVERSE counter1;
    RADICAL_INVERSE counter2;
    RADICAL_INVERSE counter3;

    explicit HALTON_GENERATOR(uint32_t base1, uint32_t base2 = 3, uint32_t base3 = 5)
        : counter1(base1), counter2(base2), counter3(base3) {}

    // Below, a counter value h maps to [-1, 1) as 2h - 1 and to an angle
    // as 2 pi h.

    // a of counter 2, then b of counter 1: r = sqrt(-2 ln a), angle 2 pi b;
    // returns r cos phi and caches r sin phi, or returns the cached
    // variate without drawing.
    double gaussian();
    // As gaussian without the cache: (r sin phi, r cos phi).
    void gaussianPair(double out[2]);
    // Counter 1: (cos phi, sin phi).
    void circle(DEVORU2& out);
    // a of counter 2, then b of counter 1: (2b - 1, 2a - 1).
    void square(DEVORU2& out);
    // a of counter 1 (height 2a - 1), then b of counter 2 (longitude).
    void sphere(DEVORU& out);
    // a of counter 3, b of counter 2, c of counter 1: (2c - 1, 2b - 1,
    // 2a - 1).
    void cube(DEVORU& out);
};

// Sources of unit directions, for algorithms that take any of them.
class SPHERE_SOURCE {
public:
    virtual ~SPHERE_SOURCE() = default;
    virtual void next(DEVORU& out) = 0;
};

// The square draw as a source of plane points.
class LCG_SQUARE_SOURCE : public LCG_GENERATOR {
public:
    LCG_SQUARE_SOURCE(uint32_t s1, uint32_t s2) : LCG_GENERATOR(s1, s2) {}
    virtual ~LCG_SQUARE_SOURCE() = default;

    virtual void next(DEVORU2& out) { square(out); }
};

// The pseudo-random sphere draw (state 1) as a direction source.
class LCG_SPHERE_SOURCE : public LCG_GENERATOR, public SPHERE_SOURCE {
public:
    explicit LCG_SPHERE_SOURCE(uint32_t s1) : LCG_GENERATOR(s1) {}

    void next(DEVORU& out) override { sphere(out); }
};

// The quasi-random sphere draw over counters 1 and 2 as a direction
// source; the engine makes it with bases 2 and 3.
class HALTON_SPHERE_SOURCE : public HALTON_GENERATOR, public SPHERE_SOURCE {
public:
    HALTON_SPHERE_SOURCE(uint32_t base1, uint32_t base2) : HALTON_GENERATOR(base1, base2) {}

    void next(DEVORU& out) override { sphere(out); }
};

// The engine's shared direction source: the quasi-random sphere draw over
// bases 2 and 3 (height 2u - 1 from base 2, longitude 2 pi v from base 3).
// The caller deletes it with DeleteHaltonDirectionSource.
HALTON_SPHERE_SOURCE* MakeHaltonDirectionSource();
void DeleteHaltonDirectionSource(HALTON_SPHERE_SOURCE* source);
// Writes the next direction into out and answers out.
DEVORU* NextHaltonDirection(DEVORU* out, HALTON_SPHERE_SOURCE* source);
