/*
 * Builds the list of existing year-numbered files by counting down from a start year, and supplies
 * the current year when none is given.
 */
#include "Diamond/YearFiles.h"

#include "mainlib/SystemServices.h"
#include "platform/Paths.h"

#include <cstdio>
#include <optional>

int CurrentLocalYear()
{
    int minute = 0, hour = 0, day = 0, month = 0, year = 0;
    GetLocalDateTime(&minute, &hour, &day, &month, &year);
    return year;
}

int ListYearNumberedFiles(std::vector<std::string>& list, bool stopAtFirst, const char* pattern, const char* fixedName,
                          int year)
{
    // The list may already hold entries, so the answer is the growth in size.
    const size_t before = list.size();
    if (year <= 0)
        year = CurrentLocalYear();
    if (pattern)
        for (; year >= kFirstStandardFileYear; --year) {
            char name[64];
            std::snprintf(name, sizeof name, pattern, year);
            if (const std::optional<std::string> found = platform::findDataFile(name)) {
                list.push_back(*found);
                // With stopAtFirst the fixed name is thus tried only when no year's file exists.
                if (stopAtFirst)
                    return static_cast<int>(list.size() - before);
            }
        }
    if (fixedName)
        if (const std::optional<std::string> found = platform::findDataFile(fixedName))
            list.push_back(*found);
    return static_cast<int>(list.size() - before);
}
