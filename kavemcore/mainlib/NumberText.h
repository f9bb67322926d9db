#pragma once
// Number texts of the value fields: the default formatter and parser,
// always in the C locale.

#include "KavemApi.h"

#include <string>

// Bytes that FormatNumber writes at most, the terminator included.
constexpr int FORMAT_NUMBER_SIZE = 19;

// Bytes a number formatter may write, the terminator included.
constexpr int NUMBER_TEXT_SIZE = 40;

// The degree sign of the engine's 8-bit text.
constexpr char DEGREE_SIGN = '\xB0';

// A fixed-point number text: its own buffer, or a caller's of
// NUMBER_TEXT_SIZE bytes, and the one in use.
struct NUMBER_TEXT {
    char buffer[NUMBER_TEXT_SIZE];
    char* text;
};

// Writes x with the given decimals (below 0 taken as 0), nudged by
// 10^-(decimals + 1) away from zero, through the engine's fixed-point
// writer in an 18-character field, without the field's leading blanks
// ("***" when the integer part does not fit). out takes at most
// FORMAT_NUMBER_SIZE bytes.
KAVEM_API void FormatNumber(char* out, double x, int decimals);
// FormatNumber with the fewest decimals (up to 12) that read back as x;
// decimals is not used (the form of a number field's formatter).
KAVEM_API void FormatMinimalDecimals(char* out, double x, int decimals);

// Reads blanks, one sign, blanks, integer digits, then optionally "." and
// fraction digits, then optionally an exponent ("e" or "E", a sign, digits);
// a number needs a digit before or after the point, and the point is taken
// even without fraction digits after an integer part. Answers the
// characters read and stores the nearest double; without any digit stores
// 0 and answers 0. A value beyond the double range answers 0 and leaves out
// as it was; one too small for it is 0.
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

// x in fixed point with that many decimals (below 0 taken as 0, above 17
// as 17) into the caller's buffer (NUMBER_TEXT_SIZE bytes) or, with null,
// the text's own; "***" when the digits do not fit the buffer. Answers
// the text in use.
KAVEM_API const char* FormatNumberText(NUMBER_TEXT* t, double x, int decimals, char* buffer);
// The same with as many decimals (at most 17) as the fraction of x holds
// above 10^(p - 14), p the decimal exponent of |x| (-14 for |x| <= 1e-14).
KAVEM_API const char* FormatNumberTextAuto(NUMBER_TEXT* t, double x, char* buffer);

// x in fixed point with that many decimals (below 0 taken as 0, above 17
// as 17), in the C locale: printf's "%.*f" text of x, however long.
KAVEM_API std::string FixedText(double x, int decimals);

// FormatNumber of 100 x followed by " %"; ParseNumber then x 0.01 when a
// number was read. out takes NUMBER_TEXT_SIZE bytes.
KAVEM_API void FormatPercent(char* out, double x, int decimals);
KAVEM_API int ParsePercent(double* out, const char* text);
// FormatNumber followed by " $", and by the degree sign.
KAVEM_API void FormatCurrency(char* out, double x, int decimals);
KAVEM_API void FormatDegreesDecimal(char* out, double x, int decimals);

// n's digits in at most width places (a '-' first takes one): "*" when
// they do not fit. Answers the places left.
KAVEM_API int FormatIntFixed(char* out, int n, int width);
// Degrees, the degree sign, then while places remain minutes and "'",
// seconds and '"' (those that are not 0). Answers the places left.
KAVEM_API int FormatDegreesMinutesSeconds(char* out, double x, int width);

// The eight upper-case hexadecimal digits of value and the terminator.
KAVEM_API void FormatHex8(char* buffer, int value);
