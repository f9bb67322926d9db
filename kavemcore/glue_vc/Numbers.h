#pragma once
// Rounding and the engine's fixed-point and exponent number formats.

#include "KavemApi.h"

// floor (x) for x > 0, else ceil (x).
KAVEM_API double TruncToZero(double x);
KAVEM_API double Cube(double x);
// floor (x + 0.5) as an integer; INT_MIN when that is outside the int range
// or x is not a number (as the processor converts).
KAVEM_API int RoundNearest(double x);
KAVEM_API int RoundToInt(double x);
// 1, -1 or 0.
KAVEM_API int SignOf(double x);

// Writes x right-aligned in a field of width bytes, the terminator
// included: blanks, the sign (a blank for positive values, "-" for
// negative), the integer digits (a "0" below 1), a point and at most
// decimals decimals. The digits are x's first 18 significant decimal
// digits, rounded toward minus infinity, taken as they are (never rounded
// to the decimals shown). A value whose integer part needs more than
// width - 3 characters gives "***" (width 4 or more), "**" (3), "*" (2) or
// nothing; so do infinities and NaN. A field of less than 4 bytes holds no
// value below 1. Returns the position of the terminator.
KAVEM_API int FormatFixed(double x, char* buffer, int width, int decimals);

// Writes x in a field of width bytes, the terminator included: the sign,
// "0.", width - 11 significant digits (as FormatFixed takes them), "e",
// the exponent's sign and five exponent digits, so that x = 0.ddd x 10^e.
// A width below 11 writes only the terminator; infinities and NaN give
// stars as in FormatFixed. Returns the position of the terminator.
KAVEM_API int FormatExponent(double x, char* buffer, int width);

// Switches the rounding of floating-point operations to toward minus
// infinity and returns the previous mode for RestoreFpuRounding.
KAVEM_API int SaveFpuRounding();
KAVEM_API void RestoreFpuRounding(int saved);
