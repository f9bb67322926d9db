#pragma once
// Number texts of the value fields: the default formatter and parser,
// always in the C locale.

#include "KavemApi.h"

// Bytes that FormatNumber writes at most, the terminator included.
constexpr int FORMAT_NUMBER_SIZE = 19;

// Writes x with the given decimals (below 0 taken as 0), nudged by
// 10^-(decimals + 1) away from zero, through the engine's fixed-point
// writer in an 18-character field, without the field's leading blanks
// ("***" when the integer part does not fit). out takes at most
// FORMAT_NUMBER_SIZE bytes.
KAVEM_API void FormatNumber(char* out, double x, int decimals);

// Reads blanks, one sign, blanks, integer digits, then optionally "." and
// fraction digits; a number needs a digit before or after the point, and
// the point is taken even without fraction digits after an integer part.
// Answers the characters read and stores the value; without any digit
// stores 0 and answers 0.
KAVEM_API int ParseNumber(double* out, const char* text);

// The engine's one checked integer reader: blanks, one sign, blanks, then
// decimal digits; answers the characters read and stores the value.
// Without a digit, or with a value beyond the int range, answers 0 and
// leaves out as it was.
KAVEM_API int ParseInteger(int* out, const char* text);

// Reads at most eight characters, stopping at the terminator: each
// hexadecimal digit (either case) adds its value, any other character 0,
// the sum taken times 16 per character. Stores the value.
KAVEM_API void ParseHex32(int* out, const char* text);
