#pragma once
// The ASCII records of faceting design files ("g 96 0", "a 41.0 1.0 3 9",
// ...): whole lines, the tokens of a line and numbers read the way the C
// library's scanners read them in the C locale, whatever the locale.

#include "KavemApi.h"

#include <cstddef>
#include <string_view>
#include <vector>

// The lines of a text: a line feed ends a line, a carriage return before it
// is dropped, and a last line without a line feed counts.
KAVEM_API std::vector<std::string_view> AscLines(std::string_view text);
// The tokens of a line, separated by blanks, TABs, carriage returns and
// line feeds.
KAVEM_API std::vector<std::string_view> AscTokens(std::string_view line);

// A number at the start of text (an optional sign, digits with an optional
// fraction and exponent): the characters it takes, 0 when none stands
// there or its value is not finite. Float values keep float precision.
KAVEM_API size_t AscScanDouble(std::string_view text, double& out);
KAVEM_API size_t AscScanFloat(std::string_view text, float& out);
// An optional sign and decimal digits within int.
KAVEM_API size_t AscScanInt(std::string_view text, int& out);
