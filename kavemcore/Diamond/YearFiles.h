#pragma once
// Files numbered by year ("Method%04i.mmd", "Algorithm%04i.acf"): the
// standard files of a kind, newest year first.

#include "KavemApi.h"

#include <string>
#include <vector>

// The oldest year a standard file is looked for.
inline constexpr int kFirstStandardFileYear = 2002;

// The current local year.
KAVEM_API int CurrentLocalYear();

// Appends the existing files named by pattern (one "%04i") with each year
// from year (0: the current one) down to 2002, newest first; each name is
// looked for in the data folder, then beside the program, and the path
// found is appended. With stopAtFirst, returns after the first one found;
// otherwise the fixed name follows when that file exists. Answers the
// number appended.
KAVEM_API int ListYearNumberedFiles(std::vector<std::string>& list, bool stopAtFirst, const char* pattern,
                                    const char* fixedName, int year = 0);
