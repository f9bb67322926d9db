#pragma once
// Process texts: named values (results, messages, measurements) that the
// station's processes set while they run, kept in order of first use.
// Main loop only; nothing is locked.

#include "KavemApi.h"

// Replaces the text of the entry named name (exact comparison) with a copy
// of text, or appends a new entry (which marks the list changed); answers
// the stored text.
KAVEM_API const char* SetNamedText(const char* name, const char* text);

// True, with the entry's text (null when it has none) in *text, when an
// entry of that name exists.
KAVEM_API bool GetNamedText(const char* name, const char** text);

// `stat` / `OutStatistic` [file [noprint|/noprint] [/separator text]]:
// while the list is marked changed a "Range:" line of the names, then a
// "Value:" line of the texts ("n/a" for none), each item after the
// separator (" # " by default); to the console unless noprint, and
// appended to the file when one is named (its folder made; a relative
// name lies in the data folder).
KAVEM_API int OutStatisticCommand(int argc, char** argv);
// `ClearStatistic`: the texts go, the names stay; the list is no longer
// marked changed.
KAVEM_API int ClearStatisticCommand(int argc, char** argv);
// `ClearStatisticHeader`: every entry goes.
KAVEM_API int ClearStatisticHeaderCommand(int argc, char** argv);
