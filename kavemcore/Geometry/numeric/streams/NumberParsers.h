#pragma once
// Number parsing from a READ_STREAM one character at a time, independent of
// the C library's locale. Every parser reads a first character, skips TAB,
// LF, VT, CR and blanks (not form feed), reads the number and leaves the
// character after it in *current; when the input ends inside the digits the
// number ends there. On failure nothing is stored; the characters read stay
// read.

#include "Geometry/numeric/streams/Streams.h"
#include "devoru/Devoru.h"

#include <cstdint>

// An optional sign and decimal digits; values outside the type fail.
bool ParseInt(READ_STREAM& s, char* current, int32_t* out);
// Decimal digits without a sign.
bool ParseUnsigned(READ_STREAM& s, char* current, uint32_t* out);
// An optional sign, at least one integer digit, an optional fraction after
// '.', an optional exponent after 'e' or 'E' (white space may follow the
// letter). The value is the correctly rounded one. Values beyond the type's
// range, and non-zero values below its smallest normal magnitude, fail; a
// zero mantissa is 0 whatever its exponent.
bool ParseDouble(READ_STREAM& s, char* current, double* out);
// The same in single precision.
bool ParseFloat(READ_STREAM& s, char* current, float* out);

struct POINT_MEAN {
    DEVORU mean;
    bool valid;
};

// The mean of n points; only valid (false) is set for none.
POINT_MEAN PointsMean(const DEVORU* points, uint32_t n);
