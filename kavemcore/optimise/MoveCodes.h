#pragma once
// Trial-move codes of the placement searches: a direction code selects
// shifts along the three axes of a placement's local frame and turns about
// the three coordinate axes, each with its sense.

#include "KavemApi.h"
#include "devoru/Devoru.h"

// Bits of a direction code: degree of freedom j (shift u, v, n, turn about
// x, y, z) is bit j, its positive sense bit j + 16.
enum : int {
    VORN_SHIFT_U = 0x1,
    VORN_SHIFT_V = 0x2,
    VORN_SHIFT_N = 0x4,
    VORN_TURN_X = 0x8,
    VORN_TURN_Y = 0x10,
    VORN_TURN_Z = 0x20,
    VORN_POSITIVE_SHIFT = 0x10000,  // sense bits of the shifts start here
};

// The local frame of a placement: n = -R (0, 0, 1); h has the sign of n's
// largest component (lowest index on ties) one place further on; u = n x h
// of length 1, v = n x u.
KAVEM_API void VornLocalFrame(const BASIS& frame, DEVORU& u, DEVORU& v, DEVORU& n);
// a u + b v + c n with a = +-length by bits 0 and 16, b by 1 and 17, c by
// 2 and 18; false (out untouched) without any of bits 0-2.
KAVEM_API bool MoveTranslation(DEVORU& out, const BASIS& frame, int code, double length);
// The identity turned about x, then y, then z as bits 3-5 select, by
// +angle when bits 19-21 are set, else -angle; false (out untouched)
// without any of bits 3-5.
KAVEM_API bool MoveRotation(SPIN& out, int code, double angle);

// For each set bit j of mask (0..15, rising): 1 << j, then 65537 << j;
// then 0. out needs room for 2 n + 1 codes for n set bits. Answers the
// codes written before the 0.
KAVEM_API int BuildDirectionCodes(int* out, int mask);
// For each pair b < j of set bits (rising b, then j) the four sense
// combinations of both, positive-positive first; then 0. Room for
// 2 n (n - 1) + 1 codes. Answers the codes written before the 0.
KAVEM_API int BuildPairDirectionCodes(int* out, int mask);
