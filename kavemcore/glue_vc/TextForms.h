#pragma once
// Text forms the engine's parsers share: prefix and suffix tests, blank
// trimming, splitting and the assignment and call argument forms of
// process scripts ("= Name ( value )"). Comparisons are byte-wise and
// case-sensitive. Blanks are tab, line feed, carriage return and space.

#include "KavemApi.h"

#include <string>
#include <vector>

// A null text starts (ends) only with a null prefix (suffix); otherwise the
// first (last) bytes of text must equal it, so an empty one always fits.
KAVEM_API bool StartsWith(const char* text, const char* prefix);
KAVEM_API bool EndsWith(const char* text, const char* suffix);
inline bool StartsWith(const std::string& text, const std::string& prefix)
{
    return StartsWith(text.c_str(), prefix.c_str());
}
inline bool StartsWith(const std::string& text, const char* prefix) { return StartsWith(text.c_str(), prefix); }
inline bool StartsWith(const char* text, const std::string& prefix) { return StartsWith(text, prefix.c_str()); }
inline bool StartsWith(const std::string& text, char c) { return !text.empty() && text.front() == c; }
inline bool EndsWith(const std::string& text, const std::string& suffix)
{
    return EndsWith(text.c_str(), suffix.c_str());
}
inline bool EndsWith(const std::string& text, const char* suffix) { return EndsWith(text.c_str(), suffix); }
inline bool EndsWith(const char* text, const std::string& suffix) { return EndsWith(text, suffix.c_str()); }
inline bool EndsWith(const std::string& text, char c) { return !text.empty() && text.back() == c; }

// True when text starts with prefix and ends with last (the two not
// overlapping); out, when given, then receives what lies between them.
KAVEM_API bool StripEnclosure(std::string* out, const std::string& text, const std::string& prefix, char last);

// The conversions of a printf pattern when every one is an integer
// conversion of one of the letters, with flags ("-+ 0#") and a width but
// no precision or size; "%%" is literal. -1 when another one appears.
KAVEM_API int CountIntegerConversions(const char* text, const char* letters);

KAVEM_API bool IsBlank(char c);
KAVEM_API std::string TrimBlanks(const std::string& text);
KAVEM_API std::string RemoveBlanks(const std::string& text);

// Appends the pieces of text between separators: a leading separator gives
// an empty first piece, adjacent ones an empty piece between them, a
// trailing one no empty last piece; an empty text gives nothing. An empty
// separator gives an empty piece followed by each byte alone.
KAVEM_API void SplitText(std::vector<std::string>& list, const std::string& text, const std::string& separator);
// SplitText with every piece trimmed.
KAVEM_API void SplitTrimmed(std::vector<std::string>& list, const std::string& text, const std::string& separator);

// The argument forms; out (may be null) is written only on success.
// "= name ( value )" gives value.
KAVEM_API bool ParseAssignedCall(std::string* out, const std::string& text, const std::string& name);
// "= value" gives value.
KAVEM_API bool ParseAssigned(std::string* out, const std::string& text);
// "name ( value )" gives value.
KAVEM_API bool ParseCall(std::string* out, const std::string& text, const std::string& name);

// ASCII letters only: a UTF-8 text keeps its other bytes whole.
KAVEM_API void UpperCaseText(std::string& text);
KAVEM_API void UpperCaseText(char* text);

// Byte-wise equality; null equals only null.
KAVEM_API bool TextEquals(const char* a, const char* b);
inline bool TextDiffers(const char* a, const char* b) { return !TextEquals(a, b); }
