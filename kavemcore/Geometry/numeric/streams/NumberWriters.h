#pragma once
// Number formatting into a WRITE_STREAM, independent of the C library's
// locale and printf. Every writer answers true when all its writes
// succeeded; the first failed write ends it with false, and what was
// written stays written.

#include "Geometry/numeric/streams/Streams.h"

#include <cstdint>

// One write of the whole text. A null text writes nothing and fails.
bool WriteText(WRITE_STREAM& s, const char* text);
// Decimal, at least minDigits digits (clamped to 1..10, leading zeros);
// '+' before a non-negative value when plus.
bool WriteInt(WRITE_STREAM& s, int32_t v, int32_t minDigits, bool plus);
bool WriteUnsigned(WRITE_STREAM& s, uint32_t v, int32_t minDigits, bool plus);
// Fixed point with the given decimals, rounded; the point is always
// written ("3." for 0 decimals). Non-finite values give their special
// texts: "-1.#INF", "+1.#INF", "-1.#IND", "-1.#QNAN", "+1.#QNAN".
bool WriteFixed(WRITE_STREAM& s, double x, uint32_t decimals, bool plus);
// Mantissa in [1, 10) with the given decimals, 'e' and a signed exponent
// of at least three digits: 1.235e+004. Non-finite values as WriteFixed.
bool WriteExponent(WRITE_STREAM& s, double x, uint32_t decimals, bool plus);
// The fixed-point digits of a finite x, rounded to the decimals when
// rounding, else truncated. A non-finite x gives its special text.
bool WriteFixedDigits(WRITE_STREAM& s, double x, uint32_t decimals, bool plus, bool rounding);

enum DOUBLE_CLASS {
    DOUBLE_NEGATIVE_INFINITY = 0,
    DOUBLE_POSITIVE_INFINITY = 1,
    DOUBLE_NEGATIVE_DEFAULT_NAN = 2,  // the indefinite value
    DOUBLE_NEGATIVE_NAN = 3,
    DOUBLE_POSITIVE_NAN = 4,
    DOUBLE_FINITE = 5,
};

// The class of the bit pattern of x.
DOUBLE_CLASS ClassifyDouble(const double& x);
