#pragma once
// Small routines on null-terminated byte texts used all over the engine.
// Heap texts are made with new[] and freed with delete[].

#include "KavemApi.h"

// The engine's case table: a-z to A-Z, and the code-page-866 Cyrillic
// small letters 0xA0-0xAF and 0xE0-0xEF to their capitals 0x80-0x8F and
// 0x90-0x9F; every other byte maps to itself.
KAVEM_API extern const unsigned char CaseFoldTable[256];

inline unsigned char FoldCase(unsigned char c) { return CaseFoldTable[c]; }

// A heap copy of text; null for null.
KAVEM_API char* StrDup(const char* text);
// Copies at most size - 1 bytes of source and terminates the copy; with
// size 1 only the terminator is written, with size 0 nothing.
KAVEM_API void StrCopyN(char* destination, int size, const char* source);
// A new heap text a followed by b (either may be null); null when both are
// null or empty.
KAVEM_API char* StrConcat(const char* a, const char* b);
// Appends source to destination in place; returns the position just after
// the new terminator.
KAVEM_API char* StrAppend(char* destination, const char* source);
// 1 when text begins with prefix (an empty prefix always matches), else 0.
KAVEM_API int StrStartsWith(const char* text, const char* prefix);
// The same with both sides folded through the case table.
KAVEM_API int StrStartsWithNoCase(const char* text, const char* prefix);
// Removes trailing blanks (spaces and tabs) in place; null is allowed.
KAVEM_API void TrimTrailingSpaces(char* text);
// The position after the leading spaces (only ' '); null stays null.
KAVEM_API const char* SkipSpaces(const char* text);
inline char* SkipSpaces(char* text)
{
    return const_cast<char*>(SkipSpaces(static_cast<const char*>(text)));
}
// Compares byte by byte as unsigned values with the letters A-Z/a-z taken
// as one case (as the C library does in the C locale): -1, 0 or 1.
int StrCompareNoCase(const char* a, const char* b);
// Whether the texts are equal with A-Z/a-z taken as one case.
inline bool EqualsNoCase(const char* a, const char* b)
{
    return StrCompareNoCase(a, b) == 0;
}
