#pragma once
// printf-style formatting into strings, always in the C locale (whatever
// locale the GUI toolkit sets), so numbers keep '.' as decimal point.

#include "KavemApi.h"

#include <cstdarg>
#include <string>

// Formats into text (emptied when the result is empty or the format is
// null or bad); answers the length.
KAVEM_API int FormatToString(std::string& text, const char* format, va_list arguments);
// The formatted text (empty for a null or bad format).
KAVEM_API std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Appends the formatted text to text.
KAVEM_API void AppendFormatted(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
